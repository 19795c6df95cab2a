#pragma once
// TDateTime: a double counting days since 1899-12-30, the time of day as the fraction.
// For moments before that day the integer part counts days back and the fraction
// still runs forward from midnight (-1.25 is 1899-12-29 06:00).
#include <QDateTime>
#include <cstdint>
#include <functional>

using TDateTime = double;

// The current local moment; tests set a clock through SetNowSource.
TDateTime Now();
TDateTime Date();   // today, midnight
TDateTime Time();   // the fraction of Now()

// Replaces the clock behind Now() (an empty function restores the system clock).
void SetNowSource(std::function<QDateTime()> source);

bool IsValidDate(int year, int month, int day);
// Raise EConvertError on an invalid date or time, as the original does.
TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day);
TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec);
bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& result);
bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime& result);
void DecodeDate(TDateTime value, uint16_t& year, uint16_t& month, uint16_t& day);
void DecodeTime(TDateTime value, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);
// Day of week 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);

// Joins a date value and a time value into one moment; right for dates before
// 1899-12-30 too, where plain addition would move the time the wrong way.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Local-time conversions (milliseconds rounded).
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);

// File dates: the packed DOS date and time of a moment in local time (date in the high
// word, seconds in 2-second steps); 0 outside the years 1980..2107.
uint32_t DateTimeToFileDate(TDateTime value);
// The same for a file's time stamp, given in seconds since 1970-01-01 UTC.
uint32_t UnixTimeToFileDate(int64_t seconds);
