#pragma once
// Format: the original run-time library's text formatting over an argument list.
// The format text is parsed here, never handed to printf.
//
// Directive: '%' [index ':'] ['-'] [width] ['.' precision] type, where index, width
// and precision are decimal numbers or '*' (taken from the next integer argument).
// Types (either case): d u x (integers; precision = minimum digits), e f g n m (floating
// and currency values; n groups thousands, m is the currency format), s (text;
// precision = maximum characters), p (pointer), and "%%" for '%'.
// As in the original, an argument of the wrong kind (a float for %d, an integer for %f,
// a Boolean for anything) raises EConvertError "Format '%s' invalid or incompatible with
// argument", and a missing one "No argument for format '%s'".
#include "platform/rtl/currency.h"
#include "platform/rtl/extended.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>

struct TFormatSettings;

// A value converted by the directive that takes it (a Variant does this): the
// formatter asks for the form the directive needs.
class FormatDeferred {
public:
    virtual ~FormatDeferred() = default;
    virtual int64_t ToInt64() const = 0;
    virtual Extended ToFloat() const = 0;
    virtual QString ToText() const = 0;
};

// One element of the argument list (the array-of-const element, reduced to what
// formatting needs). Text arguments: QString as it is, QByteArray as an 8-bit string
// in Windows-1250, const char* as UTF-8 (source-code literals).
class FormatArg {
public:
    enum class Kind : uint8_t {
        Integer,        // 32-bit signed
        Int64,
        Boolean,        // accepted by no directive
        AnsiChar,       // one Windows-1250 byte
        WideChar,
        Extended,
        Currency,
        AnsiString,     // Windows-1250 bytes
        UnicodeString,
        Pointer,
        Deferred,
        Unsupported     // objects, classes, interfaces: accepted by no directive
    };

    FormatArg(bool value) : FKind(Kind::Boolean), FInt(value ? 1 : 0) {}
    FormatArg(char value) : FKind(Kind::AnsiChar), FInt(static_cast<uint8_t>(value)) {}
    FormatArg(QChar value) : FKind(Kind::WideChar), FInt(value.unicode()) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                 !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
                 !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>)
    FormatArg(T value)
        : FKind(sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>) ? Kind::Integer : Kind::Int64),
          FInt(static_cast<int64_t>(value))
    {
    }
    FormatArg(float value) : FKind(Kind::Extended), FFloat(value) {}
    FormatArg(double value) : FKind(Kind::Extended), FFloat(value) {}
    FormatArg(long double value) : FKind(Kind::Extended), FFloat(value) {}
    FormatArg(Currency value) : FKind(Kind::Currency), FInt(value.Units()) {}
    FormatArg(const QString& value) : FKind(Kind::UnicodeString), FText(value) {}
    FormatArg(const QByteArray& value) : FKind(Kind::AnsiString), FBytes(value) {}
    FormatArg(const char* utf8) : FKind(Kind::UnicodeString), FText(QString::fromUtf8(utf8)) {}
    FormatArg(const void* pointer) : FKind(Kind::Pointer), FPointer(pointer) {}
    // The object must outlive the Format call.
    FormatArg(const FormatDeferred& deferred) : FKind(Kind::Deferred), FDeferred(&deferred) {}

    static FormatArg Unsupported()
    {
        FormatArg arg(false);
        arg.FKind = Kind::Unsupported;
        return arg;
    }

    Kind kind() const { return FKind; }
    int64_t intValue() const { return FInt; }            // Integer, Int64, Boolean, chars, Currency units
    Extended floatValue() const { return FFloat; }
    const QString& text() const { return FText; }
    const QByteArray& bytes() const { return FBytes; }
    const void* pointer() const { return FPointer; }
    const FormatDeferred* deferred() const { return FDeferred; }

private:
    Kind FKind;
    int64_t FInt = 0;
    Extended FFloat = 0;
    QString FText;
    QByteArray FBytes;
    const void* FPointer = nullptr;
    const FormatDeferred* FDeferred = nullptr;
};

QString Format(const QString& format, std::initializer_list<FormatArg> args);
QString Format(const QString& format, std::initializer_list<FormatArg> args, const TFormatSettings& fs);
QString Format(const QString& format, std::span<const FormatArg> args);
QString Format(const QString& format, std::span<const FormatArg> args, const TFormatSettings& fs);
