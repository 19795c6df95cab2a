/*
 * Tests for the object model's text and value services: its exception classes and raising
 * routines, values formatted by masks, tolerant readers of dates, numbers and booleans, trimming,
 * the has-value bit set, class tests by inheritance and name, Windows-1250 wrappers, and the text
 * and Variant forms of array-of-const elements. Several tests change process-wide state, namely
 * the default format settings and the hooks FunBlednaData and FunInterfejsWJadrze. Each test sets
 * that state at its start or puts it back at its end, so the tests do not depend on their order.
 * Table-driven cases print the input with each failure, and the element conversions run as a
 * parameterised suite.
 */
#include "objectmodel/core/value_text.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/text_fields.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/interfaces.h"
#include "platform/rtl/object.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// --- exceptions ---------------------------------------------------------------

TEST(LibraryExceptions, ClassesAndHandlers)
{
    // The two flags show which handler caught the throw: the inner one for QVException or the
    // outer one for EParserError.
    bool caughtAsQV = false;
    bool caughtAsParser = false;
    try {
        try {
            throw EQVObcyTypError(QStringLiteral("ecs:IE529"), QStringLiteral("IE599"));
        } catch (const QVException&) {
            caughtAsQV = true;
        }
    } catch (const EParserError& e) {
        // The foreign-type error reaches the outer handler, so it is an EParserError but not a
        // QVException; its message is built from the type read and the type expected.
        caughtAsParser = true;
        EXPECT_STREQ(e.ClassName(), "EQVObcyTypError");
        EXPECT_EQ(e.Message(), QStringLiteral("Obcy typ ecs:IE529, spodziewany IE599"));
    }
    EXPECT_FALSE(caughtAsQV);
    EXPECT_TRUE(caughtAsParser);

    EQVParserError parserError(QStringLiteral("x"));
    // The parser error class is also outside the QVException branch; the cast through Exception
    // checks this at run time.
    EXPECT_EQ(dynamic_cast<QVException*>(static_cast<Exception*>(&parserError)), nullptr);
    EXPECT_STREQ(parserError.ClassName(), "EQVParserError");
    QVException qv(QStringLiteral("y"));
    EXPECT_STREQ(qv.ClassName(), "QVException");
}

TEST(LibraryExceptions, ForeignTypeKeepsItsNamesWhenTheMessageChanges)
{
    try {
        try {
            throw EQVObcyTypError(QStringLiteral("ecs:IE529"), QStringLiteral("TObiekt"));
        } catch (Exception& e) {
            // A handler that adds a prefix to the message and rethrows must not lose the type
            // names stored in the exception.
            e.SetMessage(QStringLiteral("Błąd odczytu pliku a.xml:\r") + e.Message());
            throw;
        }
    } catch (const EQVObcyTypError& e) {
        // OdczytanyTyp(true) drops everything up to and including the first colon: "ecs:IE529"
        // becomes "IE529" and "a:b:c" becomes "b:c", while a name without a colon stays as it is.
        EXPECT_EQ(e.OdczytanyTyp(false), QStringLiteral("ecs:IE529"));
        EXPECT_EQ(e.OdczytanyTyp(true), QStringLiteral("IE529"));
        EXPECT_EQ(e.SpodziewanyTyp, QStringLiteral("TObiekt"));
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Błąd odczytu pliku a.xml:\r")));
    }
    EXPECT_EQ(EQVObcyTypError(QStringLiteral("IE529"), QString()).OdczytanyTyp(true), QStringLiteral("IE529"));
    EXPECT_EQ(EQVObcyTypError(QStringLiteral("a:b:c"), QString()).OdczytanyTyp(true), QStringLiteral("b:c"));
}

