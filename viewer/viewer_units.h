#pragma once
// The viewer's units in start-up order (see platform/rtl/unit_steps.h). The program
// entry runs UnitsThroughViewer() before its first window and stops them after the
// last one closes, while the application object still exists.
#include "ui/ui_units.h"

TUnitSteps ViewerUnits();

// The layers through this one, lowest first.
inline TUnitLayers UnitsThroughViewer()
{
    TUnitLayers warstwy = UnitsThroughUI();
    warstwy.push_back(ViewerUnits());
    return warstwy;
}
