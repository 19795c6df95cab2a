/*
 * Parses integers, decimals and date-times from plain ASCII bytes and formats dates back into
 * bytes, accepting only narrow shapes and answering False or -1 otherwise. PrzygotujDatyAscii
 * reads a TFormatSettings once into a TDatyAscii: the field order, the separators, whether reading
 * is allowed and the ShortDateFormat as steps. AsciiNaDateTime and DataNaAscii then use only that
 * record. Date arithmetic counts days from 1 March 0 in 400-year eras of 146097 days, so the leap
 * day falls at the end of each counted year.
 */
#include "objectmodel/core/ascii_values.h"

#include "platform/rtl/format_settings.h"

#include <cmath>

namespace {

bool Cyfra(char c)
{
    return c >= '0' && c <= '9';
}

// One to p_Max digits from p[i]; the next byte (if any) is no digit.
bool Liczba(const char* p, qsizetype n, qsizetype& i, int p_Max, int& p_Wartosc, int& p_Cyfr)
{
    // Leaves i after the last digit read; on failure i may already have moved, and every caller
    // then gives up. Example: with p_Max 4, "2024/" gives 2024 with 4 digits and i on '/', while
    // "12345" fails at its fifth digit.
    p_Wartosc = 0;
    p_Cyfr = 0;
    while (i < n && Cyfra(p[i])) {
        if (++p_Cyfr > p_Max)
            return false;
        p_Wartosc = p_Wartosc * 10 + (p[i] - '0');
        ++i;
    }
    return p_Cyfr > 0;
}

// The settings' character as a byte the quick routines can compare with: ASCII, not
// NUL; 0 otherwise.
char ZnakAscii(QChar c)
{
    return c.unicode() > 0 && c.unicode() < 0x80 ? char(c.unicode()) : char(0);
}

// An AM/PM word that the time reader would try at the place where an hour begins.
bool SlowoMozeZaczacGodzine(const QString& p_Slowo)
{
    return !p_Slowo.isEmpty() && (p_Slowo.at(0).isDigit() || p_Slowo.at(0) == QLatin1Char(' '));
}

// Days between 1 January 1 and 31 December 9999 and the epoch (30 December 1899).
constexpr int64_t PierwszyDzien = -693593;
constexpr int64_t OstatniDzien = 2958465;
// 30 December 1899 counted from 1 March 0 of the proleptic Gregorian calendar.
constexpr int64_t Epoka = 693899;

bool Przestepny(int p_Rok)
{
    return (p_Rok % 4 == 0 && p_Rok % 100 != 0) || p_Rok % 400 == 0;
}

// TryEncodeDate without the calendar object: the same days for the same valid dates
// (years 1 to 9999), False for the others. Years counted from March, so that the leap
// day ends a year.
bool DniDaty(int p_Rok, int p_Miesiac, int p_Dzien, TDateTime& p_Wynik)
{
    static constexpr int8_t DniMiesiecy[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Rejects an impossible day before any arithmetic, e.g. 29 February 1900, because 1900 is
    // divisible by 100 but not 400.
    if (p_Rok < 1 || p_Rok > 9999 || p_Miesiac < 1 || p_Miesiac > 12 || p_Dzien < 1 ||
        p_Dzien > DniMiesiecy[p_Miesiac - 1] + (p_Miesiac == 2 && Przestepny(p_Rok)))
        return false;
    // January and February count as months 10 and 11 of the previous year, so the leap day ends
    // the year and needs no special case below.
    const int64_t rok = p_Rok - (p_Miesiac <= 2);
    const int64_t era = rok / 400;
    const int64_t rokEry = rok - era * 400;
    // (153*m+2)/5 is the number of days before month m, counted from March as 0: April gives 31
    // and December gives 275. Example: 30 December 1899 gives 275+30-1 = 304.
    const int64_t dzienRoku = (153 * (p_Miesiac > 2 ? p_Miesiac - 3 : p_Miesiac + 9) + 2) / 5 + p_Dzien - 1;
    // Continuing 30 December 1899: rok 1899 gives era 4 and rokEry 299, so dzienEry =
    // 109135+74-2+304 = 109511; 4*146097 + 109511 = 693899 = Epoka, i.e. day 0.
    const int64_t dzienEry = rokEry * 365 + rokEry / 4 - rokEry / 100 + dzienRoku;
    p_Wynik = double(era * 146097 + dzienEry - Epoka);
    return true;
}

// DecodeDate of a whole day count in the calendar's range.
void DataDnia(int64_t p_Dni, uint16_t& p_Rok, uint16_t& p_Miesiac, uint16_t& p_Dzien)
{
    // The inverse of DniDaty. Example for day 0: z = 693899, era 4, dzienEry 109511.
    const int64_t z = p_Dni + Epoka;  // from 1 March 0: never negative in the range
    const int64_t era = z / 146097;
    const int64_t dzienEry = z - era * 146097;
    // Removes the leap days already passed in the era (one per 1460 days, except centuries, plus
    // the era's last day). This turns days into whole years: (109511-75+2-0)/365 = 299.
    const int64_t rokEry = (dzienEry - dzienEry / 1460 + dzienEry / 36524 - dzienEry / 146096) / 365;
    const int64_t dzienRoku = dzienEry - (365 * rokEry + rokEry / 4 - rokEry / 100);
    // Month from March as 0. Day 0 gives dzienRoku 304, mp 9, day 304-275+1 = 30, month 12, year
    // 299+1600 = 1899.
    const int64_t mp = (5 * dzienRoku + 2) / 153;
    p_Dzien = uint16_t(dzienRoku - (153 * mp + 2) / 5 + 1);
    p_Miesiac = uint16_t(mp < 10 ? mp + 3 : mp - 9);
    p_Rok = uint16_t(rokEry + era * 400 + (p_Miesiac <= 2));
}

// kZnak writes the step's stored character; the other steps write a number, and a -1 step ends the
// list.
enum TKrok : int8_t { kZnak, kDzien1, kDzien2, kMiesiac1, kMiesiac2, kRok2, kRok4 };

// ShortDateFormat as FormatDateTime reads it, when it holds only day, month and year
// numbers and plain characters.
bool KrokiFormatu(const TFormatSettings& fs, TDatyAscii& d)
{
    const QString& format = fs.ShortDateFormat;
    int ile = 0;
    // Refuses a step when only one slot is left, so the -1 end marker always fits: at most 23
    // steps in the 24 slots.
    auto dodaj = [&](int8_t krok, char znak) {
        if (ile + 1 >= int(sizeof d.Kroki))
            return false;
        d.Kroki[ile] = krok;
        d.Znaki[ile] = znak;
        ++ile;
        return true;
    };
    // Reads a run of one repeated character at a time. For example, "dd.mm.yyyy" becomes kDzien2,
    // '.', kMiesiac2, '.', kRok4.
    for (qsizetype i = 0; i < format.size();) {
        const char16_t c = format[i].unicode();
        qsizetype dlugosc = 1;
        while (i + dlugosc < format.size() && format[i + dlugosc].unicode() == c)
            ++dlugosc;
        const char16_t litera = c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : c;
        bool dobrze = true;
        // A run longer than two of d or m is rejected, and so is any other letter or a quote. A y
        // run of 1–2 writes two digits, a longer one four.
        if (litera == 'D') {
            if (dlugosc > 2)
                return false;
            dobrze = dodaj(dlugosc == 1 ? kDzien1 : kDzien2, 0);
        } else if (litera == 'M') {
            if (dlugosc > 2)
                return false;
            dobrze = dodaj(dlugosc == 1 ? kMiesiac1 : kMiesiac2, 0);
        } else if (litera == 'Y') {
            dobrze = dodaj(dlugosc <= 2 ? kRok2 : kRok4, 0);
        } else if (litera >= 'A' && litera <= 'Z') {
            return false;
        } else if (c >= 0x80 || c == '\'' || c == '"') {
            return false;
        } else {
            // Plain characters are copied one by one; '/' and ':' stand for the separators.
            for (qsizetype k = 0; k < dlugosc && dobrze; ++k) {
                if (c == '/' || c == ':') {
                    const QChar separator = c == '/' ? fs.DateSeparator : fs.TimeSeparator;
                    // A separator that is a null character adds nothing; one outside ASCII rejects
                    // the whole format.
                    if (separator.isNull())
                        continue;
                    if (separator.unicode() >= 0x80)
                        return false;
                    dobrze = dodaj(kZnak, char(separator.unicode()));
                } else {
                    dobrze = dodaj(kZnak, char(c));
                }
            }
        }
        if (!dobrze)
            return false;
        i += dlugosc;
    }
    d.Kroki[ile] = -1;
    // An empty format, or one whose separators were all null, gives no steps and is rejected.
    return ile > 0;
}

}  // namespace

bool AsciiNaCalkowita(const char* p, qsizetype n, int64_t p_Min, int64_t p_Max, int64_t& p_Wartosc)
{
    qsizetype i = 0;
    bool ujemna = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) {
        ujemna = p[i] == '-';
        ++i;
    }
    // Text that is empty or only a sign is rejected. So is text of more than 19 digits, which also
    // keeps the uint64 sum below 10^19 and from overflowing.
    if (i == n || n - i > 19)
        return false;
    uint64_t wartosc = 0;
    for (; i < n; ++i) {
        if (!Cyfra(p[i]))
            return false;
        wartosc = wartosc * 10 + uint64_t(p[i] - '0');
    }
    if (ujemna) {
        // The magnitude of p_Min, without overflowing for INT64_MIN.
        if (p_Min > 0 || wartosc > uint64_t(-(p_Min + 1)) + 1)
            return false;
        p_Wartosc = int64_t(0 - wartosc);
    } else {
        if (p_Max < 0 || wartosc > uint64_t(p_Max))
            return false;
        p_Wartosc = int64_t(wartosc);
    }
    return true;
}

