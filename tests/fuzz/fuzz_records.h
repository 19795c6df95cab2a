#pragma once
// Shared by the fuzz targets of the record readers: the records a crafted input is read
// into, and a stream that cannot tell its size (the readers then take strings in pieces
// instead of trusting a length against the stream's size).
#include "objectmodel/core/record.h"
#include "platform/rtl/streams.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace fuzz {

// The root record for selector byte b: (b and 3) picks the class, bit 2 the stream kind.
TObiekt* NowyKorzen(uint8_t b);
bool StrumienBezRozmiaru(uint8_t b);

// Reads forward from a byte array; answers neither its size nor moves back.
class TStrumienJednokierunkowy : public TStream {
public:
    explicit TStrumienJednokierunkowy(const QByteArray& p_Bajty) : FBajty(p_Bajty) {}
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
    QByteArray FBajty;
    int64_t FPoz = 0;
};

struct TZwolnij {
    void operator()(TObiekt* o) const { FreeObject(o); }
};
using TKorzen = std::unique_ptr<TObiekt, TZwolnij>;

// A fault the oracle found: print it and stop (libFuzzer records the input).
[[noreturn]] void Blad(const char* p_Co, const QByteArray& p_A = QByteArray(), const QByteArray& p_B = QByteArray());

}  // namespace fuzz
