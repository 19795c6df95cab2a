#pragma once
// TQVCheckBox: the toolkit's check box; arrow keys and Enter move the focus along the
// neighbour links instead of the platform's own focus moves.
#include "ui/gui_functions.h"
#include "ui/neighbours.h"

#include <QCheckBox>

class TQVCheckBox : public QCheckBox, public TLinkiSasiadow<5> {
    Q_OBJECT
    Q_INTERFACES(IQVKontrolka)
public:
    explicit TQVCheckBox(QWidget* parent = nullptr);
    TQVCheckBox(const QString& text, QWidget* parent = nullptr);
    ~TQVCheckBox() override;


    TKeyEvent OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
};

// The key handling the check box and the button share: the OnKeyDown handler first,
// then the arrow keys (and Enter when withNext) as neighbour moves. True when the key
// was taken.
bool ObsluzKlawiszSasiada(QWidget* control, const TKeyEvent& onKeyDown, QKeyEvent& event, bool withNext);
