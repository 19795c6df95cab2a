#include "platform/rtl/main_thread.h"

#include <atomic>

namespace {

// std::thread::id is trivially copyable, so it can live in an atomic.
std::atomic<std::thread::id>& MainThreadSlot()
{
    static std::atomic<std::thread::id> slot{std::this_thread::get_id()};
    return slot;
}

// Records the thread that runs static initialisation: the main thread.
[[maybe_unused]] const bool kMainThreadRecorded = (MainThreadSlot(), true);

}  // namespace

std::thread::id MainThreadID()
{
    return MainThreadSlot().load();
}

void SetMainThreadID(std::thread::id id)
{
    MainThreadSlot().store(id);
}
