// The owning lists: ownership, plugging, typed items, copies, comparison and the binary
// and text forms.
#include "objectmodel/lists/owning_lists.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/text_form.h"

TAVRIX_DEFINE_CLASS(TListaZObiektami, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TEnumListaObiektow, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TListaObiektow, "TypyPolBazowe")

namespace {

// Gives the field as a list when it inherits from TListaBazowa, else nullptr (also for a null
// field). Callers treat nullptr as a list with no items.
TListaBazowa* JakoListaPola(TPole* p_Pole)
{
    return p_Pole && p_Pole->InheritsFrom(TListaBazowa::Class()) ? static_cast<TListaBazowa*>(p_Pole) : nullptr;
}

}  // namespace

// ---- TListaZObiektami ----

TListaZObiektami::~TListaZObiektami()
{
    // Free() has emptied the list already; a plain delete still frees the items.
    try {
        // The qualified call skips virtual dispatch, which in a destructor would reach this class
        // anyway. Exceptions are swallowed because one leaving a destructor would end the program.
        TListaZObiektami::ZerujDane();
    } catch (...) {
    }
}

// p_Obiekt must not be null, since its parent is read at once. Nothing happens unless the parent
// is an owning list. The base UsunObiekt is called, not the override, so the item is not freed,
// capacity is kept, and its parent is left for the caller to set. If the parent is this very list,
// the object is taken out here and re-added by the caller, so it moves to the new position.
void TListaZObiektami::OdepnijOdWlasciciela(TObiektBazowy* p_Obiekt)
{
    TObiektBazowy* rodzic = p_Obiekt->Rodzic();
    if (!rodzic || !rodzic->InheritsFrom(TListaZObiektami::Class()))
        return;
    auto* wlasciciel = static_cast<TListaZObiektami*>(rodzic);
    const int32_t poz = wlasciciel->ZnajdzObiekt(p_Obiekt);
    if (poz >= 0)
        wlasciciel->TListaBazowa::UsunObiekt(poz, false, true);
}

TObiektBazowy* TListaZObiektami::DodajObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie)
{
    // A null object raises an exception naming the class and the method.
    if (!NowyObiekt)
        PodniesWyjatekFmt(QStringLiteral("Błędne wywołanie %s.%s"), {ClassName(), QStringLiteral("DodajObiekt")});
    // An object held by an owning list (this one included) leaves it first: two owners
    // would free it twice.
    OdepnijOdWlasciciela(NowyObiekt);
    // The order matters. The old owner is found through the current parent, so setting the parent
    // first would leave the old list still holding the object.
    NowyObiekt->UstawRodzicaPola(this);
    return TListaBazowa::DodajObiekt(NowyObiekt, Gdzie);
}

void TListaZObiektami::PrzejmijObiekt(TObiektBazowy* p_Obiekt)
{
    // The object's source has already let it go, so its parent is cleared. This keeps
    // DodajObiekt's unplug step from searching that source. A null object goes on to DodajObiekt,
    // which raises.
    if (p_Obiekt)
        p_Obiekt->UstawRodzicaPola(nullptr);
    DodajObiekt(p_Obiekt, MaxInt);
}

void TListaZObiektami::PoPrzejeciuObiektow(TListaBazowa*, int32_t p_OdPoz, int32_t p_Ile)
{
    // Walks positions p_OdPoz .. p_OdPoz+p_Ile-1. Nulls and items already parented here are
    // skipped. Any other item is taken out of its former owning list and parented here.
    for (int32_t i = p_OdPoz; i < p_OdPoz + p_Ile; ++i) {
        TObiektBazowy* obiekt = GetObiekty(i);
        if (!obiekt || obiekt->Rodzic() == this)
            continue;
        OdepnijOdWlasciciela(obiekt);
        obiekt->UstawRodzicaPola(this);
    }
}

TObiektBazowy* TListaZObiektami::UsunObiekt(int32_t NrObiektu, bool Zwolnij, bool ZachowajPojemnosc)
{
    // When the base hands an object back, its parent is cleared, so the object no longer points at
    // this list.
    TObiektBazowy* obiekt = TListaBazowa::UsunObiekt(NrObiektu, Zwolnij, ZachowajPojemnosc);
    if (obiekt)
        obiekt->UstawRodzicaPola(nullptr);
    return obiekt;
}

