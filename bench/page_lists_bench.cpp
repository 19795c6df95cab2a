// Cost per entry of each list of the two messages on its page: the sample message with
// one of its lists made 1, 4 and 16 times a base length, each turned into its page by the
// window's road (the entry point PrzeksztalcPlikXMLDoPlikuHTML, from the built-in
// stylesheet's file and the message's file to the page's file: parse, transform, write).
// The time per entry is what the message costs beyond the sample as it is, divided by
// the list's entries. Goal: no list costs more per entry as it grows, the figure at 16x
// no more than 1.5 times the figure at 1x; and one goods item with 80 000 documents (the
// documents' 16x) within 2 s.
// Figures are medians of rounds in which the sample and the three lengths alternate (the
// order flips every round), after one round to warm up.
//
//   page_lists_bench [SOURCE_DIR] [ROUNDS] [NAME]   (default: the current folder, 5 rounds;
//   NAME: only the lists whose name contains it)
#include "tests/viewer/long_lists.h"

#include "bench/bench_timing.h"
#include "foundation/text_files.h"
#include "viewer/stylesheet_resources.h"
#include "viewer/viewer_units.h"
#include "viewer/xml_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace ecstest;

namespace {

struct ListCase {
    const char* Type;   // IE529 or IE599
    const char* Name;
    int Base;           // entries at 1x
    std::function<bool(xmlDoc*, int)> Make;
};

std::function<bool(xmlDoc*, int)> Repeat(const char* xpath)
{
    return [xpath](xmlDoc* doc, int n) { return RepeatElement(doc, xpath, n); };
}

// Two kinds that the page shows as one list, half the entries each.
std::function<bool(xmlDoc*, int)> RepeatBoth(const char* first, const char* second)
{
    return [first, second](xmlDoc* doc, int n) {
        return RepeatElement(doc, first, n / 2) && RepeatElement(doc, second, n - n / 2);
    };
}

bool Documents(xmlDoc* doc, int n)
{
    return SetDocuments(doc, 1, n, DocumentLayout::Schema);
}

bool MixedDocuments(xmlDoc* doc, int n)
{
    return SetDocuments(doc, 1, n, DocumentLayout::OtherBetween);
}

// Every list either message has, where the sample has an entry to repeat. Each item list
// is the first item's.
const ListCase kLists[] = {
    {"IE529", "goods items", 250, Repeat("//ecs:Towar[1]")},
    {"IE529", "documents of an item", 5000, Documents},
    {"IE529", "documents, kinds mixed, others between", 5000, MixedDocuments},
    {"IE529", "containers of an item", 4000, Repeat("//ecs:Towar[1]/ecs:Kontener")},
    {"IE529", "packages of an item", 2000, Repeat("//ecs:Towar[1]/ecs:Opakowanie")},
    {"IE529", "quantities of an item", 2000, Repeat("//ecs:Towar[1]/ecs:IloscTowaru")},
    {"IE529", "fees of an item", 2000, Repeat("//ecs:Towar[1]/ecs:Oplata")},
    {"IE529", "additional information of an item", 4000, Repeat("//ecs:Towar[1]/ecs:InformacjaDodatkowa")},
    {"IE529", "value corrections of an item", 2000, Repeat("//ecs:Korekta")},
    {"IE529", "additional codes of an item (EU and PL)", 4000,
     RepeatBoth("//ecs:Towar[1]/ecs:KodDodatkowyUE", "//ecs:Towar[1]/ecs:KodDodatkowyPL")},
    {"IE529", "consignors and consignees", 2000,
     RepeatBoth("//ecs:Zwolnienie/ecs:Nadawca", "//ecs:Zwolnienie/ecs:Odbiorca")},
    {"IE529", "control results", 2000, Repeat("//ecs:WynikKontroli")},
    {"IE529", "supervising offices", 2000, Repeat("//ecs:UCKontrolny")},
    {"IE529", "route countries", 4000, Repeat("//ecs:Trasa")},
    {"IE529", "deferred payments", 4000, Repeat("//ecs:PlatnoscOdroczona")},
    {"IE529", "seals", 4000, Repeat("//ecs:Zamkniecie")},
    {"IE599", "goods items", 250, Repeat("//ecs:Towar[1]")},
    {"IE599", "documents of an item", 5000, Documents},
    {"IE599", "documents, kinds mixed, others between", 5000, MixedDocuments},
    {"IE599", "containers of an item", 4000, Repeat("//ecs:Towar/ecs:Kontener")},
    {"IE599", "packages of an item", 2000, Repeat("//ecs:Towar[1]/ecs:Opakowanie")},
    {"IE599", "fees of an item", 2000, Repeat("//ecs:Towar/ecs:Oplata")},
    {"IE599", "comments of an item", 4000, Repeat("//ecs:Towar/ecs:GrK")},
    {"IE599", "additional codes of an item (EU and PL)", 4000,
     RepeatBoth("//ecs:Towar/ecs:KodDodatkowyUE", "//ecs:Towar/ecs:KodDodatkowyPL")},
    {"IE599", "consignors and consignees of an item", 2000,
     RepeatBoth("//ecs:Towar/ecs:Nadawca", "//ecs:Towar/ecs:Odbiorca")},
    {"IE599", "control results", 2000, Repeat("//ecs:WynikKontroli")},
    {"IE599", "control results at exit", 2000, Repeat("//ecs:WynikKontroliGr")},
    {"IE599", "comments of the office of exit", 4000, Repeat("//ecs:PotwierdzenieWywozu/ecs:GrK")},
    {"IE599", "route countries", 4000, Repeat("//ecs:Trasa")},
    {"IE599", "seals", 4000, Repeat("//ecs:Zamkniecie")},
};

const int kTimes[] = {1, 4, 16};

} // namespace

