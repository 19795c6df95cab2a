#pragma once
// The units of the viewer's engine (the page's road) in start-up order (see
// platform/rtl/unit_steps.h). The window's units follow them (viewer/window/window_units.h).
#include "objectmodel/objectmodel_units.h"

TUnitSteps ViewerUnits();

// The layers a program of the page's road alone needs, lowest first.
inline TUnitLayers UnitsThroughViewerEngine()
{
    TUnitLayers warstwy = UnitsThroughObjectModel();
    warstwy.push_back(ViewerUnits());
    return warstwy;
}
