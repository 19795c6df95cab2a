// The browser control: the page file's ".html" link, what the page may not do, and the
// printout made from the engine's PDF: page numbers, chosen pages and title.
#include "window_fixture.h"

#include "platform/web/page_link.h"
#include "platform/web/print_pdf.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace windowtest;

namespace {

// Replaces the file at the path with the bytes. If the file cannot be opened, the ASSERT returns
// from this helper only, so the calling test records the failure and goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// stat's result is not checked, so a path it cannot read yields the zeroed struct's st_ino of 0.
ino_t Inode(const QString& path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

// Link and page share an inode and the link is no symlink, so the ".html" name beside the ".tmp"
// page is a hard link to the same file.
TEST(PageLink, AHardLinkBesideThePageMadeAnewForEachWrite)
{
    auto scratch = testsupport::ScratchDir();
    const QString page = scratch->filePath(QStringLiteral("PlikWynik_1.tmp"));
    WriteFile(page, "<html>A</html>");
    QString link, error;
    ASSERT_TRUE(MakePageLink(page, link, error)) << error.toStdString();
    EXPECT_EQ(link, scratch->filePath(QStringLiteral("PlikWynik_1.html")));
    EXPECT_EQ(Inode(link), Inode(page));
    EXPECT_FALSE(QFileInfo(link).isSymLink());

    // A whole-file save puts a new file under the page's name: a new link follows it.
    const QString fresh = scratch->filePath(QStringLiteral("nowy"));
    WriteFile(fresh, "<html>B</html>");
    // Remove and rename leave a new inode under the page's name, which the old link does not
    // share; the second MakePageLink must put a fresh link in its place for the link to read "B".
    ASSERT_TRUE(QFile::remove(page) && QFile::rename(fresh, page));
    ASSERT_TRUE(MakePageLink(page, link, error));
    QFile shown(link);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown.readAll(), QByteArray("<html>B</html>"));

    // Only the link goes; the page file stays, as the two checks below show.
    RemovePageLink(link);
    EXPECT_FALSE(QFileInfo::exists(link));
    EXPECT_TRUE(QFileInfo::exists(page));
}

TEST(PageLink, NamesAreTakenFromThePathNotReadAsAnAddress)
{
    auto scratch = testsupport::ScratchDir();
    // '#', '?' and "%20" would start a fragment, a query and an escape if the path were read as an
    // address; toLocalFile() giving back the literal folder shows they stay path characters.
    const QString folder = scratch->filePath(QStringLiteral("a #b?c%20d"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString page = folder + QStringLiteral("/PlikWynik_2.tmp");
    WriteFile(page, "<html><head><title>Strona #2</title></head><body>x</body></html>");
    TWebBrowser browser;
    QSignalSpy loaded(&browser, &TWebBrowser::LoadFinished);
    QString error;
    ASSERT_TRUE(browser.NavigateToFile(page, error));
    // LoadFinished's first argument is the success flag, checked on the next line.
    ASSERT_TRUE(loaded.wait(60000));
    EXPECT_TRUE(loaded.first().first().toBool());
    // The title comes from the page's own <title>, so the '#' in it is kept.
    EXPECT_EQ(browser.Title(), QStringLiteral("Strona #2"));
    EXPECT_EQ(browser.PageUrl().toLocalFile(), folder + QStringLiteral("/PlikWynik_2.html"));
    browser.RemovePageLink();
}

// The page comes from outside data: it runs no script, reaches no other file and goes
// nowhere else.
TEST(WebBrowserPage, ScriptsLinksAndOtherFilesAreRefused)
{
    auto scratch = testsupport::ScratchDir();
    WriteFile(scratch->filePath(QStringLiteral("inny.html")), "<html><head><title>INNY</title></head></html>");
    const QString page = scratch->filePath(QStringLiteral("PlikWynik_3.tmp"));
    // The page tries four ways out, all to inny.html (title INNY): a script rewriting the title, a
    // meta refresh, a link and an iframe.
    WriteFile(page, "<html><head><title>Strona</title>"
                    "<script>document.title='SKRYPT';</script>"
                    "<meta http-equiv='refresh' content='0;url=inny.html'></head>"
                    "<body><a id='l' href='inny.html'>inny</a>"
                    "<iframe src='inny.html'></iframe></body></html>");
    TWebBrowser browser;
    // Shown with a size, so the click at (10, 10) lands on a laid-out page whose body starts with
    // the link.
    browser.resize(400, 300);
    browser.show();
    QSignalSpy loaded(&browser, &TWebBrowser::LoadFinished);
    QString error;
    ASSERT_TRUE(browser.NavigateToFile(page, error));
    ASSERT_TRUE(loaded.wait(60000));
    const QUrl url = browser.PageUrl();
    // Give a refresh or a frame the time to try (they are refused, so nothing comes).
    QSignalSpy changed(browser.View()->page(), &QWebEnginePage::urlChanged);
    // The false result of a wait that times out is ignored on purpose; the 1.5 s only gives the
    // refresh its chance to fire, and the checks below catch any move.
    changed.wait(1500);
    EXPECT_EQ(browser.Title(), QStringLiteral("Strona"));
    EXPECT_EQ(browser.View()->page()->url(), url);

    // A click on the link.
    browser.View()->page()->runJavaScript(QStringLiteral("1"));   // scripts are off: no effect
    // A QWebEngineView takes its input through its focus proxy, so the click is sent there and not
    // to the view.
    QTest::mouseClick(browser.View()->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    changed.wait(1000);
    EXPECT_EQ(browser.View()->page()->url(), url);
    EXPECT_EQ(browser.Title(), QStringLiteral("Strona"));
    browser.RemovePageLink();
}

// A PDF of `count` pages, each saying which it is.
void WritePages(const QString& path, int count)
{
    // The writer makes a new page before every page after the first, so the file ends with exactly
    // `count` pages, each holding "Tresc strony N" with N from 1.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            writer.newPage();
        painter.drawText(QPointF(200, 400), QStringLiteral("Tresc strony %1").arg(i));
    }
}

TEST(PageNumbers, EveryPageGetsItsNumberAndKeepsItsText)
{
    auto scratch = testsupport::ScratchDir();
    const QString in = scratch->filePath(QStringLiteral("we.pdf"));
    const QString out = scratch->filePath(QStringLiteral("wy.pdf"));
    WritePages(in, 3);
    QString error;
    TPrintPdf print;
    // %1 is the page's number and %2 the page count, so the second of three pages reads "Strona 2
    // z 3".
    print.NumberMask = QStringLiteral("Strona %1 z %2");
    print.BottomMarginPt = 34;
    ASSERT_TRUE(MakePrintPdf(in, out, print, error)) << error.toStdString();
    // pdftotext ends each page with a form feed; splitting on it and skipping empties gives one
    // string per page.
    const QStringList pages = PdfText(out).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Tresc strony %1").arg(i + 1)));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Strona %1 z 3").arg(i + 1))) << pages[i].toStdString();
    }

    // Not a PDF: the reason, and no output.
    const QString bad = scratch->filePath(QStringLiteral("zly.pdf"));
    WriteFile(bad, "to nie jest PDF");
    const QString none = scratch->filePath(QStringLiteral("brak.pdf"));
    // The input is not a PDF, so MakePrintPdf must return false with a reason and create no output
    // file.
    EXPECT_FALSE(MakePrintPdf(bad, none, print, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(none));
}

