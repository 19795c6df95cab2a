// Links of a notice: the mouse (hover, press-and-release on one run, drag), and what
// each kind of target may start, seen through the launcher seam: the desktop's opener,
// the mail composer's argument vector, the beep for anything else.
#include "hints/hint_controller.h"
#include "hints/hint_links.h"
#include "hints/hint_window.h"
#include "tests/hints/hints_test_support.h"
#include "ui/cursors.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

namespace {

using namespace hintstest;

struct TUruchomienie {
    QString Program;
    QStringList Argumenty;
};

class HintLinks : public THintsTest {
protected:
    void SetUp() override
    {
        THintsTest::SetUp();
        SetShellLauncher([this](const QString& program, const QStringList& argumenty) {
            Uruchomione.push_back({program, argumenty});
            if (PodczasUruchomienia)
                PodczasUruchomienia();
            return true;
        });
        UstawSygnalDzwiekowy([this] { ++Sygnaly; });
        SetMailComposerPath(QStringLiteral("/usr/bin/xdg-email"));
        PodmianaKomunikatu = &ZapiszKomunikat;
        Komunikaty().clear();
    }

    static std::vector<QString>& Komunikaty()
    {
        static std::vector<QString> komunikaty;
        return komunikaty;
    }
    static int32_t ZapiszKomunikat(const QString& tekst, TMsgDlgType typ, TMsgDlgButtons, int32_t)
    {
        Komunikaty().push_back(QString::number(typ) + QLatin1Char(':') + tekst);
        return mrOk;
    }

    // Press and release on the n-th link run, as the user clicks it.
    void Kliknij(TOknoPodpowiedzi* o, size_t n = 0)
    {
        const TElemDispListy& e = *o->Uklad().ListaLinkow.at(n);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint((e.XPocz + e.XKon) / 2, (e.YPocz + e.YKon) / 2));
    }

    std::vector<TUruchomienie> Uruchomione;
    std::function<void()> PodczasUruchomienia;
    int Sygnaly = 0;
};

TEST_F(HintLinks, AMailLinkOpensTheComposerWithEverythingFilledIn)
{
    QPointer<TOknoPodpowiedzi> o =
        Pokaz(QStringLiteral("Proszę {napisać|mailto:jan.nowak@ex.example?cc=x|Zgłoszenie|Treść, "
                             "z przecinkiem|/tmp/a.txt|/tmp/b c.pdf}"));
    bool wTrakcie = false, zegarStoi = false;
    PodczasUruchomienia = [&] {
        wTrakcie = o->TrwaWysMaila();
        zegarStoi = !o->ZegarDziala();
        // Closing while the composer starts only hides the window.
        UkryjPodpowiedz(QString(), QString());
        UsunOdroczone();
    };
    Kliknij(o);
    ASSERT_EQ(Uruchomione.size(), 1u);
    EXPECT_EQ(Uruchomione[0].Program, QStringLiteral("/usr/bin/xdg-email"));
    EXPECT_EQ(Uruchomione[0].Argumenty,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Zgłoszenie"),
                           QStringLiteral("--body"), QStringLiteral("Treść, z przecinkiem"),
                           QStringLiteral("--attach"), QStringLiteral("/tmp/a.txt"), QStringLiteral("--attach"),
                           QStringLiteral("/tmp/b c.pdf"), QStringLiteral("mailto:jan.nowak@ex.example%3Fcc%3Dx")}));
    EXPECT_TRUE(wTrakcie);
    EXPECT_TRUE(zegarStoi);
    // Once the composer is started the deferred close is carried out.
    UsunOdroczone();
    EXPECT_FALSE(o);
    EXPECT_TRUE(Komunikaty().empty());
}

TEST_F(HintLinks, WithoutAComposerTheBoxNamesIt)
{
    SetMailComposerPath(QString());
    QPointer<TOknoPodpowiedzi> o = Pokaz(QStringLiteral("{list|mailto:a@ex.example|T|B}"));
    Kliknij(o);
    EXPECT_TRUE(Uruchomione.empty());
    EXPECT_EQ(Komunikaty(), std::vector<QString>{QStringLiteral("0:Nie udało się załadować biblioteki: xdg-email")});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->isVisible());
    EXPECT_TRUE(o->ZegarDziala());   // the display time runs again
}

