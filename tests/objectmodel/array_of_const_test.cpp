/*
 * These tests exercise TArrayOfConst in memory: setters that grow the list or replace an element's
 * kind, typed getters that convert between kinds or raise a kind error, search, removal, ordering,
 * deep copies, reference counting of held objects, and text descriptions. Every test builds its
 * own lists through NewList, which appends the given elements to a fresh object owned by
 * TObjectPtr. Getter conversions are table driven. Each row names an element, a getter, and either
 * the expected text or the number the kind error must carry. Tests whose expected text holds a
 * decimal separator reset the default format settings first.
 */
#include "objectmodel/core/array_of_const.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/interfaces.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using ListPtr = TObjectPtr<TArrayOfConst>;

// Makes an empty list and appends the given elements in order; TObjectPtr owns it for the rest of
// the test.
ListPtr NewList(const TVarRecArray& values = {})
{
    ListPtr list(NewObject<TArrayOfConst>());
    list->DolaczParam(values);
    return list;
}

// A counted object whose class is known by the parameter-object class name.
class TTestowyParam : public TObject, public TInterfacedObject {
public:
    explicit TTestowyParam(int* destroyed) : FDestroyed(destroyed) {}
    ~TTestowyParam() override { ++*FDestroyed; }
    static const TClassDescriptor* Class()
    {
        // The descriptor is a function-local static, so every call returns the same address and
        // the class identity stays stable.
        static const TClassDescriptor descriptor("TQVParamBazowy", "Testy", TObject::Class(), nullptr, {});
        return &descriptor;
    }
    TClass ClassType() const override { return Class(); }

private:
    int* FDestroyed;
};

// A counted interface object with no class descriptor of its own. Its destructor counter shows
// when the list held the last reference.
class TCounted : public TInterfacedObject {
public:
    explicit TCounted(int* destroyed) : FDestroyed(destroyed) {}
    ~TCounted() override { ++*FDestroyed; }

private:
    int* FDestroyed;
};

// Expects QVException "błędny typ parametru: <kind>".
template <class F>
void ExpectKindError(F&& call, int kind, const char* what)
{
    // Runs the call and requires a QVException whose message ends in the given number. A call that
    // returns normally is a failure; any other exception type escapes to gtest.
    try {
        call();
        ADD_FAILURE() << what << ": no error";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("błędny typ parametru: %1").arg(kind)) << what;
    }
}

TEST(ArrayOfConst, SetterGrowsTheList)
{
    ListPtr list = NewList();
    // Setting index 3 on an empty list fills indexes 0 to 2 with integer zeros, so the count
    // becomes 4.
    list->SetParamInteger(3, 42);
    ASSERT_EQ(list->IleParam(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->GetParametry(i).Kind(), vtInteger);
        EXPECT_EQ(list->GetParametry(i).VInteger(), 0);
    }
    EXPECT_EQ(list->GetParametry(3).VInteger(), 42);
    // A negative index raises ERangeError on setting, and so does reading past the end through
    // GetParametry; neither changes the count.
    EXPECT_THROW(list->SetParamInteger(-1, 1), ERangeError);
    EXPECT_THROW(list->GetParametry(4), ERangeError);
    EXPECT_EQ(list->IleParam(), 4);
}

TEST(ArrayOfConst, SetterReplacesKindAndValue)
{
    // Each setter replaces both the kind and the value at the same index, whatever kind was there
    // before. The Variant setter keeps the Variant's own type, varString here.
    ListPtr list = NewList({TVarRec(2.5)});
    list->SetParamString(0, U("ą"));
    EXPECT_EQ(list->GetParametry(0).Kind(), vtUnicodeString);
    EXPECT_EQ(list->GetParamString(0), U("ą"));
    list->SetParamWideString(0, U("w"));
    EXPECT_EQ(list->GetParametry(0).Kind(), vtWideString);
    list->SetParamInt64(0, 5000000000LL);
    EXPECT_EQ(list->GetParametry(0).Kind(), vtInt64);
    list->SetParamBoolean(0, true);
    EXPECT_EQ(list->GetParametry(0).Kind(), vtBoolean);
    list->SetParamExtended(0, 1.25L);
    EXPECT_EQ(list->GetParametry(0).Kind(), vtExtended);
    list->SetParamVariant(0, Variant(QByteArray("x")));
    EXPECT_EQ(list->GetParametry(0).Kind(), vtVariant);
    EXPECT_EQ(VarType(list->GetParamVariant(0)), varString);
}

