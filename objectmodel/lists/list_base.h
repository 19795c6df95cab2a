#pragma once
// TListaBazowa: the ordered list of persistent objects. It is itself a persistent
// object, so a list can be a field of a record, the parent of its items and part of
// paths, comparisons, copies and every persistence form.
//
// The items live in one array of pointers whose capacity follows fixed steps (4, 8, 12,
// 28, 44, ..., then an eighth more above 128), because that capacity is visible. The
// base list owns nothing: the owning lists (TListaZObiektami, TListaObiektow) and the
// pointer list (TListaWskObiektow) build on it. MaxInt stands for "the end" in every
// position and search start.
//
// Searching and sorting by field values, paths through lists ("[3]", "[Max]", "[?]",
// "[Kod=PL]") and the per-field services over all items are members here too.
#include "objectmodel/core/comparison.h"
#include "objectmodel/core/form_vocabulary.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/fields/int_list_field.h"
#include "platform/rtl/string_list.h"

#include <cstdint>
#include <functional>
#include <memory>

class TStrings;
class TPorownywaczDanych;

// Position and search start that stand for the end.
constexpr int32_t MaxInt = 2147483647;

enum TRodzajWyszukiwania : uint8_t {
    rwOdKonca,     // from the start position downwards
    rwOdPoczatku,  // from the start position upwards
};

// Negative when A orders before B.
using TFunPorownania = std::function<int16_t(TObiektBazowy* p_ObiektA, TObiektBazowy* p_ObiektB)>;
// Predicates on an item's position and on an item.
using TFunWgPozycji = std::function<bool(int32_t p_NrObiektu)>;
using TFunWgObiektu = std::function<bool(TObiektBazowy* p_Obiekt)>;
using TSortowania = std::vector<TRodzajSortowania>;

class TListaBazowa;

// Forward walk: the loop body may not remove items.
class TEnumListaBazowa : public TObject {
    TAVRIX_CLASS(TEnumListaBazowa, TObject)
public:
    explicit TEnumListaBazowa(TListaBazowa* p_Lista) : FLista(p_Lista) {}
    bool MoveNext();
    TObiektBazowy* GetCurrent() const;

protected:
    TListaBazowa* FLista;
    int32_t FKtory = -1;
};

// Backward walk: the body may remove the current item or items after it.
class TEnumListaBazowaOdKonca : public TObject {
    TAVRIX_CLASS(TEnumListaBazowaOdKonca, TObject)
public:
    explicit TEnumListaBazowaOdKonca(TListaBazowa* p_Lista);
    bool MoveNext();
    TObiektBazowy* GetCurrent() const;

private:
    TListaBazowa* FLista;
    int32_t FKtory;
};

// C++ range over an enumerator: for (TObiektBazowy* o : lista) / lista.ListaOdKonca().
template <class TEnum, class TElement>
class TZakresListy {
public:
    struct TKoniec {};
    class TIterator {
    public:
        explicit TIterator(TListaBazowa* p_Lista) : FEnum(p_Lista) { FJest = FEnum.MoveNext(); }
        TElement operator*() const { return static_cast<TElement>(FEnum.GetCurrent()); }
        TIterator& operator++()
        {
            FJest = FEnum.MoveNext();
            return *this;
        }
        bool operator!=(TKoniec) const { return FJest; }

    private:
        TEnum FEnum;
        bool FJest;
    };
    explicit TZakresListy(TListaBazowa* p_Lista) : FLista(p_Lista) {}
    TIterator begin() const { return TIterator(FLista); }
    TKoniec end() const { return {}; }
    std::unique_ptr<TEnum> GetEnumerator() const { return std::make_unique<TEnum>(FLista); }

private:
    TListaBazowa* FLista;
};
using TListaBazowaOdKonca = TZakresListy<TEnumListaBazowaOdKonca, TObiektBazowy*>;

class TListaBazowa : public TObiektBazowy {
public:
    struct MetaClass : TObiektBazowy::MetaClass {
        using TObiektBazowy::MetaClass::MetaClass;
        // The item class (nil here; typed lists name theirs).
        virtual TKlasaObiektu KlasaObiektowListy() const;
        // "Self"; "^..." raises; a list step leads to the item class of a typed list.
        const TObiektBazowy::MetaClass* KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const override;
    };

    TAVRIX_CLASS(TListaBazowa, TObiektBazowy)
public:
    using TObiektBazowy::TObiektBazowy;
    ~TListaBazowa() override;

    const MetaClass* Klasa() const { return static_cast<const MetaClass*>(ClassType()); }

