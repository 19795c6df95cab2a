/*
 * Tests for TAnsiStringList, the 8-bit string list. They cover splitting and joining delimited
 * text with and without a strict delimiter, sorted lists with their duplicate and index errors,
 * text, names and values, capacity growth under BeginUpdate, and files that keep their bytes
 * unchanged. Further tests cover Assign, copying into wide TStringList lists, and how the list
 * attaches, releases and holds its IAnsiStringsAdapter. Each test starts and ends with the same
 * user default locale, because sorting and lookups compare by locale.
 */
#include "foundation/ansi_string_list.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_compare.h"
#include "tests/support/test_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "platform/os/locale_compare.h"

#include <gtest/gtest.h>

namespace {

// Copies the items into a QList so that EXPECT_EQ compares the whole list and prints both lists
// when they differ.
QList<QByteArray> Items(const TAnsiStrings& list)
{
    QList<QByteArray> out;
    for (const QByteArray& s : list)
        out << s;
    return out;
}

class AnsiStringListTest : public ::testing::Test {
protected:
    // TearDown sets the same value again, so a test that changes the locale leaves nothing behind
    // for the next one.
    void SetUp() override { SetUserDefaultLcid(0x0415); }
    void TearDown() override { SetUserDefaultLcid(0x0415); }
};

struct DelimitedCase {
    const char* name;
    char delimiter;
    bool strict;
    QByteArray text;
    QList<QByteArray> items;
};
// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const DelimitedCase& c, std::ostream* os) { *os << c.name; }

class AnsiDelimited : public AnsiStringListTest, public ::testing::WithParamInterface<DelimitedCase> {};

TEST_P(AnsiDelimited, Splits)
{
    const DelimitedCase& c = GetParam();
    TAnsiStringList list;
    // The stale "old" item appears in no expected list, which shows that SetDelimitedText replaces
    // the contents instead of appending.
    list.Add("old");
    list.SetDelimiter(c.delimiter);
    list.SetStrictDelimiter(c.strict);
    list.SetDelimitedText(c.text);
    EXPECT_EQ(Items(list), c.items);
}

// Non-strict: the space in "b c" splits it too, and the quoted "d;e" stays one item with its
// quotes removed. Strict: only ';' splits. A trailing delimiter adds an empty last item. The blank
// after "; " makes no empty item. Bytes above 0x7F are not taken for blanks.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnsiDelimited,
    ::testing::Values(DelimitedCase{"BlanksSplit", ';', false, "a;b c;\"d;e\"", {"a", "b", "c", "d;e"}},
                      DelimitedCase{"Strict", ';', true, "a;b c;\"d;e\"", {"a", "b c", "d;e"}},
                      DelimitedCase{"EndsWithDelimiter", ';', false, "x;y;", {"x", "y", ""}},
                      DelimitedCase{"Recipients", ';', false, "jan@a.pl; ewa@b.pl", {"jan@a.pl", "ewa@b.pl"}},
                      DelimitedCase{"HighBytesAreNotBlanks", ',', false, "\xB9\xA0x,y", {"\xB9\xA0x", "y"}}),
    [](const ::testing::TestParamInfo<DelimitedCase>& info) { return std::string(info.param.name); });

// An item with a space is quoted unless the delimiter is strict. A single empty item is written as
// a quoted pair, so it does not come out as empty text.
TEST_F(AnsiStringListTest, CommaTextQuotesWhatNeedsIt)
{
    TAnsiStringList list;
    list.Add("a");
    list.Add("b c");
    EXPECT_EQ(list.CommaText(), QByteArray("a,\"b c\""));
    list.SetStrictDelimiter(true);
    EXPECT_EQ(list.CommaText(), QByteArray("a,b c"));
    TAnsiStringList single;
    single.Add("");
    EXPECT_EQ(single.DelimitedText(), QByteArray("\"\""));
}

TEST_F(AnsiStringListTest, LiniaListy)
{
    TAnsiStringList list;
    list.Add("only");
    // With one item, index 1 returns it, while 0 and 2 give empty text instead of raising.
    EXPECT_EQ(list.LiniaListy(1), QByteArray("only"));
    EXPECT_TRUE(list.LiniaListy(0).isEmpty());
    EXPECT_TRUE(list.LiniaListy(2).isEmpty());
}

TEST_F(AnsiStringListTest, AssignPolishWideStringsTo)
{
    TAnsiStringList list;
    list.SetDelimiter(';');
    list.SetNameValueSeparator(':');
    list.AddObject("\xB9", IntToObject(1));
    list.Add("\x9C");
    TStringList wide;
    wide.Add(QStringLiteral("old"));
    int changes = 0;
    wide.OnChange = [&](TObject*) { ++changes; };
    // The wide list's old item is replaced and OnChange fires once. Objects, the delimiter and the
    // name-value separator come across too; the Add variant appends, so 2 + 2 = 4 items.
    list.AssignPolishWideStringsTo(wide);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(wide.Count(), 2);
    EXPECT_EQ(wide[0], QStringLiteral("ą"));
    EXPECT_EQ(wide[1], QStringLiteral("ś"));
    EXPECT_EQ(ObjectToInt(wide.Objects(0)), 1);
    EXPECT_EQ(wide.Delimiter(), QChar(';'));
    EXPECT_EQ(wide.NameValueSeparator(), QChar(':'));
    list.AddPolishWideStringsTo(wide);
    EXPECT_EQ(wide.Count(), 4);
}

