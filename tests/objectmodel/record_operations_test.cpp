// Records: initialisation from (field, value) pairs, clearing, trimming, features,
// field-wise comparison, descriptions, fingerprints of selected fields and the walk
// over the tree.
#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/records/record.h"
#include "objectmodel/records/record_operations.h"
#include "objectmodel/fields/text_fields.h"
#include "platform/rtl/number_text.h"
#include "tests/objectmodel/test_records.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The message of the QVException that f raises (empty when it raises none).
// A record whose field names give two-word on-screen labels.
#define TTESTTOWAR_POLA(P)             \
    P(0, NazwaTowaru, String)          \
    P(1, IloscSztuk, Integer)          \
    P(2, Magazyn, Object, TTestAdres)  \
    P(3, Cena, Double)
// Test record with a text, an integer, a nested address object and a floating-point field,
// numbered 0 to 3 in the order of TTESTTOWAR_POLA; the description tests expect the joined field
// names to show as labels such as "Nazwa towaru" and "Ilosc sztuk".
class TTestTowar : public TObiekt {
    TAVRIX_CLASS(TTestTowar, TObiekt)
public:
    using TObiekt::TObiekt;
    // Expands the same field list that the registration below uses, so the field numbers the tests
    // pass (0 to 3) match the accessors declared here.
    TAVRIX_POLA(TTESTTOWAR_POLA)
};

TAVRIX_DEFINE_RECORD(TTestTowar, "Testy", TTESTTOWAR_POLA)

// One case of a table: a name and the checks.
struct Przypadek {
    const char* nazwa;
    // Runs inside the Hold test body, so a failing EXPECT inside it is reported under that row's
    // name.
    std::function<void()> sprawdz;
};

// Gives gtest the row's own name as the suffix of the instantiated test, instead of a running
// index.
std::string NazwaPrzypadku(const ::testing::TestParamInfo<Przypadek>& info)
{
    return info.param.nazwa;
}

// ==== the edge cases ====

class RecordOperationEdges : public ::testing::TestWithParam<Przypadek> {};

TEST_P(RecordOperationEdges, Hold)
{
    // Each row builds its own objects, so rows share no state and can run in any order.
    GetParam().sprawdz();
}

INSTANTIATE_TEST_SUITE_P(
    RecordOperations, RecordOperationEdges,
    ::testing::Values(
        Przypadek{"WriteTextByNumber",
                  [] {
                      auto o = Nowy<TTestOsoba>();
                      // Field 2 is addressed by its integer number rather than by name; the wide
                      // string is stored and the field's value flag is set.
                      o->WpiszDane({2}, {U("Zażółć")});
                      EXPECT_EQ(o->GetTekstowo(2), U("Zażółć"));
                      EXPECT_TRUE(o->PoleMaWartosc(2));
                  }},
        Przypadek{"WritePCharDecodedFrom1250",
                  [] {
                      auto o = Nowy<TTestOsoba>();
                      // Raw 8-bit bytes given as PChar are expected to be decoded into the wide
                      // text that the name accessor returns, not stored byte for byte.
                      o->WpiszDane({0}, {TVarRec::PChar(QByteArray("\xAF\xF3\xB3w"))});
                      EXPECT_EQ(o->Nazwisko(), U("Żółw"));
                  }},
        Przypadek{"WriteNilPointerClears",
                  [] {
                      auto o = Nowy<TTestOsoba>();
                      o->SetNazwisko(U("Nowak"));
                      // A nil Pointer is taken as "no value": the field that held "Nowak" loses
                      // both its text and its value flag.
                      o->WpiszDane({0}, {TVarRec::Pointer(nullptr)});
                      EXPECT_FALSE(o->PoleMaWartosc(0));
                      EXPECT_TRUE(o->Nazwisko().isEmpty());
                  }},
        Przypadek{"WritePointerRaises",
                  [] {
                      auto o = Nowy<TTestOsoba>();
                      int x = 0;
                      // A non-nil Pointer cannot be converted, so the write raises with the record
                      // class and the source kind in the message.
                      EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->WpiszDane({0}, {TVarRec::Pointer(&x)}); }),
                                U("Błąd inicjalizacji w TTestOsoba:\rźródło danych jest typu Pointer"));
                      // The raise happens before anything is stored, so field 0 stays without a
                      // value.
                      EXPECT_FALSE(o->PoleMaWartosc(0));
                  }},
        Przypadek{"WriteThroughUnknownPath",
                  [] {
                      auto o = Nowy<TTestOsoba>();
                      // The first segment of the path names no field, and the whole path is quoted
                      // in the message under the "WD:" prefix.
                      EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->WpiszDane({U("Nieznane.Miasto")}, {U("x")}); }),
                                U("WD: Błędne podpole = \"Nieznane.Miasto\""));
                  }},
        Przypadek{"EmptyIntegerMatchesZeroOnly",
                  [] {
                      auto o = Nowy<TTestOsoba>();
                      // A fresh record has no Wiek value, yet it matches criterion 0 and not 1; an
                      // unset text field matches a null QString.
                      EXPECT_TRUE(o->MaCechy({TTestOsoba::pWiek}, {0}, rlRozmLiterWazny));
                      EXPECT_FALSE(o->MaCechy({TTestOsoba::pWiek}, {1}, rlRozmLiterWazny));
                      EXPECT_TRUE(o->MaCechy({TTestOsoba::pNazwisko}, {QString()}, rlRozmLiterWazny));
                  }},
        Przypadek{"TextMatchIgnoresCaseOnlyWhenAsked",
                  [] {
                      auto o = Nowy<TTestOsoba>();
                      o->SetNazwisko(U("Abc"));
                      // The same check runs for a wide and an 8-bit criterion; Kind() is streamed
                      // into the failure message so a failure shows which kind broke.
                      for (const TVarRec& cecha : {TVarRec(U("abc")), TVarRec(QByteArray("abc"))}) {
                          EXPECT_TRUE(o->MaCechy({0}, {cecha}, rlRozmLiterNiewazny)) << cecha.Kind();
                          EXPECT_FALSE(o->MaCechy({0}, {cecha}, rlRozmLiterWazny)) << cecha.Kind();
                      }
                  }},
        Przypadek{"SecondCriterionOnlyWhenFirstEqual",
                  [] {
                      // Wiek is field 4 and Nazwisko field 0, so the list {4, 0} compares the age
                      // first and the name only on a tie.
                      auto o = Nowy<TTestOsoba>();
                      o->SetWiek(5);
                      o->SetNazwisko(U("M"));
                      // Field 4 equals 5, so the name decides: "A" orders before "M".
                      EXPECT_EQ(o->PorownajCechy({4, 0}, {5, U("A")}, rlRozmLiterWazny, 0), -1);
                      EXPECT_EQ(o->PorownajCechy({4, 0}, {5, U("Z")}, rlRozmLiterWazny, 0), 1);
                      EXPECT_EQ(o->PorownajCechy({4, 0}, {5, U("M")}, rlRozmLiterWazny, 0), 0);
                      // Field 4 differs: the name is not looked at.
                      EXPECT_EQ(o->PorownajCechy({4, 0}, {7, U("A")}, rlRozmLiterWazny, 0), 1);
                      EXPECT_EQ(o->PorownajCechy({4, 0}, {3, U("Z")}, rlRozmLiterWazny, 0), -1);
                  }},
        Przypadek{"IntegerZeroEqualsMissing",
                  [] {
                      // Setting Wiek to 0 gives no difference from a record that never had Wiek
                      // set, in both directions; 5 against missing gives 1 and -1, so the result
                      // is antisymmetric.
                      auto a = Nowy<TTestOsoba>();
                      auto b = Nowy<TTestOsoba>();
                      a->SetWiek(0);
                      EXPECT_EQ(a->Porownaj(b.get(), nullptr), 0);
                      EXPECT_EQ(b->Porownaj(a.get(), nullptr), 0);
                      a->SetWiek(5);
                      EXPECT_EQ(a->Porownaj(b.get(), nullptr), 1);
                      EXPECT_EQ(b->Porownaj(a.get(), nullptr), -1);
                  }},
        Przypadek{"ClearAllButNamedField",
                  [] {
                      auto o = Nowy<TTestLiczonaBlokada>();
                      o->SetNazwa(U("n"));
                      o->SetIlosc(3);
                      // The field name is matched without regard to case ("nAZWA" keeps Nazwa),
                      // and field 1 (Ilosc) is cleared.
                      o->ZerujDaneOprocz({U("nAZWA")});
                      EXPECT_EQ(o->Nazwa(), U("n"));
                      EXPECT_FALSE(o->PoleMaWartosc(1));
                  }},
        Przypadek{"ClearDefaults",
                  [] {
                      auto o = Nowy<TTestOsoba>();
                      // Wiek 0 and Flagi 0 are set, and Nazwisko is created empty and then
                      // flagged, giving three fields with a value before the call.
                      o->SetWiek(0);
                      o->SetFlagi(0);
                      // GetPola creates the field object so that its value flag can be switched on
                      // by the next line.
                      o->GetPola(TTestOsoba::pNazwisko);
                      o->UstawMaWartoscPola(TTestOsoba::pNazwisko, true);
                      ASSERT_TRUE(o->PoleMaWartosc(TTestOsoba::pNazwisko));
                      // Returns true because at least one field was cleared: Wiek (0 is its
                      // default) and the flagged empty Nazwisko lose their values, while Flagi
                      // keeps its value because 0 is not a default for that field class.
                      EXPECT_TRUE(o->ZerujDanePolZDefWart());
                      EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pWiek));
                      EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pNazwisko));
                      EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pFlagi));
                      // Nothing is left at a default, so a second call clears nothing and returns
                      // false.
                      EXPECT_FALSE(o->ZerujDanePolZDefWart());
                  }},
        Przypadek{"CutToSizeWithoutTrimming",
                  [] {
                      auto a = Nowy<TTestAdres>();
                      // Kod holds at most 6 characters, so " 12-345 67" is cut to " 12-34"; with
                      // trimming off, the leading blank counts as one of the six.
                      a->SetKod(U(" 12-345 67"));
                      // Ulica has no size limit, so even its outer blanks survive.
                      a->SetUlica(U("  Długa ulica bez limitu  "));
                      a->PrzytnijPolaWgRozm(false);
                      EXPECT_EQ(a->Kod(), U(" 12-34"));
                      EXPECT_EQ(a->Ulica(), U("  Długa ulica bez limitu  "));
                  }},
        Przypadek{"TrimBlanksToEmptyClears",
                  [] {
                      auto a = Nowy<TTestAdres>();
                      // With trimming on, an all-blank Kod (field 2 of TTestAdres) trims to empty
                      // and loses its value, while " Łódź " is trimmed on both sides.
                      a->SetKod(U("   "));
                      a->SetMiasto(U(" Łódź "));
                      a->PrzytnijPolaWgRozm(true);
                      EXPECT_FALSE(a->PoleMaWartosc(2));
                      EXPECT_EQ(a->Miasto(), U("Łódź"));
                  }},
        Przypadek{"DescriptionWithLabels",
                  [] {
                      auto t = Nowy<TTestTowar>();
                      // Values are set out of field order; the description still lists field 0
                      // before field 1 and leaves out the nested Magazyn even though it has a
                      // city.
                      t->SetIloscSztuk(12);
                      t->SetNazwaTowaru(U("Śruba"));
                      t->Magazyn()->SetMiasto(U("Kraków"));
                      EXPECT_EQ(t->OpisTekstowy(), U("Nazwa towaru: Śruba; Ilosc sztuk: 12"));
                  }}),
    NazwaPrzypadku);

