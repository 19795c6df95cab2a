// The XML engine's memory on the window's road, for the size of the reserve behind the
// engine's allocation functions (platform/xml/engine_memory.cpp). A refused request is
// recorded (the call then makes no result) and tried once more with the reserve given
// back, so that the libraries see no NULL while the call unwinds: the reserve has to hold
// the refused request and what the call still takes until it returns (the transform stops
// at once, a parse stops reading its input, a compile runs to its end).
//
// For each message (the two samples, the release of 999 goods items, a release with
// 100 000 consignors and as many consignees), through the engine's calls one by one as
// the viewer makes them (the stylesheet's parse, the message's parse, the compile, the
// transform with the page written to its file):
//   - every request of one load: how many, the largest single one, the most held at once;
//   - one request refused at points of each call (spread over its requests, and its
//     largest requests, where a real shortage strikes first): the refused request plus the
//     most the call held beyond what it held at that moment, until it returned. The
//     largest such sum over all points is what the reserve must hold.
// Goal: the reserve at least that largest sum, for every message.
//
//   engine_memory_bench [SOURCE_DIR] [POINTS]   (default: the current folder, 40 points
//   spread over each call of each message, 8 on the 100 000-party release)
#include "foundation/text_files.h"
#include "platform/rtl/exceptions.h"
#include "platform/xml/engine_memory.h"
#include "platform/xml/xml_engine.h"
#include "tests/support/engine_memory_source.h"
#include "tests/viewer/ecs_messages.h"
#include "tests/viewer/long_lists.h"
#include "viewer/stylesheet_resources.h"
#include "viewer/viewer_units.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace ecstest;

namespace {

// The C library behind the engine's functions, counting: requests, bytes held, and one
// request refused on demand.
struct Watch {
    long long Requests = 0;
    long long Held = 0;
    long long MostHeld = 0;
    size_t Largest = 0;
    std::vector<std::pair<long long, size_t>> Sizes;   // every request's number and size, when kept
    bool KeepSizes = false;
    long long RefuseAt = -1;                            // the request refused, by number
    // From the retry of the refused request on (the reserve given back by then): what the
    // call held then, the refused size, the most held since.
    bool Refused = false;
    bool Renewed = false;
    long long HeldAtRetry = 0;
    size_t RefusedSize = 0;
    long long MostSinceRetry = 0;

