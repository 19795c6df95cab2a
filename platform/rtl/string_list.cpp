/*
 * Implements the Unicode string lists. TStrings and TStringList hand nearly every operation to the
 * shared StringsAlgorithms and StringListAlgorithms templates, instantiated here with
 * UnicodeListTraits, which supply QString, its two comparisons and a CRLF default line break.
 * Loading and saving pass through one byte array: files and streams are read whole, LoadFromBytes
 * picks the encoding from a byte-order mark or the code page asked for and hands the decoded text
 * to SetTextStr, and SaveToBytes puts that encoding's mark before the converted text. Failures
 * surface as EListError, EFOpenError, EReadError or EWriteError.
 */
#include "platform/rtl/string_list.h"

#include "platform/os/codepages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_compare.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list_impl.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Message templates for RaiseStringListError, which puts the number in place of %d;
// SListIndexError with 5 becomes "List index out of bounds (5)".
const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SDuplicateString = "String list does not allow duplicates";
const char* const SSortedListError = "Operation not allowed on sorted list";
const char* const SListCapacityError = "List capacity out of bounds (%d)";

namespace {

// The system's text for an errno value, decoded from the local 8-bit encoding; it becomes the
// second half of the EFOpenError message.
QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The byte-order mark written before saved text. Only the three Unicode code pages get one, and
// they are the same three marks LoadFromBytes recognises, so a saved file reloads in its own
// encoding.
QByteArray Preamble(uint32_t codePage)
{
    switch (codePage) {
    case CP_UTF8: return QByteArray("\xEF\xBB\xBF", 3);
    case CP_UTF16LE: return QByteArray("\xFF\xFE", 2);
    case CP_UTF16BE: return QByteArray("\xFE\xFF", 2);
    default: return QByteArray();
    }
}

// Binds the shared algorithms to QString; CompareStr and CompareText are the two comparisons the
// algorithms choose between.
struct UnicodeListTraits {
    using Strings = TStrings;
    using List = TStringList;
    using String = QString;
    using Char = QChar;
    using Unit = char16_t;
    // A character's 16-bit code unit.
    static Unit Code(QChar c) { return c.unicode(); }
    static int32_t CompareStr(const QString& s1, const QString& s2) { return AnsiCompareStr(s1, s2); }
    static int32_t CompareText(const QString& s1, const QString& s2) { return AnsiCompareText(s1, s2); }
    static const QString& DefaultLineBreak()
    {
        // Built once on first use; callers get a reference, not a fresh string each call.
        static const QString lineBreak = QStringLiteral("\r\n");
        return lineBreak;
    }
};

}  // namespace

// Explicit instantiation compiles every member of both templates in this file for the Unicode
// traits.
template struct StringsAlgorithms<UnicodeListTraits>;
template struct StringListAlgorithms<UnicodeListTraits>;
using StringsImpl = StringsAlgorithms<UnicodeListTraits>;
using ListImpl = StringListAlgorithms<UnicodeListTraits>;

// ============================================================================ shared helpers

void RaiseStringListError(const char* message, int32_t data)
{
    QString text = QString::fromLatin1(message);
    // Each "%d" in the Latin-1 message is replaced by the decimal number.
    text.replace(QLatin1String("%d"), QString::number(data));
    throw EListError(text);
}

QByteArray ReadStringListFile(const QString& fileName)
{
    // O_CLOEXEC keeps the descriptor from passing to programs started with exec; the name is
    // converted with QFile::encodeName to the file system's encoding.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved at once, since building the message could change it.
        const int error = errno;
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, ErrorText(error)));
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A read cut short by a signal is retried; any other failure closes the descriptor
            // before raising, so it is not left open.
            if (errno == EINTR)
                continue;
            ::close(fd);
            throw EReadError(QStringLiteral("Stream read error"));
        }
        // A read of 0 bytes is the end of the file.
        if (n == 0)
            break;
        bytes.append(buffer, qsizetype(n));
    }
    ::close(fd);
    return bytes;
}

void WriteStringListFile(const QString& fileName, const QByteArray& bytes)
{
    // SaveBytesToFile replaces the file only once every byte is written, so a failed save leaves
    // the old file.
    SaveBytesToFile(fileName, bytes);
}

QByteArray ReadStringListStream(TStream& stream)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        // Read returns a count and does not raise on a short read, so the loop goes on until it
        // gives 0 (or less); a short but positive read only appends fewer bytes.
        const int32_t n = stream.Read(buffer, int32_t(sizeof buffer));
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

void WriteStringListStream(TStream& stream, const QByteArray& bytes)
{
    // Empty text writes nothing, and Write is not called at all.
    if (bytes.isEmpty())
        return;
    // The whole text goes in one Write call; if fewer bytes go than asked, EWriteError is raised.
    if (stream.Write(bytes.constData(), int32_t(bytes.size())) != int32_t(bytes.size()))
        throw EWriteError(QStringLiteral("Stream write error"));
}

