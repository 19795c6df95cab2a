// The public calls and the controller: the -p switch, the do-not-show list, one window
// for a repeated hint, collecting, the hooks, requests from real worker threads (the
// queue, its drain on the main thread and the cancelling pass) and the shut-down.
#include "foundation/error_log.h"
#include "foundation/temp_files.h"
#include "foundation/text_files.h"
#include "hints/hint_controller.h"
#include "hints/hint_window.h"
#include "platform/os/process_info.h"
#include "tests/hints/hints_test_support.h"
#include "ui/qv_bit_btn.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace hintstest;
using HintController = THintsTest;

// A worker thread's calls, carried out before the case goes on.
void WWatku(const std::function<void()>& p_Praca)
{
    // The work runs on a real second thread, and the join makes sure its requests have been made,
    // and queued rather than carried out, before the case checks anything; the main thread's event
    // loop carries them out later.
    std::thread watek(p_Praca);
    watek.join();
}

// What the redirect hook last received. Ile counts the calls made since the record was last reset
// with = {}.
struct TPrzekierowana {
    QString Tekst, Kod;
    int32_t Szer = 0, Czas = 0, Flagi = 0;
    int Ile = 0;
};
// Shared by Przekieruj and the cases that set it as the redirect hook; each such case resets it
// first, so Ile starts from 0.
TPrzekierowana Przekierowana;

// Matches the signature PrzekierowaniePodpowiedzi takes. It overwrites every field and adds one to
// the previous count, so after a single redirect Ile is 1.
void Przekieruj(const QString& t, const QString& k, int32_t s, int32_t c, int32_t f)
{
    Przekierowana = {t, k, s, c, f, Przekierowana.Ile + 1};
}

TEST_F(HintController, TheSwitchPShowsNothingButHidesStillWork)
{
    QPointer<TOknoPodpowiedzi> przed = Pokaz(QStringLiteral("Przed"));
    // The switch is given as "/P". It only takes effect when the hints are started again, hence
    // the shut-down and start that follow.
    SetCommandLineArguments(QStringList{QStringLiteral("tavrix"), QStringLiteral("/P")});
    ZakonczPodpowiedzi();
    InicjujPodpowiedzi();
    // Clears the substituted arguments once the start has read them.
    SetCommandLineArguments(std::nullopt);
    EXPECT_TRUE(BezPodpowiedzi);
    EXPECT_FALSE(przed);   // the shut-down took the open notice with it

    przed = Pokaz(QStringLiteral("Teraz nic"));
    EXPECT_EQ(przed, nullptr);
    // With the switch on, a worker's request is not even queued: the count below stays 0.
    WWatku([] { PokazPodpowiedz(QStringLiteral("Z wątku"), -1, QString(), -2, -2, 5, -1, nullptr); });
    EXPECT_EQ(IleWKolejcePodpowiedzi(), 0);
    // Collecting is switched off by the switch as well: nothing is stored.
    ZbierajPodpowiedzi = true;
    Pokaz(QStringLiteral("Zebrana"));
    EXPECT_EQ(IleZebranychPodpowiedzi(), 0);
    ZbierajPodpowiedzi = false;

    // The switch is lifted just long enough to open one window. The hide that follows comes from a
    // worker while the switch is on again, and it must still reach that window.
    BezPodpowiedzi = false;
    QPointer<TOknoPodpowiedzi> o = Pokaz(QStringLiteral("Do ukrycia"), QStringLiteral("K"));
    BezPodpowiedzi = true;
    WWatku([] { UkryjPodpowiedz(QStringLiteral("K"), QString()); });
    // The turn of the loop carries out the queued hide. UsunOdroczone then deletes the window that
    // was deleted later, so the QPointer becomes null.
    QCoreApplication::processEvents();
    UsunOdroczone();
    EXPECT_FALSE(o);
}

