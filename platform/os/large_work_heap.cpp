#include "platform/os/large_work_heap.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define LARGE_WORK_HEAP_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LARGE_WORK_HEAP_OFF 1
#endif
#endif

namespace {

constexpr size_t SlabSize = size_t(64) << 10;
constexpr size_t Reservation = size_t(16) << 30;   // address space only; beyond it the C library's
constexpr size_t CommitStep = size_t(32) << 20;
constexpr size_t LargestBlock = size_t(16) << 10;

// Block sizes: every 16 bytes up to 1 KB, then four steps to each doubling up to 16 KB.
constexpr int SmallClasses = 64;
constexpr std::array<uint32_t, 16> LargerSizes = {1280, 1536, 1792, 2048, 2560, 3072, 3584, 4096,
                                                  5120, 6144, 7168, 8192, 10240, 12288, 14336, 16384};
constexpr int ClassCount = SmallClasses + int(LargerSizes.size());

int ClassOf(size_t size)
{
    if (size <= 1024)
        return int((size - 1) / 16);
    return SmallClasses + int(std::lower_bound(LargerSizes.begin(), LargerSizes.end(), size) - LargerSizes.begin());
}

size_t ClassSize(int sizeClass)
{
    return sizeClass < SmallClasses ? size_t(sizeClass + 1) * 16 : LargerSizes[size_t(sizeClass - SmallClasses)];
}

// Each 64 KB slab of the region holds blocks of one size. Its record lies outside it, so
// that the slab's pages can go back to the system while the record stays.
struct Slab {
    void* FreeBlocks;   // each freed block holds the next
    uint32_t Used;      // bytes handed out from the slab's start at least once
    uint32_t Live;
    int32_t Class;
    bool Listed;        // in its class's list of slabs with room
    Slab* Prev;
    Slab* Next;         // in its class's list, or in the list of empty slabs
};

thread_local const char tlThread = 0;   // its address tells the threads apart
thread_local int tlDepth = 0;

class Region {
public:
    std::mutex Lock;
    std::atomic<const void*> Owner{nullptr};   // the thread whose work holds the region

    bool Ready()
    {
        std::call_once(FReserved, [this] { Reserve(); });
        return FBase.load(std::memory_order_acquire) != 0;
    }

    bool Holds(const void* block) const
    {
        const uintptr_t base = FBase.load(std::memory_order_relaxed);
        return base != 0 && reinterpret_cast<uintptr_t>(block) - base < Reservation;
    }

    size_t SizeOf(const void* block) const { return ClassSize(SlabOf(block)->Class); }

    // Only the owner takes and gives without the lock.
    void* Take(int sizeClass)
    {
        Slab* slab = FRooms[size_t(sizeClass)];
        if (!slab && !(slab = NewSlab(sizeClass)))
            return nullptr;
        const uint32_t size = uint32_t(ClassSize(sizeClass));
        void* block = slab->FreeBlocks;
        if (block)
            slab->FreeBlocks = *static_cast<void**>(block);
        else {
            block = Start(slab) + slab->Used;
            slab->Used += size;
        }
        ++slab->Live;
        if (!slab->FreeBlocks && slab->Used + size > SlabSize)
            Unlink(slab);
        return block;
    }

    void Give(void* block)
    {
        Slab* slab = SlabOf(block);
        *static_cast<void**>(block) = slab->FreeBlocks;
        slab->FreeBlocks = block;
        if (--slab->Live == 0) {
            if (slab->Listed)
                Unlink(slab);
            slab->Next = FEmpty;
            FEmpty = slab;
            --FBusy;
        } else if (!slab->Listed) {
            Link(slab);
        }
    }

    // A block that another thread gives back while the region is held waits for the owner.
    void GiveFromElsewhere(void* block)
    {
        std::lock_guard guard(Lock);
        if (Owner.load(std::memory_order_relaxed) == nullptr) {
            Give(block);
        } else {
            *static_cast<void**>(block) = FWaiting;
            FWaiting = block;
        }
    }

    // The end of the work: the pages of every empty slab go back to the system (all of
    // them at once when no block is left), and the region is free for the next work.
    void EndWork()
    {
        std::lock_guard guard(Lock);
        while (FWaiting) {
            void* block = FWaiting;
            FWaiting = *static_cast<void**>(block);
            Give(block);
        }
        char* base = reinterpret_cast<char*>(FBase.load(std::memory_order_relaxed));
        if (FBusy == 0) {
            madvise(base, FFrontier, MADV_DONTNEED);
            FFrontier = 0;
            FEmpty = nullptr;
            FRooms.fill(nullptr);
        } else {
            const size_t slabs = FFrontier / SlabSize;
            for (size_t first = 0; first < slabs;) {
                if (FSlabs[first].Live != 0) {
                    ++first;
                    continue;
                }
                size_t last = first;
                while (last < slabs && FSlabs[last].Live == 0)
                    ++last;
                madvise(base + first * SlabSize, (last - first) * SlabSize, MADV_DONTNEED);
                first = last;
            }
        }
        Owner.store(nullptr, std::memory_order_relaxed);
    }

private:
    std::once_flag FReserved;
    std::atomic<uintptr_t> FBase{0};
    Slab* FSlabs = nullptr;
    size_t FFrontier = 0;    // bytes of the region ever given to slabs (since it last emptied)
    size_t FCommitted = 0;   // bytes the process may write
    size_t FBusy = 0;        // slabs with blocks in use
    Slab* FEmpty = nullptr;
    std::array<Slab*, ClassCount> FRooms{};
    void* FWaiting = nullptr;

