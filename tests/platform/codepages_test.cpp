#include "platform/os/codepages.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <iterator>

namespace {

QByteArray Bytes(std::initializer_list<uint8_t> list)
{
    QByteArray out;
    for (uint8_t b : list)
        out.append(char(b));
    return out;
}

QByteArray AllBytes()
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    return all;
}

class SingleBytePages : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SingleBytePages, AllBytesRoundTrip)
{
    const QByteArray all = AllBytes();
    const QString text = CodePageToUnicode(all, GetParam());
    ASSERT_EQ(text.size(), 256);
    bool used = true;
    EXPECT_EQ(UnicodeToCodePage(text, GetParam(), '?', &used), all);
    EXPECT_FALSE(used);
    EXPECT_TRUE(IsSingleByteCodePage(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Pages, SingleBytePages,
                         ::testing::Values(CP_WINDOWS1250, CP_WINDOWS1251, CP_WINDOWS1252, CP_OEM852,
                                           CP_ISO8859_1, CP_ISO8859_2),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "cp" + std::to_string(info.param);
                         });

TEST(CodePages, Windows1250UnassignedBytesMapToC1Controls)
{
    for (uint8_t b : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        const QString text = CodePageToUnicode(Bytes({b}), CP_WINDOWS1250);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text.at(0).unicode(), b);
        EXPECT_EQ(UnicodeToCodePage(text, CP_WINDOWS1250, '?'), Bytes({b}));
    }
}

struct PolishCase {
    uint32_t codePage;
    QByteArray bytes;
};

TEST(CodePages, PolishLettersInEachPage)
{
    const QString letters = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    const PolishCase cases[] = {
        {CP_WINDOWS1250, Bytes({0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF, 0xA5, 0xC6, 0xCA, 0xA3, 0xD1,
                                0xD3, 0x8C, 0x8F, 0xAF})},
        {CP_ISO8859_2, Bytes({0xB1, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0xB6, 0xBC, 0xBF, 0xA1, 0xC6, 0xCA, 0xA3, 0xD1,
                              0xD3, 0xA6, 0xAC, 0xAF})},
        {CP_OEM852, Bytes({0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xAB, 0xBE, 0xA4, 0x8F, 0xA8, 0x9D, 0xE3,
                           0xE0, 0x97, 0x8D, 0xBD})},
    };
    for (const PolishCase& c : cases) {
        bool used = true;
        EXPECT_EQ(UnicodeToCodePage(letters, c.codePage, '?', &used), c.bytes) << c.codePage;
        EXPECT_FALSE(used);
        EXPECT_EQ(CodePageToUnicode(c.bytes, c.codePage), letters) << c.codePage;
    }
}

TEST(CodePages, UnmappableCharactersBecomeTheReplacement)
{
    bool used = false;
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("aЖb"), CP_WINDOWS1250, '?', &used), QByteArray("a?b"));
    EXPECT_TRUE(used);
    // A character outside the basic plane is one replacement.
    EXPECT_EQ(UnicodeToCodePage(QString::fromUtf8("x\xF0\x9F\x98\x80"), CP_WINDOWS1250, '#', &used), QByteArray("x#"));
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("ą"), CP_WINDOWS1252, '?', &used), QByteArray("?"));
    EXPECT_TRUE(used);
}

TEST(CodePages, CombiningMarksComposeOrAreDropped)
{
    bool used = true;
    // a + combining ogonek is ą; a + acute is á; q + acute has no form and loses the mark.
    EXPECT_EQ(UnicodeToCodePage(QString::fromUtf8("a\xCC\xA8"), CP_WINDOWS1250, '?', &used), Bytes({0xB9}));
    EXPECT_EQ(UnicodeToCodePage(QString::fromUtf8("a\xCC\x81"), CP_WINDOWS1250, '?', &used), Bytes({0xE1}));
    EXPECT_EQ(UnicodeToCodePage(QString::fromUtf8("q\xCC\x81z"), CP_WINDOWS1250, '?', &used), QByteArray("qz"));
    EXPECT_FALSE(used);
}

// Text cut where a character is not followed by a nonspacing mark; a surrogate
// pair stays whole.
QStringList Clusters(const QString& text)
{
    QStringList out;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype j = i;
        do {
            j += text.at(j).isHighSurrogate() && j + 1 < text.size() && text.at(j + 1).isLowSurrogate() ? 2 : 1;
        } while (j < text.size() && QChar::category(j + 1 < text.size() && text.at(j).isHighSurrogate()
                                                        ? QChar::surrogateToUcs4(text.at(j), text.at(j + 1))
                                                        : char32_t(text.at(j).unicode())) == QChar::Mark_NonSpacing);
        out.append(text.mid(i, j - i));
        i = j;
    }
    return out;
}

