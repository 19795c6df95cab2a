#include "platform/rtl/number_text.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/format_settings.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

// --- integer text ----------------------------------------------------------------

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads integer text into a value of `bits` bits (32 or 64). Returns 0 on success or the
// 1-based position of the offending character; `value` holds what was read before it.
int ScanInteger(const QString& s, int bits, int64_t& value)
{
    value = 0;
    const qsizetype len = s.size();
    qsizetype i = 0;
    while (i < len && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < len && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < len && (s[i] == QLatin1Char('$') || s[i] == QLatin1Char('x') || s[i] == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < len && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= len)
        return static_cast<int>(i) + 1;

    const uint64_t hexLimit = bits == 32 ? 0xFFFFFFFFull : ~0ull;
    const uint64_t decimalLimit = bits == 32 ? (negative ? 2147483648ull : 2147483647ull)
                                             : (negative ? 9223372036854775808ull : 9223372036854775807ull);
    uint64_t magnitude = 0;
    auto signedValue = [&]() -> int64_t {
        if (hex) {
            // Hexadecimal fills the type's bits: $FFFFFFFF is -1 in 32 bits.
            int64_t v = bits == 32 ? static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(magnitude)))
                                   : static_cast<int64_t>(magnitude);
            return negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : v;
        }
        return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    };

    for (; i < len; ++i) {
        int digit = hex ? HexDigitValue(s[i]) : (s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')
                                                      ? s[i].unicode() - '0'
                                                      : -1);
        if (digit < 0) {
            value = signedValue();
            return static_cast<int>(i) + 1;
        }
        const uint64_t base = hex ? 16 : 10;
        const uint64_t limit = hex ? hexLimit : decimalLimit;
        if (magnitude > (limit - static_cast<uint64_t>(digit)) / base) {
            value = signedValue();
            return static_cast<int>(i) + 1;
        }
        magnitude = magnitude * base + static_cast<uint64_t>(digit);
    }
    value = signedValue();
    if (bits == 32)
        value = static_cast<int32_t>(value);
    return 0;
}

[[noreturn]] void RaiseInvalidInteger(const QString& s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

[[noreturn]] void RaiseInvalidFloat(const QString& s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
}

// --- float text ------------------------------------------------------------------

locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

int ClampPrecision(int precision)
{
    return precision > 18 ? 18 : precision;
}

// Text to an exact decimal (for Currency): digits and the decimal exponent.
bool AsciiToDecimal(const std::string& ascii, DecimalNumber& n)
{
    n = DecimalNumber();
    size_t i = 0;
    if (i < ascii.size() && ascii[i] == '-') {
        n.negative = true;
        ++i;
    }
    if (ascii.compare(i, std::string::npos, "inf") == 0 || ascii == "nan")
        return false;
    int pointPosition = -1;
    for (; i < ascii.size() && ascii[i] != 'e'; ++i) {
        if (ascii[i] == '.')
            pointPosition = static_cast<int>(n.digits.size());
        else
            n.digits += ascii[i];
    }
    long exponent = 0;
    if (i < ascii.size()) {
        errno = 0;
        exponent = std::strtol(ascii.c_str() + i + 1, nullptr, 10);
        if (errno == ERANGE || exponent > 100000 || exponent < -100000)
            exponent = exponent > 0 ? 100000 : -100000;
    }
    n.exponent = (pointPosition < 0 ? static_cast<int>(n.digits.size()) : pointPosition) + static_cast<int>(exponent);
    size_t lead = n.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        n.digits.clear();
        n.exponent = 0;
    } else {
        n.digits.erase(0, lead);
        n.exponent -= static_cast<int>(lead);
        n.digits.erase(n.digits.find_last_not_of('0') + 1);
    }
    return true;
}

