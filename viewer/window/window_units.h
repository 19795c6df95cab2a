#pragma once
// The program's units in start-up order (see platform/rtl/unit_steps.h): every layer's
// units, then the engine's (viewer/viewer_units.h), then the window's own. The program
// entry starts them once the application object exists and stops them, last first,
// after the main window has gone and while the application object still exists.
#include "ui/ui_units.h"
#include "viewer/viewer_units.h"

TUnitSteps WindowUnits();

inline TUnitLayers UnitsThroughViewer()
{
    TUnitLayers warstwy = UnitsThroughUI();
    warstwy.push_back(ViewerUnits());
    warstwy.push_back(WindowUnits());
    return warstwy;
}
