/*
 * Tests TQVParser, a tokenizer over a TStream, by feeding it bytes through TMemoryStream and
 * comparing the token kinds and texts it yields, the messages of the EQVParserError it raises, and
 * where it leaves the stream. The helpers Tokeny and Blad drive one parser from the start of the
 * input to its end. Most table cases run twice, with the default buffer and with a 16-byte one, so
 * the refill path sees tokens split across reads. Error messages are checked whole, because they
 * carry a line and a 1-based column. Character-level calls (ReadNextChar, ReadTextUpTo,
 * SkipTextUpTo, HexToBinary) are checked interleaved with ordinary token reads on the same parser.
 */
#include "objectmodel/readers_writers/parser.h"

#include "objectmodel/core/library_exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/objectmodel/test_stand_ins.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

using ::PrintTo;

// One scanned token: the kind as an int, so kind numbers and punctuation bytes such as '=' share
// one field, and the token's text; the defaulted == lets whole vectors be compared by EXPECT_EQ.
struct Tok {
    int kod;
    QByteArray tekst;
    bool operator==(const Tok&) const = default;
};

// Gives googletest a readable {kind, "text"} form, so a failed comparison shows the tokens instead
// of raw bytes.
void PrintTo(const Tok& t, std::ostream* os)
{
    *os << "{" << t.kod << ", \"" << t.tekst.toStdString() << "\"}";
}

// Every token of the input up to the end.
std::vector<Tok> Tokeny(const QByteArray& wejscie, bool xml, int32_t rozmBufora = QVParserBufSize)
{
    TMemoryStream s;
    s.SetBytes(wejscie);
    // rozmBufora sets the parser's read buffer; the tests pass 16 to force refills inside tokens.
    TQVParser parser(&s, rozmBufora);
    parser.SetXMLMode(xml);
    std::vector<Tok> wynik;
    // The first token is always read in ordinary mode; start again in the chosen one.
    if (xml) {
        s.SetPosition(0);
        parser.Reset();
    }
    // The parser has already read the first token at construction, so Token() is valid before any
    // NextToken; the loop stops at toEOF, which therefore never appears in the result.
    while (parser.Token() != toEOF) {
        // Casting through uint8_t keeps each code non-negative, so punctuation compares as its
        // byte value against kod.
        wynik.push_back({static_cast<uint8_t>(parser.Token()), parser.TokenString()});
        parser.NextToken();
    }
    return wynik;
}

