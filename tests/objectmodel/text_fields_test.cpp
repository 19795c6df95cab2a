/*
 * Tests the three text fields, TPoleString, TPoleRawByteString and TPoleWideString. It covers
 * their text, ANSI and variant views, comparison with and without a comparison context, comparison
 * with a criterion, masks, and their binary and text forms. THistoriaPol installs the global
 * field-history hooks for one scope. WczytajJakoPoleRekordu reads text as field 0 of a throwaway
 * record, so the field being read can consult those hooks. Table-driven cases are named after
 * their nazwa member.
 */
#include "objectmodel/fields/text_fields.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/readers_writers/parser.h"
#include "platform/rtl/var_rec.h"
#include "platform/rtl/variant.h"
#include "tests/objectmodel/test_stand_ins.h"
#include "value_field_support.h"

#include <gtest/gtest.h>

using namespace polatest;

namespace {

// A shared non-ASCII sample; the tests below show its UTF-8 bytes as C4 85 and its Windows-1250
// byte as B9.
const QString A_OGONEK = QStringLiteral("ą");

// Installs field-history answers for the time of one test.
class THistoriaPol {
public:
    // The hooks are globals: the constructor sets both, and the destructor resets both to null
    // rather than restoring earlier values, so two instances at once do not nest.
    THistoriaPol(TFunPoprzTypPolaNr p_Typ, TFunPoleByloTekstowe p_Tekstowe)
    {
        FunPoprzTypPolaNr = p_Typ;
        FunPoleByloTekstowe = p_Tekstowe;
    }
    ~THistoriaPol()
    {
        FunPoprzTypPolaNr = nullptr;
        FunPoleByloTekstowe = nullptr;
    }
};

// These are answers for the previous-type hook; each ignores the object and field number and
// always names one field class.
TClass BylWideString(TObiektBazowy*, int16_t)
{
    return TPoleWideString::Class();
}

TClass BylString(TObiektBazowy*, int16_t)
{
    return TPoleString::Class();
}

// These are answers for the was-textual hook, fixed at true or false.
bool ByloTekstowe(TObiektBazowy*, int16_t, bool)
{
    return true;
}

bool NieByloTekstowe(TObiektBazowy*, int16_t, bool)
{
    return false;
}

// Reads the text into the field as field 0 of a record being read.
void WczytajJakoPoleRekordu(TPole& p_Pole, const QByteArray& p_Tekst)
{
    // The record lets the reader report OdczObiekt and OdczPole, so the field can ask the history
    // hooks about field 0; the record is freed once reading ends.
    TWezelTestowy* rekord = NowyWezel(QString());
    TMemoryStream strumien;
    strumien.SetBytes(p_Tekst);
    TOdczytywaczTekstu odczytywacz(&strumien);
    odczytywacz.OdczObiekt = rekord;
    odczytywacz.OdczPole = 0;
    p_Pole.WczytajTekstowo(&strumien, &odczytywacz);
    rekord->Free();
}

}  // namespace

// ---- views ----------------------------------------------------------------------

TEST(TPoleWideString, TextViewIsTheUtf8BytesReadAsWindows1250)
{
    TPoleWideString pole;
    pole.Wartosc = A_OGONEK;
    // JakoString reads each UTF-8 byte of the value as one Windows-1250 character, so one
    // character becomes two; SetJakoString reverses this.
    EXPECT_EQ(pole.JakoString(), QStringLiteral("Ä…"));
    EXPECT_EQ(Hex(pole.JakoQVAnsiString()), "C4 85");

    TPoleWideString drugie;
    drugie.SetJakoString(QStringLiteral("Ä…"));
    EXPECT_EQ(drugie.Wartosc, A_OGONEK);
}

TEST(TPoleRawByteString, TextViewGoesThroughWindows1250)
{
    TPoleRawByteString pole;
    pole.SetJakoString(QStringLiteral("Ж"));
    // A character with no Windows-1250 form is stored as '?'.
    EXPECT_EQ(pole.Wartosc, QByteArray("?"));

    pole.Wartosc = Bajty({0xB9, 0xEA});
    EXPECT_EQ(pole.JakoString(), QStringLiteral("ąę"));
    EXPECT_EQ(pole.JakoQVAnsiString(), Bajty({0xB9, 0xEA}));
    // The ANSI view stores the bytes as given, with no conversion.
    pole.SetJakoQVAnsiString(Bajty({0x80, 0x81}));
    EXPECT_EQ(pole.Wartosc, Bajty({0x80, 0x81}));
}

