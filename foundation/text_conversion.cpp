#include "foundation/text_conversion.h"

#include "platform/os/codepages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"

#include <vector>

namespace {

// The fast folding of StrLICompFast: a-z through the table of those letters,
// characters above 127 upper-cased one by one, all others as they are.
struct AsciiLowerTable {
    uint32_t bits[8] = {};
    constexpr AsciiLowerTable()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            bits[c >> 5] |= 1u << (c & 31);
    }
    constexpr bool Has(char16_t c) const { return c < 256 && (bits[c >> 5] & (1u << (c & 31))) != 0; }
};
constexpr AsciiLowerTable kAsciiLower;

inline char16_t FoldFast(char16_t c)
{
    if (kAsciiLower.Has(c))
        return char16_t(c - 32);
    if (c > 127) {
        const char32_t upper = QChar::toUpper(char32_t(c));
        return upper <= 0xFFFF ? char16_t(upper) : c;
    }
    return c;
}

}  // namespace

QString TrimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && text.at(first).unicode() <= 32)
        ++first;
    while (last >= first && text.at(last).unicode() <= 32)
        --last;
    if (first == 0 && last == text.size() - 1)
        return text;
    return text.mid(first, last - first + 1);
}

QByteArray TrimSpaces(const QByteArray& text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && uint8_t(text.at(first)) <= 32)
        ++first;
    while (last >= first && uint8_t(text.at(last)) <= 32)
        --last;
    if (first == 0 && last == text.size() - 1)
        return text;
    return text.mid(first, last - first + 1);
}

// ---------------------------------------------------------------- code pages

int32_t BytesToUnicodeCP(const QByteArray& bytes, uint32_t codePage, QString& text)
{
    text = CodePageToUnicode(bytes, codePage);
    return int32_t(text.size());
}

void UnicodeToAnsiCP(const QString& text, uint32_t codePage, char replacement, QByteArray& bytes,
                     bool& replacementUsed)
{
    replacementUsed = false;
    bytes.clear();
    if (text.isEmpty())
        return;
    bool used = false;
    bytes = UnicodeToCodePage(text, codePage, replacement, &used);
    if (codePage != CP_UTF7 && codePage != CP_UTF8 && !bytes.isEmpty())
        replacementUsed = used;
}

void BytesToUTF8CP(const QByteArray& bytes, uint32_t codePage, QByteArray& utf8)
{
    QString text;
    BytesToUnicodeCP(bytes, codePage, text);
    utf8 = UnicodeToCodePage(text, CP_UTF8, '?');
}

void PolskiAnsiToUnicode(const QByteArray& bytes, QString& text)
{
    text = CodePageToUnicode(bytes, CP_WINDOWS1250);
}

QString PolskiAnsiToUnicode(const QByteArray& bytes)
{
    return CodePageToUnicode(bytes, CP_WINDOWS1250);
}

void PolskiAnsi(const QString& text, QByteArray& bytes)
{
    if (text.isEmpty()) {
        bytes.clear();
        return;
    }
    bool used = false;
    QByteArray result = UnicodeToCodePage(text, CP_WINDOWS1250, '?', &used);
    if (result.isEmpty())
        throw Exception(QStringLiteral("PolskiAnsi: błąd konwersji tekstu (dl=0):\r") + text);
    if (used) {
        // The process's own 8-bit page may place what Windows-1250 could not.
        QByteArray other;
        bool otherUsed = true;
        UnicodeToAnsiCP(text, DefaultAnsiCodePage(), '?', other, otherUsed);
        if (!otherUsed)
            result = other;
    }
    bytes = result;
}

QByteArray PolskiAnsi(const QString& text)
{
    QByteArray bytes;
    PolskiAnsi(text, bytes);
    return bytes;
}

// ---------------------------------------------------------------- comparison

