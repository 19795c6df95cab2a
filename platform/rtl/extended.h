#pragma once
// Extended: the 80-bit x87 float. In memory and in files it is exactly ten bytes,
// little-endian: the 64-bit mantissa (explicit integer bit) then 15 bits of exponent
// (bias 16383) and the sign bit. Packing is done field by field, so it does not
// depend on how the compiler pads long double.
#include <array>
#include <cstdint>

using Extended = long double;

constexpr int ExtendedSize = 10;

std::array<uint8_t, ExtendedSize> ExtendedToBytes(Extended value);
// Reads ten bytes. Any bit pattern gives a value (unnormal forms read by the formula,
// the exponent 0x7FFF as infinity or NaN).
Extended BytesToExtended(const uint8_t* bytes);
