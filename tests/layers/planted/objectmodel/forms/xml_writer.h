#pragma once
#include "objectmodel/forms/text_form.h"
