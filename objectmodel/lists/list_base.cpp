// TListaBazowa: storage, capacity rules, insertion, moving, removal, transfers, the
// field-level answers, locking, the visitor and the enumerators.
#include "objectmodel/lists/list_base.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_paths.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"

#include <cstring>
#include <utility>
#include <vector>

TAVRIX_DEFINE_CLASS(TEnumListaBazowa, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TEnumListaBazowaOdKonca, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TListaBazowa, "TypyPolBazowe")

namespace {

// Throws EListError with the value formatted into the mask; it never returns, so callers need
// nothing after it.
[[noreturn]] void BladListy(const char* p_Maska, int64_t p_Wartosc)
{
    throw EListError(Format(QString::fromLatin1(p_Maska), {p_Wartosc}));
}

TListaBazowa* JakoLista(TObiektBazowy* p_Obiekt)
{
    // InheritsFrom checks the runtime class, so the static_cast is taken only for lists; anything
    // else, or nil, gives nil.
    return p_Obiekt && p_Obiekt->InheritsFrom(TListaBazowa::Class()) ? static_cast<TListaBazowa*>(p_Obiekt)
                                                                     : nullptr;
}

// What the integer list and the path walk need of the lists.
const bool HakiZainstalowane = [] {
    // Set up once during static initialisation: these lambdas let lower layers count, index and
    // classify lists without knowing this class; non-lists answer 0 or nil.
    DostepDoListyObiektow.IleObiektow = [](TObiektBazowy* l) {
        TListaBazowa* lista = JakoLista(l);
        return lista ? lista->IleObiektow() : 0;
    };
    DostepDoListyObiektow.Obiekt = [](TObiektBazowy* l, int32_t i) {
        TListaBazowa* lista = JakoLista(l);
        return lista ? lista->GetObiekty(i) : nullptr;
    };
    DostepDoListyObiektow.KlasaObiektowListy = [](TObiektBazowy* l) -> TKlasaObiektu {
        TListaBazowa* lista = JakoLista(l);
        return lista ? lista->Klasa()->KlasaObiektowListy() : nullptr;
    };
    KrokiSciezki().JestLista = [](TObiektBazowy* l) { return JakoLista(l) != nullptr; };
    return true;
}();

}  // namespace

// ---- enumerators ----

bool TEnumListaBazowa::MoveNext()
{
    // The count is read on every step, so items appended by the loop body are visited and removals
    // end the walk early.
    if (FKtory < FLista->IleObiektow() - 1) {
        ++FKtory;
        return true;
    }
    return false;
}

TObiektBazowy* TEnumListaBazowa::GetCurrent() const
{
    return FLista->GetObiekty(FKtory);
}

// Starts one past the last item; the first MoveNext steps down to the last index.
TEnumListaBazowaOdKonca::TEnumListaBazowaOdKonca(TListaBazowa* p_Lista)
    : FLista(p_Lista), FKtory(p_Lista->IleObiektow())
{
}

bool TEnumListaBazowaOdKonca::MoveNext()
{
    // False once position 0 has been served or the list is empty. Example: with 5 items FKtory
    // starts at 5; if the body then removes two, the count 3 is at most 5, so FKtory becomes 2,
    // the last item left, not 4.
    if (FKtory <= 0 || FLista->ListaPusta())
        return false;
    // Items removed by the loop body: go on with the last one that is left.
    if (FLista->IleObiektow() <= FKtory)
        FKtory = FLista->IleObiektow() - 1;
    else
        --FKtory;
    return true;
}

TObiektBazowy* TEnumListaBazowaOdKonca::GetCurrent() const
{
    return FLista->GetObiekty(FKtory);
}

// ---- class level ----

TKlasaObiektu TListaBazowa::MetaClass::KlasaObiektowListy() const
{
    return nullptr;
}

// ---- storage ----

TListaBazowa::~TListaBazowa() = default;

std::unique_ptr<TEnumListaBazowa> TListaBazowa::GetEnumerator()
{
    return std::make_unique<TEnumListaBazowa>(this);
}

