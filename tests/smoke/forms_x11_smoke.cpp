// Smoke test of window placement under a real X server and window manager: Xvfb on a
// free display with openbox. Maximising (limited and by the manager) and moving forms
// must come out where the toolkit asks. Skipped only when the binaries are missing.
// Every wait ends on the manager's answer or on Qt having heard it (tests/smoke/x11_session.h).
#include "platform/rtl/string_list.h"
#include "tests/smoke/x11_session.h"
#include "tests/support/own_home.h"
#include "ui/forms.h"
#include "ui/placement.h"
#include "ui/ui_units.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace x11test;

QString Brak;   // why the session could not start; empty when it runs
bool BrakProgramow = false;   // only missing programs skip; any other start failure fails
TObserwator* Obserwator = nullptr;

TObserwator& o() { return *Obserwator; }

bool Czekaj(const std::function<bool()>& warunek) { return x11test::Czekaj(o(), warunek); }

xcb_window_t Id(QWidget* w) { return xcb_window_t(w->winId()); }

// The form's frame as placement counts it.
QRect Granice(const QWidget* w)
{
    const TGranice g = GraniceOkna(w);
    return QRect(g.Left, g.Top, g.Width, g.Height);
}

// Placement puts the form's frame there, its size kept.
void Przesun(QWidget* w, const QPoint& p)
{
    const QRect r = Granice(w);
    UstawGraniceFormatki(w, {p.x(), p.y(), r.width(), r.height()});
}

QString Tekst(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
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
    // The manager has answered everything asked so far and Qt has handled its answers.
    static bool Ustalone(QWidget* w) { return o().UzgodnijZMenedzerem() && o().UzgodnijZQt(Id(w)); }
    // Once settled, the form is exposed and its frame as placement counts it is the
    // manager's (the widget's own figure of the frame may lag: Qt reads it at moves and
    // resizes only, and the manager may frame a window without either).
    static ::testing::AssertionResult JakUMenedzera(QWidget* w)
    {
        if (!Ustalone(w))
            return ::testing::AssertionFailure() << "the manager or Qt did not answer";
        const QRect ramka = o().Ramka(Id(w));
        if (!w->windowHandle()->isExposed() || Granice(w) != ramka)
            return ::testing::AssertionFailure()
                   << w->objectName().toStdString() << ": exposed " << w->windowHandle()->isExposed()
                   << ", placement's frame " << Tekst(Granice(w)).toStdString() << " (the widget's "
                   << Tekst(w->frameGeometry()).toStdString() << "), the manager's " << Tekst(ramka).toStdString();
        return ::testing::AssertionSuccess();
    }
    // Framed by the manager: mapped, stacked, its frame's extents published.
    static ::testing::AssertionResult Odwzorowana(QWidget* w)
    {
        const xcb_window_t id = Id(w);
        if (!Czekaj([&] { return o().Zmapowane(id) && o().Pozycja(id) >= 0 && !o().Ramka(id).isNull(); }))
            return ::testing::AssertionFailure()
                   << "the manager has not framed " << w->objectName().toStdString() << ": WM_STATE normal "
                   << o().Zmapowane(id) << ", stacked at " << o().Pozycja(id) << ", frame "
                   << Tekst(o().Ramka(id)).toStdString();
        return JakUMenedzera(w);
    }
    // The manager's frame of the form meets the condition.
    static ::testing::AssertionResult Ramka(QWidget* w, const std::function<bool(const QRect&)>& warunek)
    {
        if (!Czekaj([&] { return warunek(o().Ramka(Id(w))); }))
            return ::testing::AssertionFailure()
                   << w->objectName().toStdString() << ": the manager's frame " << Tekst(o().Ramka(Id(w))).toStdString();
        return JakUMenedzera(w);
    }
    // Active as the manager sees it, and as Qt has heard.
    static bool Aktywna(QWidget* w)
    {
        w->activateWindow();
        return Czekaj([&] { return o().Aktywne() == Id(w) && QApplication::activeWindow() == w; });
    }
};

