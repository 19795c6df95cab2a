// The XML writer and the record's XML element: declaration and encodings, stylesheet
// instruction, identifiers of pointer targets, namespaces and prefixes, attribute and
// child layouts per dialect, "_Value_", masks, field order, string and integer lists.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/record.h"
#include "objectmodel/fields/int_list_field.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/forms/xml_namespaces.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"
#include "tests/objectmodel/test_records.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <memory>
#include <string>

namespace {

// Owns a library object and releases it through TObjectFree when the scope ends, so records are
// freed even when an ASSERT returns early.
template <class T>
using Wlasny = std::unique_ptr<T, TObjectFree>;

template <class T>
Wlasny<T> Nowy()
{
    // The new object goes straight into Wlasny, so no raw owner is left between creation and
    // ownership.
    return Wlasny<T>(NewObject<T>());
}

QString U(const char* utf8)
{
    // Builds a QString from UTF-8 bytes; used where the expected text holds non-ASCII letters.
    return QString::fromUtf8(utf8);
}

std::string S(const QByteArray& b)
{
    // Turns output bytes into std::string so gtest prints a failed comparison as readable text.
    return b.toStdString();
}

class XmlWriter : public ::testing::Test {
protected:
    // The settings are static per class, so they are reset before and after each test; without
    // this, a failing test would pass its namespaces, marks or field order on to the next one.
    void SetUp() override { PrzywrocUstawienia(); }
    void TearDown() override { PrzywrocUstawienia(); }
    static void PrzywrocUstawienia()
    {
        TTestXmlKorzen::Przywroc();
        TTestXmlDziecko::Przywroc();
        TTestXmlWnuk::Przywroc();
    }

    // A writer over a fresh memory stream.
    std::unique_ptr<TZapisywaczXML> Zapisywacz(TTypZapisuXML p_Typ = tzxStandard,
                                               TTypKodowaniaXML p_Kodowanie = tkxUTF8)
    {
        auto w = std::make_unique<TZapisywaczXML>(p_Typ, p_Kodowanie, false, false, QString());
        // Each call replaces FStrumien and frees the previous stream, so a writer from an earlier
        // call must not be used after the next call.
        FStrumien = std::make_unique<TMemoryStream>();
        w->Strumien = FStrumien.get();
        return w;
    }
    // Reads the stream of the latest writer only; Zapisywacz must have been called first, or
    // FStrumien is null.
    QByteArray Wynik() const { return FStrumien->Bytes(); }

    // The element of p_Obiekt as the document's root (identifiers and namespaces first).
    QByteArray Element(TObiekt* p_Obiekt, TTypZapisuXML p_Typ = tzxStandard, const QByteArray& p_Nazwa = "Korzen")
    {
        // Identifiers are numbered over the whole tree before any byte is written, so a pointer
        // met before its target (Wsk="2" before the grandchild's ID="2") can already name it.
        auto w = Zapisywacz(p_Typ);
        w->PrzygotujIDObiektow(p_Obiekt);
        p_Obiekt->WykonajZapisXML(w.get(), p_Nazwa);
        return Wynik();
    }

    // Namespace-aware well-formedness of an element.
    static bool PoprawnyXML(const QByteArray& p_Tekst, QString* p_Blad = nullptr)
    {
        // Reads every token; the reader stops at the first error, so hasError after the loop tells
        // whether the whole text is well formed with every prefix bound.
        QXmlStreamReader r(p_Tekst);
        while (!r.atEnd())
            r.readNext();
        // The message is copied out even on success, where it is empty.
        if (p_Blad)
            *p_Blad = r.errorString();
        return !r.hasError();
    }