TAVRIX_DEFINE_CLASS(TStrings, "Classes")
TAVRIX_DEFINE_CLASS(TStringList, "Classes")
TAVRIX_DEFINE_CLASS(TWideStringList, "WideStrings")

// ============================================================================ TStrings
// The algorithms are the ones the 8-bit lists share (platform/rtl/string_list_impl.h).

TStrings::TStrings() = default;
TStrings::~TStrings() = default;

// RaiseStringListError always throws, so Error never returns.
void TStrings::Error(const char* message, int32_t data) { RaiseStringListError(message, data); }

// Defaults for a list that keeps no objects: GetObject is nullptr, capacity equals Count, and the
// setters below do nothing.
TObject* TStrings::GetObject(int32_t) const { return nullptr; }
int32_t TStrings::GetCapacity() const { return Count(); }
void TStrings::SetCapacity(int32_t) {}
void TStrings::Put(int32_t index, const QString& s) { StringsImpl::Put(*this, index, s); }
void TStrings::PutObject(int32_t, TObject*) {}
void TStrings::SetUpdateState(bool) {}
// The base comparison ignores case through AnsiCompareText; TStringList replaces it with its own.
int32_t TStrings::CompareStrings(const QString& s1, const QString& s2) const { return AnsiCompareText(s1, s2); }

int32_t TStrings::Add(const QString& s) { return StringsImpl::Add(*this, s); }
int32_t TStrings::AddObject(const QString& s, TObject* object) { return StringsImpl::AddObject(*this, s, object); }
void TStrings::Append(const QString& s) { Add(s); }
void TStrings::AddStrings(const TStrings& strings) { StringsImpl::AddStrings(*this, strings); }
void TStrings::InsertObject(int32_t index, const QString& s, TObject* object)
{
    StringsImpl::InsertObject(*this, index, s, object);
}
void TStrings::Exchange(int32_t index1, int32_t index2) { StringsImpl::Exchange(*this, index1, index2); }
void TStrings::Move(int32_t curIndex, int32_t newIndex) { StringsImpl::Move(*this, curIndex, newIndex); }

int32_t TStrings::IndexOf(const QString& s) const { return StringsImpl::IndexOf(*this, s); }
int32_t TStrings::IndexOfName(const QString& name) const { return StringsImpl::IndexOfName(*this, name); }
int32_t TStrings::IndexOfObject(const TObject* object) const { return StringsImpl::IndexOfObject(*this, object); }
bool TStrings::Equals(const TStrings& strings) const { return StringsImpl::Equals(*this, strings); }
void TStrings::Assign(const TPersistent* source) { StringsImpl::Assign(*this, source); }

QChar TStrings::Delimiter() const { return StringsImpl::Delimiter(*this); }
void TStrings::SetDelimiter(QChar value) { StringsImpl::SetDelimiter(*this, value); }
QChar TStrings::QuoteChar() const { return StringsImpl::QuoteChar(*this); }
void TStrings::SetQuoteChar(QChar value) { StringsImpl::SetQuoteChar(*this, value); }
QChar TStrings::NameValueSeparator() const { return StringsImpl::NameValueSeparator(*this); }
void TStrings::SetNameValueSeparator(QChar value) { StringsImpl::SetNameValueSeparator(*this, value); }
QString TStrings::LineBreak() const { return StringsImpl::LineBreak(*this); }
void TStrings::SetLineBreak(const QString& value) { StringsImpl::SetLineBreak(*this, value); }
bool TStrings::StrictDelimiter() const { return StringsImpl::StrictDelimiter(*this); }
void TStrings::SetStrictDelimiter(bool value) { StringsImpl::SetStrictDelimiter(*this, value); }

QString TStrings::GetTextStr() const { return StringsImpl::GetTextStr(*this); }
void TStrings::SetTextStr(const QString& value) { StringsImpl::SetTextStr(*this, value); }
QString TStrings::CommaText() const { return StringsImpl::CommaText(*this); }
void TStrings::SetCommaText(const QString& value) { StringsImpl::SetCommaText(*this, value); }
QString TStrings::DelimitedText() const { return StringsImpl::DelimitedText(*this); }
void TStrings::SetDelimitedText(const QString& value) { StringsImpl::SetDelimitedText(*this, value); }

QString TStrings::ExtractName(const QString& s) const { return StringsImpl::ExtractName(*this, s); }
// Takes the string at index and returns its name part, as ExtractName splits it.
QString TStrings::Names(int32_t index) const { return ExtractName(Get(index)); }
QString TStrings::Values(const QString& name) const { return StringsImpl::Values(*this, name); }
void TStrings::SetValues(const QString& name, const QString& value) { StringsImpl::SetValues(*this, name, value); }
QString TStrings::ValueFromIndex(int32_t index) const { return StringsImpl::ValueFromIndex(*this, index); }
void TStrings::SetValueFromIndex(int32_t index, const QString& value)
{
    StringsImpl::SetValueFromIndex(*this, index, value);
}

void TStrings::BeginUpdate() { StringsImpl::BeginUpdate(*this); }
void TStrings::EndUpdate() { StringsImpl::EndUpdate(*this); }

