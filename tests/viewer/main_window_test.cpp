// The main window end to end under the offscreen platform: opening from the command
// line, the name box, Load and the open dialog, the refusals and the reader's errors,
// hostile messages, printing and the temporary files.
#include "window_fixture.h"

#include "tests/support/process_memory.h"
#include "foundation/temp_files.h"
#include "tests/viewer/ecs_messages.h"
#include "ui/transparency.h"
#include "tests/support/file_faults.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

#include <sys/stat.h>

using namespace windowtest;

namespace {

// The text expected in the error box whenever a readable file is refused as not being an ECS
// message. The "\r" breaks are part of the text, so the comparisons below check them too.
const QString TylkoECS = QStringLiteral(
    "Program obsługuje wyłącznie pliki XML\rIE529 i IE599, pochodzące z systemu ECS.\rWskazany plik nie będzie wczytany");
// The window's own error after a failed preparation of the page. The disk-full test below expects
// this same text with a reason line appended after a "\r".
const QString Nieprzygotowano = QStringLiteral("Nie udało się przygotowanie pliku XML do wyświetlania");

// CzyNazwaPlikuXML is judged on the argument alone, and only the extension of the last path
// element counts, in any letter case. "dir.xml/file" is refused although a folder in it ends in
// .xml. "plik.xml.bak" is refused because its last extension is ".bak". ".xml" is accepted, while
// a bare "xml" is not.
TEST(CommandLineName, OnlyTheLastPathElementsExtensionCounts)
{
    const struct {
        const char* Argument;
        bool Xml;
    } cases[] = {{"a.xml", true},          {"A.XML", true},     {"/x/y.v1/IE529.Xml", true}, {"dir.xml/file", false},
                 {"dir.v2/file", false},   {"notes.txt", false}, {"-p", false},              {"/p", false},
                 {"plik.xml.bak", false},  {".xml", true},       {"xml", false}};
    // Streaming the argument after the expectation makes a failure report name the case that
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(CzyNazwaPlikuXML(QString::fromUtf8(c.Argument)), c.Xml) << c.Argument;
}

TEST_F(WindowTest, EachSampleOpensFromTheCommandLine)
{
    const struct {
        const char* Sample;
        const char* Title;
    } cases[] = {{"examples/IE529.xml", "IE529 PL591010-529-004713"}, {"examples/IE599.xml", "IE599 PL592020-599-001288"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sample);
        // The sample's path is the only argument, as if given on the command line. The name box
        // must hold that same path afterwards.
        TOknoECS& w = Open({Sample(c.Sample)});
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tavrix ver. 1.03"));
        EXPECT_EQ(w.edNazwaPliku->text(), Sample(c.Sample));
        // A name that points to an existing regular file leaves the name box black. The red cases
        // are in the name-box test below.
        EXPECT_EQ(w.edNazwaPliku->FontColor(), clBlack);
        // The assertion ends this case if the page never gets the expected title, since every
        // check after it needs the loaded page.
        ASSERT_TRUE(WaitForPage(QString::fromLatin1(c.Title)));
        EXPECT_EQ(w.browser->Title(), QString::fromLatin1(c.Title));
        EXPECT_TRUE(w.butDrukuj->isEnabled());
        EXPECT_TRUE(Boxes().empty());
        // Shown through the page file's ".html" link in the private folder.
        EXPECT_EQ(w.browser->PageUrl().toLocalFile(), QFileInfo(w.NazwaPlikuHTML).path() + QLatin1Char('/') +
                                                          QFileInfo(w.NazwaPlikuHTML).completeBaseName() +
                                                          QStringLiteral(".html"));
        // The page file itself ends in ".tmp", while the browser is pointed at a sibling with the
        // same base name and ".html". For example, a page file "x.tmp" is shown as "x.html" in the
        // same folder.
        EXPECT_TRUE(w.NazwaPlikuHTML.endsWith(QStringLiteral(".tmp")));
    }
}

// Each argument here loads nothing and brings exactly one box. A missing name ending in .xml gets
// an error box that quotes it. Anything without that extension gets the information box, including
// "-p", "/p" and a name whose only dot is in a folder.
TEST_F(WindowTest, CommandLineArgumentsThatLoadNothing)
{
    const QString info = QStringLiteral("Tavrix wyświetla i drukuje komunikaty IE529 i IE599 z systemu ECS\r"
                                        "obsługuje wyłącznie pliki *.xml");
    const struct {
        QString Argument;
        Box Expected;
    } cases[] = {
        {QStringLiteral("missing.XML"), {QStringLiteral("Brak pliku missing.XML"), mtError, mbOK}},
        {QStringLiteral("notes.txt"), {info, mtInformation, mbOK}},
        {QStringLiteral("-p"), {info, mtInformation, mbOK}},
        {QStringLiteral("/p"), {info, mtInformation, mbOK}},
        {QStringLiteral("katalog.v2/plik"), {info, mtInformation, mbOK}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Argument.toStdString());
        // Boxes keeps every box the window has asked for. It is cleared so that each case counts
        // only its own boxes.
        Boxes().clear();
        TOknoECS& w = Open({c.Argument});
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].Text, c.Expected.Text);
        EXPECT_EQ(Boxes()[0].Type, c.Expected.Type);
        EXPECT_EQ(Boxes()[0].Buttons, c.Expected.Buttons);
        // With nothing loaded, Print stays disabled and the browser has no URL at all.
        EXPECT_FALSE(w.butDrukuj->isEnabled());
        EXPECT_TRUE(w.browser->PageUrl().isEmpty());
    }
}

