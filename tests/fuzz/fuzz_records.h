#pragma once
// Shared by the fuzz targets of the record readers: the records a crafted input is read
// into, a stream that cannot tell its size (the readers then take strings in pieces
// instead of trusting a length against the stream's size), and the oracle every target
// runs (SprawdzForme).
#include "objectmodel/records/record.h"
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

// A stream over the bytes: the one-way stream above, or a memory stream.
std::unique_ptr<TStream> NowyStrumien(const QByteArray& p_Bajty, bool p_BezRozmiaru);

using TKorzen = TObjectPtr<TObiekt>;

// A fault the oracle found: print it and stop (libFuzzer records the input).
[[noreturn]] void Blad(const char* p_Co, const QByteArray& p_A = QByteArray(), const QByteArray& p_B = QByteArray());

// One persistent form of a record: how a stream is read into a record and written from it.
struct TForma {
    void (*Wczytaj)(TObiekt& p_Obiekt, TStream* p_Strumien);
    void (*Zapisz)(TObiekt& p_Obiekt, TStream* p_Strumien);
};

// The oracle of the record fuzz targets, for any form: the first input byte picks the
// root class and the stream kind, the rest is read. A read either succeeds or raises one
// of the library's exceptions (EAbstractError is a fault); what a failed read leaves must
// still write; what a successful read gives writes bytes that read again into the same
// class and write the same bytes once more. Starts the units on the first call.
// A target is one line:
//     extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
//     {
//         return fuzz::SprawdzForme(data, size, {[](TObiekt& o, TStream* s) { ... read ... },
//                                                [](TObiekt& o, TStream* s) { ... write ... }});
//     }
int SprawdzForme(const uint8_t* p_Dane, size_t p_Rozmiar, const TForma& p_Forma);

}  // namespace fuzz
