#pragma once
// TObiekt: the persistent record of the object model, an object whose data are numbered
// fields.
//
// A class declares its fields as published indexed properties in its descriptor: the
// property's index is the field number, its name the field name and its kind the field
// class (fkString -> TPoleString, ...). Each field is written once, in a list macro that
// gives both the accessors and the descriptor rows (TAVRIX_POLA / TAVRIX_DEFINE_RECORD
// at the end of this header).
//
// A descendant numbers its own fields after all of its ancestors' fields.
//
// Each field lives in its own field object (a TPole, or a nested TObiektBazowy such as
// another record or a list) created on first write or request and owned by the record.
// Whether a simple field holds a value is one bit per field; an object field has a value
// when its object reports one, and carries no bit.
//
// The class-level field metadata (field class, name, maximum length, previous name, XML
// name, namespace, mask, written by default, ...) are virtual operations of the class
// (TObiekt::MetaClass): a class overrides any of them by declaring, before TAVRIX_CLASS,
//     struct MetaClass : TObiekt::MetaClass {
//         using TObiekt::MetaClass::MetaClass;
//         int16_t RozmPolaNr(int16_t NrPola) const override;
//     };
//
// Locking: every operation that reads or writes fields on behalf of a caller holds the
// object's lock (ZablokujObiekt/OdblokujObiekt, through TBlokadaObiektu); the steps it
// calls inside (ZapewnijPoleNr, ZastapObiektPola, PoleMaWartosc, PoleMaWartoscDoZapisu,
// UstawMaWartoscPola, the lookups by name) take none.
#include "objectmodel/core/object_base.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TStringList;
class TWideStringList;
class TObiekt;

// Form defaults of an XML namespace (fdxDefault stands for the process default).
enum TFormDefaultXML : uint8_t {
    fdxUnknown,
    fdxDefault,
    fdxQualified,
    fdxUnqualified,
};

// An order of fields in XML: field numbers.
using TTabKolPol = std::vector<int16_t>;
using PTabKolPol = const TTabKolPol*;

// Has-value bits: bit (n and 7) of byte (n shr 3), least significant bit first.
using TTabBajtow = std::vector<uint8_t>;

// Copy rule per field of the field-wise copies.
enum TTrybKopiowaniaPol : uint8_t {
    tkpZawsze,             // copy always: a source field without a value clears the target
    tkpGdyZrodloNiepuste,  // copy only fields that have a value in the source
    tkpGdyCelPusty,        // ... and only into target fields that have none
};

// The on-screen label of a field name: '_' becomes a blank, a blank goes before each
// capital that starts a word (lower-cased unless an acronym follows), ends trimmed.
// NazwaPolaNaEkran("NazwaPolaNaEkran") == "Nazwa pola na ekran".
QString NazwaPolaNaEkran(const QString& NazPola);

// The classes whose field table has been built so far (the class kernel registers them
// by name when it starts).
std::vector<TClass> KlasyZOpisemPol();

// Start-up step of this unit (objectmodel/objectmodel_units.cpp): hands the units below
// (the text readers, the integer list, paths) the record's answers.
void InicjujModulRekordu();
void ZakonczModulRekordu();

class TObiekt : public TObiektBazowy {
public:
    // One declared field of a class, as the class's property list gives it.
    struct TOpisPola {
        QString Nazwa;                   // empty: no field at this number
        TKlasaPola Typ = nullptr;        // the field class; nil: no field
        const TPublishedProp* Wlasciwosc = nullptr;
    };
    struct TOpisPolKlasy {
        std::vector<TOpisPola> Pola;  // by field number; the highest declared is the last
    };

    // Class-level operations, answered per class without an instance (record.cpp).
    struct MetaClass : TObiektBazowy::MetaClass {
        using TObiektBazowy::MetaClass::MetaClass;
        using TObiektBazowy::MetaClass::Create;

        // The class's virtual constructor: the object with the parent, then the pairs
        // (field, value) written by WpiszDane.
        virtual TObiekt* Create(const TVarRecArray& p_KtorePola, const TVarRecArray& p_JakieWartosci,
                                TObiektBazowy* p_ObiektRodzic) const;