TEST_F(X11Smoke, AMovedFormLandsWhereAsked)
{
    auto w = Forma("fRobocze", 500, 400);
    w->show();
    ASSERT_TRUE(Odwzorowana(w.get()));
    Przesun(w.get(), QPoint(120, 90));
    EXPECT_TRUE(Ramka(w.get(), [](const QRect& r) { return r.topLeft() == QPoint(120, 90); }));
    ASSERT_TRUE(Aktywna(w.get()));

    // A form opened over it is centred in it, its frame included.
    auto f = Forma("fDialog", 200, 150);
    f->show();
    ASSERT_TRUE(Odwzorowana(f.get()));
    const QRect r = o().Ramka(Id(w.get()));
    const QRect g = o().Ramka(Id(f.get()));
    EXPECT_LE(std::abs(g.center().x() - r.center().x()), g.width() - f->width())
        << Tekst(g).toStdString() << " over " << Tekst(r).toStdString();
    EXPECT_LE(std::abs(g.center().y() - r.center().y()), g.height() - f->height())
        << Tekst(g).toStdString() << " over " << Tekst(r).toStdString();
    EXPECT_EQ(f->OknoRobocze(), w.get());
}

// The manager changes the frame and leaves the window where it is (it takes the title
// bar off): placement counts the new frame.
TEST_F(X11Smoke, AFrameTheManagerChangesCounts)
{
    auto w = Forma("fRobocze", 400, 300);
    w->show();
    ASSERT_TRUE(Odwzorowana(w.get()));
    const QRect przed = o().Ramka(Id(w.get()));
    const QRect okno = o().Geometria(Id(w.get()));
    o().UstawStan(Id(w.get()), "_OB_WM_STATE_UNDECORATED", true);
    EXPECT_TRUE(Ramka(w.get(), [&](const QRect& r) { return !r.isNull() && r.height() < przed.height(); }))
        << "before " << Tekst(przed).toStdString();
    EXPECT_EQ(o().Geometria(Id(w.get())), okno);
}

TEST_F(X11Smoke, LimitedAndFullMaximise)
{
    auto w = Forma("fRobocze", 600, 450);
    w->show();
    ASSERT_TRUE(Odwzorowana(w.get()));
    Przesun(w.get(), QPoint(100, 80));
    ASSERT_TRUE(Ramka(w.get(), [](const QRect& r) { return r.topLeft() == QPoint(100, 80); }));
    ASSERT_TRUE(Aktywna(w.get()));
    const QRect robocze = o().Ramka(Id(w.get()));

    auto f = Forma("fMaks", 300, 200);
    f->show();
    ASSERT_TRUE(Odwzorowana(f.get()));
    f->SetWindowState(wsMaximized);
    EXPECT_TRUE(Ramka(f.get(), [&](const QRect& r) { return r == robocze; })) << "limited maximise";
    EXPECT_TRUE(f->CzyLimitedMaxAktywny());
    EXPECT_EQ(f->OknoRobocze(), w.get());
    // The manager's adjustments are in and handled: no drag was started by them.
    EXPECT_EQ(Granice(w.get()), robocze);
    EXPECT_EQ(o().Ramka(Id(w.get())), robocze);

    // The manager's maximise counts as the button: the whole work area.
    f->setWindowState(Qt::WindowMaximized);
    const QRect obszar = f->screen()->availableGeometry();
    EXPECT_TRUE(Ramka(f.get(), [&](const QRect& r) { return r.width() >= obszar.width() - 2; }))
        << "of " << obszar.width();
    EXPECT_EQ(f->WindowState(), wsMaximized);
    EXPECT_FALSE(f->LimitedMax());

    f->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(Ramka(f.get(), [&](const QRect& r) { return r.width() < obszar.width() - 50; }));
    EXPECT_EQ(f->WindowState(), wsNormal);
    EXPECT_TRUE(f->LimitedMax());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const testsupport::OwnHome home(argv[0]);
    if (!home.Made())
        return 1;
    TSesjaX sesja;
    Brak = sesja.Uruchom(BrakProgramow);
    if (!Brak.isEmpty())
        return RUN_ALL_TESTS();
    TObserwator obserwator;
    Obserwator = &obserwator;
    // Qt reads the manager's features when it connects: the manager must be there first,
    // and taking windows.
    if (!obserwator.Polaczony() || !Czekaj(obserwator, [&] { return obserwator.MenedzerGotowy(); }) ||
        !obserwator.MenedzerPrzyjmujeOkna()) {
        Brak = QStringLiteral("openbox did not take over the screen");
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    int wynik = 0;
    {
        TUnitsRunning units(UnitsThroughUI(), false);
        wynik = RUN_ALL_TESTS();
    }
    return wynik;
}
