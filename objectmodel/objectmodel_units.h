#pragma once
// The object model's units in start-up order (see platform/rtl/unit_steps.h).
#include "foundation/foundation_units.h"

TUnitSteps ObjectModelUnits();

// The layers through this one, lowest first.
inline TUnitLayers UnitsThroughObjectModel()
{
    TUnitLayers warstwy = UnitsThroughFoundation();
    warstwy.push_back(ObjectModelUnits());
    return warstwy;
}