bool AsciiNaDouble(const char* p, qsizetype n, double& p_Wartosc)
{
    static constexpr double Potegi[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    qsizetype i = 0;
    bool ujemna = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) {
        ujemna = p[i] == '-';
        ++i;
    }
    uint64_t mantysa = 0;
    int znaczace = 0;
    int calkowite = 0;
    int ulamkowe = 0;
    // Leading zeros do not count as significant, so "0.000123" has 3. Keeping 15 or fewer keeps
    // mantysa below 10^15 < 2^53, which is exact as a double.
    for (; i < n && Cyfra(p[i]); ++i, ++calkowite) {
        if (mantysa != 0 || p[i] != '0')
            ++znaczace;
        if (znaczace > 15)
            return false;
        mantysa = mantysa * 10 + uint64_t(p[i] - '0');
    }
    if (calkowite == 0)
        return false;
    if (i < n && (p[i] == '.' || p[i] == ',')) {
        ++i;
        // The check before each fraction digit allows at most 22 of them, the highest index in
        // Potegi. The separator must be followed by a digit, and there must be digits before it.
        for (; i < n && Cyfra(p[i]); ++i, ++ulamkowe) {
            if (mantysa != 0 || p[i] != '0')
                ++znaczace;
            if (znaczace > 15 || ulamkowe >= 22)
                return false;
            mantysa = mantysa * 10 + uint64_t(p[i] - '0');
        }
        if (ulamkowe == 0)
            return false;
    }
    if (i != n)
        return false;
    // Both numbers are exact doubles (below 2^53 and 10^22): one division rounds once.
    const double wartosc = ulamkowe ? double(mantysa) / Potegi[ulamkowe] : double(mantysa);
    p_Wartosc = ujemna ? -wartosc : wartosc;
    return true;
}