TEST(LibraryExceptions, RaisingRoutines)
{
    try {
        PodniesWyjatek(QStringLiteral("abc"));
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("abc"));
    }
    // PodniesWyjatekFmt formats with the process defaults, so they are reset first to get the
    // decimal comma expected below.
    ResetDefaultFormatSettings();
    try {
        PodniesWyjatekFmt(QStringLiteral("%d: %s %.1f"), {7, QStringLiteral("x"), 2.5});
    } catch (const QVException& e) {
        // The process's default settings: decimal comma.
        EXPECT_EQ(e.Message(), QStringLiteral("7: x 2,5"));
    }
    // Three mask forms for the missing-interface error: an empty mask gets a default text, a mask
    // without %s has the GUID added after a space, and %s is replaced by the GUID in upper case.
    const TGUID iid = TGUID::FromString(QStringLiteral("{b700c540-1234-4abc-8def-0123456789ab}"));
    const struct {
        const char* mask;
        const char* expected;
    } cases[] = {
        {"", "brak interfejsu {B700C540-1234-4ABC-8DEF-0123456789AB}"},
        {"Nie ma", "Nie ma {B700C540-1234-4ABC-8DEF-0123456789AB}"},
        {"%s: brak", "{B700C540-1234-4ABC-8DEF-0123456789AB}: brak"},
    };
    for (const auto& c : cases) {
        try {
            PodniesBrakInterfejsu(iid, U(c.mask));
            ADD_FAILURE() << c.mask;
        } catch (const QVException& e) {
            EXPECT_EQ(e.Message(), U(c.expected));
        }
    }
    try {
        PodniesBlednyTypParametru(12);
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), U("błędny typ parametru: 12"));
    }
}

// --- value by mask -------------------------------------------------------------

