#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// --- Extended: ten bytes, field by field ---------------------------------------------

std::vector<int> PackedBytes(Extended value)
{
    auto packed = ExtendedToBytes(value);
    return std::vector<int>(packed.begin(), packed.end());
}

TEST(Extended, PacksToTenLittleEndianBytes)
{
    const struct {
        const char* name;
        Extended value;
        std::vector<int> bytes;
    } cases[] = {
        {"one", 1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {"minus two", -2.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
        {"zero", 0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"minus zero", -0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        {"double 0.1", static_cast<Extended>(0.1), {0, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}},
        {"infinity", std::numeric_limits<Extended>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
        {"minus infinity", -std::numeric_limits<Extended>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
        {"NaN", std::numeric_limits<Extended>::quiet_NaN(), {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}},
        {"largest", LDBL_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F}},
        {"smallest normal", LDBL_MIN, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}},
        {"smallest denormal", LDBL_TRUE_MIN, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackedBytes(c.value), c.bytes);
    }
}

TEST(Extended, UnpacksToTheSameValue)
{
    const Extended values[] = {1.0L, -2.0L, 0.1L, 1.0L / 3, 1e4000L, -1e-4000L, LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN,
                               123456789.123456789L, std::numeric_limits<Extended>::infinity()};
    for (Extended v : values) {
        SCOPED_TRACE(static_cast<double>(v));
        auto packed = ExtendedToBytes(v);
        EXPECT_EQ(BytesToExtended(packed.data()), v);
    }
    auto nan = ExtendedToBytes(std::numeric_limits<Extended>::quiet_NaN());
    EXPECT_TRUE(std::isnan(BytesToExtended(nan.data())));
    auto minusZero = ExtendedToBytes(-0.0L);
    EXPECT_TRUE(std::signbit(BytesToExtended(minusZero.data())));
}

TEST(Extended, AnyBitPatternReadsAsSomeValue)
{
    // Bytes from a file: an unnormal (integer bit clear) and a pseudo-NaN still read.
    const uint8_t unnormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
    EXPECT_EQ(BytesToExtended(unnormal), 0.5L);
    const uint8_t pseudoNaN[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F};
    EXPECT_TRUE(std::isnan(BytesToExtended(pseudoNaN)));
}

// --- Currency ---------------------------------------------------------------------------

TEST(CurrencyValue, FixedPointArithmetic)
{
    const Currency a = Currency::FromUnits(15000);   // 1.5
    const Currency b = Currency::FromUnits(25000);   // 2.5
    EXPECT_EQ((a + b).Units(), 40000);
    EXPECT_EQ((a - b).Units(), -10000);
    EXPECT_EQ((a * b).Units(), 37500);
    EXPECT_EQ((a / b).Units(), 6000);
    EXPECT_EQ((Currency::FromInt64(1) / Currency::FromInt64(3)).Units(), 3333);
    EXPECT_EQ((Currency::FromInt64(2) / Currency::FromInt64(3)).Units(), 6667);
    EXPECT_EQ((Currency::FromInt64(-2) / Currency::FromInt64(3)).Units(), -6667);
    // 0.0001 * 0.5 = 0.00005: half to even gives 0; 0.0003 * 0.5 gives 0.0002.
    EXPECT_EQ((Currency::FromUnits(1) * Currency::FromUnits(5000)).Units(), 0);
    EXPECT_EQ((Currency::FromUnits(3) * Currency::FromUnits(5000)).Units(), 2);
    EXPECT_EQ((-a).Units(), -15000);
    EXPECT_LT(a, b);
    EXPECT_EQ(a, Currency::FromUnits(15000));
}

TEST(CurrencyValue, ConversionsFromFloatRoundHalfToEven)
{
    EXPECT_EQ(Currency::FromDouble(1.5).Units(), 15000);
    EXPECT_EQ(Currency::FromDouble(-12.3456).Units(), -123456);
    EXPECT_EQ(Currency::FromDouble(0.5L / 10000).Units(), 0);   // exactly half a unit in extended
    EXPECT_EQ(Currency::FromDouble(1.5L / 10000).Units(), 2);
    EXPECT_DOUBLE_EQ(Currency::FromUnits(123456).ToDouble(), 12.3456);
    EXPECT_EQ(Currency::FromInt64(7).Units(), 70000);
}

TEST(CurrencyValue, OverflowAndDivisionByZeroRaise)
{
    const Currency max = Currency::FromUnits(INT64_MAX);
    EXPECT_THROW(max + Currency::FromUnits(1), EIntOverflow);
    EXPECT_THROW(-Currency::FromUnits(INT64_MIN), EIntOverflow);
    EXPECT_THROW(max * Currency::FromInt64(2), EIntOverflow);
    EXPECT_THROW(Currency::FromDouble(1e19), EIntOverflow);
    EXPECT_THROW(Currency::FromDouble(std::nan("")), EIntOverflow);
    EXPECT_THROW(Currency::FromInt64(INT64_MAX / 1000), EIntOverflow);
    EXPECT_THROW(max / Currency(), EZeroDivide);
}

} // namespace
