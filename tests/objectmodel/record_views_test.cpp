// Records: text, Variant and line views of any field; lookup by name, previous name,
// XML name and path.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/record.h"
#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "tests/objectmodel/test_records.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// ---- text views ----

TEST(RecordViews, TextForAnUndeclaredNumberStoresNothingAndRaisesNothing)
{
    // Numbers 7 and -3 are not declared fields of this record, so each writer below must return
    // without creating a field and without raising.
    auto o = Nowy<TTestLiczonaBlokada>();
    EXPECT_NO_THROW(o->SetTekstowo(7, QStringLiteral("x")));
    EXPECT_NO_THROW(o->SetTekstowoAnsi(7, QByteArray("x")));
    EXPECT_NO_THROW(o->SetVariantowo(7, Variant(int32_t(1))));
    EXPECT_NO_THROW(o->SetTekstowo(-3, QStringLiteral("x")));
    // OstUzywanePole stays at -1 and BityMaWartosc stays empty, so no field object and no
    // has-value bit came into being.
    EXPECT_EQ(o->OstUzywanePole(), -1);
    EXPECT_TRUE(o->BityMaWartosc().empty());
    // The change hook still runs for the text and Variant writers.
    EXPECT_EQ(o->Zdarzenia, (std::vector<QString>{QStringLiteral("Z7:1:N"), QStringLiteral("Z7:1:N"),
                                                  QStringLiteral("Z7:1:N"), QStringLiteral("Z-3:1:N")}));
    // Zablokowany must be 0 afterwards, so the writes end with the record unlocked, even on the
    // undeclared path.
    EXPECT_EQ(o->Zablokowany, 0);
}

TEST(RecordViews, TextGoesThroughTheFieldsOwnView)
{
    auto o = Nowy<TTestOsoba>();
    // The integer field parses the text itself, not the record: "42" becomes 42 and the has-value
    // state is set.
    o->SetTekstowo(TTestOsoba::pWiek, QStringLiteral("42"));
    EXPECT_EQ(o->Wiek(), 42);
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pWiek));
    EXPECT_EQ(o->GetTekstowo(TTestOsoba::pWiek), QStringLiteral("42"));
    // "T" is accepted as true by the boolean field's own text view.
    o->SetTekstowo(TTestOsoba::pAktywny, QStringLiteral("T"));
    EXPECT_TRUE(o->Aktywny());
    // A text the field cannot take raises from the field, the old value stays.
    EXPECT_ANY_THROW(o->SetTekstowo(TTestOsoba::pWiek, QStringLiteral("czterdzieści")));
    EXPECT_EQ(o->Wiek(), 42);
    // An empty text does not store zero. It clears the has-value state, and reading then gives the
    // empty text back.
    o->SetTekstowo(TTestOsoba::pWiek, QString());
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pWiek));
    EXPECT_EQ(o->GetTekstowo(TTestOsoba::pWiek), QString());
}

TEST(RecordViews, ReadViewsGiveNothingForAFieldWithoutAValue)
{
    auto o = Nowy<TTestOsoba>();
    // SetImie with an empty text leaves Imie without a value. Wiek gets a real value that the next
    // lines switch off by hand, so two routes to "no value" are checked.
    o->SetImie(QString());  // created, without a value
    o->SetWiek(3);
    o->UstawMaWartoscPola(TTestOsoba::pWiek, false);
    for (int16_t n : {TTestOsoba::pImie, TTestOsoba::pWiek}) {
        EXPECT_EQ(o->GetTekstowo(n), QString()) << n;
        EXPECT_EQ(o->GetTekstowoAnsi(n), QByteArray()) << n;
        EXPECT_EQ(o->GetTekstowoWide(n), QString()) << n;
        EXPECT_TRUE(VarIsEmpty(o->GetVariantowo(n))) << n;
        EXPECT_EQ(o->GetLiniaPola(n, 1), QString()) << n;
        EXPECT_EQ(o->GetLiniaPolaWide(n, 1), QString()) << n;
    }
}