void TListaBazowa::SetPojemnoscListy(int32_t p_Pojemnosc)
{
    // Capacity can never drop below the item count; an equal capacity changes nothing, and 0 frees
    // the array.
    if (p_Pojemnosc < FIleObiektow)
        BladListy(SListCapacityError, p_Pojemnosc);
    if (p_Pojemnosc == FPojemnosc)
        return;
    std::unique_ptr<TObiektBazowy*[]> nowe;
    if (p_Pojemnosc > 0) {
        // Only the live items are copied; slots past FIleObiektow hold no defined value until an
        // insertion writes them.
        nowe.reset(new TObiektBazowy*[size_t(p_Pojemnosc)]);
        if (FIleObiektow > 0)
            std::memcpy(nowe.get(), FObiekty.get(), size_t(FIleObiektow) * sizeof(TObiektBazowy*));
    }
    FObiekty = std::move(nowe);
    FPojemnosc = p_Pojemnosc;
}

int32_t TListaBazowa::NowaPojemnosc(int32_t c)
{
    // Growth step: 4 up to 8 items, 16 up to 128, then an eighth. E.g. c=0 gives 4, c=8 gives 12,
    // c=100 gives 116, c=1024 gives 1152.
    const int64_t przyrost = c <= 8 ? 4 : c <= 128 ? 16 : c / 8;
    // Near 2^31 the steps would wrap; the list refuses instead.
    if (int64_t(c) + przyrost > MaxInt)
        BladListy(SListCapacityError, int64_t(c) + przyrost);
    return int32_t(c + przyrost);
}

void TListaBazowa::Zmniejsz()
{
    const int32_t c = FPojemnosc;
    // Shrinks only arrays of more than 32 slots that are over a quarter empty, leaving an eighth
    // of headroom. E.g. capacity 64 with 40 items: 24 > 16, so the capacity becomes 45.
    if (c > 32 && c - FIleObiektow > c / 4)
        SetPojemnoscListy(FIleObiektow + FIleObiektow / 8);
}

void TListaBazowa::BrakImplementacji(const char*) const
{
    // Each unsupported base operation ends here; the name argument is ignored and the message is
    // fixed.
    throw EAbstractError(QStringLiteral("Abstract Error"));
}

void TListaBazowa::ZwolnijWyjety(TObiektBazowy* p_Obiekt)
{
    // Each removal in this class that frees an item goes through here.
    FreeObject(p_Obiekt);
}

// ---- adding and moving ----

TObiektBazowy* TListaBazowa::DodajObiekt(TObiektBazowy* p_NowyObiekt, int32_t p_Gdzie)
{
    // A full array grows by NowaPojemnosc's step before the shift, so a free slot at the end
    // exists for it.
    if (FIleObiektow == FPojemnosc)
        SetPojemnoscListy(NowaPojemnosc(FPojemnosc));
    // Out-of-range positions are clamped, not rejected: a negative one inserts at the front,
    // anything past the count (e.g. MaxInt) appends.
    const int32_t gdzie = p_Gdzie < 0 ? 0 : p_Gdzie > FIleObiektow ? FIleObiektow : p_Gdzie;
    TObiektBazowy** t = FObiekty.get();
    if (gdzie < FIleObiektow)
        std::memmove(t + gdzie + 1, t + gdzie, size_t(FIleObiektow - gdzie) * sizeof(TObiektBazowy*));
    t[gdzie] = p_NowyObiekt;
    ++FIleObiektow;
    return p_NowyObiekt;
}

TObiektBazowy* TListaBazowa::DopiszObiekt(TObiektBazowy* p_NowyObiekt, int32_t p_Gdzie)
{
    return DodajObiekt(p_NowyObiekt, p_Gdzie);
}

void TListaBazowa::PrzejmijObiekt(TObiektBazowy* p_Obiekt)
{
    DodajObiekt(p_Obiekt, MaxInt);
}

void TListaBazowa::PoPrzejeciuObiektow(TListaBazowa*, int32_t, int32_t)
{
    // PrzeniesDane calls this after a block move with the source, the first new position and the
    // count; the base list supplies none.
    BrakImplementacji("PoPrzejeciuObiektow");
}

TObiektBazowy* TListaBazowa::PrzeniesZListy(TListaBazowa* p_Lista, int32_t p_NrObiektu, int32_t p_Gdzie)
{
    // A number outside the source would insert a nil (or, in a typed list, a new item).
    if (!p_Lista || p_NrObiektu < 0 || p_NrObiektu >= p_Lista->IleObiektow())
        return nullptr;
    // Taken out without freeing and without shrinking, then inserted here with the same clamping
    // as DodajObiekt.
    TObiektBazowy* obiekt = p_Lista->UsunObiekt(p_NrObiektu, false, false);
    DodajObiekt(obiekt, p_Gdzie);
    return obiekt;
}

