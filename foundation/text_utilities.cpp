#include "foundation/text_utilities.h"

#include "foundation/constant_tables.h"
#include "foundation/text_conversion.h"
#include "platform/os/codepages.h"
#include "platform/rtl/ascii_text.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_compare.h"
#include "platform/rtl/main_thread.h"
#include "platform/rtl/quick_sort.h"
#include "platform/rtl/string_list.h"

#include <thread>

namespace {

bool TextsEqual(const QString& a, const QString& b, bool ignoreCase)
{
    return ignoreCase ? SameText(a, b) : a == b;
}

bool LineIsEmpty(const QString& line, bool trimmed)
{
    return trimmed ? IsBlank(line) : line.isEmpty();
}

int32_t CompareLocale(const QString& a, const QString& b, bool caseSensitive)
{
    return caseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

// Two digits at least, after the sign (the %.2d of a format).
QString TwoDigits(int32_t value)
{
    const QString digits = QString::number(value < 0 ? -int64_t(value) : int64_t(value)).rightJustified(2, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

[[noreturn]] void BadXml()
{
    throw Exception(QStringLiteral("błędna treść XML"));
}

}  // namespace

// ---------------------------------------------------------------- arrays and choices

bool IsTextInArray(const QString& s, const QString* array, int16_t high, bool ignoreCase)
{
    for (int32_t i = 0; i <= high; ++i)
        if (TextsEqual(s, array[i], ignoreCase))
            return true;
    return false;
}

int32_t LastIndexOfText(const QString& s, const QString* array, int16_t high, bool ignoreCase)
{
    for (int32_t i = high; i >= 0; --i)
        if (TextsEqual(s, array[i], ignoreCase))
            return i;
    return -1;
}

bool CardinalInArray(uint32_t value, const uint32_t* array, int16_t high)
{
    for (int32_t i = 0; i <= high; ++i)
        if (array[i] == value)
            return true;
    return false;
}

QString IfThenStr(bool condition, const QString& a, const QString& b)
{
    return condition ? a : b;
}

QByteArray IfThenAnsi(bool condition, const QByteArray& a, const QByteArray& b)
{
    return condition ? a : b;
}

int32_t IfThenInt(bool condition, int32_t a, int32_t b)
{
    return condition ? a : b;
}

bool IsMainThread()
{
    return std::this_thread::get_id() == MainThreadID();
}

bool IsSubstringOf(const QString& substring, const QString& text)
{
    return text.contains(substring, Qt::CaseSensitive);
}

void PrepareSortedList(TStringList& list, bool caseSensitive)
{
    list.Clear();
    list.SetSorted(true);
    list.SetDuplicates(dupIgnore);
    list.SetCaseSensitive(caseSensitive);
}

// ---------------------------------------------------------------- string-list helpers

void DoInsert(TStringList& list, int32_t Index, const QString& S)
{
    list.InsertItem(Index, S, nullptr);
}

void DoInsertObject(TStringList& list, int32_t Index, const QString& S, TObject* AObject)
{
    list.InsertItem(Index, S, AObject);
}

void ClearWithObjects(TStrings& list)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        FreeObject(list.Objects(i));
    list.Clear();
}

void AssignStrings(TStrings& list, const TStrings& p_Strings)
{
    RemoveAllStrings(list);
    list.AddStrings(p_Strings);
}

bool RemoveLastEmptyStrings(TStrings& list, bool p_Trimmed)
{
    const int32_t before = list.Count();
    while (list.Count() > 0 && LineIsEmpty(list[list.Count() - 1], p_Trimmed))
        list.Delete(list.Count() - 1);
    return list.Count() != before;
}

bool RemoveEmptyStrings(TStrings& list, bool p_Trimmed)
{
    const int32_t before = list.Count();
    for (int32_t i = list.Count() - 1; i >= 0; --i)
        if (LineIsEmpty(list[i], p_Trimmed))
            list.Delete(i);
    return list.Count() != before;
}

bool DeleteString(TStrings& list, const QString& p_String)
{
    bool deleted = false;
    for (int32_t i = list.Count() - 1; i >= 0; --i)
        if (list[i] == p_String) {
            list.Delete(i);
            deleted = true;
        }
    return deleted;
}

QString LastLine(const TStrings& list)
{
    return list.Count() > 0 ? list[list.Count() - 1] : QString();
}

QString ExtractLastLine(TStrings& list)
{
    if (list.Count() == 0)
        return QString();
    const QString line = list[list.Count() - 1];
    list.Delete(list.Count() - 1);
    return line;
}

void DeleteLastLine(TStrings& list)
{
    if (list.Count() > 0)
        list.Delete(list.Count() - 1);
}

void TrimAllStrings(TStrings& list)
{
    auto* sortedList = dynamic_cast<TStringList*>(&list);
    const bool wasSorted = sortedList != nullptr && sortedList->Sorted();
    if (wasSorted)
        sortedList->SetSorted(false);
    for (int32_t i = 0; i < list.Count(); ++i) {
        const QString line = list[i];
        if (!line.isEmpty() && (IsBlankChar(line.front()) || IsBlankChar(line.back())))
            list.SetStrings(i, TrimSpaces(line));
    }
    if (wasSorted)
        sortedList->SetSorted(true);
}

void RemoveAllStrings(TStrings& list)
{
    while (list.Count() > 0)
        list.Delete(list.Count() - 1);
}

TStrings& AddWideStrings(TStrings& list, const TWideStrings& p_WideStrings)
{
    list.BeginUpdate();
    try {
        list.Clear();
        for (int32_t i = 0; i < p_WideStrings.Count(); ++i)
            list.AddObject(p_WideStrings[i], p_WideStrings.Objects(i));
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
    return list;
}

void ForEach(const TStrings& list, const std::function<void(const QString&)>& p_Action)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        p_Action(list[i]);
}

void ForEach(const TStrings& list, const std::function<void(const QString&, int32_t)>& p_Action)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        p_Action(list[i], i);
}

bool DoWhile(const TStrings& list, const std::function<bool(const QString&)>& p_Predicate)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (!p_Predicate(list[i]))
            return false;
    return true;
}

