#pragma once
// The main window as the program makes it, in a sandboxed environment: the temporary
// and data folders in a scratch folder, boxes recorded instead of shown (unless a test
// wants the real one), the print dialog and the printer queue replaced by the test.
#include "tests/foundation/environment_sandbox.h"

#include "hints/hint_controller.h"
#include "hints/hint_window.h"
#include "platform/web/print_queue.h"
#include "platform/web/web_browser.h"
#include "ui/forms.h"
#include "ui/message_boxes.h"
#include "ui/qv_bit_btn.h"
#include "ui/qv_edit.h"
#include "viewer/window/main_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <vector>

namespace windowtest {

struct Box {
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
};

inline std::vector<Box>& Boxes()
{
    static std::vector<Box> boxes;
    return boxes;
}

// How many notices were open when each box came.
inline std::vector<size_t>& NoticesAtBoxes()
{
    static std::vector<size_t> counts;
    return counts;
}

inline int32_t RecordBox(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int32_t)
{
    Boxes().push_back({text, type, buttons});
    NoticesAtBoxes().push_back(TOknoPodpowiedzi::OknaPodpowiedzi().size());
    return mrOk;
}

// Runs the event loop until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()>& condition, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Once a visible top-level window of class T shows up (a modal dialog), `act` runs on it
// once; the watch lasts as long as the returned object.
template <class T>
std::unique_ptr<QTimer> WhenShown(std::function<void(T*)> act)
{
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, act] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) {
                t->stop();
                act(w);
                return;
            }
    });
    t->start(20);
    return timer;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Boxes().clear();
        NoticesAtBoxes().clear();
        PodmianaKomunikatu = &RecordBox;
        Sandbox = std::make_unique<EnvironmentSandbox>();
        Sandbox->SetArguments({});
        InicjujSrodowisko();
    }

    void TearDown() override
    {
        Window.reset();
        PodmianaKomunikatu = nullptr;
        TWebBrowser::SetPrintDialogSource({});
        SetPrintQueueSink({});
        Sandbox.reset();
    }

    // The window made with these command-line arguments after the program's name.
    TOknoECS& Open(const QStringList& arguments = {})
    {
        Sandbox->SetArguments(arguments);
        // The notice unit reads its switch (-p) when it starts, once the command line is
        // known, as in the program; a restart also closes the notices of an earlier window.
        ZakonczPodpowiedzi();
        InicjujPodpowiedzi();
        Window.reset(Utworz<TOknoECS>());
        return *Window;
    }

    // The page shown once the engine has finished loading it.
    bool WaitForPage(const QString& titleStart)
    {
        return WaitFor([&] {
            return Window->browser->Title().startsWith(titleStart) && !Window->browser->View()->page()->isLoading();
        });
    }

    QString Page()
    {
        QString html;
        bool done = false;
        Window->browser->View()->page()->toHtml([&](const QString& h) {
            html = h;
            done = true;
        });
        WaitFor([&] { return done; }, 30000);
        return html;
    }

    QString Sample(const char* name) const { return testsupport::SourceFile(QString::fromLatin1(name)); }

    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = Sandbox->Path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Typed into the name box of the shown, active window (the form sees the key first).
    void Enter(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (!Window->isVisible()) {
            Window->show();
            Window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        }
        Window->edNazwaPliku->setText(name);
        Window->edNazwaPliku->setFocus();
        QTest::keyClick(Window->edNazwaPliku, Qt::Key_Return, modifiers);
    }

    std::unique_ptr<EnvironmentSandbox> Sandbox;
    std::unique_ptr<TOknoECS> Window;
};

// The text of a PDF file as pdftotext lays it out.
inline QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The title in a PDF file's document information, as pdfinfo reads it.
inline QString PdfTitle(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf});
    p.waitForFinished(60000);
    const QString info = QLatin1Char('\n') + QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = info.indexOf(QStringLiteral("\nTitle:"));
    return at < 0 ? QString() : info.mid(at + 7).section(u'\n', 0, 0).trimmed();
}

} // namespace windowtest