TEST_F(AnsiStringListTest, SortedDuplicatesAndErrors)
{
    TAnsiStringList list;
    list.SetSorted(true);
    list.Add("b");
    list.Add("a");
    // The default duplicate setting drops the second "b" silently. Under dupError, "B" counts as a
    // duplicate too, so the comparison ignores case.
    list.Add("b");
    EXPECT_EQ(Items(list), (QList<QByteArray>{"a", "b"}));
    list.SetDuplicates(dupError);
    try {
        list.Add("B");
        FAIL() << "no exception";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("String list does not allow duplicates"));
    }
    try {
        // Insert at a position is refused on any sorted list, whether or not the item would fit
        // there.
        list.Insert(0, "c");
        FAIL() << "no exception";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Operation not allowed on sorted list"));
    }
    try {
        list.Delete(7);
        FAIL() << "no exception";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (7)"));
    }
    // Polish letters sort in the locale order of their Windows-1250 text.
    TAnsiStringList polish;
    for (const char* s : {"z", "\xB9", "b", "a"})
        polish.Add(s);
    polish.Sort();
    EXPECT_EQ(Items(polish), (QList<QByteArray>{"a", "\xB9", "b", "z"}));
    EXPECT_EQ(polish.IndexOf("B"), 2);
}

TEST_F(AnsiStringListTest, TextNamesAndValues)
{
    TAnsiStringList list;
    // Lines may end in CRLF, CR alone or LF; Text writes CRLF after every item, the last one
    // included. Values finds "b" from "B". The item "c" has no '=', so both its name and its value
    // are empty. Setting an empty value deletes the item, which leaves 2 items.
    list.SetText("a=1\r\nb=2\rc\n");
    EXPECT_EQ(Items(list), (QList<QByteArray>{"a=1", "b=2", "c"}));
    EXPECT_EQ(list.Text(), QByteArray("a=1\r\nb=2\r\nc\r\n"));
    EXPECT_EQ(list.Values("B"), QByteArray("2"));
    EXPECT_EQ(list.Names(2), QByteArray());
    EXPECT_EQ(list.ValueFromIndex(2), QByteArray(""));
    list.SetValues("a", "");
    EXPECT_EQ(list.Count(), 2);
    list.SetLineBreak(";");
    EXPECT_EQ(list.Text(), QByteArray("b=2;c;"));
}

TEST_F(AnsiStringListTest, CapacityGrowthAndChangeEvents)
{
    TAnsiStringList list;
    int changed = 0;
    list.OnChange = [&](TObject*) { ++changed; };
    QList<int32_t> seen;
    list.BeginUpdate();
    // BeginUpdate holds OnChange back, so the 80 adds give a single notification at EndUpdate.
    for (int i = 0; i < 80; ++i) {
        list.Add(QByteArray::number(i));
        if (seen.isEmpty() || seen.back() != list.Capacity())
            seen << list.Capacity();
    }
    list.EndUpdate();
    EXPECT_EQ(changed, 1);
    // The capacity grows by 4 up to 12, then by 16 up to 76, and then by a quarter: 76 / 4 = 19,
    // which gives 95 on the 77th add.
    EXPECT_EQ(seen, (QList<int32_t>{4, 8, 12, 28, 44, 60, 76, 95}));
    list.Exchange(0, 79);
    EXPECT_EQ(list[0], QByteArray("79"));
    list.Move(0, 1);
    EXPECT_EQ(list[1], QByteArray("79"));
    // A capacity below the current count of 80 raises instead of dropping items.
    EXPECT_THROW(list.SetCapacity(3), EListError);
}

TEST_F(AnsiStringListTest, FilesHoldTheBytesAsTheyAre)
{
    auto dir = testsupport::ScratchDir();
    const QString file = dir->filePath(QStringLiteral("list.txt"));
    TAnsiStringList list;
    // The three leading bytes are item data: on load they must stay part of the first item, and
    // Equals checks that they do.
    list.Add("\xEF\xBB\xBFza\xBF\xF3\xB3\xE6");
    list.Add("x");
    list.SaveToFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBFza\xBF\xF3\xB3\xE6\r\nx\r\n"));
    TAnsiStringList loaded;
    loaded.LoadFromFile(file);
    EXPECT_TRUE(loaded.Equals(list));
    EXPECT_THROW(loaded.LoadFromFile(dir->filePath(QStringLiteral("none"))), EFOpenError);
}

