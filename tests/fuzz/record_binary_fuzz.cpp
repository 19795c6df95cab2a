// Fuzz target: the binary record reader. The first byte picks the root class and the
// stream kind; the rest is the stream. A read either succeeds or raises one of the
// library's exceptions; a successful read writes back bytes that read again into the
// same object and write the same bytes once more.
#include "objectmodel/core/record.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_records.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace {

// Reads the whole stream into the object; False when the reader raised.
bool Wczytaj(TObiekt& o, const QByteArray& p_Bajty, bool p_BezRozmiaru)
{
    std::unique_ptr<TStream> strumien;
    if (p_BezRozmiaru) {
        strumien = std::make_unique<fuzz::TStrumienJednokierunkowy>(p_Bajty);
    } else {
        auto pamiec = std::make_unique<TMemoryStream>();
        pamiec->SetBytes(p_Bajty);
        strumien = std::move(pamiec);
    }
    try {
        o.WczytajZeStrumienia(strumien.get(), nullptr);
        return true;
    } catch (const EAbstractError& e) {
        fuzz::Blad(e.what());
    } catch (const Exception&) {
        return false;
    }
}

QByteArray Zapisz(TObiekt& o)
{
    TMemoryStream strumien;
    o.ZapiszWStrumieniu(&strumien, nullptr);
    return strumien.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t wybor = data[0];
    const QByteArray bajty(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    fuzz::TKorzen obiekt(fuzz::NowyKorzen(wybor));
    if (!Wczytaj(*obiekt, bajty, fuzz::StrumienBezRozmiaru(wybor))) {
        // What a failed read leaves behind must still be a sound object.
        Zapisz(*obiekt);
        return 0;
    }
    const QByteArray pierwszy = Zapisz(*obiekt);
    fuzz::TKorzen drugi(fuzz::NowyKorzen(wybor));
    if (!Wczytaj(*drugi, pierwszy, false))
        fuzz::Blad("the bytes written do not read back", pierwszy);
    const QByteArray ponowny = Zapisz(*drugi);
    if (ponowny != pierwszy)
        fuzz::Blad("writing what was read back gives other bytes", pierwszy, ponowny);
    return 0;
}