TEST_F(HintController, TheSameHintTwiceIsOneWindowWhoseTimeStartsAgain)
{
    TOknoPodpowiedzi* o = Pokaz(QStringLiteral("Ten sam"), QStringLiteral("K"));
    ASSERT_TRUE(o->ZegarDziala());
    // The time runs down a little (a condition, not a fixed wait).
    QElapsedTimer limit;
    limit.start();
    while (o->PozostalyCzas() > o->OkresZegaraTeraz() - 20 && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_LE(o->PozostalyCzas(), o->OkresZegaraTeraz() - 20);
    // The same text and the same identifier return the existing window and start its time again:
    // the remaining time rises back above the threshold.
    EXPECT_EQ(Pokaz(QStringLiteral("Ten sam"), QStringLiteral("K")), o);
    EXPECT_EQ(TOknoPodpowiedzi::OknaPodpowiedzi().size(), 1u);
    EXPECT_GT(o->PozostalyCzas(), o->OkresZegaraTeraz() - 20);
    // Another identifier or text is another window.
    Pokaz(QStringLiteral("Ten sam"), QStringLiteral("L"));
    Pokaz(QStringLiteral("Inny"), QStringLiteral("K"));
    // The controller's use count follows the open windows: three windows, three uses.
    EXPECT_EQ(TOknoPodpowiedzi::OknaPodpowiedzi().size(), 3u);
    EXPECT_EQ(UzyciaKontroleraPodpowiedzi(), 3);
}

TEST_F(HintController, TheTitleWordInAnyCaseBecomesTheTitle)
{
    // The first line, up to \r, is the title word "uwaga!" in lower case. It comes back as
    // "Uwaga!" behind a formatting tag, and it becomes the first item of the layout.
    TOknoPodpowiedzi* o = Pokaz(QStringLiteral("uwaga!\rPlik nie istnieje."));
    EXPECT_TRUE(o->OrygTresc().startsWith(QStringLiteral("[Size=16,fsBold,clWhite,fsOutline,fsItalic,fsShadow]Uwaga![]")));
    ASSERT_FALSE(o->Uklad().DispLista.empty());
    EXPECT_EQ(o->Uklad().DispLista.front()->Tekst, QStringLiteral("Uwaga!"));
}

TEST_F(HintController, CollectingInsteadOfShowing)
{
    ZbierajPodpowiedzi = true;
    // The repeated pair (text "a", identifier "1") is collected once, so two entries remain: "a"
    // and "b".
    Pokaz(QStringLiteral("a"), QStringLiteral("1"));
    Pokaz(QStringLiteral("a"), QStringLiteral("1"));
    Pokaz(QStringLiteral("b"), QStringLiteral("1"));
    EXPECT_TRUE(TOknoPodpowiedzi::OknaPodpowiedzi().empty());
    ASSERT_EQ(IleZebranychPodpowiedzi(), 2);
    TObjectPtr<TDanePodpowiedzi> d(KopiaZebranejPodpowiedzi(1));
    EXPECT_EQ(d->Podpowiedz(), QStringLiteral("b"));
    // Arguments are the identifier, then the text. Only the entry with text "a" is removed, so "b"
    // moves from index 1 to index 0.
    UkryjPodpowiedz(QStringLiteral("1"), QStringLiteral("a"));
    ASSERT_EQ(IleZebranychPodpowiedzi(), 1);
    d.reset(KopiaZebranejPodpowiedzi(0));
    EXPECT_EQ(d->Podpowiedz(), QStringLiteral("b"));
}

TEST_F(HintController, HooksOfAHostModule)
{
    std::vector<QString> historia;
    // The history hook runs before the takeover. It sees the longest time, not the 5 s passed, and
    // the identifier 41 it sets here is the one the takeover's copy carries.
    HistoriaPodpowiedzi = [&](TDanePodpowiedzi* d) {
        historia.push_back(d->Podpowiedz());
        EXPECT_EQ(d->MaxCzasWSek(), std::numeric_limits<int32_t>::max());
        d->SetIDHistoria(41);
    };
    TObjectPtr<TDanePodpowiedzi> przejeta;
    // Copies the data into an object the test owns, so it can be checked after the call has
    // returned.
    PrzejmijPodpowiedz = [&](TDanePodpowiedzi* d) {
        przejeta.reset(NewObject<TDanePodpowiedzi>());
        przejeta->WpiszDane(d->Podpowiedz(), d->MaxSzerOkna(), d->KodGUIDPodp(), d->PozX(), d->PozY(),
                            d->MaxCzasWSek(), d->Flagi(), nullptr);
        przejeta->SetIDHistoria(d->IDHistoria());
        przejeta->SetIDDane(d->IDDane());
    };
    // A standard hint is taken over; one with a pixel position is shown.
    EXPECT_EQ(Pokaz(QStringLiteral("Standardowa"), QString(), BezFlag, 5, -1, -3), nullptr);
    ASSERT_TRUE(przejeta);
    EXPECT_EQ(przejeta->PozX(), -2);
    EXPECT_EQ(przejeta->IDHistoria(), 41);
    EXPECT_EQ(przejeta->IDDane(), -1);
    // With a pixel position the hint is shown and not taken over, yet it still enters the history,
    // as the expectation below shows.
    EXPECT_NE(Pokaz(QStringLiteral("W punkcie"), QString(), BezFlag, 5, 10, 10), nullptr);
    // A hint with a procedure stays out of the history.
    Pokaz(QStringLiteral("Z procedurą"), QString(), BezFlag, 5, 10, 50, UtworzProcLinkOnClick([](const QString&) {}));
    EXPECT_EQ(historia, (std::vector<QString>{QStringLiteral("Standardowa"), QStringLiteral("W punkcie")}));

    int kopie = 0;
    KopiaPodpowiedzi = [&](TDanePodpowiedzi*) { ++kopie; };
    // FlagaKopia calls the copy hook once, and the hint is still shown.
    EXPECT_NE(Pokaz(QStringLiteral("Kopia"), QString(), FlagaKopia | FlagaNaWierzchu, 5, 10, 90), nullptr);
    EXPECT_EQ(kopie, 1);

    std::vector<QString> ukryte;
    UkrywaniePodpowiedzi = [&](const QString& k, const QString& t) { ukryte.push_back(k + QLatin1Char('/') + t); };
    // The hide hook gets the identifier and the text. An empty text gives "X/".
    UkryjPodpowiedz(QStringLiteral("X"), QString());
    EXPECT_EQ(ukryte, std::vector<QString>{QStringLiteral("X/")});

    // A modal hint marked for redirection goes to the redirect hook instead.
    Przekierowana = {};
    PrzekierowaniePodpowiedzi = &Przekieruj;
    // A modal hint while a redirect hook is set is passed to the hook with its identifier.
    Pokaz(QStringLiteral("Modalna"), QStringLiteral("R"), FlagaModalna, 5);
    EXPECT_EQ(Przekierowana.Ile, 1);
    EXPECT_EQ(Przekierowana.Kod, QStringLiteral("R"));
}

TEST_F(HintController, AWorkersShowThenHideCancelOut)
{
    WWatku([] {
        PokazPodpowiedz(QStringLiteral("Znika, zanim się pokaże"), -1, QStringLiteral("A"), -2, -2, 5, -1, nullptr);
        UkryjPodpowiedz(QStringLiteral("A"), QString());
    });
    // Both requests are queued, and each holds one use of the controller. No controller object
    // exists until the main thread carries them out.
    EXPECT_EQ(IleWKolejcePodpowiedzi(), 2);
    EXPECT_EQ(UzyciaKontroleraPodpowiedzi(), 2);
    EXPECT_EQ(KontrolerPodpowiedzi(), nullptr);   // workers make no main-thread object
    // The drain drops the show together with the hide that matches it: no window is opened, and
    // both uses are given back.
    QCoreApplication::processEvents();
    EXPECT_TRUE(TOknoPodpowiedzi::OknaPodpowiedzi().empty());
    EXPECT_EQ(IleWKolejcePodpowiedzi(), 0);
    EXPECT_EQ(UzyciaKontroleraPodpowiedzi(), 0);
    EXPECT_EQ(KontrolerPodpowiedzi(), nullptr);
}

TEST_F(HintController, AWorkersNoticeIsShownWithinOneTurnOfAnIdleLoop)
{
    QString wywolano;
    // The procedure writes the link's target into wywolano, captured by reference.
    TProcLinkOnClick proc = UtworzProcLinkOnClick([&](const QString& cel) { wywolano = cel; });
    WWatku([&] { PokazPodpowiedz(QStringLiteral("Z wątku {x|proc:y}"), -1, QString(), -2, -2, 5, -1, proc); });
    // Drops the test's own reference. The procedure must outlive it through the queued request for
    // the click below to work.
    proc.reset();   // the queued request keeps it alive
    // No input arrives: one turn of the loop carries the request out.
    QCoreApplication::processEvents();
    const auto okna = Widoczne();
    ASSERT_EQ(okna.size(), 1u);
    // Clicking the only link in "{x|proc:y}" calls the procedure with "y".
    okna[0]->WykonajLink(*okna[0]->Uklad().ListaLinkow.at(0));
    EXPECT_EQ(wywolano, QStringLiteral("y"));
    EXPECT_EQ(UzyciaKontroleraPodpowiedzi(), 1);   // the window's; the request's went back
}

TEST_F(HintController, AFailingHookCostsOnlyItsOwnRequest)
{
    QTemporaryDir katalog;
    // The log goes into a temporary folder. The hook throws only for "Pierwsza", so that request
    // alone is dropped and its message logged, while "Druga" is still shown.
    ErrorLogFileName = katalog.filePath(QStringLiteral("Errors.txt"));
    HistoriaPodpowiedzi = [](TDanePodpowiedzi* d) {
        if (d->Podpowiedz() == QStringLiteral("Pierwsza"))
            throw Exception(QStringLiteral("hak hosta zawiódł"));
    };
    WWatku([] {
        PokazPodpowiedz(QStringLiteral("Pierwsza"), -1, QStringLiteral("1"), -2, -2, 5, -1, nullptr);
        PokazPodpowiedz(QStringLiteral("Druga"), -1, QStringLiteral("2"), -2, -2, 5, -1, nullptr);
    });
    QCoreApplication::processEvents();
    const auto okna = Widoczne();
    ASSERT_EQ(okna.size(), 1u);
    EXPECT_EQ(okna[0]->KodGUID(), QStringLiteral("2"));
    EXPECT_EQ(UzyciaKontroleraPodpowiedzi(), 1);
    QFile log(ErrorLogFileName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("hak hosta zawiódł")));
    // Cleared so that later cases do not write into the removed folder.
    ErrorLogFileName.clear();
}

