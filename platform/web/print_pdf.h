#pragma once
// The printout made from the engine's PDF of the whole document: every page gets its
// number in the bottom margin, written as text in the PDF's standard Helvetica, so that
// a filed printout can be checked for completeness; then only the chosen pages stay, in
// their order (print_selection.h), still numbered as in the whole document; and the
// document bears its title. The pages' own content stays as it was (text stays text).
#include "platform/web/print_selection.h"

#include <QString>

struct TPrintPdf {
    // "%1" the page's number in the document, "%2" the document's page count; Latin-1
    // text (other characters print as '?').
    QString NumberMask;
    // Each number sits centred, its baseline at half the bottom margin (points).
    double BottomMarginPt = 0;
    // The document information's title; none when empty.
    QString Title;
    TPrintSelection Selection;
};

// The result goes to `out` as a whole new file; false with the reason when the input
// cannot be read, none of the chosen pages goes out (beyond the document's end, or none
// of the chosen odd or even pages) or the output cannot be written.
bool MakePrintPdf(const QString& in, const QString& out, const TPrintPdf& print, QString& error);