bool TListaZObiektami::UsunObiekty(const TVarRecArray& JakiePola, const TVarRecArray& JakieWartosci,
                                   TRozmiarLiter RozmLiter)
{
    // The fourth argument picks the matching (true) or the other (false) items. The fifth is true
    // here and false in TListaWskObiektow.
    return UsunObiektyWgCech(JakiePola, JakieWartosci, RozmLiter, true, true);
}

bool TListaZObiektami::UsunObiektyOprocz(const TVarRecArray& JakiePola, const TVarRecArray& JakieWartosci,
                                         TRozmiarLiter RozmLiter)
{
    return UsunObiektyWgCech(JakiePola, JakieWartosci, RozmLiter, false, true);
}

bool TListaZObiektami::UsunTeObiekty(TListaBazowa* p_Obiekty, bool p_ZachowajPojemnosc)
{
    // Walks p_Obiekty from the end and searches this list linearly for each object. The slot is
    // nulled before the object is freed. The list is compacted once, at the end, by
    // UsunObiektyNil. Only the first slot holding an object is cleared. Returns whether anything
    // was freed.
    TListaBazowa* obiekty = p_Obiekty;
    if (!obiekty)
        return false;
    bool cos = false;
    TObiektBazowy** t = Tablica();
    // Freeing an object may drop it from p_Obiekty: the position follows its count.
    for (int32_t k = obiekty->IleObiektow() - 1; k >= 0; k = std::min(k - 1, obiekty->IleObiektow() - 1)) {
        TObiektBazowy* obiekt = obiekty->GetObiekty(k);
        if (!obiekt)
            continue;
        for (int32_t i = 0; i < IleObiektow(); ++i) {
            if (t[i] != obiekt)
                continue;
            t[i] = nullptr;
            cos = true;
            ZwolnijWyjety(obiekt);
            break;
        }
    }
    if (cos)
        UsunObiektyNil(p_ZachowajPojemnosc);
    return cos;
}

bool TListaZObiektami::UsunDuplikaty(const TVarRecArray& p_JakiePola, TRozmiarLiter p_RozmLiter)
{
    return UsunDuplikatyListy(p_JakiePola, true, p_RozmLiter);
}

void TListaZObiektami::SkrocListe(int32_t NowyRozm, bool ZachowajPojemnosc)
{
    // A negative NowyRozm frees nothing and goes straight to the base. For 5 items and NowyRozm 2,
    // items 4, 3 and 2 are freed, last first. The count is lowered before each free, so the item
    // is already outside the list while it is being freed.
    if (NowyRozm >= 0) {
        for (int32_t i = IleObiektow() - 1; i >= NowyRozm; --i) {
            TObiektBazowy* obiekt = Tablica()[i];
            UstawLicznik(i);
            ZwolnijWyjety(obiekt);
        }
    }
    TListaBazowa::SkrocListe(NowyRozm, ZachowajPojemnosc);
}

void TListaZObiektami::ZerujDane()
{
    // The count is read again on each round, so changes made by a free are taken into account. The
    // base clears what remains once the list is empty.
    while (IleObiektow() > 0) {
        TObiektBazowy* obiekt = Tablica()[IleObiektow() - 1];
        UstawLicznik(IleObiektow() - 1);
        ZwolnijWyjety(obiekt);
    }
    TListaBazowa::ZerujDane();
}

void TListaZObiektami::DajObiektyDoZapisu(TZapisywaczDanych* Zapisywacz)
{
    // The base goes first, then each non-null item adds its own objects in list order.
    TListaBazowa::DajObiektyDoZapisu(Zapisywacz);
    for (int32_t i = 0; i < IleObiektow(); ++i)
        if (TObiektBazowy* obiekt = GetObiekty(i))
            obiekt->DajObiektyDoZapisu(Zapisywacz);
}