    // ---- Access ----
    int32_t GetIleObiektow() const { return FIleObiektow; }
    int32_t IleObiektow() const { return FIleObiektow; }
    // nil outside 0..count-1.
    TObiektBazowy* GetObiekty(int32_t p_NrObiektu) const
    {
        return p_NrObiektu >= 0 && p_NrObiektu < FIleObiektow ? FObiekty[p_NrObiektu] : nullptr;
    }
    TObiektBazowy* Obiekty(int32_t p_NrObiektu) const { return GetObiekty(p_NrObiektu); }
    // Stores p_Wartosc in slot p_NrObiektu (EListError outside 0..count-1) without
    // re-parenting or freeing anything; answers what the slot held. For the kernel's
    // link routines.
    TObiektBazowy* ZastapElement(int32_t p_NrObiektu, TObiektBazowy* p_Wartosc);
    bool ListaPusta() const { return FIleObiektow == 0; }
    int32_t PojemnoscListy() const { return FPojemnosc; }
    // Reallocates to exactly that many entries; below the count (or negative) raises
    // EListError.
    void SetPojemnoscListy(int32_t p_Pojemnosc);
    // The capacity after c when the list is full (EListError beyond MaxInt).
    static int32_t NowaPojemnosc(int32_t c);

    std::unique_ptr<TEnumListaBazowa> GetEnumerator();
    TListaBazowaOdKonca ListaOdKonca() { return TListaBazowaOdKonca(this); }
    TZakresListy<TEnumListaBazowa, TObiektBazowy*>::TIterator begin()
    {
        return TZakresListy<TEnumListaBazowa, TObiektBazowy*>::TIterator(this);
    }
    TZakresListy<TEnumListaBazowa, TObiektBazowy*>::TKoniec end() { return {}; }

    // ---- Own virtual operations ----
    virtual void PrzejmijObiekt(TObiektBazowy* p_Obiekt);
    // Called at the end of PrzeniesDane; no body here.
    virtual void PoPrzejeciuObiektow(TListaBazowa* p_Zrodlo, int32_t p_OdPoz, int32_t p_Ile);
    virtual bool DopiszObiektyWgCech(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola, bool p_Wynik,
                                     TRozmiarLiter p_RozmLiter, const TVarRecArray& p_JakieWartosci);
    virtual bool PrzeniesObiektyWgCech(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola, bool p_Wynik,
                                       TRozmiarLiter p_RozmLiter, const TVarRecArray& p_JakieWartosci);
    // Inserts at p_Gdzie clamped to 0..count.
    virtual TObiektBazowy* DodajObiekt(TObiektBazowy* p_NowyObiekt, int32_t p_Gdzie = MaxInt);
    virtual TObiektBazowy* DopiszObiekt(TObiektBazowy* p_NowyObiekt, int32_t p_Gdzie = MaxInt);
    // Moves item p_NrObiektu of p_Lista here; a number outside p_Lista moves nothing (nil).
    virtual TObiektBazowy* PrzeniesZListy(TListaBazowa* p_Lista, int32_t p_NrObiektu, int32_t p_Gdzie = MaxInt);
    virtual bool PrzeniesObiektyGdyBrak(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                                        TRozmiarLiter p_RozmLiter);
    // Moves every item of p_Dane here as one block (a negative p_Gdzie counts as 0).
    virtual bool PrzeniesDane(TListaBazowa* p_Dane, bool p_ZachowajPojemnosc = false, int32_t p_Gdzie = MaxInt);
    virtual TObiektBazowy* UsunObiekt(int32_t p_NrObiektu, bool p_Zwolnij = true, bool p_ZachowajPojemnosc = false);
    virtual TObiektBazowy* UsunTenObiekt(TObiektBazowy* p_Obiekt, bool p_Zwolnij = true);
    virtual bool UsunObiekty(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                             TRozmiarLiter p_RozmLiter);
    virtual bool UsunObiektyOprocz(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                   TRozmiarLiter p_RozmLiter);
    virtual bool UsunTeObiekty(TListaBazowa* p_Obiekty, bool p_ZachowajPojemnosc = false);
    virtual bool UsunObiektyWgFun(const TFunWgPozycji& p_Funkcja, bool p_ZachowajPojemnosc = false);
    virtual bool UsunDuplikaty(const TVarRecArray& p_JakiePola, TRozmiarLiter p_RozmLiter);
    // A negative size raises EListError.
    virtual void SkrocListe(int32_t p_NowyRozm, bool p_ZachowajPojemnosc = false);
    virtual void WyrownajDoListy(TListaBazowa* p_Lista, bool p_ZachowajPojemnosc = false);
    // p_ObiektA's Porownaj with p_ObiektB without a context.
    virtual int16_t PorownajObiekty(TObiektBazowy* p_ObiektA, TObiektBazowy* p_ObiektB);