    // Stream of the last writer made by Zapisywacz; the fixture owns it and the writer only points
    // to it.
    std::unique_ptr<TMemoryStream> FStrumien;
};

// --- declaration, stylesheet, encodings -------------------------------------------------

TEST_F(XmlWriter, DeclarationNamesTheEncoding)
{
    // Each encoding is paired with the name its declaration must carry; tkxDomyslny is expected to
    // give the same name as tkxUTF8.
    const struct {
        TTypKodowaniaXML Kodowanie;
        const char* Nazwa;
    } przypadki[] = {
        {tkxDomyslny, "utf-8"},       {tkxWin1250, "windows-1250"}, {tkxUTF8, "utf-8"},
        {tkxISO88592, "ISO-8859-2"}, {tkxWin1251, "windows-1251"}, {tkxISO88591, "ISO-8859-1"},
    };
    for (const auto& p : przypadki) {
        auto w = Zapisywacz(tzxStandard, p.Kodowanie);
        w->ZapiszNaglowekPliku(QString());
        // An empty stylesheet argument writes only the declaration, ended by CRLF.
        EXPECT_EQ(S(Wynik()), std::string("<?xml version=\"1.0\" encoding=\"") + p.Nazwa + "\" ?>\r\n") << p.Nazwa;
    }
}

TEST_F(XmlWriter, DefaultsOfAWriterOverAStream)
{
    TMemoryStream strumien;
    // A writer built from a stream alone; the checks pin the dialect and encoding it starts with.
    TZapisywaczXML w(&strumien);
    EXPECT_EQ(w.TypZapisuXML, tzxStandard);
    EXPECT_EQ(w.KodowanieXML, tkxUTF8);
}

TEST_F(XmlWriter, StylesheetInstruction)
{
    const char* const deklaracja = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";
    const struct {
        const char* Odnosnik;
        const char* Instrukcja;
    } przypadki[] = {
        {"C:\\x\\a.xsl", "<?xml-stylesheet type=\"text/xsl\" href=\"file://C:/x/a.xsl\"?>"},
        {"/usr/share/tavrix/a.xsl", "<?xml-stylesheet type=\"text/xsl\" href=\"file:///usr/share/tavrix/a.xsl\"?>"},
        {"HTTP://serwer/a.xsl", "<?xml-stylesheet type=\"text/xsl\" href=\"HTTP://serwer/a.xsl\"?>"},
        {"file:///tmp/a.xsl", "<?xml-stylesheet type=\"text/xsl\" href=\"file:///tmp/a.xsl\"?>"},
        {"<?xml-stylesheet href=\"x.xsl\"?>  ", "<?xml-stylesheet href=\"x.xsl\"?>"},
    };
    for (const auto& p : przypadki) {
        // Each case needs its own writer, because the stream is replaced and Wynik must see only
        // this case's bytes.
        auto w = Zapisywacz();
        w->ZapiszNaglowekPliku(QString::fromUtf8(p.Odnosnik));
        EXPECT_EQ(S(Wynik()), std::string(deklaracja) + p.Instrukcja + "\r\n") << p.Odnosnik;
    }
}

TEST_F(XmlWriter, WritingWithoutAStreamRaises)
{
    // No stream is set on this writer, so the header, plain text and a record's element each raise
    // QVException instead of writing.
    TZapisywaczXML w(tzxStandard, tkxUTF8, false, false, QString());
    EXPECT_THROW(w.ZapiszNaglowekPliku(QString()), QVException);
    EXPECT_THROW(w.ZapiszTekst(QStringLiteral("a")), QVException);
    auto korzen = Nowy<TTestXmlKorzen>();
    korzen->SetNazwa(QStringLiteral("n"));
    // Preparing identifiers touches no stream, so it succeeds and lets the element call reach the
    // writing step, which then raises.
    w.PrzygotujIDObiektow(korzen.get());
    EXPECT_THROW(korzen->WykonajZapisXML(&w, "Korzen"), QVException);
}

TEST_F(XmlWriter, TextInEachEncodingEscaped)
{
    // All five XML special characters come out as named entities; only the leading letter differs
    // between encodings, and the code pages without it give a question mark.
    const QString tekst = U("ą<&\"'>");
    const struct {
        TTypKodowaniaXML Kodowanie;
        QByteArray Bajty;
    } przypadki[] = {
        {tkxUTF8, QByteArray("\xC4\x85&lt;&amp;&quot;&apos;&gt;")},
        {tkxWin1250, QByteArray("\xB9&lt;&amp;&quot;&apos;&gt;")},
        {tkxISO88592, QByteArray("\xB1&lt;&amp;&quot;&apos;&gt;")},
        {tkxWin1251, QByteArray("?&lt;&amp;&quot;&apos;&gt;")},
        {tkxISO88591, QByteArray("?&lt;&amp;&quot;&apos;&gt;")},
    };
    for (const auto& p : przypadki) {
        auto w = Zapisywacz(tzxStandard, p.Kodowanie);
        w->ZapiszTekst(tekst);
        EXPECT_EQ(Wynik(), p.Bajty) << int(p.Kodowanie);
    }
}

// UTF-8 text is converted and escaped in one pass: the bytes must be those of escaping
// the converted text, for characters of every UTF-8 length, lone surrogates included.
TEST_F(XmlWriter, OnePassUtf8EqualsEscapingTheConvertedText)
{
    // The code units cover each UTF-8 length, including four bytes through a surrogate pair,
    // control characters, the last BMP unit and unpaired high and low surrogates, one of them at
    // the very end.
    const char16_t parts[] = {u'a', u'<', u'\t', 0x01, u'\r', u'>', u'\'', 0x7F, 0xE9, 0x7FF, 0x800, 0x20AC,
                              0xFFFF, 0xD83D, 0xDE00, 0xD800, u'x', 0xDC00, 0xD800};
    const QString tekst(reinterpret_cast<const QChar*>(parts), qsizetype(std::size(parts)));
    for (const TTypZapisuXML typ : {tzxStandard, tzxCelina}) {
        for (const bool znormalizowany : {false, true}) {
            auto w = Zapisywacz(typ, tkxUTF8);
            w->Znormalizowany = znormalizowany;
            w->ZapiszTekst(tekst);
            // The reference is the two-step route, Qt's toUtf8 followed by KodujTekstXML with the
            // same normalization and Celina flags; the one-pass path must match it in all four
            // combinations.
            EXPECT_EQ(Wynik(), KodujTekstXML(tekst.toUtf8(), znormalizowany, typ == tzxCelina))
                << int(typ) << " " << znormalizowany;
        }
    }
}

// Plain ASCII text takes the one-pass path in the 8-bit encodings too: every ASCII
// character must come out as the code page's conversion and escaping give it.
TEST_F(XmlWriter, AsciiTextInEightBitEncodingsEqualsConvertingAndEscaping)
{
    QString ascii;
    // All 128 ASCII code units, control characters included, so every ASCII branch of the one-pass
    // path is compared.
    for (char16_t c = 0; c < 0x80; ++c)
        ascii += QChar(c);
    for (const TTypKodowaniaXML kodowanie : {tkxWin1250, tkxISO88592, tkxWin1251, tkxISO88591}) {
        auto w = Zapisywacz(tzxStandard, kodowanie);
        w->ZapiszTekst(ascii);
        // Przekoduj gives the bytes in the writer's code page, and escaping them with both flags
        // off is the reference.
        EXPECT_EQ(Wynik(), KodujTekstXML(w->Przekoduj(ascii), false, false)) << int(kodowanie);
    }
}

TEST_F(XmlWriter, EightBitTextIsWindows1250)
{
    const struct {
        TTypKodowaniaXML Kodowanie;
        QByteArray Bajty;
    } przypadki[] = {
        {tkxUTF8, QByteArray("\xC4\x85")},
        {tkxISO88592, QByteArray("\xB1")},
        {tkxWin1250, QByteArray("\xB9")},
        {tkxWin1251, QByteArray("\xB9")},
    };
    for (const auto& p : przypadki) {
        auto w = Zapisywacz(tzxStandard, p.Kodowanie);
        // The byte-array overload reads its input as Windows-1250 text and re-encodes it for the
        // writer: the byte passes through unchanged for Windows-1250 and Windows-1251 and is
        // converted for UTF-8 and ISO-8859-2.
        w->ZapiszTekst(QByteArray("\xB9"));
        EXPECT_EQ(Wynik(), p.Bajty) << int(p.Kodowanie);
    }
}

TEST_F(XmlWriter, ControlCharactersByDialect)
{
    const QString tekst = QStringLiteral("a\tb\rc\x01");
    const struct {
        TTypZapisuXML Typ;
        bool Znormalizowany;
        const char* Bajty;
    } przypadki[] = {
        {tzxStandard, false, "a&#9;b&#13;c&#1;"},
        {tzxWierszowy, false, "a&#9;b&#13;c&#1;"},
        {tzxStandard, true, "a&#x9;b&#xD;c&#x1;"},
        {tzxCelina, false, "a&#9;bc"},
        {tzxOSOZ, false, "a&#9;bc"},
        {tzxECS, false, "a&#9;bc"},
    };
    for (const auto& p : przypadki) {
        auto w = Zapisywacz(p.Typ);
        w->Znormalizowany = p.Znormalizowany;
        w->ZapiszTekst(tekst);
        EXPECT_EQ(S(Wynik()), p.Bajty) << int(p.Typ);
    }
}

TEST_F(XmlWriter, StringListPerDialect)
{
    TStringList lista;
    lista.Add(QStringLiteral("a"));
    // An empty string stays an item, so each dialect shows how an empty value is written: a
    // self-closing element in the standard ones, Txt="" in the others.
    lista.Add(QString());
    const struct {
        TTypZapisuXML Typ;
        const char* Bajty;
    } przypadki[] = {
        {tzxStandard, "<L>a</L>\r\n<L/>"},
        {tzxWierszowy, "<L>a</L>\r\n<L/>"},
        {tzxCelina, "<L PozId=\"1\" Txt=\"a\"/>\r\n<L PozId=\"2\" Txt=\"\"/>"},
        {tzxOSOZ, "<L ItemId=\"1\" Txt=\"a\"/>\r\n<L ItemId=\"2\" Txt=\"\"/>"},
        {tzxECS, "<L Txt=\"a\"/>\r\n<L Txt=\"\"/>"},
    };
    for (const auto& p : przypadki) {
        auto w = Zapisywacz(p.Typ);
        w->ZapiszListeString(&lista, "L");
        EXPECT_EQ(S(Wynik()), p.Bajty) << int(p.Typ);
    }
}

// --- identifiers --------------------------------------------------------------------------

TEST_F(XmlWriter, PointerTargetsGetIdentifiersInDiscoveryOrder)
{
    auto korzen = Nowy<TTestXmlKorzen>();
    TTestXmlDziecko* dziecko = korzen->Dziecko();
    TTestXmlWnuk* wnuk = dziecko->Wnuk();
    wnuk->SetTekst(QStringLiteral("w"));
    dziecko->SetOpis(QStringLiteral("d"));
    // The child's pointer (met first) leads to the root, the root's own to the grandchild.
    korzen->SetWsk(wnuk);
    dziecko->SetWsk(korzen.get());
    // obcy is never reachable from korzen; it serves later as a target outside the tree.
    auto obcy = Nowy<TTestXmlWnuk>();

    auto w = Zapisywacz();
    w->PrzygotujIDObiektow(korzen.get());
    // Only objects that some pointer names are collected, so the child, which nothing points at,
    // makes no third entry.
    ASSERT_EQ(w->ZapObiekty.size(), 2u);
    QByteArray id;
    ASSERT_TRUE(w->DajIDObiektu(korzen.get(), id));
    EXPECT_EQ(S(id), "1");
    ASSERT_TRUE(w->DajIDObiektu(wnuk, id));
    EXPECT_EQ(S(id), "2");
    // With no identifier for the child, DajIDObiektu returns false and its element carries no ID
    // attribute.
    EXPECT_FALSE(w->DajIDObiektu(dziecko, id));

    // The prepared writer is reused here, so Wynik reads its stream; Element below builds a writer
    // of its own.
    korzen->WykonajZapisXML(w.get(), "Korzen");
    EXPECT_EQ(S(Wynik()), "<Korzen ID=\"1\" Wsk=\"2\">\r\n"
                          "<Dziecko Opis=\"d\" Wsk=\"1\">\r\n"
                          "<Wnuk ID=\"2\" Tekst=\"w\"/>\r\n"
                          "</Dziecko>\r\n"
                          "</Korzen>");

    // A target outside the root's tree gets no identifier and its pointer is left out.
    dziecko->SetWsk(obcy.get());
    korzen->SetWsk(nullptr);
    // Element prepares from scratch on a new writer, so identifiers from the first pass do not
    // carry over.
    EXPECT_EQ(S(Element(korzen.get())), "<Korzen>\r\n"
                                        "<Dziecko Opis=\"d\">\r\n"
                                        "<Wnuk Tekst=\"w\"/>\r\n"
                                        "</Dziecko>\r\n"
                                        "</Korzen>");
}

TEST_F(XmlWriter, PointerAsChildElementInLineDialect)
{
    auto korzen = Nowy<TTestXmlKorzen>();
    korzen->Dziecko()->SetOpis(QStringLiteral("d"));
    korzen->SetWsk(korzen->Dziecko());
    // In the line dialect simple fields become child elements, and the pointer becomes a Wsk
    // element holding the target's identifier, written after Dziecko in field order.
    EXPECT_EQ(S(Element(korzen.get(), tzxWierszowy)), "<Korzen>\r\n"
                                                      "<Dziecko ID=\"1\">\r\n"
                                                      "<Opis>d</Opis>\r\n"
                                                      "</Dziecko>\r\n"
                                                      "<Wsk>1</Wsk>\r\n"
                                                      "</Korzen>");
}

// A pointer may only name an identifier that some element carries: a target whose
// element the writer leaves out gets no identifier and its pointer is dropped.
TEST_F(XmlWriter, PointerToAnElementThatIsNotWrittenIsLeftOut)
{
    const struct {
        const char* Opis;
        void (*Przygotuj)(TTestXmlKorzen* k);
        const char* Oczekiwany;
    } przypadki[] = {
        {"nested record with a value",
         [](TTestXmlKorzen* k) {
             k->Dziecko()->SetOpis(QStringLiteral("d"));
             k->SetWsk(k->Dziecko());
         },
         "<Korzen Nazwa=\"n\" Wsk=\"1\">\r\n<Dziecko ID=\"1\" Opis=\"d\"/>\r\n</Korzen>"},
        {"empty nested record", [](TTestXmlKorzen* k) { k->SetWsk(k->Dziecko()); }, "<Korzen Nazwa=\"n\"/>"},
        {"record under an empty record", [](TTestXmlKorzen* k) { k->SetWsk(k->Dziecko()->Wnuk()); },
         "<Korzen Nazwa=\"n\"/>"},
        {"nested record outside the class's field order",
         [](TTestXmlKorzen* k) {
             // Order {0, 3} writes only Nazwa and Wsk, so Dziecko's element is absent and the
             // pointer has no identifier to name.
             TTestXmlKorzen::Ustawienia.Kolejnosc = {0, 3};
             k->Dziecko()->SetOpis(QStringLiteral("d"));
             k->SetWsk(k->Dziecko());
         },
         "<Korzen Nazwa=\"n\"/>"},
        {"a sibling whose field is not written, met after one whose field is",
         [](TTestXmlKorzen* k) {
             k->Dziecko()->SetOpis(QStringLiteral("d"));
             k->Dziecko()->SetWsk(k->Dziecko());
             // Wartosc has no values, so its element is not written and the root's pointer is
             // dropped, while Dziecko, written and pointing at itself, keeps identifier 1.
             k->SetWsk(k->Wartosc());
         },
         "<Korzen Nazwa=\"n\">\r\n<Dziecko ID=\"1\" Opis=\"d\" Wsk=\"1\"/>\r\n</Korzen>"},
        {"nested record marked as an attribute",
         [](TTestXmlKorzen* k) {
             // Marking the record field as an attribute keeps Dziecko from being written as a
             // child element, so its target can carry no ID and both the child and the pointer
             // vanish.
             TTestXmlKorzen::Ustawienia.Atrybuty = {2};
             k->Dziecko()->SetOpis(QStringLiteral("d"));
             k->SetWsk(k->Dziecko());
         },
         "<Korzen Nazwa=\"n\"/>"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        // Reset per case, because the fourth and sixth cases change TTestXmlKorzen's static
        // Kolejnosc and Atrybuty, which would otherwise reach the cases after them.
        PrzywrocUstawienia();
        auto korzen = Nowy<TTestXmlKorzen>();
        korzen->SetNazwa(QStringLiteral("n"));
        p.Przygotuj(korzen.get());
        EXPECT_EQ(S(Element(korzen.get())), p.Oczekiwany);
    }
}

TEST_F(XmlWriter, CollectingStopsAtTheReadersDepthLimit)
{
    auto korzen = Nowy<TTestXmlKorzen>();
    TTestXmlWnuk* wnuk = korzen->Dziecko()->Wnuk();
    // The tree is the root, Dziecko, Wnuk and ten Dalej links below it.
    for (int i = 0; i < 10; ++i)
        wnuk = wnuk->Dalej();
    wnuk->SetTekst(QStringLiteral("dno"));
    auto w = Zapisywacz();
    // A limit of 12 is enough for this tree and 11 is not, so the check sits exactly at the
    // deepest object; the message carries the limit in parentheses.
    w->MaksZaglebienie = 12;
    EXPECT_NO_THROW(w->PrzygotujIDObiektow(korzen.get()));
    w->MaksZaglebienie = 11;
    try {
        w->PrzygotujIDObiektow(korzen.get());
        FAIL() << "no error";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), U("przekroczono dopuszczalne zagnieżdżenie obiektów (11)"));
    }
    // After the failure ZapisObiekt is null, so a failed preparation leaves no root set on the
    // writer.
    EXPECT_EQ(w->ZapisObiekt, nullptr);
}

