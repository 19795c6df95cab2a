// Fuzz target: the text record reader (the oracle: fuzz::SprawdzForme).
#include "objectmodel/records/record.h"
#include "tests/fuzz/fuzz_records.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::SprawdzForme(data, size, {[](TObiekt& o, TStream* s) { o.WczytajTekstowo(s, nullptr); },
                                           [](TObiekt& o, TStream* s) { o.ZapiszTekstowo(s, nullptr); }});
}
