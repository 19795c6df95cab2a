// Speed of the IE529 page, file to file: the window's road from the stylesheet file on
// (the entry point PrzeksztalcPlikXMLDoPlikuHTML, which writes the page into its file as
// the window has it written) on the 999-item release for export, beside
//   - the same transform through libxslt directly (the floor: read both files, compile,
//     apply, write the page into its file as it is made), in process, cold (the first
//     call of a fresh process) and warm (later calls);
//   - xsltproc --nonet -o as a whole process, against a whole process that runs our
//     road once, both in the same condition: the headline with transparent large pages
//     off in each (through the wrapper large_pages_off, which switches them off for the
//     one process it becomes); beside it, for reference, both as the system gives them,
//     and both with the C library's heap in large pages (GLIBC_TUNABLES=
//     glibc.malloc.hugetlb=1 in that process's environment). While each process runs,
//     its /proc status and memory are read: a row whose condition did not hold says so
//     (large pages off: none seen switched on or in use; the heap in large pages: some
//     in use in each process). These rows run three times the rounds, and their ratio
//     is the median of the rounds' ratios, in wall time and in CPU time;
//   - the resident memory after the large message, before and after the return of free
//     memory that the window makes after a large message (ReleaseFreeMemory);
//   - whole processes as in the headline on releases of 10 and 100 items, their
//     condition read the same way.
// Every side reads the same stylesheet file (the built-in one, unpacked once) and data
// file and writes a page file, which in each round has to be libxslt's bytes (made in
// this process beforehand).
// Figures are medians of alternating rounds (the order flips every round) after one
// round to warm up. A child that exits non-zero, is killed, writes no page or another
// page, or (as a whole process) is never seen running, enters no median: its row says
// how many rounds failed, and a ratio takes only the rounds in which both sides ran
// correctly.
//
// Then hostile messages, each beside a release for export of the same size, every call
// in a fresh process (load and transform through the entry point, with its peak memory):
// an internal entity of N characters used N times in an attribute (32 KB and 650 KB) and
// an element with 200 000 attributes (3 MB). Goal: no more than 2 s and 300 MB beyond
// what the message of the same size costs.
//
//   transform_bench [SOURCE_DIR] [ROUNDS] [hostile]   (default: the current folder, 15
//   rounds; "hostile": the hostile messages only)
#include "tests/support/process_memory.h"
#include "tests/viewer/ecs_messages.h"

#include "bench/bench_timing.h"
#include "foundation/text_conversion.h"
#include "foundation/text_files.h"
#include "platform/os/files.h"
#include "platform/os/process_info.h"
#include "platform/xml/attribute_count.h"
#include "viewer/stylesheet_resources.h"
#include "viewer/viewer_units.h"
#include "viewer/xml_document.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <libxml/xmlsave.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace ecstest;
using testsupport::OwnStatusKb;
using testsupport::ProcFigure;

