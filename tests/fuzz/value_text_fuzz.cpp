// Fuzz target: the readers of values as text and the formatting by masks. The first byte:
// bit 0 decodes the rest as UTF-8 (else one character per byte). The text goes to every
// reader of integers, floats, currency, dates, times and Boolean words; what a reader
// accepts is written back in the kernel's form and must read again to the same value
// (or, for floats, to a value written the same way). Then the text's first line is used
// as a mask and a format pattern for the values read, which must format without a fault.
// Try-readers never raise; the others raise EConvertError only.
#include "objectmodel/core/value_text.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "tests/fuzz/fuzz_records.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

QByteArray Bajty(const QString& s)
{
    return s.toUtf8();
}

// Runs a reader that may refuse the text only with EConvertError; false then.
bool Odczyt(const std::function<void()>& p_Czytaj)
{
    try {
        p_Czytaj();
        return true;
    } catch (const EConvertError&) {
        return false;
    } catch (const Exception& e) {
        fuzz::Blad(("a reader raised " + QByteArray(e.ClassName()) + ": " + e.Message().toUtf8()).constData());
    }
}

// A reader that must not raise at all.
template <class F>
auto BezWyjatku(const char* p_Co, F p_Czytaj)
{
    try {
        return p_Czytaj();
    } catch (const Exception& e) {
        fuzz::Blad(p_Co, e.Message().toUtf8());
    }
}

// Formatting may refuse a pattern with the library's exceptions, never fail otherwise.
void Formatuj(const std::function<void()>& p_Formatuj)
{
    try {
        p_Formatuj();
    } catch (const EAbstractError& e) {
        fuzz::Blad(e.what());
    } catch (const Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const QByteArray surowe(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString tekst = (data[0] & 1) ? QString::fromUtf8(surowe) : QString::fromLatin1(surowe);
    const TFormatSettings& fs = KernelFormatSettings();

    int32_t i32 = 0;
    if (BezWyjatku("TryStrToInt raised", [&] { return TryStrToInt(tekst, i32); })) {
        int32_t znow = 0;
        if (!TryStrToInt(IntToStr(i32), znow) || znow != i32)
            fuzz::Blad("an integer does not read back", Bajty(tekst), Bajty(IntToStr(i32)));
    }
    int64_t i64 = 0;
    if (BezWyjatku("TryStrToInt64 raised", [&] { return TryStrToInt64(tekst, i64); })) {
        int64_t znow = 0;
        if (!TryStrToInt64(IntToStr(i64), znow) || znow != i64)
            fuzz::Blad("a 64-bit integer does not read back", Bajty(tekst), Bajty(IntToStr(i64)));
    }

    // Floats: the kernel's reader and the run-time library's, written back with 15 digits.
    auto sprawdzFloat = [&](double v, const char* p_Co) {
        if (!std::isfinite(v))
            return;
        const QString t = FloatToStr(v, fs);
        double znow = 0;
        if (!TekstNaDouble(t, znow) || FloatToStr(znow, fs) != t)
            fuzz::Blad(p_Co, Bajty(tekst), Bajty(t));
    };
    double d = 0;
    if (BezWyjatku("TekstNaDouble raised", [&] { return TekstNaDouble(tekst, d); }))
        sprawdzFloat(d, "a float read by the kernel's reader does not read back");
    double f = 0;
    if (BezWyjatku("TryStrToFloat raised", [&] { return TryStrToFloat(tekst, f, fs); }))
        sprawdzFloat(f, "a float read by TryStrToFloat does not read back");

    Currency c;
    if (BezWyjatku("TryStrToCurr raised", [&] { return TryStrToCurr(tekst, c, fs); })) {
        Currency znow;
        const QString t = CurrToStr(c, fs);
        if (!TryStrToCurr(t, znow, fs) || znow.Units() != c.Units())
            fuzz::Blad("a currency value does not read back", Bajty(tekst), Bajty(t));
    }

    TDateTime data_ = 0;
    if (Odczyt([&] { data_ = TekstNaDate(tekst); })) {
        const QString t = DateToStr(data_, fs);
        TDateTime znow = 0;
        if (!Odczyt([&] { znow = TekstNaDate(t); }) || DateToStr(znow, fs) != t)
            fuzz::Blad("a date does not read back", Bajty(tekst), Bajty(t));
    }
    TDateTime chwila = 0;
    if (BezWyjatku("TryStrToDateTime raised", [&] { return TryStrToDateTime(tekst, chwila, fs); })) {
        // The written form leaves out what is below a second, and it leaves out the time of
        // a moment exactly at midnight: a moment a fraction of a second past midnight is
        // written with "00:00:00" and reads back as midnight, written as the date alone.
        const QString t = DateTimeToStr(chwila, fs);
        TDateTime znow = 0;
        const bool odczytana = TryStrToDateTime(t, znow, fs);
        const QString znowT = odczytana ? DateTimeToStr(znow, fs) : QString();
        const bool polnoc = odczytana && znow == std::floor(znow) && t.startsWith(znowT);
        if (!odczytana || (znowT != t && !polnoc))
            fuzz::Blad("a moment does not read back", Bajty(tekst), Bajty(t));
    }
    TDateTime czas = 0;
    if (BezWyjatku("TryStrToTime raised", [&] { return TryStrToTime(tekst, czas, fs); })) {
        const QString t = TimeToStr(czas, fs);
        TDateTime znow = 0;
        if (!TryStrToTime(t, znow, fs) || TimeToStr(znow, fs) != t)
            fuzz::Blad("a time does not read back", Bajty(tekst), Bajty(t));
    }

    bool b = false;
    if (Odczyt([&] { b = TekstNaBoolean(tekst); })) {
        bool znow = !b;
        if (!Odczyt([&] { znow = TekstNaBoolean(QString::fromLatin1(BooleanNaTekstAnsi(b))); }) || znow != b)
            fuzz::Blad("a Boolean does not read back", Bajty(tekst));
    }

    // The first line as a mask and as a pattern.
    const QString maska = tekst.section(QLatin1Char('\n'), 0, 0).left(256);
    Formatuj([&] { WartWgMaskiBoolean(b, maska); });
    Formatuj([&] { WartWgMaskiInteger(i32, maska); });
    Formatuj([&] { WartWgMaskiCardinal(static_cast<uint32_t>(i32), maska); });
    Formatuj([&] { WartWgMaskiInt64(i64, maska); });
    Formatuj([&] { WartWgMaskiDouble(std::isfinite(d) ? d : 0.0, maska); });
    Formatuj([&] { PozycjaWgMaski(maska, i32); });
    Formatuj([&] { FormatFloat(maska, std::isfinite(f) ? f : 0.0, fs); });
    Formatuj([&] { FormatCurr(maska, c, fs); });
    Formatuj([&] { FormatDateTime(maska, chwila, fs); });
    return 0;
}
