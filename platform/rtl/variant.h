#pragma once
// Variant: the run-time library's tagged value with its own conversion and comparison
// rules (not QVariant). Unassigned (varEmpty), Null (varNull) and the empty string are
// three different values.
//
// Conversions follow the original library:
// - Unassigned converts to 0, 0.0, False, the empty string and the date 0.
// - Null converts to nothing: every strict conversion raises; VarToStr gives "".
// - Booleans are -1 (True) and 0 (False) as numbers, "True" and "False" as text.
// - Floating values round half to even when converted to integers or Currency.
// - Text becomes a number through the run-time library's integer and float text rules
//   with the process's default format settings, a date through StrToDateTime, a
//   Boolean through "True"/"False" (any letter case) or a number.
// A value that does not convert raises EVariantTypeCastError "Could not convert variant
// of type (%s) into type (%s)" with the types' names ("Null", "UnicodeString",
// "Integer"...); a value out of the target's range EVariantOverflowError "Overflow while
// converting variant of type (%s) into type (%s)".
//
// Comparison (operators and VarCompareValue):
// - Null equals only Null and orders before every other value.
// - Unassigned equals Unassigned; against another value it stands for that type's zero
//   (so Unassigned = 0 and Unassigned = "" hold).
// - Texts of any kind compare with each other ordinally (UTF-16 code units; 8-bit text
//   decoded from Windows-1250). Text against a number, date, Currency or Boolean is
//   first converted to that type; a text that does not convert raises.
// - Numbers compare by value whatever their types; a Boolean counts as -1 or 0 against
//   a number, and False orders before True against another Boolean.
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

using TVarType = uint16_t;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUInt64 = 0x0015;
constexpr TVarType varString = 0x0100;   // 8-bit text (Windows-1250)
constexpr TVarType varUString = 0x0102;  // UTF-16 text

TAVRIX_EXCEPTION_CLASS(EVariantTypeCastError, EVariantError)
TAVRIX_EXCEPTION_CLASS(EVariantOverflowError, EVariantError)
TAVRIX_EXCEPTION_CLASS(EVariantBadVarTypeError, EVariantError)

class Variant {
public:
    Variant() = default;  // Unassigned
    Variant(bool value);
    Variant(int8_t value);
    Variant(uint8_t value);
    Variant(int16_t value);
    Variant(uint16_t value);
    Variant(int32_t value);
    Variant(uint32_t value);
    Variant(long value);                // 64-bit
    Variant(long long value);           // 64-bit
    Variant(unsigned long value);       // 64-bit unsigned
    Variant(unsigned long long value);  // 64-bit unsigned
    Variant(float value);
    Variant(double value);
    Variant(Currency value);
    Variant(const QString& value);      // varUString
    Variant(const char* utf8);          // varUString
    Variant(const QByteArray& value);   // varString: 8-bit text
    Variant(char) = delete;             // say what a character means: text or a number

    static Variant FromDate(TDateTime value);
    static Variant FromOleStr(const QString& value);  // varOleStr (WideString)

    TVarType VType() const { return FType; }

    // Strict conversions (see above for the rules and errors).
    int32_t ToInteger() const;
    int64_t ToInt64() const;
    uint64_t ToUInt64() const;
    double ToDouble() const;
    Currency ToCurrency() const;
    bool ToBoolean() const;
    TDateTime ToDateTime() const;
    QString ToString() const;       // errors name the target "UnicodeString"
    QString ToWideString() const;   // the same text; errors name "OleStr"
    QByteArray ToAnsiString() const;  // Windows-1250; errors name "String"

    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }
    friend bool operator<(const Variant& a, const Variant& b);
    friend bool operator>(const Variant& a, const Variant& b);
    friend bool operator<=(const Variant& a, const Variant& b);
    friend bool operator>=(const Variant& a, const Variant& b);

    // Addition: Null absorbs, Unassigned adds nothing, texts concatenate, a text with a
    // number is read as a number, integers widen to Int64 rather than overflow, a date
    // plus a number stays a date.
    friend Variant operator+(const Variant& a, const Variant& b);
    Variant& operator+=(const Variant& other) { return *this = *this + other; }

private:
    friend struct VariantInternals;

    TVarType FType = varEmpty;
    union {
        bool b;
        int64_t i;    // all signed integer types, Currency units
        uint64_t u;   // unsigned integer types
        double d;     // varDouble, varDate
        float f;      // varSingle
    } FValue{};
    QString FText;        // varOleStr, varUString
    QByteArray FBytes;    // varString
};

Variant Unassigned();
Variant Null();

TVarType VarType(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsNull(const Variant& v);
// Empty (the original's "clear" also covers nil interfaces, which this Variant does not hold).
bool VarIsClear(const Variant& v);
bool VarIsStr(const Variant& v);        // varString, varOleStr, varUString
bool VarIsOrdinal(const Variant& v);    // integer types and Boolean
bool VarIsFloat(const Variant& v);      // varSingle, varDouble, varCurrency
bool VarIsNumeric(const Variant& v);    // ordinal or float

// The text of a value; Null and Unassigned give "".
QString VarToStr(const Variant& v);

// The type's name: "Empty", "Null", "Integer", "String", "UnicodeString"...
QString VarTypeAsText(TVarType type);

// A copy converted to another type (the types listed above; Empty and Null clear).
Variant VarAsType(const Variant& v, TVarType type);

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// vrEqual when equal; vrNotEqual when one of them is Null or Unassigned (and they are
// not equal) or the two do not order (NaN); otherwise the order.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
