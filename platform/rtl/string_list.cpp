#include "platform/rtl/string_list.h"

#include "platform/os/codepages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_compare.h"
#include "platform/rtl/streams.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SDuplicateString = "String list does not allow duplicates";
const char* const SSortedListError = "Operation not allowed on sorted list";
const char* const SListCapacityError = "List capacity out of bounds (%d)";

namespace {

const QString kDefaultLineBreak = QStringLiteral("\r\n");

// Texts are walked the way a zero-terminated string is: a NUL character ends them.
inline char16_t CharAt(const QString& s, qsizetype i)
{
    return i < s.size() ? s.at(i).unicode() : 0;
}

// The quoted text starting at pos (which holds the quote): doubled quotes become one;
// pos ends after the closing quote, or at the end when there is none.
QString ExtractQuotedStr(const QString& s, qsizetype& pos, char16_t quote)
{
    QString result;
    ++pos;
    for (;;) {
        qsizetype q = pos;
        while (CharAt(s, q) != 0 && CharAt(s, q) != quote)
            ++q;
        if (CharAt(s, q) == 0) {
            result += s.mid(pos, q - pos);
            pos = q;
            return result;
        }
        if (CharAt(s, q + 1) == quote) {
            result += s.mid(pos, q + 1 - pos);
            pos = q + 2;
            continue;
        }
        result += s.mid(pos, q - pos);
        pos = q + 1;
        return result;
    }
}

QString QuotedStr(const QString& s, QChar quote)
{
    QString result;
    result.reserve(s.size() + 2);
    result += quote;
    for (QChar c : s) {
        result += c;
        if (c == quote)
            result += quote;
    }
    result += quote;
    return result;
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray ReadWholeFile(const QString& fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, ErrorText(error)));
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            throw EReadError(QStringLiteral("Stream read error"));
        }
        if (n == 0)
            break;
        bytes.append(buffer, qsizetype(n));
    }
    ::close(fd);
    return bytes;
}

void WriteWholeFile(const QString& fileName, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, ErrorText(error)));
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            throw EWriteError(QStringLiteral("Stream write error"));
        }
        done += n;
    }
    if (::close(fd) != 0)
        throw EWriteError(QStringLiteral("Stream write error"));
}

QByteArray ReadRestOfStream(TStream& stream)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const int32_t n = stream.Read(buffer, int32_t(sizeof buffer));
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

QByteArray Preamble(uint32_t codePage)
{
    switch (codePage) {
    case CP_UTF8: return QByteArray("\xEF\xBB\xBF", 3);
    case CP_UTF16LE: return QByteArray("\xFF\xFE", 2);
    case CP_UTF16BE: return QByteArray("\xFE\xFF", 2);
    default: return QByteArray();
    }
}

}  // namespace

TAVRIX_DEFINE_CLASS(TStrings, "Classes")
TAVRIX_DEFINE_CLASS(TStringList, "Classes")
TAVRIX_DEFINE_CLASS(TWideStringList, "WideStrings")

// ============================================================================ TStrings

TStrings::TStrings() = default;

TStrings::~TStrings() = default;

void TStrings::Error(const char* message, int32_t data)
{
    QString text = QString::fromLatin1(message);
    text.replace(QLatin1String("%d"), QString::number(data));
    throw EListError(text);
}

TObject* TStrings::GetObject(int32_t) const
{
    return nullptr;
}

int32_t TStrings::GetCapacity() const
{
    return Count();
}

void TStrings::SetCapacity(int32_t)
{
}

void TStrings::Put(int32_t index, const QString& s)
{
    TObject* object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
}

void TStrings::PutObject(int32_t, TObject*)
{
}

void TStrings::SetUpdateState(bool)
{
}

int32_t TStrings::CompareStrings(const QString& s1, const QString& s2) const
{
    return AnsiCompareText(s1, s2);
}

int32_t TStrings::Add(const QString& s)
{
    const int32_t result = GetCount();
    Insert(result, s);
    return result;
}

int32_t TStrings::AddObject(const QString& s, TObject* object)
{
    const int32_t result = Add(s);
    PutObject(result, object);
    return result;
}

void TStrings::Append(const QString& s)
{
    Add(s);
}

