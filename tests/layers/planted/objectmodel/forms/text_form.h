#pragma once
#include "objectmodel/forms/binary_form.h"
