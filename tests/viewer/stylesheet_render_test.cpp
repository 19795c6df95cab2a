// The pages as a user sees them in the web view: at the panel's designed width of
// 579 px, at 800 and at 1280 px nothing scrolls sideways or is cut, no number or
// identifier is split across lines and no label parts from its value; printed to
// A4, no page ends with a heading or a bare table header, every page after the
// first carries the MRN, and table text has the print size in quirks mode.
//
// Set TAVRIX_RENDER_KEEP to a folder to keep the pictures and PDFs for a look.
#include "tests/support/test_paths.h"
#include "tests/viewer/ecs_messages.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>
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

// Script pieces shared by the checks. A value that is a number or an identifier:
// digits with separators, codes in capitals, amounts with a currency or unit.
const char* kScriptHelpers = R"JS(
function lines(el) {
  const tops = [];
  for (const r of el.getClientRects()) {
    if (r.width < 0.5) continue;
    if (!tops.some(t => Math.abs(t - r.top) < 3)) tops.push(r.top);
  }
  return tops.length;
}
function textOf(el) { return el.textContent.replace(/\s+/g, ' ').trim(); }
function isCode(text) {
  return text.includes('@') || (/[0-9]/.test(text) && !/[a-ząćęłńóśźż]{3,}/.test(text));
}
function box(el) { return el.getBoundingClientRect(); }
)JS";

// A script's answer given as JSON text: a list of offending things.
QStringList Problems(QWebEnginePage* page, const QString& body)
{
    QStringList problems;
    const QString script = QString::fromUtf8(kScriptHelpers) + QStringLiteral("(() => { try {") + body +
                           QStringLiteral("} catch (e) { return JSON.stringify(['script failed: ' + e]); } })()");
    const QVariant answer = RunScript(page, script);
    EXPECT_EQ(answer.typeId(), QMetaType::QString) << "the check did not run";
    const QJsonArray found = QJsonDocument::fromJson(answer.toString().toUtf8()).array();
    for (const auto& item : found)
        problems.append(item.toString());
    return problems;
}

struct Message {
    const char* Name;
    const char* Type;
    const char* File;   // under the source tree
    const char* Mrn;
    int Items = 0;   // when set, the goods items repeated up to this many
};

const Message kMessages[] = {
    {"Sample529", "IE529", "examples/IE529.xml", "24PL591010E0047813"},
    {"Sample599", "IE599", "examples/IE599.xml", "24PL581020E0009254"},
    {"Minimal529", "IE529", "tests/data/IE529_minimal.xml", "24PL591010E0000001"},
    {"Minimal599", "IE599", "tests/data/IE599_minimal.xml", "24PL591010E0000001"},
    {"Long529", "IE529", "tests/data/IE529_long.xml", "24PL591010E0099999"},
    {"Long599", "IE599", "tests/data/IE599_long.xml", "24PL592020E0099998"},
    {"Items40of529", "IE529", "examples/IE529.xml", "24PL591010E0047813", 40},
    {"Items40of599", "IE599", "examples/IE599.xml", "24PL581020E0009254", 40},
};

QString KeepFolder()
{
    const QString keep = qEnvironmentVariable("TAVRIX_RENDER_KEEP");
    if (!keep.isEmpty())
        QDir().mkpath(keep);
    return keep;
}

// One message transformed and loaded into a web view of the given width.
class LoadedPage {
public:
    bool Load(const Message& message, int width)
    {
        StylesheetPtr style = LoadStylesheet(SourceFile(QStringLiteral("viewer/stylesheets/%1.xsl").arg(message.Type)));
        DocPtr data = message.Items ? MakeLargeMessage(SourceFile(message.File), message.Items)
                                    : ReadXml(SourceFile(message.File));
        if (!style || !data)
            return false;
        const QByteArray html = Transform(style.get(), data.get());
        Dir = ScratchDir();
        PagePath = Dir->filePath(QStringLiteral("page.html"));
        QFile file(PagePath);
        if (html.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
            return false;
        file.close();

        View = std::make_unique<QWebEngineView>();
        View->resize(width, 700);
        View->show();
        bool loaded = false, ok = false;
        QObject::connect(View.get(), &QWebEngineView::loadFinished, [&](bool success) {
            ok = success;
            loaded = true;
        });
        View->load(QUrl::fromLocalFile(PagePath));
        return WaitFor(loaded) && ok;
    }

    QWebEnginePage* Page() const { return View->page(); }

    std::unique_ptr<QTemporaryDir> Dir;
    QString PagePath;
    std::unique_ptr<QWebEngineView> View;
};

QStringList Problems(QWebEnginePage* page, const char* body)
{
    return Problems(page, QString::fromUtf8(body));
}

// Nothing reaches past the window or out of its table cell.
const char* kNothingCut = R"JS(
      const out = [];
      const right = document.documentElement.clientWidth;
      for (const el of document.querySelectorAll('span')) {
        const b = box(el);
        if (b.width === 0) continue;
        if (b.left < -0.5 || b.right > right + 0.5) out.push('outside the window: ' + textOf(el));
        const cell = el.closest('td, th');
        if (cell) {
          const c = box(cell);
          if (b.left < c.left - 0.5 || b.right > c.right + 0.5) out.push('out of its cell: ' + textOf(el));
        }
      }
      return JSON.stringify(out);
)JS";