void TStrings::AddStrings(const TStrings& strings)
{
    BeginUpdate();
    try {
        for (int32_t i = 0; i < strings.Count(); ++i)
            AddObject(strings.Get(i), strings.GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::InsertObject(int32_t index, const QString& s, TObject* object)
{
    Insert(index, s);
    PutObject(index, object);
}

void TStrings::Exchange(int32_t index1, int32_t index2)
{
    BeginUpdate();
    try {
        TObject* tempObject = GetObject(index1);
        const QString tempString = Get(index1);
        Put(index1, Get(index2));
        PutObject(index1, GetObject(index2));
        Put(index2, tempString);
        PutObject(index2, tempObject);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Move(int32_t curIndex, int32_t newIndex)
{
    if (curIndex == newIndex)
        return;
    BeginUpdate();
    try {
        const QString tempString = Get(curIndex);
        TObject* tempObject = GetObject(curIndex);
        PutObject(curIndex, nullptr);
        Delete(curIndex);
        InsertObject(newIndex, tempString, tempObject);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int32_t TStrings::IndexOf(const QString& s) const
{
    const int32_t n = GetCount();
    for (int32_t i = 0; i < n; ++i)
        if (CompareStrings(Get(i), s) == 0)
            return i;
    return -1;
}

int32_t TStrings::IndexOfName(const QString& name) const
{
    const int32_t n = GetCount();
    const QChar separator = NameValueSeparator();
    for (int32_t i = 0; i < n; ++i) {
        const QString s = Get(i);
        const qsizetype p = s.indexOf(separator);
        if (p >= 0 && CompareStrings(s.left(p), name) == 0)
            return i;
    }
    return -1;
}

int32_t TStrings::IndexOfObject(const TObject* object) const
{
    const int32_t n = GetCount();
    for (int32_t i = 0; i < n; ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

bool TStrings::Equals(const TStrings& strings) const
{
    const int32_t n = GetCount();
    if (n != strings.GetCount())
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (Get(i) != strings.Get(i))
            return false;
    return true;
}

void TStrings::Assign(const TPersistent* source)
{
    if (const auto* strings = dynamic_cast<const TStrings*>(source)) {
        if (strings == this)
            return;
        BeginUpdate();
        try {
            Clear();
            FDefined = strings->FDefined;
            FNameValueSeparator = strings->FNameValueSeparator;
            FQuoteChar = strings->FQuoteChar;
            FDelimiter = strings->FDelimiter;
            FLineBreak = strings->FLineBreak;
            FStrictDelimiter = strings->FStrictDelimiter;
            AddStrings(*strings);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

// ---------------------------------------------------------------- text settings

QChar TStrings::Delimiter() const
{
    if (!(FDefined & sdDelimiter))
        return QChar(',');
    return FDelimiter;
}

void TStrings::SetDelimiter(QChar value)
{
    FDelimiter = value;
    FDefined |= sdDelimiter;
}

QChar TStrings::QuoteChar() const
{
    if (!(FDefined & sdQuoteChar))
        return QChar('"');
    return FQuoteChar;
}

void TStrings::SetQuoteChar(QChar value)
{
    FQuoteChar = value;
    FDefined |= sdQuoteChar;
}

QChar TStrings::NameValueSeparator() const
{
    if (!(FDefined & sdNameValueSeparator))
        return QChar('=');
    return FNameValueSeparator;
}

void TStrings::SetNameValueSeparator(QChar value)
{
    FNameValueSeparator = value;
    FDefined |= sdNameValueSeparator;
}

QString TStrings::LineBreak() const
{
    if (!(FDefined & sdLineBreak))
        return kDefaultLineBreak;
    return FLineBreak;
}

void TStrings::SetLineBreak(const QString& value)
{
    FLineBreak = value;
    FDefined |= sdLineBreak;
}

bool TStrings::StrictDelimiter() const
{
    if (!(FDefined & sdStrictDelimiter))
        return false;
    return FStrictDelimiter;
}

void TStrings::SetStrictDelimiter(bool value)
{
    FStrictDelimiter = value;
    FDefined |= sdStrictDelimiter;
}

// ---------------------------------------------------------------- whole text

QString TStrings::GetTextStr() const
{
    const int32_t n = GetCount();
    const QString lineBreak = LineBreak();
    qsizetype size = 0;
    for (int32_t i = 0; i < n; ++i)
        size += Get(i).size() + lineBreak.size();
    QString result;
    result.reserve(size);
    for (int32_t i = 0; i < n; ++i) {
        result += Get(i);
        result += lineBreak;
    }
    return result;
}

void TStrings::SetTextStr(const QString& value)
{
    BeginUpdate();
    try {
        Clear();
        const QString lineBreak = LineBreak();
        qsizetype p = 0;
        if (lineBreak == kDefaultLineBreak) {
            while (CharAt(value, p) != 0) {
                const qsizetype start = p;
                for (char16_t c = CharAt(value, p); c != 0 && c != '\n' && c != '\r'; c = CharAt(value, p))
                    ++p;
                Add(value.mid(start, p - start));
                if (CharAt(value, p) == '\r')
                    ++p;
                if (CharAt(value, p) == '\n')
                    ++p;
            }
        } else {
            qsizetype end = value.indexOf(QChar(0));
            if (end < 0)
                end = value.size();
            while (p < end) {
                const qsizetype start = p;
                qsizetype lb = lineBreak.isEmpty() ? -1 : value.indexOf(lineBreak, p);
                if (lb >= end)
                    lb = -1;
                p = lb < 0 ? end : lb;
                Add(value.mid(start, p - start));
                if (lb >= 0)
                    p += lineBreak.size();
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString TStrings::CommaText() const
{
    // Delimiter and quote are ',' and '"' for the duration only.
    auto* self = const_cast<TStrings*>(this);
    const uint8_t oldDefined = FDefined;
    const QChar oldDelimiter = FDelimiter;
    const QChar oldQuoteChar = FQuoteChar;
    self->SetDelimiter(QChar(','));
    self->SetQuoteChar(QChar('"'));
    QString result;
    try {
        result = DelimitedText();
    } catch (...) {
        self->FDelimiter = oldDelimiter;
        self->FQuoteChar = oldQuoteChar;
        FDefined = oldDefined;
        throw;
    }
    self->FDelimiter = oldDelimiter;
    self->FQuoteChar = oldQuoteChar;
    FDefined = oldDefined;
    return result;
}

void TStrings::SetCommaText(const QString& value)
{
    SetDelimiter(QChar(','));
    SetQuoteChar(QChar('"'));
    SetDelimitedText(value);
}

QString TStrings::DelimitedText() const
{
    const int32_t n = GetCount();
    const QChar quote = QuoteChar();
    const QChar delimiter = Delimiter();
    const bool strict = StrictDelimiter();
    if (n == 1 && Get(0).isEmpty())
        return QString(2, quote);
    QString result;
    for (int32_t i = 0; i < n; ++i) {
        const QString s = Get(i);
        bool quoteIt = false;
        for (QChar c : s) {
            if (c.unicode() == 0)
                break;
            if (c == quote || c == delimiter || (!strict && c.unicode() <= 32)) {
                quoteIt = true;
                break;
            }
        }
        result += quoteIt ? QuotedStr(s, quote) : s;
        result += delimiter;
    }
    if (!result.isEmpty())
        result.chop(1);
    return result;
}

void TStrings::SetDelimitedText(const QString& value)
{
    const char16_t quote = QuoteChar().unicode();
    const char16_t delimiter = Delimiter().unicode();
    const bool strict = StrictDelimiter();
    auto isControlOrSpace = [](char16_t c) { return c >= 1 && c <= 32; };
    BeginUpdate();
    try {
        Clear();
        qsizetype p = 0;
        if (!strict)
            while (isControlOrSpace(CharAt(value, p)))
                ++p;
        while (CharAt(value, p) != 0) {
            QString s;
            if (CharAt(value, p) == quote) {
                s = ExtractQuotedStr(value, p, quote);
            } else {
                const qsizetype start = p;
                for (char16_t c = CharAt(value, p);
                     ((!strict && c > 32) || (strict && c != 0)) && c != delimiter; c = CharAt(value, p))
                    ++p;
                s = value.mid(start, p - start);
            }
            Add(s);
            if (!strict)
                while (isControlOrSpace(CharAt(value, p)))
                    ++p;
            if (CharAt(value, p) == delimiter) {
                if (CharAt(value, p + 1) == 0)
                    Add(QString());
                do
                    ++p;
                while (!strict && isControlOrSpace(CharAt(value, p)));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---------------------------------------------------------------- name=value

QString TStrings::ExtractName(const QString& s) const
{
    const qsizetype p = s.indexOf(NameValueSeparator());
    return p >= 0 ? s.left(p) : QString();
}

QString TStrings::Names(int32_t index) const
{
    return ExtractName(Get(index));
}

QString TStrings::Values(const QString& name) const
{
    const int32_t i = IndexOfName(name);
    return i >= 0 ? Get(i).mid(name.size() + 1) : QString();
}

void TStrings::SetValues(const QString& name, const QString& value)
{
    int32_t i = IndexOfName(name);
    if (!value.isEmpty()) {
        if (i < 0)
            i = Add(QString());
        Put(i, name + NameValueSeparator() + value);
    } else if (i >= 0) {
        Delete(i);
    }
}

QString TStrings::ValueFromIndex(int32_t index) const
{
    if (index < 0)
        return QString();
    return Get(index).mid(Names(index).size() + 1);
}

void TStrings::SetValueFromIndex(int32_t index, const QString& value)
{
    if (!value.isEmpty()) {
        if (index < 0)
            index = Add(QString());
        Put(index, Names(index) + NameValueSeparator() + value);
    } else if (index >= 0) {
        Delete(index);
    }
}

// ---------------------------------------------------------------- files and streams

void TStrings::LoadFromBytes(const QByteArray& bytes, uint32_t codePage)
{
    uint32_t encoding = codePage;
    qsizetype skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = CP_UTF8;
        skip = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = CP_UTF16LE;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = CP_UTF16BE;
        skip = 2;
    }
    if (encoding == 0)
        encoding = DefaultAnsiCodePage();
    // A mark of another encoding than the one asked for is text, not a mark.
    if (codePage != 0 && encoding != codePage) {
        encoding = codePage;
        skip = 0;
    }
    FEncoding = encoding;
    SetTextStr(CodePageToUnicode(bytes.mid(skip), encoding));
}

QByteArray TStrings::SaveToBytes(uint32_t codePage) const
{
    uint32_t encoding = codePage != 0 ? codePage : FEncoding;
    if (encoding == 0)
        encoding = DefaultAnsiCodePage();
    return Preamble(encoding) + UnicodeToCodePage(GetTextStr(), encoding, '?');
}

void TStrings::LoadFromFile(const QString& fileName, uint32_t codePage)
{
    LoadFromBytes(ReadWholeFile(fileName), codePage);
}

void TStrings::LoadFromStream(TStream& stream, uint32_t codePage)
{
    BeginUpdate();
    try {
        LoadFromBytes(ReadRestOfStream(stream), codePage);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::SaveToFile(const QString& fileName, uint32_t codePage) const
{
    WriteWholeFile(fileName, SaveToBytes(codePage));
}

void TStrings::SaveToStream(TStream& stream, uint32_t codePage) const
{
    const QByteArray bytes = SaveToBytes(codePage);
    if (bytes.isEmpty())
        return;
    if (stream.Write(bytes.constData(), int32_t(bytes.size())) != int32_t(bytes.size()))
        throw EWriteError(QStringLiteral("Stream write error"));
}

// ---------------------------------------------------------------- updates

void TStrings::BeginUpdate()
{
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

// ============================================================================ TStringList

TStringList::TStringList() = default;

TStringList::~TStringList()
{
    // No change events while the list goes away.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

int32_t TStringList::CompareStrings(const QString& s1, const QString& s2) const
{
    return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

int32_t TStringList::Add(const QString& s)
{
    return AddObject(s, nullptr);
}

int32_t TStringList::AddObject(const QString& s, TObject* object)
{
    int32_t result;
    if (!FSorted) {
        result = GetCount();
    } else if (Find(s, result)) {
        switch (FDuplicates) {
        case dupIgnore: return result;
        case dupError: Error(SDuplicateString, 0);
        case dupAccept: break;
        }
    }
    InsertItem(result, s, object);
    return result;
}

void TStringList::Grow()
{
    int32_t delta;
    if (FCapacity > 64)
        delta = FCapacity / 4;
    else if (FCapacity > 8)
        delta = 16;
    else
        delta = 4;
    SetCapacity(FCapacity + delta);
}

void TStringList::SetCapacity(int32_t newCapacity)
{
    if (newCapacity < GetCount())
        Error(SListCapacityError, newCapacity);
    if (newCapacity != FCapacity) {
        if (newCapacity < FCapacity)
            FList.shrink_to_fit();
        FList.reserve(size_t(newCapacity));
        FCapacity = newCapacity;
    }
}

void TStringList::InsertItem(int32_t index, const QString& s, TObject* object)
{
    if (index < 0 || index > GetCount())
        Error(SListIndexError, index);
    Changing();
    if (GetCount() == FCapacity)
        Grow();
    FList.insert(FList.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Clear()
{
    if (!FList.empty()) {
        Changing();
        FList.clear();
        SetCapacity(0);
        Changed();
    }
}

void TStringList::Delete(int32_t index)
{
    if (index < 0 || index >= GetCount())
        Error(SListIndexError, index);
    Changing();
    FList.erase(FList.begin() + index);
    Changed();
}

void TStringList::Exchange(int32_t index1, int32_t index2)
{
    if (index1 < 0 || index1 >= GetCount())
        Error(SListIndexError, index1);
    if (index2 < 0 || index2 >= GetCount())
        Error(SListIndexError, index2);
    Changing();
    ExchangeItems(index1, index2);
    Changed();
}

void TStringList::ExchangeItems(int32_t index1, int32_t index2)
{
    std::swap(FList[size_t(index1)], FList[size_t(index2)]);
}

bool TStringList::Find(const QString& s, int32_t& index) const
{
    bool result = false;
    int32_t l = 0;
    int32_t h = GetCount() - 1;
    while (l <= h) {
        const int32_t i = (l + h) >> 1;
        const int32_t c = CompareStrings(FList[size_t(i)].FString, s);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                result = true;
                if (FDuplicates != dupAccept)
                    l = i;
            }
        }
    }
    index = l;
    return result;
}

QString TStringList::Get(int32_t index) const
{
    if (index < 0 || index >= GetCount())
        Error(SListIndexError, index);
    return FList[size_t(index)].FString;
}

TObject* TStringList::GetObject(int32_t index) const
{
    if (index < 0 || index >= GetCount())
        Error(SListIndexError, index);
    return FList[size_t(index)].FObject;
}

int32_t TStringList::IndexOf(const QString& s) const
{
    if (!FSorted)
        return TStrings::IndexOf(s);
    int32_t result;
    if (!Find(s, result))
        result = -1;
    return result;
}

void TStringList::Insert(int32_t index, const QString& s)
{
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int32_t index, const QString& s, TObject* object)
{
    if (FSorted)
        Error(SSortedListError, 0);
    if (index < 0 || index > GetCount())
        Error(SListIndexError, index);
    InsertItem(index, s, object);
}

void TStringList::Put(int32_t index, const QString& s)
{
    if (FSorted)
        Error(SSortedListError, 0);
    if (index < 0 || index >= GetCount())
        Error(SListIndexError, index);
    Changing();
    FList[size_t(index)].FString = s;
    Changed();
}

void TStringList::PutObject(int32_t index, TObject* object)
{
    if (index < 0 || index >= GetCount())
        Error(SListIndexError, index);
    Changing();
    FList[size_t(index)].FObject = object;
    Changed();
}

void TStringList::QuickSort(int32_t l, int32_t r, const TStringListSortCompare& compare)
{
    int32_t i, j;
    do {
        i = l;
        j = r;
        int32_t p = (l + r) >> 1;
        do {
            while (compare(*this, i, p) < 0)
                ++i;
            while (compare(*this, j, p) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    ExchangeItems(i, j);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            QuickSort(l, j, compare);
        l = i;
    } while (i < r);
}

void TStringList::CustomSort(const TStringListSortCompare& compare)
{
    if (!FSorted && GetCount() > 1) {
        Changing();
        QuickSort(0, GetCount() - 1, compare);
        Changed();
    }
}

void TStringList::Sort()
{
    CustomSort([](TStringList& list, int32_t index1, int32_t index2) {
        return list.CompareStrings(list.FList[size_t(index1)].FString, list.FList[size_t(index2)].FString);
    });
}

void TStringList::SetSorted(bool value)
{
    if (FSorted != value) {
        if (value)
            Sort();
        FSorted = value;
    }
}

void TStringList::SetCaseSensitive(bool value)
{
    if (value != FCaseSensitive) {
        FCaseSensitive = value;
        if (FSorted) {
            // Sort does nothing on a sorted list: unsort, then sort again.
            SetSorted(false);
            SetSorted(true);
        }
    }
}
