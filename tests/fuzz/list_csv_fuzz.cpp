// Fuzz target: a typed list read from CSV text. The first byte picks the encoding
// (bits 0-1), a header (bit 2), the columns by header name or by number (bit 3, with a
// header; otherwise all by position), the separator (bits 4-5), a stream that cannot
// tell its size (bit 6) and tiny pieces of input for the reader (bit 7: 1 to 7 bytes,
// by the input's length, so that pieces end everywhere); the rest is the text. A read either succeeds or raises one of
// the library's exceptions; a successful read writes every field back, and that text
// reads again into a list that writes the same bytes once more.
#include "objectmodel/forms/list_csv.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/objectmodel_units.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/unit_steps.h"
#include "tests/fuzz/fuzz_records.h"
#include "tests/objectmodel/test_records.h"

#include <QByteArray>

namespace {

using TLista = std::unique_ptr<TTestListaPozycji, TObjectFree>;

struct TUstawienia {
    TTypKodowaniaCSV Kodowanie;
    bool Naglowek;
    TVarRecArray Kolumny;
    char Separator;
};

TUstawienia Ustawienia(uint8_t b)
{
    static const TTypKodowaniaCSV kodowania[] = {tkcDomyslny, tkcWin1250, tkcUTF8, tkcISO88592};
    static const char separatory[] = {';', ',', '\t', '|'};
    TUstawienia u{kodowania[b & 3], (b & 4) != 0, {}, separatory[(b >> 4) & 3]};
    if (b & 8) {
        // Out of order, by name (any letter case) with a header, by number without one,
        // with a column that is missing.
        if (u.Naglowek)
            u.Kolumny = {QStringLiteral("cena"), QStringLiteral("Ilosc"), QByteArray("NAZWA"), QStringLiteral("kod"),
                         QStringLiteral("brak")};
        else
            u.Kolumny = {3, 2, 1, 0, -1, 7};
    }
    return u;
}

bool Wczytaj(TTestListaPozycji& p_Lista, const QByteArray& p_Bajty, const TUstawienia& p_U, bool p_BezRozmiaru)
{
    std::unique_ptr<TStream> strumien = fuzz::NowyStrumien(p_Bajty, p_BezRozmiaru);
    try {
        p_Lista.WczytajZPlikuCSV(QString(), {}, p_U.Kolumny, p_U.Separator, p_U.Naglowek, p_U.Kodowanie,
                                 strumien.get());
        return true;
    } catch (const EAbstractError& e) {
        fuzz::Blad(e.what());
    } catch (const Exception&) {
        return false;
    }
}

QByteArray Zapisz(TTestListaPozycji& p_Lista, const TUstawienia& p_U)
{
    TMemoryStream strumien;
    p_Lista.ZapiszWPlikuCSV(QString(), {}, {}, p_U.Separator, p_U.Naglowek, p_U.Kodowanie, &strumien, true);
    return strumien.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool uruchomione = (StartUnits(UnitsThroughObjectModel(), false), true);
    (void)uruchomione;
    if (size < 1)
        return 0;
    const uint8_t wybor = data[0];
    const QByteArray bajty(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const TUstawienia u = Ustawienia(wybor);
    UstawKawalekOdczytuCSV((wybor & 0x80) ? int32_t(1 + size % 7) : 0);
    TLista lista(NewObject<TTestListaPozycji>());
    if (!Wczytaj(*lista, bajty, u, (wybor & 0x40) != 0)) {
        // What a failed read leaves behind must still be a sound list.
        Zapisz(*lista, u);
        ZwolnionePozycje.clear();
        return 0;
    }
    // Written back in field order: the columns come back by position.
    TUstawienia wPolach = u;
    wPolach.Kolumny.clear();
    const QByteArray pierwszy = Zapisz(*lista, wPolach);
    TLista drugi(NewObject<TTestListaPozycji>());
    if (!Wczytaj(*drugi, pierwszy, wPolach, false))
        fuzz::Blad("the text written does not read back", pierwszy);
    if (drugi->IleObiektow() != lista->IleObiektow())
        fuzz::Blad("reading back gives another number of items", pierwszy);
    const QByteArray ponowny = Zapisz(*drugi, wPolach);
    if (ponowny != pierwszy)
        fuzz::Blad("writing what was read back gives other bytes", pierwszy, ponowny);
    // The test items note every one freed; nothing here reads the notes.
    ZwolnionePozycje.clear();
    return 0;
}
