#pragma once
// TFormatSettings: the regional settings that every number and date conversion reads.
// Two sets matter to the program: the process defaults (the original's FormatSettings
// global, taken from the user's regional settings) and the object model's fixed set
// used by the persistent forms. Both are plain values; the conversions take either.
#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

struct TFormatSettings {
    QString CurrencyString;
    uint8_t CurrencyFormat = 0;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    uint8_t NegCurrFormat = 0;    // 0..15, the Windows negative currency orders
    QChar ThousandSeparator;      // a null character means none
    QChar DecimalSeparator;
    uint8_t CurrencyDecimals = 0;
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar ListSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString TimeAMString;
    QString TimePMString;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    std::array<QString, 12> ShortMonthNames;   // January first
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;      // Sunday first
    std::array<QString, 7> LongDayNames;
    uint16_t TwoDigitYearCenturyWindow = 0;
};

// The object model's fixed settings: dates yyyy-MM-dd, times hh:mm:ss, '.' as the
// decimal point, Polish names. They never follow the regional settings.
const TFormatSettings& KernelFormatSettings();

// The regional settings of the program's users (Polish), fixed so that nothing depends
// on the machine's locale: decimal comma, dates dd.MM.yyyy, blank as thousands separator.
TFormatSettings PolishLocaleFormatSettings();

// The process-wide defaults (the original's FormatSettings global). Callers may change
// fields in place, as the original does; like the original this is not locked.
TFormatSettings& FormatSettings();

// Seams: replace the process defaults (tests) and go back to the Polish profile.
void SetDefaultFormatSettings(const TFormatSettings& settings);
void ResetDefaultFormatSettings();
