#include "platform/rtl/variant.h"

#include "platform/rtl/format_settings.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

// Failure messages show the type and the text rather than the bytes.
void PrintTo(const Variant& v, std::ostream* os)
{
    *os << VarTypeAsText(VarType(v)).toStdString();
    if (!VarIsNull(v))
        *os << " " << VarToStr(v).toStdString();
}

namespace {

// Number and date texts follow the process defaults: fixed to the Polish profile
// (decimal comma, dates dd.MM.yyyy) whatever the machine says.
class VariantTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDefaultFormatSettings(); }
    void TearDown() override { ResetDefaultFormatSettings(); }
};

QString CastMessage(const char* from, const char* to)
{
    return QStringLiteral("Could not convert variant of type (%1) into type (%2)")
        .arg(QLatin1String(from), QLatin1String(to));
}

// Runs f and answers the message of the EVariantTypeCastError it raises ("" if none).
} // namespace

TEST_F(VariantTest, EmptyNullAndEmptyTextAreThreeValues)
{
    const Variant empty, null = Null(), text = QString();
    EXPECT_EQ(VarType(empty), varEmpty);
    EXPECT_EQ(VarType(null), varNull);
    EXPECT_EQ(VarType(text), varUString);
    EXPECT_TRUE(VarIsEmpty(empty) && VarIsClear(empty) && !VarIsNull(empty));
    EXPECT_TRUE(VarIsNull(null) && !VarIsEmpty(null) && !VarIsClear(null));
    EXPECT_TRUE(!VarIsEmpty(text) && !VarIsNull(text) && VarIsStr(text));
    EXPECT_TRUE(VarIsEmpty(Unassigned()));

    EXPECT_EQ(VarToStr(null), QString());
    EXPECT_EQ(VarToStr(empty), QString());
    EXPECT_EQ(empty.ToString(), QString());
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([&] { (void)null.ToString(); }), CastMessage("Null", "UnicodeString"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([&] { (void)null.ToAnsiString(); }), CastMessage("Null", "String"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([&] { (void)null.ToInteger(); }), CastMessage("Null", "Integer"));

    EXPECT_FALSE(empty == null);
    EXPECT_TRUE(empty == text);
    EXPECT_FALSE(null == text);
    EXPECT_EQ(VarCompareValue(null, text), vrNotEqual);
    EXPECT_EQ(VarCompareValue(empty, text), vrEqual);
}

TEST_F(VariantTest, TypesOfTheConstructors)
{
    struct Case {
        Variant v;
        TVarType type;
    };
    const Case cases[] = {
        {Variant(true), varBoolean},
        {Variant(int8_t(-1)), varShortInt},
        {Variant(uint8_t(1)), varByte},
        {Variant(int16_t(1)), varSmallint},
        {Variant(uint16_t(1)), varWord},
        {Variant(1), varInteger},
        {Variant(1u), varLongWord},
        {Variant(int64_t(1)), varInt64},
        {Variant(1LL), varInt64},
        {Variant(uint64_t(1)), varUInt64},
        {Variant(1.0f), varSingle},
        {Variant(1.0), varDouble},
        {Variant(Currency::FromInt64(1)), varCurrency},
        {Variant::FromDate(1.0), varDate},
        {Variant::FromOleStr(QStringLiteral("a")), varOleStr},
        {Variant(QStringLiteral("a")), varUString},
        {Variant("a"), varUString},
        {Variant(QByteArray("a")), varString},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarType(c.v), c.type) << VarTypeAsText(c.type).toStdString();
}

TEST_F(VariantTest, TypeNames)
{
    const std::pair<TVarType, const char*> names[] = {
        {varEmpty, "Empty"},     {varNull, "Null"},         {varSmallint, "Smallint"}, {varInteger, "Integer"},
        {varSingle, "Single"},   {varDouble, "Double"},     {varCurrency, "Currency"}, {varDate, "Date"},
        {varOleStr, "OleStr"},   {varBoolean, "Boolean"},   {varShortInt, "ShortInt"}, {varByte, "Byte"},
        {varWord, "Word"},       {varLongWord, "LongWord"}, {varInt64, "Int64"},       {varUInt64, "UInt64"},
        {varString, "String"},   {varUString, "UnicodeString"},
    };
    for (const auto& [type, name] : names)
        EXPECT_EQ(VarTypeAsText(type), QLatin1String(name));
}

TEST_F(VariantTest, ToInteger)
{
    struct Case {
        const char* label;
        Variant v;
        int32_t expected;
    };
    const Case cases[] = {
        {"empty", Variant(), 0},
        {"true", Variant(true), -1},
        {"false", Variant(false), 0},
        {"smallint", Variant(int16_t(-300)), -300},
        {"word", Variant(uint16_t(65535)), 65535},
        {"2.5 to even", Variant(2.5), 2},
        {"3.5 to even", Variant(3.5), 4},
        {"-2.5 to even", Variant(-2.5), -2},
        {"2.51", Variant(2.51), 3},
        {"single", Variant(7.5f), 8},
        {"currency 12.3456", Variant(Currency::FromUnits(123456)), 12},
        {"currency 2.5", Variant(Currency::FromUnits(25000)), 2},
        {"currency -3.5", Variant(Currency::FromUnits(-35000)), -4},
        {"date", Variant::FromDate(43111.75), 43112},
        {"decimal text", Variant(QStringLiteral("-42")), -42},
        {"hex text", Variant(QStringLiteral("$1F")), 31},
        {"float text", Variant(QStringLiteral("1,5")), 2},
        {"8-bit text", Variant(QByteArray("17")), 17},
        {"wide text", Variant::FromOleStr(QStringLiteral("18")), 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.v.ToInteger(), c.expected) << c.label;
}

TEST_F(VariantTest, IntegerConversionFailures)
{
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Variant("abc").ToInteger(); }), CastMessage("UnicodeString", "Integer"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Variant(QByteArray("abc")).ToInteger(); }), CastMessage("String", "Integer"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Variant::FromOleStr("").ToInt64(); }), CastMessage("OleStr", "Int64"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Variant("1.5").ToInteger(); }), CastMessage("UnicodeString", "Integer"));

    EXPECT_THROW((void)Variant(3e9).ToInteger(), EVariantOverflowError);
    EXPECT_EQ(Variant(3e9).ToInt64(), 3000000000LL);
    EXPECT_THROW((void)Variant(int64_t(1) << 40).ToInteger(), EVariantOverflowError);
    EXPECT_THROW((void)Variant(std::numeric_limits<uint64_t>::max()).ToInt64(), EVariantOverflowError);
    EXPECT_EQ(Variant(std::numeric_limits<uint64_t>::max()).ToUInt64(), std::numeric_limits<uint64_t>::max());
    EXPECT_THROW((void)Variant(std::nan("")).ToInt64(), EVariantOverflowError);
    EXPECT_THROW((void)Variant("99999999999").ToInteger(), EVariantOverflowError);
    try {
        (void)Variant(1e10).ToInteger();
    } catch (const EVariantOverflowError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Overflow while converting variant of type (Double) into type (Integer)"));
    }
    // An overflow is a variant error too.
    EXPECT_THROW((void)Variant(1e300).ToInt64(), EVariantError);
}

