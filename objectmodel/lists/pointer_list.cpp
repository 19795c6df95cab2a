// TListaWskObiektow: references in address order, comparison, copies and the binary and
// text forms.
#include "objectmodel/lists/pointer_list.h"

#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/text_form.h"

#include <cstring>
#include <functional>
#include <unordered_set>

TAVRIX_DEFINE_CLASS(TListaWskObiektow, "TypyPolBazowe")

std::unique_ptr<TEnumListaObiektow> TListaWskObiektow::GetEnumerator()
{
    return std::make_unique<TEnumListaObiektow>(this);
}

// A binary search over the items in std::less address order; the list must be sorted that way.
// p_Gdzie gets the insertion point: 0 when the list is empty or the object is below the first
// item, the count when above the last. With addresses [10,20,30] and 25: lo=0, hi=2, mid=1 and
// 20<25 give lo=2. So p_Gdzie=2 and the result is false.
bool TListaWskObiektow::WyszukajTenObiekt(TObiektBazowy* p_Obiekt, int32_t& p_Gdzie) const
{
    // std::less gives the total order of addresses.
    const std::less<const TObiektBazowy*> mniejszy;
    const int32_t ile = IleObiektow();
    p_Gdzie = 0;
    if (ile == 0 || mniejszy(p_Obiekt, GetObiekty(0)))
        return false;
    if (mniejszy(GetObiekty(ile - 1), p_Obiekt)) {
        p_Gdzie = ile;
        return false;
    }
    // With one item that is neither below nor above the object, the order being total, the two are
    // equal.
    if (ile == 1)
        return GetObiekty(0) == p_Obiekt;
    int32_t lo = 0;
    int32_t hi = ile - 1;
    while (hi > lo) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (mniejszy(GetObiekty(mid), p_Obiekt))
            lo = mid + 1;
        else
            hi = mid;
    }
    p_Gdzie = hi;
    return GetObiekty(hi) == p_Obiekt;
}

bool TListaWskObiektow::WyszukajTenObiekt(TObiektBazowy* p_Obiekt) const
{
    int32_t gdzie = 0;
    return WyszukajTenObiekt(p_Obiekt, gdzie);
}

bool TListaWskObiektow::DolaczObiektGdyBrak(TObiektBazowy* NowyObiekt)
{
    int32_t gdzie = 0;
    // Null is refused, and so is an object already present. Otherwise it is inserted at the found
    // point, keeping the address order.
    if (!NowyObiekt || WyszukajTenObiekt(NowyObiekt, gdzie))
        return false;
    DodajObiekt(NowyObiekt, gdzie);
    return true;
}

void TListaWskObiektow::ZerujRefDo(TObiektBazowy* Obiekt)
{
    // After the base, every slot pointing to Obiekt is removed, unfreed, from the end, so each
    // index stays valid.
    TListaBazowa::ZerujRefDo(Obiekt);
    for (int32_t i = IleObiektow() - 1; i >= 0; --i)
        if (GetObiekty(i) == Obiekt)
            TListaBazowa::UsunObiekt(i, false, false);
}

// Transferred references need no parent change.
void TListaWskObiektow::PoPrzejeciuObiektow(TListaBazowa*, int32_t, int32_t) {}

TObiektBazowy* TListaWskObiektow::UsunObiekt(int32_t NrObiektu, bool, bool ZachowajPojemnosc)
{
    // Zwolnij is ignored; a reference list never frees its targets.
    return TListaBazowa::UsunObiekt(NrObiektu, false, ZachowajPojemnosc);
}

bool TListaWskObiektow::UsunObiekty(const TVarRecArray& JakiePola, const TVarRecArray& JakieWartosci,
                                    TRozmiarLiter RozmLiter)
{
    return UsunObiektyWgCech(JakiePola, JakieWartosci, RozmLiter, true, false);
}

bool TListaWskObiektow::UsunObiektyOprocz(const TVarRecArray& JakiePola, const TVarRecArray& JakieWartosci,
                                          TRozmiarLiter RozmLiter)
{
    return UsunObiektyWgCech(JakiePola, JakieWartosci, RozmLiter, false, false);
}

