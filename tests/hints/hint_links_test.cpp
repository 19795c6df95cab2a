// Links of a notice: the mouse (hover, press-and-release on one run, drag), and what
// each kind of target may start, seen through the launcher seam: the desktop's opener,
// the mail composer's argument vector, the beep for anything else.
#include "hints/hint_controller.h"
#include "hints/hint_links.h"
#include "hints/hint_window.h"
#include "tests/hints/hints_test_support.h"
#include "tests/support/test_paths.h"
#include "ui/cursors.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

namespace {

using namespace hintstest;

struct TUruchomienie {
    QString Program;
    QStringList Argumenty;
};

class HintLinks : public THintsTest {
protected:
    // Replaces the shell launcher with a recorder that always reports success. It also runs the
    // PodczasUruchomienia hook inside the launch, so a test can look at the window while the
    // program is starting. Beeps are counted, the composer path is fixed so argument vectors
    // compare against it, and message boxes go to ZapiszKomunikat instead of the screen.
    void SetUp() override
    {
        THintsTest::SetUp();
        SetShellLauncher([this](const QString& program, const QStringList& argumenty) {
            // The call is recorded before the hook runs, so the hook already sees it in
            // Uruchomione.
            Uruchomione.push_back({program, argumenty});
            if (PodczasUruchomienia)
                PodczasUruchomienia();
            return true;
        });
        UstawSygnalDzwiekowy([this] { ++Sygnaly; });
        SetMailComposerPath(QStringLiteral("/usr/bin/xdg-email"));
        PodmianaKomunikatu = &ZapiszKomunikat;
        // The message list is a function-local static that outlives each test, so it is emptied
        // here or one test's boxes would show up in the next.
        Komunikaty().clear();
    }

    // ZapiszKomunikat is static and captures nothing, so the messages it records live in a static
    // list rather than in the fixture.
    static std::vector<QString>& Komunikaty()
    {
        static std::vector<QString> komunikaty;
        return komunikaty;
    }
    // Records each box as its type number, a colon and its text, e.g. type 0 becomes "0:Nie udało
    // się…". It always answers mrOk, as if the user confirmed.
    static int32_t ZapiszKomunikat(const QString& tekst, TMsgDlgType typ, TMsgDlgButtons, int32_t)
    {
        Komunikaty().push_back(QString::number(typ) + QLatin1Char(':') + tekst);
        return mrOk;
    }

    // Press and release on the n-th link run, as the user clicks it.
    void Kliknij(TOknoPodpowiedzi* o, size_t n = 0)
    {
        // at(n) throws when the layout has fewer than n+1 link runs, so a bad index fails the
        // test. The click lands at the middle of the run's box: a run from x 10 to 50 is clicked
        // at x 30.
        const TElemDispListy& e = *o->Uklad().ListaLinkow.at(n);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint((e.XPocz + e.XKon) / 2, (e.YPocz + e.YKon) / 2));
    }

    // A notice whose one link leads to p_Cel, clicked: what the opener got; Sygnaly counts
    // the beeps.
    QStringList Otwarte(const QString& p_Cel)
    {
        // Reset on each call, because the table-driven tests call this once per case and compare
        // Sygnaly against that case alone.
        Uruchomione.clear();
        Sygnaly = 0;
        // A target runs to the next "}", so the link is written last.
        const std::unique_ptr<TOknoPodpowiedzi> o(Pokaz(QStringLiteral("Cel: {tu|") + p_Cel + QLatin1Char('}')));
        Kliknij(o.get());
        QStringList otwarte;
        // Every launch here must go to the desktop opener; the argument lists are joined, so an
        // empty result means nothing was started at all.
        for (const TUruchomienie& u : Uruchomione) {
            EXPECT_EQ(u.Program, QStringLiteral("xdg-open"));
            otwarte << u.Argumenty;
        }
        return otwarte;
    }

    std::vector<TUruchomienie> Uruchomione;
    // Empty by default; a test sets it to act from inside a launch.
    std::function<void()> PodczasUruchomienia;
    int Sygnaly = 0;
};

