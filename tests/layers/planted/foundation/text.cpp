// Planted: an engine header above the platform.
#include "foundation/text.h"
#include <libxslt/transform.h>
// Planted: a header outside the source tree.
#include "../../outside.h"
