// Records: field declaration, lazy creation of field objects, has-value bits, typed
// accessors and the class-level field metadata.
#include "objectmodel/fields/date_fields.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/records/record.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "tests/objectmodel/test_records.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The message of the QVException that f raises (empty when it raises none).
// ---- a new object ----

struct OdczytZera {
    // Used only as the suffix of each generated test name, through the name generator passed to
    // INSTANTIATE_TEST_SUITE_P, so it must stay a valid gtest identifier.
    const char* nazwa;
    std::function<bool(TTestOsoba&)> zero;  // the reader gives the zero of its type
};

// Each parameter is run against a freshly made TTestOsoba, so no case sees state left by another.
class NewRecordReaders : public ::testing::TestWithParam<OdczytZera> {};

TEST_P(NewRecordReaders, GiveZeroAndCreateNothing)
{
    // Reading any accessor on an untouched record must give the zero of its type and must leave
    // the field store exactly as empty as it was before the read.
    auto o = Nowy<TTestOsoba>();
    EXPECT_TRUE(GetParam().zero(*o));
    // Number -1 asks about the record as a whole, so false here means no field anywhere gained a
    // value.
    EXPECT_FALSE(o->PoleMaWartosc(-1));
    // -1 is the highest used field number of a record with no field slots at all; a read that
    // created a slot would raise it.
    EXPECT_EQ(o->OstUzywanePole(), -1);
    EXPECT_TRUE(o->TablicaPol().empty());
    EXPECT_TRUE(o->BityMaWartosc().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Record, NewRecordReaders,
    ::testing::Values(
        OdczytZera{"String", [](TTestOsoba& o) { return o.Nazwisko().isEmpty(); }},
        OdczytZera{"WideString", [](TTestOsoba& o) { return o.Imie().isEmpty(); }},
        OdczytZera{"RawByteString", [](TTestOsoba& o) { return o.Symbol().isEmpty(); }},
        OdczytZera{"Boolean", [](TTestOsoba& o) { return !o.Aktywny(); }},
        OdczytZera{"Integer", [](TTestOsoba& o) { return o.Wiek() == 0; }},
        OdczytZera{"Byte", [](TTestOsoba& o) { return o.Stopien() == 0; }},
        OdczytZera{"Smallint", [](TTestOsoba& o) { return o.Numer() == 0; }},
        OdczytZera{"Word", [](TTestOsoba& o) { return o.Flagi() == 0; }},
        OdczytZera{"Cardinal", [](TTestOsoba& o) { return o.Licznik() == 0; }},
        OdczytZera{"Int64", [](TTestOsoba& o) { return o.Duzy() == 0; }},
        OdczytZera{"Double", [](TTestOsoba& o) { return o.Kwota() == 0.0; }},
        OdczytZera{"Date", [](TTestOsoba& o) { return o.Urodzony() == 0.0; }},
        OdczytZera{"Time", [](TTestOsoba& o) { return o.Godzina() == 0.0; }},
        OdczytZera{"DateTime", [](TTestOsoba& o) { return o.Chwila() == 0.0; }},
        OdczytZera{"Reference", [](TTestOsoba& o) { return o.Szef() == nullptr; }},
        OdczytZera{"Pointer", [](TTestOsoba& o) { return o.Znajomy() == nullptr; }},
        OdczytZera{"Views", [](TTestOsoba& o) {
                       // Mixes several field numbers (0, 4, 1, 3) and every view kind, so text,
                       // ANSI, wide, Variant, line and has-value reads are all shown to create
                       // nothing.
                       return o.GetTekstowo(0).isEmpty() && o.GetTekstowoAnsi(4).isEmpty() &&
                              o.GetTekstowoWide(1).isEmpty() && VarIsEmpty(o.GetVariantowo(4)) &&
                              o.GetLiniaPola(0, 1).isEmpty() && !o.MaWartosc(3);
                   }}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// ---- typed writes ----

struct ZapisTypowany {
    const char* nazwa;
    // The number the write must create a slot for; because the record starts empty, it must also
    // become OstUzywanePole after the single write.
    int16_t nr;
    std::function<void(TTestOsoba&)> zapisz;
    std::function<bool(TTestOsoba&)> odczyt;  // reads back what was written
    // Kept as a function and called inside the test body, where it is compared with ClassType() of
    // the created field object.
    const TClassDescriptor* (*klasa)();        // field class created
};

class TypedWrite : public ::testing::TestWithParam<ZapisTypowany> {};

// One typed write on an empty record must create a field object of exactly the declared class, set
// both its own bit and the whole-record flag, and read back unchanged.
TEST_P(TypedWrite, CreatesTheFieldSetsTheBitAndReadsBack)
{
    const ZapisTypowany& p = GetParam();
    auto o = Nowy<TTestOsoba>();
    p.zapisz(*o);
    // ASSERT rather than EXPECT, so the next line never dereferences a null field.
    ASSERT_NE(o->IstniejacePole(p.nr), nullptr);
    EXPECT_EQ(o->IstniejacePole(p.nr)->ClassType(), p.klasa());
    EXPECT_TRUE(o->PoleMaWartosc(p.nr));
    EXPECT_TRUE(o->PoleMaWartosc(-1));
    EXPECT_TRUE(p.odczyt(*o));
    EXPECT_EQ(o->OstUzywanePole(), p.nr);
}

// The rows include zero and false, which must still set the bit, and type extremes such as
// INT32_MIN, 255, -32768, 65535, 4294967295 and INT64_MIN, which must round-trip without clipping.
INSTANTIATE_TEST_SUITE_P(
    Record, TypedWrite,
    ::testing::Values(
        ZapisTypowany{"String", 0, [](TTestOsoba& o) { o.SetNazwisko(U("Żółw")); },
                      [](TTestOsoba& o) { return o.Nazwisko() == U("Żółw"); },
                      []() -> const TClassDescriptor* { return TPoleString::Class(); }},
        ZapisTypowany{"WideString", 1, [](TTestOsoba& o) { o.SetImie(U("Łucja")); },
                      [](TTestOsoba& o) { return o.Imie() == U("Łucja"); },
                      []() -> const TClassDescriptor* { return TPoleWideString::Class(); }},
        ZapisTypowany{"RawByteString", 2, [](TTestOsoba& o) { o.SetSymbol(QByteArray("\xB9\x01", 2)); },
                      [](TTestOsoba& o) { return o.Symbol() == QByteArray("\xB9\x01", 2); },
                      []() -> const TClassDescriptor* { return TPoleRawByteString::Class(); }},
        ZapisTypowany{"BooleanFalse", 3, [](TTestOsoba& o) { o.SetAktywny(0); },
                      [](TTestOsoba& o) { return !o.Aktywny(); },
                      []() -> const TClassDescriptor* { return TPoleBoolean::Class(); }},
        ZapisTypowany{"BooleanTrue", 3, [](TTestOsoba& o) { o.SetAktywny(1); },
                      [](TTestOsoba& o) { return o.Aktywny(); },
                      []() -> const TClassDescriptor* { return TPoleBoolean::Class(); }},
        ZapisTypowany{"IntegerZero", 4, [](TTestOsoba& o) { o.SetWiek(0); },
                      [](TTestOsoba& o) { return o.Wiek() == 0; },
                      []() -> const TClassDescriptor* { return TPoleInteger::Class(); }},
        ZapisTypowany{"IntegerMin", 4, [](TTestOsoba& o) { o.SetWiek(INT32_MIN); },
                      [](TTestOsoba& o) { return o.Wiek() == INT32_MIN; },
                      []() -> const TClassDescriptor* { return TPoleInteger::Class(); }},
        ZapisTypowany{"Byte", 5, [](TTestOsoba& o) { o.SetStopien(uint8_t(255)); },
                      [](TTestOsoba& o) { return o.Stopien() == 255; },
                      []() -> const TClassDescriptor* { return TPoleByte::Class(); }},
        ZapisTypowany{"Smallint", 6, [](TTestOsoba& o) { o.SetNumer(int16_t(-32768)); },
                      [](TTestOsoba& o) { return o.Numer() == -32768; },
                      []() -> const TClassDescriptor* { return TPoleSmallint::Class(); }},
        ZapisTypowany{"Word", 7, [](TTestOsoba& o) { o.SetFlagi(uint16_t(65535)); },
                      [](TTestOsoba& o) { return o.Flagi() == 65535; },
                      []() -> const TClassDescriptor* { return TPoleWord::Class(); }},
        ZapisTypowany{"Cardinal", 8, [](TTestOsoba& o) { o.SetLicznik(uint32_t(4294967295u)); },
                      [](TTestOsoba& o) { return o.Licznik() == 4294967295u; },
                      []() -> const TClassDescriptor* { return TPoleCardinal::Class(); }},
        ZapisTypowany{"Int64", 9, [](TTestOsoba& o) { o.SetDuzy(int64_t(INT64_MIN)); },
                      [](TTestOsoba& o) { return o.Duzy() == INT64_MIN; },
                      []() -> const TClassDescriptor* { return TPoleInt64::Class(); }},
        ZapisTypowany{"Double", 10, [](TTestOsoba& o) { o.SetKwota(-0.1); },
                      [](TTestOsoba& o) { return o.Kwota() == -0.1; },
                      []() -> const TClassDescriptor* { return TPoleDouble::Class(); }},
        // The writer stores all eight bytes, also into a date field.
        ZapisTypowany{"DateKeepsFraction", 11, [](TTestOsoba& o) { o.SetUrodzony(45000.75); },
                      [](TTestOsoba& o) { return o.Urodzony() == 45000.75; },
                      []() -> const TClassDescriptor* { return TPoleDate::Class(); }},
        ZapisTypowany{"TimeKeepsDays", 12, [](TTestOsoba& o) { o.SetGodzina(2.5); },
                      [](TTestOsoba& o) { return o.Godzina() == 2.5; },
                      []() -> const TClassDescriptor* { return TPoleTime::Class(); }},
        ZapisTypowany{"DateTime", 13, [](TTestOsoba& o) { o.SetChwila(-1.25); },
                      [](TTestOsoba& o) { return o.Chwila() == -1.25; },
                      []() -> const TClassDescriptor* { return TPoleDateTime::Class(); }}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// ---- the edge cases of the field store ----

TEST(Record, WritingField9FirstGrowsBothArrays)
{
    auto o = Nowy<TTestOsoba>();
    // Field 9 is written with no lower field present, so both arrays have to grow to cover it at
    // once.
    o->SetDuzy(int64_t(7));
    // The slot array holds fields 0 to 9, which makes 10 entries; the nine lower slots stay null
    // because no object is created for them.
    ASSERT_EQ(o->TablicaPol().size(), 10u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(o->TablicaPol()[i], nullptr) << i;
    EXPECT_NE(o->TablicaPol()[9], nullptr);
    // Bit 9 lies in byte 9 / 8 = 1 at position 9 % 8 = 1, so the bit array is two bytes long: byte
    // 0 is 0 and byte 1 is 1 << 1 = 2.
    ASSERT_EQ(o->BityMaWartosc().size(), 2u);
    EXPECT_EQ(o->BityMaWartosc()[0], 0);
    EXPECT_EQ(o->BityMaWartosc()[1], 2);
}

TEST(Record, EmptyStringCreatesNoFieldEmptyWideStringDoes)
{
    // The two text kinds differ: an empty String write creates no slot, while an empty WideString
    // write creates the field object but leaves its bit clear.
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(QString());
    EXPECT_EQ(o->OstUzywanePole(), -1);
    o->SetImie(QString());
    ASSERT_NE(o->IstniejacePole(TTestOsoba::pImie), nullptr);
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pImie));
    // The wide field object exists, yet the whole record still reports no value, because the
    // whole-record flag comes from the bits.
    EXPECT_FALSE(o->PoleMaWartosc(-1));
}

TEST(Record, EmptyTextClearsAnEarlierValue)
{
    // Writing an empty text after a real one must clear the bit, and the reader must then give
    // empty text, for both String and RawByteString.
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(QStringLiteral("Nowak"));
    o->SetSymbol(QByteArray("AB"));
    o->SetNazwisko(QString());
    o->SetSymbol(QByteArray());
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pNazwisko));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pSymbol));
    EXPECT_TRUE(o->Nazwisko().isEmpty());
    EXPECT_TRUE(o->Symbol().isEmpty());
}

