#include "foundation/text_utilities.h"

#include "foundation/constant_tables.h"
#include "foundation/translated_texts.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_compare.h"
#include "platform/rtl/main_thread.h"
#include "platform/rtl/string_list.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <thread>

namespace {

QStringList Items(const TStrings& list)
{
    QStringList out;
    for (const QString& s : list)
        out << s;
    return out;
}

class LocaleFixture : public ::testing::Test {
protected:
    void SetUp() override { SetUserDefaultLocaleName(QStringLiteral("pl_PL")); }
    void TearDown() override { SetUserDefaultLocaleName(QString()); }
};

// --- arrays and choices -------------------------------------------------------------------

TEST(Arrays, SearchesAndChoices)
{
    const QString names[] = {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("alpha")};
    EXPECT_TRUE(IsTextInArray(QStringLiteral("ALPHA"), names, 2, true));
    EXPECT_FALSE(IsTextInArray(QStringLiteral("ALPHA"), names, 2, false));
    EXPECT_FALSE(IsTextInArray(QStringLiteral("Alpha"), names, -1, false));
    EXPECT_EQ(LastIndexOfText(QStringLiteral("alpha"), names, 2, true), 2);
    EXPECT_EQ(LastIndexOfText(QStringLiteral("Alpha"), names, 2, false), 0);
    EXPECT_EQ(LastIndexOfText(QStringLiteral("alpha"), names, 1, false), -1);
    // ASCII folding only.
    const QString polish[] = {QStringLiteral("ą")};
    EXPECT_FALSE(IsTextInArray(QStringLiteral("Ą"), polish, 0, true));
    const uint32_t numbers[] = {5, 4000000000u};
    EXPECT_TRUE(CardinalInArray(4000000000u, numbers, 1));
    EXPECT_FALSE(CardinalInArray(4000000000u, numbers, 0));
    EXPECT_EQ(IfThenStr(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(IfThenAnsi(false, "a", "b"), QByteArray("b"));
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
    EXPECT_TRUE(IsSubstringOf(QStringLiteral("lph"), QStringLiteral("Alpha")));
    EXPECT_FALSE(IsSubstringOf(QStringLiteral("LPH"), QStringLiteral("Alpha")));
}

TEST(MainThread, RecordedAtStartAndSettable)
{
    EXPECT_TRUE(IsMainThread());
    bool inWorker = true;
    std::thread([&] { inWorker = IsMainThread(); }).join();
    EXPECT_FALSE(inWorker);
    const std::thread::id original = MainThreadID();
    std::thread([&] {
        SetMainThreadID(std::this_thread::get_id());
        inWorker = IsMainThread();
    }).join();
    EXPECT_TRUE(inWorker);
    EXPECT_FALSE(IsMainThread());
    SetMainThreadID(original);
}

// --- string-list helpers -------------------------------------------------------------------------

TEST_F(LocaleFixture, PrepareSortedListAndDoInsert)
{
    TStringList list;
    list.Add(QStringLiteral("x"));
    PrepareSortedList(list, false);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(list.Duplicates(), dupIgnore);
    list.Add(QStringLiteral("b"));
    list.Add(QStringLiteral("B"));
    list.Add(QStringLiteral("a"));
    EXPECT_EQ(Items(list), (QStringList{"a", "b"}));
    // The position holds even though the list is sorted.
    DoInsert(list, 0, QStringLiteral("z"));
    DoInsertObject(list, 3, QStringLiteral("c"), IntToObject(9));
    EXPECT_EQ(Items(list), (QStringList{"z", "a", "b", "c"}));
    EXPECT_EQ(ObjectToInt(list.Objects(3)), 9);
    EXPECT_THROW(DoInsert(list, 9, QStringLiteral("q")), EListError);
}

class Counted : public TObject {
public:
    explicit Counted(int& frees) : FFrees(frees) {}
    ~Counted() override { ++FFrees; }
private:
    int& FFrees;
};

TEST(StringListHelpers, ClearWithObjectsFreesEveryObject)
{
    int frees = 0;
    TStringList list;
    list.AddObject(QStringLiteral("a"), new Counted(frees));
    list.Add(QStringLiteral("no object"));
    list.AddObject(QStringLiteral("b"), new Counted(frees));
    ClearWithObjects(list);
    EXPECT_EQ(frees, 2);
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringListHelpers, AssignAndRemoveAll)
{
    TStringList source;
    source.AddObject(QStringLiteral("a"), IntToObject(1));
    source.Add(QStringLiteral("b"));
    TStringList list;
    list.Add(QStringLiteral("old"));
    AssignStrings(list, source);
    EXPECT_EQ(Items(list), (QStringList{"a", "b"}));
    EXPECT_EQ(ObjectToInt(list.Objects(0)), 1);
    int deletes = 0;
    list.OnChange = [&](TObject*) { ++deletes; };
    RemoveAllStrings(list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(deletes, 2);  // one by one
}

struct RemoveCase {
    const char* name;
    QStringList lines;
    bool trimmed;
    bool lastOnly;
    QStringList expected;
    bool changed;
};
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class RemoveEmpty : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveEmpty, RemovesEmptyOrBlankLines)
{
    const RemoveCase& c = GetParam();
    TStringList list;
    for (const QString& s : c.lines)
        list.Add(s);
    const bool changed = c.lastOnly ? RemoveLastEmptyStrings(list, c.trimmed) : RemoveEmptyStrings(list, c.trimmed);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(Items(list), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveEmpty,
    ::testing::Values(RemoveCase{"LastEmpty", {"a", "", "b", "", ""}, false, true, {"a", "", "b"}, true},
                      RemoveCase{"LastStopsAtBlank", {"a", " ", ""}, false, true, {"a", " "}, true},
                      RemoveCase{"LastTrimmed", {"a", " ", "\t"}, true, true, {"a"}, true},
                      RemoveCase{"LastNothing", {"a"}, false, true, {"a"}, false},
                      RemoveCase{"AllEmpty", {"", "a", "", " ", "b"}, false, false, {"a", " ", "b"}, true},
                      RemoveCase{"AllTrimmed", {"", "a", " ", "b"}, true, false, {"a", "b"}, true},
                      RemoveCase{"AllNothing", {"a"}, true, false, {"a"}, false}),
    [](const ::testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

TEST(StringListHelpers, LinesAtTheEnd)
{
    TStringList list;
    EXPECT_EQ(LastLine(list), QString());
    EXPECT_EQ(ExtractLastLine(list), QString());
    DeleteLastLine(list);
    list.SetText(QStringLiteral("a\nb\nA\nc"));
    EXPECT_EQ(LastLine(list), QStringLiteral("c"));
    EXPECT_EQ(ExtractLastLine(list), QStringLiteral("c"));
    DeleteLastLine(list);
    EXPECT_EQ(Items(list), (QStringList{"a", "b"}));
    list.Add(QStringLiteral("a"));
    list.Add(QStringLiteral("A"));
    EXPECT_TRUE(DeleteString(list, QStringLiteral("a")));
    EXPECT_EQ(Items(list), (QStringList{"b", "A"}));
    EXPECT_FALSE(DeleteString(list, QStringLiteral("x")));
    EXPECT_EQ(LineByNumber(list, 1), QStringLiteral("b"));
    EXPECT_EQ(LineByNumber(list, 0), QString());
    EXPECT_EQ(LineByNumber(list, 3), QString());
}

TEST_F(LocaleFixture, TrimAllStringsKeepsASortedListSorted)
{
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupAccept);
    for (const char* s : {" c", "b ", "a", "", "  "})
        list.Add(QString::fromLatin1(s));
    TrimAllStrings(list);
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(Items(list), (QStringList{"", "", "a", "b", "c"}));
}

TEST(StringListHelpers, AddWideStringsForEachAndDoWhile)
{
    TStringList source;
    source.AddObject(QStringLiteral("x"), IntToObject(4));
    source.Add(QStringLiteral("y"));
    TStringList list;
    list.Add(QStringLiteral("old"));
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    TStrings& same = AddWideStrings(list, source);
    EXPECT_EQ(&same, &list);
    EXPECT_EQ(changes, 1);  // one update
    EXPECT_EQ(Items(list), (QStringList{"x", "y"}));
    EXPECT_EQ(ObjectToInt(list.Objects(0)), 4);

    QStringList seen;
    ForEach(list, [&](const QString& s) { seen << s; });
    ForEach(list, [&](const QString& s, int32_t i) { seen << s + QString::number(i); });
    EXPECT_EQ(seen, (QStringList{"x", "y", "x0", "y1"}));
    int calls = 0;
    EXPECT_FALSE(DoWhile(list, [&](const QString& s) { ++calls; return s != QLatin1String("x"); }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(DoWhile(list, [](const QString&) { return true; }));
}

TEST_F(LocaleFixture, SortStringsAndFindString)
{
    TStringList list;
    for (const char* s : {"ż", "B", "ą", "a", "c", "b", "A"})
        list.Add(QString::fromUtf8(s));
    SortStrings(list, true);
    EXPECT_EQ(Items(list), (QStringList{"a", "A", "ą", "b", "B", "c", "ż"}));
    int32_t index = -1;
    EXPECT_TRUE(FindString(list, QStringLiteral("B"), index, true));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(FindString(list, QStringLiteral("d"), index, true));
    EXPECT_EQ(index, 6);
    SortStrings(list, false);
    EXPECT_TRUE(FindString(list, QStringLiteral("b"), index, false));
    EXPECT_EQ(index, 3);  // the first of b and B
    TStringList empty;
    SortStrings(empty, false);
    EXPECT_FALSE(FindString(empty, QStringLiteral("a"), index, false));
    EXPECT_EQ(index, 0);
}

TEST(StringListHelpers, TextLength)
{
    TStringList list;
    EXPECT_EQ(TextLength(list), 0);
    list.Add(QStringLiteral("ab"));
    list.Add(QStringLiteral("c"));
    EXPECT_EQ(TextLength(list), 7);
    list.SetLineBreak(QStringLiteral("\n"));
    EXPECT_EQ(TextLength(list), 5);
}

// --- other text functions ---------------------------------------------------------------------------

struct ReplaceCase {
    const char* name;
    QString text, oldText, newText, expected;
};
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, Replaces)
{
    const ReplaceCase& c = GetParam();
    QString result;
    ReplaceAll(c.text, c.oldText, c.newText, result);
    EXPECT_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    ::testing::Values(ReplaceCase{"NotRescanned", "aaa", "aa", "b", "ba"},
                      ReplaceCase{"OneCharacter", "abc", "b", "x", "axc"},
                      ReplaceCase{"Growing", "a.b.c", ".", "::", "a::b::c"},
                      ReplaceCase{"CaseSensitive", "Ab ab", "ab", "X", "Ab X"},
                      ReplaceCase{"Absent", "abc", "zz", "y", "abc"}, ReplaceCase{"EmptyOld", "abc", "", "y", "abc"},
                      ReplaceCase{"ToEmpty", "%LANGID%x%LANGID%", "%LANGID%", "", "x"}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

struct StartsCase {
    const char* name;
    QString text, prefix;
    bool ignoreCase, fastFolding, skipBlanks, expected;
};
void PrintTo(const StartsCase& c, std::ostream* os) { *os << c.name; }

class StartsTextExTest : public ::testing::TestWithParam<StartsCase> {};

TEST_P(StartsTextExTest, Matches)
{
    const StartsCase& c = GetParam();
    EXPECT_EQ(StartsTextEx(c.text, c.prefix, c.ignoreCase, c.fastFolding, c.skipBlanks), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartsTextExTest,
    ::testing::Values(StartsCase{"SkipBlanksFastFold", "  ABCdef", "abc", true, true, true, true},
                      StartsCase{"NoSkip", "  ABC", "abc", true, true, false, false},
                      StartsCase{"BlanksOnlyLikeEmpty", "   ", "a", true, true, true, false},
                      StartsCase{"BlanksOnlyEmptyPrefix", "   ", "", false, false, true, true},
                      StartsCase{"EmptyTextEmptyPrefix", "", "", false, false, false, true},
                      StartsCase{"EmptyText", "", "a", true, false, false, false},
                      StartsCase{"EmptyPrefix", "abc", "", false, false, false, true},
                      StartsCase{"CaseSensitive", "Abc", "abc", false, false, false, false},
                      StartsCase{"CaseSensitiveMatch", "abc", "ab", false, false, false, true},
                      StartsCase{"TooShort", "ab", "abc", false, false, false, false},
                      StartsCase{"TooShortFolded", "ab", "ABC", true, true, false, false},
                      StartsCase{"PlatformFolding", "Żółw", "żÓ", true, false, false, true},
                      StartsCase{"FastFoldingPolish", "Żółw", "żÓ", true, true, false, true}),
    [](const ::testing::TestParamInfo<StartsCase>& info) { return std::string(info.param.name); });

struct FieldCase {
    const char* name;
    QByteArray bytes;
    int32_t first, last;
    char delimiter;
    bool cut;
    QString expected;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class GetDelimitedFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GetDelimitedFieldTest, Extracts)
{
    const FieldCase& c = GetParam();
    QString text = QStringLiteral("old");
    GetDelimitedField(c.bytes, c.first, c.last, text, c.delimiter, c.cut);
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetDelimitedFieldTest,
    ::testing::Values(FieldCase{"Second", "a.b.c", 2, -1, '.', false, "b"},
                      FieldCase{"MissingField", "a.b", 3, -1, '.', false, ""},
                      FieldCase{"QuotedKeepsDelimiters", "x.\"p.q\".y", 2, -1, '.', false, "\"p.q\""},
                      FieldCase{"Range", "a;b;c", 1, 2, ';', false, "a;b"},
                      FieldCase{"CutBracket", "name[x]", 1, -1, '.', true, "name"},
                      FieldCase{"CutNothing", "name", 1, -1, '.', true, "name"},
                      FieldCase{"NoCutWithoutFlag", "name[x]", 1, -1, '.', false, "name[x]"},
                      FieldCase{"Windows1250", "\xB9.\x9C", 2, -1, '.', false, "ś"},
                      FieldCase{"LastBeyondEnd", "a.b", 1, 5, '.', false, "a.b"},
                      FieldCase{"EmptyLastField", "a.", 2, -1, '.', false, ""}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

struct CollapseCase {
    const char* name;
    QString text;
    bool crOnly;
    QString expected;
};
void PrintTo(const CollapseCase& c, std::ostream* os) { *os << c.name; }

class CollapseWhitespaceTest : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(CollapseWhitespaceTest, MakesOneLine)
{
    const CollapseCase& c = GetParam();
    QString result;
    CollapseWhitespace(c.text, c.crOnly, result);
    EXPECT_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollapseWhitespaceTest,
    ::testing::Values(CollapseCase{"Default", " a \t\r\n b ", false, "a b"},
                      CollapseCase{"LfRemovedJoins", "a\nb", false, "ab"},
                      CollapseCase{"CrOnly", "\ra \t b\r\n\rc\r", true, "a \t b c"},
                      CollapseCase{"Unchanged", "a b", false, "a b"}, CollapseCase{"Blank", " \t ", false, ""}),
    [](const ::testing::TestParamInfo<CollapseCase>& info) { return std::string(info.param.name); });

TEST(CollapseWhitespace, UnchangedTextIsTheSameText)
{
    const QString text = QString::fromLatin1("one line");
    QString result;
    CollapseWhitespace(text, false, result);
    EXPECT_EQ(result.constData(), text.constData());
}

struct XmlRefCase {
    const char* name;
    QByteArray text, expected;
    bool dropped;
};
void PrintTo(const XmlRefCase& c, std::ostream* os) { *os << c.name; }

class RemoveInvalidXmlCharRefsTest : public ::testing::TestWithParam<XmlRefCase> {};

TEST_P(RemoveInvalidXmlCharRefsTest, DropsForbiddenReferences)
{
    const XmlRefCase& c = GetParam();
    QByteArray text = c.text;
    EXPECT_EQ(RemoveInvalidXmlCharRefs(text), c.dropped);
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveInvalidXmlCharRefsTest,
    ::testing::Values(XmlRefCase{"DropsOneKeepsTab", "a&#1;b&#x9;c", "ab&#x9;c", true},
                      XmlRefCase{"NoAmpersand", "plain", "plain", false},
                      XmlRefCase{"EntityKept", "&amp;&lt;", "&amp;&lt;", false},
                      XmlRefCase{"HexUpperDigits", "&#x1F;&#x1f;&#x20;", "&#x20;", true},
                      XmlRefCase{"KeepsCrLf", "&#10;&#13;&#11;&#12;", "&#10;&#13;", true},
                      XmlRefCase{"AmpersandAtEnd", "x&", "x&", false},
                      XmlRefCase{"Utf8Kept", "\xC4\x85&#0;\xC4\x85", "\xC4\x85\xC4\x85", true}),
    [](const ::testing::TestParamInfo<XmlRefCase>& info) { return std::string(info.param.name); });

TEST(RemoveInvalidXmlCharRefs, MalformedReferencesRaise)
{
    for (const char* bad : {"&#1a;", "&#X1;", "&#;", "&#12", "&#x;", "&#"}) {
        QByteArray text(bad);
        try {
            RemoveInvalidXmlCharRefs(text);
            ADD_FAILURE() << bad;
        } catch (const ERangeError&) {
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("błędna treść XML")) << bad;
        }
    }
    QByteArray big("&#65536;");
    EXPECT_THROW(RemoveInvalidXmlCharRefs(big), ERangeError);
    QByteArray limit("&#xFFFF;");
    EXPECT_FALSE(RemoveInvalidXmlCharRefs(limit));
}

TEST(IsValidFileName, CharactersAndDeviceNames)
{
    const struct {
        const char* name;
        bool valid;
    } cases[] = {{"lpt1", false}, {"a:b", false}, {"LPT10", true},  {"CON.txt", true}, {"", true},
                 {"clock$", false}, {"a/b", false}, {"a\\b", false}, {"a*", false},     {"a?", false},
                 {"\"a\"", false},  {"<a>", false}, {"a|b", false},  {"zażółć.txt", true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsValidFileName(QString::fromUtf8(c.name)), c.valid) << c.name;
    EXPECT_STREQ(DosDeviceNames[0], "CON");
    EXPECT_STREQ(DosDeviceNames[3], "CLOCK$");
    EXPECT_STREQ(DosDeviceNames[22], "LPT9");
}

TEST(VersionToText, MajorDotTwoDigitMinor)
{
    EXPECT_EQ(VersionToText(5), QStringLiteral("0.05"));
    EXPECT_EQ(VersionToText(103), QStringLiteral("1.03"));
    EXPECT_EQ(VersionToText(1210), QStringLiteral("12.10"));
    EXPECT_EQ(VersionToText(0), QStringLiteral("0.00"));
}

TEST(TranslatedTexts, MessagesAndWordTables)
{
    EXPECT_EQ(SBladTransformacjiXSL(), QString::fromUtf8("Błąd transformacji XSL"));
    EXPECT_EQ(SBrakPliku(), QStringLiteral("Brak pliku %s"));
    EXPECT_EQ(SByckMozeUprawnienia(),
              QString::fromUtf8("Być może uprawnienia użytkownika systemu Windows są niewystarczające"));
    EXPECT_EQ(SCzyWieszZe(), QString::fromUtf8("Czy wiesz, że"));
    EXPECT_EQ(SPodczasWczytywaniaPliku(), QStringLiteral("Podczas wczytywania pliku"));
    EXPECT_EQ(SUwaga(), QStringLiteral("Uwaga!"));
    EXPECT_EQ(SWystapilNastepujacyBlad(), QString::fromUtf8("wystąpił następujący błąd"));
    int words = 0;
    for (const auto& row : NazwyMiesiecy)
        for (const char* w : row)
            words += w != nullptr && *w != 0;
    for (const auto& row : NazwyDniTygodnia)
        for (const char* w : row)
            words += w != nullptr && *w != 0;
    for (const auto& unit : SlowaJednostekCzasu)
        for (const auto& row : unit)
            for (const char* w : row)
                words += w != nullptr && *w != 0;
    EXPECT_EQ(words, 104);
    EXPECT_STREQ(NazwyMiesiecy[pmDopelniacz][8], "września");
}

}  // namespace
