// TListaBazowa: linear and binary searches, sorting, duplicate removal and the
// transfers that first look for an equal item.
#include "objectmodel/lists/list_base.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/record.h"
#include "objectmodel/core/value_text.h"

#include <vector>

namespace {

// Locale ID used where the caller gives none: by JestObiektTakiJak and UsunDuplikatyListy.
constexpr uint32_t LocaleDomyslne = 4096;

// The order of a nil entry: before every item.
int PorownajNil(TObiektBazowy* a, TObiektBazowy* b)
{
    // Called only when at least one side is nil: both nil gives 0, a nil and b present gives -1, a
    // present and b nil gives 1, so an ascending sort puts nil entries first.
    return a == b ? 0 : a ? 1 : -1;
}

// Direction of field k: its own entry, else the last one; ascending without any.
TRodzajSortowania KierunekPola(const TSortowania& p_Sortowanie, size_t k)
{
    // Example: with directions {rsRosnaco, rsMalejaco}, field 0 is ascending, field 1 descending,
    // and fields 2 and beyond reuse the last entry, so they are descending too.
    if (p_Sortowanie.empty())
        return rsRosnaco;
    return k < p_Sortowanie.size() ? p_Sortowanie[k] : p_Sortowanie.back();
}

// The field-wise order of the sorts: numbered fields by their field objects (an absent
// field equals a present one holding the zero of its type), named fields by the field
// objects a path finds.
class TPorownanieWgPol {
public:
    // The field list and the directions are held by reference, so both must outlive this object;
    // PosortujWgPol and ListaMaPosortowanie keep it on the stack for the length of one call.
    TPorownanieWgPol(const TVarRecArray& p_JakiePola, const TSortowania& p_Sortowanie, TRozmiarLiter p_RozmLiter,
                     uint32_t p_LocaleID)
        : FPola(p_JakiePola),
          FSortowanie(p_Sortowanie),
          FPorownywacz(nullptr, nullptr, rpWszystkiePola, p_RozmLiter, p_LocaleID, tprRefJakoWskazn)
    {
    }

    // Nil entries go first; an item that is not a TObiekt is compared whole through its own
    // Porownaj; otherwise the listed fields are compared in order, and the first nonzero result
    // decides, negated for a field whose direction is descending.
    int operator()(TObiektBazowy* a, TObiektBazowy* b)
    {
        if (!a || !b)
            return PorownajNil(a, b);
        auto* ra = dynamic_cast<TObiekt*>(a);
        if (!ra) {
            // ZerujListy is called before every comparison, of a whole item and of each field, so
            // the comparer starts each one from the same state.
            FPorownywacz.ZerujListy();
            return a->Porownaj(b, &FPorownywacz);
        }
        // rb stays null when b is not a TObiekt; PorownajPole then treats every numbered field as
        // absent on b, while named fields still come from b through PoleONazwie.
        auto* rb = dynamic_cast<TObiekt*>(b);
        for (size_t k = 0; k < FPola.size(); ++k) {
            FPorownywacz.ZerujListy();
            int r = PorownajPole(ra, a, rb, b, FPola[k]);
            if (r != 0)
                return KierunekPola(FSortowanie, k) == rsMalejaco ? -r : r;
        }
        return 0;
    }

private:
    int PorownajPole(TObiekt* ra, TObiektBazowy* a, TObiekt* rb, TObiektBazowy* b, const TVarRec& V)
    {
        if (V.Kind() == vtInteger) {
            // The integer is cut to int16_t to give the field number.
            const auto n = int16_t(V.VInteger());
            const bool maA = ra->PoleMaWartosc(n);
            const bool maB = rb && rb->PoleMaWartosc(n);
            // Cases: both hold the field, so the field objects decide; only one holds it, so a
            // simple field at its default equals the absent one; otherwise the present side sorts
            // after the absent one. Example: A holds a non-default value and B lacks the field, so
            // the result is 1 and A follows B.
            if (maA && maB)
                return ra->IstniejacePole(n)->Porownaj(rb->IstniejacePole(n), &FPorownywacz);
            if (maA)
                return ZeroweProste(ra, ra->IstniejacePole(n)) ? 0 : 1;
            if (maB)
                return ZeroweProste(rb, rb->IstniejacePole(n)) ? 0 : -1;
            // Neither item holds the field, so the two are equal on it.
            return 0;
        }
        // A named field accepts the three string kinds; any other kind raises the exception, so a
        // bad index fails the whole sort or check instead of being skipped.
        QString nazwa;
        if (V.Kind() == vtString)
            nazwa = Win1250NaString(V.VString());
        else if (V.Kind() == vtAnsiString)
            nazwa = Win1250NaString(V.VAnsiString());
        else if (V.Kind() == vtUnicodeString)
            nazwa = V.VUnicodeString();
        else
            PodniesWyjatekFmt(QStringLiteral("%s: Błędny typ indeksu"), {QStringLiteral("PWP")});
        TPole* pa = a->PoleONazwie(nazwa, false);
        TPole* pb = b->PoleONazwie(nazwa, false);
        // If only one item has the named field, that item sorts after the other; if neither has
        // it, they are equal on it.
        if (!pa || !pb)
            return pa == pb ? 0 : pa ? 1 : -1;
        return pa->Porownaj(pb, &FPorownywacz);
    }

