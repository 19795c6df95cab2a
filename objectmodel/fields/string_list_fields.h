#pragma once
// Fields whose value is a list of texts: TPoleStrList (a TStringList) and
// TPoleWideStrList (a TWideStringList). Both are persistent objects (TObiektBazowy), so
// they have the parent link, the whole-stream operations and the type test of the object
// base, and provide its data steps: has-value state (at least one line), clearing,
// comparison, copying and the binary and text forms.
//
// The list lives as long as the field: callers change its content (Wartosc, or
// ListaTekstow()) but never replace or free it.
//
// In a record, a field of the string-list kinds is declared as fkStrList / fkWideStrList;
// this unit makes these two classes the field classes of those kinds.
#include "objectmodel/core/object_base.h"
#include "platform/rtl/string_list.h"

#include <QString>
#include <cstdint>

// Implemented by the string-list fields (TPoleStrList, TPoleWideStrList): the record's
// typed accessors and line views reach their lists through it. The list belongs to the
// field; callers change its content but never replace or free it.
class IPoleListyTekstow {
public:
    virtual TStringList* ListaTekstow() = 0;

protected:
    virtual ~IPoleListyTekstow() = default;
};

// The field classes of the string-list kinds (fkStrList, fkWideStrList), as their unit
// announces them (TPoleStrList, TPoleWideStrList). The record maps the kinds to those
// classes itself; a property may name another TPole class as its declared class.
extern const TPole::MetaClass* KlasaPolaStrList;
extern const TPole::MetaClass* KlasaPolaWideStrList;

class TPoleStrList : public TObiektBazowy, public IPoleListyTekstow {
    TAVRIX_CLASS(TPoleStrList, TObiektBazowy)
public:
    using TObiektBazowy::TObiektBazowy;

    // The lines (unsorted, duplicates allowed).
    TStringList Wartosc;

    TStringList* ListaTekstow() override { return &Wartosc; }

    // Cleared list.
    void ZerujDane() override;
    // Whether the list has at least one line (the number is not used).
    bool PoleMaWartosc(int16_t p_NrPola) override;
    // False clears the list; True does nothing.
    void UstawMaWartoscPola(int16_t p_NrPola, bool Ma) override;
    // The list's text (every line followed by CR LF) / the text split into lines.
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& p_Wartosc) override;
    // The lines trimmed, the empty ones skipped, joined with ", ".
    QString OpisTekstowy() override;
    // Every line without the characters below 32 other than TAB, LF and CR.
    void UsunZnakiSterujZPol(bool p_PodobiektyTez) override;

    // More lines order after; equal counts: the first line that differs, by the text
    // order of the context's case mode and locale.
    int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    // The list cleared, then the source's lines appended.
    void WykonajKopiowanie(TPole* p_Pole, TKopierDanych* p_Kopier) override;
    // Index code of the line count, then each line as a Unicode string of the binary form
    // (UTF-8, or Windows-1250 under the writer's option 0x100, after NormalizujTekst).
    void WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    // Cleared, then the count (checked against what the stream can still give) and the lines.
    void WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // One indentation step deeper, a new line, the whole text as one Unicode text.
    void WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz) override;
    // One element per line, in the writer's dialect (ZapiszListeString).
    void WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu) override;
    // A UTF-8 quoted text decoded from UTF-8, anything else through WczytajTekst.
    void WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz) override;
    // A quoted value (an attribute): the whole text; else one item of the dialect.
    void WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu) override;
};

class TPoleWideStrList : public TObiektBazowy, public IPoleListyTekstow {
    TAVRIX_CLASS(TPoleWideStrList, TObiektBazowy)
public:
    using TObiektBazowy::TObiektBazowy;

    TWideStringList Wartosc;

    TStringList* ListaTekstow() override { return &Wartosc; }

    void ZerujDane() override;
    bool PoleMaWartosc(int16_t p_NrPola) override;
    void UstawMaWartoscPola(int16_t p_NrPola, bool Ma) override;
    // The list's text as UTF-8 bytes read as Windows-1250 characters (the legacy text
    // view of the wide fields), and back.
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& p_Wartosc) override;
    // A WideString Variant of the list's text / the Variant's WideString as the text.
    Variant PobierzJakoVariant() override;
    void UstawJakoVariant(const Variant& p_Wartosc) override;
    // The text trimmed of characters below 33, line feeds dropped, carriage returns as
    // blanks, runs of blanks reduced to one.
    QString OpisTekstowy() override;
    void UsunZnakiSterujZPol(bool p_PodobiektyTez) override;

    // As TPoleStrList with the wide order.
    int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    void WykonajKopiowanie(TPole* p_Pole, TKopierDanych* p_Kopier) override;
    // Each line always as UTF-8 (length code and bytes), without NormalizujTekst.
    void WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    void WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz) override;
    void WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu) override;
    // An 8-bit quoted text of a field that was a text field before: Windows-1250; any
    // other text: the reader's bytes through DekodujTrescUTF8.
    void WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz) override;
    // A quoted value (an attribute): the whole text; else one item of the dialect.
    void WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu) override;
};

// Start-up step of this unit (objectmodel/objectmodel_units.cpp): records map the
// string-list kinds to these classes (KlasaPolaStrList, KlasaPolaWideStrList).
void InicjujModulPolListTekstow();
void ZakonczModulPolListTekstow();