TEST_F(HintLinks, WhatEachTargetMayStart)
{
    QTemporaryDir katalog;
    ASSERT_TRUE(katalog.isValid());
    auto plik = [&](const QString& nazwa, QFileDevice::Permissions prawa = {}) {
        const QString sciezka = katalog.filePath(nazwa);
        QFile f(sciezka);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        if (prawa)
            f.setPermissions(f.permissions() | prawa);
        return sciezka;
    };
    const QString dokument = plik(QStringLiteral("umowa.pdf"));
    const QString program = plik(QStringLiteral("skrypt.sh"), QFileDevice::ExeOwner);
    const QString uruchamiacz = plik(QStringLiteral("start.desktop"));
    const QString dowiazanie = katalog.filePath(QStringLiteral("niewinny.pdf"));
    ASSERT_TRUE(QFile::link(uruchamiacz, dowiazanie));

    struct Przypadek {
        QString Cel;
        QStringList Otwarte;   // what the opener gets; empty: nothing is started
        int Sygnaly;
    };
    const Przypadek przypadki[] = {
        {QStringLiteral("https://ex.example/a?b=1"), {QStringLiteral("https://ex.example/a?b=1")}, 0},
        {QStringLiteral("HTTP://ex.example/"), {QStringLiteral("HTTP://ex.example/")}, 0},
        {QStringLiteral("ftp://ex.example/plik"), {QStringLiteral("ftp://ex.example/plik")}, 0},
        {dokument, {dokument}, 0},
        {program, {}, 1},
        {uruchamiacz, {}, 1},
        {dowiazanie, {}, 1},
        {katalog.path(), {}, 1},
        {QStringLiteral("file://") + dokument, {}, 1},
        {QStringLiteral("javascript:alert(1)"), {}, 1},
        {katalog.filePath(QStringLiteral("brak.pdf")), {}, 1},
        {QStringLiteral("cenwiad:a|b"), {}, 1},   // no message centre in this program
        {QStringLiteral("   "), {}, 0},
        {QStringLiteral("https:"), {QStringLiteral("https:")}, 0},
    };
    for (const Przypadek& p : przypadki) {
        Uruchomione.clear();
        Sygnaly = 0;
        // A target runs to the next "}", so the link is written last.
        TOknoPodpowiedzi* o = Pokaz(QStringLiteral("Cel: {tu|") + p.Cel + QLatin1Char('}'));
        Kliknij(o);
        QStringList otwarte;
        for (const TUruchomienie& u : Uruchomione) {
            EXPECT_EQ(u.Program, QStringLiteral("xdg-open"));
            otwarte << u.Argumenty;
        }
        EXPECT_EQ(otwarte, p.Otwarte) << p.Cel.toStdString();
        EXPECT_EQ(Sygnaly, p.Sygnaly) << p.Cel.toStdString();
        delete o;
    }
    EXPECT_TRUE(Komunikaty().empty());
}

TEST_F(HintLinks, ProceduresAndTheMessageCentre)
{
    QStringList wywolania;
    TOknoPodpowiedzi* o = Pokaz(QStringLiteral("{a|proc:jeden:dwa} {b|cenwiad:x|y|z}"), QString(), BezFlag, 20, -2, -2,
                                UtworzProcLinkOnClick([&](const QString& cel) { wywolania << cel; }));
    CentrumWiadomosci = [&](const QString& a, const QString& b) {
        wywolania << a + QLatin1Char('/') + b;
        EXPECT_FALSE(o->ZegarDziala());   // the display time stands still meanwhile
        EXPECT_EQ(o->TrwaWysKom(), 1);
    };
    Kliknij(o, 0);
    Kliknij(o, 1);
    EXPECT_EQ(wywolania, (QStringList{QStringLiteral("jeden:dwa"), QStringLiteral("x/y")}));
    EXPECT_TRUE(o->ZegarDziala());
    EXPECT_EQ(Sygnaly, 0);
    delete o;

    // Without a procedure: the error box of an exception that leaves the handler.
    o = Pokaz(QStringLiteral("{a|proc:x}"));
    Kliknij(o);
    EXPECT_EQ(Komunikaty(), std::vector<QString>{QStringLiteral("1:brak procedury")});
}

TEST_F(HintLinks, OnlyAReleaseOnTheSameRunActs)
{
    // One link over two lines: two runs.
    TOknoPodpowiedzi* o = Pokaz(QStringLiteral("{pierwsze słowo|https://ex.example/1} {drugi|https://ex.example/2}"),
                                QString(), BezFlag, 20, -2, -2, nullptr, 24 + 8 + 60);
    const auto& linki = o->Uklad().ListaLinkow;
    ASSERT_GE(linki.size(), 3u);
    ASSERT_EQ(linki[0]->NrLinku, linki[1]->NrLinku);
    auto srodek = [](const TElemDispListy* e) { return QPoint((e->XPocz + e->XKon) / 2, (e->YPocz + e->YKon) / 2); };
    QTest::mousePress(o, Qt::LeftButton, {}, srodek(linki[0]));
    QTest::mouseRelease(o, Qt::LeftButton, {}, srodek(linki[1]));   // another run of the same link
    QTest::mousePress(o, Qt::LeftButton, {}, srodek(linki[1]));
    QTest::mouseRelease(o, Qt::LeftButton, {}, srodek(linki[2]));   // another link
    EXPECT_TRUE(Uruchomione.empty());
    QTest::mousePress(o, Qt::LeftButton, {}, srodek(linki[2]));
    QTest::mouseRelease(o, Qt::LeftButton, {}, srodek(linki[2]));
    ASSERT_EQ(Uruchomione.size(), 1u);
    EXPECT_EQ(Uruchomione[0].Argumenty, QStringList{QStringLiteral("https://ex.example/2")});
}

TEST_F(HintLinks, HoverAndDrag)
{
    TOknoPodpowiedzi* o = Pokaz(QStringLiteral("Tekst {link|https://ex.example/} i dalej"));
    EXPECT_EQ(o->cursor().shape(), Qt::WaitCursor);   // until the mouse moves
    const TElemDispListy& link = *o->Uklad().ListaLinkow.at(0);
    QTest::mouseMove(o, QPoint(link.XPocz + 1, link.YPocz + 1));
    EXPECT_EQ(o->cursor().hotSpot(), KursorEkranu(crPalec).hotSpot());
    EXPECT_EQ(o->AktywnyLink(), &link);
    QTest::mouseMove(o, QPoint(3, o->height() / 2));
    EXPECT_EQ(o->cursor().hotSpot(), KursorEkranu(crRaczka).hotSpot());
    EXPECT_EQ(o->AktywnyLink(), nullptr);

    // Pressed beside the links, the window follows the mouse.
    const QPoint przed = o->pos();
    QTest::mousePress(o, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(o->cursor().hotSpot(), KursorEkranu(crChwyt).hotSpot());
    QTest::mouseMove(o, QPoint(3 - 40, 3 - 30));
    QTest::mouseRelease(o, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(o->pos(), przed - QPoint(40, 30));
    EXPECT_TRUE(Uruchomione.empty());
}

} // namespace