TEST(RecordViews, AnsiTextIsWindows1250)
{
    auto o = Nowy<TTestOsoba>();
    // The Ansi reader turns the stored text into single-byte code-page bytes, one byte per letter
    // here: six letters give six bytes.
    o->SetNazwisko(U("zażółć"));
    EXPECT_EQ(o->GetTekstowoAnsi(TTestOsoba::pNazwisko), QByteArray("\x7A\x61\xBF\xF3\xB3\xE6"));
    // SetTekstowoAnsi goes the other way, decoding the bytes before the field stores them: four
    // bytes give four letters.
    o->SetTekstowoAnsi(TTestOsoba::pUwagi, QByteArray("\xA3\xF3\x64\x9F"));
    EXPECT_EQ(o->Uwagi(), U("Łódź"));
    // An empty byte array clears the field, just as an empty QString does.
    o->SetTekstowoAnsi(TTestOsoba::pUwagi, QByteArray());
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pUwagi));
}

TEST(RecordViews, WideTextOfAWideStringIsTheValueItself)
{
    auto o = Nowy<TTestOsoba>();
    // For a WideString field the wide reader hands back the stored text unchanged.
    o->SetImie(U("Jąś"));
    EXPECT_EQ(o->GetTekstowoWide(TTestOsoba::pImie), U("Jąś"));
    // The text view of a WideString field is its 8-bit legacy form.
    EXPECT_NE(o->GetTekstowo(TTestOsoba::pImie), U("Jąś"));
    o->SetNazwisko(U("Kęs"));
    EXPECT_EQ(o->GetTekstowoWide(TTestOsoba::pNazwisko), U("Kęs"));
}

TEST(RecordViews, WideTextWrites)
{
    auto o = Nowy<TTestLiczonaBlokada>();
    // Unlike SetTekstowo, the wide writer skips an undeclared number before the change hook, so
    // Zdarzenia stays empty.
    o->SetTekstowoWide(7, QStringLiteral("x"));  // undeclared: not even the hook
    EXPECT_TRUE(o->Zdarzenia.empty());
    // Number 0 is this record's Nazwa field; a non-empty text stores it and sets the has-value
    // state.
    o->SetTekstowoWide(0, U("Żaba"));
    EXPECT_EQ(o->Nazwa(), U("Żaba"));
    EXPECT_TRUE(o->PoleMaWartosc(0));
    o->SetTekstowoWide(0, QString());
    EXPECT_FALSE(o->PoleMaWartosc(0));
    // Two writes give three hook entries, with the U entry coming before both Z entries.
    EXPECT_EQ(o->Zdarzenia, (std::vector<QString>{QStringLiteral("U0:1"), QStringLiteral("Z0:1:T"),
                                                  QStringLiteral("Z0:1:N")}));

    // On a plain record the wide writer reaches the WideString field Imie directly.
    auto p = Nowy<TTestOsoba>();
    p->SetTekstowoWide(TTestOsoba::pImie, U("Ćma"));
    EXPECT_EQ(p->Imie(), U("Ćma"));
    EXPECT_TRUE(p->PoleMaWartosc(TTestOsoba::pImie));
}

// ---- Variant view ----

struct WariantPusty {
    // nazwa names the generated test case; wartosc is the Variant handed to SetVariantowo.
    const char* nazwa;
    Variant wartosc;
};

// Each empty-looking Variant kind runs as its own test.
class VariantClears : public ::testing::TestWithParam<WariantPusty> {};

TEST_P(VariantClears, AnEmptyValueClearsTheField)
{
    auto o = Nowy<TTestOsoba>();
    // A value is stored first, so the test sees a field being cleared rather than one that never
    // had a value.
    o->SetNazwisko(QStringLiteral("Nowak"));
    o->SetVariantowo(TTestOsoba::pNazwisko, GetParam().wartosc);
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pNazwisko));
    EXPECT_EQ(o->Nazwisko(), QString());
}

