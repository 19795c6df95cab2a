#include "platform/rtl/datetime_text.h"

#include "platform/rtl/ascii_text.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_settings.h"

namespace {

// --- formatting ------------------------------------------------------------------

bool IsAsciiLetter(QChar c)
{
    const QChar u = QChar(UpCaseAscii(c.unicode()));
    return u >= QLatin1Char('A') && u <= QLatin1Char('Z');
}

bool StartsWithNoCase(const QString& text, qsizetype at, const char* word)
{
    return QStringView(text).mid(at).startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

// The number with zeros in front up to `width` digits, appended without a temporary text.
void AppendPadded(QString& out, unsigned value, int width)
{
    char digits[16];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int k = n; k < width; ++k)
        out += QLatin1Char('0');
    while (n > 0)
        out += QLatin1Char(digits[--n]);
}

class DateTimeFormatter {
public:
    DateTimeFormatter(TDateTime value, const TFormatSettings& fs) : FValue(value), FSettings(fs) {}

    void Append(const QString& format, int level)
    {
        QChar lastToken = QLatin1Char(' ');
        const qsizetype len = format.size();
        qsizetype i = 0;
        while (i < len) {
            const QChar starter = format[i];
            QChar token = QChar(UpCaseAscii(starter.unicode()));
            if (IsAsciiLetter(starter)) {
                if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
                    token = QLatin1Char('N');
                lastToken = token;
            }
            ++i;
            // Letters repeat as one token: count the run of the same character.
            auto count = [&]() {
                int n = 1;
                while (i < len && format[i] == starter) {
                    ++n;
                    ++i;
                }
                return n;
            };
            switch (token.unicode()) {
            case 'Y': {
                const int n = count();
                Date();
                AppendPadded(FOut, n <= 2 ? FYear % 100 : FYear, n <= 2 ? 2 : 4);
                break;
            }
            case 'M': {
                const int n = count();
                Date();
                if (n <= 2)
                    AppendPadded(FOut, FMonth, n);
                else if (FMonth >= 1 && FMonth <= 12)
                    FOut += n == 3 ? FSettings.ShortMonthNames[FMonth - 1] : FSettings.LongMonthNames[FMonth - 1];
                break;
            }
            case 'N': {
                const int n = count();
                Time();
                AppendPadded(FOut, FMin, n > 2 ? 2 : n);
                break;
            }
            case 'D': {
                const int n = count();
                if (n <= 2) {
                    Date();
                    AppendPadded(FOut, FDay, n);
                } else if (n <= 4) {
                    const int dow = DayOfWeek(FValue);
                    FOut += n == 3 ? FSettings.ShortDayNames[dow - 1] : FSettings.LongDayNames[dow - 1];
                } else if (level < 2) {
                    Append(n == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, level + 1);
                }
                break;
            }
            case 'H': {
                const int n = count();
                Time();
                int hour = FHour;
                if (TwelveHourClock(format, i)) {
                    if (hour == 0)
                        hour = 12;
                    else if (hour > 12)
                        hour -= 12;
                }
                AppendPadded(FOut, unsigned(hour), n > 2 ? 2 : n);
                break;
            }
            case 'S': {
                const int n = count();
                Time();
                AppendPadded(FOut, FSec, n > 2 ? 2 : n);
                break;
            }
            case 'Z': {
                const int n = count();
                Time();
                AppendPadded(FOut, FMsec, n > 3 ? 3 : n);
                break;
            }
            case 'T': {
                const int n = count();
                if (level < 2)
                    Append(n == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, level + 1);
                break;
            }
            case 'C': {
                count();
                if (level < 2) {
                    Append(FSettings.ShortDateFormat, level + 1);
                    Time();
                    if (FHour != 0 || FMin != 0 || FSec != 0 || FMsec != 0) {
                        FOut += QLatin1Char(' ');
                        Append(FSettings.LongTimeFormat, level + 1);
                    }
                }
                break;
            }
            case 'A': {
                const qsizetype at = i - 1;
                Time();
                const bool pm = FHour >= 12;
                if (StartsWithNoCase(format, at, "AM/PM")) {
                    FOut += format.mid(pm ? at + 3 : at, 2);
                    i = at + 5;
                } else if (StartsWithNoCase(format, at, "A/P")) {
                    FOut += format.mid(pm ? at + 2 : at, 1);
                    i = at + 3;
                } else if (StartsWithNoCase(format, at, "AMPM")) {
                    FOut += pm ? FSettings.TimePMString : FSettings.TimeAMString;
                    i = at + 4;
                } else {
                    FOut += starter;
                }
                break;
            }
            case '/':
                if (!FSettings.DateSeparator.isNull())
                    FOut += FSettings.DateSeparator;
                break;
            case ':':
                if (!FSettings.TimeSeparator.isNull())
                    FOut += FSettings.TimeSeparator;
                break;
            case '\'':
            case '"': {
                qsizetype end = format.indexOf(starter, i);
                if (end < 0)
                    end = len;
                FOut += format.mid(i, end - i);
                i = end < len ? end + 1 : len;
                break;
            }
            default:
                FOut += starter;
                break;
            }
        }
    }

