#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A date read from a damaged file may hold any double: decoding it gives the invalid date
// (all zeros), never an overflow.
TEST(DateTimeRange, ValuesBeyondAnyCalendarDecodeAsNoDate)
{
    for (const double value : {1.29849e+219, -1e300, 1e12, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()}) {
        uint16_t year = 9, month = 9, day = 9, hour = 9, minute = 9, second = 9, msec = 9;
        DecodeDate(value, year, month, day);
        DecodeTime(value, hour, minute, second, msec);
        EXPECT_EQ(year + month + day, 0) << value;
        EXPECT_EQ(hour + minute + second + msec, 0) << value;
        EXPECT_EQ(DateTimeToFileDate(value), 0u) << value;
    }
}

} // namespace