// --- namespaces ---------------------------------------------------------------------------

struct TPrzypadekNS {
    // One namespace case: the settings of each of the three classes and the exact element
    // expected.
    const char* Opis;
    TUstawieniaXmlTestu Korzen;
    TUstawieniaXmlTestu Dziecko;
    TUstawieniaXmlTestu Wnuk;
    const char* Oczekiwany;
};

TUstawieniaXmlTestu NS(const char* p_Przestrzen, const char* p_Prefiks, TFormDefaultXML p_Elem,
                       TFormDefaultXML p_Attr)
{
    // Only namespace, prefix and the two forms are set; attribute marks, field order, mask and
    // alias keep their defaults.
    TUstawieniaXmlTestu u;
    u.Przestrzen = QString::fromUtf8(p_Przestrzen);
    u.Prefiks = QString::fromUtf8(p_Prefiks);
    u.Elem = p_Elem;
    u.Attr = p_Attr;
    return u;
}

TEST_F(XmlWriter, NamespacesAndPrefixes)
{
    // Generated prefixes are qv followed by a number counting from 1, and a number that a class
    // already claims as its own prefix is skipped, as urn:b gets qv2 when Wnuk's class names qv1.
    const TPrzypadekNS przypadki[] = {
        {"qualified root namespace is the default one",
         NS("urn:r", "", fdxQualified, fdxDefault), NS("urn:s", "", fdxDefault, fdxQualified), NS("", "", fdxDefault, fdxDefault),
         "<Korzen xmlns=\"urn:r\" xmlns:qv1=\"urn:s\" Nazwa=\"n\">\r\n"
         "<Dziecko qv1:Opis=\"o\">\r\n<Wnuk Tekst=\"w\"/>\r\n</Dziecko>\r\n</Korzen>"},
        {"root element form by default: both namespaces generated in name order",
         NS("urn:r", "", fdxDefault, fdxDefault), NS("urn:s", "", fdxDefault, fdxQualified), NS("", "", fdxDefault, fdxDefault),
         "<qv1:Korzen xmlns:qv1=\"urn:r\" xmlns:qv2=\"urn:s\" Nazwa=\"n\">\r\n"
         "<Dziecko qv2:Opis=\"o\">\r\n<Wnuk Tekst=\"w\"/>\r\n</Dziecko>\r\n</qv1:Korzen>"},
        {"an unqualified namespace besides the root's is not declared",
         NS("urn:r", "", fdxQualified, fdxDefault), NS("urn:s", "", fdxDefault, fdxDefault), NS("", "", fdxDefault, fdxDefault),
         "<qv1:Korzen xmlns:qv1=\"urn:r\" Nazwa=\"n\">\r\n"
         "<qv1:Dziecko Opis=\"o\">\r\n<Wnuk Tekst=\"w\"/>\r\n</qv1:Dziecko>\r\n</qv1:Korzen>"},
        {"a class prefix is kept; the child element takes the declaring class's prefix",
         NS("urn:r", "r", fdxDefault, fdxQualified), NS("urn:s", "s", fdxQualified, fdxQualified), NS("", "", fdxDefault, fdxDefault),
         "<r:Korzen xmlns:r=\"urn:r\" xmlns:s=\"urn:s\" r:Nazwa=\"n\">\r\n"
         "<Dziecko s:Opis=\"o\">\r\n<s:Wnuk Tekst=\"w\"/>\r\n</Dziecko>\r\n</r:Korzen>"},
        {"a later class prefix qv1: the generated prefix skips it",
         NS("urn:a", "", fdxQualified, fdxDefault), NS("urn:b", "", fdxDefault, fdxQualified), NS("urn:c", "qv1", fdxDefault, fdxQualified),
         "<Korzen xmlns=\"urn:a\" xmlns:qv1=\"urn:c\" xmlns:qv2=\"urn:b\" Nazwa=\"n\">\r\n"
         "<Dziecko qv2:Opis=\"o\">\r\n<Wnuk qv1:Tekst=\"w\"/>\r\n</Dziecko>\r\n</Korzen>"},
        {"a later class prefix differing only in case leaves the generated one as it was",
         NS("urn:a", "", fdxQualified, fdxDefault), NS("urn:b", "", fdxDefault, fdxQualified), NS("urn:c", "QV1", fdxDefault, fdxQualified),
         "<Korzen xmlns=\"urn:a\" xmlns:qv1=\"urn:b\" xmlns:QV1=\"urn:c\" Nazwa=\"n\">\r\n"
         "<Dziecko qv1:Opis=\"o\">\r\n<Wnuk QV1:Tekst=\"w\"/>\r\n</Dziecko>\r\n</Korzen>"},
        {"one class prefix named for two namespaces: the later one is generated",
         NS("urn:a", "", fdxQualified, fdxDefault), NS("urn:b", "p", fdxDefault, fdxQualified), NS("urn:c", "p", fdxDefault, fdxQualified),
         "<Korzen xmlns=\"urn:a\" xmlns:p=\"urn:b\" xmlns:qv1=\"urn:c\" Nazwa=\"n\">\r\n"
         "<Dziecko p:Opis=\"o\">\r\n<Wnuk qv1:Tekst=\"w\"/>\r\n</Dziecko>\r\n</Korzen>"},
    };
    for (const auto& p : przypadki) {
        // Whole structs are assigned, so every setting of the previous case is replaced, not
        // merged.
        TTestXmlKorzen::Ustawienia = p.Korzen;
        TTestXmlDziecko::Ustawienia = p.Dziecko;
        TTestXmlWnuk::Ustawienia = p.Wnuk;
        auto korzen = Nowy<TTestXmlKorzen>();
        korzen->SetNazwa(QStringLiteral("n"));
        korzen->Dziecko()->SetOpis(QStringLiteral("o"));
        korzen->Dziecko()->Wnuk()->SetTekst(QStringLiteral("w"));
        const QByteArray wynik = Element(korzen.get());
        EXPECT_EQ(S(wynik), p.Oczekiwany) << p.Opis;
        QString blad;
        // Besides the exact text, each result must parse with namespaces, so every prefix it uses
        // is declared.
        EXPECT_TRUE(PoprawnyXML(wynik, &blad)) << p.Opis << ": " << blad.toStdString();
    }
}

