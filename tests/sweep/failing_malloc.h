#pragma once
// A counting allocator that fails on request, for the one test program of the allocation
// sweep (and its full-sweep tool): linked into an executable, it takes the place of the C
// library's allocation functions (malloc, free, calloc, realloc, posix_memalign,
// aligned_alloc, memalign, valloc, pvalloc, malloc_usable_size) and of every global
// operator new and delete, and forwards each call to the next definition: the C
// library's, or AddressSanitizer's in a sanitized build (which then still sees every
// block, for its leak and use-after-free checks). C++ allocations go through the same
// counting malloc and free, so they are numbered alike in both builds.
//
// Disarmed (the default) it only forwards. Armed, it numbers every allocation call from 1
// (free is not counted, nor a realloc to size 0, which frees) and fails the calls of a
// chosen run of numbers as memory running out would: malloc and its kin answer NULL with
// errno ENOMEM (posix_memalign answers ENOMEM), operator new throws std::bad_alloc once no
// new-handler is left, and its nothrow forms answer nullptr.
#include <cstdint>

namespace failingmalloc {

// Numbers the allocation calls from 1 on and fails calls first .. first+count-1;
// first 0 numbers them without failing any.
void Arm(uint64_t first, uint64_t count);
// Stops numbering and failing; answers how many calls were numbered.
uint64_t Disarm();
// How many calls were numbered since Arm, and how many of those were failed.
uint64_t Numbered();
uint64_t Failed();

// While one lives on a thread, that thread's calls are neither numbered nor failed: for a
// test's observer that runs inside the code under test (a report hook), whose own
// allocations must not change what the code under test meets.
class TPause {
public:
    TPause();
    ~TPause();
    TPause(const TPause&) = delete;
    TPause& operator=(const TPause&) = delete;
};

} // namespace failingmalloc
