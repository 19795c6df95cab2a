#pragma once
#include "objectmodel/kernel/class_kernel.h"
#include "objectmodel/lists/list.h"