// Five kinds are covered: Unassigned, Null, and an empty text in each of the three string Variant
// types. The lambda names each case by nazwa.
INSTANTIATE_TEST_SUITE_P(RecordViews, VariantClears,
                         ::testing::Values(WariantPusty{"Empty", Unassigned()}, WariantPusty{"Null", Null()},
                                           WariantPusty{"UnicodeString", Variant(QString())},
                                           WariantPusty{"OleStr", Variant::FromOleStr(QString())},
                                           WariantPusty{"AnsiString", Variant(QByteArray())}),
                         [](const auto& info) { return std::string(info.param.nazwa); });

TEST(RecordViews, VariantZeroIsAValue)
{
    auto o = Nowy<TTestOsoba>();
    // Unlike the empty texts above, zero is a real value for the Variant view, so the field keeps
    // its has-value state.
    o->SetVariantowo(TTestOsoba::pWiek, Variant(int32_t(0)));
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pWiek));
    EXPECT_EQ(o->Wiek(), 0);
    const Variant v = o->GetVariantowo(TTestOsoba::pWiek);
    // Reading back keeps the integer type, varInteger, not a text.
    EXPECT_EQ(VarType(v), varInteger);
    EXPECT_EQ(v.ToInteger(), 0);
    // The Variant view converts across types: integer 15 written to the text field reads as "15",
    // and a double goes into Kwota as 2.5.
    o->SetVariantowo(TTestOsoba::pNazwisko, Variant(int32_t(15)));
    EXPECT_EQ(o->Nazwisko(), QStringLiteral("15"));
    o->SetVariantowo(TTestOsoba::pKwota, Variant(2.5));
    EXPECT_EQ(o->Kwota(), 2.5);
}

// ---- line views ----

TEST(RecordViews, WritingLine3OfAnEmptyTextField)
{
    auto o = Nowy<TTestOsoba>();
    o->SetLiniaPola(TTestOsoba::pUwagi, 3, QStringLiteral("x"));
    // JakoString reads the field's stored text directly, whatever the has-value state says.
    TPole* pole = o->IstniejacePole(TTestOsoba::pUwagi);
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(pole->JakoString(), QStringLiteral("\r\n\r\nx\r\n"));
    // The has-value state is left as it was.
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pUwagi));
    // The state is switched on by hand so that the line reads below see the text instead of the
    // empty no-value answer.
    o->UstawMaWartoscPola(TTestOsoba::pUwagi, true);

    struct Odczyt {
        int32_t linia;
        const char* tekst;
    };
    const Odczyt odczyty[] = {{0, ""}, {-1, ""}, {1, ""}, {2, ""}, {3, "x"}, {4, ""}, {1000, ""}};
    for (const Odczyt& r : odczyty) {
        EXPECT_EQ(o->GetLiniaPola(TTestOsoba::pUwagi, r.linia), QString::fromUtf8(r.tekst)) << r.linia;
        EXPECT_EQ(o->GetLiniaPolaWide(TTestOsoba::pUwagi, r.linia), QString::fromUtf8(r.tekst)) << r.linia;
    }
}

TEST(RecordViews, WritingLineZeroChangesNothing)
{
    auto o = Nowy<TTestLiczonaBlokada>();
    // Line numbers below 1 are refused before any field is created or any lock is taken, for both
    // the text writer and the wide writer.
    o->SetLiniaPola(0, 0, QStringLiteral("x"));
    o->SetLiniaPolaWide(0, -2, QStringLiteral("x"));
    EXPECT_EQ(o->OstUzywanePole(), -1);
    // Two path resolutions later in this file raise LiczbaBlokad to 2, so 0 here shows the writers
    // returned before locking.
    EXPECT_EQ(o->LiczbaBlokad, 0);
}

// One case holds the field text before the write, the line number and text to write, and the full
// text expected afterwards.
struct ZapisLinii {
    const char* nazwa;
    const char* przed;
    int32_t linia;
    const char* wartosc;
    const char* po;
};

class LineWrite : public ::testing::TestWithParam<ZapisLinii> {};

TEST_P(LineWrite, ReplacesOneLineAndEndsEveryLineWithCrLf)
{
    const ZapisLinii& p = GetParam();
    auto o = Nowy<TTestOsoba>();
    // SetUwagi stores przed as it is; only the line write rewrites the breaks.
    o->SetUwagi(QString::fromUtf8(p.przed));
    o->SetLiniaPola(TTestOsoba::pUwagi, p.linia, QString::fromUtf8(p.wartosc));
    EXPECT_EQ(o->Uwagi(), QString::fromUtf8(p.po));
}