TEST(TPoleString, AnsiViewIsWindows1250BothWays)
{
    TPoleString pole;
    pole.Wartosc = QStringLiteral("zażółć");
    EXPECT_EQ(Hex(pole.JakoQVAnsiString()), "7A 61 BF F3 B3 E6");
    pole.SetJakoQVAnsiString(Bajty({0x7A, 0x61, 0xBF, 0xF3, 0xB3, 0xE6}));
    EXPECT_EQ(pole.Wartosc, QStringLiteral("zażółć"));
}

TEST(TextFields, VariantViewsHaveTheirOwnStringTypes)
{
    TPoleString s;
    TPoleRawByteString r;
    TPoleWideString w;
    s.Wartosc = QStringLiteral("a");
    r.Wartosc = QByteArray("a");
    w.Wartosc = QStringLiteral("a");
    // Each kind reports its own variant type: unicode string, ANSI string and OLE string.
    EXPECT_EQ(VarType(s.JakoVariant()), varUString);
    EXPECT_EQ(VarType(r.JakoVariant()), varString);
    EXPECT_EQ(VarType(w.JakoVariant()), varOleStr);

    // Setting converts from other variant types: the integer 12 becomes "12", a unicode ą becomes
    // byte B9 in the raw field, and byte B9 becomes ą in the wide field.
    s.SetJakoVariant(Variant(int32_t(12)));
    r.SetJakoVariant(Variant(A_OGONEK));
    w.SetJakoVariant(Variant(QByteArray("\xB9")));
    EXPECT_EQ(s.Wartosc, QStringLiteral("12"));
    EXPECT_EQ(r.Wartosc, QByteArray("\xB9"));
    EXPECT_EQ(w.Wartosc, A_OGONEK);
}

TEST(TextFields, FailedVariantConversionKeepsTheValue)
{
    TPoleString s;
    s.Wartosc = QStringLiteral("stare");
    // A null variant cannot convert; the exception is thrown before the value changes.
    EXPECT_THROW(s.SetJakoVariant(Null()), EVariantError);
    EXPECT_EQ(s.Wartosc, QStringLiteral("stare"));
}

TEST(TextFields, ClearingAndCopying)
{
    TPoleString s, kopia;
    s.Wartosc = QStringLiteral("abc");
    TKopierDanych kopier;
    kopia.KopiujDane(&s, &kopier);
    EXPECT_EQ(kopia.Wartosc, QStringLiteral("abc"));
    s.ZerujDane();
    EXPECT_TRUE(s.Wartosc.isEmpty());

    TPoleWideString w, w2;
    w.Wartosc = A_OGONEK;
    // Copying with a null copier also works for the wide and raw fields.
    w2.KopiujDane(&w, nullptr);
    EXPECT_EQ(w2.Wartosc, A_OGONEK);
    TPoleRawByteString r, r2;
    r.Wartosc = Bajty({0xB9});
    r2.KopiujDane(&r, nullptr);
    EXPECT_EQ(r2.Wartosc, Bajty({0xB9}));
}

// ---- comparison -----------------------------------------------------------------

TEST(TPoleString, ComparisonWithoutContextIgnoresCaseWithContextFollowsIt)
{
    TPoleString a, b;
    a.Wartosc = QStringLiteral("abc");
    b.Wartosc = QStringLiteral("ABC");
    // Without a context, case is ignored, so "abc" equals "ABC"; with case significant, lowercase
    // sorts after uppercase, giving 1 one way and -1 the other.
    EXPECT_EQ(a.Porownaj(&b, nullptr), 0);

    TPorownywaczDanych kontekst(nullptr, nullptr, rpWszystkiePola, rlRozmLiterWazny, 0, tprRefJakoWskazn);
    EXPECT_EQ(a.Porownaj(&b, &kontekst), 1);
    EXPECT_EQ(b.Porownaj(&a, &kontekst), -1);
}

TEST(TPoleString, ComparisonUsesTheWindows1250OrderForLocaleZero)
{
    TPoleString a, z;
    a.Wartosc = A_OGONEK;
    z.Wartosc = QStringLiteral("z");
    // ą is B9 in Windows-1250, after z (7A).
    EXPECT_EQ(a.Porownaj(&z, nullptr), 1);
    TPorownywaczDanych ordinalny(nullptr, nullptr, rpWszystkiePola, rlRozmLiterWazny, 127, tprRefJakoWskazn);
    EXPECT_EQ(a.Porownaj(&z, &ordinalny), 1);
}