void TListaZObiektami::WepnijObiekt(TObiektBazowy* p_Obiekt)
{
    // Unlike DodajObiekt, the object is not taken out of its current owner and null is not
    // checked. The object is dereferenced and stays in its owner's list as well. The base add is
    // called so no unplug step runs.
    p_Obiekt->UstawRodzicaPola(this);
    TListaBazowa::DodajObiekt(p_Obiekt, MaxInt);
}

void TListaZObiektami::WepnijObiekty(TListaBazowa* p_ListaBazowa)
{
    // Plugging a list into itself would double its items, so that case and null are skipped.
    if (!p_ListaBazowa || p_ListaBazowa == this)
        return;
    const int32_t n = p_ListaBazowa->IleObiektow();
    // Room is made once, summing in 64 bits and clamping to MaxInt. With 10 items, 5 new ones and
    // capacity 12, the capacity becomes 15.
    if (PojemnoscListy() < int64_t(IleObiektow()) + n)
        SetPojemnoscListy(int32_t(std::min<int64_t>(MaxInt, int64_t(IleObiektow()) + n)));
    for (int32_t i = 0; i < n; ++i)
        WepnijObiekt(p_ListaBazowa->GetObiekty(i));
}

void TListaZObiektami::WypnijObiekty(TObiektBazowy* p_Rodzic, int32_t p_OdPoz, int32_t p_DoPoz)
{
    // Works from the top down, so each removal leaves the lower positions in place. With 6 items
    // and the range 2..10, positions 5, 4, 3 and 2 are removed unfreed and get p_Rodzic, which may
    // be nullptr.
    const int32_t od = std::max(p_OdPoz, 0);
    for (int32_t i = std::min(p_DoPoz, IleObiektow() - 1); i >= od; --i)
        if (TObiektBazowy* obiekt = TListaBazowa::UsunObiekt(i, false, true))
            obiekt->UstawRodzicaPola(p_Rodzic);
}

void TListaZObiektami::WypnijObiekty(TObiektBazowy* p_Rodzic, TListaBazowa* p_ListaBazowa)
{
    if (!p_ListaBazowa)
        return;
    // Objects of p_ListaBazowa not found here are skipped. For each found object only the first
    // position holding it is removed, unfreed, and the object gets p_Rodzic.
    for (int32_t k = p_ListaBazowa->IleObiektow() - 1; k >= 0; --k) {
        TObiektBazowy* obiekt = p_ListaBazowa->GetObiekty(k);
        const int32_t poz = ZnajdzObiekt(obiekt);
        if (poz < 0)
            continue;
        TListaBazowa::UsunObiekt(poz, false, true);
        if (obiekt)
            obiekt->UstawRodzicaPola(p_Rodzic);
    }
}

// ---- TListaObiektow ----

bool TListaObiektow::MetaClass::MoznaKopiowacZListy(const MetaClass* p_KlasaListy) const
{
    // A null class and a list class without an item class give false. Item classes A and B, where
    // B derives from A, match in either direction.
    if (!p_KlasaListy)
        return false;
    const TKlasaObiektu moja = KlasaObiektowListy();
    const TKlasaObiektu inna = p_KlasaListy->KlasaObiektowListy();
    return moja && inna && (moja->InheritsFrom(inna) || inna->InheritsFrom(moja));
}

bool TListaObiektow::MoznaKopiowacZListy(TListaObiektow* p_Lista) const
{
    // A null list gives false. Otherwise the answer is its metaclass's.
    return p_Lista && Klasa()->MoznaKopiowacZListy(p_Lista->Klasa());
}

std::unique_ptr<TEnumListaObiektow> TListaObiektow::GetEnumerator()
{
    return std::make_unique<TEnumListaObiektow>(this);
}

TObiektBazowy* TListaObiektow::NowyElement()
{
    // Raises when the metaclass names no item class. The instance is created with nullptr passed,
    // and the list sets the parent later.
    const TKlasaObiektu klasa = Klasa()->KlasaObiektowListy();
    if (!klasa)
        PodniesWyjatekFmt(QStringLiteral("%s: brak klasy obiektów listy"), {ClassName()});
    return klasa->TworzInstancje(nullptr);
}

