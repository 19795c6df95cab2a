/*
 * Implements TPoleIntList, an integer list kept in one heap array of FPojemnosc slots, of which
 * the first FRozmiar are in use. Realokuj is the only place the array is replaced. Powieksz calls
 * it before each insert, and UsunZakres shifts the tail down on removal. Searches, removals and
 * set operations all work on that array in place. KopiujZPola reads integer fields of object-list
 * items through the DostepDoListyObiektow and FunTypPolaKlasyRekordu hooks, which start empty and
 * are checked before use. Text form is blank-separated decimals, binary form is the count followed
 * by little-endian values in chunks, and XML is one element per value.
 */
#include "objectmodel/fields/int_list_field.h"

#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/var_rec.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

TAVRIX_DEFINE_CLASS(TPoleIntList, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TEnumPoleIntList, "TypyPolBazowe")

TDostepDoListyObiektow DostepDoListyObiektow;
// Stays null until assigned; KopiujZPola by number then gets a nil field type for any item class
// and raises the copy error.
TFunTypPolaKlasyRekordu FunTypPolaKlasyRekordu = nullptr;

namespace {

// Also used as the "append" position, because DodajWartosc clamps any position to the count, and
// as the capacity ceiling in Powieksz.
constexpr int32_t MaksInt = 2147483647;
// Values moved between the array and a stream in one piece.
constexpr int32_t PorcjaWartosci = 65536;

// Each "%d" in the mask becomes the number, so "List count out of bounds (%d)" with -3 gives "List
// count out of bounds (-3)" in the EListError.
[[noreturn]] void BladListy(const char* p_Maska, int64_t p_Wartosc)
{
    QString tekst = QString::fromLatin1(p_Maska);
    tekst.replace(QLatin1String("%d"), QString::number(p_Wartosc));
    throw EListError(tekst);
}

// 32-bit two's complement sum without signed overflow.
int32_t DodajZawijajac(int32_t a, int32_t b)
{
    // Unsigned addition wraps modulo 2^32 and the cast back keeps the bits, so 2147483647 + 1
    // gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// "Błąd kopiowania w %s:\rźródło danych jest typu %s"
[[noreturn]] void BladKopiowania(const TPoleIntList* p_Lista, const QString& p_Typ)
{
    // The two %s receive this list's class name and the source type name.
    PodniesWyjatekFmt(QStringLiteral("Błąd kopiowania w %s:\rźródło danych jest typu %s"),
                      {p_Lista->ClassName(), p_Typ});
}

bool JestPolemCalkowitym(TClass p_Klasa)
{
    // A null class, from a missing hook or a bad field number, counts as not an integer field;
    // subclasses of the four field kinds are accepted.
    return p_Klasa && (p_Klasa->InheritsFrom(TPoleInteger::Class()) || p_Klasa->InheritsFrom(TPoleSmallint::Class()) ||
                       p_Klasa->InheritsFrom(TPoleWord::Class()) || p_Klasa->InheritsFrom(TPoleByte::Class()));
}

// The value of an Integer, SmallInt, Word or Byte field object.
bool WartoscCalkowita(TPole* p_Pole, int32_t& p_Wartosc)
{
    // Each kind is widened to int32_t; a null field fails every cast, so the caller reports it as
    // "nil".
    if (auto* p = dynamic_cast<TPoleInteger*>(p_Pole))
        p_Wartosc = p->Wartosc;
    else if (auto* p = dynamic_cast<TPoleSmallint*>(p_Pole))
        p_Wartosc = p->Wartosc;
    else if (auto* p = dynamic_cast<TPoleWord*>(p_Pole))
        p_Wartosc = p->Wartosc;
    else if (auto* p = dynamic_cast<TPoleByte*>(p_Pole))
        p_Wartosc = p->Wartosc;
    else
        return false;
    return true;
}

int32_t IleElementow(TObiektBazowy* p_Lista)
{
    // Also requires the Obiekt hook, since every caller indexes items through it after taking this
    // count.
    if (!p_Lista || !DostepDoListyObiektow.IleObiektow || !DostepDoListyObiektow.Obiekt)
        return 0;
    return DostepDoListyObiektow.IleObiektow(p_Lista);
}

TKlasaObiektu KlasaElementow(TObiektBazowy* p_Lista)
{
    if (!p_Lista || !DostepDoListyObiektow.KlasaObiektowListy)
        return nullptr;
    return DostepDoListyObiektow.KlasaObiektowListy(p_Lista);
}

}  // namespace

// ---- construction ----

TPoleIntList::~TPoleIntList() = default;

TPoleIntList* TPoleIntList::CreateAs(const std::vector<int32_t>& p_Wartosci)
{
    auto* lista = NewObject<TPoleIntList>();
    lista->DodajZArrayOfInt(p_Wartosci);
    return lista;
}

// ---- storage ----

void TPoleIntList::Realokuj(int32_t p_Pojemnosc)
{
    // Same capacity: the array and its contents stay as they are.
    if (p_Pojemnosc == FPojemnosc)
        return;
    std::unique_ptr<int32_t[]> nowe;
    if (p_Pojemnosc > 0) {
        // The trailing () value-initialises, so slots beyond the copied part start at 0.
        nowe.reset(new int32_t[size_t(p_Pojemnosc)]());
        const int32_t zostaje = std::min(FPojemnosc, p_Pojemnosc);
        if (zostaje > 0)
            std::memcpy(nowe.get(), FWartosci.get(), size_t(zostaje) * sizeof(int32_t));
    }
    // A capacity of 0 leaves no array at all.
    FWartosci = std::move(nowe);
    FPojemnosc = p_Pojemnosc;
    // Shrinking below the count drops the values past the new end.
    FRozmiar = std::min(FRozmiar, FPojemnosc);
}

// Capacity steps, for example: 0→4→8→12→28 … 124→140, then by an eighth, 140→157.
void TPoleIntList::Powieksz()
{
    if (FRozmiar < FPojemnosc)
        return;
    // At the ceiling no growth is possible; the reported number is computed in 64 bits so it does
    // not overflow.
    if (FPojemnosc == MaksInt)
        BladListy(SListCapacityError, int64_t(FPojemnosc) + 1);
    int64_t przyrost;
    if (FPojemnosc < 9)
        przyrost = 4;
    else if (FPojemnosc <= 128)
        przyrost = 16;
    else
        przyrost = FPojemnosc / 8;
    Realokuj(int32_t(std::min<int64_t>(int64_t(FPojemnosc) + przyrost, MaksInt)));
}

void TPoleIntList::SprawdzPozycje(int32_t p_Nr) const
{
    if (p_Nr < 0 || p_Nr >= FRozmiar)
        BladListy(SListIndexError, p_Nr);
}

void TPoleIntList::UsunZakres(int32_t p_Od, int32_t p_Ile)
{
    if (p_Ile <= 0)
        return;
    int32_t* w = FWartosci.get();
    // Caller guarantees p_Od..p_Od+p_Ile-1 lie within the count; memmove because source and target
    // overlap.
    std::memmove(w + p_Od, w + p_Od + p_Ile, size_t(FRozmiar - p_Od - p_Ile) * sizeof(int32_t));
    FRozmiar -= p_Ile;
}

int32_t TPoleIntList::Wartosci(int32_t Nr) const
{
    // Out-of-range reads give 0 instead of raising, unlike SetWartosci.
    return Nr >= 0 && Nr < FRozmiar ? FWartosci[size_t(Nr)] : 0;
}

void TPoleIntList::SetWartosci(int32_t Nr, int32_t Wartosc)
{
    SprawdzPozycje(Nr);
    FWartosci[size_t(Nr)] = Wartosc;
}

void TPoleIntList::SetPojemnosc(int32_t p_Pojemnosc)
{
    // Zero is allowed and releases the array through Realokuj.
    if (p_Pojemnosc < 0)
        BladListy(SListCapacityError, p_Pojemnosc);
    Realokuj(p_Pojemnosc);
}

void TPoleIntList::UstawRozmiar(int32_t p_Rozmiar, bool p_ZerujNowyObszar)
{
    if (p_Rozmiar == FRozmiar)
        return;
    if (p_Rozmiar < 0)
        BladListy("List count out of bounds (%d)", p_Rozmiar);
    // Grows to exactly the requested count with no spare slots, unlike Powieksz.
    if (p_Rozmiar > FPojemnosc)
        Realokuj(p_Rozmiar);
    // Without zeroing, the gained positions show whatever the slots held after earlier shrinking.
    if (p_ZerujNowyObszar && p_Rozmiar > FRozmiar)
        std::fill(FWartosci.get() + FRozmiar, FWartosci.get() + p_Rozmiar, 0);
    FRozmiar = p_Rozmiar;
}

// ---- adding and taking over ----

void TPoleIntList::DodajWartosc(int32_t NowaWartosc, int32_t Gdzie)
{
    // Any negative position inserts first, any beyond the count appends; the array pointer is
    // taken only after Powieksz, because Realokuj may replace the array.
    Gdzie = std::clamp(Gdzie, 0, FRozmiar);
    Powieksz();
    int32_t* w = FWartosci.get();
    // Tail shifts up one: [1,3] with 2 at position 1 moves one value, giving [1,2,3].
    std::memmove(w + Gdzie + 1, w + Gdzie, size_t(FRozmiar - Gdzie) * sizeof(int32_t));
    w[Gdzie] = NowaWartosc;
    ++FRozmiar;
}

bool TPoleIntList::DodajWartoscGdyBrak(int32_t NowaWartosc)
{
    int32_t gdzie = 0;
    // The search assumes ascending order; gdzie is the insertion point that keeps that order.
    if (WyszukajWartosc(NowaWartosc, gdzie, rsRosnaco))
        return false;
    DodajWartosc(NowaWartosc, gdzie);
    return true;
}

void TPoleIntList::DodajZakres(int32_t p_Od, int32_t p_Do)
{
    // A 64-bit counter, so p_Do == 2147483647 ends the loop instead of overflowing.
    for (int64_t v = p_Od; v <= p_Do; ++v)
        DodajWartosc(int32_t(v), MaksInt);
}

TPoleIntList* TPoleIntList::DodajZArrayOfInt(const std::vector<int32_t>& p_Array)
{
    for (int32_t v : p_Array)
        DodajWartosc(v, MaksInt);
    return this;
}

bool TPoleIntList::DolaczDane(TPoleIntList* Dane, bool DuplikatyOk, bool Posortowana)
{
    if (!Dane)
        return false;
    // A copy, so that a list joined with itself reads values that stay put.
    const std::vector<int32_t> wartosci(Dane->begin(), Dane->end());
    if (DuplikatyOk) {
        DodajZArrayOfInt(wartosci);
        return !wartosci.empty();
    }
    const int32_t bylo = FRozmiar;
    for (int32_t v : wartosci) {
        // The sorted path keeps the list ascending by binary search; the unsorted path scans
        // linearly and appends at the end.
        if (Posortowana)
            DodajWartoscGdyBrak(v);
        else if (!JestWartosc(v))
            DodajWartosc(v, MaksInt);
    }
    return FRozmiar != bylo;
}

void TPoleIntList::PrzepnijDane(TPoleIntList* p_Lista)
{
    // Taking over its own array would leave the list without one.
    if (!p_Lista || p_Lista == this)
        return;
    FWartosci = std::move(p_Lista->FWartosci);
    FPojemnosc = p_Lista->FPojemnosc;
    FRozmiar = p_Lista->FRozmiar;
    // The moved-from pointer is reset explicitly, and capacity and count are zeroed to match.
    p_Lista->FWartosci.reset();
    p_Lista->FPojemnosc = 0;
    p_Lista->FRozmiar = 0;
}

TPoleIntList* TPoleIntList::KopiujZArrayOfInt(const std::vector<int32_t>& p_Array)
{
    const std::vector<int32_t> kopia = p_Array;  // p_Array may be a view of this list
    // Capacity becomes exactly the element count, and all of it is in use.
    Realokuj(int32_t(kopia.size()));
    FRozmiar = FPojemnosc;
    if (FRozmiar > 0)
        std::memcpy(FWartosci.get(), kopia.data(), kopia.size() * sizeof(int32_t));
    return this;
}

TPoleIntList* TPoleIntList::KopiujZArrayOfConst(const TVarRecArray& p_Array)
{
    // The count starts at 0 and grows per element, so an exception leaves only the values before
    // the bad element.
    Realokuj(int32_t(p_Array.size()));
    FRozmiar = 0;
    for (const TVarRec& element : p_Array) {
        if (element.Kind() != vtInteger)
            PodniesBlednyTypParametru(element.Kind());
        FWartosci[size_t(FRozmiar++)] = element.VInteger();
    }
    return this;
}

int32_t TPoleIntList::WartoscPolaElementu(TObiektBazowy* p_Obiekt, int16_t p_NrPola)
{
    TBlokadaObiektu blokada(p_Obiekt);
    // A field without a value contributes 0 rather than an error.
    if (!p_Obiekt->PoleMaWartosc(p_NrPola))
        return 0;
    TPole* pole = p_Obiekt->GetPola(p_NrPola);
    int32_t wartosc = 0;
    // Any non-integer field, including a missing one, aborts the whole copy.
    if (!WartoscCalkowita(pole, wartosc))
        BladKopiowania(this, pole ? pole->ClassName() : QStringLiteral("nil"));
    return wartosc;
}

void TPoleIntList::KopiujZPola(TObiektBazowy* Lista, const QString& Sciezka)
{
    const int32_t ile = IleElementow(Lista);
    if (ile > 0) {
        // If the path is simply a field name of the named item class, the number-based overload
        // does the work and checks the field type once for the class.
        if (TKlasaObiektu klasa = KlasaElementow(Lista)) {
            const int16_t nr = klasa->NrPolaONazwie(Sciezka);
            if (nr >= 0) {
                KopiujZPola(Lista, int32_t(nr));
                return;
            }
        }
    }
    // Sized exactly to the item count and zeroed, so items skipped below stay 0.
    Realokuj(ile);
    UstawRozmiar(ile, true);
    std::fill(FWartosci.get(), FWartosci.get() + ile, 0);
    for (int32_t i = 0; i < ile; ++i) {
        TObiektBazowy* element = DostepDoListyObiektow.Obiekt(Lista, i);
        if (!element)
            continue;
        int16_t nr = -1;
        // Resolves the path on the item to the object holding the field and its number; a null
        // object leaves 0 for this item.
        TObiektBazowy* obiekt = element->ObiektIPole(Sciezka, nr, false);
        if (!obiekt)
            continue;
        if (nr < 0)
            BladKopiowania(this, obiekt->ClassName());
        FWartosci[size_t(i)] = WartoscPolaElementu(obiekt, nr);
    }
}

void TPoleIntList::KopiujZPola(TObiektBazowy* Lista, int32_t IDPola)
{
    const int32_t ile = IleElementow(Lista);
    Realokuj(ile);
    UstawRozmiar(ile, true);
    std::fill(FWartosci.get(), FWartosci.get() + ile, 0);
    // Numbers outside the field-number range name no field.
    const bool nrPolaPoprawny = IDPola >= 0 && IDPola <= INT16_MAX;
    const int16_t nr = nrPolaPoprawny ? int16_t(IDPola) : int16_t(-1);
    // The type is checked only when the list names its item class; lists without one are read item
    // by item.
    if (TKlasaObiektu klasa = KlasaElementow(Lista)) {
        TClass typ = nullptr;
        if (FunTypPolaKlasyRekordu && nrPolaPoprawny)
            typ = FunTypPolaKlasyRekordu(klasa, nr);
        if (!JestPolemCalkowitym(typ))
            BladKopiowania(this, typ ? typ->ClassName() : QStringLiteral("nil"));
    }
    // An out-of-range number with no class check leaves ile zeros.
    if (!nrPolaPoprawny)
        return;
    for (int32_t i = 0; i < ile; ++i) {
        TObiektBazowy* element = DostepDoListyObiektow.Obiekt(Lista, i);
        if (element)
            FWartosci[size_t(i)] = WartoscPolaElementu(element, nr);
    }
}

// ---- reading out ----

TVarRecArray TPoleIntList::JakoArrayOfConst() const
{
    TVarRecArray wynik;
    wynik.reserve(size_t(FRozmiar));
    for (int32_t v : *this)
        wynik.emplace_back(v);
    return wynik;
}

TPoleIntList* TPoleIntList::KopiujDoArrayOfSmallint(TSmallIntDynArray& p_Array)
{
    p_Array.resize(size_t(FRozmiar));
    for (int32_t i = 0; i < FRozmiar; ++i)
        p_Array[size_t(i)] = static_cast<int16_t>(FWartosci[size_t(i)]);
    return this;
}

int32_t TPoleIntList::SumaWartosci() const
{
    int32_t suma = 0;
    for (int32_t v : *this)
        suma = DodajZawijajac(suma, v);
    return suma;
}

QString TPoleIntList::ListaWartosci(const QString& Separator, int32_t OdPoz, int32_t DoPoz, int32_t p_ZwiekszO) const
{
    QString wynik;
    if (FRozmiar == 0)
        return wynik;
    // Only the upper bound is clamped; with values [5,6,7], (",", -1, 1, 10) gives "10,15,16".
    const int32_t doPoz = std::min(DoPoz, FRozmiar - 1);
    for (int64_t i = OdPoz; i <= doPoz; ++i) {
        if (i > OdPoz)
            wynik += Separator;
        const int32_t v = i < 0 ? 0 : FWartosci[size_t(i)];
        wynik += QString::number(DodajZawijajac(v, p_ZwiekszO));
    }
    return wynik;
}

QString TPoleIntList::OpisWartosci(const QString& p_Separator) const
{
    QString wynik;
    int32_t i = 0;
    while (i < FRozmiar) {
        const int32_t pierwsza = FWartosci[size_t(i)];
        int32_t ostatnia = pierwsza;
        int32_t j = i + 1;
        // A run continues while the next value equals the last or is one above it; 64-bit
        // arithmetic avoids overflow at 2147483647.
        while (j < FRozmiar && (FWartosci[size_t(j)] == ostatnia || int64_t(FWartosci[size_t(j)]) == int64_t(ostatnia) + 1))
            ostatnia = FWartosci[size_t(j++)];
        if (i > 0)
            wynik += p_Separator;
        wynik += QString::number(pierwsza);
        // A two-value run is written with the separator rather than ÷; "4 4 5" gives "4,5", and "3
        // 3 3" gives "3".
        if (int64_t(ostatnia) == int64_t(pierwsza) + 1)
            wynik += p_Separator + QString::number(ostatnia);
        else if (ostatnia > pierwsza)
            wynik += QChar(0x00F7) + QString::number(ostatnia);
        i = j;
    }
    return wynik;
}

std::unique_ptr<TEnumPoleIntList> TPoleIntList::GetEnumerator()
{
    return std::make_unique<TEnumPoleIntList>(this);
}

// ---- searching, removing, sorting ----

bool TPoleIntList::JestWartosc(int32_t p_Wartosc, int32_t& p_Gdzie, int32_t p_MaxPoz) const
{
    // Scanning downward finds the last occurrence at or below the limit; an empty list starts at
    // -1 and skips the loop.
    for (int32_t i = std::min(p_MaxPoz, FRozmiar - 1); i >= 0; --i) {
        if (FWartosci[size_t(i)] == p_Wartosc) {
            p_Gdzie = i;
            return true;
        }
    }
    p_Gdzie = -1;
    return false;
}

bool TPoleIntList::JestWartosc(int32_t p_Wartosc) const
{
    int32_t gdzie = -1;
    return JestWartosc(p_Wartosc, gdzie, MaksInt);
}

bool TPoleIntList::WyszukajWartosc(int32_t p_Wartosc, int32_t& p_Gdzie, TRodzajSortowania p_Sortowanie) const
{
    const int32_t* poczatek = FWartosci.get();
    const int32_t* koniec = poczatek + FRozmiar;
    // Assumes the list is sorted in the given direction: [2,4,4,9] ascending gives position 1 and
    // true for 4, and position 3 and false for 5.
    const int32_t* miejsce = p_Sortowanie == rsRosnaco
                                 ? std::lower_bound(poczatek, koniec, p_Wartosc)
                                 : std::lower_bound(poczatek, koniec, p_Wartosc, std::greater<int32_t>());
    p_Gdzie = int32_t(miejsce - poczatek);
    return miejsce != koniec && *miejsce == p_Wartosc;
}

bool TPoleIntList::WyszukajWartosc(int32_t p_Wartosc, TRodzajSortowania p_Sortowanie) const
{
    int32_t gdzie = 0;
    return WyszukajWartosc(p_Wartosc, gdzie, p_Sortowanie);
}

int32_t TPoleIntList::UsunElement(int32_t p_NrElem)
{
    SprawdzPozycje(p_NrElem);
    // Read before removal, since UsunZakres overwrites the slot.
    const int32_t wartosc = FWartosci[size_t(p_NrElem)];
    UsunZakres(p_NrElem, 1);
    return wartosc;
}

bool TPoleIntList::UsunWartosc(int32_t p_Wartosc, bool p_DuplikatyTez)
{
    bool usunieto = false;
    // Walking from the end means a removal never shifts a position still to be visited, and the
    // first match is the last occurrence.
    for (int32_t i = FRozmiar - 1; i >= 0; --i) {
        if (FWartosci[size_t(i)] != p_Wartosc)
            continue;
        UsunZakres(i, 1);
        usunieto = true;
        if (!p_DuplikatyTez)
            break;
    }
    return usunieto;
}

bool TPoleIntList::UsunWartosci(const std::vector<int32_t>& p_Wartosci, bool p_DuplikatyTez)
{
    bool usunieto = false;
    for (int32_t v : p_Wartosci)
        usunieto = UsunWartosc(v, p_DuplikatyTez) || usunieto;
    return usunieto;
}

bool TPoleIntList::WyszukajIUsun(int32_t p_Wartosc, bool p_DuplikatyTez)
{
    int32_t gdzie = 0;
    if (!WyszukajWartosc(p_Wartosc, gdzie, rsRosnaco))
        return false;
    // lower_bound lands on the first of a run, so duplicates lie only ahead: [1,3,3,3,5] with 3
    // gives gdzie 1 and ile 3.
    int32_t ile = 1;
    if (p_DuplikatyTez)
        while (gdzie + ile < FRozmiar && FWartosci[size_t(gdzie + ile)] == p_Wartosc)
            ++ile;
    UsunZakres(gdzie, ile);
    return true;
}

bool TPoleIntList::WyszukajIUsun(const std::vector<int32_t>& p_Wartosci, bool p_DuplikatyTez)
{
    const std::vector<int32_t> wartosci = p_Wartosci;  // may be a view of this list
    bool znaleziono = false;
    for (int32_t v : wartosci)
        znaleziono = WyszukajIUsun(v, p_DuplikatyTez) || znaleziono;
    return znaleziono;
}

bool TPoleIntList::WyszukajIUsun(TPoleIntList* p_Wartosci, bool p_DuplikatyTez)
{
    if (!p_Wartosci)
        return false;
    // Copied so that passing the list itself does not shift values under the loop.
    return WyszukajIUsun(std::vector<int32_t>(p_Wartosci->begin(), p_Wartosci->end()), p_DuplikatyTez);
}

bool TPoleIntList::UsunDuplikaty(bool p_Posortowana)
{
    if (FRozmiar < 2)
        return false;
    int32_t* w = FWartosci.get();
    int32_t zostaje = 0;
    if (p_Posortowana) {
        // std::unique keeps the first of each adjacent equal run, so it works for either sort
        // direction.
        zostaje = int32_t(std::unique(w, w + FRozmiar) - w);
    } else {
        // The set records values already seen, so later duplicates are skipped while kept values
        // are compacted forward in order.
        std::unordered_set<int32_t> byly;
        byly.reserve(size_t(FRozmiar));
        for (int32_t i = 0; i < FRozmiar; ++i)
            if (byly.insert(w[i]).second)
                w[zostaje++] = w[i];
    }
    const bool zmiana = zostaje != FRozmiar;
    // Capacity is unchanged; only the count shrinks.
    FRozmiar = zostaje;
    return zmiana;
}

bool TPoleIntList::UsunElementyWgFun(const std::function<bool(int32_t p_Poz)>& p_Funkcja)
{
    bool usunieto = false;
    for (int32_t i = FRozmiar - 1; i >= 0; --i) {
        // The function may have shortened the list.
        if (i >= FRozmiar)
            continue;
        // The function gets a position and can read the value through Wartosci.
        if (p_Funkcja(i)) {
            UsunZakres(i, 1);
            usunieto = true;
        }
    }
    return usunieto;
}

void TPoleIntList::PosortujWartosci(TRodzajSortowania Sortowanie)
{
    int32_t* w = FWartosci.get();
    // Any value other than rsRosnaco sorts descending.
    if (Sortowanie == rsRosnaco)
        std::sort(w, w + FRozmiar);
    else
        std::sort(w, w + FRozmiar, std::greater<int32_t>());
}

// ---- views ----

QString TPoleIntList::PobierzJakoString()
{
    // [1,-2,3] gives "1 -2 3".
    return ListaWartosci(QStringLiteral(" "), 0, MaksInt, 0);
}

void TPoleIntList::UstawJakoString(const QString& p_Wartosc)
{
    // Cleared first, so a parse error leaves only the numbers appended before it.
    ZerujDane();
    if (p_Wartosc.isEmpty())
        return;
    // The capacity guess counts blanks only; commas and line breaks also separate, so DodajWartosc
    // may still grow the array.
    Realokuj(int32_t(std::min<qsizetype>(p_Wartosc.count(QLatin1Char(' ')) + 1, MaksInt)));
    bool minus = false;
    bool cyfry = false;
    uint32_t wartosc = 0;  // wraps at 32 bits, as the value is not checked
    // A token is appended only if it had digits, so repeated separators add nothing and a bare "-"
    // is dropped.
    auto dopisz = [&] {
        if (cyfry)
            DodajWartosc(static_cast<int32_t>(minus ? 0u - wartosc : wartosc), MaksInt);
        minus = false;
        cyfry = false;
        wartosc = 0;
    };
    for (const QChar c : p_Wartosc) {
        const char16_t z = c.unicode();
        if (z == u'\n' || z == u'\r' || z == u' ' || z == u',') {
            dopisz();
        } else if (z == u'-') {
            if (minus)
                PodniesWyjatek(QStringLiteral("PIL: powtórzony minus"));
            // A minus after digits, as in "3-4", is rejected.
            if (cyfry)
                PodniesWyjatek(QStringLiteral("minus w środku liczby"));
            minus = true;
        } else if (z >= u'0' && z <= u'9') {
            wartosc = wartosc * 10u + uint32_t(z - u'0');
            cyfry = true;
        } else {
            PodniesWyjatek(QStringLiteral("obcy znak"));
        }
    }
    // Flushes the last number, which has no trailing separator.
    dopisz();
}

QByteArray TPoleIntList::PobierzJakoAnsi()
{
    return TPole::PobierzJakoAnsi();
}

void TPoleIntList::UstawJakoAnsi(const QByteArray& p_Wartosc)
{
    TPole::UstawJakoAnsi(p_Wartosc);
}

QString TPoleIntList::OpisTekstowy()
{
    return OpisWartosci(QStringLiteral(","));
}

// ---- object operations ----

void TPoleIntList::ZerujDane()
{
    FWartosci.reset();
    FPojemnosc = 0;
    FRozmiar = 0;
}

bool TPoleIntList::PoleMaWartosc(int16_t)
{
    // The field number is ignored; any non-empty list counts as having a value.
    return FRozmiar > 0;
}

void TPoleIntList::UstawMaWartoscPola(int16_t, bool Ma)
{
    if (!Ma)
        ZerujDane();
}

int16_t TPoleIntList::WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych*)
{
    TPoleIntList tymczasowa;
    const TPoleIntList* inna = dynamic_cast<TPoleIntList*>(p_Pole);
    if (!inna) {
        if (p_Pole)
            tymczasowa.UstawJakoString(p_Pole->JakoString());
        inna = &tymczasowa;
    }
    // The count decides first: [1,2] orders after [5].
    if (FRozmiar != inna->FRozmiar)
        return FRozmiar > inna->FRozmiar ? 1 : -1;
    for (int32_t i = 0; i < FRozmiar; ++i)
        if (FWartosci[size_t(i)] != inna->FWartosci[size_t(i)])
            return FWartosci[size_t(i)] > inna->FWartosci[size_t(i)] ? 1 : -1;
    return 0;
}

