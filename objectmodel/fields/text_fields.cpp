/*
 * Three field classes that each hold one text: TPoleString keeps a QString, TPoleRawByteString
 * keeps raw bytes that it shows as Windows-1250 text, and TPoleWideString keeps a QString whose
 * string view is its UTF-8 bytes read as Windows-1250. Each class gives Variant and string access,
 * formatting by a mask, copying, comparison, a binary form and a text form. Copying and comparison
 * take the other field's value directly when it casts to the same class; otherwise they go through
 * that field's string or byte view. The text readers branch on the parser's token kind. For 8-bit
 * quoted text they ask the FunPoprzTypPolaNr or FunPoleByloTekstowe hooks about the field's
 * previous definition to choose the decoding.
 */
#include "objectmodel/fields/text_fields.h"

#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/core/comparison.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/var_rec.h"

// The locale TPoleString::Porownaj uses when it gets no comparison context; it starts at 0.
uint32_t DomyslnyLocaleID = 0;

TAVRIX_DEFINE_CLASS(TPoleString, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleRawByteString, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleWideString, "TypyPolBazowe")

namespace {

// Token kinds of the text form that the readers tell apart.
constexpr char TokenTekstAnsi = 2;
// Each text reader compares parser->Token() with these two kinds; any other token is read through
// TekstInnegoTokenu.
constexpr char TokenTekstUTF8 = 5;

// An empty mask returns the text unchanged. Otherwise the text is the only argument of Format,
// using the given settings, or the global FormatSettings() when p_FS is null.
QString FormatujWgMaski(const QString& p_Maska, const QString& p_Tekst, const TFormatSettings* p_FS)
{
    if (p_Maska.isEmpty())
        return p_Tekst;
    return Format(p_Maska, {p_Tekst}, p_FS ? *p_FS : FormatSettings());
}

// The criterion as text when it is of a text kind.
bool CechaJakoTekst(const TVarRec& p_Cecha, QString& p_Tekst)
{
    // The 8-bit kinds (char, short string, PChar, AnsiString) are decoded as Windows-1250, and the
    // wide and Unicode kinds are taken as they are. Any other kind returns false and leaves
    // p_Tekst untouched, so the caller falls back to TPole::PorownajZCecha.
    switch (p_Cecha.Kind()) {
    case vtChar:
        p_Tekst = Win1250NaString(QByteArray(1, static_cast<char>(p_Cecha.VChar())));
        return true;
    case vtString:
        p_Tekst = Win1250NaString(p_Cecha.VString());
        return true;
    case vtPChar:
        p_Tekst = Win1250NaString(p_Cecha.VPChar());
        return true;
    case vtAnsiString:
        p_Tekst = Win1250NaString(p_Cecha.VAnsiString());
        return true;
    case vtWideChar:
        p_Tekst = QString(QChar(p_Cecha.VWideChar()));
        return true;
    case vtPWideChar:
        p_Tekst = p_Cecha.VPWideChar();
        return true;
    case vtWideString:
        p_Tekst = p_Cecha.VWideString();
        return true;
    case vtUnicodeString:
        p_Tekst = p_Cecha.VUnicodeString();
        return true;
    default:
        return false;
    }
}

// The field class of the previous definition of the field being read.
TClass PoprzTypCzytanegoPola(TOdczytywaczTekstu* Odczytywacz)
{
    // With no hook, or no object being read, there is no previous class: nullptr makes TPoleString
    // decode 8-bit quoted text as Windows-1250.
    if (!FunPoprzTypPolaNr || !Odczytywacz->OdczObiekt)
        return nullptr;
    return FunPoprzTypPolaNr(Odczytywacz->OdczObiekt, Odczytywacz->OdczPole);
}

bool CzytanePoleByloTekstowe(TOdczytywaczTekstu* Odczytywacz)
{
    // Without the hook or the object this returns false, so TPoleWideString decodes 8-bit quoted
    // text through DekodujTrescUTF8.
    if (!FunPoleByloTekstowe || !Odczytywacz->OdczObiekt)
        return false;
    return FunPoleByloTekstowe(Odczytywacz->OdczObiekt, Odczytywacz->OdczPole, Odczytywacz->OdczTunel);
}

// A token that is no quoted text (a symbol, a number) gives its own text; the parser
// moves past it.
QByteArray TekstInnegoTokenu(TQVParser* Parser)
{
    // The text is taken before NextToken, because moving the parser replaces the current token's
    // string.
    QByteArray tekst = Parser->TokenString();
    Parser->NextToken();
    return tekst;
}

template <class T>
T* TaSamaKlasa(TPole* p_Pole)
{
    // A null field or one of another class gives null. A derived class also passes, so its Wartosc
    // is used directly.
    return dynamic_cast<T*>(p_Pole);
}

}  // namespace

