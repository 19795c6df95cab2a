// Reading records and lists from XML written by hand: attributes and child elements in
// each dialect, "_Value_", skipped names, error paths, identifiers and positions.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/record.h"
#include "objectmodel/fields/text_fields.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "tests/objectmodel/test_records.h"

#include <gtest/gtest.h>

namespace {

// Creates a fresh T, fills it from p_Dokument in the given dialect (standard when omitted) and
// hands it back in a WlasnyObiekt; if the read throws, the exception leaves here and no object is
// returned.
template <class T>
WlasnyObiekt<T> Wczytaj(const QByteArray& p_Dokument, TTypZapisuXML p_Dialekt = tzxStandard)
{
    WlasnyObiekt<T> obiekt(NewObject<T>());
    obiekt->WczytajZeStringuXML(p_Dokument, p_Dialekt);
    return obiekt;
}

// The message of the library exception p_Akcja raises ("(none)" when none).
template <class E = Exception>
QString Blad(const std::function<void()>& p_Akcja)
{
    // Only E and its subclasses are caught, so any other exception propagates and fails the
    // calling test.
    try {
        p_Akcja();
    } catch (const E& e) {
        return e.Message();
    }
    // A fixed marker rather than an empty string, so that "no exception" cannot be confused with
    // an exception whose message is empty.
    return QStringLiteral("(none)");
}

// All five dialects, for tests that must hold in each of them.
const TTypZapisuXML WszystkieDialekty[] = {tzxWierszowy, tzxStandard, tzxCelina, tzxOSOZ, tzxECS};

// ---- attributes and child elements ------------------------------------------------------

TEST(RecordXmlRead, AttributesOrChildElementsInEveryDialect)
{
    // A text field as a child element is a string-list item of the dialect.
    const struct {
        TTypZapisuXML Dialekt;
        // The form a string-list item takes as a child element in this dialect: plain element
        // text, or a Txt attribute, with a position attribute (PozId or ItemId) in Celina and
        // OSOZ.
        QByteArray Ulica;
    } ulice[] = {
        {tzxWierszowy, "<Ulica>D&#322;uga</Ulica>"},
        {tzxStandard, "<Ulica>D&#322;uga</Ulica>"},
        {tzxCelina, "<Ulica PozId=\"1\" Txt=\"D&#322;uga\"/>"},
        {tzxOSOZ, "<Ulica ItemId=\"1\" Txt=\"D&#322;uga\"/>"},
        {tzxECS, "<Ulica Txt=\"D&#322;uga\"/>"},
    };
    for (const auto& u : ulice) {
        // The same person is read twice per dialect, once with its scalar fields as child elements
        // and once with all of them as attributes; both must give identical values, and both the
        // UTF-8 bytes and the character reference must decode to the expected text.
        const QByteArray jakoElementy = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                        "<TestOsoba Nazwisko=\"Kowalski\">\n  <Wiek>42</Wiek>\n"
                                        "  <Adres Miasto=\"Krak\xC3\xB3w\">" +
                                        u.Ulica +
                                        "</Adres>\n  <Urodzony>2018-01-11</Urodzony>\n"
                                        "  <Kwota>12.5</Kwota><Aktywny>T</Aktywny>\n</TestOsoba>";
        const QByteArray jakoAtrybuty = "<TestOsoba Nazwisko=\"Kowalski\" Wiek=\"42\" Urodzony=\"2018-01-11\" "
                                        "Kwota=\"12.5\" Aktywny=\"T\"><Adres Miasto=\"Krak\xC3\xB3w\" "
                                        "Ulica=\"D&#322;uga\"/></TestOsoba>";
        for (const QByteArray& dokument : {jakoElementy, jakoAtrybuty}) {
            auto osoba = Wczytaj<TTestOsoba>(dokument, u.Dialekt);
            SCOPED_TRACE(dokument.constData());
            EXPECT_EQ(osoba->Nazwisko(), QStringLiteral("Kowalski"));
            EXPECT_EQ(osoba->Wiek(), 42);
            EXPECT_EQ(osoba->Kwota(), 12.5);
            EXPECT_TRUE(osoba->Aktywny());
            EXPECT_EQ(osoba->Urodzony(), EncodeDate(2018, 1, 11));
            EXPECT_EQ(osoba->Adres()->Miasto(), QStringLiteral("Kraków"));
            EXPECT_EQ(osoba->Adres()->Ulica(), QStringLiteral("Długa"));
            // Numer never appears in either document, so it must stay without a value while Wiek,
            // which was read, has one.
            EXPECT_TRUE(osoba->PoleMaWartosc(TTestOsoba::pWiek));
            EXPECT_FALSE(osoba->PoleMaWartosc(TTestOsoba::pNumer));
        }
    }
}

TEST(RecordXmlRead, EmptyValuesClearOrKeep)
{
    const struct {
        QByteArray Tresc;
        bool MaWartosc;
        int32_t Wiek;
    } przypadki[] = {
        {" Wiek=\"5\" Wiek=\"\">", false, 0},             // an empty attribute clears
        {"><Wiek>7</Wiek><Wiek/>", true, 7},            // an empty-element tag keeps
        {"><Wiek>7</Wiek><Wiek></Wiek>", false, 0},     // start and end tag clear
        {" Wiek=\"3\"><Wiek>8</Wiek>", true, 8},        // the later one wins
    };
    // Tresc either continues the start tag with attributes and closes it, or begins with '>' and
    // supplies child elements; for example the first case reads <TestOsoba Wiek="5"
    // Wiek=""></TestOsoba>, so a repeated attribute is accepted and the later, empty one clears
    // the field.
    for (const auto& p : przypadki) {
        auto osoba = Wczytaj<TTestOsoba>("<TestOsoba" + p.Tresc + "</TestOsoba>");
        EXPECT_EQ(osoba->PoleMaWartosc(TTestOsoba::pWiek), p.MaWartosc) << p.Tresc.constData();
        EXPECT_EQ(osoba->Wiek(), p.Wiek) << p.Tresc.constData();
    }
}

// A single element sets the text as it stands ("a"), while from the second element on every line
// ends with CRLF ("a\r\nb\r\n"); a bare <Uwagi/> adds an empty line between others but on its own
// leaves the field empty, and a '\n' inside one element is kept as is.
TEST(RecordXmlRead, RepeatedTextElementsAppendLines)
{
    const struct {
        QByteArray Elementy;
        QString Tekst;
    } przypadki[] = {
        {"<Uwagi>a</Uwagi>", "a"},
        {"<Uwagi>a</Uwagi><Uwagi>b</Uwagi>", "a\r\nb\r\n"},
        {"<Uwagi>a</Uwagi><Uwagi/><Uwagi>c</Uwagi>", "a\r\n\r\nc\r\n"},
        {"<Uwagi>x\ny</Uwagi><Uwagi>z</Uwagi>", "x\ny\r\nz\r\n"},
        {"<Uwagi/>", ""},
    };
    for (const auto& p : przypadki) {
        auto osoba = Wczytaj<TTestOsoba>("<TestOsoba>" + p.Elementy + "</TestOsoba>");
        EXPECT_EQ(osoba->Uwagi(), p.Tekst) << p.Elementy.constData();
        // The field counts as having a value exactly when the resulting text is non-empty.
        EXPECT_EQ(osoba->PoleMaWartosc(TTestOsoba::pUwagi), !p.Tekst.isEmpty());
    }
    // Wide text keeps its characters.
    auto korzen = Wczytaj<TTestXMLKorzen>("<TestXMLKorzen><TekstW>\xC5\x81\xC3\xB3" "d\xC5\xBA</TekstW>"
                                          "<TekstW>b</TekstW><Tekst>\xC5\x81" "</Tekst></TestXMLKorzen>");
    // The wide field joins its lines the same way as the narrow one and keeps the non-ASCII
    // characters decoded from UTF-8.
    EXPECT_EQ(korzen->TekstW(), QStringLiteral("Łódź\r\nb\r\n"));
    EXPECT_EQ(korzen->Tekst(), QStringLiteral("Ł"));
    // Celina places lines by position; gaps stay empty.
    auto osoba = Wczytaj<TTestOsoba>("<TestOsoba><Uwagi PozId=\"3\" Txt=\"c\"/><Uwagi PozId=\"1\" Txt=\"a\"/></TestOsoba>",
                                     tzxCelina);
    EXPECT_EQ(osoba->Uwagi(), QStringLiteral("a\r\n\r\nc\r\n"));
}

TEST(RecordXmlRead, ValueFieldTakesTextAndAttributes)
{
    // An attribute fills "_Value_" with its entities decoded.
    auto a = Wczytaj<TTestZWartoscia>("<TestZWartoscia Pole=\"x &lt; y\"/>");
    EXPECT_EQ(a->Pole()->_Value_(), QStringLiteral("x < y"));
    auto b = Wczytaj<TTestZWartoscia>("<TestZWartoscia><Pole>t &amp; u<b>c</b></Pole></TestZWartoscia>");
    // Element content fills "_Value_" with entities decoded in the text and the nested <b> markup
    // kept verbatim.
    EXPECT_EQ(b->Pole()->_Value_(), QStringLiteral("t & u<b>c</b>"));
    // A list of such items takes one item per attribute.
    auto c = Wczytaj<TTestXMLKorzen>("<TestXMLKorzen Wartosci=\"v1\"><Wartosci>v2</Wartosci></TestXMLKorzen>");
    // The attribute creates one item and the child element a second, in the order they are read,
    // so "v1" comes before "v2".
    ASSERT_EQ(c->Wartosci()->IleObiektow(), 2);
    EXPECT_EQ(c->Wartosci()->Obiekty(0)->GetTekstowo(0), QStringLiteral("v1"));
    EXPECT_EQ(c->Wartosci()->Obiekty(1)->GetTekstowo(0), QStringLiteral("v2"));
    // Text in a record without "_Value_" is dropped.
    auto d = Wczytaj<TTestAdres>("<TestAdres Miasto=\"M\">tekst</TestAdres>");
    // The stray text is ignored without an error and the attribute is still read.
    EXPECT_EQ(d->Miasto(), QStringLiteral("M"));

    // A 300-character value checks that the error quotes only its first 255 characters followed by
    // "(...)".
    const QString dlugi(300, QLatin1Char('w'));
    const struct {
        QByteArray Dokument;
        QString Blad;
    } bledy[] = {
        {"<TestZWartoscia Adres=\"x\"/>", "Błędna treść \"x\", spodziewany typ TTestAdres"},
        {"<TestXMLKorzen Wezly=\"x\"/>", "Błędna treść \"x\", spodziewany typ TTestXMLListaWezlow"},
        {"<TestZWartoscia Adres=\"" + dlugi.toLatin1() + "\"/>",
         "Błędna treść \"" + dlugi.left(255) + "(...)\", spodziewany typ TTestAdres"},
    };
    for (const auto& p : bledy) {
        // The root class is chosen by the document's first element: TTestZWartoscia for
        // "<TestZ...", TTestXMLKorzen otherwise.
        WlasnyObiekt<TObiekt> obiekt(p.Dokument.startsWith("<TestZ") ? static_cast<TObiekt*>(NewObject<TTestZWartoscia>())
                                                                    : NewObject<TTestXMLKorzen>());
        // Each document puts plain text into a field that holds a record or a list, so the read
        // fails with a QVException naming the expected type.
        EXPECT_EQ(Blad<QVException>([&] { obiekt->WczytajZeStringuXML(p.Dokument); }), p.Blad);
    }
}

TEST(RecordXmlRead, UnknownNamesAreSkippedWhole)
{
    // An unknown attribute, comments, a processing instruction and an unknown element with nested
    // elements, text and CDATA are all skipped whole, and reading resumes with the next known
    // name.
    auto osoba = Wczytaj<TTestOsoba>(
        "<TestOsoba Nieznany=\"1\" Nazwisko=\"A\"><!-- c --><?pi x?><Obcy a=\"1\">t<x><y/>z<![CDATA[<q>]]></x><!-- d --></Obcy>"
        "<ns:Nr-Dok>D1</ns:Nr-Dok><Wiek>5</Wiek></TestOsoba>");
    EXPECT_EQ(osoba->Nazwisko(), QStringLiteral("A"));
    EXPECT_EQ(osoba->Wiek(), 5);
    EXPECT_EQ(osoba->Nr_Dok(), QStringLiteral("D1"));  // prefix dropped, '-' read as '_'
}

// ---- errors ---------------------------------------------------------------------------------

TEST(RecordXmlRead, ParserErrorsNameTheElementPath)
{
    // Parser errors raised inside nested fields come back prefixed with the dotted path of field
    // names being read, while an error at the root has no prefix; only the start of the message is
    // compared because more text follows.
    const struct {
        QByteArray Dokument;
        QString Poczatek;
    } przypadki[] = {
        {"<TestWezel><Dziecko><Dziecko Nazwa=\"a\"></Dzieckox></Dziecko></TestWezel>",
         "podczas odczytu pola \"Dziecko.Dziecko\" Spodziewany symbol Dziecko w linii 1"},
        {"<TestWezel><Dziecko Nazwa=\"a\" !/></TestWezel>", "podczas odczytu pola \"Dziecko\" Błędny token = !"},
        {"<TestWezel Nazwa=\"a\" ?>", "Błędny token = ?"},
    };
    for (const auto& p : przypadki) {
        // Only EQVParserError is caught, so an error of another class fails the test.
        const QString blad = Blad<EQVParserError>([&] { Wczytaj<TTestWezel>(p.Dokument); });
        EXPECT_TRUE(blad.startsWith(p.Poczatek)) << blad.toStdString();
    }
    // Other failures pass unchanged.
    EXPECT_EQ(Blad<QVException>([] { Wczytaj<TTestOsoba>("<TestOsoba><Adres><Kod>&#x;</Kod></Adres></TestOsoba>"); }),
              QStringLiteral("Nieprawidłowa stała tekstowa"));
}

TEST(RecordXmlRead, CraftedDocumentsRaiseCleanly)
{
    // Two 300-deep nestings, never closed: one of unknown <x> elements that are skipped and one of
    // known Dziecko fields that are read.
    QByteArray gleboko = "<TestOsoba>";
    for (int i = 0; i < 300; ++i)
        gleboko += "<x>";
    QByteArray lancuch = "<TestWezel>";
    for (int i = 0; i < 300; ++i)
        lancuch += "<Dziecko>";
    // Truncated start tags, a non-numeric integer, mismatched or truncated end tags, an attribute
    // without a name or without a value, a missing root end tag and the two deep nestings must
    // each end in an Exception.
    for (const QByteArray& dokument :
         {QByteArray("<TestOsoba Nazwisko=\"a\""), QByteArray("<TestOsoba><Wiek>x</Wiek></TestOsoba>"),
          QByteArray("<TestOsoba><Adres></Adresx></TestOsoba>"), QByteArray("<TestOsoba =\"1\"/>"),
          QByteArray("<TestOsoba><Wiek>5<Wiek></TestOsoba>"), QByteArray("<TestOsoba><Wiek>5</Wiek>"),
          QByteArray("<TestOsoba><Obcy><a></b></Obcy></TestOsoba>"), QByteArray("<TestOsoba Nazwisko/>"),
          QByteArray("<TestOsoba><Uwagi>a</Uwagi"), gleboko, lancuch}) {
        // Only TTestWezel has the Dziecko field, so the chain of Dziecko elements is read into it.
        if (dokument.startsWith("<TestWezel"))
            EXPECT_THROW(Wczytaj<TTestWezel>(dokument), Exception);
        else
            EXPECT_THROW(Wczytaj<TTestOsoba>(dokument), Exception) << dokument.left(60).constData();
    }
    // Nesting, read or skipped, stops at the reader's limit.
    EXPECT_TRUE(Blad([&] { Wczytaj<TTestOsoba>(gleboko); }).contains(QStringLiteral("zagnieżdżenie")));
    // The same nesting check applies whether the deep elements are skipped or read as fields.
    EXPECT_TRUE(Blad([&] { Wczytaj<TTestWezel>(lancuch); }).contains(QStringLiteral("zagnieżdżenie")));
}

// ---- identifiers, pointers and lists ---------------------------------------------------------

TEST(RecordXmlRead, PointersByIdentifierResolvedAfterTheDocument)
{
    // Dialects that refer by identifier without list positions; Celina and OSOZ are tested
    // separately.
    for (TTypZapisuXML dialekt : {tzxWierszowy, tzxStandard, tzxECS}) {
        // The root's Wsk and the first Wybrane entry name n2 before it is defined, so references
        // are resolved only after the whole document; "ID" and lowercase "id" both define
        // identifiers, and "brak" and "x" name none, so that pointer ends nil and that list entry
        // is dropped, leaving two of the three Wybrane entries.
        auto korzen = Wczytaj<TTestXMLKorzen>(
            "<TestXMLKorzen Wsk=\"n2\">\n"
            " <Wybrane Ref=\"n2\"/><Wybrane Ref=\"x\"/><Wybrane Ref=\"n1\"/>\n"
            " <Wezly ID=\"n1\" Nazwa=\"A\" Wsk=\"n2\"><Dzieci id=\"n3\" Nazwa=\"A1\"><Wsk>n1</Wsk></Dzieci></Wezly>\n"
            " <Wezly ID=\"n2\" Nazwa=\"B\" Wsk=\"brak\"/>\n"
            "</TestXMLKorzen>",
            dialekt);
        TTestXMLListaWezlow* wezly = korzen->Wezly();
        ASSERT_EQ(wezly->IleObiektow(), 2);
        auto* a = static_cast<TTestXMLWezel*>(wezly->Obiekty(0));
        auto* b = static_cast<TTestXMLWezel*>(wezly->Obiekty(1));
        EXPECT_EQ(korzen->Wsk(), b);
        EXPECT_EQ(a->Wsk(), b);
        EXPECT_EQ(b->Wsk(), nullptr);
        ASSERT_EQ(a->Dzieci()->IleObiektow(), 1);
        // The child's Wsk, given as element text, resolves to its own parent a.
        EXPECT_EQ(static_cast<TTestXMLWezel*>(a->Dzieci()->Obiekty(0))->Wsk(), a);
        ASSERT_EQ(korzen->Wybrane()->IleObiektow(), 2);
        EXPECT_EQ(korzen->Wybrane()->Obiekty(0), b);
        EXPECT_EQ(korzen->Wybrane()->Obiekty(1), a);
    }
}

TEST(RecordXmlRead, ListPositionsInCelinaAndOsoz)
{
    for (TTypZapisuXML dialekt : {tzxCelina, tzxOSOZ}) {
        const QByteArray poz = dialekt == tzxCelina ? "PozId" : "ItemId";
        // Items arrive at positions 3, 1 and 1 again: position 3 first makes the list three long,
        // the first position 1 fills item 0 as A and the second reads A2 into that same item, and
        // position 2 is never written.
        auto korzen = Wczytaj<TTestXMLKorzen>("<TestXMLKorzen><Wezly " + poz + "=\"3\" ID=\"c\" Nazwa=\"C\"/><Wezly " + poz +
                                                  "=\"1\" ID=\"a\" Nazwa=\"A\"/><Wezly " + poz +
                                                  "=\"1\" Nazwa=\"A2\"/><Wybrane " + poz + "=\"3\" Ref=\"a\"/><Wybrane " +
                                                  poz + "=\"1\" Ref=\"c\"/></TestXMLKorzen>",
                                              dialekt);
        TTestXMLListaWezlow* wezly = korzen->Wezly();
        ASSERT_EQ(wezly->IleObiektow(), 3);
        // The same position reads into the same item.
        EXPECT_EQ(wezly->Obiekty(0)->GetTekstowo(0), QStringLiteral("A2"));
        // The gap at position 2 stays an item that has no value.
        EXPECT_FALSE(wezly->Obiekty(1)->PoleMaWartosc(-1));
        EXPECT_EQ(wezly->Obiekty(2)->GetTekstowo(0), QStringLiteral("C"));
        // Entry 2 (a placeholder) is dropped by the fix-up.
        ASSERT_EQ(korzen->Wybrane()->IleObiektow(), 2);
        // Wybrane positions 3 and 1 refer to c and a, and the empty entry 2 is removed, leaving
        // [c, a]; item 0 keeps identifier a although its Nazwa was overwritten to A2.
        EXPECT_EQ(korzen->Wybrane()->Obiekty(0), wezly->Obiekty(2));
        EXPECT_EQ(korzen->Wybrane()->Obiekty(1), wezly->Obiekty(0));
    }
    // Celina error cases for the node list and the pointer list: zero, negative, too large and
    // non-integer positions, with the position before or after another attribute, and pointer-list
    // entries missing PozId or Ref; position 0 in the pointer list is reported as out of range,
    // not as zero.
    const struct {
        QByteArray Dokument;
        QString Blad;
    } bledy[] = {
        {"<Wezly PozId=\"1\"/><Wezly PozId=\"0\"/>", "Zero w polu \"PozId\""},
        {"<Wezly PozId=\"-2\"/>", "przekroczono dopuszczalną pozycję na liście (-2)"},
        {"<Wezly Nazwa=\"x\" PozId=\"-2\"/>", "przekroczono dopuszczalną pozycję na liście (-2)"},
        {"<Wezly PozId=\"99999999\"/>", "przekroczono dopuszczalną pozycję na liście (99999999)"},
        {"<Wezly Nazwa=\"x\" PozId=\"99999999\"/>", "przekroczono dopuszczalną pozycję na liście (99999999)"},
        {"<Wezly PozId=\"x\"/>", "Spodziewana liczba całkowita"},
        {"<Wezly Nazwa=\"x\" PozId=\"1.5\"/>", "Spodziewana liczba całkowita"},
        {"<Wybrane PozId=\"-1\" Ref=\"a\"/>", "przekroczono dopuszczalną pozycję na liście (-1)"},
        {"<Wybrane PozId=\"0\" Ref=\"a\"/>", "przekroczono dopuszczalną pozycję na liście (0)"},
        {"<Wybrane PozId=\"99999999\" Ref=\"a\"/>", "przekroczono dopuszczalną pozycję na liście (99999999)"},
        {"<Wybrane Ref=\"a\"/>", "Spodziewany symbol PozId"},
        {"<Wybrane PozId=\"1\"/>", "Spodziewany symbol Ref"},
    };
    for (const auto& p : bledy) {
        const QString blad =
            Blad<EQVParserError>([&] { Wczytaj<TTestXMLKorzen>("<TestXMLKorzen>" + p.Dokument + "</TestXMLKorzen>", tzxCelina); });
        EXPECT_TRUE(blad.contains(p.Blad)) << p.Dokument.constData() << " -> " << blad.toStdString();
    }
}

// A position attribute must hold an integer (decimal or '$' hexadecimal) on every path a
// record reads one: a text element, a string-list element, a list item (the attribute
// first or after a field) and an attribute the element does not know.
TEST(RecordXmlRead, PositionThatIsNoIntegerIsRefusedOnEveryPath)
{
    const QByteArray przypadki[] = {
        "<TestXMLKorzen><Tekst PozId=\"x1\" Txt=\"a\"/></TestXMLKorzen>",
        "<TestXMLKorzen><TekstW PozId=\"0x1\" Txt=\"a\"/></TestXMLKorzen>",
        "<TestXMLKorzen><Wezly PozId=\"x1\" Nazwa=\"a\"/></TestXMLKorzen>",
        "<TestXMLKorzen><Wezly Nazwa=\"a\" PozId=\"x1\"/></TestXMLKorzen>",
        "<TestXMLKorzen><Data PozId=\"x1\">2018-01-11</Data></TestXMLKorzen>",
        "<TestXMLKorzen><Nieznane PozId=\"x1\"/></TestXMLKorzen>",
        "<TestZWartoscia><Linie PozId=\"x1\" Txt=\"a\"/></TestZWartoscia>",
    };
    for (const QByteArray& dokument : przypadki) {
        const QString blad = Blad<EQVParserError>([&] {
            // Linie belongs to TTestZWartoscia, so that document needs it as root; the others use
            // TTestXMLKorzen.
            if (dokument.startsWith("<TestXMLKorzen"))
                Wczytaj<TTestXMLKorzen>(dokument, tzxCelina);
            else
                Wczytaj<TTestZWartoscia>(dokument, tzxCelina);
        });
        EXPECT_TRUE(blad.contains(QStringLiteral("Spodziewana liczba całkowita"))) << dokument.constData() << " -> "
                                                                                  << blad.toStdString();
    }
    // '$' hexadecimal is an integer.
    auto korzen = Wczytaj<TTestXMLKorzen>("<TestXMLKorzen><Tekst PozId=\"$2\" Txt=\"b\"/></TestXMLKorzen>", tzxCelina);
    EXPECT_EQ(korzen->Tekst(), QStringLiteral("\r\nb\r\n"));
}

TEST(RecordXmlRead, ReplacedItemIsFreedAfterTheFixUpWithoutItsEntries)
{
    // ZwolnioneWezly is global and shared by every test, so it is emptied to see only the nodes
    // freed here.
    ZwolnioneWezly.clear();
    {
        // A position after other attributes replaces the item standing there.
        auto korzen = Wczytaj<TTestXMLKorzen>(
            "<TestXMLKorzen>"
            "<Wezly Nazwa=\"A\" ID=\"a\" Wsk=\"b\" PozId=\"1\"><Dzieci Nazwa=\"A1\" ID=\"a1\" Wsk=\"b\"/></Wezly>"
            "<Wezly Nazwa=\"B\" ID=\"b\" Wsk=\"a1\" PozId=\"2\"/>"
            "<Wybrane PozId=\"1\" Ref=\"a\"/><Wybrane PozId=\"2\" Ref=\"a1\"/>"
            "<Wezly Nazwa=\"C\" ID=\"c\" Wsk=\"a\" PozId=\"1\"/>"
            "<Wybrane PozId=\"3\" Ref=\"c\"/><Wezly Nazwa=\"D\" PozId=\"4\"/>"
            "</TestXMLKorzen>",
            tzxCelina);
        // Checked before korzen is destroyed, so A and then its child A1 were freed during the
        // read, after references were resolved.
        EXPECT_EQ(ZwolnioneWezly, (std::vector<QString>{"A", "A1"}));
        TTestXMLListaWezlow* wezly = korzen->Wezly();
        ASSERT_EQ(wezly->IleObiektow(), 4);
        EXPECT_EQ(wezly->Obiekty(0)->GetTekstowo(0), QStringLiteral("C"));
        EXPECT_EQ(wezly->Obiekty(1)->GetTekstowo(0), QStringLiteral("B"));
        EXPECT_FALSE(wezly->Obiekty(2)->PoleMaWartosc(-1));  // filled in before D
        EXPECT_EQ(wezly->Obiekty(3)->GetTekstowo(0), QStringLiteral("D"));
        // The replacing item is owned by the list like any other item.
        EXPECT_EQ(wezly->Obiekty(0)->Rodzic(), wezly);
        // Pointers to the replaced item and its child end nil; none is left dangling.
        EXPECT_EQ(static_cast<TTestXMLWezel*>(wezly->Obiekty(0))->Wsk(), nullptr);
        // B's Wsk named a1, the child of the replaced item, so it is nil as well.
        EXPECT_EQ(static_cast<TTestXMLWezel*>(wezly->Obiekty(1))->Wsk(), nullptr);
        ASSERT_EQ(korzen->Wybrane()->IleObiektow(), 1);
        // Only the entry for c survives and moves to index 0.
        EXPECT_EQ(korzen->Wybrane()->Obiekty(0), wezly->Obiekty(0));
    }
    // A failed read frees it as well.
    ZwolnioneWezly.clear();
    // B replaces A at position 1 and then the document breaks off; by the time the exception
    // leaves Wczytaj, the replaced A and then B have been freed.
    EXPECT_THROW(Wczytaj<TTestXMLKorzen>("<TestXMLKorzen><Wezly Nazwa=\"A\" PozId=\"1\"/><Wezly Nazwa=\"B\" PozId=\"1\"/><x",
                                         tzxCelina),
                 EQVParserError);
    EXPECT_EQ(ZwolnioneWezly, (std::vector<QString>{"A", "B"}));
}

TEST(RecordXmlRead, IntegerListsInEveryDialect)
{
    // An empty Wierszowy element adds no number, Celina and OSOZ place numbers by position and
    // fill gaps with 0 (positions 3 and 1 give {4, 0, 9}), and ECS appends in document order.
    const struct {
        TTypZapisuXML Dialekt;
        QByteArray Elementy;
        std::vector<int32_t> Wartosci;
    } przypadki[] = {
        {tzxWierszowy, "<Liczby>5</Liczby><Liczby/><Liczby>-7</Liczby>", {5, -7}},
        {tzxStandard, "<Liczby>5</Liczby>", {5}},
        {tzxCelina, "<Liczby PozId=\"3\" Txt=\"9\"/><Liczby PozId=\"1\" Txt=\"4\"/>", {4, 0, 9}},
        {tzxOSOZ, "<Liczby ItemId=\"2\" Txt=\"1\"/>", {0, 1}},
        {tzxECS, "<Liczby Txt=\"8\"/><Liczby Txt=\"6\"/>", {8, 6}},
    };
    for (const auto& p : przypadki) {
        auto korzen = Wczytaj<TTestXMLKorzen>("<TestXMLKorzen>" + p.Elementy + "</TestXMLKorzen>", p.Dialekt);
        EXPECT_EQ(std::vector<int32_t>(korzen->Liczby()->begin(), korzen->Liczby()->end()), p.Wartosci)
            << p.Elementy.constData();
    }
    // Zero, negative and too large positions and a non-numeric value each make the Celina read
    // throw.
    for (const QByteArray& zly : {QByteArray("<Liczby PozId=\"0\" Txt=\"1\"/>"), QByteArray("<Liczby PozId=\"-1\" Txt=\"1\"/>"),
                                  QByteArray("<Liczby PozId=\"99999999\" Txt=\"1\"/>"),
                                  QByteArray("<Liczby PozId=\"1\" Txt=\"x\"/>")}) {
        EXPECT_THROW(Wczytaj<TTestXMLKorzen>("<TestXMLKorzen>" + zly + "</TestXMLKorzen>", tzxCelina), Exception)
            << zly.constData();
    }
}

TEST(RecordXmlRead, IE529IntoAPlainRecordIsAForeignType)
{
    // A plain TObiekt cannot take an IE529 document; the error must be EQVObcyTypError carrying
    // the root element name, and ADD_FAILURE reports the case where nothing is thrown.
    WlasnyObiekt<TObiekt> obiekt(NewObject<TObiekt>());
    try {
        obiekt->WczytajZeStringuXML("<?xml version=\"1.0\"?><IE529><Zwolnienie/></IE529>");
        ADD_FAILURE();
    } catch (const EQVObcyTypError& e) {
        EXPECT_EQ(e.FOdczytanyTyp, QStringLiteral("IE529"));
    }
}

// Texts written as element text or attribute values read back in every dialect; an 8-bit
// text beginning with a letter was once unreadable as element text.
TEST(RecordXmlRead, TextsReadBackInEveryDialect)
{
    // Both texts contain XML special characters, and imie also has a character outside Latin-1, so
    // writing and reading them back exercises escaping in each dialect.
    const QByteArray symbol("Sq&'<x");
    const QString imie = QStringLiteral("Ann\u0119 & <B>");
    for (const TTypZapisuXML dialekt : WszystkieDialekty) {
        // The dialect number in the trace identifies which dialect failed.
        SCOPED_TRACE(int(dialekt));
        WlasnyObiekt<TTestOsoba> zrodlo(NewObject<TTestOsoba>());
        zrodlo->SetSymbol(symbol);
        zrodlo->SetImie(imie);
        const QByteArray xml = zrodlo->ZapiszWStringuXML(dialekt);
        WlasnyObiekt<TTestOsoba> odczyt(NewObject<TTestOsoba>());
        // The read must not throw at all; the written XML is printed to show the failing output.
        ASSERT_NO_THROW(odczyt->WczytajZeStringuXML(xml, dialekt)) << xml.constData();
        EXPECT_EQ(odczyt->Symbol(), symbol) << xml.constData();
        EXPECT_EQ(odczyt->Imie(), imie) << xml.constData();
    }
}

}  // namespace
