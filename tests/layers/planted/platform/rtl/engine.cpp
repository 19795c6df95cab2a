// The platform reaches the engines and the system.
#include "platform/rtl/engine.h"
#include <libxml/parser.h>
#include <unistd.h>
#include <zlib.h>
// A run-time library .cpp may use the system's services, not the browser control.
#include "platform/os/files.h"
#include "platform/web/web_browser.h"
