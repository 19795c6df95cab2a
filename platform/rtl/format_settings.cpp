#include "platform/rtl/format_settings.h"

namespace {

void SetPolishNames(TFormatSettings& fs)
{
    fs.ShortMonthNames = {QStringLiteral("sty"), QStringLiteral("lut"), QStringLiteral("mar"),
                          QStringLiteral("kwi"), QStringLiteral("maj"), QStringLiteral("cze"),
                          QStringLiteral("lip"), QStringLiteral("sie"), QStringLiteral("wrz"),
                          QStringLiteral("paź"), QStringLiteral("lis"), QStringLiteral("gru")};
    fs.LongMonthNames = {QStringLiteral("styczeń"),  QStringLiteral("luty"),
                         QStringLiteral("marzec"),   QStringLiteral("kwiecień"),
                         QStringLiteral("maj"),      QStringLiteral("czerwiec"),
                         QStringLiteral("lipiec"),   QStringLiteral("sierpień"),
                         QStringLiteral("wrzesień"), QStringLiteral("październik"),
                         QStringLiteral("listopad"), QStringLiteral("grudzień")};
    fs.ShortDayNames = {QStringLiteral("Nie"), QStringLiteral("Pon"), QStringLiteral("Wto"),
                        QStringLiteral("Śro"), QStringLiteral("Czw"), QStringLiteral("Pt"),
                        QStringLiteral("Sob")};
    fs.LongDayNames = {QStringLiteral("niedziela"), QStringLiteral("poniedziałek"),
                       QStringLiteral("wtorek"),    QStringLiteral("środa"),
                       QStringLiteral("czwartek"),  QStringLiteral("piątek"),
                       QStringLiteral("sobota")};
}

TFormatSettings MakeKernelSettings()
{
    TFormatSettings fs;
    fs.CurrencyString = QStringLiteral("zł");
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    fs.CurrencyDecimals = 2;
    fs.DateSeparator = QLatin1Char('-');
    fs.TimeSeparator = QLatin1Char(':');
    fs.ListSeparator = QLatin1Char(';');
    fs.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    fs.LongDateFormat = QStringLiteral("d MMMM yyyy");
    fs.ShortTimeFormat = QStringLiteral("hh:mm");
    fs.LongTimeFormat = QStringLiteral("hh:mm:ss");
    SetPolishNames(fs);
    fs.ThousandSeparator = QLatin1Char(' ');
    fs.DecimalSeparator = QLatin1Char('.');
    fs.TwoDigitYearCenturyWindow = 50;
    return fs;
}

TFormatSettings& DefaultSettingsObject()
{
    static TFormatSettings settings = PolishLocaleFormatSettings();
    return settings;
}

} // namespace

const TFormatSettings& KernelFormatSettings()
{
    static const TFormatSettings settings = MakeKernelSettings();
    return settings;
}

TFormatSettings PolishLocaleFormatSettings()
{
    TFormatSettings fs;
    fs.CurrencyString = QStringLiteral("zł");
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    fs.ThousandSeparator = QLatin1Char(' ');
    fs.DecimalSeparator = QLatin1Char(',');
    fs.CurrencyDecimals = 2;
    fs.DateSeparator = QLatin1Char('.');
    fs.TimeSeparator = QLatin1Char(':');
    fs.ListSeparator = QLatin1Char(';');
    fs.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    fs.LongDateFormat = QStringLiteral("d MMMM yyyy");
    fs.ShortTimeFormat = QStringLiteral("hh:mm");
    fs.LongTimeFormat = QStringLiteral("hh:mm:ss");
    SetPolishNames(fs);
    fs.TwoDigitYearCenturyWindow = 50;
    return fs;
}

TFormatSettings& FormatSettings()
{
    return DefaultSettingsObject();
}

void SetDefaultFormatSettings(const TFormatSettings& settings)
{
    DefaultSettingsObject() = settings;
}

void ResetDefaultFormatSettings()
{
    DefaultSettingsObject() = PolishLocaleFormatSettings();
}