INSTANTIATE_TEST_SUITE_P(
    RecordViews, LineWrite,
    ::testing::Values(ZapisLinii{"FirstOfOne", "a", 1, "b", "b\r\n"},
                      ZapisLinii{"SecondOfLf", "a\nb\nc", 2, "X", "a\r\nX\r\nc\r\n"},
                      ZapisLinii{"SecondOfCr", "a\rb", 2, "X", "a\r\nX\r\n"},
                      ZapisLinii{"AppendAfterFinalBreak", "a\r\n", 3, "c", "a\r\n\r\nc\r\n"},
                      ZapisLinii{"Polish", "ą", 1, "ę", "ę\r\n"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(RecordViews, WideLinesOfAWideStringKeepEveryCharacter)
{
    auto o = Nowy<TTestOsoba>();
    // Imie is a WideString field, so the wide line view splits its text on CR LF without any
    // code-page step.
    o->SetImie(U("Ala\r\nOla"));
    EXPECT_EQ(o->GetLiniaPolaWide(TTestOsoba::pImie, 2), QStringLiteral("Ola"));
    o->SetLiniaPolaWide(TTestOsoba::pImie, 3, U("Łęcka ☃"));
    EXPECT_EQ(o->Imie(), U("Ala\r\nOla\r\nŁęcka ☃\r\n"));
    EXPECT_EQ(o->GetLiniaPolaWide(TTestOsoba::pImie, 3), U("Łęcka ☃"));
}

TEST(RecordViews, LineOfAFieldClassThatIsNotDeclaredRaises)
{
    auto o = Nowy<TTestOsoba>();
    // 30 is not a field number of TTestOsoba, so the line writer raises QVException, and the
    // message names the class and the number.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->SetLiniaPola(30, 1, QStringLiteral("x")); }),
              U("TTestOsoba: Błędny nr pola = 30 w "));
}

// ---- lookup by name ----

TEST(RecordViews, LookupByNameAndPreviousName)
{
    auto p = Nowy<TTestPracownik>();
    // nr starts at -5 to show that the lookup overwrites it.
    int16_t nr = -5;
    // Name matching ignores case. With creation off the number is still found, but the result is
    // false because the field object does not exist yet.
    EXPECT_FALSE(p->ZnajdzPoleONazwie(QStringLiteral("stanowisko"), nr, false));
    EXPECT_EQ(nr, TTestPracownik::pStanowisko);
    EXPECT_TRUE(p->ZnajdzPoleONazwie(QStringLiteral("stanowisko"), nr, true));
    EXPECT_NE(p->IstniejacePole(TTestPracownik::pStanowisko), nullptr);
    // An unknown name gives false and sets nr to -1.
    EXPECT_FALSE(p->ZnajdzPoleONazwie(QStringLiteral("Brak"), nr, true));
    EXPECT_EQ(nr, -1);
    // Funkcja is a previous name of Stanowisko. This lookup returns true even with creation off,
    // and the current name Stanowisko does not count as a previous name.
    EXPECT_TRUE(p->ZnajdzPoleOPoprzNazwie(QStringLiteral("Funkcja"), nr, false));
    EXPECT_EQ(nr, TTestPracownik::pStanowisko);
    EXPECT_FALSE(p->ZnajdzPoleOPoprzNazwie(QStringLiteral("Stanowisko"), nr, true));
}

// One XML-name case: id names the test, nazwa is the name looked up, and the rest are the expected
// result, field number and previous-name flag.
struct NazwaXML {
    const char* id;
    const char* nazwa;
    bool znaleziono;
    int16_t nr;
    bool poprzednia;
};

class XmlNameLookup : public ::testing::TestWithParam<NazwaXML> {};

TEST_P(XmlNameLookup, AliasNameLocalNameThenPreviousName)
{
    const NazwaXML& p = GetParam();
    auto o = Nowy<TTestPracownik>();
    // poprz and nr start at values the lookup must overwrite, so each case also checks that they
    // are set when the lookup fails.
    bool poprz = true;
    int16_t nr = -9;
    EXPECT_EQ(o->ZnajdzPoleXML(QString::fromUtf8(p.nazwa), poprz, true, nr), p.znaleziono);
    EXPECT_EQ(nr, p.nr);
    EXPECT_EQ(poprz, p.poprzednia);
    if (p.znaleziono) {
        // The true argument asks for creation, so any field that was found must now exist.
        EXPECT_NE(o->IstniejacePole(p.nr), nullptr);
    }
}

// Nr_Dok and the dashed spellings, with or without one prefix, all reach field 17. Two prefixes
// fail, a previous name is found and sets poprz, and unknown or empty names give -1.
INSTANTIATE_TEST_SUITE_P(RecordViews, XmlNameLookup,
                         ::testing::Values(NazwaXML{"Name", "Nr_Dok", true, 17, false},
                                           NazwaXML{"PrefixedDashes", "p:Nr-Dok", true, 17, false},
                                           NazwaXML{"Dashes", "Nr-Dok", true, 17, false},
                                           NazwaXML{"TwoPrefixes", "a:b:Nr_Dok", false, -1, false},
                                           NazwaXML{"PreviousName", "x:Funkcja", true, 19, true},
                                           NazwaXML{"Unknown", "x:Brak", false, -1, false},
                                           NazwaXML{"Empty", "", false, -1, false}),
                         [](const auto& info) { return std::string(info.param.id); });

// ---- paths ----

class RecordPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // szef gets a surname and a city in its address so that paths through it find values;
        // osoba starts with no values.
        osoba = Nowy<TTestOsoba>();
        szef = Nowy<TTestOsoba>();
        szef->SetNazwisko(QStringLiteral("Szef"));
        szef->Adres()->SetMiasto(QStringLiteral("Sopot"));
    }

    Wlasny<TTestOsoba> osoba;
    Wlasny<TTestOsoba> szef;
};

