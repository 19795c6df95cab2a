// Forms write every room's classes; the monitor is above them.
#include "objectmodel/readers_writers/xml_writer.h"
#include "objectmodel/kernel/class_kernel.h"
#include "objectmodel/lists/list.h"
#include "objectmodel/monitor/monitor.h"