TEST_F(VariantTest, ToDoubleCurrencyAndDate)
{
    EXPECT_EQ(Variant().ToDouble(), 0.0);
    EXPECT_EQ(Variant(true).ToDouble(), -1.0);
    EXPECT_EQ(Variant(Currency::FromUnits(15000)).ToDouble(), 1.5);
    EXPECT_EQ(Variant(QStringLiteral("1,5")).ToDouble(), 1.5);
    EXPECT_EQ(Variant(QStringLiteral(" -2,25E2 ")).ToDouble(), -225.0);
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Variant("1.5").ToDouble(); }), CastMessage("UnicodeString", "Double"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Null().ToDouble(); }), CastMessage("Null", "Double"));

    EXPECT_EQ(Variant(2).ToCurrency().Units(), 20000);
    EXPECT_EQ(Variant(1.5).ToCurrency().Units(), 15000);
    EXPECT_EQ(Variant(QStringLiteral("12,3456")).ToCurrency().Units(), 123456);
    EXPECT_EQ(Variant(true).ToCurrency().Units(), -10000);
    EXPECT_THROW((void)Variant(1e300).ToCurrency(), EVariantOverflowError);
    EXPECT_THROW((void)Variant(std::numeric_limits<int64_t>::max()).ToCurrency(), EVariantOverflowError);
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Variant("x").ToCurrency(); }), CastMessage("UnicodeString", "Currency"));

    EXPECT_EQ(Variant(43111).ToDateTime(), 43111.0);
    EXPECT_EQ(Variant(QStringLiteral("11.01.2018")).ToDateTime(), 43111.0);
    EXPECT_EQ(Variant(QStringLiteral("11.01.2018 10:30")).ToDateTime(), 43111.4375);
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Variant("abc").ToDateTime(); }), CastMessage("UnicodeString", "Date"));
}

