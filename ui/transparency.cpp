/*
 * A window is marked layered with a dynamic property; opacity is applied only to marked windows,
 * and only while WarstwyDostepne holds.
 */
#include "ui/transparency.h"

#include "platform/os/capabilities.h"

#include <QWidget>

bool WarstwyDostepne = false;

void InicjujPrzezroczystosc()
{
    WarstwyDostepne = PlatformCapabilities().LayeredWindows;
}

void ZakonczPrzezroczystosc()
{
    WarstwyDostepne = false;
}

namespace {
// Marks a window as layered, since Qt has no such style of its own.
constexpr const char* WlasnoscWarstwowe = "tavrixLayered";
} // namespace

void UstawWarstwowe(QWidget* window, bool on)
{
    if (!WarstwyDostepne || !window)
        return;
    const bool layered = window->property(WlasnoscWarstwowe).toBool();
    if (on && !layered) {
        window->setProperty(WlasnoscWarstwowe, true);
    } else if (!on && layered) {
        window->setProperty(WlasnoscWarstwowe, false);
        // Unmarking a window also makes it fully opaque again.
        window->setWindowOpacity(1.0);
    }
}

void UstawPrzezroczystosc(QWidget* window, uint8_t alpha)
{
    if (!WarstwyDostepne || !window || !window->property(WlasnoscWarstwowe).toBool())
        return;
    // An alpha of 128 gives an opacity of about 0.502, and 255 gives 1.0.
    window->setWindowOpacity(alpha / 255.0);
}
