// Speed and memory of the viewer as a user meets them, beside a bare web view on the
// same page file (a QApplication with a QWebEngineView and nothing else):
//   1. process start to the first page painted (loadFinished and a grab of the view that
//      is not blank), the sample message, both sides whole processes;
//   2. Enter to the page painted, the sample and the 999-item message, in process, with
//      the phases of the road, against the floor: libxslt alone on the same files plus
//      the bare view's load of the same page;
//   3. memory: PSS summed over the program and its browser-engine processes once the
//      999-item page is painted, both sides whole processes;
//   4. print to PDF of the 999-item page (numbered pages included) against a bare
//      printToPdf of the same page with the same page layout.
// Medians of alternating rounds (the order flips every round) after one warm-up round.
//
//   viewer_bench [SOURCE_DIR] [ROUNDS]   (default: the current folder, 5 rounds)
#include "tests/viewer/ecs_messages.h"

#include "bench/bench_timing.h"
#include "foundation/temp_files.h"
#include "foundation/text_files.h"
#include "platform/os/process_info.h"
#include "platform/web/web_browser.h"
#include "ui/forms.h"
#include "ui/qv_bit_btn.h"
#include "ui/qv_edit.h"
#include "ui/message_boxes.h"
#include "viewer/message_types.h"
#include "viewer/stylesheet_resources.h"
#include "viewer/window/main_window.h"
#include "viewer/window/window_units.h"
#include "viewer/xml_document.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const QMarginsF MarginsMm(10, 10, 10, 12);

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void WaitFor(const std::function<bool()>& condition, int ms = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Painted: some pixel of the view is neither white nor the first pixel's colour.
bool Painted(QWidget* view)
{
    const QImage image = view->grab().toImage();
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb p = image.pixel(x, y);
            if (p != first && p != qRgb(255, 255, 255))
                return true;
        }
    return false;
}

// Loads and waits for loadFinished and a painted grab.
void LoadAndPaint(QWebEngineView* view, const std::function<void()>& start)
{
    bool loaded = false;
    auto c = QObject::connect(view->page(), &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
    start();
    WaitFor([&] { return loaded; });
    QObject::disconnect(c);
    WaitFor([&] { return Painted(view); }, 20000);
}

// PSS in kB of the process and every process below it.
long long PssTree(qint64 pid)
{
    long long kb = 0;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly))
        for (const QByteArray& line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                kb += line.mid(4).trimmed().split(' ').first().toLongLong();
    QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile children(tasks.next() + QStringLiteral("/children"));
        if (children.open(QIODevice::ReadOnly))
            for (const QByteArray& c : children.readAll().simplified().split(' '))
                if (!c.isEmpty())
                    kb += PssTree(c.toLongLong());
    }
    return kb;
}

void Report(bool pss)
{
    std::printf("painted\n");
    if (pss)
        std::printf("pss %lld\n", PssTree(QCoreApplication::applicationPid()));
    std::fflush(stdout);
}

// --- the children: whole processes ---------------------------------------------------------

int ChildOurs(char** argv, const QString& message, bool pss)
{
    SetCommandLineArguments(QStringList{QString::fromLocal8Bit(argv[0]), message, QStringLiteral("-p")});
    int one = 1;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(one, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrix"));
    PodmianaKomunikatu = [](const QString& t, TMsgDlgType, TMsgDlgButtons, int32_t) {
        std::fprintf(stderr, "box: %s\n", qPrintable(t));
        return mrOk;
    };
    TUnitsRunning units(UnitsThroughViewer(), true);
    std::unique_ptr<TOknoECS> window(Utworz<TOknoECS>());
    window->show();
    QWebEngineView* view = window->browser->View();
    WaitFor([&] { return !view->page()->isLoading() && !window->browser->Title().isEmpty(); });
    WaitFor([&] { return Painted(view); }, 20000);
    Report(pss);
    return 0;
}

int ChildBare(char** argv, const QString& page, bool pss)
{
    int one = 1;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(one, argv);
    QWebEngineView view;
    view.resize(579, 306);
    view.show();
    LoadAndPaint(&view, [&] { view.load(QUrl::fromLocalFile(page)); });
    Report(pss);
    return 0;
}

struct ChildFigures {
    double Ms = -1;
    long long Pss = -1;
};

ChildFigures RunChild(const QStringList& args)
{
    ChildFigures f;
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), args);
    QByteArray out;
    while (!out.contains("painted") && child.waitForReadyRead(120000))
        out += child.readAllStandardOutput();
    f.Ms = Ms(clock);
    if (args.contains(QStringLiteral("--pss"))) {
        while (!out.contains("pss ") && child.waitForReadyRead(30000))
            out += child.readAllStandardOutput();
        while (!out.endsWith('\n') && child.waitForReadyRead(5000))
            out += child.readAllStandardOutput();
        const qsizetype at = out.indexOf("pss ");
        if (at >= 0)
            f.Pss = out.mid(at + 4).trimmed().split('\n').first().toLongLong();
    }
    child.kill();
    child.waitForFinished(30000);
    return f;
}