    // ---- Moving and removing ----
    bool PrzeniesObiekt(int32_t p_NrObiektu, int32_t p_Gdzie);
    // Both positions must be items (EListError otherwise).
    void ZamienObiekty(int32_t p_Poz1, int32_t p_Poz2);
    // The last entry that is p_Obiekt itself; -1 when absent.
    int32_t ZnajdzObiekt(TObiektBazowy* p_Obiekt) override;
    void UsunObiektyNil(bool p_ZachowajPojemnosc = false);

    // ---- Transfers ----
    bool DopiszDane(TListaBazowa* p_Dane);
    bool DopiszObiektyOCechach(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                               const TVarRecArray& p_JakieWartosci, TRozmiarLiter p_RozmLiter);
    bool DopiszObiektyOprocz(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                             const TVarRecArray& p_JakieWartosci, TRozmiarLiter p_RozmLiter);
    bool KopiujObiektyOCechach(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                               const TVarRecArray& p_JakieWartosci, TRozmiarLiter p_RozmLiter);
    bool PrzeniesObiektyOCechach(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                                 const TVarRecArray& p_JakieWartosci, TRozmiarLiter p_RozmLiter);
    bool PrzeniesObiektyOprocz(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                               const TVarRecArray& p_JakieWartosci, TRozmiarLiter p_RozmLiter);

    // ---- Linear searches (a nil entry never matches) ----
    bool JestObiekt(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci, int32_t& p_Gdzie,
                    TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                    int32_t p_ZacznijOd = MaxInt);
    bool JestObiekt(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                    TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                    int32_t p_ZacznijOd = MaxInt);
    bool JestInnyObiekt(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci, int32_t& p_Gdzie,
                        TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                        int32_t p_ZacznijOd = MaxInt);
    bool JestInnyObiekt(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                        TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                        int32_t p_ZacznijOd = MaxInt);
    bool JestObiektTakiJak(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola, int32_t& p_Gdzie,
                           TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                           int32_t p_ZacznijOd = MaxInt);
    bool JestTakiObiekt(TObiektBazowy* p_Obiekt, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                        int32_t p_ZacznijOd = MaxInt, TPorownywaczDanych* p_Porownywacz = nullptr);
    bool JestTakiObiekt(TObiektBazowy* p_Obiekt, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                        int32_t p_ZacznijOd = MaxInt, TPorownywaczDanych* p_Porownywacz = nullptr);
    bool JestObiektWgFun(const TFunWgPozycji& p_Funkcja, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                         int32_t p_ZacznijOd = MaxInt);
    bool JestObiektWgFun(const TFunWgPozycji& p_Funkcja, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                         int32_t p_ZacznijOd = MaxInt);
    bool JestObiektWgFun(const TFunWgObiektu& p_Funkcja, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                         int32_t p_ZacznijOd = MaxInt);
    bool JestObiektWgFun(const TFunWgObiektu& p_Funkcja, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                         int32_t p_ZacznijOd = MaxInt);