TEST_F(AnsiStringListTest, AssignCopiesSettingsAndRefusesOtherSources)
{
    TAnsiStringList source;
    source.SetQuoteChar('\'');
    source.Add("a b");
    TAnsiStringList dest;
    dest.Assign(source);
    // Assign copies the quote character as well, so the copy quotes "a b" with '.
    EXPECT_EQ(dest.DelimitedText(), QByteArray("'a b'"));
    TStringList other;
    // Only another 8-bit list can be assigned here; a wide list raises EConvertError.
    EXPECT_THROW(dest.Assign(&other), EConvertError);
}

// What a client that works with wide-string lists hangs on an 8-bit list: on being
// attached it takes the list's items as a wide list; every call is logged.
class TAdapterNaWide : public TInterfacedObject, public IAnsiStringsAdapter {
public:
    TAdapterNaWide(QStringList* p_Dziennik, const QString& p_Nazwa, bool* p_Zwolniony = nullptr)
        : FDziennik(p_Dziennik), FNazwa(p_Nazwa), FZwolniony(p_Zwolniony)
    {
    }
    ~TAdapterNaWide() override
    {
        if (FZwolniony)
            *FZwolniony = true;
    }
    int32_t QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaceOf<TAdapterNaWide, IAnsiStringsAdapter>(this, iid, obj);
    }
    // Logs the attach, keeps the list pointer that the tests check, and copies the items into
    // Wide.
    void ReferenceStrings(TAnsiStrings* p_Strings) override
    {
        FDziennik->append(FNazwa + QStringLiteral(" attached"));
        Lista = p_Strings;
        p_Strings->AssignPolishWideStringsTo(Wide);
    }
    void ReleaseStrings() override
    {
        FDziennik->append(FNazwa + QStringLiteral(" released"));
        Lista = nullptr;
    }

    TAnsiStrings* Lista = nullptr;
    TStringList Wide;

private:
    QStringList* FDziennik;
    QString FNazwa;
    bool* FZwolniony;
};

TEST_F(AnsiStringListTest, AdapterIsAttachedAndReleasedByTheList)
{
    QStringList dziennik;
    TAnsiStringList list;
    list.Add("\xB9");
    IntfPtr<TAdapterNaWide> a(new TAdapterNaWide(&dziennik, QStringLiteral("A")));
    IntfPtr<TAdapterNaWide> b(new TAdapterNaWide(&dziennik, QStringLiteral("B")));
    EXPECT_EQ(list.StringsAdapter(), nullptr);

    list.SetStringsAdapter(a.get());
    EXPECT_EQ(list.StringsAdapter(), a.get());
    EXPECT_EQ(a->Lista, &list);
    ASSERT_EQ(a->Wide.Count(), 1);
    EXPECT_EQ(a->Wide[0], QStringLiteral("ą"));

    // Another adapter takes the place: the first is released before the second is attached.
    list.SetStringsAdapter(b.get());
    EXPECT_EQ(a->Lista, nullptr);
    EXPECT_EQ(b->Lista, &list);
    list.SetStringsAdapter(nullptr);
    EXPECT_EQ(b->Lista, nullptr);
    EXPECT_EQ(list.StringsAdapter(), nullptr);
    // The log shows the full order: the old adapter is released before the new one is attached,
    // and passing nullptr releases the current one.
    EXPECT_EQ(dziennik, QStringList({QStringLiteral("A attached"), QStringLiteral("A released"),
                                     QStringLiteral("B attached"), QStringLiteral("B released")}));
}

TEST_F(AnsiStringListTest, ListHoldsItsAdapterUntilItGoes)
{
    QStringList dziennik;
    bool zwolniony = false;
    auto list = std::make_unique<TAnsiStringList>();
    {
        // Given by its interface, found by the adapter's identifier, as a client would.
        IntfPtr<IInterface> obiekt(static_cast<IAnsiStringsAdapter*>(
            new TAdapterNaWide(&dziennik, QStringLiteral("A"), &zwolniony)));
        IntfPtr<IAnsiStringsAdapter> adapter;
        // Supports reaches the interface through QueryInterface. The IID check pins the exact
        // identifier that clients look the adapter up by.
        ASSERT_TRUE(Supports(obiekt.get(), adapter));
        EXPECT_EQ(IAnsiStringsAdapter::IID().ToString(), QStringLiteral("{AFE414C6-0EAA-4011-BEB1-DD799F22D225}"));
        list->SetStringsAdapter(adapter.get());
    }
    // The list's reference keeps the adapter alive; the list's end releases and frees it.
    EXPECT_FALSE(zwolniony);
    list.reset();
    EXPECT_EQ(dziennik, QStringList({QStringLiteral("A attached"), QStringLiteral("A released")}));
    // zwolniony becomes true only in the destructor, which shows that the list's reference was the
    // last one.
    EXPECT_TRUE(zwolniony);
}

}  // namespace