TEST_F(HintLinks, AMailLinkOpensTheComposerWithEverythingFilledIn)
{
    // A QPointer turns null once the window is deleted, which lets the end of the test see that
    // the deferred close really happened.
    QPointer<TOknoPodpowiedzi> o =
        Pokaz(QStringLiteral("Proszę {napisać|mailto:jan.nowak@ex.example?cc=x|Zgłoszenie|Treść, "
                             "z przecinkiem|/tmp/a.txt|/tmp/b c.pdf}"));
    bool wTrakcie = false, zegarStoi = false;
    // Captures state at the moment the composer is launched: the mail-in-progress flag is set and
    // the display timer is stopped.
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
    // The vector starts with --utf8, then subject and body, each as one argument, the body keeping
    // its comma. Each attachment gets its own --attach, and a path with a space stays one
    // argument. The address comes last, with its "?cc=x" passed percent-encoded as %3Fcc%3Dx.
    EXPECT_EQ(Uruchomione[0].Argumenty,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Zgłoszenie"),
                           QStringLiteral("--body"), QStringLiteral("Treść, z przecinkiem"),
                           QStringLiteral("--attach"), QStringLiteral("/tmp/a.txt"), QStringLiteral("--attach"),
                           QStringLiteral("/tmp/b c.pdf"), QStringLiteral("mailto:jan.nowak@ex.example%3Fcc%3Dx")}));
    EXPECT_TRUE(wTrakcie);
    EXPECT_TRUE(zegarStoi);
    // Once the composer is started the deferred close is carried out.
    UsunOdroczone();
    // A null QPointer shows the window was deleted only by this second pass, after the composer
    // had started.
    EXPECT_FALSE(o);
    EXPECT_TRUE(Komunikaty().empty());
}

TEST_F(HintLinks, WithoutAComposerTheBoxNamesIt)
{
    // With an empty composer path nothing is launched. A type 0 box names xdg-email instead, and
    // the window stays visible with its timer running.
    SetMailComposerPath(QString());
    QPointer<TOknoPodpowiedzi> o = Pokaz(QStringLiteral("{list|mailto:a@ex.example|T|B}"));
    Kliknij(o);
    EXPECT_TRUE(Uruchomione.empty());
    EXPECT_EQ(Komunikaty(), std::vector<QString>{QStringLiteral("0:Nie udało się załadować biblioteki: xdg-email")});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->isVisible());
    EXPECT_TRUE(o->ZegarDziala());   // the display time runs again
}

// Writes the bytes to a file of the folder, with the permissions added.
QString Zasadz(const QDir& p_Katalog, const QString& p_Nazwa, const QByteArray& p_Tresc,
               QFileDevice::Permissions p_Prawa = {})
{
    // The path is returned even when writing fails; the failure shows up only as a failed
    // expectation naming the file.
    const QString sciezka = p_Katalog.filePath(p_Nazwa);
    QFile f(sciezka);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << p_Nazwa.toStdString();
    f.write(p_Tresc);
    f.close();
    // The bits are added to the file's current ones, so ExeOwner just makes the file runnable by
    // its owner; an empty set leaves permissions untouched.
    if (p_Prawa)
        f.setPermissions(f.permissions() | p_Prawa);
    return sciezka;
}