// The namespaces of a document are an owning list of records with numbered fields,
// kept in the order of their names (ASCII case ignored), with a typed walk.
TEST_F(XmlWriter, NamespaceListIsAnOwningListOfRecordsInNameOrder)
{
    // Field numbers 0 to 2 are the namespace record's own; number 3 answers as TObiekt does, so
    // the record adds no field 3.
    const TKlasaTObiekt klasa = TPrzestrzNazwXML::Class();
    const struct {
        int16_t Nr;
        const char* Nazwa;
        TClass Klasa;
    } pola[] = {{0, "Przestrzen", TPoleString::Class()},
                {1, "Prefiks", TPoleRawByteString::Class()},
                {2, "Qualified", TPoleBoolean::Class()}};
    for (const auto& p : pola) {
        EXPECT_EQ(klasa->NazwaPolaNr(p.Nr), QString::fromLatin1(p.Nazwa));
        EXPECT_EQ(klasa->TypPolaNr(p.Nr), p.Klasa);
    }
    EXPECT_EQ(klasa->NazwaPolaNr(3), TObiekt::Class()->NazwaPolaNr(3));

    auto lista = Nowy<TListaPrzestrzNazwXML>();
    EXPECT_EQ(lista->TypObiektowListy(), klasa);
    TTestXmlKorzen::Ustawienia = NS("urn:b", "", fdxQualified, fdxDefault);
    TTestXmlDziecko::Ustawienia = NS("URN:A", "a", fdxDefault, fdxDefault);
    TTestXmlWnuk::Ustawienia = NS("urn:c", "", fdxDefault, fdxQualified);
    lista->DodajPrzestrzen(TTestXmlKorzen::Class(), false, true);
    lista->DodajPrzestrzen(TTestXmlDziecko::Class(), true, true);
    lista->DodajPrzestrzen(TTestXmlWnuk::Class(), false, true);
    // Adding Wnuk's namespace a second time leaves a single entry, and the stream class has no
    // record namespace, so the list holds three items.
    lista->DodajPrzestrzen(TTestXmlWnuk::Class(), true, false);
    lista->DodajPrzestrzen(TStream::Class(), true, true);  // no record class: ignored
    QStringList nazwy;
    for (TPrzestrzNazwXML* elem : *lista) {
        nazwy << elem->Przestrzen();
        EXPECT_EQ(elem->Rodzic(), lista.get());
    }
    EXPECT_EQ(nazwy, (QStringList{QStringLiteral("URN:A"), QStringLiteral("urn:b"), QStringLiteral("urn:c")}));
    // Qualified when what the class writes in it (attributes, elements) takes a qualified form.
    EXPECT_FALSE(lista->GetPrzestrzNazwXML(0)->Qualified());
    EXPECT_TRUE(lista->GetPrzestrzNazwXML(1)->Qualified());
    EXPECT_TRUE(lista->GetPrzestrzNazwXML(2)->Qualified());
    // Lookup ignores ASCII case: urn:a finds the URN:A entry and its prefix, while an empty or
    // unknown namespace gives nullptr and an empty prefix.
    EXPECT_EQ(lista->DajPrzestrzen(QStringLiteral("urn:a")), lista->GetPrzestrzNazwXML(0));
    EXPECT_EQ(lista->DajPrefiksPrzestrzNazw(QStringLiteral("urn:a")), "a");
    EXPECT_EQ(lista->DajPrzestrzen(QString()), nullptr);
    EXPECT_EQ(lista->DajPrzestrzen(QStringLiteral("urn:x")), nullptr);
    EXPECT_TRUE(lista->DajPrefiksPrzestrzNazw(QStringLiteral("urn:x")).isEmpty());

    // A new item of the list's class, the position clamped to the list.
    TPrzestrzNazwXML* nowy = lista->DodajPrzestrzNazwXML(nullptr, 99);
    ASSERT_NE(nowy, nullptr);
    // With three items present, the new one lands at index 3.
    EXPECT_EQ(lista->GetPrzestrzNazwXML(3), nowy);
    // The enumerator walks the same items in index order, four in all; an index past the end
    // returns nullptr.
    auto enumerator = lista->GetEnumerator();
    int ile = 0;
    while (enumerator->MoveNext()) {
        EXPECT_EQ(enumerator->GetCurrent(), lista->GetPrzestrzNazwXML(ile));
        ++ile;
    }
    EXPECT_EQ(ile, 4);
    EXPECT_EQ(lista->GetPrzestrzNazwXML(4), nullptr);
}

