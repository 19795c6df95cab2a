#pragma once
// The one implementation behind both string-list families: TStrings / TStringList
// (QString, platform/rtl/string_list.h) and TAnsiStrings / TAnsiStringList
// (QByteArray, foundation/ansi_string_list.h). Only those two .cpp files include this
// header; each instantiates the templates once with its traits:
//
//   struct Traits {
//       using Strings = ...;  // the abstract list: TStrings / TAnsiStrings
//       using List = ...;     // the list with its own storage: TStringList / TAnsiStringList
//       using String = ...;   // QString / QByteArray
//       using Char = ...;     // QChar / char
//       using Unit = ...;     // the code of a character: char16_t / uint8_t
//       static Unit Code(Char c);
//       static int32_t CompareStr(const String& s1, const String& s2);   // heeding case
//       static int32_t CompareText(const String& s1, const String& s2);  // ignoring case
//       static const String& DefaultLineBreak();                         // CR LF
//   };
//
// The lists make the templates their friends, so the algorithms reach the settings and
// the item storage directly. Virtual steps (Get, Put, Insert, Changed, SetCapacity...)
// are always called through the list, so descendants keep their overrides.
#include "platform/rtl/quick_sort.h"
#include "platform/rtl/string_list.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

class TStream;

// EListError with the message formatted with one number ("List index out of bounds (%d)").
[[noreturn]] void RaiseStringListError(const char* message, int32_t data);

// Whole-file reads and writes: EFOpenError / EReadError, EFCreateError / EWriteError.
QByteArray ReadStringListFile(const QString& fileName);
void WriteStringListFile(const QString& fileName, const QByteArray& bytes);
// The bytes from the stream's position to its end; all the bytes written or EWriteError.
QByteArray ReadStringListStream(TStream& stream);
void WriteStringListStream(TStream& stream, const QByteArray& bytes);

