/*
 * Tests the date, time and date-and-time fields, which all hold a day-count double in Wartosc.
 * Each field keeps only its own part of that value: whole days for the date field, the fraction of
 * a day for the time field, and both for the date-and-time field. This holds whether the value
 * comes from a variant, a string, bytes or text. The binary form is the raw eight-byte double, and
 * damaged bytes are either refused with the old value kept or written as text that reads back. The
 * text, XML and stored forms are checked against fixed strings, against each other and against
 * FormatDateTime with the kernel's formats.
 */
#include "objectmodel/fields/date_fields.h"

#include "objectmodel/readers_writers/xml_writer.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"
#include "objectmodel/core/library_exceptions.h"
#include "tests/support/test_texts.h"
#include "value_field_support.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace polatest;

namespace {

// A whole number, so a date field stores it unchanged; the tests below show its text form as
// 2018-01-11.
constexpr double DZIEN_2018_01_11 = 43111.0;
// Within a tenth of a millisecond.
constexpr double TOLERANCJA = 1e-9;

// Starts from the Polish settings and changes only the date separator, the short date format and
// the decimal separator. Output that still matches the Polish form under these settings therefore
// does not follow the locale.
TFormatSettings UstawieniaAmerykanskie()
{
    TFormatSettings fs = PolishLocaleFormatSettings();
    fs.DateSeparator = QLatin1Char('/');
    fs.ShortDateFormat = QStringLiteral("M/d/yyyy");
    fs.DecimalSeparator = QLatin1Char('.');
    return fs;
}

// Gives a time of day as a fraction of a day, for example Czas(18, 0) = 18/24 = 0.75 and Czas(10,
// 30) = 0.4375.
double Czas(int h, int m, int s = 0, int ms = 0)
{
    return EncodeTime(h, m, s, ms);
}

}  // namespace

// ---- stores keep the class's part ---------------------------------------------------

TEST(TPoleDate, VariantStoreKeepsWholeDaysAndTextFormIgnoresTheLocale)
{
    TPoleDate pole;
    // 43111.75 is 2018-01-11 at 18:00; the date field drops the 0.75 and keeps 43111.
    pole.SetJakoVariant(Variant::FromDate(43111.75));
    EXPECT_EQ(pole.Wartosc, DZIEN_2018_01_11);
    EXPECT_EQ(ZapiszTekstowo(pole), QByteArray("\"2018-01-11\""));
    // While this object is alive, the views that use the default settings print the American way.
    // The stored text at 114 does not change, but JakoString at 115 does.
    TUstawieniaDomyslne amerykanskie(UstawieniaAmerykanskie());
    EXPECT_EQ(ZapiszTekstowo(pole), QByteArray("\"2018-01-11\""));
    EXPECT_EQ(pole.JakoString(), QStringLiteral("1/11/2018"));
}

TEST(DateFields, StoresKeepTheClassesPart)
{
    TPoleTime czas;
    // The time field keeps only the fraction: 43111.75 becomes 0.75, and the same happens at 123
    // when the text carries both a date and a time.
    czas.SetJakoVariant(Variant::FromDate(43111.75));
    EXPECT_DOUBLE_EQ(czas.Wartosc, 0.75);
    czas.SetJakoString(QStringLiteral("11.01.2018 18:00:00"));
    EXPECT_DOUBLE_EQ(czas.Wartosc, 0.75);

    TPoleDate data;
    data.SetJakoString(QStringLiteral("11.01.2018 18:00:00"));
    EXPECT_EQ(data.Wartosc, DZIEN_2018_01_11);

    TPoleDateTime pelny;
    pelny.SetJakoVariant(Variant::FromDate(43111.75));
    EXPECT_EQ(pelny.Wartosc, 43111.75);
    // The date-and-time field's variant view is tagged as a date, not as a plain double.
    EXPECT_EQ(VarType(pelny.JakoVariant()), varDate);

    // Binary reading keeps the part as well.
    const QByteArray bajty = ZapiszBinarnie(pelny);
    // The bytes hold 43111.75, and each field that reads them cuts the value to its own part: the
    // date field gets 43111 and the time field gets 0.75.
    WczytajBinarnie(data, bajty);
    WczytajBinarnie(czas, bajty);
    EXPECT_EQ(data.Wartosc, DZIEN_2018_01_11);
    EXPECT_DOUBLE_EQ(czas.Wartosc, 0.75);
}