void PrzygotujDatyAscii(const TFormatSettings& fs, TDatyAscii& p_Daty)
{
    // Resets the record first, so Kolejnosc stays MDY when the format has no E, Y, M or D, and
    // Kroki[0] starts as -1.
    p_Daty = TDatyAscii();
    for (QChar c : fs.ShortDateFormat) {
        const char16_t u = c.unicode() >= 'a' && c.unicode() <= 'z' ? char16_t(c.unicode() - 'a' + 'A') : c.unicode();
        if (u == 'E' || u == 'Y') {
            p_Daty.Kolejnosc = TDatyAscii::YMD;
            break;
        }
        if (u == 'M') {
            p_Daty.Kolejnosc = TDatyAscii::MDY;
            break;
        }
        if (u == 'D') {
            p_Daty.Kolejnosc = TDatyAscii::DMY;
            break;
        }
    }
    p_Daty.SeparatorDaty = ZnakAscii(fs.DateSeparator);
    p_Daty.SeparatorCzasu = ZnakAscii(fs.TimeSeparator);
    auto zwykly = [](char c) { return c != 0 && c != ' ' && !Cyfra(c); };
    // Reading is allowed only when both separators are non-blank, non-digit ASCII and differ from
    // each other, and neither AM/PM word begins with a digit or a blank.
    p_Daty.Czytanie = zwykly(p_Daty.SeparatorDaty) && zwykly(p_Daty.SeparatorCzasu) &&
                      p_Daty.SeparatorDaty != p_Daty.SeparatorCzasu && !SlowoMozeZaczacGodzine(fs.TimeAMString) &&
                      !SlowoMozeZaczacGodzine(fs.TimePMString);
    // A failed KrokiFormatu may have stored some steps, so the first step is reset to mark the
    // format as unusable.
    if (!KrokiFormatu(fs, p_Daty))
        p_Daty.Kroki[0] = -1;
}

