// Speed of the IE529 page, file to file: the window's road from the stylesheet file on
// (the entry point PrzeksztalcPlikXMLDoPlikuHTML, which readies the heap's top in large
// pages and writes the page into its file as the window has it written) on the 999-item
// release for export, beside
//   - the same transform through libxslt directly (the floor: read both files, compile,
//     apply, write the page into its file as it is made), in process, cold (the first
//     call of a fresh process) and warm (later calls);
//   - xsltproc --nonet -o as a whole process, against a whole process that runs our
//     road once. The headline gives xsltproc the same large-page help as ours
//     (GLIBC_TUNABLES=glibc.malloc.hugetlb=1: its heap in 2 MB pages); beside it both run
//     with large pages off (prctl PR_SET_THP_DISABLE in each process), and, for
//     reference, against a plain xsltproc;
//   - the C library's large blocks before and after one large message in the same
//     process: 200 x (malloc 2.4 MB, touch every page, free), whose time and page faults
//     must not grow once the work has readied its large pages.
// Every side reads the same stylesheet file (the built-in one, unpacked once) and data
// file and writes a page file of the same bytes.
// Figures are medians of alternating rounds (the order flips every round) after one
// round to warm up.
//
// Then hostile messages, each beside a release for export of the same size, every call
// in a fresh process (load and transform through the entry point, with its peak memory):
// an internal entity of N characters used N times in an attribute (32 KB and 650 KB) and
// an element with 200 000 attributes (3 MB). Goal: no more than 2 s and 300 MB beyond
// what the message of the same size costs.
//
//   transform_bench [SOURCE_DIR] [ROUNDS] [hostile]   (default: the current folder, 15
//   rounds; "hostile": the hostile messages only)
#include "tests/viewer/ecs_messages.h"

#include "bench/bench_timing.h"
#include "foundation/text_conversion.h"
#include "foundation/text_files.h"
#include "platform/os/files.h"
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

#include <sys/prctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace ecstest;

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

// Wall time of a whole process, start to exit; negative when it fails.
double ProcessMs(const QString& program, const QStringList& arguments, QByteArray* errors = nullptr,
                 const QString& tunables = QString(), bool largePagesOff = false)
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    if (largePagesOff)
        process.setChildProcessModifier([] { prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0); });
    if (!tunables.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GLIBC_TUNABLES"), tunables);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (errors)
        *errors = process.readAllStandardError();
    return ms;
}

void Row(const char* what, double ms, const char* includes)
{
    std::printf("  %-34s %9.1f ms   %s\n", what, ms, includes);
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
    long peakKb = -1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKb = line.mid(6).trimmed().split(' ').value(0).toLong();
    std::printf("%.3f %ld %d\n", ms, peakKb, shown ? 1 : 0);
    return 0;
}

// 200 x (malloc 2.4 MB, touch every page, free): the C library's large blocks (the
// window's images, file buffers, page bytes); its time in ms and its page faults.
std::pair<double, long> LargeBlockLoop()
{
    constexpr size_t blockSize = 2400 * 1024;
    rusage start{}, end{};
    getrusage(RUSAGE_SELF, &start);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 200; ++i) {
        char* volatile block = static_cast<char*>(std::malloc(blockSize));
        for (size_t at = 0; at < blockSize; at += 4096)
            block[at] = 1;
        std::free(block);
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    getrusage(RUSAGE_SELF, &end);
    return {ms, end.ru_minflt - start.ru_minflt};
}

// Child: the loop before and after one large message in the same process.
int LargeBlocksChild(const QString& data, const QString& xsl, const QString& page)
{
    const auto before = LargeBlockLoop();
    const bool ok = Product(data, xsl, page);
    const auto after = LargeBlockLoop();
    std::printf("%.3f %ld %.3f %ld\n", before.first, before.second, after.first, after.second);
    return ok ? 0 : 1;
}