void TPoleIntList::WykonajKopiowanie(TPole* p_Pole, TKopierDanych*)
{
    // Copying onto itself would be a no-op anyway; returning here skips the copy.
    if (p_Pole == this)
        return;
    if (auto* zrodlo = dynamic_cast<TPoleIntList*>(p_Pole)) {
        // Copied through a vector, and the capacity becomes exactly the source count.
        KopiujZArrayOfInt(std::vector<int32_t>(zrodlo->begin(), zrodlo->end()));
        return;
    }
    if (p_Pole)
        UstawJakoString(p_Pole->JakoString());
    else
        ZerujDane();
}

void TPoleIntList::WykonajZapis(TStream* Strumien, TZapisywaczDanych*)
{
    ZapiszIndeks(FRozmiar, Strumien);
    // Chunks of 65536 values, at most 262144 bytes per write; on big-endian hosts each chunk is
    // byte-swapped through a buffer.
    for (int32_t od = 0; od < FRozmiar; od += PorcjaWartosci) {
        const int32_t ile = std::min(PorcjaWartosci, FRozmiar - od);
        const int32_t* zrodlo = FWartosci.get() + od;
        if constexpr (std::endian::native == std::endian::little) {
            Strumien->WriteBuffer(zrodlo, ile * int32_t(sizeof(int32_t)));
        } else {
            std::vector<int32_t> bufor(static_cast<size_t>(ile));
            for (int32_t i = 0; i < ile; ++i)
                bufor[size_t(i)] = qToLittleEndian(zrodlo[i]);
            Strumien->WriteBuffer(bufor.data(), ile * int32_t(sizeof(int32_t)));
        }
    }
}

