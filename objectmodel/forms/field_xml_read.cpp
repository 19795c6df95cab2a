// Reading field values in the XML form.
//
// The reader's tokenizer delivers an attribute value as a quoted text and an element's
// text as tokens, so most fields read XML through their text form. The text fields,
// the dates and the string lists read it their own way.
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/date_fields.h"
#include "objectmodel/fields/int_list_field.h"
#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/xml_reader.h"
#include "platform/rtl/number_text.h"

#include <QScopeGuard>

namespace {

// The reader's encoding at Windows-1250 until the guard goes, also through a failure:
// the wide values are decoded by DekodujTrescXML, which goes by the field's history.
auto KodowanieWin1250(TOdczytywaczXML* p_Odczytywacz)
{
    // The encoding in force now is captured by value before it is switched, so the guard restores
    // the caller's setting; capturing it after the switch would restore Windows-1250 instead.
    auto przywroc = qScopeGuard(
        [p_Odczytywacz, kodowanie = p_Odczytywacz->KodowanieXML] { p_Odczytywacz->KodowanieXML = kodowanie; });
    p_Odczytywacz->KodowanieXML = tkxWin1250;
    return przywroc;
}

// Checks that the current token is c and steps past it; at the end of input the reported error is
// the unexpected end rather than a token mismatch.
void Wymagaj(TQVParser* p_Parser, char c)
{
    if (p_Parser->Token() == toEOF)
        p_Parser->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
    p_Parser->CheckToken(c);
    p_Parser->NextToken();
}

// True when the value is an attribute (a double- or single-quoted text) rather than the text of an
// element.
bool StoiNaWartosci(TOdczytywaczXML* p_Odczytywacz)
{
    const char token = p_Odczytywacz->Parser->Token();
    return token == toString || token == '\'';
}

}  // namespace

void TPole::WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz)
{
    // Fields without a reading of their own take the XML value through their text form.
    WczytajTekstowo(Strumien, Odczytywacz);
}

void TPoleString::WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz)
{
    // The base reading is called by name, so a field's own text reading is bypassed; the value is
    // then taken as text.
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
    // The named guard lives to the end of the method, so the ANSI text is read and decoded in
    // Windows-1250; an unnamed temporary would restore the encoding at once.
    const auto kodowanie = KodowanieWin1250(Odczytywacz);
    Wartosc = Odczytywacz->DekodujTrescXML(Odczytywacz->WczytajTekstAnsi());
}

void TPoleDateTimeBazowe::WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    // An attribute value is a quoted text; otherwise the element's text is read as one line.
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
        const auto kodowanie = KodowanieWin1250(Odczytywacz);
        Wartosc.SetText(Odczytywacz->DekodujTrescXML(Odczytywacz->WczytajTekstAnsi()));
        return;
    }
    // The hook is optional: without it, or without a current object, the list is read as not
    // having been textual.
    const bool byloTekstowe = FunPoleByloTekstowe && Odczytywacz->OdczObiekt &&
                              FunPoleByloTekstowe(Odczytywacz->OdczObiekt, Odczytywacz->OdczPole, Odczytywacz->OdczTunel);
    Odczytywacz->WczytajListeWideString(&Wartosc, p_NazwaObiektu, byloTekstowe);
}

void TPoleIntList::WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    TQVParser* parser = Odczytywacz->Parser;
    const TTypZapisuXML dialekt = Odczytywacz->TypZapisuXML;
    // Outside these dialects each value is its own element, <Name>value</Name>; a self-closing
    // element adds nothing.
    if (dialekt != tzxCelina && dialekt != tzxOSOZ && dialekt != tzxECS) {
        if (parser->Token() == '/') {
            parser->NextToken();
            Wymagaj(parser, '>');
            return;
        }
        Wymagaj(parser, '>');
        DodajWartosc(StrToInt(Odczytywacz->WczytajWiersz(false)));
        Wymagaj(parser, '<');
        Wymagaj(parser, '/');
        // The closing tag must name the same element as the opening one.
        if (parser->Token() != toSymbol || parser->TokenString() != p_NazwaObiektu)
            parser->ErrorFmt(QStringLiteral("Spodziewany symbol %s"), {p_NazwaObiektu});
        parser->NextToken();
        Wymagaj(parser, '>');
        return;
    }
    // The ECS dialect carries no position, so its value goes after the last one: a list of 3 gets
    // position 4.
    int64_t pozycja = int64_t(Rozmiar()) + 1;
    if (dialekt != tzxECS) {
        parser->CheckTokenSymbol(dialekt == tzxCelina ? QByteArrayLiteral("PozId") : QByteArrayLiteral("ItemId"));
        parser->NextToken();
        Wymagaj(parser, '=');
        parser->CheckToken(toInteger);
        pozycja = parser->TokenInt();
        // Positions count from 1: PozId=5 on a list of 3 grows it to 5 and sets index 4, while a
        // position within the size replaces that value.
        Odczytywacz->SprawdzPozycjeListy(pozycja, Rozmiar());
        // A position below 1 names no value.
        if (pozycja < 1)
            parser->ErrorFmt(QStringLiteral("przekroczono dopuszczalną pozycję na liście (%d)"), {pozycja});
        parser->NextToken();
    }
    parser->CheckTokenSymbol(QByteArrayLiteral("Txt"));
    parser->NextToken();
    Wymagaj(parser, '=');
    const int32_t wartosc = StrToInt(Odczytywacz->WczytajTekst());
    if (Rozmiar() < pozycja)
        UstawRozmiar(int32_t(pozycja), true);
    SetWartosci(int32_t(pozycja - 1), wartosc);
    // The attribute form of an item ends with '/>'.
    Wymagaj(parser, '/');
    Wymagaj(parser, '>');
}
