/*
 * Exercises the binary form's low-level pieces through their public calls: the count, index and
 * length codes, string encoding and decoding, the writer's object-position lookup, the reader's
 * reference recording and fix-up, the write buffer, the field filter and the CRC stream. Each
 * group writes into a TMemoryStream or a recording test stream and checks the bytes, the values
 * read back or the exception message against fixed expectations. Reader-context tests keep the
 * order the reader needs: objects and fields are announced with OdczytywanoPole, numbers are
 * recorded for announced fields, and only KorygujReferencje turns numbers into pointers.
 * Parameterised suites carry their cases in small structs whose name field becomes the test name.
 */
#include "objectmodel/readers_writers/binary_form.h"

#include "foundation/byte_string_streams.h"
#include "foundation/crc32_table.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/numeric_fields.h"
#include "platform/rtl/var_rec.h"
#include "platform/rtl/variant.h"
#include "tests/objectmodel/test_stand_ins.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using ::PrintTo;

// Returns only the bytes written, since the buffer is cut to Size and whatever lies past it never
// enters a comparison.
QByteArray Bajty(TMemoryStream& s)
{
    return s.Bytes().left(s.Size());
}

// --- codes -----------------------------------------------------------------------------

enum class Kod { Licznik, Indeks, Dlugosc };

// One round-trip case: the value, the code to write it with, and the exact bytes expected as a hex
// string.
struct KodCase {
    const char* name;
    Kod kod;
    int32_t wartosc;
    const char* hex;
};

// Dispatches to the writer of the chosen code, so one parameterised test covers all three codes.
void Zapisz(Kod kod, int32_t v, TStream* s)
{
    switch (kod) {
    case Kod::Licznik: ZapiszLicznik(v, s); break;
    case Kod::Indeks: ZapiszIndeks(v, s); break;
    case Kod::Dlugosc: ZapiszDlugosc(v, s); break;
    }
}

int32_t Wczytaj(Kod kod, TStream* s)
{
    switch (kod) {
    case Kod::Licznik: return WczytajLicznik(s);
    case Kod::Indeks: return WczytajIndeks(s);
    case Kod::Dlugosc: return WczytajDlugosc(s);
    }
    // Reached only for a Kod outside the enum; every enumerator returns above.
    return -1;
}

class Codes : public ::testing::TestWithParam<KodCase> {};

TEST_P(Codes, WriteTheBytesAndReadThemBack)
{
    const KodCase& c = GetParam();
    TMemoryStream s;
    Zapisz(c.kod, c.wartosc, &s);
    // Both sides go through toHex with spaces so a mismatch prints as readable bytes.
    EXPECT_EQ(Bajty(s).toHex(' '), Hex(c.hex).toHex(' '));
    // Rewinds so the reader starts at the first byte written.
    s.SetPosition(0);
    EXPECT_EQ(Wczytaj(c.kod, &s), c.wartosc);
    // The reader must consume exactly the bytes of the code, no more and no fewer.
    EXPECT_EQ(s.Position(), s.Size());
}

// Worked forms from these cases: a count up to 127 is one byte, larger counts are two big-endian
// bytes with the top bit set (300 = 0x012C gives 81 2C); an index is one little-endian word up to
// 32767, above that the high half with 0x8000 set and then the low half (70000 = 0x11170 gives 01
// 80 70 11); a length of 200 is two bytes with top bits 10 (80 C8), and from 16384 on four bytes
// whose high half carries 0xC000 (20000 gives C0 00 20 4E).
INSTANTIATE_TEST_SUITE_P(
    Cases, Codes,
    ::testing::Values(KodCase{"Count0", Kod::Licznik, 0, "00"}, KodCase{"Count127", Kod::Licznik, 127, "7F"},
                      KodCase{"Count128", Kod::Licznik, 128, "8080"}, KodCase{"Count300", Kod::Licznik, 300, "812C"},
                      KodCase{"Count32767", Kod::Licznik, 32767, "FFFF"},
                      KodCase{"Index0", Kod::Indeks, 0, "0000"}, KodCase{"Index32767", Kod::Indeks, 32767, "FF7F"},
                      KodCase{"Index32768", Kod::Indeks, 32768, "00800080"},
                      KodCase{"Index70000", Kod::Indeks, 70000, "01807011"},
                      KodCase{"IndexMax", Kod::Indeks, 0x7FFFFFFF, "FFFFFFFF"},
                      KodCase{"Length0", Kod::Dlugosc, 0, "00"}, KodCase{"Length200", Kod::Dlugosc, 200, "80C8"},
                      KodCase{"Length16383", Kod::Dlugosc, 16383, "BFFF"},
                      KodCase{"Length16384", Kod::Dlugosc, 16384, "C0000040"},
                      KodCase{"Length20000", Kod::Dlugosc, 20000, "C000204E"},
                      KodCase{"LengthMax", Kod::Dlugosc, 0x3FFFFFFF, "FFFFFFFF"}),
    [](const ::testing::TestParamInfo<KodCase>& info) { return std::string(info.param.name); });

// An out-of-range case: the value and the full message expected from the write.
struct ZaDuzyCase {
    const char* name;
    Kod kod;
    int32_t wartosc;
    const char* komunikat;
};

class CodesOutOfRange : public ::testing::TestWithParam<ZaDuzyCase> {};

TEST_P(CodesOutOfRange, RaiseAndWriteNothing)
{
    const ZaDuzyCase& c = GetParam();
    TMemoryStream s;
    try {
        Zapisz(c.kod, c.wartosc, &s);
        FAIL() << "no exception";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.komunikat));
    }
    // A refused value must leave the stream empty, so the range check comes before any byte goes
    // out.
    EXPECT_EQ(s.Size(), 0);
}