void LargeBlocksAfterTheWork(const QString& self, const QString& data, const QString& xsl, const QString& page,
                             int rounds)
{
    std::vector<double> msBefore, msAfter, faultsBefore, faultsAfter;
    for (int round = 0; round < rounds; ++round) {
        QProcess process;
        process.start(self, {QStringLiteral("--large-blocks"), data, xsl, page});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            continue;
        const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 4)
            continue;
        msBefore.push_back(parts[0].toDouble());
        faultsBefore.push_back(parts[1].toDouble());
        msAfter.push_back(parts[2].toDouble());
        faultsAfter.push_back(parts[3].toDouble());
    }
    std::printf("\nThe C library's large blocks, 200 x (malloc 2.4 MB, touch, free), before and after one large\n"
                "message (the 999 items, through the window's road) in the same process (medians of %d processes):\n",
                int(msBefore.size()));
    Row("before the message", bench::Median(msBefore),
        qPrintable(QStringLiteral("%1 page faults").arg(bench::Median(faultsBefore))));
    Row("after the message", bench::Median(msAfter),
        qPrintable(QStringLiteral("%1 page faults").arg(bench::Median(faultsAfter))));
    bench::PrintRatio("large blocks, after / before the message", bench::Median(msAfter) / bench::Median(msBefore), 1.1,
                      false);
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
    if (argc == 5 && std::strcmp(argv[1], "--large-blocks") == 0)
        return LargeBlocksChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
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
    QFile ours(page), floor(pageFloor);
    ours.open(QIODevice::ReadOnly);
    floor.open(QIODevice::ReadOnly);
    std::printf("IE529 with 999 goods items: %lld bytes; page %lld bytes (same bytes as libxslt: %s); %d rounds\n\n",
                static_cast<long long>(QFileInfo(data).size()), static_cast<long long>(ours.size()),
                ours.readAll() == floor.readAll() ? "yes" : "NO", rounds);

    // Cold: the first call of a fresh process, timed inside it.
    auto childCall = [&](const char* which, const QString& style, const QString& out) {
        QProcess process;
        process.start(self, {QStringLiteral("--once"), QString::fromLatin1(which), data, style, out});
        process.waitForFinished(120000);
        return process.exitCode() == 0 ? process.readAllStandardOutput().trimmed().toDouble() : -1.0;
    };
    const std::vector<double> cold = bench::AlternateFigures(
        {[&] { return childCall("product", xsl, page); }, [&] { return childCall("floor", xsl, pageFloor); }},
        rounds);
    const double coldOurs = cold[0], coldFloor = cold[1];

    // Warm: later calls in this process (the warm-up round's dropped).
    const std::vector<double> warm =
        bench::Alternate({{"ours", nullptr, [&] { Product(data, xsl, page); }},
                          {"floor", nullptr, [&] { Floor(data, xsl, pageFloor); }}},
                         rounds);
    const double totalOurs = warm[0] * 1000, totalFloor = warm[1] * 1000;

    // Whole processes: our entry point once against xsltproc -o.
    const QString xsltproc = QStandardPaths::findExecutable(QStringLiteral("xsltproc"));
    double processOurs = -1, processXsltprocLarge = -1, processOursSmall = -1, processXsltprocSmall = -1,
           processXsltproc = -1;
    QByteArray timing;
    if (!xsltproc.isEmpty()) {
        const QStringList xsltprocArgs = {QStringLiteral("--nonet"), QStringLiteral("-o"), pageXsltproc, xsl, data};
        const QStringList oursArgs = {QStringLiteral("--once"), QStringLiteral("product"), data, xsl, page};
        const QString largeHeap = QStringLiteral("glibc.malloc.hugetlb=1");
        const std::vector<double> process = bench::AlternateFigures(
            {[&] { return ProcessMs(self, oursArgs); },
             [&] { return ProcessMs(xsltproc, xsltprocArgs, nullptr, largeHeap); },
             [&] { return ProcessMs(self, oursArgs, nullptr, QString(), true); },
             [&] { return ProcessMs(xsltproc, xsltprocArgs, nullptr, largeHeap, true); },
             [&] { return ProcessMs(xsltproc, xsltprocArgs); }},
            rounds);
        processOurs = process[0];
        processXsltprocLarge = process[1];
        processOursSmall = process[2];
        processXsltprocSmall = process[3];
        processXsltproc = process[4];
        ProcessMs(xsltproc, QStringList{QStringLiteral("--timing")} + xsltprocArgs, &timing);
    }

    std::printf("In process, warm (medians; both from the same stylesheet and data files to a page file):\n");
    Row("ours", totalOurs, "read and parse both files (with the attribute count), compile, transform, write the page file");
    Row("floor", totalFloor, "read and parse both files, compile, transform, write the page file");
    std::printf("\nIn process, cold (the first call of a fresh process, medians):\n");
    Row("ours", coldOurs, "the window's road, file to file");
    Row("floor", coldFloor, "libxslt directly, file to file");
    if (!xsltproc.isEmpty()) {
        std::printf("\nWhole processes (start to exit, medians):\n");
        Row("ours", processOurs, "this program running the window's road once (its units started)");
        Row("xsltproc -o, heap in large pages", processXsltprocLarge,
            "xsltproc --nonet -o page stylesheet data, GLIBC_TUNABLES=glibc.malloc.hugetlb=1");
        Row("ours, large pages off", processOursSmall, "the same, prctl(PR_SET_THP_DISABLE) in the process");
        Row("xsltproc -o, large pages off", processXsltprocSmall, "the same, prctl(PR_SET_THP_DISABLE) in the process");
        Row("xsltproc -o, plain", processXsltproc, "xsltproc --nonet -o page stylesheet data (reference)");
        std::printf("\nxsltproc --timing on the same files:\n");
        for (const QByteArray& line : timing.split('\n'))
            if (!line.trimmed().isEmpty())
                std::printf("  %s\n", line.trimmed().constData());
    } else {
        std::printf("\nxsltproc not found: no whole-process comparison\n");
    }

    std::printf("\nRatios:\n");
    bench::PrintRatio("warm in process, ours / floor", totalOurs / totalFloor, 1.1, false);
    bench::PrintRatio("cold in process, ours / floor", coldOurs / coldFloor, 1.1, false);
    if (!xsltproc.isEmpty()) {
        // The fair figure: both processes with the same large-page help.
        bench::PrintRatio("WHOLE PROCESS, ours / xsltproc, both in large pages", processOurs / processXsltprocLarge,
                          1.05, false);
        bench::PrintRatio("  the same with large pages off for both", processOursSmall / processXsltprocSmall, 1.05,
                          false);
        std::printf("  %-52s %6.2f x   (reference: only ours in large pages)\n", "  ours / a plain xsltproc",
                    processOurs / processXsltproc);
    }
    LargeBlocksAfterTheWork(self, data, xsl, page, std::min(rounds, 7));

    // Smaller releases, where the start of each process weighs more.
    if (!xsltproc.isEmpty()) {
        std::printf("\nWhole processes on smaller releases (medians; same files for both):\n");
        for (const int items : {10, 100}) {
            const QString small = scratch.filePath(QStringLiteral("IE529_%1.xml").arg(items));
            DocPtr doc = MakeLargeMessage(sample, items);
            if (!doc || xmlSaveFormatFileEnc(QFile::encodeName(small).constData(), doc.get(), "UTF-8", 0) < 0)
                continue;
            const std::vector<double> process = bench::AlternateFigures(
                {[&] { return ProcessMs(self, {QStringLiteral("--once"), QStringLiteral("product"), small, xsl, page}); },
                 [&] { return ProcessMs(xsltproc, {QStringLiteral("--nonet"), QStringLiteral("-o"), pageXsltproc, xsl, small}); }},
                rounds);
            const QByteArray what = QByteArray::number(items) + " items: ours " + QByteArray::number(process[0], 'f', 1) +
                                    " ms / xsltproc " + QByteArray::number(process[1], 'f', 1) + " ms";
            bench::PrintRatio(what.constData(), process[0] / process[1], 1.0, false);
        }
    }
    return HostileMessages(self, sample, scratch, std::min(rounds, 5));
}