// --- the record's element -----------------------------------------------------------------

TEST_F(XmlWriter, AttributesOrChildElementsPerDialect)
{
    // Kod, marked as an attribute, stays an attribute in every dialect, while in the line dialect
    // the other simple fields become child elements in field order.
    TTestXmlKorzen::Ustawienia.Atrybuty = {1};
    auto korzen = Nowy<TTestXmlKorzen>();
    korzen->SetNazwa(QStringLiteral("n"));
    korzen->SetKod(5);
    korzen->SetFlaga(1);
    korzen->Dziecko()->SetOpis(QStringLiteral("o"));
    const struct {
        TTypZapisuXML Typ;
        const char* Bajty;
    } przypadki[] = {
        {tzxStandard, "<Korzen Nazwa=\"n\" Kod=\"5\" Flaga=\"T\">\r\n<Dziecko Opis=\"o\"/>\r\n</Korzen>"},
        {tzxWierszowy, "<Korzen Kod=\"5\">\r\n<Nazwa>n</Nazwa>\r\n<Dziecko>\r\n<Opis>o</Opis>\r\n</Dziecko>\r\n"
                       "<Flaga>T</Flaga>\r\n</Korzen>"},
        {tzxCelina, "<Korzen Nazwa=\"n\" Kod=\"5\" Flaga=\"1\">\r\n<Dziecko Opis=\"o\"/>\r\n</Korzen>"},
        {tzxOSOZ, "<Korzen Nazwa=\"n\" Kod=\"5\" Flaga=\"1\">\r\n<Dziecko Opis=\"o\"/>\r\n</Korzen>"},
        {tzxECS, "<Korzen Nazwa=\"n\" Kod=\"5\" Flaga=\"1\">\r\n<Dziecko Opis=\"o\"/>\r\n</Korzen>"},
    };
    // The standard and line dialects write the Boolean as T, the others as 1.
    for (const auto& p : przypadki)
        EXPECT_EQ(S(Element(korzen.get(), p.Typ)), p.Bajty) << int(p.Typ);
}

