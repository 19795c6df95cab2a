// The pages as a user sees them in the web view: at the panel's designed width of
// 579 px, at 800 and at 1280 px nothing scrolls sideways or is cut, no number,
// identifier, label, legal form or found state is split across lines and no label
// parts from its value; the code column leaves the description the room, and at
// 1280 px the control results the room the numbers do not use; printed to A4, no
// page ends with a heading or a bare table header, every page after the first
// carries the MRN, a note stays on its section's page, a continued item says which
// item it continues, and tables and labels have the print sizes in quirks mode;
// invented messages of 1 to 240 items leave no page but the last nearly empty and
// part no item; and every page the goods go on to begins with their column heads,
// wherever on a page they begin.
//
// Set TAVRIX_RENDER_KEEP to a folder to keep the pictures and PDFs for a look.
#include "tests/support/test_paths.h"
#include "tests/viewer/ecs_messages.h"
#include "tests/viewer/invented_messages.h"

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
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

using namespace ecstest;
using testsupport::DataFile;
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
// The goods table's column under a heading, as a horizontal range.
function column(title) {
  const head = [...document.querySelectorAll('table.towary thead th')].find(th => textOf(th) === title);
  return head ? box(head) : null;
}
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

const Message kPrintedMessages[] = {
    {"Sample529", "IE529", "examples/IE529.xml", "24PL591010E0047813"},
    {"Sample599", "IE599", "examples/IE599.xml", "24PL581020E0009254"},
    {"Minimal529", "IE529", "tests/data/IE529_minimal.xml", "24PL591010E0000001"},
    {"Minimal599", "IE599", "tests/data/IE599_minimal.xml", "24PL591010E0000001"},
    {"Long529", "IE529", "tests/data/IE529_long.xml", "24PL591010E0099999"},
    {"Long599", "IE599", "tests/data/IE599_long.xml", "24PL592020E0099998"},
    {"Documents529", "IE529", "tests/data/IE529_documents.xml", "24PL591010E0077310"},
    {"Documents599", "IE599", "tests/data/IE599_documents.xml", "24PL591010E0077310"},
    {"Items42of529", "IE529", "examples/IE529.xml", "24PL591010E0047813", 42},
    {"Items42of599", "IE599", "examples/IE599.xml", "24PL581020E0009254", 42},
};

void PrintTo(const Message& m, std::ostream* os) { *os << m.Name; }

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
        DocPtr data = message.Items ? MakeLargeMessage(SourceFile(message.File), message.Items)
                                    : ReadXml(SourceFile(message.File));
        return data && Load(QString::fromLatin1(message.Type), data.get(), width);
    }

    bool Load(const QString& type, xmlDoc* data, int width)
    {
        StylesheetPtr style = LoadStylesheet(SourceFile(QStringLiteral("viewer/stylesheets/%1.xsl").arg(type)));
        if (!style)
            return false;
        const QByteArray html = Transform(style.get(), data);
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
      // Labels and legal forms ("Sp. z o.o.", "Sp. j.") are read as one piece too: a
      // label breaks only where it is written to (a line break between two labels
      // joined in one), and one that joins on with a comma may leave the comma at the
      // end of a line.
      for (const label of document.querySelectorAll('span.OpisWart')) {
        for (const text of label.childNodes) {
          if (text.nodeType !== Node.TEXT_NODE) continue;
          const words = document.createRange();
          words.setStart(text, text.textContent.match(/^\s*(,\s*)?/)[0].length);
          words.setEnd(text, text.textContent.length);
          if (lines(words) > 1) out.push('label split: ' + textOf(label));
        }
      }
      // What the office of exit found ("nowy dokument", "brak opakowania") is one mark.
      for (const mark of document.querySelectorAll('span.Wartosc.alarm'))
        if (lines(mark) > 1) out.push('mark split: ' + textOf(mark));
      const forms = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let node = forms.nextNode(); node; node = forms.nextNode()) {
        for (const m of node.textContent.matchAll(/[Ss]p\.[ \u00a0](?:z[ \u00a0]o\.o\.|[jkp]\.)/g)) {
          const range = document.createRange();
          range.setStart(node, m.index);
          range.setEnd(node, m.index + m[0].length);
          if (lines(range) > 1) out.push('legal form split: ' + textOf(node.parentElement));
        }
      }
      return JSON.stringify(out);
)JS";

