// String-list fields: views, has-value state, comparison, descriptions, copying, the
// binary and text forms (byte by byte) and their use as record fields.
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/core/comparison.h"
#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "tests/objectmodel/test_stand_ins.h"
#include "tests/objectmodel/test_records.h"
#include "tests/support/owned_objects.h"
#include "value_field_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using polatest::Bajty;

namespace {

// Makes an owned field of type T and appends each line, decoded as UTF-8, to its Wartosc. An empty
// vector gives an empty list.
template <class T>
Wlasny<T> Lista(const std::vector<const char*>& p_Linie)
{
    Wlasny<T> pole(NewObject<T>());
    for (const char* linia : p_Linie)
        pole->Wartosc.Add(QString::fromUtf8(linia));
    return pole;
}

// Copies a TStrings into a QStringList so gtest can compare and print the lines.
QStringList Linie(const TStrings& p_Lista)
{
    QStringList wynik;
    for (const QString& linia : p_Lista)
        wynik << linia;
    return wynik;
}

// Compares a with b using a comparer that has no root objects, all fields, pointer mode for
// references, and the given locale and case rule. Case is significant by default.
int16_t Porownaj(TPole& a, TPole& b, uint32_t p_LocaleID, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny)
{
    TPorownywaczDanych porownywacz(nullptr, nullptr, rpWszystkiePola, p_RozmLiter, p_LocaleID, tprRefJakoWskazn);
    return a.Porownaj(&b, &porownywacz);
}

// Writes the object as the root with no writer, which produces the whole text form: the object
// header, the value and "end".
QByteArray ZapiszCaloscTekstowo(TObiektBazowy& p_Obiekt)
{
    TMemoryStream strumien;
    p_Obiekt.ZapiszTekstowo(&strumien, nullptr);
    return strumien.Bytes();
}

// Reads the whole text form back with no reader supplied.
void WczytajCaloscTekstowo(TObiektBazowy& p_Obiekt, const QByteArray& p_Tekst)
{
    TMemoryStream strumien;
    strumien.SetBytes(p_Tekst);
    p_Obiekt.WczytajTekstowo(&strumien, nullptr);
}

}  // namespace

// ---- edge cases ----

TEST(StringListField, TextViewIsEveryLineWithItsLineBreak)
{
    auto pole = Lista<TPoleStrList>({"a", "b"});
    // Every line, the last one included, ends with CR LF.
    EXPECT_EQ(pole->JakoString(), QStringLiteral("a\r\nb\r\n"));
    // A final line with no break still becomes a line of its own.
    pole->SetJakoString(QStringLiteral("x\r\ny"));
    EXPECT_EQ(Linie(pole->Wartosc), QStringList({"x", "y"}));
    EXPECT_EQ(pole->JakoVariant().ToString(), QStringLiteral("x\r\ny\r\n"));
}

// One comparison case: the two line lists, the locale ID, the case rule and the expected result of
// comparing a with b.
struct PorownanieList {
    const char* nazwa;
    std::vector<const char*> a;
    std::vector<const char*> b;
    uint32_t locale;
    TRozmiarLiter rozmLiter;
    int16_t wynik;
};

class StringListCompare : public ::testing::TestWithParam<PorownanieList> {};

TEST_P(StringListCompare, CountFirstThenLineByLine)
{
    const PorownanieList& p = GetParam();
    auto a = Lista<TPoleStrList>(p.a);
    auto b = Lista<TPoleStrList>(p.b);
    // Each case runs for both the plain and the wide list, and both kinds must give the same
    // result.
    EXPECT_EQ(Porownaj(*a, *b, p.locale, p.rozmLiter), p.wynik);
    auto wa = Lista<TPoleWideStrList>(p.a);
    auto wb = Lista<TPoleWideStrList>(p.b);
    EXPECT_EQ(Porownaj(*wa, *wb, p.locale, p.rozmLiter), p.wynik);
}