TEST(TPoleRawByteString, ComparisonFoldsAsciiUnlessCaseMatters)
{
    TPoleRawByteString a, b;
    a.Wartosc = QByteArray("a");
    b.Wartosc = QByteArray("B");
    // Without a context, ASCII case is folded, so "a" against "B" gives -1; with case significant,
    // 'a' (61) is after 'B' (42) and gives 1; with case not significant the result is -1 again.
    EXPECT_EQ(a.Porownaj(&b, nullptr), -1);
    TPorownywaczDanych kontekst(nullptr, nullptr, rpWszystkiePola, rlRozmLiterWazny, 0, tprRefJakoWskazn);
    EXPECT_EQ(a.Porownaj(&b, &kontekst), 1);
    TPorownywaczDanych bezRozm(nullptr, nullptr, rpWszystkiePola, rlRozmLiterNiewazny, 0, tprRefJakoWskazn);
    EXPECT_EQ(a.Porownaj(&b, &bezRozm), -1);
}

TEST(TPoleWideString, ComparisonWithoutContextIsOrdinalCaseIgnored)
{
    TPoleWideString a, b;
    a.Wartosc = QStringLiteral("abc");
    b.Wartosc = QStringLiteral("ABD");
    // With case folded, "abc" against "ABD" is decided by c before D, giving -1.
    EXPECT_EQ(a.Porownaj(&b, nullptr), -1);
    b.Wartosc = QStringLiteral("ABC");
    EXPECT_EQ(a.Porownaj(&b, nullptr), 0);
    // The wide order is ordinal for locale 0: ą (U+0105) after z.
    a.Wartosc = A_OGONEK;
    b.Wartosc = QStringLiteral("z");
    TPorownywaczDanych kontekst(nullptr, nullptr, rpWszystkiePola, rlRozmLiterWazny, 0, tprRefJakoWskazn);
    // With a context at locale 0 the order is ordinal: U+0105 is after 'z' (U+007A).
    EXPECT_EQ(a.Porownaj(&b, &kontekst), 1);
}

// One criterion of a given TVarRec kind, with the expected result against "abc" when case is
// ignored.
struct CechaTekstu {
    const char* nazwa;
    TVarRec cecha;
    int16_t oczekiwany;  // against the value "abc"
};

class TPoleStringCecha : public ::testing::TestWithParam<CechaTekstu> {};

TEST_P(TPoleStringCecha, CriterionOrdersAgainstTheValue)
{
    TPoleString pole;
    pole.Wartosc = QStringLiteral("abc");
    // The same criterion is checked on the string field and the wide field, at locale 0 with case
    // ignored.
    EXPECT_EQ(pole.PorownajZCecha(GetParam().cecha, rlRozmLiterNiewazny, 0), GetParam().oczekiwany);
    TPoleWideString wide;
    wide.Wartosc = QStringLiteral("abc");
    EXPECT_EQ(wide.PorownajZCecha(GetParam().cecha, rlRozmLiterNiewazny, 0), GetParam().oczekiwany);
}