    const QString& Result() const { return FOut; }
    void Reserve(qsizetype size) { FOut.reserve(size); }

private:
    // An hour token is on the 12-hour clock when the next letter 'a' outside quoted text
    // begins an am/pm token (and no other hour token comes first).
    static bool TwelveHourClock(const QString& format, qsizetype from)
    {
        QChar quote;
        for (qsizetype k = from; k < format.size(); ++k) {
            const QChar c = format[k];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
                return StartsWithNoCase(format, k, "AM/PM") || StartsWithNoCase(format, k, "A/P") ||
                       StartsWithNoCase(format, k, "AMPM");
            } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
                return false;
            }
        }
        return false;
    }

    void Date()
    {
        if (!FHaveDate) {
            DecodeDate(FValue, FYear, FMonth, FDay);
            FHaveDate = true;
        }
    }

    void Time()
    {
        if (!FHaveTime) {
            DecodeTime(FValue, FHour, FMin, FSec, FMsec);
            FHaveTime = true;
        }
    }

    TDateTime FValue;
    const TFormatSettings& FSettings;
    QString FOut;
    bool FHaveDate = false;
    bool FHaveTime = false;
    uint16_t FYear = 0, FMonth = 0, FDay = 0;
    uint16_t FHour = 0, FMin = 0, FSec = 0, FMsec = 0;
};

// --- parsing -------------------------------------------------------------------------

class DateTimeScanner {
public:
    DateTimeScanner(const QString& text, const TFormatSettings& fs) : S(text), FS(fs) {}

    bool AtEnd() const { return Pos >= S.size(); }

    bool ScanDate(TDateTime& date)
    {
        enum { MDY, DMY, YMD } order = MDY;
        for (QChar c : FS.ShortDateFormat) {
            const QChar u = QChar(UpCaseAscii(c.unicode()));
            if (u == QLatin1Char('E') || u == QLatin1Char('Y')) {
                order = YMD;
                break;
            }
            if (u == QLatin1Char('M')) {
                order = MDY;
                break;
            }
            if (u == QLatin1Char('D')) {
                order = DMY;
                break;
            }
        }

        int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
        if (!ScanNumber(n1, l1) || !ScanChar(FS.DateSeparator) || !ScanNumber(n2, l2))
            return false;
        int y = 0, m = 0, d = 0;
        if (ScanChar(FS.DateSeparator)) {
            if (!ScanNumber(n3, l3))
                return false;
            int yearLength = l3;
            switch (order) {
            case MDY: y = n3; m = n1; d = n2; break;
            case DMY: y = n3; m = n2; d = n1; break;
            case YMD: y = n1; m = n2; d = n3; yearLength = l1; break;
            }
            if (yearLength <= 2) {
                const int window = FS.TwoDigitYearCenturyWindow;
                const int base = CurrentYear() - window;
                y += base / 100 * 100;
                if (window > 0 && y < base)
                    y += 100;
            }
        } else {
            y = CurrentYear();
            if (order == DMY) {
                d = n1;
                m = n2;
            } else {
                m = n1;
                d = n2;
            }
        }
        ScanChar(FS.DateSeparator);
        ScanBlanks();
        if (y < 0 || y > 0xFFFF || m > 0xFFFF || d > 0xFFFF)
            return false;
        return TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d), date);
    }

    bool ScanTime(TDateTime& time)
    {
        int baseHour = -1;
        if (ScanString(FS.TimeAMString) || ScanString(QStringLiteral("AM")))
            baseHour = 0;
        else if (ScanString(FS.TimePMString) || ScanString(QStringLiteral("PM")))
            baseHour = 12;
        if (baseHour >= 0)
            ScanBlanks();
        int hour = 0, min = 0, sec = 0, msec = 0, length = 0;
        if (!ScanNumber(hour, length))
            return false;
        if (ScanChar(FS.TimeSeparator)) {
            if (!ScanNumber(min, length))
                return false;
            if (ScanChar(FS.TimeSeparator)) {
                if (!ScanNumber(sec, length))
                    return false;
                if (ScanChar(FS.DecimalSeparator) && !ScanNumber(msec, length))
                    return false;
            }
        }
        if (baseHour < 0) {
            if (ScanString(FS.TimeAMString) || ScanString(QStringLiteral("AM")))
                baseHour = 0;
            else if (ScanString(FS.TimePMString) || ScanString(QStringLiteral("PM")))
                baseHour = 12;
        }
        if (baseHour >= 0) {
            if (hour == 0 || hour > 12)
                return false;
            if (hour == 12)
                hour = 0;
            hour += baseHour;
        }
        ScanBlanks();
        return TryEncodeTime(static_cast<uint16_t>(hour), static_cast<uint16_t>(min), static_cast<uint16_t>(sec),
                             static_cast<uint16_t>(msec), time);
    }