// One element read by one getter: the value as text, or the kind error.
struct GetterCase {
    const char* name;
    std::function<TVarRec()> element;
    std::function<QString(TArrayOfConst&)> getter;
    const char* expected;  // nullptr: the kind error
    int kind;
};

// Lets gtest print a row by its name rather than dumping the struct's bytes, which include
// std::function members.
void PrintTo(const GetterCase& c, std::ostream* os)
{
    *os << c.name;
}

QString AsInt(TArrayOfConst& l) { return QString::number(l.GetParamInteger(0)); }
QString AsInt64(TArrayOfConst& l) { return QString::number(l.GetParamInt64(0)); }
// Fifteen significant digits print 12.3456 as 12.3456 instead of showing the binary rounding of
// the double.
QString AsExt(TArrayOfConst& l) { return QString::number(double(l.GetParamExtended(0)), 'g', 15); }
// The Boolean result is reduced to T or F so that it can be compared as text like the other rows.
QString AsBool(TArrayOfConst& l) { return l.GetParamBoolean(0) ? QStringLiteral("T") : QStringLiteral("F"); }

class ArrayOfConstGetters : public ::testing::TestWithParam<GetterCase> {};

TEST_P(ArrayOfConstGetters, ConvertByKind)
{
    const GetterCase& c = GetParam();
    // Each row checks one conversion, and also that reading never changes the count.
    ListPtr list = NewList({c.element()});
    if (c.expected) {
        EXPECT_EQ(c.getter(*list), U(c.expected));
    } else {
        ExpectKindError([&] { c.getter(*list); }, c.kind, c.name);
    }
    EXPECT_EQ(list->IleParam(), 1);
}

