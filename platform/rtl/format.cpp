#include "platform/rtl/format.h"

#include "platform/os/codepages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// 8-bit text arguments are in the process's default code page (Windows-1250).
QString DecodeAnsi(const QByteArray& bytes)
{
    return CodePageToUnicode(bytes, DefaultAnsiCodePage());
}

[[noreturn]] void RaiseInvalidFormat(const QString& format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

[[noreturn]] void RaiseArgumentMissing(const QString& format)
{
    throw EConvertError(QStringLiteral("No argument for format '%1'").arg(format));
}

class Formatter {
public:
    Formatter(const QString& format, std::span<const FormatArg> args, const TFormatSettings& fs)
        : F(format), Args(args), FS(fs)
    {
    }

    QString Run()
    {
        QString out;
        const qsizetype len = F.size();
        while (I < len) {
            const QChar c = F[I++];
            if (c != QLatin1Char('%')) {
                out += c;
                continue;
            }
            if (I >= len)
                RaiseInvalidFormat(F);
            if (F[I] == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++I;
                continue;
            }
            out += Directive();
        }
        return out;
    }

private:
    const FormatArg& NextArg()
    {
        if (ArgIndex < 0 || static_cast<size_t>(ArgIndex) >= Args.size())
            RaiseArgumentMissing(F);
        return Args[static_cast<size_t>(ArgIndex++)];
    }

    // A decimal number or '*' (the next argument, which must be an integer).
    std::optional<int> Number()
    {
        if (I < F.size() && F[I] == QLatin1Char('*')) {
            ++I;
            const FormatArg& arg = NextArg();
            if (arg.kind() != FormatArg::Kind::Integer && arg.kind() != FormatArg::Kind::Int64)
                RaiseInvalidFormat(F);
            return static_cast<int>(arg.intValue());
        }
        if (I >= F.size() || F[I] < QLatin1Char('0') || F[I] > QLatin1Char('9'))
            return std::nullopt;
        int64_t n = 0;
        while (I < F.size() && F[I] >= QLatin1Char('0') && F[I] <= QLatin1Char('9')) {
            n = n * 10 + (F[I].unicode() - '0');
            if (n > 0x7FFFFFF)
                RaiseInvalidFormat(F);
            ++I;
        }
        return static_cast<int>(n);
    }

    QString Directive()
    {
        bool left = false;
        std::optional<int> n = Number();
        if (n && I < F.size() && F[I] == QLatin1Char(':')) {
            ArgIndex = *n;
            ++I;
            n.reset();
        }
        if (!n) {
            if (I < F.size() && F[I] == QLatin1Char('-')) {
                left = true;
                ++I;
            }
            n = Number();
        }
        int width = n.value_or(0);
        if (width < 0) {
            left = true;
            width = -width;
        }
        std::optional<int> precision;
        if (I < F.size() && F[I] == QLatin1Char('.')) {
            ++I;
            precision = Number().value_or(0);
            if (*precision < 0)
                precision.reset();
        }
        if (I >= F.size())
            RaiseInvalidFormat(F);
        const char16_t type = F[I++].toUpper().unicode();

        QString text = Convert(type, precision);
        if (text.size() < width) {
            const QString pad(width - text.size(), QLatin1Char(' '));
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    QString Convert(char16_t type, std::optional<int> precision)
    {
        switch (type) {
        case 'D':
        case 'U':
        case 'X':
            return IntegerText(type, NextArg(), precision);
        case 'E':
        case 'F':
        case 'G':
        case 'N':
        case 'M':
            return FloatText(type, NextArg(), precision);
        case 'S':
            return StringText(NextArg(), precision);
        case 'P': {
            const FormatArg& arg = NextArg();
            if (arg.kind() != FormatArg::Kind::Pointer)
                RaiseInvalidFormat(F);
            return IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(arg.pointer())),
                            static_cast<int>(sizeof(void*) * 2));
        }
        default:
            RaiseInvalidFormat(F);
        }
    }

    QString IntegerText(char16_t type, const FormatArg& arg, std::optional<int> precision)
    {
        int64_t value = 0;
        bool wide = true;
        switch (arg.kind()) {
        case FormatArg::Kind::Integer:
            value = arg.intValue();
            wide = false;
            break;
        case FormatArg::Kind::Int64:
            value = arg.intValue();
            break;
        case FormatArg::Kind::Deferred:
            value = arg.deferred()->ToInt64();
            break;
        default:
            RaiseInvalidFormat(F);
        }
        QString digits;
        bool negative = false;
        if (type == 'X') {
            digits = wide ? IntToHex(value, 0) : IntToHex(static_cast<int32_t>(value), 0);
        } else if (type == 'U') {
            digits = wide ? UIntToStr(static_cast<uint64_t>(value))
                          : UIntToStr(static_cast<uint32_t>(static_cast<int32_t>(value)));
        } else {
            negative = value < 0;
            digits = UIntToStr(negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
        }
        if (precision && digits.size() < *precision)
            digits = QString(*precision - digits.size(), QLatin1Char('0')) + digits;
        return negative ? QLatin1Char('-') + digits : digits;
    }

    QString FloatText(char16_t type, const FormatArg& arg, std::optional<int> precision)
    {
        DecimalNumber number;
        bool currency = false;
        switch (arg.kind()) {
        case FormatArg::Kind::Extended:
            number = ExactDecimal(arg.floatValue());
            break;
        case FormatArg::Kind::Currency:
            number = ExactDecimal(Currency::FromUnits(arg.intValue()));
            currency = true;
            break;
        case FormatArg::Kind::Deferred:
            number = ExactDecimal(arg.deferred()->ToFloat());
            break;
        default:
            RaiseInvalidFormat(F);
        }
        const int fixedPrecision = currency ? 19 : 18;
        switch (type) {
        case 'E':
            return DecimalToText(number, ffExponent, std::min(precision.value_or(15), 18), 3, FS);
        case 'F':
            return DecimalToText(number, ffFixed, fixedPrecision, precision.value_or(2), FS);
        case 'G':
            return DecimalToText(number, ffGeneral, std::min(precision.value_or(15), 18), 3, FS);
        case 'N':
            return DecimalToText(number, ffNumber, fixedPrecision, precision.value_or(2), FS);
        default:
            return DecimalToText(number, ffCurrency, fixedPrecision, precision.value_or(FS.CurrencyDecimals), FS);
        }
    }

    QString StringText(const FormatArg& arg, std::optional<int> precision)
    {
        QString text;
        switch (arg.kind()) {
        case FormatArg::Kind::UnicodeString:
            text = arg.text();
            break;
        case FormatArg::Kind::AnsiString:
            text = DecodeAnsi(arg.bytes());
            break;
        case FormatArg::Kind::AnsiChar:
            text = DecodeAnsi(QByteArray(1, static_cast<char>(arg.intValue())));
            break;
        case FormatArg::Kind::WideChar:
            text = QChar(static_cast<char16_t>(arg.intValue()));
            break;
        case FormatArg::Kind::Deferred:
            text = arg.deferred()->ToText();
            break;
        default:
            RaiseInvalidFormat(F);
        }
        if (precision && text.size() > *precision)
            text.truncate(*precision);
        return text;
    }

    const QString& F;
    std::span<const FormatArg> Args;
    const TFormatSettings& FS;
    qsizetype I = 0;
    int ArgIndex = 0;
};

} // namespace

QString Format(const QString& format, std::span<const FormatArg> args, const TFormatSettings& fs)
{
    return Formatter(format, args, fs).Run();
}

QString Format(const QString& format, std::span<const FormatArg> args)
{
    return Format(format, args, FormatSettings());
}

QString Format(const QString& format, std::initializer_list<FormatArg> args, const TFormatSettings& fs)
{
    return Format(format, std::span<const FormatArg>(args.begin(), args.size()), fs);
}

QString Format(const QString& format, std::initializer_list<FormatArg> args)
{
    return Format(format, std::span<const FormatArg>(args.begin(), args.size()), FormatSettings());
}
