#pragma once
// The program's units in start-up order (see platform/rtl/unit_steps.h): every layer's
// units through the notice window's, then the engine's (viewer/viewer_units.h), then
// the window's own. The program entry starts them once the application object exists
// and stops them, last first, after the main window has gone and while the application
// object still exists.
#include "hints/hints_units.h"
#include "viewer/viewer_units.h"

TUnitSteps WindowUnits();

inline TUnitLayers UnitsThroughViewer()
{
    TUnitLayers warstwy = UnitsThroughHints();
    warstwy.push_back(ViewerUnits());
    warstwy.push_back(WindowUnits());
    return warstwy;
}
