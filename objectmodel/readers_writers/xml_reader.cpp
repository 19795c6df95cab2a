/*
 * Reads the XML form on top of the text reader, with the tokenizer switched to XML mode.
 * WczytajNaglowekXML runs first: it passes a byte-order mark, comments, DOCTYPE and instructions,
 * and stores the declared encoding in KodowanieXML, which Przekoduj applies to every value read.
 * WczytajTrescPodpola gathers element text, CDATA and nested elements, recursing once for each
 * nested element. References are kept as identifiers, each holding a 1-based entry in
 * FIdentyfikatory. KorygujReferencje resolves them after reading and then frees the objects queued
 * in FDoZwolnienia.
 */
#include "objectmodel/readers_writers/xml_reader.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/readers_writers/parser.h"
#include "platform/os/codepages.h"
#include "platform/rtl/string_list.h"

#include <QStringDecoder>
#include <climits>

TAVRIX_DEFINE_CLASS(TOdczytywaczXML, "TypyPolBazowe")

namespace {

bool SamoASCII(const QByteArray& p_Bajty)
{
    // Any byte from 0x80 up sets the top bit of the OR. An empty array counts as ASCII.
    uint8_t lub = 0;
    for (const char c : p_Bajty)
        lub |= uint8_t(c);
    return lub < 0x80;
}

// Strict UTF-8; False when the bytes are not UTF-8.
bool DekodujUTF8(const QByteArray& p_Bajty, QString& p_Tekst)
{
    // A leading byte-order mark stays in the text as a character instead of being dropped.
    QStringDecoder dekoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    p_Tekst = dekoder.decode(p_Bajty);
    return !dekoder.hasError();
}

// Valid UTF-8 with at least one multi-byte sequence.
bool UTF8ZWielobajtowymi(const QByteArray& p_Bajty)
{
    QString tekst;
    return !SamoASCII(p_Bajty) && DekodujUTF8(p_Bajty, tekst);
}

void UsunKonceLinii(QByteArray& p_Bajty)
{
    // Line ends are dropped, not turned into blanks: "a\r\nb" becomes "ab".
    if (p_Bajty.contains('\r') || p_Bajty.contains('\n'))
        p_Bajty.removeIf([](char c) { return c == '\r' || c == '\n'; });
}

// Holds the reader's encoding for a scope and gives the old one back, also on failure.
class TKodowanieNaCzas {
public:
    TKodowanieNaCzas(TOdczytywaczXML* p_Odczytywacz, TTypKodowaniaXML p_Kodowanie)
        : FOdczytywacz(p_Odczytywacz), FPoprzednie(p_Odczytywacz->KodowanieXML)
    {
        FOdczytywacz->KodowanieXML = p_Kodowanie;
    }
    ~TKodowanieNaCzas() { FOdczytywacz->KodowanieXML = FPoprzednie; }
    TKodowanieNaCzas(const TKodowanieNaCzas&) = delete;
    TKodowanieNaCzas& operator=(const TKodowanieNaCzas&) = delete;

private:
    TOdczytywaczXML* FOdczytywacz;
    TTypKodowaniaXML FPoprzednie;
};

}  // namespace

TOdczytywaczXML::TOdczytywaczXML(TStream* p_Stream) : TOdczytywaczTekstu(p_Stream)
{
    // The base constructor has already read the first token in the ordinary mode;
    // WczytajNaglowekXML counts on that.
    Parser->SetXMLMode(true);
}

TOdczytywaczXML::TOdczytywaczXML(TStream* p_Stream, TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania,
                                 TBlednyUTF8Event p_OnBlednyUTF8)
    : TOdczytywaczXML(p_Stream)
{
    TypZapisuXML = p_TypZapisu == tzxDomyslny ? DomyslnyTypZapisuXML : p_TypZapisu;
    KodowanieXML = p_TypKodowania;
    OnBlednyUTF8 = std::move(p_OnBlednyUTF8);
}

TOdczytywaczXML::~TOdczytywaczXML()
{
    // Objects still queued are freed even when KorygujReferencje never ran, for example after a
    // parser error.
    ZwolnijOdlozone();
}

// ---- small steps ------------------------------------------------------------------