void TPoleIntList::WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych*)
{
    // Cleared first, so earlier contents never mix with stream data.
    ZerujDane();
    const int32_t ile = WczytajIndeks(Strumien);
    SprawdzMiejsceWStrumieniu(Strumien, ile, int64_t(sizeof(int32_t)));
    // A stream that cannot tell its size: the array grows with what really arrives.
    const bool rozmiarZnany = RozmiarStrumieniaZnany(Strumien);
    if (rozmiarZnany)
        Realokuj(ile);
    for (int32_t od = 0; od < ile; od += PorcjaWartosci) {
        const int32_t porcja = std::min(PorcjaWartosci, ile - od);
        if (od + porcja > FPojemnosc)
            Realokuj(int32_t(std::min<int64_t>(std::max<int64_t>(int64_t(od) + porcja, int64_t(FPojemnosc) * 2), ile)));
        int32_t* cel = FWartosci.get() + od;
        Strumien->ReadBuffer(cel, porcja * int32_t(sizeof(int32_t)));
        if constexpr (std::endian::native != std::endian::little)
            for (int32_t i = 0; i < porcja; ++i)
                cel[i] = qFromLittleEndian(cel[i]);
        // The count covers only the chunks completely read so far.
        FRozmiar = od + porcja;
    }
    // Trims the capacity to exactly ile.
    Realokuj(ile);
    FRozmiar = ile;
}

