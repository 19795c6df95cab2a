#include "platform/rtl/datetime_text.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_settings.h"
#include "tests/support/test_texts.h"


#include <gtest/gtest.h>

#include <ostream>


namespace {

const TFormatSettings& Kernel()
{
    return KernelFormatSettings();
}

TFormatSettings Polish()
{
    return PolishLocaleFormatSettings();
}

// 2018-01-11 (a Thursday) 10:30:15.250
TDateTime Sample()
{
    return EncodeDate(2018, 1, 11) + EncodeTime(10, 30, 15, 250);
}

TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, s, ms));
}

// The clock stands still at 2024-06-15 for the two-digit year and current year rules.
class FixedClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetNowSource([] { return QDateTime(QDate(2024, 6, 15), QTime(12, 0)); });
    }
    void TearDown() override { SetNowSource({}); }
};

struct TokenCase {
    const char* format;
    const char* text;
};

TEST(FormatDateTime, Tokens)
{
    const TokenCase cases[] = {
        {"yyyy-MM-dd", "2018-01-11"},
        {"hh:mm:ss", "10:30:15"},             // m after h is minutes
        {"hh:nn:ss.zzz", "10:30:15.250"},
        {"yy", "18"},
        {"y", "18"},
        {"yyy", "2018"},
        {"d", "11"},
        {"dd", "11"},
        {"ddd", "Czw"},
        {"dddd", "czwartek"},
        {"ddddd", "2018-01-11"},
        {"dddddd", "11 styczeń 2018"},
        {"m", "1"},
        {"mm", "01"},
        {"mmm", "sty"},
        {"mmmm", "styczeń"},
        {"MMMM", "styczeń"},
        {"h", "10"},
        {"n", "30"},
        {"nn", "30"},
        {"s", "15"},
        {"z", "250"},
        {"t", "10:30"},
        {"tt", "10:30:15"},
        {"c", "2018-01-11 10:30:15"},
        {"", "2018-01-11 10:30:15"},
        {"am/pm", "am"},
        {"AM/PM", "AM"},
        {"a/p", "a"},
        {"yyyy/mm/dd", "2018-01-11"},         // '/' is the date separator
        {"mm/dd", "01-11"},
        {"d/m/yyyy h:m", "11-1-2018 10:30"},
        {"hh\"h\"mm", "10h30"},               // quoted text does not end the hour token
        {"\"dnia\" d 'mmmm'", "dnia 11 mmmm"},
        {"h:nn am/pm", "10:30 am"},
        {"x", "x"},
        {"Ad", "A11"},                         // an A without am/pm is text
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), Sample(), Kernel()), QString::fromUtf8(c.text));
    }
}

TEST(FormatDateTime, TwelveHourClock)
{
    TFormatSettings fs = Kernel();
    fs.TimeAMString = QStringLiteral("przed");
    fs.TimePMString = QStringLiteral("po");
    const struct {
        int hour;
        const char* format;
        const char* text;
    } cases[] = {
        {0, "h am/pm", "12 am"},   {12, "h am/pm", "12 pm"},      {15, "hh:nn a/p", "03:00 p"},
        {15, "h ampm", "3 po"},    {9, "h ampm", "9 przed"},      {15, "h:nn", "15:00"},
        {15, "h \"am/pm\"", "15 am/pm"},                          // quoted: not an am/pm token
        {15, "h hh am/pm", "15 03 pm"},                            // the next hour token decides first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.format), EncodeTime(c.hour, 0, 0, 0), fs),
                  QString::fromUtf8(c.text));
    }
}

TEST(FormatDateTime, SeparatorsAndNamesFollowTheSettings)
{
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn"), Sample(), Polish()),
              QStringLiteral("2018.01.11 10:30"));
    EXPECT_EQ(DateToStr(Sample(), Polish()), QStringLiteral("11.01.2018"));
    EXPECT_EQ(TimeToStr(Sample(), Polish()), QStringLiteral("10:30:15"));
    EXPECT_EQ(DateTimeToStr(Sample(), Polish()), QStringLiteral("11.01.2018 10:30:15"));
    EXPECT_EQ(DateTimeToStr(EncodeDate(2018, 1, 11), Polish()), QStringLiteral("11.01.2018"));
    EXPECT_EQ(DateTimeToStr(0.5, Polish()), QStringLiteral("30.12.1899 12:00:00"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd, d mmmm"), EncodeDate(2024, 6, 16), Polish()),
              QStringLiteral("niedziela, 16 czerwiec"));
}