TEST_F(XmlWriter, ObjectWithoutValuesIsAnEmptyElement)
{
    auto korzen = Nowy<TTestXmlKorzen>();
    // A record with no value set gives a self-closing element in both dialects, with no line break
    // after it.
    EXPECT_EQ(S(Element(korzen.get(), tzxStandard)), "<Korzen/>");
    EXPECT_EQ(S(Element(korzen.get(), tzxWierszowy)), "<Korzen/>");
}

TEST_F(XmlWriter, ValueFieldIsTheElementText)
{
    auto korzen = Nowy<TTestXmlKorzen>();
    TTestXmlWartosc* wartosc = korzen->Wartosc();
    wartosc->Set_Value_(QStringLiteral("a<b"));
    // A field named _Value_ becomes the escaped element text instead of an attribute; other fields
    // still come first, as attributes or, in the line dialect, as child elements before the text.
    EXPECT_EQ(S(Element(korzen.get(), tzxStandard)), "<Korzen>\r\n<Wartosc>a&lt;b</Wartosc>\r\n</Korzen>");
    wartosc->SetJezyk(QStringLiteral("pl"));
    EXPECT_EQ(S(Element(korzen.get(), tzxStandard)),
              "<Korzen>\r\n<Wartosc Jezyk=\"pl\">a&lt;b</Wartosc>\r\n</Korzen>");
    EXPECT_EQ(S(Element(korzen.get(), tzxWierszowy)),
              "<Korzen>\r\n<Wartosc>\r\n<Jezyk>pl</Jezyk>\r\na&lt;b</Wartosc>\r\n</Korzen>");
}

