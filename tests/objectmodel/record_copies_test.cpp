// Record copies: selected fields under the three copy rules, all but selected fields,
// the fields of given classes, fields of one list into fields of another, moving field
// objects between records, plugging field objects in for a moment, and the whole-record
// copy behind KopiujDane and KlonujObiekt.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "tests/objectmodel/test_records.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

}  // namespace

// ==== KopiujDanePol ====

struct RegulaKopii {
    // nazwa becomes the instance name through the INSTANTIATE lambda, so it must be a valid gtest
    // name.
    const char* nazwa;
    TTrybKopiowaniaPol tryb;
    bool zrodloMa;   // the source has "7" in the field
    bool celMa;      // the target has "5" in it
    const char* po;  // the target's text afterwards ("" = no value)
};

// Each parameter gives one copy mode and says which side has a value, and po gives the text
// expected in the target afterwards.
class CopySelectedFields : public ::testing::TestWithParam<RegulaKopii> {};

TEST_P(CopySelectedFields, ByNumberAndByPath)
{
    const RegulaKopii& p = GetParam();
    struct Element {
        const char* opis;
        TVarRec element;
        QString sciezka;
    };
    const std::vector<Element> elementy = {
        {"number", TVarRec(int32_t(TTestOsoba::pWiek)), QStringLiteral("Wiek")},
        {"unicode path", TVarRec(QStringLiteral("Wiek")), QStringLiteral("Wiek")},
        {"8-bit path", TVarRec(QByteArray("Wiek")), QStringLiteral("Wiek")},
        {"nested path", TVarRec::ShortString("Adres.Miasto"), QStringLiteral("Adres.Miasto")},
    };
    for (const Element& e : elementy) {
        SCOPED_TRACE(e.opis);
        auto zrodlo = Nowy<TTestOsoba>();
        auto cel = Nowy<TTestOsoba>();
        zrodlo->SetNumer(int16_t(1));
        zrodlo->Adres()->SetUlica(QStringLiteral("u"));
        if (p.zrodloMa)
            zrodlo->SetTekstowoWgSciezki(e.sciezka, QStringLiteral("7"));
        if (p.celMa)
            cel->SetTekstowoWgSciezki(e.sciezka, QStringLiteral("5"));
        // The list holds a single element, so only the field it names may change in the target.
        cel->KopiujDanePol(zrodlo.get(), {e.element}, p.tryb);
        EXPECT_EQ(cel->GetTekstowoWgSciezki(e.sciezka), QString::fromLatin1(p.po));
        // Only the listed field.
        EXPECT_FALSE(cel->MaWartosc(TTestOsoba::pNumer));
        EXPECT_EQ(cel->Adres()->Ulica(), QString());
    }
}

// Worked case: "EmptyTargetNeverOverwritten" uses tkpGdyCelPusty with source "7" and target "5",
// and since the target is not empty it keeps "5". Under tkpZawsze a source with no value clears
// the target to "".
INSTANTIATE_TEST_SUITE_P(
    Rules, CopySelectedFields,
    ::testing::Values(RegulaKopii{"AlwaysClearsWhenTheSourceHasNone", tkpZawsze, false, true, ""},
                      RegulaKopii{"NonEmptySourceKeepsTheTarget", tkpGdyZrodloNiepuste, false, true, "5"},
                      RegulaKopii{"EmptyTargetKeepsTheTarget", tkpGdyCelPusty, false, true, "5"},
                      RegulaKopii{"AlwaysCopies", tkpZawsze, true, true, "7"},
                      RegulaKopii{"NonEmptySourceCopies", tkpGdyZrodloNiepuste, true, true, "7"},
                      RegulaKopii{"EmptyTargetNeverOverwritten", tkpGdyCelPusty, true, true, "5"},
                      RegulaKopii{"EmptyTargetFilled", tkpGdyCelPusty, true, false, "7"},
                      RegulaKopii{"AlwaysFillsAnEmptyTarget", tkpZawsze, true, false, "7"},
                      RegulaKopii{"NothingOnEitherSide", tkpGdyZrodloNiepuste, false, false, ""}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(CopySelectedFields, FromItselfChangesNothingAndLocksNothing)
{
    auto o = Nowy<TTestLiczonaBlokada>();
    o->SetNazwa(QStringLiteral("a"));
    // The lock count is read before the call, so any lock taken during a self-copy would show up
    // as a difference.
    const int blokady = o->LiczbaBlokad;
    TPole* pole = o->IstniejacePole(0);
    // Copying a record from itself must neither lock it nor replace field object 0.
    o->KopiujDanePol(o.get(), {TVarRec(0), TVarRec(1)}, tkpZawsze);
    EXPECT_EQ(o->LiczbaBlokad, blokady);
    EXPECT_EQ(o->IstniejacePole(0), pole);
    EXPECT_EQ(o->Nazwa(), QStringLiteral("a"));
}

TEST(CopySelectedFields, CopiesIntoTheTargetsOwnFieldObjects)
{
    auto zrodlo = Nowy<TTestUmowa>();
    zrodlo->SetOpis(QStringLiteral("o"));
    zrodlo->Strona()->SetNazwisko(QStringLiteral("S"));
    zrodlo->Notatki()->Add(QStringLiteral("n"));
    auto cel = Nowy<TTestUmowa>();
    cel->KopiujDanePol(zrodlo.get(), {TVarRec(int32_t(TTestUmowa::pOpis)), TVarRec(int32_t(TTestUmowa::pStrona)),
                                      TVarRec(int32_t(TTestUmowa::pNotatki))},
                       tkpZawsze);
    EXPECT_EQ(cel->Opis(), QStringLiteral("o"));
    EXPECT_EQ(cel->Strona()->Nazwisko(), QStringLiteral("S"));
    // The nested record is copied into the target's own Strona, which stays a distinct object
    // owned by the target.
    EXPECT_NE(cel->Strona(), zrodlo->Strona());
    EXPECT_EQ(cel->Strona()->Rodzic(), cel.get());
    EXPECT_EQ(cel->Notatki()->Text(), QStringLiteral("n\r\n"));
    // The string list is copied into the target's own Notatki too; its Text ends with "\r\n" after
    // the one line.
    EXPECT_NE(cel->Notatki(), zrodlo->Notatki());
}

TEST(CopySelectedFields, WholeObjectByPathAndNumbersOutsideTheClass)
{
    auto zrodlo = Nowy<TTestOsoba>();
    zrodlo->Adres()->SetMiasto(QStringLiteral("M"));
    auto cel = Nowy<TTestOsoba>();
    cel->Adres()->SetKod(QStringLiteral("K"));
    // "Adres" resolves to the address object: the target's address copies it whole.
    cel->KopiujDanePol(zrodlo.get(), {TVarRec(QStringLiteral("Adres")), TVarRec(99), TVarRec(-4), TVarRec(70000)},
                       tkpZawsze);
    EXPECT_EQ(cel->Adres()->Miasto(), QStringLiteral("M"));
    // The whole-object copy clears Kod, which the target had set, because the source's address has
    // no Kod.
    EXPECT_EQ(cel->Adres()->Kod(), QString());

    // A path the target cannot follow is skipped.
    auto pracownik = Nowy<TTestPracownik>();
    pracownik->SetStanowisko(QStringLiteral("s"));
    cel->KopiujDanePol(pracownik.get(), {TVarRec(QStringLiteral("Stanowisko"))}, tkpZawsze);
    // Stanowisko is not a field of TTestOsoba, so the path is skipped. OstUzywanePole stays at
    // pAdres, the last field the earlier copy set.
    EXPECT_EQ(cel->OstUzywanePole(), TTestOsoba::pAdres);
}

TEST(CopySelectedFields, WrongElementRaisesAndReleasesTheLocks)
{
    auto zrodlo = Nowy<TTestLiczonaBlokada>();
    auto cel = Nowy<TTestLiczonaBlokada>();
    zrodlo->SetNazwa(QStringLiteral("z"));
    // Element 0 is copied, and then the double 1.5 is rejected as an index type with a message
    // prefixed "KDP:".
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { cel->KopiujDanePol(zrodlo.get(), {TVarRec(0), TVarRec(1.5)}, tkpZawsze); }),
              QStringLiteral("KDP: Błędny typ indeksu"));
    EXPECT_EQ(cel->Nazwa(), QStringLiteral("z"));  // elements before the wrong one are copied
    // Zablokowany is back to 0 on both sides after the exception. The nonzero LiczbaBlokad on the
    // source shows it was locked during the call.
    EXPECT_EQ(cel->Zablokowany, 0);
    EXPECT_EQ(zrodlo->Zablokowany, 0);
    EXPECT_GT(zrodlo->LiczbaBlokad, 0);
}