// Counts must lie in 0..32767, indexes and lengths must not be negative, and lengths stop at
// 0x3FFFFFFF; each message ends with the refused value in decimal.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodesOutOfRange,
    ::testing::Values(ZaDuzyCase{"Count32768", Kod::Licznik, 32768, "przekroczono pojemność formatu: licznik (32768)"},
                      ZaDuzyCase{"CountNegative", Kod::Licznik, -1, "przekroczono pojemność formatu: licznik (-1)"},
                      ZaDuzyCase{"IndexNegative", Kod::Indeks, -5, "przekroczono pojemność formatu: indeks (-5)"},
                      ZaDuzyCase{"LengthBeyond", Kod::Dlugosc, 0x40000000,
                                 "przekroczono pojemność formatu: długość (1073741824)"},
                      ZaDuzyCase{"LengthNegative", Kod::Dlugosc, -1, "przekroczono pojemność formatu: długość (-1)"}),
    [](const ::testing::TestParamInfo<ZaDuzyCase>& info) { return std::string(info.param.name); });

struct UcietyCase {
    const char* name;
    Kod kod;
    const char* hex;
};

class CodesCutShort : public ::testing::TestWithParam<UcietyCase> {};

TEST_P(CodesCutShort, RaiseTheReadError)
{
    const UcietyCase& c = GetParam();
    TMemoryStream s;
    // Loads bytes whose first part promises more than follows, so the reader runs out in the
    // middle of a code.
    s.SetBytes(Hex(c.hex));
    try {
        Wczytaj(c.kod, &s);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Stream read error"));
    }
}

// A count or length byte with the top bit set needs a second byte; an index needs two bytes, and a
// first word with 0x8000 set needs a second word; a length starting with top bits 11 needs four
// bytes, so three are too few.
INSTANTIATE_TEST_SUITE_P(Cases, CodesCutShort,
                         ::testing::Values(UcietyCase{"CountEmpty", Kod::Licznik, ""},
                                           UcietyCase{"CountSecondByte", Kod::Licznik, "80"},
                                           UcietyCase{"IndexOneByte", Kod::Indeks, "01"},
                                           UcietyCase{"IndexSecondWord", Kod::Indeks, "008000"},
                                           UcietyCase{"LengthSecondByte", Kod::Dlugosc, "81"},
                                           UcietyCase{"LengthFourBytes", Kod::Dlugosc, "C00000"}),
                         [](const ::testing::TestParamInfo<UcietyCase>& info) { return std::string(info.param.name); });

TEST(Codes, WriteFailsWhenTheStreamTakesFewerBytes)
{
    TFormStrumienZapisow s;
    // Limit 1 makes the recording stream take fewer bytes than asked, so a two-byte index and a
    // length byte plus three characters both come up short and must raise.
    s.Limit = 1;
    EXPECT_THROW(ZapiszIndeks(5, &s), EWriteError);
    EXPECT_THROW(ZapiszRawByteString("abc", &s), EWriteError);
}

// --- strings -----------------------------------------------------------------------------

struct StringCase {
    const char* name;
    const char* utf8;
    int16_t opcje;
    const char* hex;
};

class UnicodeStrings : public ::testing::TestWithParam<StringCase> {};

TEST_P(UnicodeStrings, WriteUtf8OrWindows1250AndReadBack)
{
    const StringCase& c = GetParam();
    TZapisywaczDanych zapisywacz;
    // OpcjeZapisu selects the encoding; of its bits only OpcjaZapisuWin1250 changes the output.
    zapisywacz.OpcjeZapisu = c.opcje;
    TMemoryStream s;
    ZapiszStringWStrumieniu(QString::fromUtf8(c.utf8), &s, &zapisywacz);
    EXPECT_EQ(Bajty(s).toHex(' '), Hex(c.hex).toHex(' '));

    TOdczytywaczDanych odczytywacz;
    // The reader learns the encoding through FOdczytANSI, set here from the same option bit the
    // writer used.
    odczytywacz.FOdczytANSI = (c.opcje & OpcjaZapisuWin1250) != 0;
    s.SetPosition(0);
    QString wynik;
    WczytajStringZeStrumienia(wynik, &s, &odczytywacz);
    EXPECT_EQ(wynik, QString::fromUtf8(c.utf8));
}

