#pragma once
// libxml2 seeds the hashing of its dictionaries and hash tables from time() when a process
// first parses: two loads started in different seconds make different allocation calls,
// and an N of one run is another place in the next. The sweep's programs replace time()
// (in the executable that links this, as failing_malloc.h does for malloc): it forwards
// to the C library's until FreezeTimeOfDay, then reads one fixed second, so that every
// child of every run makes the same calls and one N can be run again alone.
namespace loadsweep {

// In a sweep child, before its first load.
void FreezeTimeOfDay();

} // namespace loadsweep
