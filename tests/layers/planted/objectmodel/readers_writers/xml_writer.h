#pragma once
#include "objectmodel/readers_writers/text_form.h"