// The length code counts encoded bytes, not characters: ą is two UTF-8 bytes (02 C4 85) but one
// Windows-1250 byte (01 B9); 0x0FF sets every bit below 0x100 and still gives UTF-8.
INSTANTIATE_TEST_SUITE_P(Cases, UnicodeStrings,
                         ::testing::Values(StringCase{"Empty", "", 0, "00"},
                                           StringCase{"OgonekUtf8", "ą", 0, "02C485"},
                                           StringCase{"OgonekWindows1250", "ą", 0x100, "01B9"},
                                           StringCase{"OtherOptionBitsIgnored", "ą", 0x0FF, "02C485"},
                                           StringCase{"AsciiUtf8", "abc", 0, "03616263"}),
                         [](const ::testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

TEST(Strings, EmptyRawByteStringIsOneZeroByte)
{
    TMemoryStream s;
    ZapiszRawByteString(QByteArray(), &s);
    EXPECT_EQ(Bajty(s), Hex("00"));
    s.SetPosition(0);
    // A non-empty starting value shows the reader replaces the target rather than appending or
    // leaving it.
    QByteArray wynik = "stale";
    WczytajRawByteString(wynik, &s);
    EXPECT_TRUE(wynik.isEmpty());
}

TEST(Strings, LongRawByteStringUsesTheFourByteLength)
{
    const QByteArray tekst(20000, 'x');
    TMemoryStream s;
    ZapiszRawByteString(tekst, &s);
    // 20000 needs the four-byte length form, so the stream holds 4 + 20000 bytes.
    EXPECT_EQ(Bajty(s).left(4), Hex("C000204E"));
    EXPECT_EQ(s.Size(), 20004);
    s.SetPosition(0);
    QByteArray wynik;
    WczytajRawByteString(wynik, &s);
    EXPECT_EQ(wynik, tekst);
}

TEST(Strings, NormalizationAppliesBeforeWriting)
{
    TZapisywaczDanych zapisywacz;
    // The normaliser upper-cases, so "ab" is stored as "AB", that is 02 41 42.
    zapisywacz.NormalizujTekst = [](const QString& t) { return t.toUpper(); };
    TMemoryStream s;
    ZapiszStringWStrumieniu(QStringLiteral("ab"), &s, &zapisywacz);
    EXPECT_EQ(Bajty(s), Hex("024142"));
}

TEST(Strings, WithoutContextsUtf8IsUsed)
{
    TMemoryStream s;
    // A null context falls back to UTF-8 on both sides; ż is two bytes.
    ZapiszStringWStrumieniu(QString::fromUtf8("ż"), &s, nullptr);
    EXPECT_EQ(Bajty(s), Hex("02C5BC"));
    s.SetPosition(0);
    QString w;
    WczytajStringZeStrumienia(w, &s, nullptr);
    EXPECT_EQ(w, QString::fromUtf8("ż"));
    s.SetPosition(0);
    // WczytajUTF8WideString reads the same length-prefixed UTF-8 form as the context-free string
    // reader.
    WczytajUTF8WideString(w, &s);
    EXPECT_EQ(w, QString::fromUtf8("ż"));
}

// Texts that take every branch of the UTF-8 writer: each encoded length, surrogate
// pairs, lone surrogates at the start, inside and at the end, the one- and two-byte
// length codes, and sizes around where the writer stops using its stack buffer.
std::vector<QString> TrudneTeksty()
{
    // 127 and 128 ASCII characters straddle the one- and two-byte length codes; 43 euro signs
    // encode to 43 x 3 = 129 bytes, so the code depends on bytes, not characters.
    std::vector<QString> teksty = {
        QString(),
        QStringLiteral("a"),
        QString::fromUtf8("zażółć ©€ \xF0\x9F\x98\x80 x"),
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)) + QStringLiteral("b"),
        QStringLiteral("a") + QChar(0xDBFF) + QStringLiteral("b") + QChar(0xDFFF) + QChar(0xD83D),
        QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00),
        QString(QChar(0)) + QChar(0x7F) + QChar(0x80) + QChar(0x7FF) + QChar(0x800) + QChar(0xFFFF),
        QString(127, QChar('x')),
        QString(128, QChar('x')),
        QString(43, QChar(0x20AC)),
    };
    // Lengths just under, at and over 1024 units and one well past them, each once as
    // pseudo-random units and once as ą, two bytes each in UTF-8.
    for (const qsizetype n : {1023, 1024, 1025, 5000}) {
        QString t;
        uint32_t x = uint32_t(n);
        for (qsizetype i = 0; i < n; ++i) {
            // A linear congruential step seeded with the length, so each size gets its own
            // reproducible text; the high 16 bits become the unit.
            x = x * 1664525u + 1013904223u;
            t.append(QChar(char16_t(x >> 16)));  // any unit, surrogates included
        }
        teksty.push_back(t);
        teksty.push_back(QString(n, QChar(0x0105)));
    }
    return teksty;
}

TEST(Strings, Utf8WriterGivesTheBytesOfToUtf8)
{
    for (const QString& t : TrudneTeksty()) {
        TMemoryStream s;
        ZapiszStringWStrumieniu(t, &s, nullptr);
        TMemoryStream wzor;
        ZapiszRawByteString(t.toUtf8(), &wzor);
        // toUtf8 written through the raw byte writer is the reference, so every byte, length code
        // included, must match; the text's size in the message tells which case failed.
        ASSERT_EQ(Bajty(s).toHex().toStdString(), Bajty(wzor).toHex().toStdString()) << t.size();
    }
}