// Fractional or out-of-range numbers raise the kind error instead of being truncated: 2.5 and 3e9
// both fail as Integer. Currency units are ten-thousandths, so -70000 units give -7 and 123456
// give 12.3456. For Boolean only the low byte decides, so 256 and 0x1200 are false and 257 is
// true. Text accepts a $ hex prefix and a spaced decimal comma. A pointer gives its numeric value,
// so 0x1234 gives 4660.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrayOfConstGetters,
    ::testing::Values(
        GetterCase{"ExtendedWithFractionToInteger", [] { return TVarRec(2.5); }, AsInt, nullptr, 3},
        GetterCase{"WholeExtendedToInteger", [] { return TVarRec(2.0); }, AsInt, "2", 0},
        GetterCase{"ExtendedBeyondIntegerToInteger", [] { return TVarRec(3e9); }, AsInt, nullptr, 3},
        GetterCase{"ExtendedBeyondInt64ToInt64", [] { return TVarRec(1e19); }, AsInt64, nullptr, 3},
        GetterCase{"ExtendedToInt64", [] { return TVarRec(-3e9); }, AsInt64, "-3000000000", 0},
        GetterCase{"CurrencyWithFractionToInteger",
                   [] { return TVarRec(Currency::FromUnits(123456)); }, AsInt, nullptr, 12},
        GetterCase{"WholeCurrencyToInteger", [] { return TVarRec(Currency::FromUnits(-70000)); }, AsInt, "-7", 0},
        GetterCase{"CurrencyBeyondIntegerToInteger",
                   [] { return TVarRec(Currency::FromUnits(21474836480000LL)); }, AsInt, nullptr, 12},
        GetterCase{"CurrencyToInt64", [] { return TVarRec(Currency::FromUnits(21474836480000LL)); }, AsInt64,
                   "2147483648", 0},
        GetterCase{"CurrencyToExtended", [] { return TVarRec(Currency::FromUnits(123456)); }, AsExt, "12.3456", 0},
        GetterCase{"IntegerToInt64", [] { return TVarRec(-7); }, AsInt64, "-7", 0},
        GetterCase{"IntegerToExtended", [] { return TVarRec(-7); }, AsExt, "-7", 0},
        GetterCase{"Integer256ToBoolean", [] { return TVarRec(256); }, AsBool, "F", 0},
        GetterCase{"Integer257ToBoolean", [] { return TVarRec(257); }, AsBool, "T", 0},
        GetterCase{"BooleanToInteger", [] { return TVarRec(true); }, AsInt, "1", 0},
        GetterCase{"BooleanToExtended", [] { return TVarRec(true); }, AsExt, nullptr, 1},
        GetterCase{"CharToInteger", [] { return TVarRec('A'); }, AsInt, "65", 0},
        GetterCase{"DigitCharToExtended", [] { return TVarRec('7'); }, AsExt, "7", 0},
        GetterCase{"ZeroCharToBoolean", [] { return TVarRec(char(0)); }, AsBool, "F", 0},
        GetterCase{"ExtendedToBoolean", [] { return TVarRec(1.0); }, AsBool, nullptr, 3},
        GetterCase{"TextToInteger", [] { return TVarRec(U("$10")); }, AsInt, "16", 0},
        GetterCase{"AnsiTextToInt64", [] { return TVarRec(QByteArray("-5000000000")); }, AsInt64, "-5000000000", 0},
        GetterCase{"TextToExtendedTolerant", [] { return TVarRec::PChar("1 234,5"); }, AsExt, "1234.5", 0},
        GetterCase{"TextToBoolean", [] { return TVarRec(U("Tak")); }, AsBool, "T", 0},
        GetterCase{"ShortStringToBoolean", [] { return TVarRec::ShortString("0"); }, AsBool, "F", 0},
        GetterCase{"WideCharToBoolean", [] { return TVarRec(QChar('T')); }, AsBool, "T", 0},
        GetterCase{"WideCharToInteger", [] { return TVarRec(QChar('9')); }, AsInt, "9", 0},
        GetterCase{"PointerToInteger", [] { return TVarRec::PointerValue(0x1234); }, AsInt, "4660", 0},
        GetterCase{"PointerToBoolean", [] { return TVarRec::PointerValue(0x1200); }, AsBool, "F", 0},
        GetterCase{"PointerToExtended", [] { return TVarRec::PointerValue(1); }, AsExt, nullptr, 5},
        GetterCase{"ClassToInteger", [] { return TVarRec(TObject::Class()); }, AsInt, nullptr, 8},
        GetterCase{"ClassToBoolean", [] { return TVarRec(TObject::Class()); }, AsBool, nullptr, 8},
        GetterCase{"NilObjectToInt64", [] { return TVarRec(static_cast<TObject*>(nullptr)); }, AsInt64, nullptr, 7},
        GetterCase{"CurrencyToBoolean", [] { return TVarRec(Currency::FromUnits(10000)); }, AsBool, nullptr, 12},
        GetterCase{"VariantToInteger", [] { return TVarRec(Variant(U("12"))); }, AsInt, "12", 0},
        GetterCase{"VariantToBoolean", [] { return TVarRec(Variant(0)); }, AsBool, "F", 0},
        GetterCase{"Int64BeyondIntegerToInteger", [] { return TVarRec(5000000000LL); }, AsInt, nullptr, 16},
        GetterCase{"Int64ToInteger", [] { return TVarRec(-5LL); }, AsInt, "-5", 0},
        GetterCase{"Int64ToBoolean", [] { return TVarRec(256LL); }, AsBool, "F", 0}),
    [](const ::testing::TestParamInfo<GetterCase>& info) { return std::string(info.param.name); });

TEST(ArrayOfConst, GetterErrorsOfTextAndOutOfRange)
{
    ListPtr list = NewList({TVarRec(U("x"))});
    // Text that is no number raises EConvertError from the integer, Boolean and float getters; the
    // float message quotes the text.
    EXPECT_THROW(list->GetParamInteger(0), EConvertError);
    EXPECT_THROW(list->GetParamBoolean(0), EConvertError);
    try {
        list->GetParamExtended(0);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), U("'x' nie jest poprawną liczbą zmiennoprzecinkową"));
    }
    // Outside the list: the zero of the type, the list unchanged.
    EXPECT_EQ(list->GetParamInteger(5), 0);
    EXPECT_EQ(list->GetParamInt64(-1), 0);
    EXPECT_EQ(list->GetParamExtended(1), 0);
    EXPECT_FALSE(list->GetParamBoolean(1));
    EXPECT_EQ(list->GetParamString(1), QString());
    EXPECT_EQ(list->GetParamWideString(1), QString());
    EXPECT_TRUE(VarIsEmpty(list->GetParamVariant(1)));
    EXPECT_EQ(list->IleParam(), 1);
}

