// The umbrella header stands above every room.
#pragma once
#include "objectmodel/core/record.h"
#include "objectmodel/monitor/monitor.h"