bool TListaBazowa::PrzeniesObiekt(int32_t p_NrObiektu, int32_t p_Gdzie)
{
    // A no-op or any out-of-range position answers False instead of throwing, unlike
    // ZamienObiekty.
    if (p_NrObiektu == p_Gdzie || p_NrObiektu < 0 || p_NrObiektu >= FIleObiektow || p_Gdzie < 0 ||
        p_Gdzie >= FIleObiektow)
        return false;
    TObiektBazowy** t = FObiekty.get();
    TObiektBazowy* obiekt = t[p_NrObiektu];
    // Moving toward the end shifts the items in between one slot to the front, moving back shifts
    // them the other way. E.g. [A,B,C,D] moving 0 to 2 shifts B and C left and gives [B,C,A,D].
    if (p_NrObiektu < p_Gdzie)
        std::memmove(t + p_NrObiektu, t + p_NrObiektu + 1, size_t(p_Gdzie - p_NrObiektu) * sizeof(TObiektBazowy*));
    else
        std::memmove(t + p_Gdzie + 1, t + p_Gdzie, size_t(p_NrObiektu - p_Gdzie) * sizeof(TObiektBazowy*));
    t[p_Gdzie] = obiekt;
    return true;
}

void TListaBazowa::ZamienObiekty(int32_t p_Poz1, int32_t p_Poz2)
{
    if (p_Poz1 < 0 || p_Poz1 >= FIleObiektow)
        BladListy(SListIndexError, p_Poz1);
    if (p_Poz2 < 0 || p_Poz2 >= FIleObiektow)
        BladListy(SListIndexError, p_Poz2);
    std::swap(FObiekty[p_Poz1], FObiekty[p_Poz2]);
}

TObiektBazowy* TListaBazowa::ZastapElement(int32_t p_NrObiektu, TObiektBazowy* p_Wartosc)
{
    if (p_NrObiektu < 0 || p_NrObiektu >= FIleObiektow)
        BladListy(SListIndexError, p_NrObiektu);
    // Returns the old pointer; the list frees nothing, and the caller decides the old item's fate.
    return std::exchange(FObiekty[p_NrObiektu], p_Wartosc);
}

int32_t TListaBazowa::ZnajdzObiekt(TObiektBazowy* p_Obiekt)
{
    // Searches from the end, so with duplicates the last occurrence's index is returned; -1 when
    // absent.
    for (int32_t i = FIleObiektow - 1; i >= 0; --i)
        if (FObiekty[i] == p_Obiekt)
            return i;
    return -1;
}

// ---- removing ----

TObiektBazowy* TListaBazowa::UsunObiekt(int32_t p_NrObiektu, bool p_Zwolnij, bool p_ZachowajPojemnosc)
{
    // An invalid index returns nil quietly rather than throwing.
    if (p_NrObiektu < 0 || p_NrObiektu >= FIleObiektow)
        return nullptr;
    TObiektBazowy** t = FObiekty.get();
    TObiektBazowy* obiekt = t[p_NrObiektu];
    std::memmove(t + p_NrObiektu, t + p_NrObiektu + 1, size_t(FIleObiektow - p_NrObiektu - 1) * sizeof(TObiektBazowy*));
    --FIleObiektow;
    if (!p_ZachowajPojemnosc) {
        try {
            // Shrinking may reallocate and throw; the count and array are already consistent at
            // this point.
            Zmniejsz();
        } catch (...) {
            // The item is out of the list: it goes even when the shrink fails.
            if (p_Zwolnij)
                ZwolnijWyjety(obiekt);
            throw;
        }
    }
    if (p_Zwolnij) {
        ZwolnijWyjety(obiekt);
        // A freed item is reported as nil, so the caller never receives the freed pointer.
        return nullptr;
    }
    return obiekt;
}

TObiektBazowy* TListaBazowa::UsunTenObiekt(TObiektBazowy* p_Obiekt, bool p_Zwolnij)
{
    const int32_t poz = ZnajdzObiekt(p_Obiekt);
    return poz < 0 ? nullptr : UsunObiekt(poz, p_Zwolnij, false);
}