TEST(DateFields, BinaryFormIsTheDoubleLittleEndian)
{
    TPoleDateTime pole;
    pole.Wartosc = 1.5;
    EXPECT_EQ(Hex(ZapiszBinarnie(pole)), "00 00 00 00 00 00 F8 3F");
    // Three bytes are too few for the eight-byte double, so the read throws EReadError. The value
    // 1.5 must survive the failed read.
    EXPECT_THROW(WczytajBinarnie(pole, Bajty({0, 0, 0})), EReadError);
    EXPECT_EQ(pole.Wartosc, 1.5);
}

TEST(TPoleDateTime, TextViewShowsTheDateTheTimeOrBoth)
{
    TUstawieniaDomyslne polskie(PolishLocaleFormatSettings());
    TPoleDateTime pole;
    // A zero whole-day part prints only the time, a zero fraction prints only the date, and a
    // value with both prints both.
    pole.Wartosc = 0.5;
    EXPECT_EQ(pole.JakoString(), QStringLiteral("12:00:00"));
    pole.Wartosc = DZIEN_2018_01_11;
    EXPECT_EQ(pole.JakoString(), QStringLiteral("11.01.2018"));
    pole.Wartosc = 43111.5;
    EXPECT_EQ(pole.JakoString(), QStringLiteral("11.01.2018 12:00:00"));
    // An empty mask falls back to the full text view.
    EXPECT_EQ(pole.WartWgMaski(QString(), nullptr), QStringLiteral("11.01.2018 12:00:00"));
    // With no settings passed, the '/' in the mask comes out as the Polish date separator '.'.
    // With the American settings at 165 it stays '/'.
    EXPECT_EQ(pole.WartWgMaski(QStringLiteral("yyyy/mm"), nullptr), QStringLiteral("2018.01"));
    const TFormatSettings amerykanskie = UstawieniaAmerykanskie();
    EXPECT_EQ(pole.WartWgMaski(QStringLiteral("yyyy/mm"), &amerykanskie), QStringLiteral("2018/01"));
}

TEST(DateFields, ComparisonAsDoubles)
{
    TPoleDate a, b;
    a.Wartosc = 2;
    b.Wartosc = 1;
    // Porownaj compares the two Wartosc doubles and returns 1, -1 or 0; a null comparer is
    // accepted.
    EXPECT_EQ(a.Porownaj(&b, nullptr), 1);
    EXPECT_EQ(b.Porownaj(&a, nullptr), -1);
    b.Wartosc = 2;
    EXPECT_EQ(a.Porownaj(&b, nullptr), 0);
    TPoleDateTime kopia;
    // Copying works across the date classes: the date field's 2 lands unchanged in the
    // date-and-time field.
    kopia.KopiujDane(&a, nullptr);
    EXPECT_EQ(kopia.Wartosc, 2.0);
    kopia.ZerujDane();
    EXPECT_EQ(kopia.Wartosc, 0.0);
}

// ---- damaged binary values ------------------------------------------------------------

// Whatever eight bytes the binary form takes into a date field, the text form writes as
// a text that reads back to the same text; bytes that are no date the text could say
// (not a number, a day outside the years 1..9999 once the field has kept its part) are
// refused, and the field keeps its value.
struct BinarnaData {
    // The case name, which also names the generated test.
    const char* nazwa;
    // The double whose little-endian bytes are fed to the binary reader.
    double wartosc;
    // Whether the date field, the time field and the date-and-time field, in that order, must
    // refuse these bytes.
    bool zlaData, zlyCzas, zlaDataICzas;
};