void TOdczytywaczXML::SprawdzKoniec()
{
    // This is checked before each CheckToken, so the end of input is reported as such rather than
    // as a wrong token.
    if (Parser->Token() == toEOF)
        Parser->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
}

void TOdczytywaczXML::Wymagaj(char c)
{
    SprawdzKoniec();
    Parser->CheckToken(c);
    Parser->NextToken();
}

// ---- document -----------------------------------------------------------------------

void TOdczytywaczXML::WczytajNaglowekXML()
{
    if (Parser->Token() != '<') {
        // The first token was read in the ordinary mode: a byte-order mark, blanks or
        // stray text before the first '<' are skipped; UTF-16 is refused.
        if (uint8_t(Parser->Token()) > 253)
            Parser->Error(QStringLiteral("Wykryto format UTF16 (nie jest wspierany)"));
        // The parser is in XML mode from here on, so the '<' is read as a token of its own.
        Parser->SkipTextUpTo('<');
        Parser->NextToken();
    }
    for (;;) {
        // Each declaration, comment or instruction before the root starts with '<'. Any other
        // token after it is the root element's name, left current for the caller.
        Wymagaj('<');
        SprawdzKoniec();
        switch (Parser->Token()) {
        case '!':
            Parser->NextToken();
            PominKomentarzLubDOCTYPE();
            break;
        case '?':
            Parser->NextToken();
            // Only an instruction named xml, in any letter case, is read for its encoding.
            if (Parser->TokenSymbolIs(QByteArrayLiteral("xml")))
                WczytajTypKodowaniaTekstu();
            else
                PominInstrPrzetwarzania();
            break;
        default:
            return;  // the root element's name
        }
    }
}

void TOdczytywaczXML::WczytajTypKodowaniaTekstu()
{
    Parser->NextToken();
    // Pseudo-attributes are read up to '?'. The value of version is skipped, encoding sets
    // KodowanieXML (a name mapped to tkxDomyslny means UTF-8), and any other token is passed one
    // at a time.
    while (Parser->Token() != '?') {
        SprawdzKoniec();
        if (Parser->TokenSymbolIs(QByteArrayLiteral("version"))) {
            Parser->NextToken();
            Wymagaj('=');
            PominTekstAnsi();
        } else if (Parser->TokenSymbolIs(QByteArrayLiteral("encoding"))) {
            Parser->NextToken();
            Wymagaj('=');
            const TTypKodowaniaXML kodowanie = KodowanieXMLONazwie(WczytajTekstAnsi());
            KodowanieXML = kodowanie == tkxDomyslny ? tkxUTF8 : kodowanie;
        } else {
            Parser->NextToken();
        }
    }
    Wymagaj('?');
    Wymagaj('>');
}

void TOdczytywaczXML::PominKomentarzLubDOCTYPE()
{
    SprawdzKoniec();
    // DOCTYPE is matched in exact case. Anything else must open a comment with two dashes.
    if (Parser->Token() == toSymbol && Parser->TokenString() == "DOCTYPE") {
        PominDOCTYPE();
        return;
    }
    Parser->CheckToken('-');
    if (Parser->ReadNextChar() != '-')
        Parser->ErrorFmt(QStringLiteral("Spodziewany znak %x"), {int32_t('-')});
    PominDoKoncaKomentarza();
    Parser->NextToken();
}

void TOdczytywaczXML::PominDoKoncaKomentarza()
{
    // Up to "--" followed by '>'; the end of input raises.
    for (;;) {
        // SkipTextUpTo stops before the dash, which the inner loop then counts. "a--->" ends at 3
        // dashes and '>', while "->" or "-x" goes on searching.
        Parser->SkipTextUpTo('-');
        int32_t kreski = 0;
        char c;
        while ((c = Parser->ReadNextChar()) == '-')
            ++kreski;
        if (c == '>' && kreski >= 2)
            return;
    }
}

void TOdczytywaczXML::PominDoKoncaInstrukcji()
{
    // Up to the first '?' followed by '>': a '?' alone belongs to the instruction.
    for (;;) {
        Parser->SkipTextUpTo('?');
        char c;
        while ((c = Parser->ReadNextChar()) == '?') {
        }
        if (c == '>')
            return;
    }
}

