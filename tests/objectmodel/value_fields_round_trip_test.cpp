// Every value-field kind written and read back in the binary and the text form, the
// written bytes checked one by one.
#include "objectmodel/fields/date_fields.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "tests/objectmodel/test_stand_ins.h"
#include "value_field_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace polatest;

// One row of the value-field round-trip tables: a factory for an empty field, a setter that gives
// it the test value, the exact expected binary and text bytes, and the writer option word.
struct PrzypadekPola {
    const char* nazwa;
    std::function<TPole*()> nowe;          // an empty field of the kind
    std::function<void(TPole&)> ustaw;     // gives it the value
    QByteArray binarnie;
    QByteArray tekstowo;
    int16_t opcje = 0;                     // writer's option word
};

namespace {

// Builds a row for field class T. The value is captured by copy into the setter lambda, so each
// test run sets a fresh field to the same value. T must have a public Wartosc member assignable
// from V, and the factory hands out an owning raw pointer that the tests wrap in unique_ptr.
template <class T, class V>
PrzypadekPola Przypadek(const char* p_Nazwa, V p_Wartosc, QByteArray p_Binarnie, QByteArray p_Tekstowo,
                        int16_t p_Opcje = 0)
{
    return PrzypadekPola{p_Nazwa, [] { return static_cast<TPole*>(new T); },
                         [p_Wartosc](TPole& p) { static_cast<T&>(p).Wartosc = p_Wartosc; }, p_Binarnie, p_Tekstowo,
                         p_Opcje};
}

// Eight 0xFF bytes, the expected binary form of the Int64 value -1.
const QByteArray FF8 = Bajty({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});

class ValueFieldRoundTrip : public ::testing::TestWithParam<PrzypadekPola> {};

}  // namespace

// Writes the field, compares the bytes in hex so a failure shows which byte differs, then reads
// them into a fresh field and checks that it equals the original.
TEST_P(ValueFieldRoundTrip, Binary)
{
    const PrzypadekPola& p = GetParam();
    std::unique_ptr<TPole> pole(p.nowe());
    p.ustaw(*pole);
    // The row's option word goes to the writer; with 0x100 the string row expects a different byte
    // sequence than the default row does.
    const QByteArray bajty = ZapiszBinarnie(*pole, p.opcje);
    EXPECT_EQ(Hex(bajty), Hex(p.binarnie));

    std::unique_ptr<TPole> odczytane(p.nowe());
    TMemoryStream strumien;
    strumien.SetBytes(bajty);
    TOdczytywaczDanych odczytywacz;
    // The reader is set to the ANSI mode exactly when the 0x100 bit of the option word was set for
    // writing, so each row is read back in the form it was written in.
    odczytywacz.FOdczytANSI = (p.opcje & 0x100) != 0;
    odczytane->WczytajZeStrumienia(&strumien, &odczytywacz);
    // The read must consume every written byte; a field that reads too little or too much fails
    // here even if the value compares equal.
    EXPECT_EQ(strumien.Position(), strumien.Size());
    // Equality is checked twice, by the field comparison with no comparer and by the text form, so
    // a value that compares equal but prints differently is still caught.
    EXPECT_EQ(odczytane->Porownaj(pole.get(), nullptr), 0);
    EXPECT_EQ(odczytane->JakoString(), pole->JakoString());
}

// Same round trip through the text form; the streamed text is also printed on failure because it
// is readable.
TEST_P(ValueFieldRoundTrip, Text)
{
    const PrzypadekPola& p = GetParam();
    std::unique_ptr<TPole> pole(p.nowe());
    p.ustaw(*pole);
    const QByteArray tekst = ZapiszTekstowo(*pole);
    EXPECT_EQ(Hex(tekst), Hex(p.tekstowo)) << tekst.toStdString();

    std::unique_ptr<TPole> odczytane(p.nowe());
    // Text after the value makes the reader stop at the value's end. The helper answers the
    // parser's current token, so it must be toSymbol, the token for the following word, and not
    // the end of input.
    EXPECT_EQ(WczytajTekstowo(*odczytane, tekst + "\r\nend"), toSymbol);
    EXPECT_EQ(odczytane->Porownaj(pole.get(), nullptr), 0);
    EXPECT_EQ(odczytane->JakoString(), pole->JakoString());
}

