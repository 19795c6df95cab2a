#include "platform/rtl/exceptions.h"
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "tests/support/test_texts.h"


#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>


namespace {

TFormatSettings Polish()
{
    return PolishLocaleFormatSettings();
}

// --- FloatToStr: the general format with 15 significant digits --------------------

struct FloatTextCase {
    long double value;
    const char* text;
};

TEST(FloatToStr, GeneralFormatWithFifteenDigits)
{
    const FloatTextCase cases[] = {
        {0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {100, "100"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1e15, "1E15"},
        {1.5e-5, "1.5E-5"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-5"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1234567890123456.0, "1.23456789012346E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1e100, "1E100"},
        {-1e-10, "-1E-10"},
        {9.9999999999999999e14, "1E15"},            // rounds up into the next power of ten
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<long double>::infinity(), "INF"},
        {-std::numeric_limits<long double>::infinity(), "-INF"},
    };
    for (const FloatTextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStr(c.value, KernelFormatSettings()), QString::fromLatin1(c.text));
    }
}

// Leaves digits in the stack below the caller, where the conversion's buffers lie next.
[[gnu::noinline]] void StosPelenCyfr()
{
    volatile char smiec[32768];
    for (size_t i = 0; i < sizeof smiec; ++i)
        smiec[i] = '7';
}

TEST(FloatToStr, ExponentIsReadOnlyFromTheDigitsWritten)
{
    // Digits left over in memory after the exponent must not join it.
    const FloatTextCase cases[] = {{0.00012345, "0.00012345"}, {1234.5, "1234.5"}, {1.005, "1.005"},
                                   {1e100, "1E100"},           {-1e-10, "-1E-10"}, {2.5e-7, "2.5E-7"}};
    for (const FloatTextCase& c : cases) {
        SCOPED_TRACE(c.text);
        StosPelenCyfr();
        EXPECT_EQ(FloatToStr(c.value, KernelFormatSettings()), QString::fromLatin1(c.text));
    }
}

TEST(FloatToStr, DecimalSeparatorComesFromTheSettings)
{
    // A Double field shows 1.5 as 1,5 under the Polish profile and 1.5 in the
    // persistent forms.
    EXPECT_EQ(FloatToStr(1.5, Polish()), QStringLiteral("1,5"));
    EXPECT_EQ(FloatToStr(1.5, KernelFormatSettings()), QStringLiteral("1.5"));
    EXPECT_EQ(FloatToStr(1.5e-7, Polish()), QStringLiteral("1,5E-7"));
}

TEST(FloatToStr, ShortFormUsesTheProcessDefaults)
{
    ResetDefaultFormatSettings();
    EXPECT_EQ(FloatToStr(2.25), QStringLiteral("2,25"));
    FormatSettings().DecimalSeparator = QLatin1Char('.');
    EXPECT_EQ(FloatToStr(2.25), QStringLiteral("2.25"));
    ResetDefaultFormatSettings();
}

TEST(FloatToStr, GeneralTextReadsBackForShortValues)
{
    const double values[] = {0.5, 12.75, -3.125, 1e-20, 6.02214076e23, 43111.4375};
    for (double v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(StrToFloat(FloatToStr(v, KernelFormatSettings()), KernelFormatSettings()), v);
        EXPECT_EQ(StrToFloat(FloatToStr(v, Polish()), Polish()), v);
    }
}

// --- FloatToStrF ----------------------------------------------------------------

struct FloatFormatCase {
    long double value;
    TFloatFormat format;
    int precision;
    int digits;
    const char* text;
};

TEST(FloatToStrF, FormatsWithKernelSettings)
{
    const FloatFormatCase cases[] = {
        {1234.5, ffFixed, 15, 2, "1234.50"},
        {1234.5, ffNumber, 15, 2, "1 234.50"},
        {1234567.891, ffNumber, 15, 0, "1 234 568"},
        {-1234.5, ffNumber, 15, 1, "-1 234.5"},
        {1234.5, ffCurrency, 15, 2, "1 234.50 zł"},
        {-1234.5, ffCurrency, 15, 2, "-1 234.50 zł"},
        {1234.5, ffExponent, 5, 2, "1.2345E+03"},
        {1234.5, ffExponent, 15, 3, "1.23450000000000E+003"},
        {0.00012, ffExponent, 3, 0, "1.20E-4"},
        {0, ffExponent, 15, 3, "0.00000000000000E+000"},
        {1e20, ffGeneral, 15, 4, "1E0020"},
        {2.5, ffFixed, 15, 0, "3"},                  // half away from zero
        {-2.5, ffFixed, 15, 0, "-3"},
        {0.125, ffFixed, 15, 2, "0.13"},
        {-0.125, ffFixed, 15, 2, "-0.13"},
        {2.675, ffFixed, 15, 2, "2.67"},             // 2.67499999... in binary
        {-0.001, ffFixed, 15, 2, "0.00"},            // no sign on a value rounded to zero
        {0.5, ffFixed, 15, 0, "1"},
        {1e20, ffFixed, 15, 2, "1E20"},              // more integer digits than the precision
        {123.456, ffFixed, 18, 20, "123.456000000000003000"},   // decimals capped at 18
    };
    for (const FloatFormatCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, KernelFormatSettings()), QString::fromUtf8(c.text));
    }
}

