#pragma once
// The run-time library's string lists: TStrings (the abstract list contract) and
// TStringList (the list with its own storage, sorting, duplicates and change events).
//
// Every line carries an object slot. The slot holds a TObject*; code that keeps a
// number or another pointer there converts with IntToObject / ObjectToInt /
// PointerToObject / ObjectToPointer and must never free such a slot.
//
// Texts are compared with the locale comparison of platform/rtl/locale_compare.h
// (AnsiCompareStr / AnsiCompareText of the user's default locale).
#include "platform/rtl/object.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

using TNotifyEvent = std::function<void(TObject* sender)>;

inline TObject* IntToObject(intptr_t value) { return reinterpret_cast<TObject*>(value); }
inline intptr_t ObjectToInt(const TObject* object) { return reinterpret_cast<intptr_t>(object); }
inline TObject* PointerToObject(const void* pointer) { return static_cast<TObject*>(const_cast<void*>(pointer)); }
inline void* ObjectToPointer(TObject* object) { return object; }

class TStrings : public TPersistent {
    TAVRIX_CLASS(TStrings, TPersistent)
public:
    TStrings();
    ~TStrings() override;

    // --- items -------------------------------------------------------------------
    int32_t Count() const { return GetCount(); }
    QString Strings(int32_t index) const { return Get(index); }
    void SetStrings(int32_t index, const QString& s) { Put(index, s); }
    QString operator[](int32_t index) const { return Get(index); }
    TObject* Objects(int32_t index) const { return GetObject(index); }
    void SetObjects(int32_t index, TObject* object) { PutObject(index, object); }
    int32_t Capacity() const { return GetCapacity(); }
    virtual void SetCapacity(int32_t newCapacity);

    virtual int32_t Add(const QString& s);
    virtual int32_t AddObject(const QString& s, TObject* object);
    void Append(const QString& s);
    virtual void AddStrings(const TStrings& strings);
    virtual void Insert(int32_t index, const QString& s) = 0;
    virtual void InsertObject(int32_t index, const QString& s, TObject* object);
    virtual void Clear() = 0;
    virtual void Delete(int32_t index) = 0;
    virtual void Exchange(int32_t index1, int32_t index2);
    virtual void Move(int32_t curIndex, int32_t newIndex);

    virtual int32_t IndexOf(const QString& s) const;
    virtual int32_t IndexOfName(const QString& name) const;
    virtual int32_t IndexOfObject(const TObject* object) const;

    // Same count and every line equal (exactly).
    bool Equals(const TStrings& strings) const;

    // Copies lines, objects and the text settings of another TStrings.
    void Assign(const TPersistent* source) override;
    void Assign(const TStrings& source) { Assign(static_cast<const TPersistent*>(&source)); }

    // --- whole text ----------------------------------------------------------------
    // Every line followed by LineBreak, the last one included.
    QString Text() const { return GetTextStr(); }
    // Clears and splits: with the default line break at CR, LF or CR LF; with another
    // one at each occurrence of it. A final break adds no empty line.
    void SetText(const QString& text) { SetTextStr(text); }

    QString CommaText() const;
    void SetCommaText(const QString& value);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& value);

    // --- name=value lines -----------------------------------------------------------
    QString Names(int32_t index) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value);  // empty value deletes
    QString ValueFromIndex(int32_t index) const;
    void SetValueFromIndex(int32_t index, const QString& value);
    QString ExtractName(const QString& s) const;

    // --- text settings ----------------------------------------------------------------
    QChar Delimiter() const;
    void SetDelimiter(QChar value);
    QChar QuoteChar() const;
    void SetQuoteChar(QChar value);
    QChar NameValueSeparator() const;
    void SetNameValueSeparator(QChar value);
    QString LineBreak() const;
    void SetLineBreak(const QString& value);
    bool StrictDelimiter() const;
    void SetStrictDelimiter(bool value);

    // --- files and streams ------------------------------------------------------------
    // Loading reads a byte-order mark (UTF-8, UTF-16) or else takes codePage (0: the
    // process's default 8-bit code page) and remembers the encoding it used. Saving
    // uses codePage, else the remembered encoding, else the default 8-bit code page,
    // writing the byte-order mark of UTF-8 and UTF-16. File errors raise
    // EFOpenError / EFCreateError / EReadError / EWriteError.
    virtual void LoadFromFile(const QString& fileName, uint32_t codePage = 0);
    virtual void LoadFromStream(TStream& stream, uint32_t codePage = 0);
    virtual void SaveToFile(const QString& fileName, uint32_t codePage = 0) const;
    virtual void SaveToStream(TStream& stream, uint32_t codePage = 0) const;
    // The bytes of a file or stream as they would be loaded / saved.
    void LoadFromBytes(const QByteArray& bytes, uint32_t codePage = 0);
    QByteArray SaveToBytes(uint32_t codePage = 0) const;
    uint32_t Encoding() const { return FEncoding; }

    // --- updates ------------------------------------------------------------------------
    void BeginUpdate();
    void EndUpdate();
    int32_t UpdateCount() const { return FUpdateCount; }

    // Locale comparison of two lines: case-insensitive here; TStringList follows its
    // CaseSensitive. Negative, 0 or positive.
    virtual int32_t CompareStrings(const QString& s1, const QString& s2) const;

    // Range-for over the lines.
    class const_iterator {
    public:
        const_iterator(const TStrings* list, int32_t index) : FList(list), FIndex(index) {}
        QString operator*() const { return FList->Get(FIndex); }
        const_iterator& operator++() { ++FIndex; return *this; }
        bool operator!=(const const_iterator& other) const { return FIndex != other.FIndex; }
    private:
        const TStrings* FList;
        int32_t FIndex;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, Count()); }

