#include "tests/sweep/failing_malloc.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>

#include <dlfcn.h>
#include <malloc.h>
#include <stdlib.h>

namespace {

// The definitions these replace, found once with dlsym(RTLD_NEXT).
struct TNext {
    void* (*Malloc)(size_t) noexcept = nullptr;
    void (*Free)(void*) noexcept = nullptr;
    void* (*Calloc)(size_t, size_t) noexcept = nullptr;
    void* (*Realloc)(void*, size_t) noexcept = nullptr;
    int (*PosixMemalign)(void**, size_t, size_t) noexcept = nullptr;
    void* (*AlignedAlloc)(size_t, size_t) noexcept = nullptr;
    void* (*Memalign)(size_t, size_t) noexcept = nullptr;
    void* (*Valloc)(size_t) noexcept = nullptr;
    void* (*Pvalloc)(size_t) noexcept = nullptr;
    size_t (*UsableSize)(void*) noexcept = nullptr;
};
TNext next;
std::atomic<bool> resolved{false};
// dlsym may allocate (its error state): what it asks for while the names are being
// looked up comes from a static block, never handed back.
std::atomic<bool> resolving{false};

// Each block of the static one starts with its size, for realloc and malloc_usable_size.
alignas(std::max_align_t) char bootstrap[64 * 1024];
size_t bootstrapUsed = 0;
constexpr size_t BootstrapHeader = alignof(std::max_align_t);

bool FromBootstrap(const void* p)
{
    return p >= bootstrap && p < bootstrap + sizeof bootstrap;
}

size_t BootstrapSize(const void* p)
{
    size_t size;
    std::memcpy(&size, static_cast<const char*>(p) - BootstrapHeader, sizeof size);
    return size;
}

void* BootstrapAlloc(size_t size)
{
    const size_t rounded = (size + BootstrapHeader - 1) / BootstrapHeader * BootstrapHeader;
    if (rounded < size || rounded > sizeof bootstrap - bootstrapUsed - BootstrapHeader) {
        errno = ENOMEM;
        return nullptr;
    }
    char* block = bootstrap + bootstrapUsed + BootstrapHeader;
    std::memcpy(block - BootstrapHeader, &size, sizeof size);
    bootstrapUsed += BootstrapHeader + rounded;
    return block;
}

template <class F>
void Find(F& into, const char* name)
{
    into = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// False while the lookup runs (the caller then serves from the static block).
bool Resolve()
{
    if (resolved.load(std::memory_order_acquire))
        return true;
    if (resolving.exchange(true))
        return false;
    Find(next.Malloc, "malloc");
    Find(next.Free, "free");
    Find(next.Calloc, "calloc");
    Find(next.Realloc, "realloc");
    Find(next.PosixMemalign, "posix_memalign");
    Find(next.AlignedAlloc, "aligned_alloc");
    Find(next.Memalign, "memalign");
    Find(next.Valloc, "valloc");
    Find(next.Pvalloc, "pvalloc");
    Find(next.UsableSize, "malloc_usable_size");
    resolved.store(true, std::memory_order_release);
    resolving.store(false);
    return true;
}

std::atomic<bool> armed{false};
std::atomic<uint64_t> numbered{0};
std::atomic<uint64_t> failed{0};
uint64_t failFirst = 0;
uint64_t failCount = 0;
thread_local int paused = 0;

// Numbers the call when armed; true when it is one to fail.
inline bool FailThisCall()
{
    if (!armed.load(std::memory_order_acquire)) [[likely]]
        return false;
    if (paused)
        return false;
    const uint64_t n = numbered.fetch_add(1, std::memory_order_relaxed) + 1;
    if (failFirst == 0 || n < failFirst || n - failFirst >= failCount)
        return false;
    failed.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void* Failure()
{
    errno = ENOMEM;
    return nullptr;
}

// Inlined into each replacement, whose last step is then a jump to the next definition:
// AddressSanitizer takes the replacement's caller for the block's, and so still knows the
// loader's own blocks (which LeakSanitizer counts as reachable) by their caller.
[[gnu::always_inline]] inline void* CountedMalloc(size_t size) noexcept
{
    if (!Resolve())
        return BootstrapAlloc(size);
    if (FailThisCall())
        return Failure();
    return next.Malloc(size);
}

[[gnu::always_inline]] inline void CountedFree(void* p) noexcept
{
    if (!p || FromBootstrap(p))
        return;
    if (!Resolve())
        return;  // cannot be: a block not from the static one was made after the lookup
    next.Free(p);
}

[[gnu::always_inline]] inline void* CountedAligned(size_t alignment, size_t size) noexcept
{
    if (!Resolve())
        return Failure();
    if (FailThisCall())
        return Failure();
    // aligned_alloc wants a size that is a multiple of the alignment.
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (rounded < size)
        return Failure();
    return next.AlignedAlloc(alignment, rounded ? rounded : alignment);
}

// The replaceable operator new (alignment 0: malloc's own): asks the new-handler for room
// while there is one, then throws std::bad_alloc; the nothrow forms answer nullptr
// instead, without an exception of their own (whose block would be numbered too).
template <bool Throwing>
void* New(size_t size, size_t alignment) noexcept(!Throwing)
{
    if (size == 0)
        size = 1;
    for (;;) {
        if (void* p = alignment ? CountedAligned(alignment, size) : CountedMalloc(size))
            return p;
        const std::new_handler handler = std::get_new_handler();
        if constexpr (Throwing) {
            if (!handler)
                throw std::bad_alloc();
            handler();
        } else {
            if (!handler)
                return nullptr;
            try {
                handler();
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
        }
    }
}

} // namespace

namespace failingmalloc {

void Arm(uint64_t first, uint64_t count)
{
    armed.store(false);
    numbered.store(0);
    failed.store(0);
    failFirst = first;
    failCount = count;
    armed.store(true);
}

uint64_t Disarm()
{
    armed.store(false);
    return numbered.load();
}

uint64_t Numbered()
{
    return numbered.load();
}

uint64_t Failed()
{
    return failed.load();
}

TPause::TPause()
{
    ++paused;
}

TPause::~TPause()
{
    --paused;
}

} // namespace failingmalloc

extern "C" {

void* malloc(size_t size) noexcept
{
    return CountedMalloc(size);
}

void free(void* p) noexcept
{
    CountedFree(p);
}

void* calloc(size_t count, size_t size) noexcept
{
    if (!Resolve()) {
        if (size != 0 && count > SIZE_MAX / size)
            return Failure();
        // The static block is zero and never reused.
        return BootstrapAlloc(count * size);
    }
    if (FailThisCall())
        return Failure();
    return next.Calloc(count, size);
}

void* realloc(void* p, size_t size) noexcept
{
    if (FromBootstrap(p)) {
        void* moved = CountedMalloc(size);
        if (moved) {
            const size_t old = BootstrapSize(p);
            std::memcpy(moved, p, old < size ? old : size);
        }
        return moved;
    }
    if (!Resolve())
        return p ? nullptr : BootstrapAlloc(size);
    // A realloc to nothing frees the block: no allocation to number.
    if (!(p && size == 0) && FailThisCall())
        return Failure();
    return next.Realloc(p, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept
{
    if (!Resolve() || FailThisCall())
        return ENOMEM;
    return next.PosixMemalign(result, alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    if (!Resolve() || FailThisCall())
        return Failure();
    return next.AlignedAlloc(alignment, size);
}

void* memalign(size_t alignment, size_t size) noexcept
{
    if (!Resolve() || FailThisCall())
        return Failure();
    return next.Memalign(alignment, size);
}

void* valloc(size_t size) noexcept
{
    if (!Resolve() || FailThisCall())
        return Failure();
    return next.Valloc(size);
}

void* pvalloc(size_t size) noexcept
{
    if (!Resolve() || FailThisCall())
        return Failure();
    return next.Pvalloc(size);
}

size_t malloc_usable_size(void* p) noexcept
{
    if (!p)
        return 0;
    if (FromBootstrap(p))
        return BootstrapSize(p);
    if (!Resolve())
        return 0;
    return next.UsableSize(p);
}

} // extern "C"

// Every form of the global operator new and delete, over the counting malloc and free.
void* operator new(size_t size)
{
    return New<true>(size, 0);
}
void* operator new[](size_t size)
{
    return New<true>(size, 0);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return New<false>(size, 0);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return New<false>(size, 0);
}
void* operator new(size_t size, std::align_val_t alignment)
{
    return New<true>(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return New<true>(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return New<false>(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return New<false>(size, static_cast<size_t>(alignment));
}

void operator delete(void* p) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, size_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, size_t) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    CountedFree(p);
}
