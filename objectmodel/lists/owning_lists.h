#pragma once
// The lists that own their items.
//
// TListaZObiektami is the parent of every item it holds and frees what it drops; an
// item leaves it freed or with its parent cleared (or set to one the caller names).
// An object is never owned by two lists: adding an object that an owning list holds
// takes it out of that list first.
//
// TListaObiektow names its item class (MetaClass::KlasaObiektowListy, overridden by each
// concrete list): it creates items itself, appends copies of foreign objects, compares
// and copies item by item and writes its items in the binary, text and XML forms.
//
//     class TListaPozycji : public TListaObiektow {
//         TAVRIX_LISTA(TListaPozycji, TListaObiektow)
//         ...                                   // own members, public
//     };
//     TAVRIX_DEFINE_LISTA(TListaPozycji, "Modul", TPozycja)   // in one .cpp file
#include "objectmodel/records/record.h"
#include "objectmodel/lists/list_base.h"

// The class part of a concrete list: its metaclass names the item class (defined by
// TAVRIX_DEFINE_LISTA, where the item class is complete); the parent's constructors.
// Leaves the access public.
#define TAVRIX_LISTA(Self, Parent)                             \
public:                                                        \
    struct MetaClass : Parent::MetaClass {                     \
        using Parent::MetaClass::MetaClass;                    \
        TKlasaObiektu KlasaObiektowListy() const override;     \
    };                                                         \
    TAVRIX_CLASS(Self, Parent)                                 \
public:                                                        \
    using Parent::Parent;

#define TAVRIX_DEFINE_LISTA(Self, Unit, Item)                                           \
    TAVRIX_DEFINE_CLASS(Self, Unit)                                                     \
    TKlasaObiektu Self::MetaClass::KlasaObiektowListy() const { return Item::Class(); }

class TListaZObiektami : public TListaBazowa {
    TAVRIX_CLASS(TListaZObiektami, TListaBazowa)
public:
    using TListaBazowa::TListaBazowa;
    // Frees the items that are left when Free() did not run.
    ~TListaZObiektami() override;

    // The list becomes the object's parent (nil is refused).
    TObiektBazowy* DodajObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie = MaxInt) override;
    // For an object its source has already let go: the parent is cleared first.
    void PrzejmijObiekt(TObiektBazowy* p_Obiekt) override;
    void PoPrzejeciuObiektow(TListaBazowa* p_Zrodlo, int32_t p_OdPoz, int32_t p_Ile) override;
    // An item handed back (not freed) has no parent.
    TObiektBazowy* UsunObiekt(int32_t NrObiektu, bool Zwolnij = true, bool ZachowajPojemnosc = false) override;
    bool UsunObiekty(const TVarRecArray& JakiePola, const TVarRecArray& JakieWartosci,
                     TRozmiarLiter RozmLiter) override;
    bool UsunObiektyOprocz(const TVarRecArray& JakiePola, const TVarRecArray& JakieWartosci,
                           TRozmiarLiter RozmLiter) override;
    bool UsunTeObiekty(TListaBazowa* p_Obiekty, bool p_ZachowajPojemnosc = false) override;
    bool UsunDuplikaty(const TVarRecArray& p_JakiePola, TRozmiarLiter p_RozmLiter) override;
    // Frees the items from the last down to NowyRozm.
    void SkrocListe(int32_t NowyRozm, bool ZachowajPojemnosc = false) override;
    // Frees every item, the last first.
    void ZerujDane() override;
    void DajObiektyDoZapisu(TZapisywaczDanych* Zapisywacz) override;

    // Plugging: the list is made the object's parent and holds it, while the object's
    // owner keeps it too; WypnijObiekty gives the items a parent back.
    void WepnijObiekt(TObiektBazowy* p_Obiekt);
    void WepnijObiekty(TListaBazowa* p_ListaBazowa);
    // Positions p_OdPoz (a negative one counts as 0) to p_DoPoz, from the last down.
    void WypnijObiekty(TObiektBazowy* p_Rodzic, int32_t p_OdPoz, int32_t p_DoPoz);
    void WypnijObiekty(TObiektBazowy* p_Rodzic, TListaBazowa* p_ListaBazowa);

protected:
    // Takes p_Obiekt out of the owning list that holds it (its parent), so that no two
    // lists own it.
    void OdepnijOdWlasciciela(TObiektBazowy* p_Obiekt);
};

class TEnumListaObiektow : public TEnumListaBazowa {
    TAVRIX_CLASS(TEnumListaObiektow, TEnumListaBazowa)
public:
    using TEnumListaBazowa::TEnumListaBazowa;
    TObiekt* GetCurrent() const { return static_cast<TObiekt*>(TEnumListaBazowa::GetCurrent()); }
};

class TListaObiektow : public TListaZObiektami {
public:
    struct MetaClass : TListaZObiektami::MetaClass {
        using TListaZObiektami::MetaClass::MetaClass;
        // The item class, as KlasaObiektowListy gives it.
        TKlasaObiektu TypObiektowListy() const { return KlasaObiektowListy(); }
        // True when the item class of either list class inherits from the other's.
        bool MoznaKopiowacZListy(const MetaClass* p_KlasaListy) const;
    };

    TAVRIX_CLASS(TListaObiektow, TListaZObiektami)
public:
    using TListaZObiektami::TListaZObiektami;
    using TListaBazowa::DopiszObiektGdyBrak;

