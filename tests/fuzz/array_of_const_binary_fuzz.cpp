// Fuzz target: TArrayOfConst read from the binary form (see fuzz_array_of_const.h).
#include "tests/fuzz/fuzz_array_of_const.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::SprawdzTabliceStalych(data, size, false);
}