namespace {

// The window's road for one file from the stylesheet file on (the built-in stylesheet is
// unpacked into it once beforehand; viewer_bench times that step): the entry point, which
// writes the page into its file as the transform makes it (a whole-file save, not
// flushed to the disk).
bool Product(const QString& data, const QString& xsl, const QString& page)
{
    return PrzeksztalcPlikXMLDoPlikuHTML(data, xsl, page, false);
}

// The floor: libxslt alone on the stylesheet file (written once by the caller), the page
// written into its file as it is made, as xsltproc does.
bool Floor(const QString& data, const QString& xsl, const QString& page)
{
    InitXml();
    xmlDoc* styleDoc = xmlReadFile(QFile::encodeName(xsl).constData(), nullptr, XML_PARSE_NONET);
    DocPtr doc(xmlReadFile(QFile::encodeName(data).constData(), nullptr, XML_PARSE_NONET));
    if (!styleDoc || !doc) {
        xmlFreeDoc(styleDoc);
        return false;
    }
    StylesheetPtr style(xsltParseStylesheetDoc(styleDoc));
    if (!style)
        return false;
    DocPtr result(xsltApplyStylesheet(style.get(), doc.get(), nullptr));
    return result && xsltSaveResultToFilename(QFile::encodeName(page).constData(), result.get(), style.get(), 0) > 0;
}

// How a whole process of one row runs: large pages off (through the wrapper), as the
// system gives them, or with the C library's heap in large pages (its tunable).
enum class Pages { Off, System, HeapTunable };

// A condition's name in the rows, and how a process is put in it.
struct PagesText {
    const char* Name;
    const char* How;
};

PagesText Describe(Pages pages)
{
    switch (pages) {
    case Pages::Off:
        return {"large pages off", "through large_pages_off (prctl PR_SET_THP_DISABLE, for that process alone)"};
    case Pages::System:
        return {"system's large pages", "no setting"};
    case Pages::HeapTunable:
        return {"heap in large pages", "GLIBC_TUNABLES=glibc.malloc.hugetlb=1 in its environment"};
    }
    return {"", ""};
}

// Why a child's run does not count; such a run enters no median.
enum class Failure { None, NotStarted, Killed, ExitedNonZero, NotSeen, NoPage, WrongPage };

const char* FailureText(Failure failure)
{
    switch (failure) {
    case Failure::None: return "";
    case Failure::NotStarted: return "did not start";
    case Failure::Killed: return "killed";
    case Failure::ExitedNonZero: return "exited non-zero";
    case Failure::NotSeen: return "not seen";
    case Failure::NoPage: return "no page";
    case Failure::WrongPage: return "wrong page";
    }
    return "";
}

Failure ExitFailure(const QProcess& process)
{
    if (process.exitStatus() != QProcess::NormalExit)
        return Failure::Killed;
    return process.exitCode() == 0 ? Failure::None : Failure::ExitedNonZero;
}

// The page a child wrote against the page it has to be (the file is removed before each
// child starts, so a page left by an earlier run cannot pass for the child's).
Failure PageFailure(const QString& path, const QByteArray& expected)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure::NoPage;
    return file.size() == expected.size() && file.readAll() == expected ? Failure::None : Failure::WrongPage;
}

// One side of a whole-process comparison: the program, its arguments and the page file it writes.
struct ProcessSide {
    QString Program;
    QStringList Arguments;
    QString Page;
};

// What became of a child: its time, what was seen of its pages while it ran the program
// (after the wrapper's exec), and why it does not count, if it does not.
struct ProcessRun {
    double Ms = -1;              // a whole process: start to exit; a cold call: the time it printed
    double CpuMs = -1;           // its user and system time, as the system counted it when it was reaped
    long long ThpEnabled = -1;   // 0 when every "THP_enabled" seen was 0, 1 when one was 1; -1: none seen
    long long HugeKb = 0;        // the most "AnonHugePages" seen
    Failure Failed = Failure::None;
    bool Correct() const { return Failed == Failure::None; }
};

ProcessRun RunProcess(const ProcessSide& side, Pages pages, const QByteArray& expectedPage,
                      QByteArray* errors = nullptr)
{
    QProcess process;
    if (pages == Pages::HeapTunable) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.hugetlb=1"));
        process.setProcessEnvironment(environment);
    }
    // The name the process has in its status once it is the program (at most 15 bytes).
    const QByteArray name = QFileInfo(side.Program).fileName().toLocal8Bit().left(15);
    ProcessRun run;
    QFile::remove(side.Page);
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    QElapsedTimer clock;
    clock.start();
    if (pages == Pages::Off)
        process.start(QStringLiteral(TAVRIX_LARGE_PAGES_OFF), QStringList{side.Program} + side.Arguments);
    else
        process.start(side.Program, side.Arguments);
    if (!process.waitForStarted()) {
        run.Failed = Failure::NotStarted;
        return run;
    }
    const qint64 pid = process.processId();
    while (!process.waitForFinished(5)) {
        if (clock.elapsed() > 120000) {
            process.kill();
            process.waitForFinished();
            run.Failed = Failure::Killed;
            return run;
        }
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly) || !status.readLine().trimmed().endsWith(name))
            continue;
        // An ended process not yet reaped keeps its name but has no memory to report on.
        run.ThpEnabled = std::max(run.ThpEnabled, ProcFigure(pid, "status", "THP_enabled"));
        run.HugeKb = std::max(run.HugeKb, ProcFigure(pid, "smaps_rollup", "AnonHugePages"));
    }
    run.Ms = double(clock.nsecsElapsed()) / 1e6;
    getrusage(RUSAGE_CHILDREN, &after);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    run.CpuMs = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
    run.Failed = ExitFailure(process);
    if (run.Correct() && run.ThpEnabled < 0)
        run.Failed = Failure::NotSeen;
    if (run.Correct())
        run.Failed = PageFailure(side.Page, expectedPage);
    if (errors)
        *errors = process.readAllStandardError();
    return run;
}