// The code column is as wide as its widest code and, in a narrow window, never
// wider than the description beside it.
const char* kCodeColumn = R"JS(
      const out = [];
      const col = column('Kod CN');
      if (!col) return JSON.stringify(['no code column']);
      let widest = 0;
      for (const el of document.querySelectorAll('table.towary span')) {
        const b = box(el);
        if (b.width && b.left >= col.left - 0.5 && b.right <= col.right + 0.5) widest = Math.max(widest, b.right - col.left);
      }
      if (col.width - widest > 16) out.push('code column of ' + Math.round(col.width) + ' px for ' + Math.round(widest) + ' px of codes');
      if (document.documentElement.clientWidth < 700) {
        for (const row of document.querySelectorAll('table.towary tbody tr')) {
          const codes = row.querySelector('td.kody'), text = row.querySelector('div.tekst');
          if (codes && text && textOf(text) !== '' && box(codes).width > box(text).width + 0.5)
            out.push('code column of ' + Math.round(box(codes).width) + ' px beside a description of ' +
                     Math.round(box(text).width) + ' px: ' + textOf(codes));
        }
      }
      return JSON.stringify(out);
)JS";

// Where the columns of the identification block wrap, a column that begins a line
// shows no rule at the block's edge; a lone party takes the whole width; where there
// is room, a long list of documents is laid out across the row.
const char* kLayout = R"JS(
      const out = [];
      for (const cell of document.querySelectorAll('table.blok td')) {
        const c = box(cell), style = getComputedStyle(cell);
        const width = parseFloat(style.borderLeftWidth);
        if (!(width > 0) || style.borderLeftStyle === 'none' || c.height === 0) continue;
        const beside = [...cell.parentElement.children].some(o => o !== cell && box(o).right <= c.left + 1 &&
                                                              box(o).bottom > c.top + 1 && box(o).top < c.bottom - 1);
        if (beside) continue;
        let visible = 0;
        for (let up = cell.parentElement; up; up = up.parentElement)
          if (getComputedStyle(up).overflowX !== 'visible') visible = Math.max(visible, box(up).left);
        if (c.left + width > visible + 0.5) out.push('a rule at the edge before: ' + textOf(cell).slice(0, 40));
      }
      for (const table of document.querySelectorAll('table.podmioty')) {
        const cells = [...table.querySelectorAll('td')].filter(td => textOf(td) !== "");
        if (cells.length === 1 && box(cells[0]).width < 0.9 * box(table).width)
          out.push('a lone party in ' + Math.round(box(cells[0]).width) + ' of ' + Math.round(box(table).width) + ' px');
      }
      if (document.documentElement.clientWidth >= 760) {
        const kinds = ['poprzedni:', 'poprzedni (proc. gosp.):', 'wymagany:'];
        for (const row of document.querySelectorAll('table.towary tbody tr')) {
          const entries = [...row.querySelectorAll('div')].filter(d => {
            const first = d.querySelector('span.OpisWart');
            return first && d.firstElementChild === first && kinds.includes(textOf(first));
          });
          const lefts = new Set(entries.map(d => Math.round(box(d).left)));
          if (entries.length >= 10 && lefts.size < 2)
            out.push(entries.length + ' documents in one column: ' + textOf(row).slice(0, 40));
        }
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
    EXPECT_EQ(Problems(page, kCodeColumn), QStringList());
    EXPECT_EQ(Problems(page, kLayout), QStringList());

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
                         ::testing::Combine(::testing::ValuesIn(kPrintedMessages), ::testing::Values(579, 800, 1280)),
                         ScreenName);

class WideWindow : public ::testing::TestWithParam<Message> {};

