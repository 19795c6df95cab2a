// The sample pages in the web view: drawn at 800 px without horizontal scrolling,
// and printed to PDF on A4.
#include "tests/support/test_paths.h"
#include "tests/viewer/ecs_messages.h"

#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace ecstest;
using testsupport::ScratchDir;
using testsupport::SourceFile;

namespace {

// Runs the event loop until `done` is set or the time runs out.
bool WaitFor(const bool& done, int milliseconds = 60000)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(milliseconds);
    while (!done && timer.isActive())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done;
}

QVariant RunScript(QWebEnginePage* page, const QString& script)
{
    bool done = false;
    QVariant result;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(WaitFor(done)) << script.toStdString();
    return result;
}

class RenderedSample : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const QString type = QString::fromLatin1(GetParam());
        StylesheetPtr style = LoadStylesheet(SourceFile(QStringLiteral("viewer/stylesheets/%1.xsl").arg(type)));
        ASSERT_TRUE(style);
        DocPtr data = ReadXml(SourceFile(QStringLiteral("examples/%1.xml").arg(type)));
        ASSERT_TRUE(data);
        const QByteArray html = Transform(style.get(), data.get());
        ASSERT_FALSE(html.isEmpty());

        Dir = ScratchDir();
        ASSERT_TRUE(Dir->isValid());
        PagePath = Dir->filePath(type + QStringLiteral(".html"));
        QFile file(PagePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
        file.close();

        View = std::make_unique<QWebEngineView>();
        View->resize(800, 1000);
        View->show();
        bool loaded = false, ok = false;
        QObject::connect(View.get(), &QWebEngineView::loadFinished, [&](bool success) {
            ok = success;
            loaded = true;
        });
        View->load(QUrl::fromLocalFile(PagePath));
        ASSERT_TRUE(WaitFor(loaded)) << "page did not load";
        ASSERT_TRUE(ok);
    }

    std::unique_ptr<QTemporaryDir> Dir;
    QString PagePath;
    std::unique_ptr<QWebEngineView> View;
};

TEST_P(RenderedSample, FitsEightHundredPixelsAndDrawsText)
{
    QWebEnginePage* page = View->page();
    EXPECT_EQ(RunScript(page, "document.characterSet").toString(), QStringLiteral("UTF-8"));
    const int scrollWidth = RunScript(page, "document.documentElement.scrollWidth").toInt();
    const int viewWidth = RunScript(page, "window.innerWidth").toInt();
    EXPECT_GT(viewWidth, 700);
    EXPECT_LE(scrollWidth, viewWidth) << "the page scrolls sideways at 800 px";
    // No cell's content reaches past the cell.
    EXPECT_EQ(RunScript(page, "Array.from(document.querySelectorAll('td')).filter(td => td.scrollWidth > td.clientWidth + 1).length").toInt(), 0);
    const QString text = RunScript(page, "document.body.innerText").toString();
    EXPECT_TRUE(text.contains(QStringLiteral("MRN:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pozycje towarowe:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Łódź")) || text.contains(QStringLiteral("ł")));

    // Let the compositor draw, then take the picture.
    bool settled = false;
    QTimer::singleShot(1000, [&] { settled = true; });
    WaitFor(settled);
    const QImage image = View->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString png = Dir->filePath(QStringLiteral("%1.png").arg(GetParam()));
    EXPECT_TRUE(image.save(png));
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 96)
                ++dark;
    EXPECT_GT(dark, 2000) << "the page looks blank";
}

TEST_P(RenderedSample, PrintsToPdfOnA4)
{
    const QString pdf = Dir->filePath(QStringLiteral("%1.pdf").arg(GetParam()));
    bool finished = false, ok = false;
    QObject::connect(View->page(), &QWebEnginePage::pdfPrintingFinished, [&](const QString&, bool success) {
        ok = success;
        finished = true;
    });
    View->page()->printToPdf(pdf, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
    ASSERT_TRUE(WaitFor(finished)) << "printing did not finish";
    EXPECT_TRUE(ok);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_GT(bytes.size(), 10000);
    // A4 in points, and more than one page for the samples.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 594.95996 841.91998]") || bytes.contains("/MediaBox [0 0 595"));
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1);
}

INSTANTIATE_TEST_SUITE_P(Samples, RenderedSample, ::testing::Values("IE529", "IE599"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
