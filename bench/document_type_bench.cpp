// Speed of telling a message's type: OdczytajTypDokumentu on a generated ~100 MB IE529
// (the sample's goods item repeated) beside reading just the file's first 64 KiB, and
// beside reading the whole file, so that the figures show the recognition stops at the
// root element and never reads the file through.
// Then files that are no XML at all, named .xml: 2 GB of zeros (sparse) and 256 MB of
// spaces. Each must be refused within 1 s, with a peak of memory at most 100 MB above
// the process's before; the refusal is timed beside reading the whole file.
// Figures are medians of alternating rounds (the order flips every round); each round
// opens the file afresh (the page cache is warm for all sides alike).
//
//   document_type_bench [SOURCE_DIR] [ROUNDS] [MB] [BLANK_MB]
//   (default: the current folder, 21 rounds, 100 MB, 256 MB of spaces)
#include "bench/bench_timing.h"

#include "objectmodel/objectmodel_units.h"
#include "platform/rtl/exceptions.h"
#include "viewer/message_types.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int64_t Glowa = 64 * 1024;

// The first `limit` bytes of the file (all of it for a negative limit), through plain
// reads; answers how many came.
int64_t ReadHead(const QByteArray& path, int64_t limit)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    static std::vector<char> buffer(1 << 20);
    int64_t total = 0;
    while (limit < 0 || total < limit) {
        const size_t want = limit < 0 ? buffer.size() : size_t(std::min<int64_t>(int64_t(buffer.size()), limit - total));
        const ssize_t n = ::read(fd, buffer.data(), want);
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    return total;
}

// The sample with its goods item repeated until the file holds about `megabytes` MB.
bool MakeMessage(const QString& sample, const QString& target, int megabytes)
{
    QFile in(sample);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = in.readAll();
    const qsizetype start = text.indexOf("<Towar");
    const qsizetype endTag = text.indexOf("</Towar>", start);
    if (start < 0 || endTag < 0)
        return false;
    const qsizetype end = endTag + qsizetype(sizeof "</Towar>" - 1);
    const QByteArray item = text.mid(start, end - start) + "\r\n";

    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text.left(end) + "\r\n");
    QByteArray block;
    while (block.size() < (1 << 20))
        block += item;
    const int64_t goal = int64_t(megabytes) << 20;
    while (out.size() < goal)
        out.write(block);
    out.write(text.mid(end));
    return out.flush();
}

// Peak resident size (VmHWM) and present size (VmRSS) of this process, in kB.
long long StatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The peak goes back to the present size (Linux: 5 into clear_refs).
bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// One refusal: its message's reason (first line after the file name), and the memory
// it took above the process's size before, in MB.
QString Refuse(const QString& file, double& peakMB)
{
    const bool measured = ResetPeak();
    const long long before = StatusKb("VmRSS");
    QString reason = QStringLiteral("(accepted)");
    try {
        OdczytajTypDokumentu(file);
    } catch (const Exception& e) {
        reason = e.Message().section(QLatin1Char('\r'), 1).section(QStringLiteral(" at "), 0, 0);
    }
    peakMB = measured ? double(StatusKb("VmHWM") - before) / 1024 : -1;
    return reason;
}