void TOdczytywaczXML::PominLiteralDTD()
{
    // Read by characters: a literal may hold anything but its own quote, '<' and '>'
    // included, which the tokenizer's text would stop at.
    char c;
    // Blanks (bytes up to 32) before the literal are passed. A zero byte stops the loop and, not
    // being a quote, raises.
    do {
        c = Parser->ReadNextChar();
    } while (c != 0 && uint8_t(c) <= 32);
    if (c != '"' && c != '\'')
        Parser->Error(QStringLiteral("Spodziewany tekst"));
    // Everything up to the same quote is skipped, so the other kind of quote may stand inside;
    // ReadNextChar then consumes the closing quote.
    Parser->SkipTextUpTo(c);
    Parser->ReadNextChar();
}

void TOdczytywaczXML::PominDOCTYPE()
{
    // The name, an optional external identifier (SYSTEM and a literal, or PUBLIC and two
    // literals, in either quotes), an optional internal subset, then '>'.
    Parser->NextToken();
    SprawdzKoniec();
    Parser->CheckToken(toSymbol);
    Parser->NextToken();
    SprawdzKoniec();
    if (Parser->Token() == toSymbol) {
        int32_t literaly = 0;
        // The keyword's case must match. SYSTEM has one literal and PUBLIC two; any other symbol
        // raises.
        if (Parser->TokenString() == "SYSTEM")
            literaly = 1;
        else if (Parser->TokenString() == "PUBLIC")
            literaly = 2;
        else
            Parser->ErrorFmt(QStringLiteral("Spodziewany symbol %s"), {QByteArrayLiteral("SYSTEM")});
        for (int32_t i = 0; i < literaly; ++i)
            PominLiteralDTD();
        Parser->NextToken();
        SprawdzKoniec();
    }
    if (Parser->Token() == '[') {
        PominPodzbiorDTD();
        Parser->NextToken();
    }
    Wymagaj('>');
}

void TOdczytywaczXML::PominPodzbiorDTD()
{
    // Up to the ']' that closes it. A ']' in a literal, a comment or a processing
    // instruction belongs to them.
    for (;;) {
        // This stops before ']', a quote or '<', and the stop character is then read.
        Parser->SkipTextUpToAny("]\"'<");
        char c = Parser->ReadNextChar();
        if (c == ']')
            return;
        if (c == '"' || c == '\'') {
            Parser->SkipTextUpTo(c);
            Parser->ReadNextChar();
            continue;
        }
        // '<': a declaration (whose literals the loop passes over), a comment or an
        // instruction.
        c = Parser->ReadNextChar();
        if (c == '?') {
            PominDoKoncaInstrukcji();
        } else if (c == '!') {
            if (Parser->ReadNextChar() == '-') {
                if (Parser->ReadNextChar() != '-')
                    Parser->ErrorFmt(QStringLiteral("Spodziewany znak %x"), {int32_t('-')});
                PominDoKoncaKomentarza();
            }
        } else if (c == ']') {
            return;
        } else if (c == '"' || c == '\'') {
            Parser->SkipTextUpTo(c);
            Parser->ReadNextChar();
        }
    }
}

QByteArray TOdczytywaczXML::WczytajInstrPrzetwarzania()
{
    SprawdzKoniec();
    // The text starts with the instruction's target, which is the current token.
    QByteArray tekst = Parser->TokenString();
    // Up to the first "?>": a '?' alone belongs to the text.
    for (;;) {
        tekst += Parser->ReadTextUpTo('?');
        int32_t pytajniki = 0;
        char c;
        while ((c = Parser->ReadNextChar()) == '?')
            ++pytajniki;
        if (c == '>') {
            tekst.append(pytajniki - 1, '?');
            break;
        }
        tekst.append(pytajniki, '?');
        tekst.append(c);
    }
    Parser->NextToken();
    return tekst;
}

void TOdczytywaczXML::PominInstrPrzetwarzania()
{
    SprawdzKoniec();
    Parser->CheckToken(toSymbol);
    PominDoKoncaInstrukcji();
    Parser->NextToken();
}

// ---- values -------------------------------------------------------------------------

