#include "platform/rtl/float_decimal.h"

#include "platform/rtl/format_settings.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

void StripZeros(DecimalNumber& n)
{
    size_t lead = n.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        n.digits.clear();
        n.exponent = 0;
        return;
    }
    n.digits.erase(0, lead);
    n.exponent -= static_cast<int>(lead);
    n.digits.erase(n.digits.find_last_not_of('0') + 1);
}

// Digit k of the value counted from the first significant one, '0' beyond the end.
char DigitAt(const std::string& digits, long index)
{
    return index >= 0 && index < static_cast<long>(digits.size()) ? digits[index] : '0';
}

QString Grouped(const QString& integerDigits, QChar separator)
{
    if (separator.isNull() || integerDigits.size() <= 3)
        return integerDigits;
    QString result;
    const qsizetype len = integerDigits.size();
    for (qsizetype i = 0; i < len; ++i) {
        result += integerDigits[i];
        qsizetype fromRight = len - 1 - i;
        if (fromRight > 0 && fromRight % 3 == 0)
            result += separator;
    }
    return result;
}

QString ExponentText(int exponent, bool plusSign, int minDigits)
{
    QString text;
    if (exponent < 0)
        text += QLatin1Char('-');
    else if (plusSign)
        text += QLatin1Char('+');
    QString number = QString::number(std::abs(exponent));
    if (number.size() < minDigits)
        number = QString(minDigits - number.size(), QLatin1Char('0')) + number;
    return text + number;
}

QString SpecialText(const DecimalNumber& n)
{
    switch (n.kind) {
    case DecimalNumber::NaN:
        return QStringLiteral("NAN");
    case DecimalNumber::PositiveInfinity:
        return QStringLiteral("INF");
    case DecimalNumber::NegativeInfinity:
        return QStringLiteral("-INF");
    default:
        return QString();
    }
}

// d.ddd 'E' exponent, the mantissa's digits as given.
QString ScientificText(const DecimalNumber& n, const std::string& mantissa, bool plusSign, int minDigits,
                       const TFormatSettings& fs)
{
    QString text;
    if (n.negative && !n.IsZero())
        text += QLatin1Char('-');
    text += QLatin1Char(mantissa.empty() ? '0' : mantissa[0]);
    if (mantissa.size() > 1) {
        text += fs.DecimalSeparator;
        text += QString::fromLatin1(mantissa.data() + 1, static_cast<qsizetype>(mantissa.size() - 1));
    }
    text += QLatin1Char('E');
    text += ExponentText(n.IsZero() ? 0 : n.exponent - 1, plusSign, minDigits);
    return text;
}

QString IntegerPart(const DecimalNumber& n)
{
    if (n.exponent <= 0)
        return QStringLiteral("0");
    QString text;
    for (int i = 0; i < n.exponent; ++i)
        text += QLatin1Char(DigitAt(n.digits, i));
    return text;
}

QString FractionPart(const DecimalNumber& n, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(DigitAt(n.digits, static_cast<long>(n.exponent) + i));
    return text;
}

QString CurrencyText(const QString& amount, bool negative, const TFormatSettings& fs)
{
    const QString& c = fs.CurrencyString;
    const QString blank = QStringLiteral(" ");
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 0: return c + amount;
        case 1: return amount + c;
        case 2: return c + blank + amount;
        default: return amount + blank + c;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0: return QLatin1Char('(') + c + amount + QLatin1Char(')');
    case 1: return QLatin1Char('-') + c + amount;
    case 2: return c + QLatin1Char('-') + amount;
    case 3: return c + amount + QLatin1Char('-');
    case 4: return QLatin1Char('(') + amount + c + QLatin1Char(')');
    case 5: return QLatin1Char('-') + amount + c;
    case 6: return amount + QLatin1Char('-') + c;
    case 7: return amount + c + QLatin1Char('-');
    case 8: return QLatin1Char('-') + amount + blank + c;
    case 9: return QLatin1Char('-') + c + blank + amount;
    case 10: return amount + blank + c + QLatin1Char('-');
    case 11: return c + blank + amount + QLatin1Char('-');
    case 12: return c + blank + QLatin1Char('-') + amount;
    case 13: return amount + QLatin1Char('-') + blank + c;
    case 14: return QLatin1Char('(') + c + blank + amount + QLatin1Char(')');
    default: return QLatin1Char('(') + amount + blank + c + QLatin1Char(')');
    }
}

