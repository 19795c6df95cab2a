#pragma once
// TObiektBazowy: the base of every persistent object (records, lists, value lists,
// arrays of constants). It is itself a field value (TPole), so an object can be a
// field of another object.
//
// It keeps the parent link and the list of back-references (the objects and field
// objects that point to it and are told when it goes), and provides navigation in the
// tree, the locking hooks, the whole text form as the object's value, comparison,
// copying and cloning, paths, a visitor, the CRC-32 fingerprint and the type-name test
// of the readers. The data steps (Wykonaj...) are filled in by records and lists.
//
// Creation and destruction run virtual steps, so objects are made by NewObject<T>(...)
// or through their class (TKlasaObiektu->TworzInstancje(parent)), and released by
// Free()/FreeObject(): construction registers the object with its parent, then runs
// PoUtworzeniu; Free() tells the objects that refer to it, leaves the parent's list,
// clears the data (ZerujDane) and runs PrzedZniszczeniem before `delete`.
//
// Locking: ZablokujObiekt/OdblokujObiekt do nothing here (thread-safe descendants
// override them); take them through TBlokadaObiektu so that no path, an exception
// included, leaves an object locked.
#include "objectmodel/core/field_base.h"
#include "objectmodel/core/form_vocabulary.h"

#include <functional>

class TObiekt;
enum TRodzajPorownPol : uint8_t;
enum TTrybPorownRef : uint8_t;

// The set of objects a visit has reached (objects reached twice are visited once).
class TOdwiedzoneObiekty;

// The step of the visitor: answers whether to go on.
using TFunWykonaj = std::function<bool(TObiektBazowy* p_Obiekt)>;

// The interface of a persistent object (no GUID of its own).
class IObiektBazowy : public virtual IPole {
public:
    virtual QString OpisTekstowy() = 0;
    virtual QString OpisTekstowyWide() = 0;
};

class TObiektBazowy : public TPole, public virtual IObiektBazowy {
public:
    // Class-level operations (answered per class, without an instance).
    struct MetaClass : TPole::MetaClass {
        using TPole::MetaClass::MetaClass;

        // The class and the field number a path leads to: "Self" (letter case ignored)
        // gives this class and -1; anything else nullptr.
        virtual const MetaClass* KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const;
        // Whether KlasaIPole answers a class; any exception inside gives False.
        virtual bool SciezkaIstnieje(const QString& p_Sciezka) const;
        // The class's virtual constructor with a parent.
        virtual TObiektBazowy* TworzInstancje(TObiektBazowy* p_Rodzic) const;
        // The on-screen label of a field: here the class name without its first letter.
        virtual QString NazwaEdycjiPolaNr(int16_t NrPola) const;

        // Field metadata of records, answered here for classes without fields (records
        // override them): the name of field NrPola (-1: the class name without its
        // first letter; others empty), its XML name (the name) and the number of a
        // field name (-1: none).
        virtual QString NazwaPolaNr(int16_t NrPola) const;
        virtual QString AliasXMLPolaNr(int16_t NrPola, TObiekt* Obiekt) const;
        virtual int16_t NrPolaONazwie(const QString& NazwaPola) const;
    };

    TAVRIX_CLASS(TObiektBazowy, TPole)
public:
    // No parent, or the parent that TworzInstancje was given.
    TObiektBazowy();
    // Registers with the parent (the parent's back-references), so that the parent's
    // destruction clears this object's parent link.
    explicit TObiektBazowy(TObiektBazowy* p_RodzicRzekomy);
    // Releases the back-references when Free() did not run (plain delete); clearing
    // the data needs Free().
    ~TObiektBazowy() override;

    // PoUtworzeniu, then the inherited step.
    void AfterConstruction() override;
    // The inherited step; back-references released (ZwolnijReferencje); ZerujDane;
    // PrzedZniszczeniem. A failure stops there, its message extended.
    void BeforeDestruction() override;

    // The class of this object with its class-level operations.
    const MetaClass* Klasa() const { return static_cast<const MetaClass*>(ClassType()); }

    // ---- Tree and back-references (object_base.cpp) ----
    TObiektBazowy* Rodzic() const { return FRodzic; }
    // Makes p_Rodzic the parent without entering this object in its back-references:
    // a record does so for the field objects it owns. Leaves the old parent's list.
    void UstawRodzicaPola(TObiektBazowy* p_Rodzic);
    // The topmost object.
    TObiektBazowy* DajKorzen();
    // The nearest object above this one that is an instance of the class or of a
    // descendant; nullptr when none.
    TObiektBazowy* DajRodzica(const MetaClass* p_KlasaRodzica);
    bool DajRodzica(TObiektBazowy*& p_Rodzic, const MetaClass* p_KlasaRodzica);