// The rounds of one side: medians of the runs that count, how many failed, and whether
// its condition held in every run that counts.
struct ProcessRow {
    std::vector<ProcessRun> Runs;
    double Median(double ProcessRun::*figure = &ProcessRun::Ms) const
    {
        std::vector<double> figures;
        for (const ProcessRun& run : Runs)
            if (run.Correct())
                figures.push_back(run.*figure);
        return figures.empty() ? std::nan("") : bench::Median(figures);
    }
    bool AnyCorrect() const
    {
        return std::any_of(Runs.begin(), Runs.end(), [](const ProcessRun& run) { return run.Correct(); });
    }
    long long MostHugeKb() const
    {
        long long kb = 0;
        for (const ProcessRun& run : Runs)
            if (run.Correct())
                kb = std::max(kb, run.HugeKb);
        return kb;
    }
    // Off: large pages off and none in use; the heap tunable: large pages in use; in every
    // process that counts (each of them was seen).
    bool Held(Pages pages) const
    {
        for (const ProcessRun& run : Runs) {
            if (!run.Correct())
                continue;
            if (pages == Pages::Off && (run.ThpEnabled != 0 || run.HugeKb != 0))
                return false;
            if (pages == Pages::HeapTunable && run.HugeKb <= 0)
                return false;
        }
        return AnyCorrect();
    }
    QString Seen(Pages pages) const
    {
        if (!AnyCorrect())
            return QStringLiteral("CONDITION NOT SEEN (no process ran correctly)");
        if (!Held(pages))
            return pages == Pages::Off ? QStringLiteral("CONDITION NOT HELD (a process had large pages)")
                                       : QStringLiteral("CONDITION NOT HELD (a process showed no large pages)");
        return pages == Pages::Off ? QStringLiteral("seen: THP_enabled 0, no large pages")
                                   : QStringLiteral("seen: up to %1 kB in large pages").arg(MostHugeKb());
    }
    // "; n of m rounds failed (why)", or nothing when every round counts.
    QString Failures() const
    {
        QStringList why;
        int failed = 0;
        for (const ProcessRun& run : Runs)
            if (!run.Correct()) {
                ++failed;
                const QString text = QLatin1String(FailureText(run.Failed));
                if (!why.contains(text))
                    why << text;
            }
        if (!failed)
            return {};
        return QStringLiteral("; %1 of %2 rounds failed (%3)")
            .arg(failed)
            .arg(Runs.size())
            .arg(why.join(QStringLiteral(", ")));
    }
};

// Both sides of whole processes in one condition, round by round.
struct ProcessPair {
    ProcessRow Ours, Theirs;
};

// Our side and xsltproc's as whole processes in each condition, in alternating rounds (the
// warm-up round's runs dropped); every run's page has to be `expectedPage`, so in a round
// that counts both wrote the same bytes.
std::vector<ProcessPair> CompareProcesses(const ProcessSide& ours, const ProcessSide& theirs,
                                          const std::vector<Pages>& conditions, const QByteArray& expectedPage,
                                          int rounds)
{
    std::vector<ProcessPair> pairs(conditions.size());
    std::vector<std::function<double()>> sides;
    for (size_t c = 0; c < conditions.size(); ++c) {
        sides.push_back([&, c] {
            pairs[c].Ours.Runs.push_back(RunProcess(ours, conditions[c], expectedPage));
            return 0.0;
        });
        sides.push_back([&, c] {
            pairs[c].Theirs.Runs.push_back(RunProcess(theirs, conditions[c], expectedPage));
            return 0.0;
        });
    }
    // Only the order of the rounds is taken: a median of every run would count the failed ones.
    bench::AlternateFigures(sides, rounds);
    for (ProcessPair& pair : pairs) {
        pair.Ours.Runs.erase(pair.Ours.Runs.begin());
        pair.Theirs.Runs.erase(pair.Theirs.Runs.begin());
    }
    return pairs;
}

// A median as the rows print it: "-" where no run counted.
QByteArray Figure(double ms)
{
    return std::isnan(ms) ? QByteArray("-") : QByteArray::number(ms, 'f', 1);
}

void Row(const char* what, double ms, const char* includes)
{
    std::printf("  %-34s %9s ms   %s\n", what, Figure(ms).constData(), includes);
}

