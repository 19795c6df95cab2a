// The counting allocator numbers every kind of allocation call and fails exactly the
// chosen ones the way memory running out does; a sweep over it is only as good as that.
#include "tests/sweep/failing_malloc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {

// Keeps the compiler from dropping an allocation whose block is never used.
void Escape(void* p)
{
    asm volatile("" : : "g"(p) : "memory");
}

struct Attempt {
    bool Made = false;
    int Errno = 0;      // errno after a failed C call, or posix_memalign's answer
    bool Threw = false;  // std::bad_alloc
};

// How a failed call of a kind tells it.
enum class Fails {
    WithEnomem,  // no block, ENOMEM in errno (posix_memalign: its answer)
    Throwing,    // std::bad_alloc, whose own block is numbered too
    WithNull,    // nullptr alone (the nothrow forms of operator new)
};

// Each kind of call: one allocation, released again when it was made.
struct Kind {
    const char* Name;
    Attempt (*Call)();
    Fails Failure;
};

template <class Allocate>
Attempt CCall(Allocate allocate)
{
    errno = 0;
    void* p = allocate();
    Escape(p);
    Attempt attempt{p != nullptr, errno, false};
    std::free(p);
    return attempt;
}

template <class Allocate, class Release>
Attempt CppCall(Allocate allocate, Release release)
{
    Attempt attempt;
    try {
        void* p = allocate();
        Escape(p);
        attempt.Made = p != nullptr;
        if (p)
            release(p);
    } catch (const std::bad_alloc&) {
        attempt.Threw = true;
    }
    return attempt;
}

const Kind Kinds[] = {
    {"malloc", [] { return CCall([] { return std::malloc(100); }); }, Fails::WithEnomem},
    {"calloc", [] { return CCall([] { return std::calloc(10, 10); }); }, Fails::WithEnomem},
    {"realloc of nothing", [] { return CCall([] { return std::realloc(nullptr, 100); }); }, Fails::WithEnomem},
    {"aligned_alloc", [] { return CCall([] { return std::aligned_alloc(64, 128); }); }, Fails::WithEnomem},
    {"memalign", [] { return CCall([] { return memalign(64, 100); }); }, Fails::WithEnomem},
    {"valloc", [] { return CCall([] { return valloc(100); }); }, Fails::WithEnomem},
    {"pvalloc", [] { return CCall([] { return pvalloc(100); }); }, Fails::WithEnomem},
    {"posix_memalign",
     [] {
         void* p = nullptr;
         const int answer = posix_memalign(&p, 64, 100);
         Escape(p);
         std::free(p);
         return Attempt{answer == 0, answer, false};
     },
     Fails::WithEnomem},
    {"operator new", [] { return CppCall([] { return ::operator new(100); }, [](void* p) { ::operator delete(p); }); },
     Fails::Throwing},
    {"operator new[]",
     [] { return CppCall([] { return ::operator new[](100); }, [](void* p) { ::operator delete[](p, 100); }); }, Fails::Throwing},
    {"aligned operator new",
     [] {
         return CppCall([] { return ::operator new(100, std::align_val_t(64)); },
                        [](void* p) { ::operator delete(p, std::align_val_t(64)); });
     },
     Fails::Throwing},
    {"aligned operator new[]",
     [] {
         return CppCall([] { return ::operator new[](100, std::align_val_t(64)); },
                        [](void* p) { ::operator delete[](p, 100, std::align_val_t(64)); });
     },
     Fails::Throwing},
    {"nothrow operator new",
     [] {
         return CppCall([] { return ::operator new(100, std::nothrow); }, [](void* p) { ::operator delete(p, std::nothrow); });
     },
     Fails::WithNull},
    {"nothrow operator new[]",
     [] {
         return CppCall([] { return ::operator new[](100, std::nothrow); },
                        [](void* p) { ::operator delete[](p, std::nothrow); });
     },
     Fails::WithNull},
    {"aligned nothrow operator new",
     [] {
         return CppCall([] { return ::operator new(100, std::align_val_t(64), std::nothrow); },
                        [](void* p) { ::operator delete(p, std::align_val_t(64), std::nothrow); });
     },
     Fails::WithNull},
};

TEST(FailingMalloc, EachKindOfCallIsNumberedAndFailsAsMemoryRunningOut)
{
    for (const Kind& kind : Kinds) {
        SCOPED_TRACE(kind.Name);
        // Counted only: made, and numbered once (its release is not).
        failingmalloc::Arm(0, 0);
        const Attempt counted = kind.Call();
        const uint64_t countedCalls = failingmalloc::Disarm();
        EXPECT_TRUE(counted.Made);
        EXPECT_EQ(countedCalls, 1u);
        EXPECT_EQ(failingmalloc::Failed(), 0u);

        // Its number failed.
        failingmalloc::Arm(1, 1);
        const Attempt failed = kind.Call();
        const uint64_t failedCalls = failingmalloc::Disarm();
        EXPECT_FALSE(failed.Made);
        EXPECT_EQ(failingmalloc::Failed(), 1u);
        EXPECT_EQ(failed.Threw, kind.Failure == Fails::Throwing);
        if (kind.Failure == Fails::WithEnomem) {
            EXPECT_EQ(failed.Errno, ENOMEM);
        }
        EXPECT_EQ(failedCalls, kind.Failure == Fails::Throwing ? 2u : 1u);

        // Numbers before and after the run go through.
        for (const uint64_t first : {2, 3}) {
            failingmalloc::Arm(first, 1);
            const Attempt outside = kind.Call();
            failingmalloc::Disarm();
            EXPECT_TRUE(outside.Made) << "failing from " << first;
            EXPECT_EQ(failingmalloc::Failed(), 0u);
        }
    }
}

TEST(FailingMalloc, ARunOfFailuresAndWhatIsNotNumbered)
{
    void* blocks[6] = {};
    int errors[6] = {};
    void* grown = nullptr;
    void* kept = nullptr;
    failingmalloc::Arm(2, 3);
    for (int i = 0; i < 6; ++i) {
        errno = 0;
        blocks[i] = std::malloc(16);
        errors[i] = errno;
        Escape(blocks[i]);
    }
    for (void* block : blocks)
        std::free(block);  // not numbered
    kept = std::malloc(16);  // 7
    Escape(kept);
    kept = std::realloc(kept, 32);  // 8
    grown = std::realloc(kept, 0);  // frees: not numbered
    void* paused = nullptr;
    {
        const failingmalloc::TPause pause;
        paused = std::realloc(nullptr, 8);  // not numbered
        Escape(paused);
    }
    const uint64_t numbered = failingmalloc::Disarm();
    void* disarmed = std::malloc(8);  // not numbered
    Escape(disarmed);
    std::free(paused);
    std::free(disarmed);

    EXPECT_EQ(numbered, 8u);
    EXPECT_EQ(failingmalloc::Numbered(), 8u);
    EXPECT_EQ(failingmalloc::Failed(), 3u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        const bool fails = i >= 1 && i <= 3;
        EXPECT_EQ(blocks[i] == nullptr, fails);
        if (fails) {
            EXPECT_EQ(errors[i], ENOMEM);
        }
    }
    EXPECT_EQ(grown, nullptr);
}

TEST(FailingMalloc, AFailedReallocLeavesTheBlockAsItWas)
{
    char* block = static_cast<char*>(std::malloc(4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abc", 4);
    failingmalloc::Arm(1, 1);
    void* moved = std::realloc(block, 1 << 20);
    failingmalloc::Disarm();
    EXPECT_EQ(moved, nullptr);
    EXPECT_STREQ(block, "abc");
    std::free(block);
}

} // namespace