// ==== initialisation ====

// The text that a value of each kind leaves in a string field.
struct WpisWartosci {
    const char* nazwa;
    TVarRec wartosc;
    QString tekst;
};

class WriteValueKinds : public ::testing::TestWithParam<WpisWartosci> {};

TEST_P(WriteValueKinds, StoreThroughTheVariantView)
{
    auto o = Nowy<TTestOsoba>();
    // Every kind goes through the same WpiszDane path, so each row checks one branch of its
    // conversion to text.
    o->WpiszDane({TTestOsoba::pNazwisko}, {GetParam().wartosc});
    EXPECT_EQ(o->Nazwisko(), GetParam().tekst);
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pNazwisko));
}

INSTANTIATE_TEST_SUITE_P(
    RecordOperations, WriteValueKinds,
    ::testing::Values(WpisWartosci{"Integer", TVarRec(-12), QStringLiteral("-12")},
                      WpisWartosci{"Char1250", TVarRec(char(0xB3)), U("ł")},
                      WpisWartosci{"ShortString", TVarRec::ShortString(QByteArray("\x9C\x6C\x69\x6D\x61\x6B")),
                                   U("ślimak")},
                      WpisWartosci{"WideChar", TVarRec(QChar(0x0141)), U("Ł")},
                      WpisWartosci{"PWideChar", TVarRec::PWideChar(U("żuk")), U("żuk")},
                      WpisWartosci{"AnsiString", TVarRec(QByteArray("\xB9")), U("ą")},
                      WpisWartosci{"Variant", TVarRec(Variant(U("v"))), U("v")},
                      WpisWartosci{"WideString", TVarRec::WideString(U("w")), U("w")},
                      WpisWartosci{"Int64", TVarRec(static_cast<long long>(1) << 40), QStringLiteral("1099511627776")},
                      WpisWartosci{"UnicodeString", TVarRec(U("ü")), U("ü")}),
    [](const ::testing::TestParamInfo<WpisWartosci>& info) { return std::string(info.param.nazwa); });

TEST(RecordOperations, WriteTypedValues)
{
    auto o = Nowy<TTestOsoba>();
    // A boolean, a double, an Int64 and a dotted path to a nested field are written in one call,
    // each converted to its field's type.
    o->WpiszDane({TTestOsoba::pAktywny, TTestOsoba::pKwota, TTestOsoba::pDuzy, U("Adres.Miasto")},
                 {true, 2.5, static_cast<long long>(-7), U("Gdańsk")});
    EXPECT_TRUE(o->Aktywny());
    EXPECT_EQ(o->Kwota(), 2.5);
    EXPECT_EQ(o->Duzy(), -7);
    EXPECT_EQ(o->Adres()->Miasto(), U("Gdańsk"));
    // Paths may be 8-bit strings too; an empty value clears.
    o->WpiszDane({TVarRec::ShortString("Adres.Miasto")}, {QString()});
    EXPECT_FALSE(o->Adres()->PoleMaWartosc(1));
}

