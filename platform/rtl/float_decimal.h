#pragma once
// The decimal form behind every float conversion: the exact decimal digits of a binary
// value (or of a Currency), rounded half away from zero the way the original rounds,
// and laid out in the general, exponent, fixed, number and currency formats and by
// float patterns. Used by number_text and format; not a public interface.
#include "platform/rtl/currency.h"
#include "platform/rtl/number_text.h"

#include <QString>
#include <string>

struct TFormatSettings;

struct DecimalNumber {
    enum Kind { Finite, NaN, PositiveInfinity, NegativeInfinity };
    Kind kind = Finite;
    bool negative = false;
    // Significant digits without leading or trailing zeros; the value is
    // 0.d1d2d3... * 10^exponent. Empty digits mean zero (exponent 0).
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return kind == Finite && digits.empty(); }
};

DecimalNumber ExactDecimal(long double value);
// ExactDecimal rounded to `precision` (at most 15) significant digits, when the value is a
// normal double whose shortest round-trip digits are that few: those digits are then the exact
// value rounded (half an ulp is below half a unit of the 15th digit), and the long
// expansion is skipped. False otherwise (the caller takes ExactDecimal).
bool ShortDecimal(long double value, int precision, DecimalNumber& n);
DecimalNumber ExactDecimal(Currency value);
// The general format of `value` with `precision` (at most 15) significant digits, as
// FloatToStrF(ffGeneral) lays it out, written as ASCII into out (room for 32 bytes), when
// the value is zero or ShortDecimal holds and no exponent is written; the length, else -1
// (the caller takes FloatToStrF). For writers that put many numbers out.
int ShortGeneralText(double value, int precision, char decimalSeparator, char* out);

// Keeps at most `precision` significant digits and at most `decimals` digits after the
// decimal point, rounding half away from zero.
void RoundDecimal(DecimalNumber& number, int precision, int decimals);

// The float formats. `precision` and `digits` as FloatToStrF takes them.
QString DecimalToText(DecimalNumber number, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& fs);

// A float pattern (FormatFloat) applied to an exact decimal value.
QString DecimalToPattern(const QString& pattern, const DecimalNumber& exact, const TFormatSettings& fs);

// Float text as the conversions accept it (see StrToFloat). On success `ascii` holds the
// number as C-locale text ("-12.5e3", "inf", "nan").
bool ScanFloatText(const QString& s, QChar decimalSeparator, std::string& ascii);