// Test names come from each row's nazwa, so a failing kind is named in the output.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueFieldRoundTrip,
    ::testing::Values(
        Przypadek<TPoleString>("StringUtf8", QStringLiteral("ą"), Bajty({0x02, 0xC4, 0x85}),
                               Bajty({'"', 0xC4, 0x85, '"'})),
        Przypadek<TPoleString>("StringWindows1250", QStringLiteral("ą"), Bajty({0x01, 0xB9}),
                               Bajty({'"', 0xC4, 0x85, '"'}), 0x100),
        Przypadek<TPoleString>("StringEmpty", QString(), Bajty({0x00}), QByteArray("\"\"")),
        Przypadek<TPoleString>("StringControls", QStringLiteral("a\r\n'b\""), QByteArray("\x06" "a\r\n'b\""),
                               QByteArray("\"a\"#13#10\"'b\"#34")),
        Przypadek<TPoleRawByteString>("RawBytes", Bajty({0xB9, 0xEA}), Bajty({0x02, 0xB9, 0xEA}),
                                      Bajty({'\'', 0xB9, 0xEA, '\''})),
        Przypadek<TPoleRawByteString>("RawQuote", QByteArray("'"), QByteArray("\x01'"), QByteArray("#39")),
        Przypadek<TPoleWideString>("WideUtf8", QStringLiteral("ą"), Bajty({0x02, 0xC4, 0x85}),
                                   Bajty({'"', 0xC4, 0x85, '"'})),
        Przypadek<TPoleWideString>("WideUtf8UnderWindows1250Option", QStringLiteral("ą"), Bajty({0x02, 0xC4, 0x85}),
                                   Bajty({'"', 0xC4, 0x85, '"'}), 0x100),
        Przypadek<TPoleBoolean>("BooleanTrue", true, Bajty({0x01}), QByteArray("'T'")),
        Przypadek<TPoleBoolean>("BooleanFalse", false, Bajty({0x00}), QByteArray("'N'")),
        Przypadek<TPoleByte>("Byte", uint8_t(255), Bajty({0xFF}), QByteArray("255")),
        Przypadek<TPoleSmallint>("Smallint", int16_t(-32768), Bajty({0x00, 0x80}), QByteArray("-32768")),
        Przypadek<TPoleWord>("Word", uint16_t(65535), Bajty({0xFF, 0xFF}), QByteArray("65535")),
        Przypadek<TPoleInteger>("Integer", int32_t(-2), Bajty({0xFE, 0xFF, 0xFF, 0xFF}), QByteArray("-2")),
        Przypadek<TPoleCardinal>("Cardinal", uint32_t(4294967295u), Bajty({0xFF, 0xFF, 0xFF, 0xFF}),
                                 QByteArray("4294967295")),
        Przypadek<TPoleInt64>("Int64", int64_t(-1), FF8, QByteArray("-1")),
        Przypadek<TPoleInt64>("Int64Max", int64_t(INT64_MAX), Bajty({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
                              QByteArray("9223372036854775807")),
        Przypadek<TPoleDouble>("Double", 1.5, Bajty({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), QByteArray("1.5")),
        Przypadek<TPoleDouble>("DoubleTenth", 0.1, Bajty({0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}),
                               QByteArray("0.1")),
        Przypadek<TPoleDouble>("DoubleNegative", -2.0, Bajty({0, 0, 0, 0, 0, 0, 0x00, 0xC0}), QByteArray("-2")),
        Przypadek<TPoleDate>("Date", 43111.0, Bajty({0, 0, 0, 0, 0xE0, 0x0C, 0xE5, 0x40}),
                             QByteArray("\"2018-01-11\"")),
        Przypadek<TPoleTime>("Time", 0.4375, Bajty({0, 0, 0, 0, 0, 0, 0xDC, 0x3F}), QByteArray("\"10:30:00\"")),
        Przypadek<TPoleDateTime>("DateTime", 43111.4375, Bajty({0, 0, 0, 0, 0xEE, 0x0C, 0xE5, 0x40}),
                                 QByteArray("\"2018-01-11 10:30:00\""))),
    [](const auto& info) { return std::string(info.param.nazwa); });

// Pointer fields: the 1-based position of the target among the objects of the stream,
// resolved against the objects read when the reader fixes references up.
class PointerFieldRoundTrip : public ::testing::Test {
protected:
    // Two written-side and two read-side objects, each a separate root, so a pointer read back can
    // be told apart from the one written.
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            FZapisane[i] = NowyWezel(QStringLiteral("Z%1").arg(i));
            FOdczytane[i] = NowyWezel(QStringLiteral("O%1").arg(i));
        }
    }
    // Each root was made by NowyWezel and is released here, after the fields in Sprawdz have been
    // cleared.
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i) {
            FreeObject(FZapisane[i]);
            FreeObject(FOdczytane[i]);
        }
    }

    // Runs one pointer-field kind through both forms. The field points at the second of two
    // objects given to the writer, so by the 1-based position rule the written value is 2.
    template <class Pole>
    void Sprawdz()
    {
        Pole pole;
        pole.UstawWartosc(FZapisane[1]);

        TMemoryStream binarny;
        {
            TZapisywaczDanych zapisywacz;
            zapisywacz.DodajObiekt(FZapisane[0]);
            zapisywacz.DodajObiekt(FZapisane[1]);
            // Positions are looked up in the writer's list, so the list is sorted after all
            // objects are added and before the field is written.
            zapisywacz.SortujListe();
            pole.ZapiszWStrumieniu(&binarny, &zapisywacz);
        }
        // The binary form is a two-byte number in little-endian order: 02 00.
        EXPECT_EQ(Hex(binarny.Bytes()), "02 00");

        TMemoryStream tekstowy;
        {
            TZapisywaczTekstu zapisywacz(&tekstowy);
            zapisywacz.DodajObiekt(FZapisane[0]);
            zapisywacz.DodajObiekt(FZapisane[1]);
            zapisywacz.SortujListe();
            pole.ZapiszTekstowo(&tekstowy, &zapisywacz);
            zapisywacz.Flush();
        }
        // The text form is the bare position with no quotes or type word.
        EXPECT_EQ(tekstowy.Bytes(), QByteArray("2"));

        Pole zBinarnego, zTekstowego;
        binarny.SetPosition(0);
        {
            TOdczytywaczDanych odczytywacz;
            // The reader's object list stands in for the objects a full stream would have read, in
            // the same order as the writer's list, so position 2 resolves to FOdczytane[1].
            odczytywacz.OdczObiekty = {FOdczytane[0], FOdczytane[1]};
            zBinarnego.WczytajZeStrumienia(&binarny, &odczytywacz);
            // Reading stores only the position; the field holds the real object only after
            // KorygujReferencje, so the check below must come after this call.
            odczytywacz.KorygujReferencje();
        }
        tekstowy.SetPosition(0);
        {
            TOdczytywaczTekstu odczytywacz(&tekstowy);
            odczytywacz.OdczObiekty = {FOdczytane[0], FOdczytane[1]};
            zTekstowego.WczytajTekstowo(&tekstowy, &odczytywacz);
            odczytywacz.KorygujReferencje();
        }
        // Both reads resolve to the read-side object, never to the written one, even though both
        // exist at the same time.
        EXPECT_EQ(zBinarnego.Wartosc(), FOdczytane[1]);
        EXPECT_EQ(zTekstowego.Wartosc(), FOdczytane[1]);
        // The fields are cleared before the objects are freed in TearDown, so no field is left
        // pointing at a freed object.
        pole.ZerujDane();
        zBinarnego.ZerujDane();
        zTekstowego.ZerujDane();
    }

    // Both arrays start as null, so TearDown also runs if SetUp stopped early.
    TWezelTestowy* FZapisane[2] = {};
    TWezelTestowy* FOdczytane[2] = {};
};