// Exact decimal to Currency units, half to even at the fourth decimal.
bool DecimalToCurrency(const DecimalNumber& n, Currency& value)
{
    if (n.digits.empty()) {
        value = Currency();
        return true;
    }
    const int unitsDigits = n.exponent + 4;   // digits of the value in ten-thousandths
    if (unitsDigits > 19)
        return false;
    unsigned __int128 units = 0;
    for (int i = 0; i < unitsDigits; ++i)
        units = units * 10 + static_cast<unsigned>(i < static_cast<int>(n.digits.size()) ? n.digits[i] - '0' : 0);
    if (unitsDigits >= 0 && unitsDigits < static_cast<int>(n.digits.size())) {
        const char next = n.digits[static_cast<size_t>(unitsDigits)];
        const bool more = n.digits.find_first_not_of('0', static_cast<size_t>(unitsDigits) + 1) != std::string::npos;
        if (next > '5' || (next == '5' && (more || units % 2 == 1)))
            ++units;
    } else if (unitsDigits < 0) {
        units = 0;
    }
    const unsigned __int128 limit = n.negative ? 9223372036854775808ull : 9223372036854775807ull;
    if (units > limit)
        return false;
    value = Currency::FromUnits(n.negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(units))
                                           : static_cast<int64_t>(units));
    return true;
}

} // namespace

// --- integers ----------------------------------------------------------------------

QString IntToStr(int64_t value)
{
    return QString::number(value);
}

QString UIntToStr(uint64_t value)
{
    return QString::number(value);
}

QString IntToHex(int32_t value, int digits)
{
    QString text = QString::number(static_cast<uint32_t>(value), 16).toUpper();
    return text.size() < digits ? QString(digits - text.size(), QLatin1Char('0')) + text : text;
}

QString IntToHex(int64_t value, int digits)
{
    QString text = QString::number(static_cast<uint64_t>(value), 16).toUpper();
    return text.size() < digits ? QString(digits - text.size(), QLatin1Char('0')) + text : text;
}

void Val(const QString& s, int32_t& value, int& code)
{
    int64_t v = 0;
    code = ScanInteger(s, 32, v);
    value = static_cast<int32_t>(v);
}

void Val(const QString& s, int64_t& value, int& code)
{
    code = ScanInteger(s, 64, value);
}

bool TryStrToInt(const QString& s, int32_t& value)
{
    int64_t v = 0;
    if (ScanInteger(s, 32, v) != 0)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

int32_t StrToInt(const QString& s)
{
    int32_t value = 0;
    if (!TryStrToInt(s, value))
        RaiseInvalidInteger(s);
    return value;
}

int32_t StrToIntDef(const QString& s, int32_t defaultValue)
{
    int32_t value = 0;
    return TryStrToInt(s, value) ? value : defaultValue;
}

bool TryStrToInt64(const QString& s, int64_t& value)
{
    int64_t v = 0;
    if (ScanInteger(s, 64, v) != 0)
        return false;
    value = v;
    return true;
}

int64_t StrToInt64(const QString& s)
{
    int64_t value = 0;
    if (!TryStrToInt64(s, value))
        RaiseInvalidInteger(s);
    return value;
}

int64_t StrToInt64Def(const QString& s, int64_t defaultValue)
{
    int64_t value = 0;
    return TryStrToInt64(s, value) ? value : defaultValue;
}

// --- floating values ---------------------------------------------------------------

QString FloatToStr(Extended value)
{
    return FloatToStr(value, FormatSettings());
}

QString FloatToStr(Extended value, const TFormatSettings& fs)
{
    DecimalNumber n;
    if (!ShortDecimal(value, 15, n))
        n = ExactDecimal(value);
    return DecimalToText(std::move(n), ffGeneral, 15, 0, fs);
}

QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs)
{
    precision = ClampPrecision(precision);
    DecimalNumber n;
    // The general format only rounds to significant digits: the short form gives the same.
    if (format != ffGeneral || !ShortDecimal(value, precision, n))
        n = ExactDecimal(value);
    return DecimalToText(std::move(n), format, precision, digits, fs);
}