    static bool ZeroweProste(TObiekt* p_Rekord, TPole* p_Pole)
    {
        // True only for a non-null field that is not itself an object and that the record reports
        // as holding its default value; a field that is a TObiektBazowy never counts as zero.
        return p_Pole && !dynamic_cast<TObiektBazowy*>(p_Pole) && p_Rekord->MaDefWartosc(p_Pole);
    }

    // References, not copies: see the constructor.
    const TVarRecArray& FPola;
    const TSortowania& FSortowanie;
    TPorownywaczDanych FPorownywacz;
};

}  // namespace

// ---- linear searches ----

bool TListaBazowa::Szukaj(const std::function<bool(TObiektBazowy*, int32_t)>& p_Pasuje, int32_t& p_Gdzie,
                          TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd)
{
    int32_t poz;
    // Backward search: a start at or past the end, such as MaxInt, is clamped to the last index.
    // Example: with 5 items, the scan begins at 4. A negative start finds nothing.
    if (p_JakSzukac == rwOdKonca) {
        poz = p_ZacznijOd >= FIleObiektow ? FIleObiektow - 1 : p_ZacznijOd;
        while (poz >= 0 && !p_Pasuje(GetObiekty(poz), poz))
            --poz;
        // A failed backward search always reports -1.
        p_Gdzie = poz < 0 ? -1 : poz;
        return poz >= 0;
    }
    // Forward search: MaxInt or a negative start both mean index 0, so MaxInt scans the whole list
    // in either direction.
    poz = p_ZacznijOd == MaxInt ? 0 : p_ZacznijOd < 0 ? 0 : p_ZacznijOd;
    while (poz < FIleObiektow && !p_Pasuje(GetObiekty(poz), poz))
        ++poz;
    // A failed forward search reports where the scan stopped: the item count, or the start itself
    // if it was beyond the end.
    p_Gdzie = poz;
    return poz < FIleObiektow;
}