// Count comes first; with equal counts the first differing line decides. For example, {"a","z"}
// against {"b","a"} gives -1 from "a" against "b", and the later "z" never counts. Under locale
// 127, "A" and "a" are equal only when case is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringListCompare,
    ::testing::Values(PorownanieList{"FewerLinesFirst", {"a", "b"}, {"a", "b", "c"}, 0, rlRozmLiterWazny, -1},
                      PorownanieList{"MoreLinesAfter", {"z"}, {}, 0, rlRozmLiterWazny, 1},
                      PorownanieList{"LaterLineDecides", {"a", "c"}, {"a", "b"}, 0, rlRozmLiterWazny, 1},
                      PorownanieList{"FirstDifferenceWins", {"a", "z"}, {"b", "a"}, 0, rlRozmLiterWazny, -1},
                      PorownanieList{"Equal", {"a", "b"}, {"a", "b"}, 0, rlRozmLiterWazny, 0},
                      PorownanieList{"CaseIgnored", {"A"}, {"a"}, 127, rlRozmLiterNiewazny, 0},
                      PorownanieList{"CaseMatters", {"A"}, {"a"}, 127, rlRozmLiterWazny, -1}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(StringListField, WideAndPlainTextOrdersDiffer)
{
    // Under LocaleID 0 the text order follows the Windows-1250 codes (ś 9C before ł B3),
    // the wide order the UTF-16 codes (ś 015B after ł 0142).
    auto s = Lista<TPoleStrList>({"ś"});
    auto l = Lista<TPoleStrList>({"ł"});
    EXPECT_EQ(Porownaj(*s, *l, 0), -1);
    auto ws = Lista<TPoleWideStrList>({"ś"});
    auto wl = Lista<TPoleWideStrList>({"ł"});
    EXPECT_EQ(Porownaj(*ws, *wl, 0), 1);
}

TEST(StringListField, DescriptionJoinsTrimmedNonEmptyLines)
{
    auto pole = Lista<TPoleStrList>({" a ", "", "b"});
    EXPECT_EQ(pole->OpisTekstowy(), QStringLiteral("a, b"));
    // The mask "%s!" is not applied: WartWgMaski returns the plain description.
    EXPECT_EQ(pole->WartWgMaski(QStringLiteral("%s!"), nullptr), QStringLiteral("a, b"));
}

TEST(StringListField, WideDescriptionCollapsesBlanks)
{
    auto pole = Lista<TPoleWideStrList>({"a  b", "c"});
    // The wide description joins lines with single spaces and collapses a run of spaces into one.
    // Empty lines are dropped and each line is trimmed, but a tab inside a line stays.
    EXPECT_EQ(pole->OpisTekstowy(), QStringLiteral("a b c"));
    auto okolone = Lista<TPoleWideStrList>({"", " x\ty ", "", "z", ""});
    EXPECT_EQ(okolone->OpisTekstowy(), QStringLiteral("x\ty z"));
}

TEST(StringListField, WideBinaryRoundTripWithAndWithoutTheWindows1250Option)
{
    for (int16_t opcje : {int16_t(0), int16_t(0x100)}) {
        auto pole = Lista<TPoleWideStrList>({"ą"});
        const QByteArray bajty = polatest::ZapiszBinarnie(*pole, opcje);
        // Both option values give the same bytes, so the option does not change how the wide list
        // writes.
        EXPECT_EQ(polatest::Hex(bajty), "01 00 02 C4 85") << opcje;
        auto odczytane = Lista<TPoleWideStrList>({"stare"});
        // The reader's flag follows the option. Both settings read back ą and replace the old
        // line.
        polatest::WczytajBinarnie(*odczytane, bajty, opcje != 0);
        EXPECT_EQ(Linie(odczytane->Wartosc), QStringList({QStringLiteral("ą")}));
    }
}

TEST(StringListField, SettingHasValueOnAnEmptyListChangesNothing)
{
    auto pole = Lista<TPoleStrList>({});
    // An empty list stays empty and reports no value. The field gives the same answer whatever
    // index it is asked about: 0, -1 or 7.
    pole->UstawMaWartoscPola(0, true);
    EXPECT_EQ(pole->Wartosc.Count(), 0);
    EXPECT_FALSE(pole->PoleMaWartosc(0));
    EXPECT_FALSE(pole->PoleMaWartosc(-1));

    auto pelne = Lista<TPoleWideStrList>({"a"});
    EXPECT_TRUE(pelne->PoleMaWartosc(7));
    pelne->UstawMaWartoscPola(7, true);
    EXPECT_EQ(pelne->Wartosc.Count(), 1);
    // Setting has-value to false empties the list.
    pelne->UstawMaWartoscPola(7, false);
    EXPECT_EQ(pelne->Wartosc.Count(), 0);
}

// ---- views, clearing, copying ----

TEST(StringListField, WideTextViewIsTheLegacyUtf8Form)
{
    auto pole = Lista<TPoleWideStrList>({"ą"});
    // C4 85 0D 0A read as Windows-1250 characters.
    EXPECT_EQ(pole->JakoString(), QString::fromUtf8("Ä…\r\n"));
    // Setting the string reverses the view above: the characters become bytes again, which are
    // decoded as UTF-8.
    pole->SetJakoString(QString::fromUtf8("Ĺ›\r\nb"));
    EXPECT_EQ(Linie(pole->Wartosc), QStringList({QStringLiteral("ś"), QStringLiteral("b")}));

    // Unlike the string view, the variant view is a wide string of the real characters, with CR LF
    // after each line.
    const Variant v = pole->JakoVariant();
    EXPECT_EQ(VarType(v), varOleStr);
    EXPECT_EQ(v.ToWideString(), QStringLiteral("ś\r\nb\r\n"));
    pole->SetJakoVariant(Variant::FromOleStr(QStringLiteral("ż")));
    EXPECT_EQ(Linie(pole->Wartosc), QStringList({QStringLiteral("ż")}));
}

TEST(StringListField, AnsiViewIsTheWholeTextForm)
{
    auto pole = Lista<TPoleStrList>({"a"});
    // The ANSI view is the whole text form written as the root. An empty list gives an empty
    // array, not an object with no lines.
    EXPECT_EQ(pole->JakoQVAnsiString(), QByteArray("object TPoleStrList\r\n\"a\"#13#10\r\nend"));
    auto puste = Lista<TPoleStrList>({});
    EXPECT_EQ(puste->JakoQVAnsiString(), QByteArray());
}

TEST(StringListField, ClearingAndControlCharacters)
{
    auto pole = Lista<TPoleStrList>({"a\x01" "b\tc", "\x1f"});
    // With true the tab survives while the other control characters go. The line made only of 0x1F
    // stays, now as an empty line.
    pole->UsunZnakiSterujZPol(true);
    EXPECT_EQ(Linie(pole->Wartosc), QStringList({"ab\tc", ""}));
    pole->ZerujDane();
    EXPECT_EQ(pole->Wartosc.Count(), 0);

    auto wide = Lista<TPoleWideStrList>({"\x02x"});
    wide->UsunZnakiSterujZPol(false);
    EXPECT_EQ(Linie(wide->Wartosc), QStringList({"x"}));
}

TEST(StringListField, CopyReplacesTheLines)
{
    auto zrodlo = Lista<TPoleStrList>({"a", "b"});
    auto cel = Lista<TPoleStrList>({"x", "y", "z"});
    cel->KopiujDane(zrodlo.get(), nullptr);
    EXPECT_EQ(Linie(cel->Wartosc), QStringList({"a", "b"}));
    // Copying a field onto itself keeps its lines.
    cel->KopiujDane(cel.get(), nullptr);
    EXPECT_EQ(Linie(cel->Wartosc), QStringList({"a", "b"}));

    // Between the plain and the wide kind the lines carry over as they are.
    auto wide = Lista<TPoleWideStrList>({"ą"});
    wide->KopiujDane(zrodlo.get(), nullptr);
    EXPECT_EQ(Linie(wide->Wartosc), QStringList({"a", "b"}));

    // KlonujObiekt(false) makes a new object of the same class holding the same lines, owned here
    // by Wlasny.
    Wlasny<TObiektBazowy> klon(cel->KlonujObiekt(false));
    ASSERT_NE(dynamic_cast<TPoleStrList*>(klon.get()), nullptr);
    EXPECT_EQ(Linie(static_cast<TPoleStrList*>(klon.get())->Wartosc), QStringList({"a", "b"}));
}

// ---- binary and text forms, byte by byte ----

struct FormaListy {
    const char* nazwa;
    bool wide;
    std::vector<const char*> linie;
    // Writer option bits passed to ZapiszBinarnie. The OpcjaZapisuWin1250 bit also sets the
    // reader's ANSI flag when the bytes are read back.
    int16_t opcje;
    // Expected binary form, compared as hex text so a mismatch prints readably.
    QByteArray binarnie;
    QByteArray tekstowo;  // the field's own text form inside a record
    QByteArray calosc;    // the whole text form with the object as the root
};

// Nowe builds a plain or wide list according to the case. Linie reaches the list through
// IPoleListyTekstow, so both kinds are checked by the same code.
class StringListForms : public ::testing::TestWithParam<FormaListy> {
protected:
    Wlasny<TObiektBazowy> Nowe(const std::vector<const char*>& p_Linie) const
    {
        if (GetParam().wide)
            return Wlasny<TObiektBazowy>(Lista<TPoleWideStrList>(p_Linie).release());
        return Wlasny<TObiektBazowy>(Lista<TPoleStrList>(p_Linie).release());
    }
    static TStringList& Linie(TObiektBazowy& p_Pole) { return *dynamic_cast<IPoleListyTekstow&>(p_Pole).ListaTekstow(); }
};

TEST_P(StringListForms, Binary)
{
    const FormaListy& p = GetParam();
    auto pole = Nowe(p.linie);
    const QByteArray bajty = polatest::ZapiszBinarnie(*pole, p.opcje);
    EXPECT_EQ(polatest::Hex(bajty), polatest::Hex(p.binarnie));

    // With the object as the root (a writer without options): the same bytes.
    if (p.opcje == 0) {
        TMemoryStream calosc;
        pole->ZapiszWStrumieniu(&calosc, nullptr);
        EXPECT_EQ(polatest::Hex(calosc.Bytes()), polatest::Hex(p.binarnie));
    }

    auto odczytane = Nowe({"stara linia"});
    TMemoryStream strumien;
    strumien.SetBytes(bajty);
    TOdczytywaczDanych odczytywacz;
    // The reader must know the bytes were written under the option, because the plain list's bytes
    // differ under it.
    odczytywacz.FOdczytANSI = (p.opcje & OpcjaZapisuWin1250) != 0;
    odczytane->WczytajZeStrumienia(&strumien, &odczytywacz);
    // The read consumed exactly the stream: no bytes left over, none read past the end.
    EXPECT_EQ(strumien.Position(), strumien.Size());
    EXPECT_EQ(::Linie(Linie(*odczytane)), ::Linie(Linie(*pole)));
    // Capacity equals the line count, so reading reserves room for the stored count and no more.
    EXPECT_EQ(Linie(*odczytane).Capacity(), Linie(*pole).Count());
    // The list took its place among the objects of the stream.
    EXPECT_EQ(odczytywacz.OdczObiekty, std::vector<TObiektBazowy*>{odczytane.get()});
}

TEST_P(StringListForms, Text)
{
    const FormaListy& p = GetParam();
    auto pole = Nowe(p.linie);
    const QByteArray tekst = polatest::ZapiszTekstowo(*pole);
    EXPECT_EQ(polatest::Hex(tekst), polatest::Hex(p.tekstowo)) << tekst.toStdString();

    auto odczytane = Nowe({"stara linia"});
    // The field's own text form is the value alone, so "end" is appended. WczytajTekstowo then
    // returns the kind of the next token, the symbol end.
    EXPECT_EQ(polatest::WczytajTekstowo(*odczytane, tekst + "\r\nend"), toSymbol);
    EXPECT_EQ(::Linie(Linie(*odczytane)), ::Linie(Linie(*pole)));
}

TEST_P(StringListForms, WholeText)
{
    const FormaListy& p = GetParam();
    auto pole = Nowe(p.linie);
    const QByteArray tekst = ZapiszCaloscTekstowo(*pole);
    EXPECT_EQ(polatest::Hex(tekst), polatest::Hex(p.calosc)) << tekst.toStdString();

    auto odczytane = Nowe({"stara linia"});
    WczytajCaloscTekstowo(*odczytane, tekst);
    EXPECT_EQ(::Linie(Linie(*odczytane)), ::Linie(Linie(*pole)));
}

// Rows are named for kind and encoding. An empty list writes the quoted empty string "" rather
// than nothing, so a reader still finds a string. Empty lines appear only as their #13#10 breaks.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StringListForms,
    ::testing::Values(
        FormaListy{"PlainUtf8", false, {"a", "ą"}, 0, Bajty({0x02, 0x00, 0x01, 'a', 0x02, 0xC4, 0x85}),
                   QByteArray("\r\n\"a\"#13#10\"\xC4\x85\"#13#10"),
                   QByteArray("object TPoleStrList\r\n\"a\"#13#10\"\xC4\x85\"#13#10\r\nend")},
        FormaListy{"PlainWindows1250", false, {"a", "ą"}, 0x100, Bajty({0x02, 0x00, 0x01, 'a', 0x01, 0xB9}),
                   QByteArray("\r\n\"a\"#13#10\"\xC4\x85\"#13#10"),
                   QByteArray("object TPoleStrList\r\n\"a\"#13#10\"\xC4\x85\"#13#10\r\nend")},
        FormaListy{"PlainEmpty", false, {}, 0, Bajty({0x00, 0x00}), QByteArray("\r\n\"\""),
                   QByteArray("object TPoleStrList\r\n\"\"\r\nend")},
        FormaListy{"PlainEmptyLines", false, {"", ""}, 0, Bajty({0x02, 0x00, 0x00, 0x00}),
                   QByteArray("\r\n#13#10#13#10"), QByteArray("object TPoleStrList\r\n#13#10#13#10\r\nend")},
        FormaListy{"WideUtf8", true, {"a", "ą"}, 0, Bajty({0x02, 0x00, 0x01, 'a', 0x02, 0xC4, 0x85}),
                   QByteArray("\r\n\"a\"#13#10\"\xC4\x85\"#13#10"),
                   QByteArray("object TPoleWideStrList\r\n\"a\"#13#10\"\xC4\x85\"#13#10\r\nend")},
        FormaListy{"WideAlwaysUtf8", true, {"ą"}, 0x100, Bajty({0x01, 0x00, 0x02, 0xC4, 0x85}),
                   QByteArray("\r\n\"\xC4\x85\"#13#10"),
                   QByteArray("object TPoleWideStrList\r\n\"\xC4\x85\"#13#10\r\nend")}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(StringListField, TextIsIndentedOneStepDeeper)
{
    auto pole = Lista<TPoleStrList>({"a"});
    TMemoryStream strumien;
    {
        TZapisywaczTekstu zapisywacz(&strumien);
        // Indenting is on at two spaces a step, and one step is taken before the field writes.
        zapisywacz.PominAkapity = false;
        zapisywacz.RozmAkapitu = 2;
        zapisywacz.ZwiekszAkapit();
        pole->ZapiszTekstowo(zapisywacz.Strumien, &zapisywacz);
        // Akapit is 2 after the write. The value line starts with 2 steps × 2 spaces = 4 spaces.
        EXPECT_EQ(zapisywacz.Akapit, 2);
        zapisywacz.Flush();
    }
    EXPECT_EQ(strumien.Bytes(), QByteArray("\r\n    \"a\"#13#10"));
}

TEST(StringListField, BinaryLinesGoThroughTheWritersNormalisation)
{
    auto pole = Lista<TPoleStrList>({"a"});
    auto wide = Lista<TPoleWideStrList>({"a"});
    TZapisywaczDanych zapisywacz;
    // The normalisation upper-cases. The plain list's line goes through it and becomes "A", while
    // the wide list's "a" is written unchanged.
    zapisywacz.NormalizujTekst = [](const QString& s) { return s.toUpper(); };
    TMemoryStream strumien;
    pole->ZapiszWStrumieniu(&strumien, &zapisywacz);
    wide->ZapiszWStrumieniu(&strumien, &zapisywacz);
    // The length 8 is passed explicitly because the literal holds NUL bytes, where a QByteArray
    // built from a bare char pointer would stop.
    EXPECT_EQ(strumien.Bytes(), QByteArray("\x01\x00\x01" "A" "\x01\x00\x01" "a", 8));
}

// One text to read, and the lines the plain list and the wide list should each get from it.
struct OdczytTekstuListy {
    const char* nazwa;
    QByteArray tekst;
    QStringList plain;
    QStringList wide;
};

class StringListTextTokens : public ::testing::TestWithParam<OdczytTekstuListy> {};

TEST_P(StringListTextTokens, DecodeByTokenKind)
{
    const OdczytTekstuListy& p = GetParam();
    auto pole = Lista<TPoleStrList>({});
    polatest::WczytajTekstowo(*pole, p.tekst);
    EXPECT_EQ(Linie(pole->Wartosc), p.plain);
    auto wide = Lista<TPoleWideStrList>({});
    polatest::WczytajTekstowo(*wide, p.tekst);
    EXPECT_EQ(Linie(wide->Wartosc), p.wide);
}

// In Continued, the + joins quoted pieces across a break in the text itself. "a" and "b" are
// separate lines only because of the #13#10 between them.
INSTANTIATE_TEST_SUITE_P(
    Tokens, StringListTextTokens,
    ::testing::Values(
        OdczytTekstuListy{"Utf8Quoted", QByteArray("\"\xC4\x85\"#13#10\"b\""), {QStringLiteral("ą"), "b"},
                          {QStringLiteral("ą"), "b"}},
        // An 8-bit quoted text is Windows-1250 for the plain list; for the wide list it is
        // UTF-8 when it decodes as such, else Windows-1250.
        OdczytTekstuListy{"AnsiQuoted", QByteArray("'\xB9'"), {QStringLiteral("ą")}, {QStringLiteral("ą")}},
        OdczytTekstuListy{"AnsiQuotedUtf8Bytes", QByteArray("'\xC4\x85'"), {QString::fromUtf8("Ä…")},
                          {QStringLiteral("ą")}},
        OdczytTekstuListy{"Continued", QByteArray("'a'#13#10 +\r\n 'b'"), {"a", "b"}, {"a", "b"}},
        // Lines end at line breaks only; a NUL is a character of its line.
        OdczytTekstuListy{"NulInALine", QByteArray("'a'#0'b'#13#10'c'"), {QString::fromLatin1("a\0b", 3), "c"},
                          {QString::fromLatin1("a\0b", 3), "c"}},
        OdczytTekstuListy{"NulAlone", QByteArray("#0#13#10"), {QString(1, QChar(0))}, {QString(1, QChar(0))}},
        // The writer ends every line with CR LF; a lone CR or LF is part of its line.
        OdczytTekstuListy{"LoneBreaksStayInTheirLine", QByteArray("'a'#13'b'#10#10'c'#13#10#13#13#10"),
                          {"a\rb\n\nc", "\r"}, {"a\rb\n\nc", "\r"}}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// What the binary form keeps, the text form keeps too: lines holding NUL, a lone CR or a
// lone LF come back as they were.
TEST(StringListField, LinesHoldingNulOrLoneBreaksRoundTripThroughEveryForm)
{
    // The lines cover a NUL inside a line and alone, a lone CR or LF at the start, middle and end
    // of a line, and an empty last line. Every one must come back unchanged.
    const QStringList linie {QString::fromLatin1("a\0b", 3), QString(1, QChar(0)), "c", "x\ry", "z\r", "\nw", "\n", ""};
    // Fills pole, then reads pole's whole text form and then its binary form into odczytane.
    // odczytane starts with an old line that the first read must replace, and it is cleared
    // between the two reads.
    auto sprawdz = [&](auto pole, auto odczytane) {
        for (const QString& l : linie)
            pole->Wartosc.Add(l);
        const QByteArray tekst = ZapiszCaloscTekstowo(*pole);
        WczytajCaloscTekstowo(*odczytane, tekst);
        EXPECT_EQ(Linie(odczytane->Wartosc), linie) << tekst.toStdString();
        odczytane->Wartosc.Clear();
        TMemoryStream binarnie;
        pole->ZapiszWStrumieniu(&binarnie, nullptr);
        // Rewinds, because the write left the position at the end.
        binarnie.SetPosition(0);
        odczytane->WczytajZeStrumienia(&binarnie, nullptr);
        EXPECT_EQ(Linie(odczytane->Wartosc), linie);
    };
    sprawdz(Lista<TPoleStrList>({}), Lista<TPoleStrList>({"stara"}));
    sprawdz(Lista<TPoleWideStrList>({}), Lista<TPoleWideStrList>({"stara"}));
}

// The text form ends each line with CR LF, the break its reader takes, whatever break the
// list was given for its own text.
TEST(StringListField, TextFormEndsLinesWithCrLfWhateverTheListsLineBreak)
{
    auto pole = Lista<TPoleStrList>({"a", "b"});
    pole->Wartosc.SetLineBreak(QStringLiteral("\n"));
    const QByteArray tekst = polatest::ZapiszTekstowo(*pole);
    // Each line still ends in #13#10 although the list's own break is LF.
    EXPECT_EQ(tekst, QByteArray("\r\n\"a\"#13#10\"b\"#13#10"));
    auto odczytane = Lista<TPoleStrList>({});
    polatest::WczytajTekstowo(*odczytane, tekst);
    EXPECT_EQ(Linie(odczytane->Wartosc), QStringList({"a", "b"}));
}

TEST(StringListField, TextOfAFieldThatWasAStringIsWindows1250)
{
    // Field 1 of TTestNotatki was a string field: its 8-bit text is Windows-1250, while a
    // UTF-8 quoted text is UTF-8 whatever the field was.
    Wlasny<TTestNotatki> rekord(NewObject<TTestNotatki>());
    auto czytaj = [&](const QByteArray& p_Tekst) {
        auto wide = Lista<TPoleWideStrList>({});
        TMemoryStream strumien;
        strumien.SetBytes(p_Tekst);
        TOdczytywaczTekstu odczytywacz(&strumien);
        // The reader is told the record and field it reads for. This lets the field's class data
        // report that the field used to hold a string.
        odczytywacz.OdczObiekt = rekord.get();
        odczytywacz.OdczPole = TTestNotatki::pLinieWide;
        wide->WczytajTekstowo(&strumien, &odczytywacz);
        return Linie(wide->Wartosc);
    };
    EXPECT_EQ(czytaj(QByteArray("'\xC4\x85'")), QStringList({QString::fromUtf8("Ä…")}));
    EXPECT_EQ(czytaj(QByteArray("\"\xC4\x85\"")), QStringList({QStringLiteral("ą")}));
    // The string's text had any line breaks; each one ends a line.
    EXPECT_EQ(czytaj(QByteArray("'a'#10'b'#13'c'#13#10'd'")), QStringList({"a", "b", "c", "d"}));
}

TEST(StringListField, TextThatIsNoStringRaises)
{
    auto pole = Lista<TPoleWideStrList>({});
    // A number where a string is expected raises EParserError.
    EXPECT_THROW(polatest::WczytajTekstowo(*pole, QByteArray("12")), EParserError);
}

// ---- counts from a stream ----

struct ZlyStrumienList {
    const char* nazwa;
    QByteArray bajty;
    // Whether the stream knows its size. TFormStrumienBezRozmiaru gives the case where it does
    // not.
    bool znanyRozmiar;
};

class StringListDistrustedCounts : public ::testing::TestWithParam<ZlyStrumienList> {};

TEST_P(StringListDistrustedCounts, RaiseBeforeAllocating)
{
    const ZlyStrumienList& p = GetParam();
    for (bool wide : {false, true}) {
        Wlasny<TObiektBazowy> pole(wide ? static_cast<TObiektBazowy*>(NewObject<TPoleWideStrList>())
                                        : static_cast<TObiektBazowy*>(NewObject<TPoleStrList>()));
        TOdczytywaczDanych odczytywacz;
        std::unique_ptr<TStream> strumien;
        if (p.znanyRozmiar) {
            auto pamiec = std::make_unique<TMemoryStream>();
            pamiec->SetBytes(p.bajty);
            strumien = std::move(pamiec);
        } else {
            strumien = std::make_unique<TFormStrumienBezRozmiaru>(p.bajty);
        }
        // For both kinds, a count the bytes cannot back must raise EReadError before the list
        // reserves room. Capacity stays at 4096 or less.
        EXPECT_THROW(pole->WczytajZeStrumienia(strumien.get(), &odczytywacz), EReadError) << wide;
        TStringList& lista = *dynamic_cast<IPoleListyTekstow&>(*pole).ListaTekstow();
        EXPECT_LE(lista.Capacity(), 4096);
    }
}

// The rows are a count larger than the remaining bytes can hold, the largest index code, and the
// same code in a stream that reports no size.
INSTANTIATE_TEST_SUITE_P(
    Streams, StringListDistrustedCounts,
    ::testing::Values(ZlyStrumienList{"CountBeyondTheBytes", Bajty({0xFF, 0x7F, 0x01, 'a'}), true},
                      ZlyStrumienList{"LargestIndexCode", Bajty({0xFF, 0xFF, 0xFF, 0xFF}), true},
                      ZlyStrumienList{"StreamWithoutSize", Bajty({0xFF, 0xFF, 0xFF, 0xFF, 0x01, 'a'}), false}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// ---- inside a record ----

TEST(StringListField, RecordKindsGetTheseClasses)
{
    EXPECT_EQ(KlasaPolaStrList, TPoleStrList::Class());
    EXPECT_EQ(KlasaPolaWideStrList, TPoleWideStrList::Class());
    // TypPolaNr maps each of the record's list fields to the matching field class.
    EXPECT_EQ(TTestNotatki::Class()->TypPolaNr(TTestNotatki::pLinie), TPoleStrList::Class());
    EXPECT_EQ(TTestNotatki::Class()->TypPolaNr(TTestNotatki::pLinieWide), TPoleWideStrList::Class());
    // PoleByloTekstowe reports that the wide list field used to be a text field.
    EXPECT_TRUE(TTestNotatki::Class()->PoleByloTekstowe(TTestNotatki::pLinieWide, false));
}

TEST(StringListField, RecordHandsOutTheFieldsOwnList)
{
    Wlasny<TTestNotatki> rekord(NewObject<TTestNotatki>());
    // Linie hands out the list inside the record's own field object, so adding a line through it
    // gives the field a value.
    TStringList* linie = rekord->Linie();
    ASSERT_NE(linie, nullptr);
    EXPECT_FALSE(rekord->PoleMaWartosc(TTestNotatki::pLinie));
    linie->Add(QStringLiteral("a"));
    EXPECT_TRUE(rekord->PoleMaWartosc(TTestNotatki::pLinie));
    auto* pole = dynamic_cast<TPoleStrList*>(rekord->IstniejacePole(TTestNotatki::pLinie));
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(&pole->Wartosc, linie);
    // The field object's parent is the record that created it.
    EXPECT_EQ(pole->Rodzic(), rekord.get());

    TWideStringList* wide = rekord->LinieWide();
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(&dynamic_cast<TPoleWideStrList*>(rekord->IstniejacePole(TTestNotatki::pLinieWide))->Wartosc, wide);

    // Clearing has-value through the record empties the same list that Linie handed out.
    rekord->UstawMaWartoscPola(TTestNotatki::pLinie, false);
    EXPECT_EQ(linie->Count(), 0);
    // Asked about index -1, the record reports no value.
    EXPECT_FALSE(rekord->PoleMaWartosc(-1));
}
