#include "platform/rtl/currency.h"

#include "platform/rtl/exceptions.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void RaiseOverflow()
{
    throw EIntOverflow(QStringLiteral("Integer overflow"));
}

int64_t CheckedUnits(__int128 value)
{
    if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min())
        RaiseOverflow();
    return static_cast<int64_t>(value);
}

// numerator / denominator rounded half to even (denominator > 0).
__int128 DivideRoundEven(__int128 numerator, __int128 denominator)
{
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder == 0)
        return quotient;
    __int128 twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    bool negative = numerator < 0;
    if (twice > denominator || (twice == denominator && (quotient % 2 != 0)))
        quotient += negative ? -1 : 1;
    return quotient;
}

} // namespace

Currency Currency::FromInt64(int64_t value)
{
    return FromUnits(CheckedUnits(static_cast<__int128>(value) * Scale));
}

Currency Currency::FromDouble(long double value)
{
    // Scaled in extended precision and rounded to the nearest, ties to even.
    long double scaled = std::nearbyint(value * static_cast<long double>(Scale));
    if (std::isnan(scaled) || scaled < -9223372036854775808.0L || scaled >= 9223372036854775808.0L)
        RaiseOverflow();
    return FromUnits(static_cast<int64_t>(scaled));
}

double Currency::ToDouble() const
{
    return static_cast<double>(ToExtended());
}

long double Currency::ToExtended() const
{
    return static_cast<long double>(FUnits) / static_cast<long double>(Scale);
}

Currency Currency::operator-() const
{
    return FromUnits(CheckedUnits(-static_cast<__int128>(FUnits)));
}

Currency Currency::operator+(Currency other) const
{
    return FromUnits(CheckedUnits(static_cast<__int128>(FUnits) + other.FUnits));
}

Currency Currency::operator-(Currency other) const
{
    return FromUnits(CheckedUnits(static_cast<__int128>(FUnits) - other.FUnits));
}

Currency Currency::operator*(Currency other) const
{
    __int128 product = static_cast<__int128>(FUnits) * other.FUnits;
    return FromUnits(CheckedUnits(DivideRoundEven(product, Scale)));
}

Currency Currency::operator/(Currency other) const
{
    if (other.FUnits == 0)
        throw EZeroDivide(QStringLiteral("Division by zero"));
    __int128 numerator = static_cast<__int128>(FUnits) * Scale;
    __int128 denominator = other.FUnits;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return FromUnits(CheckedUnits(DivideRoundEven(numerator, denominator)));
}