TEST(RecordOperations, WriteObjectsIntoPointerAndReferenceFields)
{
    auto o = Nowy<TTestOsoba>();
    auto szef = Nowy<TTestOsoba>();
    auto znajomy = Nowy<TTestOsoba>();
    // Both object fields take plain TObject pointers; the record keeps the same addresses, and the
    // first field also registers a reference on szef.
    o->WpiszDane({TTestOsoba::pSzef, TTestOsoba::pZnajomy},
                 {static_cast<TObject*>(szef.get()), static_cast<TObject*>(znajomy.get())});
    EXPECT_EQ(o->Szef(), szef.get());
    EXPECT_EQ(o->Znajomy(), znajomy.get());
    // MaRefOd checks the link from the Szef field object back to szef; the field must already
    // exist, which IstniejacePole only looks up.
    EXPECT_TRUE(szef->MaRefOd(o->IstniejacePole(TTestOsoba::pSzef)));
    // A nil object clears like a nil pointer.
    o->WpiszDane({TTestOsoba::pZnajomy}, {static_cast<TObject*>(nullptr)});
    EXPECT_EQ(o->Znajomy(), nullptr);
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pZnajomy));
    // Writing nil into the field drops the reference it had registered, so szef has none left.
    o->WpiszDane({TTestOsoba::pSzef}, {static_cast<TObject*>(nullptr)});
    EXPECT_FALSE(szef->MaJakiesRef());
}

TEST(RecordOperations, WriteObjectIntoANestedObjectFieldCopiesItsData)
{
    auto o = Nowy<TTestOsoba>();
    auto adres = Nowy<TTestAdres>();
    adres->SetMiasto(U("Sopot"));
    adres->SetKod(U("81-700"));
    o->Adres()->SetUlica(U("stara"));
    // An object written into an embedded object field has its data copied into the record's own
    // address object; the record does not adopt it.
    o->WpiszDane({TTestOsoba::pAdres}, {static_cast<TObject*>(adres.get())});
    EXPECT_NE(o->Adres(), adres.get());
    EXPECT_EQ(o->Adres()->Miasto(), U("Sopot"));
    EXPECT_EQ(o->Adres()->Kod(), U("81-700"));
    // Ulica was "stara" before the write and is unset after, so the copy replaces the whole
    // content instead of merging field by field.
    EXPECT_FALSE(o->Adres()->PoleMaWartosc(0));
    // The source object keeps its own data after the copy.
    EXPECT_EQ(adres->Miasto(), U("Sopot"));
}

TEST(RecordOperations, WriteRefusals)
{
    auto o = Nowy<TTestOsoba>();
    // A bare TObject instance owned by Wlasny, so it is freed at the end of the test.
    Wlasny<TObject> obcy(TObject::Class()->CreateInstance());
    // An object of a class that does not fit an integer field is refused, and the message names
    // both the class and the field.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->WpiszDane({TTestOsoba::pWiek}, {obcy.get()}); }),
              U("Błąd inicjalizacji w TTestOsoba:\rpróba wpisania wartości typu TObject do pola Wiek"));
    // A class reference, a currency and an interface have no conversion for this field, and each
    // raises with a number for the value kind.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->WpiszDane({TTestOsoba::pWiek}, {TVarRec(TObject::Class())}); }),
              U("WD: Błędny typ wartości 8"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->WpiszDane({TTestOsoba::pWiek}, {TVarRec(Currency::FromUnits(10000))}); }),
              U("WD: Błędny typ wartości 12"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->WpiszDane({TTestOsoba::pWiek}, {TVarRec::Interface(nullptr)}); }),
              U("WD: Błędny typ wartości 14"));
    // A double or a WideString as an index raises; numbers and UnicodeString or ShortString paths
    // are the accepted index kinds.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->WpiszDane({2.0}, {1}); }), U("WD: Błędny typ indeksu"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->WpiszDane({TVarRec::WideString(U("Wiek"))}, {1}); }), U("WD: Błędny typ indeksu"));
    // Index -1 stands for the whole object; none of the refused writes left any field with a
    // value.
    EXPECT_FALSE(o->PoleMaWartosc(-1));
}

TEST(RecordOperations, ShortValueListsAreRefusedBeforeAnythingChanges)
{
    auto o = Nowy<TTestOsoba>();
    o->SetWiek(4);
    // Two fields but one value: each operation checks the list lengths before touching a field,
    // and the message prefix tells which one raised.
    const TVarRecArray pola{TTestOsoba::pNazwisko, TTestOsoba::pWiek};
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->WpiszDane(pola, {U("x")}); }), U("WD: Błędna liczba wartości"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->Inicjuj(pola, {U("x")}); }), U("WD: Błędna liczba wartości"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->MaCechy(pola, {U("x")}, rlRozmLiterWazny); }), U("OMC: Błędna liczba wartości"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->PorownajCechy(pola, {}, rlRozmLiterWazny, 0); }), U("POC: Błędna liczba wartości"));
    // Wiek is still 4 and Nazwisko is still unset, so no partial write took place.
    EXPECT_EQ(o->Wiek(), 4);
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pNazwisko));
    // A longer values list is allowed; the extra values are not read.
    o->WpiszDane({TTestOsoba::pNazwisko}, {U("Nowak"), 1, 2});
    EXPECT_EQ(o->Nazwisko(), U("Nowak"));
}

TEST(RecordOperations, ConstructorWritesThePairs)
{
    // The class-level Create takes the same field/value pairs as WpiszDane; the owner argument is
    // nullptr and Wlasny holds the result.
    Wlasny<TObiekt> o(TTestOsoba::Class()->Create({TTestOsoba::pNazwisko, U("Wiek")}, {U("Nowak"), 30}, nullptr));
    // Create returns the base type, so a dynamic_cast checks that a TTestOsoba was made before its
    // accessors are used.
    auto* osoba = dynamic_cast<TTestOsoba*>(o.get());
    ASSERT_NE(osoba, nullptr);
    EXPECT_EQ(osoba->Nazwisko(), U("Nowak"));
    EXPECT_EQ(osoba->Wiek(), 30);
}

TEST(RecordOperations, InitialiseFreesFieldObjectsAndTheirBits)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(U("Nowak"));
    o->SetWiek(30);
    o->Adres()->SetMiasto(U("Opole"));
    // Inicjuj frees every field object, including the nested address, then writes the pairs and
    // returns the record itself for chaining.
    EXPECT_EQ(o->Inicjuj({TTestOsoba::pUwagi}, {U("u")}), o.get());
    // After the reset, Uwagi is the only field object left, so it is the one that OstUzywanePole
    // reports.
    EXPECT_EQ(o->OstUzywanePole(), TTestOsoba::pUwagi);
    EXPECT_EQ(o->IstniejacePole(TTestOsoba::pNazwisko), nullptr);
    EXPECT_EQ(o->IstniejacePole(TTestOsoba::pAdres), nullptr);
    EXPECT_EQ(o->Uwagi(), U("u"));
    // A field created again afterwards has no value.
    o->GetPola(TTestOsoba::pWiek);
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pWiek));
    o->ZerujDanePol({TTestOsoba::pUwagi});
    // Clearing Uwagi leaves only the empty Wiek field object, so the record as a whole has no
    // value.
    EXPECT_FALSE(o->PoleMaWartosc(-1));
}

