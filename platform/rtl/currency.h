#pragma once
// Currency: a signed 64-bit count of ten-thousandths (four fixed decimals).
// Conversions from floating values and from text round half to even at the fourth
// decimal, as the x87 and SSE units do in the original's default rounding mode.
// Results outside the 64-bit range raise EIntOverflow.
#include <compare>
#include <cstdint>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromUnits(int64_t units)
    {
        Currency c;
        c.FUnits = units;
        return c;
    }
    static Currency FromInt64(int64_t value);      // value * 10000, range-checked
    static Currency FromDouble(long double value); // rounded half to even

    constexpr int64_t Units() const { return FUnits; }
    double ToDouble() const;          // units / 10000
    long double ToExtended() const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator*(Currency other) const;  // exact product rounded to 4 decimals
    Currency operator/(Currency other) const;  // EZeroDivide for a zero divisor
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }
    Currency& operator*=(Currency other) { return *this = *this * other; }
    Currency& operator/=(Currency other) { return *this = *this / other; }

    constexpr bool operator==(const Currency&) const = default;
    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t FUnits = 0;
};
