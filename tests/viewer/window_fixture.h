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

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <utility>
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

// Once a visible dialog of class T shows up, `act` runs on it once; the watch lasts as
// long as the returned object. `act` ends the dialog as its user would (a button, a key,
// accept or reject). A dialog still open after it (a choice the dialog did not take, an
// assertion that left `act` early) fails the test and is rejected, so that the window
// waiting for it goes on instead of hanging until the test's time is up.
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
                if (w->isVisible()) {
                    ADD_FAILURE() << "the " << w->metaObject()->className() << " stayed open after the test's step";
                    w->reject();
                }
                return;
            }
    });
    t->start(20);
    return timer;
}

// The folders each file dialog has read, heard from the moment it shows (it starts
// reading before the test's step runs, and may be done by then): a test waits for its
// folder to be read rather than for a fixed time.
class FolderReads : public QObject {
public:
    FolderReads() { qApp->installEventFilter(this); }
    ~FolderReads() override { qApp->removeEventFilter(this); }

    // Once the dialog has read `folder` and done what it does on that (its columns).
    bool WaitFor(const QString& folder, int ms = 60000)
    {
        const QString wanted = QFileInfo(folder).canonicalFilePath();
        const bool read = windowtest::WaitFor([&] { return FRead.contains(wanted); }, ms);
        QCoreApplication::sendPostedEvents();
        return read;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                if (auto* model = dialog->findChild<QFileSystemModel*>())
                    connect(model, &QFileSystemModel::directoryLoaded, this, &FolderReads::Read, Qt::UniqueConnection);
        return false;
    }

private:
    void Read(const QString& folder) { FRead << QFileInfo(folder).canonicalFilePath(); }

    QStringList FRead;
};

// A name typed into the file dialog's name box over what it holds, and confirmed with
// Enter, as a user does it: in the active dialog, the box having the focus. (Typed into
// a box without the focus, each folder on the way to the file stays chosen in the list
// as its name is reached, and the dialog opens the first of them instead of the file.)
inline void TypeIntoFileDialog(QFileDialog* dialog, const QString& name)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(edit);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The print dialog's destination picked as a user picks it: the printer list's entry
// for a file (where the print system has queues, the list opens on the default one, or
// the first), and the file's name.
inline void PrintToFile(QPrintDialog* dialog, const QString& pdf)
{
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_TRUE(printers && name);
    const int file = printers->findText(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
    ASSERT_GE(file, 0) << "no file among the dialog's printers";
    printers->setCurrentIndex(file);
    name->setText(pdf);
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

    // The window shown and active.
    void Show()
    {
        if (Window->isVisible())
            return;
        Window->show();
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    // Typed into the name box of the shown, active window (the form sees the key first).
    void Enter(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Show();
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

// The document's page number "N z M" of each printed page ("Strona N z M"); 0 and 0 on a
// page without one.
inline std::vector<std::pair<int, int>> PageNumbers(const QString& pdf)
{
    std::vector<std::pair<int, int>> numbers;
    static const QRegularExpression stamp(QStringLiteral("Strona (\\d+) z (\\d+)"));
    for (const QString& page : PdfText(pdf).split(u'\f', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = stamp.match(page);
        numbers.emplace_back(m.hasMatch() ? m.captured(1).toInt() : 0, m.hasMatch() ? m.captured(2).toInt() : 0);
    }
    return numbers;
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