    // Address space reserved (nothing taken, nothing counted against the system's memory
    // until written) and aligned to 2 MB; committed step by step as the slabs reach it.
    void Reserve()
    {
#ifndef LARGE_WORK_HEAP_OFF
        constexpr size_t LargePage = size_t(2) << 20;
        void* space = mmap(nullptr, Reservation + LargePage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (space == MAP_FAILED)
            return;
        const uintptr_t start = reinterpret_cast<uintptr_t>(space);
        const uintptr_t base = (start + LargePage - 1) & ~(LargePage - 1);
        if (base > start)
            munmap(space, base - start);
        if (const uintptr_t tail = start + Reservation + LargePage - (base + Reservation); tail > 0)
            munmap(reinterpret_cast<void*>(base + Reservation), tail);
        const size_t records = Reservation / SlabSize * sizeof(Slab);
        void* table = mmap(nullptr, records, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (table == MAP_FAILED || madvise(reinterpret_cast<void*>(base), Reservation, MADV_HUGEPAGE) != 0) {
            munmap(reinterpret_cast<void*>(base), Reservation);
            if (table != MAP_FAILED)
                munmap(table, records);
            return;
        }
        FSlabs = static_cast<Slab*>(table);
        FBase.store(base, std::memory_order_release);
#endif
    }

    char* Start(const Slab* slab) const
    {
        return reinterpret_cast<char*>(FBase.load(std::memory_order_relaxed)) + size_t(slab - FSlabs) * SlabSize;
    }

    Slab* SlabOf(const void* block) const
    {
        return FSlabs + (reinterpret_cast<uintptr_t>(block) - FBase.load(std::memory_order_relaxed)) / SlabSize;
    }

    Slab* NewSlab(int sizeClass)
    {
        Slab* slab = FEmpty;
        if (slab) {
            FEmpty = slab->Next;
        } else {
            if (FFrontier == FCommitted) {
                const size_t step = std::min(CommitStep, Reservation - FCommitted);
                char* base = reinterpret_cast<char*>(FBase.load(std::memory_order_relaxed));
                if (step == 0 || mprotect(base + FCommitted, step, PROT_READ | PROT_WRITE) != 0)
                    return nullptr;
                FCommitted += step;
            }
            slab = FSlabs + FFrontier / SlabSize;
            FFrontier += SlabSize;
        }
        *slab = Slab{nullptr, 0, 0, sizeClass, false, nullptr, nullptr};
        ++FBusy;
        Link(slab);
        return slab;
    }

    void Link(Slab* slab)
    {
        Slab*& head = FRooms[size_t(slab->Class)];
        slab->Prev = nullptr;
        slab->Next = head;
        if (head)
            head->Prev = slab;
        head = slab;
        slab->Listed = true;
    }

    void Unlink(Slab* slab)
    {
        if (slab->Prev)
            slab->Prev->Next = slab->Next;
        else
            FRooms[size_t(slab->Class)] = slab->Next;
        if (slab->Next)
            slab->Next->Prev = slab->Prev;
        slab->Listed = false;
    }
};

Region TheRegion;

bool HeldHere()
{
    return TheRegion.Owner.load(std::memory_order_relaxed) == &tlThread;
}

} // namespace

THeapForLargeWork::THeapForLargeWork()
{
    if (tlDepth++ > 0) {
        FHeld = HeldHere();
        return;
    }
    if (!TheRegion.Ready())
        return;
    std::lock_guard guard(TheRegion.Lock);
    const void* none = nullptr;
    FHeld = TheRegion.Owner.compare_exchange_strong(none, &tlThread, std::memory_order_relaxed);
}

THeapForLargeWork::~THeapForLargeWork()
{
    if (--tlDepth == 0 && FHeld)
        TheRegion.EndWork();
}

namespace largework {

void* Allocate(size_t size)
{
    if (size - 1 < LargestBlock && HeldHere())
        if (void* block = TheRegion.Take(ClassOf(size)))
            return block;
    return std::malloc(size);
}

void Release(void* block)
{
    if (!TheRegion.Holds(block))
        std::free(block);
    else if (HeldHere())
        TheRegion.Give(block);
    else
        TheRegion.GiveFromElsewhere(block);
}

void* Reallocate(void* block, size_t size)
{
    if (!block)
        return Allocate(size);
    if (!TheRegion.Holds(block))
        return std::realloc(block, size);
    const size_t had = TheRegion.SizeOf(block);
    if (size != 0 && size <= had)
        return block;
    void* moved = Allocate(size);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, std::min(had, size));
    Release(block);
    return moved;
}

char* Duplicate(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    void* copy = Allocate(size);
    if (copy)
        std::memcpy(copy, text, size);
    return static_cast<char*>(copy);
}

bool FromRegion(const void* block)
{
    return TheRegion.Holds(block);
}

} // namespace largework
