/*
 * Tests Format, which expands the %-directives of a format text with a list of FormatArg values
 * under the given TFormatSettings. A directive may carry an argument index with a colon, a '-' for
 * left justification, a width and a precision, either of them '*' to take it from the next
 * argument, and a type letter; plain directives take arguments in order, continuing after any
 * explicit index. K formats with the kernel settings so separators stay fixed, while the Polish
 * and default profiles appear only where named. Wrong kinds, unknown letters and missing arguments
 * raise EConvertError.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "tests/support/test_texts.h"


#include <gtest/gtest.h>

#include <ostream>
#include <vector>


namespace {

const TFormatSettings& Kernel()
{
    return KernelFormatSettings();
}

// Reads the format as UTF-8 and always formats with the kernel settings.
QString K(const char* format, std::initializer_list<FormatArg> args)
{
    return Format(QString::fromUtf8(format), args, Kernel());
}

TEST(Format, WidthPrecisionAndJustification)
{
    // Width 5 pads " 3.14" on the left; '-' pads 42 on the right to 4.
    EXPECT_EQ(K("%5.2f|%-4d|%s", {3.14159, 42, "abc"}), QStringLiteral(" 3.14|42  |abc"));
    // Under the Polish profile only the decimal separator changes.
    EXPECT_EQ(Format(QStringLiteral("%5.2f|%-4d|%s"), {3.14159, 42, "abc"}, PolishLocaleFormatSettings()),
              QStringLiteral(" 3,14|42  |abc"));
    // Precision cuts a string (cdef to cd), while a width shorter than the text leaves it whole.
    EXPECT_EQ(K("[%3s][%-3s][%.2s][%1s]", {"a", "b", "cdef", "long"}), QStringLiteral("[  a][b  ][cd][long]"));
    // Each * takes the next argument: 5 is the width of 42, 4 the left-justified width of 7, and 1
    // the precision that rounds 2.25 to 2.3.
    EXPECT_EQ(K("[%*d][%-*d][%.*f]", {5, 42, 4, 7, 1, 2.25}), QStringLiteral("[   42][7   ][2.3]"));
    // A negative * width left-justifies, as '-' does.
    EXPECT_EQ(K("[%*d]", {-4, 7}), QStringLiteral("[7   ]"));
    EXPECT_EQ(K("100%%", {}), QStringLiteral("100%"));
    EXPECT_EQ(K("no directives", {}), QStringLiteral("no directives"));
}

TEST(Format, IntegerDirectives)
{
    // %.3d pads the digits to 3 after the sign (-005); %u and %x show a negative int in 32 bits
    // and an int64_t in 64 bits; unsigned arguments with %d print their full value, and a uint8_t
    // prints as a number.
    const struct {
        const char* format;
        FormatArg arg;
        const char* text;
    } cases[] = {
        {"%d", 5, "5"},
        {"%d", -5, "-5"},
        {"%.3d", -5, "-005"},
        {"%D", int64_t(5000000000), "5000000000"},
        {"%u", -1, "4294967295"},
        {"%u", int64_t(-1), "18446744073709551615"},
        {"%x", 255, "FF"},
        {"%.4x", 255, "00FF"},
        {"%x", -1, "FFFFFFFF"},
        {"%x", int64_t(-1), "FFFFFFFFFFFFFFFF"},
        {"%X", uint32_t(0xDEADBEEF), "DEADBEEF"},
        {"%d", uint32_t(4294967295u), "4294967295"},
        {"%d", uint8_t(200), "200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(K(c.format, {c.arg}), QString::fromLatin1(c.text));
    }
}

TEST(Format, FloatDirectives)
{
    // %f defaults to 2 decimals; %e with no precision gives 15 significant digits and %.3e three,
    // with a signed three-digit exponent, while %g drops the plus sign. In these cases halves
    // round away from zero (2.5 to 3, -1234567.5 to -1 234 568) and -0.0001 shows as 0.000 with no
    // sign. Currency::FromUnits counts ten-thousandths: 15000 is 1.50, and -50 is -0.005, which %m
    // shows as -0.01 zł.
    const struct {
        const char* format;
        FormatArg arg;
        const char* text;
    } cases[] = {
        {"%f", 1.5, "1.50"},
        {"%.0f", 2.5, "3"},
        {"%.1f", 12.345, "12.3"},
        {"%.3f", -0.0001, "0.000"},
        {"%e", 1234.5, "1.23450000000000E+003"},
        {"%.3e", 1234.5, "1.23E+003"},
        {"%.3e", -0.00012, "-1.20E-004"},
        {"%g", 0.5, "0.5"},
        {"%g", 1e20, "1E020"},
        {"%.2g", 123456789.123, "1.2E008"},
        {"%.15g", 2.0, "2"},
        {"%n", 1234567.891, "1 234 567.89"},
        {"%.0n", -1234567.5, "-1 234 568"},
        {"%m", 1234.5, "1 234.50 zł"},
        {"%m", -1234.5, "-1 234.50 zł"},
        {"%.0m", 3.0, "3 zł"},
        {"%f", Currency::FromUnits(15000), "1.50"},
        {"%.4f", Currency::FromUnits(12345678), "1234.5678"},
        {"%m", Currency::FromUnits(-50), "-0.01 zł"},
        {"%f", 1.5f, "1.50"},
        {"%f", 1.5L, "1.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(K(c.format, {c.arg}), QString::fromUtf8(c.text));
    }
}

TEST(Format, TextArguments)
{
    EXPECT_EQ(K("%s", {QStringLiteral("zażółć")}), QStringLiteral("zażółć"));
    EXPECT_EQ(K("%s", {"zł"}), QStringLiteral("zł"));                       // UTF-8 literal
    EXPECT_EQ(K("%s", {QByteArray("\xB9\x9C\xB3")}), QStringLiteral("ąśł"));  // Windows-1250 bytes
    // A char and a QChar each format as one character under %s.
    EXPECT_EQ(K("%s%s", {'x', QChar(0x0105)}), QStringLiteral("xą"));
    EXPECT_EQ(K("%s", {char('\xA5')}), QStringLiteral("Ą"));
}

TEST(Format, ArgumentIndexes)
{
    // An index picks the argument outright, counting from 0.
    EXPECT_EQ(K("%1:s %0:s", {"a", "b"}), QStringLiteral("b a"));
    // After each %0:s the plain %s takes argument 1, so plain directives continue from the last
    // index used.
    EXPECT_EQ(K("%0:s %s %0:s %s", {"a", "b"}), QStringLiteral("a b a b"));
    // Index, justification and width combine in that order.
    EXPECT_EQ(K("%1:-4d|", {0, 7}), QStringLiteral("7   |"));
    EXPECT_EQ(K("%s %s %1:s", {"x", "y"}), QStringLiteral("x y y"));
}

TEST(Format, PointerDirective)
{
    const void* p = reinterpret_cast<const void*>(uintptr_t(0x1234ABCD));
    // The pointer prints as 16 uppercase hex digits with leading zeros.
    EXPECT_EQ(K("%p", {p}), QStringLiteral("000000001234ABCD"));
}

TEST(Format, MessagesOfTheProgram)
{
    EXPECT_EQ(K("Spodziewany znak %x", {0x3D}), QStringLiteral("Spodziewany znak 3D"));
    EXPECT_EQ(K("Spodziewany znak %x", {0x3C}), QStringLiteral("Spodziewany znak 3C"));
    EXPECT_EQ(K("%s w linii %d na pozycji %d", {"Spodziewany tekst", 3, 14}),
              QStringLiteral("Spodziewany tekst w linii 3 na pozycji 14"));
    // An empty text argument leaves nothing between its underscores.
    EXPECT_EQ(K("QVMonitor_%s_%s_%d_%s.xml", {"", "20240615103000", 4242, "HOST"}),
              QStringLiteral("QVMonitor__20240615103000_4242_HOST.xml"));
    // The comma inside the text argument is its own; only numbers take the profile's separator.
    EXPECT_EQ(Format(QStringLiteral(" at %d / %d (%s)"), {50, 200, "25,0 %"}, PolishLocaleFormatSettings()),
              QStringLiteral(" at 50 / 200 (25,0 %)"));
    EXPECT_EQ(Format(QStringLiteral("%.1f"), {12.345}, PolishLocaleFormatSettings()), QStringLiteral("12,3"));
    EXPECT_EQ(K("[%s]", {"abc"}), QStringLiteral("[abc]"));
}

TEST(Format, WrongArgumentKindsRaise)
{
    const struct {
        // Each pairing must raise EConvertError naming the whole format; bool is taken neither as
        // a number nor as text, and FormatArg::Unsupported is refused by %s.
        const char* format;
        FormatArg arg;
    } cases[] = {
        {"%d", 1.5}, {"%x", 1.5}, {"%d", "12"}, {"%f", 5}, {"%e", int64_t(5)}, {"%s", 5}, {"%s", 1.5},
        {"%d", true}, {"%s", false}, {"%p", 5}, {"%d", Currency::FromUnits(1)}, {"%s", FormatArg::Unsupported()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        try {
            K(c.format, {c.arg});
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Format '%1' invalid or incompatible with argument")
                                       .arg(QString::fromLatin1(c.format)));
        }
    }
}

TEST(Format, MalformedDirectivesAndMissingArguments)
{
    // A trailing %, an unknown letter, a width with no type letter, and a * fed a text each raise.
    EXPECT_THROW(K("abc%", {1}), EConvertError);
    EXPECT_THROW(K("%k", {1}), EConvertError);
    EXPECT_THROW(K("%5", {1}), EConvertError);
    EXPECT_THROW(K("%*d", {"x", 1}), EConvertError);
    // A missing argument has its own message, quoting the whole format.
    try {
        K("%d %d", {1});
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No argument for format '%d %d'"));
    }
    // An explicit index past the end raises too.
    EXPECT_THROW(K("%3:d", {1}), EConvertError);
}

TEST(Format, FormatTextIsNeverAPrintfFormat)
{
    // Directives that printf knows but the original does not are refused, and %n takes
    // a number instead of writing through a pointer.
    EXPECT_THROW(K("%i", {1}), EConvertError);
    // %c and %i are not directives here.
    EXPECT_THROW(K("%c", {'a'}), EConvertError);
    // %n with no argument raises instead of writing anything.
    EXPECT_THROW(K("%n", {}), EConvertError);
    // Directives inside an argument's text are printed as they are and never expanded.
    EXPECT_EQ(K("%s", {"%s%n%x"}), QStringLiteral("%s%n%x"));
}

// Each conversion returns a fixed value, so the output shows which one a directive called.
struct VariantLike : FormatDeferred {
    int64_t ToInt64() const override { return 42; }
    Extended ToFloat() const override { return 2.5; }
    QString ToText() const override { return QStringLiteral("tekst"); }
};

TEST(Format, DeferredArgumentsConvertPerDirective)
{
    VariantLike v;
    // %d used ToInt64 (42), %s ToText, %.1f ToFloat (2.5) and %x ToInt64 again, giving 2A.
    EXPECT_EQ(K("%d %s %.1f %x", {v, v, v, v}), QStringLiteral("42 tekst 2.5 2A"));
}

TEST(Format, RuntimeArrayAndDefaults)
{
    std::vector<FormatArg> args{1, "b"};
    // The span overload formats a list built at run time.
    EXPECT_EQ(Format(QStringLiteral("%d-%s"), std::span<const FormatArg>(args), Kernel()), QStringLiteral("1-b"));
    // Without a settings argument Format uses the defaults, reset here to the Polish profile, so
    // 1.5 gets a decimal comma.
    ResetDefaultFormatSettings();
    EXPECT_EQ(Format(QStringLiteral("%.2f"), {1.5}), QStringLiteral("1,50"));
}

} // namespace
