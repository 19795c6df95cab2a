/*
 * One function-local static holds the answers; setting or resetting overwrites it in place, so
 * references returned earlier see the new values.
 */
#include "platform/os/capabilities.h"

namespace {
TPlatformCapabilities& Current()
{
    static TPlatformCapabilities capabilities;
    return capabilities;
}
} // namespace

const TPlatformCapabilities& PlatformCapabilities() { return Current(); }

void SetPlatformCapabilities(const TPlatformCapabilities& capabilities) { Current() = capabilities; }

void ResetPlatformCapabilities() { Current() = TPlatformCapabilities(); }
