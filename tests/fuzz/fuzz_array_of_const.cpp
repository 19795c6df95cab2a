/*
 * Wczytaj runs Czytaj on a stream from NowyStrumien and turns a library exception into false;
 * Zapisz writes the list back in the same form, and that output is read into a second list. Each
 * list sits in a TListaZObiektami, whose destructor frees the records held by the list's elements
 * before calling ZerujDane on the list. Both calls in the destructor read the list, so it must
 * still exist when they run.
 */
#include "tests/fuzz/fuzz_array_of_const.h"

#include "objectmodel/core/array_of_const.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/objectmodel_units.h"
#include "platform/rtl/exceptions.h"
#include "tests/fuzz/fuzz_records.h"

#include <QByteArray>

#include <memory>
#include <set>

namespace fuzz {

namespace {

using TLista = TObjectPtr<TArrayOfConst>;

// Plain records read as elements belong to nobody; nested lists go with their element.
void ZwolnijObiektyElementow(TArrayOfConst& p_Lista, std::set<TObject*>& p_Zwolnione)
{
    for (const TVarRec& e : p_Lista.GetTablicaParametrow()) {
        if (e.Kind() != vtObject || !e.VObject())
            continue;
        // Recursion comes first, so records inside a nested list are freed while that list can
        // still be walked.
        if (auto* lista = dynamic_cast<TArrayOfConst*>(e.VObject()))
            ZwolnijObiektyElementow(*lista, p_Zwolnione);
        // Only records held by value and derived from TObiektBazowy are freed; insert returns
        // false for an object already in the set, so a record reached through two elements is
        // freed once.
        if (!e.ObjectReference() && dynamic_cast<TObiektBazowy*>(e.VObject()) && p_Zwolnione.insert(e.VObject()).second)
            FreeObject(e.VObject());
    }
}

struct TListaZObiektami {
    TLista Lista{NewObject<TArrayOfConst>()};
    std::set<TObject*> Zwolnione;
    ~TListaZObiektami()
    {
        ZwolnijObiektyElementow(*Lista, Zwolnione);
        Lista->ZerujDane();
    }
};

void Czytaj(TArrayOfConst& p_Lista, TStream* p_Strumien, bool p_Tekstem, int32_t p_MaksZaglebienie)
{
    if (p_Tekstem) {
        TOdczytywaczTekstu o(p_Strumien);
        o.MaksZaglebienie = p_MaksZaglebienie;
        p_Lista.WykonajOdczytTekstowy(&o);
    } else {
        TOdczytywaczDanych o;
        o.MaksZaglebienie = p_MaksZaglebienie;
        p_Lista.WykonajOdczyt(p_Strumien, &o);
    }
}

bool Wczytaj(TArrayOfConst& p_Lista, const QByteArray& p_Bajty, bool p_BezRozmiaru, bool p_Tekstem,
             int32_t p_MaksZaglebienie)
{
    std::unique_ptr<TStream> strumien = NowyStrumien(p_Bajty, p_BezRozmiaru);
    try {
        Czytaj(p_Lista, strumien.get(), p_Tekstem, p_MaksZaglebienie);
        return true;
    } catch (const EAbstractError& e) {
        Blad(e.what());
    } catch (const Exception&) {
        return false;
    }
}

// The text form is closed by the enclosing form's "end".
QByteArray Zapisz(TArrayOfConst& p_Lista, bool p_Tekstem)
{
    TMemoryStream s;
    if (p_Tekstem) {
        {
            TZapisywaczTekstu z(&s);
            p_Lista.WykonajZapisTekstowy(&z);
            // The writer is flushed and destroyed in its inner block before s.Bytes() is taken, so
            // all of its text is in s.
            z.Flush();
        }
        return s.Bytes() + "\r\nend";
    }
    TZapisywaczDanych z;
    p_Lista.WykonajZapis(&s, &z);
    return s.Bytes();
}

}  // namespace

int SprawdzTabliceStalych(const uint8_t* p_Dane, size_t p_Rozmiar, bool p_Tekstem)
{
    // Started once for the whole run; a fuzzer process ends without shutting down.
    static const bool uruchomione = (StartUnits(UnitsThroughObjectModel(), false), true);
    (void)uruchomione;
    if (p_Rozmiar < 1)
        return 0;
    const uint8_t wybor = p_Dane[0];
    const bool bezRozmiaru = (wybor & 1) != 0;
    // The other seven bits set the depth limit: byte 0x05 gives a stream without size and a limit
    // of 1 + 2 = 3; the largest limit is 1 + 127 = 128.
    const int32_t maksZaglebienie = 1 + (wybor >> 1);
    const QByteArray bajty(reinterpret_cast<const char*>(p_Dane + 1), qsizetype(p_Rozmiar - 1));

    TListaZObiektami pierwsza;
    if (!Wczytaj(*pierwsza.Lista, bajty, bezRozmiaru, p_Tekstem, maksZaglebienie)) {
        // What a failed read leaves behind must still write.
        Zapisz(*pierwsza.Lista, p_Tekstem);
        return 0;
    }
    const QByteArray zapis = Zapisz(*pierwsza.Lista, p_Tekstem);
    TListaZObiektami druga;
    // The written bytes are read back from a stream that has a size, whatever the first byte
    // chose.
    if (!Wczytaj(*druga.Lista, zapis, false, p_Tekstem, maksZaglebienie))
        Blad("what was written does not read back", zapis);
    const QByteArray ponowny = Zapisz(*druga.Lista, p_Tekstem);
    // The second write is compared with the first, not with the input, so different inputs that
    // read to the same list both pass.
    if (ponowny != zapis)
        Blad("writing what was read back gives other bytes", zapis, ponowny);
    return 0;
}

}  // namespace fuzz