// --- TPoleString ------------------------------------------------------------------

Variant TPoleString::PobierzJakoVariant()
{
    return Variant(Wartosc);
}

void TPoleString::UstawJakoVariant(const Variant& p_Wartosc)
{
    Wartosc = p_Wartosc.ToString();
}

QString TPoleString::PobierzJakoString()
{
    return Wartosc;
}

void TPoleString::UstawJakoString(const QString& p_Wartosc)
{
    Wartosc = p_Wartosc;
}

void TPoleString::ZerujDane()
{
    Wartosc.clear();
}

QString TPoleString::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)
{
    return FormatujWgMaski(p_Maska, Wartosc, p_FS);
}

// The base step runs first. A null source then leaves Wartosc as it was; a source of another class
// gives its string view.
void TPoleString::KopiujDane(TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    if (auto* zrodlo = TaSamaKlasa<TPoleString>(Pole))
        Wartosc = zrodlo->Wartosc;
    else if (Pole)
        Wartosc = Pole->PobierzJakoString();
}

int16_t TPoleString::Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    // A null other field compares as an empty string.
    auto* inne = TaSamaKlasa<TPoleString>(p_Pole);
    const QString drugi = inne ? inne->Wartosc : (p_Pole ? p_Pole->PobierzJakoString() : QString());
    if (p_Porownywacz)
        return PorownajTekstyWgLocale(Wartosc, drugi, p_Porownywacz->RozmLiter, p_Porownywacz->LocaleID);
    // With no comparison context, case does not matter and the locale is DomyslnyLocaleID.
    return PorownajTekstyWgLocale(Wartosc, drugi, rlRozmLiterNiewazny, DomyslnyLocaleID);
}

// The criterion is the first argument and Wartosc the second, so the sign tells how the criterion
// stands against the field, the reverse of Porownaj, where this field comes first.
int16_t TPoleString::PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    QString cecha;
    if (CechaJakoTekst(p_Cecha, cecha))
        return PorownajTekstyWgLocale(cecha, Wartosc, p_RozmLiter, p_LocaleID);
    return TPole::PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID);
}

void TPoleString::ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz)
{
    ZapiszStringWStrumieniu(Wartosc, Strumien, Zapisywacz);
}

void TPoleString::WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    // The base read step runs before the text is read; Wartosc is assigned only after the whole
    // string has been read into a local.
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    QString tekst;
    WczytajStringZeStrumienia(tekst, Strumien, Odczytywacz);
    Wartosc = tekst;
}

void TPoleString::ZapiszTekstowo(TStream*, TZapisywaczTekstu* Zapisywacz)
{
    Zapisywacz->ZapiszTekst(Wartosc);
}

void TPoleString::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    // The parser's current token decides the decoding; each branch reads the token through the
    // reader.
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser* parser = Odczytywacz->Parser;
    switch (parser->Token()) {
    case TokenTekstUTF8:
        Wartosc = QString::fromUtf8(Odczytywacz->WczytajTekstAnsi());
        break;
    case TokenTekstAnsi: {
        // A field that was a WideString before was written in UTF-8 under 8-bit quotes.
        const TClass poprzedni = PoprzTypCzytanegoPola(Odczytywacz);
        const QByteArray bajty = Odczytywacz->WczytajTekstAnsi();
        // A previous class derived from TPoleWideString means the 8-bit quoted bytes hold UTF-8.
        // No previous class, or any other one, means Windows-1250.
        if (poprzedni && poprzedni->InheritsFrom(TPoleWideString::Class()))
            Wartosc = QString::fromUtf8(bajty);
        else
            Wartosc = Win1250NaString(bajty);
        break;
    }
    default:
        // A symbol or number is taken as Windows-1250 text.
        Wartosc = Win1250NaString(TekstInnegoTokenu(parser));
        break;
    }
}