    // ---- Binary searches: p_Gdzie is the insertion point that keeps the order ----
    bool WyszukajWgPol(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci, int32_t& p_Gdzie,
                       TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie = rsRosnaco,
                       uint32_t p_LocaleID = 4096);
    bool WyszukajWgPol(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                       TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie = rsRosnaco,
                       uint32_t p_LocaleID = 4096);
    bool WyszukajWgPol(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci, int32_t& p_Gdzie,
                       TRodzajSortowania p_Sortowanie = rsRosnaco, uint32_t p_LocaleID = 4096);
    bool WyszukajWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola, int32_t& p_Gdzie,
                       TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie = rsRosnaco,
                       uint32_t p_LocaleID = 4096);
    bool WyszukajWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola, int32_t& p_Gdzie,
                       TRodzajSortowania p_Sortowanie = rsRosnaco, uint32_t p_LocaleID = 4096);
    bool WyszukajZakres(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci, int32_t& p_GdziePocz,
                        int32_t& p_GdzieKon, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                        TRodzajSortowania p_Sortowanie = rsRosnaco, uint32_t p_LocaleID = 4096);
    bool WyszukajWgFun(TObiektBazowy* p_Obiekt, const TFunPorownania& p_FunPorownania, int32_t& p_Gdzie);

    // ---- Sorting (quicksort, not stable): True when any item moved ----
    bool PosortujWgPol(const TVarRecArray& p_JakiePola, const TSortowania& p_Sortowanie, TRozmiarLiter p_RozmLiter,
                       uint32_t p_LocaleID = 4096);
    bool PosortujWgPol(const TVarRecArray& p_JakiePola, TRozmiarLiter p_RozmLiter,
                       TRodzajSortowania p_Sortowanie = rsRosnaco, uint32_t p_LocaleID = 4096);
    bool PosortujWgPol(const TVarRecArray& p_JakiePola, TRodzajSortowania p_Sortowanie = rsRosnaco,
                       uint32_t p_LocaleID = 4096);
    // nil: the list's PorownajObiekty.
    bool PosortujWgFun(const TFunPorownania& p_FunPorownania = TFunPorownania());
    bool ListaMaPosortowanie(const TVarRecArray& p_JakiePola, const TSortowania& p_Sortowanie,
                             TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, uint32_t p_LocaleID = 4096);

    // ---- Adding and removing by equality ----
    TObiektBazowy* DopiszObiektGdyBrak(TObiektBazowy* p_NowyObiekt, const TVarRecArray& p_JakiePola,
                                       TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    bool DopiszObiektyGdyBrak(TListaBazowa* p_Dane, const TVarRecArray& p_JakiePola,
                              TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    TObiektBazowy* UsunTakiObiekt(TObiektBazowy* p_Obiekt, bool p_Zwolnij = true);

    // ---- Paths and field services over every item ----
    // "Self", "^..." and list steps: "[3]", "[Max]", a selector "[Kod=PL;Nazwa='a;b']"
    // (the last matching item; with p_Tworz a typed list appends one carrying the
    // values when none matches). Every miss is nil.
    TObiektBazowy* ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz) override;
    // The item that the inner text of a list step selects; nil when none.
    TObiektBazowy* ElementWgKroku(const QString& p_Krok, bool p_Tworz);
    bool PoleNrMaCeche(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter) override;
    // The path begins with "[?]", "[Max]" or "[n]" (QVException otherwise).
    bool PoleMaCeche(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter) override;
    int16_t PorownajPoleNrZCecha(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                 uint32_t p_LocaleID) override;
    int16_t PorownajPoleONazwieZCecha(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                      uint32_t p_LocaleID) override;
    void ZerujPole(const QString& p_Sciezka) override;
    void ZerujDanePol(const TVarRecArray& p_KtorePola) override;
    void ZerujDaneOprocz(const TVarRecArray& p_PominPola) override;
    void PrzytnijPolaWgRozm(bool p_Trymuj) override;
    void TrymujPolaTekstowe(bool p_PodobiektyTez) override;
    void UsunZnakiSterujZPol(bool p_PodobiektyTez) override;

    // The field's texts over the items p_ZacznijOd..p_ZakonczNa (either way round),
    // joined by p_Separator.
    QString DajListeWartPola(int16_t p_NrPola, const QString& p_Separator, TDuplicates p_Duplikaty = dupAccept,
                             TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, bool p_Trymuj = true,
                             bool p_PominPuste = true, bool p_Posortuj = false, int32_t p_ZacznijOd = 0,
                             int32_t p_ZakonczNa = MaxInt);
    QString DajListeWartPola(const QString& p_SciezkaPola, const QString& p_Separator,
                             TDuplicates p_Duplikaty = dupAccept, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                             bool p_Trymuj = true, bool p_PominPuste = true, bool p_Posortuj = false,
                             int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = MaxInt);
    double DajSumeWartPola(int16_t p_NrPola, int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = MaxInt);
    void WpiszDoStrings(TStrings* p_Strings, int16_t p_IDPola, bool p_BezObjects = false, bool p_ZerujListe = true);
    void WpiszDaneDoPol(const TVarRecArray& p_KtorePola, const TVarRecArray& p_JakieWartosci);
    bool WpiszDoPolObiektowOCechach(const TVarRecArray& p_DoPol, const TVarRecArray& p_WpiszWartosci,
                                    const TVarRecArray& p_PolaCech, const TVarRecArray& p_WartosciCech,
                                    TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);

    // ---- CSV form (objectmodel/forms/list_csv.cpp) ----
    // One row per item: the fields of p_KtorePola (numbers or paths; empty: every field,
    // up to the item's last field in use unless p_WszystkiePola), with a header row of
    // p_NazwyKolumn or the fields' XML names. Written at p_Strumien's position, or as the
    // whole new file p_NazwaPliku (the old file stays as it was when writing fails).
    // Failures: "Błąd utworzenia pliku %s:\r%s" / "Błąd zapisu pliku %s:\r%s".
    void ZapiszWPlikuCSV(const QString& p_NazwaPliku, const TVarRecArray& p_KtorePola = {},
                         const TVarRecArray& p_NazwyKolumn = {}, char p_Separator = ';',
                         bool p_ZapiszNaglowek = false, TTypKodowaniaCSV p_TypKodowania = tkcDomyslny,
                         TStream* p_Strumien = nullptr, bool p_WszystkiePola = false);

    // ---- Overrides of the object base ----
    void ZerujDane() override;
    // "*": the count in decimal.
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) override;
    bool PoleMaWartosc(int16_t p_NrPola) override;
    bool PoleMaWartoscDoZapisu(int16_t p_NrPola) override;
    void UstawMaWartoscPola(int16_t p_NrPola, bool Ma) override;
    int16_t WykonajPorownWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola,
                               TPorownywaczDanych* p_Porownywacz) override;
    int16_t WykonajPorownOproczPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_PominPola,
                                   TPorownywaczDanych* p_Porownywacz) override;
    bool OdwiedzObiekt(const TFunWykonaj& p_FunWykonaj, const TObiektBazowy::MetaClass* p_DlaKlasy, bool& p_Juz,
                       TOdwiedzoneObiekty* p_Odwiedzone) override;
    // A list locks through its parent.
    void ZablokujObiekt() override;
    void OdblokujObiekt() override;
    // "%d elem." with the count.
    QString OpisTekstowy() override;

    // Without a body in the base list (EAbstractError).
    int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    void WykonajKopiowanie(TPole* p_Pole, TKopierDanych* p_Kopier) override;
    void WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    void WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz) override;
    void WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz) override;