TEST_F(HintController, AWorkerReturnsAtOnceWhileAModalNoticeWaits)
{
    std::future<void> wynik;
    QPointer<TOknoPodpowiedzi> zWatku;
    QWindow* modalneOkno = nullptr;
    QWindow* rodzic = nullptr;
    // Runs inside the modal loop that the call below enters. A modal hint with time 0 does not
    // return until its OK button is clicked.
    QTimer::singleShot(0, [&] {
        QPointer<TOknoPodpowiedzi> modalne = Ostatnie();
        ASSERT_TRUE(modalne && modalne->Modalna());
        modalneOkno = modalne->windowHandle();
        // The worker's call must return within 10 s even though the main thread sits in a modal
        // loop; it only queues its request.
        wynik = std::async(std::launch::async, [] {
            PokazPodpowiedz(QStringLiteral("W trakcie"), -1, QStringLiteral("W"), -2, -2, 5, -1, nullptr);
        });
        EXPECT_EQ(wynik.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // The modal loop carries the request out; the notice is not blocked under the
        // modal window.
        QCoreApplication::processEvents();
        for (TOknoPodpowiedzi* o : Widoczne())
            if (o->KodGUID() == QStringLiteral("W"))
                zWatku = o;
        if (zWatku)
            rodzic = zWatku->windowHandle()->transientParent();
        // Ends the modal loop so the call below returns, and only then are the captured results
        // checked.
        QTest::mouseClick(modalne->PrzyciskOk(), Qt::LeftButton);
    });
    PokazPodpowiedz(QStringLiteral("Modalny"), -1, QString(), -2, -2, 0, FlagaModalna, nullptr);
    ASSERT_TRUE(zWatku);
    EXPECT_TRUE(zWatku->isVisible());
    // The worker's notice is made transient for the modal window, so it is not hidden beneath it.
    EXPECT_EQ(rodzic, modalneOkno);
}

TEST_F(HintController, AWorkersModalHintBecomesAnErrorReport)
{
    Przekierowana = {};
    PrzekierowaniePodpowiedzi = &Przekieruj;
    WWatku([] {
        // The time 20 and the bits 0x30000000 are given so that the changes can be seen: the
        // report arrives with time 60, bits 0x20000000 and the modal flag still set.
        PokazPodpowiedz(QStringLiteral("Uwaga!\rCoś z wątku"), -1, QStringLiteral("M"), -2, -2, 20,
                        FlagaModalna | 0x30000000, nullptr);
    });
    QCoreApplication::processEvents();
    ASSERT_EQ(Przekierowana.Ile, 1);
    EXPECT_EQ(Przekierowana.Czas, 60);
    EXPECT_EQ(Przekierowana.Flagi & 0x30000000, 0x20000000);
    EXPECT_TRUE(Przekierowana.Flagi & FlagaModalna);
    const QString& t = Przekierowana.Tekst;
    EXPECT_TRUE(t.startsWith(QStringLiteral("Uwaga!\r"))) << t.toStdString();
    EXPECT_TRUE(t.endsWith(QStringLiteral("\r\rCoś z wątku"))) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("Uwaga!")), 1);
    // The mailto link is the text between "|mailto:" and the next '}', split on '|' into four
    // parts: [1] the subject, [2] the body, [3] the path of the file that holds the original text.
    const qsizetype mail = t.indexOf(QStringLiteral("|mailto:"));
    ASSERT_GT(mail, 0);
    // The 8 skips the length of "|mailto:".
    const QStringList czesci = t.mid(mail + 8, t.indexOf(QLatin1Char('}'), mail) - mail - 8).split(QLatin1Char('|'));
    ASSERT_EQ(czesci.size(), 4);
    EXPECT_EQ(czesci[1], QStringLiteral("Podpowiedź modalna z wątku"));
    EXPECT_EQ(czesci[2], QStringLiteral("Patrz zał."));
    QString zapisany;
    ASSERT_TRUE(WczytajTekstZPliku(zapisany, czesci[3])) << czesci[3].toStdString();
    EXPECT_EQ(zapisany, QStringLiteral("Uwaga!\rCoś z wątku"));
    EXPECT_TRUE(QFileInfo(czesci[3]).fileName().startsWith(QStringLiteral("PopZWatku_")));
    // The report went to the system's temporary folder; the run's end keeps it for the
    // user, so the test takes it away and then its folders.
    ASSERT_TRUE(QFile::remove(czesci[3]));
    // Removing the file first lets the process's temporary folder be removed; the check below
    // confirms the folder is gone.
    RemoveProcessTempDir();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(czesci[3]).path()));
}