TEST_F(XmlWriter, IdentifierWithQualifiedAttributesTakesThePrefix)
{
    TTestXmlKorzen::Ustawienia = NS("urn:r", "r", fdxUnqualified, fdxQualified);
    auto korzen = Nowy<TTestXmlKorzen>();
    // The root points at itself, so it is its own target with ID 1; with qualified attributes the
    // ID attribute takes the class prefix just like the fields.
    korzen->SetWsk(korzen.get());
    EXPECT_EQ(S(Element(korzen.get())), "<r:Korzen xmlns:r=\"urn:r\" r:ID=\"1\" r:Wsk=\"1\"/>");
}

TEST_F(XmlWriter, ItemPositionIsWrittenAndCleared)
{
    auto korzen = Nowy<TTestXmlKorzen>();
    korzen->SetNazwa(QStringLiteral("n"));
    auto w = Zapisywacz();
    w->PrzygotujIDObiektow(korzen.get());
    // PozIdObiektu is raw text placed right after the element name, so it carries its own leading
    // space; the element clears it after use so the next element does not repeat it.
    w->PozIdObiektu = " PozId=\"3\"";
    korzen->WykonajZapisXML(w.get(), "Item");
    EXPECT_EQ(S(Wynik()), "<Item PozId=\"3\" Nazwa=\"n\"/>");
    EXPECT_TRUE(w->PozIdObiektu.isEmpty());
}

// The element's pieces go straight into the stream's room as it grows: a text far
// larger than the writer's buffer size, between small pieces, comes out whole and in order.
TEST_F(XmlWriter, ElementLargerThanTheWriteBufferComesOutWhole)
{
    QString dlugi;
    // Each repetition is nine characters, three of them needing escapes; 3 *
    // RozmiarBuforaZapisuTekstu / 10 repetitions give 2.7 times the buffer size before escaping.
    for (int i = 0; i < 3 * RozmiarBuforaZapisuTekstu / 10; ++i)
        dlugi += QStringLiteral("ab&cd<ef>");
    auto korzen = Nowy<TTestXmlKorzen>();
    korzen->SetNazwa(dlugi);
    // The reference is the escaped UTF-8 of the whole text between the attribute's quotes.
    EXPECT_EQ(Element(korzen.get()), "<Korzen Nazwa=\"" + KodujTekstXML(dlugi.toUtf8(), false, false) + "\"/>");
}

TEST_F(XmlWriter, FieldOrderOfTheClass)
{
    // Order {4, 0, 40} writes Flaga and then Nazwa; Kod, outside the order, is left out, and 40,
    // not a field of this class, produces nothing.
    TTestXmlKorzen::Ustawienia.Kolejnosc = {4, 0, 40};
    auto korzen = Nowy<TTestXmlKorzen>();
    korzen->SetNazwa(QStringLiteral("n"));
    korzen->SetKod(5);
    korzen->SetFlaga(0);
    // Flaga set to 0 still has a value and is written as N.
    EXPECT_EQ(S(Element(korzen.get())), "<Korzen Flaga=\"N\" Nazwa=\"n\"/>");
}

TEST_F(XmlWriter, MaskedValue)
{
    TTestXmlKorzen::Ustawienia.PoleMaski = 1;
    TTestXmlKorzen::Ustawienia.Maska = QStringLiteral("000");
    auto korzen = Nowy<TTestXmlKorzen>();
    korzen->SetKod(5);
    // Mask 000 pads 5 to three digits; with mask #0 the five-digit value does not fit, and writing
    // raises QVException naming the value, the mask and the object's path.
    EXPECT_EQ(S(Element(korzen.get())), "<Korzen Kod=\"005\"/>");

    TTestXmlKorzen::Ustawienia.Maska = QStringLiteral("#0");
    korzen->SetKod(12345);
    try {
        Element(korzen.get());
        FAIL() << "no error";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), U("błąd zapisu wg maski: \"12345\" <> \"#0\" w ") + korzen->DajSciezkeDoSiebie());
    }
}

TEST_F(XmlWriter, FieldSelection)
{
    auto korzen = Nowy<TTestXmlKorzen>();
    korzen->SetNazwa(QStringLiteral("n"));
    korzen->SetFlaga(1);
    auto w = Zapisywacz();
    // The routine alone decides: a field without a value is written with its empty value.
    w->CzyZapisacPole = [](TObiektBazowy*, int16_t n) { return n == 0 || n == 1; };
    w->PrzygotujIDObiektow(korzen.get());
    korzen->WykonajZapisXML(w.get(), "Korzen");
    // Only fields 0 and 1 pass the routine: Kod, never set, is written as 0, and Flaga, though
    // set, is left out.
    EXPECT_EQ(S(Wynik()), "<Korzen Nazwa=\"n\" Kod=\"0\"/>");
}