QString FormatFloat(const QString& format, Extended value)
{
    return FormatFloat(format, value, FormatSettings());
}

QString FormatFloat(const QString& format, Extended value, const TFormatSettings& fs)
{
    return DecimalToPattern(format, ExactDecimal(value), fs);
}

QString FormatCurr(const QString& format, Currency value)
{
    return FormatCurr(format, value, FormatSettings());
}

QString FormatCurr(const QString& format, Currency value, const TFormatSettings& fs)
{
    return DecimalToPattern(format, ExactDecimal(value), fs);
}

bool TryStrToFloat(const QString& s, double& value, const TFormatSettings& fs)
{
    std::string ascii;
    if (!ScanFloatText(s, fs.DecimalSeparator, ascii))
        return false;
    errno = 0;
    const double result = strtod_l(ascii.c_str(), nullptr, CLocale());
    if (errno == ERANGE && std::isinf(result))
        return false;   // beyond the range of the type; an underflow reads as zero
    value = result;
    return true;
}

bool TryStrToFloat(const QString& s, double& value)
{
    return TryStrToFloat(s, value, FormatSettings());
}

bool TryStrToFloat(const QString& s, Extended& value, const TFormatSettings& fs)
{
    std::string ascii;
    if (!ScanFloatText(s, fs.DecimalSeparator, ascii))
        return false;
    errno = 0;
    const long double result = strtold_l(ascii.c_str(), nullptr, CLocale());
    if (errno == ERANGE && std::isinf(result))
        return false;
    value = result;
    return true;
}

bool TryStrToFloat(const QString& s, Extended& value)
{
    return TryStrToFloat(s, value, FormatSettings());
}

double StrToFloat(const QString& s, const TFormatSettings& fs)
{
    double value = 0;
    if (!TryStrToFloat(s, value, fs))
        RaiseInvalidFloat(s);
    return value;
}

double StrToFloat(const QString& s)
{
    return StrToFloat(s, FormatSettings());
}

double StrToFloatDef(const QString& s, double defaultValue, const TFormatSettings& fs)
{
    double value = 0;
    return TryStrToFloat(s, value, fs) ? value : defaultValue;
}

double StrToFloatDef(const QString& s, double defaultValue)
{
    return StrToFloatDef(s, defaultValue, FormatSettings());
}

// --- currency ------------------------------------------------------------------------

QString CurrToStr(Currency value)
{
    return CurrToStr(value, FormatSettings());
}

QString CurrToStr(Currency value, const TFormatSettings& fs)
{
    return DecimalToText(ExactDecimal(value), ffGeneral, 19, 0, fs);
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits)
{
    return CurrToStrF(value, format, digits, FormatSettings());
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs)
{
    return DecimalToText(ExactDecimal(value), format, 19, digits, fs);
}

bool TryStrToCurr(const QString& s, Currency& value, const TFormatSettings& fs)
{
    std::string ascii;
    DecimalNumber n;
    if (!ScanFloatText(s, fs.DecimalSeparator, ascii) || !AsciiToDecimal(ascii, n))
        return false;
    return DecimalToCurrency(n, value);
}

bool TryStrToCurr(const QString& s, Currency& value)
{
    return TryStrToCurr(s, value, FormatSettings());
}

Currency StrToCurr(const QString& s, const TFormatSettings& fs)
{
    Currency value;
    if (!TryStrToCurr(s, value, fs))
        RaiseInvalidFloat(s);
    return value;
}

Currency StrToCurr(const QString& s)
{
    return StrToCurr(s, FormatSettings());
}

Currency StrToCurrDef(const QString& s, Currency defaultValue, const TFormatSettings& fs)
{
    Currency value;
    return TryStrToCurr(s, value, fs) ? value : defaultValue;
}

Currency StrToCurrDef(const QString& s, Currency defaultValue)
{
    return StrToCurrDef(s, defaultValue, FormatSettings());
}