// ==== KopiujDaneOprocz ====

TEST(CopyAllButListed, AlwaysClearsFieldsBeyondTheSource)
{
    auto zrodlo = Nowy<TTestOsoba>();
    zrodlo->SetNazwisko(QStringLiteral("Z"));
    for (TTrybKopiowaniaPol tryb : {tkpZawsze, tkpGdyZrodloNiepuste}) {
        auto cel = Nowy<TTestOsoba>();
        cel->SetNazwisko(QStringLiteral("C"));
        cel->SetUwagi(QStringLiteral("u"));
        // An empty exclusion list copies every field.
        cel->KopiujDaneOprocz(zrodlo.get(), {}, tryb);
        EXPECT_EQ(cel->Nazwisko(), QStringLiteral("Z"));
        // Under tkpZawsze, Uwagi is cleared because the source has no value for it. Under
        // tkpGdyZrodloNiepuste, the target keeps "u".
        EXPECT_EQ(cel->Uwagi(), tryb == tkpZawsze ? QString() : QStringLiteral("u"));
    }
}

TEST(CopyAllButListed, ListedFieldsByNumberOrNameStay)
{
    auto zrodlo = Nowy<TTestOsoba>();
    zrodlo->SetNazwisko(QStringLiteral("Z"));
    zrodlo->SetWiek(7);
    zrodlo->SetUwagi(QStringLiteral("zu"));
    zrodlo->SetSymbol(QByteArray("S"));
    auto cel = Nowy<TTestOsoba>();
    cel->SetNazwisko(QStringLiteral("C"));
    cel->SetWiek(5);
    cel->SetUwagi(QStringLiteral("cu"));
    // Exclusions may be a number or a name in either string type, and "NAZWISKO" and "symbol"
    // match regardless of letter case.
    cel->KopiujDaneOprocz(zrodlo.get(),
                          {TVarRec(int32_t(TTestOsoba::pWiek)), TVarRec(QStringLiteral("NAZWISKO")),
                           TVarRec(QByteArray("symbol"))},
                          tkpGdyZrodloNiepuste);
    EXPECT_EQ(cel->Nazwisko(), QStringLiteral("C"));
    EXPECT_EQ(cel->Wiek(), 5);
    // Symbol is excluded, so the source's "S" never reaches the target.
    EXPECT_EQ(cel->Symbol(), QByteArray());
    EXPECT_EQ(cel->Uwagi(), QStringLiteral("zu"));

    // Under tkpGdyCelPusty only the empty fields are filled.
    auto pusty = Nowy<TTestOsoba>();
    pusty->SetUwagi(QStringLiteral("pu"));
    // Under tkpGdyCelPusty, a field that already holds a value (Uwagi "pu") keeps it, and an empty
    // one (Wiek) is filled with 7.
    pusty->KopiujDaneOprocz(zrodlo.get(), {}, tkpGdyCelPusty);
    EXPECT_EQ(pusty->Uwagi(), QStringLiteral("pu"));
    EXPECT_EQ(pusty->Wiek(), 7);
}

TEST(CopyAllButListed, WrongElements)
{
    auto zrodlo = Nowy<TTestOsoba>();
    zrodlo->SetNazwisko(QStringLiteral("Z"));
    auto cel = Nowy<TTestOsoba>();
    // A dotted path is refused as an exclusion, and the message names the subfield after the dot.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { cel->KopiujDaneOprocz(zrodlo.get(), {TVarRec(QStringLiteral("Adres.Ulica"))}, tkpZawsze); }),
              U("KDO: Błędne podpole = \"Ulica\""));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { cel->KopiujDaneOprocz(zrodlo.get(), {TVarRec(true)}, tkpZawsze); }),
              U("KDO: Błędny typ indeksu"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { cel->KopiujDaneOprocz(cel.get(), {TVarRec(true)}, tkpZawsze); }), QString());
}

// ==== KopiujDaneKlas ====

TEST(CopyFieldsOfClasses, ExactlyTheFieldsTheClassDeclaresItself)
{
    auto zrodlo = Nowy<TTestPracownik>();
    zrodlo->SetNazwisko(QStringLiteral("Z"));
    zrodlo->SetStanowisko(QStringLiteral("dyr"));
    zrodlo->SetPensja(100.0);
    auto cel = Nowy<TTestPracownik>();
    cel->SetNazwisko(QStringLiteral("C"));
    cel->SetUwagi(QStringLiteral("cu"));
    // Only the fields TTestPracownik declares itself are copied; the inherited Nazwisko and Uwagi
    // keep the target's values.
    cel->KopiujDaneKlas(zrodlo.get(), {TTestPracownik::Class()});
    EXPECT_EQ(cel->Nazwisko(), QStringLiteral("C"));
    EXPECT_EQ(cel->Uwagi(), QStringLiteral("cu"));
    EXPECT_EQ(cel->Stanowisko(), QStringLiteral("dyr"));
    EXPECT_EQ(cel->Pensja(), 100.0);

    // The ancestor's fields: a source field without a value clears the target's.
    cel->KopiujDaneKlas(zrodlo.get(), {TTestOsoba::Class()});
    EXPECT_EQ(cel->Nazwisko(), QStringLiteral("Z"));
    EXPECT_EQ(cel->Uwagi(), QString());
    EXPECT_EQ(cel->Stanowisko(), QStringLiteral("dyr"));

    zrodlo->SetStanowisko(QString());
    // A nullptr in the class list is passed over. Stanowisko is copied as the empty string it now
    // holds, and Pensja, already 100, stays the same.
    cel->KopiujDaneKlas(zrodlo.get(), {TTestPracownik::Class(), nullptr});
    EXPECT_EQ(cel->Stanowisko(), QString());
    EXPECT_EQ(cel->Pensja(), 100.0);
}

