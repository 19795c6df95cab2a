// Smoke test of window placement under a real X server and window manager: Xvfb on a
// free display with openbox. Maximising (limited and by the manager) and moving forms
// must come out where the toolkit asks. Skipped only when the binaries are missing.
#include "platform/rtl/string_list.h"
#include "ui/forms.h"
#include "ui/placement.h"
#include "ui/ui_units.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <xcb/xcb.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString Brak;   // why the session could not start; empty when it runs
bool BrakProgramow = false;   // only missing programs skip; any other start failure fails

// Processes events until the condition holds or the time is up.
bool Czekaj(const std::function<bool()>& warunek, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!warunek()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

class X11Smoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (BrakProgramow)
            GTEST_SKIP() << Brak.toStdString();
        ASSERT_TRUE(Brak.isEmpty()) << Brak.toStdString();
        StanyOkien->Clear();
    }
    static std::unique_ptr<TQVForm> Forma(const char* nazwa, int w, int h)
    {
        std::unique_ptr<TQVForm> f(Utworz<TQVForm>());
        f->setObjectName(QString::fromLatin1(nazwa));
        f->resize(w, h);
        return f;
    }
    static bool Odwzorowana(QWidget* w)
    {
        // Framed by the manager. On a loaded machine Qt can miss the frame of a window
        // mapped while the manager is busy; mapping it again makes the manager re-send it.
        for (int proba = 0; proba < 4; ++proba) {
            if (proba > 0) {
                w->hide();
                w->show();
            }
            if (QTest::qWaitForWindowExposed(w, 5000) &&
                Czekaj([w] { return w->frameGeometry().height() > w->height(); }, 5000))
                return true;
        }
        return false;
    }
};

TEST_F(X11Smoke, AMovedFormLandsWhereAsked)
{
    auto w = Forma("fRobocze", 500, 400);
    w->show();
    ASSERT_TRUE(Odwzorowana(w.get()));
    w->move(120, 90);
    EXPECT_TRUE(Czekaj([&] { return w->frameGeometry().topLeft() == QPoint(120, 90); }))
        << w->frameGeometry().x() << "," << w->frameGeometry().y();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    // A form opened over it is centred in it, its frame included.
    auto f = Forma("fDialog", 200, 150);
    f->show();
    ASSERT_TRUE(Odwzorowana(f.get()));
    const QRect r = w->frameGeometry();
    EXPECT_TRUE(Czekaj([&] {
        const QRect g = f->frameGeometry();
        return std::abs(g.center().x() - r.center().x()) <= g.width() - f->width() &&
               std::abs(g.center().y() - r.center().y()) <= g.height() - f->height();
    })) << f->frameGeometry().x() << "," << f->frameGeometry().y();
    EXPECT_EQ(f->OknoRobocze(), w.get());
}

TEST_F(X11Smoke, LimitedAndFullMaximise)
{
    auto w = Forma("fRobocze", 600, 450);
    w->show();
    ASSERT_TRUE(Odwzorowana(w.get()));
    w->move(100, 80);
    ASSERT_TRUE(Czekaj([&] { return w->frameGeometry().topLeft() == QPoint(100, 80); }));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    auto f = Forma("fMaks", 300, 200);
    f->show();
    ASSERT_TRUE(Odwzorowana(f.get()));
    f->SetWindowState(wsMaximized);
    EXPECT_TRUE(Czekaj([&] { return f->frameGeometry() == w->frameGeometry(); }))
        << "limited maximise: " << f->frameGeometry().width() << "x" << f->frameGeometry().height();
    EXPECT_TRUE(f->CzyLimitedMaxAktywny());
    EXPECT_EQ(f->OknoRobocze(), w.get());
    QTest::qWait(500);   // a settled window: no drag was started by the manager's adjustments
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(100, 80));

    // The manager's maximise counts as the button: the whole work area.
    f->setWindowState(Qt::WindowMaximized);
    const QRect obszar = f->screen()->availableGeometry();
    EXPECT_TRUE(Czekaj([&] { return f->frameGeometry().width() >= obszar.width() - 2; }))
        << f->frameGeometry().width() << " of " << obszar.width();
    EXPECT_EQ(f->WindowState(), wsMaximized);
    EXPECT_FALSE(f->LimitedMax());

    f->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(Czekaj([&] { return f->frameGeometry().width() < obszar.width() - 50; }));
    EXPECT_EQ(f->WindowState(), wsNormal);
    EXPECT_TRUE(f->LimitedMax());
}

// A loaded machine can start the manager slowly: wait until it has published its
// features on the root window (it does so after taking over the screen), or the first
// windows could be mapped before it manages them.
bool CzekajNaMenedzera()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);   // $DISPLAY, set by the session
    bool jest = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t korzen = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char nazwa[] = "_NET_SUPPORTED";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof nazwa - 1, nazwa), nullptr);
        QElapsedTimer t;
        t.start();
        while (atom && !jest && t.elapsed() < 30000) {
            xcb_get_property_reply_t* r = xcb_get_property_reply(
                c, xcb_get_property(c, 0, korzen, atom->atom, XCB_ATOM_ATOM, 0, 1), nullptr);
            jest = r && xcb_get_property_value_length(r) > 0;
            free(r);
            if (!jest)
                QTest::qSleep(20);
        }
        free(atom);
    }
    xcb_disconnect(c);
    return jest;
}

// The X server and the window manager live as long as the test program.
class TSesjaX {
public:
    bool Uruchom()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            Brak = QStringLiteral("Xvfb or openbox is not installed (scripts/install-deps.sh installs both)");
            BrakProgramow = true;
            return false;
        }
        // Xvfb picks a free display itself and writes its number to the descriptor.
        FSerwer.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        if (!FSerwer.waitForStarted(5000)) {
            Brak = QStringLiteral("Xvfb did not start");
            return false;
        }
        QByteArray numer;
        QElapsedTimer t;
        t.start();
        while (!numer.contains('\n') && t.elapsed() < 10000 && FSerwer.state() == QProcess::Running) {
            FSerwer.waitForReadyRead(200);
            numer += FSerwer.readAllStandardOutput();
        }
        if (!numer.contains('\n')) {
            Brak = QStringLiteral("Xvfb gave no display");
            return false;
        }
        const QByteArray display = ':' + numer.trimmed();
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        FManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FManager.start(openbox, {QStringLiteral("--sm-disable")});
        if (!FManager.waitForStarted(5000)) {
            Brak = QStringLiteral("openbox did not start");
            return false;
        }
        // Qt reads the manager's features when it connects: the manager must be there first.
        if (!CzekajNaMenedzera()) {
            Brak = QStringLiteral("openbox did not take over the screen");
            return false;
        }
        return true;
    }
    ~TSesjaX()
    {
        for (QProcess* p : {&FManager, &FSerwer})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(1000);
            }
    }

private:
    QProcess FSerwer;
    QProcess FManager;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TSesjaX sesja;
    if (!sesja.Uruchom())
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    int wynik = 0;
    {
        TUnitsRunning units(UnitsThroughUI(), false);
        wynik = RUN_ALL_TESTS();
    }
    return wynik;
}