TEST(RecordOperations, WriteOrClear)
{
    auto o = Nowy<TTestOsoba>();
    // The text "12" is parsed into the integer field; an empty text clears the field instead of
    // raising.
    o->WpiszLubZeruj(TTestOsoba::pWiek, QStringLiteral("12"));
    EXPECT_EQ(o->Wiek(), 12);
    o->WpiszLubZeruj(TTestOsoba::pWiek, QString());
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pWiek));
}

// ==== clearing ====

TEST(RecordOperations, ClearListedFieldsByNumberAndPath)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(U("N"));
    o->SetWiek(3);
    o->SetUwagi(U("u"));
    o->Adres()->SetMiasto(U("M"));
    o->Adres()->SetKod(U("K"));
    // Numbers and paths can be mixed, and paths ignore case; "Nieznane" names no field and is
    // skipped without raising.
    o->ZerujDanePol({TTestOsoba::pWiek, U("adres.miasto"), U("Uwagi"), U("Nieznane")});
    EXPECT_EQ(o->Nazwisko(), U("N"));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pWiek));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pUwagi));
    EXPECT_FALSE(o->Adres()->PoleMaWartosc(1));
    // Clearing Adres.Miasto leaves the sibling Kod in place.
    EXPECT_EQ(o->Adres()->Kod(), U("K"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->ZerujDanePol({1.5}); }), U("ZDP: Błędny typ indeksu"));
    // -1 clears the whole object.
    o->ZerujDanePol({-1});
    EXPECT_FALSE(o->PoleMaWartosc(-1));
    EXPECT_TRUE(o->TablicaPol().empty());
}

TEST(RecordOperations, ClearAllExceptNumbersAndNames)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(U("N"));
    o->SetWiek(3);
    o->SetUwagi(U("u"));
    o->Adres()->SetMiasto(U("M"));
    // Wiek is kept by number and the whole Adres by a name in any case; every other field is
    // cleared.
    o->ZerujDaneOprocz({TTestOsoba::pWiek, U("ADRES")});
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pNazwisko));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pUwagi));
    EXPECT_EQ(o->Wiek(), 3);
    EXPECT_EQ(o->Adres()->Miasto(), U("M"));
    // Only top-level names are allowed in the keep list; for a dotted path the message quotes just
    // the part after the dot.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->ZerujDaneOprocz({U("Adres.Miasto")}); }), U("ZDO: Błędne podpole = \"Miasto\""));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->ZerujDaneOprocz({true}); }), U("ZDO: Błędny typ indeksu"));
    // Neither raising call cleared anything, so Wiek still holds 3.
    EXPECT_EQ(o->Wiek(), 3);
    // An empty keep list clears every field.
    o->ZerujDaneOprocz({});
    EXPECT_FALSE(o->PoleMaWartosc(-1));
}

TEST(RecordOperations, ClearByPath)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(U("N"));
    o->Adres()->SetMiasto(U("M"));
    // Miasto was the address's only value, so clearing it leaves the address with no value at all.
    o->ZerujPole(U("Adres.Miasto"));
    EXPECT_FALSE(o->Adres()->PoleMaWartosc(-1));
    // A path that goes on past a text field raises, and the message quotes the full path.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->ZerujPole(U("Nazwisko.X")); }), U("ZP: Błędny typ pola Nazwisko.X"));
    o->ZerujPole(U("Nazwisko"));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pNazwisko));
    // Fields without a field object and unknown names: nothing happens, nothing is made.
    o->ZerujPole(U("Wiek"));
    o->ZerujPole(U("Nieznane.X"));
    EXPECT_EQ(o->IstniejacePole(TTestOsoba::pWiek), nullptr);
}

TEST(RecordOperations, DefaultValuesByFieldClass)
{
    auto o = Nowy<TTestOsoba>();
    // Per field: whether a freshly created field object is at its default. Text and number classes
    // mostly are, while Symbol, Flagi, Urodzony, Godzina and the object fields are not.
    struct {
        int16_t nr;
        bool domyslna;
    } const pola[] = {
        {TTestOsoba::pNazwisko, true}, {TTestOsoba::pImie, true},     {TTestOsoba::pSymbol, false},
        {TTestOsoba::pAktywny, true},  {TTestOsoba::pWiek, true},     {TTestOsoba::pStopien, true},
        {TTestOsoba::pNumer, true},    {TTestOsoba::pFlagi, false},   {TTestOsoba::pLicznik, true},
        {TTestOsoba::pDuzy, true},     {TTestOsoba::pKwota, true},    {TTestOsoba::pUrodzony, false},
        {TTestOsoba::pGodzina, false}, {TTestOsoba::pChwila, true},   {TTestOsoba::pAdres, false},
        {TTestOsoba::pSzef, false},    {TTestOsoba::pZnajomy, false},
    };
    for (const auto& p : pola) {
        // GetPola creates each field object if needed, so MaDefWartosc is always given a non-null
        // field.
        TPole* pole = o->GetPola(p.nr);
        ASSERT_NE(pole, nullptr);
        EXPECT_EQ(o->MaDefWartosc(pole), p.domyslna) << o->NazwaPolaNr(p.nr).toStdString();
    }
    // Non-zero values, including a negative double and a true boolean, leave each field off its
    // default.
    o->SetWiek(1);
    o->SetKwota(-0.5);
    o->SetAktywny(1);
    EXPECT_FALSE(o->MaDefWartosc(o->GetPola(TTestOsoba::pWiek)));
    EXPECT_FALSE(o->MaDefWartosc(o->GetPola(TTestOsoba::pKwota)));
    EXPECT_FALSE(o->MaDefWartosc(o->GetPola(TTestOsoba::pAktywny)));
}

TEST(RecordOperations, EmptyExceptListedFields)
{
    auto o = Nowy<TTestOsoba>();
    // A fresh record has no field with a value, so it counts as empty.
    EXPECT_TRUE(o->PolaPusteOprocz({}));
    o->SetWiek(3);
    // Nazwisko is created without a value and does not count against emptiness: excluding only
    // Wiek gives true.
    o->GetPola(TTestOsoba::pNazwisko);
    EXPECT_FALSE(o->PolaPusteOprocz({}));
    EXPECT_TRUE(o->PolaPusteOprocz({TTestOsoba::pWiek}));
    o->Adres()->SetMiasto(U("M"));
    // A value inside the nested address makes the record non-empty until Adres is excluded too.
    EXPECT_FALSE(o->PolaPusteOprocz({TTestOsoba::pWiek}));
    EXPECT_TRUE(o->PolaPusteOprocz({TTestOsoba::pAdres, TTestOsoba::pWiek}));
}

// ==== trimming and cleaning ====

