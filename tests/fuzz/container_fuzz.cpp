// Fuzz target: the file container (WczytajZPliku) over every option combination. The
// first byte picks the options, the rest goes to the record oracle (fuzz::SprawdzForme):
//   bits 0-1 the form (binary, text, XML, text in a resource file), bit 2 encryption,
//   bit 3 compression, bit 4 Windows-1250 strings, bit 5 the XML lines dialect, bit 6
//   the identifier "ABC" (else none), bit 7 a form outside 0-3 (read only: such a form
//   cannot be written).
#include "objectmodel/records/record.h"
#include "objectmodel/objectmodel_units.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/unit_steps.h"
#include "tests/fuzz/fuzz_records.h"

#include <cstddef>
#include <cstdint>

namespace {

int16_t Opcje = 0;
QString Identyfikator;
const QByteArray Klucz = QByteArrayLiteral("klucz fuzz");

int16_t OpcjeZBajtu(uint8_t b)
{
    int32_t opcje = b & 3;
    if (b & 0x04)
        opcje |= 0x40;
    if (b & 0x08)
        opcje |= 0x80;
    if (b & 0x10)
        opcje |= 0x100;
    if (b & 0x20)
        opcje |= 0x10;
    if (b & 0x80)
        opcje |= 4;
    return int16_t(opcje);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    Opcje = OpcjeZBajtu(data[0]);
    Identyfikator = (data[0] & 0x40) ? QStringLiteral("ABC") : QString();
    const fuzz::TForma forma{
        [](TObiekt& o, TStream* s) { o.WczytajZPliku(QString(), Identyfikator, Opcje, Klucz, s); },
        [](TObiekt& o, TStream* s) { o.ZapiszWPliku(QString(), Identyfikator, Opcje, QString(), Klucz, s); }};
    if (!(data[0] & 0x80))
        return fuzz::SprawdzForme(data + 1, size - 1, forma);
    // Only the prefix is read; nothing may go wrong but a library exception.
    static const bool uruchomione = (StartUnits(UnitsThroughObjectModel(), false), true);
    (void)uruchomione;
    fuzz::TKorzen obiekt(fuzz::NowyKorzen(data[1]));
    TMemoryStream s;
    s.SetBytes(QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)));
    try {
        forma.Wczytaj(*obiekt, &s);
    } catch (const EAbstractError& e) {
        fuzz::Blad(e.what());
    } catch (const Exception&) {
    }
    return 0;
}