void TPoleIntList::WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz)
{
    Zapisywacz->NowaLinia();
    Zapisywacz->ZapiszTekst(PobierzJakoString());
}

void TPoleIntList::WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    for (int32_t i = 0; i < FRozmiar; ++i) {
        if (i > 0)
            Zapisywacz->NowaLinia();
        const QByteArray wartosc = QByteArray::number(FWartosci[size_t(i)]);
        // Celina and OSOZ add a 1-based position attribute, so value 7 at position 0 in Celina
        // gives <X PozId="1" Txt="7"/>; other dialects write nothing, though the line breaks are
        // still written.
        switch (Zapisywacz->TypZapisuXML) {
        case tzxWierszowy:
        case tzxStandard:
            Zapisywacz->ZapiszTxt("<" + p_NazwaObiektu + ">" + wartosc + "</" + p_NazwaObiektu + ">");
            break;
        case tzxCelina:
        case tzxOSOZ:
            Zapisywacz->ZapiszTxt("<" + p_NazwaObiektu + (Zapisywacz->TypZapisuXML == tzxCelina ? " PozId" : " ItemId") +
                                  "=\"" + QByteArray::number(i + 1) + "\" Txt=\"" + wartosc + "\"/>");
            break;
        case tzxECS:
            Zapisywacz->ZapiszTxt("<" + p_NazwaObiektu + " Txt=\"" + wartosc + "\"/>");
            break;
        default:
            break;
        }
    }
}

void TPoleIntList::WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz)
{
    // The 8-bit text is converted and then parsed by UstawJakoString, with the same errors.
    UstawJakoString(Win1250NaString(Odczytywacz->WczytajTekstAnsi()));
}

// ---- enumerator ----

bool TEnumPoleIntList::MoveNext()
{
    // FKtory starts at -1; the count is re-read on every step, so shrinking the list ends the walk
    // early.
    if (FKtory < FPole->Rozmiar() - 1) {
        ++FKtory;
        return true;
    }
    return false;
}
