/*
 * Tests the text and value comparison routines: ordering by Windows-1250 bytes, the map that gives
 * that order to UTF-16 codes, ordinal and ASCII-folding comparisons, system-locale comparisons and
 * their errors, the locale identifier that picks among these rules, Variant comparison across
 * types, and the context that records field pairs to end cycles. Parameterised suites take table
 * rows named by their name member, and each text row is checked a second time with the arguments
 * swapped and the sign flipped.
 */
#include "objectmodel/core/comparison.h"

#include "objectmodel/core/value_text.h"
#include "platform/os/locale_compare.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Converts UTF-8 source text to Windows-1250 bytes for the 8-bit cases.
QByteArray Cp1250(const char* utf8)
{
    return StringNaWin1250(QString::fromUtf8(utf8));
}

struct TextCase {
    const char* name;
    const char* a;
    const char* b;
    bool ignoreCase;
    int expected;
};

// gtest shows a row by its name, not its raw bytes.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class Win1250Order : public ::testing::TestWithParam<TextCase> {};

TEST_P(Win1250Order, OrdersByWindows1250Bytes)
{
    const TextCase& c = GetParam();
    const int result = c.ignoreCase ? PorownajWgWin1250BezRozm(U(c.a), U(c.b)) : PorownajWgWin1250(U(c.a), U(c.b));
    EXPECT_EQ(result, c.expected);
    // Swapping the arguments must negate the result.
    const int reverse = c.ignoreCase ? PorownajWgWin1250BezRozm(U(c.b), U(c.a)) : PorownajWgWin1250(U(c.b), U(c.a));
    EXPECT_EQ(reverse, -c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Win1250Order,
    ::testing::Values(TextCase{"OgonekAfterZ", "ą", "z", false, 1},
                      TextCase{"OgonekAfterSAcuteCapital", "ą", "Ś", false, 1},
                      TextCase{"ZAcuteBeforeOAcute", "ź", "ó", false, -1},
                      TextCase{"EuroBeforeSAcuteCapital", "€", "Ś", false, -1},
                      TextCase{"ShorterFirst", "ab", "abc", false, -1},
                      TextCase{"Equal", "zażółć", "zażółć", false, 0},
                      TextCase{"EmptyFirst", "", "a", false, -1},
                      TextCase{"CaseMattersUpperFirst", "Abc", "aBC", false, -1},
                      TextCase{"FoldedAsciiEqual", "Abc", "aBC", true, 0},
                      TextCase{"PolishCapitalNotFolded", "Ą", "ą", true, -1},
                      TextCase{"FoldedThenByBytes", "ąb", "ĄA", true, 1}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(Win1250Collation, MapExamplesAndSelfInverse)
{
    // Each pair of lookups shows the map swapping a code with its image, while ASCII letters, 0xF3
    // and a code outside the table map to themselves.
    EXPECT_EQ(KodZnakuWin1250(0x0105), 0xB9);
    EXPECT_EQ(KodZnakuWin1250(0xB9), 0x0105);
    EXPECT_EQ(KodZnakuWin1250(0x015B), 0x9C);
    EXPECT_EQ(KodZnakuWin1250(0x9C), 0x015B);
    EXPECT_EQ(KodZnakuWin1250(0x20AC), 0x80);
    EXPECT_EQ(KodZnakuWin1250(0xF3), 0xF3);
    EXPECT_EQ(KodZnakuWin1250('A'), 'A');
    EXPECT_EQ(KodZnakuWin1250(0x4E00), 0x4E00);
    // Every code goes back to itself, so no two characters collide.
    std::set<uint16_t> images;
    // All 65536 values are mapped twice, and the set of images must be exactly as large as the
    // range.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const uint16_t m = KodZnakuWin1250(uint16_t(c));
        ASSERT_EQ(KodZnakuWin1250(m), c) << c;
        images.insert(m);
    }
    EXPECT_EQ(images.size(), 65536u);
}

TEST(OrdinalComparison, FoldsOnlyAsciiLettersUpward)
{
    // PorownajStr compares code units as they are; PorownajText folds ASCII letters first.
    EXPECT_EQ(PorownajStr(U("abc"), U("abd")), -1);
    EXPECT_EQ(PorownajStr(U("a"), U("B")), 1);
    EXPECT_EQ(PorownajText(U("a"), U("B")), -1);
    EXPECT_EQ(PorownajText(U("ABC"), U("abc")), 0);
    // Letters fold to capitals, so '_' (0x5F) orders after them.
    EXPECT_EQ(PorownajText(U("_"), U("a")), 1);
    EXPECT_EQ(PorownajStr(U("_"), U("a")), -1);
    // 'ą' and 'Ą' are not folded, so the small letter's higher code decides.
    EXPECT_EQ(PorownajText(U("ą"), U("Ą")), 1);
    // The Ansi variants apply the same two rules to byte arrays.
    EXPECT_EQ(PorownajAnsiText(QByteArray("xYz"), QByteArray("XyZ")), 0);
    EXPECT_EQ(PorownajAnsiStr(QByteArray("xYz"), QByteArray("XyZ")), 1);
    // Bytes compare unsigned.
    EXPECT_EQ(PorownajAnsiStr(Cp1250("ą"), QByteArray("z")), 1);
    EXPECT_EQ(PorownajAnsiStr(QByteArray("ab"), QByteArray("abc")), -1);
}

TEST(LocaleComparison, SystemOrderAndErrors)
{
    // Sets the user default to the same identifier the calls below pass.
    SetUserDefaultLcid(0x0415);
    EXPECT_EQ(PorownajWgLocale(U("a"), U("B"), 0x0415), -1);
    // Case-sensitive, the small letter comes first; the folding variant calls the two equal.
    EXPECT_EQ(PorownajWgLocale(U("a"), U("A"), 0x0415), -1);
    EXPECT_EQ(PorownajWgLocaleBezRozm(U("a"), U("A"), 0x0415), 0);
    EXPECT_EQ(PorownajWgLocale(U("ą"), U("b"), 0x0415), -1);
    EXPECT_EQ(PorownajZnaki(QChar('a'), QChar('B')), -1);
    // Comparison stops at the first null character, so the text after it is ignored.
    EXPECT_EQ(PorownajPWideChar(QStringLiteral("ab") + QChar(0) + QStringLiteral("zz"), U("ab")), 0);
    try {
        // An identifier the system rejects raises EOSError with ERROR_INVALID_PARAMETER.
        PorownajWgLocale(U("a"), U("b"), 0x9999);
        FAIL() << "no error";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode, ERROR_INVALID_PARAMETER);
    }
    EXPECT_THROW(PorownajWgLocaleBezRozm(U("a"), U("b"), 0x9999), EOSError);
}

TEST(TextOrders, LocaleIdentifierSelectsTheRule)
{
    // ó is byte 0xF3, ź byte 0x9F: the Windows-1250 order and the UTF-16 order disagree.
    EXPECT_EQ(PorownajTekstyWgLocale(U("ó"), U("ź"), rlRozmLiterWazny, 0), 1);
    EXPECT_EQ(PorownajTekstyWgLocale(U("ó"), U("ź"), rlRozmLiterWazny, 4096), 1);
    EXPECT_EQ(PorownajTekstyWgLocale(U("ó"), U("ź"), rlRozmLiterWazny, 127), -1);
    EXPECT_EQ(PorownajTekstyWideWgLocale(U("ó"), U("ź"), rlRozmLiterWazny, 0), -1);
    EXPECT_EQ(PorownajTekstyWgLocale(U("a"), U("B"), rlRozmLiterWazny, 0x0415), -1);
    EXPECT_EQ(PorownajTekstyWgLocale(U("a"), U("A"), rlRozmLiterNiewazny, 0x0415), 0);
}

struct VariantCase {
    const char* name;
    Variant v1;
    Variant v2;
    TRozmiarLiter rozm;
    uint32_t locale;
    int expected;
};

void PrintTo(const VariantCase& c, std::ostream* os)
{
    *os << c.name;
}

class VariantComparison : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantComparison, ByTypes)
{
    const VariantCase& c = GetParam();
    EXPECT_EQ(PorownajWarianty(c.v1, c.v2, c.rozm, c.locale), c.expected);
}