protected:
    virtual QString Get(int32_t index) const = 0;
    virtual int32_t GetCount() const = 0;
    virtual TObject* GetObject(int32_t index) const;
    virtual int32_t GetCapacity() const;
    virtual void Put(int32_t index, const QString& s);
    virtual void PutObject(int32_t index, TObject* object);
    virtual QString GetTextStr() const;
    virtual void SetTextStr(const QString& value);
    virtual void SetUpdateState(bool updating);

    // EListError with the message formatted with one number ("List index out of
    // bounds (%d)" and friends).
    [[noreturn]] static void Error(const char* message, int32_t data);

private:
    // The algorithms shared by both string-list families (platform/rtl/string_list_impl.h).
    template <class Traits>
    friend struct StringsAlgorithms;

    enum DefinedBit : uint8_t {
        sdDelimiter = 1, sdQuoteChar = 2, sdNameValueSeparator = 4, sdLineBreak = 8, sdStrictDelimiter = 16
    };
    mutable uint8_t FDefined = 0;
    QChar FDelimiter;
    QString FLineBreak;
    QChar FQuoteChar;
    QChar FNameValueSeparator;
    bool FStrictDelimiter = false;
    int32_t FUpdateCount = 0;
    uint32_t FEncoding = 0;
};

// Message texts of the string lists.
extern const char* const SListIndexError;     // "List index out of bounds (%d)"
extern const char* const SDuplicateString;    // "String list does not allow duplicates"
extern const char* const SSortedListError;    // "Operation not allowed on sorted list"
extern const char* const SListCapacityError;  // "List capacity out of bounds (%d)"

class TStringList;
using TStringListSortCompare = std::function<int32_t(TStringList& list, int32_t index1, int32_t index2)>;

class TStringList : public TStrings {
    TAVRIX_CLASS(TStringList, TStrings)
public:
    TStringList();
    ~TStringList() override;

    int32_t Add(const QString& s) override;
    int32_t AddObject(const QString& s, TObject* object) override;
    void Clear() override;
    void Delete(int32_t index) override;
    void Exchange(int32_t index1, int32_t index2) override;
    int32_t IndexOf(const QString& s) const override;
    void Insert(int32_t index, const QString& s) override;
    void InsertObject(int32_t index, const QString& s, TObject* object) override;
    void SetCapacity(int32_t newCapacity) override;

    // Search by halving (the list must be sorted by CompareStrings). Found: index is
    // the first equal line unless duplicates are accepted; else the insertion point.
    virtual bool Find(const QString& s, int32_t& index) const;
    // Quicksort by CompareStrings / by compare; nothing when the list is Sorted.
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& compare);

    // Puts the line at index without looking at Sorted (the caller keeps the order).
    // The index must lie in 0..Count.
    virtual void InsertItem(int32_t index, const QString& s, TObject* object);

    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    int32_t CompareStrings(const QString& s1, const QString& s2) const override;

protected:
    QString Get(int32_t index) const override;
    int32_t GetCount() const override { return int32_t(FList.size()); }
    TObject* GetObject(int32_t index) const override;
    int32_t GetCapacity() const override { return FCapacity; }
    void Put(int32_t index, const QString& s) override;
    void PutObject(int32_t index, TObject* object) override;
    void SetUpdateState(bool updating) override;

    virtual void Changed();
    virtual void Changing();

private:
    // The algorithms shared by both string-list families (platform/rtl/string_list_impl.h).
    template <class Traits>
    friend struct StringListAlgorithms;

    struct Item {
        QString FString;
        TObject* FObject = nullptr;
    };

    std::vector<Item> FList;
    int32_t FCapacity = 0;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
};

// The wide-string list of the original: the same list (texts are UTF-16 either way).
class TWideStringList : public TStringList {
    TAVRIX_CLASS(TWideStringList, TStringList)
};
using TWideStrings = TStrings;
