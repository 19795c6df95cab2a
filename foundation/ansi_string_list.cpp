#include "foundation/ansi_string_list.h"

#include "foundation/text_conversion.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_compare.h"
#include "platform/rtl/streams.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray kDefaultLineBreak("\r\n");

// Texts are walked the way a zero-terminated string is: a NUL byte ends them. The
// library's 8-bit code pages are single-byte, so the next character is the next byte.
inline uint8_t ByteAt(const QByteArray& s, qsizetype i)
{
    return i < s.size() ? uint8_t(s.at(i)) : 0;
}

QByteArray ExtractQuotedStr(const QByteArray& s, qsizetype& pos, uint8_t quote)
{
    QByteArray result;
    ++pos;
    for (;;) {
        qsizetype q = pos;
        while (ByteAt(s, q) != 0 && ByteAt(s, q) != quote)
            ++q;
        if (ByteAt(s, q) == 0) {
            result += s.mid(pos, q - pos);
            pos = q;
            return result;
        }
        if (ByteAt(s, q + 1) == quote) {
            result += s.mid(pos, q + 1 - pos);
            pos = q + 2;
            continue;
        }
        result += s.mid(pos, q - pos);
        pos = q + 1;
        return result;
    }
}

QByteArray QuotedStr(const QByteArray& s, char quote)
{
    QByteArray result;
    result.reserve(s.size() + 2);
    result += quote;
    for (char c : s) {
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

}  // namespace

TAVRIX_DEFINE_CLASS(TAnsiStrings, "AnsiStringList")
TAVRIX_DEFINE_CLASS(TAnsiStringList, "AnsiStringList")

// ============================================================================ TAnsiStrings

TAnsiStrings::TAnsiStrings() = default;

TAnsiStrings::~TAnsiStrings() = default;

void TAnsiStrings::Error(const char* message, int32_t data)
{
    QString text = QString::fromLatin1(message);
    text.replace(QLatin1String("%d"), QString::number(data));
    throw EListError(text);
}

TObject* TAnsiStrings::GetObject(int32_t) const
{
    return nullptr;
}

int32_t TAnsiStrings::GetCapacity() const
{
    return Count();
}

void TAnsiStrings::SetCapacity(int32_t)
{
}

void TAnsiStrings::Put(int32_t index, const QByteArray& s)
{
    TObject* object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
}

void TAnsiStrings::PutObject(int32_t, TObject*)
{
}

void TAnsiStrings::SetUpdateState(bool)
{
}

int32_t TAnsiStrings::CompareStrings(const QByteArray& s1, const QByteArray& s2) const
{
    return AnsiCompareText(s1, s2);
}

int32_t TAnsiStrings::Add(const QByteArray& s)
{
    const int32_t result = GetCount();
    Insert(result, s);
    return result;
}

int32_t TAnsiStrings::AddObject(const QByteArray& s, TObject* object)
{
    const int32_t result = Add(s);
    PutObject(result, object);
    return result;
}

void TAnsiStrings::Append(const QByteArray& s)
{
    Add(s);
}

void TAnsiStrings::AddStrings(const TAnsiStrings& strings)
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

void TAnsiStrings::InsertObject(int32_t index, const QByteArray& s, TObject* object)
{
    Insert(index, s);
    PutObject(index, object);
}

void TAnsiStrings::Exchange(int32_t index1, int32_t index2)
{
    BeginUpdate();
    try {
        TObject* tempObject = GetObject(index1);
        const QByteArray tempString = Get(index1);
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

void TAnsiStrings::Move(int32_t curIndex, int32_t newIndex)
{
    if (curIndex == newIndex)
        return;
    BeginUpdate();
    try {
        const QByteArray tempString = Get(curIndex);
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

int32_t TAnsiStrings::IndexOf(const QByteArray& s) const
{
    const int32_t n = GetCount();
    for (int32_t i = 0; i < n; ++i)
        if (CompareStrings(Get(i), s) == 0)
            return i;
    return -1;
}

int32_t TAnsiStrings::IndexOfName(const QByteArray& name) const
{
    const int32_t n = GetCount();
    const char separator = NameValueSeparator();
    for (int32_t i = 0; i < n; ++i) {
        const QByteArray s = Get(i);
        const qsizetype p = s.indexOf(separator);
        if (p >= 0 && CompareStrings(s.left(p), name) == 0)
            return i;
    }
    return -1;
}

int32_t TAnsiStrings::IndexOfObject(const TObject* object) const
{
    const int32_t n = GetCount();
    for (int32_t i = 0; i < n; ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

bool TAnsiStrings::Equals(const TAnsiStrings& strings) const
{
    const int32_t n = GetCount();
    if (n != strings.GetCount())
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (Get(i) != strings.Get(i))
            return false;
    return true;
}

void TAnsiStrings::Assign(const TPersistent* source)
{
    if (const auto* strings = dynamic_cast<const TAnsiStrings*>(source)) {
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

char TAnsiStrings::Delimiter() const
{
    return (FDefined & sdDelimiter) ? FDelimiter : ',';
}

void TAnsiStrings::SetDelimiter(char value)
{
    FDelimiter = value;
    FDefined |= sdDelimiter;
}

char TAnsiStrings::QuoteChar() const
{
    return (FDefined & sdQuoteChar) ? FQuoteChar : '"';
}

void TAnsiStrings::SetQuoteChar(char value)
{
    FQuoteChar = value;
    FDefined |= sdQuoteChar;
}

char TAnsiStrings::NameValueSeparator() const
{
    return (FDefined & sdNameValueSeparator) ? FNameValueSeparator : '=';
}

void TAnsiStrings::SetNameValueSeparator(char value)
{
    FNameValueSeparator = value;
    FDefined |= sdNameValueSeparator;
}

QByteArray TAnsiStrings::LineBreak() const
{
    return (FDefined & sdLineBreak) ? FLineBreak : kDefaultLineBreak;
}

void TAnsiStrings::SetLineBreak(const QByteArray& value)
{
    FLineBreak = value;
    FDefined |= sdLineBreak;
}

bool TAnsiStrings::StrictDelimiter() const
{
    return (FDefined & sdStrictDelimiter) ? FStrictDelimiter : false;
}

void TAnsiStrings::SetStrictDelimiter(bool value)
{
    FStrictDelimiter = value;
    FDefined |= sdStrictDelimiter;
}

// ---------------------------------------------------------------- whole text

QByteArray TAnsiStrings::GetTextStr() const
{
    const int32_t n = GetCount();
    const QByteArray lineBreak = LineBreak();
    qsizetype size = 0;
    for (int32_t i = 0; i < n; ++i)
        size += Get(i).size() + lineBreak.size();
    QByteArray result;
    result.reserve(size);
    for (int32_t i = 0; i < n; ++i) {
        result += Get(i);
        result += lineBreak;
    }
    return result;
}

void TAnsiStrings::SetTextStr(const QByteArray& value)
{
    BeginUpdate();
    try {
        Clear();
        const QByteArray lineBreak = LineBreak();
        qsizetype p = 0;
        if (lineBreak == kDefaultLineBreak) {
            while (ByteAt(value, p) != 0) {
                const qsizetype start = p;
                for (uint8_t c = ByteAt(value, p); c != 0 && c != '\n' && c != '\r'; c = ByteAt(value, p))
                    ++p;
                Add(value.mid(start, p - start));
                if (ByteAt(value, p) == '\r')
                    ++p;
                if (ByteAt(value, p) == '\n')
                    ++p;
            }
        } else {
            qsizetype end = value.indexOf('\0');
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

QByteArray TAnsiStrings::CommaText() const
{
    // Delimiter and quote are ',' and '"' for the duration only.
    auto* self = const_cast<TAnsiStrings*>(this);
    const uint8_t oldDefined = FDefined;
    const char oldDelimiter = FDelimiter;
    const char oldQuoteChar = FQuoteChar;
    self->SetDelimiter(',');
    self->SetQuoteChar('"');
    auto restore = [&] {
        self->FDelimiter = oldDelimiter;
        self->FQuoteChar = oldQuoteChar;
        self->FDefined = oldDefined;
    };
    QByteArray result;
    try {
        result = DelimitedText();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

void TAnsiStrings::SetCommaText(const QByteArray& value)
{
    SetDelimiter(',');
    SetQuoteChar('"');
    SetDelimitedText(value);
}

QByteArray TAnsiStrings::DelimitedText() const
{
    const int32_t n = GetCount();
    const char quote = QuoteChar();
    const char delimiter = Delimiter();
    const bool strict = StrictDelimiter();
    if (n == 1 && Get(0).isEmpty())
        return QByteArray(2, quote);
    QByteArray result;
    for (int32_t i = 0; i < n; ++i) {
        const QByteArray s = Get(i);
        bool quoteIt = false;
        for (char c : s) {
            if (c == 0)
                break;
            if (c == quote || c == delimiter || (!strict && uint8_t(c) <= 32)) {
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

void TAnsiStrings::SetDelimitedText(const QByteArray& value)
{
    const uint8_t quote = uint8_t(QuoteChar());
    const uint8_t delimiter = uint8_t(Delimiter());
    const bool strict = StrictDelimiter();
    auto isControlOrSpace = [](uint8_t c) { return c >= 1 && c <= 32; };
    BeginUpdate();
    try {
        Clear();
        qsizetype p = 0;
        if (!strict)
            while (isControlOrSpace(ByteAt(value, p)))
                ++p;
        while (ByteAt(value, p) != 0) {
            QByteArray s;
            if (ByteAt(value, p) == quote) {
                s = ExtractQuotedStr(value, p, quote);
            } else {
                const qsizetype start = p;
                for (uint8_t c = ByteAt(value, p);
                     ((!strict && c > 32) || (strict && c != 0)) && c != delimiter; c = ByteAt(value, p))
                    ++p;
                s = value.mid(start, p - start);
            }
            Add(s);
            if (!strict)
                while (isControlOrSpace(ByteAt(value, p)))
                    ++p;
            if (ByteAt(value, p) == delimiter) {
                if (ByteAt(value, p + 1) == 0)
                    Add(QByteArray());
                do
                    ++p;
                while (!strict && isControlOrSpace(ByteAt(value, p)));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---------------------------------------------------------------- name=value

QByteArray TAnsiStrings::ExtractName(const QByteArray& s) const
{
    const qsizetype p = s.indexOf(NameValueSeparator());
    return p >= 0 ? s.left(p) : QByteArray();
}

QByteArray TAnsiStrings::Names(int32_t index) const
{
    return ExtractName(Get(index));
}

QByteArray TAnsiStrings::Values(const QByteArray& name) const
{
    const int32_t i = IndexOfName(name);
    return i >= 0 ? Get(i).mid(name.size() + 1) : QByteArray();
}

void TAnsiStrings::SetValues(const QByteArray& name, const QByteArray& value)
{
    int32_t i = IndexOfName(name);
    if (!value.isEmpty()) {
        if (i < 0)
            i = Add(QByteArray());
        Put(i, name + NameValueSeparator() + value);
    } else if (i >= 0) {
        Delete(i);
    }
}

QByteArray TAnsiStrings::ValueFromIndex(int32_t index) const
{
    if (index < 0)
        return QByteArray();
    return Get(index).mid(Names(index).size() + 1);
}

void TAnsiStrings::SetValueFromIndex(int32_t index, const QByteArray& value)
{
    if (!value.isEmpty()) {
        if (index < 0)
            index = Add(QByteArray());
        Put(index, Names(index) + NameValueSeparator() + value);
    } else if (index >= 0) {
        Delete(index);
    }
}

// ---------------------------------------------------------------- files and streams

void TAnsiStrings::LoadFromFile(const QString& fileName)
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
    SetTextStr(bytes);
}

void TAnsiStrings::LoadFromStream(TStream& stream)
{
    BeginUpdate();
    try {
        QByteArray bytes;
        char buffer[65536];
        for (;;) {
            const int32_t n = stream.Read(buffer, int32_t(sizeof buffer));
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
        SetTextStr(bytes);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TAnsiStrings::SaveToFile(const QString& fileName) const
{
    const QByteArray bytes = GetTextStr();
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

void TAnsiStrings::SaveToStream(TStream& stream) const
{
    const QByteArray bytes = GetTextStr();
    if (bytes.isEmpty())
        return;
    if (stream.Write(bytes.constData(), int32_t(bytes.size())) != int32_t(bytes.size()))
        throw EWriteError(QStringLiteral("Stream write error"));
}

// ---------------------------------------------------------------- updates

void TAnsiStrings::BeginUpdate()
{
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TAnsiStrings::EndUpdate()
{
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

// ---------------------------------------------------------------- Unicode transfer

void TAnsiStrings::AddPolishWideStringsTo(TStrings& p_WideStrings) const
{
    p_WideStrings.BeginUpdate();
    try {
        for (int32_t i = 0; i < GetCount(); ++i)
            p_WideStrings.AddObject(PolskiAnsiToUnicode(Get(i)), GetObject(i));
    } catch (...) {
        p_WideStrings.EndUpdate();
        throw;
    }
    p_WideStrings.EndUpdate();
}

void TAnsiStrings::AssignPolishWideStringsTo(TStrings& p_WideStrings) const
{
    // Each 8-bit setting becomes the character of the same code.
    auto sameCode = [](char c) { return QChar(char16_t(uint8_t(c))); };
    p_WideStrings.BeginUpdate();
    try {
        p_WideStrings.Clear();
        p_WideStrings.SetNameValueSeparator(sameCode(NameValueSeparator()));
        p_WideStrings.SetQuoteChar(sameCode(QuoteChar()));
        p_WideStrings.SetDelimiter(sameCode(Delimiter()));
        p_WideStrings.SetLineBreak(QString::fromLatin1(LineBreak()));
        p_WideStrings.SetStrictDelimiter(StrictDelimiter());
        AddPolishWideStringsTo(p_WideStrings);
    } catch (...) {
        p_WideStrings.EndUpdate();
        throw;
    }
    p_WideStrings.EndUpdate();
}

QByteArray TAnsiStrings::LiniaListy(int32_t p_NrLinii) const
{
    if (p_NrLinii < 1 || p_NrLinii > GetCount())
        return QByteArray();
    return Get(p_NrLinii - 1);
}

// ============================================================================ TAnsiStringList

TAnsiStringList::TAnsiStringList() = default;

TAnsiStringList::~TAnsiStringList()
{
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TAnsiStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TAnsiStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TAnsiStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

int32_t TAnsiStringList::CompareStrings(const QByteArray& s1, const QByteArray& s2) const
{
    return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

int32_t TAnsiStringList::Add(const QByteArray& s)
{
    return AddObject(s, nullptr);
}

int32_t TAnsiStringList::AddObject(const QByteArray& s, TObject* object)
{
    int32_t result;
    if (!FSorted) {
        result = FCount;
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

void TAnsiStringList::Grow()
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

void TAnsiStringList::SetCapacity(int32_t newCapacity)
{
    if (newCapacity < FCount)
        Error(SListCapacityError, newCapacity);
    if (newCapacity != FCapacity) {
        FList.resize(size_t(newCapacity));
        FList.shrink_to_fit();
        FCapacity = newCapacity;
    }
}

void TAnsiStringList::InsertItem(int32_t index, const QByteArray& s, TObject* object)
{
    if (index < 0 || index > FCount)
        Error(SListIndexError, index);
    Changing();
    if (FCount == FCapacity)
        Grow();
    for (int32_t i = FCount; i > index; --i)
        FList[size_t(i)] = std::move(FList[size_t(i - 1)]);
    FList[size_t(index)] = TAnsiStringItem{s, object};
    ++FCount;
    Changed();
}

void TAnsiStringList::Clear()
{
    if (FCount != 0) {
        Changing();
        for (int32_t i = 0; i < FCount; ++i)
            FList[size_t(i)] = TAnsiStringItem{};
        FCount = 0;
        SetCapacity(0);
        Changed();
    }
}

void TAnsiStringList::Delete(int32_t index)
{
    if (index < 0 || index >= FCount)
        Error(SListIndexError, index);
    Changing();
    for (int32_t i = index; i < FCount - 1; ++i)
        FList[size_t(i)] = std::move(FList[size_t(i + 1)]);
    --FCount;
    FList[size_t(FCount)] = TAnsiStringItem{};
    Changed();
}

void TAnsiStringList::Exchange(int32_t index1, int32_t index2)
{
    if (index1 < 0 || index1 >= FCount)
        Error(SListIndexError, index1);
    if (index2 < 0 || index2 >= FCount)
        Error(SListIndexError, index2);
    Changing();
    ExchangeItems(index1, index2);
    Changed();
}

void TAnsiStringList::ExchangeItems(int32_t index1, int32_t index2)
{
    std::swap(FList[size_t(index1)], FList[size_t(index2)]);
}

bool TAnsiStringList::Find(const QByteArray& s, int32_t& index) const
{
    bool result = false;
    int32_t l = 0;
    int32_t h = FCount - 1;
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

QByteArray TAnsiStringList::Get(int32_t index) const
{
    if (index < 0 || index >= FCount)
        Error(SListIndexError, index);
    return FList[size_t(index)].FString;
}

TObject* TAnsiStringList::GetObject(int32_t index) const
{
    if (index < 0 || index >= FCount)
        Error(SListIndexError, index);
    return FList[size_t(index)].FObject;
}

int32_t TAnsiStringList::IndexOf(const QByteArray& s) const
{
    if (!FSorted)
        return TAnsiStrings::IndexOf(s);
    int32_t result;
    if (!Find(s, result))
        result = -1;
    return result;
}

void TAnsiStringList::Insert(int32_t index, const QByteArray& s)
{
    InsertObject(index, s, nullptr);
}

void TAnsiStringList::InsertObject(int32_t index, const QByteArray& s, TObject* object)
{
    if (FSorted)
        Error(SSortedListError, 0);
    if (index < 0 || index > FCount)
        Error(SListIndexError, index);
    InsertItem(index, s, object);
}

void TAnsiStringList::Put(int32_t index, const QByteArray& s)
{
    if (FSorted)
        Error(SSortedListError, 0);
    if (index < 0 || index >= FCount)
        Error(SListIndexError, index);
    Changing();
    FList[size_t(index)].FString = s;
    Changed();
}

void TAnsiStringList::PutObject(int32_t index, TObject* object)
{
    if (index < 0 || index >= FCount)
        Error(SListIndexError, index);
    Changing();
    FList[size_t(index)].FObject = object;
    Changed();
}

void TAnsiStringList::QuickSort(int32_t l, int32_t r, const TAnsiStringListSortCompare& compare)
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

void TAnsiStringList::CustomSort(const TAnsiStringListSortCompare& compare)
{
    if (!FSorted && FCount > 1) {
        Changing();
        QuickSort(0, FCount - 1, compare);
        Changed();
    }
}

void TAnsiStringList::Sort()
{
    CustomSort([](TAnsiStringList& list, int32_t index1, int32_t index2) {
        return list.CompareStrings(list.FList[size_t(index1)].FString, list.FList[size_t(index2)].FString);
    });
}

void TAnsiStringList::SetSorted(bool value)
{
    if (FSorted != value) {
        if (value)
            Sort();
        FSorted = value;
    }
}

void TAnsiStringList::SetCaseSensitive(bool value)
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
