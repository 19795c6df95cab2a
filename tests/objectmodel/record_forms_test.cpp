// Records in the binary and text forms: presence bitmap, field lines, nested objects,
// field selection, skipping of unknown fields and objects, and the guards against
// crafted streams.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/records/record.h"
#include "objectmodel/readers_writers/text_form.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"
#include "tests/objectmodel/test_records.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_texts.h"
#include "value_field_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// A class that answers that every field has a value, field object or not.
#define TTESTZAWSZEMA_POLA(P) \
    P(0, Imie, String)        \
    P(1, Wiek, Integer)
class TTestZawszeMa : public TObiekt {
    TAVRIX_CLASS(TTestZawszeMa, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTZAWSZEMA_POLA)
    bool PoleMaWartosc(int16_t) override { return true; }
};

TAVRIX_DEFINE_RECORD(TTestZawszeMa, "Testy", TTESTZAWSZEMA_POLA)

using polatest::Bajty;

namespace {

std::string Hex(const QByteArray& bajty)
{
    return bajty.toHex(' ').toUpper().toStdString();
}

using TUstawZapisywacz = std::function<void(TZapisywaczDanych&)>;

// The whole binary stream of the object, written by a writer the caller may set up.
QByteArray ZapiszBinarnie(TObiekt& o, const TUstawZapisywacz& ustaw = {})
{
    TMemoryStream strumien;
    TZapisywaczDanych zapisywacz;
    if (ustaw)
        ustaw(zapisywacz);
    o.DajObiektyDoZapisu(&zapisywacz);
    zapisywacz.SortujListe();
    o.ZapiszWStrumieniu(&strumien, &zapisywacz);
    return strumien.Bytes();
}

void WczytajBinarnie(TObiekt& o, const QByteArray& bajty)
{
    TMemoryStream strumien;
    strumien.SetBytes(bajty);
    o.WczytajZeStrumienia(&strumien, nullptr);
}

// The whole text form; indentation as the writer's defaults unless set up.
QByteArray ZapiszTekstowo(TObiekt& o, const std::function<void(TZapisywaczTekstu&)>& ustaw = {})
{
    TMemoryStream strumien;
    {
        TZapisywaczTekstu zapisywacz(&strumien);
        if (ustaw)
            ustaw(zapisywacz);
        zapisywacz.ZapiszObiekt(&o, QByteArray());
        zapisywacz.Flush();
    }
    return strumien.Bytes();
}

void WczytajTekstowo(TObiekt& o, const QByteArray& tekst)
{
    TMemoryStream strumien;
    strumien.SetBytes(tekst);
    o.WczytajTekstowo(&strumien, nullptr);
}

// A stream that takes at most Limit bytes in all.
class TStrumienOgraniczony : public TMemoryStream {
public:
    explicit TStrumienOgraniczony(int32_t p_Limit) : Limit(p_Limit) {}
    int32_t Write(const void* buffer, int32_t count) override
    {
        const int32_t ile = std::min(count, Limit);
        Limit -= ile;
        return TMemoryStream::Write(buffer, ile);
    }
    int32_t Limit;
};

// ---- the binary record, byte for byte ----

struct PrzypadekZapisu {
    const char* nazwa;
    std::function<void(TTestPracownik&)> wypelnij;
    TUstawZapisywacz ustaw;
    QByteArray binarnie;
    QByteArray tekstowo;
};

void PrintTo(const PrzypadekZapisu& p, std::ostream* os)
{
    *os << p.nazwa;
}

class RecordWrite : public ::testing::TestWithParam<PrzypadekZapisu> {};

TEST_P(RecordWrite, BinaryBytes)
{
    auto o = Nowy<TTestPracownik>();
    GetParam().wypelnij(*o);
    EXPECT_EQ(Hex(ZapiszBinarnie(*o, GetParam().ustaw)), Hex(GetParam().binarnie));
}

TEST_P(RecordWrite, TextLines)
{
    auto o = Nowy<TTestPracownik>();
    GetParam().wypelnij(*o);
    auto ustaw = [&](TZapisywaczTekstu& z) {
        if (GetParam().ustaw)
            GetParam().ustaw(z);
    };
    EXPECT_EQ(ZapiszTekstowo(*o, ustaw).toStdString(), GetParam().tekstowo.toStdString());
}

// Objects outside the written tree, for the pointer cases.
TTestOsoba* Obcy()
{
    static TTestOsoba* obcy = NewObject<TTestOsoba>();
    return obcy;
}

const QByteArray Pensja15 = Bajty({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F});

INSTANTIATE_TEST_SUITE_P(
    Record, RecordWrite,
    ::testing::Values(
        PrzypadekZapisu{"NoValues", [](TTestPracownik&) {}, {}, Bajty({0x00}),
                        "object TTestPracownik\r\nend"},
        PrzypadekZapisu{"ClearedFieldIsNotWritten", [](TTestPracownik& o) { o.SetWiek(3); o.SetNazwisko(QString()); o.UstawMaWartoscPola(TTestOsoba::pWiek, false); },
                        {}, Bajty({0x00}), "object TTestPracownik\r\nend"},
        PrzypadekZapisu{"Fields0And9",
                        [](TTestPracownik& o) {
                            o.SetNazwisko(QStringLiteral("ab"));
                            o.SetDuzy(int64_t(5));
                        },
                        {}, Bajty({0x02, 0x01, 0x02, 0x02, 'a', 'b', 0x05, 0, 0, 0, 0, 0, 0, 0}),
                        "object TTestPracownik\r\nNazwisko=\"ab\"\r\nDuzy=5\r\nend"},
        PrzypadekZapisu{"Field7IsTheLastBitOfTheFirstByte", [](TTestPracownik& o) { o.SetFlagi(uint16_t(0x1234)); },
                        {}, Bajty({0x01, 0x80, 0x34, 0x12}), "object TTestPracownik\r\nFlagi=4660\r\nend"},
        PrzypadekZapisu{"Field8NeedsTwoBytes", [](TTestPracownik& o) { o.SetLicznik(uint32_t(1)); },
                        {}, Bajty({0x02, 0x00, 0x01, 0x01, 0, 0, 0}), "object TTestPracownik\r\nLicznik=1\r\nend"},
        PrzypadekZapisu{"PolishLettersInUtf8", [](TTestPracownik& o) { o.SetNazwisko(U("Łódź")); },
                        {}, Bajty({0x01, 0x01, 0x07, 0xC5, 0x81, 0xC3, 0xB3, 0x64, 0xC5, 0xBA}),
                        QByteArray("object TTestPracownik\r\nNazwisko=\"") + U("Łódź").toUtf8() + "\"\r\nend"},
        PrzypadekZapisu{"NestedObjectAndPointerToIt",
                        [](TTestPracownik& o) {
                            o.Adres()->SetUlica(QStringLiteral("U"));
                            o.SetZnajomy(o.Adres());
                        },
                        {},
                        Bajty({0x03, 0x00, 0x40, 0x01, 0x01, 0x01, 0x01, 'U', 0x02, 0x00}),
                        "object TTestPracownik\r\nobject Adres\r\nUlica=\"U\"\r\nend\r\nZnajomy=2\r\nend"},
        PrzypadekZapisu{"EmptyNestedObjectIsLeftOut", [](TTestPracownik& o) { o.Adres(); o.SetWiek(1); },
                        {}, Bajty({0x01, 0x10, 0x01, 0, 0, 0}), "object TTestPracownik\r\nWiek=1\r\nend"},
        PrzypadekZapisu{"PointersToObjectsOutsideTheWriteAreLeftOut",
                        [](TTestPracownik& o) {
                            o.SetNazwisko(QStringLiteral("a"));
                            o.SetSzef(Obcy());
                            o.SetZnajomy(Obcy());
                        },
                        {}, Bajty({0x01, 0x01, 0x01, 'a'}), "object TTestPracownik\r\nNazwisko=\"a\"\r\nend"},
        PrzypadekZapisu{"FieldNotWrittenByDefaultIsLeftOut",
                        [](TTestPracownik& o) {
                            o.SetNazwisko(QStringLiteral("a"));
                            o.SetPensja(1.5);
                        },
                        {}, Bajty({0x01, 0x01, 0x01, 'a'}), "object TTestPracownik\r\nNazwisko=\"a\"\r\nend"},
        PrzypadekZapisu{"ZapisWszystkichPolWritesIt",
                        [](TTestPracownik& o) {
                            o.SetNazwisko(QStringLiteral("a"));
                            o.SetPensja(1.5);
                        },
                        [](TZapisywaczDanych& z) { z.ZapisWszystkichPol = true; },
                        Bajty({0x03, 0x01, 0x00, 0x10, 0x01, 'a'}) + Pensja15,
                        "object TTestPracownik\r\nNazwisko=\"a\"\r\nPensja=1.5\r\nend"},
        PrzypadekZapisu{"RoutineAloneDecides",
                        [](TTestPracownik& o) {
                            o.SetNazwisko(QStringLiteral("a"));
                            o.SetPensja(1.5);
                        },
                        [](TZapisywaczDanych& z) {
                            z.CzyZapisacPole = [](TObiektBazowy*, int16_t n) { return n == TTestPracownik::pPensja; };
                        },
                        Bajty({0x03, 0x00, 0x00, 0x10}) + Pensja15,
                        "object TTestPracownik\r\nPensja=1.5\r\nend"},
        PrzypadekZapisu{"RoutineOverridesZapisWszystkichPol",
                        [](TTestPracownik& o) {
                            o.SetNazwisko(QStringLiteral("a"));
                            o.SetPensja(1.5);
                        },
                        [](TZapisywaczDanych& z) {
                            z.ZapisWszystkichPol = true;
                            z.CzyZapisacPole = [](TObiektBazowy*, int16_t n) { return n == 0; };
                        },
                        Bajty({0x01, 0x01, 0x01, 'a'}), "object TTestPracownik\r\nNazwisko=\"a\"\r\nend"},
        PrzypadekZapisu{"RoutineCannotAddFieldsWithoutValue", [](TTestPracownik& o) { o.SetWiek(2); },
                        [](TZapisywaczDanych& z) { z.CzyZapisacPole = [](TObiektBazowy*, int16_t) { return true; }; },
                        Bajty({0x01, 0x10, 0x02, 0, 0, 0}), "object TTestPracownik\r\nWiek=2\r\nend"}),
    [](const ::testing::TestParamInfo<PrzypadekZapisu>& info) { return std::string(info.param.nazwa); });

TEST(RecordText, NestedRecordIsOneIndentationStepDeeper)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(QStringLiteral("N"));
    o->Adres()->SetUlica(QStringLiteral("U"));
    o->Adres()->SetMiasto(QStringLiteral("M"));
    o->SetWiek(4);
    const QByteArray tekst = ZapiszTekstowo(*o, [](TZapisywaczTekstu& z) {
        z.PominAkapity = false;
        z.RozmAkapitu = 2;
    });
    EXPECT_EQ(tekst.toStdString(),
              "object TTestOsoba\r\n"
              "  Nazwisko=\"N\"\r\n"
              "  Wiek=4\r\n"
              "  object Adres\r\n"
              "    Ulica=\"U\"\r\n"
              "    Miasto=\"M\"\r\n"
              "  end\r\n"
              "end");
}