// These criteria-based removals have no base implementation; BrakImplementacji throws, so no
// return is reached.
bool TListaBazowa::UsunObiekty(const TVarRecArray&, const TVarRecArray&, TRozmiarLiter)
{
    BrakImplementacji("UsunObiekty");
}

bool TListaBazowa::UsunObiektyOprocz(const TVarRecArray&, const TVarRecArray&, TRozmiarLiter)
{
    BrakImplementacji("UsunObiektyOprocz");
}

bool TListaBazowa::UsunTeObiekty(TListaBazowa*, bool)
{
    BrakImplementacji("UsunTeObiekty");
}

bool TListaBazowa::UsunDuplikaty(const TVarRecArray&, TRozmiarLiter)
{
    BrakImplementacji("UsunDuplikaty");
}

bool TListaBazowa::UsunObiektyWgFun(const TFunWgPozycji& p_Funkcja, bool p_ZachowajPojemnosc)
{
    // The predicate runs from the last position down and each hit goes at once, as with
    // one removal per item; the entries are closed up in one pass at the end.
    std::vector<bool> usuniete;
    // The marks are allocated only on the first hit, so a pass that removes nothing allocates
    // nothing.
    bool cos = false;
    // Compacts the kept entries to the front in order using the marks, not nil tests, so nil items
    // that were already there survive.
    auto zamknijLuki = [&] {
        if (!cos)
            return;
        TObiektBazowy** t = FObiekty.get();
        int32_t k = 0;
        for (int32_t i = 0; i < FIleObiektow; ++i)
            if (!usuniete[size_t(i)])
                t[k++] = t[i];
        FIleObiektow = k;
    };
    try {
        for (int32_t i = FIleObiektow - 1; i >= 0; --i) {
            if (i >= FIleObiektow || !p_Funkcja(i))
                continue;
            if (!cos)
                usuniete.assign(size_t(FIleObiektow), false);
            cos = true;
            TObiektBazowy* obiekt = FObiekty[i];
            // The slot is cleared and marked before the item is freed, so a throw from a later
            // predicate call or from the free still leaves no removed pointer in the list.
            FObiekty[i] = nullptr;
            usuniete[size_t(i)] = true;
            // Freeing depends on the list's ZwalniaUsuwane answer, not on an argument.
            if (ZwalniaUsuwane())
                ZwolnijWyjety(obiekt);
        }
    } catch (...) {
        // On a throw the removals done so far are compacted before rethrowing, so the count
        // matches the array.
        zamknijLuki();
        throw;
    }
    zamknijLuki();
    // Capacity is cut to exactly the count, with none of NowaPojemnosc's headroom.
    if (cos && !p_ZachowajPojemnosc && FPojemnosc > FIleObiektow)
        SetPojemnoscListy(FIleObiektow);
    return cos;
}

void TListaBazowa::UsunObiektyNil(bool p_ZachowajPojemnosc)
{
    TObiektBazowy** t = FObiekty.get();
    int32_t k = 0;
    // Stable compaction: kept items keep their order. E.g. [A,nil,B,nil] becomes [A,B] with count
    // 2.
    for (int32_t i = 0; i < FIleObiektow; ++i)
        if (t[i])
            t[k++] = t[i];
    FIleObiektow = k;
    // Without keeping capacity the array is trimmed to the count, or freed when the list is empty.
    if (!p_ZachowajPojemnosc)
        SetPojemnoscListy(FIleObiektow);
}

bool TListaBazowa::UsunObiektyWgCech(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                     TRozmiarLiter p_RozmLiter, bool p_Wynik, bool p_Zwolnij)
{
    bool cos = false;
    for (int32_t i = FIleObiektow - 1; i >= 0; --i) {
        // Nil items are skipped, but when anything matched, the compaction below also drops nils
        // that were already there.
        TObiektBazowy* obiekt = i < FIleObiektow ? FObiekty[i] : nullptr;
        // An item goes when MaCechy's answer equals p_Wynik: True removes the matches, False
        // removes the rest.
        if (!obiekt || obiekt->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter) != p_Wynik)
            continue;
        FObiekty[i] = nullptr;
        cos = true;
        if (p_Zwolnij)
            ZwolnijWyjety(obiekt);
    }
    if (cos)
        UsunObiektyNil(false);
    return cos;
}