// Null comes before any value and equals an unassigned one, which still comes before an empty
// text; 8-bit and Unicode texts meet as texts, with the locale identifier choosing the rule as in
// TextOrders.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariantComparison,
    ::testing::Values(
        VariantCase{"NullNull", Null(), Null(), rlRozmLiterWazny, 0, 0},
        VariantCase{"NullFive", Null(), Variant(5), rlRozmLiterWazny, 0, -1},
        VariantCase{"FiveNull", Variant(5), Null(), rlRozmLiterWazny, 0, 1},
        VariantCase{"EmptyNull", Unassigned(), Null(), rlRozmLiterWazny, 0, 0},
        VariantCase{"EmptyText", Unassigned(), Variant(QString()), rlRozmLiterWazny, 0, -1},
        VariantCase{"AnsiAgainstUnicodeFolded", Variant(QByteArray("abc")), Variant(QStringLiteral("ABC")),
                    rlRozmLiterNiewazny, 0, 0},
        VariantCase{"AnsiAgainstUnicodeCase", Variant(QByteArray("abc")), Variant(QStringLiteral("ABC")),
                    rlRozmLiterWazny, 0, 1},
        VariantCase{"UnicodeAgainstAnsiFolded", Variant(QStringLiteral("ABC")), Variant(QByteArray("abd")),
                    rlRozmLiterNiewazny, 0, -1},
        VariantCase{"UnicodeOgonekAfterZ", Variant(U("ą")), Variant(U("z")), rlRozmLiterWazny, 0, 1},
        VariantCase{"AnsiOgonekAfterZ", Variant(Cp1250("ą")), Variant(QByteArray("z")), rlRozmLiterWazny, 0, 1},
        VariantCase{"AnsiWin1250Order", Variant(Cp1250("ó")), Variant(Cp1250("ź")), rlRozmLiterWazny, 0, 1},
        VariantCase{"AnsiOrdinalAt127", Variant(Cp1250("ó")), Variant(Cp1250("ź")), rlRozmLiterWazny, 127, -1},
        VariantCase{"UnicodeOrdinalAt0", Variant(U("ó")), Variant(U("ź")), rlRozmLiterWazny, 0, -1},
        VariantCase{"AnsiDecodedAgainstUnicode", Variant(Cp1250("ó")), Variant(U("ź")), rlRozmLiterWazny, 0, -1},
        VariantCase{"UnicodeSystemLocale", Variant(U("a")), Variant(U("B")), rlRozmLiterWazny, 0x0415, -1},
        VariantCase{"AnsiSystemLocaleFolded", Variant(QByteArray("a")), Variant(QByteArray("A")),
                    rlRozmLiterNiewazny, 0x0415, 0},
        // An 8-bit text against an integer or a Double compares as numbers ...
        VariantCase{"AnsiAgainstInteger", Variant(QByteArray("10")), Variant(9), rlRozmLiterWazny, 0, 1},
        VariantCase{"AnsiAgainstDouble", Variant(QByteArray("3")), Variant(2.5), rlRozmLiterWazny, 0, 1},
        // ... against any other type as texts.
        VariantCase{"AnsiAgainstCurrency", Variant(QByteArray("10")), Variant(Currency::FromInt64(9)),
                    rlRozmLiterWazny, 0, -1},
        VariantCase{"UnicodeAgainstIntegerAsText", Variant(U("10")), Variant(9), rlRozmLiterWazny, 0, -1},
        VariantCase{"Numbers", Variant(3), Variant(2.5), rlRozmLiterWazny, 0, 1},
        VariantCase{"NumbersEqual", Variant(3), Variant(3.0), rlRozmLiterWazny, 0, 0},
        VariantCase{"BooleansFalseFirst", Variant(false), Variant(true), rlRozmLiterWazny, 0, -1}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.name); });

