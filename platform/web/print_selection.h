#pragma once
// Which pages of a printed document go out and in what order, as the print dialog chose
// them: the page range, odd or even pages, reverse order and, for a PDF file, copies.
// Pages keep the document's own numbers, so a part of a document never passes for a
// whole one.
#include <QPageRanges>
#include <QStringList>

#include <vector>

class QPrinter;

struct TPrintSelection {
    QPageRanges Ranges;   // the document's page numbers; empty: every page
    enum TPageSet { AllPages, OddPages, EvenPages } Set = AllPages;   // by the document's numbers
    bool Reverse = false;
    int Copies = 1;       // copies made in the PDF itself
    bool Collate = true;  // copies one after another (else each page that many times)
};

// The document's page numbers (from 1) in the order they go out; empty when none of the
// chosen pages is in the document.
std::vector<int> PrintedPages(int pageCount, const TPrintSelection& selection);

// What the print dialog left on the printer. copiesInPdf: the PDF itself carries the
// copies (a file); else the print system makes them and the selection holds one.
TPrintSelection PrintSelectionOf(QPrinter& printer, bool copiesInPdf);

// The print system's job options the dialog chose (name, value, name, value, ...): pages
// per sheet, job hold, priority, banners, the printer's own options; less the page range
// and page set, which the PDF already carries out.
QStringList PrintQueueOptionsOf(QPrinter& printer);

// Makes the printer forget the page choices of its last dialog (range, page set, job
// options), so that the next dialog starts from the whole document; the printer, paper,
// copies and page order stay.
void ForgetPageChoices(QPrinter& printer);
