// Planted: the foundation reaches up into the object model.
#pragma once
#include "objectmodel/records/record.h"
#include "platform/rtl/engine.h"
