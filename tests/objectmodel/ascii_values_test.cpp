// The quick ASCII readers and writers against the general routines they stand in for:
// whatever a quick routine takes, it must give exactly what the general one gives
// (bit for bit for floating values), and it must take the shapes the forms write.
#include "objectmodel/core/ascii_values.h"

#include "objectmodel/core/value_text.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Expected outcome of a case: with Bierze the quick routine must accept the text and give the
// general routine's value, and with Odmawia it must refuse it.
enum TOczekiwanie { Bierze, Odmawia };

// Compares the object representations rather than using ==, so 0.0 and -0.0 count as different
// here, which == would hide.
bool TeSameBity(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The general reader of the field kind, or False when it refuses the text.
bool OgolnaCalkowita(const QString& p_Tekst, bool p_64, int64_t& p_Wartosc)
{
    // The 32-bit general reader fills an int32_t that is then widened, so both widths can be
    // compared against the quick reader's int64_t result.
    if (p_64)
        return TryStrToInt64(p_Tekst, p_Wartosc);
    int32_t w = 0;
    const bool dobrze = TryStrToInt(p_Tekst, w);
    p_Wartosc = w;
    return dobrze;
}

TEST(AsciiValues, IntegersAsStrToIntReadsThem)
{
    const struct {
        const char* tekst;
        bool bity64;
        TOczekiwanie oczekiwanie;
    } przypadki[] = {
        {"0", false, Bierze},
        {"7", false, Bierze},
        {"-5", false, Bierze},
        {"+7", false, Bierze},
        {"-0", false, Bierze},
        {"0012", false, Bierze},
        {"-0012", false, Bierze},
        {"2147483647", false, Bierze},
        {"-2147483648", false, Bierze},
        {"2147483648", false, Odmawia},
        {"-2147483649", false, Odmawia},
        {"9223372036854775807", true, Bierze},
        {"-9223372036854775808", true, Bierze},
        {"9223372036854775808", true, Odmawia},
        {"-9223372036854775809", true, Odmawia},
        {"99999999999999999999", true, Odmawia},
        {"00000000000000000001", true, Odmawia},  // 20 digits: left to the general reader
        {"", false, Odmawia},
        {"-", false, Odmawia},
        {"+", false, Odmawia},
        {" 5", false, Odmawia},
        {"5 ", false, Odmawia},
        {"0x10", false, Odmawia},
        {"$10", false, Odmawia},
        {"1e3", false, Odmawia},
        {"12a", false, Odmawia},
        {"--1", false, Odmawia},
        {"1.0", false, Odmawia},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        // The bounds given to the quick reader match the width of the general reader being
        // compared. For example, "2147483648" is one above the 32-bit maximum, so the quick reader
        // must refuse it.
        const int64_t min = p.bity64 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int32_t>::min();
        const int64_t max = p.bity64 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int32_t>::max();
        int64_t szybka = 0;
        const bool wziela = AsciiNaCalkowita(p.tekst, qsizetype(std::strlen(p.tekst)), min, max, szybka);
        EXPECT_EQ(wziela, p.oczekiwanie == Bierze);
        int64_t ogolna = 0;
        // Only accepted texts are checked against the general reader. A refusal is never put to
        // it, so the quick reader may refuse texts that the general one would take, such as the
        // 20-digit case.
        if (wziela) {
            // ASSERT rather than EXPECT: if the general reader refused a text the quick one took,
            // the value comparison would be meaningless.
            ASSERT_TRUE(OgolnaCalkowita(QString::fromLatin1(p.tekst), p.bity64, ogolna));
            EXPECT_EQ(szybka, ogolna);
        }
    }
}

TEST(AsciiValues, FloatingNumbersAsTekstNaDoubleReadsThem)
{
    const struct {
        const char* tekst;
        TOczekiwanie oczekiwanie;
    } przypadki[] = {
        {"0", Bierze},
        {"-0", Bierze},  // negative zero, as the general reader gives it
        {"+2.25", Bierze},
        {"1.5", Bierze},
        {"1,5", Bierze},  // the other decimal separator
        {"-0,26", Bierze},
        {"0.1", Bierze},
        {"0.0001", Bierze},
        {"007.50", Bierze},
        {"123456789012345", Bierze},
        {"12345678901234.5", Bierze},
        {"0.000000000000000000001", Bierze},   // 21 digits after the point
        {"9007199254740993", Odmawia},         // 16 digits
        {"0.12345678901234567", Odmawia},
        {"0.0000000000000000000001", Bierze},  // 22 digits after the point
        {"0.00000000000000000000001", Odmawia}, // 23
        {"1.", Odmawia},
        {".5", Odmawia},
        {"1e5", Odmawia},
        {"1E-3", Odmawia},
        {"1,5.3", Odmawia},
        {"1 000", Odmawia},
        {" 1.5", Odmawia},
        {"", Odmawia},
        {"-", Odmawia},
        {"INF", Odmawia},
        {"NAN", Odmawia},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        double szybka = 0;
        const bool wziela = AsciiNaDouble(p.tekst, qsizetype(std::strlen(p.tekst)), szybka);
        EXPECT_EQ(wziela, p.oczekiwanie == Bierze);
        double ogolna = 0;
        if (wziela) {
            ASSERT_TRUE(TekstNaDouble(QString::fromLatin1(p.tekst), ogolna));
            // Bitwise comparison, so "-0" must read as negative zero, exactly as the general
            // reader gives it.
            EXPECT_TRUE(TeSameBity(szybka, ogolna)) << szybka << " / " << ogolna;
        }
    }
}

// Many decimal texts of random values, with 1 to 15 digits in all, both separators and
// both signs: every one the quick reader takes reads to the same bits.
TEST(AsciiValues, FloatingNumbersRoundLikeTheGeneralReader)
{
    // A fixed seed makes the 20000 texts the same on every run, so a failing text can be
    // reproduced.
    std::mt19937_64 los(2113);
    int wziete = 0;
    for (int i = 0; i < 20000; ++i) {
        const int cyfr = 1 + int(los() % 15);
        // The mantissa stays below 10^15, and right(cyfr) keeps its last cyfr digits. When the
        // number has fewer digits, the whole number is kept, so mantysa=42 with cyfr=5 gives "42".
        // Leading zeros can survive, as in "0012".
        uint64_t mantysa = los() % 1000000000000000ull;
        QByteArray cyfry = QByteArray::number(qulonglong(mantysa)).right(cyfr);
        // poPrzecinku runs from 0 to the digit count. 0 leaves an integer, a value in between
        // inserts a separator, and the full count prefixes "0.". For example, "12345" with 2 gives
        // "123.45" or "123,45", and with 5 it gives "0.12345".
        const int poPrzecinku = int(los() % uint64_t(cyfry.size() + 1));
        QByteArray tekst = cyfry;
        if (poPrzecinku > 0 && poPrzecinku < cyfry.size())
            tekst.insert(cyfry.size() - poPrzecinku, los() % 2 ? '.' : ',');
        else if (poPrzecinku == cyfry.size())
            tekst = "0." + cyfry;
        if (los() % 2)
            tekst.prepend('-');
        double szybka = 0;
        // Refused texts are skipped here, but the count below bounds how many may be refused.
        if (!AsciiNaDouble(tekst.constData(), tekst.size(), szybka))
            continue;
        ++wziete;
        double ogolna = 0;
        ASSERT_TRUE(TekstNaDouble(QString::fromLatin1(tekst), ogolna)) << tekst.constData();
        ASSERT_TRUE(TeSameBity(szybka, ogolna)) << tekst.constData();
    }
    // At least 95% of the texts must be accepted, so the equality checks cannot pass just because
    // the quick reader turns most texts away.
    EXPECT_GT(wziete, 19000);
}

// The values the writer puts out (the shortest text with the process's separator) come
// back through the quick reader to the same bits.
TEST(AsciiValues, WrittenFloatingNumbersReadBackQuickly)
{
    std::mt19937_64 los(57);
    std::uniform_real_distribution<double> rozklad(-1e6, 1e6);
    char tekst[32];
    for (int i = 0; i < 5000; ++i) {
        // Rounding to three decimals keeps every value at ten or fewer significant digits (up to
        // 1e6 with three decimals), within what the quick reader takes.
        const double w = std::round(rozklad(los) * 1000) / 1000;
        for (const char separator : {'.', ','}) {
            // Writes the text into tekst and returns its length. A negative length means the
            // writer failed, and the test stops.
            const int ile = ShortGeneralText(w, 15, separator, tekst);
            ASSERT_GE(ile, 0) << w;
            double odczytana = 0;
            ASSERT_TRUE(AsciiNaDouble(tekst, ile, odczytana)) << std::string(tekst, size_t(ile));
            // A zero w, including the negative zero that rounding a small negative value gives, is
            // expected to come back as positive zero.
            EXPECT_TRUE(TeSameBity(odczytana, w == 0 ? 0.0 : w)) << std::string(tekst, size_t(ile));
        }
    }
}

// The settings under test, in force for the general routines while a case runs.
class AsciiDates : public ::testing::Test {
protected:
    // Restores the default format settings after each test, so nothing changed during one case
    // carries into the next.
    void TearDown() override { ResetDefaultFormatSettings(); }

    // Starts from the Polish locale settings and changes only the short date format and the date
    // separator. Time separators and AM/PM strings stay as that locale has them.
    static TFormatSettings Ustawienia(const char* p_Format, char p_Separator)
    {
        TFormatSettings fs = PolishLocaleFormatSettings();
        fs.ShortDateFormat = QString::fromLatin1(p_Format);
        fs.DateSeparator = QLatin1Char(p_Separator);
        return fs;
    }
};

TEST_F(AsciiDates, DatesAndTimesAsStrToDateTimeReadsThem)
{
    const struct {
        const char* format;
        char separator;
        const char* tekst;
        TOczekiwanie oczekiwanie;
    } przypadki[] = {
        {"dd.MM.yyyy", '.', "06.07.2009", Bierze},
        {"dd.MM.yyyy", '.', "6.7.2009", Bierze},
        {"dd.MM.yyyy", '.', "29.02.2024", Bierze},
        {"dd.MM.yyyy", '.', "31.12.9999", Bierze},
        {"dd.MM.yyyy", '.', "01.01.0001", Bierze},
        {"dd.MM.yyyy", '.', "30.12.1899", Bierze},  // day 0
        {"dd.MM.yyyy", '.', "01.01.1800", Bierze},  // before day 0
        {"dd.MM.yyyy", '.', "1.1.999", Bierze},
        {"dd.MM.yyyy", '.', "06.07.2009 12:30", Bierze},
        {"dd.MM.yyyy", '.', "06.07.2009 12:30:45", Bierze},
        {"dd.MM.yyyy", '.', "06.07.2009 0:0:0", Bierze},
        {"dd.MM.yyyy", '.', "06.07.2009 23:59:59", Bierze},
        {"dd.MM.yyyy", '.', "01.01.1800 06:00", Bierze},  // a time before day 0
        {"yyyy-MM-dd", '-', "2009-07-06", Bierze},
        {"yyyy-MM-dd", '-', "2009-7-6 8:05", Bierze},
        {"M/d/yyyy", '/', "7/6/2009", Bierze},
        {"M/d/yyyy", '/', "12/31/2009 1:02:03", Bierze},
        {"dd.MM.yyyy", '.', "29.02.2023", Odmawia},  // no such day: the general reader's error
        {"dd.MM.yyyy", '.', "32.01.2009", Odmawia},
        {"dd.MM.yyyy", '.', "00.01.2009", Odmawia},
        {"dd.MM.yyyy", '.', "01.13.2009", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.09", Odmawia},    // two-digit year: the century window
        {"dd.MM.yyyy", '.', "06.07", Odmawia},       // no year: this year
        {"dd.MM.yyyy", '.', "006.07.2009", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.02009", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.2009.", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.2009 ", Odmawia},
        {"dd.MM.yyyy", '.', " 06.07.2009", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.2009 12", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.2009 24:00", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.2009 12:60", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.2009 12:30:45.5", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.2009 12:30 PM", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.2009  12:30", Odmawia},
        {"dd.MM.yyyy", '.', "06.07.2009T12:30", Odmawia},
        {"dd.MM.yyyy", '.', "12:30", Odmawia},       // a time alone
        {"dd.MM.yyyy", '.', "06-07-2009", Odmawia},
        {"dd.MM.yyyy", '.', "", Odmawia},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.format) + " " + p.tekst);
        // daty is prepared from the same settings that are passed to TryStrToDateTime below, so
        // both readers work from one configuration.
        const TFormatSettings fs = Ustawienia(p.format, p.separator);
        TDatyAscii daty;
        // Preparation must come before AsciiNaDateTime or DataNaAscii use daty. The later tests
        // show it has to be repeated after every change to the settings.
        PrzygotujDatyAscii(fs, daty);
        TDateTime szybka = 0;
        const bool wziela = AsciiNaDateTime(p.tekst, qsizetype(std::strlen(p.tekst)), daty, szybka);
        EXPECT_EQ(wziela, p.oczekiwanie == Bierze);
        TDateTime ogolna = 0;
        if (wziela) {
            // The general reader gets fs explicitly, so the comparison does not depend on the
            // process defaults.
            ASSERT_TRUE(TryStrToDateTime(QString::fromLatin1(p.tekst), ogolna, fs));
            EXPECT_TRUE(TeSameBity(szybka, ogolna)) << szybka << " / " << ogolna;
        }
    }
}

TEST_F(AsciiDates, SettingsThatTheQuickReaderLeavesAlone)
{
    TDatyAscii daty;
    TDateTime w = 0;
    TFormatSettings fs = Ustawienia("dd.MM.yyyy", '.');
    // With the time separator equal to the date separator, the quick reader refuses even a plain
    // date with no time part.
    fs.TimeSeparator = QLatin1Char('.');  // the same as the date separator
    PrzygotujDatyAscii(fs, daty);
    EXPECT_FALSE(AsciiNaDateTime("06.07.2009", 10, daty, w));
    fs = Ustawienia("dd.MM.yyyy", ' ');
    PrzygotujDatyAscii(fs, daty);
    // A space as the date separator also makes the quick reader refuse, even though the text
    // matches the format.
    EXPECT_FALSE(AsciiNaDateTime("06 07 2009", 10, daty, w));
    fs = Ustawienia("dd.MM.yyyy", '.');
    fs.TimePMString = QStringLiteral("1PM");  // could begin where an hour does
    PrzygotujDatyAscii(fs, daty);
    EXPECT_FALSE(AsciiNaDateTime("06.07.2009", 10, daty, w));
    fs.TimePMString = QStringLiteral("PM");
    PrzygotujDatyAscii(fs, daty);
    // After the PM string is set back and daty is prepared again, the same text is accepted. This
    // ties the refusal to the PM string alone.
    EXPECT_TRUE(AsciiNaDateTime("06.07.2009", 10, daty, w));
}

// Every day of the calendar (and the odd values around it) in each format: the quick
// writer gives DateToStr's bytes, and where the quick reader takes them back it gives
// the same day.
TEST_F(AsciiDates, WrittenLikeDateToStrAndReadBack)
{
    const struct {
        const char* format;
        char separator;
        // czyta says whether the quick reader must take back every day the writer produces for
        // this format (true) or none of them (false).
        bool czyta;
    } formaty[] = {
        {"dd.MM.yyyy", '.', true}, {"yyyy-MM-dd", '-', true}, {"d/M/yyyy", '-', true},
        {"M/d/yy", '/', false},    {"yyyy/mm/dd", '.', true}, {"d.m.yyy", '.', true},
        {"yy-MM-dd", '-', false},  {"ddMMyyyy", '.', false},  {"dd. MM. yyyy", '.', false},
    };
    char tekst[128];
    for (const auto& f : formaty) {
        SCOPED_TRACE(f.format);
        const TFormatSettings fs = Ustawienia(f.format, f.separator);
        TDatyAscii daty;
        PrzygotujDatyAscii(fs, daty);
        int wziete = 0;
        int wszystkie = 0;
        // Edge values, including days outside the loop's range and 1e13, are checked only for the
        // writer giving DateToStr's text, with no read-back.
        for (double dzien : {-693593.0, -1.0, 0.0, 1.0, 2958465.0, 2958466.0, -700000.0, 1e13})
            ASSERT_EQ(QString::fromLatin1(tekst, DataNaAscii(dzien, daty, tekst)), DateToStr(dzien, fs)) << dzien;
        // Every day of 1899-2101, and every 37th day of the rest of the calendar.
        for (double dzien = -693593; dzien <= 2958465; dzien += dzien >= -1000 && dzien < 73000 ? 1 : 37) {
            ++wszystkie;
            const int ile = DataNaAscii(dzien, daty, tekst);
            ASSERT_GE(ile, 0);
            const QString ogolny = DateToStr(dzien, fs);
            ASSERT_EQ(QString::fromLatin1(tekst, ile), ogolny) << dzien;
            TDateTime odczytana = 0;
            if (AsciiNaDateTime(tekst, ile, daty, odczytana)) {
                ++wziete;
                ASSERT_EQ(odczytana, dzien) << ogolny.toStdString();
            }
        }
        // The reader is all or nothing per format: it takes every written day or none of them.
        EXPECT_EQ(wziete, f.czyta ? wszystkie : 0);
    }
}

// Every day of the calendar: written as DecodeDate splits it, read back as
// TryEncodeDate counts it; the days just outside are no dates to the reader.
TEST_F(AsciiDates, EveryDayOfTheCalendar)
{
    const TFormatSettings fs = Ustawienia("yyyy-MM-dd", '-');
    TDatyAscii daty;
    PrzygotujDatyAscii(fs, daty);
    char tekst[128];
    for (int64_t dzien = -693593; dzien <= 2958465; ++dzien) {
        uint16_t r = 0, m = 0, d = 0;
        DecodeDate(double(dzien), r, m, d);
        // The expected text is built by hand from DecodeDate's parts: a four-digit year, then a
        // two-digit month and day with zero padding, joined by '-'.
        const char oczekiwany[] = {char('0' + r / 1000), char('0' + r / 100 % 10), char('0' + r / 10 % 10),
                                   char('0' + r % 10),   '-',
                                   char('0' + m / 10),   char('0' + m % 10),
                                   '-',                  char('0' + d / 10),
                                   char('0' + d % 10)};
        const int ile = DataNaAscii(double(dzien), daty, tekst);
        TDateTime odczytany = 0;
        // A day fails if the length is not 10, the bytes differ, the reader refuses the text, or
        // it reads back a different day. std::max keeps a negative length out of the std::string
        // in the message.
        if (ile != 10 || std::memcmp(tekst, oczekiwany, 10) != 0 || !AsciiNaDateTime(tekst, ile, daty, odczytany) ||
            odczytany != double(dzien))
            FAIL() << dzien << ": " << std::string(oczekiwany, 10) << " / " << std::string(tekst, size_t(std::max(ile, 0)))
                   << " / " << odczytany;
    }
    TDateTime w = 0;
    // Year 0000 is before the first day of the loop, so the reader must refuse it.
    EXPECT_FALSE(AsciiNaDateTime("0000-12-31", 10, daty, w));
    // 1900 and 2100 are century years not divisible by 400, so they have no 29 February, while
    // 2000 and 1600 do.
    EXPECT_FALSE(AsciiNaDateTime("1900-02-29", 10, daty, w));
    EXPECT_FALSE(AsciiNaDateTime("2100-02-29", 10, daty, w));
    EXPECT_TRUE(AsciiNaDateTime("2000-02-29", 10, daty, w));
    EXPECT_TRUE(AsciiNaDateTime("1600-02-29", 10, daty, w));
    // April has 30 days, so the 31st must be refused, just as with 29.02.2023.
    EXPECT_FALSE(AsciiNaDateTime("2023-04-31", 10, daty, w));
}

TEST_F(AsciiDates, FormatsTheQuickWriterLeavesAlone)
{
    char tekst[128];
    // Each format holds something the quick writer does not handle, and for each one DataNaAscii
    // returns -1 for an ordinary day.
    for (const char* format : {"", "dddd", "ddddd", "d MMMM yyyy", "dd MMM yyyy", "'r.' yyyy", "yyyy\"-\"MM",
                               "yyyy-MM-dd hh:nn", "c", "yyyy-MM-dd t", "dd.MM.yyyy E", "dd. MM. yyyy r.", "dd\xc2\xb7MM"}) {
        SCOPED_TRACE(format);
        TFormatSettings fs = Ustawienia("dd.MM.yyyy", '.');
        fs.ShortDateFormat = QString::fromUtf8(format);
        TDatyAscii daty;
        PrzygotujDatyAscii(fs, daty);
        EXPECT_EQ(DataNaAscii(45000, daty, tekst), -1);
    }
    // A separator beyond ASCII.
    TFormatSettings fs = Ustawienia("dd/MM/yyyy", '.');
    // A separator beyond ASCII makes the writer decline. The reader then also refuses a text
    // written with '.', which no longer matches the separator.
    fs.DateSeparator = QChar(0x00B7);
    TDatyAscii daty;
    PrzygotujDatyAscii(fs, daty);
    EXPECT_EQ(DataNaAscii(45000, daty, tekst), -1);
    TDateTime w = 0;
    EXPECT_FALSE(AsciiNaDateTime("06.07.2009", 10, daty, w));
}

}  // namespace
