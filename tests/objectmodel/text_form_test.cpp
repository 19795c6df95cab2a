/*
 * Tests the text form writer (TZapisywaczTekstu) and reader (TOdczytywaczTekstu) by writing into a
 * memory stream and comparing the exact bytes, or by loading bytes into a stream and checking what
 * the reader returns. The writer cases cover quoting text into quoted runs and #codes, splitting
 * long text into ' +' continuations against a 4096-byte budget, line ends and indentation,
 * buffering on file streams, object blocks and references written as numbers. The reader cases
 * cover joined strings, decoding from UTF-8 or Windows-1250, deferred reference fix-up and the
 * nesting limit. Round-trip tests tie both sides together by reading back what the writer
 * produced.
 */
#include "objectmodel/readers_writers/text_form.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/readers_writers/parser.h"
#include "tests/objectmodel/test_stand_ins.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

using ::PrintTo;

QByteArray Bajty(TMemoryStream& s)
{
    // Trims to Size() so only the bytes counted as written are compared, not any spare room the
    // stream's byte array may hold.
    return s.Bytes().left(s.Size());
}

// --- quoting -------------------------------------------------------------------------------

struct CytatCase {
    // Becomes the generated test's name suffix, so it must be a valid, unique identifier.
    const char* name;
    QByteArray tekst;
    bool unicode;          // written as a Unicode string (UTF-8, double quotes)
    bool bezKoncowLinii;   // PominKonceLinii
    bool zAkapitami;       // indentation on, step 2
    // Exact bytes the stream must hold afterwards, compared byte for byte.
    QByteArray oczekiwane;
};

class Quoting : public ::testing::TestWithParam<CytatCase> {};

TEST_P(Quoting, WritesRunsCodesAndContinuations)
{
    const CytatCase& c = GetParam();
    TMemoryStream s;
    TZapisywaczTekstu zapisywacz(&s);
    // Set before writing because the writer consults these flags while it quotes and breaks the
    // text.
    zapisywacz.PominKonceLinii = c.bezKoncowLinii;
    if (c.zAkapitami) {
        zapisywacz.PominAkapity = false;
        zapisywacz.RozmAkapitu = 2;
    }
    // The Unicode overload writes UTF-8 in double quotes; the byte overload writes the bytes
    // unchanged in apostrophes.
    if (c.unicode)
        zapisywacz.ZapiszTekst(QString::fromUtf8(c.tekst));
    else
        zapisywacz.ZapiszTekst(c.tekst);
    EXPECT_EQ(Bajty(s), c.oczekiwane);
    // Long text goes on continuation lines one indentation step deeper, so this checks that the
    // writer has stepped the level back to 0 afterwards.
    EXPECT_EQ(zapisywacz.Akapit, 0);
}

// 4096 is the per-line budget for quoted text; 5000 = 4096 + 904, so x5000 splits into exactly two
// parts.
const QByteArray x4096(4096, 'x');
const QByteArray x904(904, 'x');
const QByteArray x5000(5000, 'x');

// Printable runs are quoted, while control bytes and the active quote character become #codes.
// Text over the budget starts on a new line and continues with ' +'. In the last case, 4095 bytes
// plus #13 (which counts as four) go past 4096, so 'yz' moves to the next part.
INSTANTIATE_TEST_SUITE_P(
    Cases, Quoting,
    ::testing::Values(
        CytatCase{"EmptyAnsi", "", false, false, false, "''"},
        CytatCase{"EmptyUnicode", "", true, false, false, "\"\""},
        CytatCase{"LineBreakAsCodes", "a\r\nb", false, false, false, "'a'#13#10'b'"},
        CytatCase{"ApostropheAsCode", "it's", false, false, false, "'it'#39's'"},
        CytatCase{"DoubleQuoteAsCodeInUnicode", "say \"hi\"", true, false, false, "\"say \"#34\"hi\"#34"},
        CytatCase{"DoubleQuoteStaysInAnsi", "say \"hi\"", false, false, false, "'say \"hi\"'"},
        CytatCase{"LeadingAndTrailingCodes", "\tx\x01", false, false, false, "#9'x'#1"},
        CytatCase{"UnicodeAsUtf8", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", true, false, false,
                  "\"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\""},
        CytatCase{"AnsiHighBytesUnchanged", "\xB9\xEA", false, false, false, "'\xB9\xEA'"},
        CytatCase{"ExactlyTheBudgetStaysOnItsLine", x4096, false, false, false, "'" + x4096 + "'"},
        CytatCase{"LongTextContinued", x5000, false, false, false, "\r\n'" + x4096 + "' +\r\n'" + x904 + "'"},
        CytatCase{"LongTextIndentedOneStepDeeper", x5000, false, false, true,
                  "\r\n  '" + x4096 + "' +\r\n  '" + x904 + "'"},
        CytatCase{"LongTextWithoutLineEnds", x5000, false, true, false, "'" + x5000 + "'"},
        CytatCase{"CodesCountFourInTheBudget", QByteArray(4095, 'x') + "\r" + "yz", false, false, false,
                  "\r\n'" + QByteArray(4095, 'x') + "'#13 +\r\n'yz'"}),
    [](const ::testing::TestParamInfo<CytatCase>& info) { return std::string(info.param.name); });

