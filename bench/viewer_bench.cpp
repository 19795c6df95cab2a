// Speed and memory of the viewer as a user meets them, beside a bare web view on the
// same page file:
//   1. process start to the first page painted (loadFinished and a grab of the view that
//      is not blank), the sample message: the program itself (tavrix, with and without
//      its start-up notice) against viewer_bench_bare (a QApplication with a
//      QWebEngineView and nothing else), whole processes timed by the same probe
//      (viewer_probe.cpp, put into both with LD_PRELOAD), with the split of each start;
//   2. Enter to the page painted, the sample and the 999-item message, in process, with
//      the phases of the road, against the floor: libxslt alone on the same files plus
//      the bare view's load of the same page; and for each view, the CPU time and page
//      faults of its renderer process over the load (counts swing less than times on a
//      shared machine); every load starts once the engine is quiet after the last one;
//   3. memory: PSS summed over the program and its browser-engine processes once the
//      999-item page is painted, the same two programs;
//   4. print to PDF of the 999-item page (numbered pages included) against a bare
//      printToPdf of the same page with the same page layout.
// Medians of alternating rounds (the order flips every round) after one warm-up round.
//
//   viewer_bench [SOURCE_DIR] [ROUNDS] [PARTS]
//   (default: the current folder, 11 rounds, parts "1234"; "13" runs the start and the memory only)
#include "bench/view_painted.h"
#include "tests/support/process_memory.h"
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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <functional>
#include <map>