bool TListaBazowa::JestObiekt(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci, int32_t& p_Gdzie,
                              TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd)
{
    // Nil entries never match, here or in the other object-based tests below.
    return Szukaj([&](TObiektBazowy* o, int32_t) { return o && o->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter); },
                  p_Gdzie, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestObiekt(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                              TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd)
{
    // The position found is dropped; only the yes or no is returned.
    int32_t gdzie = 0;
    return JestObiekt(p_JakiePola, p_JakieWartosci, gdzie, p_RozmLiter, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestInnyObiekt(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                  int32_t& p_Gdzie, TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac,
                                  int32_t p_ZacznijOd)
{
    // Finds the first non-nil item, in the chosen direction, that does not have the given field
    // values.
    return Szukaj(
        [&](TObiektBazowy* o, int32_t) { return o && !o->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter); },
        p_Gdzie, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestInnyObiekt(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                  TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd)
{
    int32_t gdzie = 0;
    return JestInnyObiekt(p_JakiePola, p_JakieWartosci, gdzie, p_RozmLiter, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestObiektTakiJak(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola, int32_t& p_Gdzie,
                                     TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd)
{
    return Szukaj(
        [&](TObiektBazowy* o, int32_t) {
            // Each candidate is compared against p_Obiekt on the listed fields only, with the
            // default locale and no comparer.
            return o && o->PorownajWgPol(p_Obiekt, p_JakiePola, p_RozmLiter, LocaleDomyslne, nullptr) == 0;
        },
        p_Gdzie, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestTakiObiekt(TObiektBazowy* p_Obiekt, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac,
                                  int32_t p_ZacznijOd, TPorownywaczDanych* p_Porownywacz)
{
    // Equality is decided by the list item's own Porownaj with the supplied comparer, which may be
    // null.
    return Szukaj([&](TObiektBazowy* o, int32_t) { return o && o->Porownaj(p_Obiekt, p_Porownywacz) == 0; },
                  p_Gdzie, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestTakiObiekt(TObiektBazowy* p_Obiekt, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd,
                                  TPorownywaczDanych* p_Porownywacz)
{
    int32_t gdzie = 0;
    return JestTakiObiekt(p_Obiekt, gdzie, p_JakSzukac, p_ZacznijOd, p_Porownywacz);
}

bool TListaBazowa::JestObiektWgFun(const TFunWgPozycji& p_Funkcja, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac,
                                   int32_t p_ZacznijOd)
{
    // The position variant is called for nil entries too, unlike the object variant below.
    return Szukaj([&](TObiektBazowy*, int32_t i) { return p_Funkcja(i); }, p_Gdzie, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestObiektWgFun(const TFunWgPozycji& p_Funkcja, TRodzajWyszukiwania p_JakSzukac,
                                   int32_t p_ZacznijOd)
{
    int32_t gdzie = 0;
    return JestObiektWgFun(p_Funkcja, gdzie, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestObiektWgFun(const TFunWgObiektu& p_Funkcja, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac,
                                   int32_t p_ZacznijOd)
{
    return Szukaj([&](TObiektBazowy* o, int32_t) { return o && p_Funkcja(o); }, p_Gdzie, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestObiektWgFun(const TFunWgObiektu& p_Funkcja, TRodzajWyszukiwania p_JakSzukac,
                                   int32_t p_ZacznijOd)
{
    int32_t gdzie = 0;
    return JestObiektWgFun(p_Funkcja, gdzie, p_JakSzukac, p_ZacznijOd);
}

// ---- binary searches ----

bool TListaBazowa::SzukajBinarnie(const std::function<int(TObiektBazowy*)>& p_Porownaj,
                                  const std::function<bool(TObiektBazowy*)>& p_Znaleziony, int32_t& p_Gdzie,
                                  TRodzajSortowania p_Sortowanie, bool p_JedenOsobno)
{
    // A nil entry orders before everything wanted.
    auto c = [&](int32_t i) {
        // c(i) > 0 means the wanted key lies after item i in ascending order; a nil entry gives 1,
        // so the key is always after it.
        TObiektBazowy* o = FObiekty[i];
        return o ? p_Porownaj(o) : 1;
    };
    // On an empty list the insertion point is 0.
    p_Gdzie = 0;
    if (FIleObiektow == 0)
        return false;
    const bool rosnaco = p_Sortowanie == rsRosnaco;
    // With a single item and p_JedenOsobno, a zero comparison counts as found without calling
    // p_Znaleziony; otherwise p_Gdzie is 1 when the key goes after the item. WyszukajWgFun passes
    // false, so its single item takes the general path.
    if (FIleObiektow == 1 && p_JedenOsobno) {
        const int c0 = c(0);
        if (c0 == 0)
            return true;
        p_Gdzie = (rosnaco ? c0 > 0 : c0 < 0) ? 1 : 0;
        return false;
    }
    const int znak = rosnaco ? 1 : -1;
    // The key comes before the first item, so the insertion point stays 0.
    if (znak * c(0) < 0)
        return false;
    // The key comes after the last item, so the insertion point is the count.
    if (znak * c(FIleObiektow - 1) > 0) {
        p_Gdzie = FIleObiektow;
        return false;
    }
    int32_t lo = 0;
    int32_t hi = FIleObiektow - 1;
    // Lower bound: hi ends on the first index where znak*c <= 0. Example: ascending values c = [1,
    // 1, 0, -1] give mid 1 (lo = 2), then mid 2 (hi = 2), so p_Gdzie = 2.
    while (lo < hi) {
        // Written this way so lo + hi cannot overflow.
        const int32_t mid = lo + (hi - lo) / 2;
        if (znak * c(mid) <= 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    p_Gdzie = hi;
    // p_Gdzie keeps the insertion point even when nothing is found; a nil entry there never counts
    // as a match.
    return FObiekty[hi] && p_Znaleziony(FObiekty[hi]);
}

bool TListaBazowa::WyszukajWgPol(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                 int32_t& p_Gdzie, TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie,
                                 uint32_t p_LocaleID)
{
    // The list must already be sorted on these fields in the p_Sortowanie direction, or the
    // halving skips matches.
    return SzukajBinarnie(
        [&](TObiektBazowy* o) { return o->PorownajCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, p_LocaleID); },
        [&](TObiektBazowy* o) { return o->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter); },
        p_Gdzie, p_Sortowanie, true);
}

bool TListaBazowa::WyszukajWgPol(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                 TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID)
{
    int32_t gdzie = 0;
    return WyszukajWgPol(p_JakiePola, p_JakieWartosci, gdzie, p_RozmLiter, p_Sortowanie, p_LocaleID);
}

bool TListaBazowa::WyszukajWgPol(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                 int32_t& p_Gdzie, TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID)
{
    // The overloads without a case argument use rlRozmLiterWazny.
    return WyszukajWgPol(p_JakiePola, p_JakieWartosci, p_Gdzie, rlRozmLiterWazny, p_Sortowanie, p_LocaleID);
}

bool TListaBazowa::WyszukajWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola, int32_t& p_Gdzie,
                                 TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID)
{
    // p_Obiekt is the left operand, matching the sign convention of c in SzukajBinarnie.
    auto c = [&](TObiektBazowy* o) { return int(p_Obiekt->PorownajWgPol(o, p_JakiePola, p_RozmLiter, p_LocaleID)); };
    return SzukajBinarnie(c, [&](TObiektBazowy* o) { return c(o) == 0; }, p_Gdzie, p_Sortowanie, true);
}

bool TListaBazowa::WyszukajWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola, int32_t& p_Gdzie,
                                 TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID)
{
    return WyszukajWgPol(p_Obiekt, p_JakiePola, p_Gdzie, rlRozmLiterWazny, p_Sortowanie, p_LocaleID);
}

bool TListaBazowa::WyszukajZakres(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                  int32_t& p_GdziePocz, int32_t& p_GdzieKon, TRozmiarLiter p_RozmLiter,
                                  TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID)
{
    const bool jest = WyszukajWgPol(p_JakiePola, p_JakieWartosci, p_GdziePocz, p_RozmLiter, p_Sortowanie, p_LocaleID);
    // On failure both ends equal the insertion point.
    p_GdzieKon = p_GdziePocz;
    if (!jest)
        return false;
    auto pasuje = [&](int32_t i) {
        TObiektBazowy* o = FObiekty[i];
        return o && o->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter);
    };
    // Widens the hit while neighbours match, giving an inclusive range. Example: matches at 3 to 5
    // and a hit at 3 widen to p_GdziePocz = 3 and p_GdzieKon = 5.
    while (p_GdziePocz > 0 && pasuje(p_GdziePocz - 1))
        --p_GdziePocz;
    while (p_GdzieKon + 1 < FIleObiektow && pasuje(p_GdzieKon + 1))
        ++p_GdzieKon;
    return true;
}

bool TListaBazowa::WyszukajWgFun(TObiektBazowy* p_Obiekt, const TFunPorownania& p_FunPorownania, int32_t& p_Gdzie)
{
    auto c = [&](TObiektBazowy* o) { return int(p_FunPorownania(p_Obiekt, o)); };
    // Always ascending and without the single-item shortcut, so even one item must also pass
    // p_Znaleziony.
    return SzukajBinarnie(c, [&](TObiektBazowy* o) { return c(o) == 0; }, p_Gdzie, rsRosnaco, false);
}

// ---- sorting ----

bool TListaBazowa::Quicksort(const std::function<int(TObiektBazowy*, TObiektBazowy*)>& p_Porownaj)
{
    // The classic partition (pivot object at the middle, both scans, swap when i <= j)
    // on an explicit stack: the smaller part first, so the stack stays logarithmic.
    // Both scans stop at the ends of the range, so a comparison that contradicts
    // itself cannot lead them out of it.
    bool zamieniono = false;
    // With fewer than two items nothing moves, so the result is false.
    if (FIleObiektow < 2)
        return false;
    // t points straight into the item storage, so p_Porownaj must not add or remove items while
    // sorting.
    TObiektBazowy** t = FObiekty.get();
    std::vector<std::pair<int32_t, int32_t>> stos;
    stos.emplace_back(0, FIleObiektow - 1);
    while (!stos.empty()) {
        auto [lo, hi] = stos.back();
        stos.pop_back();
        while (lo < hi) {
            int32_t i = lo;
            int32_t j = hi;
            // The pivot is held as an object pointer, so swaps that move its slot do not change
            // it.
            TObiektBazowy* os = t[lo + (hi - lo) / 2];
            do {
                while (p_Porownaj(t[i], os) < 0 && i < hi)
                    ++i;
                while (p_Porownaj(t[j], os) > 0 && j > lo)
                    --j;
                if (i <= j) {
                    if (i != j) {
                        std::swap(t[i], t[j]);
                        zamieniono = true;
                    }
                    ++i;
                    --j;
                }
            } while (i <= j);
            // Parts lo..j and i..hi: the larger waits on the stack.
            const bool lewa = lo < j;
            const bool prawa = i < hi;
            if (lewa && prawa) {
                // Example: lo = 0, hi = 9, j = 2, i = 4: the left part (size 2) is smaller, so (4,
                // 9) is pushed and the loop continues on 0..2.
                if (j - lo < hi - i) {
                    stos.emplace_back(i, hi);
                    hi = j;
                } else {
                    stos.emplace_back(lo, j);
                    lo = i;
                }
            } else if (lewa) {
                hi = j;
            } else if (prawa) {
                lo = i;
            } else {
                // Both parts have at most one item, so this range is done.
                break;
            }
        }
    }
    // True once any two different slots were swapped, even slots holding equal items.
    return zamieniono;
}

bool TListaBazowa::PosortujWgPol(const TVarRecArray& p_JakiePola, const TSortowania& p_Sortowanie,
                                 TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    if (FIleObiektow < 2)
        return false;
    TPorownanieWgPol porownanie(p_JakiePola, p_Sortowanie, p_RozmLiter, p_LocaleID);
    return Quicksort([&](TObiektBazowy* a, TObiektBazowy* b) { return porownanie(a, b); });
}

bool TListaBazowa::PosortujWgPol(const TVarRecArray& p_JakiePola, TRozmiarLiter p_RozmLiter,
                                 TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID)
{
    // A single direction becomes a one-entry list, which KierunekPola then applies to every field.
    return PosortujWgPol(p_JakiePola, TSortowania{p_Sortowanie}, p_RozmLiter, p_LocaleID);
}

bool TListaBazowa::PosortujWgPol(const TVarRecArray& p_JakiePola, TRodzajSortowania p_Sortowanie,
                                 uint32_t p_LocaleID)
{
    return PosortujWgPol(p_JakiePola, TSortowania{p_Sortowanie}, rlRozmLiterWazny, p_LocaleID);
}

bool TListaBazowa::PosortujWgFun(const TFunPorownania& p_FunPorownania)
{
    return Quicksort([&](TObiektBazowy* a, TObiektBazowy* b) -> int {
        if (!a || !b)
            return PorownajNil(a, b);
        // Without a function, items are compared whole through PorownajObiekty.
        return p_FunPorownania ? p_FunPorownania(a, b) : PorownajObiekty(a, b);
    });
}

bool TListaBazowa::ListaMaPosortowanie(const TVarRecArray& p_JakiePola, const TSortowania& p_Sortowanie,
                                       TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    if (FIleObiektow < 2)
        return true;
    TPorownanieWgPol porownanie(p_JakiePola, p_Sortowanie, p_RozmLiter, p_LocaleID);
    // Only neighbours are checked; equal neighbours pass. Lists with fewer than two items always
    // count as sorted.
    for (int32_t i = 0; i + 1 < FIleObiektow; ++i)
        if (porownanie(FObiekty[i], FObiekty[i + 1]) > 0)
            return false;
    return true;
}

int16_t TListaBazowa::PorownajObiekty(TObiektBazowy* p_ObiektA, TObiektBazowy* p_ObiektB)
{
    if (!p_ObiektA || !p_ObiektB)
        return int16_t(PorownajNil(p_ObiektA, p_ObiektB));
    // Compared with no comparer.
    return p_ObiektA->Porownaj(p_ObiektB, nullptr);
}

// ---- duplicates and the "if absent" transfers ----

bool TListaBazowa::UsunDuplikatyListy(const TVarRecArray& p_JakiePola, bool p_Zwolnij, TRozmiarLiter p_RozmLiter)
{
    bool cos = false;
    // Runs from the end and compares each item only with earlier ones, so the first occurrence
    // stays. Example: [A, B, A'] with A equal to A' clears slot 2, leaving [A, B].
    for (int32_t i = FIleObiektow - 1; i >= 1; --i) {
        TObiektBazowy* oi = FObiekty[i];
        if (!oi)
            continue;
        for (int32_t j = i - 1; j >= 0; --j) {
            TObiektBazowy* oj = FObiekty[j];
            if (!oj)
                continue;
            // With no fields listed, whole items are compared.
            const int16_t r = p_JakiePola.empty()
                                  ? oi->Porownaj(oj, nullptr)
                                  : oi->PorownajWgPol(oj, p_JakiePola, p_RozmLiter, LocaleDomyslne, nullptr);
            if (r == 0) {
                // The slot is only set to nil here, so indexes stay valid during both loops; the
                // inner loop never reaches the cleared later slots.
                FObiekty[i] = nullptr;
                cos = true;
                if (p_Zwolnij)
                    ZwolnijWyjety(oi);
                // One earlier equal item is enough.
                break;
            }
        }
    }
    if (cos)
        UsunObiektyNil(false);
    return cos;
}

TObiektBazowy* TListaBazowa::DopiszObiektGdyBrak(TObiektBazowy* p_NowyObiekt, const TVarRecArray& p_JakiePola,
                                                 TRozmiarLiter p_RozmLiter)
{
    int32_t gdzie = -1;
    // Searches from the end; on a hit the existing item is returned and p_NowyObiekt is not added.
    if (JestObiektTakiJak(p_NowyObiekt, p_JakiePola, gdzie, p_RozmLiter, rwOdKonca, MaxInt))
        return FObiekty[gdzie];
    return DopiszObiekt(p_NowyObiekt, MaxInt);
}

namespace {

bool JestJuz(TListaBazowa* p_Lista, TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola,
             TRozmiarLiter p_RozmLiter)
{
    int32_t gdzie = 0;
    // With no fields listed, whole items are compared through Porownaj with no comparer.
    if (p_JakiePola.empty())
        return p_Lista->JestTakiObiekt(p_Obiekt, gdzie, rwOdKonca, MaxInt, nullptr);
    return p_Lista->JestObiektTakiJak(p_Obiekt, p_JakiePola, gdzie, p_RozmLiter, rwOdKonca, MaxInt);
}

}  // namespace

bool TListaBazowa::DopiszObiektyGdyBrak(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                                        TRozmiarLiter p_RozmLiter)
{
    // A null source or this same list adds nothing and returns false.
    if (!p_Dane || p_Dane == this)
        return false;
    bool cos = false;
    const int32_t n = p_Dane->IleObiektow();
    for (int32_t i = 0; i < n; ++i) {
        TObiektBazowy* obiekt = p_Dane->GetObiekty(i);
        // JestJuz also sees items appended earlier in this loop, so equal items within p_Dane are
        // added only once.
        if (obiekt && !JestJuz(this, obiekt, p_JakiePola, p_RozmLiter)) {
            DopiszObiekt(obiekt, MaxInt);
            cos = true;
        }
    }
    return cos;
}

bool TListaBazowa::PrzeniesObiektyGdyBrak(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                                          TRozmiarLiter p_RozmLiter)
{
    // Passes PrzejmijWybrane a test that is true for items with no equal item in this list,
    // decided the same way as in DopiszObiektyGdyBrak.
    return PrzejmijWybrane(p_Dane, [&](TObiektBazowy* o) { return !JestJuz(this, o, p_JakiePola, p_RozmLiter); });
}

TObiektBazowy* TListaBazowa::UsunTakiObiekt(TObiektBazowy* p_Obiekt, bool p_Zwolnij)
{
    int32_t gdzie = -1;
    // The search runs from the end, so the last equal item is the one removed; nullptr is returned
    // when none is equal.
    if (!JestTakiObiekt(p_Obiekt, gdzie, rwOdKonca, MaxInt, nullptr))
        return nullptr;
    return UsunObiekt(gdzie, p_Zwolnij, false);
}