void TListaBazowa::SkrocListe(int32_t p_NowyRozm, bool p_ZachowajPojemnosc)
{
    // Only a negative size throws; a size above the count leaves the count alone, and the capacity
    // may grow to that size.
    if (p_NowyRozm < 0)
        BladListy(SListIndexError, p_NowyRozm);
    if (p_NowyRozm < FIleObiektow)
        FIleObiektow = p_NowyRozm;
    if (!p_ZachowajPojemnosc)
        SetPojemnoscListy(p_NowyRozm);
}

void TListaBazowa::WyrownajDoListy(TListaBazowa*, bool)
{
    PodniesWyjatekFmt(QStringLiteral("Brak wyrównania do listy w %s"), {ClassName()});
}

void TListaBazowa::ZerujDane()
{
    // Drops the pointer array without freeing the items it pointed to.
    FObiekty.reset();
    FIleObiektow = 0;
    FPojemnosc = 0;
}

// ---- transfers ----

bool TListaBazowa::DopiszDane(TListaBazowa* p_Dane)
{
    // Nil, empty or self sources are refused with False before anything changes.
    if (!p_Dane || p_Dane->ListaPusta() || p_Dane == this)
        return false;
    const int32_t n = p_Dane->IleObiektow();
    // Summed in 64 bits so the limit test cannot wrap; capacity is set once to the exact need, so
    // the appends below never grow it.
    const int64_t potrzeba = int64_t(FIleObiektow) + n;
    if (potrzeba > MaxInt)
        BladListy(SListCapacityError, potrzeba);
    if (FPojemnosc < potrzeba)
        SetPojemnoscListy(int32_t(potrzeba));
    for (int32_t i = 0; i < n; ++i)
        DopiszObiekt(p_Dane->GetObiekty(i), MaxInt);
    return true;
}

bool TListaBazowa::PrzeniesDane(TListaBazowa* p_Dane, bool p_ZachowajPojemnosc, int32_t p_Gdzie)
{
    if (!p_Dane || p_Dane->ListaPusta() || p_Dane == this)
        return false;
    const int32_t n = p_Dane->IleObiektow();
    const int64_t potrzeba = int64_t(FIleObiektow) + n;
    if (potrzeba > MaxInt)
        BladListy(SListCapacityError, potrzeba);
    if (FPojemnosc < potrzeba)
        SetPojemnoscListy(int32_t(potrzeba));
    TObiektBazowy** t = FObiekty.get();
    int32_t gdzie = FIleObiektow;
    // A p_Gdzie at or past the count appends, a negative one inserts at the front. E.g. 3 items
    // with 2 incoming at p_Gdzie 1: items 1..2 move to 3..4 and the new ones fill 1..2.
    if (p_Gdzie < FIleObiektow) {
        gdzie = p_Gdzie < 0 ? 0 : p_Gdzie;
        std::memmove(t + gdzie + n, t + gdzie, size_t(FIleObiektow - gdzie) * sizeof(TObiektBazowy*));
    }
    std::memcpy(t + gdzie, p_Dane->FObiekty.get(), size_t(n) * sizeof(TObiektBazowy*));
    // The source gives up the pointers by its count alone; its array stays allocated unless its
    // capacity is released here.
    p_Dane->FIleObiektow = 0;
    if (!p_ZachowajPojemnosc)
        p_Dane->SetPojemnoscListy(0);
    FIleObiektow += n;
    // The hook runs after both counts are final.
    PoPrzejeciuObiektow(p_Dane, gdzie, n);
    return true;
}

bool TListaBazowa::DopiszObiektyWgCech(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola, bool p_Wynik,
                                       TRozmiarLiter p_RozmLiter, const TVarRecArray& p_JakieWartosci)
{
    if (!p_Dane)
        return false;
    bool cos = false;
    // The bound is taken once: a list that appends to itself ends.
    const int32_t n = p_Dane->IleObiektow();
    for (int32_t i = 0; i < n; ++i) {
        TObiektBazowy* obiekt = p_Dane->GetObiekty(i);
        if (obiekt && obiekt->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter) == p_Wynik) {
            DopiszObiekt(obiekt, MaxInt);
            cos = true;
        }
    }
    return cos;
}