namespace {

const QMarginsF MarginsMm(10, 10, 10, 12);

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Waits as the program's own loop does, asleep between events (a tick looks at the
// condition every 5 ms): a loop that never sleeps would take a core from the engine.
void WaitFor(const std::function<bool()>& condition, int ms = 120000)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(5);
    while (!condition() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// A plain view shows each page as a new one, as the window does (a load of the address
// it shows would be a reload, which keeps the scroll position).
QUrl FreshUrl(const QString& file)
{
    static int loads = 0;
    QUrl url = QUrl::fromLocalFile(file);
    url.setQuery(QString::number(++loads));
    return url;
}

// CPU time (user + system, ms) and minor page faults of one process, from /proc, and the
// CPU time of each of its threads (ns): the process's own count is in clock ticks of
// 10 ms, as coarse as the whole load of a small page.
struct ProcessUse {
    double CpuMs = 0, Faults = 0;
    std::map<qint64, double> ThreadNs;
};

ProcessUse UseOf(qint64 pid)
{
    ProcessUse use;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return use;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis, from the state on.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13)
        return use;
    use.Faults = f[7].toDouble();
    use.CpuMs = (f[11].toDouble() + f[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + QLatin1Char('/') + thread + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            use.ThreadNs[thread.toLongLong()] = schedstat.readAll().split(' ').value(0).toDouble();
    }
    return use;
}

// CPU time (ms) from one reading of a process to a later one: by thread where they could
// be read (a thread that ended meanwhile is left out, one that began counts from
// nothing), else by the process's clock ticks.
double CpuMsBetween(const ProcessUse& before, const ProcessUse& after)
{
    if (after.ThreadNs.empty())
        return after.CpuMs - before.CpuMs;
    double ns = 0;
    for (const auto& [thread, spent] : after.ThreadNs) {
        const auto earlier = before.ThreadNs.find(thread);
        ns += spent - (earlier != before.ThreadNs.end() ? earlier->second : 0);
    }
    return ns / 1e6;
}

// CPU time (ms) of a process and every process below it (the engine's helpers).
double TreeCpuMs(qint64 pid)
{
    double ms = 0;
    for (const qint64 process : testsupport::ProcessTree(pid))
        ms += UseOf(process).CpuMs;
    return ms;
}

// Waits until the engine has finished with the last load: after a large page is painted
// its renderer goes on (the rest of the page, the earlier page's memory) for from a
// fraction of a second to several seconds of CPU, which would otherwise fall into the
// next side's load. Quiet: two turns of 250 ms in which the process and its engine
// processes spent less than 30 ms.
void WaitForQuietEngine()
{
    const qint64 self = QCoreApplication::applicationPid();
    QElapsedTimer clock;
    clock.start();
    double last = TreeCpuMs(self);
    for (int quiet = 0; quiet < 2 && clock.elapsed() < 20000;) {
        QElapsedTimer turn;
        turn.start();
        WaitFor([&] { return turn.elapsed() >= 250; });
        const double now = TreeCpuMs(self);
        quiet = now - last < 30 ? quiet + 1 : 0;
        last = now;
    }
}

// One load as the user meets it, and what the page's engine process spent on it: times
// on a shared machine swing with its load, the renderer's CPU time and page faults much
// less.
struct Load {
    double Loaded = 0, Painted = 0, RendererCpu = 0, RendererFaults = 0;
};

// Loads and waits for loadFinished and a painted grab.
Load LoadAndPaint(QWebEngineView* view, const std::function<void()>& start)
{
    Load figures;
    bool loaded = false;
    auto c = QObject::connect(view->page(), &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
    const qint64 renderer = view->page()->renderProcessPid();
    const ProcessUse before = UseOf(renderer);
    QElapsedTimer t;
    t.start();
    start();
    WaitFor([&] { return loaded; });
    figures.Loaded = Ms(t);
    QObject::disconnect(c);
    WaitFor([&] { return Painted(view); }, 20000);
    figures.Painted = Ms(t);
    // A renderer started by this load counts from nothing.
    const qint64 now = view->page()->renderProcessPid();
    const ProcessUse after = UseOf(now);
    figures.RendererCpu = CpuMsBetween(now == renderer ? before : ProcessUse(), after);
    figures.RendererFaults = after.Faults - (now == renderer ? before.Faults : 0);
    return figures;
}

double MedianOf(const std::vector<Load>& loads, double Load::*field)
{
    std::vector<double> v;
    for (const Load& l : loads)
        v.push_back(l.*field);
    return bench::Median(v);
}

// --- whole processes ---------------------------------------------------------------------

long long Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// What the probe saw in one child, in ms from just before the child was started.
struct Stamps {
    double App = -1, Loop = -1, Loaded = -1, Painted = -1;
    long long Pss = -1;
    int Width = 0, Height = 0;
};

// Starts the program with the probe, reads its stamps until the page is painted (and
// its PSS, when asked), then ends it (SIGTERM: the program removes its files).
Stamps RunChild(const QString& program, const QStringList& args, const QString& title, bool pss,
                const QString& scratch)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TAVRIX_VIEW_PROBE));
    env.insert(QStringLiteral("TAVRIX_BENCH_TITLE"), title);
    if (pss)
        env.insert(QStringLiteral("TAVRIX_BENCH_PSS"), QStringLiteral("1"));
    // The program's folders (temporary files, data, settings) in the scratch folder.
    for (const char* name : {"TMPDIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = scratch + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(dir);
        env.insert(QString::fromLatin1(name), dir);
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setStandardErrorFile(QProcess::nullDevice());
    Stamps st;
    const long long start = Now();
    child.start(program, args);
    QByteArray out;
    // The probe's last line: the view's height, or its PSS when asked.
    auto done = [&] { return out.contains(pss ? "pss " : "height ") && out.endsWith('\n'); };
    while (!done() && child.waitForReadyRead(120000))
        out += child.readAllStandardOutput();
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 2)
            continue;
        const long long v = f[1].toLongLong();
        const double ms = double(v - start) / 1e6;
        if (f[0] == "app")
            st.App = ms;
        else if (f[0] == "loop")
            st.Loop = ms;
        else if (f[0] == "loaded")
            st.Loaded = ms;
        else if (f[0] == "painted")
            st.Painted = ms;
        else if (f[0] == "pss")
            st.Pss = v;
        else if (f[0] == "width")
            st.Width = int(v);
        else if (f[0] == "height")
            st.Height = int(v);
    }
    child.terminate();
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished(10000);
    }
    return st;
}

// Medians of the stamps of each side, in alternating rounds.
struct Side {
    const char* Name;
    QString Program;
    QStringList Args;
    std::vector<Stamps> Runs;

    double Median(double Stamps::*field) const
    {
        std::vector<double> v;
        for (const Stamps& s : Runs)
            v.push_back(s.*field);
        return bench::Median(v);
    }
    double MedianPss() const
    {
        std::vector<double> v;
        for (const Stamps& s : Runs)
            v.push_back(double(s.Pss));
        return bench::Median(v);
    }
};

void RunSides(std::vector<Side>& sides, const QString& title, bool pss, const QString& scratch, int rounds)
{
    std::vector<std::function<double()>> runs;
    for (Side& side : sides)
        runs.push_back([&side, &title, pss, &scratch] {
            side.Runs.push_back(RunChild(side.Program, side.Args, title, pss, scratch));
            return side.Runs.back().Painted;
        });
    bench::AlternateFigures(runs, rounds);
    // The warm-up round is not counted.
    for (Side& side : sides)
        side.Runs.erase(side.Runs.begin());
}

