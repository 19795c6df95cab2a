// Planted: a field header reaches up into records/.
#pragma once
#include "objectmodel/core/vocabulary.h"
#include "objectmodel/records/record.h"