int32_t StrLICompFast(const QChar* a, qsizetype lengthA, const QChar* b, qsizetype lengthB, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const char16_t ca = i < lengthA ? a[i].unicode() : 0;
        const char16_t cb = i < lengthB ? b[i].unicode() : 0;
        const char16_t fa = FoldFast(ca);
        const char16_t fb = FoldFast(cb);
        if (fa != fb)
            return int32_t(fa) - int32_t(fb);
        if (ca == 0)
            return 0;
    }
    return 0;
}

int32_t StrLICompFast(const QString& a, const QString& b, int32_t n)
{
    return StrLICompFast(a.constData(), a.size(), b.constData(), b.size(), n);
}

// ---------------------------------------------------------------- blanks and trimming

bool IsBlankRange(const QString& text, int32_t first, int32_t last)
{
    if (last > text.size())
        last = int32_t(text.size());
    if (first < 2)
        first = 1;
    for (int32_t i = first; i <= last; ++i)
        if (!IsBlankChar(text.at(i - 1)))
            return false;
    return true;
}

bool IsBlank(const QString& text, int32_t first, int32_t last)
{
    return IsBlankRange(text, first, last);
}

void TrimBlanksMax(const QString& text, int32_t maxLength, QString& result)
{
    const qsizetype n = text.size();
    qsizetype first = 0;
    while (first < n && IsBlankChar(text.at(first)))
        ++first;
    qsizetype end = n;
    if (maxLength > 0 && end - first > maxLength)
        end = first + maxLength;
    while (end > first && IsBlankChar(text.at(end - 1)))
        --end;
    if (first == 0 && end == n)
        result = text;
    else
        result = text.mid(first, end - first);
}

int32_t TrimmedLength(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype first = 0;
    while (first < n && IsBlankChar(text.at(first)))
        ++first;
    qsizetype end = n;
    while (end > first && IsBlankChar(text.at(end - 1)))
        --end;
    return int32_t(end - first);
}

void JoinTrimmedStrings(const TStrings& list, const QString& separator, QString& result)
{
    const int32_t n = list.Count();
    // First pass: the trimmed items and the total length; then one allocation.
    std::vector<QString> items;
    items.reserve(size_t(n));
    qsizetype total = 0;
    for (int32_t i = 0; i < n; ++i) {
        QString item;
        TrimBlanksMax(list[i], 0, item);
        if (item.isEmpty())
            continue;
        if (!items.empty())
            total += separator.size();
        total += item.size();
        items.push_back(item);
    }
    QString joined;
    joined.reserve(total);
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += items[i];
    }
    result = joined;
}

void JoinStrings(const TStrings& list, const QString& separator, QString& result)
{
    JoinTrimmedStrings(list, separator, result);
}

void RemoveControlChars(const QString& text, QString& result)
{
    QString out;
    out.reserve(text.size());
    bool changed = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32 && u != 9 && u != 10 && u != 13) {
            changed = true;
            continue;
        }
        out += c;
    }
    result = changed ? out : text;
}

void RemoveChar(const QString& text, QChar ch, QString& result)
{
    if (!text.contains(ch)) {
        result = text;
        return;
    }
    QString out = text;
    out.remove(ch);
    result = out;
}

// ---------------------------------------------------------------- separators

void TextBeforeSeparator(const QString& text, QChar separator, bool trim, QString& result)
{
    const qsizetype p = text.indexOf(separator);
    if (p < 0) {
        result.clear();
        return;
    }
    const QString before = text.left(p);
    result = trim ? TrimSpaces(before) : before;
}

void TextAfterSeparator(const QString& text, QChar separator, bool trim, QString& result)
{
    const qsizetype p = text.indexOf(separator);
    const QString after = p < 0 ? text : text.mid(p + 1);
    result = trim ? TrimSpaces(after) : after;
}

void AnsiTextAfterSeparator(const QByteArray& text, char separator, bool trim, QByteArray& result)
{
    const qsizetype p = text.indexOf(separator);
    const QByteArray after = p < 0 ? text : text.mid(p + 1);
    result = trim ? TrimSpaces(after) : after;
}