// The start-up notice comes after whatever box the command line's file brought, and goes
// when its 20 s are over (the tick is the test's: the fade-in ends on it, and the display
// timer's turn is played by hand); -p or /p leave it out.
TEST_F(WindowTest, StartUpNoticeFollowsTheCommandLinesBoxesAndGoesAfterItsTime)
{
    // The global is forced on for this test and put back to its saved value after the loop, so
    // later tests see it unchanged.
    const bool layers = WarstwyDostepne;
    WarstwyDostepne = true;
    // The notice reads this lambda as its clock, so time moves only when the test adds to `tick`.
    // This lets the fade-in and the 20 s display be stepped exactly.
    uint32_t tick = 1000;
    SetTickCountSource([&] { return tick; });
    // Each case gives the arguments, the number of boxes, whether a page loads and whether the
    // notice appears. "-p" or "/P" leaves the notice out even when no file is loaded, and even
    // when a box is shown. The "/P" case shows the switch is not case-sensitive.
    const struct {
        QStringList Arguments;
        size_t Boxes;
        bool Page;
        bool Notice;
    } cases[] = {
        {{Sample("examples/IE529.xml")}, 0, true, true},
        {{Sample("examples/IE599.xml")}, 0, true, true},
        {{QStringLiteral("missing.XML")}, 1, false, true},
        {{QStringLiteral("notes.txt")}, 1, false, true},
        {{}, 0, false, true},
        {{Sample("examples/IE529.xml"), QStringLiteral("-p")}, 0, true, false},
        {{Sample("examples/IE599.xml"), QStringLiteral("/P")}, 0, true, false},
        {{QStringLiteral("-p")}, 1, false, false},
        {{QStringLiteral("missing.XML"), QStringLiteral("-p")}, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
        Boxes().clear();
        NoticesAtBoxes().clear();
        TOknoECS& w = Open(c.Arguments);
        ASSERT_EQ(Boxes().size(), c.Boxes);
        // NoticesAtBoxes holds, for each box shown, the number of notices open at that moment.
        // Zero every time means the notice only appeared after all the boxes.
        for (const size_t open : NoticesAtBoxes())
            EXPECT_EQ(open, 0u);
        EXPECT_EQ(!w.browser->PageUrl().isEmpty(), c.Page);
        const std::vector<TOknoPodpowiedzi*> notices = TOknoPodpowiedzi::OknaPodpowiedzi();
        if (!c.Notice) {
            EXPECT_TRUE(notices.empty());
            continue;
        }
        ASSERT_EQ(notices.size(), 1u);
        // A QPointer becomes null once its object is deleted, which the check after the deferred
        // deletions relies on.
        QPointer<TOknoPodpowiedzi> notice = notices[0];
        EXPECT_EQ(notice->OrygTresc(), TOknoECS::TekstPodpowiedziStartowej());
        EXPECT_EQ(notice->MaxCzas(), 20000);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->StanOknaPodp(), sopAktywacja);
        // Moving the clock on by the fade-in time and calling the timer handler by hand ends the
        // activation. The notice is then fully visible, and its timer period becomes the whole
        // 20000 ms of display.
        tick += TOknoPodpowiedzi::CzasPojawiania;
        notice->ZegarTimer();
        EXPECT_EQ(notice->StanOknaPodp(), sopWidoczne);
        EXPECT_EQ(notice->OkresZegaraTeraz(), 20000);
        // Another 20000 ms and one more tick hide the notice. Its deletion is deferred, so posted
        // DeferredDelete events are sent before checking that the pointer and the list of notices
        // are empty.
        tick += 20000;
        notice->ZegarTimer();
        EXPECT_FALSE(notice->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(notice);
        EXPECT_TRUE(TOknoPodpowiedzi::OknaPodpowiedzi().empty());
    }
    WarstwyDostepne = layers;
}

TEST_F(WindowTest, NameBoxIsRedUnlessItNamesARegularFile)
{
    TOknoECS& w = Open();
    // The FIFO and /dev/zero exist but are not regular files, so both must be red. The symbolic
    // link points to a sample and counts as a regular file, so it stays black.
    const QString fifo = Sandbox->Path(QStringLiteral("kolejka.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = Sandbox->Path(QStringLiteral("odnosnik.xml"));
    ASSERT_TRUE(QFile::link(Sample("examples/IE529.xml"), link));
    const struct {
        QString Name;
        TColor Colour;
    } cases[] = {{Sample("examples/IE529.xml"), clBlack}, {Sandbox->Path(QStringLiteral("brak.xml")), clRed},
                 {Sandbox->Path(QString()), clRed},            {fifo, clRed},
                 {QStringLiteral("/dev/zero"), clRed},        {link, clBlack},
                 {QString(), clRed}};
    for (const auto& c : cases) {
        // Setting "x" first makes every case a real change of text. Without it, a case whose name
        // equals the previous text would not recompute the colour.
        w.edNazwaPliku->setText(QStringLiteral("x"));
        w.edNazwaPliku->setText(c.Name);
        EXPECT_EQ(w.edNazwaPliku->FontColor(), c.Colour) << c.Name.toStdString();
    }
    // Neither a FIFO nor a device is read: the box comes at once instead of a hang.
    Enter(fifo);
    Enter(QStringLiteral("/dev/zero"));
    // Both boxes arrive in the order the names were entered, and each quotes the full name after
    // the missing-file text.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].Text, QStringLiteral("Brak pliku ") + fifo);
    EXPECT_EQ(Boxes()[1].Text, QStringLiteral("Brak pliku /dev/zero"));
}

TEST_F(WindowTest, EnterLoadsShiftEnterDoesNot)
{
    TOknoECS& w = Open();
    // Shift+Enter is the form's: it clicks the browse button (the toolkit's convention)
    // and loads nothing itself.
    bool dialog = false;
    // The callback runs when a file dialog is shown. It rejects the dialog at once, so it acts as
    // a cancelled choice and the test never waits on a modal dialog.
    auto watch = WhenShown<QFileDialog>([&](QFileDialog* d) {
        dialog = true;
        static_cast<QDialog*>(d)->reject();
    });
    Enter(Sample("examples/IE599.xml"), Qt::ShiftModifier);
    // Pending events are processed once, so that a dialog opened through the event loop has been
    // shown before the flag is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(w.browser->PageUrl().isEmpty());
    EXPECT_TRUE(Boxes().empty());

    // A plain Enter loads right away: a missing name gives the error box, and the existing sample
    // then gives its page.
    Enter(Sandbox->Path(QStringLiteral("brak.xml")));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Text, QStringLiteral("Brak pliku ") + Sandbox->Path(QStringLiteral("brak.xml")));
    EXPECT_EQ(Boxes()[0].Type, mtError);

    Enter(Sample("examples/IE599.xml"));
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE599")));
    EXPECT_TRUE(w.butDrukuj->isEnabled());
}

TEST_F(WindowTest, LoadWithAMissingNameOpensTheDialogWhoseChoiceIsLoaded)
{
    TOknoECS& w = Open();
    // A missing name makes Load open the dialog instead of a box. The callback records the
    // dialog's caption and filters and types the sample's path. The window then puts the chosen
    // path in the name box and loads it.
    w.edNazwaPliku->setText(Sandbox->Path(QStringLiteral("brak.xml")));
    QString title, filter;
    // The whole name typed, as a user does: a name given to the dialog by selectFile
    // while its name box has the focus may never reach that box, and what the dialog
    // then takes depends on whether it has read its folder.
    auto watch = WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filter = dialog->nameFilters().join(u';');
        TypeIntoFileDialog(dialog, Sample("examples/IE529.xml"));
    });
    w.butWczytaj->click();
    EXPECT_EQ(title, QStringLiteral("Wybierz plik z ECS"));
    EXPECT_TRUE(filter.contains(QStringLiteral("Pliki XML z systemu ECS")));
    EXPECT_EQ(w.edNazwaPliku->text(), Sample("examples/IE529.xml"));
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowTest, RefusedMessagesKeepTheEarlierPage)
{
    TOknoECS& w = Open({Sample("examples/IE529.xml")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    const QUrl shown = w.browser->PageUrl();
    const QByteArray foreign = "<?xml version=\"1.0\"?><IE515 xmlns=\"urn:x\"/>";
    // The prefixed root has the ECS namespace and the IE529 name, yet it is refused like the
    // foreign root and the lower-case one.
    const QByteArray prefixed =
        "<?xml version=\"1.0\"?><ecs:IE529 xmlns:ecs=\"http://www.mf.gov.pl/xsd/ECS/IE529_v1-0.xsd\"/>";
    const QByteArray lower = "<?xml version=\"1.0\"?><ie529/>";
    for (const QByteArray& message : {foreign, prefixed, lower}) {
        SCOPED_TRACE(message.constData());
        Boxes().clear();
        // Every round overwrites the same sandbox file. Write returns that file's path, which is
        // entered as a new name.
        Enter(Write(QStringLiteral("obcy.xml"), message));
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].Text, TylkoECS);
        EXPECT_EQ(Boxes()[0].Type, mtError);
        // A refused message leaves the earlier page, its URL, its title and the enabled Print
        // exactly as they were.
        EXPECT_EQ(w.browser->PageUrl(), shown);
        EXPECT_TRUE(w.butDrukuj->isEnabled());
        EXPECT_EQ(w.browser->Title(), QStringLiteral("IE529 PL591010-529-004713"));
    }
}