// The sign is that of the criterion against the value: "abd" gives 1, "ab" gives -1, and "ABC"
// gives 0 because case is ignored; single characters compare the same way ('a' gives -1, 'b' gives
// 1).
INSTANTIATE_TEST_SUITE_P(
    Kinds, TPoleStringCecha,
    ::testing::Values(CechaTekstu{"UnicodeEqual", TVarRec(QStringLiteral("ABC")), 0},
                      CechaTekstu{"UnicodeAfter", TVarRec(QStringLiteral("abd")), 1},
                      CechaTekstu{"AnsiBefore", TVarRec(QByteArray("ab")), -1},
                      CechaTekstu{"ShortString", TVarRec::ShortString("abc"), 0},
                      CechaTekstu{"PChar", TVarRec::PChar("b"), 1},
                      CechaTekstu{"Char", TVarRec('a'), -1},
                      CechaTekstu{"WideChar", TVarRec(u'b'), 1},
                      CechaTekstu{"WideString", TVarRec::WideString(QStringLiteral("ABC")), 0},
                      CechaTekstu{"PWideChar", TVarRec::PWideChar(QStringLiteral("abc")), 0}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(TPoleString, CriterionOfAnotherKindGoesToTheVariantRule)
{
    TPoleString pole;
    pole.Wartosc = QStringLiteral("5");
    // An integer criterion goes through the variant rule, where 7 against "5" gives 1; a pointer
    // criterion has no rule and throws.
    EXPECT_EQ(pole.PorownajZCecha(TVarRec(int32_t(7)), rlRozmLiterNiewazny, 0), 1);
    EXPECT_THROW(pole.PorownajZCecha(TVarRec::Pointer(nullptr), rlRozmLiterNiewazny, 0), Exception);
}

// ---- masks ----------------------------------------------------------------------

TEST(TextFields, MaskFormatsTheTextAsItsOneArgument)
{
    TPoleString s;
    s.Wartosc = QStringLiteral("abc");
    // An empty mask returns the text unchanged.
    EXPECT_EQ(s.WartWgMaski(QStringLiteral("[%s]"), nullptr), QStringLiteral("[abc]"));
    EXPECT_EQ(s.WartWgMaski(QString(), nullptr), QStringLiteral("abc"));
    TPoleRawByteString r;
    r.Wartosc = Bajty({0xB9});
    // Raw bytes are decoded from Windows-1250 before formatting, so B9 prints as ą.
    EXPECT_EQ(r.WartWgMaski(QStringLiteral("<%s>"), nullptr), QStringLiteral("<ą>"));
    TPoleWideString w;
    w.Wartosc = A_OGONEK;
    // The wide field's mask result uses the same text view as JakoString.
    EXPECT_EQ(w.WartWgMaski(QString(), nullptr), QStringLiteral("Ä…"));
}

// ---- binary form ----------------------------------------------------------------

TEST(TextFields, BinaryWideStringStaysUtf8UnderTheWindows1250Option)
{
    TPoleString s;
    TPoleWideString w;
    s.Wartosc = A_OGONEK;
    w.Wartosc = A_OGONEK;
    // The binary form is a one-byte count followed by the bytes. With option 0x100 the string
    // field writes one Windows-1250 byte, while the wide field ignores the option and keeps UTF-8.
    EXPECT_EQ(Hex(ZapiszBinarnie(s)), "02 C4 85");
    EXPECT_EQ(Hex(ZapiszBinarnie(s, 0x100)), "01 B9");
    EXPECT_EQ(Hex(ZapiszBinarnie(w)), "02 C4 85");
    EXPECT_EQ(Hex(ZapiszBinarnie(w, 0x100)), "02 C4 85");

    TPoleString odczytany;
    // Reading the one-byte form back with the last argument true decodes B9 as Windows-1250.
    WczytajBinarnie(odczytany, Bajty({0x01, 0xB9}), true);
    EXPECT_EQ(odczytany.Wartosc, A_OGONEK);
}

TEST(TextFields, BinaryWritersApplyTheNormalisingHook)
{
    TMemoryStream strumien;
    TZapisywaczDanych zapisywacz;
    // NormalizujTekst is applied to each text before it is written, so both fields are written in
    // uppercase, each after its own count byte.
    zapisywacz.NormalizujTekst = [](const QString& t) { return t.toUpper(); };
    TPoleWideString w;
    w.Wartosc = QStringLiteral("ab");
    w.ZapiszWStrumieniu(&strumien, &zapisywacz);
    TPoleString s;
    s.Wartosc = QStringLiteral("cd");
    s.ZapiszWStrumieniu(&strumien, &zapisywacz);
    EXPECT_EQ(strumien.Bytes(), QByteArray("\x02" "AB" "\x02" "CD"));
}

TEST(TextFields, ShortBinaryStreamRaisesTheReadError)
{
    TPoleRawByteString r;
    r.Wartosc = QByteArray("stare");
    // The count is 3 but only one byte follows, so EReadError is thrown and the old value is kept.
    EXPECT_THROW(WczytajBinarnie(r, Bajty({0x03, 'a'})), EReadError);
    EXPECT_EQ(r.Wartosc, QByteArray("stare"));
}

// ---- text form ------------------------------------------------------------------

TEST(TPoleString, EightBitTokenIsUtf8OnlyWhenTheFieldWasAWideString)
{
    // This is the two bytes C4 85, quoted. With a wide-string history they are read as UTF-8,
    // giving ą. With a string history, or with no record at all, each byte is read as one
    // Windows-1250 character.
    const QByteArray tekst = Bajty({'\'', 0xC4, 0x85, '\''});
    TPoleString pole;
    {
        THistoriaPol historia(BylWideString, nullptr);
        WczytajJakoPoleRekordu(pole, tekst);
        EXPECT_EQ(pole.Wartosc, A_OGONEK);
    }
    {
        THistoriaPol historia(BylString, nullptr);
        WczytajJakoPoleRekordu(pole, tekst);
        EXPECT_EQ(pole.Wartosc, QStringLiteral("Ä…"));
    }
    WczytajTekstowo(pole, tekst);
    EXPECT_EQ(pole.Wartosc, QStringLiteral("Ä…"));
}

TEST(TPoleWideString, EightBitTokenIsWindows1250WhenTheFieldWasTextual)
{
    TPoleWideString pole;
    {
        // For the wide field the was-textual hook decides: if the field was textual, byte B9 is
        // read as Windows-1250; otherwise UTF-8 is tried first.
        THistoriaPol historia(nullptr, ByloTekstowe);
        WczytajJakoPoleRekordu(pole, Bajty({'\'', 0xB9, '\''}));
        EXPECT_EQ(pole.Wartosc, A_OGONEK);
    }
    {
        THistoriaPol historia(nullptr, NieByloTekstowe);
        WczytajJakoPoleRekordu(pole, Bajty({'\'', 0xC4, 0x85, '\''}));
        EXPECT_EQ(pole.Wartosc, A_OGONEK);
        // Bytes that are not UTF-8 fall back to Windows-1250.
        WczytajJakoPoleRekordu(pole, Bajty({'\'', 0xB9, '\''}));
        EXPECT_EQ(pole.Wartosc, A_OGONEK);
    }
}

// The token text, the value each field kind should get from it, and the token the parser stands on
// after the value.
struct OdczytTekstu {
    const char* nazwa;
    QByteArray tekst;
    QString string;       // TPoleString
    QByteArray raw;       // TPoleRawByteString
    QString wide;         // TPoleWideString
    char nastepny;        // token after the value
};

class TextFieldsRead : public ::testing::TestWithParam<OdczytTekstu> {};

TEST_P(TextFieldsRead, TokenGivesTheValue)
{
    const OdczytTekstu& p = GetParam();
    TPoleString s;
    TPoleRawByteString r;
    TPoleWideString w;
    // Each read returns the next token, which must match nastepny for every kind.
    EXPECT_EQ(WczytajTekstowo(s, p.tekst), p.nastepny);
    EXPECT_EQ(WczytajTekstowo(r, p.tekst), p.nastepny);
    EXPECT_EQ(WczytajTekstowo(w, p.tekst), p.nastepny);
    EXPECT_EQ(s.Wartosc, p.string);
    EXPECT_EQ(Hex(r.Wartosc), Hex(p.raw));
    EXPECT_EQ(w.Wartosc, p.wide);
}

// In JoinedParts the parts joined by + across lines and #13 give "abcd\r". A character with no
// Windows-1250 form becomes '?' in the raw field. A bare symbol or number is read as its text.
INSTANTIATE_TEST_SUITE_P(
    Tokens, TextFieldsRead,
    ::testing::Values(
        OdczytTekstu{"Utf8Quoted", QByteArray("\"\xC4\x85\" x"), QStringLiteral("ą"), QByteArray("\xB9"),
                     QStringLiteral("ą"), toSymbol},
        OdczytTekstu{"Utf8WithoutWindows1250Form", QByteArray("\"\xD0\x96\""), QStringLiteral("Ж"), QByteArray("?"),
                     QStringLiteral("Ж"), toEOF},
        OdczytTekstu{"AnsiQuoted", QByteArray("'\xB9'"), QStringLiteral("ą"), QByteArray("\xB9"),
                     QStringLiteral("ą"), toEOF},
        OdczytTekstu{"JoinedParts", QByteArray("'ab' +\r\n  'cd'#13 end"), QStringLiteral("abcd\r"),
                     QByteArray("abcd\r"), QStringLiteral("abcd\r"), toSymbol},
        OdczytTekstu{"Symbol", QByteArray("abc end"), QStringLiteral("abc"), QByteArray("abc"), QStringLiteral("abc"),
                     toSymbol},
        OdczytTekstu{"Number", QByteArray("12 end"), QStringLiteral("12"), QByteArray("12"), QStringLiteral("12"),
                     toSymbol},
        OdczytTekstu{"Empty", QByteArray("''"), QString(), QByteArray(), QString(), toEOF}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(TextFields, TextFormQuotesByKind)
{
    TPoleString s;
    TPoleRawByteString r;
    TPoleWideString w;
    s.Wartosc = QStringLiteral("a'ą");
    r.Wartosc = Bajty({'a', '\'', 0xB9});
    w.Wartosc = QStringLiteral("a\"ą");
    // The string field uses double quotes, so its single quote stays inside. The raw field uses
    // single quotes and writes its quote as #39 between parts, and the wide field writes its
    // double quote as #34. The string and wide fields write ą as UTF-8; the raw byte is written
    // unchanged.
    EXPECT_EQ(ZapiszTekstowo(s), QByteArray("\"a'\xC4\x85\""));
    EXPECT_EQ(ZapiszTekstowo(r), QByteArray("'a'#39'\xB9'"));
    EXPECT_EQ(ZapiszTekstowo(w), QByteArray("\"a\"#34\"\xC4\x85\""));
}
