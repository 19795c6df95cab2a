#include "foundation/ansi_string_list.h"

#include "foundation/text_conversion.h"
#include "platform/rtl/locale_compare.h"
#include "platform/rtl/string_list_impl.h"

namespace {

// The 8-bit lists run the string lists' algorithms over bytes. Texts are walked the way
// a zero-terminated string is: a NUL byte ends them. The library's 8-bit code pages are
// single-byte, so the next character is the next byte and a line break is found by a
// plain byte search. Comparisons decode the bytes in the default 8-bit code page.
struct AnsiListTraits {
    using Strings = TAnsiStrings;
    using List = TAnsiStringList;
    using String = QByteArray;
    using Char = char;
    using Unit = uint8_t;
    static Unit Code(char c) { return uint8_t(c); }
    static int32_t CompareStr(const QByteArray& s1, const QByteArray& s2) { return AnsiCompareStr(s1, s2); }
    static int32_t CompareText(const QByteArray& s1, const QByteArray& s2) { return AnsiCompareText(s1, s2); }
    static const QByteArray& DefaultLineBreak()
    {
        static const QByteArray lineBreak("\r\n");
        return lineBreak;
    }
};

}  // namespace

template struct StringsAlgorithms<AnsiListTraits>;
template struct StringListAlgorithms<AnsiListTraits>;
using StringsImpl = StringsAlgorithms<AnsiListTraits>;
using ListImpl = StringListAlgorithms<AnsiListTraits>;

TAVRIX_DEFINE_CLASS(TAnsiStrings, "AnsiStringList")
TAVRIX_DEFINE_CLASS(TAnsiStringList, "AnsiStringList")

// ============================================================================ TAnsiStrings

TAnsiStrings::TAnsiStrings() = default;

TAnsiStrings::~TAnsiStrings()
{
    SetStringsAdapter(nullptr);
}

void TAnsiStrings::Error(const char* message, int32_t data) { RaiseStringListError(message, data); }

TObject* TAnsiStrings::GetObject(int32_t) const { return nullptr; }
int32_t TAnsiStrings::GetCapacity() const { return Count(); }
void TAnsiStrings::SetCapacity(int32_t) {}
void TAnsiStrings::Put(int32_t index, const QByteArray& s) { StringsImpl::Put(*this, index, s); }
void TAnsiStrings::PutObject(int32_t, TObject*) {}
void TAnsiStrings::SetUpdateState(bool) {}
int32_t TAnsiStrings::CompareStrings(const QByteArray& s1, const QByteArray& s2) const
{
    return AnsiCompareText(s1, s2);
}

int32_t TAnsiStrings::Add(const QByteArray& s) { return StringsImpl::Add(*this, s); }
int32_t TAnsiStrings::AddObject(const QByteArray& s, TObject* object)
{
    return StringsImpl::AddObject(*this, s, object);
}
void TAnsiStrings::Append(const QByteArray& s) { Add(s); }
void TAnsiStrings::AddStrings(const TAnsiStrings& strings) { StringsImpl::AddStrings(*this, strings); }
void TAnsiStrings::InsertObject(int32_t index, const QByteArray& s, TObject* object)
{
    StringsImpl::InsertObject(*this, index, s, object);
}
void TAnsiStrings::Exchange(int32_t index1, int32_t index2) { StringsImpl::Exchange(*this, index1, index2); }
void TAnsiStrings::Move(int32_t curIndex, int32_t newIndex) { StringsImpl::Move(*this, curIndex, newIndex); }

int32_t TAnsiStrings::IndexOf(const QByteArray& s) const { return StringsImpl::IndexOf(*this, s); }
int32_t TAnsiStrings::IndexOfName(const QByteArray& name) const { return StringsImpl::IndexOfName(*this, name); }
int32_t TAnsiStrings::IndexOfObject(const TObject* object) const
{
    return StringsImpl::IndexOfObject(*this, object);
}
bool TAnsiStrings::Equals(const TAnsiStrings& strings) const { return StringsImpl::Equals(*this, strings); }
void TAnsiStrings::Assign(const TPersistent* source) { StringsImpl::Assign(*this, source); }