TEST_F(VariantTest, ToBoolean)
{
    struct Case {
        const char* label;
        Variant v;
        bool expected;
    };
    const Case cases[] = {
        {"empty", Variant(), false},   {"zero", Variant(0), false},
        {"256", Variant(256), true},   {"-1", Variant(-1), true},
        {"0.0", Variant(0.0), false},  {"0.5", Variant(0.5), true},
        {"True", Variant("True"), true}, {"tRUE", Variant("tRUE"), true},
        {"FALSE", Variant("FALSE"), false}, {"0", Variant("0"), false},
        {"2", Variant("2"), true},     {"8-bit false", Variant(QByteArray("false")), false},
        {"currency", Variant(Currency::FromUnits(1)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.v.ToBoolean(), c.expected) << c.label;
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Variant("Tak").ToBoolean(); }), CastMessage("UnicodeString", "Boolean"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Null().ToBoolean(); }), CastMessage("Null", "Boolean"));
}

TEST_F(VariantTest, ToStringAndAnsiString)
{
    struct Case {
        const char* label;
        Variant v;
        QString expected;
    };
    const Case cases[] = {
        {"empty", Variant(), QString()},
        {"true", Variant(true), QStringLiteral("True")},
        {"false", Variant(false), QStringLiteral("False")},
        {"integer", Variant(-17), QStringLiteral("-17")},
        {"int64", Variant(int64_t(5000000000)), QStringLiteral("5000000000")},
        {"uint64", Variant(std::numeric_limits<uint64_t>::max()), QStringLiteral("18446744073709551615")},
        {"double", Variant(1.5), QStringLiteral("1,5")},
        {"double 15 digits", Variant(1.0 / 3), QStringLiteral("0,333333333333333")},
        {"currency", Variant(Currency::FromUnits(123450)), QStringLiteral("12,345")},
        {"date", Variant::FromDate(43111.0), QStringLiteral("11.01.2018")},
        {"8-bit text", Variant(QByteArray("\xB9\xEA")), QStringLiteral("ąę")},
        {"wide text", Variant::FromOleStr(QStringLiteral("ż")), QStringLiteral("ż")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.v.ToString(), c.expected) << c.label;

    EXPECT_EQ(Variant(QStringLiteral("zażółć")).ToAnsiString(), QByteArray("\x7A\x61\xBF\xF3\xB3\xE6"));
    EXPECT_EQ(Variant(QStringLiteral("Я")).ToAnsiString(), QByteArray("?"));
    EXPECT_EQ(Variant(QByteArray("\x01\xFF")).ToAnsiString(), QByteArray("\x01\xFF"));
    EXPECT_EQ(Variant(12).ToAnsiString(), QByteArray("12"));
    EXPECT_EQ(Variant(12).ToWideString(), QStringLiteral("12"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)Null().ToWideString(); }), CastMessage("Null", "OleStr"));
}