// Memory streams are decoded in place; other streams through a copy of the bytes.
// Both give the same text, also from bytes that are no valid UTF-8, and both refuse a
// string the stream cannot hold.
TEST(Strings, InPlaceAndCopyingReadersAgree)
{
    // Collects the stored form of each hard text, then adds byte runs that are not valid UTF-8.
    std::vector<QByteArray> zapisy;
    for (const QString& t : TrudneTeksty()) {
        TMemoryStream s;
        ZapiszStringWStrumieniu(t, &s, nullptr);
        zapisy.push_back(Bajty(s));
    }
    // All 256 byte values; cutting 0 to 3 bytes from the front gives four runs of 256 down to 253
    // bytes.
    QByteArray wszystkie(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        wszystkie[b] = char(b);
    for (int od = 0; od < 4; ++od) {
        TMemoryStream s;
        ZapiszRawByteString(wszystkie.mid(od), &s);
        zapisy.push_back(Bajty(s));
    }
    for (const QByteArray& zapis : zapisy) {
        TMemoryStream pamiec;
        pamiec.SetBytes(zapis);
        // Three readers of the same record: a memory stream, a read-only byte stream and a stream
        // that reports no size.
        TQVReadOnlyRawByteStream tylkoOdczyt(zapis);
        TFormStrumienBezRozmiaru bezRozmiaru(zapis);
        QString a, b, c;
        WczytajStringZeStrumienia(a, &pamiec, nullptr);
        WczytajStringZeStrumienia(b, &tylkoOdczyt, nullptr);
        WczytajStringZeStrumienia(c, &bezRozmiaru, nullptr);
        QByteArray surowe;
        // Reference: the raw bytes of the record, decoded with QString::fromUtf8.
        TFormStrumienBezRozmiaru wzor(zapis);
        WczytajRawByteString(surowe, &wzor);
        EXPECT_EQ(a, QString::fromUtf8(surowe));
        EXPECT_EQ(b, a);
        EXPECT_EQ(c, a);
        // An empty record must read as a null QString, a non-empty one as non-null.
        EXPECT_EQ(a.isNull(), surowe.isEmpty());
        // Reading consumes the whole record, length code included.
        EXPECT_EQ(pamiec.Position(), zapis.size());

        // A one-byte record is only its length code, with no content to cut.
        if (zapis.size() < 2)
            continue;
        TMemoryStream uciety;
        uciety.SetBytes(zapis.left(zapis.size() - 1));
        QString stary = QStringLiteral("old");
        EXPECT_THROW(WczytajStringZeStrumienia(stary, &uciety, nullptr), EReadError);
        // A failed read must leave the target string as it was.
        EXPECT_EQ(stary, QStringLiteral("old"));
    }
}

// A length read from the stream is checked against what the stream holds before the
// bytes are allocated.
TEST(Strings, LengthBeyondTheStreamFailsBeforeAllocating)
{
    TMemoryStream s;
    // FFFFFFFF is the largest four-byte length, 0x3FFFFFFF, yet only three bytes follow.
    s.SetBytes(Hex("FFFFFFFF") + "abc");
    QByteArray wynik = "old";
    EXPECT_THROW(WczytajRawByteString(wynik, &s), EReadError);
    EXPECT_EQ(wynik, "old");
    // Only the four bytes of the length code were consumed; no content was read.
    EXPECT_EQ(s.Position(), 4);
}

TEST(Strings, StreamWithoutSizeGrowsOnlyWithTheBytesThatArrive)
{
    // With no size to check against, the same short record must still fail once the bytes run out.
    TFormStrumienBezRozmiaru krotki(Hex("FFFFFFFF") + "abc");
    QByteArray wynik;
    EXPECT_THROW(WczytajRawByteString(wynik, &krotki), EReadError);

    // A 70000-byte string through the sizeless stream must still be read in full.
    const QByteArray tekst(70000, 'q');
    TMemoryStream zrodlo;
    ZapiszRawByteString(tekst, &zrodlo);
    TFormStrumienBezRozmiaru pelny(Bajty(zrodlo));
    WczytajRawByteString(wynik, &pelny);
    EXPECT_EQ(wynik, tekst);
}

TEST(Strings, RoomCheckForCountedItems)
{
    TMemoryStream s;
    s.SetBytes(QByteArray(10, 0));
    // The check is count times item size against the bytes left: 5 x 2 = 10 fits in 10, 6 x 2 = 12
    // does not, and a negative count is refused.
    EXPECT_NO_THROW(SprawdzMiejsceWStrumieniu(&s, 5, 2));
    EXPECT_THROW(SprawdzMiejsceWStrumieniu(&s, 6, 2), EReadError);
    EXPECT_THROW(SprawdzMiejsceWStrumieniu(&s, -1, 2), EReadError);
    s.SetPosition(4);
    // At position 4 only 6 bytes remain, so 4 x 2 = 8 fails.
    EXPECT_THROW(SprawdzMiejsceWStrumieniu(&s, 4, 2), EReadError);
    TFormStrumienBezRozmiaru bez("abc");
    // A stream without a size reports -1 bytes left, and the room check then lets any count pass.
    EXPECT_EQ(BajtyDoKoncaStrumienia(&bez), -1);
    EXPECT_NO_THROW(SprawdzMiejsceWStrumieniu(&bez, 1000, 2));
}

TEST(Strings, VariantsAreNotSupported)
{
    TMemoryStream s;
    try {
        ZapiszVariantWStrumieniu(Variant(5), &s);
        FAIL();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Brak implementacji ZapiszVariantWStrumieniu"));
    }
    Variant v(7);
    try {
        WczytajVariantZeStrumienia(v, &s);
        FAIL();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Brak implementacji WczytajVariantZeStrumienia"));
    }
    // The failed read still leaves the variant empty rather than holding its old 7.
    EXPECT_EQ(VarType(v), varEmpty);
}

// --- writer context ------------------------------------------------------------------------

class WriterContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Five objects for the writer, plus one that is never added to it.
        for (int i = 0; i < 5; ++i)
            obiekty.emplace_back(NewObject<TFormObiekt>());
        obcy.reset(NewObject<TFormObiekt>());
        // Write order unlike address order.
        for (int i : {3, 0, 4, 1, 2})
            zapisywacz.DodajObiekt(obiekty[i].get());
        // Sorting follows all additions; the positions answered still follow the order of
        // addition, not the sorted order.
        zapisywacz.SortujListe();
    }

    // Declared before the writer, so the objects are destroyed after it.
    std::vector<Wlasny<TFormObiekt>> obiekty;
    Wlasny<TFormObiekt> obcy;
    TZapisywaczDanych zapisywacz;
};

TEST_F(WriterContext, EveryObjectAnswersItsWritePosition)
{
    // Objects were added in this order, so each answer is its index here, 0 to 4.
    const int kolejnosc[] = {3, 0, 4, 1, 2};
    for (int poz = 0; poz < 5; ++poz) {
        // -7 is a sentinel that proves the out-parameter is written.
        int32_t gdzie = -7;
        EXPECT_TRUE(zapisywacz.PodlegaZapisowi(obiekty[kolejnosc[poz]].get(), gdzie));
        EXPECT_EQ(gdzie, poz);
    }
}

TEST_F(WriterContext, ObjectOutsideTheWriteAnswersFalse)
{
    int32_t gdzie = 0;
    EXPECT_FALSE(zapisywacz.PodlegaZapisowi(obcy.get(), gdzie));
    EXPECT_EQ(gdzie, -1);
    // A null object gets the same false and -1 as a foreign one.
    EXPECT_FALSE(zapisywacz.PodlegaZapisowi(nullptr, gdzie));
    EXPECT_EQ(gdzie, -1);
}