TEST(CopyFieldsOfClasses, FieldsThisClassDoesNotDeclareAreSkipped)
{
    auto zrodlo = Nowy<TTestPracownik>();
    zrodlo->SetStanowisko(QStringLiteral("dyr"));
    auto osoba = Nowy<TTestOsoba>();
    osoba->KopiujDaneKlas(zrodlo.get(), {TTestPracownik::Class()});
    // The target lacks every field TTestPracownik declares, so nothing is set and OstUzywanePole
    // stays -1.
    EXPECT_EQ(osoba->OstUzywanePole(), -1);
}

// ==== PrzepiszDane ====

TEST(CopyAcross, IntegerIntoStringThroughTheVariantViews)
{
    auto zrodlo = Nowy<TTestOsoba>();
    zrodlo->SetWiek(42);
    zrodlo->SetKwota(1.5);
    auto cel = Nowy<TTestOsoba>();
    // The lists pair up by position: the first copies Wiek (number) into Nazwisko, and the second
    // copies Wiek (path) into Stopien.
    cel->PrzepiszDane(zrodlo.get(), {TVarRec(int32_t(TTestOsoba::pWiek)), TVarRec(QStringLiteral("Wiek"))},
                      {TVarRec(int32_t(TTestOsoba::pNazwisko)), TVarRec(QStringLiteral("Stopien"))}, tkpZawsze);
    EXPECT_EQ(cel->Nazwisko(), QStringLiteral("42"));
    EXPECT_TRUE(cel->MaWartosc(TTestOsoba::pNazwisko));
    EXPECT_EQ(cel->Stopien(), 42);
    // The target field is still a TPoleString, so the number is converted to text, 42 to "42",
    // rather than the field object being replaced.
    EXPECT_EQ(dynamic_cast<TPoleString*>(cel->IstniejacePole(TTestOsoba::pNazwisko))->Wartosc, QStringLiteral("42"));
}

TEST(CopyAcross, NestedObjectsOfRelatedClasses)
{
    auto zrodlo = Nowy<TTestUmowa>();
    zrodlo->Pracownik()->SetNazwisko(QStringLiteral("P"));
    zrodlo->Pracownik()->SetStanowisko(QStringLiteral("kier"));
    zrodlo->Strona()->SetNazwisko(QStringLiteral("S"));
    auto cel = Nowy<TTestUmowa>();
    cel->Klient()->SetNazwisko(QStringLiteral("stary"));
    cel->Klient()->SetRabat(0.5);
    cel->Pracownik()->SetStanowisko(QStringLiteral("x"));
    // Pracownik goes into Klient and Strona into Pracownik. Each pair copies only as far as the
    // classes of the two nested records allow.
    cel->PrzepiszDane(zrodlo.get(),
                      {TVarRec(int32_t(TTestUmowa::pPracownik)), TVarRec(int32_t(TTestUmowa::pStrona))},
                      {TVarRec(int32_t(TTestUmowa::pKlient)), TVarRec(int32_t(TTestUmowa::pPracownik))}, tkpZawsze);
    // A client is no kind of employee: only the common ancestor's fields.
    EXPECT_EQ(cel->Klient()->Nazwisko(), QStringLiteral("P"));
    EXPECT_FALSE(cel->Klient()->MaWartosc(19));
    // An employee is a kind of person: every field of the person.
    EXPECT_EQ(cel->Pracownik()->Nazwisko(), QStringLiteral("S"));
    // Strona has no Stanowisko, so the person copy clears the target's "x".
    EXPECT_EQ(cel->Pracownik()->Stanowisko(), QString());
}

TEST(CopyAcross, PathsAndWholeObjects)
{
    auto zrodlo = Nowy<TTestUmowa>();
    zrodlo->Strona()->SetNazwisko(QStringLiteral("S"));
    zrodlo->Strona()->SetWiek(30);
    auto cel = Nowy<TTestUmowa>();
    // A dotted source path feeds an 8-bit target name: Strona.Nazwisko ends up in Opis.
    cel->PrzepiszDane(zrodlo.get(), {TVarRec(QStringLiteral("Strona.Nazwisko"))}, {TVarRec(QByteArray("Opis"))},
                      tkpZawsze);
    EXPECT_EQ(cel->Opis(), QStringLiteral("S"));
    cel->PrzepiszDane(zrodlo.get(), {TVarRec::ShortString("Strona.Wiek")}, {TVarRec(QStringLiteral("Klient.Numer"))},
                      tkpZawsze);
    EXPECT_EQ(cel->Klient()->Numer(), 30);

    // -1 on the target side: the object itself copies the source item.
    auto osoba = Nowy<TTestOsoba>();
    osoba->SetUwagi(QStringLiteral("u"));
    // The source item is the whole Strona record, copied into the person object itself, so Uwagi,
    // which Strona lacks, is cleared.
    osoba->PrzepiszDane(zrodlo.get(), {TVarRec(QStringLiteral("Strona"))}, {TVarRec(-1)}, tkpZawsze);
    EXPECT_EQ(osoba->Nazwisko(), QStringLiteral("S"));
    EXPECT_EQ(osoba->Wiek(), 30);
    EXPECT_EQ(osoba->Uwagi(), QString());
}

struct RegulaPrzepisania {
    // Same shape as RegulaKopii, but the source field (Nr_Dok) and the target field (Uwagi)
    // differ, so these rules go through PrzepiszDane's pairing.
    const char* nazwa;
    TTrybKopiowaniaPol tryb;
    bool zrodloMa;
    bool celMa;
    const char* po;
};

class CopyAcrossRules : public ::testing::TestWithParam<RegulaPrzepisania> {};

TEST_P(CopyAcrossRules, SourceWithoutValueAndFullTarget)
{
    const RegulaPrzepisania& p = GetParam();
    auto zrodlo = Nowy<TTestOsoba>();
    zrodlo->SetNumer(int16_t(1));
    if (p.zrodloMa)
        zrodlo->SetNr_Dok(QStringLiteral("7"));
    auto cel = Nowy<TTestOsoba>();
    if (p.celMa)
        cel->SetUwagi(QStringLiteral("5"));
    // The copy goes from Nr_Dok by path into Uwagi by number. The source has Numer set but never
    // Uwagi, so only this pair can change Uwagi.
    cel->PrzepiszDane(zrodlo.get(), {TVarRec(QStringLiteral("Nr_Dok"))}, {TVarRec(int32_t(TTestOsoba::pUwagi))},
                      p.tryb);
    EXPECT_EQ(cel->Uwagi(), QString::fromLatin1(p.po));
    // An expected "" also means the value flag is clear, so "AlwaysClears" checks that the target
    // field has no value, not just empty text.
    EXPECT_EQ(cel->MaWartosc(TTestOsoba::pUwagi), *p.po != 0);
}