void Row(const char* what, double ms, const char* includes)
{
    std::printf("  %-34s %9.1f ms   %s\n", what, ms, includes);
}

// --- in process ------------------------------------------------------------------------------

struct Road {
    double Root = 0, Unpack = 0, StyleWrite = 0, Transform = 0, PageWrite = 0, Navigate = 0;
};

// The window's road, step by step, with the same calls the window makes.
Road RoadPhases(const QString& message, const QString& xsl, const QString& page, TWebBrowser& browser)
{
    Road r;
    QElapsedTimer t;
    t.start();
    const QString resource = NazwaZasobuSzablonu(OdczytajTypDokumentu(message));
    r.Root = Ms(t);
    t.restart();
    QString stylesheet;
    RozpakujPlikZRes(resource, stylesheet);
    r.Unpack = Ms(t);
    t.restart();
    ZapiszTekstDoPliku(stylesheet, xsl);
    r.StyleWrite = Ms(t);
    t.restart();
    QString text, html;
    WczytajTekstZPliku(text, message);
    PrzeksztalcPlikXMLDoHTML(message, xsl, html, true, text);
    r.Transform = Ms(t);
    t.restart();
    ZapiszTekstDoPliku(html, page);
    r.PageWrite = Ms(t);
    t.restart();
    QString error;
    LoadAndPaint(browser.View(), [&] { browser.NavigateToFile(page, error); });
    r.Navigate = Ms(t);
    return r;
}