    bool Refuse(size_t size)
    {
        const long long n = ++Requests;
        Largest = std::max(Largest, size);
        if (KeepSizes)
            Sizes.emplace_back(n, size);
        if (n == RefuseAt + 1 && Refused)
            HeldAtRetry = MostSinceRetry = Held;
        // The reserve taken again: the call has returned what it built.
        if (Refused && n > RefuseAt + 1 && size == xmlguards::EngineReserveSize())
            Renewed = true;
        if (n != RefuseAt)
            return false;
        Refused = true;
        RefusedSize = size;
        return true;
    }
    void Took(long long bytes)
    {
        Held += bytes;
        MostHeld = std::max(MostHeld, Held);
        if (Refused && !Renewed && Requests > RefuseAt)
            MostSinceRetry = std::max(MostSinceRetry, Held);
    }
    // What the reserve had to hold for the refusal: the retried request and what the call
    // took after it.
    long long Need() const { return MostSinceRetry - HeldAtRetry; }
};

Watch* watch = nullptr;

void* WatchedMalloc(size_t size)
{
    if (watch->Refuse(size))
        return nullptr;
    void* block = std::malloc(size);
    if (block)
        watch->Took(static_cast<long long>(malloc_usable_size(block)));
    return block;
}

void* WatchedRealloc(void* block, size_t size)
{
    if (watch->Refuse(size))
        return nullptr;
    const long long before = block ? static_cast<long long>(malloc_usable_size(block)) : 0;
    void* moved = std::realloc(block, size);
    if (moved)
        watch->Took(static_cast<long long>(malloc_usable_size(moved)) - before);
    return moved;
}

void WatchedFree(void* block)
{
    if (block)
        watch->Took(-static_cast<long long>(malloc_usable_size(block)));
    std::free(block);
}

constexpr xmlguards::TEngineMemorySource Watched {WatchedMalloc, WatchedRealloc, WatchedFree};

enum Call { StylesheetParse, MessageParse, Compile, TransformAndWrite, Calls };
const char* const CallNames[Calls] = {"the stylesheet's parse", "the message's parse", "the compile",
                                      "the transform, page to its file"};

// The requests of each call of one load, by number: [first, last].
struct Spans {
    long long First[Calls] = {};
    long long Last[Calls] = {};
};

// One load, call by call; the number of the first request of each call is noted. Answers
// whether it made the page (false: memory ran out, or it failed otherwise).
bool Load(const QString& message, const QString& xsl, const QString& page, Spans* spans)
{
    auto mark = [&](Call call, bool start) {
        if (spans)
            (start ? spans->First[call] : spans->Last[call]) = watch->Requests + (start ? 1 : 0);
    };
    try {
        auto stylesheet = std::make_shared<TXMLDOMDocument>();
        auto input = std::make_shared<TXMLDOMDocument>();
        mark(StylesheetParse, true);
        const bool stylesheetLoaded = stylesheet->load(xsl);
        mark(StylesheetParse, false);
        mark(MessageParse, true);
        const bool messageLoaded = input->load(message);
        mark(MessageParse, false);
        if (!stylesheetLoaded || !messageLoaded)
            return false;
        TXSLTemplate compiled;
        mark(Compile, true);
        compiled.putStylesheet(stylesheet);
        mark(Compile, false);
        IXSLProcessor processor = compiled.createProcessor();
        processor->putInput(input);
        QFile file(page);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        processor->putOutputWriter([&](const char* bytes, qsizetype count) { return file.write(bytes, count) == count; });
        mark(TransformAndWrite, true);
        const bool made = processor->transform();
        mark(TransformAndWrite, false);
        return made;
    } catch (const EOutOfMemory&) {
        return false;
    }
}

struct CallFigures {
    long long Requests = 0;
    size_t Largest = 0;
    long long MostNeed = 0;
    size_t NeedRefused = 0;   // the refused request of the largest need
    int Points = 0;
};

} // namespace

