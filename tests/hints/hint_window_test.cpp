// The notice window: sizing and placement, stacking, the fade and display-time state
// machine on a fake tick, OK and Esc, the deferred close, the check box, and what is
// painted (pixel colours at the runs).
#include "hints/hint_controller.h"
#include "hints/hint_window.h"
#include "tests/hints/hints_test_support.h"
#include "ui/qv_bit_btn.h"
#include "ui/qv_check_box.h"
#include "ui/unicode_ctrls.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <limits>

namespace {

using namespace hintstest;

QRect Obszar() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Whether any pixel of the rectangle has the colour.
bool MaKolor(const QImage& obraz, const QRect& r, QColor kolor)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (obraz.pixelColor(x, y) == kolor)
                return true;
    return false;
}

QRect Prostokat(const TElemDispListy& e) { return QRect(e.XPocz, e.YPocz, e.XKon - e.XPocz, e.YKon - e.YPocz); }

using HintWindow = THintsTest;

TEST_F(HintWindow, AStandardNoticeIsSizedFromItsTextAndSitsBottomRight)
{
    const QString tekst = QStringLiteral("Zwykły tekst powiadomienia, dość długi, by zawinąć się w kilku liniach okna.");
    TOknoPodpowiedzi* o = Pokaz(tekst);
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->isVisible());
    EXPECT_FALSE(o->UzywaElementow());   // plain text, painted word-wrapped

    // The same layout on the window's font: text width 300 - 2 x 12 - 8.
    TUkladPodpowiedzi u;
    u.UstawCzcionkeOkna(o->Uklad().CzcionkaOkna(), clWindowText);
    bool znaczniki = false;
    QRect r;
    u.UlozTekstPodpowiedzi(tekst, 300 - 24 - 8, znaczniki, r);
    EXPECT_EQ(o->width(), std::max(24 + 60, r.width() + 24));
    EXPECT_EQ(o->PrzyciskOk()->geometry(), QRect(o->width() - 12 - 60, o->height() - 12 - 20, 60, 20));
    EXPECT_FALSE(o->PoleNiePokazuj()->isVisible());
    EXPECT_EQ(o->Obrazek(), nullptr);

    // 12 above the bottom; the slide to the right leaves 2 pixels at the edge.
    const QRect a = Obszar();
    EXPECT_EQ(o->geometry().right() + 1, a.right() + 1 - 2);
    EXPECT_EQ(o->geometry().bottom() + 1, a.bottom() + 1 - 12);

    // With small margins it stays 8 from the edge and 6 above the bottom.
    delete o;
    o = Pokaz(QStringLiteral("Krótko"), QString(), FlagaMaleMarginesy);
    EXPECT_EQ(o->geometry().right() + 1, a.right() + 1 - 8);
    EXPECT_EQ(o->geometry().bottom() + 1, a.bottom() + 1 - 6);
}