// The general format takes a double's shortest digits when they are no more than the
// precision; the text must be the one the exact expansion rounds to, also next to
// halfway cases, powers of two and subnormals.
TEST(FloatToStrF, GeneralFormatMatchesTheExactExpansion)
{
    std::vector<double> wartosci = {0.1,   0.5,      1.0 / 3,   2.0 / 3,    123456789012345.0, 1234567890123456.0,
                                    1e-5,  0.000125, 1e22,      5e-324,     2.2250738585072014e-308,
                                    1e308, 0.125,    0.3 - 0.1, 1.005,      2.675,
                                    9.5,   99999.95, 0.15,      1e15 + 0.5, 4503599627370497.0};
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 4000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        double v = 0;
        if (i % 2 == 0) {
            std::memcpy(&v, &x, sizeof v);  // any bit pattern
        } else {
            // decimal-looking values: k / 10^d
            v = double(int64_t(x % 100000000)) / std::pow(10.0, double(x >> 60));
        }
        if (std::isfinite(v))
            wartosci.push_back(v);
    }
    for (const double v : wartosci) {
        for (const double w : {v, -v}) {
            for (const int precyzja : {1, 4, 7, 12, 15}) {
                const QString oczekiwany =
                    DecimalToText(ExactDecimal(static_cast<long double>(w)), ffGeneral, precyzja, 0, KernelFormatSettings());
                ASSERT_EQ(FloatToStrF(w, ffGeneral, precyzja, 0, KernelFormatSettings()), oczekiwany)
                    << std::hexfloat << w << " precision " << precyzja;
            }
            ASSERT_EQ(FloatToStr(w, KernelFormatSettings()), DecimalToText(ExactDecimal(static_cast<long double>(w)), ffGeneral,
                                                              15, 0, KernelFormatSettings()))
                << std::hexfloat << w;
            // The writers' short road, where it answers, gives the same characters.
            char krotki[32];
            const int ile = ShortGeneralText(w, 15, '.', krotki);
            if (ile >= 0) {
                ASSERT_EQ(QString::fromLatin1(krotki, ile), FloatToStr(w, KernelFormatSettings())) << std::hexfloat << w;
            }
        }
    }
}

// The writers' short road to the general 15-digit text answers for the usual values
// (what it gives is checked against the general format above).
TEST(FloatToStrF, ShortGeneralTextAnswersForTheUsualValues)
{
    char tekst[32];
    for (const double w : {0.0, -0.0, 0.5, 25000.25, -1.25e-3, 0.0001, 123456789012345.0})
        EXPECT_GE(ShortGeneralText(w, 15, '.', tekst), 0) << w;
    // An exponent, or more than 15 shortest digits: the long road.
    for (const double w : {1e22, 1e-5, 0.1 + 0.2, 1.0 / 3, 5e-324})
        EXPECT_EQ(ShortGeneralText(w, 15, '.', tekst), -1) << w;
    EXPECT_EQ(QString::fromLatin1(tekst, ShortGeneralText(-1.25e-3, 15, ',', tekst)), QStringLiteral("-0,00125"));
}

