#pragma once
// A string list of 8-bit (Windows-1250) texts with the contract of the run-time
// library's TStrings / TStringList: objects per line, name=value lines, delimited
// and comma text, whole text with a line break, loading and saving (bytes as they
// are), sorting, searching and change events. Comparisons use the locale
// comparison of the bytes decoded in the process's default 8-bit code page.
#include "platform/rtl/interfaces.h"
#include "platform/rtl/object.h"
#include "platform/rtl/string_list.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TStream;
class TAnsiStrings;

// A companion of one 8-bit list: code that must offer the list in another shape (a
// wide-string list, a list interface of its own) gives the list an adapter, which the
// list attaches to itself and releases when another adapter takes its place or the list
// goes. The library itself implements none.
class IAnsiStringsAdapter : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{AFE414C6-0EAA-4011-BEB1-DD799F22D225}")
    // The adapter now serves p_Strings.
    virtual void ReferenceStrings(TAnsiStrings* p_Strings) = 0;
    // The list lets go of the adapter: it must not touch the list any more.
    virtual void ReleaseStrings() = 0;
};

class TAnsiStrings : public TPersistent {
    TAVRIX_CLASS(TAnsiStrings, TPersistent)
public:
    TAnsiStrings();
    ~TAnsiStrings() override;

    // --- items -------------------------------------------------------------------
    int32_t Count() const { return GetCount(); }
    QByteArray Strings(int32_t index) const { return Get(index); }
    void SetStrings(int32_t index, const QByteArray& s) { Put(index, s); }
    QByteArray operator[](int32_t index) const { return Get(index); }
    TObject* Objects(int32_t index) const { return GetObject(index); }
    void SetObjects(int32_t index, TObject* object) { PutObject(index, object); }
    int32_t Capacity() const { return GetCapacity(); }
    virtual void SetCapacity(int32_t newCapacity);

    virtual int32_t Add(const QByteArray& s);
    virtual int32_t AddObject(const QByteArray& s, TObject* object);
    void Append(const QByteArray& s);
    virtual void AddStrings(const TAnsiStrings& strings);
    virtual void Insert(int32_t index, const QByteArray& s) = 0;
    virtual void InsertObject(int32_t index, const QByteArray& s, TObject* object);
    virtual void Clear() = 0;
    virtual void Delete(int32_t index) = 0;
    virtual void Exchange(int32_t index1, int32_t index2);
    virtual void Move(int32_t curIndex, int32_t newIndex);

    virtual int32_t IndexOf(const QByteArray& s) const;
    virtual int32_t IndexOfName(const QByteArray& name) const;
    virtual int32_t IndexOfObject(const TObject* object) const;
    bool Equals(const TAnsiStrings& strings) const;

    void Assign(const TPersistent* source) override;
    void Assign(const TAnsiStrings& source) { Assign(static_cast<const TPersistent*>(&source)); }

    // --- whole text ----------------------------------------------------------------
    QByteArray Text() const { return GetTextStr(); }
    void SetText(const QByteArray& text) { SetTextStr(text); }
    QByteArray CommaText() const;
    void SetCommaText(const QByteArray& value);
    QByteArray DelimitedText() const;
    void SetDelimitedText(const QByteArray& value);

    // --- name=value lines -------------------------------------------------------------
    QByteArray Names(int32_t index) const;
    QByteArray Values(const QByteArray& name) const;
    void SetValues(const QByteArray& name, const QByteArray& value);
    QByteArray ValueFromIndex(int32_t index) const;
    void SetValueFromIndex(int32_t index, const QByteArray& value);
    QByteArray ExtractName(const QByteArray& s) const;

    // --- text settings ----------------------------------------------------------------
    char Delimiter() const;
    void SetDelimiter(char value);
    char QuoteChar() const;
    void SetQuoteChar(char value);
    char NameValueSeparator() const;
    void SetNameValueSeparator(char value);
    QByteArray LineBreak() const;
    void SetLineBreak(const QByteArray& value);
    bool StrictDelimiter() const;
    void SetStrictDelimiter(bool value);

    // --- files and streams (bytes as they are, no byte-order mark) ------------------------
    virtual void LoadFromFile(const QString& fileName);
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToFile(const QString& fileName) const;
    virtual void SaveToStream(TStream& stream) const;

    // --- updates ------------------------------------------------------------------------
    void BeginUpdate();
    void EndUpdate();
    int32_t UpdateCount() const { return FUpdateCount; }