TEST(Record, ZeroIsAValueUntilTheStateIsCleared)
{
    auto o = Nowy<TTestOsoba>();
    // Zero counts as a value because the write itself sets the bit, whatever number is written.
    o->SetWiek(0);
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pWiek));
    o->SetWiek(41);
    // The value 41 is still stored, but once the bit is cleared the reader gives 0, so readers
    // follow the bit and not the stored number.
    o->UstawMaWartoscPola(TTestOsoba::pWiek, false);
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pWiek));
    EXPECT_EQ(o->Wiek(), 0);
    // The field object stays; only its value is cleared.
    EXPECT_NE(o->IstniejacePole(TTestOsoba::pWiek), nullptr);
}

TEST(Record, BooleanAboveOneIsRefusedAndChangesNothing)
{
    // Only 0 and 1 are accepted; 2 is refused with a message that names the bad value.
    auto o = Nowy<TTestOsoba>();
    o->SetAktywny(1);
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->SetAktywny(2); }), U("błędna wartość boolean = 2"));
    // The earlier true value and its bit survive the refused write.
    EXPECT_TRUE(o->Aktywny());
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pAktywny));

    auto nowy = Nowy<TTestOsoba>();
    EXPECT_THROW(nowy->SetAktywny(2), QVException);
    // On a fresh record the refusal creates no slot, so the check runs before the field is made.
    EXPECT_EQ(nowy->OstUzywanePole(), -1);
}

