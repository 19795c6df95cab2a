#include "ui/qv_bit_btn.h"

#include "ui/qv_check_box.h"
#include "ui/unicode_ctrls.h"

#include <QKeyEvent>
#include <QMouseEvent>

TQVBitBtn::TQVBitBtn(QWidget* parent) : TQVBitBtn(QString(), parent) {}

TQVBitBtn::TQVBitBtn(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // Enter clicks the focused button, as on the original's forms; Qt does that only
    // inside dialogs unless asked.
    setAutoDefault(true);
    connect(this, &QAbstractButton::clicked, this, [this] { Klikniety(); });
}

TQVBitBtn::~TQVBitBtn() = default;

void TQVBitBtn::ClickIfEnabled()
{
    if (isEnabled())
        Click();
}

void TQVBitBtn::Klikniety()
{
    if (FPopupMenu && !OnClick)
        KliknijMenuPrzycisku(this, FPopupMenu);
    else if (OnClick)
        OnClick(this);
}

void TQVBitBtn::keyPressEvent(QKeyEvent* event)
{
    if (ObsluzKlawiszSasiada(this, OnKeyDown, *event, false))
        event->accept();
    else
        QPushButton::keyPressEvent(event);
}

void TQVBitBtn::mousePressEvent(QMouseEvent* event)
{
    if (FPopupMenu && !OnMouseDown && !OnClick) {
        WcisnijMenuPrzycisku(this, FPopupMenu);
        if (FPopupMenu->Tag != 0) {
            // The menu is open and holds the mouse, so no click follows here to clear
            // the mark that keeps it from opening twice.
            FPopupMenu->Tag = 0;
            event->accept();
            return;
        }
    }
    if (OnMouseDown)
        OnMouseDown(this);
    QPushButton::mousePressEvent(event);
}
