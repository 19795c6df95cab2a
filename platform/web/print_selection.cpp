#include "platform/web/print_selection.h"

#include <QPrintEngine>
#include <QPrinter>

#include <algorithm>

namespace {

// Where Qt's print dialog leaves the job options for the print system: a print engine
// property holding a list of names and values.
constexpr int CupsOptionsProperty = 0xfe00;

QStringList DialogQueueOptions(QPrinter& printer)
{
    QPrintEngine* engine = printer.printEngine();
    return engine ? engine->property(QPrintEngine::PrintEnginePropertyKey(CupsOptionsProperty)).toStringList()
                  : QStringList();
}

QString QueueOption(const QStringList& options, const QString& name)
{
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == name)
            return options[i + 1];
    return QString();
}

const QLatin1String PageSetOption("page-set");
const QLatin1String PageRangesOption("page-ranges");

} // namespace

std::vector<int> PrintedPages(int pageCount, const TPrintSelection& selection)
{
    std::vector<int> chosen;
    for (int page = 1; page <= pageCount; ++page) {
        if (!selection.Ranges.isEmpty() && !selection.Ranges.contains(page))
            continue;
        if ((selection.Set == TPrintSelection::OddPages && page % 2 == 0) ||
            (selection.Set == TPrintSelection::EvenPages && page % 2 == 1))
            continue;
        chosen.push_back(page);
    }
    if (selection.Reverse)
        std::reverse(chosen.begin(), chosen.end());
    const int copies = std::max(1, selection.Copies);
    if (copies == 1)
        return chosen;
    std::vector<int> out;
    out.reserve(chosen.size() * static_cast<size_t>(copies));
    if (selection.Collate) {
        for (int c = 0; c < copies; ++c)
            out.insert(out.end(), chosen.begin(), chosen.end());
    } else {
        for (const int page : chosen)
            out.insert(out.end(), static_cast<size_t>(copies), page);
    }
    return out;
}

TPrintSelection PrintSelectionOf(QPrinter& printer, bool copiesInPdf)
{
    TPrintSelection selection;
    const QStringList options = DialogQueueOptions(printer);
    if (printer.printRange() == QPrinter::PageRange)
        selection.Ranges = printer.pageRanges();
    else if (const QString ranges = QueueOption(options, PageRangesOption); !ranges.isEmpty())
        selection.Ranges = QPageRanges::fromString(ranges);

    const QString set = QueueOption(options, PageSetOption);
    selection.Set = set == QLatin1String("odd")    ? TPrintSelection::OddPages
                    : set == QLatin1String("even") ? TPrintSelection::EvenPages
                                                   : TPrintSelection::AllPages;
    // The dialog expects the program to print the range alone, which the print system
    // then numbers from 1, so it swaps odd and even for a range that starts on an even
    // page. Here the pages keep the document's numbers: swap them back.
    if (printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty() &&
        printer.pageRanges().firstPage() % 2 == 0 && selection.Set != TPrintSelection::AllPages)
        selection.Set = selection.Set == TPrintSelection::OddPages ? TPrintSelection::EvenPages
                                                                   : TPrintSelection::OddPages;

    selection.Reverse = printer.pageOrder() == QPrinter::LastPageFirst;
    if (copiesInPdf) {
        selection.Copies = std::max(1, printer.copyCount());
        selection.Collate = printer.collateCopies();
    }
    return selection;
}

QStringList PrintQueueOptionsOf(QPrinter& printer)
{
    const QStringList options = DialogQueueOptions(printer);
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == PageSetOption || options[i] == PageRangesOption)
            continue;
        kept << options[i] << options[i + 1];
    }
    return kept;
}

void ForgetPageChoices(QPrinter& printer)
{
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    // The dialog adds the options it is given but never takes one away: an odd-pages
    // choice would stay with every later print.
    if (QPrintEngine* engine = printer.printEngine())
        engine->setProperty(QPrintEngine::PrintEnginePropertyKey(CupsOptionsProperty), QStringList());
}
