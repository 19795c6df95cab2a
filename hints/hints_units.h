#pragma once
// The hint window's units in start-up order (see platform/rtl/unit_steps.h); they come
// after the UI toolkit's and need the QApplication.
#include "ui/ui_units.h"

TUnitSteps HintsUnits();

// The layers through this one, lowest first.
inline TUnitLayers UnitsThroughHints()
{
    TUnitLayers warstwy = UnitsThroughUI();
    warstwy.push_back(HintsUnits());
    return warstwy;
}