TEST(FloatToStrF, CurrencyOrdersFollowTheSettings)
{
    TFormatSettings fs = KernelFormatSettings();
    fs.CurrencyString = QStringLiteral("$");
    const struct {
        int positive;
        int negative;
        const char* plus;
        const char* minus;
    } cases[] = {
        {0, 0, "$1.50", "($1.50)"},   {1, 5, "1.50$", "-1.50$"},     {2, 9, "$ 1.50", "-$ 1.50"},
        {3, 8, "1.50 $", "-1.50 $"},  {0, 1, "$1.50", "-$1.50"},     {0, 2, "$1.50", "$-1.50"},
        {0, 3, "$1.50", "$1.50-"},    {0, 4, "$1.50", "(1.50$)"},    {0, 6, "$1.50", "1.50-$"},
        {0, 7, "$1.50", "1.50$-"},    {0, 10, "$1.50", "1.50 $-"},   {0, 11, "$1.50", "$ 1.50-"},
        {0, 12, "$1.50", "$ -1.50"},  {0, 13, "$1.50", "1.50- $"},   {0, 14, "$1.50", "($ 1.50)"},
        {0, 15, "$1.50", "(1.50 $)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minus);
        fs.CurrencyFormat = static_cast<uint8_t>(c.positive);
        fs.NegCurrFormat = static_cast<uint8_t>(c.negative);
        EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, fs), QString::fromLatin1(c.plus));
        EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, fs), QString::fromLatin1(c.minus));
    }
}

// --- FormatFloat ------------------------------------------------------------------

struct PatternCase {
    const char* pattern;
    long double value;
    const char* text;
};

TEST(FormatFloat, PatternLanguage)
{
    const PatternCase cases[] = {
        {"#,##0.00", 1234.5, "1 234.50"},
        {"#,##0", 1234567, "1 234 567"},
        {"#,##0", -1234567, "-1 234 567"},
        {"#,##0.00", 0, "0.00"},
        {"0.00", 0.125, "0.13"},                     // half away from zero on the exact value
        {"0.00", -0.001, "0.00"},                    // rounded to zero: no sign
        {"0.0", 0.05, "0.1"},
        {"0.0", 0.04, "0.0"},
        {"#0.0#", 1.5, "1.5"},
        {"#0.0#", 1.555, "1.55"},                    // 1.55499999... in binary
        {"#", 0, ""},
        {"#.##", 0.5, ".5"},
        {"#.##", 5, "5"},
        {"0.", 5, "5"},
        {".00", 12.5, "12.50"},
        {"00000", 42, "00042"},
        {"0#", 7, "07"},
        {"0", 5000000000.0, "5000000000"},          // all ten digits of five thousand million
        {"0", 1e20, "1E20"},                         // beyond 18 integer digits: general format
        {"0.00;(0.00);zero", 1.5, "1.50"},
        {"0.00;(0.00);zero", -1.5, "(1.50)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00);zero", -0.001, "zero"},        // rounds to zero: the zero section
        {"0.00;;zero", -1.5, "-1.50"},               // empty negative section: first one, signed
        {"0.00;(0.00)", 0, "0.00"},
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"0.00E-00", 0.001234, "1.23E-03"},
        {"0.00e+0", 1234.5, "1.23e+3"},
        {"##0.0E+0", 1234.5, "123.5E+1"},
        {"0.00E+00", 0, "0.00E+00"},
        {"\"Kwota: \"0.00", 12, "Kwota: 12.00"},
        {"'x'#", 5, "x5"},
        {"0.00 'zł'", -3, "-3.00 zł"},
        {"##-##", 123, "1-23"},
        {"", 1.5, "1.5"},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value, KernelFormatSettings()), QString::fromUtf8(c.text));
    }
}

TEST(FormatFloat, SeparatorsFollowTheSettings)
{
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, Polish()), QStringLiteral("1 234,50"));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, KernelFormatSettings()), QStringLiteral("1 234.50"));
    TFormatSettings none = KernelFormatSettings();
    none.ThousandSeparator = QChar();
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, none), QStringLiteral("1234.50"));
}

TEST(FormatFloat, SpecialValues)
{
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), std::numeric_limits<long double>::quiet_NaN(), KernelFormatSettings()),
              QStringLiteral("NAN"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), -std::numeric_limits<long double>::infinity(), KernelFormatSettings()),
              QStringLiteral("-INF"));
}

TEST(FormatCurr, UsesTheExactDecimalValue)
{
    // 0.005 is exact in Currency, so it rounds up; as a double it would be just below.
    EXPECT_EQ(FormatCurr(QStringLiteral("0.00"), Currency::FromUnits(50), KernelFormatSettings()), QStringLiteral("0.01"));
    EXPECT_EQ(FormatCurr(QStringLiteral("#,##0.00"), Currency::FromUnits(12345678900), Polish()),
              QStringLiteral("1 234 567,89"));
}

// --- integers ---------------------------------------------------------------------

