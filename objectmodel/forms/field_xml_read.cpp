// Reading field values in the XML form.
//
// The reader's tokenizer delivers an attribute value as a quoted text and an element's
// text as tokens, so most fields read XML through their text form. The text fields,
// the dates and the string lists read it their own way.
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/date_fields.h"
#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/forms/parser.h"
#include "objectmodel/forms/xml_reader.h"

namespace {

// Holds the reader's encoding at Windows-1250 for a scope, also through a failure: the
// wide values are decoded by DekodujTrescXML, which goes by the field's history.
class TKodowanieWin1250 {
public:
    explicit TKodowanieWin1250(TOdczytywaczXML* p_Odczytywacz)
        : FOdczytywacz(p_Odczytywacz), FPoprzednie(p_Odczytywacz->KodowanieXML)
    {
        FOdczytywacz->KodowanieXML = tkxWin1250;
    }
    ~TKodowanieWin1250() { FOdczytywacz->KodowanieXML = FPoprzednie; }
    TKodowanieWin1250(const TKodowanieWin1250&) = delete;
    TKodowanieWin1250& operator=(const TKodowanieWin1250&) = delete;

private:
    TOdczytywaczXML* FOdczytywacz;
    TTypKodowaniaXML FPoprzednie;
};

bool StoiNaWartosci(TOdczytywaczXML* p_Odczytywacz)
{
    const char token = p_Odczytywacz->Parser->Token();
    return token == toString || token == '\'';
}

}  // namespace

void TPole::WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz)
{
    WczytajTekstowo(Strumien, Odczytywacz);
}

void TPoleString::WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    Wartosc = Odczytywacz->WczytajTekst();
}

void TPoleRawByteString::WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    UstawJakoString(Odczytywacz->WczytajTekst());
}

void TPoleWideString::WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TKodowanieWin1250 kodowanie(Odczytywacz);
    Wartosc = Odczytywacz->DekodujTrescXML(Odczytywacz->WczytajTekstAnsi());
}

void TPoleDateTimeBazowe::WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    const QString tekst = StoiNaWartosci(Odczytywacz) ? Odczytywacz->WczytajTekst() : Odczytywacz->WczytajWiersz(false);
    Wartosc = TekstXMLNaWartosc(tekst);
}

void TPoleStrList::WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    if (StoiNaWartosci(Odczytywacz))
        Wartosc.SetText(Odczytywacz->WczytajTekst());
    else
        Odczytywacz->WczytajListeString(&Wartosc, p_NazwaObiektu);
}

void TPoleWideStrList::WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    if (StoiNaWartosci(Odczytywacz)) {
        TKodowanieWin1250 kodowanie(Odczytywacz);
        Wartosc.SetText(Odczytywacz->DekodujTrescXML(Odczytywacz->WczytajTekstAnsi()));
        return;
    }
    const bool byloTekstowe = FunPoleByloTekstowe && Odczytywacz->OdczObiekt &&
                              FunPoleByloTekstowe(Odczytywacz->OdczObiekt, Odczytywacz->OdczPole, Odczytywacz->OdczTunel);
    Odczytywacz->WczytajListeWideString(&Wartosc, p_NazwaObiektu, byloTekstowe);
}