// The chosen pages go out in their order and keep their numbers in the whole document;
// the PDF bears the title.
TEST(PrintPdf, ChosenPagesKeepTheirNumbersInTheWholeDocument)
{
    auto scratch = testsupport::ScratchDir();
    const QString in = scratch->filePath(QStringLiteral("dokument.pdf"));
    WritePages(in, 6);
    using S = TPrintSelection;
    // Each case gives the ranges text, page set, reverse, copies and collate, and then the source
    // page numbers expected in the output's order.
    const struct {
        const char* Ranges;
        S::TPageSet Set;
        bool Reverse;
        int Copies;
        bool Collate;
        std::vector<int> Pages;
    } cases[] = {
        {"", S::AllPages, false, 1, true, {1, 2, 3, 4, 5, 6}},
        {"4-5", S::AllPages, false, 1, true, {4, 5}},
        {"1,3,5-6", S::AllPages, false, 1, true, {1, 3, 5, 6}},
        {"2-5", S::OddPages, false, 1, true, {3, 5}},
        {"2-5", S::EvenPages, true, 1, true, {4, 2}},
        {"", S::EvenPages, false, 1, true, {2, 4, 6}},
        {"5-9", S::AllPages, true, 1, true, {6, 5}},
        {"2-3", S::AllPages, false, 2, true, {2, 3, 2, 3}},
        {"2-3", S::AllPages, true, 2, false, {3, 3, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Ranges) + " set " + std::to_string(c.Set) + (c.Reverse ? " reverse" : "") +
                     " copies " + std::to_string(c.Copies));
        TPrintPdf print;
        print.NumberMask = QStringLiteral("Strona %1 z %2");
        print.BottomMarginPt = 34;
        print.Title = QStringLiteral("IE529 25PL żółć (kopia)");
        // An empty string gives empty ranges; with those, the cases expect every page of the
        // chosen set.
        print.Selection.Ranges = QPageRanges::fromString(QString::fromLatin1(c.Ranges));
        print.Selection.Set = c.Set;
        print.Selection.Reverse = c.Reverse;
        print.Selection.Copies = c.Copies;
        print.Selection.Collate = c.Collate;
        const QString out = scratch->filePath(QStringLiteral("wydruk.pdf"));
        // Removes the previous case's output, so a leftover file cannot stand in for this case's
        // output.
        QFile::remove(out);
        QString error;
        ASSERT_TRUE(MakePrintPdf(in, out, print, error)) << error.toStdString();
        const QStringList pages = PdfText(out).split(u'\f', Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), qsizetype(c.Pages.size()));
        for (size_t i = 0; i < c.Pages.size(); ++i) {
            EXPECT_TRUE(pages[qsizetype(i)].contains(QStringLiteral("Tresc strony %1").arg(c.Pages[i]))) << i;
            // The stamp counts the whole six-page document, so page 4 printed alone still reads
            // "Strona 4 z 6".
            EXPECT_TRUE(pages[qsizetype(i)].contains(QStringLiteral("Strona %1 z 6").arg(c.Pages[i])))
                << pages[qsizetype(i)].toStdString();
        }
        // The title's Polish letters and parentheses are read back through pdfinfo in UTF-8.
        EXPECT_EQ(PdfTitle(out), QStringLiteral("IE529 25PL żółć (kopia)"));
    }

}