protected:
    // Raises the run time's abstract-call error for an operation without a body.
    [[noreturn]] void BrakImplementacji(const char* p_Operacja) const;
    // The shrink rule of UsunObiekt.
    void Zmniejsz();
    // Whether the bulk removals free the items they take out (the pointer list: never).
    virtual bool ZwalniaUsuwane() const { return true; }
    // Frees an item taken out of the list.
    void ZwolnijWyjety(TObiektBazowy* p_Obiekt);
    // Duplicate removal of the owning and pointer lists.
    bool UsunDuplikatyListy(const TVarRecArray& p_JakiePola, bool p_Zwolnij, TRozmiarLiter p_RozmLiter);
    // The matches of MaCechy (== p_Wynik) removed from the last down; p_Zwolnij frees them.
    bool UsunObiektyWgCech(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                           TRozmiarLiter p_RozmLiter, bool p_Wynik, bool p_Zwolnij);
    // Direct access for the descendants.
    TObiektBazowy** Tablica() const { return FObiekty.get(); }
    void UstawLicznik(int32_t p_Ile) { FIleObiektow = p_Ile; }

private:
    // The linear scan of every linear search.
    bool Szukaj(const std::function<bool(TObiektBazowy*, int32_t)>& p_Pasuje, int32_t& p_Gdzie,
                TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd);
    // Binary search with c(item) as in the values and object forms.
    bool SzukajBinarnie(const std::function<int(TObiektBazowy*)>& p_Porownaj,
                        const std::function<bool(TObiektBazowy*)>& p_Znaleziony, int32_t& p_Gdzie,
                        TRodzajSortowania p_Sortowanie, bool p_JedenOsobno);
    // The text of each item in the range, as p_Tekst gives it.
    QString ListaWartosci(const std::function<QString(TObiektBazowy*)>& p_Tekst, const QString& p_Separator,
                          TDuplicates p_Duplikaty, TRozmiarLiter p_RozmLiter, bool p_Trymuj, bool p_PominPuste,
                          bool p_Posortuj, int32_t p_ZacznijOd, int32_t p_ZakonczNa);
    // Takes over every item of p_Dane that p_Bierz picks, its entry there closed up.
    bool PrzejmijWybrane(TListaBazowa* p_Dane, const TFunWgObiektu& p_Bierz);
    // The quicksort over the whole list; True when any two entries were swapped.
    bool Quicksort(const std::function<int(TObiektBazowy*, TObiektBazowy*)>& p_Porownaj);

    std::unique_ptr<TObiektBazowy*[]> FObiekty;
    int32_t FIleObiektow = 0;
    int32_t FPojemnosc = 0;
};
