#pragma once
// Window transparency: a window is first made layered, then given an opacity from 0
// (invisible) to 255 (opaque). Where the platform offers no window opacity both do
// nothing.
#include <cstdint>

class QWidget;

// Whether window opacity is available; set by the unit's start-up from the platform's
// capabilities.
extern bool WarstwyDostepne;

// The unit's start-up (WarstwyDostepne from the platform) and shut-down (False): rows of
// ui/ui_units.cpp.
void InicjujPrzezroczystosc();
void ZakonczPrzezroczystosc();

// On: the window takes opacities from now on. Off: it is opaque again.
void UstawWarstwowe(QWidget* window, bool on);
// The opacity of a layered window; a window that is not layered is left as it is.
void UstawPrzezroczystosc(QWidget* window, uint8_t alpha);