    // --- adapter ------------------------------------------------------------------------
    // Optional (nil: none). Setting releases the adapter there was (ReleaseStrings), keeps
    // a reference to the new one and attaches it to this list (ReferenceStrings); the
    // destructor releases it.
    IAnsiStringsAdapter* StringsAdapter() const { return FAdapter.get(); }
    void SetStringsAdapter(IAnsiStringsAdapter* p_Adapter);

    // --- transfer to a Unicode list ---------------------------------------------------------
    // Within one update of p_WideStrings: every item decoded from Windows-1250 added
    // with its object.
    void AddPolishWideStringsTo(TStrings& p_WideStrings) const;
    // Within one update: clears p_WideStrings, copies the text settings, then
    // AddPolishWideStringsTo.
    void AssignPolishWideStringsTo(TStrings& p_WideStrings) const;
    // The item with the 1-based number; empty when out of range.
    QByteArray LiniaListy(int32_t p_NrLinii) const;

    // Locale comparison without regard to case (TAnsiStringList: by CaseSensitive).
    virtual int32_t CompareStrings(const QByteArray& s1, const QByteArray& s2) const;

    class const_iterator {
    public:
        const_iterator(const TAnsiStrings* list, int32_t index) : FList(list), FIndex(index) {}
        QByteArray operator*() const { return FList->Get(FIndex); }
        const_iterator& operator++() { ++FIndex; return *this; }
        bool operator!=(const const_iterator& other) const { return FIndex != other.FIndex; }
    private:
        const TAnsiStrings* FList;
        int32_t FIndex;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, Count()); }

protected:
    virtual QByteArray Get(int32_t index) const = 0;
    virtual int32_t GetCount() const = 0;
    virtual TObject* GetObject(int32_t index) const;
    virtual int32_t GetCapacity() const;
    virtual void Put(int32_t index, const QByteArray& s);
    virtual void PutObject(int32_t index, TObject* object);
    virtual QByteArray GetTextStr() const;
    virtual void SetTextStr(const QByteArray& value);
    virtual void SetUpdateState(bool updating);

    [[noreturn]] static void Error(const char* message, int32_t data);

private:
    // The algorithms shared by both string-list families (platform/rtl/string_list_impl.h).
    template <class Traits>
    friend struct StringsAlgorithms;

    enum DefinedBit : uint8_t {
        sdDelimiter = 1, sdQuoteChar = 2, sdNameValueSeparator = 4, sdLineBreak = 8, sdStrictDelimiter = 16
    };
    uint8_t FDefined = 0;
    char FDelimiter = ',';
    QByteArray FLineBreak;
    char FQuoteChar = '"';
    char FNameValueSeparator = '=';
    bool FStrictDelimiter = false;
    int32_t FUpdateCount = 0;
    IntfPtr<IAnsiStringsAdapter> FAdapter;
};

class TAnsiStringList;
using TAnsiStringListSortCompare = std::function<int32_t(TAnsiStringList& list, int32_t index1, int32_t index2)>;

class TAnsiStringList : public TAnsiStrings {
    TAVRIX_CLASS(TAnsiStringList, TAnsiStrings)
public:
    TAnsiStringList();
    ~TAnsiStringList() override;

    int32_t Add(const QByteArray& s) override;
    int32_t AddObject(const QByteArray& s, TObject* object) override;
    void Clear() override;
    void Delete(int32_t index) override;
    void Exchange(int32_t index1, int32_t index2) override;
    int32_t IndexOf(const QByteArray& s) const override;
    void Insert(int32_t index, const QByteArray& s) override;
    void InsertObject(int32_t index, const QByteArray& s, TObject* object) override;
    void SetCapacity(int32_t newCapacity) override;

    virtual bool Find(const QByteArray& s, int32_t& index) const;
    virtual void Sort();
    virtual void CustomSort(const TAnsiStringListSortCompare& compare);

    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    int32_t CompareStrings(const QByteArray& s1, const QByteArray& s2) const override;

protected:
    QByteArray Get(int32_t index) const override;
    int32_t GetCount() const override { return int32_t(FList.size()); }
    TObject* GetObject(int32_t index) const override;
    int32_t GetCapacity() const override { return FCapacity; }
    void Put(int32_t index, const QByteArray& s) override;
    void PutObject(int32_t index, TObject* object) override;
    void SetUpdateState(bool updating) override;

    virtual void Changed();
    virtual void Changing();
    virtual void InsertItem(int32_t index, const QByteArray& s, TObject* object);

private:
    // The algorithms shared by both string-list families (platform/rtl/string_list_impl.h).
    template <class Traits>
    friend struct StringListAlgorithms;

    struct TAnsiStringItem {
        QByteArray FString;
        TObject* FObject = nullptr;
    };

    std::vector<TAnsiStringItem> FList;
    int32_t FCapacity = 0;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
};