TEST(RecordText, WriterStateIsRestoredAfterTheRecord)
{
    auto o = Nowy<TTestOsoba>();
    o->Adres()->SetUlica(QStringLiteral("U"));
    TMemoryStream strumien;
    TZapisywaczTekstu zapisywacz(&strumien);
    auto inny = Nowy<TTestAdres>();
    zapisywacz.ZapisObiekt = inny.get();
    zapisywacz.ZapisPole = 7;
    zapisywacz.PominAkapity = false;
    zapisywacz.ZapiszObiekt(o.get(), QByteArray());
    EXPECT_EQ(zapisywacz.ZapisObiekt, inny.get());
    EXPECT_EQ(zapisywacz.ZapisPole, 7);
    EXPECT_EQ(zapisywacz.Akapit, 0);
}

TEST(RecordBinary, ShortWriteOfTheBitmapRaisesWriteError)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(QStringLiteral("ab"));
    TStrumienOgraniczony strumien(1);  // the count code fits, the bitmap does not
    TZapisywaczDanych zapisywacz;
    EXPECT_EQ(KomunikatWyjatku<EWriteError>([&] { o->ZapiszWStrumieniu(&strumien, &zapisywacz); }),
              QStringLiteral("Stream write error"));
}

// A field without a field object has nothing to write, whatever the class answers
// about its value: the record is written without it instead of failing on it.
TEST(RecordForms, FieldWithoutFieldObjectIsNotWritten)
{
    auto o = Nowy<TTestZawszeMa>();
    o->SetWiek(5);
    ASSERT_EQ(o->IstniejacePole(TTestZawszeMa::pImie), nullptr);
    EXPECT_EQ(Hex(ZapiszBinarnie(*o)), "01 02 05 00 00 00");
    const QByteArray tekst = ZapiszTekstowo(*o);
    EXPECT_TRUE(tekst.contains("Wiek=5")) << tekst.constData();
    EXPECT_FALSE(tekst.contains("Imie")) << tekst.constData();
}