TEST_P(WideWindow, GivesTheControlResultsTheRoomTheNumbersDoNotUse)
{
    // At 1280 px the identification block has room for every control result on a
    // line or two beside the numbers and the dates; the numbers' column is as wide
    // as they need.
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Load(GetParam(), 1280)) << GetParam().File;
    EXPECT_EQ(Problems(loaded.Page(), R"JS(
      const out = [];
      const results = document.querySelector('table.blok td.wyniki');
      const numbers = document.querySelector('table.blok td.lewagora');
      if (!results || !numbers) return JSON.stringify(['no control results or numbers']);
      for (const value of results.querySelectorAll('span.Wartosc'))
        if (lines(value) > 2) out.push(lines(value) + ' lines: ' + textOf(value));
      for (const note of results.querySelectorAll('span.Komentarz'))
        if (lines(note) > 1) out.push(lines(note) + ' lines: ' + textOf(note));
      let used = 0;
      for (const el of numbers.querySelectorAll('span')) used = Math.max(used, box(el).right);
      const free = box(numbers).right - parseFloat(getComputedStyle(numbers).paddingRight) - used;
      if (free > 60)
        out.push('the numbers leave ' + Math.round(free) + ' px of their column free beside results ' +
                 Math.round(box(results).width) + ' px wide');
      return JSON.stringify(out);
    )JS"), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Pages, WideWindow,
                         ::testing::Values(kPrintedMessages[0], kPrintedMessages[1], kPrintedMessages[5], kPrintedMessages[7]),
                         [](const auto& info) { return std::string(info.param.Name); });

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

// A4 less 10 mm margins all round, as the tests print.
QPageLayout A4Layout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

// The print rules switched on for the screen, at the width of A4 less its margins
// (190 mm at 96 px an inch), with no scroll bar: the layout of the printed page.
void ShowAsPrinted(LoadedPage& loaded)
{
    QWebEnginePage* page = loaded.Page();
    loaded.View->resize(718, 700);
    EXPECT_EQ(RunScript(page, R"JS(
      window.printRules = [];
      for (const sheet of document.styleSheets)
        for (const rule of sheet.cssRules)
          if (rule.media && rule.media.mediaText === 'print') {
            rule.media.appendMedium('screen');
            window.printRules.push(rule);
          }
      document.documentElement.style.overflow = 'hidden';
      window.printRules.length;
    )JS").toInt(), 1) << "one block of print rules";
    // Laid out anew once the window has its width.
    QString width;
    for (int i = 0; i < 200 && width != QStringLiteral("718"); ++i)
        width = RunScript(page, "String(document.documentElement.clientWidth)").toString();
    EXPECT_EQ(width, QStringLiteral("718"));
}

void ShowAsOnScreen(QWebEnginePage* page)
{
    RunScript(page, "for (const rule of window.printRules) rule.media.deleteMedium('screen');"
                    "document.documentElement.style.overflow = ''; 0;");
}

// The page printed to a PDF file, and the text of its pages.
QStringList Print(QWebEnginePage* page, const QString& pdf, const QPageLayout& layout = A4Layout())
{
    bool finished = false, ok = false;
    QMetaObject::Connection connection =
        QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, [&](const QString&, bool success) {
            ok = success;
            finished = true;
        });
    page->printToPdf(pdf, layout);
    const bool done = WaitFor(finished);
    QObject::disconnect(connection);
    EXPECT_TRUE(done) << "printing did not finish";
    EXPECT_TRUE(ok);
    if (!done || !ok)
        return QStringList();
    QFile file(pdf);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 594.95996 841.91998]") || bytes.contains("/MediaBox [0 0 595"));
    const QStringList pages = PdfPages(pdf);
    EXPECT_FALSE(pages.isEmpty()) << "no text from pdftotext (poppler-utils installed?)";
    return pages;
}

class Printed : public ::testing::TestWithParam<Message> {};