QByteArray TOdczytywaczXML::WczytajTekstAnsi()
{
    SprawdzKoniec();
    QByteArray wartosc;
    // In XML mode an apostrophe is a token of its own. A single-quoted value is therefore read as
    // raw characters up to the closing apostrophe, which ReadNextChar then consumes.
    if (Parser->Token() == '\'') {
        wartosc = Parser->ReadTextUpTo('\'');
        Parser->ReadNextChar();
    } else {
        Parser->CheckToken(toString);
        wartosc = Parser->TokenString();
    }
    Parser->NextToken();
    UsunKonceLinii(wartosc);
    return wartosc;
}

void TOdczytywaczXML::PominTekstAnsi()
{
    SprawdzKoniec();
    if (Parser->Token() == '\'') {
        Parser->SkipTextUpTo('\'');
        Parser->ReadNextChar();
    } else {
        Parser->CheckToken(toString);
    }
    Parser->NextToken();
}

QString TOdczytywaczXML::WczytajTekst()
{
    // The bytes are first decoded by the document's encoding and then passed to DekodujTekstXML.
    return DekodujTekstXML(Przekoduj(WczytajTekstAnsi()));
}

QString TOdczytywaczXML::Przekoduj(const QByteArray& p_Bajty)
{
    switch (KodowanieXML) {
    case tkxUTF8: {
        if (SamoASCII(p_Bajty))
            return QString::fromLatin1(p_Bajty);
        QString tekst;
        if (DekodujUTF8(p_Bajty, tekst))
            return tekst;
        // The handler may supply a replacement by setting obsluzony. Otherwise the bytes raise,
        // and since ErrorFmt never returns, no case falls through.
        if (OnBlednyUTF8) {
            bool obsluzony = false;
            tekst.clear();
            OnBlednyUTF8(this, p_Bajty, obsluzony, tekst);
            if (obsluzony)
                return tekst;
        }
        Parser->ErrorFmt(QStringLiteral("błędna wartość UTF-8: \"%s\""), {p_Bajty});
    }
    case tkxISO88592:
        return Win1250NaString(ISO88592NaWin1250(p_Bajty));
    case tkxWin1251:
        return CodePageToUnicode(p_Bajty, CP_WINDOWS1251);
    case tkxISO88591:
        // Written in 28591; read as 1250 it would turn ñ into ń.
        return CodePageToUnicode(p_Bajty, CP_ISO8859_1);
    default:
        // Any other encoding, Windows-1250 included, is read as Windows-1250.
        return Win1250NaString(p_Bajty);
    }
}

QString TOdczytywaczXML::DekodujTrescXML(const QByteArray& p_Bajty)
{
    // With no FunPoleByloTekstowe installed, or no object being read, the field has no history and
    // the bytes take the UTF-8 path.
    const bool byloTekstowe =
        FunPoleByloTekstowe && OdczObiekt && FunPoleByloTekstowe(OdczObiekt, OdczPole, OdczTunel);
    // A field that was textual before keeps the document's encoding unless the bytes are UTF-8
    // with a multi-byte sequence. Everything else goes through UTF-8 with its Windows-1250
    // fallback.
    if (byloTekstowe && !UTF8ZWielobajtowymi(p_Bajty))
        return DekodujTekstXML(Przekoduj(p_Bajty));
    return DekodujTekstXML(DekodujTrescUTF8(p_Bajty));
}

QString TOdczytywaczXML::WczytajWiersz(bool p_Dekoduj)
{
    // A tag straight after the last one means there is no text, and the tokenizer is left
    // untouched.
    if (Parser->Token() == '<')
        return QString();
    SprawdzKoniec();
    QByteArray bajty = Parser->TokenString();
    // The rest of the run up to '<' is appended to the text token, so the whole text between tags
    // is kept; NextToken then reads the '<'.
    bajty += Parser->ReadTextUpTo('<');
    Parser->NextToken();
    return p_Dekoduj ? DekodujTrescXML(bajty) : DekodujTekstXML(Przekoduj(bajty));
}