// Worked case: "EmptyTargetFilled" uses tkpGdyCelPusty with source "7" and an empty target, so the
// target becomes "7" and MaWartosc turns true.
INSTANTIATE_TEST_SUITE_P(
    Rules, CopyAcrossRules,
    ::testing::Values(RegulaPrzepisania{"AlwaysClears", tkpZawsze, false, true, ""},
                      RegulaPrzepisania{"NonEmptySourceLeaves", tkpGdyZrodloNiepuste, false, true, "5"},
                      RegulaPrzepisania{"EmptyTargetLeaves", tkpGdyCelPusty, false, true, "5"},
                      RegulaPrzepisania{"EmptyTargetNotOverwritten", tkpGdyCelPusty, true, true, "5"},
                      RegulaPrzepisania{"EmptyTargetFilled", tkpGdyCelPusty, true, false, "7"},
                      RegulaPrzepisania{"Copies", tkpGdyZrodloNiepuste, true, true, "7"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(CopyAcross, ReferencesFollowTheCopiedTargets)
{
    auto zrodlo = Nowy<TTestUmowa>();
    zrodlo->Pracownik()->SetNazwisko(QStringLiteral("P"));
    zrodlo->Strona()->SetSzef(zrodlo->Pracownik());
    zrodlo->SetOpiekun(zrodlo->Strona());

    auto oba = Nowy<TTestUmowa>();
    // Copying Pracownik and Strona together lets the Szef reference move from the source's
    // Pracownik to the target's own.
    oba->PrzepiszDane(zrodlo.get(), {TVarRec(int32_t(TTestUmowa::pPracownik)), TVarRec(int32_t(TTestUmowa::pStrona))},
                      {TVarRec(int32_t(TTestUmowa::pPracownik)), TVarRec(int32_t(TTestUmowa::pStrona))}, tkpZawsze);
    EXPECT_EQ(oba->Strona()->Szef(), oba->Pracownik());

    // A target that was not copied stays where it was.
    auto jeden = Nowy<TTestUmowa>();
    jeden->PrzepiszDane(zrodlo.get(), {TVarRec(int32_t(TTestUmowa::pStrona))}, {TVarRec(int32_t(TTestUmowa::pStrona))},
                        tkpZawsze);
    // Strona is copied without Pracownik, so Szef still points at the source's employee.
    EXPECT_EQ(jeden->Strona()->Szef(), zrodlo->Pracownik());
    zrodlo->Strona()->SetSzef(nullptr);
    jeden.reset();
}

TEST(CopyAcross, ShorterTargetListIsRefusedBeforeAnything)
{
    auto zrodlo = Nowy<TTestLiczonaBlokada>();
    zrodlo->SetNazwa(QStringLiteral("z"));
    auto cel = Nowy<TTestLiczonaBlokada>();
    // The target list is shorter than the source list, so the call is refused before any lock or
    // copy: LiczbaBlokad stays 0 and Nazwa stays empty.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { cel->PrzepiszDane(zrodlo.get(), {TVarRec(0), TVarRec(1)}, {TVarRec(0)}, tkpZawsze); }),
              QStringLiteral("PD: Błędny typ indeksu"));
    EXPECT_EQ(cel->LiczbaBlokad, 0);
    EXPECT_EQ(cel->Nazwa(), QString());
    // A longer target list is read only as far as the source list goes.
    cel->PrzepiszDane(zrodlo.get(), {TVarRec(0)}, {TVarRec(0), TVarRec(true)}, tkpZawsze);
    EXPECT_EQ(cel->Nazwa(), QStringLiteral("z"));
}

TEST(CopyAcross, WrongElementsRaiseAndEveryLockIsReleased)
{
    auto zrodlo = Nowy<TTestLiczonaBlokada>();
    zrodlo->SetNazwa(QStringLiteral("z"));
    auto cel = Nowy<TTestLiczonaBlokada>();
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] {
                  // The bad type is in the source list here and in the target list in the second
                  // call. In each case element 0 has already been copied when the exception comes.
                  cel->PrzepiszDane(zrodlo.get(), {TVarRec(0), TVarRec(2.5)}, {TVarRec(0), TVarRec(1)}, tkpZawsze);
              }),
              QStringLiteral("PD: Błędny typ indeksu"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] {
                  cel->PrzepiszDane(zrodlo.get(), {TVarRec(0), TVarRec(0)}, {TVarRec(0), TVarRec(2.5)}, tkpZawsze);
              }),
              QStringLiteral("PD: Błędny typ indeksu"));
    EXPECT_EQ(cel->Nazwa(), QStringLiteral("z"));
    // Neither record is left locked after the two failed calls.
    EXPECT_EQ(cel->Zablokowany, 0);
    EXPECT_EQ(zrodlo->Zablokowany, 0);
}

// ==== PrzepnijLubKopiuj ====

TEST(MoveFields, WholeObjectOfTheSameClassMovesEveryFieldObject)
{
    auto zrodlo = Nowy<TTestUmowa>();
    zrodlo->SetNumer(3);
    zrodlo->SetOpis(QStringLiteral("o"));
    zrodlo->Strona()->SetNazwisko(QStringLiteral("S"));
    zrodlo->Notatki()->Add(QStringLiteral("n"));
    zrodlo->Zalacznik()->SetOpis(QStringLiteral("z"));
    zrodlo->SetKwota(2.0);
    zrodlo->SetMaWartosc(TTestUmowa::pKwota, false);  // a field object without a value
    // The field object pointers are saved before the move, so later checks can compare them by
    // identity.
    std::vector<TPole*> przed(zrodlo->TablicaPol());

    auto cel = Nowy<TTestUmowa>();
    cel->Zalacznik()->SetOpis(QStringLiteral("stary"));
    cel->SetKwota(9.0);
    // Opiekun points into the target's own Strona. The source never had Opiekun, so the move must
    // clear it.
    cel->SetOpiekun(cel->Strona());
    TTestZliczaneZwolnienia::Zwolnione = 0;
    // With -1 on both sides, the whole records take part, and each source field object that holds
    // a value moves into the target.
    cel->PrzepnijLubKopiuj(zrodlo.get(), -1, -1);

    // One object was freed: the target's own attachment, which the moved one replaced. The
    // target's Strona is not freed, so the counter shows exactly one free.
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 1);  // the target's own attachment
    EXPECT_FALSE(zrodlo->PoleMaWartosc(-1));
    for (int16_t n : {TTestUmowa::pNumer, TTestUmowa::pOpis, TTestUmowa::pStrona, TTestUmowa::pNotatki,
                      TTestUmowa::pZalacznik}) {
        // The target now holds the source's field objects themselves, not copies, and each source
        // slot is left null.
        EXPECT_EQ(cel->IstniejacePole(n), przed[size_t(n)]) << n;
        EXPECT_EQ(zrodlo->IstniejacePole(n), nullptr) << n;
    }
    EXPECT_EQ(cel->Numer(), 3);
    EXPECT_EQ(cel->Opis(), QStringLiteral("o"));
    // Moved nested objects are now parented to the target.
    EXPECT_EQ(cel->Strona()->Rodzic(), cel.get());
    EXPECT_EQ(cel->Zalacznik()->Rodzic(), cel.get());
    EXPECT_EQ(cel->Zalacznik()->Opis(), QStringLiteral("z"));
    // The field without a value stays with the source and clears the target's.
    EXPECT_EQ(zrodlo->IstniejacePole(TTestUmowa::pKwota), przed[TTestUmowa::pKwota]);
    EXPECT_FALSE(cel->MaWartosc(TTestUmowa::pKwota));
    // Fields the source never had are cleared.
    EXPECT_FALSE(cel->MaWartosc(TTestUmowa::pOpiekun));
}