// Scans the whole input and returns the first parser error's message, or "(no error)", so a
// missing error shows up as a readable mismatch; exceptions of other types pass through.
QString Blad(const QByteArray& wejscie, bool xml = false)
{
    try {
        Tokeny(wejscie, xml);
    } catch (const EQVParserError& e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

// --- tokens --------------------------------------------------------------------------------

struct TokCase {
    // Used as the generated test name, so it must stay a valid identifier.
    const char* name;
    QByteArray wejscie;
    bool xml;
    std::vector<Tok> tokeny;
};

class Tokens : public ::testing::TestWithParam<TokCase> {};

TEST_P(Tokens, ScanAsExpected)
{
    const TokCase& c = GetParam();
    EXPECT_EQ(Tokeny(c.wejscie, c.xml), c.tokeny);
    // The same with a buffer so small that every token crosses refills.
    EXPECT_EQ(Tokeny(c.wejscie, c.xml, 16), c.tokeny);
}

// Kinds in the expectations, as the case names show: 1 symbol, 2 apostrophe or # string, 3
// integer, 4 float, 5 double-quoted string. Adjacent quoted runs and #codes join into one token.
// In CodeKeepsLowEightBits, 321 is 256 + 65, so only 65, 'A', remains. In XML mode the text after
// '>' is a single string up to '<', quotes included.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tokens,
    ::testing::Values(
        TokCase{"DoubledApostrophe", "'ab''cd'", false, {{2, "ab'cd"}}},
        TokCase{"CodesBetweenRuns", "'abc'#13#10'def'", false, {{2, "abc\r\ndef"}}},
        TokCase{"CodesOnly", "#65#66", false, {{2, "AB"}}},
        TokCase{"DoubleQuotedUtf8", "\"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\"", false,
                {{5, "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"}}},
        TokCase{"DoubledDoubleQuote", "\"a\"\"b\"", false, {{5, "a\"b"}}},
        TokCase{"KindOfFirstRun", "#65\"b\"", false, {{5, "Ab"}}},
        TokCase{"OtherQuoteStandsForItself", "'x'\"'y'", false, {{2, "x\"y"}}},
        TokCase{"ApostropheInsideDoubleQuotes", "\"it's\"", false, {{5, "it's"}}},
        TokCase{"HashWithoutDigitsIsZero", "#", false, {{2, QByteArray(1, '\0')}}},
        TokCase{"CodeKeepsLowEightBits", "#321", false, {{2, "A"}}},
        TokCase{"EmptyString", "''", false, {{2, ""}}},
        TokCase{"Integer", "12", false, {{3, "12"}}},
        TokCase{"FloatWithPoint", "12.5", false, {{4, "12.5"}}},
        TokCase{"FloatWithExponent", "1E3", false, {{4, "1E3"}}},
        TokCase{"FloatSignedExponent", "2.5e-3", false, {{4, "2.5e-3"}}},
        TokCase{"NegativeInteger", "-7", false, {{3, "-7"}}},
        TokCase{"MinusThenInteger", "- 7", false, {{'-', "-"}, {3, "7"}}},
        TokCase{"Hexadecimal", "$1F", false, {{3, "$1F"}}},
        TokCase{"CommaIsNoFloatInOrdinaryMode", "1,5", false, {{3, "1"}, {',', ","}, {3, "5"}}},
        TokCase{"CommaFloatInXml", "1,5", true, {{4, "1,5"}}},
        TokCase{"XmlSymbolWithPunctuation", "a-b.c:d", true, {{1, "a-b.c:d"}}},
        TokCase{"OrdinarySymbolStopsAtMinus", "a-b", false, {{1, "a"}, {'-', "-"}, {1, "b"}}},
        TokCase{"SymbolWithDigitsAndUnderscore", "_ab12 x", false, {{1, "_ab12"}, {1, "x"}}},
        TokCase{"HighBytesStartSymbols", "\xB9l\xB9", false, {{1, "\xB9l"}, {1, "\xB9"}}},
        TokCase{"FieldLine", "Nazwa='Jan' +\r\n  'ek'", false,
                {{1, "Nazwa"}, {'=', "="}, {2, "Jan"}, {'+', "+"}, {2, "ek"}}},
        TokCase{"ObjectBlock", "object TOsoba\r\n  Wiek=12\r\nend", false,
                {{1, "object"}, {1, "TOsoba"}, {1, "Wiek"}, {'=', "="}, {3, "12"}, {1, "end"}}},
        TokCase{"ZeroByteEndsTheText", QByteArray("abc\0def", 7), false, {{1, "abc"}}},
        TokCase{"XmlAttributeText", "a=\"x y\"/", true, {{1, "a"}, {'=', "="}, {2, "x y"}, {'/', "/"}}},
        TokCase{"XmlContentAfterTagEnd", ">\"q\" r<", true, {{'>', ">"}, {2, "\"q\" r"}, {'<', "<"}}}),
    [](const ::testing::TestParamInfo<TokCase>& info) { return std::string(info.param.name); });

struct BladCase {
    const char* name;
    QByteArray wejscie;
    const char* komunikat;
};

class LexicalErrors : public ::testing::TestWithParam<BladCase> {};

TEST_P(LexicalErrors, CarryLineAndColumn)
{
    const BladCase& c = GetParam();
    EXPECT_EQ(Blad(c.wejscie), QString::fromUtf8(c.komunikat));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LexicalErrors,
    ::testing::Values(
        BladCase{"LineBreakInRun", "'ab\ncd'", "Nieprawidłowa stała tekstowa w linii 1 na pozycji 1"},
        BladCase{"CarriageReturnInRun", "x\n  'ab\rcd'", "Nieprawidłowa stała tekstowa w linii 2 na pozycji 3"},
        BladCase{"LaterRunOfTheString", "\n\n x #65'a\nb'", "Nieprawidłowa stała tekstowa w linii 3 na pozycji 4"},
        BladCase{"UnterminatedString", "'abc", "Nieoczekiwany koniec pliku w linii 1 na pozycji 1"},
        BladCase{"UnterminatedAfterCodes", "  #10'", "Nieoczekiwany koniec pliku w linii 1 na pozycji 3"}),
    [](const ::testing::TestParamInfo<BladCase>& info) { return std::string(info.param.name); });

// --- limits of hostile input ---------------------------------------------------------------

// The prefix, then the filler byte without end; counts what was read.
class TStrumienBezKonca : public TStream {
public:
    // Yields FPoczatek and then FWypelnienie again and again, counting every byte in Przeczytano;
    // Write does nothing, and Seek throws EStreamError, so any seek on this stream surfaces as
    // that error.
    TStrumienBezKonca(QByteArray poczatek, char wypelnienie) : FPoczatek(std::move(poczatek)), FWypelnienie(wypelnienie) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        auto* cel = static_cast<char*>(buffer);
        // Ends after 16 MB after all, so that a reader without the limit fails the test
        // instead of filling the memory.
        int32_t i = 0;
        for (; i < count && Przeczytano < (int64_t(16) << 20); ++i, ++Przeczytano)
            cel[i] = Przeczytano < FPoczatek.size() ? FPoczatek[qsizetype(Przeczytano)] : FWypelnienie;
        return i;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t, TSeekOrigin) override { throw EStreamError(QStringLiteral("no seek")); }
    // Public so the test can bound how far the parser read.
    int64_t Przeczytano = 0;

private:
    QByteArray FPoczatek;
    char FWypelnienie;
};