TEST(FormatDateTime, BeforeTheEpochAndNestedFormats)
{
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), -1.25, Kernel()), QStringLiteral("1899-12-29 06:00"));
    TFormatSettings fs = Kernel();
    fs.ShortDateFormat = QStringLiteral("ddddd");   // refers to itself: expanded once only
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), Sample(), fs), QString());
    fs.ShortDateFormat = QStringLiteral("dd t");
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), Sample(), fs), QStringLiteral("11 "));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd t"), Sample(), fs), QStringLiteral("11 10:30"));
}

TEST(FormatDateTime, ErrorLogTimeStampFormat)
{
    // The error log's settings: short date "yyyy-mm-dd", short time "hh:nn:ss".
    TFormatSettings fs = Polish();
    fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    fs.ShortTimeFormat = QStringLiteral("hh:nn:ss");
    fs.DateSeparator = QLatin1Char('-');
    fs.TimeSeparator = QLatin1Char(':');
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd t"), Sample(), fs), QStringLiteral("2018-01-11 10:30:15"));
}

struct ParseCase {
    const char* text;
    TDateTime value;
};

TEST_F(FixedClock, StrToDateFollowsTheShortDateOrder)
{
    const ParseCase kernel[] = {
        {"2018-01-11", At(2018, 1, 11)},   {"2018-1-1", At(2018, 1, 1)},
        {" 2018 - 01 - 11 ", At(2018, 1, 11)}, {"2018-01-11-", At(2018, 1, 11)},
        {"01-11", At(2024, 1, 11)},        {"17-03-05", At(2017, 3, 5)},
        {"0017-03-05", At(17, 3, 5)},      {"1899-12-29", -1},
    };
    for (const ParseCase& c : kernel) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToDate(QString::fromLatin1(c.text), Kernel()), c.value);
    }
    const ParseCase polish[] = {
        {"11.01.2018", At(2018, 1, 11)}, {"11.01", At(2024, 1, 11)}, {"5.3.2017", At(2017, 3, 5)},
        {"11.01.2018.", At(2018, 1, 11)},
    };
    for (const ParseCase& c : polish) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToDate(QString::fromLatin1(c.text), Polish()), c.value);
    }
    TFormatSettings us = Kernel();
    us.ShortDateFormat = QStringLiteral("M/d/yyyy");
    us.DateSeparator = QLatin1Char('/');
    EXPECT_EQ(StrToDate(QStringLiteral("3/5/2017"), us), At(2017, 3, 5));
    EXPECT_EQ(StrToDate(QStringLiteral("3/5"), us), At(2024, 3, 5));
}

TEST_F(FixedClock, TwoDigitYearsUseTheCenturyWindow)
{
    // Window 50 in 2024: the two-digit years run from 1974 to 2073.
    const struct {
        const char* text;
        int year;
    } cases[] = {{"11.01.17", 2017}, {"11.01.74", 1974}, {"11.01.73", 2073}, {"11.01.99", 1999},
                 {"11.01.00", 2000}, {"11.01.5", 2005},  {"11.01.017", 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToDate(QString::fromLatin1(c.text), Polish()), At(c.year, 1, 11));
    }
    TFormatSettings noWindow = Polish();
    noWindow.TwoDigitYearCenturyWindow = 0;
    EXPECT_EQ(StrToDate(QStringLiteral("11.01.99"), noWindow), At(2099, 1, 11));
    EXPECT_EQ(StrToDate(QStringLiteral("11.01.17"), noWindow), At(2017, 1, 11));
}

TEST_F(FixedClock, StrToDateRefusesOtherText)
{
    const char* cases[] = {"", "abc", "2018-02-30", "2018/01/11", "2018-01-11x", "2018", "2018-01-11 10:30",
                           "2018--01-11", "20180-01-11", "2018-13-01", "10000-01-01"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        TDateTime value = 123;
        EXPECT_FALSE(TryStrToDate(QString::fromLatin1(text), value, Kernel()));
        EXPECT_EQ(value, 123);
    }
    try {
        StrToDate(QStringLiteral("abc"), Kernel());
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'abc' is not a valid date"));
    }
}

