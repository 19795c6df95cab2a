#pragma once
// The plain peers' calendar: the civil date of a day number (days since 1899-12-30, the
// library's day 0), counted from 0000-03-01 so that the leap day ends each year.
#include <cstdint>

namespace bench {

struct CivilDate {
    int Year, Month, Day;
};

inline CivilDate CivilDateOfDay(int64_t day)
{
    const int64_t z = day - 25569 + 719468;   // days since 0000-03-01
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {int(yoe + era * 400 + (m <= 2)), m, d};
}

} // namespace bench