TEST(Record, BooleanRefusalTakesNoLock)
{
    // The value check comes before any locking, so the refused -1 leaves the counter LiczbaBlokad
    // at 0 and creates no field.
    auto b = Nowy<TTestLiczonaBlokada>();
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { b->SetPoleBoolean(0, -1); }), U("błędna wartość boolean = -1"));
    EXPECT_EQ(b->LiczbaBlokad, 0);
    EXPECT_EQ(b->OstUzywanePole(), -1);
}

TEST(Record, GetPolaOfAnUndeclaredNumberRaisesAndMinusOneIsNil)
{
    auto o = Nowy<TTestOsoba>();
    // An undeclared number raises an error naming the class and the number; the text after "w" is
    // the object path, empty for a top-level record, and no slot is created.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->GetPola(25); }), U("TTestOsoba: Błędny nr pola = 25 w "));
    EXPECT_EQ(o->OstUzywanePole(), -1);
    // Negative numbers are not an error here: GetPola gives nullptr for -1 and -7, and
    // ZapewnijPoleNr(-1, true) reports false.
    EXPECT_EQ(o->GetPola(-1), nullptr);
    EXPECT_EQ(o->GetPola(-7), nullptr);
    EXPECT_FALSE(o->ZapewnijPoleNr(-1, true));
}

TEST(Record, BadFieldNumberMessageNamesThePath)
{
    auto o = Nowy<TTestOsoba>();
    TTestAdres* adres = o->Adres();
    ASSERT_NE(adres, nullptr);
    // For a nested object the message ends with its path from the parent record, here "Adres".
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { adres->GetPola(3); }), U("TTestAdres: Błędny nr pola = 3 w Adres"));
}

TEST(Record, ClassNameWithoutFirstLetterNamesTheWhole)
{
    // Asked for -1, NazwaPolaNr gives the class name without its first letter, so "TObiekt"
    // becomes "Obiekt"; other negatives and numbers past the last field give empty text.
    EXPECT_EQ(TObiekt::Class()->NazwaPolaNr(-1), QStringLiteral("Obiekt"));
    EXPECT_EQ(TTestOsoba::Class()->NazwaPolaNr(-1), QStringLiteral("TestOsoba"));
    EXPECT_EQ(TTestOsoba::Class()->NazwaPolaNr(-2), QString());
    EXPECT_EQ(TTestOsoba::Class()->NazwaPolaNr(40), QString());
}

TEST(Record, NestedObjectWithAValueGivesTheWholeAValue)
{
    auto o = Nowy<TTestOsoba>();
    // Calling Adres() makes the nested object available, but the record gains no value until a
    // field inside it is written.
    TTestAdres* adres = o->Adres();
    EXPECT_FALSE(o->PoleMaWartosc(-1));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pAdres));
    adres->SetMiasto(QStringLiteral("Gdańsk"));
    // A value inside the nested object makes both its field and the whole record report a value.
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pAdres));
    EXPECT_TRUE(o->PoleMaWartosc(-1));
    // An object field carries no bit.
    EXPECT_TRUE(o->BityMaWartosc().empty());
    // Setting the flag on an object field explicitly still adds no bit, because object fields take
    // their state from their own contents.
    o->UstawMaWartoscPola(TTestOsoba::pAdres, true);
    EXPECT_TRUE(o->BityMaWartosc().empty());
}