    const MetaClass* Klasa() const { return static_cast<const MetaClass*>(ClassType()); }
    TKlasaObiektu TypObiektowListy() const { return Klasa()->KlasaObiektowListy(); }
    bool MoznaKopiowacZListy(TListaObiektow* p_Lista) const;

    std::unique_ptr<TEnumListaObiektow> GetEnumerator();
    TZakresListy<TEnumListaObiektow, TObiekt*>::TIterator begin()
    {
        return TZakresListy<TEnumListaObiektow, TObiekt*>::TIterator(this);
    }
    TZakresListy<TEnumListaObiektow, TObiekt*>::TKoniec end() { return {}; }
    TObiekt* Obiekty(int32_t p_NrObiektu) const { return static_cast<TObiekt*>(GetObiekty(p_NrObiektu)); }

    // nil: a new item of the item class.
    TObiektBazowy* DodajObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie = MaxInt) override;
    // A new item at Gdzie holding a copy of NowyObiekt's data.
    TObiektBazowy* DopiszObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie = MaxInt) override;
    void WyrownajDoListy(TListaBazowa* Lista, bool ZachowajPojemnosc = false) override;
    // Moves the items of Dane here when both name the same item class, else copies.
    virtual void PrzepnijLubKopiuj(TListaObiektow* Dane);

    // Rebuilds the list from CSV text (objectmodel/forms/list_csv.cpp): the rest of
    // p_Strumien, or the whole file p_NazwaPliku. Column k feeds field entry k of
    // p_KtorePola (numbers or paths; empty: field k), or the column that entry k of
    // p_KtoreKolumny names (a number from 0, or a header name, letter case ignored).
    // p_ZglosBrakKol: a column the header lacks is an error instead of being ignored.
    // A failing record raises "Linia %d: %s" (records count from 1, the header too);
    // the items of the records before it stay, the failing one is not kept.
    void WczytajZPlikuCSV(const QString& p_NazwaPliku, const TVarRecArray& p_KtorePola = {},
                          const TVarRecArray& p_KtoreKolumny = {}, char p_Separator = ';',
                          bool p_JestNaglowek = false, TTypKodowaniaCSV p_TypKodowania = tkcDomyslny,
                          TStream* p_Strumien = nullptr, bool p_ZglosBrakKol = false);

    // The item with these values (searched linearly), else a new last item filled with them.
    TObiekt* DopiszObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                 int32_t& p_Gdzie, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                 TRodzajWyszukiwania p_JakSzukac = rwOdKonca);
    TObiekt* DopiszObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                 TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                 TRodzajWyszukiwania p_JakSzukac = rwOdKonca);
    // The item with these values (searched binarily), else a new one inserted in order.
    TObiekt* DodajObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                int32_t& p_Gdzie, bool& p_Dodano, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                TRodzajSortowania p_Sortowanie = rsRosnaco);
    TObiekt* DodajObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                int32_t& p_Gdzie, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                TRodzajSortowania p_Sortowanie = rsRosnaco);
    TObiekt* DodajObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                bool& p_Dodano, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                TRodzajSortowania p_Sortowanie = rsRosnaco);
    TObiekt* DodajObiektGdyBrak(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                TRodzajSortowania p_Sortowanie = rsRosnaco);

    // Item-by-item copies after aligning the counts; nothing when Pole is this list.
    void KopiujDanePol(TListaObiektow* Pole, const TVarRecArray& KtorePola, bool ZerujPozostale);
    void KopiujDaneOprocz(TListaObiektow* Pole, const TVarRecArray& PominPola);
    void KopiujDaneKlas(TListaObiektow* Pole, const std::vector<const TObiekt::MetaClass*>& KtoreKlasy,
                        bool ZerujPozostale);

    int16_t WykonajPorownanie(TPole* Pole, TPorownywaczDanych* Porownywacz) override;
    void WykonajKopiowanie(TPole* Pole, TKopierDanych* Kopier) override;
    // Binary: the count as an index code, then each item's record.
    void WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // Text: "object" <item's fields> "end" per item, one level deeper.
    void WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz) override;
    void WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz) override;
    // One element of the list field per call; PozId / ItemId place it in the list.
    void WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu) override;
    // XML: one element per item, named p_NazwaObiektu; in tzxCelina / tzxOSOZ items
    // whose class has no PozId / ItemId field get the position as that attribute.
    void WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu) override;
    // A list as a whole document: the root element p_NazwaKorzenia with the namespace
    // declarations, then each item on its own, one step more indented line as an "Item"
    // element. Reading takes "Item" elements (comments and DOCTYPE between them are
    // skipped) up to the root's end tag.
    void WykonajZapisKorzeniaXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaKorzenia) override;
    void WykonajOdczytKorzeniaXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaKorzenia) override;

private:
    // A new item of the item class with no parent (QVException when the class names none).
    TObiektBazowy* NowyElement();
    // Items i of this list and of p_Pole after aligning the counts.
    void PoWyrownaniu(TListaObiektow* p_Pole, const std::function<void(TObiekt*, TObiekt*)>& p_Krok);
};

// Class of TListaObiektow descendants.
using TKlasaListyObiektow = const TListaObiektow::MetaClass*;