class DateBinaryValues : public ::testing::TestWithParam<BinarnaData> {};

TEST_P(DateBinaryValues, ReadBackFromTheTextOrAreRefused)
{
    const BinarnaData& p = GetParam();
    // Builds the eight bytes in the same little-endian layout that the binary form uses (see 147).
    QByteArray bajty(8, Qt::Uninitialized);
    qToLittleEndian(p.wartosc, bajty.data());
    // Checks one field class, with odczytane a fresh field of the same class. The field is preset
    // to 5 so that a refused read can be seen to leave the value alone.
    auto sprawdz = [&](TPoleDateTimeBazowe& pole, auto& odczytane, bool zla) {
        SCOPED_TRACE(pole.ClassName().toStdString());
        pole.Wartosc = 5;
        if (zla) {
            // Captures the QVException's message; the value must still be 5 afterwards.
            const QString blad = KomunikatWyjatku<QVException>([&] { WczytajBinarnie(pole, bajty); });
            EXPECT_TRUE(blad.startsWith(QStringLiteral("błędna wartość TDateTime: "))) << blad.toStdString();
            EXPECT_EQ(pole.Wartosc, 5.0);
            return;
        }
        WczytajBinarnie(pole, bajty);
        // Accepted bytes must survive a text round trip: write the text, read it into a fresh
        // field, write again, and expect the same text.
        const QByteArray tekst = ZapiszTekstowo(pole);
        WczytajTekstowo(odczytane, tekst);
        EXPECT_EQ(ZapiszTekstowo(odczytane), tekst);
        // The text keeps whole seconds and a time of day counts forward from midnight (as
        // the decoders take a negative one); a time just before midnight is the next one.
        const double roznica = std::fabs(std::fabs(odczytane.Wartosc) - std::fabs(pole.Wartosc));
        // 1.0/86400 is one second in days. The read-back value may differ from the stored one by
        // up to a second, or by one day give or take a second, as the comment above explains.
        EXPECT_TRUE(roznica <= 1.0 / 86400 || std::fabs(roznica - 1.0) <= 1.0 / 86400)
            << tekst.toStdString() << " " << pole.Wartosc << " " << odczytane.Wartosc;
    };
    TPoleDate d, d2;
    TPoleTime t, t2;
    TPoleDateTime dt, dt2;
    // Each class is judged by its own flag. For DayAfterTheLast (2958466.0) the time field keeps a
    // fraction of 0 and accepts, while the date and date-and-time fields refuse.
    sprawdz(d, d2, p.zlaData);
    sprawdz(t, t2, p.zlyCzas);
    sprawdz(dt, dt2, p.zlaDataICzas);
}