TEST_F(WriterContext, RepeatedQuestionIsAnsweredFromTheCache)
{
    int32_t gdzie = -1;
    ASSERT_TRUE(zapisywacz.PodlegaZapisowi(obiekty[4].get(), gdzie));
    // A hit is remembered in OstObiekt and OstGdzie; object 4 was added third, so its position is
    // 2.
    EXPECT_EQ(zapisywacz.OstObiekt, obiekty[4].get());
    EXPECT_EQ(zapisywacz.OstGdzie, 2);
    // With the sorted positions gone only the cache can answer.
    zapisywacz.Posortowane.clear();
    gdzie = -1;
    EXPECT_TRUE(zapisywacz.PodlegaZapisowi(obiekty[4].get(), gdzie));
    EXPECT_EQ(gdzie, 2);
    // Object 3 is not the cached one and the sorted list is empty, so it is no longer found.
    EXPECT_FALSE(zapisywacz.PodlegaZapisowi(obiekty[3].get(), gdzie));
}

TEST(WriterContextEmpty, NothingIsWritten)
{
    TZapisywaczDanych zapisywacz;
    Wlasny<TFormObiekt> o(NewObject<TFormObiekt>());
    // A writer with nothing added answers false and -1, with no sort called at all.
    int32_t gdzie = 0;
    EXPECT_FALSE(zapisywacz.PodlegaZapisowi(o.get(), gdzie));
    EXPECT_EQ(gdzie, -1);
}

// --- reader context ------------------------------------------------------------------------

class ReaderContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            obiekty.emplace_back(NewObject<TFormObiekt>());
    }
    // Objects 1, 2 and 3 read, with a skipped object (nil) as number 4.
    void CzytajObiekty()
    {
        for (auto& o : obiekty)
            odczytywacz.OdczytywanoPole(o.get());
        // A null entry keeps the numbering: the skipped object still occupies a number.
        odczytywacz.OdczytywanoPole(nullptr);
    }

    std::vector<Wlasny<TFormObiekt>> obiekty;
    TOdczytywaczDanych odczytywacz;
};

TEST_F(ReaderContext, ObjectsAndSkippedObjectsTakeNumbersFieldsDoNot)
{
    TFormPoleProste proste;
    TFormPoleWsk wsk;
    CzytajObiekty();
    // Fields are announced too, but only a field that can receive a reference lands in OdczRef,
    // and none takes an object number.
    odczytywacz.OdczytywanoPole(&proste);
    odczytywacz.OdczytywanoPole(&wsk);
    ASSERT_EQ(odczytywacz.OdczObiekty.size(), 4u);
    EXPECT_EQ(odczytywacz.OdczObiekty[0], obiekty[0].get());
    EXPECT_EQ(odczytywacz.OdczObiekty[3], nullptr);
    ASSERT_EQ(odczytywacz.OdczRef.size(), 1u);
    EXPECT_EQ(odczytywacz.OdczRef[0].Pole, &wsk);
}

struct ListaCase {
    const char* name;
    std::vector<int64_t> numery;
    std::vector<int> oczekiwane;  // 0-based objects; -1 marks nil (never kept)
};

class PointerListFixUp : public ReaderContext, public ::testing::WithParamInterface<ListaCase> {};

TEST_P(PointerListFixUp, NumbersBecomeObjectsAndNilItemsGo)
{
    const ListaCase& c = GetParam();
    TFormListaWsk lista;
    CzytajObiekty();
    odczytywacz.OdczytywanoPole(&lista);
    for (int64_t n : c.numery)
        odczytywacz.DopiszRef(&lista, n);
    // Until fix-up the list holds no pointer made from a number.
    EXPECT_EQ(odczytywacz.NumeryRef(&lista), c.numery);
    // Fix-up maps number n to the n-th entry read: 2 becomes object index 1, while -1 and number
    // 4, the null entry, are left out of the list, and repeated numbers are kept.
    odczytywacz.KorygujReferencje();
    std::vector<TObiektBazowy*> oczekiwane;
    for (int i : c.oczekiwane)
        oczekiwane.push_back(obiekty[i].get());
    EXPECT_EQ(lista.Cele, oczekiwane);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerListFixUp,
    ::testing::Values(ListaCase{"SecondAndMinusOne", {2, -1}, {1}}, ListaCase{"InOrder", {3, 1, 2}, {2, 0, 1}},
                      ListaCase{"SkippedObjectDropped", {1, 4, 3}, {0, 2}}, ListaCase{"Empty", {}, {}},
                      ListaCase{"Repeated", {2, 2}, {1, 1}}),
    [](const ::testing::TestParamInfo<ListaCase>& info) { return std::string(info.param.name); });

TEST_F(ReaderContext, PointerFieldGetsTheObjectOfItsNumber)
{
    TFormPoleWsk wsk;
    TFormPoleWsk bezNumeru;
    TFormPoleWsk naPominiety;
    CzytajObiekty();
    odczytywacz.OdczytywanoPole(&wsk);
    // Number 2 resolves to the second object read, index 1.
    odczytywacz.ZapamietajRef(&wsk, 2);
    odczytywacz.OdczytywanoPole(&bezNumeru);
    odczytywacz.OdczytywanoPole(&naPominiety);
    odczytywacz.ZapamietajRef(&naPominiety, 4);
    // No pointer is set before fix-up.
    EXPECT_EQ(wsk.Cel, nullptr);
    odczytywacz.KorygujReferencje();
    EXPECT_EQ(wsk.Cel, obiekty[1].get());
    // A field announced but given no number is never assigned, not even with null.
    EXPECT_EQ(bezNumeru.UstawienCelu, 0);
    EXPECT_EQ(naPominiety.Cel, nullptr);
    // A number naming the skipped object assigns null, and exactly once.
    EXPECT_EQ(naPominiety.UstawienCelu, 1);
}