bool TListaWskObiektow::UsunTeObiekty(TListaBazowa* p_Obiekty, bool p_ZachowajPojemnosc)
{
    if (!p_Obiekty)
        return false;
    // The addresses to drop go into a set first. This makes the pass linear and clears every slot
    // holding one, duplicates included, before a single compaction. Null entries of p_Obiekty are
    // ignored.
    std::unordered_set<const TObiektBazowy*> usuwane;
    for (int32_t i = 0; i < p_Obiekty->IleObiektow(); ++i)
        if (TObiektBazowy* o = p_Obiekty->GetObiekty(i))
            usuwane.insert(o);
    bool cos = false;
    TObiektBazowy** t = Tablica();
    for (int32_t i = IleObiektow() - 1; i >= 0; --i) {
        if (t[i] && usuwane.count(t[i])) {
            t[i] = nullptr;
            cos = true;
        }
    }
    if (cos)
        UsunObiektyNil(p_ZachowajPojemnosc);
    return cos;
}

bool TListaWskObiektow::UsunDuplikaty(const TVarRecArray& p_JakiePola, TRozmiarLiter p_RozmLiter)
{
    return UsunDuplikatyListy(p_JakiePola, false, p_RozmLiter);
}

void TListaWskObiektow::WyrownajDoListy(TListaBazowa* Lista, bool ZachowajPojemnosc)
{
    const int32_t ile = Lista ? Lista->IleObiektow() : 0;
    if (ile <= IleObiektow()) {
        SkrocListe(ile, ZachowajPojemnosc);
        return;
    }
    SetPojemnoscListy(ile);
    // Growing adds null references instead of creating objects. From 2 to 5 adds three nulls and
    // sets the count to 5.
    std::memset(Tablica() + IleObiektow(), 0, size_t(ile - IleObiektow()) * sizeof(TObiektBazowy*));
    UstawLicznik(ile);
}

// ---- comparison and copies ----

int16_t TListaWskObiektow::WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    // A pair already being compared returns 0, so a cycle of references ends. Porownuje marks the
    // pair before the items are visited. Ignored references also return 0.
    if (!p_Porownywacz || p_Porownywacz->TrybPorownRef == tprIgnorujRef ||
        p_Porownywacz->SaPorownywane(this, p_Pole))
        return 0;
    p_Porownywacz->Porownuje(this, p_Pole);
    auto* inna = p_Pole && p_Pole->InheritsFrom(TListaBazowa::Class()) ? static_cast<TListaBazowa*>(p_Pole) : nullptr;
    const int32_t ileInnej = inna ? inna->IleObiektow() : 0;
    if (IleObiektow() != ileInnej)
        return IleObiektow() > ileInnej ? 1 : -1;
    for (int32_t i = 0; i < ileInnej; ++i) {
        TObiektBazowy* a = GetObiekty(i);
        TObiektBazowy* b = inna->GetObiekty(i);
        int16_t wynik = 0;
        if (!a || !b) {
            wynik = int16_t(a == b ? 0 : a ? 1 : -1);
        } else if (p_Porownywacz->TrybPorownRef == tprRefJakoWskazn) {
            wynik = a->WykonajPorownanie(b, p_Porownywacz);
        } else if (p_Porownywacz->TrybPorownRef == tprRefJakoSciezki) {
            wynik = int16_t(PorownajStr(a->DajSciezkeDoSiebie(p_Porownywacz->ObiektCo),
                                        b->DajSciezkeDoSiebie(p_Porownywacz->ObiektZCzym)));
        }
        if (wynik != 0)
            return wynik;
    }
    return 0;
}

void TListaWskObiektow::WykonajKopiowanie(TPole* Pole, TKopierDanych*)
{
    auto* zrodlo = Pole && Pole->InheritsFrom(TListaBazowa::Class()) ? static_cast<TListaBazowa*>(Pole) : nullptr;
    // Only addresses are copied, with the source's capacity, and Kopier is not used. A null or
    // non-list source leaves the list empty.
    UstawLicznik(0);
    if (!zrodlo)
        return;
    SetPojemnoscListy(zrodlo->PojemnoscListy());
    for (int32_t i = 0; i < zrodlo->IleObiektow(); ++i)
        Tablica()[i] = zrodlo->GetObiekty(i);
    UstawLicznik(zrodlo->IleObiektow());
}

