/*
 * Resolves TColor values to $00BBGGRR, looking system colours up in a table of palette groups and
 * roles that is read from the running application's palette at each call. The result can then be
 * turned into a QColor, and a QColor back into a plain RGB TColor.
 */
#include "platform/gui/colors.h"

#include <QColor>
#include <QGuiApplication>
#include <array>

namespace {

constexpr auto A = QPalette::Active;
// Entry i belongs to system colour index i, so the entries must stay in COLOR_* order; index 25
// has no system colour and is given the window background.
constexpr std::array<TSystemColorRole, COLOR_ENDCOLORS + 1> SystemColorTable = {{
    {A, QPalette::Button},          // SCROLLBAR
    {A, QPalette::Dark},            // BACKGROUND (the desktop)
    {A, QPalette::Highlight},       // ACTIVECAPTION
    {QPalette::Inactive, QPalette::Mid}, // INACTIVECAPTION
    {A, QPalette::Window},          // MENU
    {A, QPalette::Base},            // WINDOW
    {A, QPalette::Shadow},          // WINDOWFRAME
    {A, QPalette::WindowText},      // MENUTEXT
    {A, QPalette::Text},            // WINDOWTEXT
    {A, QPalette::HighlightedText}, // CAPTIONTEXT
    {A, QPalette::Window},          // ACTIVEBORDER
    {A, QPalette::Window},          // INACTIVEBORDER
    {A, QPalette::Mid},             // APPWORKSPACE
    {A, QPalette::Highlight},       // HIGHLIGHT
    {A, QPalette::HighlightedText}, // HIGHLIGHTTEXT
    {A, QPalette::Button},          // BTNFACE
    {A, QPalette::Dark},            // BTNSHADOW
    {QPalette::Disabled, QPalette::Text}, // GRAYTEXT
    {A, QPalette::ButtonText},      // BTNTEXT
    {QPalette::Disabled, QPalette::WindowText}, // INACTIVECAPTIONTEXT
    {A, QPalette::Light},           // BTNHIGHLIGHT
    {A, QPalette::Shadow},          // 3DDKSHADOW
    {A, QPalette::Midlight},        // 3DLIGHT
    {A, QPalette::ToolTipText},     // INFOTEXT
    {A, QPalette::ToolTipBase},     // INFOBK
    {A, QPalette::Window},          // 25: not defined
    {A, QPalette::Link},            // HOTLIGHT
    {A, QPalette::Highlight},       // GRADIENTACTIVECAPTION
    {QPalette::Inactive, QPalette::Mid}, // GRADIENTINACTIVECAPTION
    {A, QPalette::Highlight},       // MENUHILIGHT
    {A, QPalette::Window},          // MENUBAR
}};

} // namespace

TSystemColorRole SystemColorRole(uint8_t index)
{
    // Indices 31 to 255 lie past the table and fall back to the active window background.
    if (index < SystemColorTable.size())
        return SystemColorTable[index];
    return {A, QPalette::Window};
}

uint32_t GetSysColor(uint8_t index)
{
    const TSystemColorRole role = SystemColorRole(index);
    const QColor color = QGuiApplication::palette().color(role.Group, role.Role);
    return RGB(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

uint32_t ColorToRGB(TColor color)
{
    // System colours have the top byte set, so they are negative as int32_t, and their low byte is
    // the index: clBtnFace keeps 15 and resolves to the active Button colour. Bits 8 to 23 are
    // ignored.
    if (color < 0)
        return GetSysColor(uint8_t(color & 0xFF));
    // Plain colours are already $00BBGGRR, so clRed (0x0000FF) comes back as 0x0000FF, red in the
    // low byte.
    return uint32_t(color) & 0xFFFFFF;
}

QColor TColorToQColor(TColor color)
{
    const uint32_t rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor QColorToTColor(const QColor& color)
{
    // Alpha is dropped, and the top byte is always zero, so the result is never a system colour.
    return TColor(RGB(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue())));
}