TEST_P(Printed, KeepsHeadingsWithContentAndTiesEveryPageToTheMessage)
{
    const Message& message = GetParam();
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Load(message, 800)) << message.File;
    QWebEnginePage* page = loaded.Page();

    ShowAsPrinted(loaded);
    EXPECT_EQ(Problems(page, kNothingCut), QStringList());
    EXPECT_EQ(Problems(page, kNothingSplit), QStringList());

    // The print sizes hold on the cells themselves, and tables take the body's size
    // (quirks mode would give them the browser's default): nothing prints smaller
    // than 8 pt.
    const QString sizes = RunScript(page, R"JS(
      const pt = el => el ? (parseFloat(getComputedStyle(el).fontSize) * 0.75).toFixed(1) : '-';
      const smallest = selector => {
        let least = '-';
        for (const el of document.querySelectorAll(selector))
          if (least === '-' || parseFloat(pt(el)) < parseFloat(least)) least = pt(el);
        return least;
      };
      JSON.stringify([pt(document.querySelector('table.lista span.Wartosc, table.podmioty span.Wartosc')),
                      pt(document.querySelector('table.towary tbody span.Wartosc')),
                      smallest('table.lista span.OpisWart, table.podmioty span.OpisWart, table.blok span.OpisWart'),
                      smallest('table.towary span.OpisWart'),
                      pt(document.body),
                      [...new Set([...document.querySelectorAll('table')].map(pt))].join(' ')]);
    )JS").toString();
    ShowAsOnScreen(page);
    const QJsonArray measured = QJsonDocument::fromJson(sizes.toUtf8()).array();
    ASSERT_EQ(measured.size(), 6);
    EXPECT_EQ(measured[0].toString(), QStringLiteral("9.9")) << "summary values in print (90 % of 11 pt)";
    EXPECT_EQ(measured[1].toString(), QStringLiteral("9.0")) << "goods values in print (90 % of 10 pt)";
    EXPECT_GE(measured[2].toString().toDouble(), 8.0) << "summary labels in print";
    EXPECT_GE(measured[3].toString().toDouble(), 8.0) << "goods labels in print";
    EXPECT_EQ(measured[4].toString(), QStringLiteral("11.0")) << "the body in print";
    EXPECT_EQ(measured[5].toString(), measured[4].toString()) << "every table at the body's size";

    std::unique_ptr<QTemporaryDir> scratch = ScratchDir();
    const QString keep = KeepFolder();
    const QString pdf = keep.isEmpty() ? scratch->filePath(QStringLiteral("page.pdf"))
                                       : QDir(keep).filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(message.Name)));
    const QStringList pages = Print(page, pdf);
    ASSERT_FALSE(pages.isEmpty());
    const QString mrn = QString::fromLatin1(message.Mrn);
    for (int i = 0; i < pages.size(); ++i) {
        const QString last = LastLine(pages[i]);
        for (const char* heading : {"Podsumowanie zgłoszenia:", "Pozycje towarowe:", "Kod CN", "Wart. stat.", "Inne"})
            EXPECT_FALSE(last.endsWith(QString::fromUtf8(heading)))
                << "page " << i + 1 << " of " << pages.size() << " ends with \"" << last.toStdString() << '"';
        EXPECT_TRUE(pages[i].contains(mrn)) << "page " << i + 1 << " does not carry the MRN";
    }

    // A page that goes on with the documents of the first item, whose numbers carry
    // "/P1-" in the samples, says which item it continues.
    int first = -1;
    for (int i = 0; i < pages.size(); ++i) {
        if (!pages[i].contains(QStringLiteral("/P1-")))
            continue;
        if (first < 0)
            first = i;
        else
            EXPECT_TRUE(pages[i].simplified().contains(QStringLiteral("poz. 1 – cd.")))
                << "page " << i + 1 << " goes on with item 1 unmarked";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, Printed, ::testing::ValuesIn(kPrintedMessages),
                         [](const auto& info) { return std::string(info.param.Name); });

// A note without a label of its own and the label of its section.
struct Note {
    const char* Section;
    QStringList Texts;   // the note's possible texts
};

const Note kNotes[] = {
    {"Miejsce składowania:", {"Bez składowania", "Towar wyprowadzany na podstawie manifestów eksportowych"}},
    {"Transport na granicy:", {"Kontenery", "Brak kontenerów"}},
};

// The page whose text holds a note or label (a whole phrase, not the start of a longer
// word or label), or -1.
int PageHolding(const QStringList& pages, const QString& text)
{
    const QRegularExpression phrase(QStringLiteral("(^|\\s)%1(?![\\w:])").arg(QRegularExpression::escape(text)));
    for (int i = 0; i < pages.size(); ++i)
        if (phrase.match(pages[i].simplified()).hasMatch())
            return i;
    return -1;
}

class NotesPrinted : public ::testing::TestWithParam<Message> {};