// The two rows of a pair of whole processes in one condition, each with what was seen of
// its condition and the rounds that failed.
void PrintProcessPair(const QString& what, const ProcessPair& pair, Pages pages)
{
    const auto line = [pages](const QString& name, const ProcessRow& row, const char* does) {
        std::printf("  %-34s %9s ms %7s ms cpu   %s, %s; %s%s\n", qPrintable(name), Figure(row.Median()).constData(),
                    Figure(row.Median(&ProcessRun::CpuMs)).constData(), does, Describe(pages).How,
                    qPrintable(row.Seen(pages)), qPrintable(row.Failures()));
    };
    line(QStringLiteral("ours, ") + what, pair.Ours, "this program running the window's road once");
    line(QStringLiteral("xsltproc -o, ") + what, pair.Theirs, "xsltproc --nonet -o page stylesheet data");
}

// The rounds in which both sides ran correctly: the only ones a ratio is made of.
std::vector<size_t> RoundsBothCorrect(const ProcessRow& ours, const ProcessRow& theirs)
{
    std::vector<size_t> rounds;
    for (size_t i = 0; i < ours.Runs.size() && i < theirs.Runs.size(); ++i)
        if (ours.Runs[i].Correct() && theirs.Runs[i].Correct())
            rounds.push_back(i);
    return rounds;
}

// The median of the ratios of two rows round by round (each round runs both, one after
// the other): the figure that holds when the machine's speed drifts between rounds.
double MedianRatio(const ProcessRow& ours, const ProcessRow& theirs, double ProcessRun::*figure)
{
    std::vector<double> ratios;
    for (const size_t i : RoundsBothCorrect(ours, theirs))
        ratios.push_back(ours.Runs[i].*figure / theirs.Runs[i].*figure);
    return ratios.empty() ? std::nan("") : bench::Median(ratios);
}

// The medians of both rows over the rounds in which both ran correctly.
std::pair<double, double> MediansBothCorrect(const ProcessRow& ours, const ProcessRow& theirs)
{
    std::vector<double> oursMs, theirsMs;
    for (const size_t i : RoundsBothCorrect(ours, theirs)) {
        oursMs.push_back(ours.Runs[i].Ms);
        theirsMs.push_back(theirs.Runs[i].Ms);
    }
    if (oursMs.empty())
        return {std::nan(""), std::nan("")};
    return {bench::Median(oursMs), bench::Median(theirsMs)};
}

// A ratio of rounds with its goal (none: for reference); with no round in which both
// sides ran correctly there is no figure, and a goal is missed.
void PrintRoundsRatio(const char* what, double ratio, double goal = 0)
{
    if (std::isnan(ratio))
        std::printf("  %-52s %8s   no round in which both ran correctly%s\n", what, "-", goal > 0 ? "  MISSED" : "");
    else if (goal > 0)
        bench::PrintRatio(what, ratio, goal, false);
    else
        std::printf("  %-52s %6.2f x   (reference)\n", what, ratio);
}

// Child: one call in a fresh process; prints its in-process time.
int RunOnce(const char* which, const QString& data, const QString& xsl, const QString& page)
{
    QElapsedTimer clock;
    clock.start();
    const bool ok = std::strcmp(which, "product") == 0 ? Product(data, xsl, page) : Floor(data, xsl, page);
    std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e6);
    return ok ? 0 : 1;
}

// Child: the entry point on one message; prints its time, its peak memory and whether
// the page came out.
int LoadAndTransform(const QString& data, const QString& xsl)
{
    QElapsedTimer clock;
    clock.start();
    QString stylesheet;
    QByteArray html;
    RozpakujPlikZRes(QStringLiteral("Szablon529"), stylesheet);
    const bool shown =
        ZapiszTekstDoPlikuRoboczego(stylesheet, xsl) && PrzeksztalcPlikXMLDoBajtowHTML(data, xsl, html, false);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // The peak of this program's own memory: getrusage would also count what the parent
    // held when it started this process.
    std::printf("%.3f %lld %d\n", ms, OwnStatusKb("VmHWM"), shown ? 1 : 0);
    return 0;
}

// Child: the resident memory after the large message, then after the return of free
// memory that the window makes after a large message, and that return's time.
int ResidentChild(const QString& data, const QString& xsl, const QString& page)
{
    const bool ok = Product(data, xsl, page);
    const long long before = OwnStatusKb("VmRSS");
    QElapsedTimer clock;
    clock.start();
    ReleaseFreeMemory();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const long long after = OwnStatusKb("VmRSS");
    std::printf("%lld %lld %.3f\n", before, after, ms);
    return ok ? 0 : 1;
}