// ---------------------------------------------------------------- files and streams

void TStrings::LoadFromBytes(const QByteArray& bytes, uint32_t codePage)
{
    // Example: codePage 0 with bytes EF BB BF 41 gives CP_UTF8 and skip 3, so only 41 is decoded;
    // codePage 0 with no mark falls to the default ANSI code page.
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
    // Zero here means no code page was asked for and no mark was found.
    if (encoding == 0)
        encoding = DefaultAnsiCodePage();
    // A mark of another encoding than the one asked for is text, not a mark.
    if (codePage != 0 && encoding != codePage) {
        // Example: codePage CP_UTF16LE with bytes starting EF BB BF keeps CP_UTF16LE and skip 0,
        // so those three bytes are decoded as text.
        encoding = codePage;
        skip = 0;
    }
    // Remembered so that SaveToBytes with codePage 0 writes back in the encoding (and with the
    // mark) the text came in.
    FEncoding = encoding;
    SetTextStr(CodePageToUnicode(bytes.mid(skip), encoding));
}

QByteArray TStrings::SaveToBytes(uint32_t codePage) const
{
    // An explicit code page wins over the remembered one; with neither, the default ANSI code page
    // is used.
    uint32_t encoding = codePage != 0 ? codePage : FEncoding;
    if (encoding == 0)
        encoding = DefaultAnsiCodePage();
    // Characters the code page cannot hold become '?'. Example: CP_UTF8 gives the 3 mark bytes
    // then the UTF-8 text; an ANSI code page gives the text alone.
    return Preamble(encoding) + UnicodeToCodePage(GetTextStr(), encoding, '?');
}

void TStrings::LoadFromFile(const QString& fileName, uint32_t codePage)
{
    LoadFromBytes(ReadStringListFile(fileName), codePage);
}

void TStrings::LoadFromStream(TStream& stream, uint32_t codePage)
{
    // Unlike LoadFromFile, the stream load runs inside WithinUpdate.
    WithinUpdate(*this, [&] { LoadFromBytes(ReadStringListStream(stream), codePage); });
}

void TStrings::SaveToFile(const QString& fileName, uint32_t codePage) const
{
    WriteStringListFile(fileName, SaveToBytes(codePage));
}

void TStrings::SaveToStream(TStream& stream, uint32_t codePage) const
{
    WriteStringListStream(stream, SaveToBytes(codePage));
}

// ============================================================================ TStringList

TStringList::TStringList() = default;

TStringList::~TStringList()
{
    // No change events while the list goes away.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::Changed() { ListImpl::Changed(*this); }
void TStringList::Changing() { ListImpl::Changing(*this); }
void TStringList::SetUpdateState(bool updating) { ListImpl::SetUpdateState(*this, updating); }
int32_t TStringList::CompareStrings(const QString& s1, const QString& s2) const
{
    return ListImpl::CompareStrings(*this, s1, s2);
}

// Add goes through AddObject with no object, so adding is handled in one place,
// ListImpl::AddObject.
int32_t TStringList::Add(const QString& s) { return AddObject(s, nullptr); }
int32_t TStringList::AddObject(const QString& s, TObject* object) { return ListImpl::AddObject(*this, s, object); }
void TStringList::SetCapacity(int32_t newCapacity) { ListImpl::SetCapacity(*this, newCapacity); }
void TStringList::InsertItem(int32_t index, const QString& s, TObject* object)
{
    ListImpl::InsertItem(*this, index, s, object);
}
void TStringList::Clear() { ListImpl::Clear(*this); }
void TStringList::Delete(int32_t index) { ListImpl::Delete(*this, index); }
void TStringList::Exchange(int32_t index1, int32_t index2) { ListImpl::Exchange(*this, index1, index2); }
QString TStringList::Get(int32_t index) const { return ListImpl::Get(*this, index); }
TObject* TStringList::GetObject(int32_t index) const { return ListImpl::GetObject(*this, index); }
// Insert likewise goes through InsertObject with no object.
void TStringList::Insert(int32_t index, const QString& s) { InsertObject(index, s, nullptr); }
void TStringList::InsertObject(int32_t index, const QString& s, TObject* object)
{
    ListImpl::InsertObject(*this, index, s, object);
}
void TStringList::Put(int32_t index, const QString& s) { ListImpl::Put(*this, index, s); }
void TStringList::PutObject(int32_t index, TObject* object) { ListImpl::PutObject(*this, index, object); }

bool TStringList::Find(const QString& s, int32_t& index) const { return ListImpl::Find(*this, s, index); }
int32_t TStringList::IndexOf(const QString& s) const { return ListImpl::IndexOf(*this, s); }
void TStringList::CustomSort(const TStringListSortCompare& compare) { ListImpl::CustomSort(*this, compare); }
void TStringList::Sort() { ListImpl::Sort(*this); }
void TStringList::SetSorted(bool value) { ListImpl::SetSorted(*this, value); }
void TStringList::SetCaseSensitive(bool value) { ListImpl::SetCaseSensitive(*this, value); }
