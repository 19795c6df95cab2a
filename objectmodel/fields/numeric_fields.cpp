/*
 * Implements the Boolean, integer and double field classes. Each keeps its value in Wartosc and
 * converts it to and from a Variant, plain text, masked text, a little-endian binary stream and
 * the parser-driven text form. The integer classes take most bodies from two macros. The common
 * one covers zeroing, copying, comparing, the binary form and writing text. The narrow one adds
 * 32-bit conversions and range-checked reading. Cardinal and Int64 write their own 64-bit
 * conversions. Every reading method calls the TPole base first and only then takes its own bytes
 * or tokens.
 */
#include "objectmodel/fields/numeric_fields.h"

#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/streams.h"

#include <QtEndian>
#include <cmath>

TAVRIX_DEFINE_CLASS(TPoleBoolean, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleNumeryczne, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleCalkowitoliczbowe, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleZmiennoprzecinkowe, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleByte, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleSmallint, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleWord, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleInteger, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleCardinal, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleInt64, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleDouble, "TypyPolBazowe")

namespace {

// Token kinds compared with parser->Token(): the symbol kind is read by Boolean, the plain integer
// kind by Boolean, the narrow integers and Double, and the 64-bit kind by Cardinal and Int64.
constexpr char TokenSymbol = 1;
constexpr char TokenCalkowita = 3;
constexpr char TokenCalkowita64 = 6;

// Writes exactly sizeof(T) bytes, least significant first, whatever the host byte order; a
// uint16_t 0x1234 goes out as 0x34 then 0x12.
template <class T>
void ZapiszLE(TStream* Strumien, T p_Wartosc)
{
    uint8_t bajty[sizeof(T)];
    qToLittleEndian(p_Wartosc, bajty);
    Strumien->WriteBuffer(bajty, sizeof(T));
}

// Mirror of ZapiszLE: reads exactly sizeof(T) bytes, so writer and reader of a field must use the
// same T; Cardinal, for example, writes and reads 4 bytes.
template <class T>
T WczytajLE(TStream* Strumien)
{
    uint8_t bajty[sizeof(T)];
    Strumien->ReadBuffer(bajty, sizeof(T));
    return qFromLittleEndian<T>(bajty);
}

// Three-way result: 0 when equal, 1 when a is greater, -1 otherwise.
template <class T>
int16_t PorownajWartosci(T a, T b)
{
    if (a == b)
        return 0;
    return a > b ? 1 : -1;
}

// The value of the current integer token (checked as the given kind), refused outside
// [p_Min, p_Max] with the parser's position; the parser moves on.
int64_t WczytajCalkowita(TOdczytywaczTekstu* Odczytywacz, char p_Rodzaj, int64_t p_Min, int64_t p_Max)
{
    TQVParser* parser = Odczytywacz->Parser;
    parser->CheckToken(p_Rodzaj);
    const int64_t wartosc = parser->TokenInt();
    // Example: a Byte read with bounds [0, 255] refuses a token of 300 through parser->Error.
    // Integer, Cardinal and Int64 pass the full int64 limits, so no token is refused here.
    if (wartosc < p_Min || wartosc > p_Max)
        parser->Error(Format(QStringLiteral("za duża wartość: %d"), {wartosc}));
    // The parser moves past the token only after its value has been taken and checked.
    parser->NextToken();
    return wartosc;
}

void ZapiszLiczbe(TZapisywaczTekstu* Zapisywacz, const QString& p_Tekst)
{
    // The number text is handed to ZapiszTxt as Latin-1 bytes.
    Zapisywacz->ZapiszTxt(p_Tekst.toLatin1());
}

}  // namespace

QString NajkrotszyTekstDouble(double value, const TFormatSettings& fs)
{
    QString tekst = FloatToStrF(value, ffGeneral, 15, 0, fs);
    // Infinity and NaN have no digits to refine, so FloatToStrF's text is returned as it is.
    if (!std::isfinite(value))
        return tekst;
    // A normal double whose shortest round-trip form has at most 15 digits: the 15-digit
    // text is that form, so it reads back without trying.
    if (DecimalNumber najkrotsze; ShortDecimal(value, 15, najkrotsze))
        return tekst;
    // Each pass checks the previous text and widens it only if it did not read back. Trace for
    // 0.1+0.2: the 15-digit "0.3" reads back as 0.3, which differs, so 16 digits are formatted.
    // "0.3000000000000000" also differs, so 17 digits give "0.30000000000000004". The 17-digit
    // text is returned without a check, since 17 significant digits always identify a double.
    for (int precyzja = 16; precyzja <= 17; ++precyzja) {
        double odczytana = 0;
        // The text is read back with the same settings, so its decimal separator is understood.
        if (TryStrToFloat(tekst, odczytana, fs) && odczytana == value)
            break;
        tekst = FloatToStrF(value, ffGeneral, precyzja, 0, fs);
    }
    return tekst;
}

