#include "platform/rtl/string_list.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_compare.h"
#include "tests/support/test_paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList Items(const TStrings& list)
{
    QStringList out;
    for (const QString& s : list)
        out << s;
    return out;
}

// Comparisons follow a fixed locale, whatever the machine's.
class StringListTest : public ::testing::Test {
protected:
    void SetUp() override { SetUserDefaultLocaleName(QStringLiteral("pl_PL")); }
    void TearDown() override { SetUserDefaultLocaleName(QString()); }
};

template <typename F>
QString ListErrorOf(F&& f)
{
    try {
        f();
    } catch (const EListError& e) {
        return e.Message();
    }
    return QStringLiteral("<no EListError>");
}

TEST_F(StringListTest, AddInsertDeleteExchangeMove)
{
    TStringList list;
    EXPECT_EQ(list.Add(QStringLiteral("a")), 0);
    EXPECT_EQ(list.Add(QStringLiteral("b")), 1);
    list.Insert(0, QStringLiteral("c"));
    list.Append(QStringLiteral("d"));
    EXPECT_EQ(Items(list), (QStringList{"c", "a", "b", "d"}));
    list.Exchange(0, 3);
    EXPECT_EQ(Items(list), (QStringList{"d", "a", "b", "c"}));
    TObject* marker = IntToObject(7);
    list.SetObjects(1, marker);
    list.Move(1, 3);
    EXPECT_EQ(Items(list), (QStringList{"d", "b", "c", "a"}));
    EXPECT_EQ(ObjectToInt(list.Objects(3)), 7);
    list.Delete(0);
    EXPECT_EQ(Items(list), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(list.IndexOfObject(marker), 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("C")), 1);  // case-insensitive by default
    EXPECT_EQ(list.IndexOf(QStringLiteral("x")), -1);
}

TEST_F(StringListTest, BadIndicesRaiseListErrors)
{
    TStringList list;
    list.Add(QStringLiteral("a"));
    EXPECT_EQ(ListErrorOf([&] { list.Strings(1); }), QStringLiteral("List index out of bounds (1)"));
    EXPECT_EQ(ListErrorOf([&] { list.Delete(-1); }), QStringLiteral("List index out of bounds (-1)"));
    EXPECT_EQ(ListErrorOf([&] { list.Insert(2, QString()); }), QStringLiteral("List index out of bounds (2)"));
    EXPECT_EQ(ListErrorOf([&] { list.Exchange(0, 5); }), QStringLiteral("List index out of bounds (5)"));
    EXPECT_EQ(ListErrorOf([&] { list.SetObjects(3, nullptr); }), QStringLiteral("List index out of bounds (3)"));
    EXPECT_EQ(ListErrorOf([&] { list.InsertItem(3, QString(), nullptr); }),
              QStringLiteral("List index out of bounds (3)"));
}

struct DuplicatesCase {
    const char* name;
    TDuplicates duplicates;
    int count;       // after adding "b", "a", "B"
    bool raises;
};

void PrintTo(const DuplicatesCase& c, std::ostream* os) { *os << c.name; }

class SortedDuplicates : public StringListTest, public ::testing::WithParamInterface<DuplicatesCase> {};

TEST_P(SortedDuplicates, FollowDuplicatesSetting)
{
    const DuplicatesCase& c = GetParam();
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.duplicates);
    list.Add(QStringLiteral("b"));
    list.Add(QStringLiteral("a"));
    if (c.raises) {
        EXPECT_EQ(ListErrorOf([&] { list.Add(QStringLiteral("B")); }),
                  QStringLiteral("String list does not allow duplicates"));
    } else {
        const int32_t index = list.Add(QStringLiteral("B"));
        EXPECT_EQ(index, 1);
    }
    EXPECT_EQ(list.Count(), c.count);
    EXPECT_EQ(list[0], QStringLiteral("a"));
}

INSTANTIATE_TEST_SUITE_P(Modes, SortedDuplicates,
                         ::testing::Values(DuplicatesCase{"Ignore", dupIgnore, 2, false},
                                           DuplicatesCase{"Accept", dupAccept, 3, false},
                                           DuplicatesCase{"Error", dupError, 2, true}),
                         [](const ::testing::TestParamInfo<DuplicatesCase>& info) { return std::string(info.param.name); });