TEST(MoveFields, DifferentFieldClassesAreCopied)
{
    auto zrodlo = Nowy<TTestOsoba>();
    zrodlo->SetWiek(42);
    TPole* wiek = zrodlo->IstniejacePole(TTestOsoba::pWiek);
    auto cel = Nowy<TTestOsoba>();
    // Wiek is an integer field and Nazwisko a string field. A different field class means a copy:
    // "42" is written, and the source keeps both its object and its value.
    cel->PrzepnijLubKopiuj(zrodlo.get(), TTestOsoba::pWiek, TTestOsoba::pNazwisko);
    EXPECT_EQ(cel->Nazwisko(), QStringLiteral("42"));
    EXPECT_EQ(zrodlo->IstniejacePole(TTestOsoba::pWiek), wiek);
    EXPECT_EQ(zrodlo->Wiek(), 42);
}

TEST(MoveFields, SameFieldClassMovesWhenTheSourceHasAValue)
{
    auto zrodlo = Nowy<TTestOsoba>();
    zrodlo->SetNazwisko(QStringLiteral("N"));
    TPole* nazwisko = zrodlo->IstniejacePole(TTestOsoba::pNazwisko);
    auto cel = Nowy<TTestOsoba>();
    cel->SetNr_Dok(QStringLiteral("stary"));
    // Both fields are string fields, so the source's object itself moves: the target's slot gets
    // that pointer, and the source loses its object and its value.
    cel->PrzepnijLubKopiuj(zrodlo.get(), TTestOsoba::pNazwisko, TTestOsoba::pNr_Dok);
    EXPECT_EQ(cel->IstniejacePole(TTestOsoba::pNr_Dok), nazwisko);
    EXPECT_EQ(cel->Nr_Dok(), QStringLiteral("N"));
    EXPECT_TRUE(cel->MaWartosc(TTestOsoba::pNr_Dok));
    EXPECT_EQ(zrodlo->IstniejacePole(TTestOsoba::pNazwisko), nullptr);
    EXPECT_FALSE(zrodlo->MaWartosc(TTestOsoba::pNazwisko));

    // A field object without a value clears the target and stays where it is.
    zrodlo->SetUwagi(QStringLiteral("u"));
    zrodlo->SetMaWartosc(TTestOsoba::pUwagi, false);
    TPole* uwagi = zrodlo->IstniejacePole(TTestOsoba::pUwagi);
    // The source object has no value, so the target is cleared and the object stays with the
    // source.
    cel->PrzepnijLubKopiuj(zrodlo.get(), TTestOsoba::pUwagi, TTestOsoba::pNr_Dok);
    EXPECT_FALSE(cel->MaWartosc(TTestOsoba::pNr_Dok));
    EXPECT_EQ(zrodlo->IstniejacePole(TTestOsoba::pUwagi), uwagi);

    // No field object at all: the target is cleared.
    cel->SetNr_Dok(QStringLiteral("x"));
    // Symbol was never set in this source, so there is no field object, and the target value "x"
    // is cleared.
    cel->PrzepnijLubKopiuj(zrodlo.get(), TTestOsoba::pSymbol, TTestOsoba::pNr_Dok);
    EXPECT_FALSE(cel->MaWartosc(TTestOsoba::pNr_Dok));
}

TEST(MoveFields, NestedObjectsTakeOverAndAreTakenOver)
{
    auto osoba = Nowy<TTestOsoba>();
    osoba->Adres()->SetUlica(QStringLiteral("U"));
    TPole* ulica = osoba->Adres()->IstniejacePole(0);

    // A record takes over from the record in a field.
    auto adres = Nowy<TTestAdres>();
    // Target -1 means the address record itself takes over the field objects of the source's Adres
    // field.
    adres->PrzepnijLubKopiuj(osoba.get(), TTestOsoba::pAdres, -1);
    EXPECT_EQ(adres->IstniejacePole(0), ulica);
    EXPECT_EQ(adres->Ulica(), QStringLiteral("U"));
    // After the move, the source's nested address holds no value at all.
    EXPECT_FALSE(osoba->Adres()->PoleMaWartosc(-1));

    // A field takes over from a whole record.
    auto druga = Nowy<TTestOsoba>();
    // Source -1 means the whole address record hands its field objects to the Adres field of the
    // new person, which now parents them.
    druga->PrzepnijLubKopiuj(adres.get(), -1, TTestOsoba::pAdres);
    EXPECT_EQ(druga->Adres()->IstniejacePole(0), ulica);
    EXPECT_EQ(druga->Adres()->Rodzic(), druga.get());
    EXPECT_EQ(adres->IstniejacePole(0), nullptr);
}

TEST(MoveFields, ObjectsOfRelatedClassesMoveTheCommonFields)
{
    auto pracownik = Nowy<TTestPracownik>();
    pracownik->SetNazwisko(QStringLiteral("P"));
    pracownik->SetStanowisko(QStringLiteral("s"));
    auto klient = Nowy<TTestKlient>();
    klient->SetRabat(0.5);
    // A client and an employee share only their common ancestor's fields. Those move: Nazwisko
    // leaves the employee, Rabat is cleared, and Stanowisko stays behind.
    klient->PrzepnijLubKopiuj(pracownik.get(), -1, -1);
    EXPECT_EQ(klient->Nazwisko(), QStringLiteral("P"));
    EXPECT_EQ(klient->Rabat(), 0.0);
    EXPECT_FALSE(klient->MaWartosc(19));
    EXPECT_EQ(pracownik->Nazwisko(), QString());
    EXPECT_EQ(pracownik->Stanowisko(), QStringLiteral("s"));
}

