#pragma once
// A budget on the memory the XML engine (libxml2 and libxslt) takes on the thread that
// sets it: once the blocks the engine holds beyond what it held when the budget began
// would pass it, the C library behind the engine's allocation functions refuses the next
// request, as when the system has no more memory to give. A data limit (RLIMIT_DATA) is
// the whole process's and falls on every thread in it, the browser engine's too (they fail
// or end the process when their memory runs out); this budget reaches no other thread and
// no allocation outside the XML engine.
#include "tests/support/engine_memory_source.h"

#include <malloc.h>

#include <cstdlib>

namespace ecstest {

class TXmlMemoryBudget {
public:
    explicit TXmlMemoryBudget(long long budgetMb) : FLeft(budgetMb << 20) { tlBudget = this; }
    ~TXmlMemoryBudget() { tlBudget = nullptr; }

    // Whether a request was refused: the budget, not something else, stopped the work.
    bool Refused() const { return FRefused; }

private:
    // Whether `size` more bytes fit; a refusal is recorded.
    bool Fits(size_t size)
    {
        if (static_cast<long long>(size) <= FLeft)
            return true;
        FRefused = true;
        return false;
    }

    static void* Malloc(size_t size)
    {
        TXmlMemoryBudget* budget = tlBudget;
        if (budget && !budget->Fits(size))
            return nullptr;
        void* block = std::malloc(size);
        if (budget && block)
            budget->FLeft -= static_cast<long long>(malloc_usable_size(block));
        return block;
    }

    static void* Realloc(void* block, size_t size)
    {
        TXmlMemoryBudget* budget = tlBudget;
        const long long before = block ? static_cast<long long>(malloc_usable_size(block)) : 0;
        if (budget && size > size_t(before) && !budget->Fits(size - size_t(before)))
            return nullptr;
        void* moved = std::realloc(block, size);
        if (budget && moved)
            budget->FLeft -= static_cast<long long>(malloc_usable_size(moved)) - before;
        return moved;
    }

    static void Free(void* block)
    {
        if (TXmlMemoryBudget* budget = tlBudget; budget && block)
            budget->FLeft += static_cast<long long>(malloc_usable_size(block));
        std::free(block);
    }

    static constexpr xmlguards::TEngineMemorySource Source {Malloc, Realloc, Free};
    static inline thread_local TXmlMemoryBudget* tlBudget = nullptr;

    long long FLeft;
    bool FRefused = false;
    testsupport::TEngineMemorySourceScope FBehindTheEngine {Source};
};

} // namespace ecstest