TEST_F(RecordPaths, SelfAndParent)
{
    // id starts at 5 so the test sees "self" reset it to -1, meaning the object itself and no
    // field.
    int16_t id = 5;
    EXPECT_EQ(osoba->ObiektIPole(QStringLiteral("self"), id, false), osoba.get());
    EXPECT_EQ(id, -1);
    TTestAdres* adres = osoba->Adres();
    id = 5;
    // '^' steps to the owner: the parent of the address is osoba.
    EXPECT_EQ(adres->ObiektIPole(QStringLiteral("^"), id, false), osoba.get());
    EXPECT_EQ(id, -1);
    EXPECT_EQ(osoba->ObiektIPole(QStringLiteral("^"), id, false), nullptr);  // a root has no parent
    osoba->SetWiek(30);
    // After '^' the rest of the path names a field of the parent; Wiek has a value, so osoba comes
    // back with pWiek.
    EXPECT_EQ(adres->ObiektIPole(QStringLiteral("^Wiek"), id, false), osoba.get());
    EXPECT_EQ(id, TTestOsoba::pWiek);
    // Two carets climb past the root, so the result is nullptr.
    EXPECT_EQ(adres->ObiektIPole(QStringLiteral("^^Wiek"), id, false), nullptr);
}

TEST_F(RecordPaths, FieldsAndNestedObjects)
{
    struct Sciezka {
        const char* sciezka;
        bool tworz;
        int oczekiwany;  // 0 nil, 1 osoba, 2 osoba's address, 3 szef, 4 szef's address
        int16_t id;
    };
    // osoba gets a value in Wiek and szef in Szef; Nazwisko, Adres and Znajomy stay without
    // values.
    osoba->SetWiek(30);
    osoba->SetSzef(szef.get());
    // Matching ignores case, and after a simple field the rest of the path is ignored. Without
    // tworz, a field with no value gives nullptr, though id is still set. With tworz, Adres.Miasto
    // reaches the address and its field 1. Szef.Adres.Kod gives nullptr because Kod has no value.
    // Znajomy has no target, so even tworz gives nullptr.
    const Sciezka sciezki[] = {
        {"Wiek", false, 1, TTestOsoba::pWiek},
        {"WIEK", false, 1, TTestOsoba::pWiek},
        {"Wiek.Cokolwiek", false, 1, TTestOsoba::pWiek},  // the rest after a simple field is ignored
        {"Nazwisko", false, 0, TTestOsoba::pNazwisko},     // no value, no creation
        {"Nazwisko", true, 1, TTestOsoba::pNazwisko},
        {"Brak", true, 0, -1},
        {"Adres.Miasto", false, 0, TTestOsoba::pAdres},    // the address has no value
        {"Adres.Miasto", true, 2, 1},
        {"Adres", true, 2, -1},
        {"Szef", false, 3, -1},
        {"Szef.Nazwisko", false, 3, 0},
        {"Szef.Adres.Miasto", false, 4, 1},
        {"Szef.Adres.Kod", false, 0, 2},
        {"Znajomy.Nazwisko", false, 0, TTestOsoba::pZnajomy},
        {"Znajomy.Nazwisko", true, 0, TTestOsoba::pZnajomy},  // the pointer has no target
    };
    for (const Sciezka& s : sciezki) {
        int16_t id = -7;
        TObiektBazowy* wynik = osoba->ObiektIPole(QString::fromUtf8(s.sciezka), id, s.tworz);
        TObiektBazowy* oczekiwany = nullptr;
        switch (s.oczekiwany) {
        case 1: oczekiwany = osoba.get(); break;
        // Case 2 calls Adres() only once the address field exists.
        case 2: oczekiwany = osoba->IstniejacePole(TTestOsoba::pAdres) ? osoba->Adres() : nullptr; break;
        case 3: oczekiwany = szef.get(); break;
        case 4: oczekiwany = szef->Adres(); break;
        }
        EXPECT_EQ(wynik, oczekiwany) << s.sciezka << " " << s.tworz;
        EXPECT_EQ(id, s.id) << s.sciezka << " " << s.tworz;
    }
}

