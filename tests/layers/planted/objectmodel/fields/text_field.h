#pragma once
#include "objectmodel/core/record.h"