TEST(StrToTime, AcceptedForms)
{
    const ParseCase cases[] = {
        {"10:30:15", EncodeTime(10, 30, 15, 0)},
        {"10:30", EncodeTime(10, 30, 0, 0)},
        {"10", EncodeTime(10, 0, 0, 0)},
        {" 10 : 30 ", EncodeTime(10, 30, 0, 0)},
        {"10:30:15.250", EncodeTime(10, 30, 15, 250)},
        {"10:30:15.5", EncodeTime(10, 30, 15, 5)},     // the digits after the separator are milliseconds
        {"3:00 PM", EncodeTime(15, 0, 0, 0)},
        {"3:00 pm", EncodeTime(15, 0, 0, 0)},
        {"PM 3:00", EncodeTime(15, 0, 0, 0)},
        {"12:00 AM", 0},
        {"12:30 PM", EncodeTime(12, 30, 0, 0)},
        {"23:59:59.999", EncodeTime(23, 59, 59, 999)},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToTime(QString::fromLatin1(c.text), Kernel()), c.value);
    }
    TFormatSettings fs = Kernel();
    fs.TimePMString = QStringLiteral("po");
    EXPECT_EQ(StrToTime(QStringLiteral("3:15 po"), fs), EncodeTime(15, 15, 0, 0));
}

TEST(StrToTime, RefusedForms)
{
    const char* cases[] = {"", "x", "24:00", "10:60", "10:30:60", "13:00 PM", "0:30 AM", "10:30:15Z",
                           "10:30:15.1234", "10:30+01:00", "10-30"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        TDateTime value = 9;
        EXPECT_FALSE(TryStrToTime(QString::fromLatin1(text), value, Kernel()));
        EXPECT_EQ(value, 9);
    }
    try {
        StrToTime(QStringLiteral("x"), Kernel());
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x' is not a valid time"));
    }
}

TEST_F(FixedClock, StrToDateTimeTakesADateATimeOrBoth)
{
    const ParseCase cases[] = {
        {"2018-01-11 10:30:15", At(2018, 1, 11, 10, 30, 15)},
        {"2018-01-11", At(2018, 1, 11)},
        {"2018-01-11 10:30", At(2018, 1, 11, 10, 30)},
        {"10:30", EncodeTime(10, 30, 0, 0)},
        {"1899-12-29 06:00", -1.25},
        {"01-11 10:00", At(2024, 1, 11, 10)},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(StrToDateTime(QString::fromLatin1(c.text), Kernel()), c.value);
    }
    const char* refused[] = {"", "2018-01-11 10:30 x", "2018-01-11T10:30:15", "2018-01-11Tx", "x 10:30"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        TDateTime value = 7;
        EXPECT_FALSE(TryStrToDateTime(QString::fromLatin1(text), value, Kernel()));
    }
    try {
        StrToDateTime(QStringLiteral("?"), Kernel());
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'?' is not a valid date and time"));
    }
}

TEST(DateTimeText, KernelTextFormReadsBack)
{
    // The persistent form of a date and time field: date, blank, time.
    const TDateTime value = At(2018, 1, 11, 10, 30, 15);
    const QString text = FormatDateTime(Kernel().ShortDateFormat, value, Kernel()) + QLatin1Char(' ') +
                         FormatDateTime(Kernel().LongTimeFormat, value, Kernel());
    EXPECT_EQ(text, QStringLiteral("2018-01-11 10:30:15"));
    EXPECT_DOUBLE_EQ(StrToDateTime(text, Kernel()), value);
    EXPECT_EQ(FormatDateTime(Kernel().ShortDateFormat, 43111.75, Kernel()), QStringLiteral("2018-01-11"));
}

TEST(DateTimeText, ShortFormsUseTheProcessDefaults)
{
    ResetDefaultFormatSettings();
    EXPECT_EQ(DateToStr(EncodeDate(2018, 1, 11)), QStringLiteral("11.01.2018"));
    EXPECT_EQ(StrToDate(QStringLiteral("11.01.2018")), EncodeDate(2018, 1, 11));
    FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    FormatSettings().DateSeparator = QLatin1Char('-');
    EXPECT_EQ(DateToStr(EncodeDate(2018, 1, 11)), QStringLiteral("2018-01-11"));
    ResetDefaultFormatSettings();
}

} // namespace
