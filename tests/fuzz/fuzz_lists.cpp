#include "tests/fuzz/fuzz_lists.h"

#include "objectmodel/lists/owning_lists.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_records.h"
#include "tests/objectmodel/test_records.h"

#include <QByteArray>

#include <memory>

namespace fuzz {

namespace {

using TKorzenListy = std::unique_ptr<TObiektBazowy, TObjectFree>;

TKorzenListy NowyKorzenListy(uint8_t b)
{
    switch (b & 3) {
    case 0:
        return TKorzenListy(NewObject<TTestListaPozycji>());
    case 1:
        return TKorzenListy(NewObject<TTestZamowienie>());
    case 2:
        return TKorzenListy(NewObject<TTestListaGalezi>());
    default:
        return TKorzenListy(NewObject<TTestListaInnych>());
    }
}

bool Wczytaj(TObiektBazowy& o, const QByteArray& p_Bajty, bool p_BezRozmiaru, bool p_Tekstem)
{
    std::unique_ptr<TStream> strumien = NowyStrumien(p_Bajty, p_BezRozmiaru);
    try {
        if (p_Tekstem)
            o.WczytajTekstowo(strumien.get(), nullptr);
        else
            o.WczytajZeStrumienia(strumien.get(), nullptr);
        return true;
    } catch (const EAbstractError& e) {
        Blad(e.what());
    } catch (const Exception&) {
        return false;
    }
}

QByteArray Zapisz(TObiektBazowy& o, bool p_Tekstem)
{
    TMemoryStream strumien;
    if (p_Tekstem)
        o.ZapiszTekstowo(&strumien, nullptr);
    else
        o.ZapiszWStrumieniu(&strumien, nullptr);
    return strumien.Bytes();
}

}  // namespace

int SprawdzListe(const uint8_t* data, size_t size, bool p_Tekstem)
{
    if (size < 1)
        return 0;
    // The test items note every one freed; nothing here reads the notes, and kept from
    // run to run they would look like memory the target never gives back (libFuzzer then
    // stops looking for leaks after each input).
    ZwolnionePozycje.clear();
    const uint8_t wybor = data[0];
    const QByteArray bajty(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TKorzenListy obiekt = NowyKorzenListy(wybor);
    if (!Wczytaj(*obiekt, bajty, StrumienBezRozmiaru(wybor), p_Tekstem)) {
        // What a failed read leaves behind must still be a sound object.
        Zapisz(*obiekt, p_Tekstem);
        return 0;
    }
    const QByteArray pierwszy = Zapisz(*obiekt, p_Tekstem);
    TKorzenListy drugi = NowyKorzenListy(wybor);
    if (!Wczytaj(*drugi, pierwszy, false, p_Tekstem))
        Blad("the form written does not read back", pierwszy);
    const QByteArray ponowny = Zapisz(*drugi, p_Tekstem);
    if (ponowny != pierwszy)
        Blad("writing what was read back gives other bytes", pierwszy, ponowny);
    return 0;
}

}  // namespace fuzz