// The OK button (60 x 20) stands beside the last lines when they leave it room, for
// plain text as for markup; below the text with the check box or when the last line
// reaches under it. Margins 12, the default text width 300 - 24 - 8.
TEST_F(HintWindow, TheOkButtonStandsBesideTheLastLineOfAnyText)
{
    // What the layout of the text gives: line height, lines, the widest line and
    // whether the last line reaches where the button stands.
    struct TUklad {
        int Linia = 0, Linii = 0, Szer = 0;
        bool OstatniaPodPrzyciskiem = false;
    };
    const QString trzyLinie = QStringLiteral("Zgłoszenie wywozowe zostało przyjęte przez urząd celny wywozu. Tak");
    const QString dlugaOstatnia =
        QStringLiteral("Zgłoszenie wywozowe zostało przyjęte przez urząd celny wywozu. Towar opuścił obszar");
    struct Przypadek {
        const char* Opis;
        QString Tekst;
        int32_t Szer;   // asked for; -1: the default
        QString Kod;
        int32_t Flagi;
        int Ikona;      // the icon's share of the width
        int LiniiJest;  // what the layout must give for the case to be what it says
        bool OstatniaPodPrzyciskiemJest;
        std::function<QSize(const TUklad&)> Rozmiar;
    };
    const int pole = 60 + 17 + 12 + QFontMetrics(QFont([] {
                                   QFont f(QStringLiteral("Arial"));
                                   f.setPixelSize(9);
                                   return f;
                               }()))
                                   .horizontalAdvance(QStringLiteral("Nie pokazuj więcej "));
    const Przypadek przypadki[] = {
        {"short plain text", QStringLiteral("Krótko"), -1, QString(), BezFlag, 0, 1, false,
         [](const TUklad& u) { return QSize(84, std::max(u.Linia, 12 + 12 + 20) + 24); }},
        {"short markup", QStringLiteral("[]Krótko"), -1, QString(), BezFlag, 0, 1, false,
         [](const TUklad& u) { return QSize(84, std::max(u.Linia, 12 + 12 + 20) + 24); }},
        {"plain, last line short", trzyLinie, 200, QString(), BezFlag, 0, 3, false,
         [](const TUklad& u) { return QSize(u.Szer + 24, std::max(3 * u.Linia, 2 * u.Linia + 12 + 20) + 24); }},
        {"markup, last line short", QStringLiteral("[]") + trzyLinie, 200, QString(), BezFlag, 0, 3, false,
         [](const TUklad& u) { return QSize(u.Szer + 24, std::max(3 * u.Linia, 2 * u.Linia + 12 + 20) + 24); }},
        {"plain, last line under the button", dlugaOstatnia, 200, QString(), BezFlag, 0, 3, true,
         [](const TUklad& u) { return QSize(u.Szer + 24, 3 * u.Linia + 12 + 20 + 24); }},
        {"with the check box", QStringLiteral("Krótko"), -1, QStringLiteral("{kod}"), BezFlag, 0, 1, false,
         [&](const TUklad& u) { return QSize(24 + pole, u.Linia + 20 + 12 + 24); }},
        {"without the button", QStringLiteral("Krótko"), -1, QString(), FlagaBezOk, 0, 1, false,
         [](const TUklad& u) { return QSize(u.Szer + 24, u.Linia + 24); }},
        {"with an icon", QStringLiteral("Krótko"), -1, QString(), 0x30000000, 32 + 12, 1, false,
         [](const TUklad&) { return QSize(24 + 60 + 44, std::max(32, 12 + 12 + 20) + 24); }},
    };
    for (const Przypadek& p : przypadki) {
        const int32_t szerTekstu = (p.Szer < 0 ? 300 : p.Szer) - 24 - 8 - p.Ikona;
        TOknoPodpowiedzi* o = Pokaz(p.Tekst, p.Kod, p.Flagi, 20, Dolny, Dolny, nullptr, p.Szer);
        ASSERT_NE(o, nullptr) << p.Opis;
        TUkladPodpowiedzi uklad;
        uklad.UstawCzcionkeOkna(o->Uklad().CzcionkaOkna(), clWindowText);
        bool znaczniki = false;
        QRect r;
        uklad.UlozTekstPodpowiedzi(p.Tekst, szerTekstu, znaczniki, r);
        TUklad u;
        u.Linia = uklad.DispLista.front()->YKon - uklad.DispLista.front()->YPocz;
        u.Linii = r.height() / u.Linia;
        u.Szer = r.width();
        u.OstatniaPodPrzyciskiem = uklad.DispLista.back()->XKon > szerTekstu - 60 - 12;
        ASSERT_EQ(u.Linii, p.LiniiJest) << p.Opis;
        ASSERT_EQ(u.OstatniaPodPrzyciskiem, p.OstatniaPodPrzyciskiemJest) << p.Opis;
        EXPECT_EQ(o->size(), p.Rozmiar(u)) << p.Opis;
        if (o->PrzyciskOk()->isVisible()) {
            EXPECT_EQ(o->PrzyciskOk()->geometry(), QRect(o->width() - 12 - 60, o->height() - 12 - 20, 60, 20))
                << p.Opis;
        }
        delete o;
    }
}