int main(int argc, char** argv)
{
    TUnitLayers layers = UnitsThroughObjectModel();
    layers.push_back(ViewerUnits());
    TUnitsRunning units(layers, false);
    QCoreApplication app(argc, argv);
    const QDir source(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const int rounds = argc > 2 ? std::max(3, atoi(argv[2])) : 5;
    const char* only = argc > 3 ? argv[3] : "";

    QTemporaryDir scratch;
    const QString page = scratch.filePath(QStringLiteral("PlikWynik.tmp"));
    std::printf("Each list of the sample message made 1, 4 and 16 times its base length; the window's road from\n"
                "the stylesheet's and the message's files to the page's file (parse, transform, write).\n"
                "Per entry: the time beyond the sample as it is, over the entries. Medians of %d rounds.\n\n",
                rounds);
    std::printf("  %-5s %-40s %22s %22s %22s   %s\n", "", "", "1x", "4x", "16x", "per entry");
    std::printf("  %-5s %-40s", "", "list");
    for (int i = 0; i < 3; ++i)
        std::printf(" %6s %7s %6s", "entries", "ms", "us/one");
    std::printf("   16x / 1x\n");
    int missed = 0;
    double documents80000 = -1;
    for (const ListCase& list : kLists) {
        if (!std::strstr(list.Name, only))
            continue;
        const QString type = QString::fromLatin1(list.Type);
        const QString xsl = scratch.filePath(type + QStringLiteral(".xsl"));
        if (!QFileInfo::exists(xsl)) {
            QString text;
            RozpakujPlikZRes(type == QLatin1String("IE529") ? QStringLiteral("Szablon529") : QStringLiteral("Szablon599"), text);
            ZapiszTekstDoPlikuRoboczego(text, xsl);
        }
        const QString sample = source.filePath(QStringLiteral("examples/%1.xml").arg(type));
        // The sample as it is, then the list at each length.
        std::vector<QString> files;
        files.push_back(sample);
        bool made = true;
        for (const int times : kTimes) {
            DocPtr doc = ReadXml(sample);
            const QString file = scratch.filePath(QStringLiteral("%1_%2.xml").arg(type).arg(times));
            made = made && doc && list.Make(doc.get(), list.Base * times) && SaveMessage(doc.get(), file);
            files.push_back(file);
        }
        if (!made) {
            std::fprintf(stderr, "cannot make the messages for %s %s\n", list.Type, list.Name);
            return 1;
        }
        std::vector<std::function<double()>> sides;
        for (const QString& file : files)
            sides.push_back([&xsl, &page, file] {
                return bench::Seconds([&] {
                           if (!PrzeksztalcPlikXMLDoPlikuHTML(file, xsl, page, false))
                               std::abort();
                       }) * 1000;
            });
        const std::vector<double> ms = bench::AlternateFigures(sides, rounds);
        std::printf("  %-5s %-40s", list.Type, list.Name);
        double perEntry[3] = {};
        for (int i = 0; i < 3; ++i) {
            const int entries = list.Base * kTimes[i];
            perEntry[i] = (ms[std::size_t(i) + 1] - ms[0]) * 1000 / entries;
            std::printf(" %6d %7.1f %6.2f", entries, ms[std::size_t(i) + 1], perEntry[i]);
        }
        const double ratio = perEntry[2] / perEntry[0];
        const bool met = ratio <= 1.5;
        missed += met ? 0 : 1;
        std::printf("   %5.2f x (goal <= 1.50) %s\n", ratio, met ? "met" : "MISSED");
        if (std::strcmp(list.Type, "IE529") == 0 && std::strcmp(list.Name, "documents of an item") == 0)
            documents80000 = ms[3];
    }
    std::printf("\n(the sample alone is the fixed part: every row subtracts its own sample's time)\n");
    if (documents80000 >= 0)
        std::printf("\n  %-52s %8.1f ms   (goal <= 2000 ms)  %s\n", "IE529, one goods item with 80 000 documents",
                    documents80000, documents80000 <= 2000 ? "met" : "MISSED");
    std::printf("\n%d of the lists missed their goal\n", missed);
    return 0;
}