TEST_F(XmlWriter, ListFieldsAndDates)
{
    auto korzen = Nowy<TTestXmlKorzen>();
    korzen->Linie()->Add(QStringLiteral("a"));
    korzen->Linie()->Add(QStringLiteral("b"));
    korzen->GetPoleObiekt<TPoleIntList>(6)->DodajWartosc(7, 0);
    korzen->GetPoleObiekt<TPoleIntList>(6)->DodajWartosc(-8, 1);
    korzen->SetChwila(43111.0);
    // The expected text shows the date written without a time part by default; list items follow
    // the attributes as one element each, numbered in Celina and bare Txt in ECS, as for string
    // lists.
    EXPECT_EQ(S(Element(korzen.get(), tzxStandard)), "<Korzen Chwila=\"2018-01-11\">\r\n"
                                                     "<Linie>a</Linie>\r\n<Linie>b</Linie>\r\n"
                                                     "<Liczby>7</Liczby>\r\n<Liczby>-8</Liczby>\r\n"
                                                     "</Korzen>");
    EXPECT_EQ(S(Element(korzen.get(), tzxCelina)), "<Korzen Chwila=\"2018-01-11\">\r\n"
                                                   "<Linie PozId=\"1\" Txt=\"a\"/>\r\n<Linie PozId=\"2\" Txt=\"b\"/>\r\n"
                                                   "<Liczby PozId=\"1\" Txt=\"7\"/>\r\n<Liczby PozId=\"2\" Txt=\"-8\"/>\r\n"
                                                   "</Korzen>");
    EXPECT_EQ(S(Element(korzen.get(), tzxECS)), "<Korzen Chwila=\"2018-01-11\">\r\n"
                                                "<Linie Txt=\"a\"/>\r\n<Linie Txt=\"b\"/>\r\n"
                                                "<Liczby Txt=\"7\"/>\r\n<Liczby Txt=\"-8\"/>\r\n"
                                                "</Korzen>");
    auto w = Zapisywacz();
    // ZapisujPustyCzas adds the zero time part to the date, and with both lists emptied the
    // element closes itself.
    w->ZapisujPustyCzas = true;
    korzen->Linie()->Clear();
    korzen->GetPoleObiekt<TPoleIntList>(6)->ZerujDane();
    w->PrzygotujIDObiektow(korzen.get());
    korzen->WykonajZapisXML(w.get(), "Korzen");
    EXPECT_EQ(S(Wynik()), "<Korzen Chwila=\"2018-01-11T00:00:00\"/>");
}

TEST_F(XmlWriter, ListsPerDialect)
{
    auto obiekt = Nowy<TTestXmlZListami>();
    auto* a = static_cast<TTestXmlWnuk*>(obiekt->Poz()->DodajObiekt(nullptr));
    auto* b = static_cast<TTestXmlWnuk*>(obiekt->Poz()->DodajObiekt(nullptr));
    a->SetTekst(QStringLiteral("a"));
    b->SetTekst(QStringLiteral("b"));
    auto obcy = Nowy<TTestXmlWnuk>();
    // A target outside the document is left out of the pointer list.
    obiekt->Ref()->DolaczObiektGdyBrak(b);
    obiekt->Ref()->DolaczObiektGdyBrak(obcy.get());
    obiekt->Ref()->DolaczObiektGdyBrak(a);
    // The positions of a and b in Ref are found at run time instead of being assumed.
    int32_t pozA = -1, pozB = -1;
    for (int32_t i = 0; i < obiekt->Ref()->IleObiektow(); ++i) {
        if (obiekt->Ref()->Obiekty(i) == a)
            pozA = i;
        if (obiekt->Ref()->Obiekty(i) == b)
            pozB = i;
    }
    const bool bPrzedA = pozB < pozA;
    // Identifiers follow the pointer list's (address) order.
    const char* idA = bPrzedA ? "2" : "1";
    const char* idB = bPrzedA ? "1" : "2";
    // Ref names identifiers 1 and then 2 in either order, since identifiers are handed out in
    // Ref's order; obcy, outside the document, gives no item.
    const std::string refy = "<Ref Ref=\"1\"/>\r\n<Ref Ref=\"2\"/>";
    EXPECT_EQ(S(Element(obiekt.get(), tzxStandard, "Z")),
              std::string("<Z>\r\n<Poz ID=\"") + idA + "\" Tekst=\"a\"/>\r\n<Poz ID=\"" + idB +
                  "\" Tekst=\"b\"/>\r\n" + refy + "\r\n</Z>");
    // Celina and OSOZ number the items of both owning and pointer lists from 1, placing the number
    // before the ID attribute.
    EXPECT_EQ(S(Element(obiekt.get(), tzxCelina, "Z")),
              std::string("<Z>\r\n<Poz PozId=\"1\" ID=\"") + idA + "\" Tekst=\"a\"/>\r\n<Poz PozId=\"2\" ID=\"" +
                  idB + "\" Tekst=\"b\"/>\r\n<Ref PozId=\"1\" Ref=\"1\"/>\r\n<Ref PozId=\"2\" Ref=\"2\"/>\r\n</Z>");
    EXPECT_EQ(S(Element(obiekt.get(), tzxOSOZ, "Z")),
              std::string("<Z>\r\n<Poz ItemId=\"1\" ID=\"") + idA + "\" Tekst=\"a\"/>\r\n<Poz ItemId=\"2\" ID=\"" +
                  idB + "\" Tekst=\"b\"/>\r\n<Ref ItemId=\"1\" Ref=\"1\"/>\r\n<Ref ItemId=\"2\" Ref=\"2\"/>\r\n</Z>");
}

}  // namespace