// Whatever the writer quotes, the reader gives back byte for byte.
TEST(Quoting, EveryByteReadsBack)
{
    // All 256 byte values, so every control byte and both quote characters must survive as codes
    // or runs.
    QByteArray wszystkie;
    for (int i = 0; i < 256; ++i)
        wszystkie += char(i);
    QByteArray dlugi;
    // 12000 bytes with an apostrophe at every 7th position and a line feed at many 11th positions,
    // which forces continuations with codes scattered across the part boundaries.
    for (int i = 0; i < 12000; ++i)
        dlugi += char(i % 7 == 0 ? '\'' : (i % 11 == 0 ? '\n' : 'a' + i % 26));
    // "''" and "#13" as content check that quote and hash characters inside the text are not
    // mistaken for syntax when read back.
    for (const QByteArray& tekst : {wszystkie, dlugi, QByteArray("''"), QByteArray("#13")}) {
        TMemoryStream s;
        {
            TZapisywaczTekstu zapisywacz(&s);
            zapisywacz.ZapiszTekst(tekst);
            // A trailing symbol lets the test check that the reader stops right after the string
            // and leaves the next token current.
            zapisywacz.ZapiszTxt(" koniec");
        }
        // Rewound so the reader starts at the first written byte.
        s.SetPosition(0);
        TOdczytywaczTekstu odczytywacz(&s);
        EXPECT_EQ(odczytywacz.WczytajTekstAnsi(), tekst);
        EXPECT_TRUE(odczytywacz.Parser->TokenSymbolIs("koniec"));
    }
}

TEST(Quoting, UnicodeReadsBackThroughUtf8)
{
    const QString tekst = QString::fromUtf8("Zażółć \"gęślą\"\r\njaźń");
    TMemoryStream s;
    {
        TZapisywaczTekstu zapisywacz(&s);
        zapisywacz.ZapiszTekst(tekst);
    }
    s.SetPosition(0);
    TOdczytywaczTekstu odczytywacz(&s);
    // The reader's constructor has already tokenised the first item, which must be a Unicode
    // (double-quoted) string.
    EXPECT_EQ(odczytywacz.Parser->Token(), toWString);
    // WczytajTekstAnsi returns the raw UTF-8 bytes of the joined string, and DekodujTrescUTF8
    // turns them into the QString.
    EXPECT_EQ(odczytywacz.DekodujTrescUTF8(odczytywacz.WczytajTekstAnsi()), tekst);
}

// --- lines and indentation ---------------------------------------------------------------------

TEST(TextWriter, LinesAndIndentation)
{
    TMemoryStream s;
    TZapisywaczTekstu zapisywacz(&s);
    zapisywacz.PominAkapity = false;
    zapisywacz.ZnakAkapitu = '.';
    zapisywacz.RozmAkapitu = 3;
    // ZapiszTxt writes exactly the given bytes, with no line end and no indentation.
    zapisywacz.ZapiszTxt("a");
    zapisywacz.ZwiekszAkapit();
    // ZapiszLinie writes the line end first, then Akapit * RozmAkapitu copies of ZnakAkapitu, then
    // the text: here 1 * 3 = three dots before "b".
    zapisywacz.ZapiszLinie("b");
    zapisywacz.ZwiekszAkapit();
    // After the second step, the indentation is 2 * 3 = six dots; %s copies the byte \xB9
    // unchanged and %d formats 5.
    zapisywacz.ZapiszLinie("%s=%d", {QByteArray("c\xB9"), 5});
    zapisywacz.ZmniejszAkapit();
    zapisywacz.ZmniejszAkapit();
    zapisywacz.ZapiszLinie("d");
    EXPECT_EQ(Bajty(s), QByteArray("a\r\n...b\r\n......c\xB9=5\r\nd"));
    EXPECT_EQ(zapisywacz.Akapit, 0);
}