        // The field class of field p_NrPola; nil when no property has that index.
        virtual TKlasaPola TypPolaNr(int16_t p_NrPola) const;
        // The field class of the field's previous definition (nil).
        virtual TKlasaPola PoprzTypPolaNr(int16_t NrPola) const;
        // -1: the highest field number (-1 without fields); others: the maximum length
        // of a text field, 0 = no limit.
        virtual int16_t RozmPolaNr(int16_t NrPola) const;
        // n >= 0: the property's name (empty: none); -1: the class name without its
        // first letter; other negative numbers: empty.
        QString NazwaPolaNr(int16_t NrPola) const override;
        // The field's previous name (empty).
        virtual QString PoprzNazwaPolaNr(int16_t NrPola) const;
        // The XML name of a field (NazwaPolaNr); Obiekt is the instance or nil.
        QString AliasXMLPolaNr(int16_t NrPola, TObiekt* Obiekt) const override;
        // The class's XML namespace and its preferred prefix (empty).
        virtual QString PrzestrzenNazwXML() const;
        virtual QString PrefPrzestrzNazwXML() const;
        virtual TFormDefaultXML ElemFormDefaultXML() const;
        virtual TFormDefaultXML AttrFormDefaultXML() const;
        // An output mask for the field's XML value (empty).
        virtual QString MaskaZapisuPolaNr(int16_t NrPola) const;
        // The number of the field with that name, letter case ignored; -1: none.
        int16_t NrPolaONazwie(const QString& NazwaPola) const override;
        // By a previous name / by an XML name (-1 here).
        virtual int16_t NrPolaOPoprzNazwie(const QString& NazwaPola) const;
        virtual int16_t NrPolaOAliasieXML(const QString& AliasXML, TObiekt* Obiekt) const;
        // Written by default (True).
        virtual bool PoleZapisywane(int16_t p_NrPola) const;
        // Required (False).
        virtual bool JestWymagane(int16_t p_NrPola) const;
        // Left out of XML when the writer skips such fields (False).
        virtual bool PominPoleWXML(int16_t p_NrPola, TZapisywaczXML* p_Zapisywacz) const;
        // Written as an XML attribute (False).
        virtual bool JestAtrybutem(int16_t p_NrPola) const;
        // The order of the fields in XML (nil: by number); p_OstElem the last index used.
        virtual PTabKolPol DajKolejnoscPolXML(int16_t& p_OstElem) const;
        virtual QString NazwaTypuFiltra() const;

        // NazwaPolaNaEkran(NazwaPolaNr(NrPola)).
        QString NazwaEdycjiPolaNr(int16_t NrPola) const override;
        // The class and field number a path leads to (see TObiekt::ObiektIPole);
        // raises QVException "%s: Błędna ścieżka : %s" for a parent step or a path that
        // goes on after a simple field.
        const TObiektBazowy::MetaClass* KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const override;

        // The highest field number this class and p_KlasaPola have in common (-1 when
        // their common ancestor is no record).
        int32_t OstPoleWspolPrzodka(TClass p_KlasaPola) const;
        // The sum of RozmPolaNr over the numbers; {-1} means every field.
        int32_t DajSumeRozmPol(const std::vector<int16_t>& p_KtorePola) const;
        // Whether the field was textual in its previous definition.
        bool PoleByloTekstowe(int16_t p_NrPola, bool p_PominNazwe) const;

        // The class's declared fields, indexed by number (built on first use).
        const TOpisPolKlasy& OpisPol() const;

    private:
        mutable std::atomic<const TOpisPolKlasy*> FOpisPol{nullptr};
    };

    TAVRIX_CLASS(TObiekt, TObiektBazowy)
public:
    TObiekt();
    explicit TObiekt(TObiektBazowy* p_ObiektRodzic);
    // Frees the field objects that are left when Free() did not run.
    ~TObiekt() override;

    // The class with its class-level operations.
    const MetaClass* Klasa() const { return static_cast<const MetaClass*>(ClassType()); }

    // Instance shortcuts of the class-level operations.
    TKlasaPola TypPolaNr(int16_t p_NrPola) const { return Klasa()->TypPolaNr(p_NrPola); }
    int16_t RozmPolaNr(int16_t NrPola) const { return Klasa()->RozmPolaNr(NrPola); }
    QString NazwaPolaNr(int16_t NrPola) const { return Klasa()->NazwaPolaNr(NrPola); }
    int16_t NrPolaONazwie(const QString& NazwaPola) const { return Klasa()->NrPolaONazwie(NazwaPola); }
    bool PoleZapisywane(int16_t p_NrPola) const { return Klasa()->PoleZapisywane(p_NrPola); }

