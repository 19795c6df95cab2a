#pragma once
// TListaWskObiektow: the list of references. It points to objects that live elsewhere
// and never owns, frees or re-parents them. Filled through DolaczObiektGdyBrak it stays
// in address order without repeats, so it serves as the object model's set of objects.
//
// In the binary and text forms each target is the 1-based number of an object written
// in the same stream; targets not written there are left out. While a stream is read
// the numbers stay in the reader's table and the list gets its targets at the fix-up;
// a number is never taken for an address. In XML the targets are named by their
// identifiers, which the reader resolves after the whole document.
#include "objectmodel/core/comparison.h"
#include "objectmodel/core/form_vocabulary.h"
#include "objectmodel/lists/owning_lists.h"

class TListaWskObiektow : public TListaBazowa, public TOdbiorcaReferencji, public TPrzepinaneReferencje {
    TAVRIX_CLASS(TListaWskObiektow, TListaBazowa)
public:
    using TListaBazowa::TListaBazowa;

    std::unique_ptr<TEnumListaObiektow> GetEnumerator();

    // Binary search by address in a list kept in address order; p_Gdzie is the object's
    // position or where it would be inserted.
    bool WyszukajTenObiekt(TObiektBazowy* p_Obiekt, int32_t& p_Gdzie) const;
    bool WyszukajTenObiekt(TObiektBazowy* p_Obiekt) const;
    // False for nil or an object already present; otherwise inserted in address order.
    virtual bool DolaczObiektGdyBrak(TObiektBazowy* NowyObiekt);

    // Every entry that is Obiekt is dropped (the target is going away).
    void ZerujRefDo(TObiektBazowy* Obiekt) override;
    void PoPrzejeciuObiektow(TListaBazowa* p_Zrodlo, int32_t p_OdPoz, int32_t p_Ile) override;
    // Zwolnij is ignored: nothing is ever freed.
    TObiektBazowy* UsunObiekt(int32_t NrObiektu, bool Zwolnij = true, bool ZachowajPojemnosc = false) override;
    bool UsunObiekty(const TVarRecArray& JakiePola, const TVarRecArray& JakieWartosci,
                     TRozmiarLiter RozmLiter) override;
    bool UsunObiektyOprocz(const TVarRecArray& JakiePola, const TVarRecArray& JakieWartosci,
                           TRozmiarLiter RozmLiter) override;
    // Every entry that is any object of p_Obiekty, all occurrences.
    bool UsunTeObiekty(TListaBazowa* p_Obiekty, bool p_ZachowajPojemnosc = false) override;
    bool UsunDuplikaty(const TVarRecArray& p_JakiePola, TRozmiarLiter p_RozmLiter) override;
    // Longer Lista: nil entries up to its count; else truncated to its count.
    void WyrownajDoListy(TListaBazowa* Lista, bool ZachowajPojemnosc = false) override;

    int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    // The same targets as Pole, in its order (the copy context is not consulted; the
    // deep copy re-points targets that were copied afterwards).
    void WykonajKopiowanie(TPole* Pole, TKopierDanych* Kopier) override;
    void WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // "(3,7)": the numbers, a new line when the line counter passes 64.
    void WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz) override;
    void WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz) override;
    // One element per call: its Ref waits in the reader for the fix-up.
    void WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu) override;
    // XML: an empty element with Ref (after PozId / ItemId in tzxCelina / tzxOSOZ) per
    // target that carries an identifier in the document.
    void WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu) override;

    // After a deep copy: targets that were copied are replaced by their copies.
    void PrzepnijReferencje(const TKopierDanych& Kopier) override;
    // The reader's fix-up.
    bool JestListaReferencji() const override { return true; }
    void UstawCeleReferencji(const std::vector<TObiektBazowy*>& p_Cele) override;
    void ZerujCeleReferencji() override;
    TObiektBazowy* CelReferencji() const override { return nullptr; }

protected:
    bool ZwalniaUsuwane() const override { return false; }
};
