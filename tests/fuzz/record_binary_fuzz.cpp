// Fuzz target: the binary record reader (the oracle: fuzz::SprawdzForme).
#include "objectmodel/records/record.h"
#include "tests/fuzz/fuzz_records.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::SprawdzForme(data, size, {[](TObiekt& o, TStream* s) { o.WczytajZeStrumienia(s, nullptr); },
                                           [](TObiekt& o, TStream* s) { o.ZapiszWStrumieniu(s, nullptr); }});
}