    // ---- Field store (record.cpp) ----
    // True when field object n exists; with p_Tworz it is created (QVException
    // "%s: Błędny nr pola = %d w %s" for a number the class does not declare). No lock.
    bool ZapewnijPoleNr(int16_t n, bool p_Tworz);
    // Field object p_NrPola, created on demand; nil for a negative number. Locks.
    TPole* GetPola(int16_t p_NrPola) override;
    // Field object n when it exists (nothing is created, no lock); nil otherwise.
    TPole* IstniejacePole(int16_t n) const
    {
        return n >= 0 && size_t(n) < FPola.size() ? FPola[size_t(n)] : nullptr;
    }
    // Puts p_Pole into entry n directly (freeing the old object with p_ZwolnijStary):
    // nil clears the bit, an object field gets this object as its parent, a simple
    // field gets its bit set. The object already in that entry: nothing happens. A
    // negative n raises before anything changes. No lock.
    void ZastapObiektPola(int16_t n, TPole* p_Pole, bool p_ZwolnijStary);
    // The highest entry number (-1 when there are none).
    int16_t OstUzywanePole() const { return int16_t(FPola.size()) - 1; }
    // The number of the entry holding exactly p_Pole, searched from the top; -1: none.
    int16_t NrTegoPola(TPole* p_Pole) override;

    // ---- Has-value state, no lock (record.cpp) ----
    // n >= 0: False without a field object; an object field's own answer for -1; else
    // the bit. -1: any bit set, else any object field with a value.
    bool PoleMaWartosc(int16_t n) override;
    bool PoleMaWartoscDoZapisu(int16_t n) override;
    // n >= 0, False: bit cleared and field object n cleared; True: bit set unless n is
    // an object field. -1: ZerujDane. Other negative numbers: nothing.
    void UstawMaWartoscPola(int16_t n, bool p_Ma) override;

    // ---- Hooks (nothing here) ----
    // After ZapewnijPoleNr created field object n / after a write accessor changed n.
    virtual void PoUtworzeniuPola(int16_t /*n*/) {}
    virtual void PoZmianiePola(int16_t /*n*/) {}

    // ---- Typed accessors of the declared properties (record.cpp) ----
    // Reads give the value held in field object n, or the zero of the type when there
    // is none (nothing is created). Writes create the field object, store the value,
    // set or clear the has-value state and call PoZmianiePola.
    QString GetPoleString(int16_t n);
    void SetPoleString(int16_t n, const QString& Wartosc);  // empty: cleared, nothing created
    QString GetPoleWideString(int16_t n);
    void SetPoleWideString(int16_t n, const QString& Wartosc);  // always created
    QByteArray GetPoleRawByteString(int16_t n);
    void SetPoleRawByteString(int16_t n, const QByteArray& Wartosc);
    bool GetPoleBoolean(int16_t n);
    // A value above 1 raises QVException "błędna wartość boolean = %d" before anything.
    void SetPoleBoolean(int16_t n, int32_t Wartosc);
    uint8_t GetPoleByte(int16_t n);
    void SetPoleByte(int16_t n, uint8_t Wartosc);
    int16_t GetPoleSmallint(int16_t n);
    void SetPoleSmallint(int16_t n, int16_t Wartosc);
    uint16_t GetPoleWord(int16_t n);
    void SetPoleWord(int16_t n, uint16_t Wartosc);
    int32_t GetPoleInteger(int16_t n);
    void SetPoleInteger(int16_t n, int32_t Wartosc);
    uint32_t GetPoleCardinal(int16_t n);
    void SetPoleCardinal(int16_t n, uint32_t Wartosc);
    int64_t GetPoleInt64(int16_t n);
    void SetPoleInt64(int16_t n, int64_t Wartosc);
    // The four 8-byte floating readers are alike; the writer stores all 8 bytes.
    double GetPoleDouble(int16_t n);
    double GetPoleDateTime(int16_t n) { return GetPoleDouble(n); }
    double GetPoleDate(int16_t n) { return GetPoleDouble(n); }
    double GetPoleTime(int16_t n) { return GetPoleDouble(n); }
    void SetPoleDouble(int16_t n, double Wartosc);
    void SetPoleDateTime(int16_t n, double Wartosc) { SetPoleDouble(n, Wartosc); }
    void SetPoleDate(int16_t n, double Wartosc) { SetPoleDouble(n, Wartosc); }
    void SetPoleTime(int16_t n, double Wartosc) { SetPoleDouble(n, Wartosc); }
    // Pointer and reference: nil clears (no field object is created for nil). The
    // reference write keeps the targets' back-reference lists in step.
    TObiektBazowy* GetPoleWskObiektu(int16_t n);
    void SetPoleWskObiektu(int16_t n, TObiektBazowy* Wartosc);
    TObiektBazowy* GetPoleRefObiektu(int16_t n);
    void SetPoleRefObiektu(int16_t n, TObiektBazowy* Wartosc);
    // The list inside a string-list field (created when missing); changed in place.
    TStringList* GetPoleStrings(int16_t n);
    TWideStringList* GetPoleWideStrings(int16_t n);
    // A nested object or list field (created when missing), as its own class.
    template <class T>
    T* GetPoleObiekt(int16_t n)
    {
        return dynamic_cast<T*>(GetPola(n));
    }