TEST(TextWriter, DefaultsWriteLineEndsWithoutIndentation)
{
    TMemoryStream s;
    TZapisywaczTekstu zapisywacz(&s);
    // By default indentation is skipped, so ZwiekszAkapit below has no visible effect on "x".
    EXPECT_TRUE(zapisywacz.PominAkapity);
    EXPECT_FALSE(zapisywacz.PominKonceLinii);
    EXPECT_EQ(zapisywacz.RozmAkapitu, 1);
    EXPECT_EQ(zapisywacz.ZnakAkapitu, ' ');
    EXPECT_EQ(zapisywacz.BuforZapisu, nullptr);
    EXPECT_EQ(zapisywacz.Strumien, &s);
    zapisywacz.ZwiekszAkapit();
    zapisywacz.ZapiszLinie("x");
    // With line ends off, "y" follows "x" directly, giving "\r\nxy".
    zapisywacz.PominKonceLinii = true;
    zapisywacz.ZapiszLinie("y");
    EXPECT_EQ(Bajty(s), QByteArray("\r\nxy"));
}

TEST(TextWriter, FileStreamGetsABuffer)
{
    const auto katalog = testsupport::ScratchDir();
    const QString plik = QDir(katalog->path()).filePath(QStringLiteral("text_writer.txt"));
    {
        TFileStream s(plik, fmCreate);
        TZapisywaczTekstu zapisywacz(&s);
        // A file stream gets its own write buffer, and all writes go through it because Strumien
        // points at the buffer rather than at s.
        ASSERT_NE(zapisywacz.BuforZapisu, nullptr);
        EXPECT_EQ(zapisywacz.Strumien, zapisywacz.BuforZapisu);
        zapisywacz.ZapiszTekst(QByteArray("abc"));
        // Nothing reaches the file until Flush; after the flush the file holds 5 bytes, which are
        // 'abc' with its two apostrophes.
        EXPECT_EQ(s.Size(), 0);
        zapisywacz.Flush();
        EXPECT_EQ(s.Size(), 5);
        // Written after the flush and still buffered; the file content checked below shows that it
        // is written out by the end of the scope.
        zapisywacz.ZapiszTxt(" tail");
    }
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("'abc' tail"));
}

// --- objects and references ----------------------------------------------------------------------

TEST(TextWriter, ObjectBlockWithClassNameOrGivenHeader)
{
    Wlasny<TFormObiekt> o(NewObject<TFormObiekt>());
    o->LiniaRekordu = "Wiek=12";
    TMemoryStream s;
    TZapisywaczTekstu zapisywacz(&s);
    zapisywacz.PominAkapity = false;
    zapisywacz.RozmAkapitu = 2;
    // An empty header makes the writer use "object " plus the class name. Body lines go one
    // indentation step in (2 spaces here), and the block closes with "end".
    zapisywacz.ZapiszObiekt(o.get(), QByteArray());
    EXPECT_EQ(Bajty(s), QByteArray("object TFormObiekt\r\n  Wiek=12\r\nend"));
    // Each object written is recorded in ZapObiekty, and PodlegaZapisowi then accepts it and sets
    // gdzie.
    ASSERT_EQ(zapisywacz.ZapObiekty.size(), 1u);
    EXPECT_EQ(zapisywacz.ZapObiekty[0], o.get());
    int32_t gdzie = -1;
    EXPECT_TRUE(zapisywacz.PodlegaZapisowi(o.get(), gdzie));

    TMemoryStream s2;
    TZapisywaczTekstu drugi(&s2);
    o->LiniaRekordu.clear();
    // A given header replaces the class-name line; with an empty LiniaRekordu no body line is
    // written between the header and "end".
    drugi.ZapiszObiekt(o.get(), "object Adres");
    EXPECT_EQ(Bajty(s2), QByteArray("object Adres\r\nend"));
}