TEST_F(HintWindow, PositionCodesAndPixels)
{
    const QRect a = Obszar();
    FGlowne->setGeometry(a.left() + 100, a.top() + 50, 400, 300);
    struct Przypadek {
        int32_t X, Y;
        std::function<QPoint(QSize)> Oczekiwane;
    };
    const Przypadek przypadki[] = {
        {-1, -1, [&](QSize) { return a.topLeft() + QPoint(12, 12); }},
        {-2, -1, [&](QSize s) { return QPoint(a.right() + 1 - 12 - s.width(), a.top() + 12); }},
        {-3, -3, [&](QSize s) { return a.topLeft() + QPoint((a.width() - s.width()) / 2, (a.height() - s.height()) / 2); }},
        {-4, -4, [&](QSize s) {
             const QRect g = FGlowne->frameGeometry();
             return a.topLeft() + QPoint(g.left() - a.left() + (g.width() - s.width()) / 2,
                                         g.top() - a.top() + (g.height() - s.height()) / 2);
         }},
        {30, 40, [&](QSize) { return a.topLeft() + QPoint(30, 40); }},
        {100000, -50, [&](QSize s) { return QPoint(a.right() + 1 - s.width(), a.top()); }},
    };
    for (const Przypadek& p : przypadki) {
        TOknoPodpowiedzi* o = Pokaz(QStringLiteral("Pozycja"), QString(), BezFlag, 20, p.X, p.Y);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->pos(), p.Oczekiwane(o->size())) << p.X << "," << p.Y;
        delete o;
    }
}

TEST_F(HintWindow, NoticesStackUpwardsThenInANewColumn)
{
    // Three real notices of one size: each goes right above the one before.
    std::vector<TOknoPodpowiedzi*> okna;
    for (int i = 0; i < 3; ++i)
        okna.push_back(Pokaz(QStringLiteral("Ten sam rozmiar"), QString::number(i)));
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(okna[i]->geometry().bottom() + 1, okna[i - 1]->geometry().top()) << i;
        EXPECT_EQ(okna[i]->x(), okna[0]->x()) << i;
    }

    // In the work area's frame: 1000 x 700, windows of 200 x 300.
    struct Przypadek {
        std::vector<QRect> Zajete;
        QPoint Wynik;
    };
    const QSize w(200, 300), obszar(1000, 700);
    const QPoint start(1000 - 12 - 200, 700 - 12 - 300);
    const Przypadek przypadki[] = {
        {{}, {798, 388}},
        {{QRect(798, 388, 200, 300)}, {798, 88}},
        // the column is full: the next one starts to its left
        {{QRect(798, 388, 200, 300), QRect(798, 88, 200, 300)}, {598, 388}},
        {{QRect(798, 388, 200, 300), QRect(798, 88, 200, 300), QRect(598, 388, 200, 300)}, {598, 88}},
        // no room anywhere: the start position
        {{QRect(0, 0, 1000, 700)}, start},
    };
    for (const Przypadek& p : przypadki) {
        int32_t x = start.x(), y = start.y();
        TOknoPodpowiedzi::DajNowaPozycjeOkna(x, y, w, obszar, p.Zajete);
        EXPECT_EQ(QPoint(x, y), p.Wynik) << p.Zajete.size();
    }
}

TEST_F(HintWindow, FadeInThenDisplayTimeThenCloseOnAFakeTick)
{
    TZegarTestowy zegar;
    zegar.Teraz = 0xFFFFFF00u;   // the tick wraps during the fade
    WarstwyDostepne = true;
    QPointer<TOknoPodpowiedzi> o = Pokaz(QStringLiteral("Znika"), QString(), BezFlag, 20);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->StanOknaPodp(), sopAktywacja);
    EXPECT_EQ(o->OkresZegaraTeraz(), TOknoPodpowiedzi::OkresZegara);
    EXPECT_DOUBLE_EQ(o->windowOpacity(), 0.0);
    zegar.Teraz += 250;
    o->ZegarTimer();
    EXPECT_EQ(o->StanOknaPodp(), sopAktywacja);
    EXPECT_NEAR(o->windowOpacity(), 127 / 255.0, 0.01);
    zegar.Teraz += 250;
    o->ZegarTimer();
    EXPECT_EQ(o->StanOknaPodp(), sopWidoczne);
    EXPECT_DOUBLE_EQ(o->windowOpacity(), 1.0);
    EXPECT_TRUE(o->ZegarDziala());
    EXPECT_EQ(o->OkresZegaraTeraz(), 20000);
    // Time is up: a non-modal notice closes without a fade-out.
    o->ZegarTimer();
    EXPECT_EQ(o->StanOknaPodp(), sopZamkniete);
    EXPECT_FALSE(o->isVisible());
    UsunOdroczone();
    EXPECT_FALSE(o);
    EXPECT_EQ(UzyciaKontroleraPodpowiedzi(), 0);
    EXPECT_EQ(KontrolerPodpowiedzi(), nullptr);
}