TObiektBazowy* TListaObiektow::DodajObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie)
{
    // A given object goes straight to the owning add. For nil, a fresh item is created.
    if (NowyObiekt)
        return TListaZObiektami::DodajObiekt(NowyObiekt, Gdzie);
    TObiektBazowy* nowy = NowyElement();
    // If adding the fresh item throws, it is freed before the exception goes on, so it does not
    // leak.
    try {
        return TListaZObiektami::DodajObiekt(nowy, Gdzie);
    } catch (...) {
        FreeObject(nowy);
        throw;
    }
}

TObiektBazowy* TListaObiektow::DopiszObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie)
{
    // A new item is always created, even when NowyObiekt is given. NowyObiekt only lends its data
    // and stays with its owner. With nil, the new item stays blank.
    TObiektBazowy* nowy = DodajObiekt(nullptr, Gdzie);
    if (NowyObiekt)
        nowy->KopiujDane(NowyObiekt, nullptr);
    return nowy;
}

void TListaObiektow::WyrownajDoListy(TListaBazowa* Lista, bool ZachowajPojemnosc)
{
    // A null Lista counts as 0 items, so every item is freed.
    const int32_t ile = Lista ? Lista->IleObiektow() : 0;
    if (ile <= IleObiektow()) {
        SkrocListe(ile, ZachowajPojemnosc);
        return;
    }
    // Growing takes room once. New items are parented here and appended through the base, as they
    // have no owner to leave. With 2 items and a Lista of 5, three blank items are appended.
    SetPojemnoscListy(ile);
    while (IleObiektow() < ile) {
        TObiektBazowy* nowy = NowyElement();
        nowy->UstawRodzicaPola(this);
        TListaBazowa::DodajObiekt(nowy, MaxInt);
    }
}

void TListaObiektow::PrzepnijLubKopiuj(TListaObiektow* Dane)
{
    // Onto itself: freeing its own items first would lose them all.
    if (!Dane || Dane == this)
        return;
    // With the same item class, the own items are freed (capacity kept) and Dane's items are moved
    // here. Otherwise data is copied item by item and Dane keeps its items.
    if (Dane->Klasa()->KlasaObiektowListy() == Klasa()->KlasaObiektowListy()) {
        SkrocListe(0, true);
        PrzeniesDane(Dane, false, MaxInt);
    } else {
        KopiujDane(Dane, nullptr);
    }
}

TObiekt* TListaObiektow::DopiszObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                             int32_t& p_Gdzie, TRozmiarLiter p_RozmLiter,
                                             TRodzajWyszukiwania p_JakSzukac)
{
    // On a hit, JestObiekt leaves the position in p_Gdzie and that item is returned. On a miss, a
    // new item is appended at the end and filled with the values.
    if (JestObiekt(p_JakiePola, p_JakieWartosci, p_Gdzie, p_RozmLiter, p_JakSzukac, MaxInt))
        return Obiekty(p_Gdzie);
    auto* nowy = static_cast<TObiekt*>(DodajObiekt(nullptr, MaxInt));
    nowy->WpiszDane(p_JakiePola, p_JakieWartosci);
    return nowy;
}

TObiekt* TListaObiektow::DopiszObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                             TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac)
{
    int32_t gdzie = 0;
    return DopiszObiektGdyBrak(p_JakiePola, p_JakieWartosci, gdzie, p_RozmLiter, p_JakSzukac);
}

TObiekt* TListaObiektow::DodajObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                            int32_t& p_Gdzie, bool& p_Dodano, TRozmiarLiter p_RozmLiter,
                                            TRodzajSortowania p_Sortowanie)
{
    p_Dodano = false;
    // On a miss, the position left in p_Gdzie is where the new item is inserted, which keeps the
    // order the search relies on. p_Dodano is reset first, so it is true only when an item was
    // created.
    if (WyszukajWgPol(p_JakiePola, p_JakieWartosci, p_Gdzie, p_RozmLiter, p_Sortowanie, 4096))
        return Obiekty(p_Gdzie);
    auto* nowy = static_cast<TObiekt*>(DodajObiekt(nullptr, p_Gdzie));
    nowy->WpiszDane(p_JakiePola, p_JakieWartosci);
    p_Dodano = true;
    return nowy;
}

