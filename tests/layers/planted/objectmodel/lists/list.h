#pragma once
#include "objectmodel/fields/text_field.h"
#include "objectmodel/records/record.h"