TEST_F(RecordPaths, PathResolutionLocksAndReleases)
{
    auto o = Nowy<TTestLiczonaBlokada>();
    int16_t id = 0;
    // Each resolution, whether the field is found or not, takes one lock and releases it: two
    // calls give two locks and end unlocked.
    o->ObiektIPole(QStringLiteral("Ilosc"), id, true);
    o->ObiektIPole(QStringLiteral("Brak"), id, true);
    EXPECT_EQ(o->Zablokowany, 0);
    EXPECT_EQ(o->LiczbaBlokad, 2);
}

TEST_F(RecordPaths, PathPropertiesOfTheObjectBaseReachRecordFields)
{
    // osoba's address had no value before, yet the path write lands in it, and the path reader
    // sees the same text.
    osoba->SetVariantowoWgSciezki(QStringLiteral("Adres.Miasto"), Variant(QStringLiteral("Gdynia")));
    EXPECT_EQ(osoba->Adres()->Miasto(), QStringLiteral("Gdynia"));
    EXPECT_EQ(osoba->GetTekstowoWgSciezki(QStringLiteral("Adres.Miasto")), QStringLiteral("Gdynia"));
    osoba->SetTekstowoWgSciezki(QStringLiteral("Wiek"), QStringLiteral("12"));
    EXPECT_EQ(osoba->Wiek(), 12);
    EXPECT_EQ(osoba->GetVariantowoWgSciezki(QStringLiteral("Wiek")).ToInteger(), 12);
    // With creation on, PoleONazwie returns the field object of the nested address, the same one
    // IstniejacePole(2) gives there.
    TPole* pole = osoba->PoleONazwie(QStringLiteral("Adres.Kod"), true);
    EXPECT_EQ(pole, osoba->Adres()->IstniejacePole(2));
    EXPECT_NE(pole, nullptr);
}