    // Back-references, sorted by object address without duplicates.
    const TListaPol& ListaRef() const { return FListaRef; }
    bool MaRefOd(const TPole* p_Pole) const;
    bool MaJakiesRef() const { return !FListaRef.empty(); }
    void DodajRefOd(TPole* Pole);
    virtual void UsunRefOd(TPole* Pole);
    // Lower-bound position of Pole by address; True when it stands there.
    bool WyszukajRefOd(const TPole* Pole, int32_t& Poz) const;

    // Has-value state under the lock; -1 stands for the object as a whole.
    bool MaWartosc(int16_t p_NrPola);
    void SetMaWartosc(int16_t p_NrPola, bool Ma);
    bool GetMaWartosc(int16_t p_NrPola) { return MaWartosc(p_NrPola); }

    // ---- Overrides of the field contract (object_base.cpp; the 8-bit view and the
    // persistence steps: readers_writers/object_base_forms.cpp) ----
    // The parent link is cleared when Obiekt is the parent.
    void ZerujRefDo(TObiektBazowy* Obiekt) override;
    // The whole text form as the value (empty when the object has no value); setting
    // reads the text form (type test included), an empty text clears.
    Variant PobierzJakoVariant() override;
    void UstawJakoVariant(const Variant& Wartosc) override;
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& Wartosc) override;
    QByteArray PobierzJakoAnsi() override;
    void UstawJakoAnsi(const QByteArray& Wartosc) override;
    // OpisTekstowy.
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) override;
    void KopiujDane(TPole* p_Pole, TKopierDanych* p_Kopier) override;
    int16_t Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;

    // Persistence: with a context, this object as part of a running stream (its
    // Wykonaj... step); with nullptr, a whole stream with this object as the root.
    // (The XML pair: forms/xml_document_entry_points.cpp.)
    void ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    void ZapiszXMLowo(TStream* Strumien, TZapisywaczXML* Zapisywacz) override;
    void WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz) override;

    // ---- Own virtual operations (object_base.cpp) ----
    // Hooks at the end of construction and during destruction (nothing here).
    virtual void PoUtworzeniu() {}
    virtual void PrzedZniszczeniem() {}

    virtual bool PoleNrMaCeche(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter);
    virtual bool PoleMaCeche(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter);
    // Raise QVException "błędne użycie metody" here.
    virtual int16_t PorownajPoleNrZCecha(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                         uint32_t p_LocaleID);
    virtual int16_t PorownajPoleONazwieZCecha(const QString& p_Sciezka, const TVarRec& p_Cecha,
                                              TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID);
    virtual void ZerujPole(const QString& p_Sciezka);

    // Whether field p_NrPola (-1: the object as a whole) has a value. No lock.
    virtual bool PoleMaWartosc(int16_t p_NrPola) = 0;
    // Whether it has a value that is written; here PoleMaWartosc.
    virtual bool PoleMaWartoscDoZapisu(int16_t p_NrPola);
    virtual void UstawMaWartoscPola(int16_t p_NrPola, bool Ma) = 0;

    // ---- XML documents (forms/xml_document_entry_points.cpp) ----
    // A whole XML document. Writing: lock, the declaration (with the writer's
    // SzablonXSL), the identifiers and namespaces, the root element named by the
    // class's XML alias (else the class name without its first letter and leading '_');
    // the root element (WykonajZapisKorzeniaXML). Reading: lock, ZerujDane, the
    // prologue, the root element's type test (a foreign root raises EQVObcyTypError
    // with its name as written, prefix included), the root element
    // (WykonajOdczytKorzeniaXML), the references; a failure clears the pointers read.
    virtual void WykonajZapisDokumentuXML(TZapisywaczXML* Zapisywacz);
    virtual void WykonajOdczytDokumentuXML(TOdczytywaczXML* Odczytywacz);
    // The root element of a document, named p_NazwaKorzenia (read: the parser after the
    // name): here the object's own element (WykonajZapisXML / WykonajOdczytXML); an
    // owning list puts its items inside as "Item" elements.
    virtual void WykonajZapisKorzeniaXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaKorzenia);
    virtual void WykonajOdczytKorzeniaXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaKorzenia);
    // The document from the file (opened for reading, others may read) or, when given,
    // from p_Strumien at its position. The file cannot be opened: EFCreateError
    // "Błąd otwarcia pliku %s:\r%s". A failure on a file stream gets the message
    // "Błąd odczytu pliku %s:\r%s at %d / %d (%s)" and passes on as the same exception.
    virtual void WczytajZPlikuXML(const QString& p_NazwaPliku, TTypZapisuXML p_TypZapisu = tzxDomyslny,
                                  TStream* p_Strumien = nullptr, TTypKodowaniaXML p_TypKodowania = tkxDomyslny,
                                  const TBlednyUTF8Event& p_OnBlednyUTF8 = TBlednyUTF8Event());
    // The document from the bytes; failures pass on unchanged.
    void WczytajZeStringuXML(const QByteArray& p_Zawartosc, TTypZapisuXML p_TypZapisu = tzxDomyslny,
                             TTypKodowaniaXML p_TypKodowania = tkxDomyslny);
    // The document to p_Strumien at its position (left open), or as the whole new
    // content of the file (written beside it and renamed over it: a failure leaves the
    // old file). The file cannot be made: EFCreateError "Błąd utworzenia pliku %s:\r%s";
    // any other failure gets "Błąd zapisu pliku %s:\r%s" and passes on.
    void ZapiszWPlikuXML(const QString& p_NazwaPliku, const QString& p_SzablonXSL = QString(),
                         TTypZapisuXML p_TypZapisu = tzxDomyslny, TTypKodowaniaXML p_TypKodowania = tkxDomyslny,
                         TStream* p_Strumien = nullptr, bool p_BezPolPomijanych = false, bool p_ZChwilowymi = false);
    // The document's bytes (in its encoding). The second form writes through the given
    // writer, which afterwards has no stream until the caller gives it one.
    QByteArray ZapiszWStringuXML(TTypZapisuXML p_TypZapisu = tzxDomyslny, TTypKodowaniaXML p_TypKodowania = tkxDomyslny,
                                 bool p_BezPolPomijanych = false, bool p_ZChwilowymi = false,
                                 const QString& p_SzablonXSL = QString());
    QByteArray ZapiszWStringuXML(TZapisywaczXML* p_Zapisywacz);

    // ---- The file container (forms/container.cpp) ----
    // The file container: an optional prefix (a resource header in form 3; else the
    // identifier in Windows-1250, after EF BB BF in form 0 without 0x100; none in form
    // 2), then the form's bytes, zlib-compressed with 0x80 and Blowfish-encrypted with
    // 0x40. p_TypZapisu and 0xFE0F: 0 binary, 1 text, 2 XML, 3 text in a resource file;
    // 0x10 XML lines dialect; 0x20 every field; 0x100 binary strings in Windows-1250.
    // With p_Plik the container goes there at its position; otherwise the file is
    // written whole beside the target and renamed over it (a failure leaves the old
    // file). A form outside 0-3 raises. Failures: EFCreateError "Błąd utworzenia
    // pliku %s:\r%s", else the exception with "Błąd zapisu pliku %s:\r%s".
    void ZapiszWPliku(const QString& p_NazwaPliku, const QString& p_Identyfikator, int16_t p_TypZapisu,
                      const QString& p_SzablonXSL = QString(), const QByteArray& p_Haslo = QByteArray(),
                      TStream* p_Plik = nullptr);
    // Reads a container (from p_Plik at its position, or the file opened read-only).
    // A prefix that differs raises QVException "Niewłaściwy typ pliku: "%s" zamiast
    // "%s""; any failure after opening gets "Błąd odczytu pliku %s:\r%s" and passes on
    // as the same exception (an EQVObcyTypError stays one).
    void WczytajZPliku(const QString& p_NazwaPliku, const QString& p_Identyfikator, int16_t p_TypZapisu,
                       const QByteArray& p_Haslo = QByteArray(), TStream* p_Plik = nullptr,
                       TTypKodowaniaXML p_TypKodowania = tkxDomyslny);
    // A resource constant: the RCDATA resource p_NazwaStalej of the program (the only
    // module here, whatever p_Uchwyt says) holds the zlib-compressed text form.
    virtual void WczytajStalaRES(const QString& p_NazwaStalej, uintptr_t p_Uchwyt = 0);

    // ---- Own virtual operations, continued (object_base.cpp) ----
    // Field-wise comparison; raise QVException "Błędne wywołanie %s.%s" here.
    virtual int16_t WykonajPorownWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola,
                                       TPorownywaczDanych* p_Porownywacz);
    virtual int16_t WykonajPorownOproczPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_PominPola,
                                           TPorownywaczDanych* p_Porownywacz);

    // One step of the visitor: p_Juz := already visited (else recorded); a visited
    // object answers True; otherwise p_FunWykonaj(this) when the class matches
    // (nullptr: any), else True. Records and lists visit their children after it.
    virtual bool OdwiedzObiekt(const TFunWykonaj& p_FunWykonaj, const MetaClass* p_DlaKlasy, bool& p_Juz,
                               TOdwiedzoneObiekty* p_Odwiedzone);

    // The object's lock (nothing here).
    virtual void ZablokujObiekt() {}
    virtual void OdblokujObiekt() {}

    virtual void ZerujDanePol(const TVarRecArray& p_KtorePola);
    virtual void ZerujDaneOprocz(const TVarRecArray& p_PominPola);

    // The object and field number a path leads to: "Self" (letter case ignored) gives
    // this object and -1; anything else nullptr.
    virtual TObiektBazowy* ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz);
    // The field object a path leads to (the object itself for -1); nullptr when none.
    virtual TPole* PoleONazwie(const QString& p_NazwaPola, bool p_Tworz);
    bool DajPoleONazwie(const QString& p_NazwaPola, TPole*& p_Pole, bool p_Tworz);
    // The value a path leads to, under the lock (WartoscWgSciezki).
    virtual Variant DajTrescWgSciezki(const QString& p_NazwaPola, bool p_PreferujTekst, bool p_SprawdzSciezke);

    virtual void PrzytnijPolaWgRozm(bool p_Trymuj);
    virtual void TrymujPolaTekstowe(bool p_PodobiektyTez);
    virtual void UsunZnakiSterujZPol(bool p_PodobiektyTez);
    // Here False and -1.
    virtual bool MaCechy(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                         TRozmiarLiter p_RozmLiter);
    virtual int16_t PorownajCechy(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                                  TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID);

    // Like KopiujDane without the locks and the self test; a context made here copies
    // only the fields of the common ancestor.
    virtual void KopiujDanePrzodkow(TPole* p_Pole, TKopierDanych* p_Kopier);
    // A new object of this class (with this object's parent when p_ZRodzicem) holding
    // a copy of the data; a failed copy frees it and passes the exception on.
    virtual TObiektBazowy* KlonujObiekt(bool p_ZRodzicem);

    // Whether data of the type named p_NazwaTypu (as found in a stream) can be read
    // into this object. Letter case is ignored.
    virtual bool MoznaCzytacDaneTypu(const QString& p_NazwaTypu);
    // Whether a document whose root element is p_NazwaKorzenia can be read into this
    // object: "T" + name or the name itself (MoznaCzytacDaneTypu), or for a record the
    // local part of the class's XML alias (ASCII case ignored).
    bool MoznaCzytacKorzenXML(const QString& p_NazwaKorzenia);

    // The data steps of records and lists (the form steps here:
    // readers_writers/object_base_forms.cpp).
    virtual int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) = 0;
    virtual void WykonajKopiowanie(TPole* p_Pole, TKopierDanych* p_Kopier) = 0;
    // Registers this object with the writer; records add their nested objects.
    virtual void DajObiektyDoZapisu(TZapisywaczDanych* p_Zapisywacz);
    virtual void WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz) = 0;
    virtual void WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) = 0;
    virtual void WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz) = 0;
    virtual void WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz) = 0;
    // The XML element of records and lists (forms/record_xml_*.cpp, forms/list_xml_*.cpp);
    // a class that supplies none raises the run time's abstract-call error here.
    virtual void WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu);
    virtual void WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu);

    // "?" / OpisTekstowy.
    QString OpisTekstowy() override;
    QString OpisTekstowyWide() override;

    // ---- Hooks answered by records and lists (object_base.cpp) ----
    // The number of the field holding exactly p_Pole (records); -1 here.
    virtual int16_t NrTegoPola(TPole* p_Pole);
    // The position of p_Obiekt in a list (lists); -1 here.
    virtual int32_t ZnajdzObiekt(TObiektBazowy* p_Obiekt);
    // Field object p_NrPola, created on demand (records); nullptr here.
    virtual TPole* GetPola(int16_t p_NrPola);
    // The text and Variant of field p_NrPola (records); empty text / nothing here.
    virtual QString GetTekstowo(int16_t p_NrPola);
    virtual void SetVariantowo(int16_t p_NrPola, const Variant& Wartosc);

    // ---- Views and descriptions (object_base.cpp; the two text forms:
    // readers_writers/object_base_forms.cpp) ----
    // The whole text form without indentation, with line ends, with every field that
    // has a value (also those not written by default); no lock, no has-value test.
    QByteArray JakoQVAnsiStringZChwilowymi(bool p_DaneDlaD2007);
    QString JakoStringZChwilowymi(bool p_DaneDlaD2007);
    // The whole text form with every field, indented by p_RozmiarAkap (0: 2).
    QString DrzewoObiektu(uint8_t p_RozmiarAkap);
    // Under the lock, PoleMaWartoscDoZapisu.
    bool SaJakiesDane(int16_t p_NrPola);
    // The path from p_OdObiektu (nullptr: the root) down to this object, e.g.
    // Pozycje[3].Adres; empty when p_OdObiektu is not above this object.
    QString DajSciezkeDoSiebie(TObiektBazowy* p_OdObiektu = nullptr, bool p_UzyjNazwEdyc = false,
                               const QString& p_Separator = QString(), bool p_BezIndeksow = false);

    // Path properties.
    QString GetTekstowoWgSciezki(const QString& p_Sciezka);
    void SetTekstowoWgSciezki(const QString& p_Sciezka, const QString& Wartosc);
    Variant GetVariantowoWgSciezki(const QString& p_Sciezka);
    // Raises QVException "%s: Błędna ścieżka : %s" for a path it cannot follow.
    void SetVariantowoWgSciezki(const QString& p_Sciezka, const Variant& Wartosc);

    // ---- Comparison (object_base.cpp) ----
    int16_t PorownajZObiektem(TObiektBazowy* p_Obiekt, TRodzajPorownPol p_RodzPorownPol, TRozmiarLiter p_RozmLiter,
                              uint32_t p_LocaleID, TTrybPorownRef p_TrybPorownRef);
    int16_t PorownajWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola, TRozmiarLiter p_RozmLiter,
                          uint32_t p_LocaleID, TPorownywaczDanych* p_Porownywacz = nullptr);
    int16_t PorownajOproczPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_PominPola, TRozmiarLiter p_RozmLiter,
                              uint32_t p_LocaleID, TPorownywaczDanych* p_Porownywacz = nullptr);

    // ---- Others (object_base.cpp) ----
    // CRC-32 (reflected 0xEDB88320, start 0xFFFFFFFF, no final inversion) of the whole
    // binary form; p_CzyZapisacPole (may be empty) selects the written fields
    // (readers_writers/object_base_forms.cpp).
    int32_t DajWyroznikObiektu(const TFunCzyZapisac& p_CzyZapisacPole = TFunCzyZapisac());
    // The visitor: p_FunWykonaj for this object and (through records and lists) the
    // tree below; with p_ReferencjeTez objects reached twice are visited once.
    bool Wykonaj(const TFunWykonaj& p_FunWykonaj, const MetaClass* p_DlaKlasy, bool p_ReferencjeTez);