TEST(Record, NestedObjectHasTheRecordAsParentButIsNoBackReference)
{
    auto o = Nowy<TTestOsoba>();
    TTestAdres* adres = o->Adres();
    // The nested object has the record as Rodzic but is not entered in the record's reference
    // list, and the record can map it back to pAdres.
    EXPECT_EQ(adres->Rodzic(), o.get());
    EXPECT_FALSE(o->MaRefOd(adres));
    EXPECT_FALSE(o->MaJakiesRef());
    EXPECT_EQ(o->NrTegoPola(adres), TTestOsoba::pAdres);
    EXPECT_EQ(adres->DajSciezkeDoSiebie(), QStringLiteral("Adres"));
}

// ---- has-value bits ----

TEST(Record, BitsLeastSignificantFirst)
{
    // Each case lists the field numbers to mark and the bytes expected: bit n goes to byte n / 8
    // under mask 1 << (n % 8), and the array ends at the highest byte touched.
    struct Przypadek {
        std::vector<int16_t> ustaw;
        std::vector<uint8_t> bajty;
    };
    // For example 18 gives byte 2 with mask 1 << 2 = 0x04, so three bytes; {3, 4, 5} gives 0x08 |
    // 0x10 | 0x20 = 0x38 in one byte.
    const Przypadek przypadki[] = {
        {{0}, {0x01}},
        {{7}, {0x80}},
        {{8}, {0x00, 0x01}},
        {{0, 9}, {0x01, 0x02}},
        {{18}, {0x00, 0x00, 0x04}},
        {{3, 4, 5}, {0x38}},
    };
    for (const Przypadek& p : przypadki) {
        auto o = Nowy<TTestOsoba>();
        for (int16_t n : p.ustaw)
            o->UstawMaWartoscPola(n, true);
        EXPECT_EQ(o->BityMaWartosc(), p.bajty);
        // A bit without a field object does not make a value.
        for (int16_t n : p.ustaw)
            EXPECT_FALSE(o->PoleMaWartosc(n)) << n;
        // The whole counts any bit.
        EXPECT_TRUE(o->PoleMaWartosc(-1));
    }
}

TEST(Record, ClearingABitBeyondTheArrayChangesNothing)
{
    auto o = Nowy<TTestOsoba>();
    // Wiek is field 4, so its bit gives the single byte 0x10.
    o->SetWiek(1);
    // Clearing bit 17, which lies past the one-byte array, neither grows nor changes the array.
    o->UstawMaWartoscPola(17, false);
    EXPECT_EQ(o->BityMaWartosc(), (std::vector<uint8_t>{0x10}));
    // A negative number other than -1 is ignored both when setting and when clearing, and it never
    // reports a value.
    o->UstawMaWartoscPola(-5, true);
    o->UstawMaWartoscPola(-5, false);
    EXPECT_EQ(o->BityMaWartosc(), (std::vector<uint8_t>{0x10}));
    EXPECT_FALSE(o->PoleMaWartosc(-5));
}

TEST(Record, MinusOneClearsTheWholeObject)
{
    // Run with both flag values to show that for -1 the flag does not matter: the whole object is
    // emptied either way.
    for (bool ma : {false, true}) {
        auto o = Nowy<TTestOsoba>();
        o->SetWiek(3);
        o->Adres()->SetUlica(QStringLiteral("Długa"));
        // The nested Adres with a street set loses its value too, since the whole-record flag is
        // false afterwards.
        o->UstawMaWartoscPola(-1, ma);
        EXPECT_EQ(o->OstUzywanePole(), -1) << ma;
        EXPECT_TRUE(o->BityMaWartosc().empty()) << ma;
        EXPECT_FALSE(o->PoleMaWartosc(-1)) << ma;
    }
}

TEST(Record, ValueToWriteFollowsTheClassAndNestedObjects)
{
    // TTestPracownik marks Pensja as not saved, so it has a value but nothing to write.
    auto p = Nowy<TTestPracownik>();
    EXPECT_FALSE(p->PoleMaWartoscDoZapisu(-1));
    p->SetPensja(5000.0);
    EXPECT_TRUE(p->PoleMaWartosc(TTestPracownik::pPensja));
    EXPECT_FALSE(p->PoleMaWartoscDoZapisu(TTestPracownik::pPensja));
    EXPECT_FALSE(p->PoleMaWartoscDoZapisu(-1));
    // SaJakiesDane(-1) agrees: a value held only in an unsaved field does not count.
    EXPECT_FALSE(p->SaJakiesDane(-1));
    p->Adres()->SetKod(QStringLiteral("80-001"));
    // A saved field inside the nested Adres is enough for both the Adres field and the whole
    // record to have something to write.
    EXPECT_TRUE(p->PoleMaWartoscDoZapisu(TTestOsoba::pAdres));
    EXPECT_TRUE(p->PoleMaWartoscDoZapisu(-1));
}

// ---- hooks and locks ----

TEST(Record, HooksRunInsideTheLockAfterTheChange)
{
    // Three writes give five events in this fixed order: the ones before and after each change,
    // with the empty-name write logging one entry ending in N where the others end in T.
    auto o = Nowy<TTestLiczonaBlokada>();
    o->SetIlosc(5);
    o->SetNazwa(QString());
    o->SetNazwa(QStringLiteral("a"));
    EXPECT_EQ(o->Zdarzenia, (std::vector<QString>{QStringLiteral("U1:1"), QStringLiteral("Z1:1:T"),
                                                  QStringLiteral("Z0:1:N"), QStringLiteral("U0:1"),
                                                  QStringLiteral("Z0:1:T")}));
    // Zablokowany back at 0 shows every lock taken by the three writes was released.
    EXPECT_EQ(o->Zablokowany, 0);
}