TEST(ValueByMask, BooleanMasks)
{
    // A boolean mask is split at its first semicolon: true takes the part before it and false the
    // part after. Without a semicolon, false gives an empty text, and an empty mask gives T or N.
    // The part after the first semicolon is kept whole, so "a; b;c" gives " b;c" for false.
    const struct {
        const char* mask;
        bool value;
        const char* expected;
    } cases[] = {
        {"Tak;Nie", true, "Tak"},  {"Tak;Nie", false, "Nie"}, {"Tak", true, "Tak"},  {"Tak", false, ""},
        {"", true, "T"},           {"", false, "N"},          {"a; b;c", false, " b;c"}, {";x", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WartWgMaskiBoolean(c.value, U(c.mask)), U(c.expected)) << c.mask << ' ' << c.value;
}

// A mask starting with ? lists texts chosen by the 0-based value; a value out of range, including
// a negative one, gives an empty text. Any other mask is a number format, and an empty mask prints
// plain digits.
TEST(ValueByMask, IntegerMasks)
{
    const struct {
        const char* mask;
        int32_t value;
        const char* expected;
    } cases[] = {
        {"?zero;jeden;dwa", 1, "jeden"}, {"?zero;jeden;dwa", 0, "zero"}, {"?zero;jeden;dwa", 2, "dwa"},
        {"?zero;jeden;dwa", 3, ""},      {"?zero;jeden;dwa", -1, ""},    {"", -42, "-42"},
        {"000", 7, "007"},               {"0.00", 3, "3,00"},
    };
    // The "0.00" case expects the decimal comma of the process defaults.
    ResetDefaultFormatSettings();
    for (const auto& c : cases)
        EXPECT_EQ(WartWgMaskiInteger(c.value, U(c.mask)), U(c.expected)) << c.mask << ' ' << c.value;
    // An empty item between two semicolons still counts as a position, so index 2 of "?a;;c" is
    // "c".
    EXPECT_EQ(PozycjaWgMaski(U("?a;;c"), 1), QString());
    EXPECT_EQ(PozycjaWgMaski(U("?a;;c"), 2), U("c"));
}

TEST(ValueByMask, WideNumbersAndSettings)
{
    ResetDefaultFormatSettings();
    EXPECT_EQ(WartWgMaskiInt64(5000000000LL, U("0")), U("5000000000"));
    EXPECT_EQ(WartWgMaskiInt64(-9223372036854775807LL - 1, U("")), U("-9223372036854775808"));
    EXPECT_EQ(WartWgMaskiCardinal(4294967295u, U("")), U("4294967295"));
    EXPECT_EQ(WartWgMaskiCardinal(4294967295u, U("0")), U("4294967295"));
    // No mask: the shortest float text with the process defaults, whatever p_FS says.
    EXPECT_EQ(WartWgMaskiDouble(1.5, U(""), &KernelFormatSettings()), U("1,5"));
    EXPECT_EQ(WartWgMaskiDouble(1.5, U("0.00")), U("1,50"));
    // With a mask, the given settings are used, so the kernel settings give a dot where the
    // defaults give a comma.
    EXPECT_EQ(WartWgMaskiDouble(1.5, U("0.00"), &KernelFormatSettings()), U("1.50"));
    // Under the defaults, the thousands separator in a #,##0 mask is a space.
    EXPECT_EQ(WartWgMaskiInteger(1234567, U("#,##0")), U("1 234 567"));
}

// --- text readers ----------------------------------------------------------------

TEST(TextToDate, AcceptedForms)
{
    // Accepted forms are day, month and year separated by -, . or /, with the month as a
    // case-insensitive abbreviation, or numeric year-first forms. Here the two-digit year 17 is
    // read as 2017.
    const struct {
        const char* text;
        int y, m, d;
    } cases[] = {
        {"05-MAR-2017", 2017, 3, 5}, {"05-mar-17", 2017, 3, 5}, {"05.Mar.2017", 2017, 3, 5},
        {"05/DEC/1999", 1999, 12, 5}, {"2017.03.05", 2017, 3, 5}, {"2017/03/05", 2017, 3, 5},
        {"2017-03-05", 2017, 3, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TekstNaDate(U(c.text)), EncodeDate(c.y, c.m, c.d)) << c.text;
}

TEST(TextToDate, Refusals)
{
    // Each refusal raises EConvertError with the text quoted in the message, including the empty
    // text and a date with no year.
    const char* wrongDates[] = {"32-JAN-2017", "05-XYZ-2017", "00-JAN-2017", "", "abc", "05-MAR"};
    for (const char* text : wrongDates) {
        try {
            TekstNaDate(U(text));
            ADD_FAILURE() << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'") + U(text) + U("' nie jest poprawną datą")) << text;
        }
    }
    // Non-digits in the day are refused by the integer conversion itself.
    EXPECT_THROW(TekstNaDate(U("xx-MAR-2017")), EConvertError);
    // 31 February: the date encoding refuses it.
    EXPECT_THROW(TekstNaDate(U("31-FEB-2017")), EConvertError);
}

// FunBlednaData is process-wide; it answers only for text the reader cannot parse, and it is set
// back to null so later refusal tests still throw.
TEST(TextToDate, HookAnswersForUnreadableText)
{
    FunBlednaData = [](const QString& text) -> TDateTime { return text == QStringLiteral("dziś") ? 100.0 : 0.0; };
    EXPECT_EQ(TekstNaDate(U("dziś")), 100.0);
    EXPECT_EQ(TekstNaDate(U("05-MAR-2017")), EncodeDate(2017, 3, 5));
    FunBlednaData = nullptr;
}

TEST(TextToDouble, TolerantReading)
{
    // Spaces between digit groups and around the number are allowed, and either a comma or a dot
    // serves as the decimal mark. More than one decimal mark, such as "1,5,5" or "1.5,5", is
    // refused. The value is checked only when the read succeeds.
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1 234,5", true, 1234.5}, {"1,5", true, 1.5},  {"1.5", true, 1.5},   {"-2.25E2", true, -225},
        {"abc", false, 0},         {"", false, 0},      {"1,5,5", false, 0},  {" 7 ", true, 7},
        {"1.5,5", false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(TekstNaDouble(U(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // TekstNaDoubleWymagany answers the number directly and throws EConvertError with a quoted
    // message where TekstNaDouble would answer false.
    EXPECT_EQ(TekstNaDoubleWymagany(U("2,5")), 2.5);
    try {
        TekstNaDoubleWymagany(U("x"));
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), U("'x' nie jest poprawną liczbą zmiennoprzecinkową"));
    }
}

TEST(TextToBoolean, WordsDigitsAndNumbers)
{
    // Words are matched in any letter case ("tAk" and "YES" count as true), and any nonzero number
    // is true, including "-1" and "$10". "00" counts as false.
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"T", true},   {"N", false},    {"1", true},    {"0", false},  {"YES", true}, {"Nie", false},
        {"tAk", true}, {"FALSE", false}, {"no", false}, {"true", true}, {"2", true},  {"-1", true},
        {"$10", true}, {"00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TekstNaBoolean(U(c.text)), c.expected) << c.text;
    // Single lower-case letters, the empty text, a trailing space or character, and prefixes such
    // as "ta" are all refused, although "T" and "N" are accepted.
    const char* refused[] = {"t", "n", "", "tak!", "yes ", "ta"};
    for (const char* text : refused)
        EXPECT_THROW(TekstNaBoolean(U(text)), EConvertError) << text;
    EXPECT_EQ(BooleanNaTekstAnsi(true), QByteArray("T"));
    EXPECT_EQ(BooleanNaTekstAnsi(false), QByteArray("N"));
}

TEST(Trimming, CutsAndKeepsTheSameString)
{
    // Leading and trailing white space and control characters are removed, the text is cut to max
    // characters (0 means no limit), and it is trimmed again. For example, "  a bc" with max 2
    // trims to "a bc", is cut to "a ", and trims to "a".
    const struct {
        const char* text;
        int32_t max;
        const char* expected;
    } cases[] = {
        {"  abc  ", 2, "ab"}, {"   ", 0, ""},   {"\t\r\nx y\x01", 0, "x y"}, {"  a b  ", 3, "a b"},
        {"  a bc", 2, "a"},   {"abc", 0, "abc"}, {"", 5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrzytnijTekst(U(c.text), c.max), U(c.expected)) << c.text;
        EXPECT_EQ(PrzytnijTekstWide(U(c.text), c.max), U(c.expected)) << c.text;
    }
    const QString same = U("nothing to trim");
    // When nothing is removed or cut, the same string data is returned rather than a copy; a limit
    // above the length counts as no cut.
    EXPECT_TRUE(PrzytnijTekst(same, 0).isSharedWith(same));
    EXPECT_TRUE(PrzytnijTekst(same, 100).isSharedWith(same));
}

TEST(NumberLength, DecimalDigitsAndSign)
{
    const struct {
        int32_t n;
        int32_t expected;
    } cases[] = {{0, 1}, {-5, 2}, {9, 1}, {10, 2}, {-10, 3}, {2147483647, 10}, {-2147483647 - 1, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(DlugoscTekstuLiczby(c.n), c.expected) << c.n;
}

// --- small services ----------------------------------------------------------------

TEST(HasValueBits, SetAndClear)
{
    // Field n maps to bit n%8 of byte n/8. Setting a bit grows the vector as needed, while
    // clearing a bit past the end or using a negative index leaves the vector unchanged. For
    // example, field 9 sets 0x02 in byte 1, and field 32767 grows the vector to 4096 bytes with
    // 0x80 in the last one.
    std::vector<uint8_t> bits;
    UstawBitMaWartosci(bits, -1, true);
    EXPECT_TRUE(bits.empty());
    UstawBitMaWartosci(bits, 20, false);
    EXPECT_TRUE(bits.empty());
    UstawBitMaWartosci(bits, 9, true);
    EXPECT_EQ(bits, (std::vector<uint8_t>{0x00, 0x02}));
    UstawBitMaWartosci(bits, 0, true);
    UstawBitMaWartosci(bits, 7, true);
    EXPECT_EQ(bits, (std::vector<uint8_t>{0x81, 0x02}));
    UstawBitMaWartosci(bits, 23, true);
    EXPECT_EQ(bits, (std::vector<uint8_t>{0x81, 0x02, 0x80}));
    UstawBitMaWartosci(bits, 0, false);
    UstawBitMaWartosci(bits, 40, false);
    EXPECT_EQ(bits, (std::vector<uint8_t>{0x80, 0x02, 0x80}));
    UstawBitMaWartosci(bits, 32767, true);
    EXPECT_EQ(bits.size(), 4096u);
    EXPECT_EQ(bits.back(), 0x80);
}

TEST(ClassTests, ByInheritanceAndByName)
{
    // Inheritance tests count the class itself and answer false for a null class. The name test
    // compares class names with matching letter case.
    EXPECT_TRUE(KlasaDziedziczy(TPersistent::Class(), TObject::Class()));
    EXPECT_TRUE(KlasaDziedziczy(TPersistent::Class(), TPersistent::Class()));
    EXPECT_FALSE(KlasaDziedziczy(TObject::Class(), TPersistent::Class()));
    EXPECT_FALSE(KlasaDziedziczy(nullptr, TObject::Class()));
    EXPECT_TRUE(KlasaDziedziczyWgNazwy(TPersistent::Class(), QStringLiteral("TObject")));
    EXPECT_TRUE(KlasaDziedziczyWgNazwy(TPersistent::Class(), QStringLiteral("TPersistent")));
    EXPECT_FALSE(KlasaDziedziczyWgNazwy(TPersistent::Class(), QStringLiteral("tpersistent")));
    EXPECT_FALSE(KlasaDziedziczyWgNazwy(nullptr, QStringLiteral("TObject")));
    EXPECT_EQ(NazwaKlasyObiektu(TPersistent::Class()), QByteArray("TPersistent"));
}

TEST(Win1250Wrappers, RoundTrip)
{
    // The single-byte text and the Unicode text must convert into each other in both directions.
    // The fixed tables of boolean words and month abbreviations are checked at their first and
    // last entries.
    const QByteArray bytes("\x7A\x61\xBF\xF3\xB3\xE6", 6);
    EXPECT_EQ(Win1250NaString(bytes), U("zażółć"));
    EXPECT_EQ(StringNaWin1250(U("zażółć")), bytes);
    EXPECT_EQ(WideStringNaString(U("ą")), U("ą"));
    EXPECT_EQ(TekstBooleanAnsi[0], QByteArray("Nie"));
    EXPECT_EQ(TekstBooleanAnsi[1], QByteArray("Tak"));
    EXPECT_EQ(TekstBoolean[1], U("Tak"));
    EXPECT_EQ(SkrotyMiesiecy[0], U("JAN"));
    EXPECT_EQ(SkrotyMiesiecy[11], U("DEC"));
}

} // namespace

// --- array-of-const elements as text and as Variants -------------------------------

namespace {

// A TObject that also carries interface reference counting, used as the target of the interface
// element tests.
class TCountedIntf : public TObject, public TInterfacedObject {};

// One array-of-const element case: a factory for the element, its expected text, and the expected
// Variant type, or kNoVariant when no Variant form exists.
struct ElementCase {
    const char* name;
    std::function<TVarRec()> element;
    const char* text;
    TVarType variantType;  // 0xFFFF: no Variant form
};

void PrintTo(const ElementCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr TVarType kNoVariant = 0xFFFF;

class ElementConversions : public ::testing::TestWithParam<ElementCase> {};

// Defaults are reset because the float and currency cases expect a decimal comma. For kinds with
// no Variant form, the conversion must throw, and the message must carry the element's kind
// number.
TEST_P(ElementConversions, TextAndVariant)
{
    ResetDefaultFormatSettings();
    const ElementCase& c = GetParam();
    const TVarRec element = c.element();
    EXPECT_EQ(VarRecNaTekst(element), U(c.text));
    if (c.variantType == kNoVariant) {
        try {
            VarRecNaWariant(element);
            ADD_FAILURE() << "no error";
        } catch (const QVException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("błędny typ parametru: %1").arg(int(element.Kind())));
        }
    } else {
        const Variant v = VarRecNaWariant(element);
        EXPECT_EQ(VarType(v), c.variantType);
        // Only string Variants are compared against the text form; the numeric Variants are
        // checked by type alone.
        if (VarIsStr(v)) {
            EXPECT_EQ(VarToStr(v), U(c.text));
        }
    }
}

// Nil pointers, objects and classes print as nil, a nil interface as ?, and a pointer as eight hex
// digits. Currency units print as a value with four decimal places, so 123456 units give
// "12,3456".
INSTANTIATE_TEST_SUITE_P(
    Kinds, ElementConversions,
    ::testing::Values(
        ElementCase{"Integer", [] { return TVarRec(-5); }, "-5", varInteger},
        ElementCase{"Boolean", [] { return TVarRec(true); }, "True", varBoolean},
        ElementCase{"Char", [] { return TVarRec(char(0xB9)); }, "ą", varUString},
        ElementCase{"Extended", [] { return TVarRec(2.5); }, "2,5", varDouble},
        ElementCase{"ShortString", [] { return TVarRec::ShortString("\xB9z"); }, "ąz", varUString},
        ElementCase{"NilPointer", [] { return TVarRec::PointerValue(0); }, "nil", kNoVariant},
        ElementCase{"Pointer", [] { return TVarRec::PointerValue(0xABC); }, "00000ABC", kNoVariant},
        ElementCase{"PChar", [] { return TVarRec::PChar("\x9C"); }, "ś", varUString},
        ElementCase{"NilObject", [] { return TVarRec(static_cast<TObject*>(nullptr)); }, "nil", kNoVariant},
        ElementCase{"Class", [] { return TVarRec(TPersistent::Class()); }, "TPersistent", kNoVariant},
        ElementCase{"NilClass", [] { return TVarRec(static_cast<TClass>(nullptr)); }, "nil", kNoVariant},
        ElementCase{"WideChar", [] { return TVarRec(QChar(0x017C)); }, "ż", varUString},
        ElementCase{"PWideChar", [] { return TVarRec::PWideChar(U("żółw")); }, "żółw", varUString},
        ElementCase{"AnsiString", [] { return TVarRec(QByteArray("\xB3\xF3")); }, "łó", varString},
        ElementCase{"Currency", [] { return TVarRec(Currency::FromUnits(123456)); }, "12,3456", varCurrency},
        ElementCase{"VariantNull", [] { return TVarRec(Null()); }, "", varNull},
        ElementCase{"VariantNumber", [] { return TVarRec(Variant(7)); }, "7", varInteger},
        ElementCase{"NilInterface", [] { return TVarRec::Interface(nullptr); }, "?", kNoVariant},
        ElementCase{"WideString", [] { return TVarRec::WideString(U("ą")); }, "ą", varOleStr},
        ElementCase{"Int64", [] { return TVarRec(-5000000000LL); }, "-5000000000", varInt64},
        ElementCase{"UnicodeString", [] { return TVarRec(U("zażółć")); }, "zażółć", varUString}),
    [](const ::testing::TestParamInfo<ElementCase>& info) { return std::string(info.param.name); });

TEST(ElementConversionObjects, ObjectsFieldsAndInterfaces)
{
    // A plain object prints as its class name in parentheses and has no Variant form.
    TObjectPtr<TObject> plain(TObject::Class()->CreateInstance());
    EXPECT_EQ(VarRecNaTekst(TVarRec(plain.get())), U("(TObject)"));
    EXPECT_THROW(VarRecNaWariant(TVarRec(plain.get())), QVException);

    // A field object prints as its value, not as its class name.
    TObjectPtr<TPoleString> field(NewObject<TPoleString>());
    field->Wartosc = U("wartość");
    EXPECT_EQ(VarRecNaTekst(TVarRec(static_cast<TObject*>(field.get()))), U("wartość"));

    auto* intf = new TCountedIntf;
    IntfPtr<IInterface> keep(intf);
    // The process-wide hook is saved here and restored at the end. Without the hook, an interface
    // prints as ?; with it, the interface prints as the returned GUID followed by the implementing
    // object's class name in parentheses.
    const TFunInterfejsWJadrze jadra = FunInterfejsWJadrze;   // the kernel's, when one exists
    FunInterfejsWJadrze = nullptr;
    EXPECT_EQ(VarRecNaTekst(TVarRec::Interface(intf)), U("?"));
    FunInterfejsWJadrze = [](IInterface* i, TGUID& iid, TObject*& implementor) {
        iid = TGUID::FromString(QStringLiteral("{00000001-0002-0003-0405-060708090A0B}"));
        implementor = InterfaceToObject(i);
        return true;
    };
    EXPECT_EQ(VarRecNaTekst(TVarRec::Interface(intf)), U("{00000001-0002-0003-0405-060708090A0B} (TObject)"));
    FunInterfejsWJadrze = jadra;
}

} // namespace