void TListaWskObiektow::PrzepnijReferencje(const TKopierDanych& Kopier)
{
    TObiektBazowy** t = Tablica();
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        TPole* kopia = nullptr;
        // Each target that the copier has copied is replaced by its copy, and others stay.
        // dynamic_cast gives nullptr when the copy is not a TObiektBazowy.
        if (t[i] && Kopier.JestKopia(t[i], kopia))
            t[i] = dynamic_cast<TObiektBazowy*>(kopia);
    }
}

void TListaWskObiektow::UstawCeleReferencji(const std::vector<TObiektBazowy*>& p_Cele)
{
    // The count is reset without freeing anything. Non-null targets are appended at the end in the
    // vector's order.
    UstawLicznik(0);
    SetPojemnoscListy(int32_t(p_Cele.size()));
    for (TObiektBazowy* cel : p_Cele)
        if (cel)
            DodajObiekt(cel, MaxInt);
}

void TListaWskObiektow::ZerujCeleReferencji()
{
    ZerujDane();
}

// ---- binary form ----

void TListaWskObiektow::WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz)
{
    // Only targets written in this stream count.
    std::vector<int32_t> pozycje;
    // Positions are gathered before the count is written, so the count matches the numbers that
    // follow. Targets at stream positions 0 and 3 are written as 2, then 1 and 4.
    pozycje.reserve(size_t(IleObiektow()));
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        int32_t gdzie = -1;
        if (GetObiekty(i) && Zapisywacz->PodlegaZapisowi(GetObiekty(i), gdzie))
            pozycje.push_back(gdzie);
    }
    ZapiszIndeks(int32_t(pozycje.size()), Strumien);
    for (int32_t gdzie : pozycje)
        ZapiszIndeks(gdzie + 1, Strumien);
}

void TListaWskObiektow::WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    ZerujDane();
    // The existing references are dropped. Each number read is handed to the reader together with
    // this list.
    const int32_t ile = WczytajIndeks(Strumien);
    // Each number takes two bytes at least.
    SprawdzMiejsceWStrumieniu(Strumien, ile, 2);
    for (int32_t i = 0; i < ile; ++i)
        Odczytywacz->DopiszRef(this, WczytajIndeks(Strumien));
}

// ---- text form ----

void TListaWskObiektow::WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz)
{
    Zapisywacz->ZwiekszAkapit();
    Zapisywacz->NowaLinia();
    Zapisywacz->ZapiszTxt(QByteArrayLiteral("("));
    // The list is written as "(" then numbers separated by "," then ")". wLinii counts separators
    // and digits, and once it passes 64 a new line starts before the next number.
    int32_t wLinii = 0;
    bool pierwszy = true;
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        int32_t gdzie = -1;
        if (!GetObiekty(i) || !Zapisywacz->PodlegaZapisowi(GetObiekty(i), gdzie))
            continue;
        if (!pierwszy)
            Zapisywacz->ZapiszTxt(QByteArrayLiteral(","));
        pierwszy = false;
        if (++wLinii > 64) {
            Zapisywacz->NowaLinia();
            wLinii = 0;
        }
        const QByteArray numer = QByteArray::number(int64_t(gdzie) + 1);
        Zapisywacz->ZapiszTxt(numer);
        wLinii += int32_t(numer.size());
    }
    Zapisywacz->ZapiszTxt(QByteArrayLiteral(")"));
    Zapisywacz->ZmniejszAkapit();
}

void TListaWskObiektow::WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz)
{
    TQVParser* parser = Odczytywacz->Parser;
    ZerujDane();
    // "()" reads as an empty list. Otherwise integers separated by commas are read up to ")",
    // which is consumed at the end.
    parser->CheckToken('(');
    parser->NextToken();
    while (parser->Token() != ')') {
        parser->CheckToken(toInteger);
        Odczytywacz->DopiszRef(this, parser->TokenInt());
        parser->NextToken();
        if (parser->Token() == ')')
            break;
        parser->CheckToken(',');
        parser->NextToken();
    }
    parser->NextToken();
}