TEST(Record, EveryAccessorReleasesItsLockAlsoWhenItRaises)
{
    auto o = Nowy<TTestLiczonaBlokada>();
    // Each step fails in a different accessor path: an undeclared number, text that is not a
    // number, a Variant that is not a number, a line of an undeclared field, a typed undeclared
    // write and a negative number.
    const std::vector<std::pair<const char*, std::function<void()>>> kroki = {
        {"GetPola undeclared", [&] { o->GetPola(9); }},
        {"SetTekstowo not a number", [&] { o->SetTekstowo(1, QStringLiteral("abc")); }},
        {"SetVariantowo not a number", [&] { o->SetVariantowo(1, Variant(QStringLiteral("x"))); }},
        {"SetLiniaPola undeclared", [&] { o->SetLiniaPola(9, 1, QStringLiteral("x")); }},
        {"SetPoleInteger undeclared", [&] { o->SetPoleInteger(9, 1); }},
        {"SetPoleString negative", [&] { o->SetPoleString(-3, QStringLiteral("x")); }},
    };
    for (const auto& [nazwa, krok] : kroki) {
        EXPECT_ANY_THROW(krok()) << nazwa;
        // Checked after each throw, so a single leaked lock is tied to the step that leaked it.
        EXPECT_EQ(o->Zablokowany, 0) << nazwa;
    }
    // At least one step took a lock before raising, so the release checks above are not empty.
    EXPECT_GT(o->LiczbaBlokad, 0);
}

// ---- direct replacement ----

TEST(Record, ReplacingWithTheObjectAlreadyThereIsANoOp)
{
    // Zwolnione is a static counter shared by every test, so it is reset before counting.
    TTestZliczaneZwolnienia::Zwolnione = 0;
    auto o = Nowy<TTestOsoba>();
    o->SetWiek(4);
    TPole* wiek = o->IstniejacePole(TTestOsoba::pWiek);
    // Passing the object that is already in the slot changes nothing, even with the free flag set,
    // so the value 4 and its bit stay.
    o->ZastapObiektPola(TTestOsoba::pWiek, wiek, true);
    EXPECT_EQ(o->IstniejacePole(TTestOsoba::pWiek), wiek);
    EXPECT_EQ(o->Wiek(), 4);
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pWiek));

    auto r = Nowy<TTestOsoba>();
    auto* dziecko = static_cast<TTestZliczaneZwolnienia*>(TTestZliczaneZwolnienia::Class()->Create(nullptr));
    r->ZastapObiektPola(TTestOsoba::pAdres, dziecko, true);
    // The same child set twice is neither freed nor moved; it is freed exactly once, when its
    // owning record r is destroyed.
    r->ZastapObiektPola(TTestOsoba::pAdres, dziecko, true);
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 0);
    EXPECT_EQ(dziecko->Rodzic(), r.get());
    r.reset();
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 1);
}

TEST(Record, ReplacingFreesTheOldObjectOnlyWhenAsked)
{
    TTestZliczaneZwolnienia::Zwolnione = 0;
    auto o = Nowy<TTestOsoba>();
    auto* pierwszy = static_cast<TTestZliczaneZwolnienia*>(TTestZliczaneZwolnienia::Class()->Create(nullptr));
    auto* drugi = static_cast<TTestZliczaneZwolnienia*>(TTestZliczaneZwolnienia::Class()->Create(nullptr));
    auto* trzeci = static_cast<TTestZliczaneZwolnienia*>(TTestZliczaneZwolnienia::Class()->Create(nullptr));
    // The flag decides whether the outgoing object is freed. The slot is empty when pierwszy goes
    // in, and drugi replaces it with the flag false, so pierwszy is not freed.
    o->ZastapObiektPola(TTestOsoba::pAdres, pierwszy, true);
    o->ZastapObiektPola(TTestOsoba::pAdres, drugi, false);
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 0);
    // This time drugi is the outgoing object and the flag is true, so the count becomes 1.
    // pierwszy is still live and is freed by hand below.
    o->ZastapObiektPola(TTestOsoba::pAdres, trzeci, true);
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 1);  // drugi
    FreeObject(pierwszy);
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 2);
}

TEST(Record, ReplacementSetsBitsAndParents)
{
    auto o = Nowy<TTestOsoba>();
    // A field object built outside the record carries its own value; once installed, its value
    // decides the bit.
    auto* liczba = static_cast<TPoleInteger*>(TPoleInteger::Class()->Create(nullptr));
    liczba->Wartosc = 12;
    o->ZastapObiektPola(TTestOsoba::pWiek, liczba, true);
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pWiek));
    EXPECT_EQ(o->Wiek(), 12);
    // Replacing with nullptr empties the slot and clears the bit.
    o->ZastapObiektPola(TTestOsoba::pWiek, nullptr, true);
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pWiek));
    EXPECT_EQ(o->IstniejacePole(TTestOsoba::pWiek), nullptr);

    // An object taken from another parent leaves that parent's list.
    auto inny = Nowy<TTestOsoba>();
    // adres starts with inny as its parent, so it is on inny's reference list.
    auto* adres = NewObject<TTestAdres>(static_cast<TObiektBazowy*>(inny.get()));
    EXPECT_TRUE(inny->MaRefOd(adres));
    // Installing it moves the parent to o and takes it off inny's list; o does not list it either,
    // like any nested field object.
    o->ZastapObiektPola(TTestOsoba::pAdres, adres, true);
    EXPECT_EQ(adres->Rodzic(), o.get());
    EXPECT_FALSE(inny->MaRefOd(adres));
    EXPECT_FALSE(o->MaRefOd(adres));
}

TEST(Record, ReplacingANegativeNumberRaisesBeforeAnythingChanges)
{
    auto o = Nowy<TTestOsoba>();
    o->SetWiek(4);
    auto* liczba = static_cast<TPoleInteger*>(TPoleInteger::Class()->Create(nullptr));
    // The negative number is refused before the slot or bits are touched, so Wiek and
    // OstUzywanePole stay as they were.
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->ZastapObiektPola(-1, liczba, true); }),
              U("TTestOsoba: Błędny nr pola = -1 w "));
    EXPECT_EQ(o->Wiek(), 4);
    EXPECT_EQ(o->OstUzywanePole(), TTestOsoba::pWiek);
    // The refused object was never taken by the record, so the test frees it itself.
    FreeObject(liczba);
}