TEST(MoveFields, OntoItselfNothingChanges)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(QStringLiteral("N"));
    o->Adres()->SetUlica(QStringLiteral("U"));
    TPole* nazwisko = o->IstniejacePole(TTestOsoba::pNazwisko);
    TPole* adres = o->IstniejacePole(TTestOsoba::pAdres);
    // Moving a field onto itself, a nested record onto itself and the whole record onto itself
    // keeps the same objects and values.
    o->PrzepnijLubKopiuj(o.get(), TTestOsoba::pNazwisko, TTestOsoba::pNazwisko);
    o->PrzepnijLubKopiuj(o.get(), TTestOsoba::pAdres, TTestOsoba::pAdres);
    o->PrzepnijLubKopiuj(o.get(), -1, -1);
    EXPECT_EQ(o->IstniejacePole(TTestOsoba::pNazwisko), nazwisko);
    EXPECT_EQ(o->IstniejacePole(TTestOsoba::pAdres), adres);
    EXPECT_EQ(o->Nazwisko(), QStringLiteral("N"));
    EXPECT_EQ(o->Adres()->Ulica(), QStringLiteral("U"));
    // The whole address record takes over from itself.
    o->Adres()->PrzepnijLubKopiuj(o.get(), TTestOsoba::pAdres, -1);
    EXPECT_EQ(o->Adres()->Ulica(), QStringLiteral("U"));

    // Within one record, between two fields.
    o->PrzepnijLubKopiuj(o.get(), TTestOsoba::pNazwisko, TTestOsoba::pUwagi);
    EXPECT_EQ(o->IstniejacePole(TTestOsoba::pUwagi), nazwisko);
    EXPECT_EQ(o->IstniejacePole(TTestOsoba::pNazwisko), nullptr);
}

struct BladPrzepiecia {
    // nazwa becomes the instance name, and the expected text in komunikat repeats the class, both
    // indexes and which side failed.
    const char* nazwa;
    int16_t skad;
    int16_t gdzie;
    const char* komunikat;
};

class MoveFieldErrors : public ::testing::TestWithParam<BladPrzepiecia> {};

TEST_P(MoveFieldErrors, Message)
{
    const BladPrzepiecia& p = GetParam();
    auto zrodlo = Nowy<TTestOsoba>();
    zrodlo->SetNazwisko(QStringLiteral("N"));
    auto cel = Nowy<TTestOsoba>();
    // The source has Nazwisko (field 0) set, so cases using field 0 get past the source check when
    // they reach the target check.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { cel->PrzepnijLubKopiuj(zrodlo.get(), p.skad, p.gdzie); }), U(p.komunikat));
}

// Worked case: (0, -1) fails on the source side because field 0 is a simple field and not a
// record, while (-1, 0) fails the same test on the target side.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveFieldErrors,
    ::testing::Values(
        BladPrzepiecia{"SourceBelowMinusOne", -2, 0,
                       "Błędne parametry TTestOsoba.PrzepnijLubKopiuj (TTestOsoba,-2,0) - pole źródłowe nie istnieje"},
        BladPrzepiecia{"SourceFieldIsNoRecord", 0, -1,
                       "Błędne parametry TTestOsoba.PrzepnijLubKopiuj (TTestOsoba,0,-1) - pole źródłowe nie dziedziczy "
                       "po TObiekt"},
        BladPrzepiecia{"TargetUndeclared", 0, 99,
                       "Błędne parametry TTestOsoba.PrzepnijLubKopiuj (TTestOsoba,0,99) - pole docelowe nie istnieje"},
        BladPrzepiecia{"TargetBelowMinusOne", 0, -3,
                       "Błędne parametry TTestOsoba.PrzepnijLubKopiuj (TTestOsoba,0,-3) - pole docelowe nie istnieje"},
        BladPrzepiecia{"WholeIntoUndeclared", -1, 99,
                       "Błędne parametry TTestOsoba.PrzepnijLubKopiuj (TTestOsoba,-1,99) - pole docelowe nie istnieje"},
        BladPrzepiecia{"WholeIntoSimpleField", -1, 0,
                       "Błędne parametry TTestOsoba.PrzepnijLubKopiuj (TTestOsoba,-1,0) - pole docelowe nie dziedziczy "
                       "po TObiekt"},
        BladPrzepiecia{"WholeBelowMinusOne", -1, -2,
                       "Błędne parametry TTestOsoba.PrzepnijLubKopiuj (TTestOsoba,-1,-2) - pole docelowe nie istnieje"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// ==== plugging ====

class PlugFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The contract gets an attachment "stary" for each test to replace, and FWpinany starts
        // with FWlasciciel as its parent.
        FUmowa = Nowy<TTestUmowa>();
        FUmowa->SetNumer(1);
        FUmowa->Zalacznik()->SetOpis(QStringLiteral("stary"));
        FWlasciciel = Nowy<TTestOsoba>();
        FWpinany.reset(NewObject<TTestZliczaneZwolnienia>(static_cast<TObiektBazowy*>(FWlasciciel.get())));
        FWpinany->SetOpis(QStringLiteral("nowy"));
        // The free counter is reset after setup, so each test counts only the frees its own calls
        // cause.
        TTestZliczaneZwolnienia::Zwolnione = 0;
    }

    Wlasny<TTestUmowa> FUmowa;
    Wlasny<TTestOsoba> FWlasciciel;
    // The object to plug in belongs to the fixture, so a test can check that it comes back to
    // FWlasciciel undamaged.
    Wlasny<TTestZliczaneZwolnienia> FWpinany;
};

TEST_F(PlugFields, TextWithAPluggedObjectFreesTheOldOneAndHandsThePluggedBack)
{
    // The call plugs FWpinany in, writes the text and unplugs it. The old attachment is freed on
    // the way, so the field is empty afterwards.
    const QString tekst = FUmowa->JakoStringPoWpieciu(TTestUmowa::pZalacznik, FWpinany.get(), false);
    EXPECT_TRUE(tekst.contains(QStringLiteral("Opis=\"nowy\""))) << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QStringLiteral("stary")));
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 1);
    EXPECT_EQ(FUmowa->IstniejacePole(TTestUmowa::pZalacznik), nullptr);
    EXPECT_FALSE(FUmowa->PoleMaWartosc(TTestUmowa::pZalacznik));
    EXPECT_EQ(FWpinany->Rodzic(), FWlasciciel.get());
    // After the text is made, the plugged object is back under its owner and registered as a
    // referrer again.
    EXPECT_TRUE(FWlasciciel->MaRefOd(FWpinany.get()));
    EXPECT_EQ(FWpinany->Opis(), QStringLiteral("nowy"));
}

TEST_F(PlugFields, PluggedSimpleFieldBelongsToTheCallerAgain)
{
    FUmowa->SetOpis(QStringLiteral("x"));
    Wlasny<TPoleString> opis(NewObject<TPoleString>());
    opis->Wartosc = QStringLiteral("abc");
    // The plugged simple field replaces Opis "x" for the write, and afterwards the slot is empty
    // and has no value, while the caller's object keeps "abc".
    const QByteArray tekst = FUmowa->JakoQVAnsiStringPoWpieciu(TTestUmowa::pOpis, opis.get(), false);
    EXPECT_TRUE(tekst.contains("Opis=\"abc\"")) << tekst.toStdString();
    EXPECT_EQ(FUmowa->IstniejacePole(TTestUmowa::pOpis), nullptr);
    EXPECT_FALSE(FUmowa->MaWartosc(TTestUmowa::pOpis));
    EXPECT_EQ(opis->Wartosc, QStringLiteral("abc"));
}