TEST(VariantComparisonErrors, IncompatibleAndUnknownLocale)
{
    // An integer against Unicode text raises EVariantError, and an unknown locale raises EOSError.
    EXPECT_THROW(PorownajWarianty(Variant(5), Variant(U("abc")), rlRozmLiterWazny, 0), EVariantError);
    EXPECT_THROW(PorownajWarianty(Variant(U("a")), Variant(U("b")), rlRozmLiterWazny, 0x9999), EOSError);
    // In these cases WariantPusty is true only for null and unassigned, not for an empty text or
    // zero.
    EXPECT_TRUE(WariantPusty(Null()));
    EXPECT_TRUE(WariantPusty(Unassigned()));
    EXPECT_FALSE(WariantPusty(Variant(QString())));
    EXPECT_FALSE(WariantPusty(Variant(0)));
}

TEST(ComparisonContext, RecordedPairsEndCycles)
{
    // Four distinct stack addresses stand as field pointers; only their addresses matter to the
    // calls below.
    int a, b, c, d;
    const auto* A = reinterpret_cast<const TPole*>(&a);
    const auto* B = reinterpret_cast<const TPole*>(&b);
    const auto* C = reinterpret_cast<const TPole*>(&c);
    const auto* D = reinterpret_cast<const TPole*>(&d);
    TPorownywaczDanych context(nullptr, nullptr, rpBezChwilowych, rlRozmLiterWazny, 0x0415, tprRefJakoSciezki);
    EXPECT_TRUE(context.PominChwilowe);
    EXPECT_EQ(context.RozmLiter, rlRozmLiterWazny);
    EXPECT_EQ(context.LocaleID, 0x0415u);
    EXPECT_EQ(context.TrybPorownRef, tprRefJakoSciezki);
    EXPECT_FALSE(context.SaPorownywane(A, B));
    // Once (A,B) is recorded, any pair with A first or B second counts as being compared, while
    // (B,A) and the unrelated (C,D) do not.
    context.Porownuje(A, B);
    EXPECT_TRUE(context.SaPorownywane(A, B));
    EXPECT_TRUE(context.SaPorownywane(A, C));
    EXPECT_TRUE(context.SaPorownywane(C, B));
    EXPECT_FALSE(context.SaPorownywane(C, D));
    EXPECT_FALSE(context.SaPorownywane(B, A));
    // ZerujListy forgets the recorded pairs.
    context.ZerujListy();
    EXPECT_FALSE(context.SaPorownywane(A, B));

    // rpWszystkiePola leaves PominChwilowe false.
    TPorownywaczDanych all(nullptr, nullptr, rpWszystkiePola, rlRozmLiterNiewazny, 4096, tprRefJakoWskazn);
    EXPECT_FALSE(all.PominChwilowe);
}

} // namespace
