#pragma once
// A test's source of memory behind the XML engine's allocation functions (a budget, a
// count of requests that refuses some), for the life of the scope; the one before comes
// back after it.
#include "platform/xml/engine_memory.h"

namespace testsupport {

class TEngineMemorySourceScope {
public:
    explicit TEngineMemorySourceScope(const xmlguards::TEngineMemorySource& source)
        : FPrevious(xmlguards::SetEngineMemorySource(&source))
    {
    }
    ~TEngineMemorySourceScope() { xmlguards::SetEngineMemorySource(FPrevious); }
    TEngineMemorySourceScope(const TEngineMemorySourceScope&) = delete;
    TEngineMemorySourceScope& operator=(const TEngineMemorySourceScope&) = delete;

private:
    const xmlguards::TEngineMemorySource* FPrevious;
};

} // namespace testsupport
