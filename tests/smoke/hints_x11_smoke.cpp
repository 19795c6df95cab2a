// The notice window on a real desktop (Xvfb and openbox): it does not take the
// activation, stays above the main form but not above another program once the user
// works there, and the user can drag it.
#include "hints/hint_controller.h"
#include "hints/hint_window.h"
#include "hints/hints_units.h"
#include "tests/smoke/x11_session.h"
#include "tests/support/own_home.h"
#include "ui/application.h"
#include "ui/cursors.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace x11test;

QString Brak;
bool BrakProgramow = false;
TObserwator* Obserwator = nullptr;

class HintsX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (BrakProgramow)
            GTEST_SKIP() << Brak.toStdString();
        ASSERT_TRUE(Brak.isEmpty()) << Brak.toStdString();
        FGlowne = std::make_unique<QWidget>();
        FGlowne->setWindowTitle(QStringLiteral("Glowne"));
        FGlowne->setGeometry(100, 100, 600, 450);
        Application()->SetMainForm(FGlowne.get());
        FGlowne->show();
        const xcb_window_t glowne = xcb_window_t(FGlowne->winId());
        // Mapped and active as the manager sees it, and as Qt has heard.
        ASSERT_TRUE(Czekaj(o(), [&] { return o().Zmapowane(glowne) && o().Pozycja(glowne) >= 0; }));
        FGlowne->activateWindow();
        ASSERT_TRUE(Czekaj(o(), [&] {
            return o().Aktywne() == glowne && QApplication::activeWindow() == FGlowne.get();
        }));
    }

    void TearDown() override
    {
        for (TOknoPodpowiedzi* okno : TOknoPodpowiedzi::OknaPodpowiedzi())
            delete okno;
        while (UzyciaKontroleraPodpowiedzi() > 0)
            UzyjKontroleraPodpowiedzi(false);
        if (Application())
            Application()->SetMainForm(nullptr);
        FGlowne.reset();
    }

    static TObserwator& o() { return *Obserwator; }

    // A notice the manager has mapped.
    TOknoPodpowiedzi* Pokaz(const QString& p_Tekst)
    {
        PokazPodpowiedz(p_Tekst, -1, QString(), -2, -2, 0, -1, nullptr);
        auto okna = TOknoPodpowiedzi::OknaPodpowiedzi();
        if (okna.empty())
            return nullptr;
        TOknoPodpowiedzi* okno = okna.back();
        const xcb_window_t w = xcb_window_t(okno->winId());
        EXPECT_TRUE(Czekaj(o(), [&] { return o().Zmapowane(w) && o().Pozycja(w) >= 0; }));
        return okno;
    }

    std::unique_ptr<QWidget> FGlowne;
};

TEST_F(HintsX11, TheNoticeTakesNoActivationAndStaysAboveTheMainForm)
{
    TOknoPodpowiedzi* okno = Pokaz(QStringLiteral("Powiadomienie, które nie zabiera klawiatury"));
    ASSERT_NE(okno, nullptr);
    const xcb_window_t w = xcb_window_t(okno->winId());
    const xcb_window_t glowne = xcb_window_t(FGlowne->winId());
    // The manager has mapped and stacked it: its answers on activation are in.
    EXPECT_EQ(o().Aktywne(), glowne);
    EXPECT_EQ(QApplication::activeWindow(), FGlowne.get());
    EXPECT_GT(o().Pozycja(w), o().Pozycja(glowne));
    EXPECT_TRUE(Czekaj(o(), [&] { return o().MaStan(w, "_NET_WM_STATE_ABOVE"); }));
}