TEST_F(WindowTest, MalformedXmlEndsInItsBoxesAndTheWindowGoesOn)
{
    TOknoECS& w = Open();
    // A broken root element stops the type reader: its own error, in the default box.
    const QString badRoot = Write(QStringLiteral("zly_korzen.xml"), "<?xml version=\"1.0\"?>\n<<IE529/>");
    Enter(badRoot);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Type, mtError);
    // The reader's own message must quote the path of the file that failed.
    EXPECT_TRUE(Boxes()[0].Text.contains(badRoot)) << Boxes()[0].Text.toStdString();
    EXPECT_FALSE(w.butDrukuj->isEnabled());

    // Broken after the root: the type is read, the transform's parser names the file and
    // the reason, then the window's own box.
    Boxes().clear();
    // The root is readable but the body's end tag does not match, so the type is known and the
    // failure comes later, in the transform.
    const QString badBody = Write(QStringLiteral("zly.xml"), "<IE529 xmlns=\"urn:x\">\n<a></b>\n");
    Enter(badBody);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].Type, mtInformation);
    // The transform's box begins with a fixed line, then the path, then another "\r" before the
    // parser's reason.
    EXPECT_TRUE(Boxes()[0].Text.startsWith(QStringLiteral("Podczas wczytywania pliku: \r") + badBody + QStringLiteral("\r")));
    EXPECT_EQ(Boxes()[1].Text, Nieprzygotowano);
    EXPECT_EQ(Boxes()[1].Type, mtError);
    EXPECT_FALSE(w.butDrukuj->isEnabled());

    // After both failures a good sample still loads, and the count stays at two, so recovering
    // adds no box.
    Enter(Sample("examples/IE529.xml"));
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(WindowTest, HostileMessagesShowNoLocalFile)
{
    // The XML engine's hostile documents, each as an IE529 message that reaches the
    // transform: either a box or a page, never the secret on either.
    const QString secret = Write(QStringLiteral("sekret.txt"), "TAJNE-DANE-KLIENTA");
    // The secret file's path, in the local file-name encoding, is put into every entity, DTD and
    // include reference below.
    const QByteArray file = QFile::encodeName(secret);
    const QByteArray open = "<IE529 xmlns=\"http://www.mf.gov.pl/xsd/ECS/IE529_v1-0.xsd\"";
    // There are ten entity levels, each holding ten references to the one below. So l1 expands to
    // 10 copies of "lol", l2 to 100, and l9 to 1,000,000,000. l9 is used in two attributes and in
    // the text.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE IE529 [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" +
                  QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    laughs += "]>" + open + " NrWlasny=\"&l9;\"><Zwolnienie NrWlasny=\"&l9;\">&l9;</Zwolnienie></IE529>";
    // A separate DTD file declares the entity that points to the secret. The DOCTYPE's SYSTEM
    // identifier names this file.
    const QString dtd = Write(QStringLiteral("wstrzykniecie.dtd"), "<!ENTITY x SYSTEM \"file://" + file + "\">");
    // 5000 nested <a> elements are opened and never closed, so the document is both deep and
    // unfinished.
    const QByteArray deep = open + ">" + QByteArray("<a>").repeated(5000);
    const struct {
        const char* Name;
        QByteArray Xml;
    } cases[] = {
        {"external entity to a local file",
         "<?xml version=\"1.0\"?><!DOCTYPE IE529 [<!ENTITY x SYSTEM \"file://" + file + "\">]>" + open +
             " NrWlasny=\"&x;\"><Zwolnienie NrWlasny=\"&x;\">&x;</Zwolnienie></IE529>"},
        {"external entity by a plain path",
         "<!DOCTYPE IE529 [<!ENTITY x SYSTEM \"" + file + "\">]>" + open + "><Zwolnienie NrWlasny=\"1\">&x;</Zwolnienie></IE529>"},
        {"parameter entity to a local file",
         "<!DOCTYPE IE529 [<!ENTITY % p SYSTEM \"file://" + file + "\"> %p;]>" + open + "/>"},
        {"external DTD declaring the entity",
         "<!DOCTYPE IE529 SYSTEM \"" + QFile::encodeName(dtd) + "\">" + open + "><Zwolnienie NrWlasny=\"1\">&x;</Zwolnienie></IE529>"},
        {"external DTD over the network", "<!DOCTYPE IE529 SYSTEM \"http://127.0.0.1:9/x.dtd\">" + open + "/>"},
        {"XInclude of a local file",
         open + " xmlns:xi=\"http://www.w3.org/2001/XInclude\"><Zwolnienie NrWlasny=\"1\"><xi:include href=\"file://" +
             file + "\" parse=\"text\"/></Zwolnienie></IE529>"},
        {"billion laughs", laughs},
        {"deep nesting", deep},
    };
    TOknoECS& w = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes().clear();
        Enter(Write(QStringLiteral("wrogi.xml"), c.Xml));
        // Either outcome is allowed. With a URL set, the test waits for the load to end and
        // searches the page text; without one, at least one box must have appeared. In both cases
        // no box text may contain the secret.
        if (!w.browser->PageUrl().isEmpty()) {
            ASSERT_TRUE(WaitFor([&] { return !w.browser->View()->page()->isLoading(); }));
            EXPECT_FALSE(Page().contains(QStringLiteral("TAJNE-DANE-KLIENTA")));
        } else {
            ASSERT_FALSE(Boxes().empty());
        }
        for (const Box& b : Boxes())
            EXPECT_FALSE(b.Text.contains(QStringLiteral("TAJNE-DANE-KLIENTA")));
    }
}