TEST_F(RecordPaths, ValueByPathFollowsAPointerToItsTarget)
{
    // Znajomy is a pointer field. Once it targets szef, paths pass through it to szef's fields.
    osoba->SetZnajomy(szef.get());
    EXPECT_EQ(osoba->GetTekstowoWgSciezki(QStringLiteral("Znajomy.Nazwisko")), QStringLiteral("Szef"));
    // The target's declared field without a value is an empty value, not a missing path.
    EXPECT_TRUE(VarIsNull(osoba->DajTrescWgSciezki(QStringLiteral("Znajomy.Wiek"), false, true)));
    // An undeclared name behind the pointer gives an Empty Variant, against Null for a declared
    // field without a value.
    EXPECT_TRUE(VarIsEmpty(osoba->DajTrescWgSciezki(QStringLiteral("Znajomy.Xyz"), false, true)));
}

TEST(RecordClassPaths, ResolveThroughDeclaredClasses)
{
    struct Sciezka {
        const char* sciezka;
        const TClassDescriptor* (*klasa)();
        int16_t id;
    };
    // Class paths mirror object paths without any objects. SELF and Adres.Self give the class with
    // -1. A nested field gives its owning class and number, for example Adres.Kod gives TTestAdres
    // and 2. Unknown names give nullptr and -1.
    const Sciezka sciezki[] = {
        {"SELF", []() -> const TClassDescriptor* { return TTestOsoba::Class(); }, -1},
        {"Wiek", []() -> const TClassDescriptor* { return TTestOsoba::Class(); }, 4},
        {"Adres", []() -> const TClassDescriptor* { return TTestOsoba::Class(); }, 14},
        {"Adres.Kod", []() -> const TClassDescriptor* { return TTestAdres::Class(); }, 2},
        {"Adres.Self", []() -> const TClassDescriptor* { return TTestAdres::Class(); }, -1},
        {"Brak", nullptr, -1},
        {"Adres.Brak", nullptr, -1},
    };
    for (const Sciezka& s : sciezki) {
        int16_t id = 9;
        // A null klasa means the path must resolve to nullptr.
        EXPECT_EQ(static_cast<TClass>(TTestOsoba::Class()->KlasaIPole(QString::fromUtf8(s.sciezka), id)),
                  s.klasa ? s.klasa() : nullptr)
            << s.sciezka;
        EXPECT_EQ(id, s.id) << s.sciezka;
    }
}

TEST(RecordClassPaths, ParentStepsAndPathsAfterSimpleFieldsAreRefused)
{
    int16_t id = 0;
    const auto* k = TTestOsoba::Class();
    // With no object to climb from, '^' raises, and so does a path that goes on past the simple
    // field Wiek or through Szef.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { k->KlasaIPole(QStringLiteral("^Wiek"), id); }),
              U("TTestOsoba.KIP: Błędna ścieżka : ^Wiek"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { k->KlasaIPole(QStringLiteral("Wiek.X"), id); }),
              U("KIP: Błędna ścieżka : Wiek.X"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { k->KlasaIPole(QStringLiteral("Szef.Nazwisko"), id); }),
              U("KIP: Błędna ścieżka : Szef.Nazwisko"));
    // SciezkaIstnieje gives false for a bad path instead of raising.
    EXPECT_FALSE(k->SciezkaIstnieje(QStringLiteral("^Wiek")));
    EXPECT_FALSE(k->SciezkaIstnieje(QStringLiteral("Brak")));
    EXPECT_TRUE(k->SciezkaIstnieje(QStringLiteral("Adres.Kod")));
}

}  // namespace