// ---- reading the binary record ----

TEST(RecordBinary, ReadingTheSingleZeroByteClearsTheObject)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(QStringLiteral("x"));
    o->Adres()->SetUlica(QStringLiteral("U"));
    WczytajBinarnie(*o, Bajty({0x00}));
    EXPECT_FALSE(o->PoleMaWartosc(-1));
    EXPECT_EQ(o->OstUzywanePole(), -1);
}

TEST(RecordBinary, ReadingReplacesEveryFieldAndMarksTheReadOnes)
{
    auto o = Nowy<TTestOsoba>();
    o->SetWiek(77);
    o->SetUwagi(QStringLiteral("stare"));
    WczytajBinarnie(*o, Bajty({0x02, 0x01, 0x02, 0x02, 'a', 'b', 0x05, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(o->Nazwisko(), QStringLiteral("ab"));
    EXPECT_EQ(o->Duzy(), 5);
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pNazwisko));
    EXPECT_TRUE(o->PoleMaWartosc(TTestOsoba::pDuzy));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pWiek));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pUwagi));
}

TEST(RecordBinary, LongerBitmapWithoutExtraBitsIsAccepted)
{
    auto o = Nowy<TTestAdres>();
    WczytajBinarnie(*o, Bajty({0x04, 0x02, 0x00, 0x00, 0x00, 0x01, 'M'}));
    EXPECT_EQ(o->Miasto(), QStringLiteral("M"));
}