TEST(RecordOperations, CutToSizeWideAndNested)
{
    // Stanowisko keeps 10 characters, so "  Kierownik działu  " becomes "  Kierowni"; the cut also
    // reaches into the nested address, where Kod keeps 6.
    auto o = Nowy<TTestPracownik>();
    o->SetStanowisko(U("  Kierownik działu  "));
    o->Adres()->SetKod(U("1234567"));
    o->SetImie(U("  Jan  "));
    o->PrzytnijPolaWgRozm(false);
    EXPECT_EQ(o->Stanowisko(), U("  Kierowni"));
    EXPECT_EQ(o->Adres()->Kod(), U("123456"));
    EXPECT_EQ(o->Imie(), U("  Jan  "));
    // With trimming on, the already cut text loses its blanks and becomes "Kierowni"; Imie has no
    // limit and is only trimmed.
    o->PrzytnijPolaWgRozm(true);
    EXPECT_EQ(o->Stanowisko(), U("Kierowni"));
    EXPECT_EQ(o->Imie(), U("Jan"));
}

TEST(RecordOperations, TrimListedFields)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(U("  Nowak\t"));
    o->SetUwagi(U("  u  "));
    o->SetTekstowo(TTestOsoba::pSymbol, U(" s "));
    // Only the listed fields are trimmed, including the 8-bit Symbol; Wiek is listed but unset and
    // stays unset.
    o->TrymujPola({TTestOsoba::pNazwisko, TTestOsoba::pSymbol, TTestOsoba::pWiek});
    EXPECT_EQ(o->Nazwisko(), U("Nowak"));
    EXPECT_EQ(o->Symbol(), QByteArray("s"));
    EXPECT_EQ(o->Uwagi(), U("  u  "));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pWiek));
    // Fields are taken by number only; a name raises "TP: Błędny typ indeksu".
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->TrymujPola({U("Uwagi")}); }), U("TP: Błędny typ indeksu"));
}

TEST(RecordOperations, TrimTextFieldsAndNestedObjectsWhenAsked)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(U(" N "));
    o->SetImie(U(" I "));
    o->SetTekstowo(TTestOsoba::pSymbol, U(" s "));
    o->Adres()->SetMiasto(U(" M "));
    // With false, only the wide text fields of this record are trimmed: the 8-bit Symbol and the
    // nested address keep their blanks.
    o->TrymujPolaTekstowe(false);
    EXPECT_EQ(o->Nazwisko(), U("N"));
    EXPECT_EQ(o->Imie(), U("I"));
    EXPECT_EQ(o->Symbol(), QByteArray(" s "));
    EXPECT_EQ(o->Adres()->Miasto(), U(" M "));
    // With true, the call also goes into nested objects.
    o->TrymujPolaTekstowe(true);
    EXPECT_EQ(o->Adres()->Miasto(), U("M"));
    o->SetUwagi(U(" \t "));
    o->TrymujPolaTekstowe(false);
    // Text of blanks and a tab trims to nothing, and the field loses its value.
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pUwagi));
}

TEST(RecordOperations, RemoveControlCharacters)
{
    auto o = Nowy<TTestOsoba>();
    // The literal is split after \x01 because a \x escape takes every following hex digit, and
    // "\x01b" would become one character.
    o->SetNazwisko(QStringLiteral("a\x01" "b\tc\r\nd\x1F"));
    o->SetImie(QStringLiteral("\x02x"));
    o->Adres()->SetMiasto(QStringLiteral("m\x07"));
    // Control characters are removed except tab, CR and LF, so "a\x01b\tc\r\nd\x1F" becomes
    // "ab\tc\r\nd"; false leaves the nested address alone.
    o->UsunZnakiSterujZPol(false);
    EXPECT_EQ(o->Nazwisko(), QStringLiteral("ab\tc\r\nd"));
    EXPECT_EQ(o->Imie(), QStringLiteral("x"));
    EXPECT_EQ(o->Adres()->Miasto(), QStringLiteral("m\x07"));
    o->UsunZnakiSterujZPol(true);
    EXPECT_EQ(o->Adres()->Miasto(), QStringLiteral("m"));
}

// ==== features ====

struct Zgodnosc {
    // One row: a stored Variant, a criterion of some TVarRec kind, the case mode and whether they
    // should match.
    const char* nazwa;
    Variant wartosc;
    TVarRec cecha;
    TRozmiarLiter rozmiar;
    bool zgodna;
};

class FeatureMatch : public ::testing::TestWithParam<Zgodnosc> {};

TEST_P(FeatureMatch, ByElementKind)
{
    const Zgodnosc& z = GetParam();
    // WariantZgodnyZCecha is called directly, with no record, so each row checks one kind of
    // criterion.
    EXPECT_EQ(WariantZgodnyZCecha(z.wartosc, z.cecha, z.rozmiar), z.zgodna);
}

// Notable rows: a double 5.0 matches integer 5; the text "12" matches the integer 12; ignoring
// case works for an ASCII char but the non-ASCII 8-bit char row does not match its upper-case
// form; Null and Unassigned match each other, but Null does not match 0.
INSTANTIATE_TEST_SUITE_P(
    RecordOperations, FeatureMatch,
    ::testing::Values(
        Zgodnosc{"Integer", Variant(int32_t(5)), TVarRec(5), rlRozmLiterWazny, true},
        Zgodnosc{"IntegerOther", Variant(int32_t(5)), TVarRec(6), rlRozmLiterWazny, false},
        Zgodnosc{"IntegerAgainstDouble", Variant(5.0), TVarRec(5), rlRozmLiterWazny, true},
        Zgodnosc{"Boolean", Variant(true), TVarRec(true), rlRozmLiterWazny, true},
        Zgodnosc{"Extended", Variant(2.5), TVarRec(2.5), rlRozmLiterWazny, true},
        Zgodnosc{"Int64", Variant(static_cast<long long>(1) << 40), TVarRec(static_cast<long long>(1) << 40),
                 rlRozmLiterWazny, true},
        Zgodnosc{"CharIgnoringCase", Variant(U("Ł")), TVarRec(char(0xB3)), rlRozmLiterNiewazny, false},
        Zgodnosc{"CharExact", Variant(U("ł")), TVarRec(char(0xB3)), rlRozmLiterWazny, true},
        Zgodnosc{"AsciiCharIgnoringCase", Variant(U("A")), TVarRec('a'), rlRozmLiterNiewazny, true},
        Zgodnosc{"ShortStringIgnoringCase", Variant(U("ABC")), TVarRec::ShortString("abc"), rlRozmLiterNiewazny,
                 true},
        Zgodnosc{"ShortStringWithCase", Variant(U("ABC")), TVarRec::ShortString("abc"), rlRozmLiterWazny, false},
        Zgodnosc{"PChar", Variant(U("żuk")), TVarRec::PChar(QByteArray("\xBFuk")), rlRozmLiterWazny, true},
        Zgodnosc{"AnsiStringExact", Variant(U("ąb")), TVarRec(QByteArray("\xB9" "b")), rlRozmLiterWazny, true},
        Zgodnosc{"AnsiStringAgainstNumber", Variant(int32_t(12)), TVarRec(QByteArray("12")), rlRozmLiterWazny, true},
        Zgodnosc{"WideIgnoringCase", Variant(U("ŻÓŁW")), TVarRec(U("żółw")), rlRozmLiterNiewazny, true},
        Zgodnosc{"WideWithCase", Variant(U("ŻÓŁW")), TVarRec(U("żółw")), rlRozmLiterWazny, false},
        Zgodnosc{"WideString", Variant::FromOleStr(U("x")), TVarRec::WideString(U("x")), rlRozmLiterWazny, true},
        Zgodnosc{"WideChar", Variant(U("ą")), TVarRec(QChar(0x0105)), rlRozmLiterWazny, true},
        Zgodnosc{"PWideChar", Variant(U("Ab")), TVarRec::PWideChar(U("aB")), rlRozmLiterNiewazny, true},
        Zgodnosc{"VariantNullMatchesEmpty", Unassigned(), TVarRec(Null()), rlRozmLiterWazny, true},
        Zgodnosc{"VariantEmptyMatchesNull", Null(), TVarRec(Unassigned()), rlRozmLiterWazny, true},
        Zgodnosc{"VariantNullAgainstValue", Variant(int32_t(0)), TVarRec(Null()), rlRozmLiterWazny, false},
        Zgodnosc{"VariantEqual", Variant(int32_t(3)), TVarRec(Variant(int32_t(3))), rlRozmLiterWazny, true}),
    [](const ::testing::TestParamInfo<Zgodnosc>& info) { return std::string(info.param.nazwa); });