TEST(ArrayOfConst, TextGettersAndVariants)
{
    // The expected "2,5" depends on the default format settings, so they are reset first.
    ResetDefaultFormatSettings();
    ListPtr list = NewList({TVarRec(2.5), TVarRec::WideString(U("ż")), TVarRec(QChar(0x0105)),
                            TVarRec(QByteArray("\xB9", 1)), TVarRec(Variant(7))});
    EXPECT_EQ(list->GetParamString(0), U("2,5"));
    EXPECT_EQ(list->GetParamWideString(1), U("ż"));
    EXPECT_EQ(list->GetParamWideString(2), U("ą"));
    EXPECT_EQ(list->GetParamString(3), U("ą"));
    EXPECT_EQ(list->GetParamVariant(4), Variant(7));
    EXPECT_EQ(VarType(list->GetParamVariant(1)), varOleStr);
    EXPECT_EQ(VarType(list->GetParamVariant(3)), varString);

    TArrayOfVariant values;
    // WypakujDo gives one Variant per element, and a double element becomes varDouble.
    list->WypakujDo(values);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(VarType(values[0]), varDouble);
    EXPECT_EQ(values[4], Variant(7));

    list->DolaczParam({TVarRec::PointerValue(8)});
    // A pointer element has no Variant form, so the kind error is raised and values still holds
    // five entries.
    ExpectKindError([&] { list->WypakujDo(values); }, vtPointer, "WypakujDo");
    EXPECT_EQ(values.size(), 5u);
}

TEST(ArrayOfConst, AddWhenMissing)
{
    ListPtr list = NewList();
    // Elements already present are skipped, including repeats within the same call: the second "a"
    // and the second 1 are dropped, leaving three.
    list->DodajGdyBrak({TVarRec(U("a")), TVarRec(U("a")), TVarRec(1), TVarRec(true), TVarRec(1)});
    ASSERT_EQ(list->IleParam(), 3);
    EXPECT_EQ(list->GetParametry(0).Kind(), vtUnicodeString);
    EXPECT_EQ(list->GetParametry(1).Kind(), vtInteger);
    EXPECT_EQ(list->GetParametry(2).Kind(), vtBoolean);
    // Only two of these four count as new by the list's own equality, so the count goes from 3 to
    // 5.
    list->DodajGdyBrak({TVarRec(2.0), TVarRec(2.0L), TVarRec(Variant(2)), TVarRec(Variant(2.0))});
    EXPECT_EQ(list->IleParam(), 5);
}

TEST(ArrayOfConst, Search)
{
    // The list mixes an empty PChar, ANSI and Unicode "abc", the integer 7 and the text "7", a
    // wide PChar and a char.
    ListPtr list = NewList({TVarRec::PChar(QByteArray()), TVarRec(QByteArray("abc")), TVarRec(U("abc")),
                            TVarRec(7), TVarRec(U("7")), TVarRec::PWideChar(U("zz")), TVarRec('q')});
    int32_t gdzie = 99;
    EXPECT_TRUE(list->JestTakiParam(QString(), gdzie));
    EXPECT_EQ(gdzie, 0);
    // From the last element to the first.
    EXPECT_TRUE(list->JestTakiParam(U("abc"), gdzie));
    EXPECT_EQ(gdzie, 2);
    // A char element matches a one-letter text search.
    EXPECT_TRUE(list->JestTakiParam(U("q"), gdzie));
    EXPECT_EQ(gdzie, 6);
    EXPECT_TRUE(list->JestTakiParam(U("zz"), gdzie));
    EXPECT_EQ(gdzie, 5);
    // The integer search finds index 3. The text "7" at index 4 is not taken for it, although the
    // search runs from the last element.
    EXPECT_TRUE(list->JestTakiParam(7, gdzie));
    EXPECT_EQ(gdzie, 3);
    // A miss sets the output index to -1.
    EXPECT_FALSE(list->JestTakiParam(8, gdzie));
    EXPECT_EQ(gdzie, -1);
    EXPECT_TRUE(list->JestTakiParam(TVarRec(QByteArray("abc")), gdzie));
    EXPECT_EQ(gdzie, 1);
    // Kinds must match: an Int64 7 does not find the Integer 7.
    EXPECT_FALSE(list->JestTakiParam(TVarRec(7LL), gdzie));

    // The wide search skips 8-bit strings.
    ListPtr ansi = NewList({TVarRec(QByteArray("abc")), TVarRec::ShortString("abc")});
    EXPECT_TRUE(ansi->JestTakiParam(U("abc"), gdzie));
    EXPECT_EQ(gdzie, 1);
    EXPECT_FALSE(ansi->JestTakiParamWide(U("abc"), gdzie));
    EXPECT_EQ(gdzie, -1);
    ListPtr wide = NewList({TVarRec::WideString(U("w")), TVarRec::PChar(QByteArray())});
    EXPECT_TRUE(wide->JestTakiParamWide(U("w"), gdzie));
    EXPECT_EQ(gdzie, 0);
    // The narrow search does not see a WideString element. An empty wide search still matches the
    // empty PChar at index 1.
    EXPECT_FALSE(wide->JestTakiParam(U("w"), gdzie));
    EXPECT_TRUE(wide->JestTakiParamWide(QString(), gdzie));
    EXPECT_EQ(gdzie, 1);
}