// --- TPoleBoolean -----------------------------------------------------------------

Variant TPoleBoolean::PobierzJakoVariant()
{
    return Variant(Wartosc);
}

void TPoleBoolean::UstawJakoVariant(const Variant& p_Wartosc)
{
    // A Boolean Variant is taken directly; any other kind, numbers included, goes through its text
    // and TekstNaBoolean.
    if (VarType(p_Wartosc) == varBoolean)
        Wartosc = p_Wartosc.ToBoolean();
    else
        Wartosc = TekstNaBoolean(p_Wartosc.ToString());
}

QString TPoleBoolean::PobierzJakoString()
{
    return QString::fromLatin1(BooleanNaTekstAnsi(Wartosc));
}

void TPoleBoolean::UstawJakoString(const QString& p_Wartosc)
{
    Wartosc = TekstNaBoolean(p_Wartosc);
}

void TPoleBoolean::ZerujDane()
{
    Wartosc = false;
}

QString TPoleBoolean::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)
{
    return WartWgMaskiBoolean(Wartosc, p_Maska, p_FS);
}

void TPoleBoolean::KopiujDane(TPole* Pole, TKopierDanych* Kopier)
{
    // The base part is copied first; a source of another class leaves Wartosc unchanged.
    TPole::KopiujDane(Pole, Kopier);
    if (auto* zrodlo = dynamic_cast<TPoleBoolean*>(Pole))
        Wartosc = zrodlo->Wartosc;
}

int16_t TPoleBoolean::Porownaj(TPole* p_Pole, TPorownywaczDanych*)
{
    auto* inne = dynamic_cast<TPoleBoolean*>(p_Pole);
    // A missing or non-Boolean field counts as False: True against nullptr gives 1, False against
    // nullptr gives 0.
    return PorownajWartosci<int>(Wartosc ? 1 : 0, inne && inne->Wartosc ? 1 : 0);
}

void TPoleBoolean::ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych*)
{
    // One byte, 1 or 0; on reading, any nonzero byte gives true.
    ZapiszLE<uint8_t>(Strumien, Wartosc ? 1 : 0);
}

void TPoleBoolean::WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    Wartosc = WczytajLE<uint8_t>(Strumien) != 0;
}

void TPoleBoolean::ZapiszTekstowo(TStream*, TZapisywaczTekstu* Zapisywacz)
{
    // The dialects of the customs systems take 1 and 0.
    const auto* xml = dynamic_cast<TZapisywaczXML*>(Zapisywacz);
    if (xml && (xml->TypZapisuXML == tzxCelina || xml->TypZapisuXML == tzxOSOZ || xml->TypZapisuXML == tzxECS))
        Zapisywacz->ZapiszTekst(Wartosc ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
    else
        Zapisywacz->ZapiszTekst(BooleanNaTekstAnsi(Wartosc));
}

void TPoleBoolean::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser* parser = Odczytywacz->Parser;
    // Three shapes are accepted. A symbol goes through UstawJakoAnsi, and an integer is true when
    // nonzero. Anything else is read as ANSI text, converted from Windows-1250 and parsed by
    // UstawJakoString; this branch does not call NextToken itself.
    switch (parser->Token()) {
    case TokenSymbol:
        UstawJakoAnsi(parser->TokenString());
        parser->NextToken();
        break;
    case TokenCalkowita:
        Wartosc = parser->TokenInt() != 0;
        parser->NextToken();
        break;
    default:
        UstawJakoString(Win1250NaString(Odczytywacz->WczytajTekstAnsi()));
        break;
    }
}

// --- integer classes --------------------------------------------------------------

