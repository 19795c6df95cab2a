#pragma once
// The foundation's units in start-up order (see platform/rtl/unit_steps.h).
#include "platform/rtl/unit_steps.h"

TUnitSteps FoundationUnits();

// The layers through this one, lowest first.
inline TUnitLayers UnitsThroughFoundation()
{
    return {FoundationUnits()};
}