TEST_F(ReaderContext, FieldReadAgainStartsOver)
{
    TFormPoleWsk wsk;
    CzytajObiekty();
    odczytywacz.OdczytywanoPole(&wsk);
    odczytywacz.ZapamietajRef(&wsk, 1);
    // Announcing the same field again drops its earlier number, so one entry remains and 3 wins
    // over 1.
    odczytywacz.OdczytywanoPole(&wsk);
    odczytywacz.ZapamietajRef(&wsk, 3);
    EXPECT_EQ(odczytywacz.OdczRef.size(), 1u);
    odczytywacz.KorygujReferencje();
    EXPECT_EQ(wsk.Cel, obiekty[2].get());
}

struct ZlyNumerCase {
    const char* name;
    int64_t numer;
    const char* komunikat;
};

class BadReferenceNumber : public ReaderContext, public ::testing::WithParamInterface<ZlyNumerCase> {};

// A number beyond the objects read raises the list's index error; the whole-stream
// reader then clears every pointer read so far.
TEST_P(BadReferenceNumber, RaisesAndClearingDropsEveryPointer)
{
    const ZlyNumerCase& c = GetParam();
    TFormPoleWsk pierwsze;
    TFormListaWsk lista;
    TFormPoleWsk zle;
    CzytajObiekty();
    odczytywacz.OdczytywanoPole(&pierwsze);
    odczytywacz.ZapamietajRef(&pierwsze, 1);
    odczytywacz.OdczytywanoPole(&lista);
    odczytywacz.DopiszRef(&lista, 2);
    odczytywacz.OdczytywanoPole(&zle);
    // Recorded after a good field and a good list, so fix-up fails part way through.
    odczytywacz.ZapamietajRef(&zle, c.numer);
    try {
        odczytywacz.KorygujReferencje();
        FAIL() << "no exception";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QString::fromLatin1(c.komunikat));
    }
    // The first field was fixed up before the bad number stopped the pass.
    EXPECT_EQ(pierwsze.Cel, obiekty[0].get());
    // ZerujReferencje undoes every pointer and list set so far and forgets the recorded numbers.
    odczytywacz.ZerujReferencje();
    EXPECT_EQ(pierwsze.Cel, nullptr);
    EXPECT_TRUE(lista.Cele.empty());
    EXPECT_EQ(zle.Cel, nullptr);
    EXPECT_TRUE(odczytywacz.NumeryRef(&zle).empty());
}

// The index in the message is the number minus one: 5 gives 4, past the three objects and the null
// entry; 0 gives -1; and -1, which a list skips as nil, is an error in a single pointer field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadReferenceNumber,
    ::testing::Values(ZlyNumerCase{"BeyondObjectsRead", 5, "List index out of bounds (4)"},
                      ZlyNumerCase{"Zero", 0, "List index out of bounds (-1)"},
                      ZlyNumerCase{"MinusOneInAField", -1, "List index out of bounds (-2)"},
                      ZlyNumerCase{"Huge", 0x7FFFFFFF, "List index out of bounds (2147483646)"}),
    [](const ::testing::TestParamInfo<ZlyNumerCase>& info) { return std::string(info.param.name); });

TEST_F(ReaderContext, BadNumberInAListRaises)
{
    TFormListaWsk lista;
    CzytajObiekty();
    odczytywacz.OdczytywanoPole(&lista);
    odczytywacz.DopiszRef(&lista, 1);
    // Nine is far beyond the four numbered entries.
    odczytywacz.DopiszRef(&lista, 9);
    EXPECT_THROW(odczytywacz.KorygujReferencje(), EListError);
    odczytywacz.ZerujReferencje();
    EXPECT_TRUE(lista.Cele.empty());
}

TEST_F(ReaderContext, FieldThatTakesNoReferencesIsRefused)
{
    TFormPoleProste proste;
    // A field that is no reference receiver is refused outright, and nothing is recorded.
    EXPECT_THROW(odczytywacz.ZapamietajRef(&proste, 1), QVException);
    EXPECT_TRUE(odczytywacz.OdczRef.empty());
}

TEST(ReaderNesting, LimitIsEnforcedAndUnwound)
{
    TOdczytywaczDanych odczytywacz;
    // Three levels are allowed, so the fourth guard must throw.
    odczytywacz.MaksZaglebienie = 3;
    try {
        TOdczytywaczDanych::TZaglebienie a(&odczytywacz);
        TOdczytywaczDanych::TZaglebienie b(&odczytywacz);
        TOdczytywaczDanych::TZaglebienie c(&odczytywacz);
        EXPECT_EQ(odczytywacz.Zaglebienie, 3);
        TOdczytywaczDanych::TZaglebienie d(&odczytywacz);
        FAIL() << "no exception";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("przekroczono dopuszczalne zagnieżdżenie obiektów (3)"));
    }
    // All guards have unwound and the failed fourth left no increment behind, so the count is back
    // at zero.
    EXPECT_EQ(odczytywacz.Zaglebienie, 0);
}

// --- write buffer --------------------------------------------------------------------------

TEST(WriteBuffer, SmallWritesGatherLargeOnesGoStraightThrough)
{
    // TFormStrumienZapisow records the size of every Write it receives in Zapisy.
    TFormStrumienZapisow cel;
    {
        // Capacity 16: writes that fit gather in the buffer.
        TBuforZapisu bufor(&cel, 16);
        EXPECT_EQ(bufor.Write("0123456789", 10), 10);
        EXPECT_TRUE(cel.Zapisy.empty());
        // The second 10 bytes do not fit beside the first, so the first 10 go out and the new 10
        // wait.
        EXPECT_EQ(bufor.Write("abcdefghij", 10), 10);
        EXPECT_EQ(cel.Zapisy, (std::vector<int32_t>{10}));
        bufor.Flush();
        EXPECT_EQ(cel.Zapisy, (std::vector<int32_t>{10, 10}));
        // 20 bytes exceed the capacity, so they bypass the buffer as one write.
        EXPECT_EQ(bufor.Write("ABCDEFGHIJKLMNOPQRST", 20), 20);
        EXPECT_EQ(cel.Zapisy, (std::vector<int32_t>{10, 10, 20}));
        // Nothing is pending, so Flush issues no write.
        bufor.Flush();
        EXPECT_EQ(cel.Zapisy.size(), 3u);
        bufor.Write("xyz", 3);
    }
    // The destructor flushes.
    EXPECT_EQ(cel.Zapisy, (std::vector<int32_t>{10, 10, 20, 3}));
    EXPECT_EQ(Bajty(cel), QByteArray("0123456789abcdefghijABCDEFGHIJKLMNOPQRSTxyz"));
}