// Numbers and identifiers stay on one line; labels stay with their values.
const char* kNothingSplit = R"JS(
      const out = [];
      for (const el of document.querySelectorAll('span.Wartosc, span.WartoscDuza, span.WartoscStara')) {
        const text = textOf(el);
        if (isCode(text) && lines(el) > 1) out.push('split: ' + text);
      }
      // Digits joined by separators (postcodes, dates, document numbers) inside any text.
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (const m of node.textContent.matchAll(/[0-9][-0-9\/.,:]*[0-9]/g)) {
          const range = document.createRange();
          range.setStart(node, m.index);
          range.setEnd(node, m.index + m[0].length);
          if (lines(range) > 1) out.push('split: ' + m[0] + ' in ' + textOf(node.parentElement));
        }
      }
      for (const label of document.querySelectorAll('span.OpisWart')) {
        let next = label.nextSibling;
        while (next && next.nodeType === Node.TEXT_NODE && next.textContent.trim() === '') next = next.nextSibling;
        if (!next || next.nodeType !== Node.ELEMENT_NODE || next.tagName !== 'SPAN' || next.classList.contains('OpisWart')) continue;
        const a = label.getClientRects(), b = next.getClientRects();
        if (!a.length || !b.length) continue;
        const end = a[a.length - 1], start = b[0];
        if (start.top >= end.bottom - 1) out.push('parted: ' + textOf(label) + ' | ' + textOf(next));
      }
      return JSON.stringify(out);
)JS";

class ScreenWidths : public ::testing::TestWithParam<std::tuple<Message, int>> {};

TEST_P(ScreenWidths, FitWithoutSplittingValues)
{
    const auto& [message, width] = GetParam();
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Load(message, width)) << message.File;
    QWebEnginePage* page = loaded.Page();

    EXPECT_EQ(RunScript(page, "document.compatMode").toString(), QStringLiteral("BackCompat"))
        << "the HTML 4.0 Transitional document type puts the page in quirks mode";
    EXPECT_EQ(RunScript(page, "document.characterSet").toString(), QStringLiteral("UTF-8"));
    const QString text = RunScript(page, "document.body.innerText").toString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(message.Mrn)));
    EXPECT_TRUE(text.contains(QStringLiteral("Pozycje towarowe:")));
    const int clientWidth = RunScript(page, "document.documentElement.clientWidth").toInt();
    EXPECT_GT(clientWidth, width - 30);
    EXPECT_LE(RunScript(page, "document.documentElement.scrollWidth").toInt(), clientWidth)
        << "the page scrolls sideways at " << width << " px";

    EXPECT_EQ(Problems(page, kNothingCut), QStringList());
    EXPECT_EQ(Problems(page, kNothingSplit), QStringList());

    // A column that would stay empty is not drawn.
    EXPECT_EQ(Problems(page, R"JS(
      const out = [];
      for (const cell of document.querySelectorAll('table.blok td')) {
        if (textOf(cell) === '') out.push('empty column ' + cell.cellIndex);
      }
      return JSON.stringify(out);
    )JS"), QStringList());

    if (width == 800) {
        // The page is drawn, not only laid out.
        bool settled = false;
        QTimer::singleShot(1000, [&] { settled = true; });
        WaitFor(settled);
        const QImage image = loaded.View->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (qGray(image.pixel(x, y)) < 96)
                    ++dark;
        EXPECT_GT(dark, 1000) << "the page looks blank";
    }

    const QString keep = KeepFolder();
    if (!keep.isEmpty()) {
        // The whole page in one picture, laid out as with the scroll bar the checks saw.
        RunScript(page, "document.documentElement.style.overflowY = 'scroll'");
        const int height = qMin(RunScript(page, "document.documentElement.scrollHeight").toInt(), 8000);
        loaded.View->resize(width, height);
        bool settled = false;
        QTimer::singleShot(1500, [&] { settled = true; });
        WaitFor(settled);
        loaded.View->grab().toImage().save(
            QDir(keep).filePath(QStringLiteral("%1_%2.png").arg(QString::fromLatin1(message.Name)).arg(width)));
    }
}

