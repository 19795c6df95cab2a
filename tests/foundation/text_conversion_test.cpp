#include "foundation/text_conversion.h"

#include "platform/os/codepages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<uint8_t> list)
{
    QByteArray out;
    for (uint8_t b : list)
        out.append(char(b));
    return out;
}

TEST(PolskiAnsi, ConvertsPolishTextByteForByte)
{
    const QString text = QStringLiteral("zażółć gęślą jaźń");
    ASSERT_EQ(text.size(), 17);
    const QByteArray bytes = PolskiAnsi(text);
    EXPECT_EQ(bytes, Bytes({'z', 'a', 0xBF, 0xF3, 0xB3, 0xE6, ' ', 'g', 0xEA, 0x9C, 'l', 0xB9, ' ', 'j', 'a',
                            0x9F, 0xF1}));
    EXPECT_EQ(PolskiAnsiToUnicode(bytes), text);
}

TEST(PolskiAnsi, UnmappableBecomesQuestionMarkAndEmptyStaysEmpty)
{
    EXPECT_EQ(PolskiAnsi(QStringLiteral("aЖ")), QByteArray("a?"));
    EXPECT_TRUE(PolskiAnsi(QString()).isEmpty());
    QString text = QStringLiteral("old");
    PolskiAnsiToUnicode(QByteArray(), text);
    EXPECT_TRUE(text.isEmpty());
}

TEST(PolskiAnsi, TakesTheDefaultPageWhenItPlacesEverything)
{
    // With a default 8-bit page that has the character, its bytes are taken.
    SetDefaultAnsiCodePage(CP_WINDOWS1251);
    EXPECT_EQ(PolskiAnsi(QStringLiteral("Ж")), Bytes({0xC6}));
    // ...but not when that page needs the replacement too.
    EXPECT_EQ(PolskiAnsi(QStringLiteral("Жą")), QByteArray("?\xB9"));
    SetDefaultAnsiCodePage(CP_WINDOWS1250);
}

TEST(PolskiAnsi, TextThatConvertsToNothingRaises)
{
    // A lone combining mark has nothing to combine with and is dropped.
    const QString text = QString(QChar(char16_t(0x0301)));
    try {
        PolskiAnsi(text);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("PolskiAnsi: błąd konwersji tekstu (dl=0):\r") + text);
    }
}

TEST(UnicodeToAnsiCP, Utf8TakesNoReplacement)
{
    QByteArray bytes;
    bool used = true;
    UnicodeToAnsiCP(QStringLiteral("ą"), CP_UTF8, '?', bytes, used);
    EXPECT_EQ(bytes, Bytes({0xC4, 0x85}));
    EXPECT_FALSE(used);
    UnicodeToAnsiCP(QStringLiteral("Ж"), CP_WINDOWS1250, '*', bytes, used);
    EXPECT_EQ(bytes, QByteArray("*"));
    EXPECT_TRUE(used);
    UnicodeToAnsiCP(QString(), CP_WINDOWS1250, '*', bytes, used);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(used);
}

TEST(BytesToUnicodeCP, CountsCharactersAndConvertsToUtf8)
{
    QString text;
    EXPECT_EQ(BytesToUnicodeCP(Bytes({0xB9, 0x9C}), CP_WINDOWS1250, text), 2);
    EXPECT_EQ(text, QStringLiteral("ąś"));
    EXPECT_EQ(BytesToUnicodeCP(Bytes({0xC4, 0x85}), CP_UTF8, text), 1);
    EXPECT_EQ(text, QStringLiteral("ą"));
    QByteArray utf8;
    BytesToUTF8CP(Bytes({0xB1}), CP_ISO8859_2, utf8);
    EXPECT_EQ(utf8, Bytes({0xC4, 0x85}));
}