TEST_F(WindowTest, AThenBShowsB)
{
    Open({Sample("examples/IE529.xml")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    // A second message entered after the first replaces the page. Its title and the IE599 heading
    // must appear without any box.
    Enter(Sample("examples/IE599.xml"));
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE599")));
    EXPECT_TRUE(Page().contains(QStringLiteral("Potwierdzenie wywozu")));
    EXPECT_TRUE(Boxes().empty());
}

// Every load shows its page from the top (the title and the MRN), whatever the earlier
// page was scrolled to: another message, and the same one again. The page file's name
// is the same for every load.
TEST_F(WindowTest, EachLoadOpensThePageAtItsTop)
{
    // The helper builds a long message from a sample with the given number of items and saves it
    // in UTF-8. It uses EXPECT rather than ASSERT because ASSERT's bare return cannot compile in a
    // lambda that returns a QString.
    const auto write = [&](const char* sample, int items, const char* name) {
        const QString path = Sandbox->Path(QString::fromLatin1(name));
        ecstest::DocPtr doc = ecstest::MakeLargeMessage(Sample(sample), items);
        EXPECT_TRUE(doc);
        EXPECT_GE(xmlSaveFormatFileEnc(QFile::encodeName(path).constData(), doc.get(), "UTF-8", 0), 0);
        return path;
    };
    const QString long529 = write("examples/IE529.xml", 40, "dlugi529.xml");
    const QString long599 = write("examples/IE599.xml", 40, "dlugi599.xml");
    TOknoECS& w = Open();
    QWebEnginePage* page = w.browser->View()->page();
    const auto scrollY = [page] { return page->scrollPosition().y(); };
    // Each load waits up to 60 s for LoadFinished, then a further 300 ms to catch a scroll
    // position restored late.
    const auto load = [&](const QString& name) {
        QSignalSpy loaded(w.browser, &TWebBrowser::LoadFinished);
        Enter(name);
        EXPECT_TRUE(loaded.wait(60000)) << name.toStdString();
        // A restored position would come with the first frames after the load.
        QTest::qWait(300);
    };
    // Each round loads long529, scrolls it past 300 px with three PageDown keys, then loads
    // `next`. That is long599 the first time, a different message, and long529 the second time,
    // the same one. Both must open at 0.
    for (const QString& next : {long599, long529}) {
        SCOPED_TRACE(next.toStdString());
        load(long529);
        ASSERT_EQ(scrollY(), 0);
        // The keys go to the view's focus proxy, the widget that takes keyboard input for the web
        // view.
        QWidget* view = w.browser->View()->focusProxy();
        view->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(view, Qt::Key_PageDown);
        ASSERT_TRUE(WaitFor([&] { return scrollY() > 300; }, 10000)) << scrollY();

        load(next);
        EXPECT_EQ(scrollY(), 0);
        // A WaitFor that returns false here means the position stayed at 0 for the whole 700 ms.
        EXPECT_FALSE(WaitFor([&] { return scrollY() != 0; }, 700)) << scrollY();
        // A look at it by hand: TAVRIX_SHOT_DIR=/tmp build/tests/test_viewer --gtest_filter='*AtItsTop*'
        if (const QByteArray dir = qgetenv("TAVRIX_SHOT_DIR"); !dir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/reloaded-after-scroll-") +
                          QFileInfo(next).completeBaseName() + QStringLiteral(".png"));
    }
    EXPECT_TRUE(Boxes().empty());
}

// The largest message a user meets (999 items, a page of over 2 MB) opened from the
// command line. Its time and memory are written to the test's output for comparison
// between runs, not judged here (bench/viewer_bench holds the goals).
TEST_F(WindowTest, NineHundredNinetyNineItemsFromTheCommandLine)
{
    // The message is built and saved in its own scope, so its tree is freed before the clock
    // starts. The time measured covers only opening the window and loading the page.
    const QString large = Sandbox->Path(QStringLiteral("IE529_999.xml"));
    {
        ecstest::DocPtr doc = ecstest::MakeLargeMessage(Sample("examples/IE529.xml"), 999);
        ASSERT_TRUE(doc);
        ASSERT_GE(xmlSaveFormatFileEnc(QFile::encodeName(large).constData(), doc.get(), "UTF-8", 0), 0);
    }
    QElapsedTimer clock;
    clock.start();
    // "-p" leaves out the start-up notice, as the notice test shows, so only the load is timed.
    TOknoECS& w = Open({large, QStringLiteral("-p")});
    w.show();
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    const qint64 ms = clock.elapsed();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(w.butDrukuj->isEnabled());
    // The page file must be larger than 2 * 1024 * 1024 = 2,097,152 bytes.
    EXPECT_GT(QFileInfo(w.NazwaPlikuHTML).size(), 2 * 1024 * 1024);
    const QString page = Page();
    EXPECT_TRUE(page.contains(QStringLiteral("Zwolnienie do procedury wywozu")));
    const long long pss = testsupport::PssTree(QCoreApplication::applicationPid());
    // RecordProperty also puts both numbers into gtest's XML report, beside the printed line.
    RecordProperty("ms_to_page", int(ms));
    RecordProperty("pss_kb", int(pss));
    std::printf("999 items from the command line: %lld ms to the loaded page, PSS %lld kB "
                "(this process and its engine processes)\n",
                static_cast<long long>(ms), pss);
}

TEST_F(WindowTest, ClosingRemovesTheTemporaryFilesAndTheLink)
{
    TOknoECS& w = Open({Sample("examples/IE529.xml")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    // While a page is shown, three files exist: the stylesheet, the ".tmp" page and its ".html"
    // link. Closing the window and destroying it through Window.reset must remove all three.
    const QString stylesheet = w.NazwaPlikuSzabl, page = w.NazwaPlikuHTML;
    const QString link = QFileInfo(page).path() + QLatin1Char('/') + QFileInfo(page).completeBaseName() +
                         QStringLiteral(".html");
    for (const QString& f : {stylesheet, page, link})
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    w.show();
    w.close();
    Window.reset();
    for (const QString& f : {stylesheet, page, link})
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    // The per-process folder stays.
    EXPECT_TRUE(QFileInfo(QFileInfo(page).path()).isDir());
}

TEST_F(WindowTest, WithoutTemporaryNamesEveryLoadSaysSo)
{
    // The process folder refuses new files.
    TOknoECS* opened;
    {
        // For as long as this scope lives, creating any file whose path contains "/Proc_" fails
        // with EACCES. Only the window's construction runs inside the scope, so it never gets its
        // two temporary names.
        testsupport::FileFaultScope refused([](TFileStep step, const QString& name, int64_t) -> TFileFault {
            return step == TFileStep::Create && name.contains(QStringLiteral("/Proc_")) ? TFileFault{EACCES, 0}
                                                                                        : TFileFault{};
        });
        // The window outlives the fault scope, so it is kept through a pointer declared before the
        // block.
        opened = &Open();
    }
    TOknoECS& w = *opened;
    EXPECT_TRUE(w.NazwaPlikuSzabl.isEmpty());
    EXPECT_TRUE(w.NazwaPlikuHTML.isEmpty());
    Enter(Sample("examples/IE529.xml"));
    Enter(Sample("examples/IE599.xml"));
    // With no temporary names, each of the two loads gives the same single error box, and Print
    // stays disabled.
    ASSERT_EQ(Boxes().size(), 2u);
    for (const Box& b : Boxes()) {
        EXPECT_EQ(b.Text, QStringLiteral("Nie można uzyskać nazwy pliku tymczasowego"));
        EXPECT_EQ(b.Type, mtError);
    }
    EXPECT_FALSE(w.butDrukuj->isEnabled());
}

TEST_F(WindowTest, AStylesheetOrPageThatCannotBeWrittenShowsNoWrongPage)
{
    TOknoECS& w = Open({Sample("examples/IE529.xml")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    // The disk is full: neither the IE599 stylesheet nor its page can be written, and
    // the IE529 files stay as they were.
    for (const QString& target : {w.NazwaPlikuSzabl, w.NazwaPlikuHTML}) {
        SCOPED_TRACE(target.toStdString());
        Boxes().clear();
        // Each round makes only the rename onto one target fail with ENOSPC. The first round fails
        // the stylesheet and the second fails the page. Either way the last box has the disk-full
        // reason, and the IE529 title stays.
        testsupport::FileFaultScope full([target](TFileStep step, const QString& name, int64_t) -> TFileFault {
            return step == TFileStep::Rename && name == target ? TFileFault{ENOSPC, 0} : TFileFault{};
        });
        Enter(Sample("examples/IE599.xml"));
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back().Text, Nieprzygotowano + QStringLiteral("\rPrzyczyna: brak miejsca na dysku"));
        EXPECT_EQ(w.browser->Title(), QStringLiteral("IE529 PL591010-529-004713"));
    }
}

TEST_F(WindowTest, NamesInARealBoxArePlainText)
{
    // With PodmianaKomunikatu cleared, the box is a real modal widget. The timer below finds it
    // and closes it.
    PodmianaKomunikatu = nullptr;
    Open();
    // The name contains HTML tags, and the label must show them as written, with its format set to
    // PlainText.
    const QString name = QStringLiteral("/home/u/<b>x</b>.xml");
    QString shown, caption;
    Qt::TextFormat format = Qt::AutoText;
    // The 20 ms timer keeps polling for the active modal widget, because the box blocks Enter
    // until it closes. The poll reads the caption and the label named "Tekst", stops itself and
    // closes the box so that Enter returns.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        caption = box->windowTitle();
        if (auto* text = box->findChild<QLabel*>(QStringLiteral("Tekst"))) {
            shown = text->text();
            format = text->textFormat();
        }
        poll.stop();
        box->close();
    });
    poll.start(20);
    Enter(name);
    EXPECT_EQ(shown, QStringLiteral("Brak pliku ") + name);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(caption, QStringLiteral("Błąd"));
}

// --- printing -----------------------------------------------------------------------------------

TEST_F(WindowTest, PrintToAFileNumbersEveryPage)
{
    const QString pdf = Sandbox->Path(QStringLiteral("wydruk.pdf"));
    int dialogs = 0;
    // This stands in for the print dialog. It counts its calls, sends the output to a PDF in the
    // sandbox and returns true, as an accepted dialog would.
    TWebBrowser::SetPrintDialogSource([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    TOknoECS& w = Open({Sample("examples/IE599.xml")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE599")));
    w.butDrukuj->click();
    // A second Print while the first runs is ignored.
    w.butDrukuj->click();
    // Printing finishes later, so WaitFor polls until Printing is false. Only one dialog must have
    // been opened.
    ASSERT_TRUE(WaitFor([&] { return !w.browser->Printing(); }));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(Boxes().empty());
    // A look at it by hand: TAVRIX_SHOT_DIR=/tmp build/tests/test_viewer --gtest_filter='*PrintToAFile*'
    if (const QByteArray dir = qgetenv("TAVRIX_SHOT_DIR"); !dir.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(dir) + QStringLiteral("/printed-IE599.pdf"));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Potwierdzenie wywozu"))) << text.left(200).toStdString();
    // The PDF's text is split at form feeds, one piece per page, and page i of n must show "Strona
    // i z n". With 3 pages, for example, the second must contain "Strona 2 z 3".
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 1);
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Strona %1 z %2").arg(i + 1).arg(pages.size())))
            << "page " << i + 1;
    // Nothing of the print stays beside the page.
    const QStringList left = QDir(QFileInfo(w.NazwaPlikuHTML).path()).entryList(QDir::Files);
    // Besides the page, no PDF may be left in the page's folder.
    EXPECT_EQ(left.filter(QStringLiteral(".pdf")), QStringList());
}

TEST_F(WindowTest, PrintToAPrinterHandsTheNumberedPdfToItsQueue)
{
    // A native printer with a name and two copies. The queue sink receives the job in place of a
    // real printer.
    TWebBrowser::SetPrintDialogSource([](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(QStringLiteral("Biuro_2"));
        printer.setCopyCount(2);
        return true;
    });
    TPrintJob job;
    QString jobText;
    // The sink reads the PDF's text during the call, because the file no longer exists once
    // printing ends.
    SetPrintQueueSink([&](const TPrintJob& j, QString&) {
        job = j;
        jobText = PdfText(j.File);
        return true;
    });
    TOknoECS& w = Open({Sample("examples/IE529.xml")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    w.butDrukuj->click();
    ASSERT_TRUE(WaitFor([&] { return !w.browser->Printing(); }));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(job.Title, QStringLiteral("IE529 PL591010-529-004713"));
    EXPECT_TRUE(jobText.contains(QStringLiteral("Zwolnienie do procedury wywozu")));
    EXPECT_TRUE(jobText.contains(QStringLiteral("Strona 1 z ")));
    EXPECT_FALSE(QFileInfo::exists(job.File));

    // A queue that refuses the job ends in the error box with its reason.
    SetPrintQueueSink([](const TPrintJob&, QString& error) {
        // A sink that refuses makes the error box show a fixed first line, then "\r", then the
        // sink's error text as given.
        error = QStringLiteral("The printer or class does not exist.");
        return false;
    });
    w.butDrukuj->click();
    ASSERT_TRUE(WaitFor([&] { return !w.browser->Printing(); }));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Text,
              QStringLiteral("Nie udało się wydrukować strony:\rThe printer or class does not exist."));
    EXPECT_EQ(Boxes()[0].Type, mtError);
}

TEST_F(WindowTest, ACancelledPrintDialogPrintsNothing)
{
    int jobs = 0;
    // A dialog source that returns false acts as Cancel. Printing is already false right after the
    // click, and the sink, which counts its calls, never runs.
    TWebBrowser::SetPrintDialogSource([](QPrinter&, QWidget*) { return false; });
    SetPrintQueueSink([&](const TPrintJob&, QString&) { return ++jobs > 0; });
    TOknoECS& w = Open({Sample("examples/IE529.xml")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    w.butDrukuj->click();
    EXPECT_FALSE(w.browser->Printing());
    EXPECT_EQ(jobs, 0);
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