    // ---- Text, Variant and line views of any field (record_views.cpp) ----
    // Reads: the field object's view when it exists and has a value, else empty
    // (Unassigned for the Variant). Writes: an empty value clears; a number the class
    // does not declare stores nothing and raises nothing; then PoZmianiePola.
    QString GetTekstowo(int16_t NrPola) override;
    void SetTekstowo(int16_t NrPola, const QString& Wartosc);
    QByteArray GetTekstowoAnsi(int16_t p_NrPola);
    void SetTekstowoAnsi(int16_t p_NrPola, const QByteArray& Wartosc);
    QString GetTekstowoWide(int16_t p_NrPola);
    void SetTekstowoWide(int16_t p_NrPola, const QString& Wartosc);
    Variant GetVariantowo(int16_t NrPola);
    // Empty: Empty, Null or an empty string.
    void SetVariantowo(int16_t NrPola, const Variant& Wartosc) override;
    // Line NrLinii (from 1) of the value; empty outside the lines. Writing appends empty
    // lines as needed and leaves the has-value state alone; lines below 1 are ignored.
    QString GetLiniaPola(int16_t NrPola, int32_t NrLinii);
    void SetLiniaPola(int16_t NrPola, int32_t NrLinii, const QString& Wartosc);
    QString GetLiniaPolaWide(int16_t NrPola, int32_t NrLinii);
    void SetLiniaPolaWide(int16_t NrPola, int32_t NrLinii, const QString& Wartosc);

