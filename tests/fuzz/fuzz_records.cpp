#include "tests/fuzz/fuzz_records.h"

#include "tests/objectmodel/record_forms_classes.h"
#include "tests/objectmodel/test_classes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fuzz {

TObiekt* NowyKorzen(uint8_t b)
{
    switch (b & 3) {
    case 0:
        return NewObject<TTestOsoba>();
    case 1:
        return NewObject<TTestPracownik>();
    case 2:
        return NewObject<TTestWezel>();
    default:
        return NewObject<TTestZWartoscia>();
    }
}

bool StrumienBezRozmiaru(uint8_t b)
{
    return (b & 4) != 0;
}

int32_t TStrumienJednokierunkowy::Read(void* buffer, int32_t count)
{
    const int64_t ile = std::max<int64_t>(0, std::min<int64_t>(count, FBajty.size() - FPoz));
    std::memcpy(buffer, FBajty.constData() + FPoz, size_t(ile));
    FPoz += ile;
    return int32_t(ile);
}

int64_t TStrumienJednokierunkowy::Seek(int64_t offset, TSeekOrigin origin)
{
    // Only the position may be asked; nothing moves.
    if (origin == TSeekOrigin::soCurrent && offset == 0)
        return FPoz;
    return -1;
}

void Blad(const char* p_Co, const QByteArray& p_A, const QByteArray& p_B)
{
    std::fprintf(stderr, "fuzz oracle: %s\n", p_Co);
    if (!p_A.isEmpty() || !p_B.isEmpty())
        std::fprintf(stderr, "first:  %s\nsecond: %s\n", p_A.toHex(' ').constData(), p_B.toHex(' ').constData());
    std::abort();
}

}  // namespace fuzz
