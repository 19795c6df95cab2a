/*
 * Replaces the C library's time(). Until FreezeTimeOfDay it forwards to the next definition found
 * with dlsym(RTLD_NEXT). After that it stores and answers FixedSecond, read through a relaxed
 * atomic flag.
 */
#include "tests/sweep/fixed_clock.h"

#include <atomic>
#include <ctime>

#include <dlfcn.h>

namespace {

std::atomic<bool> frozen{false};
// 2024-01-01 00:00:00 UTC.
constexpr time_t FixedSecond = 1704067200;

} // namespace

namespace loadsweep {

void FreezeTimeOfDay()
{
    frozen = true;
}

} // namespace loadsweep

extern "C" time_t time(time_t* result) noexcept
{
    if (frozen.load(std::memory_order_relaxed)) {
        if (result)
            *result = FixedSecond;
        return FixedSecond;
    }
    using TimeFunction = time_t (*)(time_t*);
    static const auto next = reinterpret_cast<TimeFunction>(dlsym(RTLD_NEXT, "time"));
    return next ? next(result) : time_t(-1);
}