TEST_F(PointerFieldRoundTrip, PlainPointer)
{
    Sprawdz<TPoleWskObiektu>();
}

TEST_F(PointerFieldRoundTrip, ReferenceRegistersWithTheObjectRead)
{
    Sprawdz<TPoleRefObiektu>();
    // Sprawdz clears every field before returning, so a reference that the read registered with
    // FOdczytane[1] must be gone again afterwards.
    EXPECT_FALSE(FOdczytane[1]->MaJakiesRef());
}

// Each value class is made through its class reference, knows its name and parent, and
// starts at the zero of its kind.
TEST(ValueFieldClasses, MadeThroughTheirClassReferences)
{
    // One row per field class: its class reference, expected name, direct parent class, and the
    // expected text of a new field, or null where only the numeric zero is checked.
    struct Klasa {
        TKlasaPola klasa;
        const char* nazwa;
        TClass rodzic;
        const char* zero;
    };
    // String kinds start empty, the boolean starts as N, and numeric and pointer kinds start as 0;
    // the three date kinds have no text entry.
    const Klasa klasy[] = {
        {TPoleString::Class(), "TPoleString", TPole::Class(), ""},
        {TPoleRawByteString::Class(), "TPoleRawByteString", TPole::Class(), ""},
        {TPoleWideString::Class(), "TPoleWideString", TPole::Class(), ""},
        {TPoleBoolean::Class(), "TPoleBoolean", TPole::Class(), "N"},
        {TPoleByte::Class(), "TPoleByte", TPoleCalkowitoliczbowe::Class(), "0"},
        {TPoleSmallint::Class(), "TPoleSmallint", TPoleCalkowitoliczbowe::Class(), "0"},
        {TPoleWord::Class(), "TPoleWord", TPoleCalkowitoliczbowe::Class(), "0"},
        {TPoleInteger::Class(), "TPoleInteger", TPoleCalkowitoliczbowe::Class(), "0"},
        {TPoleCardinal::Class(), "TPoleCardinal", TPoleCalkowitoliczbowe::Class(), "0"},
        {TPoleInt64::Class(), "TPoleInt64", TPoleCalkowitoliczbowe::Class(), "0"},
        {TPoleDouble::Class(), "TPoleDouble", TPoleZmiennoprzecinkowe::Class(), "0"},
        {TPoleDate::Class(), "TPoleDate", TPoleDateTimeBazowe::Class(), nullptr},
        {TPoleTime::Class(), "TPoleTime", TPoleDateTimeBazowe::Class(), nullptr},
        {TPoleDateTime::Class(), "TPoleDateTime", TPoleDateTimeBazowe::Class(), nullptr},
        {TPoleWskObiektu::Class(), "TPoleWskObiektu", TPole::Class(), "0"},
        {TPoleRefObiektu::Class(), "TPoleRefObiektu", TPoleWskObiektu::Class(), "0"},
    };
    for (const Klasa& k : klasy) {
        SCOPED_TRACE(k.nazwa);
        EXPECT_EQ(k.klasa->ClassName(), QString::fromLatin1(k.nazwa));
        EXPECT_EQ(k.klasa->ClassParent(), k.rodzic);
        // Creation goes through the class reference alone, with no owner, and the result must
        // report that same class back.
        std::unique_ptr<TPole> pole(k.klasa->Create(nullptr));
        ASSERT_NE(pole, nullptr);
        EXPECT_EQ(pole->ClassType(), k.klasa);
        // For the date kinds, null in the zero column means the new field is checked as a Variant
        // whose double value is 0.
        if (k.zero)
            EXPECT_EQ(pole->JakoString(), QString::fromLatin1(k.zero));
        else
            EXPECT_EQ(pole->JakoVariant().ToDouble(), 0.0);
    }
    // The numeric and date-time base classes cannot be created on their own, yet remain ancestors
    // of the concrete kinds.
    EXPECT_FALSE(TPoleNumeryczne::Class()->CanCreate());
    EXPECT_FALSE(TPoleDateTimeBazowe::Class()->CanCreate());
    EXPECT_TRUE(TPoleCalkowitoliczbowe::Class()->InheritsFrom(TPoleNumeryczne::Class()));
}
