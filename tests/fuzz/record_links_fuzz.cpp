// Fuzz target: records with string lists (8-bit and wide) and records whose references
// share one target, in both forms. The first byte: bit 0 picks the root (a note with
// its two string lists, or a person whose two references may lead to one object), bit 1
// the input's form (text or binary), bit 2 a stream that cannot tell its size. A read
// either succeeds or raises one of the library's exceptions. A record read is written in
// both forms; each reads back into a fresh record that writes the same bytes again, and
// the record read back from the binary form writes the same text as the first.
#include "objectmodel/records/record.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_records.h"
#include "tests/objectmodel/test_records.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace {

enum class TForma { Binarna, Tekstowa };

fuzz::TKorzen NowyKorzen(uint8_t p_Wybor)
{
    if (p_Wybor & 1)
        return fuzz::TKorzen(NewObject<TTestOsoba>());
    return fuzz::TKorzen(NewObject<TTestNotatki>());
}

bool Wczytaj(TObiekt& o, TForma p_Forma, const QByteArray& p_Bajty, bool p_BezRozmiaru)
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
        if (p_Forma == TForma::Binarna)
            o.WczytajZeStrumienia(strumien.get(), nullptr);
        else
            o.WczytajTekstowo(strumien.get(), nullptr);
        return true;
    } catch (const EAbstractError& e) {
        fuzz::Blad(e.what());
    } catch (const Exception&) {
        return false;
    }
}

QByteArray Zapisz(TObiekt& o, TForma p_Forma)
{
    TMemoryStream strumien;
    if (p_Forma == TForma::Binarna)
        o.ZapiszWStrumieniu(&strumien, nullptr);
    else
        o.ZapiszTekstowo(&strumien, nullptr);
    return strumien.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t wybor = data[0];
    const TForma forma = (wybor & 2) ? TForma::Binarna : TForma::Tekstowa;
    const QByteArray bajty(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    fuzz::TKorzen obiekt = NowyKorzen(wybor);
    if (!Wczytaj(*obiekt, forma, bajty, (wybor & 4) != 0)) {
        // What a failed read leaves behind must still be a sound object.
        Zapisz(*obiekt, TForma::Binarna);
        Zapisz(*obiekt, TForma::Tekstowa);
        return 0;
    }
    for (TForma f : {TForma::Binarna, TForma::Tekstowa}) {
        const QByteArray pierwszy = Zapisz(*obiekt, f);
        fuzz::TKorzen drugi = NowyKorzen(wybor);
        if (!Wczytaj(*drugi, f, pierwszy, false))
            fuzz::Blad("what was written does not read back", pierwszy);
        const QByteArray ponowny = Zapisz(*drugi, f);
        if (ponowny != pierwszy)
            fuzz::Blad("writing what was read back gives other bytes", pierwszy, ponowny);
    }
    fuzz::TKorzen zBinarnej = NowyKorzen(wybor);
    Wczytaj(*zBinarnej, TForma::Binarna, Zapisz(*obiekt, TForma::Binarna), false);
    const QByteArray tekst = Zapisz(*obiekt, TForma::Tekstowa);
    const QByteArray tekstZBinarnej = Zapisz(*zBinarnej, TForma::Tekstowa);
    if (tekstZBinarnej != tekst)
        fuzz::Blad("the binary form loses what the text form keeps", tekst, tekstZBinarnej);
    return 0;
}
