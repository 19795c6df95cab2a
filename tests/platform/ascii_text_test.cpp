// Names compare with A-Z folded only: Polish letters, other scripts and the Turkish
// dotless i keep their case, so a name never matches through a locale's folding.
#include "platform/rtl/ascii_text.h"

#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* a;
    const char* b;
    int order;  // sign of CompareText(a, b); 0: SameText
};

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

const NameCase kCases[] = {
    {"TObiekt", "tobiekt", 0},
    {"Self", "SELF", 0},
    {"", "", 0},
    {"abc", "ABD", -1},
    {"ABD", "abc", 1},
    {"ab", "ABC", -1},
    {"a_b", "A_B", 0},
    {"Zażółć", "ZAżółć", 0},
    {"zażółć", "ZAŻÓŁĆ", 1},        // ż (U+017C) is not folded to Ż (U+017B)
    {"ı", "I", 1},                  // dotless i stays itself
    {"[", "a", 1},                  // folded to upper case: '[' (0x5B) after 'A' (0x41)
};

} // namespace

TEST(AsciiText, SameTextAndCompareTextFoldOnlyAsciiLetters)
{
    for (const NameCase& c : kCases) {
        const QString a = U(c.a), b = U(c.b);
        EXPECT_EQ(Sign(CompareText(a, b)), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(SameText(a, b), c.order == 0) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(CompareText(b, a)), -c.order) << c.b << " / " << c.a;
    }
}

TEST(AsciiText, ClassNamesInLatin1CompareTheSameWay)
{
    EXPECT_TRUE(SameText(QLatin1String("TObiekt"), u"tOBIEKT"));
    EXPECT_FALSE(SameText(QLatin1String("TObiekt"), u"TObiekty"));
    EXPECT_FALSE(SameText(QLatin1String("Ab"), U("Ąb")));
}
