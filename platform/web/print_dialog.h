#pragma once
// The platform's print dialog as the print uses it: it offers only what the print carries
// out, and its page list ("2", "41-42", "2,41") chooses those pages of the document.
#include <QPrintDialog>

class TPrintDialog : public QPrintDialog {
public:
    TPrintDialog(QPrinter* printer, QWidget* parent);

    void accept() override;
};