TEST(CodePages, LongTextsEncodeAsTheirClustersOneByOne)
{
    // ASCII runs around the eight-at-a-time loop, letters below and above U+0300,
    // marks after ASCII, after letters, after other marks and at the start, surrogate
    // pairs and lone surrogates, characters without a form.
    const QString pieces[] = {
        QStringLiteral("abcdefg"),  QStringLiteral("Zażółć gęślą"), QStringLiteral("x"),
        QStringLiteral("a"),        QStringLiteral("ze"),           QStringLiteral("abcdefghijklmnos"),
        QString(QChar(0x301)),      QString(QChar(0x328)),          QString(QChar(0x30C)),
        QStringLiteral("Ж"),        QStringLiteral("–€™"),          QString(QChar(0x81)),
        QString(QChar(0x192)),      QString(QChar(0x2C7)),          QString::fromUtf8("\xF0\x9F\x98\x80"),
        QString(QChar(0xD800)),     QString(QChar(0xDC00)),         QStringLiteral("0123456789abcdef"),
        QString(QChar(0)),          QStringLiteral("\xFF\x7F"),
    };
    for (const uint32_t page : {CP_WINDOWS1250, CP_OEM852, CP_ISO8859_1}) {
        uint32_t x = page;
        for (int round = 0; round < 300; ++round) {
            QString text;
            const int count = round % 23;
            for (int k = 0; k < count; ++k) {
                x = x * 1664525u + 1013904223u;
                text += pieces[(x >> 24) % std::size(pieces)];
            }
            QByteArray expected;
            bool expectedUsed = false;
            for (const QString& cluster : Clusters(text)) {
                // One character alone; a letter with marks becomes the letter its
                // composition starts with when the page has it (marks left over are
                // dropped), else the bare letter; lone marks vanish.
                const qsizetype baseLength = cluster.at(0).isHighSurrogate() && cluster.size() > 1 ? 2 : 1;
                const QString base = cluster.left(baseLength);
                if (QChar::category(base.toUcs4().at(0)) == QChar::Mark_NonSpacing)
                    continue;
                if (cluster.size() > baseLength) {
                    const QString composed = cluster.normalized(QString::NormalizationForm_C);
                    bool composedUsed = true;
                    const QByteArray b = UnicodeToCodePage(composed.left(1), page, '#', &composedUsed);
                    if (!composed.at(0).isSurrogate() && !composedUsed) {
                        expected += b;
                        continue;
                    }
                }
                bool used = false;
                expected += UnicodeToCodePage(base, page, '#', &used);
                expectedUsed = expectedUsed || used;
            }
            bool used = !expectedUsed;
            ASSERT_EQ(UnicodeToCodePage(text, page, '#', &used).toHex().toStdString(), expected.toHex().toStdString())
                << page << " round " << round;
            ASSERT_EQ(used, expectedUsed) << page << " round " << round;
        }
    }
}

TEST(CodePages, Utf8)
{
    bool used = true;
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("ą"), CP_UTF8, '?', &used), Bytes({0xC4, 0x85}));
    EXPECT_FALSE(used);
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(UnicodeToCodePage(smile, CP_UTF8, '?'), Bytes({0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(CodePageToUnicode(Bytes({0xF0, 0x9F, 0x98, 0x80}), CP_UTF8), smile);
    // A lone surrogate has no UTF-8 form.
    EXPECT_EQ(UnicodeToCodePage(QString(QChar(char16_t(0xD800))), CP_UTF8, '?'), Bytes({0xEF, 0xBF, 0xBD}));
    // Invalid bytes decode as U+FFFD each; a truncated sequence as one.
    EXPECT_EQ(CodePageToUnicode(Bytes({'a', 0xFF, 0xC4}), CP_UTF8), QStringLiteral("a\uFFFD\uFFFD"));
    EXPECT_EQ(CodePageToUnicode(Bytes({0xE2, 0x82, 'x'}), CP_UTF8), QStringLiteral("\uFFFDx"));
}

TEST(CodePages, Utf7)
{
    EXPECT_EQ(CodePageToUnicode("A+ImIDkQ.", CP_UTF7), QStringLiteral("A\u2262\u0391."));
    EXPECT_EQ(CodePageToUnicode("Hi Mom -+Jjo--!", CP_UTF7), QStringLiteral("Hi Mom -\u263A-!"));
    EXPECT_EQ(CodePageToUnicode("1 +- 1", CP_UTF7), QStringLiteral("1 + 1"));
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("A\u2262\u0391."), CP_UTF7, '?'), QByteArray("A+ImIDkQ-."));
    const QString mixed = QStringLiteral("zażółć + gęślą jaźń!");
    EXPECT_EQ(CodePageToUnicode(UnicodeToCodePage(mixed, CP_UTF7, '?'), CP_UTF7), mixed);
}

TEST(CodePages, Utf16)
{
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("ą"), CP_UTF16LE, '?'), Bytes({0x05, 0x01}));
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("ą"), CP_UTF16BE, '?'), Bytes({0x01, 0x05}));
    EXPECT_EQ(CodePageToUnicode(Bytes({0x05, 0x01}), CP_UTF16LE), QStringLiteral("ą"));
}

TEST(CodePages, UnsupportedPageGivesNothing)
{
    EXPECT_FALSE(IsCodePageSupported(932));
    EXPECT_TRUE(CodePageToUnicode("abc", 932).isEmpty());
    EXPECT_TRUE(UnicodeToCodePage(QStringLiteral("abc"), 932, '?').isEmpty());
}

TEST(CodePages, DefaultAnsiCodePageIs1250AndSettable)
{
    EXPECT_EQ(DefaultAnsiCodePage(), CP_WINDOWS1250);
    SetDefaultAnsiCodePage(CP_WINDOWS1252);
    EXPECT_EQ(DefaultAnsiCodePage(), CP_WINDOWS1252);
    SetDefaultAnsiCodePage(CP_WINDOWS1250);
}

}  // namespace
