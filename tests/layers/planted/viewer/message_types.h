#pragma once
#include "objectmodel/objectmodel.h"