TEST(ArrayOfConst, RemoveAndReinitialise)
{
    ListPtr list = NewList({TVarRec(1), TVarRec(2), TVarRec(3)});
    // Removing at an index outside the list is ignored without raising.
    list->UsunParamNr(5);
    list->UsunParamNr(-1);
    EXPECT_EQ(list->IleParam(), 3);
    list->UsunParamNr(1);
    ASSERT_EQ(list->IleParam(), 2);
    EXPECT_EQ(list->GetParamInteger(1), 3);
    // Index -1 stands for the list as a whole. It has a value while the list is not empty. Setting
    // it true changes nothing; setting it false clears every element.
    EXPECT_TRUE(list->PoleMaWartosc(-1));
    // Inicjuj replaces the contents with one Variant element per entry, so a Null stays a Null
    // Variant.
    list->Inicjuj(TArrayOfVariant{Variant(U("a")), Null()});
    ASSERT_EQ(list->IleParam(), 2);
    EXPECT_EQ(list->GetParametry(0).Kind(), vtVariant);
    EXPECT_TRUE(VarIsNull(list->GetParamVariant(1)));
    list->UstawMaWartoscPola(-1, true);
    EXPECT_EQ(list->IleParam(), 2);
    list->UstawMaWartoscPola(-1, false);
    EXPECT_EQ(list->IleParam(), 0);
    EXPECT_FALSE(list->PoleMaWartosc(-1));
}

TEST(ArrayOfConst, ComparisonOrders)
{
    // Length is compared before any element: {1,1} is greater than {9}. Lists of equal length are
    // compared element by element. Differing kinds order by kind, Boolean after Integer. Byte and
    // PChar text compares by code, so "B" precedes "a". Class names compare alphabetically, so
    // TPersistent follows TObject. Variant text ignores case when no context is given.
    const struct {
        const char* name;
        TVarRecArray a;
        TVarRecArray b;
        int expected;
    } cases[] = {
        {"SameTextThenIntegers", {TVarRec(U("x")), TVarRec(1)}, {TVarRec(U("x")), TVarRec(2)}, -1},
        {"LongerIsGreater", {TVarRec(1), TVarRec(1)}, {TVarRec(9)}, 1},
        {"HigherKindIsGreater", {TVarRec(true)}, {TVarRec(100)}, 1},
        {"Equal", {TVarRec(U("a")), TVarRec(2.5)}, {TVarRec(U("a")), TVarRec(2.5)}, 0},
        {"AnsiBytesCaseSensitive", {TVarRec(QByteArray("B"))}, {TVarRec(QByteArray("a"))}, -1},
        {"Int64Signed", {TVarRec(-1LL)}, {TVarRec(1LL)}, -1},
        {"BooleanTrueAfterFalse", {TVarRec(true)}, {TVarRec(false)}, 1},
        {"ClassNames", {TVarRec(TPersistent::Class())}, {TVarRec(TObject::Class())}, 1},
        {"VariantsIgnoreCaseByDefault", {TVarRec(Variant(U("abc")))}, {TVarRec(Variant(U("ABC")))}, 0},
        {"PCharOrdinal", {TVarRec::PChar("a")}, {TVarRec::PChar("B")}, 1},
        {"CurrencyNumeric", {TVarRec(Currency::FromUnits(5))}, {TVarRec(Currency::FromUnits(7))}, -1},
    };
    for (const auto& c : cases) {
        ListPtr a = NewList(c.a);
        ListPtr b = NewList(c.b);
        EXPECT_EQ(a->Porownaj(b.get(), nullptr), c.expected) << c.name;
        // Each case is checked in both directions, which demands that swapping the operands flips
        // the sign.
        EXPECT_EQ(b->Porownaj(a.get(), nullptr), -c.expected) << c.name;
    }
    // With a context that respects letter case, the Variants differ.
    ListPtr a = NewList({TVarRec(Variant(U("abc")))});
    ListPtr b = NewList({TVarRec(Variant(U("ABC")))});
    // rlRozmLiterWazny makes letter case count, and "abc" then sorts after "ABC".
    TPorownywaczDanych context(a.get(), b.get(), rpWszystkiePola, rlRozmLiterWazny, 0, tprRefJakoWskazn);
    EXPECT_EQ(a->Porownaj(b.get(), &context), 1);
}