    // ---- Lookup by name and path (record_views.cpp) ----
    // p_Nr := the number of the name (the field name / a previous name); the answer is
    // ZapewnijPoleNr(p_Nr, p_Tworz). No lock.
    virtual bool ZnajdzPoleONazwie(const QString& p_Nazwa, int16_t& p_Nr, bool p_Tworz);
    virtual bool ZnajdzPoleOPoprzNazwie(const QString& p_Nazwa, int16_t& p_Nr, bool p_Tworz);
    // By XML name, then name, then local name ('-' read as '_'), then previous local
    // name (p_PoprzNazwa True). No lock.
    virtual bool ZnajdzPoleXML(const QString& p_Nazwa, bool& p_PoprzNazwa, bool p_Tworz, int16_t& p_Nr);
    // The object holding the last field of a path and that field's number ("Self": this
    // object and -1; "^...": the parent; through nested objects and pointer targets).
    // nil for anything that does not resolve. Locks.
    TObiektBazowy* ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz) override;

    // ==== Operations completed in the object-model units built on this one ====
    // (initialisation, clearing, features, comparison, descriptions: record_operations.cpp;
    // ZerujDane: record.cpp)
    virtual TObiekt* WpiszDane(const TVarRecArray& p_KtorePola, const TVarRecArray& p_JakieWartosci);
    TObiekt* Inicjuj(const TVarRecArray& p_KtorePola, const TVarRecArray& p_JakieWartosci);
    void WpiszLubZeruj(int16_t p_NrPola, const QString& p_Wartosc);
    // Frees every field object and empties both arrays, under the lock.
    void ZerujDane() override;
    void ZerujDanePol(const TVarRecArray& p_KtorePola) override;
    void ZerujDaneOprocz(const TVarRecArray& p_PominPola) override;
    void ZerujPole(const QString& p_Sciezka) override;
    bool ZerujDanePolZDefWart();
    bool MaDefWartosc(TPole* p_Pole);
    bool PolaPusteOprocz(const std::vector<int16_t>& p_NryPol);
    void PrzytnijPolaWgRozm(bool p_Trymuj) override;
    void TrymujPola(const TVarRecArray& p_KtorePola);
    void TrymujPolaTekstowe(bool p_PodobiektyTez) override;
    void UsunZnakiSterujZPol(bool p_PodobiektyTez) override;
    bool PoleNrMaCeche(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter) override;
    bool PoleMaCeche(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter) override;
    int16_t PorownajPoleNrZCecha(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                 uint32_t p_LocaleID) override;
    int16_t PorownajPoleONazwieZCecha(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                      uint32_t p_LocaleID) override;
    bool MaCechy(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                 TRozmiarLiter p_RozmLiter) override;
    int16_t PorownajCechy(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                          TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) override;
    Variant DajJakoVariant(const QString& p_NazwaPola);
    QString WgMaski(int16_t p_NrPola, const QString& p_Maska, const QString& p_GdyPuste,
                    const TFormatSettings* p_FS);
    int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    int16_t WykonajPorownWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola,
                               TPorownywaczDanych* p_Porownywacz) override;
    int16_t WykonajPorownOproczPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_PominPola,
                                   TPorownywaczDanych* p_Porownywacz) override;
    QString OpisTekstowy() override;
    virtual QString OpisTekstowyPol(const std::vector<int16_t>& p_KtorePola);
    virtual QString OpisTekstowyOprocz(const std::vector<int16_t>& p_PominPola);
    int32_t DajWyroznikPol(const TVarRecArray& p_KtorePola);
    int32_t DajWyroznikOprocz(const TVarRecArray& p_KtorePola);
    bool OdwiedzObiekt(const TFunWykonaj& p_FunWykonaj, const TObiektBazowy::MetaClass* p_DlaKlasy, bool& p_Juz,
                       TOdwiedzoneObiekty* p_Odwiedzone) override;

    // (the binary and text records: forms/record_forms.cpp)
    void DajObiektyDoZapisu(TZapisywaczDanych* p_Zapisywacz) override;
    void WykonajZapis(TStream* p_Strumien, TZapisywaczDanych* p_Zapisywacz) override;
    void WykonajOdczyt(TStream* p_Strumien, TOdczytywaczDanych* p_Odczytywacz) override;
    void WykonajZapisTekstowy(TZapisywaczTekstu* p_Zapisywacz) override;
    void WykonajOdczytTekstowy(TOdczytywaczTekstu* p_Odczytywacz) override;
    // Consumes the value of a simple field the class does not know (text form).
    virtual void PominWartoscPola(const QString& p_NazwaPola, TOdczytywaczTekstu* p_Odczytywacz);

    // (the XML record: forms/record_xml_write.cpp, forms/record_xml_read.cpp)
    void WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu) override;
    void WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu) override;
    virtual void ZapiszWartoscPolaXML(TPole* p_Pole, TZapisywaczXML* p_Zapisywacz);
    virtual void WczytajIdPozycjiXML(TOdczytywaczXML* p_Odczytywacz);
private:
    // WykonajZapisXML's element, inside the writer's gathering.
    void ZapiszElementXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu);