// Values of every field kind through both forms.
void Wypelnij(TTestOsoba& o, TTestOsoba* szef)
{
    o.SetNazwisko(U("Żółć"));
    o.SetImie(U("Jerzy ąę"));
    o.SetSymbol(QByteArray("S\x01'q", 4));
    o.SetAktywny(1);
    o.SetWiek(-42);
    o.SetStopien(uint8_t(200));
    o.SetNumer(int16_t(-300));
    o.SetFlagi(uint16_t(65535));
    o.SetLicznik(uint32_t(4000000000u));
    o.SetDuzy(int64_t(-9000000000LL));
    o.SetKwota(1234.5);
    o.SetUrodzony(36526.0);
    o.SetGodzina(0.75);
    o.SetChwila(45000.25);
    o.Adres()->SetUlica(U("Długa 5\r\n"));
    o.Adres()->SetKod(QStringLiteral("00-950"));
    o.SetSzef(szef);
    o.SetZnajomy(o.Adres());
    o.SetUwagi(QStringLiteral("x'y\"z"));
}

void SprawdzWypelnienie(TTestOsoba& o, TObiektBazowy* szef)
{
    EXPECT_EQ(o.Nazwisko(), U("Żółć"));
    EXPECT_EQ(o.Imie(), U("Jerzy ąę"));
    EXPECT_EQ(o.Symbol(), QByteArray("S\x01'q", 4));
    EXPECT_TRUE(o.Aktywny());
    EXPECT_EQ(o.Wiek(), -42);
    EXPECT_EQ(o.Stopien(), 200);
    EXPECT_EQ(o.Numer(), -300);
    EXPECT_EQ(o.Flagi(), 65535);
    EXPECT_EQ(o.Licznik(), 4000000000u);
    EXPECT_EQ(o.Duzy(), -9000000000LL);
    EXPECT_EQ(o.Kwota(), 1234.5);
    EXPECT_EQ(o.Urodzony(), 36526.0);
    EXPECT_EQ(o.Godzina(), 0.75);
    EXPECT_EQ(o.Chwila(), 45000.25);
    EXPECT_EQ(o.Adres()->Ulica(), U("Długa 5\r\n"));
    EXPECT_EQ(o.Adres()->Kod(), QStringLiteral("00-950"));
    EXPECT_FALSE(o.Adres()->PoleMaWartosc(1));
    EXPECT_EQ(o.Szef(), szef);
    EXPECT_EQ(o.Znajomy(), o.Adres());
    EXPECT_EQ(o.Uwagi(), QStringLiteral("x'y\"z"));
    EXPECT_FALSE(o.PoleMaWartosc(TTestOsoba::pNr_Dok));
}

TEST(RecordRoundTrip, EveryFieldKindThroughBothForms)
{
    // The reference points at the root itself, the pointer at the nested address.
    auto o = Nowy<TTestOsoba>();
    Wypelnij(*o, o.get());

    auto b = Nowy<TTestOsoba>();
    WczytajBinarnie(*b, ZapiszBinarnie(*o));
    SprawdzWypelnienie(*b, b.get());

    auto t = Nowy<TTestOsoba>();
    WczytajTekstowo(*t, ZapiszTekstowo(*o));
    SprawdzWypelnienie(*t, t.get());

    // Both copies write the same bytes as the original.
    EXPECT_EQ(Hex(ZapiszBinarnie(*b)), Hex(ZapiszBinarnie(*o)));
    EXPECT_EQ(ZapiszTekstowo(*t).toStdString(), ZapiszTekstowo(*o).toStdString());
}