bool TListaBazowa::PrzeniesObiektyWgCech(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola, bool p_Wynik,
                                         TRozmiarLiter p_RozmLiter, const TVarRecArray& p_JakieWartosci)
{
    return PrzejmijWybrane(p_Dane, [&](TObiektBazowy* o) {
        return o->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter) == p_Wynik;
    });
}

bool TListaBazowa::PrzejmijWybrane(TListaBazowa* p_Dane, const TFunWgObiektu& p_Bierz)
{
    if (!p_Dane || p_Dane == this)
        return false;
    bool cos = false;
    const int32_t n = p_Dane->IleObiektow();
    // The second bound ends the walk if the source shrinks during the predicate.
    for (int32_t i = 0; i < n && i < p_Dane->IleObiektow(); ++i) {
        TObiektBazowy* obiekt = p_Dane->FObiekty[i];
        if (obiekt && p_Bierz(obiekt)) {
            // The source lets the object go before this list takes it.
            p_Dane->FObiekty[i] = nullptr;
            PrzejmijObiekt(obiekt);
            cos = true;
        }
    }
    if (cos)
        p_Dane->UsunObiektyNil(false);
    return cos;
}

bool TListaBazowa::DopiszObiektyOCechach(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                                         const TVarRecArray& p_JakieWartosci, TRozmiarLiter p_RozmLiter)
{
    return DopiszObiektyWgCech(p_Dane, p_JakiePola, true, p_RozmLiter, p_JakieWartosci);
}

bool TListaBazowa::DopiszObiektyOprocz(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                                       const TVarRecArray& p_JakieWartosci, TRozmiarLiter p_RozmLiter)
{
    return DopiszObiektyWgCech(p_Dane, p_JakiePola, false, p_RozmLiter, p_JakieWartosci);
}

bool TListaBazowa::KopiujObiektyOCechach(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                                         const TVarRecArray& p_JakieWartosci, TRozmiarLiter p_RozmLiter)
{
    // Clears this list without freeing its items, then appends the matching ones.
    ZerujDane();
    return DopiszObiektyOCechach(p_Dane, p_JakiePola, p_JakieWartosci, p_RozmLiter);
}

bool TListaBazowa::PrzeniesObiektyOCechach(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                                           const TVarRecArray& p_JakieWartosci, TRozmiarLiter p_RozmLiter)
{
    return PrzeniesObiektyWgCech(p_Dane, p_JakiePola, true, p_RozmLiter, p_JakieWartosci);
}

bool TListaBazowa::PrzeniesObiektyOprocz(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                                         const TVarRecArray& p_JakieWartosci, TRozmiarLiter p_RozmLiter)
{
    return PrzeniesObiektyWgCech(p_Dane, p_JakiePola, false, p_RozmLiter, p_JakieWartosci);
}

// ---- the list as a field value ----

QString TListaBazowa::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)
{
    // The mask "*" yields the item count as text; any other mask goes to the base object's
    // handling.
    if (p_Maska == QLatin1String("*"))
        return QString::number(FIleObiektow);
    return TObiektBazowy::WartWgMaski(p_Maska, p_FS);
}

bool TListaBazowa::PoleMaWartosc(int16_t p_NrPola)
{
    // Field -1 stands for the list itself, which has a value when it holds items; any other number
    // is an item index, and that item is asked about as a whole.
    if (p_NrPola == -1)
        return FIleObiektow > 0;
    TObiektBazowy* obiekt = GetObiekty(p_NrPola);
    return obiekt && obiekt->PoleMaWartosc(-1);
}

bool TListaBazowa::PoleMaWartoscDoZapisu(int16_t p_NrPola)
{
    if (p_NrPola == -1)
        return FIleObiektow > 0;
    TObiektBazowy* obiekt = GetObiekty(p_NrPola);
    return obiekt && obiekt->PoleMaWartoscDoZapisu(-1);
}

void TListaBazowa::UstawMaWartoscPola(int16_t p_NrPola, bool Ma)
{
    // Only clearing is acted on: -1 empties the list without freeing items, an index removes and
    // frees that one item.
    if (Ma)
        return;
    if (p_NrPola == -1)
        ZerujDane();
    else
        UsunObiekt(p_NrPola, true, false);
}