// Case names become the test names, so they must stay valid identifiers. Only the date-and-time
// field refuses RoundsPastTheLastDay, because the date field drops the fraction and stays in the
// last day.
INSTANTIATE_TEST_SUITE_P(
    Values, DateBinaryValues,
    ::testing::Values(BinarnaData{"Zero", 0.0, false, false, false},
                      BinarnaData{"NegativeZero", -0.0, false, false, false},
                      BinarnaData{"Denormal", 5e-324, false, false, false},
                      BinarnaData{"NegativeDenormal", -5e-324, false, false, false},
                      BinarnaData{"Ordinary", DZIEN_2018_01_11 + 0.75, false, false, false},
                      BinarnaData{"Before1899", -1.25, false, false, false},
                      BinarnaData{"FirstDay", -693593.0, false, false, false},
                      BinarnaData{"FirstDayEvening", -693593.99, false, false, false},
                      BinarnaData{"LastMoment", 2958465.99999, false, false, false},
                      // Its time rounds to the next midnight, in the year 10000.
                      BinarnaData{"RoundsPastTheLastDay", 2958465.99999999953, false, false, true},
                      BinarnaData{"DayBeforeTheFirst", -693594.0, true, false, true},
                      BinarnaData{"DayAfterTheLast", 2958466.0, true, false, true},
                      BinarnaData{"Huge", 1e30, true, false, true},
                      BinarnaData{"HugeNegative", -1e301, true, false, true},
                      BinarnaData{"NotANumber", std::nan(""), true, true, true},
                      BinarnaData{"Infinite", std::numeric_limits<double>::infinity(), true, true, true},
                      BinarnaData{"NegativeInfinite", -std::numeric_limits<double>::infinity(), true, true, true}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// ---- text form ----------------------------------------------------------------------

TEST(TPoleDateTime, TextFormReadsBackToTheSameValue)
{
    TPoleDateTime pole, odczytane;
    // Czas(10, 30, 15) adds 10:30:15 to the day; the text shows the date and the time separated by
    // a blank.
    pole.Wartosc = DZIEN_2018_01_11 + Czas(10, 30, 15);
    EXPECT_EQ(ZapiszTekstowo(pole), QByteArray("\"2018-01-11 10:30:15\""));
    WczytajTekstowo(odczytane, ZapiszTekstowo(pole));
    EXPECT_NEAR(odczytane.Wartosc, pole.Wartosc, TOLERANCJA);
}

TEST(TPoleDateTime, DateBefore1899JoinsWithItsTimeForward)
{
    // 1899-12-29 06:00 is -1.25: the whole days count back, the time runs forward.
    TPoleDateTime pole, odczytane;
    pole.Wartosc = -1.25;
    EXPECT_EQ(ZapiszTekstowo(pole), QByteArray("\"1899-12-29 06:00:00\""));
    WczytajTekstowo(odczytane, ZapiszTekstowo(pole));
    EXPECT_NEAR(odczytane.Wartosc, -1.25, TOLERANCJA);

    // The XML reader builds the same -1.25 as the text reader: the day is counted back and the
    // time is applied forward from it.
    EXPECT_NEAR(pole.TekstXMLNaWartosc(QStringLiteral("1899-12-29T06:00:00")), -1.25, TOLERANCJA);
    // Because the time runs forward from a negative day, an extra half second makes the value more
    // negative: -1.25 - 0.5/86400 ≈ -1.2500058.
    EXPECT_NEAR(pole.TekstXMLNaWartosc(QStringLiteral("1899-12-29T06:00:00.5")), -1.25 - 0.5 / 86400, TOLERANCJA);
    EXPECT_EQ(pole.TekstXMLDoZapisu(false), QStringLiteral("1899-12-29T06:00:00"));
}

// One text with the value that each class is expected to read from it.
struct OdczytTekstuDaty {
    const char* nazwa;
    QByteArray tekst;
    // The expected values for the date field, the time field and the date-and-time field.
    double date, time, dateTime;
};

class DateTextRead : public ::testing::TestWithParam<OdczytTekstuDaty> {};

// The date field takes the date before the first blank, the time field takes the time after it,
// and the date-and-time field takes both.
TEST_P(DateTextRead, SplitsAtTheFirstBlank)
{
    const auto& p = GetParam();
    TPoleDate d;
    TPoleTime t;
    TPoleDateTime dt;
    WczytajTekstowo(d, p.tekst);
    WczytajTekstowo(t, p.tekst);
    WczytajTekstowo(dt, p.tekst);
    EXPECT_NEAR(d.Wartosc, p.date, TOLERANCJA);
    EXPECT_NEAR(t.Wartosc, p.time, TOLERANCJA);
    EXPECT_NEAR(dt.Wartosc, p.dateTime, TOLERANCJA);
}

// Both quote styles are accepted, and so is a day-month-year date with a month abbreviation.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateTextRead,
    ::testing::Values(
        OdczytTekstuDaty{"DateAndTime", "\"2018-01-11 10:30:15\"", DZIEN_2018_01_11, Czas(10, 30, 15),
                         DZIEN_2018_01_11 + Czas(10, 30, 15)},
        OdczytTekstuDaty{"AnsiQuotes", "'2018-01-11 10:30:15'", DZIEN_2018_01_11, Czas(10, 30, 15),
                         DZIEN_2018_01_11 + Czas(10, 30, 15)},
        OdczytTekstuDaty{"MonthAbbreviation", "'05-MAR-2017 00:00:01'", 42799.0, Czas(0, 0, 1),
                         42799.0 + Czas(0, 0, 1)}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(DateFields, FailedTextReadKeepsTheValue)
{
    TPoleDate d;
    d.Wartosc = 5;
    try {
        // Text that is no date is refused with EConvertError, whose message quotes the text; the
        // value stays 5.
        WczytajTekstowo(d, "'xx'");
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'xx' nie jest poprawną datą"));
    }
    EXPECT_EQ(d.Wartosc, 5.0);
    TPoleDateTime dt;
    dt.Wartosc = 5;
    // Hour 25 is refused even though the date is valid, and the field again keeps 5.
    EXPECT_THROW(WczytajTekstowo(dt, "'2018-01-11 25:00'"), EConvertError);
    EXPECT_EQ(dt.Wartosc, 5.0);
    // Only strings are dates.
    EXPECT_THROW(WczytajTekstowo(dt, "43111"), Exception);
}

// ---- XML texts ----------------------------------------------------------------------

TEST(TPoleDateTime, XmlTextHasATimeOnlyWhenThereIsOneOrItIsAskedFor)
{
    TPoleDateTime pole;
    pole.Wartosc = DZIEN_2018_01_11;
    // The time is added only when asked for or when the fraction is non-zero; 43111.4375 is 10:30
    // because 0.4375 × 24 = 10.5 hours.
    EXPECT_EQ(pole.TekstXMLDoZapisu(false), QStringLiteral("2018-01-11"));
    EXPECT_EQ(pole.TekstXMLDoZapisu(true), QStringLiteral("2018-01-11T00:00:00"));
    pole.Wartosc = 43111.4375;
    EXPECT_EQ(pole.TekstXMLDoZapisu(false), QStringLiteral("2018-01-11T10:30:00"));

    TPoleDate data;
    data.Wartosc = DZIEN_2018_01_11;
    // The date field ignores the request for a time, and the time field at 345 writes only the
    // time.
    EXPECT_EQ(data.TekstXMLDoZapisu(true), QStringLiteral("2018-01-11"));
    TPoleTime czas;
    czas.Wartosc = 0.4375;
    EXPECT_EQ(czas.TekstXMLDoZapisu(true), QStringLiteral("10:30:00"));
}

// A date field whose XML text is its own.
class TPoleDatyWlasnejXML : public TPoleDate {
    TAVRIX_CLASS(TPoleDatyWlasnejXML, TPoleDate)
public:
    using TPoleDate::TPoleDate;
    // Returns text with angle brackets and a non-ASCII letter, so the test at 386 shows the writer
    // escaping the text and encoding it.
    QString TekstXMLDoZapisu(bool) const override { return QStringLiteral("dzień <%1>").arg(Wartosc); }
};
TAVRIX_DEFINE_CLASS(TPoleDatyWlasnejXML, "Testy")

// What the XML writer puts out for a date field is its XML text, in every encoding,
// however the writer gets there.
TEST(DateFields, XmlWriterWritesTheXmlText)
{
    // Covers zero, a negative day, the first day, a whole day, a half day, a value just before
    // midnight, a value near the last day, a value far outside the calendar and a time alone.
    const double wartosci[] = {0.0, -1.25, -693593.0, DZIEN_2018_01_11, 43111.5, 43111.99999999, 2958465.999, 1e9,
                               Czas(9, 5, 7)};
    // Writes one field through an XML writer into a memory stream with the given encoding and
    // empty-time setting, and returns the bytes written.
    auto zapisane = [](TPoleDateTimeBazowe& p_Pole, TTypKodowaniaXML p_Kodowanie, bool p_PustyCzas) {
        TMemoryStream s;
        TZapisywaczXML w(tzxStandard, p_Kodowanie, false, false, QString());
        w.Strumien = &s;
        w.ZapisujPustyCzas = p_PustyCzas;
        p_Pole.ZapiszXMLowo(&s, &w);
        return s.Bytes();
    };
    TPoleDate data;
    TPoleTime czas;
    TPoleDateTime chwila;
    TPoleDatyWlasnejXML wlasna;
    for (const double w : wartosci) {
        for (TPoleDateTimeBazowe* pole : {static_cast<TPoleDateTimeBazowe*>(&data), static_cast<TPoleDateTimeBazowe*>(&czas),
                                          static_cast<TPoleDateTimeBazowe*>(&chwila)}) {
            pole->Wartosc = w;
            for (const bool pusty : {false, true})
                for (const TTypKodowaniaXML k : {tkxUTF8, tkxWin1250, tkxISO88592})
                    EXPECT_EQ(zapisane(*pole, k, pusty), pole->TekstXMLDoZapisu(pusty).toLatin1())
                        << w << " " << pole->ClassName().toStdString();
        }
    }
    wlasna.Wartosc = 3;
    // The override's text is escaped: the angle brackets become &lt; and &gt;, and the non-ASCII
    // letter comes out as its UTF-8 bytes.
    EXPECT_EQ(zapisane(wlasna, tkxUTF8, false), QByteArray("dzie\xC5\x84 &lt;3&gt;"));
}

struct OdczytXML {
    const char* nazwa;
    const char* tekst;
    double wartosc;
};

class DateTimeXmlRead : public ::testing::TestWithParam<OdczytXML> {};

// The zone suffix is discarded: 10:30:15.250+01:00 reads as 10:30:15.250, without any shift.
TEST_P(DateTimeXmlRead, ZoneIsDroppedNotApplied)
{
    TPoleDateTime pole;
    EXPECT_NEAR(pole.TekstXMLNaWartosc(QString::fromUtf8(GetParam().tekst)), GetParam().wartosc, TOLERANCJA);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DateTimeXmlRead,
    ::testing::Values(OdczytXML{"FractionAndZone", "2018-01-11T10:30:15.250+01:00",
                                DZIEN_2018_01_11 + Czas(10, 30, 15, 250)},
                      OdczytXML{"Utc", "2018-01-11T10:30:15Z", DZIEN_2018_01_11 + Czas(10, 30, 15)},
                      OdczytXML{"FractionUtc", "2018-01-11T10:30:15.5Z", DZIEN_2018_01_11 + Czas(10, 30, 15, 500)},
                      OdczytXML{"Blank", "2018-01-11 10:30:15", DZIEN_2018_01_11 + Czas(10, 30, 15)},
                      OdczytXML{"DateOnly", "2018-01-11", DZIEN_2018_01_11},
                      OdczytXML{"DottedDate", "2018.01.11", DZIEN_2018_01_11}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// The date field cuts its XML text at a 'T' or blank only when a digit follows or the text ends,
// and then reads the date part alone.
TEST(TPoleDate, XmlTextSplitsOnlyBeforeADigitOrAtTheEnd)
{
    TPoleDate pole;
    EXPECT_EQ(pole.TekstXMLNaWartosc(QStringLiteral("2018-01-11T")), DZIEN_2018_01_11);
    EXPECT_EQ(pole.TekstXMLNaWartosc(QStringLiteral("2018-01-11T10:30:00")), DZIEN_2018_01_11);
    EXPECT_EQ(pole.TekstXMLNaWartosc(QStringLiteral("2018-01-11 10:30")), DZIEN_2018_01_11);
    // The day-month-year form with a month abbreviation is read too; the expected day count is
    // 43013.
    EXPECT_EQ(pole.TekstXMLNaWartosc(QStringLiteral("05-OCT-2017")), 43013.0);
    // "Tx" does not split: the whole text goes to the date reader, then to the
    // date-and-time conversion, whose failure passes on.
    EXPECT_THROW(pole.TekstXMLNaWartosc(QStringLiteral("2018-01-11Tx")), EConvertError);
}

TEST(TPoleTime, XmlTextFractionAndZone)
{
    TPoleTime pole;
    // The fraction is milliseconds: .5 gives 500 ms.
    EXPECT_NEAR(pole.TekstXMLNaWartosc(QStringLiteral("10:30:15.5")), Czas(10, 30, 15, 500), TOLERANCJA);
    // For the time field the date part and the +01:00 zone are both dropped, leaving 10:30:15.250.
    EXPECT_NEAR(pole.TekstXMLNaWartosc(QStringLiteral("2018-01-11T10:30:15.25+01:00")), Czas(10, 30, 15, 250),
                TOLERANCJA);
    EXPECT_NEAR(pole.TekstXMLNaWartosc(QStringLiteral("10:30:15")), Czas(10, 30, 15), TOLERANCJA);
    // Without a fraction the time conversion failing hands over to date and time.
    EXPECT_NEAR(pole.TekstXMLNaWartosc(QStringLiteral("x 2018-01-11 10:30")), Czas(10, 30), TOLERANCJA);
    try {
        // After a fraction a 'Z' is not removed; "0.5Z" reaches the number conversion, which
        // rejects it.
        pole.TekstXMLNaWartosc(QStringLiteral("10:30:15.5Z"));
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'0.5Z' nie jest poprawną liczbą zmiennoprzecinkową"));
    }
    // A zone written with '-' is not removed.
    EXPECT_THROW(pole.TekstXMLNaWartosc(QStringLiteral("10:30:15-01:00")), EConvertError);
}

// ---- stored texts: the kernel's date and time formats ------------------------------

TEST(TPoleDateTime, StoredTextsEqualFormattingWithTheKernelFormats)
{
    // The stored texts must match FormatDateTime with the kernel's short date format and long time
    // format.
    const TFormatSettings& fs = KernelFormatSettings();
    const QString data = fs.ShortDateFormat;
    const QString czas = fs.LongTimeFormat;
    // Negative days, the first year, four-digit limits, rounding next to midnight and
    // a value outside the calendar (all fields decode to zero).
    const double wartosci[] = {0.0,      -1.25,      -693593.0,  -693594.0,      DZIEN_2018_01_11,
                               43111.5,  43111.99999999, 43111.999999999, 2958465.999, 1e9,
                               Czas(9, 5, 7), 36526.0 + Czas(23, 59, 59, 999)};
    for (const double w : wartosci) {
        SCOPED_TRACE(w);
        TPoleDate d;
        d.Wartosc = w;
        EXPECT_EQ(d.TekstDoZapisu(), FormatDateTime(data, w, fs));
        TPoleTime t;
        t.Wartosc = w;
        EXPECT_EQ(t.TekstXMLDoZapisu(false), FormatDateTime(czas, w, fs));
        TPoleDateTime dt;
        dt.Wartosc = w;
        // The XML form of the date-and-time field joins the date and the time with 'T' and, when
        // asked, always includes the time. The stored text at 469 uses a blank instead of the 'T'.
        const QString razem = FormatDateTime(data, w, fs) + QLatin1Char('T') + FormatDateTime(czas, w, fs);
        EXPECT_EQ(dt.TekstXMLDoZapisu(true), razem);
        EXPECT_EQ(dt.TekstDoZapisu(), QString(razem).replace(QLatin1Char('T'), QLatin1Char(' ')));
    }
}