TEST(RecordOperations, FeatureMatchOfObjectsUsesTheWholeAddress)
{
    auto o = Nowy<TTestOsoba>();
    auto cel = Nowy<TTestOsoba>();
    o->SetZnajomy(cel.get());
    // An object criterion matches a field that points to that very object, and no other object.
    EXPECT_TRUE(o->PoleNrMaCeche(TTestOsoba::pZnajomy, TVarRec(static_cast<TObject*>(cel.get())), rlRozmLiterWazny));
    EXPECT_FALSE(o->PoleNrMaCeche(TTestOsoba::pZnajomy, TVarRec(static_cast<TObject*>(o.get())), rlRozmLiterWazny));
    // An address equal in its low 32 bits only is another object.
    const auto adres = reinterpret_cast<uintptr_t>(cel.get());
    // With 32-bit pointers the low half is the whole address, so the check would not test anything
    // and is skipped.
    if (sizeof(uintptr_t) > 4) {
        const Variant niski(static_cast<long long>(adres & 0xFFFFFFFFu));
        EXPECT_EQ(WariantZgodnyZCecha(niski, TVarRec(static_cast<TObject*>(cel.get())), rlRozmLiterWazny),
                  (adres >> 32) == 0);
    }
}

TEST(RecordOperations, FeatureOfUnknownKindRaises)
{
    // Class and Pointer criteria have no rule for matching, so the call raises with the
    // criterion's kind number in the message.
    EXPECT_EQ(KomunikatWyjatku<QVException>([] { WariantZgodnyZCecha(Variant(1), TVarRec(TObject::Class()), rlRozmLiterWazny); }),
              U("błędny typ parametru: 8"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([] { WariantZgodnyZCecha(Variant(1), TVarRec::Pointer(nullptr), rlRozmLiterWazny); }),
              U("błędny typ parametru: 5"));
}

// A field without a value matches exactly the "empty" element of each kind.
struct PustaCecha {
    // One row: a criterion and whether an unset field should match it.
    const char* nazwa;
    TVarRec cecha;
    bool zgodna;
};

class EmptyFieldFeatures : public ::testing::TestWithParam<PustaCecha> {};

TEST_P(EmptyFieldFeatures, MatchOnlyEmptyCriteria)
{
    auto o = Nowy<TTestOsoba>();
    // The unset Uwagi field and the free function CechaPusta must agree on every row, so matching
    // against an empty field follows the same rule as CechaPusta.
    EXPECT_EQ(o->PoleNrMaCeche(TTestOsoba::pUwagi, GetParam().cecha, rlRozmLiterWazny), GetParam().zgodna);
    EXPECT_EQ(CechaPusta(GetParam().cecha), GetParam().zgodna);
}

// Zero, false and empty values of each kind count as empty, and so do Unassigned, Null and a nil
// object; a Variant holding 0, a class and a nil Pointer do not.
INSTANTIATE_TEST_SUITE_P(
    RecordOperations, EmptyFieldFeatures,
    ::testing::Values(PustaCecha{"IntegerZero", TVarRec(0), true}, PustaCecha{"IntegerOne", TVarRec(1), false},
                      PustaCecha{"False", TVarRec(false), true}, PustaCecha{"True", TVarRec(true), false},
                      PustaCecha{"CharZero", TVarRec(char(0)), true}, PustaCecha{"CharA", TVarRec('a'), false},
                      PustaCecha{"ExtendedZero", TVarRec(0.0), true}, PustaCecha{"ExtendedOne", TVarRec(1.0), false},
                      PustaCecha{"EmptyShortString", TVarRec::ShortString(QByteArray()), true},
                      PustaCecha{"EmptyPChar", TVarRec::PChar(QByteArray()), true},
                      PustaCecha{"PChar", TVarRec::PChar("x"), false},
                      PustaCecha{"WideCharZero", TVarRec(QChar(0)), true},
                      PustaCecha{"EmptyPWideChar", TVarRec::PWideChar(QString()), true},
                      PustaCecha{"NilObject", TVarRec(static_cast<TObject*>(nullptr)), true},
                      PustaCecha{"EmptyAnsiString", TVarRec(QByteArray()), true},
                      PustaCecha{"EmptyWideString", TVarRec::WideString(QString()), true},
                      PustaCecha{"EmptyUnicodeString", TVarRec(QString()), true},
                      PustaCecha{"UnicodeString", TVarRec(U("x")), false},
                      PustaCecha{"VariantEmpty", TVarRec(Unassigned()), true},
                      PustaCecha{"VariantNull", TVarRec(Null()), true},
                      PustaCecha{"VariantZero", TVarRec(Variant(int32_t(0))), false},
                      PustaCecha{"Int64Zero", TVarRec(static_cast<long long>(0)), true},
                      PustaCecha{"Class", TVarRec(TObject::Class()), false},
                      PustaCecha{"NilPointer", TVarRec::Pointer(nullptr), false}),
    [](const ::testing::TestParamInfo<PustaCecha>& info) { return std::string(info.param.nazwa); });

TEST(RecordOperations, FeaturesByPath)
{
    auto o = Nowy<TTestOsoba>();
    auto znajomy = Nowy<TTestOsoba>();
    znajomy->SetWiek(40);
    o->SetZnajomy(znajomy.get());
    o->Adres()->SetMiasto(U("Toruń"));
    // Paths go through the nested address and through the pointer field; every criterion must
    // match, and case is ignored for text.
    EXPECT_TRUE(o->MaCechy({U("Adres.Miasto"), U("Znajomy.Wiek")}, {U("TORUŃ"), 40}, rlRozmLiterNiewazny));
    EXPECT_FALSE(o->MaCechy({U("Adres.Miasto"), U("Znajomy.Wiek")}, {U("Toruń"), 41}, rlRozmLiterNiewazny));
    // An unknown name gives false rather than raising, but a path that goes on past an integer
    // field raises.
    EXPECT_FALSE(o->PoleMaCeche(U("Nieznane"), TVarRec(0), rlRozmLiterWazny));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->PoleMaCeche(U("Wiek.X"), TVarRec(0), rlRozmLiterWazny); }),
              U("PMC: Błędny typ pola Wiek.X"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->MaCechy({2.0}, {0}, rlRozmLiterWazny); }), U("OMC: Błędny typ indeksu"));
    // Empty field and value lists match trivially.
    EXPECT_TRUE(o->MaCechy({}, {}, rlRozmLiterWazny));
    // A pointer field without a target: nothing below it matches.
    o->SetZnajomy(nullptr);
    // With the pointer field set to nil, nothing below it matches, not even 0, although an unset
    // field would match 0.
    EXPECT_FALSE(o->PoleMaCeche(U("Znajomy.Wiek"), TVarRec(0), rlRozmLiterWazny));
}

