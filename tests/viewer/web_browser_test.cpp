// The browser control: the page file's ".html" link, what the page may not do, and the
// page numbers of a printout.
#include "window_fixture.h"

#include "platform/web/page_link.h"
#include "platform/web/pdf_page_numbers.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace windowtest;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

ino_t Inode(const QString& path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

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
    ASSERT_TRUE(QFile::remove(page) && QFile::rename(fresh, page));
    ASSERT_TRUE(MakePageLink(page, link, error));
    QFile shown(link);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown.readAll(), QByteArray("<html>B</html>"));

    RemovePageLink(link);
    EXPECT_FALSE(QFileInfo::exists(link));
    EXPECT_TRUE(QFileInfo::exists(page));
}

TEST(PageLink, NamesAreTakenFromThePathNotReadAsAnAddress)
{
    auto scratch = testsupport::ScratchDir();
    const QString folder = scratch->filePath(QStringLiteral("a #b?c%20d"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString page = folder + QStringLiteral("/PlikWynik_2.tmp");
    WriteFile(page, "<html><head><title>Strona #2</title></head><body>x</body></html>");
    TWebBrowser browser;
    QSignalSpy loaded(&browser, &TWebBrowser::LoadFinished);
    QString error;
    ASSERT_TRUE(browser.NavigateToFile(page, error));
    ASSERT_TRUE(loaded.wait(60000));
    EXPECT_TRUE(loaded.first().first().toBool());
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
    WriteFile(page, "<html><head><title>Strona</title>"
                    "<script>document.title='SKRYPT';</script>"
                    "<meta http-equiv='refresh' content='0;url=inny.html'></head>"
                    "<body><a id='l' href='inny.html'>inny</a>"
                    "<iframe src='inny.html'></iframe></body></html>");
    TWebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    QSignalSpy loaded(&browser, &TWebBrowser::LoadFinished);
    QString error;
    ASSERT_TRUE(browser.NavigateToFile(page, error));
    ASSERT_TRUE(loaded.wait(60000));
    const QUrl url = browser.PageUrl();
    // Give a refresh or a frame the time to try (they are refused, so nothing comes).
    QSignalSpy changed(browser.View()->page(), &QWebEnginePage::urlChanged);
    changed.wait(1500);
    EXPECT_EQ(browser.Title(), QStringLiteral("Strona"));
    EXPECT_EQ(browser.View()->page()->url(), url);

    // A click on the link.
    browser.View()->page()->runJavaScript(QStringLiteral("1"));   // scripts are off: no effect
    QTest::mouseClick(browser.View()->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    changed.wait(1000);
    EXPECT_EQ(browser.View()->page()->url(), url);
    EXPECT_EQ(browser.Title(), QStringLiteral("Strona"));
    browser.RemovePageLink();
}

TEST(PageNumbers, EveryPageGetsItsNumberAndKeepsItsText)
{
    auto scratch = testsupport::ScratchDir();
    const QString in = scratch->filePath(QStringLiteral("we.pdf"));
    const QString out = scratch->filePath(QStringLiteral("wy.pdf"));
    {
        QPdfWriter writer(in);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        for (int i = 1; i <= 3; ++i) {
            if (i > 1)
                writer.newPage();
            painter.drawText(QPointF(200, 400), QStringLiteral("Tresc strony %1").arg(i));
        }
    }
    QString error;
    ASSERT_TRUE(StampPageNumbers(in, out, QStringLiteral("Strona %1 z %2"), 34, error)) << error.toStdString();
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
    EXPECT_FALSE(StampPageNumbers(bad, none, QStringLiteral("%1/%2"), 34, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(none));
}

} // namespace
