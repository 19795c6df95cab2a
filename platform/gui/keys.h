#pragma once
// Virtual-key codes and shift states as the original's key handlers see them, taken
// from Qt's key events. Return and the keypad's Enter are both VK_RETURN. Qt cannot
// tell the left Shift or Ctrl key from the right one: either side counts as down.
#include <cstdint>

class QKeyEvent;

constexpr uint16_t VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
                   VK_MENU = 18, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
                   VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
                   VK_INSERT = 45, VK_DELETE = 46, VK_F1 = 112, VK_LSHIFT = 160, VK_RSHIFT = 161,
                   VK_LCONTROL = 162, VK_RCONTROL = 163;

// TShiftState: a set of these bits.
using TShiftState = uint8_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;

// The virtual key of a key event: letters and digits as their upper-case ASCII code,
// named keys by their VK code; 0 for keys the toolkit does not name.
uint16_t VirtualKeyOf(const QKeyEvent& event);
// Shift, Alt and Ctrl of the event's modifiers.
TShiftState ShiftStateOf(const QKeyEvent& event);

// GetKeyState's "is down" for VK_SHIFT / VK_CONTROL / VK_MENU and their sides, from the
// keyboard state the application knows; false for other keys.
bool IsKeyDown(uint16_t virtualKey);