TEST(IntegerText, StrToIntAcceptsDecimalAndHexadecimal)
{
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"0", 0},           {"12", 12},          {" 12", 12},        {"-12", -12},
        {"+7", 7},          {"$FF", 255},        {"$ff", 255},       {"0x1A", 26},
        {"0X1a", 26},       {"x1A", 26},         {"X1A", 26},        {"-$FF", -255},
        {"$FFFFFFFF", -1},  {"$80000000", INT32_MIN},               {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},              {"007", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(IntegerText, StrToIntRefusesOtherText)
{
    const char* cases[] = {"", " ", "12 ", "2147483648", "-2147483649", "$", "$100000000", "1.5",
                           "abc", "0x", "--1", "1e3", "$G", "\t5"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        int32_t value = 99;
        EXPECT_FALSE(TryStrToInt(QString::fromLatin1(text), value));
        EXPECT_EQ(value, 99);
        EXPECT_EQ(StrToIntDef(QString::fromLatin1(text), -7), -7);
        EXPECT_THROW(StrToInt(QString::fromLatin1(text)), EConvertError);
    }
}

TEST(IntegerText, ConversionErrorNamesTheText)
{
    try {
        StrToInt(QStringLiteral("abc"));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'abc' is not a valid integer value"));
    }
}

TEST(IntegerText, SixtyFourBitForms)
{
    EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")), INT64_MAX);
    EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), INT64_MIN);
    EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
    EXPECT_EQ(StrToInt64(QStringLiteral("4294967296")), 4294967296LL);
    EXPECT_THROW(StrToInt64(QStringLiteral("9223372036854775808")), EConvertError);
    EXPECT_THROW(StrToInt64(QStringLiteral("$10000000000000000")), EConvertError);
    EXPECT_EQ(StrToInt64Def(QStringLiteral("x"), 5), 5);
}

TEST(IntegerText, ValReportsThePositionAndTheLeadingNumber)
{
    const struct {
        const char* text;
        int32_t value;
        int code;
    } cases[] = {
        {"12", 12, 0}, {"12a", 12, 3}, {"", 0, 1}, {"abc", 0, 1}, {" 05x", 5, 4}, {"-", 0, 2}, {"-3.5", -3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t value = -1;
        int code = -1;
        Val(QString::fromLatin1(c.text), value, code);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(code, c.code);
    }
}

TEST(IntegerText, IntToStrAndIntToHex)
{
    EXPECT_EQ(IntToStr(-5), QStringLiteral("-5"));
    EXPECT_EQ(IntToStr(int64_t(5000000000)), QStringLiteral("5000000000"));
    EXPECT_EQ(IntToStr(uint32_t(4294967295u)), QStringLiteral("4294967295"));
    EXPECT_EQ(IntToStr(INT32_MIN), QStringLiteral("-2147483648"));
    EXPECT_EQ(IntToHex(255, 2), QStringLiteral("FF"));
    EXPECT_EQ(IntToHex(10, 4), QStringLiteral("000A"));
    EXPECT_EQ(IntToHex(-1, 4), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(IntToHex(int64_t(-1), 2), QStringLiteral("FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(IntToHex(uint16_t(0xABC), 8), QStringLiteral("00000ABC"));
}

// --- StrToFloat -----------------------------------------------------------------

TEST(FloatText, ReadsTheSettingsSeparatorOnly)
{
    const struct {
        const char* text;
        double value;
    } accepted[] = {
        {"1.5", 1.5}, {" 1.5 ", 1.5}, {"-1.5E-2", -0.015}, {"1e3", 1000}, {"+2", 2},
        {".5", 0.5},  {"5.", 5},      {"0.1", 0.1},        {"1E-400", 0},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.text);
        double value = -1;
        EXPECT_TRUE(TryStrToFloat(QString::fromLatin1(c.text), value, KernelFormatSettings()));
        EXPECT_EQ(value, c.value);
    }
    const char* refused[] = {"", " ", "1,5", "abc", "1 234.5", "1e", "e5", ".", "1.5x", "--1", "$10", "1e+"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        double value = -1;
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(text), value, KernelFormatSettings()));
        EXPECT_EQ(value, -1);
    }
    EXPECT_EQ(StrToFloat(QStringLiteral("1,5"), Polish()), 1.5);
    EXPECT_THROW(StrToFloat(QStringLiteral("1.5"), Polish()), EConvertError);
}

TEST(FloatText, RangeAndSpecialWords)
{
    double d = 0;
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("1e400"), d, KernelFormatSettings()));
    long double e = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("1e400"), e, KernelFormatSettings()));
    EXPECT_GT(e, 1e300L);
    EXPECT_TRUE(std::isinf(StrToFloat(QStringLiteral("INF"), KernelFormatSettings())));
    EXPECT_EQ(StrToFloat(QStringLiteral("-inf"), KernelFormatSettings()), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(StrToFloat(QStringLiteral("NAN"), KernelFormatSettings())));
}