TEST(TextWriter, ReferenceIsTheTargetsNumberOrNothing)
{
    std::vector<Wlasny<TFormObiekt>> obiekty;
    for (int i = 0; i < 3; ++i)
        obiekty.emplace_back(NewObject<TFormObiekt>());
    Wlasny<TFormObiekt> obcy(NewObject<TFormObiekt>());
    TMemoryStream s;
    TZapisywaczTekstu zapisywacz(&s);
    // References can only be numbered against the objects listed here, and the list is sorted
    // before any reference is written.
    for (auto& o : obiekty)
        zapisywacz.DodajObiekt(o.get());
    zapisywacz.SortujListe();

    TFormPoleWsk pole;
    pole.Cel = obiekty[2].get();
    // A reference to a listed object is written as its number, which is 3 here. An unlisted
    // target, a nil target and a non-pointer field each write nothing, which gives "3,,,".
    zapisywacz.ZapiszRef(&pole);
    zapisywacz.ZapiszTxt(",");
    pole.Cel = obcy.get();
    zapisywacz.ZapiszRef(&pole);
    zapisywacz.ZapiszTxt(",");
    pole.Cel = nullptr;
    zapisywacz.ZapiszRef(&pole);
    zapisywacz.ZapiszTxt(",");
    TFormPoleProste proste;
    zapisywacz.ZapiszRef(&proste);
    EXPECT_EQ(Bajty(s), QByteArray("3,,,"));
}

// --- reader -------------------------------------------------------------------------------

struct JoinCase {
    const char* name;
    QByteArray wejscie;
    QByteArray tekst;
    QByteArray nastepny;  // text of the token after the string
};

class JoinedStrings : public ::testing::TestWithParam<JoinCase> {};