int main(int argc, char** argv)
{
    TUnitsRunning units(UnitsThroughViewerEngine(), false);
    QCoreApplication app(argc, argv);
    const QDir source(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const int points = argc > 2 ? std::max(1, atoi(argv[2])) : 40;

    QTemporaryDir scratch;
    const QString sample529 = source.filePath(QStringLiteral("examples/IE529.xml"));
    const QString sample599 = source.filePath(QStringLiteral("examples/IE599.xml"));
    const QString items999 = scratch.filePath(QStringLiteral("IE529_999.xml"));
    const QString parties = scratch.filePath(QStringLiteral("IE529_parties.xml"));
    InitXml();
    if (!WriteLargeMessage(sample529, 999, items999)) {
        std::fprintf(stderr, "cannot make the 999-item release from %s\n", qPrintable(sample529));
        return 1;
    }
    {
        DocPtr doc = ReadXml(sample529);
        if (!doc || !AddParties(doc.get(), 100000) || !SaveMessage(doc.get(), parties)) {
            std::fprintf(stderr, "cannot make the release with 100 000 parties\n");
            return 1;
        }
    }
    struct Message {
        const char* Name;
        QString Path;
        const char* Stylesheet;
        int Points;
    };
    const Message messages[] = {
        {"IE529 sample", sample529, "Szablon529", points},
        {"IE599 sample", sample599, "Szablon599", points},
        {"IE529, 999 goods items", items999, "Szablon529", points},
        {"IE529, 100 000 parties", parties, "Szablon529", std::max(1, points / 5)},
    };

    const QString page = scratch.filePath(QStringLiteral("page.html"));
    // The engine set up (and its reserve taken) before the first figure.
    TXMLDOMDocument().loadXML("<a/>");
    Watch counting;
    watch = &counting;
    const testsupport::TEngineMemorySourceScope watched(Watched);
    long long largestNeed = 0;
    size_t largestRequest = 0;
    std::printf("Reserve behind the engine's allocation functions: %zu bytes\n\n",
                xmlguards::EngineReserveSize());
    for (const Message& m : messages) {
        const QString xsl = scratch.filePath(QStringLiteral("%1.xsl").arg(QLatin1String(m.Stylesheet)));
        {
            QString text;
            RozpakujPlikZRes(QString::fromLatin1(m.Stylesheet), text);
            ZapiszTekstDoPlikuRoboczego(text, xsl);
        }
        // The reference load: every request, by call.
        counting = Watch();
        counting.KeepSizes = true;
        Spans spans;
        if (!Load(m.Path, xsl, page, &spans)) {
            std::fprintf(stderr, "%s: the load failed without a refusal\n", m.Name);
            return 1;
        }
        const Watch reference = counting;
        std::printf("%s (%lld bytes): %lld requests in one load, the largest %zu bytes, at most %lld bytes held\n",
                    m.Name, static_cast<long long>(QFileInfo(m.Path).size()), reference.Requests, reference.Largest,
                    reference.MostHeld);

        for (int call = 0; call < Calls; ++call) {
            CallFigures figures;
            const long long first = spans.First[call], last = spans.Last[call];
            figures.Requests = last - first + 1;
            std::vector<std::pair<long long, size_t>> inCall;
            // The renewal of the reserve at the end of a call is left out: refusing it fails
            // nothing.
            for (const auto& request : reference.Sizes)
                if (request.first >= first && request.first <= last &&
                    request.second != xmlguards::EngineReserveSize()) {
                    inCall.push_back(request);
                    figures.Largest = std::max(figures.Largest, request.second);
                }
            // The points: spread over the call's requests, and its largest requests.
            std::vector<long long> at;
            for (int i = 0; i < m.Points && !inCall.empty(); ++i)
                at.push_back(inCall[(inCall.size() - 1) * size_t(i) / size_t(std::max(1, m.Points - 1))].first);
            std::sort(inCall.begin(), inCall.end(), [](auto& a, auto& b) { return a.second > b.second; });
            for (int i = 0; i < std::min<int>(m.Points, int(inCall.size())); ++i)
                at.push_back(inCall[size_t(i)].first);
            std::sort(at.begin(), at.end());
            at.erase(std::unique(at.begin(), at.end()), at.end());
            for (const long long n : at) {
                counting = Watch();
                counting.RefuseAt = n;
                Load(m.Path, xsl, page, nullptr);
                ++figures.Points;
                if (counting.Refused && counting.Need() > figures.MostNeed) {
                    figures.MostNeed = counting.Need();
                    figures.NeedRefused = counting.RefusedSize;
                }
            }
            largestNeed = std::max(largestNeed, figures.MostNeed);
            largestRequest = std::max(largestRequest, figures.Largest);
            std::printf("  %-34s %8lld requests, largest %9zu bytes; refused at %3d points: needs at most %9lld "
                        "bytes (refused %zu and all taken after it)\n",
                        CallNames[call], figures.Requests, figures.Largest, figures.Points, figures.MostNeed,
                        figures.NeedRefused);
        }
        std::printf("\n");
    }
    // A real shortage strikes a large request first: the reserve holds the largest one too.
    const long long goal = std::max(largestNeed, static_cast<long long>(largestRequest));
    std::printf("Largest need after a refusal: %lld bytes; largest single request: %zu bytes\n", largestNeed,
                largestRequest);
    std::printf("Reserve %zu bytes, goal >= %lld bytes (the larger of both)  %s\n", xmlguards::EngineReserveSize(),
                goal, static_cast<long long>(xmlguards::EngineReserveSize()) >= goal ? "met" : "MISSED");
    return 0;
}