TEST_F(PlugFields, TheObjectAlreadyInTheFieldStaysThere)
{
    TTestZliczaneZwolnienia* wlasny = FUmowa->Zalacznik();
    // Plugging the object already in the field neither frees it nor changes its parent.
    const QString tekst = FUmowa->JakoStringPoWpieciu(TTestUmowa::pZalacznik, wlasny, false);
    EXPECT_TRUE(tekst.contains(QStringLiteral("stary")));
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 0);
    EXPECT_EQ(FUmowa->IstniejacePole(TTestUmowa::pZalacznik), wlasny);
    EXPECT_EQ(wlasny->Rodzic(), FUmowa.get());

    TObiektBazowy* poprzedni = nullptr;
    // WepnijPole reports the object's parent before plugging through poprzedni; here that is the
    // contract itself, so the slot is left unchanged.
    FUmowa->WepnijPole(TTestUmowa::pZalacznik, wlasny, poprzedni);
    EXPECT_EQ(poprzedni, FUmowa.get());
    EXPECT_EQ(FUmowa->IstniejacePole(TTestUmowa::pZalacznik), wlasny);
    EXPECT_EQ(wlasny->Opis(), QStringLiteral("stary"));
}

TEST_F(PlugFields, SeveralFieldsAtOnceAndTransientFields)
{
    Wlasny<TPoleString> opis(NewObject<TPoleString>());
    opis->Wartosc = QStringLiteral("abc");
    // There are three field numbers and two objects, so pKwota gets no object; the first two
    // objects go into Opis and Zalacznik by position.
    const QString tekst = FUmowa->JakoStringPoWpieciu({TTestUmowa::pOpis, TTestUmowa::pZalacznik, TTestUmowa::pKwota},
                                                       {opis.get(), FWpinany.get()}, false);
    EXPECT_TRUE(tekst.contains(QStringLiteral("Opis=\"abc\"")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("Opis=\"nowy\"")));
    EXPECT_EQ(FUmowa->IstniejacePole(TTestUmowa::pOpis), nullptr);
    EXPECT_EQ(FUmowa->IstniejacePole(TTestUmowa::pZalacznik), nullptr);
    EXPECT_EQ(FWpinany->Rodzic(), FWlasciciel.get());

    // A field the class does not write by default shows only with the transient fields.
    auto pracownik = Nowy<TTestPracownik>();
    Wlasny<TPoleDouble> pensja(NewObject<TPoleDouble>());
    pensja->Wartosc = 2.5;
    // The last argument decides whether transient fields are written. Pensja shows only when it is
    // true, and the same holds in both string forms.
    EXPECT_FALSE(pracownik->JakoQVAnsiStringPoWpieciu(TTestPracownik::pPensja, pensja.get(), false).contains("Pensja"));
    EXPECT_TRUE(pracownik->JakoQVAnsiStringPoWpieciu(TTestPracownik::pPensja, pensja.get(), true).contains("Pensja=2.5"));
    EXPECT_TRUE(pracownik->JakoStringPoWpieciu(TTestPracownik::pPensja, pensja.get(), true).contains(QStringLiteral("Pensja=2.5")));
}

TEST_F(PlugFields, FewerFieldsThanObjectsIsRefused)
{
    Wlasny<TPoleString> opis(NewObject<TPoleString>());
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] {
                  // One field for two objects is refused before anything is plugged, so the old
                  // attachment is neither freed nor replaced.
                  FUmowa->JakoStringPoWpieciu(std::vector<int16_t>{TTestUmowa::pOpis},
                                              std::vector<TPole*>{opis.get(), FWpinany.get()}, false);
              }),
              QStringLiteral("Błędne wywołanie TTestUmowa.WepnijPole"));
    EXPECT_EQ(FUmowa->Zalacznik()->Opis(), QStringLiteral("stary"));
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 0);
}

TEST_F(PlugFields, AFailedPlugUnplugsWhatWasPlugged)
{
    Wlasny<TPoleString> opis(NewObject<TPoleString>());
    bool wykonano = false;
    // Field -2 fails after Opis was plugged. The routine never runs, and the object already
    // plugged is taken out again.
    EXPECT_THROW(FUmowa->WykonajPoWpieciu({TTestUmowa::pOpis, int16_t(-2)}, {opis.get(), FWpinany.get()},
                                          [&] { wykonano = true; }),
                 QVException);
    EXPECT_FALSE(wykonano);
    EXPECT_EQ(FUmowa->IstniejacePole(TTestUmowa::pOpis), nullptr);
    EXPECT_EQ(FWpinany->Rodzic(), FWlasciciel.get());
}

TEST_F(PlugFields, RoutineRunsWithTheFieldPluggedIn)
{
    TPole* widziany = nullptr;
    // While the routine runs, the slot holds the plugged object, and the slot is empty again once
    // the call returns.
    FUmowa->WykonajPoWpieciu(TTestUmowa::pZalacznik, FWpinany.get(),
                             [&] { widziany = FUmowa->IstniejacePole(TTestUmowa::pZalacznik); });
    EXPECT_EQ(widziany, FWpinany.get());
    EXPECT_EQ(FUmowa->IstniejacePole(TTestUmowa::pZalacznik), nullptr);

    // A routine that raises: the field is unplugged all the same.
    EXPECT_THROW(FUmowa->WykonajPoWpieciu(TTestUmowa::pZalacznik, FWpinany.get(),
                                          [] { throw EConvertError(QStringLiteral("x")); }),
                 EConvertError);
    EXPECT_EQ(FUmowa->IstniejacePole(TTestUmowa::pZalacznik), nullptr);
    EXPECT_EQ(FWpinany->Rodzic(), FWlasciciel.get());
}

