#pragma once
#include "objectmodel/fields/text_field.h"