TEST(HostileInput, ANameIsReadUpToTheLimitOnly)
{
    for (bool xml : {false, true}) {
        SCOPED_TRACE(xml ? "XML mode" : "ordinary mode");
        const QByteArray najdluzsza(MaksDlugoscNazwy, 'a');
        EXPECT_EQ(Tokeny(" " + najdluzsza + " b", xml), (std::vector<Tok>{{1, najdluzsza}, {1, "b"}}));
        EXPECT_EQ(Blad("\n  x" + najdluzsza, xml), QString::fromUtf8("Nazwa dłuższa niż 50000 bajtów w linii 2 na pozycji 3"));
    }
    // A root name without end is refused after a bounded read, not read whole.
    TStrumienBezKonca s("<?xml version=\"1.0\"?><R", 'a');
    TQVParser parser(&s);
    parser.SetXMLMode(true);
    try {
        // The loop ends normally only if the parser hands back R plus the limit minus one letters,
        // a name of exactly the limit; because the stream never ends, the name keeps growing, so
        // an error has to come first. R stands at column 23, after the 21-byte declaration and the
        // '<'.
        while (parser.Token() != toEOF && !parser.TokenSymbolIs("R" + QByteArray(MaksDlugoscNazwy - 1, 'a')))
            parser.NextToken();
        ADD_FAILURE() << "no error";
    } catch (const EQVParserError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Nazwa dłuższa niż 50000 bajtów w linii 1 na pozycji 23"));
    }
    // A count within two buffers shows the name was refused while it was being read, not after an
    // unbounded read.
    EXPECT_LE(s.Przeczytano, 2 * QVParserBufSize);
}

