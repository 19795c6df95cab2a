// Fuzz target: the owning and pointer lists read from the text form (see fuzz_lists.h).
#include "tests/fuzz/fuzz_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::SprawdzListe(data, size, true);
}