TEST_P(NotesPrinted, StayOnTheirSectionsPage)
{
    // A page break pushed (by content above) into the middle of the note, and into the
    // middle of its section's label: the note is printed on the label's page.
    const Message& message = GetParam();
    const QPageLayout layout = A4Layout();
    const double pageHeight = layout.paintRect(QPageLayout::Millimeter).height() * 96 / 25.4;
    std::unique_ptr<QTemporaryDir> scratch = ScratchDir();
    int checked = 0;
    for (const Note& note : kNotes) {
        for (const bool breakInNote : {true, false}) {
            LoadedPage loaded;
            ASSERT_TRUE(loaded.Load(message, 800)) << message.File;
            QWebEnginePage* page = loaded.Page();
            // Less above the summary, so that the first page ends within it.
            RunScript(page, "for (const el of document.querySelectorAll('table.blok, td.tytulowa')) el.style.display = 'none'; 0;");
            ShowAsPrinted(loaded);
            QJsonArray texts;
            for (const QString& text : note.Texts)
                texts.append(text);
            const QString script = QStringLiteral(R"JS(
              (() => {
                const texts = %1, section = %2[0];
                const note = [...document.querySelectorAll('span.Wartosc')].find(el => texts.includes(el.textContent.trim()));
                const label = [...document.querySelectorAll('span.OpisWart')].find(el => el.textContent.trim() === section);
                if (!note || !label) return JSON.stringify([]);
                const at = (%3 ? note : label).getBoundingClientRect();
                return JSON.stringify([note.textContent.trim(), (at.top + at.bottom) / 2 + window.scrollY]);
              })()
            )JS").arg(QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact)),
                      QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(note.Section)}).toJson(QJsonDocument::Compact)),
                      breakInNote ? QStringLiteral("true") : QStringLiteral("false"));
            const QJsonArray found = QJsonDocument::fromJson(RunScript(page, script).toString().toUtf8()).array();
            ShowAsOnScreen(page);
            if (found.isEmpty())
                continue;
            const QString shown = found[0].toString();
            const double middle = found[1].toDouble();
            ASSERT_LT(middle, pageHeight) << shown.toStdString() << " must lie on the first page to be moved";
            RunScript(page, QStringLiteral("const spacer = document.createElement('div');"
                                           "spacer.style.height = '%1px';"
                                           "document.querySelector('table.wydruk > tbody > tr > td').prepend(spacer); 0;")
                                .arg(pageHeight - middle, 0, 'f', 1));
            const QStringList pages =
                Print(page, scratch->filePath(QStringLiteral("notes%1.pdf").arg(checked)));
            ASSERT_FALSE(pages.isEmpty());
            const int notePage = PageHolding(pages, shown), labelPage = PageHolding(pages, QString::fromUtf8(note.Section));
            EXPECT_GE(notePage, 0) << shown.toStdString();
            EXPECT_EQ(notePage, labelPage)
                << "\"" << shown.toStdString() << "\" apart from \"" << note.Section << "\" with a break in the "
                << (breakInNote ? "note" : "label");
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no note on the page";
}

// The samples with a note of each kind.
INSTANTIATE_TEST_SUITE_P(Pages, NotesPrinted,
                         ::testing::Values(kPrintedMessages[0], kPrintedMessages[1], kPrintedMessages[6], kPrintedMessages[7]),
                         [](const auto& info) { return std::string(info.param.Name); });

// Sixteen invented messages from one item to a few hundred, as an office prints them:
// on A4 with the margins the program prints with.
struct InventedCase {
    const char* Type;
    int Number;
    int Items;
};

void PrintTo(const InventedCase& c, std::ostream* os) { *os << c.Type << " no. " << c.Number << ", " << c.Items << " items"; }

const InventedCase kInvented[] = {
    {"IE529", 1, 1},   {"IE599", 2, 1},   {"IE529", 3, 2},   {"IE599", 4, 3},   {"IE529", 5, 4},   {"IE599", 6, 5},
    {"IE529", 7, 6},   {"IE599", 8, 8},   {"IE529", 9, 10},  {"IE599", 10, 12}, {"IE529", 11, 15}, {"IE599", 12, 20},
    {"IE529", 13, 30}, {"IE599", 14, 45}, {"IE529", 15, 90}, {"IE599", 16, 240},
};

// A page may end early only where the next item, or the goods heading with the first
// item, did not fit; the items of these messages take less than half a page.
constexpr double kLeastFill = 0.5;

QPageLayout ProgramA4Layout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 12), QPageLayout::Millimeter);
}

