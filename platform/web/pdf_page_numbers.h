#pragma once
// Page numbers in the bottom margin of every page of a PDF, written as text in the PDF's
// standard Helvetica, so that a filed printout can be checked for completeness. The
// pages' own content stays as it was (text stays text).
#include <QString>

// mask: "%1" the page's number, "%2" the page count; Latin-1 text (other characters
// print as '?'). Each number sits centred, its baseline at half the bottom margin
// (points). The result goes to `out` as a whole new file; false with the reason when
// the input cannot be read or the output written.
bool StampPageNumbers(const QString& in, const QString& out, const QString& mask, double bottomMarginPt,
                      QString& error);
