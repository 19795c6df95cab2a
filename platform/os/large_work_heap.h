#pragma once
// The XML engine's blocks during a large piece of work, in 2 MB pages.
#include <cstddef>

// For the life of a piece of work that builds trees of tens of megabytes (a large message,
// its stylesheet's result), the blocks the XML engine asks for on the thread that holds
// this scope come from a region of the process's own, advised for 2 MB pages where the
// system offers them on request: on 4 KB pages every first touch of a page is a fault of
// its own, and those faults took as long as the work itself. Memory is taken only as it
// is touched; when the work ends the pages its freed blocks used go back to the system.
// The C library's heap and its thresholds are left as they are: every other block of the
// process (other threads, and anything not asked for through the functions below) is the
// C library's as before.
class THeapForLargeWork {
public:
    THeapForLargeWork();
    ~THeapForLargeWork();
    THeapForLargeWork(const THeapForLargeWork&) = delete;
    THeapForLargeWork& operator=(const THeapForLargeWork&) = delete;
    // Whether this work's blocks come from the region: not where the system refused it
    // the address space or the advice, not under the address sanitizer (whose own heap
    // must see every block), not while another thread's work holds it.
    bool Advised() const { return FHeld; }

private:
    bool FHeld = false;
};

// The allocation functions handed to the XML engine: from the region while the calling
// thread holds a THeapForLargeWork (blocks up to 16 KB; larger ones the C library's),
// from the C library otherwise. A block goes back to where it came from, from any thread.
namespace largework {
void* Allocate(size_t size);
void* Reallocate(void* block, size_t size);
void Release(void* block);
char* Duplicate(const char* text);
// Whether the block lies in the region.
bool FromRegion(const void* block);
} // namespace largework