public:

    // (copying, moving and plugging fields: record_copies.cpp)
    void WykonajKopiowanie(TPole* p_Pole, TKopierDanych* p_Kopier) override;
    void KopiujDanePol(TPole* p_Pole, const TVarRecArray& p_KtorePola, TTrybKopiowaniaPol p_TrybKopiowania);
    void KopiujDaneOprocz(TPole* p_Pole, const TVarRecArray& p_PominPola, TTrybKopiowaniaPol p_TrybKopiowania);
    void KopiujDaneKlas(TPole* p_Pole, const std::vector<const MetaClass*>& p_KtoreKlasy);
    void PrzepiszDane(TObiektBazowy* p_Obiekt, const TVarRecArray& p_ZPol, const TVarRecArray& p_DoPol,
                      TTrybKopiowaniaPol p_TrybKopiowania);
    void PrzepnijLubKopiuj(TObiekt* p_ObiektZrodlowy, int16_t p_IDPolaSkad, int16_t p_IDPolaGdzie);
    void WepnijPole(int16_t p_NrPola, TPole* p_Pole, TObiektBazowy*& p_PoprzRodzic);
    TPole* WypnijPole(int16_t p_NrPola, TObiektBazowy* p_RodzicPola);
    QString JakoStringPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, bool p_ZChwilowymi);
    QString JakoStringPoWpieciu(const std::vector<int16_t>& p_PodKtorePola, const std::vector<TPole*>& p_CoWpiac,
                                bool p_ZChwilowymi);
    QByteArray JakoQVAnsiStringPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, bool p_ZChwilowymi);
    QByteArray JakoQVAnsiStringPoWpieciu(const std::vector<int16_t>& p_PodKtorePola,
                                         const std::vector<TPole*>& p_CoWpiac, bool p_ZChwilowymi);
    void WykonajPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, const std::function<void()>& p_Proc);
    void WykonajPoWpieciu(const std::vector<int16_t>& p_PodKtorePola, const std::vector<TPole*>& p_CoWpiac,
                          const std::function<void()>& p_Proc);

    // ---- Inspection ----
    const TListaPol& TablicaPol() const { return FPola; }
    const TTabBajtow& BityMaWartosc() const { return FMaWartosc; }

protected:
    // The has-value bit of n (False beyond the array or for a negative n).
    bool BitMaWartosc(int16_t n) const
    {
        return n >= 0 && size_t(n) >> 3 < FMaWartosc.size() && (FMaWartosc[size_t(n) >> 3] & (1u << (n & 7))) != 0;
    }
    // Sets (enlarging the array) or clears (nothing beyond the array) the bit of n.
    void UstawBitMaWartosc(int16_t n, bool p_Ma);
    // Whether field object p_Pole is an object field (a TObiektBazowy).
    static bool JestPolemObiektowym(const TPole* p_Pole);
    // Frees every field object from the highest entry down, each entry emptied before
    // its object is freed; the array keeps its length.
    void ZwolnijObiektyPol();

    TListaPol FPola;
    TTabBajtow FMaWartosc;

private:
    template <class F>
    F* PoleDoZapisu(int16_t n);
};

// Class of TObiekt.
using TKlasaTObiekt = const TObiekt::MetaClass*;

// ---- Declaring the fields of a record ----
// Each field is written once, in a list macro next to the class; the list gives the
// accessors, the field-number enumerators and the descriptor rows, so the three cannot
// disagree:
//
//     // header (each line of the list but the last ends in a backslash)
//     #define TOSOBA_POLA(P)
//         P(0, Nazwisko, String)
//         P(1, Wiek, Integer)
//         P(2, Adres, Object, TAdres)
//         P(3, Szef, RefObiektu, TOsoba)
//     class TOsoba : public TObiekt {
//         TAVRIX_CLASS(TOsoba, TObiekt)
//     public:
//         using TObiekt::TObiekt;
//         TAVRIX_POLA(TOSOBA_POLA)   // Nazwisko()/SetNazwisko(v), ..., pNazwisko = 0, ...
//     };
//     // .cpp
//     TAVRIX_DEFINE_RECORD(TOsoba, "Osoby", TOSOBA_POLA)
//
// An entry is P(number, name, kind[, class]); the kind is the TFieldKind without "fk"
// (the TAVRIX_POLE_AKC_<kind> rows below; another word fails to compile there).
// The class is required for Object (the accessor answers it), optional for RefObiektu
// and WskObiektu; string lists and objects are read only, and their rows say so.
// Published properties that are no fields follow the list in TAVRIX_DEFINE_RECORD as
// TPublishedProp rows.
// The kinds whose accessor only reads (the list or object is changed in place).
constexpr bool PoleBezZapisu(TFieldKind p_Rodzaj)
{
    return p_Rodzaj == fkStrList || p_Rodzaj == fkWideStrList || p_Rodzaj == fkObject;
}

#define TAVRIX_POLA(Lista)     \
    Lista(TAVRIX_POLE_AKCESOR_) \
    enum : int16_t { Lista(TAVRIX_POLE_NUMER_) };