TEST_F(HintWindow, DisplayTimes)
{
    struct Przypadek {
        int32_t Sekundy;
        int32_t Flagi;
        bool Warstwy;
        bool Zegar;
        int32_t Okres;
    };
    const Przypadek przypadki[] = {
        {0, BezFlag, false, false, 0},                   // until closed
        {20, BezFlag, false, true, 20000},
        {20, FlagaBezPojawiania, true, true, 20000},     // no fade-in asked
        // 2 147 484 s: the 32-bit product would wrap and the notice never close
        {2147484, BezFlag, false, true, std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int32_t>::max(), BezFlag, false, false, 0},
    };
    for (const Przypadek& p : przypadki) {
        WarstwyDostepne = p.Warstwy;
        TOknoPodpowiedzi* o = Pokaz(QStringLiteral("Czas"), QString(), p.Flagi, p.Sekundy);
        EXPECT_EQ(o->StanOknaPodp(), sopWidoczne) << p.Sekundy;
        EXPECT_EQ(o->ZegarDziala(), p.Zegar) << p.Sekundy;
        if (p.Zegar) {
            EXPECT_EQ(o->OkresZegaraTeraz(), p.Okres) << p.Sekundy;
        }
        delete o;
    }
}

TEST_F(HintWindow, AModalNoticeFadesOutWhenItsTimeRunsOut)
{
    TZegarTestowy zegar;
    WarstwyDostepne = true;
    std::vector<TStanOknaPodp> stany;
    double polowa = -1;
    QTimer::singleShot(0, [&] {
        QPointer<TOknoPodpowiedzi> o = Ostatnie();
        ASSERT_TRUE(o && o->Modalna());
        QTimer::singleShot(10000, [o] {
            if (o)
                o->close();   // a failing case must not hang
        });
        stany.push_back(o->StanOknaPodp());   // fading in over no time at all
        o->ZegarTimer();
        stany.push_back(o->StanOknaPodp());
        o->ZegarTimer();   // time is up: Ignore, and the modal loop asks to close
        QCoreApplication::processEvents();
        stany.push_back(o->StanOknaPodp());
        EXPECT_TRUE(o->isVisible());
        zegar.Teraz += TOknoPodpowiedzi::CzasZnikania / 2;
        o->ZegarTimer();
        polowa = o->windowOpacity();
        zegar.Teraz += TOknoPodpowiedzi::CzasZnikania;
        o->ZegarTimer();
    });
    PokazPodpowiedz(QStringLiteral("Modalny"), -1, QString(), -2, -2, 20, FlagaModalna, nullptr);
    EXPECT_EQ(stany, (std::vector<TStanOknaPodp>{sopAktywacja, sopWidoczne, sopDeaktywacja}));
    EXPECT_NEAR(polowa, 0.5, 0.01);
    UsunOdroczone();
    EXPECT_TRUE(TOknoPodpowiedzi::OknaPodpowiedzi().empty());
    EXPECT_EQ(UzyciaKontroleraPodpowiedzi(), 0);
}