TObiekt* TListaObiektow::DodajObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                            int32_t& p_Gdzie, TRozmiarLiter p_RozmLiter,
                                            TRodzajSortowania p_Sortowanie)
{
    bool dodano = false;
    return DodajObiektGdyBrak(p_JakiePola, p_JakieWartosci, p_Gdzie, dodano, p_RozmLiter, p_Sortowanie);
}

TObiekt* TListaObiektow::DodajObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                            bool& p_Dodano, TRozmiarLiter p_RozmLiter,
                                            TRodzajSortowania p_Sortowanie)
{
    int32_t gdzie = 0;
    return DodajObiektGdyBrak(p_JakiePola, p_JakieWartosci, gdzie, p_Dodano, p_RozmLiter, p_Sortowanie);
}

TObiekt* TListaObiektow::DodajObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                            TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie)
{
    int32_t gdzie = 0;
    bool dodano = false;
    return DodajObiektGdyBrak(p_JakiePola, p_JakieWartosci, gdzie, dodano, p_RozmLiter, p_Sortowanie);
}

// ---- copies and comparison ----

void TListaObiektow::PoWyrownaniu(TListaObiektow* p_Pole, const std::function<void(TObiekt*, TObiekt*)>& p_Krok)
{
    // A list aligned with itself would change nothing, so nothing is done. For a null p_Pole the
    // list is emptied and the loop does not run, so the step never gets a null source.
    if (p_Pole == this)
        return;
    WyrownajDoListy(p_Pole, false);
    for (int32_t i = 0; i < IleObiektow(); ++i)
        p_Krok(Obiekty(i), p_Pole ? p_Pole->Obiekty(i) : nullptr);
}

void TListaObiektow::KopiujDanePol(TListaObiektow* Pole, const TVarRecArray& KtorePola, bool ZerujPozostale)
{
    PoWyrownaniu(Pole, [&](TObiekt* cel, TObiekt* zrodlo) {
        // The other fields are cleared first, then only the listed ones are copied.
        if (ZerujPozostale)
            cel->ZerujDaneOprocz(KtorePola);
        cel->KopiujDanePol(zrodlo, KtorePola, tkpZawsze);
    });
}

void TListaObiektow::KopiujDaneOprocz(TListaObiektow* Pole, const TVarRecArray& PominPola)
{
    PoWyrownaniu(Pole, [&](TObiekt* cel, TObiekt* zrodlo) { cel->KopiujDaneOprocz(zrodlo, PominPola, tkpZawsze); });
}

void TListaObiektow::KopiujDaneKlas(TListaObiektow* Pole, const std::vector<const TObiekt::MetaClass*>& KtoreKlasy,
                                    bool ZerujPozostale)
{
    PoWyrownaniu(Pole, [&](TObiekt* cel, TObiekt* zrodlo) {
        // The whole item is cleared before the chosen classes' data is copied.
        if (ZerujPozostale)
            cel->ZerujDane();
        cel->KopiujDaneKlas(zrodlo, KtoreKlasy);
    });
}

int16_t TListaObiektow::WykonajPorownanie(TPole* Pole, TPorownywaczDanych* Porownywacz)
{
    // A null or non-list field counts as empty. Counts decide first: 3 items against 2 give 1.
    // Then items are compared in order. Two nulls are equal, and a present item sorts above a null
    // one.
    TListaBazowa* inna = JakoListaPola(Pole);
    const int32_t ileInnej = inna ? inna->IleObiektow() : 0;
    if (IleObiektow() != ileInnej)
        return IleObiektow() > ileInnej ? 1 : -1;
    for (int32_t i = 0; i < ileInnej; ++i) {
        TObiektBazowy* a = GetObiekty(i);
        TObiektBazowy* b = inna->GetObiekty(i);
        const int16_t wynik = a && b ? a->Porownaj(b, Porownywacz) : int16_t(a == b ? 0 : a ? 1 : -1);
        if (wynik != 0)
            return wynik;
    }
    return 0;
}