char TAnsiStrings::Delimiter() const { return StringsImpl::Delimiter(*this); }
void TAnsiStrings::SetDelimiter(char value) { StringsImpl::SetDelimiter(*this, value); }
char TAnsiStrings::QuoteChar() const { return StringsImpl::QuoteChar(*this); }
void TAnsiStrings::SetQuoteChar(char value) { StringsImpl::SetQuoteChar(*this, value); }
char TAnsiStrings::NameValueSeparator() const { return StringsImpl::NameValueSeparator(*this); }
void TAnsiStrings::SetNameValueSeparator(char value) { StringsImpl::SetNameValueSeparator(*this, value); }
QByteArray TAnsiStrings::LineBreak() const { return StringsImpl::LineBreak(*this); }
void TAnsiStrings::SetLineBreak(const QByteArray& value) { StringsImpl::SetLineBreak(*this, value); }
bool TAnsiStrings::StrictDelimiter() const { return StringsImpl::StrictDelimiter(*this); }
void TAnsiStrings::SetStrictDelimiter(bool value) { StringsImpl::SetStrictDelimiter(*this, value); }

QByteArray TAnsiStrings::GetTextStr() const { return StringsImpl::GetTextStr(*this); }
void TAnsiStrings::SetTextStr(const QByteArray& value) { StringsImpl::SetTextStr(*this, value); }
QByteArray TAnsiStrings::CommaText() const { return StringsImpl::CommaText(*this); }
void TAnsiStrings::SetCommaText(const QByteArray& value) { StringsImpl::SetCommaText(*this, value); }
QByteArray TAnsiStrings::DelimitedText() const { return StringsImpl::DelimitedText(*this); }
void TAnsiStrings::SetDelimitedText(const QByteArray& value) { StringsImpl::SetDelimitedText(*this, value); }

QByteArray TAnsiStrings::ExtractName(const QByteArray& s) const { return StringsImpl::ExtractName(*this, s); }
QByteArray TAnsiStrings::Names(int32_t index) const { return ExtractName(Get(index)); }
QByteArray TAnsiStrings::Values(const QByteArray& name) const { return StringsImpl::Values(*this, name); }
void TAnsiStrings::SetValues(const QByteArray& name, const QByteArray& value)
{
    StringsImpl::SetValues(*this, name, value);
}
QByteArray TAnsiStrings::ValueFromIndex(int32_t index) const { return StringsImpl::ValueFromIndex(*this, index); }
void TAnsiStrings::SetValueFromIndex(int32_t index, const QByteArray& value)
{
    StringsImpl::SetValueFromIndex(*this, index, value);
}

void TAnsiStrings::BeginUpdate() { StringsImpl::BeginUpdate(*this); }
void TAnsiStrings::EndUpdate() { StringsImpl::EndUpdate(*this); }

void TAnsiStrings::SetStringsAdapter(IAnsiStringsAdapter* p_Adapter)
{
    if (FAdapter)
        FAdapter->ReleaseStrings();
    FAdapter = IntfPtr<IAnsiStringsAdapter>(p_Adapter);
    if (FAdapter)
        FAdapter->ReferenceStrings(this);
}

// ---------------------------------------------------------------- files and streams (bytes as they are)

void TAnsiStrings::LoadFromFile(const QString& fileName) { SetTextStr(ReadStringListFile(fileName)); }

void TAnsiStrings::LoadFromStream(TStream& stream)
{
    WithinUpdate(*this, [&] { SetTextStr(ReadStringListStream(stream)); });
}

void TAnsiStrings::SaveToFile(const QString& fileName) const { WriteStringListFile(fileName, GetTextStr()); }
void TAnsiStrings::SaveToStream(TStream& stream) const { WriteStringListStream(stream, GetTextStr()); }