// When no page goes out, the clerk reads why, in Polish with the document's page count
// in its right form; nothing is written.
TEST(PrintPdf, NoPageGoesOutAndTheReasonSaysWhy)
{
    auto scratch = testsupport::ScratchDir();
    using S = TPrintSelection;
    // %1 takes the count with the noun's Polish form, as the cases give it: 1 "stronę"; 3 and 22
    // "strony"; 6 and 12 "stron".
    const QString beyond = QStringLiteral("Żadnej z wybranych stron nie ma w dokumencie, który liczy %1.");
    const struct {
        int Count;
        const char* Ranges;
        S::TPageSet Set;
        QString Reason;
    } cases[] = {
        {1, "2-3", S::AllPages, beyond.arg(QStringLiteral("1 stronę"))},
        {3, "4", S::AllPages, beyond.arg(QStringLiteral("3 strony"))},
        {6, "7-9", S::AllPages, beyond.arg(QStringLiteral("6 stron"))},
        {12, "13,20", S::OddPages, beyond.arg(QStringLiteral("12 stron"))},
        {22, "90-95", S::AllPages, beyond.arg(QStringLiteral("22 strony"))},
        {6, "3", S::EvenPages, QStringLiteral("Wśród wybranych stron nie ma żadnej strony parzystej.")},
        {1, "", S::EvenPages, QStringLiteral("Wśród wybranych stron nie ma żadnej strony parzystej.")},
        {6, "2,4-4,9", S::OddPages, QStringLiteral("Wśród wybranych stron nie ma żadnej strony nieparzystej.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Count) + " pages, chosen " + c.Ranges + " set " + std::to_string(c.Set));
        const QString in = scratch->filePath(QStringLiteral("dokument_%1.pdf").arg(c.Count));
        // Each count's document is written once and reused by later cases with the same count.
        if (!QFileInfo::exists(in))
            WritePages(in, c.Count);
        TPrintPdf print;
        print.NumberMask = QStringLiteral("Strona %1 z %2");
        print.Selection.Ranges = QPageRanges::fromString(QString::fromLatin1(c.Ranges));
        print.Selection.Set = c.Set;
        const QString none = scratch->filePath(QStringLiteral("brak.pdf"));
        QString error;
        EXPECT_FALSE(MakePrintPdf(in, none, print, error));
        EXPECT_EQ(error, c.Reason);
        // The output path is shared by all cases, so its absence after each one shows that failing
        // case wrote nothing.
        EXPECT_FALSE(QFileInfo::exists(none));
    }
}

} // namespace
