#pragma once
// Dates and times as text and back, with the original run-time library's rules.
// Every routine has a form that takes the format settings; the short form uses the
// process defaults (FormatSettings()).
#include "platform/rtl/datetime.h"

#include <QString>

struct TFormatSettings;

// Tokens (letters in any case): c, d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes
// when the letter before it was h or hh), yy yyyy, h hh (12-hour when an am/pm token
// follows), n nn, s ss, z zzz, t tt, am/pm a/p ampm, '/' the date separator, ':' the
// time separator, text in ' or " copied. An empty format means "c".
QString FormatDateTime(const QString& format, TDateTime dateTime);
QString FormatDateTime(const QString& format, TDateTime dateTime, const TFormatSettings& fs);

QString DateToStr(TDateTime date);                       // ShortDateFormat
QString DateToStr(TDateTime date, const TFormatSettings& fs);
QString TimeToStr(TDateTime time);                       // LongTimeFormat
QString TimeToStr(TDateTime time, const TFormatSettings& fs);
QString DateTimeToStr(TDateTime dateTime);               // "c": no time part at midnight
QString DateTimeToStr(TDateTime dateTime, const TFormatSettings& fs);

// Date text: two or three numbers separated by the settings' date separator (blanks
// allowed around them), in the order ShortDateFormat gives (its first d, m or y).
// Two numbers take the current year. A year of one or two digits is placed by
// TwoDigitYearCenturyWindow. Failures raise EConvertError "'%s' is not a valid date".
TDateTime StrToDate(const QString& s);
TDateTime StrToDate(const QString& s, const TFormatSettings& fs);
bool TryStrToDate(const QString& s, TDateTime& value);
bool TryStrToDate(const QString& s, TDateTime& value, const TFormatSettings& fs);

// Time text: hours[:minutes[:seconds[<decimal separator>milliseconds]]] with the
// settings' time separator, AM/PM (or the settings' strings) before or after.
// Failures raise EConvertError "'%s' is not a valid time".
TDateTime StrToTime(const QString& s);
TDateTime StrToTime(const QString& s, const TFormatSettings& fs);
bool TryStrToTime(const QString& s, TDateTime& value);
bool TryStrToTime(const QString& s, TDateTime& value, const TFormatSettings& fs);

// A date optionally followed by a time, or a time alone; nothing may follow the time.
// Failures raise EConvertError "'%s' is not a valid date and time".
TDateTime StrToDateTime(const QString& s);
TDateTime StrToDateTime(const QString& s, const TFormatSettings& fs);
bool TryStrToDateTime(const QString& s, TDateTime& value);
bool TryStrToDateTime(const QString& s, TDateTime& value, const TFormatSettings& fs);