TEST_F(HintsX11, AnotherProgramComesAboveTheNotice)
{
    TOknoPodpowiedzi* okno = Pokaz(QStringLiteral("Powiadomienie pod innym programem"));
    ASSERT_NE(okno, nullptr);
    const xcb_window_t w = xcb_window_t(okno->winId());
    // Another program's window over the same corner, activated by the user.
    const xcb_window_t inne = o().NoweOkno(okno->geometry().adjusted(-50, -50, 50, 50));
    ASSERT_TRUE(Czekaj(o(), [&] { return o().Zmapowane(inne) && o().Pozycja(inne) >= 0; }));
    o().Aktywuj(inne);
    ASSERT_TRUE(Czekaj(o(), [&] {
        return o().Aktywne() == inne && QGuiApplication::applicationState() != Qt::ApplicationActive;
    }));
    EXPECT_TRUE(Czekaj(o(), [&] { return !o().MaStan(w, "_NET_WM_STATE_ABOVE") && o().Pozycja(inne) > o().Pozycja(w); }))
        << "notice " << o().Pozycja(w) << ", other program " << o().Pozycja(inne);
    EXPECT_TRUE(okno->isVisible());

    // Back in the program, the notice is above its windows again.
    FGlowne->activateWindow();
    o().Aktywuj(xcb_window_t(FGlowne->winId()));
    EXPECT_TRUE(Czekaj(o(), [&] { return o().MaStan(w, "_NET_WM_STATE_ABOVE"); }));
}

TEST_F(HintsX11, TheUserDragsTheNotice)
{
    TOknoPodpowiedzi* okno = Pokaz(QStringLiteral("Powiadomienie do przeciągnięcia"));
    ASSERT_NE(okno, nullptr);
    const xcb_window_t w = xcb_window_t(okno->winId());
    const QRect przed = o().Geometria(w);
    // On the text (no link there), away from the button.
    const QPoint chwyt = przed.topLeft() + QPoint(przed.width() / 3, przed.height() / 3);
    const QPoint przesuniecie(-200, -150);
    const QPoint cel = chwyt + przesuniecie;
    o().Wcisnij(chwyt);
    // The user moves the mouse a little at a time; once the manager has taken the
    // pointer the window follows it.
    int krok = 0;
    ASSERT_TRUE(Czekaj(o(), [&] {
        krok = std::min(krok + 1, 100);
        const QPoint tu = chwyt + przesuniecie * krok / 100;
        o().Przesun(tu + QPoint(krok % 2, 0));
        o().Przesun(tu);
        return krok == 100 && o().Geometria(w).topLeft() != przed.topLeft();
    }));
    // From now on it keeps the same place under the pointer: where it is once the manager
    // has handled every move of the pointer so far (the input XTEST plays reaches the
    // manager before a later request of the same connection).
    ASSERT_TRUE(o().UzgodnijZMenedzerem());
    const QPoint wzgledem = o().Geometria(w).topLeft() - cel;
    const QPoint dalej = cel + QPoint(30, 20);
    o().Przesun(dalej);
    ASSERT_TRUE(o().UzgodnijZMenedzerem());
    EXPECT_EQ(o().Geometria(w).topLeft(), dalej + wzgledem);
    o().Pusc(dalej);
    // Qt has heard where the window went; it went about as far as the mouse did.
    EXPECT_TRUE(Czekaj(o(), [&] { return okno->pos() == dalej + wzgledem; })) << okno->x() << "," << okno->y();
    const QPoint droga = okno->pos() - przed.topLeft();
    EXPECT_LE((droga - (dalej - chwyt)).manhattanLength(), 40) << droga.x() << "," << droga.y();
    EXPECT_TRUE(okno->isVisible());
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
    // Qt reads the manager's features when it connects: the manager must be there first.
    if (!obserwator.Polaczony() || !Czekaj(obserwator, [&] { return obserwator.MenedzerGotowy(); }) ||
        !obserwator.MenedzerPrzyjmujeOkna()) {
        Brak = QStringLiteral("openbox did not take over the screen");
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    int wynik = 0;
    {
        TUnitsRunning units(UnitsThroughHints(), false);
        wynik = RUN_ALL_TESTS();
    }
    return wynik;
}
