#include "platform/rtl/datetime.h"

#include "platform/rtl/exceptions.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <mutex>

namespace {

// 1899-12-30 as a Julian day: constant, so the routines work from static initialisers.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
constexpr double kMsPerDay = 86400000.0;

std::mutex& NowSourceLock()
{
    static std::mutex lock;
    return lock;
}

std::function<QDateTime()>& NowSourceFunction()
{
    static std::function<QDateTime()> source;
    return source;
}

} // namespace

void SetNowSource(std::function<QDateTime()> source)
{
    std::lock_guard guard(NowSourceLock());
    NowSourceFunction() = std::move(source);
}

TDateTime Now()
{
    QDateTime now;
    {
        std::lock_guard guard(NowSourceLock());
        if (NowSourceFunction())
            now = NowSourceFunction()();
    }
    if (!now.isValid())
        now = QDateTime::currentDateTime();
    return QDateTimeToDateTime(now);
}

TDateTime Date()
{
    return std::floor(Now());
}

TDateTime Time()
{
    TDateTime now = Now();
    return now - std::floor(now);
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& result)
{
    if (!IsValidDate(year, month, day))
        return false;
    result = static_cast<double>(kEpoch.daysTo(QDate(year, month, day)));
    return true;
}

bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime& result)
{
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000)
        return false;
    result = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / kMsPerDay;
    return true;
}

TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

namespace {

// Splits a value into whole days from the epoch and milliseconds into that day,
// following the sign rule of the header comment.
void SplitValue(TDateTime value, int64_t& days, int64_t& msOfDay)
{
    // Far beyond any calendar (a value read from a damaged file, or not a number): a day
    // count that no date has, so the decoders answer the invalid date instead of
    // overflowing the conversion.
    constexpr double kNoDate = 1e12;
    if (!(std::fabs(value) < kNoDate)) {
        days = static_cast<int64_t>(value < 0 ? -kNoDate : kNoDate);
        msOfDay = 0;
        return;
    }
    double whole = std::trunc(value);
    double fraction = std::fabs(value - whole);
    days = static_cast<int64_t>(whole);
    msOfDay = static_cast<int64_t>(std::llround(fraction * kMsPerDay));
    if (msOfDay >= 86400000) {
        // Rounding reached the next midnight.
        msOfDay -= 86400000;
        days += value < 0 ? -1 : 1;
    }
}

} // namespace

void DecodeDate(TDateTime value, uint16_t& year, uint16_t& month, uint16_t& day)
{
    int64_t days = 0, ms = 0;
    SplitValue(value, days, ms);
    QDate date = kEpoch.addDays(days);
    if (!date.isValid() || date.year() < 1) {
        year = month = day = 0;
        return;
    }
    year = static_cast<uint16_t>(date.year());
    month = static_cast<uint16_t>(date.month());
    day = static_cast<uint16_t>(date.day());
}

void DecodeTime(TDateTime value, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec)
{
    int64_t days = 0, ms = 0;
    SplitValue(value, days, ms);
    hour = static_cast<uint16_t>(ms / 3600000);
    min = static_cast<uint16_t>(ms / 60000 % 60);
    sec = static_cast<uint16_t>(ms / 1000 % 60);
    msec = static_cast<uint16_t>(ms % 1000);
}

int DayOfWeek(TDateTime value)
{
    int64_t days = 0, ms = 0;
    SplitValue(value, days, ms);
    return kEpoch.addDays(days).dayOfWeek() % 7 + 1;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    double day = std::trunc(date);
    double fraction = std::fabs(time - std::trunc(time));
    return day < 0 ? day - fraction : day + fraction;
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    int64_t days = 0, ms = 0;
    SplitValue(value, days, ms);
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime QDateTimeToDateTime(const QDateTime& value)
{
    QDateTime local = value.toLocalTime();
    double days = static_cast<double>(kEpoch.daysTo(local.date()));
    double fraction = local.time().msecsSinceStartOfDay() / kMsPerDay;
    return ComposeDateTime(days, fraction);
}

namespace {

uint32_t PackFileDate(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1980 || year > 2107)
        return 0;
    return (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21)
           | (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11)
           | (static_cast<uint32_t>(minute) << 5) | static_cast<uint32_t>(second / 2);
}

} // namespace

uint32_t DateTimeToFileDate(TDateTime value)
{
    uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    return PackFileDate(year, month, day, hour, minute, second);
}

uint32_t UnixTimeToFileDate(int64_t seconds)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    if (!local.isValid())
        return 0;
    const QDate date = local.date();
    const QTime time = local.time();
    return PackFileDate(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}