// A word of a printed page and where it stands, in points from the page's top.
struct PrintedWord {
    QString Text;
    double Top = 0, Bottom = 0, Left = 0;
};

// The words of each page of a PDF, through pdftotext -bbox (poppler-utils).
std::vector<std::vector<PrintedWord>> PdfWords(const QString& pdf)
{
    std::vector<std::vector<PrintedWord>> pages;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return pages;
    QProcess process;
    process.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return pages;
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (auto it = item.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.emplace_back();
            continue;
        }
        if (pages.empty())
            continue;
        QString word = m.captured(4);
        word.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        pages.back().push_back({word, m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(1).toDouble()});
    }
    return pages;
}

// The pages on which a word stands.
std::set<int> PagesOf(const std::vector<std::vector<PrintedWord>>& pages, const QString& word)
{
    std::set<int> found;
    for (int i = 0; i < int(pages.size()); ++i)
        for (const PrintedWord& w : pages[i])
            if (w.Text == word)
                found.insert(i);
    return found;
}

// The lines of a printed page, top to bottom, each of the words that stand side by
// side, left to right.
QStringList PrintedLines(std::vector<PrintedWord> words)
{
    std::sort(words.begin(), words.end(), [](const PrintedWord& a, const PrintedWord& b) { return a.Top < b.Top; });
    QStringList lines;
    std::vector<PrintedWord> line;
    const auto close = [&] {
        std::sort(line.begin(), line.end(), [](const PrintedWord& a, const PrintedWord& b) { return a.Left < b.Left; });
        QStringList texts;
        for (const PrintedWord& w : line)
            texts.append(w.Text);
        lines.append(texts.join(u' '));
        line.clear();
    };
    for (const PrintedWord& w : words) {
        if (!line.empty() && w.Top - line.front().Top > 3)
            close();
        line.push_back(w);
    }
    if (!line.empty())
        close();
    return lines;
}

bool IsColumnHeads(const QString& line)
{
    return line.startsWith(u"Nr Kod CN ") && line.endsWith(u" Wart. stat.");
}

// Every page begins with the running line; on the page where the goods begin their
// heading has the column heads on the next line and the first item (`firstLot`, the
// end of its description) below; every later page has the column heads right under
// the running line; and no page has them twice, nor before the goods.
QStringList GoodsHeadsProblems(const std::vector<std::vector<PrintedWord>>& pages, const QString& mrn,
                               const QString& firstLot)
{
    static const QRegularExpression heading(QStringLiteral("^Pozycje towarowe:"));
    QStringList problems;
    int goods = -1;
    for (int i = 0; i < int(pages.size()); ++i) {
        const QStringList lines = PrintedLines(pages[i]);
        const QString page = QStringLiteral("page %1 of %2: ").arg(i + 1).arg(pages.size());
        if (lines.isEmpty() || !lines.first().contains(mrn)) {
            problems.append(page + QStringLiteral("no running line at its top"));
            continue;
        }
        const int at = int(lines.indexOf(heading));
        if (at >= 0) {
            if (goods >= 0)
                problems.append(page + QStringLiteral("the goods heading once more"));
            goods = i;
            if (at + 1 >= lines.size() || !IsColumnHeads(lines[at + 1]))
                problems.append(page + QStringLiteral("the goods heading without the column heads under it"));
            else if (!lines.mid(at + 2).join(u' ').contains(firstLot))
                problems.append(page + QStringLiteral("the column heads without the first item under them"));
        } else if (goods >= 0 && (lines.size() < 2 || !IsColumnHeads(lines[1]))) {
            problems.append(page + QStringLiteral("goes on with the goods under \"%1\"").arg(lines.value(1)));
        }
        const auto heads = std::count_if(lines.begin(), lines.end(), IsColumnHeads);
        if (heads != (goods >= 0 ? 1 : 0))
            problems.append(page + QStringLiteral("%1 lines of column heads").arg(heads));
    }
    if (goods < 0)
        problems.append(QStringLiteral("no goods heading"));
    return problems;
}

class InventedPrinted : public ::testing::TestWithParam<InventedCase> {};