TEST_F(VariantTest, VarAsType)
{
    Variant b = VarAsType(Variant("255"), varByte);
    EXPECT_EQ(VarType(b), varByte);
    EXPECT_EQ(b.ToInteger(), 255);
    EXPECT_THROW(VarAsType(Variant("256"), varByte), EVariantOverflowError);
    EXPECT_THROW(VarAsType(Variant(-1), varWord), EVariantOverflowError);
    EXPECT_EQ(VarType(VarAsType(Variant(3.5), varInteger)), varInteger);
    EXPECT_EQ(VarAsType(Variant(3.5), varInteger).ToInteger(), 4);
    EXPECT_EQ(VarAsType(Variant(true), varUString).ToString(), QStringLiteral("True"));
    EXPECT_EQ(VarType(VarAsType(Variant(43111), varDate)), varDate);
    EXPECT_EQ(VarType(VarAsType(Variant(1), varNull)), varNull);
    EXPECT_EQ(VarType(VarAsType(Variant(1), varEmpty)), varEmpty);
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { VarAsType(Null(), varSmallint); }), CastMessage("Null", "Smallint"));
    EXPECT_THROW(VarAsType(Variant(1), 0x0009), EVariantBadVarTypeError);
}

namespace {

struct CompareCase {
    const char* label;
    Variant a, b;
    TVariantRelationship relation;
};

void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << c.label;
}

class VariantCompare : public ::testing::TestWithParam<CompareCase> {
protected:
    void SetUp() override { ResetDefaultFormatSettings(); }
};

const uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();

const CompareCase kCompareCases[] = {
    {"null_null", Null(), Null(), vrEqual},
    {"null_5", Null(), Variant(5), vrNotEqual},
    {"null_empty", Null(), Variant(), vrNotEqual},
    {"empty_empty", Variant(), Variant(), vrEqual},
    {"empty_0", Variant(), Variant(0), vrEqual},
    {"empty_text", Variant(), Variant(""), vrEqual},
    {"empty_false", Variant(), Variant(false), vrEqual},
    {"empty_5", Variant(), Variant(5), vrNotEqual},
    {"text10_10", Variant("10"), Variant(10), vrEqual},
    {"text10_9", Variant("10"), Variant(9), vrGreaterThan},
    {"text9_10", Variant("9"), Variant(10), vrLessThan},
    {"textfloat_double", Variant("1,5"), Variant(1.5), vrEqual},
    {"text_text", Variant("abc"), Variant("abd"), vrLessThan},
    {"text_ordinal_case", Variant("B"), Variant("a"), vrLessThan},
    {"text_8bit_same", Variant(QStringLiteral("ąb")), Variant(QByteArray("\xB9" "b")), vrEqual},
    {"text_olestr", Variant::FromOleStr("x"), Variant("x"), vrEqual},
    {"text_longer", Variant("ab"), Variant("abc"), vrLessThan},
    {"true_minus1", Variant(true), Variant(-1), vrEqual},
    {"true_1", Variant(true), Variant(1), vrLessThan},
    {"false_true", Variant(false), Variant(true), vrLessThan},
    {"text_true", Variant("True"), Variant(true), vrEqual},
    {"currency_double", Variant(Currency::FromUnits(15000)), Variant(1.5), vrEqual},
    {"currency_int", Variant(Currency::FromUnits(20000)), Variant(2), vrEqual},
    {"currency_text", Variant(Currency::FromUnits(20001)), Variant("2"), vrGreaterThan},
    {"date_int", Variant::FromDate(43111), Variant(43111), vrEqual},
    {"date_text", Variant::FromDate(43111), Variant("11.01.2018"), vrEqual},
    {"date_later", Variant::FromDate(43111.5), Variant::FromDate(43111), vrGreaterThan},
    {"int64max_uint64max", Variant(std::numeric_limits<int64_t>::max()), Variant(kMaxU64), vrLessThan},
    {"minus1_uint64max", Variant(int8_t(-1)), Variant(kMaxU64), vrLessThan},
    {"int_double", Variant(1), Variant(1.0), vrEqual},
    {"byte_int", Variant(uint8_t(200)), Variant(-200), vrGreaterThan},
    {"nan_nan", Variant(std::nan("")), Variant(std::nan("")), vrNotEqual},
};

} // namespace

