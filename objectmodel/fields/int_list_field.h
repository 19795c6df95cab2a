#pragma once
// TPoleIntList: a growable array of 32-bit signed integers that is also a persistent
// object, so it can be a field of a record, be compared, copied, cloned and stored in
// every form. It serves as well as a general integer set or list with searches in
// sorted order. TEnumPoleIntList walks it.
//
// Capacity grows by 4 below 9 slots, by 16 up to 128 and by an eighth from 129 on; new
// slots are always zeroed. Sums and offsets wrap at 32 bits.
#include "objectmodel/core/object_base.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Sort direction of the value lists and object lists.
enum TRodzajSortowania : uint8_t {
    rsRosnaco,   // ascending
    rsMalejaco,  // descending
};

using TSmallIntDynArray = std::vector<int16_t>;

class TEnumPoleIntList;

class TPoleIntList : public TObiektBazowy {
    TAVRIX_CLASS(TPoleIntList, TObiektBazowy)
public:
    using TObiektBazowy::TObiektBazowy;
    ~TPoleIntList() override;

    // A list without parent holding the values.
    static TPoleIntList* CreateAs(const std::vector<int32_t>& p_Wartosci);

    // ---- Properties ----
    // The value at Nr; 0 outside 0..Rozmiar-1.
    int32_t Wartosci(int32_t Nr) const;
    // Nr must lie in 0..Rozmiar-1 (EListError "List index out of bounds (%d)" otherwise).
    void SetWartosci(int32_t Nr, int32_t Wartosc);
    int32_t Rozmiar() const { return FRozmiar; }
    // UstawRozmiar with zeroing.
    void SetRozmiar(int32_t p_Rozmiar) { UstawRozmiar(p_Rozmiar, true); }
    int32_t Pojemnosc() const { return FPojemnosc; }
    // Reallocates to exactly that many slots (the count shrinks with it when larger).
    void SetPojemnosc(int32_t p_Pojemnosc);
    // Nothing for the same count; a count above the capacity makes the capacity exactly
    // that count; with p_ZerujNowyObszar the positions gained become 0, otherwise they
    // keep what those slots last held. A negative count raises EListError.
    void UstawRozmiar(int32_t p_Rozmiar, bool p_ZerujNowyObszar);
    // The values, for reading (Rozmiar of them).
    const int32_t* begin() const { return FWartosci.get(); }
    const int32_t* end() const { return FWartosci.get() + FRozmiar; }

    // ---- Adding and taking over ----
    // Inserts at Gdzie clamped to 0..Rozmiar.
    void DodajWartosc(int32_t NowaWartosc, int32_t Gdzie = 2147483647);
    // In an ascending list: inserts where the value belongs unless it is there already.
    bool DodajWartoscGdyBrak(int32_t NowaWartosc);
    // Appends p_Od, p_Od+1, ..., p_Do (nothing when p_Do < p_Od).
    void DodajZakres(int32_t p_Od, int32_t p_Do);
    TPoleIntList* DodajZArrayOfInt(const std::vector<int32_t>& p_Array);
    // DuplikatyOk: every value of Dane appended (answer: Dane was not empty). Otherwise
    // the values not yet present (through DodajWartoscGdyBrak when Posortowana); answer:
    // the count changed.
    bool DolaczDane(TPoleIntList* Dane, bool DuplikatyOk, bool Posortowana);
    // Takes over p_Lista's array, capacity and count; p_Lista is left empty without an
    // array. The list itself: nothing.
    void PrzepnijDane(TPoleIntList* p_Lista);
    TPoleIntList* KopiujZArrayOfInt(const std::vector<int32_t>& p_Array);
    // The elements' integer values; an element of another kind raises QVException
    // "błędny typ parametru: %d" (the values before it stay).
    TPoleIntList* KopiujZArrayOfConst(const TVarRecArray& p_Array);
    // One value per item of the list (a TListaBazowa), from the field that the path or
    // number names in each item; an item without a value there gives 0. A field that is
    // no integer field of at most 32 bits (Integer, SmallInt, Word, Byte) raises
    // QVException "Błąd kopiowania w %s:\rźródło danych jest typu %s".
    void KopiujZPola(TObiektBazowy* Lista, const QString& Sciezka);
    void KopiujZPola(TObiektBazowy* Lista, int32_t IDPola);

    // ---- Reading out ----
    TVarRecArray JakoArrayOfConst() const;
    TPoleIntList* KopiujDoArrayOfSmallint(TSmallIntDynArray& p_Array);
    // The sum, wrapping at 32 bits.
    int32_t SumaWartosci() const;
    // The values at OdPoz..min(DoPoz, Rozmiar-1), each plus p_ZwiekszO (wrapping), in
    // decimal, joined by Separator; positions below 0 give 0 (plus p_ZwiekszO).
    QString ListaWartosci(const QString& Separator, int32_t OdPoz, int32_t DoPoz, int32_t p_ZwiekszO) const;
    // Runs of equal or consecutive values compressed: "1÷3,5,7,8" for 1 2 3 5 7 8.
    QString OpisWartosci(const QString& p_Separator) const;
    // A new enumerator on this list.
    std::unique_ptr<TEnumPoleIntList> GetEnumerator();