TEST_F(StringListTest, SortedListRefusesPositionedChanges)
{
    TStringList list;
    list.SetSorted(true);
    list.Add(QStringLiteral("b"));
    EXPECT_EQ(ListErrorOf([&] { list.Insert(0, QStringLiteral("a")); }),
              QStringLiteral("Operation not allowed on sorted list"));
    EXPECT_EQ(ListErrorOf([&] { list.SetStrings(0, QStringLiteral("a")); }),
              QStringLiteral("Operation not allowed on sorted list"));
    // The item insertion places the line where it is told, even out of order.
    list.InsertItem(1, QStringLiteral("a"), nullptr);
    EXPECT_EQ(Items(list), (QStringList{"b", "a"}));
}

TEST_F(StringListTest, SortingUsesTheLocaleOrder)
{
    TStringList list;
    for (const char* s : {"ż", "b", "ą", "z", "a", "ć", "C"})
        list.Add(QString::fromUtf8(s));
    list.SetSorted(true);
    EXPECT_EQ(Items(list), (QStringList{"a", "ą", "b", "C", "ć", "z", "ż"}));
    int32_t index = -1;
    EXPECT_TRUE(list.Find(QStringLiteral("c"), index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(list.Find(QStringLiteral("d"), index));
    EXPECT_EQ(index, 5);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Ą")), 1);
}

TEST_F(StringListTest, FindGivesTheFirstOfEqualLines)
{
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupAccept);
    for (const char* s : {"a", "b", "b", "b", "c"})
        list.Add(QString::fromLatin1(s));
    int32_t index = -1;
    ASSERT_TRUE(list.Find(QStringLiteral("b"), index));
    EXPECT_EQ(index, 1);
    list.Add(QStringLiteral("B"));
    EXPECT_EQ(list[1], QStringLiteral("B"));  // an equal line goes before the others
}

TEST_F(StringListTest, CaseSensitivityResortsASortedList)
{
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupAccept);
    list.Add(QStringLiteral("a"));
    list.Add(QStringLiteral("A"));
    EXPECT_EQ(Items(list), (QStringList{"A", "a"}));
    list.SetCaseSensitive(true);
    EXPECT_EQ(Items(list), (QStringList{"a", "A"}));  // lower case first in the locale
    int32_t index = -1;
    EXPECT_TRUE(list.Find(QStringLiteral("A"), index));
    EXPECT_EQ(index, 1);
}