void SortStrings(TStrings& list, bool p_CaseSensitive)
{
    if (list.Count() > 0)
        QuickSort(
            0, list.Count() - 1,
            [&](int32_t i, int32_t p) { return CompareLocale(list[i], list[p], p_CaseSensitive); },
            [&](int32_t i, int32_t j) { list.Exchange(i, j); });
}

bool FindString(const TStrings& list, const QString& p_S, int32_t& p_Index, bool p_CaseSensitive)
{
    bool found = false;
    int32_t low = 0;
    int32_t high = list.Count() - 1;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const int32_t c = CompareLocale(list[middle], p_S, p_CaseSensitive);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = true;
                low = middle;
            }
        }
    }
    p_Index = low;
    return found;
}

int32_t TextLength(const TStrings& list)
{
    const int32_t n = list.Count();
    qsizetype length = qsizetype(n) * list.LineBreak().size();
    for (int32_t i = 0; i < n; ++i)
        length += list[i].size();
    return int32_t(length);
}

// ---------------------------------------------------------------- other text functions

QString LineByNumber(const TStrings& list, int32_t number)
{
    if (number < 1 || number > list.Count())
        return QString();
    return list[number - 1];
}

void ReplaceChar(const QString& text, QChar oldChar, QChar newChar, QString& result)
{
    if (!text.contains(oldChar)) {
        result = text;
        return;
    }
    QString out = text;
    out.replace(oldChar, newChar);
    result = out;
}

void ReplaceAll(const QString& text, const QString& oldText, const QString& newText, QString& result)
{
    if (oldText.size() == 1 && newText.size() == 1) {
        ReplaceChar(text, oldText.at(0), newText.at(0), result);
        return;
    }
    if (oldText.isEmpty()) {
        result = text;
        return;
    }
    qsizetype found = text.indexOf(oldText, 0, Qt::CaseSensitive);
    if (found < 0) {
        result = text;
        return;
    }
    QString out;
    qsizetype pos = 0;
    while (found >= 0) {
        out += QStringView(text).mid(pos, found - pos);
        out += newText;
        pos = found + oldText.size();
        found = text.indexOf(oldText, pos, Qt::CaseSensitive);
    }
    out += QStringView(text).mid(pos);
    result = out;
}