TEST_F(HintWindow, OkAndEscClose)
{
    WarstwyDostepne = true;   // OK never fades out
    QPointer<TOknoPodpowiedzi> o = Pokaz(QStringLiteral("Przycisk"));
    QTest::mouseClick(o->PrzyciskOk(), Qt::LeftButton);
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(o->StanOknaPodp(), sopZamkniete);
    EXPECT_EQ(o->ModalResult(), mrOk);
    UsunOdroczone();
    EXPECT_FALSE(o);

    o = Pokaz(QStringLiteral("Klawisz"));
    QApplication::setActiveWindow(o);   // the user clicked it
    o->PrzyciskOk()->setFocus();
    QTest::keyClick(o->PrzyciskOk(), Qt::Key_Escape);
    UsunOdroczone();
    EXPECT_FALSE(o);

    // Both Shift and Ctrl on OK hide every notice.
    Pokaz(QStringLiteral("Pierwszy"), QStringLiteral("1"));
    o = Pokaz(QStringLiteral("Drugi"), QStringLiteral("2"));
    QTest::mouseClick(o->PrzyciskOk(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    UsunOdroczone();
    EXPECT_TRUE(TOknoPodpowiedzi::OknaPodpowiedzi().empty());
}

TEST_F(HintWindow, ACloseWaitsWhileActionsUpdate)
{
    QPointer<TOknoPodpowiedzi> o = Pokaz(QStringLiteral("Odroczone"));
    GlebokoscUpdateActions = 1;
    ZamknijOknaPodpowiedzi(QString(), QString());
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(o->StanOknaPodp(), sopZamkniete);
    EXPECT_EQ(o->OkresZegaraTeraz(), TOknoPodpowiedzi::OkresZegara);
    o->ZegarTimer();   // still updating: tried again later
    UsunOdroczone();
    ASSERT_TRUE(o);
    GlebokoscUpdateActions = 0;
    o->ZegarTimer();
    UsunOdroczone();
    EXPECT_FALSE(o);
}

TEST_F(HintWindow, TheDoNotShowAgainBox)
{
    const QString kod = QStringLiteral("{8C1B-nie-pokazuj}");
    QPointer<TOknoPodpowiedzi> o = Pokaz(
        QStringLiteral("Z polem wyboru i tekstem tak długim, że wypełnia całą szerokość okna i jeszcze trochę"), kod);
    ASSERT_TRUE(o->PoleNiePokazuj()->isVisible());
    // One line: the label carries the whole sentence.
    EXPECT_EQ(o->EtykietaNiePokazuj()->text(), QStringLiteral("Nie pokazuj więcej tego komunikatu"));
    EXPECT_FALSE(o->EtykietaTegoKomunikatu()->isVisible());
    EXPECT_EQ(o->PoleNiePokazuj()->pos(), QPoint(12, o->PrzyciskOk()->y() + (20 - 13) / 2));
    // A click on the label toggles the box; a double-click toggles it twice.
    QTest::mouseClick(o->EtykietaNiePokazuj(), Qt::LeftButton);
    EXPECT_TRUE(o->PoleNiePokazuj()->isChecked());
    QTest::mouseClick(o->EtykietaNiePokazuj(), Qt::LeftButton);   // the double-click as the system sends it
    QTest::mouseDClick(o->EtykietaNiePokazuj(), Qt::LeftButton);
    QTest::mouseRelease(o->EtykietaNiePokazuj(), Qt::LeftButton);
    EXPECT_TRUE(o->PoleNiePokazuj()->isChecked());
    QTest::mouseClick(o->PrzyciskOk(), Qt::LeftButton);
    UsunOdroczone();
    EXPECT_TRUE(JestNaLiscieNiePokazuj(kod.toUpper()));   // letter case does not matter

    EXPECT_EQ(Pokaz(QStringLiteral("Znowu"), kod), nullptr);
    UstawNiePokazujWiecej(kod, false);
    EXPECT_TRUE(JestNaLisciePrzywroconych(kod));
    EXPECT_FALSE(JestNaLiscieNiePokazuj(kod));
    o = Pokaz(QStringLiteral("Znowu"), kod, FlagaBezOk, 20, -2, -2, nullptr, 40);
    ASSERT_TRUE(o);
    // Narrow and without OK: two lines at the bottom.
    EXPECT_TRUE(o->EtykietaTegoKomunikatu()->isVisible());
    const QPoint pole = o->PoleNiePokazuj()->pos();
    EXPECT_EQ(pole, QPoint(12, o->height() - 12 - 23));
    EXPECT_EQ(o->EtykietaTegoKomunikatu()->pos(), pole + QPoint(18, 11));
    EXPECT_EQ(o->EtykietaNiePokazuj()->pos(), pole + QPoint(18, 1));
}

TEST_F(HintWindow, WhatIsPainted)
{
    // An error notice: red with white text, a red-brown border; links white, yellow
    // under the mouse.
    TOknoPodpowiedzi* o = Pokaz(QStringLiteral("Uwaga!\rBłąd zapisu {szczegóły|proc:x} i dalszy tekst"), QString(),
                                0x20000000);
    ASSERT_TRUE(o->UzywaElementow());
    ASSERT_NE(o->Obrazek(), nullptr);
    QImage obraz = o->grab().toImage();
    EXPECT_EQ(obraz.pixelColor(o->width() / 2, 0), QColor(0x80, 0, 0));
    EXPECT_EQ(obraz.pixelColor(o->width() - 4, o->height() / 2), QColor(0xD8, 0, 0));
    ASSERT_EQ(o->Uklad().ListaLinkow.size(), 1u);
    const TElemDispListy& link = *o->Uklad().ListaLinkow[0];
    EXPECT_TRUE(MaKolor(obraz, Prostokat(link), Qt::white));
    EXPECT_FALSE(MaKolor(obraz, Prostokat(link), Qt::yellow));
    QTest::mouseMove(o, Prostokat(link).center());
    ASSERT_EQ(o->AktywnyLink(), &link);
    obraz = o->grab().toImage();
    EXPECT_TRUE(MaKolor(obraz, Prostokat(link), Qt::yellow));
    for (const auto& e : o->Uklad().DispLista)
        if (e->Tekst.startsWith(QStringLiteral("Błąd"))) {
            EXPECT_TRUE(MaKolor(obraz, Prostokat(*e), Qt::white));
        }
    delete o;

    // A plain notice: links green, blue under the mouse.
    o = Pokaz(QStringLiteral("Zobacz {stronę|https://ex.example/} teraz"));
    const TElemDispListy& zwykly = *o->Uklad().ListaLinkow.at(0);
    obraz = o->grab().toImage();
    EXPECT_EQ(obraz.pixelColor(o->width() - 4, o->height() / 2), QColor(0xFD, 0xFE, 0xC5));
    EXPECT_TRUE(MaKolor(obraz, Prostokat(zwykly), QColor(0, 0x80, 0)));
    EXPECT_FALSE(MaKolor(obraz, Prostokat(zwykly), Qt::blue));
    QTest::mouseMove(o, Prostokat(zwykly).center());
    obraz = o->grab().toImage();
    EXPECT_TRUE(MaKolor(obraz, Prostokat(zwykly), Qt::blue));
    QTest::mouseMove(o, QPoint(2, o->height() / 2));
    EXPECT_EQ(o->AktywnyLink(), nullptr);
    delete o;

    // Plain text without markup is painted word-wrapped in the text colour.
    o = Pokaz(QStringLiteral("Zwykły tekst"));
    ASSERT_FALSE(o->UzywaElementow());
    obraz = o->grab().toImage();
    const QColor tekst = o->palette().color(QPalette::WindowText);
    EXPECT_TRUE(MaKolor(obraz, QRect(12, 12, o->width() - 24, 16), tekst));
}

TEST_F(HintWindow, MessageTypesHaveTheirColoursAndIcons)
{
    struct Przypadek {
        int32_t Flagi;
        QColor Tlo;
        bool Ikona;
    };
    for (const Przypadek& p : {Przypadek{BezFlag, QColor(253, 254, 197), false},
                               {0x10000000, QColor(0xF9, 0xFD, 0x60), true},
                               {0x20000000, QColor(0xD8, 0, 0), true},
                               {0x30000000, QColor(0xFC, 0xFE, 0x9E), true}}) {
        TOknoPodpowiedzi* o = Pokaz(QStringLiteral("Typ"), QString(), p.Flagi);
        EXPECT_EQ(o->palette().color(QPalette::Window), p.Tlo) << p.Flagi;
        EXPECT_EQ(o->Obrazek() != nullptr, p.Ikona) << p.Flagi;
        if (p.Ikona) {
            EXPECT_EQ(o->Obrazek()->geometry(), QRect(12, 12, 32, 32));
            EXPECT_GE(o->height(), 32 + 24);
        }
        delete o;
    }
}

} // namespace
