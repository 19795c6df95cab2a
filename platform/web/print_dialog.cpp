#include "platform/web/print_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPageRanges>
#include <QPrinter>

TPrintDialog::TPrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent)
{
    // A file gets the page as the engine renders it, in colour: no grey scale. (For a
    // printer the dialog hides this choice and offers the printer's own colour modes,
    // which go to the print system with the job.)
    if (auto* grey = findChild<QAbstractButton*>(QStringLiteral("grayscale")))
        grey->setEnabled(false);
}

void TPrintDialog::accept()
{
    // The toolkit's dialog judges its page list by the page ranges the printer holds
    // before it sets them from the list, so it refuses every list unless the printer
    // already had ranges. The list's own ranges go to the printer first; the dialog then
    // sets them as usual (and the print keeps the pages' numbers, print_selection.h). A
    // list that cannot be read still meets the dialog's own message.
    const auto* chosen = findChild<QAbstractButton*>(QStringLiteral("pagesRadioButton"));
    const auto* list = findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
    if (chosen && list && chosen->isChecked()) {
        const QPageRanges ranges = QPageRanges::fromString(list->text());
        if (!ranges.isEmpty())
            printer()->setPageRanges(ranges);
    }
    QPrintDialog::accept();
}
