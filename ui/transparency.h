#pragma once
// Window transparency: a window is first made layered, then given an opacity from 0
// (invisible) to 255 (opaque). Where the platform offers no window opacity both do
// nothing.
#include <cstdint>

class QWidget;

// Whether window opacity is available; set by the toolkit's start-up from the
// platform's capabilities.
extern bool WarstwyDostepne;

// On: the window takes opacities from now on. Off: it is opaque again.
void UstawWarstwowe(QWidget* window, bool on);
// The opacity of a layered window; a window that is not layered is left as it is.
void UstawPrzezroczystosc(QWidget* window, uint8_t alpha);
