#pragma once
// Values of the common field kinds read from and written to plain ASCII bytes, for a form
// that carries many values as text (the CSV form of lists): the same values and the same
// bytes as the general routines give, without a UTF-16 text in between. Each routine
// takes only the plainest shapes and answers False (or -1) for anything else; the caller
// then goes the general way, which gives the value, the text or the error.
#include "platform/rtl/datetime.h"

#include <QtGlobal>
#include <cstdint>

struct TFormatSettings;

// At least p_Szerokosc decimal digits of p_Wartosc, zeros in front as FormatDateTime
// pads them, written at p; answers the end of what was written.
inline char* AsciiCyfry(char* p, unsigned p_Wartosc, int p_Szerokosc)
{
    // The widths of dates and times, at once.
    if (p_Szerokosc == 2 && p_Wartosc < 100) {
        p[0] = char('0' + p_Wartosc / 10);
        p[1] = char('0' + p_Wartosc % 10);
        return p + 2;
    }
    if (p_Szerokosc == 4 && p_Wartosc < 10000) {
        p[0] = char('0' + p_Wartosc / 1000);
        p[1] = char('0' + p_Wartosc / 100 % 10);
        p[2] = char('0' + p_Wartosc / 10 % 10);
        p[3] = char('0' + p_Wartosc % 10);
        return p + 4;
    }
    char odwrotnie[10];
    int n = 0;
    do {
        odwrotnie[n++] = char('0' + p_Wartosc % 10);
        p_Wartosc /= 10;
    } while (p_Wartosc != 0);
    for (int k = n; k < p_Szerokosc; ++k)
        *p++ = '0';
    while (n > 0)
        *p++ = odwrotnie[--n];
    return p;
}

// [+-]digits (at most 19) within [p_Min, p_Max]: the value StrToInt (with the 32-bit
// bounds) and StrToInt64 give for such text.
bool AsciiNaCalkowita(const char* p, qsizetype n, int64_t p_Min, int64_t p_Max, int64_t& p_Wartosc);

// [+-]digits[<separator>digits] with at most 15 significant digits (leading zeros do not
// count) and at most 22 after the separator, either decimal separator ('.' or ','): the
// value TekstNaDouble gives for such text. The value is the exact quotient of two exactly
// representable numbers, rounded once, so it is the correctly rounded value the general
// reader gives too.
bool AsciiNaDouble(const char* p, qsizetype n, double& p_Wartosc);

// What the date routines below need from a set of format settings, taken once (a file's
// worth of values uses the same settings).
struct TDatyAscii {
    // Reading: the separators are ASCII, distinct and no digit or blank, and the AM/PM
    // words cannot begin where an hour does.
    bool Czytanie = false;
    enum : uint8_t { MDY, DMY, YMD } Kolejnosc = MDY;
    char SeparatorDaty = 0;
    char SeparatorCzasu = 0;
    // Writing: ShortDateFormat as steps (d, dd, m, mm, yy, yyyy, plain characters); -1
    // ends. Zero steps: the format holds something else, DataNaAscii answers -1.
    int8_t Kroki[24] = {-1};
    char Znaki[24] = {};
};
void PrzygotujDatyAscii(const TFormatSettings& fs, TDatyAscii& p_Daty);

// A date in the settings' order, day and month of one or two digits, the year of three
// or four, optionally followed by one blank and h:mm or h:mm:ss (hours, minutes and
// seconds of one or two digits): the value StrToDateTime gives for such text.
bool AsciiNaDateTime(const char* p, qsizetype n, const TDatyAscii& p_Daty, TDateTime& p_Wartosc);

// The bytes of DateToStr (the settings' ShortDateFormat) into p_Wynik (room for 128);
// their number, or -1 when the format is not one PrzygotujDatyAscii could take.
int DataNaAscii(TDateTime p_Data, const TDatyAscii& p_Daty, char* p_Wynik);