void PrintSplit(const std::vector<Side>& sides)
{
    std::printf("  %-22s %9s %9s %9s %9s   %s\n", "ms from process start", "app", "loop", "loaded", "painted",
                "view");
    for (const Side& side : sides)
        std::printf("  %-22s %9.1f %9.1f %9.1f %9.1f   %dx%d\n", side.Name, side.Median(&Stamps::App),
                    side.Median(&Stamps::Loop), side.Median(&Stamps::Loaded), side.Median(&Stamps::Painted),
                    side.Runs.empty() ? 0 : side.Runs.back().Width, side.Runs.empty() ? 0 : side.Runs.back().Height);
    std::printf("  (app: the application object is made; loop: its event loop runs; loaded: the view\n"
                "   has the page's title and stopped loading; painted: a grab of it is not blank)\n");
}

void Row(const char* what, double ms, const char* includes)
{
    std::printf("  %-34s %9.1f ms   %s\n", what, ms, includes);
}

// --- in process ------------------------------------------------------------------------------

struct Road {
    double Root = 0, Unpack = 0, StyleWrite = 0, Transform = 0, Navigate = 0;
    Load Browser;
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
    ZapiszTekstDoPlikuRoboczego(stylesheet, xsl);
    r.StyleWrite = Ms(t);
    t.restart();
    PrzeksztalcPlikXMLDoPlikuHTML(message, xsl, page, true);
    r.Transform = Ms(t);
    t.restart();
    QString error;
    r.Browser = LoadAndPaint(browser.View(), [&] { browser.NavigateToFile(page, error); });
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
    const QString sourceDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const int rounds = argc > 2 ? std::max(3, atoi(argv[2])) : 11;
    const QByteArray parts = argc > 3 ? QByteArray(argv[3]) : QByteArray("1234");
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
    QString sampleTitle;
    {
        TWebBrowser browser;
        RoadPhases(sample, xsl, page, browser);
        sampleTitle = browser.Title();
        browser.RemovePageLink();
        QFile::remove(barePage);
        QFile::copy(page, barePage);
    }
    const QString program = QStringLiteral(TAVRIX_PROGRAM);
    const QString bareProgram = QStringLiteral(TAVRIX_BARE_VIEW);
    if (parts.contains('1')) {
        std::vector<Side> sides = {{"tavrix", program, {sample}, {}},
                                   {"tavrix -p", program, {sample, QStringLiteral("-p")}, {}},
                                   {"bare view", bareProgram, {barePage}, {}}};
        RunSides(sides, sampleTitle, false, scratch.path(), rounds);
        std::printf("Start to the first page painted, IE529 sample, whole processes (medians of %d rounds):\n", rounds);
        Row("tavrix", sides[0].Median(&Stamps::Painted), "the program: units, window, load from argv, notice");
        Row("tavrix -p", sides[1].Median(&Stamps::Painted), "the same without the start-up notice");
        Row("bare view", sides[2].Median(&Stamps::Painted), "QApplication + QWebEngineView, the same page file");
        PrintSplit(sides);
        for (int i = 0; i < 2; ++i) {
            const double over = sides[i].Median(&Stamps::Painted) - sides[2].Median(&Stamps::Painted);
            std::printf("  %-52s %6.0f ms  (goal <= 100 ms)  %s\n",
                        i == 0 ? "tavrix - bare view" : "tavrix -p - bare view", over, over <= 100 ? "met" : "MISSED");
        }
        std::printf("\n");
    }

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
        if (!parts.contains('2'))
            break;
        // The bare view loads the very page the window shows.
        window->edNazwaPliku->setText(message);
        uint16_t key = VK_RETURN;
        window->edNazwaPlikuKeyDown(nullptr, key, 0);
        QFile::remove(barePage);
        QFile::copy(window->NazwaPlikuHTML, barePage);
        std::vector<Road> roads;
        std::vector<double> floorXslt, floorLoad;
        std::vector<Load> windowLoads, bareLoads;
        const std::vector<double> figures = bench::AlternateFigures(
            {[&] {
                 // Every side starts with the engine quiet and with the heap the window
                 // leaves after a large message (its free memory given back), so none
                 // reuses pages that another side's run left warm.
                 WaitForQuietEngine();
                 ReleaseFreeMemory();
                 QElapsedTimer t;
                 t.start();
                 windowLoads.push_back(LoadAndPaint(window->browser->View(), [&] {
                     window->edNazwaPliku->setText(message);
                     uint16_t k = VK_RETURN;
                     window->edNazwaPlikuKeyDown(nullptr, k, 0);
                 }));
                 return Ms(t);
             },
             [&] {
                 WaitForQuietEngine();
                 ReleaseFreeMemory();
                 const double x = TransformFloor(message, xsl, floorPage);
                 QElapsedTimer t;
                 t.start();
                 bareLoads.push_back(LoadAndPaint(&bare, [&] { bare.load(FreshUrl(barePage)); }));
                 floorXslt.push_back(x);
                 floorLoad.push_back(Ms(t));
                 return x + Ms(t);
             },
             [&] {
                 WaitForQuietEngine();
                 ReleaseFreeMemory();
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
        std::printf("Enter to the page painted, %s (in process, medians of %d rounds):\n", label, rounds);
        Row("window: Enter to painted", figures[0], "the window's own Enter, to a painted view");
        Row("  root name", med(&Road::Root), "the type reader stops at the root element");
        Row("  unpack", med(&Road::Unpack), "the stylesheet resource inflated");
        Row("  stylesheet write", med(&Road::StyleWrite), "whole-file save of the stylesheet");
        Row("  transform", med(&Road::Transform), "parse both, transform, serialise into the page file (whole-file save)");
        Row("  navigation", med(&Road::Navigate), "link, load, painted");
        Row("floor: libxslt", bench::Median(floorXslt), "parse both files, compile, transform, one write");
        Row("floor: bare view load", bench::Median(floorLoad), "QWebEngineView loads the same page anew, painted");
        bench::PrintRatio("Enter to page, window / floor", figures[0] / figures[1], 1.1, false);
        std::vector<Load> browserLoads;
        for (const Road& r : roads)
            browserLoads.push_back(r.Browser);
        bench::PrintRatio("navigation to painted, browser control / bare view",
                          MedianOf(browserLoads, &Load::Painted) / MedianOf(bareLoads, &Load::Painted), 1.1, false);
        std::printf("  %-30s %10s %10s %13s %12s\n", "the page's engine, medians", "loaded ms", "painted ms",
                    "renderer CPU", "page faults");
        for (const auto& [name, loads] : {std::pair{"window (from Enter)", &windowLoads},
                                          std::pair{"bare view (from load)", &bareLoads},
                                          std::pair{"browser control (from load)", &browserLoads}})
            std::printf("  %-30s %10.1f %10.1f %10.1f ms %12.0f\n", name, MedianOf(*loads, &Load::Loaded),
                        MedianOf(*loads, &Load::Painted), MedianOf(*loads, &Load::RendererCpu),
                        MedianOf(*loads, &Load::RendererFaults));
        std::printf("  (loaded: loadFinished; painted: a grab of the view is not blank; renderer CPU and page\n"
                    "   faults: the view's renderer process from the start of the load to painted)\n");
        std::printf("  %-52s %6.2f x   (renderer CPU)  %6.2f x   (page faults)\n", "window / bare view",
                    MedianOf(windowLoads, &Load::RendererCpu) / MedianOf(bareLoads, &Load::RendererCpu),
                    MedianOf(windowLoads, &Load::RendererFaults) / MedianOf(bareLoads, &Load::RendererFaults));
        std::printf("\n");
    }

    // 3. Memory after the 999-item page.
    QString largeTitle;
    {
        TWebBrowser browser;
        RoadPhases(large, xsl, page, browser);
        largeTitle = browser.Title();
        QFile::remove(barePage);
        QFile::copy(page, barePage);
        browser.RemovePageLink();
    }
    if (parts.contains('3')) {
        std::vector<Side> sides = {{"tavrix", program, {large}, {}}, {"bare view", bareProgram, {barePage}, {}}};
        RunSides(sides, largeTitle, true, scratch.path(), rounds);
        std::printf("Memory once the 999-item page is painted (PSS over the process and its engine processes,\n"
                    "medians of %d rounds):\n", rounds);
        std::printf("  %-34s %9.0f kB   %s\n  %-34s %9.0f kB   %s\n", "tavrix", sides[0].MedianPss(),
                    "the program, its notice shown", "bare view", sides[1].MedianPss(),
                    "QApplication + QWebEngineView, the same page file");
        PrintSplit(sides);
        bench::PrintRatio("PSS, tavrix / bare view", sides[0].MedianPss() / sides[1].MedianPss(), 1.1, false);
        std::printf("\n");
    }

    // 4. Print to PDF of the 999-item page.
    if (!parts.contains('4'))
        return 0;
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
