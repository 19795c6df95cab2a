#pragma once
// The UI toolkit's units in start-up order (see platform/rtl/unit_steps.h). They need
// the QApplication: the program entry and the GUI test programs start them after it
// exists and stop them before it goes.
#include "objectmodel/objectmodel_units.h"

TUnitSteps UiUnits();

// The layers through this one, lowest first.
inline TUnitLayers UnitsThroughUI()
{
    TUnitLayers warstwy = UnitsThroughObjectModel();
    warstwy.push_back(UiUnits());
    return warstwy;
}
