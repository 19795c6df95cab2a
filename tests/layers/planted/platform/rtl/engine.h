// Planted: the platform reaches up into the foundation.
#pragma once
#include "foundation/environment.h"
#include <QString>