// ---- references and pointers ----

TEST(Record, ReferenceKeepsTheTargetsBackReferences)
{
    auto o = Nowy<TTestOsoba>();
    auto a = Nowy<TTestOsoba>();
    auto b = Nowy<TTestOsoba>();
    o->SetSzef(a.get());
    TPole* pole = o->IstniejacePole(TTestOsoba::pSzef);
    ASSERT_NE(pole, nullptr);
    // A reference field registers itself, the field object and not the record, on its target's
    // reference list.
    EXPECT_TRUE(a->MaRefOd(pole));
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pSzef));

    o->SetSzef(a.get());  // the same target again: the list ends as it was
    // Setting the same target again must not add a second registration.
    EXPECT_EQ(a->ListaRef().size(), 1u);

    // Switching the target moves the registration from a to b.
    o->SetSzef(b.get());
    EXPECT_FALSE(a->MaRefOd(pole));
    EXPECT_TRUE(b->MaRefOd(pole));
    EXPECT_EQ(o->Szef(), b.get());

    // A null target drops the registration and clears the bit; the field object itself stays.
    o->SetSzef(static_cast<TObiektBazowy*>(nullptr));
    EXPECT_FALSE(b->MaRefOd(pole));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pSzef));
    EXPECT_EQ(o->Szef(), nullptr);
}

TEST(Record, DestroyingTheTargetClearsTheReference)
{
    auto o = Nowy<TTestOsoba>();
    auto a = Nowy<TTestOsoba>();
    o->SetSzef(a.get());
    // Destroying the target nulls the reference, through the registration on the target's list.
    a.reset();
    EXPECT_EQ(o->Szef(), nullptr);
}

TEST(Record, NilPointerCreatesNoField)
{
    auto o = Nowy<TTestOsoba>();
    // Null written to an empty pointer field or reference field creates no slot.
    o->SetZnajomy(static_cast<TObiektBazowy*>(nullptr));
    o->SetSzef(static_cast<TObiektBazowy*>(nullptr));
    EXPECT_EQ(o->OstUzywanePole(), -1);
    auto a = Nowy<TTestOsoba>();
    o->SetZnajomy(a.get());
    EXPECT_EQ(o->Znajomy(), a.get());
    // A pointer field keeps the address only and does not register on the target, unlike a
    // reference field.
    EXPECT_FALSE(a->MaJakiesRef());  // a plain pointer does not register
    o->SetZnajomy(static_cast<TObiektBazowy*>(nullptr));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pZnajomy));
    EXPECT_EQ(o->Znajomy(), nullptr);
}

// ---- class-level metadata ----

struct OpisPolaKlasy {
    int16_t nr;
    const char* nazwa;
    const TClassDescriptor* (*klasa)();  // nullptr: no field
    const char* etykieta;
};

class DeclaredFields : public ::testing::TestWithParam<OpisPolaKlasy> {};

TEST_P(DeclaredFields, NumberNameClassAndLabel)
{
    // Each row is checked against TTestPracownik, so the inherited fields 0 to 17 and its own 19
    // and 20 are all covered.
    const OpisPolaKlasy& p = GetParam();
    const auto* k = TTestPracownik::Class();
    EXPECT_EQ(k->NazwaPolaNr(p.nr), QString::fromUtf8(p.nazwa));
    // The descriptor from TypPolaNr is cast to TClass before comparing; a missing field must give
    // nullptr.
    EXPECT_EQ(static_cast<TClass>(k->TypPolaNr(p.nr)), p.klasa ? p.klasa() : nullptr);
    EXPECT_EQ(k->NazwaEdycjiPolaNr(p.nr), QString::fromUtf8(p.etykieta));
    if (p.klasa) {
        // The lookup by name ignores case, since the upper-cased name gives the same number.
        EXPECT_EQ(k->NrPolaONazwie(QString::fromUtf8(p.nazwa)), p.nr);
        EXPECT_EQ(k->NrPolaONazwie(QString::fromUtf8(p.nazwa).toUpper()), p.nr);
    }
}