void TListaObiektow::WykonajKopiowanie(TPole* Pole, TKopierDanych* Kopier)
{
    // A null source aligns the list to 0 items, so the loop never reaches it. A null source item
    // leaves the target item as it is.
    TListaBazowa* zrodlo = JakoListaPola(Pole);
    WyrownajDoListy(zrodlo, false);
    for (int32_t i = 0; i < IleObiektow(); ++i)
        if (TObiektBazowy* z = zrodlo->GetObiekty(i))
            GetObiekty(i)->KopiujDane(z, Kopier);
}

// ---- binary form ----

void TListaObiektow::WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz)
{
    // A null item still takes a record (a zero count), which keeps the number of records equal to
    // the count written first.
    ZapiszIndeks(IleObiektow(), Strumien);
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        if (TObiektBazowy* obiekt = GetObiekty(i))
            obiekt->ZapiszWStrumieniu(Strumien, Zapisywacz);
        else
            ZapiszLicznik(0, Strumien);  // an empty record
    }
}

void TListaObiektow::WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    // The existing items are freed before reading. Items are appended one at a time and read in
    // place. If reading fails, the items added before the failure stay in the list.
    ZerujDane();
    const int32_t ile = WczytajIndeks(Strumien);
    // Every item takes at least one byte: a count the stream cannot hold is refused
    // before any room is taken. A stream that cannot tell its size (inflating) lets
    // the list grow as the items arrive.
    SprawdzMiejsceWStrumieniu(Strumien, ile, 1);
    if (RozmiarStrumieniaZnany(Strumien))
        SetPojemnoscListy(ile);
    for (int32_t i = 0; i < ile; ++i)
        DodajObiekt(nullptr, MaxInt)->WczytajZeStrumienia(Strumien, Odczytywacz);
}

// ---- text form ----

void TListaObiektow::WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz)
{
    // Each item is written one level deeper as a new line "object", the item's fields, then a new
    // line "end". A null item still gets the pair, so positions are kept.
    Zapisywacz->ZwiekszAkapit();
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        Zapisywacz->NowaLinia();
        Zapisywacz->ZapiszTxt(QByteArrayLiteral("object"));
        if (TObiektBazowy* obiekt = GetObiekty(i))
            obiekt->ZapiszTekstowo(Zapisywacz->Strumien, Zapisywacz);
        Zapisywacz->NowaLinia();
        Zapisywacz->ZapiszTxt(QByteArrayLiteral("end"));
    }
    Zapisywacz->ZmniejszAkapit();
}

void TListaObiektow::WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz)
{
    // A simple-field reader cannot take a list, so that case raises.
    if (Odczytywacz->PoleProste)
        PodniesWyjatek(QStringLiteral("próba odczytu pola prostego obiektem"));
    TQVParser* parser = Odczytywacz->Parser;
    // Items are appended to what the list holds; nothing is cleared here. Each "object" opens an
    // item, and its fields must be closed by "end". After that, another "end" closes the list and
    // anything else must be "object". An "end" at the start means an empty list.
    if (parser->TokenSymbolIs(QByteArrayLiteral("object"))) {
        for (;;) {
            parser->NextToken();
            DodajObiekt(nullptr, MaxInt)->WczytajTekstowo(Odczytywacz->Strumien, Odczytywacz);
            parser->CheckTokenSymbol(QByteArrayLiteral("end"));
            parser->NextToken();
            // This "end" closes the list; the caller takes it.
            if (parser->TokenSymbolIs(QByteArrayLiteral("end")))
                break;
            parser->CheckTokenSymbol(QByteArrayLiteral("object"));
        }
    } else if (!parser->TokenSymbolIs(QByteArrayLiteral("end"))) {
        // The fields of one item written without a wrapper: the item takes the list's
        // number among the objects read.
        if (!Odczytywacz->OdczObiekty.empty() && Odczytywacz->OdczObiekty.back() == this)
            Odczytywacz->OdczObiekty.pop_back();
        // Only this one unwrapped item is read.
        DodajObiekt(nullptr, MaxInt)->WczytajTekstowo(Odczytywacz->Strumien, Odczytywacz);
    }
}