TEST(WriteBuffer, PendingBytesGoOutBeforeALargeWrite)
{
    TFormStrumienZapisow cel;
    TBuforZapisu bufor(&cel, 16);
    bufor.Write("ab", 2);
    // Even an oversized write first sends the 2 pending bytes, so the data keep their order.
    bufor.Write("0123456789ABCDEFGH", 18);
    EXPECT_EQ(cel.Zapisy, (std::vector<int32_t>{2, 18}));
    EXPECT_EQ(Bajty(cel), QByteArray("ab0123456789ABCDEFGH"));
}

TEST(WriteBuffer, ShortWriteOfTheTargetRaises)
{
    TFormStrumienZapisow cel;
    // Limit 4 makes the target take fewer bytes than asked, so both the flush of 10 and a direct
    // 20-byte write come up short.
    cel.Limit = 4;
    TBuforZapisu bufor(&cel, 16);
    bufor.Write("0123456789", 10);
    EXPECT_THROW(bufor.Flush(), EWriteError);
    EXPECT_THROW(bufor.Write("0123456789ABCDEFGHIJ", 20), EWriteError);
}

TEST(WriteBuffer, ReadAndSeekAreRefused)
{
    TMemoryStream cel;
    TBuforZapisu bufor(&cel, 16);
    char b[4];
    try {
        bufor.Read(b, 4);
        FAIL();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unexpected call to Read method"));
    }
    try {
        // The buffer is write-only: even asking for the position counts as a seek.
        bufor.Position();
        FAIL();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unexpected call to Seek method"));
    }
}

// --- field filter --------------------------------------------------------------------------

struct FiltrCase {
    const char* name;
    // zapisz picks between writing only the listed fields and writing all but them; maxNr caps the
    // field numbers written, inclusively.
    bool zapisz;
    int32_t maxNr;
    std::vector<int> zapisywane;  // of fields 0..4 of the root
};

class WriteFilter : public ::testing::TestWithParam<FiltrCase> {};

// Fields 1 and 3 are listed; the root has a value only in field 1.
TEST_P(WriteFilter, DecidesTheRootsFieldsOnly)
{
    const FiltrCase& c = GetParam();
    Wlasny<TFormObiekt> korzen(NewObject<TFormObiekt>());
    Wlasny<TFormObiekt> inny(NewObject<TFormObiekt>());
    korzen->Wartosci = {1, 4};
    // The filter is built from the root, the listed field numbers, the mode and the number cap.
    TObslugaZapisuDanych filtr(korzen.get(), TVarRecArray{1, 3}, c.zapisz, c.maxNr);
    // Pola keeps only listed fields with a value in the root, so of 1 and 3 just 1 is left.
    EXPECT_EQ(filtr.Pola(), (std::vector<int32_t>{1}));
    std::vector<int> wynik;
    for (int nr = 0; nr < 5; ++nr) {
        if (filtr.CzyZapisacPole(korzen.get(), nr))
            wynik.push_back(nr);
        // Objects other than the root are never filtered.
        EXPECT_TRUE(filtr.CzyZapisacPole(inny.get(), nr));
    }
    EXPECT_EQ(wynik, c.zapisywane);
    // JakoFunkcja must answer exactly as CzyZapisacPole does for the root.
    const TFunCzyZapisac fun = filtr.JakoFunkcja();
    for (int nr = 0; nr < 5; ++nr)
        EXPECT_EQ(fun(korzen.get(), int16_t(nr)), filtr.CzyZapisacPole(korzen.get(), nr));
}

// Since field 3 left the list, excluding listed fields still writes 3; a cap of 2 keeps 0 and 2,
// and a cap of 0 removes field 1 even in listed mode.
INSTANTIATE_TEST_SUITE_P(Cases, WriteFilter,
                         ::testing::Values(FiltrCase{"ListedOnly", true, 2147483647, {1}},
                                           FiltrCase{"AllButListed", false, 2147483647, {0, 2, 3, 4}},
                                           FiltrCase{"AllButListedUpToTwo", false, 2, {0, 2}},
                                           FiltrCase{"ListedBelowLimit", true, 0, {}}),
                         [](const ::testing::TestParamInfo<FiltrCase>& info) { return std::string(info.param.name); });

TEST(WriteFilterErrors, NonIntegerElementIsRefused)
{
    Wlasny<TFormObiekt> korzen(NewObject<TFormObiekt>());
    try {
        // Every listed element must be an integer; a string makes construction fail.
        TObslugaZapisuDanych filtr(korzen.get(), TVarRecArray{1, QStringLiteral("Nazwa")}, true, 10);
        FAIL();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("OBW: Błędny typ indeksu"));
    }
}

// --- reader context: fields that receive references ------------------------------------

// Integer fields, each its own type without its own class descriptor (they share
// TPoleInteger's); the odd ones also receive references.
template <int N>
class TPoleTypu : public TPoleInteger {};

// Odd N is also a receiver; its overrides do nothing, since only its type is tested.
template <int N>
class TPoleTypuOdbiorca : public TPoleInteger, public TOdbiorcaReferencji {
public:
    bool JestListaReferencji() const override { return false; }
    void UstawCeleReferencji(const std::vector<TObiektBazowy*>&) override {}
    void ZerujCeleReferencji() override {}
    TObiektBazowy* CelReferencji() const override { return nullptr; }
};