QString GeneralText(DecimalNumber n, int precision, int expDigits, const TFormatSettings& fs)
{
    RoundDecimal(n, precision, 9999);
    if (n.IsZero())
        return QStringLiteral("0");
    if (n.exponent > precision || n.exponent < -3)
        return ScientificText(n, n.digits, false, expDigits, fs);
    QString text;
    if (n.negative)
        text += QLatin1Char('-');
    const int len = static_cast<int>(n.digits.size());
    if (n.exponent <= 0) {
        text += QLatin1Char('0');
        text += fs.DecimalSeparator;
        text += QString(-n.exponent, QLatin1Char('0'));
        text += QString::fromLatin1(n.digits.data(), len);
    } else {
        text += IntegerPart(n);
        if (len > n.exponent) {
            text += fs.DecimalSeparator;
            text += QString::fromLatin1(n.digits.data() + n.exponent, len - n.exponent);
        }
    }
    return text;
}

} // namespace

DecimalNumber ExactDecimal(long double value)
{
    DecimalNumber n;
    if (std::isnan(value)) {
        n.kind = DecimalNumber::NaN;
        return n;
    }
    if (std::isinf(value)) {
        n.kind = value < 0 ? DecimalNumber::NegativeInfinity : DecimalNumber::PositiveInfinity;
        return n;
    }
    n.negative = std::signbit(value);
    if (value == 0)
        return n;
    const long double magnitude = std::fabs(value);

    // A binary value has a finite decimal expansion with at most as many decimals as it
    // has fractional bits; printing that many decimals gives it exactly.
    int e = 0;
    const long double fraction = std::frexp(magnitude, &e);
    int fractionDigits = 0;
    if constexpr (LDBL_MANT_DIG == 64) {
        const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
        fractionDigits = std::max(0, 64 - e - std::countr_zero(mantissa));
    } else {
        fractionDigits = std::max(0, LDBL_MANT_DIG - e);
    }
    std::string buffer(static_cast<size_t>(fractionDigits) + LDBL_MAX_10_EXP + 16, '\0');
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                std::chars_format::fixed, fractionDigits);
    buffer.resize(static_cast<size_t>(result.ptr - buffer.data()));

    const size_t point = buffer.find('.');
    n.exponent = static_cast<int>(point == std::string::npos ? buffer.size() : point);
    n.digits.reserve(buffer.size());
    for (char c : buffer)
        if (c != '.')
            n.digits += c;
    StripZeros(n);
    return n;
}

bool ShortDecimal(long double value, int precision, DecimalNumber& n)
{
    if (precision > 15 || !std::isfinite(value) || value == 0)
        return false;
    const double d = static_cast<double>(value);
    // Subnormals have fewer significant bits: their shortest digits may round differently.
    if (static_cast<long double>(d) != value || std::fabs(d) < DBL_MIN)
        return false;
    // Shortest round-trip digits in the form "d.ddde+XX".
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(d), std::chars_format::scientific);
    const char* e = std::find(buffer, result.ptr, 'e');
    std::string digits;
    for (const char* c = buffer; c != e; ++c)
        if (*c != '.')
            digits += *c;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty() || static_cast<int>(digits.size()) > precision || e == result.ptr)
        return false;
    // to_chars writes no terminating NUL: the exponent is read within what it wrote.
    const char* p = e + 1;
    if (p != result.ptr && *p == '+')
        ++p;
    int exponent = 0;
    if (std::from_chars(p, result.ptr, exponent).ptr != result.ptr)
        return false;
    n = DecimalNumber();
    n.negative = std::signbit(d);
    n.digits = std::move(digits);
    n.exponent = exponent + 1;
    return true;
}

namespace {

// ShortGeneralText for values with a few decimals (amounts, quantities, rates): the
// shortest digits are those of the smallest k for which m = round(|value| * 10^k) gives
// |value| back as m / 10^k. Both that quotient and the reading of m's digits with k
// decimals are the double nearest to the same fraction, so the text reads back; with m
// below 10^15 no other k-decimal text does (their spacing is above an ulp), and no text
// with fewer decimals did. -2 when no k up to 6 answers: the caller takes the general way.
int FewDecimalsText(double value, int precision, char decimalSeparator, char* out)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    const double a = std::fabs(value);
    if (!(a >= 1e-3 && a < 1e15))
        return -2;
    for (int k = 0; k < int(std::size(powers)); ++k) {
        const double scaled = a * powers[k];
        if (scaled >= 1e15)
            return -2;
        const double m = std::nearbyint(scaled);
        if (m / powers[k] != a)
            continue;
        char digits[24];
        const int len = int(std::to_chars(digits, digits + sizeof digits, uint64_t(m)).ptr - digits);
        int significant = len;
        while (significant > 1 && digits[significant - 1] == '0')
            --significant;
        const int integerDigits = len - k;  // the exponent of 0.ddd... * 10^e when positive
        if (significant > precision || integerDigits > precision || -integerDigits > 3)
            return -1;
        char* p = out;
        if (value < 0)
            *p++ = '-';
        if (integerDigits <= 0) {
            *p++ = '0';
            *p++ = decimalSeparator;
            for (int i = integerDigits; i < 0; ++i)
                *p++ = '0';
            std::memcpy(p, digits, size_t(len));
            p += len;
        } else {
            std::memcpy(p, digits, size_t(integerDigits));
            p += integerDigits;
            if (k > 0) {
                *p++ = decimalSeparator;
                std::memcpy(p, digits + integerDigits, size_t(k));
                p += k;
            }
        }
        return int(p - out);
    }
    return -2;
}

} // namespace