// libxslt alone on the same files, the page written with one write.
double TransformFloor(const QString& message, const QString& xsl, const QString& page)
{
    QElapsedTimer t;
    t.start();
    ecstest::StylesheetPtr style = ecstest::LoadStylesheet(xsl);
    ecstest::DocPtr doc = ecstest::ReadXml(message);
    const QByteArray bytes = ecstest::Transform(style.get(), doc.get());
    QFile out(page);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(bytes);
    out.close();
    return Ms(t);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--ours") == 0)
        return ChildOurs(argv, QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "--pss") == 0);
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0)
        return ChildBare(argv, QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "--pss") == 0);

    const QString sourceDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const int rounds = argc > 2 ? std::max(3, atoi(argv[2])) : 5;
    int one = 1;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(one, argv);
    PodmianaKomunikatu = [](const QString& t, TMsgDlgType, TMsgDlgButtons, int32_t) {
        std::fprintf(stderr, "box: %s\n", qPrintable(t));
        return mrOk;
    };
    TUnitsRunning units(UnitsThroughViewer(), true);

    QTemporaryDir scratch;
    const QString sample = QDir(sourceDir).filePath(QStringLiteral("examples/IE529.xml"));
    const QString large = scratch.filePath(QStringLiteral("IE529_999.xml"));
    {
        ecstest::DocPtr doc = ecstest::MakeLargeMessage(sample, 999);
        if (!doc || xmlSaveFormatFileEnc(QFile::encodeName(large).constData(), doc.get(), "UTF-8", 0) < 0) {
            std::fprintf(stderr, "cannot make the 999-item message from %s\n", qPrintable(sample));
            return 1;
        }
    }
    const QString xsl = scratch.filePath(QStringLiteral("SzablPodgl_b.tmp"));
    const QString page = scratch.filePath(QStringLiteral("PlikWynik_b.tmp"));
    const QString floorPage = scratch.filePath(QStringLiteral("floor.html"));
    const QString barePage = scratch.filePath(QStringLiteral("bare.html"));

    // 1. Start to the first page painted.
    {
        TWebBrowser browser;
        RoadPhases(sample, xsl, page, browser);
        browser.RemovePageLink();
        QFile::remove(barePage);
        QFile::copy(page, barePage);
    }
    const std::vector<double> start = bench::AlternateFigures(
        {[&] { return RunChild({QStringLiteral("--ours"), sample, QStringLiteral("--time")}).Ms; },
         [&] { return RunChild({QStringLiteral("--bare"), barePage, QStringLiteral("--time")}).Ms; }},
        rounds);
    std::printf("Start to the first page painted, IE529 sample, whole processes (medians of %d rounds):\n", rounds);
    Row("tavrix", start[0], "start, units, window, load from argv, page painted");
    Row("bare view", start[1], "start, QApplication + QWebEngineView, the same page painted");
    std::printf("  %-52s %6.0f ms  (goal <= 100 ms)  %s\n\n", "tavrix - bare view", start[0] - start[1],
                start[0] - start[1] <= 100 ? "met" : "MISSED");

    // 2. Enter to the page, in process.
    std::unique_ptr<TOknoECS> window(Utworz<TOknoECS>());
    window->resize(1024, 768);
    window->show();
    QWebEngineView bare;
    bare.resize(window->browser->size());
    bare.show();
    TWebBrowser phasesView;
    phasesView.resize(window->browser->size());
    phasesView.show();
    for (const auto& [label, message] : {std::pair{"IE529 sample", sample}, std::pair{"IE529, 999 items", large}}) {
        // The bare view loads the very page the window shows.
        window->edNazwaPliku->setText(message);
        uint16_t key = VK_RETURN;
        window->edNazwaPlikuKeyDown(nullptr, key, 0);
        QFile::remove(barePage);
        QFile::copy(window->NazwaPlikuHTML, barePage);
        std::vector<Road> roads;
        std::vector<double> floorXslt, floorLoad;
        const std::vector<double> figures = bench::AlternateFigures(
            {[&] {
                 QElapsedTimer t;
                 t.start();
                 LoadAndPaint(window->browser->View(), [&] {
                     window->edNazwaPliku->setText(message);
                     uint16_t k = VK_RETURN;
                     window->edNazwaPlikuKeyDown(nullptr, k, 0);
                 });
                 return Ms(t);
             },
             [&] {
                 const double x = TransformFloor(message, xsl, floorPage);
                 QElapsedTimer t;
                 t.start();
                 LoadAndPaint(&bare, [&] { bare.load(QUrl::fromLocalFile(barePage)); });
                 floorXslt.push_back(x);
                 floorLoad.push_back(Ms(t));
                 return x + Ms(t);
             },
             [&] {
                 roads.push_back(RoadPhases(message, xsl, page, phasesView));
                 return 0.0;
             }},
            rounds);
        auto med = [&](double Road::*field) {
            std::vector<double> v;
            for (const Road& r : roads)
                v.push_back(r.*field);
            return bench::Median(v);
        };
        std::printf("Enter to the page painted, %s (in process, medians):\n", label);
        Row("window: Enter to painted", figures[0], "the window's own Enter, to a painted view");
        Row("  root name", med(&Road::Root), "the type reader stops at the root element");
        Row("  unpack", med(&Road::Unpack), "the stylesheet resource inflated");
        Row("  stylesheet write", med(&Road::StyleWrite), "whole-file save of the stylesheet");
        Row("  transform", med(&Road::Transform), "read the XML text, parse both, transform, decode");
        Row("  page write", med(&Road::PageWrite), "whole-file save of the page");
        Row("  navigation", med(&Road::Navigate), "link, load, painted");
        Row("floor: libxslt", bench::Median(floorXslt), "parse both files, compile, transform, one write");
        Row("floor: bare view load", bench::Median(floorLoad), "QWebEngineView loads the same page, painted");
        bench::PrintRatio("Enter to page, window / floor", figures[0] / figures[1], 1.1, false);
        std::printf("\n");
    }

    // 3. Memory after the 999-item page.
    {
        TWebBrowser browser;
        RoadPhases(large, xsl, page, browser);
        QFile::remove(barePage);
        QFile::copy(page, barePage);
        browser.RemovePageLink();
    }
    std::vector<double> pssOurs, pssBare;
    bench::AlternateFigures({[&] {
                                 pssOurs.push_back(double(RunChild({QStringLiteral("--ours"), large, QStringLiteral("--pss")}).Pss));
                                 return 0.0;
                             },
                             [&] {
                                 pssBare.push_back(double(RunChild({QStringLiteral("--bare"), barePage, QStringLiteral("--pss")}).Pss));
                                 return 0.0;
                             }},
                            rounds);
    std::printf("Memory once the 999-item page is painted (PSS over the process and its engine processes):\n");
    std::printf("  %-34s %9.0f kB\n  %-34s %9.0f kB\n", "tavrix", bench::Median(pssOurs), "bare view",
                bench::Median(pssBare));
    bench::PrintRatio("PSS, tavrix / bare view", bench::Median(pssOurs) / bench::Median(pssBare), 1.1, false);
    std::printf("\n");

    // 4. Print to PDF of the 999-item page.
    window->edNazwaPliku->setText(large);
    uint16_t key = VK_RETURN;
    window->edNazwaPlikuKeyDown(nullptr, key, 0);
    WaitFor([&] { return !window->browser->View()->page()->isLoading(); });
    LoadAndPaint(&bare, [&] { bare.load(QUrl::fromLocalFile(barePage)); });
    const QString pdfOurs = scratch.filePath(QStringLiteral("ours.pdf"));
    const QString pdfBare = scratch.filePath(QStringLiteral("bare.pdf"));
    TWebBrowser::SetPrintDialogSource([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfOurs);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, MarginsMm,
                                          QPageLayout::Millimeter));
        return true;
    });
    int failures = 0;
    const std::vector<double> print = bench::AlternateFigures(
        {[&] {
             QElapsedTimer t;
             t.start();
             bool done = false;
             window->browser->PrintWithPrompt(QStringLiteral("Strona %1 z %2"), [&](const QString& e) {
                 failures += !e.isEmpty();
                 done = true;
             });
             WaitFor([&] { return done; });
             return Ms(t);
         },
         [&] {
             QElapsedTimer t;
             t.start();
             bool done = false;
             auto c = QObject::connect(bare.page(), &QWebEnginePage::pdfPrintingFinished, [&](const QString&, bool ok) {
                 failures += !ok;
                 done = true;
             });
             bare.page()->printToPdf(pdfBare, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, MarginsMm,
                                                          QPageLayout::Millimeter));
             WaitFor([&] { return done; });
             QObject::disconnect(c);
             return Ms(t);
         }},
        rounds);
    QProcess info;
    info.start(QStringLiteral("pdffonts"), {pdfOurs});
    info.waitForFinished(30000);
    const bool vector = info.readAllStandardOutput().split('\n').size() > 3;
    std::printf("Print to PDF, 999-item page (A4, margins 10/10/10/12 mm):\n");
    Row("tavrix", print[0], "render to PDF, number the pages, write the chosen file");
    Row("bare printToPdf", print[1], "render to PDF");
    std::printf("  %lld bytes; text in fonts (vector): %s; failed prints: %d\n",
                static_cast<long long>(QFileInfo(pdfOurs).size()),
                vector ? "yes" : "NO", failures);
    bench::PrintRatio("print, tavrix / bare printToPdf", print[0] / print[1], 1.1, false);
    TWebBrowser::SetPrintDialogSource({});
    window.reset();
    return 0;
}