// Builds one field per N in the sequence, odd N as receivers, through a fold expression.
template <int... N>
std::vector<Wlasny<TPole>> PolaTypow(std::integer_sequence<int, N...>)
{
    std::vector<Wlasny<TPole>> pola;
    (pola.emplace_back(N % 2 ? static_cast<TPole*>(NewObject<TPoleTypuOdbiorca<N>>())
                             : static_cast<TPole*>(NewObject<TPoleTypu<N>>())),
     ...);
    return pola;
}

TEST(ReaderFieldTypes, ReceiversAreToldApartByTheirOwnTypeAcrossManyTypes)
{
    // More types than the reader's first table holds, met in a scrambled order, each
    // more than once: exactly the receivers are noted, no field counts as an object.
    const std::vector<Wlasny<TPole>> pola = PolaTypow(std::make_integer_sequence<int, 150>());
    TOdczytywaczDanych odczytywacz;
    for (int runda = 0; runda < 3; ++runda)
        for (size_t k = 0; k < pola.size(); ++k)
            odczytywacz.OdczytywanoPole(pola[(k * 37 + size_t(runda)) % pola.size()].get());
    EXPECT_TRUE(odczytywacz.OdczObiekty.empty());
    // 75 of the 150 are receivers, and three visits each still leave one entry per field.
    ASSERT_EQ(odczytywacz.OdczRef.size(), pola.size() / 2);
    for (const auto& wpis : odczytywacz.OdczRef)
        EXPECT_NE(dynamic_cast<TOdbiorcaReferencji*>(wpis.Pole), nullptr);
}

// --- CRC stream ----------------------------------------------------------------------------

struct CrcCase {
    const char* name;
    QByteArray dane;
    uint32_t crc;
};

class CrcStream : public ::testing::TestWithParam<CrcCase> {};

TEST_P(CrcStream, FoldsBytesWithoutFinalInversion)
{
    const CrcCase& c = GetParam();
    TQVCRCStream s;
    // Write reports every byte as accepted.
    EXPECT_EQ(s.Write(c.dane.constData(), int32_t(c.dane.size())), c.dane.size());
    EXPECT_EQ(s.DataCRC(), c.crc);
    // The same bytes in two writes.
    s.Reset();
    // Splitting at the middle must give the same value, so the state carries across writes.
    const int32_t pol = int32_t(c.dane.size() / 2);
    s.Write(c.dane.constData(), pol);
    s.Write(c.dane.constData() + pol, int32_t(c.dane.size()) - pol);
    EXPECT_EQ(s.DataCRC(), c.crc);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrcStream,
                         ::testing::Values(CrcCase{"Nothing", QByteArray(), 0xFFFFFFFFu},
                                           CrcCase{"Abc", QByteArray("abc"), 0xCADBBE3Du},
                                           // Complement of the standard check value 0xCBF43926.
                                           CrcCase{"CheckString", QByteArray("123456789"), 0x340BC6D9u}),
                         [](const ::testing::TestParamInfo<CrcCase>& info) { return std::string(info.param.name); });

TEST(CrcStreamTable, EveryLengthOffsetAndSplitAgreesWithTheByteTable)
{
    // Every byte value, lengths and start offsets around the word-at-a-time loops,
    // written whole and in uneven pieces.
    QByteArray dane(4096 + 64, Qt::Uninitialized);
    // The first 256 bytes are every value 0 to 255, the rest come from an LCG's upper bits.
    uint32_t x = 12345;
    for (qsizetype i = 0; i < dane.size(); ++i) {
        x = x * 1103515245u + 12345u;
        dane[i] = char(i < 256 ? i : qsizetype(x >> 23));
    }
    // Reference: the plain byte-at-a-time table loop from 0xFFFFFFFF, without final inversion.
    const auto fold = [](const char* p, qsizetype n) {
        uint32_t crc = 0xFFFFFFFFu;
        for (qsizetype i = 0; i < n; ++i)
            crc = CRC32Table[(crc ^ uint8_t(p[i])) & 0xFF] ^ (crc >> 8);
        return crc;
    };
    // Offsets 1, 3 and 7 start the data off word alignment.
    for (const qsizetype offset : {0, 1, 3, 7}) {
        for (qsizetype length = 0; length < 80; ++length) {
            const char* p = dane.constData() + offset;
            TQVCRCStream s;
            s.Write(p, int32_t(length));
            ASSERT_EQ(s.DataCRC(), fold(p, length)) << "offset " << offset << " length " << length;
        }
        const qsizetype length = 4096 + offset;
        const char* p = dane.constData() + offset;
        TQVCRCStream s;
        // Piece sizes follow p -> p*3 mod 61 + 1 (1, 4, 13, 40, 60, ...), so they vary between 1
        // and 61; the last is clipped to what remains.
        for (qsizetype done = 0, piece = 1; done < length; done += piece, piece = piece * 3 % 61 + 1)
            s.Write(p + done, int32_t(std::min(piece, length - done)));
        EXPECT_EQ(s.DataCRC(), fold(p, length)) << "offset " << offset;
        // Position counts all bytes written across the pieces.
        EXPECT_EQ(s.Position(), length);
    }
}

TEST(CrcStreamErrors, ReadIsRefusedAndResetStartsOver)
{
    TQVCRCStream s;
    s.Write("x", 1);
    // One byte moves both the value and the position.
    EXPECT_NE(s.DataCRC(), 0xFFFFFFFFu);
    EXPECT_EQ(s.Position(), 1);
    // Reset restores the starting value.
    s.Reset();
    EXPECT_EQ(s.DataCRC(), 0xFFFFFFFFu);
    char b;
    try {
        s.Read(&b, 1);
        FAIL();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TQVCRCStream.Read"));
    }
}

}  // namespace