    // ---- Searching, removing, sorting ----
    // Linear search downward from min(p_MaxPoz, Rozmiar-1); p_Gdzie -1 when absent.
    bool JestWartosc(int32_t p_Wartosc, int32_t& p_Gdzie, int32_t p_MaxPoz) const;
    bool JestWartosc(int32_t p_Wartosc) const;
    // Binary search in a sorted list: p_Gdzie is the first position whose value does not
    // order before p_Wartosc (0 / Rozmiar before the first / after the last).
    bool WyszukajWartosc(int32_t p_Wartosc, int32_t& p_Gdzie, TRodzajSortowania p_Sortowanie) const;
    bool WyszukajWartosc(int32_t p_Wartosc, TRodzajSortowania p_Sortowanie) const;
    // Removes and returns the value at the position (EListError outside 0..Rozmiar-1).
    int32_t UsunElement(int32_t p_NrElem);
    // The last occurrence, or every one with p_DuplikatyTez.
    bool UsunWartosc(int32_t p_Wartosc, bool p_DuplikatyTez);
    bool UsunWartosci(const std::vector<int32_t>& p_Wartosci, bool p_DuplikatyTez);
    // In an ascending list: the value found, or with p_DuplikatyTez its whole run, removed.
    bool WyszukajIUsun(int32_t p_Wartosc, bool p_DuplikatyTez);
    bool WyszukajIUsun(const std::vector<int32_t>& p_Wartosci, bool p_DuplikatyTez);
    bool WyszukajIUsun(TPoleIntList* p_Wartosci, bool p_DuplikatyTez);
    // Sorted: runs of equal neighbours reduced to one; unsorted: the first occurrence of
    // each value kept, in order. Answers whether the count changed.
    bool UsunDuplikaty(bool p_Posortowana);
    // From the last position to the first: True from the function removes the value.
    bool UsunElementyWgFun(const std::function<bool(int32_t p_Poz)>& p_Funkcja);
    void PosortujWartosci(TRodzajSortowania Sortowanie);

    // ---- Views and object operations ----
    // The values separated by single blanks / parsed from a text of decimal numbers
    // (separators blank, ',', CR, LF); QVException "PIL: powtórzony minus", "minus w
    // środku liczby", "obcy znak"; what was parsed before the error stays.
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& p_Wartosc) override;
    // The text view in Windows-1250 (not the whole text form).
    QByteArray PobierzJakoAnsi() override;
    void UstawJakoAnsi(const QByteArray& p_Wartosc) override;
    // OpisWartosci(",").
    QString OpisTekstowy() override;

    // Count 0, array released.
    void ZerujDane() override;
    bool PoleMaWartosc(int16_t p_NrPola) override;
    // False empties the list; True does nothing.
    void UstawMaWartoscPola(int16_t p_NrPola, bool Ma) override;
    // More values order after; equal counts: the first differing value, signed.
    int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    void WykonajKopiowanie(TPole* p_Pole, TKopierDanych* p_Kopier) override;
    // Index code of the count, then the values as 4-byte little-endian integers.
    void WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // A new line and the text view as one Unicode text.
    void WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz) override;
    // One element per value, in the writer's dialect.
    void WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu) override;
    // An 8-bit text parsed as the text view.
    void WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz) override;
    // One value per element of the dialect (positions from the document checked).
    void WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu) override;

private:
    // Room for one more value.
    void Powieksz();
    // Exactly p_Pojemnosc slots, new ones zeroed; the count is cut to fit.
    void Realokuj(int32_t p_Pojemnosc);
    void SprawdzPozycje(int32_t p_Nr) const;
    // Removes the positions p_Od..p_Od+p_Ile-1.
    void UsunZakres(int32_t p_Od, int32_t p_Ile);
    // The value of field p_NrPola of an item for KopiujZPola (0 when it has none).
    int32_t WartoscPolaElementu(TObiektBazowy* p_Obiekt, int16_t p_NrPola);

    std::unique_ptr<int32_t[]> FWartosci;
    int32_t FPojemnosc = 0;
    int32_t FRozmiar = 0;
};

class TEnumPoleIntList : public TObject {
    TAVRIX_CLASS(TEnumPoleIntList, TObject)
public:
    explicit TEnumPoleIntList(TPoleIntList* p_Pole) : FPole(p_Pole) {}

    bool MoveNext();
    int32_t GetCurrent() const { return FPole->Wartosci(FKtory); }

private:
    TPoleIntList* FPole;
    int32_t FKtory = -1;
};

// What the integer list needs of the object lists (TListaBazowa, TListaObiektow), which
// their unit installs: the item count, item i, and for a list that names its item class
// (a TListaObiektow) that class, else nil. While nothing is installed, KopiujZPola
// finds no items.
struct TDostepDoListyObiektow {
    int32_t (*IleObiektow)(TObiektBazowy* p_Lista) = nullptr;
    TObiektBazowy* (*Obiekt)(TObiektBazowy* p_Lista, int32_t p_Nr) = nullptr;
    TKlasaObiektu (*KlasaObiektowListy)(TObiektBazowy* p_Lista) = nullptr;
};
extern TDostepDoListyObiektow DostepDoListyObiektow;

// The field class of field p_NrPola of a record class (its TypPolaNr); nil for a class
// that is no record. The record's unit installs it; until then KopiujZPola by number
// finds no integer field in any item class.
using TFunTypPolaKlasyRekordu = TClass (*)(TKlasaObiektu p_Klasa, int16_t p_NrPola);
extern TFunTypPolaKlasyRekordu FunTypPolaKlasyRekordu;
