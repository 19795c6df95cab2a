#pragma once
// TQVBitBtn: the toolkit's push button. Arrow keys move the focus along the neighbour
// links (up, left, right, down; a button has no "next"), Enter clicks it, and a popup
// menu set on a button without a click handler drops down from it.
#include "ui/gui_functions.h"
#include "ui/neighbours.h"
#include "ui/unicode_ctrls.h"

#include <QPointer>
#include <QPushButton>


class TQVBitBtn : public QPushButton, public TLinkiSasiadow<4> {
    Q_OBJECT
    Q_INTERFACES(IQVKontrolka)
public:
    explicit TQVBitBtn(QWidget* parent = nullptr);
    TQVBitBtn(const QString& text, QWidget* parent = nullptr);
    ~TQVBitBtn() override;


    TQVPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TQVPopupMenu* menu) { FPopupMenu = menu; }
    // Clicks as the user would (the click handler or the popup menu).
    void Click() { click(); }
    void ClickIfEnabled();

    TWidgetNotifyEvent OnClick;
    TWidgetNotifyEvent OnMouseDown;
    TKeyEvent OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Klikniety();

    QPointer<TQVPopupMenu> FPopupMenu;
};