TEST_P(VariantCompare, RelationAndOperators)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(VarCompareValue(c.a, c.b), c.relation);
    EXPECT_EQ(c.a == c.b, c.relation == vrEqual);
    EXPECT_EQ(c.a != c.b, c.relation != vrEqual);
    const bool nullOrEmpty = VarIsNull(c.a) || VarIsNull(c.b) || VarIsEmpty(c.a) || VarIsEmpty(c.b);
    if (!nullOrEmpty) {
        EXPECT_EQ(c.a < c.b, c.relation == vrLessThan);
        EXPECT_EQ(c.a > c.b, c.relation == vrGreaterThan);
        EXPECT_EQ(c.b < c.a, c.relation == vrGreaterThan);
        EXPECT_EQ(c.a <= c.b, c.relation == vrLessThan || c.relation == vrEqual);
        EXPECT_EQ(c.a >= c.b, c.relation == vrGreaterThan || c.relation == vrEqual);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VariantCompare, ::testing::ValuesIn(kCompareCases),
                         [](const ::testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.label); });

TEST_F(VariantTest, NullOrdersBeforeEverythingAndEmptyStandsForZero)
{
    EXPECT_TRUE(Null() < Variant(-1000));
    EXPECT_TRUE(Null() < Variant());
    EXPECT_TRUE(Null() <= Null());
    EXPECT_FALSE(Null() < Null());
    EXPECT_TRUE(Variant("") > Null());
    EXPECT_TRUE(Variant() < Variant(5));
    EXPECT_TRUE(Variant() > Variant(-5));
    EXPECT_TRUE(Variant() < Variant("a"));
}

TEST_F(VariantTest, IncomparableValuesRaise)
{
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)(Variant("abc") == Variant(5)); }), CastMessage("UnicodeString", "Double"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)(Variant(5) < Variant(QByteArray("x"))); }), CastMessage("String", "Double"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)(Variant::FromDate(1) == Variant("x")); }), CastMessage("UnicodeString", "Date"));
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)(Variant(true) == Variant("x")); }), CastMessage("UnicodeString", "Boolean"));
}

TEST_F(VariantTest, Addition)
{
    Variant sum = Variant(1) + Variant(2);
    EXPECT_EQ(VarType(sum), varInteger);
    EXPECT_EQ(sum.ToInteger(), 3);
    sum = Variant(std::numeric_limits<int32_t>::max()) + Variant(1);
    EXPECT_EQ(VarType(sum), varInt64);
    EXPECT_EQ(sum.ToInt64(), 2147483648LL);

    sum = Variant("1,5") + Variant(1);
    EXPECT_EQ(VarType(sum), varDouble);
    EXPECT_EQ(sum.ToDouble(), 2.5);
    EXPECT_EQ((Variant("a") + Variant("b")).ToString(), QStringLiteral("ab"));
    EXPECT_EQ(VarType(Variant(QByteArray("a")) + Variant(QByteArray("b"))), varString);
    EXPECT_TRUE(VarIsNull(Null() + Variant(1)));
    EXPECT_EQ((Variant() + Variant(5)).ToInteger(), 5);
    EXPECT_TRUE(VarIsEmpty(Variant() + Variant()));
    EXPECT_EQ(VarType(Variant::FromDate(1) + Variant(1)), varDate);
    EXPECT_EQ((Variant(Currency::FromUnits(5)) + Variant(1)).ToCurrency().Units(), 10005);

    // A running sum over values of mixed types, read back as a number.
    Variant total = 0;
    for (const Variant& v : {Variant(1), Variant("2,5"), Variant(0.25), Variant(true)})
        total += v;
    EXPECT_EQ(total.ToDouble(), 2.75);
    EXPECT_EQ(KomunikatWyjatku<EVariantTypeCastError>([] { (void)(Variant(1) + Variant("abc")); }), CastMessage("UnicodeString", "Double"));
}