protected:
    // Whole streams with this object as the root (readers_writers/object_base_forms.cpp).
    void WykonajZapisCalosci(TStream* Strumien, TZapisywaczDanych* Zapisywacz);
    void WykonajOdczytCalosci(TStream* Strumien, bool p_ANSI);
    void WykonajZapisCalosciTekstowy(TZapisywaczTekstu* Zapisywacz);
    void WykonajOdczytCalosciTekstowy(TStream* Strumien);

private:
    void ZwolnijReferencje();
    void Przylacz(TObiektBazowy* p_Rodzic);

    TObiektBazowy* FRodzic = nullptr;
    TListaPol FListaRef;
    bool FReferencjeZwolnione = false;

    friend struct TPole::MetaClass;
    friend void ZwolnijLinki(TObiektBazowy* p_ObiektBazowy);   // the class kernel's link routine
};

// Class of TObiektBazowy.
using TKlasaObiektu = const TObiektBazowy::MetaClass*;

// Holds an object's lock for a scope (nothing for nullptr).
class TBlokadaObiektu {
public:
    explicit TBlokadaObiektu(TObiektBazowy* p_Obiekt) : FObiekt(p_Obiekt)
    {
        if (FObiekt)
            FObiekt->ZablokujObiekt();
    }
    ~TBlokadaObiektu()
    {
        if (FObiekt)
            FObiekt->OdblokujObiekt();
    }
    TBlokadaObiektu(const TBlokadaObiektu&) = delete;
    TBlokadaObiektu& operator=(const TBlokadaObiektu&) = delete;

private:
    TObiektBazowy* FObiekt;
};

// The kernel's lookup of a class by name (nullptr: unknown), used by the type test of
// the readers. Until the class kernel installs its own, the run-time library's class
// registry answers.
using TFunJestKlasaONazwie = TClass (*)(const QString& p_NazwaKlasy);
extern TFunJestKlasaONazwie FunJestKlasaONazwie;
// The kernel's registration of a class by name (the first class under a name keeps
// it). Until the class kernel installs its own, the run-time library's registry takes
// the class when the name is free.
using TFunRejestrujKlase = void (*)(TClass p_Klasa);
extern TFunRejestrujKlase FunRejestrujKlase;
