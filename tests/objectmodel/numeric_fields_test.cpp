/*
 * Tests the numeric and boolean value fields through their text form (read with WczytajTekstowo,
 * written with ZapiszTekstowo), their string and variant views, comparison, masks, criteria and
 * the binary form. Table-driven suites pair a field type with input text and the expected
 * acceptance or stored value. Single tests check how out-of-range values are narrowed, that
 * conversion errors leave the old value in place, how the decimal separator follows the locale,
 * and where NaN sorts. The helpers in the anonymous namespace build a format setting with a point
 * separator and turn a parser error into its message string.
 */
#include "objectmodel/fields/numeric_fields.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/readers_writers/parser.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/variant.h"
#include "value_field_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace polatest;

namespace {

// Starts from the Polish locale settings and changes only the decimal separator to a point, so a
// test can tell the locale-following string view apart from the text form, which writes a point
// either way.
TFormatSettings UstawieniaZKropka()
{
    TFormatSettings fs = PolishLocaleFormatSettings();
    fs.DecimalSeparator = QLatin1Char('.');
    return fs;
}

// Reads p_Tekst into a fresh default field of type Pole and returns the EQVParserError message, or
// the marker "(no error)" when the read succeeds, so a test compares one string instead of writing
// its own try/catch; other exception types propagate.
template <class Pole>
QString KomunikatOdczytu(const QByteArray& p_Tekst)
{
    Pole pole;
    try {
        WczytajTekstowo(pole, p_Tekst);
    } catch (const EQVParserError& e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

// ---- text form: ranges -------------------------------------------------------------

struct ZakresCalkowitej {
    // nazwa is the gtest parameter name, nowe creates the field type under test through Nowe<T>,
    // and przyjety says whether the read must succeed.
    const char* nazwa;
    TPole* (*nowe)();
    QByteArray tekst;
    bool przyjety;
    QString wartosc;  // JakoString after a good read
};

// Type-erased factory so one table row can name any field type; the caller owns the returned field
// and wraps it in unique_ptr.
template <class T>
TPole* Nowe()
{
    return new T;
}

class IntegerTextRange : public ::testing::TestWithParam<ZakresCalkowitej> {};

TEST_P(IntegerTextRange, JudgedOnTheWhole64BitValue)
{
    const ZakresCalkowitej& p = GetParam();
    std::unique_ptr<TPole> pole(p.nowe());
    if (p.przyjety) {
        EXPECT_EQ(WczytajTekstowo(*pole, p.tekst), toEOF);
        EXPECT_EQ(pole->JakoString(), p.wartosc);
        return;
    }
    try {
        WczytajTekstowo(*pole, p.tekst);
        FAIL() << "accepted " << p.tekst.toStdString();
    } catch (const EQVParserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("za duża wartość: %1 w linii 1 na pozycji 1").arg(QString::fromLatin1(p.tekst)));
    }
}

// Byte, Smallint and Word are range-checked on the full parsed value, so 256, 2^32 and -1 are all
// refused for Byte. Integer and Cardinal instead keep the low 32 bits: 4294967297 is 2^32+1 and is
// stored as 1, and 4294967298 is 2^32+2 and is stored as 2. Quoted digits and a $-prefixed hex
// literal ($FF gives 255) count as integers too.
INSTANTIATE_TEST_SUITE_P(
    Edges, IntegerTextRange,
    ::testing::Values(
        ZakresCalkowitej{"Byte255", &Nowe<TPoleByte>, "255", true, "255"},
        ZakresCalkowitej{"Byte256", &Nowe<TPoleByte>, "256", false, ""},
        ZakresCalkowitej{"ByteTwoTo32", &Nowe<TPoleByte>, "4294967296", false, ""},
        ZakresCalkowitej{"ByteNegative", &Nowe<TPoleByte>, "-1", false, ""},
        ZakresCalkowitej{"SmallintMin", &Nowe<TPoleSmallint>, "-32768", true, "-32768"},
        ZakresCalkowitej{"SmallintBelowMin", &Nowe<TPoleSmallint>, "-32769", false, ""},
        ZakresCalkowitej{"SmallintMax", &Nowe<TPoleSmallint>, "32767", true, "32767"},
        ZakresCalkowitej{"WordMax", &Nowe<TPoleWord>, "65535", true, "65535"},
        ZakresCalkowitej{"WordAboveMax", &Nowe<TPoleWord>, "65536", false, ""},
        ZakresCalkowitej{"IntegerKeepsLow32Bits", &Nowe<TPoleInteger>, "4294967297", true, "1"},
        ZakresCalkowitej{"CardinalMax", &Nowe<TPoleCardinal>, "4294967295", true, "4294967295"},
        ZakresCalkowitej{"CardinalKeepsLow32Bits", &Nowe<TPoleCardinal>, "4294967298", true, "2"},
        ZakresCalkowitej{"Int64Min", &Nowe<TPoleInt64>, "-9223372036854775808", true, "-9223372036854775808"},
        ZakresCalkowitej{"QuotedInteger", &Nowe<TPoleWord>, "'17'", true, "17"},
        ZakresCalkowitej{"HexInteger", &Nowe<TPoleByte>, "$FF", true, "255"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// Text that is no integer literal, including a float such as 1.5, gives the integer-expected
// message rather than the range message.
TEST(IntegerFields, TextFormRefusesWhatIsNoInteger)
{
    EXPECT_EQ(KomunikatOdczytu<TPoleInteger>("abc"), QStringLiteral("Spodziewana liczba całkowita w linii 1 na pozycji 1"));
    EXPECT_EQ(KomunikatOdczytu<TPoleInt64>("1.5"), QStringLiteral("Spodziewana liczba całkowita w linii 1 na pozycji 1"));
}

// ---- views --------------------------------------------------------------------------

TEST(IntegerFields, TextAndVariantViewsCutToTheWidth)
{
    // Unlike the text form, the string and variant setters do not refuse these values but wrap
    // them to the field width: 256 becomes 0 and 257 becomes 1 for Byte, 32768 becomes -32768 for
    // Smallint, -1 becomes 65535 for Word, and 0x100000005 keeps its low 32 bits, 5, for Cardinal.
    TPoleByte b;
    b.SetJakoString(QStringLiteral("256"));
    EXPECT_EQ(b.Wartosc, 0);
    b.SetJakoVariant(Variant(int32_t(257)));
    EXPECT_EQ(b.Wartosc, 1);
    TPoleSmallint s;
    s.SetJakoString(QStringLiteral("32768"));
    EXPECT_EQ(s.Wartosc, -32768);
    TPoleWord w;
    w.SetJakoString(QStringLiteral("-1"));
    EXPECT_EQ(w.Wartosc, 65535);
    TPoleCardinal c;
    c.SetJakoVariant(Variant(int64_t(0x100000005LL)));
    EXPECT_EQ(c.Wartosc, 5u);
}

// Each field reports its own variant type, except Cardinal, which reports varInt64 like Int64;
// that type holds the whole Cardinal range, as the ToInt64 check of 4294967295 below shows.
TEST(IntegerFields, VariantViewHasTheFieldsOwnType)
{
    TPoleByte b;
    TPoleSmallint s;
    TPoleWord w;
    TPoleInteger i;
    TPoleCardinal c;
    TPoleInt64 l;
    EXPECT_EQ(VarType(b.JakoVariant()), varByte);
    EXPECT_EQ(VarType(s.JakoVariant()), varSmallint);
    EXPECT_EQ(VarType(w.JakoVariant()), varWord);
    EXPECT_EQ(VarType(i.JakoVariant()), varInteger);
    EXPECT_EQ(VarType(c.JakoVariant()), varInt64);
    EXPECT_EQ(VarType(l.JakoVariant()), varInt64);
}

// Text that is no number, and a value one above the Int64 maximum, both raise EConvertError and
// leave Wartosc unchanged, so a failed set writes nothing.
TEST(IntegerFields, BadTextRaisesTheConversionErrorAndKeepsTheValue)
{
    TPoleInteger i;
    i.Wartosc = 7;
    EXPECT_THROW(i.SetJakoString(QStringLiteral("x")), EConvertError);
    EXPECT_EQ(i.Wartosc, 7);
    TPoleInt64 l;
    l.Wartosc = 7;
    EXPECT_THROW(l.SetJakoString(QStringLiteral("9223372036854775808")), EConvertError);
    EXPECT_EQ(l.Wartosc, 7);
}

// The Cardinal maximum 4294967295 must stay unsigned through the text form, the string view,
// comparison and the variant; read as signed 32-bit it would be -1 and sort below 1.
TEST(TPoleCardinal, LargestValueWritesComparesAndConverts)
{
    TPoleCardinal c, jeden;
    c.Wartosc = 4294967295u;
    jeden.Wartosc = 1;
    EXPECT_EQ(ZapiszTekstowo(c), QByteArray("4294967295"));
    EXPECT_EQ(c.JakoString(), QStringLiteral("4294967295"));
    EXPECT_EQ(c.Porownaj(&jeden, nullptr), 1);
    EXPECT_EQ(jeden.Porownaj(&c, nullptr), -1);
    EXPECT_EQ(c.JakoVariant().ToInt64(), 4294967295LL);
}

// The failure message names the type. The set after it shows that the string view, unlike the text
// form, accepts 4294967297 and wraps it to 1.
TEST(TPoleCardinal, RefusedTextKeepsTheOldValue)
{
    TPoleCardinal c;
    c.Wartosc = 42;
    try {
        c.SetJakoString(QStringLiteral("abc"));
        FAIL() << "accepted";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("błędna wartość Cardinal: abc"));
    }
    EXPECT_EQ(c.Wartosc, 42u);
    c.SetJakoString(QStringLiteral("4294967297"));
    EXPECT_EQ(c.Wartosc, 1u);
}

// Word compares unsigned, so 65535 is above 1, while Smallint compares signed; Porownaj gives -1,
// 0 or 1 here.
TEST(IntegerFields, ComparisonFollowsTheSignOfTheType)
{
    TPoleWord a, b;
    a.Wartosc = 65535;
    b.Wartosc = 1;
    EXPECT_EQ(a.Porownaj(&b, nullptr), 1);
    TPoleSmallint c, d;
    c.Wartosc = -1;
    d.Wartosc = 1;
    EXPECT_EQ(c.Porownaj(&d, nullptr), -1);
    d.Wartosc = -1;
    EXPECT_EQ(c.Porownaj(&d, nullptr), 0);
}

// A mask starting with ? picks a semicolon-separated entry using the value as a zero-based index,
// so 1 gives the second entry and 2 the third. PorownajZCecha gives 1 when the criterion is above
// Wartosc and -1 when below: with 5 stored, criterion 7 gives 1 and criterion 3 gives -1.
TEST(IntegerFields, MasksAndCriteria)
{
    TPoleInteger i;
    i.Wartosc = 1;
    EXPECT_EQ(i.WartWgMaski(QStringLiteral("?zero;jeden;dwa"), nullptr), QStringLiteral("jeden"));
    TPoleByte b;
    b.Wartosc = 2;
    EXPECT_EQ(b.WartWgMaski(QStringLiteral("?zero;jeden;dwa"), nullptr), QStringLiteral("dwa"));
    TPoleInt64 l;
    l.Wartosc = 5000000000LL;
    EXPECT_EQ(l.WartWgMaski(QStringLiteral("0"), nullptr), QStringLiteral("5000000000"));
    i.Wartosc = 5;
    EXPECT_EQ(i.PorownajZCecha(TVarRec(int32_t(7)), rlRozmLiterNiewazny, 0), 1);
    EXPECT_EQ(i.PorownajZCecha(TVarRec(int32_t(3)), rlRozmLiterNiewazny, 0), -1);
    EXPECT_EQ(i.PorownajZCecha(TVarRec(int32_t(5)), rlRozmLiterNiewazny, 0), 0);
}

// ---- Boolean -----------------------------------------------------------------------

TEST(TPoleBoolean, ViewsAndOrder)
{
    // Booleans show as T or N, false sorts before true, and the mask Tak;Nie picks its first entry
    // for true. The variant setter accepts a word, a boolean or a number, where 2 counts as true.
    // The string setter accepts Nie but refuses a lowercase t with EConvertError, and the field
    // keeps false.
    TPoleBoolean t, n;
    t.Wartosc = true;
    EXPECT_EQ(t.JakoString(), QStringLiteral("T"));
    EXPECT_EQ(n.JakoString(), QStringLiteral("N"));
    EXPECT_EQ(VarType(t.JakoVariant()), varBoolean);
    EXPECT_EQ(n.Porownaj(&t, nullptr), -1);
    EXPECT_EQ(t.Porownaj(&n, nullptr), 1);
    EXPECT_EQ(t.WartWgMaski(QStringLiteral("Tak;Nie"), nullptr), QStringLiteral("Tak"));
    EXPECT_EQ(t.PorownajZCecha(TVarRec(false), rlRozmLiterNiewazny, 0), -1);

    n.SetJakoVariant(Variant(QStringLiteral("tak")));
    EXPECT_TRUE(n.Wartosc);
    n.SetJakoVariant(Variant(false));
    EXPECT_FALSE(n.Wartosc);
    n.SetJakoVariant(Variant(int32_t(2)));
    EXPECT_TRUE(n.Wartosc);
    n.SetJakoString(QStringLiteral("Nie"));
    EXPECT_FALSE(n.Wartosc);
    EXPECT_THROW(n.SetJakoString(QStringLiteral("t")), EConvertError);
    EXPECT_FALSE(n.Wartosc);
}

struct OdczytBoolean {
    const char* nazwa;
    QByteArray tekst;
    bool wartosc;
};

class BooleanTextRead : public ::testing::TestWithParam<OdczytBoolean> {};

// Starting from the opposite value proves that the read wrote Wartosc. The trailing word end must
// remain the current token (toSymbol), so the read takes exactly one value token.
TEST_P(BooleanTextRead, Accepts)
{
    TPoleBoolean pole;
    pole.Wartosc = !GetParam().wartosc;
    EXPECT_EQ(WczytajTekstowo(pole, GetParam().tekst + " end"), toSymbol);
    EXPECT_EQ(pole.Wartosc, GetParam().wartosc);
}

// The symbols T, N and Tak, quoted words, and integers are all read; a nonzero integer such as 7
// is true.
INSTANTIATE_TEST_SUITE_P(Words, BooleanTextRead,
                         ::testing::Values(OdczytBoolean{"SymbolT", "T", true}, OdczytBoolean{"SymbolN", "N", false},
                                           OdczytBoolean{"SymbolTak", "Tak", true},
                                           OdczytBoolean{"One", "1", true}, OdczytBoolean{"Zero", "0", false},
                                           OdczytBoolean{"Seven", "7", true},
                                           OdczytBoolean{"QuotedT", "'T'", true},
                                           OdczytBoolean{"QuotedNie", "'Nie'", false}),
                         [](const auto& info) { return std::string(info.param.nazwa); });

// The written form is a quoted single letter, so a default, false field writes 'N'.
TEST(TPoleBoolean, TextFormIsAQuotedLetter)
{
    TPoleBoolean pole;
    EXPECT_EQ(ZapiszTekstowo(pole), QByteArray("'N'"));
    pole.Wartosc = true;
    EXPECT_EQ(ZapiszTekstowo(pole), QByteArray("'T'"));
}

// A stored byte above 1 reads as true and is written back as 01.
TEST(TPoleBoolean, BinaryByteAboveOneReadsTrue)
{
    TPoleBoolean pole;
    WczytajBinarnie(pole, Bajty({0x02}));
    EXPECT_TRUE(pole.Wartosc);
    EXPECT_EQ(Hex(ZapiszBinarnie(pole)), "01");
}

// ---- Double ------------------------------------------------------------------------

TEST(TPoleDouble, TextFormUsesAPointWhateverTheLocaleTextViewFollowsIt)
{
    // Each TUstawieniaDomyslne lasts until the end of its block. Inside the inner block the string
    // view switches to a point, while the text form gives 1.5 under both settings.
    TUstawieniaDomyslne polskie(PolishLocaleFormatSettings());
    TPoleDouble pole;
    pole.Wartosc = 1.5;
    EXPECT_EQ(ZapiszTekstowo(pole), QByteArray("1.5"));
    EXPECT_EQ(pole.JakoString(), QStringLiteral("1,5"));
    {
        TUstawieniaDomyslne zKropka(UstawieniaZKropka());
        EXPECT_EQ(ZapiszTekstowo(pole), QByteArray("1.5"));
        EXPECT_EQ(pole.JakoString(), QStringLiteral("1.5"));
    }
}

struct OdczytDouble {
    const char* nazwa;
    QByteArray tekst;
    double wartosc;
    char nastepny;
};

class DoubleTextRead : public ::testing::TestWithParam<OdczytDouble> {};

// nastepny is the token left after the read. The tokenizer splits "12 , 5" into separate tokens
// and the read still yields 12.5; inputs with no trailing word end at toEOF.
TEST_P(DoubleTextRead, Reads)
{
    TPoleDouble pole;
    EXPECT_EQ(WczytajTekstowo(pole, GetParam().tekst), GetParam().nastepny);
    EXPECT_EQ(pole.Wartosc, GetParam().wartosc);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DoubleTextRead,
    ::testing::Values(OdczytDouble{"Float", "1.5 end", 1.5, toSymbol},
                      OdczytDouble{"Integer", "12 end", 12.0, toSymbol},
                      OdczytDouble{"CommaSplitByTokenizer", "12 , 5 end", 12.5, toSymbol},
                      OdczytDouble{"CommaWithoutBlanks", "12,5", 12.5, toEOF},
                      OdczytDouble{"Negative", "-0.25", -0.25, toEOF},
                      OdczytDouble{"Exponent", "1E3", 1000.0, toEOF},
                      OdczytDouble{"QuotedText", "'2.5'", 2.5, toEOF}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// The string setter and the text-form read raise the same conversion error, and neither changes
// the stored 3.
TEST(TPoleDouble, TextThatIsNoNumberRaisesTheConversionError)
{
    TPoleDouble pole;
    pole.Wartosc = 3;
    try {
        pole.SetJakoString(QStringLiteral("abc"));
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'abc' nie jest poprawną liczbą zmiennoprzecinkową"));
    }
    EXPECT_EQ(pole.Wartosc, 3.0);
    EXPECT_THROW(WczytajTekstowo(pole, "abc"), EConvertError);
    EXPECT_EQ(pole.Wartosc, 3.0);
}

// A round trip through the text form and through the string view must both give back the exact
// double, compared with ==. The values include ones that need 17 significant digits
// (0.30000000000000004), the largest finite double and the smallest negative subnormal.
TEST(TPoleDouble, TextReadsBackToTheSameValue)
{
    const double wartosci[] = {0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-300, 1.7976931348623157e308, 123456789012345678.0,
                               -4.9406564584124654e-324, 0.30000000000000004};
    for (double v : wartosci) {
        TPoleDouble pole, odczytane;
        pole.Wartosc = v;
        WczytajTekstowo(odczytane, ZapiszTekstowo(pole));
        EXPECT_EQ(odczytane.Wartosc, v) << ZapiszTekstowo(pole).toStdString();
        odczytane.Wartosc = 0;
        odczytane.SetJakoString(pole.JakoString());
        EXPECT_EQ(odczytane.Wartosc, v) << pole.JakoString().toStdString();
    }
}

// NaN sorts below a number whichever side it is on: both calls return -1, so Porownaj is not
// antisymmetric once NaN is involved.
TEST(TPoleDouble, NotANumberOrdersBelow)
{
    TPoleDouble nan, jeden;
    nan.Wartosc = std::numeric_limits<double>::quiet_NaN();
    jeden.Wartosc = 1;
    EXPECT_EQ(nan.Porownaj(&jeden, nullptr), -1);
    EXPECT_EQ(jeden.Porownaj(&nan, nullptr), -1);
    EXPECT_EQ(jeden.Porownaj(&jeden, nullptr), 0);
}

// ---- binary form -------------------------------------------------------------------

TEST(NumericFields, ShortBinaryStreamRaisesAndKeepsTheValue)
{
    // Three bytes are fewer than an Int64 needs, so the read raises EReadError and Wartosc keeps
    // 9.
    TPoleInt64 l;
    l.Wartosc = 9;
    EXPECT_THROW(WczytajBinarnie(l, Bajty({1, 2, 3})), EReadError);
    EXPECT_EQ(l.Wartosc, 9);
}
