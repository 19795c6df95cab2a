// The platform reaches the engines and the system.
#include "platform/rtl/engine.h"
#include <libxml/parser.h>
#include <unistd.h>
#include <zlib.h>