TEST(RecordOperations, CompareFieldsWithCriteria)
{
    auto o = Nowy<TTestOsoba>();
    auto znajomy = Nowy<TTestOsoba>();
    znajomy->SetWiek(40);
    o->SetZnajomy(znajomy.get());
    o->SetWiek(10);
    // The sign compares the criterion against the field: with Wiek at 10, criterion 9 gives -1 and
    // 11 gives 1.
    EXPECT_EQ(o->PorownajPoleNrZCecha(TTestOsoba::pWiek, TVarRec(9), rlRozmLiterWazny, 0), -1);
    EXPECT_EQ(o->PorownajPoleNrZCecha(TTestOsoba::pWiek, TVarRec(11), rlRozmLiterWazny, 0), 1);
    // A field without a value compares as Unassigned.
    EXPECT_EQ(o->PorownajPoleNrZCecha(TTestOsoba::pNumer, TVarRec(0), rlRozmLiterWazny, 0),
              PorownajWariantZCecha(Unassigned(), TVarRec(0), rlRozmLiterWazny, 0));
    EXPECT_EQ(o->PorownajPoleONazwieZCecha(U("Znajomy.Wiek"), TVarRec(40), rlRozmLiterWazny, 0), 0);
    // Names are found regardless of case.
    EXPECT_EQ(o->PorownajPoleONazwieZCecha(U("wiek"), TVarRec(10), rlRozmLiterWazny, 0), 0);
    EXPECT_EQ(o->PorownajPoleONazwieZCecha(U("Nieznane"), TVarRec(U("a")), rlRozmLiterWazny, 0),
              PorownajWariantZCecha(Unassigned(), TVarRec(U("a")), rlRozmLiterWazny, 0));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->PorownajPoleONazwieZCecha(U("Wiek.X"), TVarRec(0), rlRozmLiterWazny, 0); }),
              U("PPONZC: Błędny typ pola Wiek.X"));
    EXPECT_EQ(o->PorownajCechy({U("Znajomy.Wiek")}, {41}, rlRozmLiterWazny, 0), 1);
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->PorownajCechy({true}, {0}, rlRozmLiterWazny, 0); }), U("POC: Błędny typ indeksu"));
}

TEST(RecordOperations, ValueAtPathAndByMask)
{
    auto o = Nowy<TTestOsoba>();
    o->SetWiek(7);
    o->Adres()->SetMiasto(U("Ełk"));
    // Reads a field by path as a Variant: an integer, a nested text and, for an object field, the
    // object's description text.
    EXPECT_EQ(o->DajJakoVariant(U("Wiek")), Variant(int32_t(7)));
    EXPECT_EQ(o->DajJakoVariant(U("Adres.Miasto")), Variant(U("Ełk")));
    EXPECT_EQ(VarToStr(o->DajJakoVariant(U("Adres"))), o->Adres()->OpisTekstowy());
    // An unset field and an unknown name both give Empty, and the read does not create the
    // Nazwisko field object.
    EXPECT_TRUE(VarIsEmpty(o->DajJakoVariant(U("Nazwisko"))));
    EXPECT_TRUE(VarIsEmpty(o->DajJakoVariant(U("Nieznane"))));
    EXPECT_EQ(o->IstniejacePole(TTestOsoba::pNazwisko), nullptr);
    // Mask "000" pads 7 to "007"; an unset Numer gives the fallback text "-" instead.
    EXPECT_EQ(o->WgMaski(TTestOsoba::pWiek, QStringLiteral("000"), QStringLiteral("-"), nullptr), QStringLiteral("007"));
    EXPECT_EQ(o->WgMaski(TTestOsoba::pNumer, QStringLiteral("000"), QStringLiteral("-"), nullptr), QStringLiteral("-"));
}

// ==== comparison ====

TEST(RecordOperations, CompareRecordsFieldByField)
{
    auto a = Nowy<TTestOsoba>();
    auto b = Nowy<TTestOsoba>();
    // Two fresh records are equal; a field set on one side only makes that side the greater, as
    // with b's Uwagi here.
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 0);
    a->SetNazwisko(U("Nowak"));
    b->SetNazwisko(U("Nowak"));
    b->SetUwagi(U("u"));
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), -1);
    a->SetUwagi(U("u"));
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 0);
    // The lower field decides first.
    a->SetNazwisko(U("Adamski"));
    b->SetUwagi(U("z"));
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), -1);
    // A nested object with a value counts even when its fields are at their defaults.
    a->SetNazwisko(U("Nowak"));
    b->SetUwagi(U("u"));
    // The address field is created and flagged with a value while empty, and that alone makes a
    // greater than b.
    a->Adres()->GetPola(0);
    a->Adres()->UstawMaWartoscPola(0, true);
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 1);
    EXPECT_EQ(b->Porownaj(a.get(), nullptr), -1);
}

TEST(RecordOperations, ComparisonSkipsFieldsNotWrittenByDefaultWhenAsked)
{
    auto a = Nowy<TTestPracownik>();
    auto b = Nowy<TTestPracownik>();
    a->SetPensja(1000.0);
    // Pensja differs, so the full comparison gives 1; the rpBezChwilowych mode skips that field
    // and finds the records equal.
    EXPECT_EQ(a->PorownajZObiektem(b.get(), rpWszystkiePola, rlRozmLiterWazny, 0, tprRefJakoWskazn), 1);
    EXPECT_EQ(a->PorownajZObiektem(b.get(), rpBezChwilowych, rlRozmLiterWazny, 0, tprRefJakoWskazn), 0);
    // PorownajOproczPol with nothing excluded still compares Pensja.
    EXPECT_EQ(a->PorownajOproczPol(b.get(), {}, rlRozmLiterWazny, 0), 1);
}