TEST(FloatText, ErrorMessageAndDefault)
{
    try {
        StrToFloat(QStringLiteral("x1"), KernelFormatSettings());
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x1' is not a valid floating point value"));
    }
    EXPECT_EQ(StrToFloatDef(QStringLiteral("x1"), 2.5, KernelFormatSettings()), 2.5);
}

TEST(FloatText, DoubleIsRoundedOnceFromTheText)
{
    // Halfway between two doubles, but not halfway once rounded to 64 bits first.
    double value = 0;
    ASSERT_TRUE(TryStrToFloat(QStringLiteral("9007199254740993.0000000001"), value, KernelFormatSettings()));
    EXPECT_EQ(value, 9007199254740994.0);
}

// --- Currency text --------------------------------------------------------------

TEST(CurrencyText, CurrToStrDropsTrailingZeros)
{
    EXPECT_EQ(CurrToStr(Currency::FromUnits(15000), KernelFormatSettings()), QStringLiteral("1.5"));
    EXPECT_EQ(CurrToStr(Currency::FromUnits(123456), KernelFormatSettings()), QStringLiteral("12.3456"));
    EXPECT_EQ(CurrToStr(Currency::FromUnits(-1), Polish()), QStringLiteral("-0,0001"));
    EXPECT_EQ(CurrToStr(Currency::FromUnits(120000), KernelFormatSettings()), QStringLiteral("12"));
    EXPECT_EQ(CurrToStr(Currency::FromUnits(INT64_MAX), KernelFormatSettings()), QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(CurrToStrF(Currency::FromUnits(-12345000), ffCurrency, 2, KernelFormatSettings()), QStringLiteral("-1 234.50 zł"));
}

TEST(CurrencyText, StrToCurrRoundsHalfToEvenAtTheFourthDecimal)
{
    const struct {
        const char* text;
        int64_t units;
    } cases[] = {
        {"1.5", 15000},          {"1.23455", 12346},       {"1.23445", 12344},    {"1.234451", 12345},
        {"0.00005", 0},          {"0.00015", 2},           {"-1.23455", -12346},  {"1e2", 1000000},
        {"922337203685477.5807", INT64_MAX},               {"-922337203685477.5808", INT64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToCurr(QString::fromLatin1(c.text), KernelFormatSettings()).Units(), c.units);
    }
    EXPECT_THROW(StrToCurr(QStringLiteral("922337203685477.5808"), KernelFormatSettings()), EConvertError);
    EXPECT_THROW(StrToCurr(QStringLiteral("1,5"), KernelFormatSettings()), EConvertError);
    EXPECT_EQ(StrToCurrDef(QStringLiteral("?"), Currency::FromUnits(7), KernelFormatSettings()).Units(), 7);
}

} // namespace

namespace {

// The pieces that the object model's tolerant readers hand to these conversions.
TEST(FloatText, PiecesOfTheTolerantReaders)
{
    const TFormatSettings& k = KernelFormatSettings();
    // "1 234,5" after the first ',' became '.' and the blanks went; "12,5" from the
    // text form's integer, comma, integer.
    EXPECT_EQ(StrToFloat(QStringLiteral("1234.5"), k), 1234.5);
    EXPECT_EQ(StrToFloat(QStringLiteral("12.5"), k), 12.5);
    double value = 0;
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("1 234,5"), value, k));
    // Seconds fractions of XML times: "0.250" reads, "0.5Z" does not.
    EXPECT_EQ(StrToFloat(QStringLiteral("0.250"), k), 0.25);
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("0.5Z"), value, k));
    // Day and year of DD-MON-YYYY go through the strict integer conversion.
    EXPECT_EQ(StrToInt(QStringLiteral("05")), 5);
    EXPECT_THROW(StrToInt(QStringLiteral("3x")), EConvertError);
    // Boolean words: a lower-case t is no integer.
    EXPECT_THROW(StrToInt(QStringLiteral("t")), EConvertError);
    EXPECT_EQ(StrToInt(QStringLiteral("2")), 2);
}

} // namespace
