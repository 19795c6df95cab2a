#pragma once
// Private to platform/xml: the memory the XML engine's libraries allocate with.
//
// The libraries leave many failed allocations unreported and carry on with less (a
// date comes out as "NaN", a row goes missing), and some dereference the NULL they were
// just given. So their allocations go through functions of ours, which are the C
// library's own and keep nothing of their own but a reserve: a request the C library
// refuses is recorded in the running thread's engine call (which then makes no result
// and raises EOutOfMemory) and is tried once more with the reserve given back, so that
// the libraries see no NULL while the call unwinds.
#include <cstddef>

namespace xmlguards {

// Puts the functions in; once, before the libraries allocate anything.
void InstallEngineMemory();

// Takes the reserve again when it has been given up; nothing when the C library
// refuses it still (the next engine call tries again).
void RenewEngineReserve() noexcept;

// The size of the reserve, in bytes.
size_t EngineReserveSize();

// Where the functions take memory from: the C library's malloc, realloc and free, unless
// a test puts its own behind them (a budget on one thread's work, a count of requests).
// Its blocks are the C library's too: a block may be freed after the source has changed.
struct TEngineMemorySource {
    void* (*Malloc)(size_t size);
    void* (*Realloc)(void* block, size_t size);
    void (*Free)(void* block);
};
// nullptr: the C library's again. Answers the one before. Set while no engine call runs.
const TEngineMemorySource* SetEngineMemorySource(const TEngineMemorySource* source);

} // namespace xmlguards