TEST(RecordRoundTrip, StringListFieldIsANestedObject)
{
    auto o = Nowy<TTestZWartoscia>();
    o->Linie()->Add(QStringLiteral("a"));
    o->Linie()->Add(U("ż"));
    o->SetOpis(QStringLiteral("o"));
    const QByteArray binarnie = ZapiszBinarnie(*o);
    EXPECT_EQ(Hex(binarnie), Hex(Bajty({0x01, 0x0C, 0x01, 'o', 0x02, 0x00, 0x01, 'a', 0x02, 0xC5, 0xBC})));
    const QByteArray tekst = ZapiszTekstowo(*o);
    EXPECT_EQ(tekst.toStdString(), "object TTestZWartoscia\r\nOpis=\"o\"\r\nobject Linie\r\n\"a\"#13#10\"" +
                                       U("ż").toUtf8().toStdString() + "\"#13#10\r\nend\r\nend");

    auto b = Nowy<TTestZWartoscia>();
    WczytajBinarnie(*b, binarnie);
    EXPECT_EQ(b->Linie()->Text(), QStringLiteral("a\r\n") + U("ż") + QStringLiteral("\r\n"));
    auto t = Nowy<TTestZWartoscia>();
    WczytajTekstowo(*t, tekst);
    EXPECT_EQ(t->Linie()->Text(), QStringLiteral("a\r\n") + U("ż") + QStringLiteral("\r\n"));
    EXPECT_EQ(t->Opis(), QStringLiteral("o"));
}

// ---- binary records from crafted streams ----

struct ZlyStrumien {
    const char* nazwa;
    QByteArray bajty;
    QString komunikat;
    bool bladOdczytu;  // EReadError; otherwise QVException
};

void PrintTo(const ZlyStrumien& p, std::ostream* os)
{
    *os << p.nazwa;
}

class CraftedBinaryRecord : public ::testing::TestWithParam<ZlyStrumien> {};

TEST_P(CraftedBinaryRecord, FailsClearlyAndLeavesNoValue)
{
    auto o = Nowy<TTestAdres>();
    TMemoryStream strumien;
    strumien.SetBytes(GetParam().bajty);
    QString komunikat;
    if (GetParam().bladOdczytu)
        komunikat = KomunikatWyjatku<EReadError>([&] { o->WczytajZeStrumienia(&strumien, nullptr); });
    else
        komunikat = KomunikatWyjatku<QVException>([&] { o->WczytajZeStrumienia(&strumien, nullptr); });
    EXPECT_EQ(komunikat, GetParam().komunikat);
}

QByteArray BitmapaZOstatnimBitem(int32_t n)
{
    QByteArray b;
    b.append(char(0x80 | (n >> 8)));
    b.append(char(n & 0xFF));
    b.append(QByteArray(n - 1, '\0'));
    b.append(char(0x80));
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Record, CraftedBinaryRecord,
    ::testing::Values(
        ZlyStrumien{"UndeclaredFieldNumber", Bajty({0x01, 0x08}), QStringLiteral("TTestAdres: Błędny nr pola = 3 w "),
                    false},
        ZlyStrumien{"UndeclaredAfterDeclaredFields", Bajty({0x01, 0x81, 0x01, 'a'}),
                    QStringLiteral("TTestAdres: Błędny nr pola = 7 w "), false},
        ZlyStrumien{"NumberBeyondSmallInt", BitmapaZOstatnimBitem(32767),
                    QStringLiteral("TTestAdres: Błędny nr pola = 262135 w "), false},
        ZlyStrumien{"NumberJustBeyondSmallInt", BitmapaZOstatnimBitem(4097),
                    QStringLiteral("TTestAdres: Błędny nr pola = 32775 w "), false},
        ZlyStrumien{"BitmapLongerThanTheStream", Bajty({0xFF, 0xFF, 0x01, 0x02}), QStringLiteral("Stream read error"),
                    true},
        ZlyStrumien{"BitmapCutShort", Bajty({0x03, 0x01}), QStringLiteral("Stream read error"), true},
        ZlyStrumien{"CountCodeCutShort", Bajty({0x81}), QStringLiteral("Stream read error"), true},
        ZlyStrumien{"ValueCutShort", Bajty({0x01, 0x01, 0x05, 'a'}), QStringLiteral("Stream read error"), true}),
    [](const ::testing::TestParamInfo<ZlyStrumien>& info) { return std::string(info.param.nazwa); });