TEST(ArrayOfConst, NestedListsCompareByTheirElements)
{
    ListPtr inner1 = NewList({TVarRec(1)});
    ListPtr inner2 = NewList({TVarRec(2)});
    ListPtr a = NewList({TVarRec(static_cast<TObject*>(inner1.get()))});
    ListPtr b = NewList({TVarRec(static_cast<TObject*>(inner2.get()))});
    // Nested lists compare by their contents, not by identity; once inner2 also holds 1, the outer
    // lists are equal.
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), -1);
    inner2->SetParamInteger(0, 1);
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 0);
}

TEST(ArrayOfConst, CopiesAreDeep)
{
    ListPtr source = NewList({TVarRec(U("abc")), TVarRec(2.5), TVarRec(Variant(3))});
    ListPtr copy = NewList({TVarRec(9)});
    // KopiujDane replaces the target's contents, so the 9 is gone, with copies of its own. A later
    // change to the source leaves the copy alone.
    copy->KopiujDane(source.get(), nullptr);
    EXPECT_EQ(copy->Porownaj(source.get(), nullptr), 0);
    source->SetParamString(0, U("xyz"));
    EXPECT_EQ(copy->GetParamString(0), U("abc"));
    // Copying a list onto itself keeps its three elements rather than emptying it first.
    copy->KopiujDane(copy.get(), nullptr);
    EXPECT_EQ(copy->IleParam(), 3);

    // KlonujObiekt makes a new list of the same class holding the source's current contents,
    // including the "xyz" set above.
    TObjectPtr<TObiektBazowy> clone(source->KlonujObiekt(false));
    auto* cloned = dynamic_cast<TArrayOfConst*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetParamString(0), U("xyz"));
    EXPECT_EQ(cloned->IleParam(), 3);
}

TEST(ArrayOfConst, ParameterObjectsAreCountedOtherObjectsShared)
{
    int paramDestroyed = 0;
    auto* param = new TTestowyParam(&paramDestroyed);
    param->_AddRef();
    TObject* plain = TObject::Class()->CreateInstance();
    {
        ListPtr list = NewList({TVarRec(static_cast<TObject*>(param)), TVarRec(plain)});
        // The test's own reference plus the list's make 2. The copy adds a third, and removing the
        // element from the copy drops back to 2. The plain TObject is stored without any count.
        EXPECT_EQ(param->RefCount(), 2);
        ListPtr copy = NewList();
        copy->KopiujDane(list.get(), nullptr);
        EXPECT_EQ(param->RefCount(), 3);
        copy->UsunParamNr(0);
        EXPECT_EQ(param->RefCount(), 2);
    }
    // Destroying both lists releases their references and leaves the test's one. Releasing that
    // destroys the object, while the plain object is freed by the test itself.
    EXPECT_EQ(param->RefCount(), 1);
    EXPECT_EQ(paramDestroyed, 0);
    param->_Release();
    EXPECT_EQ(paramDestroyed, 1);
    FreeObject(plain);

    int intfDestroyed = 0;
    auto* counted = new TCounted(&intfDestroyed);
    {
        ListPtr list = NewList({TVarRec::Interface(counted)});
        // The interface element takes the first reference to the new object. Overwriting the
        // element with an integer releases that reference, which destroys the object.
        EXPECT_EQ(counted->RefCount(), 1);
        list->SetParamInteger(0, 1);
        EXPECT_EQ(intfDestroyed, 1);
    }
}