// The hostile files; false when a goal is missed.
bool HostileFiles(const QTemporaryDir& dir, int rounds, int blankMegabytes)
{
    struct Hostile {
        const char* Name;
        QString File;
    };
    const Hostile files[] = {
        {"2 GB of zeros (sparse)", dir.filePath(QStringLiteral("zera.xml"))},
        {"spaces", dir.filePath(QStringLiteral("spacje.xml"))},
    };
    {
        QFile zeros(files[0].File);
        if (!zeros.open(QIODevice::WriteOnly) || !zeros.resize(int64_t(2048) << 20))
            return false;
        QFile spaces(files[1].File);
        if (!spaces.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(1 << 20, ' ');
        for (int i = 0; i < blankMegabytes; ++i)
            if (spaces.write(block) != block.size())
                return false;
    }
    bool met = true;
    for (const Hostile& h : files) {
        const QByteArray path = QFile::encodeName(h.File);
        double peak = 0;
        QString reason;
        int64_t whole = 0;
        const std::vector<double> t = bench::Alternate(
            {
                {"refusal", nullptr, [&] { reason = Refuse(h.File, peak); }},
                {"whole file", nullptr, [&] { whole = ReadHead(path, -1); }},
            },
            rounds);
        std::printf("%s, %.0f MB named .xml: \"%s\"\n", h.Name, double(QFile(h.File).size()) / (1 << 20),
                    qPrintable(reason));
        std::printf("  %-52s %9.3f ms  (goal <= 1000 ms)  %s\n", "OdczytajTypDokumentu refuses it", t[0] * 1e3,
                    t[0] <= 1.0 ? "met" : "MISSED");
        std::printf("  %-52s %9.3f ms  (open, %lld bytes read, close)\n", "read the whole file", t[1] * 1e3,
                    static_cast<long long>(whole));
        std::printf("  %-52s %9.1f MB  (goal <= 100 MB)  %s\n", "peak memory of the refusal above the process's",
                    peak, peak <= 100 ? "met" : "MISSED");
        met = met && t[0] <= 1.0 && peak <= 100;
    }
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TUnitsRunning units(UnitsThroughObjectModel(), false);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    const int megabytes = argc > 3 ? std::atoi(argv[3]) : 100;
    const int blankMegabytes = argc > 4 ? std::atoi(argv[4]) : 256;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("IE529_duzy.xml"));
    if (!MakeMessage(source + QStringLiteral("/tests/data/IE529_long.xml"), file, megabytes)) {
        std::fprintf(stderr, "cannot make the message from %s/tests/data/IE529_long.xml\n", qPrintable(source));
        return 1;
    }
    const QByteArray path = QFile::encodeName(file);
    const int64_t size = QFile(file).size();

    const QString sample = source + QStringLiteral("/tests/data/IE529_long.xml");
    QString type, sampleType;
    int64_t head = 0, whole = 0;
    const std::vector<double> t = bench::Alternate(
        {
            {"OdczytajTypDokumentu", nullptr, [&] { type = OdczytajTypDokumentu(file); }},
            {"first 64 KiB", nullptr, [&] { head = ReadHead(path, Glowa); }},
            {"whole file", nullptr, [&] { whole = ReadHead(path, -1); }},
            {"OdczytajTypDokumentu on the sample", nullptr, [&] { sampleType = OdczytajTypDokumentu(sample); }},
        },
        rounds);

    std::printf("Message type of a %.1f MB IE529 (answer \"%s\"), medians of %d alternating rounds:\n",
                double(size) / (1 << 20), qPrintable(type), rounds);
    std::printf("  %-52s %9.3f ms  (object, reader, open, prologue, root element)\n", "OdczytajTypDokumentu",
                t[0] * 1e3);
    std::printf("  %-52s %9.3f ms  (open, %lld bytes read, close)\n", "read the first 64 KiB", t[1] * 1e3,
                static_cast<long long>(head));
    std::printf("  %-52s %9.3f ms  (open, %lld bytes read, close)\n", "read the whole file", t[2] * 1e3,
                static_cast<long long>(whole));
    std::printf("  %-52s %9.3f ms  (the same on the %lld-byte sample it was made from)\n",
                "OdczytajTypDokumentu on the sample", t[3] * 1e3, static_cast<long long>(QFile(sample).size()));
    bench::PrintRatio("OdczytajTypDokumentu: the big file / its 2 KB sample", t[0] / t[3], 1.5, false);
    bench::PrintRatio("OdczytajTypDokumentu / read of the first 64 KiB", t[0] / t[1], 2.0, false);
    bench::PrintRatio("OdczytajTypDokumentu / read of the whole file", t[0] / t[2], 0.05, false);
    const bool hostileMet = HostileFiles(dir, std::max(rounds / 4, 3), blankMegabytes);
    // Speeds are reported, not asserted; a wrong answer is a failure.
    return type == QStringLiteral("IE529") && sampleType == type && hostileMet ? 0 : 1;
}