std::string ScreenName(const ::testing::TestParamInfo<std::tuple<Message, int>>& info)
{
    return std::string(std::get<0>(info.param).Name) + "_" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Pages, ScreenWidths,
                         ::testing::Combine(::testing::ValuesIn(kMessages), ::testing::Values(579, 800, 1280)),
                         ScreenName);

// The text of each page of a PDF, through pdftotext (poppler-utils).
QStringList PdfPages(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QStringList();
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringList();
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar(u'\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The last line of a page that holds text.
QString LastLine(const QString& page)
{
    const QStringList lines = page.split(u'\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->trimmed().isEmpty())
            return it->simplified();
    return QString();
}

class Printed : public ::testing::TestWithParam<Message> {};

TEST_P(Printed, KeepsHeadingsWithContentAndTiesEveryPageToTheMessage)
{
    const Message& message = GetParam();
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Load(message, 800)) << message.File;
    QWebEnginePage* page = loaded.Page();

    // The print rules switched on for the screen, at the width of A4 less its margins
    // (190 mm at 96 px an inch): the layout of the printed page.
    loaded.View->resize(718, 700);
    EXPECT_EQ(RunScript(page, R"JS(
      window.printRules = [];
      for (const sheet of document.styleSheets)
        for (const rule of sheet.cssRules)
          if (rule.media && rule.media.mediaText === 'print') {
            rule.media.appendMedium('screen');
            window.printRules.push(rule);
          }
      window.printRules.length;
    )JS").toInt(), 1) << "one block of print rules";
    bool resized = false;
    QTimer::singleShot(300, [&] { resized = true; });
    WaitFor(resized);
    EXPECT_EQ(Problems(page, kNothingCut), QStringList());
    EXPECT_EQ(Problems(page, kNothingSplit), QStringList());

    // The print sizes hold on the cells themselves: quirks mode does not pass the
    // body's size into tables.
    const QString sizes = RunScript(page, R"JS(
      const pt = el => el ? (parseFloat(getComputedStyle(el).fontSize) * 0.75).toFixed(1) : '-';
      JSON.stringify([pt(document.querySelector('table.lista span.Wartosc, table.podmioty span.Wartosc')),
                      pt(document.querySelector('table.towary tbody span.Wartosc')),
                      pt(document.querySelector('table.lista span.OpisWart'))]);
    )JS").toString();
    RunScript(page, "for (const rule of window.printRules) rule.media.deleteMedium('screen'); 0;");
    const QJsonArray measured = QJsonDocument::fromJson(sizes.toUtf8()).array();
    ASSERT_EQ(measured.size(), 3);
    EXPECT_EQ(measured[0].toString(), QStringLiteral("9.9")) << "summary values in print (90 % of 11 pt)";
    EXPECT_EQ(measured[1].toString(), QStringLiteral("9.0")) << "goods values in print (90 % of 10 pt)";
    if (measured[2].toString() != QStringLiteral("-")) {
        EXPECT_EQ(measured[2].toString(), QStringLiteral("7.7")) << "labels in print (70 % of 11 pt)";
    }

    std::unique_ptr<QTemporaryDir> scratch = ScratchDir();
    const QString keep = KeepFolder();
    const QString pdf = keep.isEmpty() ? scratch->filePath(QStringLiteral("page.pdf"))
                                       : QDir(keep).filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(message.Name)));
    bool finished = false, ok = false;
    QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, [&](const QString&, bool success) {
        ok = success;
        finished = true;
    });
    page->printToPdf(pdf, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    ASSERT_TRUE(WaitFor(finished)) << "printing did not finish";
    ASSERT_TRUE(ok);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 594.95996 841.91998]") || bytes.contains("/MediaBox [0 0 595"));

    const QStringList pages = PdfPages(pdf);
    ASSERT_FALSE(pages.isEmpty()) << "no text from pdftotext (poppler-utils installed?)";
    const QString mrn = QString::fromLatin1(message.Mrn);
    for (int i = 0; i < pages.size(); ++i) {
        const QString last = LastLine(pages[i]);
        for (const char* heading : {"Podsumowanie zgłoszenia:", "Pozycje towarowe:", "Kod CN", "Wart. stat.", "Inne"})
            EXPECT_FALSE(last.endsWith(QString::fromUtf8(heading)))
                << "page " << i + 1 << " of " << pages.size() << " ends with \"" << last.toStdString() << '"';
        EXPECT_TRUE(pages[i].contains(mrn)) << "page " << i + 1 << " does not carry the MRN";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, Printed, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