QString TOdczytywaczXML::WczytajCDATA()
{
    // This is entered at the '[' of "<![". The CDATA symbol and a second '[' must follow.
    Parser->NextToken();
    SprawdzKoniec();
    Parser->CheckTokenSymbol(QByteArrayLiteral("CDATA"));
    Parser->NextToken();
    SprawdzKoniec();
    Parser->CheckToken('[');
    // Up to the last two brackets of a run followed by '>'; ReadNextChar raises at the
    // end of input.
    QByteArray tekst;
    for (;;) {
        tekst += Parser->ReadTextUpTo(']');
        int32_t nawiasy = 0;
        char c;
        while ((c = Parser->ReadNextChar()) == ']')
            ++nawiasy;
        // A run of two or more ']' followed by '>' ends the section, and only the brackets before
        // its last two are text: "a]]]>" yields "a]".
        if (c == '>' && nawiasy >= 2) {
            tekst.append(nawiasy - 2, ']');
            break;
        }
        tekst.append(nawiasy, ']');
        tekst.append(c);
    }
    Parser->NextToken();
    // CDATA is only recoded, not passed to DekodujTekstXML, so its text is taken as written.
    return Przekoduj(tekst);
}

QString TOdczytywaczXML::WczytajTrescPodpola(const QByteArray& p_NazPola, bool p_Dekoduj)
{
    SprawdzKoniec();
    // Each nested element recurses through this method under its own TZaglebienie.
    TZaglebienie zaglebienie(this);
    // With a name, the caller has read the element's start tag and only its content is returned.
    // With no name, the current token follows a nested '<' and the whole element is rebuilt as
    // text.
    const bool zagniezdzony = p_NazPola.isEmpty();
    QByteArray nazwa = p_NazPola;
    QString wynik;
    auto dekodujWartosc = [this, p_Dekoduj](const QByteArray& b) {
        return p_Dekoduj ? DekodujTrescXML(b) : DekodujTekstXML(Przekoduj(b));
    };
    if (zagniezdzony) {
        if (Parser->Token() == '?') {
            Parser->NextToken();
            // A nested instruction comes back as "?...?>"; the caller adds the '<'.
            return QLatin1Char('?') + Przekoduj(WczytajInstrPrzetwarzania()) + QLatin1String("?>");
        }
        Parser->CheckToken(toSymbol);
        nazwa = Parser->TokenString();
        wynik = Przekoduj(nazwa);
        Parser->NextToken();
        while (Parser->Token() == toSymbol) {
            const QString atrybut = Przekoduj(Parser->TokenString());
            Parser->NextToken();
            Wymagaj('=');
            SprawdzKoniec();
            Parser->CheckToken(toString);  // single quotes are refused here
            // Each attribute is rebuilt with double quotes around its decoded value.
            wynik += QLatin1Char(' ') + atrybut + QLatin1String("=\"") + dekodujWartosc(WczytajTekstAnsi()) +
                     QLatin1Char('"');
        }
        SprawdzKoniec();
        if (Parser->Token() == '/') {
            Parser->NextToken();
            Wymagaj('>');
            return wynik + QLatin1String("/>");
        }
        if (Parser->Token() != '>')
            Parser->ErrorFmt(QStringLiteral("Błędny token = %s"), {QByteArray(1, Parser->Token())});
        wynik += QLatin1Char('>');
        Parser->NextToken();
    }
    for (;;) {
        SprawdzKoniec();
        wynik += WczytajWiersz(p_Dekoduj);
        Wymagaj('<');
        SprawdzKoniec();
        if (Parser->Token() == '/') {
            Parser->NextToken();
            SprawdzKoniec();
            // The closing tag must name the same element, letter case ignored. Until it comes,
            // content is read across text, CDATA, comments and nested elements.
            if (!Parser->TokenSymbolIs(nazwa))
                Parser->ErrorFmt(QStringLiteral("Spodziewany symbol %s"), {nazwa});
            Parser->NextToken();
            Wymagaj('>');
            break;
        }
        // A comment adds nothing to the result, while CDATA adds its text.
        if (Parser->Token() == '!') {
            Parser->NextToken();
            if (Parser->Token() == '[')
                wynik += WczytajCDATA();
            else
                PominKomentarzLubDOCTYPE();
            continue;
        }
        wynik += QLatin1Char('<') + WczytajTrescPodpola(QByteArray(), p_Dekoduj);
    }
    // Only a nested element gets its end tag. Reading "a<b x="1">c</b></Opis>" for Opis returns
    // "a<b x="1">c</b>".
    if (zagniezdzony)
        wynik += QLatin1String("</") + Przekoduj(nazwa) + QLatin1Char('>');
    return wynik;
}

