#include "platform/xml/engine_memory.h"

#include "platform/xml/xml_guards.h"

#include <libxml/xmlmemory.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace xmlguards {
namespace {

// Enough for the largest single request the engine makes on a large message, which a
// real shortage meets first, and for what a call still takes between its first refused
// request and its return. bench/engine_memory_bench.cpp measured at most 1.1 MB taken after
// a refusal (a compile runs to its end) and 2.6 MB for the largest request (a node set of a
// release with 100 000 consignors and consignees, which grows with the message). Never
// touched, so it costs address space only.
constexpr size_t ReserveBytes = size_t(8) << 20;

std::atomic<void*> reserve {nullptr};

// The C library's functions, or a test's in their place. A plain load each: they change
// only while no engine call runs.
std::atomic<void* (*)(size_t)> cMalloc {std::malloc};
std::atomic<void* (*)(void*, size_t)> cRealloc {std::realloc};
std::atomic<void (*)(void*)> cFree {std::free};

void* Take(size_t size)
{
    return cMalloc.load(std::memory_order_relaxed)(size);
}

void* Move(void* block, size_t size)
{
    return cRealloc.load(std::memory_order_relaxed)(block, size);
}

void Give(void* block)
{
    cFree.load(std::memory_order_relaxed)(block);
}

// The reserve goes back; false when it was gone already.
bool GiveUpReserve() noexcept
{
    void* block = reserve.exchange(nullptr, std::memory_order_acq_rel);
    if (!block)
        return false;
    Give(block);
    return true;
}

// A request the C library refused: the call it belongs to fails, and the request is
// tried once more with the reserve given back. Out of the way of the requests that are
// granted, which are all but a few.
[[gnu::noinline, gnu::cold]] void* Refused(void* block, size_t size, bool moving) noexcept
{
    NoteOutOfMemory();
    if (!GiveUpReserve())
        return nullptr;
    return moving ? Move(block, size) : Take(size);
}

void* EngineMalloc(size_t size)
{
    if (void* block = Take(size)) [[likely]]
        return block;
    return Refused(nullptr, size, false);
}

void* EngineRealloc(void* block, size_t size)
{
    if (void* moved = Move(block, size)) [[likely]]
        return moved;
    // realloc(block, 0) frees the block and may answer NULL: nothing was refused.
    if (size == 0)
        return nullptr;
    return Refused(block, size, true);
}

char* EngineStrdup(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    void* copy = EngineMalloc(size);
    if (copy)
        std::memcpy(copy, text, size);
    return static_cast<char*>(copy);
}

void EngineFree(void* block)
{
    Give(block);
}

} // namespace

void InstallEngineMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlMemSetup(EngineFree, EngineMalloc, EngineRealloc, EngineStrdup);
        RenewEngineReserve();
    });
}

void RenewEngineReserve() noexcept
{
    if (reserve.load(std::memory_order_acquire))
        return;
    void* block = Take(ReserveBytes);
    void* none = nullptr;
    if (block && !reserve.compare_exchange_strong(none, block, std::memory_order_acq_rel))
        Give(block);
}

size_t EngineReserveSize()
{
    return ReserveBytes;
}

const TEngineMemorySource* SetEngineMemorySource(const TEngineMemorySource* from)
{
    static std::atomic<const TEngineMemorySource*> current {nullptr};
    cMalloc.store(from ? from->Malloc : std::malloc, std::memory_order_relaxed);
    cRealloc.store(from ? from->Realloc : std::realloc, std::memory_order_relaxed);
    cFree.store(from ? from->Free : std::free, std::memory_order_release);
    return current.exchange(from, std::memory_order_acq_rel);
}

} // namespace xmlguards