// --- TPoleRawByteString -----------------------------------------------------------

Variant TPoleRawByteString::PobierzJakoVariant()
{
    return Variant(Wartosc);
}

void TPoleRawByteString::UstawJakoVariant(const Variant& p_Wartosc)
{
    Wartosc = p_Wartosc.ToAnsiString();
}

QString TPoleRawByteString::PobierzJakoString()
{
    // The stored bytes are decoded as Windows-1250; UstawJakoString below encodes back to them.
    return Win1250NaString(Wartosc);
}

void TPoleRawByteString::UstawJakoString(const QString& p_Wartosc)
{
    Wartosc = StringNaWin1250(p_Wartosc);
}

QByteArray TPoleRawByteString::PobierzJakoAnsi()
{
    return Wartosc;
}

void TPoleRawByteString::UstawJakoAnsi(const QByteArray& p_Wartosc)
{
    Wartosc = p_Wartosc;
}

void TPoleRawByteString::ZerujDane()
{
    Wartosc.clear();
}

QString TPoleRawByteString::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)
{
    // The mask is applied to the decoded text, not to the raw bytes.
    return FormatujWgMaski(p_Maska, PobierzJakoString(), p_FS);
}

void TPoleRawByteString::KopiujDane(TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    // A source of another class gives its byte view (PobierzJakoAnsi), not its string view.
    if (auto* zrodlo = TaSamaKlasa<TPoleRawByteString>(Pole))
        Wartosc = zrodlo->Wartosc;
    else if (Pole)
        Wartosc = Pole->PobierzJakoAnsi();
}

int16_t TPoleRawByteString::Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    auto* inne = TaSamaKlasa<TPoleRawByteString>(p_Pole);
    const QByteArray drugi = inne ? inne->Wartosc : (p_Pole ? p_Pole->PobierzJakoAnsi() : QByteArray());
    // Case matters only when a context asks for it with rlRozmLiterWazny. No context, or any other
    // mode, uses the case-insensitive PorownajAnsiText. The locale is never consulted for raw
    // bytes.
    if (p_Porownywacz && p_Porownywacz->RozmLiter == rlRozmLiterWazny)
        return PorownajAnsiStr(Wartosc, drugi);
    return PorownajAnsiText(Wartosc, drugi);
}

void TPoleRawByteString::ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych*)
{
    // The bytes are written as they are; the writer and its options are not used.
    ZapiszRawByteString(Wartosc, Strumien);
}

void TPoleRawByteString::WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    QByteArray bajty;
    WczytajRawByteString(bajty, Strumien);
    Wartosc = bajty;
}

void TPoleRawByteString::ZapiszTekstowo(TStream*, TZapisywaczTekstu* Zapisywacz)
{
    Zapisywacz->ZapiszTekst(Wartosc);
}

void TPoleRawByteString::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser* parser = Odczytywacz->Parser;
    switch (parser->Token()) {
    // 8-bit quoted text is kept as bytes without decoding.
    case TokenTekstAnsi:
        Wartosc = Odczytywacz->WczytajTekstAnsi();
        break;
    case TokenTekstUTF8:
        // UTF-8 quoted text is decoded and then re-encoded as Windows-1250, so characters outside
        // that code page depend on StringNaWin1250.
        UstawJakoString(QString::fromUtf8(Odczytywacz->WczytajTekstAnsi()));
        break;
    default:
        Wartosc = TekstInnegoTokenu(parser);
        break;
    }
}

// --- TPoleWideString --------------------------------------------------------------

