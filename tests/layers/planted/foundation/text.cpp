// Planted: an engine header above the platform.
#include "foundation/text.h"
#include <libxslt/transform.h>