private:
    static int CurrentYear()
    {
        uint16_t y = 0, m = 0, d = 0;
        DecodeDate(::Date(), y, m, d);
        return y;
    }

    void ScanBlanks()
    {
        while (Pos < S.size() && S[Pos] == QLatin1Char(' '))
            ++Pos;
    }

    // Decimal digits; reading stops once the number reaches 1000, as in the original.
    bool ScanNumber(int& number, int& length)
    {
        ScanBlanks();
        qsizetype i = Pos;
        int n = 0;
        while (i < S.size() && S[i] >= QLatin1Char('0') && S[i] <= QLatin1Char('9') && n < 1000) {
            n = n * 10 + (S[i].unicode() - '0');
            ++i;
        }
        if (i == Pos)
            return false;
        length = static_cast<int>(i - Pos);
        Pos = i;
        number = n;
        return true;
    }

    bool ScanChar(QChar c)
    {
        ScanBlanks();
        if (Pos < S.size() && !c.isNull() && S[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }

    bool ScanString(const QString& symbol)
    {
        if (symbol.isEmpty())
            return false;
        ScanBlanks();
        if (QStringView(S).mid(Pos, symbol.size()).compare(symbol, Qt::CaseInsensitive) == 0) {
            Pos += symbol.size();
            return true;
        }
        return false;
    }

    const QString& S;
    const TFormatSettings& FS;
    qsizetype Pos = 0;
};

[[noreturn]] void RaiseConvert(const char* mask, const QString& s)
{
    throw EConvertError(QString::fromLatin1(mask).arg(s));
}

} // namespace

QString FormatDateTime(const QString& format, TDateTime dateTime, const TFormatSettings& fs)
{
    DateTimeFormatter formatter(dateTime, fs);
    formatter.Reserve(format.size() + 16);
    // Formats named inside formats (c, ddddd, t...) expand one level deep only.
    formatter.Append(format.isEmpty() ? QStringLiteral("c") : format, 1);
    return formatter.Result();
}

QString FormatDateTime(const QString& format, TDateTime dateTime)
{
    return FormatDateTime(format, dateTime, FormatSettings());
}

QString DateToStr(TDateTime date, const TFormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("ddddd"), date, fs);
}

QString DateToStr(TDateTime date)
{
    return DateToStr(date, FormatSettings());
}

QString TimeToStr(TDateTime time, const TFormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("tt"), time, fs);
}

QString TimeToStr(TDateTime time)
{
    return TimeToStr(time, FormatSettings());
}

QString DateTimeToStr(TDateTime dateTime, const TFormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("c"), dateTime, fs);
}

QString DateTimeToStr(TDateTime dateTime)
{
    return DateTimeToStr(dateTime, FormatSettings());
}

bool TryStrToDate(const QString& s, TDateTime& value, const TFormatSettings& fs)
{
    DateTimeScanner scanner(s, fs);
    TDateTime date = 0;
    if (!scanner.ScanDate(date) || !scanner.AtEnd())
        return false;
    value = date;
    return true;
}

bool TryStrToDate(const QString& s, TDateTime& value)
{
    return TryStrToDate(s, value, FormatSettings());
}

TDateTime StrToDate(const QString& s, const TFormatSettings& fs)
{
    TDateTime value = 0;
    if (!TryStrToDate(s, value, fs))
        RaiseConvert("'%1' is not a valid date", s);
    return value;
}

TDateTime StrToDate(const QString& s)
{
    return StrToDate(s, FormatSettings());
}

bool TryStrToTime(const QString& s, TDateTime& value, const TFormatSettings& fs)
{
    DateTimeScanner scanner(s, fs);
    TDateTime time = 0;
    if (!scanner.ScanTime(time) || !scanner.AtEnd())
        return false;
    value = time;
    return true;
}

bool TryStrToTime(const QString& s, TDateTime& value)
{
    return TryStrToTime(s, value, FormatSettings());
}

TDateTime StrToTime(const QString& s, const TFormatSettings& fs)
{
    TDateTime value = 0;
    if (!TryStrToTime(s, value, fs))
        RaiseConvert("'%1' is not a valid time", s);
    return value;
}

TDateTime StrToTime(const QString& s)
{
    return StrToTime(s, FormatSettings());
}

bool TryStrToDateTime(const QString& s, TDateTime& value, const TFormatSettings& fs)
{
    DateTimeScanner scanner(s, fs);
    TDateTime date = 0;
    TDateTime time = 0;
    if (scanner.ScanDate(date) && (scanner.AtEnd() || (scanner.ScanTime(time) && scanner.AtEnd()))) {
        value = ComposeDateTime(date, time);
        return true;
    }
    // Not a date (with a time): a time alone.
    if (!TryStrToTime(s, time, fs))
        return false;
    value = time;
    return true;
}

bool TryStrToDateTime(const QString& s, TDateTime& value)
{
    return TryStrToDateTime(s, value, FormatSettings());
}

TDateTime StrToDateTime(const QString& s, const TFormatSettings& fs)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(s, value, fs))
        RaiseConvert("'%1' is not a valid date and time", s);
    return value;
}

TDateTime StrToDateTime(const QString& s)
{
    return StrToDateTime(s, FormatSettings());
}
