#pragma once
#include "objectmodel/core/vocabulary.h"
