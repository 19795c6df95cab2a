#pragma once
// TVarRec: one element of an array of constants, a kind (0..17) and its value.
//
// The element owns what its kind carries as a value and copies it with itself: texts
// (implicitly shared, as the original's reference-counted strings), the short string
// (at most 255 bytes), the 80-bit float, Currency, Int64 and the Variant; an interface
// reference is counted (taken on copy, released on destruction). Objects, classes and
// untyped pointers are only referred to: an object element never frees or counts its
// object unless it was given a counted reference on it (HoldObjectReference), and a
// pointer element keeps the address as a number that is never
// dereferenced (so a pointer read from a file cannot lead anywhere).
//
// Overloaded constructors give the kinds an argument list takes by its C++ type:
//     TVarRecArray args{5, QStringLiteral("abc"), true, 2.5, someObject};
// int -> vtInteger, bool -> vtBoolean, char -> vtChar, double/long double -> vtExtended,
// QString and const char* (UTF-8) -> vtUnicodeString, QByteArray -> vtAnsiString,
// QChar/char16_t -> vtWideChar, int64_t -> vtInt64, Currency -> vtCurrency,
// Variant -> vtVariant, TObject* -> vtObject, TClass -> vtClass. The other kinds have
// named makers (ShortString, PChar, PWideChar, WideString, Pointer, Interface).
#include "platform/rtl/currency.h"
#include "platform/rtl/extended.h"
#include "platform/rtl/interfaces.h"
#include "platform/rtl/variant.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>
#include <vector>

class TObject;
class TClassDescriptor;
using TClass = const TClassDescriptor*;
struct TFormatSettings;

enum TVarRecKind : uint8_t {
    vtInteger = 0,
    vtBoolean = 1,
    vtChar = 2,
    vtExtended = 3,
    vtString = 4,
    vtPointer = 5,
    vtPChar = 6,
    vtObject = 7,
    vtClass = 8,
    vtWideChar = 9,
    vtPWideChar = 10,
    vtAnsiString = 11,
    vtCurrency = 12,
    vtVariant = 13,
    vtInterface = 14,
    vtWideString = 15,
    vtInt64 = 16,
    vtUnicodeString = 17,
};

constexpr int vtLastKind = vtUnicodeString;

// "vtInteger" ... "vtUnicodeString"; empty text for a number above 17.
QString VarRecKindName(int kind);

class TVarRec {
public:
    TVarRec() = default;  // vtInteger 0
    TVarRec(int32_t value);
    TVarRec(bool value);
    TVarRec(char value);              // vtChar: one byte
    TVarRec(double value);            // vtExtended
    TVarRec(long double value);       // vtExtended
    TVarRec(const QString& value);    // vtUnicodeString
    TVarRec(const char* utf8);        // vtUnicodeString
    TVarRec(const QByteArray& value); // vtAnsiString
    TVarRec(QChar value);             // vtWideChar
    TVarRec(char16_t value);          // vtWideChar
    TVarRec(long value);              // vtInt64
    TVarRec(long long value);         // vtInt64
    TVarRec(Currency value);
    TVarRec(const Variant& value);
    TVarRec(TObject* value);
    TVarRec(TClass value);

    // Kinds that share a C++ type with another kind.
    static TVarRec ShortString(const QByteArray& value);  // cut to 255 bytes
    static TVarRec PChar(const QByteArray& value);        // up to the first zero byte
    static TVarRec PWideChar(const QString& value);       // up to the first zero character
    static TVarRec WideString(const QString& value);
    static TVarRec Pointer(const void* value);
    static TVarRec PointerValue(uintptr_t address);       // an address known only as a number
    static TVarRec Interface(IInterface* value);          // counted

    TVarRecKind Kind() const { return FKind; }

    // The value of each kind; asked of another kind, the zero of the type.
    int32_t VInteger() const;
    bool VBoolean() const;
    uint8_t VChar() const;
    Extended VExtended() const;
    const QByteArray& VString() const;       // vtString
    uintptr_t VPointer() const;              // the address as a number
    const QByteArray& VPChar() const;
    TObject* VObject() const;
    TClass VClass() const;
    char16_t VWideChar() const;
    const QString& VPWideChar() const;
    const QByteArray& VAnsiString() const;
    Currency VCurrency() const;
    const Variant& VVariant() const;
    IInterface* VInterface() const;
    const QString& VWideString() const;
    int64_t VInt64() const;
    const QString& VUnicodeString() const;

    // A counted reference that an object element (vtObject) holds on its own object,
    // taken by whoever copies the element in while the object is alive; it goes with
    // the element (copies share it counted, Clear and destruction release it). An
    // element without one never touches its object.
    void HoldObjectReference(IInterface* counted);
    IInterface* ObjectReference() const;

    // Releases what the element owns and leaves it vtInteger 0.
    void Clear();

private:
    TVarRecKind FKind = vtInteger;
    union {
        int32_t i;
        bool b;
        uint8_t c;
        char16_t w;
        int64_t i64;    // vtInt64, vtCurrency units
        uintptr_t p;    // vtPointer
        TObject* o;
        TClass cls;
    } FValue{};
    Extended FExtended = 0;
    QByteArray FBytes;   // vtString, vtPChar, vtAnsiString
    QString FText;       // vtPWideChar, vtWideString, vtUnicodeString
    Variant FVariant;
    IntfPtr<IInterface> FInterface;  // vtInterface; vtObject: the held reference
};

// The original's dynamic array of elements; also the "array of const" parameter type.
using TVarRecArray = std::vector<TVarRec>;

// Format over an array of elements, each taken by the directive as its kind allows
// (a Variant converted to what the directive needs; objects, classes and interfaces
// are accepted by no directive).
QString Format(const QString& format, const TVarRecArray& args);
QString Format(const QString& format, const TVarRecArray& args, const TFormatSettings& fs);
