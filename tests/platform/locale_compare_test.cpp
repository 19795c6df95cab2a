#include "platform/os/locale_compare.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

namespace {

int Cmp(uint32_t lcid, uint32_t flags, const char* a, const char* b)
{
    return CompareStringLocaleChecked(lcid, flags, QString::fromUtf8(a), QString::fromUtf8(b));
}

TEST(LocaleCompare, PolishOrder)
{
    const uint32_t pl = 0x0415;
    EXPECT_EQ(Cmp(pl, 0, "a", "ą"), -1);
    EXPECT_EQ(Cmp(pl, 0, "ą", "b"), -1);
    EXPECT_EQ(Cmp(pl, 0, "łódź", "lody"), 1);     // ł after l
    EXPECT_EQ(Cmp(pl, 0, "łódź", "mama"), -1);    // and before m
    EXPECT_EQ(Cmp(pl, 0, "źle", "żaba"), -1);     // ź before ż
    EXPECT_EQ(Cmp(pl, 0, "ab", "abc"), -1);
    EXPECT_EQ(Cmp(pl, 0, "Zebra", "żaba"), -1);
    EXPECT_EQ(Cmp(pl, 0, "abc", "abc"), 0);
}

TEST(LocaleCompare, LetterCaseCountsUnlessIgnored)
{
    EXPECT_EQ(Cmp(0x0415, 0, "abc", "ABC"), -1);   // lower case first, after letters and accents
    EXPECT_EQ(Cmp(0x0415, NORM_IGNORECASE, "abc", "ABC"), 0);
    EXPECT_EQ(Cmp(0x0415, NORM_IGNORECASE, "Łódź", "łÓDŹ"), 0);
    EXPECT_EQ(Cmp(0x0415, NORM_IGNORECASE, "a", "ą"), -1);   // accents still count
    EXPECT_EQ(Cmp(0x0409, 0, "a", "B"), -1);                   // linguistic, not code order
}

TEST(LocaleCompare, TheLocaleDecides)
{
    // Czech sorts "ch" after "h"; English does not.
    EXPECT_EQ(Cmp(0x0405, 0, "chata", "hrad"), 1);
    EXPECT_EQ(Cmp(0x0409, 0, "chata", "hrad"), -1);
    // Swedish sorts ä after z; German with a.
    EXPECT_EQ(Cmp(0x041D, 0, "äpple", "zebra"), 1);
    EXPECT_EQ(Cmp(0x0407, 0, "äpple", "zebra"), -1);
}

TEST(LocaleCompare, DefaultAndInvariantIdentifiers)
{
    EXPECT_EQ(LocaleNameFromLcid(0x0415), QStringLiteral("pl_PL"));
    EXPECT_EQ(LocaleNameFromLcid(LOCALE_USER_DEFAULT), QStringLiteral("pl_PL"));
    EXPECT_EQ(LocaleNameFromLcid(LOCALE_SYSTEM_DEFAULT), QStringLiteral("pl_PL"));
    EXPECT_EQ(Cmp(LOCALE_INVARIANT, 0, "a", "B"), -1);
    EXPECT_EQ(Cmp(LOCALE_USER_DEFAULT, 0, "ąb", "az"), 1);   // Polish: ą is a letter of its own

    SetUserDefaultLcid(0x0409);
    EXPECT_EQ(LocaleNameFromLcid(LOCALE_USER_DEFAULT), QStringLiteral("en_US"));
    EXPECT_EQ(Cmp(LOCALE_USER_DEFAULT, 0, "ąb", "az"), -1);  // English: an accented a
    SetUserDefaultLcid(0x0415);
}

TEST(LocaleCompare, UnknownLocaleIsTheInvalidParameterError)
{
    int error = 0;
    EXPECT_EQ(CompareStringLocale(0x9999, 0, QStringLiteral("a"), QStringLiteral("b"), &error), 0);
    EXPECT_EQ(error, ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(LocaleNameFromLcid(0x9999).isEmpty());
    try {
        Cmp(0x9999, 0, "a", "b");
        FAIL();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode, ERROR_INVALID_PARAMETER);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("87")));
    }
}

TEST(LocaleCompare, UnsupportedFlagsAreRefused)
{
    int error = 0;
    EXPECT_EQ(CompareStringLocale(0x0415, 0x80000000u, QStringLiteral("a"), QStringLiteral("b"), &error), 0);
    EXPECT_EQ(error, ERROR_INVALID_FLAGS);
    EXPECT_THROW(Cmp(0x0415, 0x2, "a", "b"), EOSError);
    EXPECT_EQ(CompareStringLocale(0x0415, 0, QStringLiteral("a"), QStringLiteral("b"), &error), CSTR_LESS_THAN);
    EXPECT_EQ(error, 0);
}

} // namespace