void ResidentAfterTheWork(const QString& self, const QString& data, const QString& xsl, const QString& page,
                          int rounds)
{
    std::vector<double> before, after, ms;
    for (int round = 0; round < rounds; ++round) {
        QProcess process;
        process.start(self, {QStringLiteral("--resident"), data, xsl, page});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            continue;
        const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 3)
            continue;
        before.push_back(parts[0].toDouble() / 1024);
        after.push_back(parts[1].toDouble() / 1024);
        ms.push_back(parts[2].toDouble());
    }
    std::printf("\nResident memory of a process after the 999-item page (medians of %d processes):\n",
                int(before.size()));
    std::printf("  %-34s %9.1f MB   %s\n", "after the page", bench::Median(before),
                "VmRSS once the entry point has returned");
    std::printf("  %-34s %9.1f MB   %s\n", "after the return of free memory", bench::Median(after),
                "VmRSS after ReleaseFreeMemory (malloc_trim), as the window does after a large message");
    Row("the return itself", bench::Median(ms), "ReleaseFreeMemory's time");
}

QByteArray EntityMessage(int n)
{
    return "<?xml version=\"1.0\"?><!DOCTYPE IE529 [<!ENTITY e \"" + QByteArray(n, 'x') +
           "\">]><IE529 xmlns=\"http://www.mf.gov.pl/xsd/ECS/IE529_v1-0.xsd\" NrWlasny=\"" +
           QByteArray("&e;").repeated(n) + "\"><Zwolnienie NrWlasny=\"&e;\"/></IE529>";
}