TEST_F(HintLinks, WhatEachTargetMayStart)
{
    QTemporaryDir tymczasowy;
    ASSERT_TRUE(tymczasowy.isValid());
    const QDir katalog(tymczasowy.path());
    // The first 4096 bytes of the running test program serve as a real executable's content, to be
    // planted under document names.
    QFile wlasnyProgram(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(wlasnyProgram.open(QIODevice::ReadOnly));
    const QByteArray elf = wlasnyProgram.read(4096);
    const QByteArray uruchamiacz = "[Desktop Entry]\nType=Application\nExec=xterm\n";

    // Documents, by name and content.
    const QString pdf = Zasadz(katalog, QStringLiteral("umowa.pdf"), "%PDF-1.4\n");
    const QString tekst = Zasadz(katalog, QStringLiteral("uwagi.txt"), "Zwykły tekst\n");
    const QString arkusz = Zasadz(katalog, QStringLiteral("arkusz.csv"), "a;b\n1;2\n");
    const QString xml = Zasadz(katalog, QStringLiteral("IE529.xml"), "<?xml version=\"1.0\"?><IE529/>");
    const QString obraz = Zasadz(katalog, QStringLiteral("pieczęć.png"), "\x89PNG\r\n\x1a\n");
    const QString word = Zasadz(katalog, QStringLiteral("pismo.docx"), QByteArray("PK\x03\x04", 4));
    // Programs, whatever they are called.
    const QString skrypt = Zasadz(katalog, QStringLiteral("skrypt.sh"), "#!/bin/sh\n", QFileDevice::ExeOwner);
    // Its name and content are a PDF's, yet the owner-execute bit alone makes it a program the
    // table refuses.
    const QString zBitem = Zasadz(katalog, QStringLiteral("raport.pdf"), "%PDF-1.4\n", QFileDevice::ExeOwner);
    const QString start = Zasadz(katalog, QStringLiteral("start.desktop"), uruchamiacz);
    const QString elfJakoPdf = Zasadz(katalog, QStringLiteral("faktura.pdf"), elf);
    const QString elfJakoDokument = Zasadz(katalog, QStringLiteral("lista.odt"), elf);
    const QString skryptJakoTekst = Zasadz(katalog, QStringLiteral("notatki.txt"), "#!/bin/sh\nrm -rf ~\n");
    const QString uruchamiaczJakoTekst = Zasadz(katalog, QStringLiteral("opis.txt"), uruchamiacz);
    const QString exe = Zasadz(katalog, QStringLiteral("instalator.exe"), "MZ\x90\x00");
    const QString jar = Zasadz(katalog, QStringLiteral("narzedzie.jar"), QByteArray("PK\x03\x04", 4));
    // Documents whose viewer runs what comes with them.
    const QString strona = Zasadz(katalog, QStringLiteral("strona.html"), "<html><script>x()</script></html>");
    const QString svg = Zasadz(katalog, QStringLiteral("logo.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    const QString dowiazanie = katalog.filePath(QStringLiteral("niewinny.pdf"));
    // A link with a .pdf name pointing at the desktop launcher; the table expects it refused like
    // the launcher itself.
    ASSERT_TRUE(QFile::link(start, dowiazanie));

    struct Przypadek {
        QString Cel;
        QStringList Otwarte;   // what the opener gets; empty: nothing is started
        int Sygnaly;
    };
    const Przypadek przypadki[] = {
        {QStringLiteral("https://ex.example/a?b=1"), {QStringLiteral("https://ex.example/a?b=1")}, 0},
        {QStringLiteral("HTTP://ex.example/"), {QStringLiteral("http://ex.example/")}, 0},
        {QStringLiteral("ftp://ex.example/plik"), {QStringLiteral("ftp://ex.example/plik")}, 0},
        {pdf, {pdf}, 0},
        {tekst, {tekst}, 0},
        {arkusz, {arkusz}, 0},
        {xml, {xml}, 0},
        {obraz, {obraz}, 0},
        {word, {word}, 0},
        {skrypt, {}, 1},
        {zBitem, {}, 1},
        {start, {}, 1},
        {elfJakoPdf, {}, 1},
        {elfJakoDokument, {}, 1},
        {skryptJakoTekst, {}, 1},
        {uruchamiaczJakoTekst, {}, 1},
        {exe, {}, 1},
        {jar, {}, 1},
        {strona, {}, 1},
        {svg, {}, 1},
        {dowiazanie, {}, 1},
        {katalog.path(), {}, 1},
        {QStringLiteral("file://") + pdf, {}, 1},
        {QStringLiteral("javascript:alert(1)"), {}, 1},
        {katalog.filePath(QStringLiteral("brak.pdf")), {}, 1},
        {QStringLiteral("cenwiad:a|b"), {}, 1},   // no message centre in this program
        {QStringLiteral("   "), {}, 0},
        {QStringLiteral("https:"), {}, 1},
    };
    for (const Przypadek& p : przypadki) {
        EXPECT_EQ(Otwarte(p.Cel), p.Otwarte) << p.Cel.toStdString();
        EXPECT_EQ(Sygnaly, p.Sygnaly) << p.Cel.toStdString();
    }
    // A refused target only beeps; no case here brings up a message box.
    EXPECT_TRUE(Komunikaty().empty());
}

// A desktop that types files by their content hands a web page to the browser whatever
// its name says: the content must be a document's as well as the name, and XML must not
// ask the browser for a stylesheet. Real documents still open.
TEST_F(HintLinks, AFileIsADocumentByItsContentAsWellAsItsName)
{
    QTemporaryDir tymczasowy;
    ASSERT_TRUE(tymczasowy.isValid());
    const QDir katalog(tymczasowy.path());

    const QString pdf = katalog.filePath(QStringLiteral("umowa.pdf"));
    {
        // The block ends the painter and the writer, so the PDF is complete on disk before it is
        // clicked.
        QPdfWriter pisarz(pdf);
        QPainter malarz(&pisarz);
        malarz.drawText(QPointF(100, 100), QStringLiteral("Umowa przewozu"));
    }
    const QString obraz = katalog.filePath(QStringLiteral("pieczęć.png"));
    // A real PNG written by QImage, unlike the signature-only file of the previous test.
    QImage pieczec(16, 16, QImage::Format_RGB32);
    pieczec.fill(Qt::red);
    ASSERT_TRUE(pieczec.save(obraz, "PNG"));
    const QString tekst = Zasadz(katalog, QStringLiteral("uwagi.txt"), "Towar odprawiony w Łodzi.\r\n");
    // An empty file still counts as a document and opens.
    const QString pusty = Zasadz(katalog, QStringLiteral("pusty.txt"), "");
    // An old spreadsheet: its bytes are only a compound file.
    const QString arkusz = Zasadz(katalog, QStringLiteral("arkusz.xls"), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

    // Document names with web-page content: HTML under .txt, scripted SVG under .png, XHTML under
    // .xml.
    const QString stronaJakoTekst = Zasadz(katalog, QStringLiteral("notatki.txt"),
                                           "<!DOCTYPE html>\n<html><body><script>alert(1)</script></body></html>");
    const QString svgJakoObraz = Zasadz(katalog, QStringLiteral("logo.png"),
                                        "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>");
    const QString xhtmlJakoXml =
        Zasadz(katalog, QStringLiteral("IE529.xml"),
               "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"wiadomosc.xsl\"?>\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><script>alert(1)</script></body></html>");

    // XML that asks for a stylesheet is a web page in a browser, whatever its root.
    const QByteArray deklaracja = "<?xml version=\"1.0\"?>\n";
    const QByteArray arkuszStylu = "<?xml-stylesheet type=\"text/xsl\" href=\"wiadomosc.xsl\"?>\n";
    const QByteArray wiadomosc = "<IE529><Zwolnienie MRN=\"24PL591010E0000001\"/></IE529>";
    // Holds "]>" inside a quoted entity value and inside a comment before the doctype's real end.
    // With the stylesheet after it the file is refused; without it the file opens.
    const QByteArray typDokumentu = "<!DOCTYPE IE529 [<!ENTITY e \"]>\"><!-- ]> -->]>\n";
    const QString zArkuszem = Zasadz(katalog, QStringLiteral("IE529_styl.xml"), deklaracja + arkuszStylu + wiadomosc);
    const QString zArkuszemJakoTekst = Zasadz(katalog, QStringLiteral("IE529_styl.txt"), deklaracja + arkuszStylu + wiadomosc);
    const QString zArkuszemZaTypem =
        Zasadz(katalog, QStringLiteral("IE529_typ_styl.xml"), deklaracja + typDokumentu + arkuszStylu + wiadomosc);
    const QString zTypem = Zasadz(katalog, QStringLiteral("IE529_typ.xml"), deklaracja + typDokumentu + wiadomosc);
    // A stylesheet instruction after the root element does not count, so this file opens.
    const QString zArkuszemPoKorzeniu = Zasadz(katalog, QStringLiteral("IE529_po.xml"), deklaracja + wiadomosc + arkuszStylu);
    // The comment is never closed. The file is still refused, because of the stylesheet
    // instruction that follows the comment's opening.
    const QString niedomknietyKomentarz =
        Zasadz(katalog, QStringLiteral("IE529_komentarz.xml"), deklaracja + "<!-- " + arkuszStylu + wiadomosc);
    // The same stylesheet XML as UTF-16 with a byte order mark, written from utf16() as two bytes
    // per unit; it must be refused too.
    QString utf16Tekst = QString::fromLatin1(deklaracja + arkuszStylu + wiadomosc);
    utf16Tekst.prepend(QChar::ByteOrderMark);
    const QString zArkuszemUtf16 =
        Zasadz(katalog, QStringLiteral("IE529_utf16.xml"),
               QByteArray(reinterpret_cast<const char*>(utf16Tekst.utf16()), utf16Tekst.size() * 2));

    struct Przypadek {
        QString Cel;
        bool Otwiera;
    };
    const Przypadek przypadki[] = {
        {pdf, true},
        {obraz, true},
        {testsupport::DataFile(QStringLiteral("IE529_minimal.xml")), true},
        {tekst, true},
        {pusty, true},
        {arkusz, true},
        {zTypem, true},
        {zArkuszemPoKorzeniu, true},
        {stronaJakoTekst, false},
        {svgJakoObraz, false},
        {xhtmlJakoXml, false},
        {zArkuszem, false},
        {zArkuszemJakoTekst, false},
        {zArkuszemZaTypem, false},
        {niedomknietyKomentarz, false},
        {zArkuszemUtf16, false},
    };
    for (const Przypadek& p : przypadki) {
        // A case opens only when the opener got exactly its path; each refused case beeps once.
        EXPECT_EQ(Otwarte(p.Cel) == QStringList{p.Cel}, p.Otwiera) << p.Cel.toStdString();
        EXPECT_EQ(Sygnaly, p.Otwiera ? 0 : 1) << p.Cel.toStdString();
    }
}

// Files planted in the current folder under the names of web links: a web link opens a
// web address or nothing, never the file.
TEST_F(HintLinks, AWebLinkIsOnlyEverAWebAddress)
{
    QTemporaryDir tymczasowy;
    ASSERT_TRUE(tymczasowy.isValid());
    const QDir katalog(tymczasowy.path());
    const QByteArray uruchamiacz = "[Desktop Entry]\nType=Application\nExec=xterm\n";
    // Colon-named files in the folder that becomes current. Read as a relative path,
    // "http:evil.desktop" would find one of them.
    Zasadz(katalog, QStringLiteral("http:evil.desktop"), uruchamiacz);
    Zasadz(katalog, QStringLiteral("https:run.sh"), "#!/bin/sh\n", QFileDevice::ExeOwner);
    Zasadz(katalog, QStringLiteral("ftp:evil.desktop"), uruchamiacz);
    Zasadz(katalog, QStringLiteral("evil.desktop"), uruchamiacz);
    Zasadz(katalog, QStringLiteral("http:umowa.pdf"), "%PDF-1.4\n");
    // The directories make "https:/run.sh" an existing relative path to the executable script
    // planted below.
    ASSERT_TRUE(katalog.mkdir(QStringLiteral("http:")));
    ASSERT_TRUE(katalog.mkdir(QStringLiteral("https:")));
    Zasadz(katalog, QStringLiteral("https:/run.sh"), "#!/bin/sh\n", QFileDevice::ExeOwner);
    const QString poprzedni = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(katalog.path()));

    struct Przypadek {
        const char* Cel;
        const char* Otwarte;   // nullptr: nothing is started (and the beep sounds)
    };
    const Przypadek przypadki[] = {
        {"http:evil.desktop", nullptr},
        {"https:run.sh", nullptr},
        {"http:/../evil.desktop", nullptr},
        {"https:/run.sh", nullptr},
        {"ftp:evil.desktop", nullptr},
        {"HTTP:evil.desktop", nullptr},
        {"http:umowa.pdf", nullptr},
        {"http:///evil.desktop", nullptr},
        {"http://evil.desktop", "http://evil.desktop"},
        {"https://ex.example/run.sh?a=b c", "https://ex.example/run.sh?a=b%20c"},
        {"ftp://ex.example/evil.desktop", "ftp://ex.example/evil.desktop"},
    };
    for (const Przypadek& p : przypadki) {
        EXPECT_EQ(Otwarte(QString::fromUtf8(p.Cel)), p.Otwarte ? QStringList{QString::fromUtf8(p.Otwarte)} : QStringList())
            << p.Cel;
        EXPECT_EQ(Sygnaly, p.Otwarte ? 0 : 1) << p.Cel;
    }
    // The current folder is restored so later tests resolve relative paths as before.
    QDir::setCurrent(poprzedni);
}

TEST_F(HintLinks, ProceduresAndTheMessageCentre)
{
    QStringList wywolania;
    // A "proc:" target hands everything after the prefix, "jeden:dwa", to the procedure whole.
    // "cenwiad:x|y|z" calls the message centre with x and y, and the z is not passed.
    TOknoPodpowiedzi* o = Pokaz(QStringLiteral("{a|proc:jeden:dwa} {b|cenwiad:x|y|z}"), QString(), BezFlag, 20, -2, -2,
                                UtworzProcLinkOnClick([&](const QString& cel) { wywolania << cel; }));
    // Checked from inside the call: the display timer is stopped and the message-centre counter is
    // 1 while it runs.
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
    // The first link wraps, so its two runs carry one link number.
    ASSERT_EQ(linki[0]->NrLinku, linki[1]->NrLinku);
    auto srodek = [](const TElemDispListy* e) { return QPoint((e->XPocz + e->XKon) / 2, (e->YPocz + e->YKon) / 2); };
    // Releasing on another run of the same link, or on another link, starts nothing; only press
    // and release on one run launches.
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
    // The wait cursor stays until the first mouse move.
    EXPECT_EQ(o->cursor().shape(), Qt::WaitCursor);   // until the mouse moves
    const TElemDispListy& link = *o->Uklad().ListaLinkow.at(0);
    // One pixel inside the run's corner is already on the link. The cursors are compared by hot
    // spot against the screen cursors.
    QTest::mouseMove(o, QPoint(link.XPocz + 1, link.YPocz + 1));
    EXPECT_EQ(o->cursor().hotSpot(), KursorEkranu(crPalec).hotSpot());
    EXPECT_EQ(o->AktywnyLink(), &link);
    // At x 3 and half height the mouse is beside the link, so the active link clears.
    QTest::mouseMove(o, QPoint(3, o->height() / 2));
    EXPECT_EQ(o->cursor().hotSpot(), KursorEkranu(crRaczka).hotSpot());
    EXPECT_EQ(o->AktywnyLink(), nullptr);

    // Pressed beside the links, the window follows the mouse.
    const QPoint przed = o->pos();
    // Pressing off the links grabs the window. A move of (-40, -30) shifts it by the same amount,
    // and the release launches nothing.
    QTest::mousePress(o, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(o->cursor().hotSpot(), KursorEkranu(crChwyt).hotSpot());
    QTest::mouseMove(o, QPoint(3 - 40, 3 - 30));
    QTest::mouseRelease(o, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(o->pos(), przed - QPoint(40, 30));
    EXPECT_TRUE(Uruchomione.empty());
}

} // namespace