TEST_F(StringListTest, CapacityGrowsLikeTheRuntimeLibrary)
{
    TStringList list;
    EXPECT_EQ(list.Capacity(), 0);
    QList<int32_t> seen;
    for (int i = 0; i < 100; ++i) {
        list.Add(QString::number(i));
        if (seen.isEmpty() || seen.back() != list.Capacity())
            seen << list.Capacity();
    }
    EXPECT_EQ(seen, (QList<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
    EXPECT_EQ(ListErrorOf([&] { list.SetCapacity(10); }), QStringLiteral("List capacity out of bounds (10)"));
    list.Clear();
    EXPECT_EQ(list.Capacity(), 0);
}

struct TextCase {
    const char* name;
    QString text;
    QStringList items;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextSplitting : public StringListTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextSplitting, SplitsAtCrLfOrCrLf)
{
    TStringList list;
    list.Add(QStringLiteral("old"));
    list.SetText(GetParam().text);
    EXPECT_EQ(Items(list), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextSplitting,
    ::testing::Values(TextCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, TextCase{"Lf", "a\nb", {"a", "b"}},
                      TextCase{"Cr", "a\rb\r", {"a", "b"}}, TextCase{"LfCrIsTwo", "a\n\rb", {"a", "", "b"}},
                      TextCase{"EmptyLines", "\r\n\r\nx", {"", "", "x"}}, TextCase{"Empty", "", {}},
                      TextCase{"NulEnds", QString::fromLatin1("a\nb\0c\nd", 7), {"a", "b"}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(StringListTest, TextJoinsWithTheLineBreak)
{
    TStringList list;
    list.SetText(QStringLiteral("a\nb"));
    EXPECT_EQ(list.Text(), QStringLiteral("a\r\nb\r\n"));
    list.SetLineBreak(QStringLiteral("|"));
    EXPECT_EQ(list.Text(), QStringLiteral("a|b|"));
    list.SetText(QStringLiteral("x|y\r\nz|"));
    EXPECT_EQ(Items(list), (QStringList{"x", "y\r\nz"}));
    TStringList empty;
    EXPECT_EQ(empty.Text(), QString());
}

struct DelimitedCase {
    const char* name;
    QChar delimiter;
    bool strict;
    QString text;
    QStringList items;
};

void PrintTo(const DelimitedCase& c, std::ostream* os) { *os << c.name; }

class DelimitedParsing : public StringListTest, public ::testing::WithParamInterface<DelimitedCase> {};

TEST_P(DelimitedParsing, SplitsLikeTheRuntimeLibrary)
{
    const DelimitedCase& c = GetParam();
    TStringList list;
    list.SetDelimiter(c.delimiter);
    list.SetStrictDelimiter(c.strict);
    list.SetDelimitedText(c.text);
    EXPECT_EQ(Items(list), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DelimitedParsing,
    ::testing::Values(
        DelimitedCase{"BlanksSplit", ';', false, "a;b c;\"d;e\"", {"a", "b", "c", "d;e"}},
        DelimitedCase{"StrictKeepsBlanks", ';', true, "a;b c;\"d;e\"", {"a", "b c", "d;e"}},
        DelimitedCase{"TrailingDelimiter", ',', false, "a,b,", {"a", "b", ""}},
        DelimitedCase{"LeadingBlanksSkipped", ',', false, "  a , b", {"a", "b"}},
        DelimitedCase{"DoubledQuotes", ',', false, "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        DelimitedCase{"UnclosedQuote", ',', false, "\"ab,c", {"ab,c"}},
        DelimitedCase{"EmptyBetween", ',', false, "a,,b", {"a", "", "b"}},
        DelimitedCase{"StrictTrailing", ';', true, "a; b;", {"a", " b", ""}}),
    [](const ::testing::TestParamInfo<DelimitedCase>& info) { return std::string(info.param.name); });

TEST_F(StringListTest, DelimitedAndCommaTextOutput)
{
    TStringList list;
    list.Add(QStringLiteral("a"));
    list.Add(QStringLiteral("b c"));
    EXPECT_EQ(list.CommaText(), QStringLiteral("a,\"b c\""));
    list.Add(QStringLiteral("q\"x"));
    list.Add(QString());
    EXPECT_EQ(list.CommaText(), QStringLiteral("a,\"b c\",\"q\"\"x\","));
    // CommaText leaves the delimiter and quote as they were.
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    list.CommaText();
    EXPECT_EQ(list.Delimiter(), QChar(';'));
    EXPECT_EQ(list.QuoteChar(), QChar('\''));
    list.SetStrictDelimiter(true);
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("a;b c;q\"x;"));

    TStringList single;
    single.Add(QString());
    EXPECT_EQ(single.CommaText(), QStringLiteral("\"\""));
    // Setting CommaText fixes the delimiter and quote for good.
    single.SetDelimiter(';');
    single.SetCommaText(QStringLiteral("x,y"));
    EXPECT_EQ(single.Delimiter(), QChar(','));
    EXPECT_EQ(Items(single), (QStringList{"x", "y"}));
}

TEST_F(StringListTest, NamesAndValues)
{
    TStringList list;
    list.SetText(QStringLiteral("a=1\nb=2=3\nplain\n=x"));
    EXPECT_EQ(list.Names(0), QStringLiteral("a"));
    EXPECT_EQ(list.Names(2), QString());
    EXPECT_EQ(list.Values(QStringLiteral("B")), QStringLiteral("2=3"));
    EXPECT_EQ(list.ValueFromIndex(1), QStringLiteral("2=3"));
    EXPECT_EQ(list.ValueFromIndex(2), QStringLiteral("lain"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("plain")), -1);
    list.SetValues(QStringLiteral("c"), QStringLiteral("4"));
    EXPECT_EQ(list[4], QStringLiteral("c=4"));
    list.SetValues(QStringLiteral("a"), QStringLiteral("9"));
    EXPECT_EQ(list[0], QStringLiteral("a=9"));
    list.SetValues(QStringLiteral("a"), QString());
    EXPECT_EQ(list.IndexOfName(QStringLiteral("a")), -1);
    list.SetValueFromIndex(0, QStringLiteral("7"));
    EXPECT_EQ(list[0], QStringLiteral("b=7"));
    list.SetNameValueSeparator(':');
    list.SetValues(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(list[list.Count() - 1], QStringLiteral("k:v"));
}

TEST_F(StringListTest, ChangeEventsRespectUpdates)
{
    TStringList list;
    int changing = 0, changed = 0;
    list.OnChanging = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changing;
    };
    list.OnChange = [&](TObject*) { ++changed; };
    list.Add(QStringLiteral("a"));
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add(QStringLiteral("b"));
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changed, 1);
    list.EndUpdate();
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    list.SetText(QStringLiteral("x\ny\nz"));
    EXPECT_EQ(changed, 3);
}

class TOther : public TPersistent {
    TAVRIX_CLASS(TOther, TPersistent)
};
TAVRIX_DEFINE_CLASS(TOther, "Tests")

TEST_F(StringListTest, AssignCopiesLinesObjectsAndSettings)
{
    TStringList source;
    source.SetDelimiter(';');
    source.SetLineBreak(QStringLiteral("\n"));
    source.AddObject(QStringLiteral("a"), IntToObject(3));
    source.Add(QStringLiteral("b"));
    TStringList dest;
    dest.Add(QStringLiteral("old"));
    dest.Assign(source);
    EXPECT_EQ(Items(dest), (QStringList{"a", "b"}));
    EXPECT_EQ(ObjectToInt(dest.Objects(0)), 3);
    EXPECT_EQ(dest.Delimiter(), QChar(';'));
    EXPECT_EQ(dest.Text(), QStringLiteral("a\nb\n"));
    EXPECT_TRUE(dest.Equals(source));
    dest.SetStrings(1, QStringLiteral("B"));
    EXPECT_FALSE(dest.Equals(source));

    TOther other;
    try {
        dest.Assign(&other);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TOther to a TStringList"));
    }
}

TEST_F(StringListTest, FilesUseTheCodePageAndByteOrderMarks)
{
    auto dir = testsupport::ScratchDir();
    const QString ansiFile = dir->filePath(QStringLiteral("ansi.txt"));
    TStringList list;
    list.Add(QStringLiteral("zażółć"));
    list.Add(QStringLiteral("x"));
    list.SaveToFile(ansiFile);
    QFile f(ansiFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("za\xBF\xF3\xB3\xE6\r\nx\r\n"));
    f.close();

    TStringList loaded;
    loaded.LoadFromFile(ansiFile);
    EXPECT_EQ(Items(loaded), Items(list));

    const QString utf8File = dir->filePath(QStringLiteral("utf8.txt"));
    QFile u(utf8File);
    ASSERT_TRUE(u.open(QIODevice::WriteOnly));
    u.write("\xEF\xBB\xBF\xC4\x85\n");
    u.close();
    loaded.LoadFromFile(utf8File);
    EXPECT_EQ(Items(loaded), (QStringList{"ą"}));
    // The encoding read is the one written back, mark included.
    loaded.SaveToFile(utf8File);
    ASSERT_TRUE(u.open(QIODevice::ReadOnly));
    EXPECT_EQ(u.readAll(), QByteArray("\xEF\xBB\xBF\xC4\x85\r\n"));
    u.close();

    EXPECT_THROW(loaded.LoadFromFile(dir->filePath(QStringLiteral("missing.txt"))), EFOpenError);
    EXPECT_THROW(loaded.SaveToFile(dir->filePath(QStringLiteral("no/such/dir.txt"))), EFCreateError);
}

TEST_F(StringListTest, ObjectSlotsHoldNumbersAndPointers)
{
    TStringList list;
    int value = 0;
    list.AddObject(QStringLiteral("n"), IntToObject(-12));
    list.AddObject(QStringLiteral("p"), PointerToObject(&value));
    EXPECT_EQ(ObjectToInt(list.Objects(0)), -12);
    EXPECT_EQ(ObjectToPointer(list.Objects(1)), &value);
}

}  // namespace