// ---- string lists ---------------------------------------------------------------------

void TOdczytywaczXML::WczytajListeString(TStringList* p_Lista, const QByteArray& p_NazwaListy)
{
    WczytajElementListy(p_Lista, p_NazwaListy, false);
}

void TOdczytywaczXML::WczytajListeWideString(TStringList* p_Lista, const QByteArray& p_NazwaListy, bool)
{
    // The wide list is read under Windows-1250 for the duration of the call. The old encoding
    // comes back on leaving, also when an exception is raised.
    TKodowanieNaCzas kodowanie(this, tkxWin1250);
    WczytajElementListy(p_Lista, p_NazwaListy, true);
}

void TOdczytywaczXML::WczytajElementListy(TStringList* p_Lista, const QByteArray& p_NazwaListy, bool p_Wide)
{
    // These types write each item as an empty element with attributes. The other types write it as
    // element content, where the current token is whatever follows the element's name.
    if (TypZapisuXML == tzxCelina || TypZapisuXML == tzxOSOZ || TypZapisuXML == tzxECS) {
        WczytajPozycjeListy(p_Lista, p_Wide);
        return;
    }
    SprawdzKoniec();
    if (Parser->Token() == '/') {
        Parser->NextToken();
        Wymagaj('>');
        p_Lista->Add(QString());
        return;
    }
    Wymagaj('>');
    p_Lista->Add(WczytajTrescPodpola(p_NazwaListy, p_Wide));
}

void TOdczytywaczXML::WczytajPozycjeListy(TStringList* p_Lista, bool p_Wide)
{
    SprawdzKoniec();
    int64_t pozycja;
    if (TypZapisuXML == tzxECS) {
        // ECS items carry no position, so each is added after the last.
        pozycja = int64_t(p_Lista->Count()) + 1;
    } else {
        Parser->CheckTokenSymbol(TypZapisuXML == tzxCelina ? QByteArrayLiteral("PozId") : QByteArrayLiteral("ItemId"));
        Parser->NextToken();
        Wymagaj('=');
        SprawdzKoniec();
        Parser->CheckToken(toInteger);
        pozycja = Parser->TokenInt();
        // The position is checked before the list is padded, which limits how many empty items one
        // entry can add.
        SprawdzPozycjeListy(pozycja, p_Lista->Count());
        Parser->NextToken();
    }
    SprawdzKoniec();
    Parser->CheckTokenSymbol(QByteArrayLiteral("Txt"));
    Parser->NextToken();
    Wymagaj('=');
    const QString wartosc = p_Wide ? DekodujTrescXML(WczytajTekstAnsi()) : WczytajTekst();
    // With 2 items and position 5, three empty items are added and index 4 is set. A position
    // already present overwrites that item.
    while (p_Lista->Count() < pozycja)
        p_Lista->Add(QString());
    // A position below 1 is the list's own index error; nothing is written.
    p_Lista->SetStrings(int32_t(pozycja - 1), wartosc);
    Wymagaj('/');
    Wymagaj('>');
}

void TOdczytywaczXML::SprawdzPozycjeListy(int64_t p_Pozycja, int32_t p_Liczba)
{
    // Positions outside 32 bits raise before the narrowing at SetStrings.
    if (p_Pozycja < INT32_MIN || p_Pozycja > INT32_MAX)
        Parser->Error(QStringLiteral("Spodziewana liczba całkowita"));
    if (p_Pozycja > int64_t(p_Liczba) + MaksPrzyrostListyXML)
        Parser->ErrorFmt(QStringLiteral("przekroczono dopuszczalną pozycję na liście (%d)"), {p_Pozycja});
}

// ---- identifiers and references ---------------------------------------------------------