TEST(RecordBinary, UndeclaredNumberInANestedRecordNamesItsPath)
{
    auto o = Nowy<TTestOsoba>();
    // field 14 (Adres), whose record marks field 5
    const QByteArray bajty = Bajty({0x02, 0x00, 0x40, 0x01, 0x20});
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { WczytajBinarnie(*o, bajty); }),
              QStringLiteral("TTestAdres: Błędny nr pola = 5 w Adres"));
}

// A chain of nested records, each marking only field 1 (Dziecko).
QByteArray LancuchBinarny(int poziomy)
{
    QByteArray b;
    for (int i = 0; i < poziomy; ++i)
        b.append("\x01\x02", 2);
    b.append('\0');
    return b;
}

TEST(RecordBinary, DeepNestingWithinTheLimitReads)
{
    auto o = Nowy<TTestWezel>();
    WczytajBinarnie(*o, LancuchBinarny(256));
    TTestWezel* w = o.get();
    int glebokosc = 0;
    while (w->IstniejacePole(1)) {
        w = w->Dziecko();
        ++glebokosc;
    }
    EXPECT_EQ(glebokosc, 256);
}

TEST(RecordBinary, NestingBeyondTheLimitFailsInsteadOfExhaustingTheStack)
{
    for (int poziomy : {257, 200000}) {
        auto o = Nowy<TTestWezel>();
        EXPECT_EQ(KomunikatWyjatku<QVException>([&] { WczytajBinarnie(*o, LancuchBinarny(poziomy)); }),
                  QStringLiteral("przekroczono dopuszczalne zagnieżdżenie obiektów (256)"))
            << poziomy;
    }
}

// ---- reading the text record ----

TEST(RecordText, TextReadKeepsFieldsAbsentFromTheText)
{
    auto o = Nowy<TTestOsoba>();
    o->SetWiek(5);
    o->SetUwagi(QStringLiteral("u"));
    TMemoryStream strumien;
    strumien.SetBytes("Nazwisko='N'\r\nend");
    TOdczytywaczTekstu odczytywacz(&strumien);
    o->WykonajOdczytTekstowy(&odczytywacz);
    EXPECT_EQ(o->Nazwisko(), QStringLiteral("N"));
    EXPECT_EQ(o->Wiek(), 5);
    EXPECT_EQ(o->Uwagi(), QStringLiteral("u"));
    // the closing "end" is left for whoever opened the record
    EXPECT_TRUE(odczytywacz.Parser->TokenSymbolIs("end"));
    EXPECT_EQ(odczytywacz.OdczObiekt, nullptr);
}

TEST(RecordText, WholeTextReadClearsTheRootFirst)
{
    auto o = Nowy<TTestOsoba>();
    o->SetWiek(5);
    WczytajTekstowo(*o, "object TTestOsoba\r\nNazwisko='N'\r\nend");
    EXPECT_EQ(o->Nazwisko(), QStringLiteral("N"));
    EXPECT_FALSE(o->PoleMaWartosc(TTestOsoba::pWiek));
}

struct PrzypadekSkoku {
    const char* nazwa;
    QByteArray tekst;
};

void PrintTo(const PrzypadekSkoku& p, std::ostream* os)
{
    *os << p.nazwa;
}

class UnknownTextFields : public ::testing::TestWithParam<PrzypadekSkoku> {};

// Every text holds Nazwisko='A', something the class does not know, then Wiek=7.
TEST_P(UnknownTextFields, AreSkippedAndTheNextLineIsRead)
{
    auto o = Nowy<TTestOsoba>();
    WczytajTekstowo(*o, "object TTestOsoba\r\nNazwisko='A'\r\n" + GetParam().tekst + "\r\nWiek=7\r\nend");
    EXPECT_EQ(o->Nazwisko(), QStringLiteral("A"));
    EXPECT_EQ(o->Wiek(), 7);
    EXPECT_EQ(o->OstUzywanePole(), TTestOsoba::pWiek);
}