// ---------------------------------------------------------------- Unicode transfer

void TAnsiStrings::AddPolishWideStringsTo(TStrings& p_WideStrings) const
{
    WithinUpdate(p_WideStrings, [&] {
        for (int32_t i = 0; i < GetCount(); ++i)
            p_WideStrings.AddObject(PolskiAnsiToUnicode(Get(i)), GetObject(i));
    });
}

void TAnsiStrings::AssignPolishWideStringsTo(TStrings& p_WideStrings) const
{
    // Each 8-bit setting becomes the character of the same code.
    auto sameCode = [](char c) { return QChar(char16_t(uint8_t(c))); };
    WithinUpdate(p_WideStrings, [&] {
        p_WideStrings.Clear();
        p_WideStrings.SetNameValueSeparator(sameCode(NameValueSeparator()));
        p_WideStrings.SetQuoteChar(sameCode(QuoteChar()));
        p_WideStrings.SetDelimiter(sameCode(Delimiter()));
        p_WideStrings.SetLineBreak(QString::fromLatin1(LineBreak()));
        p_WideStrings.SetStrictDelimiter(StrictDelimiter());
        AddPolishWideStringsTo(p_WideStrings);
    });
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
    // No change events while the list goes away.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TAnsiStringList::Changed() { ListImpl::Changed(*this); }
void TAnsiStringList::Changing() { ListImpl::Changing(*this); }
void TAnsiStringList::SetUpdateState(bool updating) { ListImpl::SetUpdateState(*this, updating); }
int32_t TAnsiStringList::CompareStrings(const QByteArray& s1, const QByteArray& s2) const
{
    return ListImpl::CompareStrings(*this, s1, s2);
}

int32_t TAnsiStringList::Add(const QByteArray& s) { return AddObject(s, nullptr); }
int32_t TAnsiStringList::AddObject(const QByteArray& s, TObject* object)
{
    return ListImpl::AddObject(*this, s, object);
}
void TAnsiStringList::SetCapacity(int32_t newCapacity) { ListImpl::SetCapacity(*this, newCapacity); }
void TAnsiStringList::InsertItem(int32_t index, const QByteArray& s, TObject* object)
{
    ListImpl::InsertItem(*this, index, s, object);
}
void TAnsiStringList::Clear() { ListImpl::Clear(*this); }
void TAnsiStringList::Delete(int32_t index) { ListImpl::Delete(*this, index); }
void TAnsiStringList::Exchange(int32_t index1, int32_t index2) { ListImpl::Exchange(*this, index1, index2); }
QByteArray TAnsiStringList::Get(int32_t index) const { return ListImpl::Get(*this, index); }
TObject* TAnsiStringList::GetObject(int32_t index) const { return ListImpl::GetObject(*this, index); }
void TAnsiStringList::Insert(int32_t index, const QByteArray& s) { InsertObject(index, s, nullptr); }
void TAnsiStringList::InsertObject(int32_t index, const QByteArray& s, TObject* object)
{
    ListImpl::InsertObject(*this, index, s, object);
}
void TAnsiStringList::Put(int32_t index, const QByteArray& s) { ListImpl::Put(*this, index, s); }
void TAnsiStringList::PutObject(int32_t index, TObject* object) { ListImpl::PutObject(*this, index, object); }

bool TAnsiStringList::Find(const QByteArray& s, int32_t& index) const { return ListImpl::Find(*this, s, index); }
int32_t TAnsiStringList::IndexOf(const QByteArray& s) const { return ListImpl::IndexOf(*this, s); }
void TAnsiStringList::CustomSort(const TAnsiStringListSortCompare& compare) { ListImpl::CustomSort(*this, compare); }
void TAnsiStringList::Sort() { ListImpl::Sort(*this); }
void TAnsiStringList::SetSorted(bool value) { ListImpl::SetSorted(*this, value); }
void TAnsiStringList::SetCaseSensitive(bool value) { ListImpl::SetCaseSensitive(*this, value); }
