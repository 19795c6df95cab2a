#pragma once
// Numbers as text and back, with the original run-time library's rules: integer text
// (decimal or '$'/0x hexadecimal), the general float format with 15 significant digits,
// float patterns (FormatFloat) and the fixed, number, exponent and currency formats.
// Every routine has a form that takes the format settings; the short form uses the
// process defaults (FormatSettings()).
#include "platform/rtl/currency.h"
#include "platform/rtl/extended.h"

#include <QString>
#include <cstdint>
#include <type_traits>

struct TFormatSettings;

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// --- integers ---------------------------------------------------------------

QString IntToStr(int64_t value);
QString UIntToStr(uint64_t value);
template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int64_t>)
QString IntToStr(T value)
{
    if constexpr (std::is_signed_v<T>)
        return IntToStr(static_cast<int64_t>(value));
    else
        return UIntToStr(static_cast<uint64_t>(value));
}

// Upper-case hexadecimal, at least `digits` digits. A negative 32-bit value gives its
// 8-digit two's complement, a negative 64-bit value its 16 digits.
QString IntToHex(int32_t value, int digits);
QString IntToHex(int64_t value, int digits);
template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int32_t> &&
             !std::is_same_v<T, int64_t>)
QString IntToHex(T value, int digits)
{
    if constexpr (sizeof(T) <= 4)
        return IntToHex(static_cast<int32_t>(static_cast<uint32_t>(value)), digits);
    else
        return IntToHex(static_cast<int64_t>(value), digits);
}

// Integer text: leading blanks, an optional sign, then decimal digits or '$', 'x', 'X',
// "0x", "0X" and hexadecimal digits; nothing may follow. Decimal values must fit the
// type; hexadecimal ones may use all its bits ($FFFFFFFF is -1). Failures raise
// EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(const QString& s);
int32_t StrToIntDef(const QString& s, int32_t defaultValue);
bool TryStrToInt(const QString& s, int32_t& value);
int64_t StrToInt64(const QString& s);
int64_t StrToInt64Def(const QString& s, int64_t defaultValue);
bool TryStrToInt64(const QString& s, int64_t& value);

// The lenient reading: the same grammar, but `code` receives 0 on success or the
// 1-based position of the first character that does not fit (length + 1 when the text
// ends too early), and `value` the number read up to that point (0 when none).
void Val(const QString& s, int32_t& value, int& code);
void Val(const QString& s, int64_t& value, int& code);

// --- floating values --------------------------------------------------------

// The general format with 15 significant digits: fixed notation unless the value
// needs more than 15 integer digits or is below 0.0001 (1E15, 1.5E-5, 0.0001,
// 1.23456789012346E17); NaN and infinities give "NAN", "INF", "-INF".
QString FloatToStr(Extended value);
QString FloatToStr(Extended value, const TFormatSettings& fs);

// precision: significant digits (at most 18); digits: by format, the minimum exponent
// digits (ffGeneral, ffExponent, 0..4) or the decimals (ffFixed, ffNumber, ffCurrency).
QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs);

// Float patterns: placeholders 0 and #, the first '.' as the decimal point, ',' for
// thousands grouping, E+ E- e+ e- with exponent digits, literal text in ' or ", and up
// to three ';'-separated sections for positive, negative and zero values. Rounding is
// half away from zero on the exact value. An empty pattern gives FloatToStr's text.
QString FormatFloat(const QString& format, Extended value);
QString FormatFloat(const QString& format, Extended value, const TFormatSettings& fs);
QString FormatCurr(const QString& format, Currency value);
QString FormatCurr(const QString& format, Currency value, const TFormatSettings& fs);

// Float text: blanks around, a sign, digits with the settings' decimal separator (only
// that one), an optional exponent E or e with a sign; INF, -INF and NAN. No thousands
// separators. Failures raise EConvertError "'%s' is not a valid floating point value".
// The double forms round the text directly to double (no detour through Extended).
double StrToFloat(const QString& s);
double StrToFloat(const QString& s, const TFormatSettings& fs);
double StrToFloatDef(const QString& s, double defaultValue);
double StrToFloatDef(const QString& s, double defaultValue, const TFormatSettings& fs);
bool TryStrToFloat(const QString& s, double& value);
bool TryStrToFloat(const QString& s, double& value, const TFormatSettings& fs);
bool TryStrToFloat(const QString& s, Extended& value);
bool TryStrToFloat(const QString& s, Extended& value, const TFormatSettings& fs);

// --- currency ---------------------------------------------------------------

// Up to four decimals, trailing zeros dropped (1.5, 12, 0.0001).
QString CurrToStr(Currency value);
QString CurrToStr(Currency value, const TFormatSettings& fs);
QString CurrToStrF(Currency value, TFloatFormat format, int digits);
QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs);
// The float grammar above; the exact decimal value is rounded half to even to four
// decimals. Failures raise EConvertError "'%s' is not a valid floating point value".
Currency StrToCurr(const QString& s);
Currency StrToCurr(const QString& s, const TFormatSettings& fs);
Currency StrToCurrDef(const QString& s, Currency defaultValue);
Currency StrToCurrDef(const QString& s, Currency defaultValue, const TFormatSettings& fs);
bool TryStrToCurr(const QString& s, Currency& value);
bool TryStrToCurr(const QString& s, Currency& value, const TFormatSettings& fs);