TEST_F(HintController, RequestsAfterTheShutDownAreDropped)
{
    // After the shut-down, both a main-thread show and a worker's show are dropped, and worker
    // requests are not queued.
    ZakonczPodpowiedzi();
    Pokaz(QStringLiteral("Po końcu"));
    WWatku([] { PokazPodpowiedz(QStringLiteral("Po końcu"), -1, QString(), -2, -2, 5, -1, nullptr); });
    EXPECT_EQ(IleWKolejcePodpowiedzi(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(TOknoPodpowiedzi::OknaPodpowiedzi().empty());
    UstawNiePokazujWiecej(QStringLiteral("x"), true);   // no list: nothing happens
    // Starting again after the shut-down brings windows back.
    InicjujPodpowiedzi();
    EXPECT_NE(Pokaz(QStringLiteral("Znowu działa")), nullptr);
}

TEST_F(HintController, TheControllerKeepsNoticesInTheirBand)
{
    TOknoPodpowiedzi* zwykle = Pokaz(QStringLiteral("Zwykłe"), QStringLiteral("1"));
    TOknoPodpowiedzi* zawsze = Pokaz(QStringLiteral("Zawsze"), QStringLiteral("2"), FlagaNaWierzchu);
    ASSERT_NE(KontrolerPodpowiedzi(), nullptr);
    auto naWierzchu = [](TOknoPodpowiedzi* o) { return o->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); };
    // Deactivation takes ordinary notices out of the always-on-top band and leaves FlagaNaWierzchu
    // ones in it. Activation puts them back.
    KontrolerPodpowiedzi()->AppDeactivate();
    EXPECT_FALSE(naWierzchu(zwykle));
    EXPECT_TRUE(naWierzchu(zawsze));
    EXPECT_TRUE(zwykle->isVisible());   // changing the band does not hide it
    KontrolerPodpowiedzi()->AppActivate();
    EXPECT_TRUE(naWierzchu(zwykle));
    QTest::mouseClick(zwykle->PrzyciskOk(), Qt::LeftButton);
    QTest::mouseClick(zawsze->PrzyciskOk(), Qt::LeftButton);
    // With both windows closed and their deferred deletion carried out, the controller is
    // destroyed and its count returns to 0.
    UsunOdroczone();
    EXPECT_EQ(KontrolerPodpowiedzi(), nullptr);
    EXPECT_EQ(UzyciaKontroleraPodpowiedzi(), 0);
}

TEST(HintQueue, TheCancellingPass)
{
    struct Zadanie {
        bool Ukryj;
        const char* Kod;
        const char* Tekst;
    };
    // Zostaja lists indices into Przed. Results are compared by object address, not by content.
    struct Przypadek {
        std::vector<Zadanie> Przed;
        std::vector<size_t> Zostaja;   // indices of the records left, in order
    };
    // Worked cases. A hide removes an earlier show with the same identifier when its text is empty
    // or equal. "u" against "t" keeps both. A hide before its show cancels nothing. An empty
    // identifier matches only an empty one. Two equal shows and one hide leave the second show.
    // One show and two hides leave the second hide. Nested pairs cancel completely.
    const Przypadek przypadki[] = {
        {{{false, "A", "t"}, {true, "A", ""}}, {}},
        {{{false, "A", "t"}, {true, "A", "t"}}, {}},
        {{{false, "A", "t"}, {true, "A", "u"}}, {0, 1}},
        {{{true, "A", ""}, {false, "A", "t"}}, {0, 1}},       // a hide before the show
        {{{false, "", "t"}, {true, "", ""}}, {}},             // empty matches only empty
        {{{false, "", "t"}, {true, "B", ""}}, {0, 1}},
        {{{false, "A", "t"}, {false, "A", "t"}, {true, "A", ""}}, {1}},
        {{{false, "A", "t"}, {true, "A", ""}, {true, "A", ""}}, {2}},
        {{{false, "A", "t"}, {false, "B", "u"}, {true, "B", ""}, {true, "A", "t"}}, {}},
    };
    for (const Przypadek& p : przypadki) {
        std::vector<TObjectPtr<TDanePodpowiedzi>> partia;
        std::vector<TDanePodpowiedzi*> adresy;
        for (const Zadanie& z : p.Przed) {
            TObjectPtr<TDanePodpowiedzi> d(NewObject<TDanePodpowiedzi>());
            if (z.Ukryj)
                d->WpiszUkrywana(QString::fromUtf8(z.Tekst), QString::fromUtf8(z.Kod));
            else
                d->WpiszDane(QString::fromUtf8(z.Tekst), -1, QString::fromUtf8(z.Kod), -2, -2, 5, -1, nullptr);
            adresy.push_back(d.get());
            partia.push_back(std::move(d));
        }
        // Edits the batch in place; the survivors keep their order.
        UsunZnoszaceSie(partia);
        std::vector<TDanePodpowiedzi*> zostaly, oczekiwane;
        for (const auto& d : partia)
            zostaly.push_back(d.get());
        for (size_t i : p.Zostaja)
            oczekiwane.push_back(adresy[i]);
        // The batch size identifies the failing case.
        EXPECT_EQ(zostaly, oczekiwane) << p.Przed.size();
    }
}

} // namespace