// A list that counts how many times its PrzedZniszczeniem runs, so a test can see the list being
// destroyed.
class TListaObserwowana : public TArrayOfConst {
    TAVRIX_CLASS(TListaObserwowana, TArrayOfConst)
public:
    static inline int Zniszczone = 0;
    void PrzedZniszczeniem() override { ++Zniszczone; }
};

TAVRIX_DEFINE_CLASS(TListaObserwowana, "Testy")

TEST(ArrayOfConst, LastInterfaceReferenceFreesTheList)
{
    TListaObserwowana::Zniszczone = 0;
    auto* list = NewObject<TListaObserwowana>();
    {
        // Two interface pointers share the list, and a write through one is seen through the
        // other. When both leave scope the last release destroys the list without any FreeObject
        // call.
        IntfPtr<IArrayOfConst> a(list);
        IntfPtr<IArrayOfConst> b(a);
        EXPECT_EQ(list->RefCount(), 2);
        b->SetParamInteger(0, 5);
        EXPECT_EQ(a->GetParamInteger(0), 5);
    }
    EXPECT_EQ(TListaObserwowana::Zniszczone, 1);
}

TEST(ArrayOfConst, Description)
{
    ListPtr empty = NewList();
    // An empty list is described as its class name with empty parentheses. WartWgMaski gives the
    // same text here whatever the mask.
    EXPECT_EQ(empty->OpisTekstowy(), U("TArrayOfConst ()"));
    EXPECT_EQ(empty->WartWgMaski(U("x"), nullptr), U("TArrayOfConst ()"));

    ListPtr list = NewList({TVarRec(5), TVarRec(U("abc"))});
    // Each element shows as "value: kind". The default layout puts each element on its own line,
    // after \r and two spaces. OpisTablicy with ";" keeps everything on one line, while "-" is
    // prefixed to each line instead.
    EXPECT_EQ(list->OpisTekstowy(), U("TArrayOfConst (\r  5: Integer\r  \"abc\": UnicodeString\r)"));
    EXPECT_EQ(list->OpisTablicy(U(";")), U("TArrayOfConst (5: Integer;\"abc\": UnicodeString)"));
    EXPECT_EQ(list->OpisTablicy(U("-")), U("TArrayOfConst (\r-  5: Integer\r-  \"abc\": UnicodeString\r-)"));

    TObjectPtr<TObject> plainOwner(TObject::Class()->CreateInstance());
    TObject* plain = plainOwner.get();
    ListPtr inner = NewList({TVarRec(true)});
    ListPtr kinds = NewList({TVarRec('A'), TVarRec(QChar(0x0105)), TVarRec(static_cast<TObject*>(nullptr)),
                             TVarRec(plain), TVarRec(static_cast<TObject*>(inner.get())), TVarRec(1.5)});
    ResetDefaultFormatSettings();
    // Chars show both the text and the code, so "A" is 65 and ą is 261. A null object is nil, and
    // any other object its class name. A nested list shows its own description inside. 1,5 relies
    // on the format settings reset just above.
    EXPECT_EQ(kinds->OpisTablicy(U(";")),
              U("TArrayOfConst (\"A\" (65): Char;\"ą\" (261): WideChar;nil: Object;TObject: Object;"
                "TArrayOfConst (TArrayOfConst (\r  True: Boolean\r)): Object;1,5: Extended)"));
}

TEST(ArrayOfConst, NoXmlFormAndNoStandInForms)
{
    ListPtr list = NewList();
    try {
        // The XML form is not supported: both directions raise, and the message is the method's
        // name.
        list->WykonajZapisXML(nullptr, QByteArray());
        ADD_FAILURE();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), U("TArrayOfConst.WykonajZapisXML"));
    }
    try {
        list->WykonajOdczytXML(nullptr, QByteArray());
        ADD_FAILURE();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), U("TArrayOfConst.WykonajOdczytXML"));
    }
}

} // namespace
