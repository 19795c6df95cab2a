// Fuzz target: the quick ASCII readers and writers of the CSV form against the general
// routines they stand in for. The first byte picks the date settings (the short date
// format, the date separator, an AM/PM word); the rest is the text. Whatever a quick
// reader takes, the general reader must take as well and give the same bits; a date the
// quick writer writes must be DateToStr's text, for the day read from the text and for
// the first eight bytes taken as a floating value.
#include "objectmodel/core/ascii_values.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "tests/fuzz/fuzz_records.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

bool TeSameBity(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QByteArray Liczba(double v)
{
    return QByteArray::number(v, 'g', 17);
}

void SprawdzDate(double p_Wartosc, const TDatyAscii& p_Daty, const TFormatSettings& p_FS)
{
    char bajty[128];
    const int ile = DataNaAscii(p_Wartosc, p_Daty, bajty);
    if (ile < 0)
        return;
    const QByteArray szybki(bajty, ile);
    const QByteArray ogolny = DateToStr(p_Wartosc, p_FS).toLatin1();
    if (szybki != ogolny)
        fuzz::Blad("the quick date text differs from DateToStr", szybki, ogolny + " for " + Liczba(p_Wartosc));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const formaty[] = {"dd.MM.yyyy", "yyyy-MM-dd", "M/d/yyyy", "d/M/yy", "yyyy/mm/dd", "dd MMMM yyyy", "d.m.yyy", "ddMMyyyy"};
    static const char separatory[] = {'.', '-', '/', ':'};
    static const char* const slowa[] = {"", "PM", "1PM", "pm"};
    const uint8_t wybor = data[0];
    TFormatSettings fs = PolishLocaleFormatSettings();
    fs.ShortDateFormat = QString::fromLatin1(formaty[wybor & 7]);
    fs.DateSeparator = QLatin1Char(separatory[(wybor >> 3) & 3]);
    fs.TimePMString = QString::fromLatin1(slowa[(wybor >> 5) & 3]);
    TDatyAscii daty;
    PrzygotujDatyAscii(fs, daty);

    const char* p = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    const QByteArray bajty(p, n);
    const QString tekst = QString::fromLatin1(bajty);

    int64_t calkowita = 0;
    if (AsciiNaCalkowita(p, n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), calkowita)) {
        int32_t ogolna = 0;
        if (!TryStrToInt(tekst, ogolna) || ogolna != calkowita)
            fuzz::Blad("a 32-bit integer the quick reader takes reads otherwise", bajty);
    }
    if (AsciiNaCalkowita(p, n, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), calkowita)) {
        int64_t ogolna = 0;
        if (!TryStrToInt64(tekst, ogolna) || ogolna != calkowita)
            fuzz::Blad("a 64-bit integer the quick reader takes reads otherwise", bajty);
        SprawdzDate(double(calkowita), daty, fs);
    }
    double zmienna = 0;
    if (AsciiNaDouble(p, n, zmienna)) {
        double ogolna = 0;
        if (!TekstNaDouble(tekst, ogolna) || !TeSameBity(ogolna, zmienna))
            fuzz::Blad("a floating number the quick reader takes reads otherwise", bajty, Liczba(zmienna));
    }
    TDateTime chwila = 0;
    if (AsciiNaDateTime(p, n, daty, chwila)) {
        TDateTime ogolna = 0;
        if (!TryStrToDateTime(tekst, ogolna, fs) || !TeSameBity(ogolna, chwila))
            fuzz::Blad("a date the quick reader takes reads otherwise", bajty, Liczba(chwila));
        SprawdzDate(chwila, daty, fs);
    }
    if (n >= 8) {
        double wartosc = 0;
        std::memcpy(&wartosc, p, sizeof wartosc);
        SprawdzDate(wartosc, daty, fs);
    }
    return 0;
}