namespace {

// ---- string-list fields ----

TEST(RecordStringLists, KindsMapToTheListFieldClasses)
{
    const auto* k = TTestNotatki::Class();
    // Field 0 maps to the plain string-list field class and field 1 to the wide one.
    EXPECT_EQ(static_cast<TClass>(k->TypPolaNr(0)), TPoleStrList::Class());
    EXPECT_EQ(static_cast<TClass>(k->TypPolaNr(1)), TPoleWideStrList::Class());
    // A field that was a string list before counts as textual.
    EXPECT_TRUE(k->PoleByloTekstowe(TTestNotatki::pTresc, false));
}

TEST(RecordStringLists, TheReaderHandsOutTheListItself)
{
    auto o = Nowy<TTestNotatki>();
    // The reader returns the same list object on every call, and its dynamic type is not
    // TWideStringList.
    TStringList* linie = o->Linie();
    ASSERT_NE(linie, nullptr);
    EXPECT_EQ(linie, o->Linie());
    EXPECT_EQ(dynamic_cast<TWideStringList*>(linie), nullptr);
    EXPECT_NE(o->LinieWide(), nullptr);
    // An object field: a value when the list has lines, never a bit.
    EXPECT_FALSE(o->PoleMaWartosc(0));
    // Adding a line gives the field a value, while the bit set stays empty because the state
    // follows the list's lines.
    linie->Add(QStringLiteral("a"));
    EXPECT_TRUE(o->PoleMaWartosc(0));
    EXPECT_TRUE(o->PoleMaWartosc(-1));
    EXPECT_TRUE(o->BityMaWartosc().empty());
    // Clearing the value empties the list in place, and the same object is still handed out.
    o->UstawMaWartoscPola(0, false);
    EXPECT_EQ(linie->Count(), 0);
    EXPECT_EQ(o->Linie(), linie);
}

TEST(RecordStringLists, LinesOfAStringList)
{
    auto o = Nowy<TTestNotatki>();
    o->SetLiniaPola(0, 3, QStringLiteral("c"));
    TStringList* linie = o->Linie();
    ASSERT_EQ(linie->Count(), 3);
    EXPECT_EQ(linie->Strings(0), QString());
    EXPECT_EQ(linie->Strings(2), QStringLiteral("c"));
    o->SetLiniaPola(0, 1, QStringLiteral("a"));
    EXPECT_EQ(linie->Count(), 3);
    EXPECT_EQ(o->GetLiniaPola(0, 1), QStringLiteral("a"));
    EXPECT_EQ(o->GetLiniaPola(0, 3), QStringLiteral("c"));
    EXPECT_EQ(o->GetLiniaPola(0, 4), QString());
    EXPECT_EQ(o->GetLiniaPola(0, 0), QString());
    // The text view joins the items and ends each one, the last included, with CR LF.
    EXPECT_EQ(o->GetTekstowo(0), QStringLiteral("a\r\n\r\nc\r\n"));
}

TEST(RecordStringLists, WideTextAndLinesOfAWideStringList)
{
    auto o = Nowy<TTestNotatki>();
    // The wide text writer splits on CR LF into list items: two lines give two items.
    o->SetTekstowoWide(1, U("źdźbło\r\nżuk"));
    TWideStringList* linie = o->LinieWide();
    ASSERT_EQ(linie->Count(), 2);
    EXPECT_EQ(linie->Strings(0), U("źdźbło"));
    EXPECT_TRUE(o->BityMaWartosc().empty());
    // Reading the text back adds CR LF after the last item too, so it differs from the text that
    // was written.
    EXPECT_EQ(o->GetTekstowoWide(1), U("źdźbło\r\nżuk\r\n"));
    EXPECT_EQ(o->GetLiniaPolaWide(1, 2), U("żuk"));
    o->SetLiniaPolaWide(1, 2, U("ćma"));
    EXPECT_EQ(linie->Strings(1), U("ćma"));
    // An empty wide text empties the list, and so clears the value.
    o->SetTekstowoWide(1, QString());
    EXPECT_EQ(linie->Count(), 0);
    EXPECT_FALSE(o->PoleMaWartosc(1));
}

TEST(RecordStringLists, PathsLeadToTheListObject)
{
    auto o = Nowy<TTestNotatki>();
    int16_t id = 3;
    // Without creation, a list field with no lines gives nullptr. With creation, the path stops at
    // the list object itself, so id becomes -1.
    EXPECT_EQ(o->ObiektIPole(QStringLiteral("Linie"), id, false), nullptr);  // no lines yet
    TObiektBazowy* lista = o->ObiektIPole(QStringLiteral("Linie"), id, true);
    EXPECT_EQ(lista, dynamic_cast<TObiektBazowy*>(o->IstniejacePole(0)));
    EXPECT_EQ(id, -1);
    // The list's parent is the record, as for nested objects.
    EXPECT_EQ(lista->Rodzic(), o.get());
}

}  // namespace