TEST_F(PlugFields, PlugAndUnplugDirectly)
{
    TObiektBazowy* poprzedni = nullptr;
    // poprzedni receives FWlasciciel, the earlier parent that WypnijPole needs to hand the object
    // back to. The old attachment is freed.
    FUmowa->WepnijPole(TTestUmowa::pZalacznik, FWpinany.get(), poprzedni);
    EXPECT_EQ(poprzedni, FWlasciciel.get());
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 1);
    EXPECT_EQ(FWpinany->Rodzic(), FUmowa.get());
    // While plugged, the object is parented to the contract and the earlier owner no longer lists
    // it as a referrer.
    EXPECT_FALSE(FWlasciciel->MaRefOd(FWpinany.get()));
    EXPECT_EQ(FUmowa->GetTekstowoWgSciezki(QStringLiteral("Zalacznik.Opis")), QStringLiteral("nowy"));

    // Unplugging returns the object and restores the parent passed in.
    EXPECT_EQ(FUmowa->WypnijPole(TTestUmowa::pZalacznik, poprzedni), FWpinany.get());
    EXPECT_EQ(FWpinany->Rodzic(), FWlasciciel.get());
    // An empty slot, a number past the fields (200) and -1 each unplug to nullptr without an
    // exception.
    EXPECT_EQ(FUmowa->WypnijPole(TTestUmowa::pZalacznik, nullptr), nullptr);
    EXPECT_EQ(FUmowa->WypnijPole(200, nullptr), nullptr);
    EXPECT_EQ(FUmowa->WypnijPole(-1, nullptr), nullptr);

    // A simple field takes its bit with it.
    Wlasny<TPoleInteger> numer(NewObject<TPoleInteger>());
    numer->Wartosc = 8;
    // Plugging a simple field also sets that field's value flag, and unplugging clears it again.
    FUmowa->WepnijPole(TTestUmowa::pNumer, numer.get(), poprzedni);
    EXPECT_EQ(FUmowa->Numer(), 8);
    EXPECT_TRUE(FUmowa->MaWartosc(TTestUmowa::pNumer));
    EXPECT_EQ(FUmowa->WypnijPole(TTestUmowa::pNumer, nullptr), numer.get());
    EXPECT_FALSE(FUmowa->MaWartosc(TTestUmowa::pNumer));
    // -1 names no field, so plugging into it raises QVException.
    EXPECT_THROW(FUmowa->WepnijPole(-1, numer.get(), poprzedni), QVException);
}

TEST_F(PlugFields, ParentLinkOfAnUnpluggedObjectIsClearedWhenTheParentGoes)
{
    TObiektBazowy* poprzedni = nullptr;
    FUmowa->WepnijPole(TTestUmowa::pZalacznik, FWpinany.get(), poprzedni);
    FUmowa->WypnijPole(TTestUmowa::pZalacznik, poprzedni);
    // Freeing the owner after the unplug leaves the plugged object with a null parent.
    FWlasciciel.reset();
    EXPECT_EQ(FWpinany->Rodzic(), nullptr);
}

// ==== whole-record copy ====

TEST(CopyWholeRecord, CloneCopiesEveryKindOfFieldAndMovesReferencesToTheCopies)
{
    auto zrodlo = Nowy<TTestUmowa>();
    zrodlo->SetNumer(5);
    zrodlo->SetOpis(QStringLiteral("o"));
    zrodlo->Strona()->SetNazwisko(QStringLiteral("S"));
    zrodlo->Strona()->Adres()->SetMiasto(QStringLiteral("M"));
    zrodlo->Notatki()->Add(QStringLiteral("a"));
    // The fields cover a simple field, a string, a nested record with its own nested record, a
    // string list, a number set and a reference.
    zrodlo->Numery()->DodajZakres(1, 3);
    zrodlo->SetOpiekun(zrodlo->Strona());

    Wlasny<TObiektBazowy> klon(zrodlo->KlonujObiekt(false));
    auto* kopia = dynamic_cast<TTestUmowa*>(klon.get());
    ASSERT_NE(kopia, nullptr);
    EXPECT_EQ(kopia->Numer(), 5);
    EXPECT_EQ(kopia->Opis(), QStringLiteral("o"));
    EXPECT_EQ(kopia->Strona()->Adres()->Miasto(), QStringLiteral("M"));
    EXPECT_NE(kopia->Strona(), zrodlo->Strona());
    EXPECT_EQ(kopia->Notatki()->Text(), QStringLiteral("a\r\n"));
    EXPECT_EQ(kopia->Numery()->JakoString(), QStringLiteral("1 2 3"));
    // The Opiekun reference moves to the clone's own Strona, while the source still points at its
    // own.
    EXPECT_EQ(kopia->Opiekun(), kopia->Strona());
    EXPECT_EQ(zrodlo->Opiekun(), zrodlo->Strona());
}

TEST(CopyWholeRecord, TargetFieldsBeyondTheSourceAreCleared)
{
    auto osoba = Nowy<TTestOsoba>();
    osoba->SetNazwisko(QStringLiteral("O"));
    auto pracownik = Nowy<TTestPracownik>();
    pracownik->SetStanowisko(QStringLiteral("s"));
    pracownik->SetUwagi(QStringLiteral("u"));
    // Copying from the ancestor class clears Uwagi and Stanowisko in the target, because the
    // source has no value for them.
    pracownik->KopiujDane(osoba.get(), nullptr);
    EXPECT_EQ(pracownik->Nazwisko(), QStringLiteral("O"));
    EXPECT_EQ(pracownik->Uwagi(), QString());
    EXPECT_EQ(pracownik->Stanowisko(), QString());

    // Fields the target class does not declare are skipped.
    pracownik->SetStanowisko(QStringLiteral("s"));
    osoba->KopiujDane(pracownik.get(), nullptr);
    // Stanowisko has no place in a TTestOsoba. OstUzywanePole stays at pNazwisko, so nothing past
    // the person fields is set.
    EXPECT_EQ(osoba->OstUzywanePole(), TTestOsoba::pNazwisko);
}

TEST(CopyWholeRecord, AncestorModeCopiesOnlyTheCommonFields)
{
    auto pracownik = Nowy<TTestPracownik>();
    pracownik->SetNazwisko(QStringLiteral("P"));
    pracownik->SetStanowisko(QStringLiteral("s"));
    auto klient = Nowy<TTestKlient>();
    klient->SetRabat(0.5);
    // KopiujDanePrzodkow copies only the fields of the nearest shared ancestor: Nazwisko comes
    // across and field 19 stays without a value.
    klient->KopiujDanePrzodkow(pracownik.get(), nullptr);
    EXPECT_EQ(klient->Nazwisko(), QStringLiteral("P"));
    EXPECT_FALSE(klient->MaWartosc(19));

    // Two extensions of one record: the fields of the record they extend.
    auto aneks = Nowy<TTestAneks>();
    aneks->SetUwagi(QStringLiteral("a"));
    auto korekta = Nowy<TTestKorekta>();
    korekta->SetOpis(QStringLiteral("k"));
    // The two extensions share the record they extend. Opis is copied, and Uwagi, which korekta
    // lacks, is cleared.
    aneks->KopiujDanePrzodkow(korekta.get(), nullptr);
    EXPECT_EQ(aneks->Opis(), QStringLiteral("k"));
    EXPECT_EQ(aneks->Uwagi(), QString());
}

TEST(CopyWholeRecord, SourceMustBeARecord)
{
    auto osoba = Nowy<TTestOsoba>();
    TPoleString tekst;
    // A TPoleString is no record, so both entry points refuse it, each with its own method name in
    // the message.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { osoba->WykonajKopiowanie(&tekst, nullptr); }),
              U("Błędne wywołanie TTestOsoba.WykonajKopiowanie"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { osoba->KopiujDaneOprocz(&tekst, {}, tkpZawsze); }),
              U("Błędne wywołanie TTestOsoba.KopiujDaneOprocz"));
}