bool AsciiNaDateTime(const char* p, qsizetype n, const TDatyAscii& p_Daty, TDateTime& p_Wartosc)
{
    if (!p_Daty.Czytanie)
        return false;
    qsizetype i = 0;
    int liczby[3] = {};
    int cyfry[3] = {};
    // Reads three numbers of up to four digits, joined by the date separator; any other byte
    // between them rejects the text.
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (i == n || p[i] != p_Daty.SeparatorDaty)
                return false;
            ++i;
        }
        if (!Liczba(p, n, i, 4, liczby[k], cyfry[k]))
            return false;
    }
    int rok = 0, miesiac = 0, dzien = 0, cyfryRoku = 0, cyfryDnia = 0, cyfryMiesiaca = 0;
    switch (p_Daty.Kolejnosc) {
    case TDatyAscii::MDY:
        miesiac = liczby[0], dzien = liczby[1], rok = liczby[2];
        cyfryMiesiaca = cyfry[0], cyfryDnia = cyfry[1], cyfryRoku = cyfry[2];
        break;
    case TDatyAscii::DMY:
        dzien = liczby[0], miesiac = liczby[1], rok = liczby[2];
        cyfryDnia = cyfry[0], cyfryMiesiaca = cyfry[1], cyfryRoku = cyfry[2];
        break;
    case TDatyAscii::YMD:
        rok = liczby[0], miesiac = liczby[1], dzien = liczby[2];
        cyfryRoku = cyfry[0], cyfryMiesiaca = cyfry[1], cyfryDnia = cyfry[2];
        break;
    }
    // A year of one or two digits depends on the century window and today's date.
    if (cyfryRoku < 3 || cyfryDnia > 2 || cyfryMiesiaca > 2)
        return false;
    TDateTime data = 0;
    if (!DniDaty(rok, miesiac, dzien, data))
        return false;
    TDateTime czas = 0;
    // The optional time follows one blank and has two or three parts of 1–2 digits. A break at the
    // end of the text after the first part leaves ile 1, which is rejected. Bytes left after the
    // parts also reject the text, as does a false answer from TryEncodeTime.
    if (i < n) {
        if (p[i] != ' ')
            return false;
        ++i;
        int czesci[3] = {};
        int ile = 0;
        for (; ile < 3; ++ile) {
            if (ile > 0) {
                if (i == n)
                    break;
                if (p[i] != p_Daty.SeparatorCzasu)
                    return false;
                ++i;
            }
            int cyfr = 0;
            if (!Liczba(p, n, i, 2, czesci[ile], cyfr))
                return false;
        }
        if (ile < 2 || i != n)
            return false;
        if (!TryEncodeTime(uint16_t(czesci[0]), uint16_t(czesci[1]), uint16_t(czesci[2]), 0, czas))
            return false;
    }
    p_Wartosc = ComposeDateTime(data, czas);
    return true;
}

int DataNaAscii(TDateTime p_Data, const TDatyAscii& p_Daty, char* p_Wynik)
{
    if (p_Daty.Kroki[0] < 0)
        return -1;
    uint16_t rok = 0, miesiac = 0, dzien = 0;
    // A whole day count within years 1 to 9999 is decoded here; a value with a time part or
    // outside that range goes to DecodeDate.
    if (p_Data == std::trunc(p_Data) && p_Data >= PierwszyDzien && p_Data <= OstatniDzien)
        DataDnia(int64_t(p_Data), rok, miesiac, dzien);
    else
        DecodeDate(p_Data, rok, miesiac, dzien);
    char* p = p_Wynik;
    // Writes the steps one after another with no terminating byte; the answer is the byte count.
    // Example: kRok2 writes 2024 % 100 as "24".
    for (int k = 0; p_Daty.Kroki[k] >= 0; ++k) {
        switch (p_Daty.Kroki[k]) {
        case kZnak: *p++ = p_Daty.Znaki[k]; break;
        case kDzien1: p = AsciiCyfry(p, dzien, 1); break;
        case kDzien2: p = AsciiCyfry(p, dzien, 2); break;
        case kMiesiac1: p = AsciiCyfry(p, miesiac, 1); break;
        case kMiesiac2: p = AsciiCyfry(p, miesiac, 2); break;
        case kRok2: p = AsciiCyfry(p, rok % 100u, 2); break;
        case kRok4: p = AsciiCyfry(p, rok, 4); break;
        }
    }
    return int(p - p_Wynik);
}
