// The umbrella header stands above every room.
#pragma once
#include "objectmodel/records/record.h"
#include "objectmodel/monitor/monitor.h"