#define TAVRIX_INTEGER_FIELD_COMMON(Name, Type)                                                    \
    void Name::ZerujDane() { Wartosc = 0; }                                                        \
    void Name::KopiujDane(TPole* Pole, TKopierDanych* Kopier)                                      \
    {                                                                                              \
        TPole::KopiujDane(Pole, Kopier);                                                           \
        if (auto* zrodlo = dynamic_cast<Name*>(Pole))                                              \
            Wartosc = zrodlo->Wartosc;                                                             \
    }                                                                                              \
    int16_t Name::Porownaj(TPole* p_Pole, TPorownywaczDanych*)                                     \
    {                                                                                              \
        auto* inne = dynamic_cast<Name*>(p_Pole);                                                  \
        return PorownajWartosci<Type>(Wartosc, inne ? inne->Wartosc : Type(0));                    \
    }                                                                                              \
    void Name::ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych*)                            \
    {                                                                                              \
        ZapiszLE<Type>(Strumien, Wartosc);                                                         \
    }                                                                                              \
    void Name::WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)             \
    {                                                                                              \
        TPole::WczytajZeStrumienia(Strumien, Odczytywacz);                                         \
        Wartosc = WczytajLE<Type>(Strumien);                                                       \
    }                                                                                              \
    void Name::ZapiszTekstowo(TStream*, TZapisywaczTekstu* Zapisywacz)                             \
    {                                                                                              \
        ZapiszLiczbe(Zapisywacz, IntToStr(Wartosc));                                               \
    }                                                                                              \
    QString Name::PobierzJakoString() { return IntToStr(Wartosc); }

// Byte, SmallInt, Word and Integer: 32-bit conversions cut to the width.
#define TAVRIX_SMALL_INTEGER_FIELD(Name, Type, Min, Max)                                           \
    TAVRIX_INTEGER_FIELD_COMMON(Name, Type)                                                        \
    Variant Name::PobierzJakoVariant() { return Variant(Wartosc); }                                \
    void Name::UstawJakoVariant(const Variant& p_Wartosc)                                          \
    {                                                                                              \
        Wartosc = static_cast<Type>(p_Wartosc.ToInteger());                                        \
    }                                                                                              \
    void Name::UstawJakoString(const QString& p_Wartosc)                                           \
    {                                                                                              \
        Wartosc = static_cast<Type>(StrToInt(p_Wartosc));                                          \
    }                                                                                              \
    QString Name::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)                 \
    {                                                                                              \
        return WartWgMaskiInteger(Wartosc, p_Maska, p_FS);                                         \
    }                                                                                              \
    void Name::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)                 \
    {                                                                                              \
        TPole::WczytajTekstowo(Strumien, Odczytywacz);                                             \
        Wartosc = static_cast<Type>(WczytajCalkowita(Odczytywacz, TokenCalkowita, Min, Max));      \
    }

// The bounds are the ranges of each type, so a text-form value outside them is refused before the
// static_cast can cut it; 70000 for Word exceeds 65535.
TAVRIX_SMALL_INTEGER_FIELD(TPoleByte, uint8_t, 0, 255)
TAVRIX_SMALL_INTEGER_FIELD(TPoleSmallint, int16_t, -32768, 32767)
TAVRIX_SMALL_INTEGER_FIELD(TPoleWord, uint16_t, 0, 65535)
// Integer keeps the low 32 bits of whatever the token holds.
TAVRIX_SMALL_INTEGER_FIELD(TPoleInteger, int32_t, INT64_MIN, INT64_MAX)

TAVRIX_INTEGER_FIELD_COMMON(TPoleCardinal, uint32_t)

Variant TPoleCardinal::PobierzJakoVariant()
{
    // A 64-bit Variant keeps values above INT32_MAX intact; 4000000000 stays positive.
    return Variant(static_cast<int64_t>(Wartosc));
}

void TPoleCardinal::UstawJakoVariant(const Variant& p_Wartosc)
{
    // The 64-bit value is cut to its low 32 bits, so -1 becomes 4294967295.
    Wartosc = static_cast<uint32_t>(p_Wartosc.ToInt64());
}

void TPoleCardinal::UstawJakoString(const QString& p_Wartosc)
{
    int64_t wartosc = 0;
    if (!TryStrToInt64(p_Wartosc, wartosc))
        PodniesWyjatekFmt(QStringLiteral("błędna wartość Cardinal: %s"), {p_Wartosc});
    // Only the low 32 bits are kept: 5000000000 becomes 705032704.
    Wartosc = static_cast<uint32_t>(wartosc);
}

QString TPoleCardinal::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)
{
    return WartWgMaskiCardinal(Wartosc, p_Maska, p_FS);
}

void TPoleCardinal::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    // Full int64 bounds mean no range refusal; the cast keeps the low 32 bits.
    Wartosc = static_cast<uint32_t>(WczytajCalkowita(Odczytywacz, TokenCalkowita64, INT64_MIN, INT64_MAX));
}

TAVRIX_INTEGER_FIELD_COMMON(TPoleInt64, int64_t)

Variant TPoleInt64::PobierzJakoVariant()
{
    return Variant(Wartosc);
}

