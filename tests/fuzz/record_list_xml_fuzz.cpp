// Fuzz target: records and lists read from XML. The first byte picks the dialect (bits
// 0-2, every one, PozId and ItemId positions included), the encoding (bits 3-5; 0 leaves
// it to the declaration) and whether the tree read is written back (bit 6); the rest is
// the document, read into a record holding owning lists, a pointer list, pointers, text,
// date and integer-list fields. A read either succeeds or raises one of the library's
// exceptions; an abstract-method error, a crash or a leak is a fault. Replaced list
// items (a repeated position) are freed by the reader after the fix-up, so the sanitizer
// sees any use of one. A tree that was read is written in the same dialect and encoding,
// and that document must read back.
#include "objectmodel/records/record.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_records.h"
#include "tests/objectmodel/test_records.h"

#include <QByteArray>

#include <cstdint>

namespace {

QByteArray Zapisz(TTestXMLKorzen* p_Korzen, TTypZapisuXML p_Dialekt, TTypKodowaniaXML p_Kodowanie)
{
    TMemoryStream strumien;
    {
        TZapisywaczXML w(p_Dialekt, p_Kodowanie, false, false, QString());
        w.Strumien = &strumien;
        w.ZapiszNaglowekPliku(QString());
        w.PrzygotujIDObiektow(p_Korzen);
        p_Korzen->WykonajZapisXML(&w, QByteArrayLiteral("TestXMLKorzen"));
    }
    return strumien.TakeBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const TTypZapisuXML dialekt = TTypZapisuXML(1 + (data[0] & 7) % 5);
    const TTypKodowaniaXML kodowanie = TTypKodowaniaXML(((data[0] >> 3) & 7) % 6);
    const bool zapisz = (data[0] & 0x40) != 0;
    const QByteArray dokument(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    ZwolnioneWezly.clear();
    TMemoryStream strumien;
    strumien.SetBytes(dokument);
    TTestXMLKorzen* korzen = NewObject<TTestXMLKorzen>();
    bool wczytany = false;
    try {
        korzen->WczytajZPlikuXML(QString(), dialekt, &strumien, kodowanie);
        // Every pointer left after the read must lead to a living object of the tree.
        for (int32_t i = 0; i < korzen->Wybrane()->IleObiektow(); ++i)
            (void)korzen->Wybrane()->Obiekty(i)->ClassName();
        if (korzen->Wsk())
            (void)korzen->Wsk()->ClassName();
        wczytany = true;
    } catch (const EAbstractError& e) {
        fuzz::Blad(e.what());
    } catch (const Exception&) {
    }
    if (wczytany && zapisz) {
        // The writer takes no declared encoding: the default one stands for UTF-8 here.
        const TTypKodowaniaXML zapisane = kodowanie == tkxDomyslny ? tkxUTF8 : kodowanie;
        QByteArray wynik;
        try {
            wynik = Zapisz(korzen, dialekt, zapisane);
        } catch (const EAbstractError& e) {
            fuzz::Blad(e.what());
        } catch (const Exception&) {
            // a value the dialect cannot hold (a mask, the nesting limit)
        }
        if (!wynik.isEmpty()) {
            TTestXMLKorzen* ponownie = NewObject<TTestXMLKorzen>();
            TMemoryStream drugi;
            drugi.SetBytes(wynik);
            try {
                ponownie->WczytajZPlikuXML(QString(), dialekt, &drugi, zapisane);
            } catch (const Exception& e) {
                FreeObject(ponownie);
                fuzz::Blad("the written document does not read back", QByteArray(e.what()), wynik);
            }
            FreeObject(ponownie);
        }
    }
    FreeObject(korzen);
    return 0;
}
