/*
 * Checks two kinds of format settings: KernelFormatSettings, a fixed profile whose separators,
 * formats and month and day names are compared one by one, and the defaults returned by
 * FormatSettings, a mutable global that SetDefaultFormatSettings replaces and
 * ResetDefaultFormatSettings returns to the Polish locale profile. The test shows that changing
 * the defaults leaves the kernel and Polish profiles as they were.
 */
#include "platform/rtl/sysutils.h"
#include "tests/support/test_texts.h"


#include <gtest/gtest.h>

namespace {

TEST(FormatSettingsKernel, FixedValues)
{
    // The kernel profile uses '.' decimals and year-first dates, unlike the Polish default profile
    // tested below.
    const TFormatSettings& fs = KernelFormatSettings();
    EXPECT_EQ(fs.CurrencyString, QStringLiteral("zł"));
    EXPECT_EQ(fs.CurrencyFormat, 3);
    EXPECT_EQ(fs.NegCurrFormat, 8);
    EXPECT_EQ(fs.CurrencyDecimals, 2);
    EXPECT_EQ(fs.DateSeparator, QLatin1Char('-'));
    EXPECT_EQ(fs.TimeSeparator, QLatin1Char(':'));
    EXPECT_EQ(fs.ListSeparator, QLatin1Char(';'));
    EXPECT_EQ(fs.ShortDateFormat, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(fs.LongDateFormat, QStringLiteral("d MMMM yyyy"));
    EXPECT_TRUE(fs.TimeAMString.isEmpty());
    EXPECT_TRUE(fs.TimePMString.isEmpty());
    EXPECT_EQ(fs.ShortTimeFormat, QStringLiteral("hh:mm"));
    EXPECT_EQ(fs.LongTimeFormat, QStringLiteral("hh:mm:ss"));
    EXPECT_EQ(fs.ThousandSeparator, QLatin1Char(' '));
    EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.TwoDigitYearCenturyWindow, 50);

    // The names are UTF-8 source literals, so they are read with fromUtf8; index 0 holds the first
    // month.
    const char* shortMonths[] = {"sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru"};
    const char* longMonths[] = {"styczeń", "luty",     "marzec",      "kwiecień", "maj",      "czerwiec",
                                "lipiec",  "sierpień", "wrzesień",    "październik", "listopad", "grudzień"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(fs.ShortMonthNames[i], QString::fromUtf8(shortMonths[i]));
        EXPECT_EQ(fs.LongMonthNames[i], QString::fromUtf8(longMonths[i]));
    }
    const char* shortDays[] = {"Nie", "Pon", "Wto", "Śro", "Czw", "Pt", "Sob"};
    const char* longDays[] = {"niedziela", "poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(fs.ShortDayNames[i], QString::fromUtf8(shortDays[i]));
        EXPECT_EQ(fs.LongDayNames[i], QString::fromUtf8(longDays[i]));
    }
}

TEST(FormatSettingsDefaults, PolishProfileAndSeams)
{
    // The defaults are global, so they are reset first so as not to depend on what earlier tests
    // left.
    ResetDefaultFormatSettings();
    EXPECT_EQ(FormatSettings().DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(FormatSettings().DateSeparator, QLatin1Char('.'));
    EXPECT_EQ(FormatSettings().ShortDateFormat, QStringLiteral("dd.MM.yyyy"));

    // Changing the defaults in place (as a caller may do for the length of a call)
    // leaves the kernel's settings alone.
    FormatSettings().DecimalSeparator = QLatin1Char('.');
    EXPECT_EQ(FormatSettings().DecimalSeparator, QLatin1Char('.'));
    // The change in place reached only the defaults; the Polish profile still has ','.
    EXPECT_EQ(PolishLocaleFormatSettings().DecimalSeparator, QLatin1Char(','));

    TFormatSettings other = KernelFormatSettings();
    other.CurrencyString = QStringLiteral("EUR");
    // SetDefaultFormatSettings takes a copy: the kernel keeps zł after the default currency became
    // EUR.
    SetDefaultFormatSettings(other);
    EXPECT_EQ(FormatSettings().CurrencyString, QStringLiteral("EUR"));
    EXPECT_EQ(KernelFormatSettings().CurrencyString, QStringLiteral("zł"));

    // Reset restores the whole Polish profile, both the separator changed in place and the
    // replaced currency, leaving clean defaults for later tests.
    ResetDefaultFormatSettings();
    EXPECT_EQ(FormatSettings().DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(FormatSettings().CurrencyString, QStringLiteral("zł"));
}

} // namespace