int ShortGeneralText(double value, int precision, char decimalSeparator, char* out)
{
    if (value == 0) {
        out[0] = '0';
        return 1;
    }
    if (precision <= 15) {
        const int fast = FewDecimalsText(value, precision, decimalSeparator, out);
        if (fast != -2)
            return fast;
    }
    DecimalNumber n;
    if (!ShortDecimal(value, precision, n) || n.exponent > precision || n.exponent < -3)
        return -1;
    char* p = out;
    if (n.negative)
        *p++ = '-';
    const int len = static_cast<int>(n.digits.size());
    if (n.exponent <= 0) {
        *p++ = '0';
        *p++ = decimalSeparator;
        for (int i = 0; i < -n.exponent; ++i)
            *p++ = '0';
        for (int i = 0; i < len; ++i)
            *p++ = n.digits[static_cast<size_t>(i)];
    } else {
        for (int i = 0; i < n.exponent; ++i)
            *p++ = DigitAt(n.digits, i);
        if (len > n.exponent) {
            *p++ = decimalSeparator;
            for (int i = n.exponent; i < len; ++i)
                *p++ = n.digits[static_cast<size_t>(i)];
        }
    }
    return static_cast<int>(p - out);
}

DecimalNumber ExactDecimal(Currency value)
{
    DecimalNumber n;
    const int64_t units = value.Units();
    n.negative = units < 0;
    const uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    if (magnitude == 0)
        return n;
    n.digits = std::to_string(magnitude);
    n.exponent = static_cast<int>(n.digits.size()) - 4;
    StripZeros(n);
    return n;
}

void RoundDecimal(DecimalNumber& n, int precision, int decimals)
{
    if (n.kind != DecimalNumber::Finite || n.digits.empty())
        return;
    const long keep = std::min<long>(precision, static_cast<long>(n.exponent) + decimals);
    if (keep >= static_cast<long>(n.digits.size()))
        return;
    if (keep < 0) {
        n.digits.clear();
        n.exponent = 0;
        return;
    }
    const bool up = n.digits[static_cast<size_t>(keep)] >= '5';
    n.digits.resize(static_cast<size_t>(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && n.digits[static_cast<size_t>(i)] == '9') {
            n.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            n.digits.insert(n.digits.begin(), '1');
            ++n.exponent;
        } else {
            ++n.digits[static_cast<size_t>(i)];
        }
    }
    StripZeros(n);
}

QString DecimalToText(DecimalNumber n, TFloatFormat format, int precision, int digits, const TFormatSettings& fs)
{
    if (n.kind != DecimalNumber::Finite)
        return SpecialText(n);
    precision = std::clamp(precision, 1, 19);

    switch (format) {
    case ffGeneral:
        return GeneralText(n, precision, std::clamp(digits, 0, 4), fs);
    case ffExponent: {
        RoundDecimal(n, precision, 9999);
        std::string mantissa = n.digits;
        mantissa.resize(static_cast<size_t>(precision), '0');
        if (n.IsZero())
            n.exponent = 1;
        return ScientificText(n, mantissa, true, std::clamp(digits, 0, 4), fs);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        digits = std::clamp(digits, 0, 18);
        const DecimalNumber exact = n;
        RoundDecimal(n, precision, digits);
        if (n.exponent > precision)
            return GeneralText(exact, precision, 0, fs);
        QString amount = IntegerPart(n);
        if (format != ffFixed)
            amount = Grouped(amount, fs.ThousandSeparator);
        if (digits > 0) {
            amount += fs.DecimalSeparator;
            amount += FractionPart(n, digits);
        }
        const bool negative = n.negative && !n.IsZero();
        if (format == ffCurrency)
            return CurrencyText(amount, negative, fs);
        return negative ? QLatin1Char('-') + amount : amount;
    }
    }
    return QString();
}