#define TAVRIX_DEFINE_RECORD(Self, Unit, Lista, ...) \
    TAVRIX_DEFINE_CLASS(Self, Unit, Lista(TAVRIX_POLE_WIERSZ_) __VA_ARGS__)

#define TAVRIX_POLE_AKCESOR_(Nr, Name, Kind, ...) TAVRIX_POLE_AKC_##Kind(Nr, Name __VA_OPT__(, ) __VA_ARGS__)
#define TAVRIX_POLE_NUMER_(Nr, Name, ...) p##Name = Nr,
#define TAVRIX_POLE_WIERSZ_(Nr, Name, Kind, ...)                                      \
    TPublishedProp{Nr, #Name, fk##Kind, TClassFn(__VA_OPT__(&ClassOf<__VA_ARGS__>)), \
                   PoleBezZapisu(fk##Kind)},

#define TAVRIX_POLE_AKC_String(Nr, Name) TAVRIX_POLE_ZAPIS_(String, Name, Nr)
#define TAVRIX_POLE_AKC_WideString(Nr, Name) TAVRIX_POLE_ZAPIS_(WideString, Name, Nr)
#define TAVRIX_POLE_AKC_RawByteString(Nr, Name) TAVRIX_POLE_ZAPIS_(RawByteString, Name, Nr)
#define TAVRIX_POLE_AKC_Boolean(Nr, Name) TAVRIX_POLE_ZAPIS_(Boolean, Name, Nr)
#define TAVRIX_POLE_AKC_Byte(Nr, Name) TAVRIX_POLE_ZAPIS_(Byte, Name, Nr)
#define TAVRIX_POLE_AKC_Smallint(Nr, Name) TAVRIX_POLE_ZAPIS_(Smallint, Name, Nr)
#define TAVRIX_POLE_AKC_Word(Nr, Name) TAVRIX_POLE_ZAPIS_(Word, Name, Nr)
#define TAVRIX_POLE_AKC_Integer(Nr, Name) TAVRIX_POLE_ZAPIS_(Integer, Name, Nr)
#define TAVRIX_POLE_AKC_Cardinal(Nr, Name) TAVRIX_POLE_ZAPIS_(Cardinal, Name, Nr)
#define TAVRIX_POLE_AKC_Int64(Nr, Name) TAVRIX_POLE_ZAPIS_(Int64, Name, Nr)
#define TAVRIX_POLE_AKC_Double(Nr, Name) TAVRIX_POLE_ZAPIS_(Double, Name, Nr)
#define TAVRIX_POLE_AKC_DateTime(Nr, Name) TAVRIX_POLE_ZAPIS_(DateTime, Name, Nr)
#define TAVRIX_POLE_AKC_Date(Nr, Name) TAVRIX_POLE_ZAPIS_(Date, Name, Nr)
#define TAVRIX_POLE_AKC_Time(Nr, Name) TAVRIX_POLE_ZAPIS_(Time, Name, Nr)
#define TAVRIX_POLE_AKC_StrList(Nr, Name) TAVRIX_POLE_ODCZYT_(Strings, Name, Nr)
#define TAVRIX_POLE_AKC_WideStrList(Nr, Name) TAVRIX_POLE_ODCZYT_(WideStrings, Name, Nr)
#define TAVRIX_POLE_AKC_RefObiektu(Nr, Name, ...) TAVRIX_POLE_ZAPIS_(RefObiektu, Name, Nr)
#define TAVRIX_POLE_AKC_WskObiektu(Nr, Name, ...) TAVRIX_POLE_ZAPIS_(WskObiektu, Name, Nr)
#define TAVRIX_POLE_AKC_Object(Nr, Name, Type) TAVRIX_POLE_OBIEKT_(Type, Name, Nr)

// The accessors of one entry; only the list uses them, so accessors and rows stay in step.
#define TAVRIX_POLE_ZAPIS_(Kind, Name, Nr)           \
    auto Name() { return GetPole##Kind(Nr); }        \
    template <class V>                               \
    void Set##Name(const V& Wartosc)                 \
    {                                                \
        SetPole##Kind(Nr, Wartosc);                  \
    }
#define TAVRIX_POLE_ODCZYT_(Kind, Name, Nr) \
    auto Name() { return GetPole##Kind(Nr); }
#define TAVRIX_POLE_OBIEKT_(Type, Name, Nr) \
    Type* Name() { return GetPoleObiekt<Type>(Nr); }