// Number 18 is absent from the rows; 21 lies past the last field and -1 names the class itself,
// while -2 gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Record, DeclaredFields,
    ::testing::Values(
        OpisPolaKlasy{0, "Nazwisko", []() -> const TClassDescriptor* { return TPoleString::Class(); }, "Nazwisko"},
        OpisPolaKlasy{1, "Imie", []() -> const TClassDescriptor* { return TPoleWideString::Class(); }, "Imie"},
        OpisPolaKlasy{2, "Symbol", []() -> const TClassDescriptor* { return TPoleRawByteString::Class(); }, "Symbol"},
        OpisPolaKlasy{3, "Aktywny", []() -> const TClassDescriptor* { return TPoleBoolean::Class(); }, "Aktywny"},
        OpisPolaKlasy{4, "Wiek", []() -> const TClassDescriptor* { return TPoleInteger::Class(); }, "Wiek"},
        OpisPolaKlasy{5, "Stopien", []() -> const TClassDescriptor* { return TPoleByte::Class(); }, "Stopien"},
        OpisPolaKlasy{6, "Numer", []() -> const TClassDescriptor* { return TPoleSmallint::Class(); }, "Numer"},
        OpisPolaKlasy{7, "Flagi", []() -> const TClassDescriptor* { return TPoleWord::Class(); }, "Flagi"},
        OpisPolaKlasy{8, "Licznik", []() -> const TClassDescriptor* { return TPoleCardinal::Class(); }, "Licznik"},
        OpisPolaKlasy{9, "Duzy", []() -> const TClassDescriptor* { return TPoleInt64::Class(); }, "Duzy"},
        OpisPolaKlasy{10, "Kwota", []() -> const TClassDescriptor* { return TPoleDouble::Class(); }, "Kwota"},
        OpisPolaKlasy{11, "Urodzony", []() -> const TClassDescriptor* { return TPoleDate::Class(); }, "Urodzony"},
        OpisPolaKlasy{12, "Godzina", []() -> const TClassDescriptor* { return TPoleTime::Class(); }, "Godzina"},
        OpisPolaKlasy{13, "Chwila", []() -> const TClassDescriptor* { return TPoleDateTime::Class(); }, "Chwila"},
        OpisPolaKlasy{14, "Adres", []() -> const TClassDescriptor* { return TTestAdres::Class(); }, "Adres"},
        OpisPolaKlasy{15, "Szef", []() -> const TClassDescriptor* { return TPoleRefObiektu::Class(); }, "Szef"},
        OpisPolaKlasy{16, "Znajomy", []() -> const TClassDescriptor* { return TPoleWskObiektu::Class(); }, "Znajomy"},
        OpisPolaKlasy{17, "Nr_Dok", []() -> const TClassDescriptor* { return TPoleString::Class(); }, "Nr  dok"},
        OpisPolaKlasy{19, "Stanowisko", []() -> const TClassDescriptor* { return TPoleString::Class(); }, "Stanowisko"},
        OpisPolaKlasy{20, "Pensja", []() -> const TClassDescriptor* { return TPoleDouble::Class(); }, "Pensja"},
        OpisPolaKlasy{21, "", nullptr, ""},
        OpisPolaKlasy{-1, "TestPracownik", nullptr, "Test pracownik"},
        OpisPolaKlasy{-2, "", nullptr, ""}),
    [](const auto& info) {
        // gtest names cannot hold a minus sign, so -1 becomes "Minus1".
        return info.param.nr < 0 ? "Minus" + std::to_string(-info.param.nr) : std::to_string(info.param.nr);
    });

TEST(Record, ClassLevelDefaults)
{
    const auto* k = TTestOsoba::Class();
    // RozmPolaNr(-1) gives 18 for TTestOsoba, 20 for TTestPracownik and -1 for TObiekt, which
    // declares no fields.
    EXPECT_EQ(k->RozmPolaNr(-1), 18);
    EXPECT_EQ(TTestPracownik::Class()->RozmPolaNr(-1), 20);
    EXPECT_EQ(TObiekt::Class()->RozmPolaNr(-1), -1);
    EXPECT_EQ(k->RozmPolaNr(0), 0);
    EXPECT_EQ(k->PoprzTypPolaNr(0), nullptr);
    EXPECT_EQ(k->PoprzNazwaPolaNr(0), QString());
    // With no override, the XML alias of a field is its name, and for -1 the class name without
    // its first letter.
    EXPECT_EQ(k->AliasXMLPolaNr(17, nullptr), QStringLiteral("Nr_Dok"));
    EXPECT_EQ(k->AliasXMLPolaNr(-1, nullptr), QStringLiteral("TestOsoba"));
    EXPECT_EQ(k->PrzestrzenNazwXML(), QString());
    EXPECT_EQ(k->PrefPrzestrzNazwXML(), QString());
    EXPECT_EQ(k->ElemFormDefaultXML(), fdxDefault);
    EXPECT_EQ(k->AttrFormDefaultXML(), fdxDefault);
    EXPECT_EQ(k->MaskaZapisuPolaNr(10), QString());
    // Empty or unknown names, and previous names or XML aliases that are not declared, all give
    // -1.
    EXPECT_EQ(k->NrPolaONazwie(QString()), -1);
    EXPECT_EQ(k->NrPolaONazwie(QStringLiteral("Brak")), -1);
    EXPECT_EQ(k->NrPolaOPoprzNazwie(QStringLiteral("Nazwisko")), -1);
    EXPECT_EQ(k->NrPolaOAliasieXML(QStringLiteral("Nazwisko"), nullptr), -1);
    EXPECT_TRUE(k->PoleZapisywane(0));
    EXPECT_FALSE(k->JestWymagane(0));
    EXPECT_FALSE(k->PominPoleWXML(0, nullptr));
    EXPECT_FALSE(k->JestAtrybutem(0));
    int16_t ost = 5;
    EXPECT_EQ(k->DajKolejnoscPolXML(ost), nullptr);
    EXPECT_EQ(k->NazwaTypuFiltra(), QString());
}

TEST(Record, OverriddenClassOperationsReachInstancesAndDescendants)
{
    auto p = Nowy<TTestPracownik>();
    // Overrides in TTestPracownik are reached through an instance and through Klasa(), including
    // the previous name "FUNKCJA" for Stanowisko.
    EXPECT_EQ(p->RozmPolaNr(TTestPracownik::pStanowisko), 10);
    EXPECT_FALSE(p->PoleZapisywane(TTestPracownik::pPensja));
    EXPECT_EQ(p->Klasa()->NrPolaOPoprzNazwie(QStringLiteral("FUNKCJA")), TTestPracownik::pStanowisko);
    // The base class answers for itself.
    EXPECT_TRUE(TTestOsoba::Class()->PoleZapisywane(20));
    // The base class keeps its own answers: field 20 of TTestOsoba is saved, and TTestAdres gives
    // size 6 for field 2.
    EXPECT_EQ(TTestAdres::Class()->RozmPolaNr(2), 6);
}

TEST(Record, LabelRule)
{
    // A space goes before an upper-case letter that follows a lower-case one, and that letter is
    // lowered unless another capital follows ("KodGUIDPodp" keeps "GUIDPodp", "KodX" gives "Kod
    // x").
    const std::pair<const char*, const char*> przypadki[] = {
        {"NazwaPolaNaEkran", "Nazwa pola na ekran"},
        {"KodGUIDPodp", "Kod GUIDPodp"},
        {"MaxCzasWSek", "Max czas WSek"},
        {"IDFormatu", "IDFormatu"},
        {"Pole_Nr", "Pole  nr"},
        {"", ""},
        {"___", ""},
        {"KodX", "Kod x"},
        {"aB", "a b"},
    };
    for (const auto& [nazwa, etykieta] : przypadki)
        EXPECT_EQ(NazwaPolaNaEkran(QString::fromUtf8(nazwa)), QString::fromUtf8(etykieta)) << nazwa;
}