// --- float patterns -------------------------------------------------------------

namespace {

struct PatternElement {
    enum Type { Placeholder, Point, Literal, Exponent } type;
    bool zero = false;          // placeholder '0' (required digit)
    QString text;               // literal text, or the exponent letter
    bool plusSign = false;      // exponent E+ / e+
    int exponentDigits = 0;
};

struct PatternSection {
    std::vector<PatternElement> elements;
    bool grouping = false;
    bool scientific = false;
    int intCount = 0;           // placeholders before the decimal point
    int fracCount = 0;          // placeholders after it
    int minInt = 0;             // integer digits always shown
    int minFrac = 0;            // decimals always shown
};

// Splits the pattern at the ';' that lie outside quoted text (at most three sections).
std::vector<QString> SplitSections(const QString& pattern)
{
    std::vector<QString> sections(1);
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            if (sections.size() == 3)
                break;
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

PatternSection ParseSection(const QString& text)
{
    PatternSection s;
    bool afterPoint = false;
    bool afterExponent = false;
    int firstZeroInt = -1;
    int lastZeroFrac = -1;
    auto addLiteral = [&s](const QString& literal) {
        if (!s.elements.empty() && s.elements.back().type == PatternElement::Literal)
            s.elements.back().text += literal;
        else
            s.elements.push_back({PatternElement::Literal, false, literal});
    };

    const qsizetype len = text.size();
    for (qsizetype i = 0; i < len; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype end = text.indexOf(c, i + 1);
            if (end < 0)
                end = len;
            addLiteral(text.mid(i + 1, end - i - 1));
            i = end;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !afterExponent) {
            const bool zero = c == QLatin1Char('0');
            if (afterPoint) {
                if (zero)
                    lastZeroFrac = s.fracCount;
                ++s.fracCount;
            } else {
                if (zero && firstZeroInt < 0)
                    firstZeroInt = s.intCount;
                ++s.intCount;
            }
            s.elements.push_back({PatternElement::Placeholder, zero, QString()});
        } else if (c == QLatin1Char('.') && !afterExponent) {
            if (!afterPoint) {
                afterPoint = true;
                s.elements.push_back({PatternElement::Point, false, QString()});
            }
        } else if (c == QLatin1Char(',') && !afterExponent) {
            s.grouping = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !afterExponent && i + 1 < len &&
                   (text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-'))) {
            PatternElement e{PatternElement::Exponent, false, QString(c)};
            e.plusSign = text[i + 1] == QLatin1Char('+');
            i += 2;
            while (i < len && text[i] == QLatin1Char('0')) {
                ++e.exponentDigits;
                ++i;
            }
            --i;
            e.exponentDigits = std::min(e.exponentDigits, 4);
            s.elements.push_back(e);
            s.scientific = true;
            afterExponent = true;
        } else {
            addLiteral(QString(c));
        }
    }
    s.minInt = firstZeroInt < 0 ? 0 : s.intCount - firstZeroInt;
    s.minFrac = lastZeroFrac + 1;
    return s;
}

QString ApplySection(const PatternSection& s, const DecimalNumber& exact, bool withSign, const TFormatSettings& fs,
                     bool& roundedToZero)
{
    DecimalNumber n = exact;
    QString intDigits;
    QString fracDigits;
    int exponent = 0;

    if (s.scientific) {
        const int total = std::max(1, s.intCount + s.fracCount);
        RoundDecimal(n, total, 9999);
        roundedToZero = n.IsZero();
        if (!n.IsZero()) {
            exponent = n.exponent - s.intCount;
            for (int i = 0; i < s.intCount; ++i)
                intDigits += QLatin1Char(DigitAt(n.digits, i));
            for (int i = 0; i < s.fracCount; ++i)
                fracDigits += QLatin1Char(DigitAt(n.digits, s.intCount + i));
        } else {
            fracDigits = QString(s.fracCount, QLatin1Char('0'));
        }
    } else {
        RoundDecimal(n, 18, s.fracCount);
        roundedToZero = n.IsZero();
        if (n.exponent > 0)
            for (int i = 0; i < n.exponent; ++i)
                intDigits += QLatin1Char(DigitAt(n.digits, i));
        fracDigits = FractionPart(n, s.fracCount);
    }
    if (intDigits.size() < s.minInt)
        intDigits = QString(s.minInt - intDigits.size(), QLatin1Char('0')) + intDigits;
    while (fracDigits.size() > s.minFrac && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);

    const bool group = s.grouping && !s.scientific && !fs.ThousandSeparator.isNull();
    const qsizetype intLen = intDigits.size();
    QString out;
    auto emitIntDigit = [&](qsizetype index) {   // index into intDigits
        out += intDigits[index];
        qsizetype fromRight = intLen - 1 - index;
        if (group && fromRight > 0 && fromRight % 3 == 0)
            out += fs.ThousandSeparator;
    };
    auto emitAllIntDigits = [&]() {
        for (qsizetype i = 0; i < intLen; ++i)
            emitIntDigit(i);
    };

    int intSeen = 0;
    int fracSeen = 0;
    bool afterPoint = false;
    for (const PatternElement& e : s.elements) {
        switch (e.type) {
        case PatternElement::Placeholder:
            if (!afterPoint) {
                const qsizetype position = s.intCount - 1 - intSeen;   // from the right
                if (intSeen == 0)
                    for (qsizetype i = 0; i < intLen - s.intCount; ++i)
                        emitIntDigit(i);
                if (position < intLen)
                    emitIntDigit(intLen - 1 - position);
                ++intSeen;
            } else {
                if (fracSeen < fracDigits.size())
                    out += fracDigits[fracSeen];
                ++fracSeen;
            }
            break;
        case PatternElement::Point:
            if (s.intCount == 0)
                emitAllIntDigits();
            afterPoint = true;
            if (!fracDigits.isEmpty())
                out += fs.DecimalSeparator;
            break;
        case PatternElement::Literal:
            out += e.text;
            break;
        case PatternElement::Exponent:
            out += e.text;
            out += ExponentText(exponent, e.plusSign, e.exponentDigits);
            break;
        }
    }
    if (withSign && !roundedToZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString DecimalToPattern(const QString& pattern, const DecimalNumber& exact, const TFormatSettings& fs)
{
    if (exact.kind != DecimalNumber::Finite)
        return SpecialText(exact);
    if (pattern.isEmpty())
        return GeneralText(exact, 15, 0, fs);

    const std::vector<QString> sections = SplitSections(pattern);
    auto present = [&sections](size_t i) { return i < sections.size() && !sections[i].isEmpty(); };

    size_t chosen = 0;
    bool withSign = false;
    if (exact.IsZero()) {
        chosen = present(2) ? 2 : 0;
    } else if (exact.negative) {
        if (present(1))
            chosen = 1;
        else
            withSign = true;
    }

    // A value beyond 18 integer digits is written in the general format.
    const PatternSection section = ParseSection(sections[chosen]);
    if (!section.scientific && exact.exponent > 18)
        return GeneralText(exact, 15, 0, fs);

    bool roundedToZero = false;
    QString text = ApplySection(section, exact, withSign, fs, roundedToZero);
    if (roundedToZero && chosen != 2 && !exact.IsZero()) {
        // Rounded away to nothing: the zero section, else the first one without a sign.
        DecimalNumber zero;
        const size_t zeroSection = present(2) ? 2 : 0;
        text = ApplySection(ParseSection(sections[zeroSection]), zero, false, fs, roundedToZero);
    }
    return text;
}

bool ScanFloatText(const QString& s, QChar decimalSeparator, std::string& ascii)
{
    ascii.clear();
    const qsizetype len = s.size();
    qsizetype i = 0;
    while (i < len && s[i] == QLatin1Char(' '))
        ++i;
    qsizetype end = len;
    while (end > i && s[end - 1] == QLatin1Char(' '))
        --end;

    if (i < end && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        if (s[i] == QLatin1Char('-'))
            ascii += '-';
        ++i;
    }
    const QString word = s.mid(i, end - i);
    if (word.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0) {
        ascii += "inf";
        return true;
    }
    if (word.compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0) {
        ascii = "nan";
        return true;
    }

    auto isDigit = [&s](qsizetype k) { return s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9'); };
    int mantissaDigits = 0;
    while (i < end && isDigit(i)) {
        ascii += static_cast<char>(s[i].unicode());
        ++mantissaDigits;
        ++i;
    }
    if (i < end && !decimalSeparator.isNull() && s[i] == decimalSeparator) {
        ascii += '.';
        ++i;
        while (i < end && isDigit(i)) {
            ascii += static_cast<char>(s[i].unicode());
            ++mantissaDigits;
            ++i;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < end && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e'))) {
        ascii += 'e';
        ++i;
        if (i < end && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
            ascii += static_cast<char>(s[i].unicode());
            ++i;
        }
        int exponentDigits = 0;
        while (i < end && isDigit(i)) {
            ascii += static_cast<char>(s[i].unicode());
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0)
            return false;
    }
    return i == end;
}
