// Fuzz target: records and lists read from XML. The first byte picks the dialect (every
// one, PozId and ItemId positions included) and the nesting limit; the rest is the
// document, read into a record holding owning lists, a pointer list, pointers, text,
// date and integer-list fields. A read either succeeds or raises one of the library's
// exceptions; an abstract-method error, a crash or a leak is a fault. Replaced list
// items are freed by the reader after the fix-up, so the sanitizer sees any use of one.
#include "objectmodel/core/record.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_records.h"
#include "tests/objectmodel/record_xml_read_classes.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const TTypZapisuXML dialekt = TTypZapisuXML(1 + (data[0] & 7) % 5);
    const QByteArray dokument(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TMemoryStream strumien;
    strumien.SetBytes(dokument);
    TTestXMLKorzen* korzen = NewObject<TTestXMLKorzen>();
    try {
        korzen->WczytajZPlikuXML(QString(), dialekt, &strumien, tkxUTF8);
        // Every pointer left after the read must lead to a living object of the tree.
        for (int32_t i = 0; i < korzen->Wybrane()->IleObiektow(); ++i)
            (void)korzen->Wybrane()->Obiekty(i)->ClassName();
        if (korzen->Wsk())
            (void)korzen->Wsk()->ClassName();
    } catch (const EAbstractError& e) {
        fuzz::Blad(e.what());
    } catch (const Exception&) {
    }
    FreeObject(korzen);
    return 0;
}
