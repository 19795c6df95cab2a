// Fuzz target: the text record reader. The first byte picks the root class and the
// stream kind; the rest is the text. A read either succeeds or raises one of the
// library's exceptions; a successful read writes back a text that reads again into the
// same object and writes the same text once more.
#include "objectmodel/core/record.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_records.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace {

bool Wczytaj(TObiekt& o, const QByteArray& p_Tekst, bool p_BezRozmiaru)
{
    std::unique_ptr<TStream> strumien;
    if (p_BezRozmiaru) {
        strumien = std::make_unique<fuzz::TStrumienJednokierunkowy>(p_Tekst);
    } else {
        auto pamiec = std::make_unique<TMemoryStream>();
        pamiec->SetBytes(p_Tekst);
        strumien = std::move(pamiec);
    }
    try {
        o.WczytajTekstowo(strumien.get(), nullptr);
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
    o.ZapiszTekstowo(&strumien, nullptr);
    return strumien.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t wybor = data[0];
    const QByteArray tekst(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    fuzz::TKorzen obiekt(fuzz::NowyKorzen(wybor));
    if (!Wczytaj(*obiekt, tekst, fuzz::StrumienBezRozmiaru(wybor))) {
        Zapisz(*obiekt);
        return 0;
    }
    const QByteArray pierwszy = Zapisz(*obiekt);
    fuzz::TKorzen drugi(fuzz::NowyKorzen(wybor));
    if (!Wczytaj(*drugi, pierwszy, false))
        fuzz::Blad("the text written does not read back", pierwszy);
    const QByteArray ponowny = Zapisz(*drugi);
    if (ponowny != pierwszy)
        fuzz::Blad("writing what was read back gives another text", pierwszy, ponowny);
    return 0;
}