TEST(Record, CommonAncestorField)
{
    const auto* pracownik = TTestPracownik::Class();
    // OstPoleWspolPrzodka gives the last field number of the nearest class both share: 20 for
    // TTestPracownik with itself, 18 once only TTestOsoba-level fields are common.
    EXPECT_EQ(pracownik->OstPoleWspolPrzodka(pracownik), 20);
    EXPECT_EQ(pracownik->OstPoleWspolPrzodka(TTestKlient::Class()), 18);
    EXPECT_EQ(pracownik->OstPoleWspolPrzodka(TTestOsoba::Class()), 18);
    EXPECT_EQ(TTestOsoba::Class()->OstPoleWspolPrzodka(pracownik), 18);
    // TTestAdres shares only TObiekt, which has no fields, so the answer is -1.
    EXPECT_EQ(pracownik->OstPoleWspolPrzodka(TTestAdres::Class()), -1);  // TObiekt has no fields
    EXPECT_EQ(pracownik->OstPoleWspolPrzodka(TPoleString::Class()), -1);  // no record in common
}

TEST(Record, SumOfSizes)
{
    // {-1} sums every field: TTestAdres has only field 2 with size 6, so 6; {2, 2, 0} counts field
    // 2 twice and field 0 at 0, giving 6 + 6 + 0 = 12.
    EXPECT_EQ(TTestAdres::Class()->DajSumeRozmPol({-1}), 6);
    EXPECT_EQ(TTestAdres::Class()->DajSumeRozmPol({2, 2, 0}), 12);
    EXPECT_EQ(TTestPracownik::Class()->DajSumeRozmPol({-1}), 10);
    // An empty list sums to 0.
    EXPECT_EQ(TTestPracownik::Class()->DajSumeRozmPol({}), 0);
}

TEST(Record, FieldWasTextual)
{
    const auto* k = TTestPracownik::Class();
    // Previous name Funkcja differs from Stanowisko: only when the name is not asked.
    EXPECT_FALSE(k->PoleByloTekstowe(TTestPracownik::pStanowisko, false));
    // The second argument decides whether a change of name counts: Stanowisko had the previous
    // name Funkcja, so only that call reports the field as formerly textual.
    EXPECT_TRUE(k->PoleByloTekstowe(TTestPracownik::pStanowisko, true));
    // Nazwisko has no previous description to compare with, so it is false even with the name
    // counted.
    EXPECT_FALSE(k->PoleByloTekstowe(TTestOsoba::pNazwisko, true));
}

// Declares two fields under index 0, which the class description must refuse.
class TTestZdublowane : public TObiekt {
    TAVRIX_CLASS(TTestZdublowane, TObiekt)
public:
    using TObiekt::TObiekt;
};

}  // namespace

// Fields A and B both use index 0; the error is reported for B, the second of the two.
TAVRIX_DEFINE_CLASS(TTestZdublowane, "Testy", {0, "A", fkString}, {0, "B", fkInteger})

namespace {

TEST(Record, TwoPropertiesWithOneIndexAreRefused)
{
    const QString oczekiwany =
        U("Błąd generowania opisu klasy TTestZdublowane dla pola B: Błąd dodania właściwości");
    // The description is built on the first class-level query, so any query such as TypPolaNr
    // triggers the error.
    EXPECT_EQ(KomunikatWyjatku<QVException>([] { TTestZdublowane::Class()->TypPolaNr(0); }), oczekiwany);
    // Nothing is kept: the next request fails the same way.
    EXPECT_EQ(KomunikatWyjatku<QVException>([] { TTestZdublowane::Class()->NrPolaONazwie(QStringLiteral("A")); }), oczekiwany);
}

TEST(Record, VirtualConstructorWithoutPairs)
{
    // The virtual constructor with two empty pair arrays still creates the right class and
    // attaches it to the given parent.
    auto rodzic = Nowy<TTestOsoba>();
    TObiekt* o = TTestOsoba::Class()->Create(TVarRecArray(), TVarRecArray(), rodzic.get());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->ClassType(), TTestOsoba::Class());
    EXPECT_EQ(o->Rodzic(), rodzic.get());
    // Unlike a nested field object, an object created this way is entered on the parent's
    // reference list, and freeing it takes it off again.
    EXPECT_TRUE(rodzic->MaRefOd(o));
    FreeObject(o);
    EXPECT_FALSE(rodzic->MaJakiesRef());
}

TEST(Record, FreeingARecordFreesItsFieldObjects)
{
    TTestZliczaneZwolnienia::Zwolnione = 0;
    auto o = Nowy<TTestOsoba>();
    // The record takes ownership of the object it is given, because the free flag is true.
    o->ZastapObiektPola(TTestOsoba::pAdres, TTestZliczaneZwolnienia::Class()->Create(nullptr), true);
    // ZerujDane frees the field objects and empties the slot array, yet the record stays usable
    // for the next replacement.
    o->ZerujDane();
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 1);
    EXPECT_TRUE(o->TablicaPol().empty());
    o->ZastapObiektPola(TTestOsoba::pAdres, TTestZliczaneZwolnienia::Class()->Create(nullptr), true);
    o.reset();
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 2);
    // A plain delete frees them too.
    auto* bez = new TTestOsoba;
    bez->ZastapObiektPola(TTestOsoba::pAdres, TTestZliczaneZwolnienia::Class()->Create(nullptr), true);
    delete bez;
    EXPECT_EQ(TTestZliczaneZwolnienia::Zwolnione, 3);
}

}  // namespace