TEST(HostileInput, AZeroByteInXmlIsNamed)
{
    const char* const nazwa = "Niedozwolony znak o kodzie 0 w linii %1 na pozycji %2";
    const struct {
        const char* Name;
        QByteArray Xml;
        int Line, Column;
    } cases[] = {
        {"in an attribute value", QByteArray("<r a=\"x\0y\"/>", 12), 1, 7},
        {"between tokens", QByteArray("<r\n  \0 a=\"1\"/>", 14), 2, 3},
        {"after a name", QByteArray("<r\0 a=\"1\"/>", 11), 1, 2},
        {"after a number", QByteArray("<r 12\0/>", 8), 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int32_t bufor : {QVParserBufSize, 16}) {
            try {
                Tokeny(c.Xml, true, bufor);
                ADD_FAILURE() << "no error";
            } catch (const EQVParserError& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8(nazwa).arg(c.Line).arg(c.Column));
            }
        }
    }
    // Character reading names it too (text up to a delimiter, comments).
    auto czytaj = [](const QByteArray& xml, const std::function<void(TQVParser&)>& krok) {
        TMemoryStream s;
        s.SetBytes(xml);
        TQVParser parser(&s);
        parser.SetXMLMode(true);
        try {
            for (int i = 0; i < 20; ++i)
                krok(parser);
        } catch (const EQVParserError& e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    };
    // The '<' token is read at construction, so ReadTextUpTo starts at 'a' and meets the zero
    // before the second '<'.
    EXPECT_TRUE(czytaj(QByteArray("<a\0b<", 5), [](TQVParser& p) { p.ReadTextUpTo('<'); })
                    .startsWith(QStringLiteral("Niedozwolony znak o kodzie 0")));
    EXPECT_TRUE(czytaj(QByteArray("<!--\0-->", 8), [](TQVParser& p) { p.ReadNextChar(); })
                    .startsWith(QStringLiteral("Niedozwolony znak o kodzie 0")));
}

// --- checks --------------------------------------------------------------------------------

struct CheckCase {
    const char* name;
    QByteArray wejscie;
    char oczekiwany;
    const char* komunikat;  // nullptr: accepted
};

class CheckToken : public ::testing::TestWithParam<CheckCase> {};

// Cases with no message must pass CheckToken silently; the rest must raise exactly that message.
TEST_P(CheckToken, AcceptsOrNames)
{
    const CheckCase& c = GetParam();
    TMemoryStream s;
    s.SetBytes(c.wejscie);
    TQVParser parser(&s);
    if (!c.komunikat) {
        EXPECT_NO_THROW(parser.CheckToken(c.oczekiwany));
        return;
    }
    try {
        parser.CheckToken(c.oczekiwany);
        FAIL() << "accepted";
    } catch (const EQVParserError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.komunikat));
    }
}

