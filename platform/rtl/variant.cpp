#include "platform/rtl/variant.h"

#include "platform/os/codepages.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/number_text.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

enum class Cat { Empty, Null, Signed, Unsigned, Float, Cur, Date, Bool, Str, Other };

Cat CategoryOf(TVarType t)
{
    switch (t) {
    case varEmpty:
        return Cat::Empty;
    case varNull:
        return Cat::Null;
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varInt64:
        return Cat::Signed;
    case varByte:
    case varWord:
    case varLongWord:
    case varUInt64:
        return Cat::Unsigned;
    case varSingle:
    case varDouble:
        return Cat::Float;
    case varCurrency:
        return Cat::Cur;
    case varDate:
        return Cat::Date;
    case varBoolean:
        return Cat::Bool;
    case varString:
    case varOleStr:
    case varUString:
        return Cat::Str;
    default:
        return Cat::Other;
    }
}

[[noreturn]] void CastError(TVarType from, TVarType to)
{
    throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                    .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

[[noreturn]] void OverflowError(TVarType from, TVarType to)
{
    throw EVariantOverflowError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                                    .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

// Rounds half to even; false when the result does not fit into [lo, hi].
bool RoundToInt(long double value, int64_t lo, int64_t hi, int64_t& result)
{
    if (std::isnan(value))
        return false;
    const long double r = std::nearbyint(value);  // the default mode: to nearest, ties to even
    if (r < static_cast<long double>(lo) || r > static_cast<long double>(hi))
        return false;
    result = static_cast<int64_t>(r);
    return true;
}

int Sign128(__int128 a, __int128 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

// Reads and builds the raw parts of a Variant.
struct VariantInternals {
    static Variant Make(TVarType type)
    {
        Variant v;
        v.FType = type;
        return v;
    }
    static int64_t I(const Variant& v) { return v.FValue.i; }
    static uint64_t U(const Variant& v) { return v.FValue.u; }
    static double D(const Variant& v) { return v.FValue.d; }
    static float F(const Variant& v) { return v.FValue.f; }
    static bool B(const Variant& v) { return v.FValue.b; }
    static const QByteArray& Bytes(const Variant& v) { return v.FBytes; }
    static const QString& Text(const Variant& v) { return v.FText; }

    // The text of a string Variant (8-bit text decoded from Windows-1250).
    static QString StrText(const Variant& v)
    {
        return v.FType == varString ? CodePageToUnicode(v.FBytes, CP_WINDOWS1250) : v.FText;
    }

    // A number of any numeric type (Boolean -1/0, Currency and dates by value).
    static long double Number(const Variant& v)
    {
        switch (CategoryOf(v.FType)) {
        case Cat::Signed:
            return static_cast<long double>(v.FValue.i);
        case Cat::Unsigned:
            return static_cast<long double>(v.FValue.u);
        case Cat::Float:
            return v.FType == varSingle ? v.FValue.f : v.FValue.d;
        case Cat::Cur:
            return static_cast<long double>(v.FValue.i) / Currency::Scale;
        case Cat::Date:
            return v.FValue.d;
        case Cat::Bool:
            return v.FValue.b ? -1 : 0;
        default:
            return 0;
        }
    }

    // An integer-like value (integers and Booleans) widened.
    static __int128 Wide(const Variant& v)
    {
        switch (CategoryOf(v.FType)) {
        case Cat::Signed:
            return v.FValue.i;
        case Cat::Unsigned:
            return static_cast<__int128>(v.FValue.u);
        case Cat::Bool:
            return v.FValue.b ? -1 : 0;
        default:
            return 0;
        }
    }

    // A signed integer within [lo, hi]; errors name `target`.
    static int64_t SignedFrom(const Variant& v, TVarType target, int64_t lo, int64_t hi)
    {
        int64_t result = 0;
        switch (CategoryOf(v.FType)) {
        case Cat::Empty:
            return 0;
        case Cat::Signed:
        case Cat::Unsigned:
        case Cat::Bool: {
            const __int128 w = Wide(v);
            if (w < lo || w > hi)
                OverflowError(v.FType, target);
            return static_cast<int64_t>(w);
        }
        case Cat::Cur: {
            // Whole currency units, ties to even, on the exact value.
            const int64_t units = v.FValue.i;
            int64_t q = units / Currency::Scale;
            const int64_t r = units % Currency::Scale;
            const int64_t twice = 2 * (r < 0 ? -r : r);
            if (twice > Currency::Scale || (twice == Currency::Scale && (q % 2 != 0)))
                q += units < 0 ? -1 : 1;
            if (q < lo || q > hi)
                OverflowError(v.FType, target);
            return q;
        }
        case Cat::Float:
        case Cat::Date:
            if (!RoundToInt(Number(v), lo, hi, result))
                OverflowError(v.FType, target);
            return result;
        case Cat::Str: {
            const QString text = StrText(v);
            int64_t i = 0;
            if (TryStrToInt64(text, i)) {
                if (i < lo || i > hi)
                    OverflowError(v.FType, target);
                return i;
            }
            double d = 0;
            if (!TryStrToFloat(text, d))
                CastError(v.FType, target);
            if (!RoundToInt(d, lo, hi, result))
                OverflowError(v.FType, target);
            return result;
        }
        default:
            CastError(v.FType, target);
        }
    }
};

using VI = VariantInternals;

// --- construction -------------------------------------------------------------

Variant::Variant(bool value) : FType(varBoolean) { FValue.b = value; }
Variant::Variant(int8_t value) : FType(varShortInt) { FValue.i = value; }
Variant::Variant(uint8_t value) : FType(varByte) { FValue.u = value; }
Variant::Variant(int16_t value) : FType(varSmallint) { FValue.i = value; }
Variant::Variant(uint16_t value) : FType(varWord) { FValue.u = value; }
Variant::Variant(int32_t value) : FType(varInteger) { FValue.i = value; }
Variant::Variant(uint32_t value) : FType(varLongWord) { FValue.u = value; }
Variant::Variant(long value) : FType(varInt64) { FValue.i = value; }
Variant::Variant(long long value) : FType(varInt64) { FValue.i = value; }
Variant::Variant(unsigned long value) : FType(varUInt64) { FValue.u = value; }
Variant::Variant(unsigned long long value) : FType(varUInt64) { FValue.u = value; }
Variant::Variant(float value) : FType(varSingle) { FValue.f = value; }
Variant::Variant(double value) : FType(varDouble) { FValue.d = value; }
Variant::Variant(Currency value) : FType(varCurrency) { FValue.i = value.Units(); }
Variant::Variant(const QString& value) : FType(varUString), FText(value) {}
Variant::Variant(const char* utf8) : FType(varUString), FText(QString::fromUtf8(utf8)) {}
Variant::Variant(const QByteArray& value) : FType(varString), FBytes(value) {}

Variant Variant::FromDate(TDateTime value)
{
    Variant v = VI::Make(varDate);
    v.FValue.d = value;
    return v;
}

Variant Variant::FromOleStr(const QString& value)
{
    Variant v = VI::Make(varOleStr);
    v.FText = value;
    return v;
}

Variant Unassigned()
{
    return Variant();
}

Variant Null()
{
    return VI::Make(varNull);
}

// --- conversions --------------------------------------------------------------

int32_t Variant::ToInteger() const
{
    return static_cast<int32_t>(VI::SignedFrom(*this, varInteger, INT32_MIN, INT32_MAX));
}

int64_t Variant::ToInt64() const
{
    return VI::SignedFrom(*this, varInt64, INT64_MIN, INT64_MAX);
}

uint64_t Variant::ToUInt64() const
{
    switch (CategoryOf(FType)) {
    case Cat::Unsigned:
        return FValue.u;
    case Cat::Float:
    case Cat::Date: {
        const long double r = std::nearbyint(VI::Number(*this));
        if (std::isnan(r) || r < 0 || r >= 18446744073709551616.0L)
            OverflowError(FType, varUInt64);
        return static_cast<uint64_t>(r);
    }
    case Cat::Str: {
        // Texts above the signed range are read whole; others as for Int64.
        const QString text = VI::StrText(*this).trimmed();
        bool ok = false;
        const uint64_t big = text.toULongLong(&ok, 10);
        if (ok)
            return big;
        break;
    }
    default:
        break;
    }
    const int64_t v = VI::SignedFrom(*this, varUInt64, 0, INT64_MAX);
    return static_cast<uint64_t>(v);
}

double Variant::ToDouble() const
{
    switch (CategoryOf(FType)) {
    case Cat::Empty:
        return 0;
    case Cat::Signed:
    case Cat::Unsigned:
    case Cat::Float:
    case Cat::Cur:
    case Cat::Date:
    case Cat::Bool:
        return static_cast<double>(VI::Number(*this));
    case Cat::Str: {
        double d = 0;
        if (!TryStrToFloat(VI::StrText(*this), d))
            CastError(FType, varDouble);
        return d;
    }
    default:
        CastError(FType, varDouble);
    }
}

Currency Variant::ToCurrency() const
{
    try {
        switch (CategoryOf(FType)) {
        case Cat::Empty:
            return Currency();
        case Cat::Cur:
            return Currency::FromUnits(FValue.i);
        case Cat::Signed:
        case Cat::Unsigned:
        case Cat::Bool: {
            const __int128 w = VI::Wide(*this);
            if (w < INT64_MIN / Currency::Scale || w > INT64_MAX / Currency::Scale)
                OverflowError(FType, varCurrency);
            return Currency::FromInt64(static_cast<int64_t>(w));
        }
        case Cat::Float:
        case Cat::Date: {
            const long double value = VI::Number(*this);
            if (!std::isfinite(value))
                OverflowError(FType, varCurrency);
            return Currency::FromDouble(value);
        }
        case Cat::Str: {
            Currency c;
            if (!TryStrToCurr(VI::StrText(*this), c))
                CastError(FType, varCurrency);
            return c;
        }
        default:
            CastError(FType, varCurrency);
        }
    } catch (const EIntOverflow&) {
        OverflowError(FType, varCurrency);
    }
}

bool Variant::ToBoolean() const
{
    switch (CategoryOf(FType)) {
    case Cat::Empty:
        return false;
    case Cat::Bool:
        return FValue.b;
    case Cat::Signed:
    case Cat::Unsigned:
        return VI::Wide(*this) != 0;
    case Cat::Cur:
        return FValue.i != 0;
    case Cat::Float:
    case Cat::Date:
        return VI::Number(*this) != 0;
    case Cat::Str: {
        const QString text = VI::StrText(*this);
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (!TryStrToFloat(text, d))
            CastError(FType, varBoolean);
        return d != 0;
    }
    default:
        CastError(FType, varBoolean);
    }
}

TDateTime Variant::ToDateTime() const
{
    switch (CategoryOf(FType)) {
    case Cat::Empty:
        return 0;
    case Cat::Signed:
    case Cat::Unsigned:
    case Cat::Float:
    case Cat::Cur:
    case Cat::Date:
    case Cat::Bool:
        return static_cast<double>(VI::Number(*this));
    case Cat::Str: {
        TDateTime value = 0;
        if (!TryStrToDateTime(VI::StrText(*this), value))
            CastError(FType, varDate);
        return value;
    }
    default:
        CastError(FType, varDate);
    }
}

namespace {

QString TextOf(const Variant& v, TVarType target)
{
    switch (v.VType()) {
    case varEmpty:
        return QString();
    case varBoolean:
        return VI::B(v) ? QStringLiteral("True") : QStringLiteral("False");
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varInt64:
        return IntToStr(VI::I(v));
    case varByte:
    case varWord:
    case varLongWord:
    case varUInt64:
        return UIntToStr(VI::U(v));
    case varSingle:
        return FloatToStr(static_cast<Extended>(VI::F(v)));
    case varDouble:
        return FloatToStr(static_cast<Extended>(VI::D(v)));
    case varCurrency:
        return CurrToStr(Currency::FromUnits(VI::I(v)));
    case varDate:
        return DateTimeToStr(VI::D(v));
    case varString:
    case varOleStr:
    case varUString:
        return VI::StrText(v);
    default:
        CastError(v.VType(), target);
    }
}

} // namespace

QString Variant::ToString() const
{
    return TextOf(*this, varUString);
}

QString Variant::ToWideString() const
{
    return TextOf(*this, varOleStr);
}

QByteArray Variant::ToAnsiString() const
{
    if (FType == varString)
        return FBytes;
    return UnicodeToCodePage(TextOf(*this, varString), CP_WINDOWS1250, '?');
}

// --- type tests and names -------------------------------------------------------

TVarType VarType(const Variant& v)
{
    return v.VType();
}

bool VarIsEmpty(const Variant& v)
{
    return v.VType() == varEmpty;
}

bool VarIsNull(const Variant& v)
{
    return v.VType() == varNull;
}

bool VarIsClear(const Variant& v)
{
    return v.VType() == varEmpty;
}

bool VarIsStr(const Variant& v)
{
    return CategoryOf(v.VType()) == Cat::Str;
}

bool VarIsOrdinal(const Variant& v)
{
    const Cat c = CategoryOf(v.VType());
    return c == Cat::Signed || c == Cat::Unsigned || c == Cat::Bool;
}

bool VarIsFloat(const Variant& v)
{
    const Cat c = CategoryOf(v.VType());
    return c == Cat::Float || c == Cat::Cur;
}

bool VarIsNumeric(const Variant& v)
{
    return VarIsOrdinal(v) || VarIsFloat(v);
}

QString VarToStr(const Variant& v)
{
    if (v.VType() == varNull)
        return QString();
    return v.ToString();
}

QString VarTypeAsText(TVarType type)
{
    switch (type) {
    case varEmpty:
        return QStringLiteral("Empty");
    case varNull:
        return QStringLiteral("Null");
    case varSmallint:
        return QStringLiteral("Smallint");
    case varInteger:
        return QStringLiteral("Integer");
    case varSingle:
        return QStringLiteral("Single");
    case varDouble:
        return QStringLiteral("Double");
    case varCurrency:
        return QStringLiteral("Currency");
    case varDate:
        return QStringLiteral("Date");
    case varOleStr:
        return QStringLiteral("OleStr");
    case varBoolean:
        return QStringLiteral("Boolean");
    case varShortInt:
        return QStringLiteral("ShortInt");
    case varByte:
        return QStringLiteral("Byte");
    case varWord:
        return QStringLiteral("Word");
    case varLongWord:
        return QStringLiteral("LongWord");
    case varInt64:
        return QStringLiteral("Int64");
    case varUInt64:
        return QStringLiteral("UInt64");
    case varString:
        return QStringLiteral("String");
    case varUString:
        return QStringLiteral("UnicodeString");
    default:
        return QStringLiteral("$%1").arg(type, 4, 16, QLatin1Char('0')).toUpper();
    }
}

Variant VarAsType(const Variant& v, TVarType type)
{
    if (v.VType() == type)
        return v;
    switch (type) {
    case varEmpty:
        return Variant();
    case varNull:
        return Null();
    case varShortInt:
        return Variant(static_cast<int8_t>(VI::SignedFrom(v, type, INT8_MIN, INT8_MAX)));
    case varSmallint:
        return Variant(static_cast<int16_t>(VI::SignedFrom(v, type, INT16_MIN, INT16_MAX)));
    case varInteger:
        return Variant(v.ToInteger());
    case varInt64:
        return Variant(v.ToInt64());
    case varByte:
        return Variant(static_cast<uint8_t>(VI::SignedFrom(v, type, 0, UINT8_MAX)));
    case varWord:
        return Variant(static_cast<uint16_t>(VI::SignedFrom(v, type, 0, UINT16_MAX)));
    case varLongWord:
        return Variant(static_cast<uint32_t>(VI::SignedFrom(v, type, 0, UINT32_MAX)));
    case varUInt64:
        return Variant(static_cast<unsigned long long>(v.ToUInt64()));
    case varSingle: {
        const double d = v.ToDouble();
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            OverflowError(v.VType(), type);
        return Variant(static_cast<float>(d));
    }
    case varDouble:
        return Variant(v.ToDouble());
    case varCurrency:
        return Variant(v.ToCurrency());
    case varDate:
        return Variant::FromDate(v.ToDateTime());
    case varBoolean:
        return Variant(v.ToBoolean());
    case varOleStr:
        return Variant::FromOleStr(v.ToWideString());
    case varString:
        return Variant(v.ToAnsiString());
    case varUString:
        return Variant(v.ToString());
    default:
        throw EVariantBadVarTypeError(QStringLiteral("Invalid variant type"));
    }
}

// --- comparison -------------------------------------------------------------------

namespace {

enum class Order { Less, Equal, Greater, Unordered };

Order FromSign(int s)
{
    return s < 0 ? Order::Less : (s > 0 ? Order::Greater : Order::Equal);
}

Order CompareNumbers(long double a, long double b)
{
    if (std::isnan(a) || std::isnan(b))
        return Order::Unordered;
    return a < b ? Order::Less : (a > b ? Order::Greater : Order::Equal);
}

// The zero of a type's family, standing in for Unassigned against it.
Variant ZeroLike(TVarType type)
{
    switch (CategoryOf(type)) {
    case Cat::Str:
        return Variant(QString());
    case Cat::Bool:
        return Variant(false);
    case Cat::Date:
        return Variant::FromDate(0);
    case Cat::Cur:
        return Variant(Currency());
    case Cat::Float:
        return Variant(0.0);
    default:
        return Variant(int32_t(0));
    }
}

// A text against a value of another family: the text takes the other's type.
Order CompareTextWith(const Variant& text, const Variant& other)
{
    switch (CategoryOf(other.VType())) {
    case Cat::Bool:
        return FromSign(int(text.ToBoolean()) - int(VI::B(other)));
    case Cat::Date:
        return CompareNumbers(text.ToDateTime(), VI::D(other));
    case Cat::Cur:
        return FromSign(Sign128(text.ToCurrency().Units(), VI::I(other)));
    case Cat::Signed:
    case Cat::Unsigned: {
        int64_t i = 0;
        if (TryStrToInt64(VI::StrText(text), i))
            return FromSign(Sign128(i, VI::Wide(other)));
        return CompareNumbers(text.ToDouble(), VI::Number(other));
    }
    case Cat::Float:
        return CompareNumbers(text.ToDouble(), VI::Number(other));
    default:
        CastError(other.VType(), text.VType());
    }
}

Order Compare(const Variant& a, const Variant& b)
{
    const TVarType ta = a.VType(), tb = b.VType();
    if (ta == varNull || tb == varNull) {
        if (ta == tb)
            return Order::Equal;
        return ta == varNull ? Order::Less : Order::Greater;
    }
    if (ta == varEmpty || tb == varEmpty) {
        if (ta == tb)
            return Order::Equal;
        return ta == varEmpty ? Compare(ZeroLike(tb), b) : Compare(a, ZeroLike(ta));
    }
    const Cat ca = CategoryOf(ta), cb = CategoryOf(tb);
    if (ca == Cat::Other || cb == Cat::Other)
        CastError(ca == Cat::Other ? ta : tb, ca == Cat::Other ? tb : ta);
    if (ca == Cat::Str && cb == Cat::Str)
        return FromSign(VI::StrText(a).compare(VI::StrText(b), Qt::CaseSensitive));
    if (ca == Cat::Str)
        return CompareTextWith(a, b);
    if (cb == Cat::Str) {
        const Order o = CompareTextWith(b, a);
        return o == Order::Less ? Order::Greater : (o == Order::Greater ? Order::Less : o);
    }
    if (ca == Cat::Bool && cb == Cat::Bool)
        return FromSign(int(VI::B(a)) - int(VI::B(b)));
    if (ca == Cat::Float || cb == Cat::Float || ca == Cat::Date || cb == Cat::Date)
        return CompareNumbers(VI::Number(a), VI::Number(b));
    if (ca == Cat::Cur || cb == Cat::Cur) {
        const __int128 ua = ca == Cat::Cur ? __int128(VI::I(a)) : VI::Wide(a) * Currency::Scale;
        const __int128 ub = cb == Cat::Cur ? __int128(VI::I(b)) : VI::Wide(b) * Currency::Scale;
        return FromSign(Sign128(ua, ub));
    }
    return FromSign(Sign128(VI::Wide(a), VI::Wide(b)));
}

} // namespace

bool operator==(const Variant& a, const Variant& b)
{
    return Compare(a, b) == Order::Equal;
}

bool operator<(const Variant& a, const Variant& b)
{
    return Compare(a, b) == Order::Less;
}

bool operator>(const Variant& a, const Variant& b)
{
    return Compare(a, b) == Order::Greater;
}

bool operator<=(const Variant& a, const Variant& b)
{
    const Order o = Compare(a, b);
    return o == Order::Less || o == Order::Equal;
}

bool operator>=(const Variant& a, const Variant& b)
{
    const Order o = Compare(a, b);
    return o == Order::Greater || o == Order::Equal;
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b)
{
    const Order o = Compare(a, b);
    if (o == Order::Equal)
        return vrEqual;
    if (VarIsEmpty(a) || VarIsNull(a) || VarIsEmpty(b) || VarIsNull(b) || o == Order::Unordered)
        return vrNotEqual;
    return o == Order::Less ? vrLessThan : vrGreaterThan;
}

// --- addition -----------------------------------------------------------------------

namespace {

Variant IntegerResult(__int128 sum)
{
    if (sum >= INT32_MIN && sum <= INT32_MAX)
        return Variant(static_cast<int32_t>(sum));
    if (sum >= INT64_MIN && sum <= INT64_MAX)
        return Variant(static_cast<int64_t>(sum));
    return Variant(static_cast<double>(sum));
}

} // namespace

Variant operator+(const Variant& a, const Variant& b)
{
    const TVarType ta = a.VType(), tb = b.VType();
    if (ta == varNull || tb == varNull)
        return Null();
    if (ta == varEmpty)
        return b;
    if (tb == varEmpty)
        return a;
    const Cat ca = CategoryOf(ta), cb = CategoryOf(tb);
    if (ca == Cat::Other || cb == Cat::Other)
        CastError(ca == Cat::Other ? ta : tb, ca == Cat::Other ? tb : ta);
    if (ca == Cat::Str && cb == Cat::Str) {
        if (ta == varString && tb == varString)
            return Variant(VI::Bytes(a) + VI::Bytes(b));
        const QString joined = VI::StrText(a) + VI::StrText(b);
        return ta == varOleStr && tb == varOleStr ? Variant::FromOleStr(joined) : Variant(joined);
    }
    if (ca == Cat::Str || cb == Cat::Str) {
        const Variant& text = ca == Cat::Str ? a : b;
        const Variant& other = ca == Cat::Str ? b : a;
        switch (CategoryOf(other.VType())) {
        case Cat::Cur:
            return Variant(text.ToCurrency() + Currency::FromUnits(VI::I(other)));
        case Cat::Date:
            return Variant::FromDate(text.ToDouble() + VI::D(other));
        default:
            return Variant(text.ToDouble() + static_cast<double>(VI::Number(other)));
        }
    }
    if (ca == Cat::Date || cb == Cat::Date)
        return Variant::FromDate(static_cast<double>(VI::Number(a) + VI::Number(b)));
    if (ca == Cat::Float || cb == Cat::Float)
        return Variant(static_cast<double>(VI::Number(a) + VI::Number(b)));
    if (ca == Cat::Cur || cb == Cat::Cur) {
        try {
            return Variant(a.ToCurrency() + b.ToCurrency());
        } catch (const EIntOverflow&) {
            OverflowError(ta, varCurrency);
        }
    }
    return IntegerResult(VI::Wide(a) + VI::Wide(b));
}