namespace {

// The item-by-item comparison of two lists of equal count; shorter orders first.
template <class F>
int16_t PorownajPozycjami(TListaBazowa* p_Ta, TObiektBazowy* p_Inna, F p_Porownaj)
{
    TListaBazowa* inna = JakoLista(p_Inna);
    const int32_t ileInnej = inna ? inna->IleObiektow() : 0;
    // Counts are compared first: 3 items against 2 answers 1 without looking at any item; a
    // non-list counts as empty.
    if (p_Ta->IleObiektow() != ileInnej)
        return p_Ta->IleObiektow() > ileInnej ? 1 : -1;
    for (int32_t i = 0; i < ileInnej; ++i) {
        TObiektBazowy* a = p_Ta->GetObiekty(i);
        TObiektBazowy* b = inna->GetObiekty(i);
        int16_t wynik = 0;
        if (!a || !b)
            wynik = a == b ? 0 : a ? 1 : -1;
        else
            wynik = p_Porownaj(a, b);
        if (wynik != 0)
            return wynik;
    }
    return 0;
}

}  // namespace

int16_t TListaBazowa::WykonajPorownWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola,
                                         TPorownywaczDanych* p_Porownywacz)
{
    return PorownajPozycjami(this, p_Obiekt, [&](TObiektBazowy* a, TObiektBazowy* b) {
        return a->WykonajPorownWgPol(b, p_JakiePola, p_Porownywacz);
    });
}

int16_t TListaBazowa::WykonajPorownOproczPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_PominPola,
                                             TPorownywaczDanych* p_Porownywacz)
{
    return PorownajPozycjami(this, p_Obiekt, [&](TObiektBazowy* a, TObiektBazowy* b) {
        return a->WykonajPorownOproczPol(b, p_PominPola, p_Porownywacz);
    });
}

// ---- locking, walking, descriptions ----

void TListaBazowa::ZablokujObiekt()
{
    // Locking is passed up to the parent; a list without one does nothing.
    if (TObiektBazowy* rodzic = Rodzic())
        rodzic->ZablokujObiekt();
}

void TListaBazowa::OdblokujObiekt()
{
    if (TObiektBazowy* rodzic = Rodzic())
        rodzic->OdblokujObiekt();
}

bool TListaBazowa::OdwiedzObiekt(const TFunWykonaj& p_FunWykonaj, const TObiektBazowy::MetaClass* p_DlaKlasy,
                                 bool& p_Juz, TOdwiedzoneObiekty* p_Odwiedzone)
{
    // The base visit runs first; False from it stops the whole walk, and p_Juz set means this list
    // was seen already, so its items are not walked again.
    if (!TObiektBazowy::OdwiedzObiekt(p_FunWykonaj, p_DlaKlasy, p_Juz, p_Odwiedzone))
        return false;
    if (p_Juz)
        return true;
    for (int32_t i = 0; i < FIleObiektow; ++i) {
        TObiektBazowy* obiekt = FObiekty[i];
        // Each item gets its own already-seen flag; only a False from an item's visit stops the
        // loop.
        bool juz = false;
        if (obiekt && !obiekt->OdwiedzObiekt(p_FunWykonaj, p_DlaKlasy, juz, p_Odwiedzone))
            return false;
    }
    return true;
}

QString TListaBazowa::OpisTekstowy()
{
    return Format(QStringLiteral("%d elem."), {FIleObiektow});
}

// ---- steps the descendants supply ----

int16_t TListaBazowa::WykonajPorownanie(TPole*, TPorownywaczDanych*)
{
    // Comparison, copying and binary and text streaming come from descendants; the base versions
    // throw EAbstractError.
    BrakImplementacji("WykonajPorownanie");
}

void TListaBazowa::WykonajKopiowanie(TPole*, TKopierDanych*)
{
    BrakImplementacji("WykonajKopiowanie");
}

void TListaBazowa::WykonajZapis(TStream*, TZapisywaczDanych*)
{
    BrakImplementacji("WykonajZapis");
}

void TListaBazowa::WykonajOdczyt(TStream*, TOdczytywaczDanych*)
{
    BrakImplementacji("WykonajOdczyt");
}

void TListaBazowa::WykonajZapisTekstowy(TZapisywaczTekstu*)
{
    BrakImplementacji("WykonajZapisTekstowy");
}

void TListaBazowa::WykonajOdczytTekstowy(TOdczytywaczTekstu*)
{
    BrakImplementacji("WykonajOdczytTekstowy");
}