TEST(RecordOperations, CompareListedFields)
{
    auto a = Nowy<TTestOsoba>();
    auto b = Nowy<TTestOsoba>();
    a->SetNazwisko(U("nowak"));
    b->SetNazwisko(U("NOWAK"));
    a->SetWiek(3);
    b->SetWiek(4);
    a->Adres()->SetMiasto(U("B"));
    b->Adres()->SetMiasto(U("A"));
    // Names differing only in case are equal when case is ignored and differ when it counts.
    EXPECT_EQ(a->PorownajWgPol(b.get(), {TTestOsoba::pNazwisko}, rlRozmLiterNiewazny, 0), 0);
    EXPECT_NE(a->PorownajWgPol(b.get(), {TTestOsoba::pNazwisko}, rlRozmLiterWazny, 0), 0);
    // The names tie, so Wiek decides: 3 against 4 gives -1.
    EXPECT_EQ(a->PorownajWgPol(b.get(), {TTestOsoba::pNazwisko, TTestOsoba::pWiek}, rlRozmLiterNiewazny, 0), -1);
    // Listed first, the address city decides: "B" against "A" gives 1 before Wiek is reached.
    EXPECT_EQ(a->PorownajWgPol(b.get(), {U("Adres.Miasto"), TTestOsoba::pWiek}, rlRozmLiterNiewazny, 0), 1);
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { a->PorownajWgPol(b.get(), {1.0}, rlRozmLiterNiewazny, 0); }),
              U("PWP: Błędny typ indeksu"));
    // All fields but the listed ones.
    EXPECT_EQ(a->PorownajOproczPol(b.get(), {TTestOsoba::pWiek, U("adres")}, rlRozmLiterNiewazny, 0), 0);
    EXPECT_EQ(a->PorownajOproczPol(b.get(), {U("Adres")}, rlRozmLiterNiewazny, 0), -1);
    // Exclusions must be top-level names; a dotted path raises with only its second part quoted.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { a->PorownajOproczPol(b.get(), {U("Adres.Miasto")}, rlRozmLiterNiewazny, 0); }),
              U("POP: Błędne podpole = \"Miasto\""));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { a->PorownajOproczPol(b.get(), {2.0}, rlRozmLiterNiewazny, 0); }),
              U("POP: Błędny typ indeksu"));
}

// ==== descriptions ====

TEST(RecordOperations, DescriptionsOfListedAndUnlistedFields)
{
    auto t = Nowy<TTestTowar>();
    // A record with no values describes itself as an empty string.
    EXPECT_EQ(t->OpisTekstowy(), QString());
    t->SetNazwaTowaru(U("Śruba"));
    t->SetIloscSztuk(12);
    t->Magazyn()->SetMiasto(U("Kraków"));
    // Listed fields are described in list order and joined by "; ", an object field is shown
    // through its own description, and the unset Cena (3) is left out.
    EXPECT_EQ(t->OpisTekstowyPol({2, 0, 3}),
              U("Magazyn: ") + t->Magazyn()->OpisTekstowy() + U("; Nazwa towaru: Śruba"));
    EXPECT_EQ(t->Magazyn()->OpisTekstowy(), U("Miasto: Kraków"));
    // The "except" form leaves out the nested Magazyn as well as the excluded name, as the full
    // description does.
    EXPECT_EQ(t->OpisTekstowyOprocz({0}), U("Ilosc sztuk: 12"));
    t->SetCena(2.5);
    // The double is formatted with FloatToStr, so the expected text follows its locale rules
    // rather than a fixed "2.5".
    EXPECT_EQ(t->OpisTekstowyOprocz({}), U("Nazwa towaru: Śruba; Ilosc sztuk: 12; Cena: ") + FloatToStr(2.5));
}

// ==== fingerprints ====

TEST(RecordOperations, FingerprintsOfSelectedFields)
{
    auto a = Nowy<TTestOsoba>();
    auto b = Nowy<TTestOsoba>();
    a->SetNazwisko(U("Nowak"));
    a->SetWiek(30);
    b->SetNazwisko(U("Nowak"));
    b->SetWiek(31);
    // Fingerprints over fields with equal values are equal; the Wiek values 30 and 31 give
    // different fingerprints.
    EXPECT_EQ(a->DajWyroznikPol({TTestOsoba::pNazwisko}), b->DajWyroznikPol({TTestOsoba::pNazwisko}));
    EXPECT_NE(a->DajWyroznikPol({TTestOsoba::pWiek}), b->DajWyroznikPol({TTestOsoba::pWiek}));
    EXPECT_EQ(a->DajWyroznikOprocz({TTestOsoba::pWiek}), b->DajWyroznikOprocz({TTestOsoba::pWiek}));
    EXPECT_NE(a->DajWyroznikOprocz({}), b->DajWyroznikOprocz({}));
    // Excluding nothing gives the same fingerprint as the whole object.
    EXPECT_EQ(a->DajWyroznikOprocz({}), a->DajWyroznikObiektu());
    // Only the object's own fields are filtered: nested objects are written whole.
    b->SetWiek(30);
    b->Adres()->SetMiasto(U("M"));
    // The address is not among the listed fields, so b's new city does not change the fingerprint
    // until pAdres is listed.
    EXPECT_EQ(a->DajWyroznikPol({TTestOsoba::pNazwisko, TTestOsoba::pWiek}),
              b->DajWyroznikPol({TTestOsoba::pNazwisko, TTestOsoba::pWiek}));
    EXPECT_NE(a->DajWyroznikPol({TTestOsoba::pAdres}), b->DajWyroznikPol({TTestOsoba::pAdres}));
    // Only field numbers are accepted; a name raises under the "OBW:" prefix.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { a->DajWyroznikPol({U("Wiek")}); }), U("OBW: Błędny typ indeksu"));
}

// ==== tree walk ====

TEST(RecordOperations, WalkVisitsObjectBeforeFieldsAndFollowsPointersOnlyWithReferences)
{
    auto o = Nowy<TTestOsoba>();
    auto znajomy = Nowy<TTestOsoba>();
    znajomy->SetNazwisko(U("Z"));
    // The friend points back at o, so a walk that follows pointers must not loop forever.
    znajomy->SetZnajomy(o.get());  // a cycle
    o->SetNazwisko(U("O"));
    o->Adres()->SetMiasto(U("M"));
    o->SetZnajomy(znajomy.get());
    std::vector<TObiektBazowy*> odwiedzone;
    auto zapisz = [&](TObiektBazowy* p) {
        odwiedzone.push_back(p);
        return true;
    };
    // Without following pointers, the walk visits the record first and then its nested address;
    // the pointer field is skipped.
    EXPECT_TRUE(o->Wykonaj(zapisz, nullptr, false));
    EXPECT_EQ(odwiedzone, (std::vector<TObiektBazowy*>{o.get(), o->Adres()}));
    odwiedzone.clear();
    // Following pointers adds the friend once; the cycle back to o does not visit o a second time.
    EXPECT_TRUE(o->Wykonaj(zapisz, nullptr, true));
    EXPECT_EQ(odwiedzone, (std::vector<TObiektBazowy*>{o.get(), o->Adres(), znajomy.get()}));
    // The class filter picks the visited objects; a False stops the walk.
    odwiedzone.clear();
    // The class filter limits calls to matching objects, but the walk still passes through the
    // record to reach the address.
    EXPECT_TRUE(o->Wykonaj(zapisz, TTestAdres::Class(), true));
    EXPECT_EQ(odwiedzone, (std::vector<TObiektBazowy*>{o->Adres()}));
    int wywolania = 0;
    // The callback returns false on its second call; the walk stops there and returns false, so
    // exactly two calls are made.
    EXPECT_FALSE(o->Wykonaj([&](TObiektBazowy*) { return ++wywolania < 2; }, nullptr, true));
    EXPECT_EQ(wywolania, 2);
    // A nested object without a value is not entered.
    o->Adres()->ZerujDane();
    odwiedzone.clear();
    EXPECT_TRUE(o->Wykonaj(zapisz, nullptr, false));
    EXPECT_EQ(odwiedzone, (std::vector<TObiektBazowy*>{o.get()}));
}

} // namespace