// An apostrophe string passes as an integer when its text reads as one, including T, N and $ hex;
// a double-quoted one does not. 99999999999 exceeds 32 bits, so it passes only toInt64. An
// expected punctuation byte is named in hex, so '=' appears as 3D, with the column of the 5 found
// in its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckToken,
    ::testing::Values(
        CheckCase{"QuotedIntegerAsInteger", "'17'", toInteger, nullptr},
        CheckCase{"QuotedTAsInteger", "'T'", toInteger, nullptr},
        CheckCase{"QuotedNAsInteger", "'N'", toInteger, nullptr},
        CheckCase{"QuotedHexAsInteger", "'$1F'", toInteger, nullptr},
        CheckCase{"QuotedWordIsNoInteger", "'x'", toInteger, "Spodziewana liczba całkowita w linii 1 na pozycji 1"},
        CheckCase{"DoubleQuotedIsNoInteger", "\"17\"", toInteger,
                  "Spodziewana liczba całkowita w linii 1 na pozycji 1"},
        CheckCase{"Quoted64BitIsNo32Bit", "'99999999999'", toInteger,
                  "Spodziewana liczba całkowita w linii 1 na pozycji 1"},
        CheckCase{"Quoted64BitAsInt64", "'99999999999'", toInt64, nullptr},
        CheckCase{"IntegerAsInt64", "5", toInt64, nullptr},
        CheckCase{"SymbolIsNoInt64", "x", toInt64, "Spodziewana liczba całkowita w linii 1 na pozycji 1"},
        CheckCase{"IntegerAsFloat", "5", toFloat, nullptr},
        CheckCase{"StringAsFloat", "'5,5'", toFloat, nullptr},
        CheckCase{"SymbolIsNoFloat", "x", toFloat, "Spodziewana liczba ułamkowa w linii 1 na pozycji 1"},
        CheckCase{"IntegerIsNoSymbol", "5", toSymbol, "Spodziewany identyfikator w linii 1 na pozycji 1"},
        CheckCase{"IntegerIsNoString", "5", toString, "Spodziewany tekst w linii 1 na pozycji 1"},
        CheckCase{"ApostropheStringIsNoUtf8String", "'a'", toWString, "Spodziewany tekst w linii 1 na pozycji 1"},
        CheckCase{"EqualsSignShownInHex", "  5", '=', "Spodziewany znak 3D w linii 1 na pozycji 3"},
        CheckCase{"EqualsSignAccepted", "=", '=', nullptr}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Symbols compare ignoring ASCII letter case. After NextToken the current token is x, at column 5,
// and the message names the expected symbol as it was given.
TEST(CheckTokenSymbol, IgnoresAsciiCase)
{
    TMemoryStream s;
    s.SetBytes("END x");
    TQVParser parser(&s);
    EXPECT_TRUE(parser.TokenSymbolIs("end"));
    EXPECT_NO_THROW(parser.CheckTokenSymbol("End"));
    parser.NextToken();
    try {
        parser.CheckTokenSymbol("end");
        FAIL();
    } catch (const EQVParserError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Spodziewany symbol end w linii 1 na pozycji 5"));
    }
}

struct IntCase {
    const char* name;
    QByteArray wejscie;
    int64_t wartosc;
    bool blad;
};

class TokenInt : public ::testing::TestWithParam<IntCase> {};

// T and N read as 1 and 0. A value one above INT64_MAX, a float, a lone $ and any prefix other
// than $ are all refused with the integer message.
TEST_P(TokenInt, ReadsDecimalHexAndBooleanLetters)
{
    const IntCase& c = GetParam();
    TMemoryStream s;
    s.SetBytes(c.wejscie);
    TQVParser parser(&s);
    if (c.blad) {
        try {
            parser.TokenInt();
            FAIL();
        } catch (const EQVParserError& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Spodziewana liczba całkowita"))) << e.Message().toStdString();
        }
    } else {
        EXPECT_EQ(parser.TokenInt(), c.wartosc);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TokenInt,
                         ::testing::Values(IntCase{"Decimal", "12", 12, false}, IntCase{"Negative", "-7", -7, false},
                                           IntCase{"Hex", "$1F", 31, false},
                                           IntCase{"Int64", "9223372036854775807", INT64_MAX, false},
                                           IntCase{"QuotedNumber", "'42'", 42, false},
                                           IntCase{"LetterT", "T", 1, false}, IntCase{"QuotedN", "'N'", 0, false},
                                           IntCase{"Overflow", "9223372036854775808", 0, true},
                                           IntCase{"Float", "12.5", 0, true}, IntCase{"Word", "abc", 0, true},
                                           IntCase{"DollarAlone", "$", 0, true},
                                           IntCase{"QuotedHex", "'$1F'", 31, false},
                                           IntCase{"QuotedXPrefix", "'x1'", 0, true},
                                           IntCase{"QuotedZeroXPrefix", "'0x1'", 0, true},
                                           IntCase{"QuotedSignedXPrefix", "'-X1'", 0, true}),
                         [](const ::testing::TestParamInfo<IntCase>& info) { return std::string(info.param.name); });

// Both '.' and ',' are accepted as the decimal separator. Bad text raises EConvertError rather
// than a parser error, and the parser's empty stream plays no part.
TEST(StringToFloat, ReadsEitherSeparatorAndNamesBadText)
{
    TMemoryStream s;
    TQVParser parser(&s);
    EXPECT_DOUBLE_EQ(double(parser.StringToFloat("12.5")), 12.5);
    EXPECT_DOUBLE_EQ(double(parser.StringToFloat("12,5")), 12.5);
    try {
        parser.StringToFloat("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("'abc' nie jest poprawną liczbą zmiennoprzecinkową"));
    }
}

// --- buffer and positions ----------------------------------------------------------------------

TEST(ParserBuffer, TokensLongerThanTheBufferAreReadWhole)
{
    // Each x'' in the source becomes x' in the text, and the trailing #13 adds a carriage return
    // to that same string token. With a 16-byte buffer, all three tokens span many refills.
    const QByteArray symbol(1000, 'a');
    QByteArray tekst;
    QByteArray oczekiwany;
    for (int i = 0; i < 300; ++i) {
        tekst += "x''";
        oczekiwany += "x'";
    }
    const QByteArray wejscie = "  " + symbol + "\r\n'" + tekst + "'#13\r\n" + QByteArray(500, '7');
    const std::vector<Tok> tokeny = Tokeny(wejscie, false, 16);
    ASSERT_EQ(tokeny.size(), 3u);
    EXPECT_EQ(tokeny[0], (Tok{1, symbol}));
    EXPECT_EQ(tokeny[1], (Tok{2, oczekiwany + "\r"}));
    EXPECT_EQ(tokeny[2], (Tok{3, QByteArray(500, '7')}));
}

// Line and column counting must carry across refills; the 50 lines then end in a string broken by
// a line break.
TEST(ParserBuffer, LinesAndPositionsSurviveRefills)
{
    QByteArray wejscie;
    for (int i = 0; i < 50; ++i)
        wejscie += "ab" + QByteArray::number(i) + " =\n";
    TMemoryStream s;
    s.SetBytes(wejscie + "'x\ny'");
    TQVParser parser(&s, 16);
    int64_t oczekiwanaPoz = 0;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(parser.SourcePos(), oczekiwanaPoz);
        EXPECT_EQ(parser.SourceLine(), i + 1);
        EXPECT_EQ(parser.TokenString(), "ab" + QByteArray::number(i));
        EXPECT_EQ(parser.NextToken(), '=');
        if (i < 49)
            parser.NextToken();
        // Line i is "ab", i, " =\n": 6 bytes while i has one digit and 7 from i = 10 on, so the
        // next symbol starts that much further in.
        oczekiwanaPoz += 6 + (i >= 10 ? 1 : 0);
    }
    try {
        parser.NextToken();
        FAIL();
    } catch (const EQVParserError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Nieprawidłowa stała tekstowa w linii 51 na pozycji 1"));
    }
}

// Freeing the parser moves a seekable stream back to the start of the current token: "abc  " is 5
// bytes, so def begins at 5.
TEST(ParserStream, PlainStreamStandsAtTheCurrentTokenWhenFreed)
{
    const auto katalog = testsupport::ScratchDir();
    const QString plik = QDir(katalog->path()).filePath(QStringLiteral("parser_stream.txt"));
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc  def ghi");
    }
    TFileStream s(plik, fmOpenRead);
    {
        TQVParser parser(&s);
        parser.NextToken();
        EXPECT_EQ(parser.TokenString(), "def");
    }
    EXPECT_EQ(s.Position(), 5);
}

// The decompression stream is left where reading stopped, 7 bytes in, which is the whole packed
// text.
TEST(ParserStream, DecompressionStreamIsNotMovedBack)
{
    TMemoryStream packed;
    {
        TCompressionStream z(TCompressionLevel::clDefault, packed);
        z.Write("abc def", 7);
        z.Finish();
    }
    packed.SetPosition(0);
    TDecompressionStream s(packed);
    {
        TQVParser parser(&s);
        EXPECT_EQ(parser.TokenString(), "abc");
    }
    EXPECT_EQ(s.Position(), 7);
}

// With toEOF current, nothing is given back, and the position stays at the end.
TEST(ParserStream, AtTheEndNothingIsGivenBack)
{
    TMemoryStream s;
    s.SetBytes("abc");
    {
        TQVParser parser(&s);
        parser.NextToken();
        EXPECT_EQ(parser.Token(), toEOF);
    }
    EXPECT_EQ(s.Position(), 3);
}

// --- character-level reading ----------------------------------------------------------------

TEST(CharacterReading, NextCharAndTextUpTo)
{
    TMemoryStream s;
    s.SetBytes("<a b='x\r\ny'>rest");
    TQVParser parser(&s, 16);
    EXPECT_EQ(parser.Token(), '<');
    parser.SetXMLMode(true);
    EXPECT_EQ(parser.ReadNextChar(), 'a');
    EXPECT_EQ(parser.ReadNextChar(), ' ');
    EXPECT_EQ(parser.ReadTextUpTo('\''), "b=");
    EXPECT_EQ(parser.ReadNextChar(), '\'');
    EXPECT_EQ(parser.ReadTextUpTo('\''), "x\r\ny");
    EXPECT_TRUE(parser.WasEndOfLine());
    EXPECT_EQ(parser.SourceLine(), 2);
    EXPECT_EQ(parser.ReadNextChar(), '\'');
    // SkipTextUpTo stops before the r, so the next NextToken reads the whole symbol rest.
    parser.SkipTextUpTo('r');
    EXPECT_EQ(parser.NextToken(), toSymbol);
    EXPECT_EQ(parser.TokenString(), "rest");
    EXPECT_EQ(parser.NextToken(), toEOF);
    // At the end, text reading yields an empty result, while ReadNextChar raises an error.
    EXPECT_TRUE(parser.ReadTextUpTo('x').isEmpty());
    EXPECT_THROW(parser.ReadNextChar(), EQVParserError);
}

TEST(CharacterReading, TextUpToAMissingDelimiterEndsInError)
{
    TMemoryStream s;
    s.SetBytes("< abc");
    TQVParser parser(&s);
    try {
        // Only "< abc" follows the constructor's '<' token, so the search for '>' runs into the
        // end of the input.
        parser.ReadTextUpTo('>');
        FAIL();
    } catch (const EQVParserError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nieoczekiwany koniec pliku"))) << e.Message().toStdString();
    }
}

// 700 bytes, with values 0 to 255 repeating, written as upper-case hex pairs with a line break and
// indent after every 40 bytes. HexToBinary must skip that white space, stop at the closing brace
// and leave } as the current token.
TEST(CharacterReading, HexToBinary)
{
    QByteArray hex;
    QByteArray oczekiwane;
    for (int i = 0; i < 700; ++i) {
        hex += QByteArray::number(i % 256, 16).rightJustified(2, '0').toUpper();
        oczekiwane += char(i % 256);
        if (i % 40 == 39)
            hex += "\r\n  ";
    }
    TMemoryStream s;
    s.SetBytes("{ " + hex + " } next");
    TQVParser parser(&s, 16);
    EXPECT_EQ(parser.Token(), '{');
    TMemoryStream wynik;
    parser.HexToBinary(&wynik);
    // Only the first Size() bytes of the memory stream are compared.
    EXPECT_EQ(wynik.Bytes().left(wynik.Size()), oczekiwane);
    EXPECT_EQ(parser.TokenString(), "}");
    parser.NextToken();
    EXPECT_EQ(parser.TokenString(), "next");
}

TEST(CharacterReading, BadHexIsRefused)
{
    // Three refusals: a pair that is not hex, a missing closing brace, and an odd number of
    // digits.
    for (const QByteArray& wejscie : {QByteArray("{zz}"), QByteArray("{ab"), QByteArray("{a}")}) {
        TMemoryStream s;
        s.SetBytes(wejscie);
        TQVParser parser(&s);
        TMemoryStream wynik;
        try {
            parser.HexToBinary(&wynik);
            FAIL() << wejscie.constData();
        } catch (const EQVParserError& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Nieprawidłowa wartość binarna"))) << e.Message().toStdString();
        }
    }
}

}  // namespace