void TPoleInt64::UstawJakoVariant(const Variant& p_Wartosc)
{
    Wartosc = p_Wartosc.ToInt64();
}

void TPoleInt64::UstawJakoString(const QString& p_Wartosc)
{
    Wartosc = StrToInt64(p_Wartosc);
}

QString TPoleInt64::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)
{
    return WartWgMaskiInt64(Wartosc, p_Maska, p_FS);
}

void TPoleInt64::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    // With the full int64 bounds no value is refused here.
    Wartosc = WczytajCalkowita(Odczytywacz, TokenCalkowita64, INT64_MIN, INT64_MAX);
}

#undef TAVRIX_SMALL_INTEGER_FIELD
#undef TAVRIX_INTEGER_FIELD_COMMON

// --- TPoleDouble ------------------------------------------------------------------

Variant TPoleDouble::PobierzJakoVariant()
{
    return Variant(Wartosc);
}

void TPoleDouble::UstawJakoVariant(const Variant& p_Wartosc)
{
    Wartosc = p_Wartosc.ToDouble();
}

QString TPoleDouble::PobierzJakoString()
{
    // The text view uses FormatSettings(), while ZapiszTekstowo uses KernelFormatSettings(), so
    // the two can differ in decimal separator.
    return NajkrotszyTekstDouble(Wartosc, FormatSettings());
}

void TPoleDouble::UstawJakoString(const QString& p_Wartosc)
{
    Wartosc = TekstNaDoubleWymagany(p_Wartosc);
}

void TPoleDouble::ZerujDane()
{
    Wartosc = 0.0;
}

QString TPoleDouble::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)
{
    return WartWgMaskiDouble(Wartosc, p_Maska, p_FS);
}

void TPoleDouble::KopiujDane(TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    // As in Boolean: a source of another class leaves Wartosc unchanged.
    if (auto* zrodlo = dynamic_cast<TPoleDouble*>(Pole))
        Wartosc = zrodlo->Wartosc;
}

int16_t TPoleDouble::Porownaj(TPole* p_Pole, TPorownywaczDanych*)
{
    auto* inne = dynamic_cast<TPoleDouble*>(p_Pole);
    // A missing or non-Double field compares as 0.0; -0.0 and 0.0 compare equal.
    const double drugi = inne ? inne->Wartosc : 0.0;
    if (Wartosc == drugi)
        return 0;
    return Wartosc > drugi ? 1 : -1;  // unordered (NaN) gives -1
}

void TPoleDouble::ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych*)
{
    // The 8 bytes of the double, least significant first.
    ZapiszLE<double>(Strumien, Wartosc);
}

void TPoleDouble::WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    Wartosc = WczytajLE<double>(Strumien);
}

void TPoleDouble::ZapiszTekstowo(TStream*, TZapisywaczTekstu* Zapisywacz)
{
    const TFormatSettings& fs = KernelFormatSettings();
    // Most values have at most 15 shortest digits and no exponent: the same characters
    // are put together in place, without a text in between.
    char tekst[32];
    const char16_t separator = fs.DecimalSeparator.unicode();
    // The in-place path writes single chars, so it runs only with an ASCII separator. A negative
    // count sends the value to NajkrotszyTekstDouble with the same settings. For example, 2.5 with
    // '.' is written directly as the 3 chars "2.5", while 0.1+0.2 needs 17 digits and falls back.
    const int ile = separator < 0x80 ? ShortGeneralText(Wartosc, 15, char(separator), tekst) : -1;
    if (ile >= 0)
        Zapisywacz->ZapiszBufor(tekst, ile);
    else
        ZapiszLiczbe(Zapisywacz, NajkrotszyTekstDouble(Wartosc, fs));
}

void TPoleDouble::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser* parser = Odczytywacz->Parser;
    // Any token other than a plain integer is taken as float text and parsed by StringToFloat.
    if (parser->Token() != TokenCalkowita) {
        const double wartosc = static_cast<double>(parser->StringToFloat(parser->TokenString()));
        parser->NextToken();
        Wartosc = wartosc;
        return;
    }
    // An integer, and maybe ',' and the digits after a comma written as decimal separator.
    QByteArray tekst = parser->TokenString();
    parser->NextToken();
    if (parser->Token() == ',') {
        parser->NextToken();
        // The token texts are joined, not their values, so "3,05" keeps its leading zero: the
        // tokens 3, ',' and 05 give "3,05".
        tekst += ',' + parser->TokenString();
        parser->NextToken();
    }
    Wartosc = static_cast<double>(parser->StringToFloat(tekst));
}
