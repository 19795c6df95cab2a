// Planted: a room reaches up to the umbrella header.
#pragma once
#include "objectmodel/lists/list.h"
#include "objectmodel/objectmodel.h"