INSTANTIATE_TEST_SUITE_P(
    Record, UnknownTextFields,
    ::testing::Values(
        PrzypadekSkoku{"StringWithContinuations", "Dawne='ab' +\r\n 'cd'#13#10 +\r\n \"ef\""},
        PrzypadekSkoku{"PlainString", "Dawne=\"x\""},
        PrzypadekSkoku{"Integer", "Dawne=-12"},
        PrzypadekSkoku{"Float", "Dawne=1.5E3"},
        PrzypadekSkoku{"Symbol", "Dawne=Tak"},
        PrzypadekSkoku{"ObjectBlock", "object Dawny\r\n X='a' + 'b'\r\n Y=1\r\nend"},
        PrzypadekSkoku{"NestedObjectBlocks",
                       "object Dawny\r\n object W1\r\n  object W2\r\n   Z=3\r\n  end\r\n  Q=end\r\n end\r\n X=\"e\"\r\nend"},
        PrzypadekSkoku{"EmptyObjectBlock", "object Dawny\r\nend"}),
    [](const ::testing::TestParamInfo<PrzypadekSkoku>& info) { return std::string(info.param.nazwa); });

TEST(RecordText, SkippedObjectsKeepTheNumberingOfObjects)
{
    // Objects in the text: 1 the root, 2 Dawny, 3 W (inside Dawny), 4 Adres.
    auto o = Nowy<TTestOsoba>();
    WczytajTekstowo(*o,
                    "object TTestOsoba\r\n"
                    "object Dawny\r\n"
                    " object W\r\n"
                    "  Z=1\r\n"
                    " end\r\n"
                    "end\r\n"
                    "object Adres\r\n"
                    " Ulica='U'\r\n"
                    "end\r\n"
                    "Znajomy=4\r\n"
                    "Szef=1\r\n"
                    "end");
    EXPECT_EQ(o->Znajomy(), o->Adres());
    EXPECT_EQ(o->Szef(), o.get());
    EXPECT_EQ(o->Adres()->Ulica(), QStringLiteral("U"));
}

TEST(RecordText, ReferenceToASkippedObjectEndsWithoutTarget)
{
    auto o = Nowy<TTestOsoba>();
    WczytajTekstowo(*o, "object TTestOsoba\r\nobject Dawny\r\nend\r\nZnajomy=2\r\nend");
    EXPECT_EQ(o->Znajomy(), nullptr);
}

TEST(RecordText, FieldFoundByItsPreviousNameIsReadThroughTheTunnel)
{
    TTestPoleTunel::Tunele.clear();
    auto o = Nowy<TTestTunel>();
    WczytajTekstowo(*o, "object TTestTunel\r\nStara='a'\r\nDruga='b'\r\nNowa='c'\r\nend");
    EXPECT_EQ(TTestPoleTunel::Tunele, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(o->Nowa(), QStringLiteral("c"));
    EXPECT_EQ(o->Druga(), QStringLiteral("b"));
}

TEST(RecordText, PreviousNameOfAStandardRecord)
{
    auto o = Nowy<TTestPracownik>();
    WczytajTekstowo(*o, "object TTestPracownik\r\nFunkcja='kierownik'\r\nend");
    EXPECT_EQ(o->Stanowisko(), QStringLiteral("kierownik"));
    EXPECT_TRUE(o->PoleMaWartosc(TTestPracownik::pStanowisko));
}

TEST(RecordText, FieldReaderCanStopTheRecord)
{
    TTestPoleTunel::Tunele.clear();
    auto o = Nowy<TTestTunel>();
    TMemoryStream strumien;
    strumien.SetBytes("Nowa='STOP' Druga='b' end");
    TOdczytywaczTekstu odczytywacz(&strumien);
    o->WykonajOdczytTekstowy(&odczytywacz);
    EXPECT_EQ(o->Nowa(), QStringLiteral("STOP"));
    EXPECT_FALSE(o->PoleMaWartosc(1));
    EXPECT_EQ(odczytywacz.Parser->TokenString(), QByteArray("Druga"));
}

TEST(RecordText, SimpleValueWhereTheClassNowHasAnObjectGoesToItsValueField)
{
    auto o = Nowy<TTestZWartoscia>();
    WczytajTekstowo(*o, "object TTestZWartoscia\r\nPole='abc' + 'd'\r\nOpis='o'\r\nend");
    EXPECT_EQ(o->Pole()->_Value_(), QStringLiteral("abcd"));
    EXPECT_EQ(o->Opis(), QStringLiteral("o"));
}

TEST(RecordText, SimpleValueForAnObjectWithoutValueFieldFails)
{
    auto o = Nowy<TTestZWartoscia>();
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { WczytajTekstowo(*o, "object TTestZWartoscia\r\nAdres='x'\r\nend"); }),
              QStringLiteral("próba odczytu pola prostego obiektem"));
}

// ---- text records from crafted texts ----

struct ZlyTekst {
    const char* nazwa;
    QByteArray tekst;
    QString komunikat;
};

