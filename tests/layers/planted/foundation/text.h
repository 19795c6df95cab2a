// Planted: the foundation reaches up into the object model.
#pragma once
#include "objectmodel/core/record.h"
#include "platform/rtl/engine.h"