struct CompareCase {
    const char* name;
    QString a, b;
    int32_t n;
    int sign;  // -1, 0, 1
};
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class StrLICompFastTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(StrLICompFastTest, FoldsAndCompares)
{
    const CompareCase& c = GetParam();
    const int32_t r = StrLICompFast(c.a, c.b, c.n);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrLICompFastTest,
    ::testing::Values(CompareCase{"AbcAbd", "abc", "ABD", 3, -1}, CompareCase{"PolishFolds", "ą", "Ą", 1, 0},
                      CompareCase{"StopsAtN", "abcx", "ABCy", 3, 0}, CompareCase{"BothEnd", "ab", "AB", 10, 0},
                      CompareCase{"ShorterFirst", "ab", "abc", 10, -1}, CompareCase{"ZeroLength", "a", "b", 0, 0},
                      CompareCase{"NonLettersKept", "[", "{", 1, -1}),
    [](const ::testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

TEST(Blanks, RangesAndTrimming)
{
    EXPECT_TRUE(IsBlankRange(QStringLiteral("ab  \t"), 3, 100));
    EXPECT_FALSE(IsBlankRange(QStringLiteral("ab  \t"), 0, 100));
    EXPECT_TRUE(IsBlankRange(QStringLiteral("ab"), 3, 2));  // empty range
    EXPECT_TRUE(IsBlank(QString()));
    EXPECT_TRUE(IsBlank(QStringLiteral(" \r\n\x01")));

    QString result;
    TrimBlanksMax(QStringLiteral("  abc def  "), 0, result);
    EXPECT_EQ(result, QStringLiteral("abc def"));
    TrimBlanksMax(QStringLiteral("  abc def  "), 4, result);
    EXPECT_EQ(result, QStringLiteral("abc"));  // "abc " then the trailing blank dropped
    const QString clean = QString::fromLatin1("clean");
    TrimBlanksMax(clean, 0, result);
    EXPECT_EQ(result.constData(), clean.constData());  // the text itself, not a copy
    EXPECT_EQ(TrimmedLength(QStringLiteral("\t ab c \r")), 4);
    EXPECT_EQ(TrimmedLength(QStringLiteral("   ")), 0);
}

TEST(Blanks, JoinTrimmedStringsSkipsEmptyItems)
{
    TStringList list;
    list.SetText(QStringLiteral(" a \n\n  \nb"));
    QString result;
    JoinTrimmedStrings(list, QStringLiteral(", "), result);
    EXPECT_EQ(result, QStringLiteral("a, b"));
    JoinStrings(list, QStringLiteral("|"), result);
    EXPECT_EQ(result, QStringLiteral("a|b"));
}

TEST(Blanks, RemoveControlCharsAndRemoveChar)
{
    QString result;
    RemoveControlChars(QStringLiteral("a\x01\tb\r\n\x1f" "c"), result);
    EXPECT_EQ(result, QStringLiteral("a\tb\r\nc"));
    RemoveChar(QStringLiteral("a-b-c"), '-', result);
    EXPECT_EQ(result, QStringLiteral("abc"));
}

TEST(Separators, BeforeAndAfter)
{
    QString result;
    TextBeforeSeparator(QStringLiteral(" key = value = x"), '=', true, result);
    EXPECT_EQ(result, QStringLiteral("key"));
    TextBeforeSeparator(QStringLiteral("novalue"), '=', false, result);
    EXPECT_TRUE(result.isEmpty());
    TextAfterSeparator(QStringLiteral(" key = value = x"), '=', true, result);
    EXPECT_EQ(result, QStringLiteral("value = x"));
    TextAfterSeparator(QStringLiteral(" whole "), '=', true, result);
    EXPECT_EQ(result, QStringLiteral("whole"));
    TextAfterSeparator(QStringLiteral(" whole "), '=', false, result);
    EXPECT_EQ(result, QStringLiteral(" whole "));
    QByteArray bytes;
    AnsiTextAfterSeparator(QByteArray("a: \xB9 "), ':', true, bytes);
    EXPECT_EQ(bytes, QByteArray("\xB9"));
}

}  // namespace