TEST_P(InventedPrinted, FillsEveryPageButTheLastAndKeepsItemsWhole)
{
    // When a page ends, the next item did not fit: no page but the last is left
    // nearly empty, the goods begin where their heading and first item fit, and an
    // item (its lot on its first line, its container on its last) is never parted.
    const InventedCase& c = GetParam();
    const QString type = QString::fromLatin1(c.Type);
    const QByteArray xml = InventedMessage(type, c.Number, c.Items);
    DocPtr doc(xmlReadMemory(xml.constData(), int(xml.size()), "invented.xml", nullptr, XML_PARSE_NONET));
    ASSERT_TRUE(doc);
    ASSERT_EQ(SchemaErrors(DataFile(QStringLiteral("xsd/%1_v1-0.xsd").arg(type)), doc.get()), QStringList());

    LoadedPage loaded;
    ASSERT_TRUE(loaded.Load(type, doc.get(), 800));
    std::unique_ptr<QTemporaryDir> scratch = ScratchDir();
    const QString keep = KeepFolder();
    const QString pdf = keep.isEmpty() ? scratch->filePath(QStringLiteral("page.pdf"))
                                       : QDir(keep).filePath(QStringLiteral("Invented%1_%2.pdf").arg(c.Number).arg(c.Items));
    const QPageLayout layout = ProgramA4Layout();
    ASSERT_FALSE(Print(loaded.Page(), pdf, layout).isEmpty());
    const auto pages = PdfWords(pdf);
    ASSERT_FALSE(pages.empty());

    // How far down its printable area each page is filled.
    const QRectF area = layout.paintRect(QPageLayout::Point);
    QStringList fills;
    std::vector<double> filled;
    for (const auto& page : pages) {
        double bottom = area.top();
        for (const PrintedWord& w : page)
            bottom = std::max(bottom, w.Bottom);
        filled.push_back((bottom - area.top()) / area.height());
        fills.append(QString::number(qRound(filled.back() * 100)) + QLatin1Char('%'));
    }
    for (std::size_t i = 0; i + 1 < filled.size(); ++i)
        EXPECT_GE(filled[i], kLeastFill) << "page " << i + 1 << " of " << filled.size() << " is nearly empty; pages filled: "
                                         << fills.join(u' ').toStdString();

    for (int nr = 1; nr <= c.Items; ++nr) {
        const std::set<int> first = PagesOf(pages, InventedLot(c.Number, nr));
        const std::set<int> last = PagesOf(pages, InventedContainer(c.Number, nr));
        ASSERT_EQ(first.size(), 1u) << "item " << nr << ": its first line is on " << first.size() << " pages";
        ASSERT_EQ(last.size(), 1u) << "item " << nr << ": its last line is on " << last.size() << " pages";
        EXPECT_EQ(*first.begin(), *last.begin()) << "item " << nr << " parted between pages " << *first.begin() + 1
                                                 << " and " << *last.begin() + 1;
    }

    // The goods heading stands first above the first item, on its page, and wherever
    // it stands, an item follows it on the same page.
    int headings = 0;
    for (int i = 0; i < int(pages.size()); ++i) {
        const auto& words = pages[i];
        for (std::size_t w = 0; w + 1 < words.size(); ++w) {
            if (words[w].Text != u"Pozycje" || words[w + 1].Text != u"towarowe:")
                continue;
            const int wanted = headings++ ? 0 : 1;
            int below = 0;
            for (const PrintedWord& lot : words)
                for (int nr = 1; nr <= c.Items && !below; ++nr)
                    if (lot.Text == InventedLot(c.Number, nr) && lot.Top > words[w].Bottom && (!wanted || nr == wanted))
                        below = nr;
            EXPECT_NE(below, 0) << "the goods heading alone on page " << i + 1
                                << (wanted ? ", without the first item under it" : "");
        }
    }
    EXPECT_GE(headings, 1);

    EXPECT_EQ(GoodsHeadsProblems(pages, InventedMrn(c.Number, c.Items), InventedLot(c.Number, 1)), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Messages, InventedPrinted, ::testing::ValuesIn(kInvented),
                         [](const auto& info) {
                             return std::string(info.param.Type) + "_" + std::to_string(info.param.Items) + "items";
                         });

// The goods begin near the top of a page, where their first item runs past the page's
// end (so that they begin on the next page), or where their heading does: each time
// the pages they go on to begin with the column heads, and the page they begin on has
// them once, under their heading.
enum class GoodsStart { NearTheTop, FirstItemPastTheEnd, HeadingPastTheEnd };

std::string GoodsStartName(GoodsStart start)
{
    switch (start) {
    case GoodsStart::NearTheTop:
        return "NearTheTop";
    case GoodsStart::FirstItemPastTheEnd:
        return "FirstItemPastTheEnd";
    case GoodsStart::HeadingPastTheEnd:
        return "HeadingPastTheEnd";
    }
    return std::string();
}

class GoodsHeadsPrinted : public ::testing::TestWithParam<std::tuple<const char*, GoodsStart>> {};

TEST_P(GoodsHeadsPrinted, OpenEveryPageTheGoodsGoOnTo)
{
    const QString type = QString::fromLatin1(std::get<0>(GetParam()));
    const GoodsStart start = std::get<1>(GetParam());
    constexpr int number = 21, items = 8;
    const QByteArray xml = InventedMessage(type, number, items);
    DocPtr doc(xmlReadMemory(xml.constData(), int(xml.size()), "invented.xml", nullptr, XML_PARSE_NONET));
    ASSERT_TRUE(doc);
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Load(type, doc.get(), 800));
    QWebEnginePage* page = loaded.Page();

    // Nothing above the goods, printed once to see where their heading and first item
    // stand; then a spacer above them that puts their beginning where the case wants.
    RunScript(page, "for (const el of document.querySelectorAll('table.wydruk > tbody > tr > td > :not(table.ramka):not(table.towary)'))"
                    "  el.style.display = 'none'; 0;");
    const QPageLayout layout = ProgramA4Layout();
    std::unique_ptr<QTemporaryDir> scratch = ScratchDir();
    ASSERT_FALSE(Print(page, scratch->filePath(QStringLiteral("first.pdf")), layout).isEmpty());
    const auto unmoved = PdfWords(scratch->filePath(QStringLiteral("first.pdf")));
    ASSERT_FALSE(unmoved.empty());
    double heading = -1, firstItemEnd = -1;
    for (const PrintedWord& w : unmoved.front()) {
        if (w.Text == u"Pozycje")
            heading = w.Top;
        if (w.Text == InventedContainer(number, 1))
            firstItemEnd = w.Bottom;
    }
    ASSERT_GT(heading, 0) << "the goods begin on the first page";
    ASSERT_GT(firstItemEnd, heading) << "the first item stands on the first page";
    // Points from the top of the printable area to pixels, and the area's height.
    const double top = layout.paintRect(QPageLayout::Point).top();
    const auto pixels = [&](double points) { return (points - top) * 96 / 72; };
    const double pageHeight = layout.paintRect(QPageLayout::Point).height() * 96 / 72;
    const double spacer = start == GoodsStart::NearTheTop            ? 0
                          : start == GoodsStart::FirstItemPastTheEnd ? pageHeight - pixels(firstItemEnd) + 30
                                                                     : pageHeight - pixels(heading) - 4;
    RunScript(page, QStringLiteral("const spacer = document.createElement('div');"
                                   "spacer.style.height = '%1px';"
                                   "document.querySelector('table.wydruk > tbody > tr > td').prepend(spacer); 0;")
                        .arg(spacer, 0, 'f', 1));

    const QString keep = KeepFolder();
    const QString pdf = keep.isEmpty() ? scratch->filePath(QStringLiteral("page.pdf"))
                                       : QDir(keep).filePath(QStringLiteral("Heads%1_%2.pdf").arg(type, QString::fromStdString(GoodsStartName(start))));
    ASSERT_FALSE(Print(page, pdf, layout).isEmpty());
    const auto pages = PdfWords(pdf);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(PagesOf(pages, QStringLiteral("towarowe:")), std::set<int>{start == GoodsStart::NearTheTop ? 0 : 1})
        << "the goods begin on another page than the case wants";
    EXPECT_EQ(GoodsHeadsProblems(pages, InventedMrn(number, items), InventedLot(number, 1)), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Pages, GoodsHeadsPrinted,
                         ::testing::Combine(::testing::Values("IE529", "IE599"),
                                            ::testing::Values(GoodsStart::NearTheTop, GoodsStart::FirstItemPastTheEnd,
                                                              GoodsStart::HeadingPastTheEnd)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + GoodsStartName(std::get<1>(info.param));
                         });

} // namespace
