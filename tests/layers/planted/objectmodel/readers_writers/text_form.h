#pragma once
#include "objectmodel/readers_writers/binary_form.h"