int32_t TOdczytywaczXML::DodajIDRef(const QByteArray& p_ID)
{
    const auto it = FIndeksID.constFind(p_ID);
    if (it != FIndeksID.constEnd())
        return it.value();
    // Entries are only appended here, so a position, once given, stays valid for
    // KorygujReferencje.
    const int32_t poz = int32_t(FIdentyfikatory.size());
    FIdentyfikatory.push_back(TIdentyfikator{p_ID, nullptr});
    FIndeksID.insert(p_ID, poz);
    return poz;
}

void TOdczytywaczXML::UstawObiektIDRef(const QByteArray& p_ID, TObiektBazowy* p_Obiekt)
{
    TIdentyfikator& wpis = FIdentyfikatory[size_t(DodajIDRef(p_ID))];
    // The first object set for an identifier is kept; a duplicate identifier does not replace it.
    if (!wpis.Obiekt)
        wpis.Obiekt = p_Obiekt;
}

TObiektBazowy* TOdczytywaczXML::DajObiektWgRef(const QByteArray& p_Ref) const
{
    const auto it = FIndeksID.constFind(p_Ref);
    // An unknown identifier and one whose object has not been met both give nil.
    return it == FIndeksID.constEnd() ? nullptr : FIdentyfikatory[size_t(it.value())].Obiekt;
}

void TOdczytywaczXML::WczytajRef(TPole* Pole)
{
    SprawdzKoniec();
    // Any token's text is taken as the identifier. An identifier met before its object still gets
    // an entry, which UstawObiektIDRef fills in later.
    const QByteArray id = Parser->TokenString();
    Parser->NextToken();
    // The field waits with the identifier's entry (1-based), not with a pointer.
    ZapamietajRef(Pole, int64_t(DodajIDRef(id)) + 1);
}

void TOdczytywaczXML::RejestrujListeRef(TPole* Pole)
{
    // Consecutive entries of the same list field are registered once with WpisRef.
    if (Pole == OstPole)
        return;
    WpisRef(Pole);
    OstPole = Pole;
}

void TOdczytywaczXML::DopiszIDRef(TPole* p_Lista, const QByteArray& p_ID)
{
    RejestrujListeRef(p_Lista);
    DopiszRef(p_Lista, int64_t(DodajIDRef(p_ID)) + 1);
}

void TOdczytywaczXML::DopiszPustyRef(TPole* p_Lista)
{
    RejestrujListeRef(p_Lista);
    // -1 lies outside 1..size, so it resolves to nil in KorygujReferencje.
    DopiszRef(p_Lista, -1);
}

void TOdczytywaczXML::KorygujReferencje()
{
    KorygujReferencjeWg([this](int64_t n) -> TObiektBazowy* {
        // Entry n is FIdentyfikatory[n - 1], so n = 1 reads the first. An n below 1 or past the
        // end gives nil.
        if (n < 1 || n > int64_t(FIdentyfikatory.size()))
            return nullptr;
        return FIdentyfikatory[size_t(n - 1)].Obiekt;
    });
    ZwolnijOdlozone();
}

void TOdczytywaczXML::ZwolnijPoKorekcie(TObiektBazowy* p_Obiekt, const QSet<const TPole*>& p_Pola)
{
    // Kept first, so it is freed even when what follows fails.
    FDoZwolnienia.push_back(p_Obiekt);
    // Identifiers whose object is in the set lose it, the pending references of those fields are
    // dropped, and OstPole is cleared. Nothing resolved later then reaches what is being freed.
    for (TIdentyfikator& wpis : FIdentyfikatory)
        if (wpis.Obiekt && p_Pola.contains(wpis.Obiekt))
            wpis.Obiekt = nullptr;
    UsunRefPol([&p_Pola](const TPole* p_Pole) { return p_Pola.contains(p_Pole); });
    if (OstPole && p_Pola.contains(OstPole))
        OstPole = nullptr;
}

void TOdczytywaczXML::ZwolnijOdlozone()
{
    std::vector<TObiektBazowy*> obiekty;
    // The queue is emptied before any object is freed. A second call, such as the destructor's
    // after KorygujReferencje, therefore frees nothing twice.
    obiekty.swap(FDoZwolnienia);
    for (TObiektBazowy* obiekt : obiekty)
        FreeObject(obiekt);
}

// The XML reader has nothing to do for each field.
void TOdczytywaczXML::OdczytywanoPole(TPole*)
{
}