// Runs body within one update of list (EndUpdate also when body throws).
template <class L, class Body>
void WithinUpdate(L& list, Body&& body)
{
    list.BeginUpdate();
    try {
        body();
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

// ============================================================================ the abstract list

template <class Traits>
struct StringsAlgorithms {
    using Strings = typename Traits::Strings;
    using String = typename Traits::String;
    using Char = typename Traits::Char;
    using Unit = typename Traits::Unit;

    // Texts are walked the way a zero-terminated string is: a NUL character ends them.
    static Unit At(const String& s, qsizetype i) { return i < s.size() ? Traits::Code(s.at(i)) : Unit(0); }
    static bool IsControlOrSpace(Unit c) { return c >= 1 && c <= 32; }

    static String QuotedStr(const String& s, Char quote)
    {
        String result;
        result.reserve(s.size() + 2);
        result += quote;
        for (Char c : s) {
            result += c;
            if (c == quote)
                result += quote;
        }
        result += quote;
        return result;
    }

    // The quoted text starting at pos (which holds the quote): doubled quotes become
    // one; pos ends after the closing quote, or at the end when there is none.
    static String ExtractQuotedStr(const String& s, qsizetype& pos, Unit quote)
    {
        String result;
        ++pos;
        for (;;) {
            qsizetype q = pos;
            while (At(s, q) != 0 && At(s, q) != quote)
                ++q;
            if (At(s, q) == 0) {
                result += s.mid(pos, q - pos);
                pos = q;
                return result;
            }
            if (At(s, q + 1) == quote) {
                result += s.mid(pos, q + 1 - pos);
                pos = q + 2;
                continue;
            }
            result += s.mid(pos, q - pos);
            pos = q + 1;
            return result;
        }
    }

    // ---------------------------------------------------------------- items

    static void Put(Strings& self, int32_t index, const String& s)
    {
        TObject* object = self.GetObject(index);
        self.Delete(index);
        self.InsertObject(index, s, object);
    }

    static int32_t Add(Strings& self, const String& s)
    {
        const int32_t result = self.GetCount();
        self.Insert(result, s);
        return result;
    }

    static int32_t AddObject(Strings& self, const String& s, TObject* object)
    {
        const int32_t result = self.Add(s);
        self.PutObject(result, object);
        return result;
    }

    static void AddStrings(Strings& self, const Strings& strings)
    {
        WithinUpdate(self, [&] {
            for (int32_t i = 0; i < strings.Count(); ++i)
                self.AddObject(strings.Get(i), strings.GetObject(i));
        });
    }

    static void InsertObject(Strings& self, int32_t index, const String& s, TObject* object)
    {
        self.Insert(index, s);
        self.PutObject(index, object);
    }

    static void Exchange(Strings& self, int32_t index1, int32_t index2)
    {
        WithinUpdate(self, [&] {
            TObject* tempObject = self.GetObject(index1);
            const String tempString = self.Get(index1);
            self.Put(index1, self.Get(index2));
            self.PutObject(index1, self.GetObject(index2));
            self.Put(index2, tempString);
            self.PutObject(index2, tempObject);
        });
    }

    static void Move(Strings& self, int32_t curIndex, int32_t newIndex)
    {
        if (curIndex == newIndex)
            return;
        WithinUpdate(self, [&] {
            const String tempString = self.Get(curIndex);
            TObject* tempObject = self.GetObject(curIndex);
            self.PutObject(curIndex, nullptr);
            self.Delete(curIndex);
            self.InsertObject(newIndex, tempString, tempObject);
        });
    }

    static int32_t IndexOf(const Strings& self, const String& s)
    {
        const int32_t n = self.GetCount();
        for (int32_t i = 0; i < n; ++i)
            if (self.CompareStrings(self.Get(i), s) == 0)
                return i;
        return -1;
    }

    static int32_t IndexOfName(const Strings& self, const String& name)
    {
        const int32_t n = self.GetCount();
        const Char separator = NameValueSeparator(self);
        for (int32_t i = 0; i < n; ++i) {
            const String s = self.Get(i);
            const qsizetype p = s.indexOf(separator);
            if (p >= 0 && self.CompareStrings(s.left(p), name) == 0)
                return i;
        }
        return -1;
    }

    static int32_t IndexOfObject(const Strings& self, const TObject* object)
    {
        const int32_t n = self.GetCount();
        for (int32_t i = 0; i < n; ++i)
            if (self.GetObject(i) == object)
                return i;
        return -1;
    }

    static bool Equals(const Strings& self, const Strings& strings)
    {
        const int32_t n = self.GetCount();
        if (n != strings.GetCount())
            return false;
        for (int32_t i = 0; i < n; ++i)
            if (self.Get(i) != strings.Get(i))
                return false;
        return true;
    }

    // From a list of the same family: lines, objects and the text settings; any other
    // source goes to the persistent base (which refuses it).
    static void Assign(Strings& self, const TPersistent* source)
    {
        const auto* strings = dynamic_cast<const Strings*>(source);
        if (!strings) {
            self.TPersistent::Assign(source);
            return;
        }
        if (strings == &self)
            return;
        WithinUpdate(self, [&] {
            self.Clear();
            self.FDefined = strings->FDefined;
            self.FNameValueSeparator = strings->FNameValueSeparator;
            self.FQuoteChar = strings->FQuoteChar;
            self.FDelimiter = strings->FDelimiter;
            self.FLineBreak = strings->FLineBreak;
            self.FStrictDelimiter = strings->FStrictDelimiter;
            self.AddStrings(*strings);
        });
    }

    // ---------------------------------------------------------------- text settings
    // A setting not set yet reads as its default; setting one marks it as set.

    template <class T>
    static T Setting(const Strings& self, uint8_t bit, const T& value, const T& fallback)
    {
        return (self.FDefined & bit) ? value : fallback;
    }
    template <class T>
    static void Define(Strings& self, uint8_t bit, T& field, const T& value)
    {
        field = value;
        self.FDefined |= bit;
    }

    static Char Delimiter(const Strings& self)
    {
        return Setting(self, Strings::sdDelimiter, self.FDelimiter, Char(','));
    }
    static void SetDelimiter(Strings& self, Char value) { Define(self, Strings::sdDelimiter, self.FDelimiter, value); }
    static Char QuoteChar(const Strings& self)
    {
        return Setting(self, Strings::sdQuoteChar, self.FQuoteChar, Char('"'));
    }
    static void SetQuoteChar(Strings& self, Char value) { Define(self, Strings::sdQuoteChar, self.FQuoteChar, value); }
    static Char NameValueSeparator(const Strings& self)
    {
        return Setting(self, Strings::sdNameValueSeparator, self.FNameValueSeparator, Char('='));
    }
    static void SetNameValueSeparator(Strings& self, Char value)
    {
        Define(self, Strings::sdNameValueSeparator, self.FNameValueSeparator, value);
    }
    static String LineBreak(const Strings& self)
    {
        return Setting(self, Strings::sdLineBreak, self.FLineBreak, Traits::DefaultLineBreak());
    }
    static void SetLineBreak(Strings& self, const String& value)
    {
        Define(self, Strings::sdLineBreak, self.FLineBreak, value);
    }
    static bool StrictDelimiter(const Strings& self)
    {
        return Setting(self, Strings::sdStrictDelimiter, self.FStrictDelimiter, false);
    }
    static void SetStrictDelimiter(Strings& self, bool value)
    {
        Define(self, Strings::sdStrictDelimiter, self.FStrictDelimiter, value);
    }

    // ---------------------------------------------------------------- whole text

    // Every line followed by LineBreak, the last one included: the length first, then
    // one allocation.
    static String GetTextStr(const Strings& self)
    {
        const int32_t n = self.GetCount();
        const String lineBreak = LineBreak(self);
        qsizetype size = 0;
        for (int32_t i = 0; i < n; ++i)
            size += self.Get(i).size() + lineBreak.size();
        String result;
        result.reserve(size);
        for (int32_t i = 0; i < n; ++i) {
            result += self.Get(i);
            result += lineBreak;
        }
        return result;
    }

    // With the default line break a line ends at CR, LF or CR LF; with another one at
    // each occurrence of it. A final break adds no empty line.
    static void SetTextStr(Strings& self, const String& value)
    {
        WithinUpdate(self, [&] {
            self.Clear();
            const String lineBreak = LineBreak(self);
            qsizetype p = 0;
            if (lineBreak == Traits::DefaultLineBreak()) {
                while (At(value, p) != 0) {
                    const qsizetype start = p;
                    for (Unit c = At(value, p); c != 0 && c != '\n' && c != '\r'; c = At(value, p))
                        ++p;
                    self.Add(value.mid(start, p - start));
                    if (At(value, p) == '\r')
                        ++p;
                    if (At(value, p) == '\n')
                        ++p;
                }
            } else {
                qsizetype end = value.indexOf(Char());
                if (end < 0)
                    end = value.size();
                while (p < end) {
                    const qsizetype start = p;
                    qsizetype lb = lineBreak.isEmpty() ? -1 : value.indexOf(lineBreak, p);
                    if (lb >= end)
                        lb = -1;
                    p = lb < 0 ? end : lb;
                    self.Add(value.mid(start, p - start));
                    if (lb >= 0)
                        p += lineBreak.size();
                }
            }
        });
    }

    // DelimitedText with ',' and '"' for the duration only (settings and their
    // set-flags restored afterwards).
    static String CommaText(const Strings& list)
    {
        auto& self = const_cast<Strings&>(list);
        const auto oldDefined = self.FDefined;
        const Char oldDelimiter = self.FDelimiter;
        const Char oldQuoteChar = self.FQuoteChar;
        SetDelimiter(self, Char(','));
        SetQuoteChar(self, Char('"'));
        auto restore = [&] {
            self.FDelimiter = oldDelimiter;
            self.FQuoteChar = oldQuoteChar;
            self.FDefined = oldDefined;
        };
        String result;
        try {
            result = DelimitedText(self);
        } catch (...) {
            restore();
            throw;
        }
        restore();
        return result;
    }

    static void SetCommaText(Strings& self, const String& value)
    {
        SetDelimiter(self, Char(','));
        SetQuoteChar(self, Char('"'));
        SetDelimitedText(self, value);
    }

    // A single empty line gives two quotes. A line is quoted when it holds the quote,
    // the delimiter or, unless StrictDelimiter, a character from 1 to 32.
    static String DelimitedText(const Strings& self)
    {
        const int32_t n = self.GetCount();
        const Char quote = QuoteChar(self);
        const Char delimiter = Delimiter(self);
        const bool strict = StrictDelimiter(self);
        if (n == 1 && self.Get(0).isEmpty())
            return String(2, quote);
        String result;
        for (int32_t i = 0; i < n; ++i) {
            const String s = self.Get(i);
            bool quoteIt = false;
            for (Char c : s) {
                const Unit u = Traits::Code(c);
                if (u == 0)
                    break;
                if (c == quote || c == delimiter || (!strict && u <= 32)) {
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

    // Unless StrictDelimiter, characters from 1 to 32 around the items are skipped and
    // also end an unquoted item. A delimiter at the very end adds an empty item.
    static void SetDelimitedText(Strings& self, const String& value)
    {
        const Unit quote = Traits::Code(QuoteChar(self));
        const Unit delimiter = Traits::Code(Delimiter(self));
        const bool strict = StrictDelimiter(self);
        WithinUpdate(self, [&] {
            self.Clear();
            qsizetype p = 0;
            if (!strict)
                while (IsControlOrSpace(At(value, p)))
                    ++p;
            while (At(value, p) != 0) {
                String s;
                if (At(value, p) == quote) {
                    s = ExtractQuotedStr(value, p, quote);
                } else {
                    const qsizetype start = p;
                    for (Unit c = At(value, p); ((!strict && c > 32) || (strict && c != 0)) && c != delimiter;
                         c = At(value, p))
                        ++p;
                    s = value.mid(start, p - start);
                }
                self.Add(s);
                if (!strict)
                    while (IsControlOrSpace(At(value, p)))
                        ++p;
                if (At(value, p) == delimiter) {
                    if (At(value, p + 1) == 0)
                        self.Add(String());
                    do
                        ++p;
                    while (!strict && IsControlOrSpace(At(value, p)));
                }
            }
        });
    }

    // ---------------------------------------------------------------- name=value

    static String ExtractName(const Strings& self, const String& s)
    {
        const qsizetype p = s.indexOf(NameValueSeparator(self));
        return p >= 0 ? s.left(p) : String();
    }

    static String Values(const Strings& self, const String& name)
    {
        const int32_t i = self.IndexOfName(name);
        return i >= 0 ? self.Get(i).mid(name.size() + 1) : String();
    }

    // An empty value deletes the line.
    static void SetValues(Strings& self, const String& name, const String& value)
    {
        int32_t i = self.IndexOfName(name);
        if (!value.isEmpty()) {
            if (i < 0)
                i = self.Add(String());
            self.Put(i, name + NameValueSeparator(self) + value);
        } else if (i >= 0) {
            self.Delete(i);
        }
    }

    // The text after the name and one separator (for a line without a separator: the
    // line without its first character).
    static String ValueFromIndex(const Strings& self, int32_t index)
    {
        if (index < 0)
            return String();
        return self.Get(index).mid(self.Names(index).size() + 1);
    }

    static void SetValueFromIndex(Strings& self, int32_t index, const String& value)
    {
        if (!value.isEmpty()) {
            if (index < 0)
                index = self.Add(String());
            self.Put(index, self.Names(index) + NameValueSeparator(self) + value);
        } else if (index >= 0) {
            self.Delete(index);
        }
    }

    // ---------------------------------------------------------------- updates

    static void BeginUpdate(Strings& self)
    {
        if (self.FUpdateCount == 0)
            self.SetUpdateState(true);
        ++self.FUpdateCount;
    }

    static void EndUpdate(Strings& self)
    {
        --self.FUpdateCount;
        if (self.FUpdateCount == 0)
            self.SetUpdateState(false);
    }
};

// ============================================================================ the list with storage

template <class Traits>
struct StringListAlgorithms {
    using List = typename Traits::List;
    using String = typename Traits::String;
    using SortCompare = std::function<int32_t(List& list, int32_t index1, int32_t index2)>;
    using Item = typename std::remove_cvref_t<decltype(List::FList)>::value_type;

    static void CheckIndex(const List& self, int32_t index)
    {
        if (index < 0 || index >= self.GetCount())
            RaiseStringListError(SListIndexError, index);
    }

    // ---------------------------------------------------------------- change events

    static void Changed(List& self)
    {
        if (self.UpdateCount() == 0 && self.OnChange)
            self.OnChange(&self);
    }

    static void Changing(List& self)
    {
        if (self.UpdateCount() == 0 && self.OnChanging)
            self.OnChanging(&self);
    }

    static void SetUpdateState(List& self, bool updating)
    {
        if (updating)
            self.Changing();
        else
            self.Changed();
    }

    static int32_t CompareStrings(const List& self, const String& s1, const String& s2)
    {
        return self.FCaseSensitive ? Traits::CompareStr(s1, s2) : Traits::CompareText(s1, s2);
    }

    // ---------------------------------------------------------------- storage

    // A sorted list puts the line where Find says; an equal line already there is
    // ignored, refused or accepted as Duplicates says.
    static int32_t AddObject(List& self, const String& s, TObject* object)
    {
        int32_t result;
        if (!self.FSorted) {
            result = self.GetCount();
        } else if (self.Find(s, result)) {
            switch (self.FDuplicates) {
            case dupIgnore: return result;
            case dupError: RaiseStringListError(SDuplicateString, 0);
            case dupAccept: break;
            }
        }
        self.InsertItem(result, s, object);
        return result;
    }

    // When full: by 4 up to 8, by 16 up to 64, then by a quarter.
    static void Grow(List& self)
    {
        int32_t delta;
        if (self.FCapacity > 64)
            delta = self.FCapacity / 4;
        else if (self.FCapacity > 8)
            delta = 16;
        else
            delta = 4;
        self.SetCapacity(self.FCapacity + delta);
    }

    static void SetCapacity(List& self, int32_t newCapacity)
    {
        if (newCapacity < self.GetCount())
            RaiseStringListError(SListCapacityError, newCapacity);
        if (newCapacity != self.FCapacity) {
            if (newCapacity < self.FCapacity)
                self.FList.shrink_to_fit();
            self.FList.reserve(size_t(newCapacity));
            self.FCapacity = newCapacity;
        }
    }

    static void InsertItem(List& self, int32_t index, const String& s, TObject* object)
    {
        if (index < 0 || index > self.GetCount())
            RaiseStringListError(SListIndexError, index);
        self.Changing();
        if (self.GetCount() == self.FCapacity)
            Grow(self);
        self.FList.insert(self.FList.begin() + index, Item{s, object});
        self.Changed();
    }

    static void Clear(List& self)
    {
        if (!self.FList.empty()) {
            self.Changing();
            self.FList.clear();
            self.SetCapacity(0);
            self.Changed();
        }
    }

    static void Delete(List& self, int32_t index)
    {
        CheckIndex(self, index);
        self.Changing();
        self.FList.erase(self.FList.begin() + index);
        self.Changed();
    }

    static void Exchange(List& self, int32_t index1, int32_t index2)
    {
        CheckIndex(self, index1);
        CheckIndex(self, index2);
        self.Changing();
        std::swap(self.FList[size_t(index1)], self.FList[size_t(index2)]);
        self.Changed();
    }

    static String Get(const List& self, int32_t index)
    {
        CheckIndex(self, index);
        return self.FList[size_t(index)].FString;
    }

    static TObject* GetObject(const List& self, int32_t index)
    {
        CheckIndex(self, index);
        return self.FList[size_t(index)].FObject;
    }

    static void InsertObject(List& self, int32_t index, const String& s, TObject* object)
    {
        if (self.FSorted)
            RaiseStringListError(SSortedListError, 0);
        if (index < 0 || index > self.GetCount())
            RaiseStringListError(SListIndexError, index);
        self.InsertItem(index, s, object);
    }

    static void Put(List& self, int32_t index, const String& s)
    {
        if (self.FSorted)
            RaiseStringListError(SSortedListError, 0);
        CheckIndex(self, index);
        self.Changing();
        self.FList[size_t(index)].FString = s;
        self.Changed();
    }

    static void PutObject(List& self, int32_t index, TObject* object)
    {
        CheckIndex(self, index);
        self.Changing();
        self.FList[size_t(index)].FObject = object;
        self.Changed();
    }

    // ---------------------------------------------------------------- search and sort

    // Search by halving; found: the first equal line unless duplicates are accepted,
    // else the insertion point.
    static bool Find(const List& self, const String& s, int32_t& index)
    {
        bool result = false;
        int32_t l = 0;
        int32_t h = self.GetCount() - 1;
        while (l <= h) {
            const int32_t i = (l + h) >> 1;
            const int32_t c = self.CompareStrings(self.FList[size_t(i)].FString, s);
            if (c < 0) {
                l = i + 1;
            } else {
                h = i - 1;
                if (c == 0) {
                    result = true;
                    if (self.FDuplicates != dupAccept)
                        l = i;
                }
            }
        }
        index = l;
        return result;
    }

    static int32_t IndexOf(const List& self, const String& s)
    {
        if (!self.FSorted)
            return StringsAlgorithms<Traits>::IndexOf(self, s);
        int32_t result;
        if (!self.Find(s, result))
            result = -1;
        return result;
    }

    // Nothing when the list is Sorted or holds fewer than two lines.
    static void CustomSort(List& self, const SortCompare& compare)
    {
        if (!self.FSorted && self.GetCount() > 1) {
            self.Changing();
            ::QuickSort(
                0, self.GetCount() - 1, [&](int32_t i, int32_t p) { return compare(self, i, p); },
                [&](int32_t i, int32_t j) {
                    if (i != j)
                        std::swap(self.FList[size_t(i)], self.FList[size_t(j)]);
                });
            self.Changed();
        }
    }

    static void Sort(List& self)
    {
        self.CustomSort([](List& list, int32_t index1, int32_t index2) {
            return list.CompareStrings(list.FList[size_t(index1)].FString, list.FList[size_t(index2)].FString);
        });
    }

    static void SetSorted(List& self, bool value)
    {
        if (self.FSorted != value) {
            if (value)
                self.Sort();
            self.FSorted = value;
        }
    }

    static void SetCaseSensitive(List& self, bool value)
    {
        if (value != self.FCaseSensitive) {
            self.FCaseSensitive = value;
            if (self.FSorted) {
                // Sort does nothing on a sorted list: unsort, then sort again.
                self.SetSorted(false);
                self.SetSorted(true);
            }
        }
    }
};