QByteArray CrowdedMessage(int attributes)
{
    QByteArray xml = "<?xml version=\"1.0\"?><IE529 xmlns=\"http://www.mf.gov.pl/xsd/ECS/IE529_v1-0.xsd\"";
    for (int i = 0; i < attributes; ++i)
        xml += " A" + QByteArray::number(i) + "=\"1\"";
    return xml + "/>";
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The release for export of about `size` bytes (whole goods items added to the sample).
bool WriteSampleOfSize(const QString& sample, qsizetype size, const QString& path)
{
    auto sizeWith = [&](int items) -> qsizetype {
        DocPtr doc = MakeLargeMessage(sample, items);
        return doc && xmlSaveFormatFileEnc(QFile::encodeName(path).constData(), doc.get(), "UTF-8", 0) >= 0
                   ? QFileInfo(path).size()
                   : -1;
    };
    const qsizetype one = sizeWith(1), hundred = sizeWith(101);
    if (one < 0 || hundred <= one)
        return false;
    const int items = std::max(1, int(1 + (size - one) * 100 / (hundred - one)));
    return sizeWith(items) > 0;
}

struct ChildFigure {
    double Ms = -1;
    double PeakMb = -1;
    bool Shown = false;
};

// Medians over the rounds; a child still busy after `limitMs` is stopped and the limit stands.
int HostileMessages(const QString& self, const QString& sample, QTemporaryDir& scratch, int rounds)
{
    const int limitMs = 300000;
    auto child = [&](const QString& data, ChildFigure& figure) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(self, {QStringLiteral("--load-transform"), data, scratch.filePath(QStringLiteral("h.xsl"))});
        if (!process.waitForFinished(limitMs)) {
            process.kill();
            process.waitForFinished();
            figure = {double(limitMs), -1, false};
            return double(limitMs);
        }
        const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 3)
            return -1.0;
        figure = {parts[0].toDouble(), parts[1].toDouble() / 1024, parts[2] == "1"};
        return figure.Ms;
    };
    // The normal road: the pass that counts attributes before every parse, beside the
    // library's parse of the same bytes (the 999-item release, in memory).
    {
        const QString large = scratch.filePath(QStringLiteral("large.xml"));
        if (!WriteSampleOfSize(sample, 2 << 20, large)) {
            std::fprintf(stderr, "cannot write the large release\n");
            return 1;
        }
        QFile file(large);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const int repeat = 20;
        const std::vector<double> pass = bench::Alternate(
            {{"count", nullptr,
              [&] {
                  for (int i = 0; i < repeat; ++i)
                      if (!xmlguards::CheckAttributeCounts(bytes).Reason.isEmpty())
                          std::abort();
              }},
             {"parse", nullptr,
              [&] {
                  for (int i = 0; i < repeat; ++i)
                      xmlFreeDoc(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET));
              }}},
            rounds);
        std::printf("\nThe attribute count before each parse, on a release of %lld bytes (medians of %d rounds):\n",
                    static_cast<long long>(bytes.size()), rounds);
        Row("count pass", pass[0] * 1000 / repeat, "the bytes scanned once");
        Row("library parse", pass[1] * 1000 / repeat, "xmlReadMemory and free, the same bytes");
        bench::PrintRatio("count pass / parse", pass[0] / pass[1], 0.05, false);
    }

    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"entity of N used N times, N = 8000", EntityMessage(8000)},
        {"entity of N used N times, N = 162500", EntityMessage(162500)},
        {"one element with 200000 attributes", CrowdedMessage(200000)},
    };
    std::printf("\nHostile messages beside releases of the same size (fresh process each, medians of %d rounds;\n"
                "load and transform through the entry point; peak memory of the whole process):\n",
                rounds);
    std::printf("  %-38s %9s %11s %9s %-8s   %11s %9s   %s\n", "message", "bytes", "time", "peak", "result",
                "sample time", "peak", "goal");
    for (const auto& c : cases) {
        const QString hostile = scratch.filePath(QStringLiteral("hostile.xml"));
        const QString same = scratch.filePath(QStringLiteral("same_size.xml"));
        if (!WriteBytes(hostile, c.Bytes) || !WriteSampleOfSize(sample, c.Bytes.size(), same)) {
            std::fprintf(stderr, "cannot write the messages for %s\n", c.Name);
            return 1;
        }
        std::vector<double> peakHostile, peakSame;
        bool shown = false;
        const std::vector<double> times = bench::AlternateFigures(
            {[&] {
                 ChildFigure f;
                 const double ms = child(hostile, f);
                 peakHostile.push_back(f.PeakMb);
                 shown = f.Shown;
                 return ms;
             },
             [&] {
                 ChildFigure f;
                 const double ms = child(same, f);
                 peakSame.push_back(f.PeakMb);
                 return ms;
             }},
            rounds);
        peakHostile.erase(peakHostile.begin());
        peakSame.erase(peakSame.begin());
        const double overMs = times[0] - times[1], overMb = bench::Median(peakHostile) - bench::Median(peakSame);
        std::printf("  %-38s %9lld %8.1f ms %6.1f MB %-8s   %8.1f ms %6.1f MB   +%.0f ms, +%.0f MB beyond the sample "
                    "(goal: <= 2000 ms, <= 300 MB) %s\n",
                    c.Name, static_cast<long long>(c.Bytes.size()), times[0], bench::Median(peakHostile),
                    shown ? "shown" : "refused", times[1], bench::Median(peakSame), std::max(overMs, 0.0),
                    std::max(overMb, 0.0), overMs <= 2000 && overMb <= 300 ? "met" : "MISSED");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The built-in stylesheets are registered when the viewer's units start; the
    // window layer is left out (no windows here).
    TUnitLayers layers = UnitsThroughObjectModel();
    layers.push_back(ViewerUnits());
    TUnitsRunning units(layers, false);
    if (argc == 6 && std::strcmp(argv[1], "--once") == 0)
        return RunOnce(argv[2], QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                       QString::fromLocal8Bit(argv[5]));
    if (argc == 5 && std::strcmp(argv[1], "--resident") == 0)
        return ResidentChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             QString::fromLocal8Bit(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "--load-transform") == 0)
        return LoadAndTransform(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    const QDir source(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const int rounds = argc > 2 ? std::max(3, atoi(argv[2])) : 15;
    const QString sample = source.filePath(QStringLiteral("examples/IE529.xml"));
    const QString self = QCoreApplication::applicationFilePath();

    QTemporaryDir scratch;
    if (argc > 3 && std::strcmp(argv[3], "hostile") == 0)
        return HostileMessages(self, sample, scratch, std::min(rounds, 5));
    const QString data = scratch.filePath(QStringLiteral("IE529_999.xml"));
    {
        DocPtr large = MakeLargeMessage(sample, 999);
        if (!large || xmlSaveFormatFileEnc(QFile::encodeName(data).constData(), large.get(), "UTF-8", 0) < 0) {
            std::fprintf(stderr, "cannot make the 999-item message from %s\n", qPrintable(sample));
            return 1;
        }
    }
    // One stylesheet file for every side, as the window writes it from the resource.
    const QString xsl = scratch.filePath(QStringLiteral("SzablPodgl.tmp"));
    const QString page = scratch.filePath(QStringLiteral("PlikWynik.tmp"));
    const QString pageFloor = scratch.filePath(QStringLiteral("floor.html"));
    const QString pageXsltproc = scratch.filePath(QStringLiteral("xsltproc.html"));
    {
        QString text;
        RozpakujPlikZRes(QStringLiteral("Szablon529"), text);
        ZapiszTekstDoPlikuRoboczego(text, xsl);
    }
    if (!Product(data, xsl, page) || !Floor(data, xsl, pageFloor)) {
        std::fprintf(stderr, "the transform failed\n");
        return 1;
    }
    const auto readPage = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // libxslt's page: the one every child has to write.
    const QByteArray expectedPage = readPage(pageFloor);
    const QByteArray ourPage = readPage(page);
    std::printf("IE529 with 999 goods items: %lld bytes; page %lld bytes (same bytes as libxslt: %s); %d rounds\n\n",
                static_cast<long long>(QFileInfo(data).size()), static_cast<long long>(ourPage.size()),
                ourPage == expectedPage ? "yes" : "NO", rounds);

    // Cold: the first call of a fresh process, timed inside it.
    auto childCall = [&](const char* which, const QString& out, ProcessRow& row) {
        ProcessRun run;
        QFile::remove(out);
        QProcess process;
        process.start(self, {QStringLiteral("--once"), QString::fromLatin1(which), data, xsl, out});
        if (!process.waitForStarted()) {
            run.Failed = Failure::NotStarted;
        } else if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            run.Failed = Failure::Killed;
        } else if ((run.Failed = ExitFailure(process)) == Failure::None) {
            run.Ms = process.readAllStandardOutput().trimmed().toDouble();
            run.Failed = PageFailure(out, expectedPage);
        }
        row.Runs.push_back(run);
        return 0.0;
    };
    ProcessRow coldOurs, coldFloor;
    bench::AlternateFigures({[&] { return childCall("product", page, coldOurs); },
                             [&] { return childCall("floor", pageFloor, coldFloor); }},
                            rounds);
    coldOurs.Runs.erase(coldOurs.Runs.begin());   // the warm-up round's runs
    coldFloor.Runs.erase(coldFloor.Runs.begin());

    // Warm: later calls in this process (the warm-up round's dropped).
    const std::vector<double> warm =
        bench::Alternate({{"ours", nullptr, [&] { Product(data, xsl, page); }},
                          {"floor", nullptr, [&] { Floor(data, xsl, pageFloor); }}},
                         rounds);
    const double totalOurs = warm[0] * 1000, totalFloor = warm[1] * 1000;

    // Whole processes: our entry point once against xsltproc -o, both in each condition.
    const QString xsltproc = QStandardPaths::findExecutable(QStringLiteral("xsltproc"));
    const std::vector<Pages> conditions = {Pages::Off, Pages::System, Pages::HeapTunable};
    std::vector<ProcessPair> whole;
    bool sameAsXsltproc = false;
    QByteArray timing;
    if (!xsltproc.isEmpty()) {
        const ProcessSide oursSide{self, {QStringLiteral("--once"), QStringLiteral("product"), data, xsl, page}, page};
        const ProcessSide xsltprocSide{
            xsltproc, {QStringLiteral("--nonet"), QStringLiteral("-o"), pageXsltproc, xsl, data}, pageXsltproc};
        // Each round is short: three times the rounds, for medians that hold on a busy machine.
        whole = CompareProcesses(oursSide, xsltprocSide, conditions, expectedPage, 3 * rounds);
        // In a round that counts both pages are libxslt's bytes; a page of other bytes fails its round.
        bool anyRound = false, anyWrongPage = false;
        for (const ProcessPair& pair : whole) {
            anyRound = anyRound || !RoundsBothCorrect(pair.Ours, pair.Theirs).empty();
            for (const ProcessRow* row : {&pair.Ours, &pair.Theirs})
                for (const ProcessRun& run : row->Runs)
                    anyWrongPage = anyWrongPage || run.Failed == Failure::WrongPage;
        }
        sameAsXsltproc = anyRound && !anyWrongPage;
        RunProcess({xsltproc, QStringList{QStringLiteral("--timing")} + xsltprocSide.Arguments, pageXsltproc},
                   Pages::Off, expectedPage, &timing);
    }

    std::printf("In process, warm (medians; both from the same stylesheet and data files to a page file):\n");
    Row("ours", totalOurs, "read and parse both files (with the attribute count), compile, transform, write the page file");
    Row("floor", totalFloor, "read and parse both files, compile, transform, write the page file");
    std::printf("\nIn process, cold (the first call of a fresh process, medians):\n");
    Row("ours", coldOurs.Median(), qPrintable(QStringLiteral("the window's road, file to file") + coldOurs.Failures()));
    Row("floor", coldFloor.Median(), qPrintable(QStringLiteral("libxslt directly, file to file") + coldFloor.Failures()));
    if (!xsltproc.isEmpty()) {
        std::printf("\nWhole processes (start to exit and the CPU time the system counted, medians of %d rounds; the\n"
                    "same stylesheet and data files; page bytes the same as xsltproc's: %s):\n",
                    int(whole[0].Ours.Runs.size()), sameAsXsltproc ? "yes" : "NO");
        for (size_t c = 0; c < conditions.size(); ++c)
            PrintProcessPair(QLatin1String(Describe(conditions[c]).Name), whole[c], conditions[c]);
        std::printf("  this bench's own process: THP_enabled %lld (its children's settings stay theirs)\n",
                    ProcFigure(0, "status", "THP_enabled"));
        std::printf("\nxsltproc --timing on the same files (large pages off):\n");
        for (const QByteArray& line : timing.split('\n'))
            if (!line.trimmed().isEmpty())
                std::printf("  %s\n", line.trimmed().constData());
    } else {
        std::printf("\nxsltproc not found: no whole-process comparison\n");
    }

    std::printf("\nRatios:\n");
    bench::PrintRatio("warm in process, ours / floor", totalOurs / totalFloor, 1.1, false);
    const auto [coldOursMs, coldFloorMs] = MediansBothCorrect(coldOurs, coldFloor);
    PrintRoundsRatio("cold in process, ours / floor", coldOursMs / coldFloorMs, 1.1);
    if (!xsltproc.isEmpty()) {
        // Whole processes: the median of the rounds' ratios (both ran in each round).
        PrintRoundsRatio("WHOLE PROCESS, ours / xsltproc, large pages off",
                         MedianRatio(whole[0].Ours, whole[0].Theirs, &ProcessRun::Ms), 1.05);
        PrintRoundsRatio("  the same in CPU time", MedianRatio(whole[0].Ours, whole[0].Theirs, &ProcessRun::CpuMs));
        PrintRoundsRatio("  both as the system gives large pages",
                         MedianRatio(whole[1].Ours, whole[1].Theirs, &ProcessRun::Ms));
        PrintRoundsRatio("  both with the heap in large pages",
                         MedianRatio(whole[2].Ours, whole[2].Theirs, &ProcessRun::Ms));
    }
    ResidentAfterTheWork(self, data, xsl, page, std::min(rounds, 7));

    // Smaller releases, where the start of each process weighs more.
    if (!xsltproc.isEmpty()) {
        std::printf("\nWhole processes on smaller releases (medians; same files for both; large pages off in both):\n");
        for (const int items : {10, 100}) {
            const QString small = scratch.filePath(QStringLiteral("IE529_%1.xml").arg(items));
            DocPtr doc = MakeLargeMessage(sample, items);
            if (!doc || xmlSaveFormatFileEnc(QFile::encodeName(small).constData(), doc.get(), "UTF-8", 0) < 0 ||
                !Floor(small, xsl, pageFloor))
                continue;
            const ProcessPair pair =
                CompareProcesses({self, {QStringLiteral("--once"), QStringLiteral("product"), small, xsl, page}, page},
                                 {xsltproc, {QStringLiteral("--nonet"), QStringLiteral("-o"), pageXsltproc, xsl, small},
                                  pageXsltproc},
                                 {Pages::Off}, readPage(pageFloor), rounds)
                    .front();
            PrintProcessPair(QStringLiteral("%1 items").arg(items), pair, Pages::Off);
            const auto [oursMs, xsltprocMs] = MediansBothCorrect(pair.Ours, pair.Theirs);
            const QByteArray what = QByteArray::number(items) + " items: ours " + Figure(oursMs) + " ms / xsltproc " +
                                    Figure(xsltprocMs) + " ms";
            PrintRoundsRatio(what.constData(), oursMs / xsltprocMs, 1.0);
        }
    }
    return HostileMessages(self, sample, scratch, std::min(rounds, 5));
}