bool StartsTextEx(const QString& text, const QString& prefix, bool ignoreCase, bool fastFolding,
                  bool skipLeadingBlanks)
{
    qsizetype start = 0;
    if (skipLeadingBlanks)
        while (start < text.size() && IsBlankChar(text.at(start)))
            ++start;
    const qsizetype restLength = text.size() - start;
    if (restLength == 0)
        return prefix.isEmpty();
    const qsizetype n = prefix.size();
    if (n == 0)
        return true;
    if (!ignoreCase)
        return restLength >= n && QStringView(text).mid(start, n) == prefix;
    if (fastFolding)
        return StrLICompFast(text.constData() + start, restLength, prefix.constData(), n, int32_t(n)) == 0;
    if (restLength < n)
        return false;
    return QStringView(text).mid(start, n).compare(prefix, Qt::CaseInsensitive) == 0;
}

void GetDelimitedField(const QByteArray& bytes, int32_t first, int32_t last, QString& text, char delimiter,
                       bool cutBracketPart)
{
    text.clear();
    if (last == -1)
        last = first;
    if (first < 1 || last < first)
        return;
    // Walk the fields; a delimiter inside double quotes belongs to the field.
    const qsizetype n = bytes.size();
    qsizetype fieldStart = 0;
    qsizetype resultStart = -1;
    qsizetype resultEnd = -1;
    int32_t field = 1;
    for (;;) {
        bool inQuotes = false;
        qsizetype p = fieldStart;
        while (p < n && (inQuotes || bytes.at(p) != delimiter)) {
            if (bytes.at(p) == '"')
                inQuotes = !inQuotes;
            ++p;
        }
        if (field == first)
            resultStart = fieldStart;
        if (field >= first)
            resultEnd = p;
        if (field == last || p >= n)
            break;
        fieldStart = p + 1;
        ++field;
    }
    if (resultStart < 0)
        return;
    QByteArray part = bytes.mid(resultStart, resultEnd - resultStart);
    if (cutBracketPart && part.endsWith(']')) {
        const qsizetype open = part.lastIndexOf('[');
        if (open >= 0)
            part.truncate(open);
    }
    text = CodePageToUnicode(part, CP_WINDOWS1250);
}

void CollapseWhitespace(const QString& text, bool crOnly, QString& result)
{
    auto isRunChar = [crOnly](char16_t c) { return crOnly ? c == '\r' : (c == '\r' || c == '\t' || c == ' '); };
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == '\n')
            continue;
        if (isRunChar(c)) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) {
            out += QLatin1Char(' ');
            pendingSpace = false;
        }
        out += ch;
    }
    result = out == text ? text : out;
}

bool RemoveInvalidXmlCharRefs(QByteArray& utf8Text)
{
    if (!utf8Text.contains('&'))
        return false;
    const qsizetype n = utf8Text.size();
    char* data = utf8Text.data();
    qsizetype write = 0;
    qsizetype read = 0;
    bool dropped = false;
    while (read < n) {
        if (data[read] != '&' || read + 1 >= n || data[read + 1] != '#') {
            data[write++] = data[read++];
            continue;
        }
        qsizetype p = read + 2;
        const bool hex = p < n && data[p] == 'x';
        if (hex)
            ++p;
        uint32_t value = 0;
        int digits = 0;
        for (;; ++p) {
            if (p >= n)
                BadXml();
            const char c = data[p];
            if (c == ';')
                break;
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                BadXml();
            value = value * (hex ? 16 : 10) + uint32_t(digit);
            if (value > 65535)
                throw ERangeError(QStringLiteral("Range check error"));
            ++digits;
        }
        if (digits == 0)
            BadXml();
        const qsizetype end = p + 1;  // after ';'
        const bool forbidden = value <= 8 || value == 11 || value == 12 || (value >= 14 && value <= 31);
        if (forbidden) {
            dropped = true;
        } else {
            for (qsizetype k = read; k < end; ++k)
                data[write++] = data[k];
        }
        read = end;
    }
    utf8Text.truncate(write);
    return dropped;
}

bool IsValidFileName(const QString& name)
{
    for (QChar c : name) {
        switch (c.unicode()) {
        case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return false;
        default:
            break;
        }
    }
    for (const char* device : DosDeviceNames)
        if (SameText(QLatin1String(device), name))
            return false;
    return true;
}

QString VersionToText(int32_t number)
{
    return QString::number(number / 100) + QLatin1Char('.') + TwoDigits(number % 100);
}
