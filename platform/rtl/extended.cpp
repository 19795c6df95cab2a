#include "platform/rtl/extended.h"

#include <cmath>

namespace {

constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7FFF;

} // namespace

std::array<uint8_t, ExtendedSize> ExtendedToBytes(Extended value)
{
    uint64_t mantissa = 0;
    int exponentField = 0;
    const bool negative = std::signbit(value);

    if (std::isnan(value)) {
        exponentField = kMaxExponent;
        mantissa = 0xC000000000000000ull;   // quiet NaN
    } else if (std::isinf(value)) {
        exponentField = kMaxExponent;
        mantissa = 0x8000000000000000ull;
    } else if (value != 0) {
        int e = 0;
        long double fraction = std::frexp(std::fabs(value), &e);   // [0.5, 1) * 2^e
        int biased = e - 1 + kBias;
        if (biased >= kMaxExponent) {
            // Only reachable where long double is wider than 80 bits: saturate to infinity.
            exponentField = kMaxExponent;
            mantissa = 0x8000000000000000ull;
        } else if (biased >= 1) {
            exponentField = biased;
            mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
        } else {
            // Denormal: the exponent field 0 stands for 2^(1 - bias).
            exponentField = 0;
            long double scaled = std::ldexp(std::fabs(value), kBias - 1 + 63);
            mantissa = static_cast<uint64_t>(scaled);
        }
    }

    std::array<uint8_t, ExtendedSize> bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    uint16_t top = static_cast<uint16_t>(exponentField | (negative ? 0x8000 : 0));
    bytes[8] = static_cast<uint8_t>(top & 0xFF);
    bytes[9] = static_cast<uint8_t>(top >> 8);
    return bytes;
}

Extended BytesToExtended(const uint8_t* bytes)
{
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[i];
    uint16_t top = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
    const bool negative = (top & 0x8000) != 0;
    const int exponentField = top & 0x7FFF;

    long double result;
    if (exponentField == kMaxExponent) {
        if ((mantissa & 0x7FFFFFFFFFFFFFFFull) == 0)
            result = HUGE_VALL;
        else
            result = std::nanl("");
    } else {
        int exponent = (exponentField == 0 ? 1 : exponentField) - kBias - 63;
        result = std::ldexp(static_cast<long double>(mantissa), exponent);
    }
    return negative ? -result : result;
}