// WczytajTekstAnsi keeps appending parts while a '+' follows, across line ends, mixing both quote
// kinds and #codes. It returns with the token after the whole string as current, which is empty at
// end of input.
TEST_P(JoinedStrings, PartsAfterPlusAreAppended)
{
    const JoinCase& c = GetParam();
    TMemoryStream s;
    s.SetBytes(c.wejscie);
    TOdczytywaczTekstu odczytywacz(&s);
    EXPECT_EQ(odczytywacz.WczytajTekstAnsi(), c.tekst);
    EXPECT_EQ(odczytywacz.Parser->TokenString(), c.nastepny);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinedStrings,
    ::testing::Values(JoinCase{"Single", "'ab' x", "ab", "x"},
                      JoinCase{"BothKinds", "'ab' + \"cd\" +\r\n  #65 end", "abcdA", "end"},
                      JoinCase{"Utf8First", "\"\xC4\x85\" + 'b'", "\xC4\x85" "b", ""},
                      JoinCase{"ManyParts", "'a'+'b'+'c'+'d'+'e' =", "abcde", "="}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST(TextReader, JoinedPartMustBeAString)
{
    TMemoryStream s;
    // Position 8 is the '1' of "12": the count is 1-based, with ' at 1, a 2, b 3, ' 4, space 5, +
    // 6 and space 7.
    s.SetBytes("'ab' + 12");
    TOdczytywaczTekstu odczytywacz(&s);
    try {
        odczytywacz.WczytajTekstAnsi();
        FAIL();
    } catch (const EQVParserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Spodziewany tekst w linii 1 na pozycji 8"));
    }
}

TEST(TextReader, LargeJoinKeepsEveryByte)
{
    QByteArray wejscie;
    QByteArray oczekiwane;
    // 400 parts of 1000 to 1399 bytes, 479800 bytes in all, each part joined with ' +' and a line
    // break.
    for (int i = 0; i < 400; ++i) {
        const QByteArray czesc(1000 + i, char('a' + i % 26));
        wejscie += (i ? " +\r\n'" : "'") + czesc + "'";
        oczekiwane += czesc;
    }
    TMemoryStream s;
    s.SetBytes(wejscie);
    TOdczytywaczTekstu odczytywacz(&s);
    const QByteArray wynik = odczytywacz.WczytajTekstAnsi();
    EXPECT_EQ(wynik, oczekiwane);
    // Capacity equal to size means the joined result ends up with no spare allocation.
    EXPECT_EQ(wynik.capacity(), wynik.size());
}

TEST(TextReader, TextIsDecodedFromWindows1250)
{
    TMemoryStream s;
    // #175 and #230 are codes and \xF3\xB3 is a raw run; WczytajTekst decodes all of them as
    // Windows-1250 into "Żółć".
    s.SetBytes("#175'\xF3\xB3'#230");
    TOdczytywaczTekstu odczytywacz(&s);
    EXPECT_EQ(odczytywacz.WczytajTekst(), QString::fromUtf8("Żółć"));
}

TEST(TextReader, ReferenceNumberWaitsForFixUp)
{
    Wlasny<TFormObiekt> a(NewObject<TFormObiekt>());
    Wlasny<TFormObiekt> b(NewObject<TFormObiekt>());
    TMemoryStream s;
    s.SetBytes("2 next");
    TOdczytywaczTekstu odczytywacz(&s);
    // Each object the reader is told about gets the next number from 1, so a is 1, b is 2 and pole
    // is 3.
    odczytywacz.OdczytywanoPole(a.get());
    odczytywacz.OdczytywanoPole(b.get());
    TFormPoleWsk pole;
    odczytywacz.OdczytywanoPole(&pole);
    // The number is only stored against the field; Cel stays nil until KorygujReferencje resolves
    // 2 to b.
    odczytywacz.WczytajRef(&pole);
    EXPECT_EQ(pole.Cel, nullptr);
    EXPECT_EQ(odczytywacz.NumeryRef(&pole), (std::vector<int64_t>{2}));
    EXPECT_TRUE(odczytywacz.Parser->TokenSymbolIs("next"));
    odczytywacz.KorygujReferencje();
    EXPECT_EQ(pole.Cel, b.get());
}

TEST(TextReader, ReferenceMustBeAnInteger)
{
    TMemoryStream s;
    s.SetBytes("\r\n  abc");
    TOdczytywaczTekstu odczytywacz(&s);
    TFormPoleWsk pole;
    try {
        odczytywacz.WczytajRef(&pole);
        FAIL();
    } catch (const EQVParserError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Spodziewana liczba całkowita w linii 2 na pozycji 3"));
    }
}

struct Utf8Case {
    const char* name;
    QByteArray bajty;
    const char* tekst;
};

class DecodeUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(DecodeUtf8, FallsBackToWindows1250)
{
    const Utf8Case& c = GetParam();
    TMemoryStream s;
    TOdczytywaczTekstu odczytywacz(&s);
    // Valid UTF-8 is decoded as UTF-8; otherwise the whole text is decoded as Windows-1250. That
    // is why in "a\xC3\x28" the byte C3 becomes Ă and 28 stays as "(".
    EXPECT_EQ(odczytywacz.DekodujTrescUTF8(c.bajty), QString::fromUtf8(c.tekst));
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeUtf8,
                         ::testing::Values(Utf8Case{"Empty", "", ""}, Utf8Case{"Ascii", "abc", "abc"},
                                           Utf8Case{"Utf8", "\xC4\x85\xC5\x9B", "ąś"},
                                           Utf8Case{"Windows1250", "\xB9\x9C", "ąś"},
                                           Utf8Case{"BrokenSequence", "a\xC3\x28", "aĂ("}),
                         [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(TextReader, NestingFailureNamesThePosition)
{
    TMemoryStream s;
    s.SetBytes("\r\n   object");
    TOdczytywaczTekstu odczytywacz(&s);
    // Allows one level only, so the first TZaglebienie fits and the second must throw.
    odczytywacz.MaksZaglebienie = 1;
    TOdczytywaczDanych::TZaglebienie pierwszy(&odczytywacz);
    try {
        TOdczytywaczDanych::TZaglebienie drugi(&odczytywacz);
        FAIL();
    } catch (const EQVParserError& e) {
        EXPECT_EQ(e.Message(),
                  QString::fromUtf8("przekroczono dopuszczalne zagnieżdżenie obiektów (1) w linii 2 na pozycji 4"));
    }
    // The failed second level leaves the depth at 1, the level held by pierwszy.
    EXPECT_EQ(odczytywacz.Zaglebienie, 1);
}

}  // namespace
