/*
 * Moves the focus between toolkit controls with the arrow keys along their neighbour links, and
 * lets TQVCheckBox use that handling before QCheckBox's own. Buttons call the same function
 * without Enter moving to the next control.
 */
#include "ui/qv_check_box.h"

#include <QKeyEvent>

bool ObsluzKlawiszSasiada(QWidget* control, const TKeyEvent& onKeyDown, QKeyEvent& event, bool withNext)
{
    uint16_t key = VirtualKeyOf(event);
    const uint16_t arrived = key;
    // The user's handler runs first and may clear key; the function still reports a cleared key as
    // handled, so the base class never acts on a consumed key.
    if (onKeyDown && key != 0)
        onKeyDown(control, key, ShiftStateOf(event));
    int32_t direction = 0;
    switch (key) {
    case VK_UP: direction = KierunekGora; break;
    case VK_DOWN: direction = KierunekDol; break;
    case VK_LEFT: direction = KierunekLewo; break;
    case VK_RIGHT: direction = KierunekPrawo; break;
    case VK_RETURN:
        // Enter moves to the next control only when withNext is set; otherwise it falls through to
        // the base class's handling.
        if (withNext)
            direction = KierunekNastepny;
        break;
    default: break;
    }
    if (direction != 0)
        PrzejdzDoSasiada(control, direction);
    return direction != 0 || (arrived != 0 && key == 0);
}

TQVCheckBox::TQVCheckBox(QWidget* parent) : QCheckBox(parent) {}

TQVCheckBox::TQVCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

TQVCheckBox::~TQVCheckBox() = default;

void TQVCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (ObsluzKlawiszSasiada(this, OnKeyDown, *event, true))
        event->accept();
    else
        QCheckBox::keyPressEvent(event);
}
