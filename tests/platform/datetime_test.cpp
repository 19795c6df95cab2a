#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct DateCase {
    uint16_t year, month, day;
    double value;
};

void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << c.year << '-' << c.month << '-' << c.day;
}

class DateEncoding : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateEncoding, EncodesAndDecodesBothWays)
{
    const DateCase& c = GetParam();
    EXPECT_DOUBLE_EQ(EncodeDate(c.year, c.month, c.day), c.value);
    uint16_t y = 0, m = 0, d = 0;
    DecodeDate(c.value, y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
}

INSTANTIATE_TEST_SUITE_P(KnownDays, DateEncoding,
                         ::testing::Values(DateCase{1899, 12, 30, 0}, DateCase{1900, 1, 1, 2},
                                           DateCase{1899, 12, 29, -1}, DateCase{2000, 1, 1, 36526},
                                           DateCase{1, 1, 1, -693593}, DateCase{9999, 12, 31, 2958465}),
                         [](const ::testing::TestParamInfo<DateCase>& info) {
                             return "Y" + std::to_string(info.param.year) + "M" + std::to_string(info.param.month) +
                                    "D" + std::to_string(info.param.day);
                         });

TEST(DateTime, TimeBeforeTheEpochRunsForwardFromMidnight)
{
    // -1.25 is 1899-12-29 06:00, not 1899-12-29 18:00.
    TDateTime joined = ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0));
    EXPECT_DOUBLE_EQ(joined, -1.25);
    uint16_t h = 0, mi = 0, s = 0, ms = 0;
    DecodeTime(joined, h, mi, s, ms);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(DateTimeToQDateTime(joined), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

TEST(DateTime, InvalidPartsRaiseConvertError)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateTime, NowFollowsTheClockSeam)
{
    SetNowSource([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)); });
    EXPECT_DOUBLE_EQ(Date(), EncodeDate(2026, 12, 14));
    EXPECT_DOUBLE_EQ(Now(), EncodeDate(2026, 12, 14) + EncodeTime(9, 30, 15, 0));
    SetNowSource({});
}

TEST(Exceptions, MessageCanChangeBeforeRethrowAndClassSurvives)
{
    try {
        try {
            throw EConvertError(QStringLiteral("first"));
        } catch (Exception& e) {
            e.SetMessage(e.Message() + QStringLiteral(" then more"));
            throw;
        }
    } catch (EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("first then more"));
        EXPECT_STREQ(e.ClassName(), "EConvertError");
        EXPECT_STREQ(e.what(), "first then more");
    }
}

} // namespace