void PrintTo(const ZlyTekst& p, std::ostream* os)
{
    *os << p.nazwa;
}

class CraftedTextRecord : public ::testing::TestWithParam<ZlyTekst> {};

TEST_P(CraftedTextRecord, FailsWithTheParserError)
{
    auto o = Nowy<TTestOsoba>();
    EXPECT_EQ(KomunikatWyjatku<EQVParserError>([&] { WczytajTekstowo(*o, GetParam().tekst); }), GetParam().komunikat);
}

INSTANTIATE_TEST_SUITE_P(
    Record, CraftedTextRecord,
    ::testing::Values(
        ZlyTekst{"EndOfInputInsideASkippedObject", "object TTestOsoba\nobject Dawny\n X=1\n Y",
                 QStringLiteral("Nieoczekiwany koniec pliku w linii 4 na pozycji 3")},
        ZlyTekst{"EndOfInputInsideNestedSkippedObjects", "object TTestOsoba\nobject Dawny\nobject W\n",
                 QStringLiteral("Nieoczekiwany koniec pliku w linii 4 na pozycji 1")},
        ZlyTekst{"EndOfInputInsideTheRecord", "object TTestOsoba\nWiek=1\n",
                 QStringLiteral("Spodziewany identyfikator w linii 3 na pozycji 1")},
        ZlyTekst{"MissingEquals", "object TTestOsoba\nWiek 1\nend",
                 QStringLiteral("Spodziewany znak 3D w linii 2 na pozycji 6")},
        ZlyTekst{"FieldNameNotASymbol", "object TTestOsoba\n12=1\nend",
                 QStringLiteral("Spodziewany identyfikator w linii 2 na pozycji 1")},
        ZlyTekst{"ObjectWithoutName", "object TTestOsoba\nobject 'x'\nend\nend",
                 QStringLiteral("Spodziewany identyfikator w linii 2 na pozycji 8")},
        ZlyTekst{"NestedObjectNotClosed", "object TTestOsoba\nobject Adres\nUlica='u'\n'x'\nend",
                 QStringLiteral("Spodziewany identyfikator w linii 4 na pozycji 1")}),
    [](const ::testing::TestParamInfo<ZlyTekst>& info) { return std::string(info.param.nazwa); });

QByteArray LancuchTekstowy(const char* klasa, const char* pole, int poziomy)
{
    QByteArray t = QByteArray("object ") + klasa + "\n";
    for (int i = 0; i < poziomy; ++i)
        t += QByteArray("object ") + pole + "\n";
    for (int i = 0; i <= poziomy; ++i)
        t += "end\n";
    return t;
}

TEST(RecordText, DeepNestingWithinTheLimitReads)
{
    auto o = Nowy<TTestWezel>();
    WczytajTekstowo(*o, LancuchTekstowy("TTestWezel", "Dziecko", 256));
    int glebokosc = 0;
    for (TTestWezel* w = o.get(); w->IstniejacePole(1); w = w->Dziecko())
        ++glebokosc;
    EXPECT_EQ(glebokosc, 256);
    // skipped blocks have the same allowance
    auto s = Nowy<TTestWezel>();
    WczytajTekstowo(*s, LancuchTekstowy("TTestWezel", "Nieznane", 256));
    EXPECT_FALSE(s->PoleMaWartosc(-1));
}

TEST(RecordText, NestingBeyondTheLimitFailsInsteadOfExhaustingTheStack)
{
    for (const char* pole : {"Dziecko", "Nieznane"}) {
        for (int poziomy : {257, 200000}) {
            auto o = Nowy<TTestWezel>();
            const QString komunikat =
                KomunikatWyjatku<EQVParserError>([&] { WczytajTekstowo(*o, LancuchTekstowy("TTestWezel", pole, poziomy)); });
            EXPECT_TRUE(komunikat.startsWith(QStringLiteral("przekroczono dopuszczalne zagnieżdżenie obiektów (256) w linii 25")))
                << pole << " " << poziomy << ": " << komunikat.toStdString();
        }
    }
}

TEST(RecordText, ReferenceNumberBeyondTheObjectsReadFailsAndClearsPointers)
{
    auto o = Nowy<TTestOsoba>();
    EXPECT_EQ(KomunikatWyjatku<EListError>([&] { WczytajTekstowo(*o, "object TTestOsoba\nSzef=1\nZnajomy=9\nend"); }),
              QStringLiteral("List index out of bounds (8)"));
    EXPECT_EQ(o->Szef(), nullptr);
    EXPECT_EQ(o->Znajomy(), nullptr);
}

} // namespace