Variant TPoleWideString::PobierzJakoVariant()
{
    return Variant::FromOleStr(Wartosc);
}

void TPoleWideString::UstawJakoVariant(const Variant& p_Wartosc)
{
    Wartosc = p_Wartosc.ToWideString();
}

QString TPoleWideString::PobierzJakoString()
{
    // ASCII text comes back unchanged, because its UTF-8 bytes read the same in Windows-1250. A
    // non-ASCII character turns into several characters, one for each of its UTF-8 bytes.
    return Win1250NaString(Wartosc.toUtf8());
}

void TPoleWideString::UstawJakoString(const QString& p_Wartosc)
{
    // This is the inverse of PobierzJakoString: the text is encoded to Windows-1250 bytes, which
    // are then decoded as UTF-8.
    Wartosc = QString::fromUtf8(StringNaWin1250(p_Wartosc));
}

void TPoleWideString::ZerujDane()
{
    Wartosc.clear();
}

QString TPoleWideString::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)
{
    // The mask is applied to the legacy string view, not to Wartosc itself.
    return FormatujWgMaski(p_Maska, PobierzJakoString(), p_FS);
}

void TPoleWideString::KopiujDane(TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    if (auto* zrodlo = TaSamaKlasa<TPoleWideString>(Pole))
        Wartosc = zrodlo->Wartosc;
    else if (Pole)
        UstawJakoString(Pole->PobierzJakoString());
}

int16_t TPoleWideString::Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    auto* inne = TaSamaKlasa<TPoleWideString>(p_Pole);
    const QString drugi = inne ? inne->Wartosc : (p_Pole ? p_Pole->PobierzJakoString() : QString());
    if (p_Porownywacz)
        return PorownajTekstyWideWgLocale(Wartosc, drugi, p_Porownywacz->RozmLiter, p_Porownywacz->LocaleID);
    // With no comparison context the comparison is PorownajText, with no locale and no case mode,
    // unlike TPoleString.
    return PorownajText(Wartosc, drugi);
}

int16_t TPoleWideString::PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    QString cecha;
    if (CechaJakoTekst(p_Cecha, cecha))
        return PorownajTekstyWideWgLocale(cecha, Wartosc, p_RozmLiter, p_LocaleID);
    return TPole::PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID);
}

void TPoleWideString::ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz)
{
    // NormalizujTekst, when the writer has one, changes only the written copy and leaves Wartosc
    // as it is. The bytes are always UTF-8, whatever the writer's options.
    QString tekst = Wartosc;
    if (Zapisywacz && Zapisywacz->NormalizujTekst)
        tekst = Zapisywacz->NormalizujTekst(tekst);
    ZapiszRawByteString(tekst.toUtf8(), Strumien);
}

void TPoleWideString::WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    QString tekst;
    WczytajUTF8WideString(tekst, Strumien);
    Wartosc = tekst;
}

void TPoleWideString::ZapiszTekstowo(TStream*, TZapisywaczTekstu* Zapisywacz)
{
    Zapisywacz->ZapiszTekst(Wartosc);
}

void TPoleWideString::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser* parser = Odczytywacz->Parser;
    switch (parser->Token()) {
    case TokenTekstAnsi: {
        // A field that was a string field before was written in Windows-1250.
        const bool byloTekstowe = CzytanePoleByloTekstowe(Odczytywacz);
        const QByteArray bajty = Odczytywacz->WczytajTekstAnsi();
        // A field that was a string field before wrote Windows-1250 bytes; otherwise the 8-bit
        // quotes hold UTF-8 and go through DekodujTrescUTF8.
        Wartosc = byloTekstowe ? Win1250NaString(bajty) : Odczytywacz->DekodujTrescUTF8(bajty);
        break;
    }
    case TokenTekstUTF8:
        Wartosc = Odczytywacz->DekodujTrescUTF8(Odczytywacz->WczytajTekstAnsi());
        break;
    default:
        // As in TPoleString, a symbol or number is read as Windows-1250.
        Wartosc = Win1250NaString(TekstInnegoTokenu(parser));
        break;
    }
}
