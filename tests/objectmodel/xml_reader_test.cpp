// The XML reader: escaping, encodings, the prologue, values and content, string lists
// in each dialect, identifiers, and the document entry point's root-element type test.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/record.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/xml_reader.h"
#include "objectmodel/readers_writers/xml_text.h"
#include "platform/os/codepages.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"
#include "tests/objectmodel/test_stand_ins.h"
#include "tests/support/process_memory.h"
#include "tests/support/test_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A reader over bytes in memory.
struct TCzytnik {
    // The defaults give the default dialect and encoding and no handler for bad UTF-8. Strumien is
    // declared before Odczytywacz, so on destruction the reader goes first and never outlives the
    // stream it reads.
    explicit TCzytnik(const QByteArray& p_Bajty, TTypZapisuXML p_Typ = tzxDomyslny,
                      TTypKodowaniaXML p_Kodowanie = tkxDomyslny, TBlednyUTF8Event p_Obsluga = {})
    {
        // The bytes are set before the reader is built over the stream's address, so the reader
        // starts at the first byte.
        Strumien.SetBytes(p_Bajty);
        Odczytywacz = std::make_unique<TOdczytywaczXML>(&Strumien, p_Typ, p_Kodowanie, std::move(p_Obsluga));
    }
    // This is the reader's own tokenizer, so tests can step tokens by hand between calls to the
    // reader.
    TQVParser* Parser() const { return Odczytywacz->Parser; }

    TMemoryStream Strumien;
    std::unique_ptr<TOdczytywaczXML> Odczytywacz;
};

// The message of the exception of class E that p_Akcja raises ("" when none).
template <class E>
QString BladZ(const std::function<void()>& p_Akcja)
{
    // Only exceptions of class E are caught; any other propagates and fails the test. An action
    // that completes yields an empty string, so callers use isEmpty to mean "nothing raised".
    try {
        p_Akcja();
    } catch (const E& e) {
        return e.Message();
    }
    return QString();
}

QString BladParsera(const std::function<void()>& p_Akcja)
{
    // The tokenizer's error class, which these tests expect for syntax, encoding and limit
    // failures.
    return BladZ<EQVParserError>(p_Akcja);
}

// After the prologue and the root's name: the first attribute's value.
QString PierwszyAtrybut(TCzytnik& c)
{
    // The prologue read leaves the root's name as the current token. The three NextToken calls
    // step onto the attribute name, then '=', then the quoted value that WczytajTekst consumes.
    c.Odczytywacz->WczytajNaglowekXML();
    c.Parser()->NextToken();  // the attribute's name
    c.Parser()->NextToken();  // '='
    c.Parser()->NextToken();
    return c.Odczytywacz->WczytajTekst();
}

// ---- escaping -----------------------------------------------------------------------

struct TPrzypadekKodowania {
    QByteArray Tekst;
    bool Znormalizowany;
    bool UsunSterujace;
    QByteArray Wynik;
};

TEST(XmlTextEscaping, EightBitAndWideFollowOneRule)
{
    // Znormalizowany switches numeric references to hex ("\r" gives &#xD; instead of &#13;) and
    // leaves '>' and the apostrophe unescaped. UsunSterujace drops control bytes such as \r and
    // \x01 but still writes tab and newline as references. Bytes above 127 pass through unchanged.
    const TPrzypadekKodowania przypadki[] = {
        {"a<b&c\"d", false, false, "a&lt;b&amp;c&quot;d"},
        {"x>y'z", false, false, "x&gt;y&apos;z"},
        {"x>y'z", true, false, "x>y'z"},
        {"\r", false, false, "&#13;"},
        {"\r", true, false, "&#xD;"},
        {"a\rb", false, true, "ab"},
        {"\t\n", false, true, "&#9;&#10;"},
        {"\t\n", true, true, "&#x9;&#xA;"},
        {QByteArray("\x00", 1), false, false, "&#0;"},
        // as long escaped as it was: still escaped
        {"&\x01\x02\x03\x04", false, true, "&amp;"},
        {"\xB9\xEA plain", false, false, "\xB9\xEA plain"},
    };
    for (const auto& p : przypadki) {
        // The byte escaper is checked against the table as it stands.
        EXPECT_EQ(KodujTekstXML(p.Tekst, p.Znormalizowany, p.UsunSterujace), p.Wynik) << p.Tekst.toHex().constData();
        // The wide input is the Latin-1 reading of the same bytes, so one table checks that both
        // escapers agree character for character.
        const QString wide = QString::fromLatin1(p.Tekst);
        EXPECT_EQ(KodujTekstXMLWide(wide, p.Znormalizowany, p.UsunSterujace), QString::fromLatin1(p.Wynik))
            << p.Tekst.toHex().constData();
    }
}

TEST(XmlTextEscaping, TextWithNothingToEscapeIsReturnedShared)
{
    const QString tekst = QStringLiteral("zażółć gęślą jaźń");
    const QString wynik = KodujTekstXMLWide(tekst, false, false);
    // With nothing to escape, the wide escaper returns its input sharing the same data; comparing
    // the data pointers proves that no copy was made.
    EXPECT_EQ(wynik.constData(), tekst.constData());
    // With something to escape, the letters outside ASCII around the inserted entity are kept as
    // they are.
    EXPECT_EQ(KodujTekstXMLWide(QStringLiteral("ą<"), true, false), QStringLiteral("ą&lt;"));
}

TEST(XmlTextUnescaping, EntitiesAndReferences)
{
    // The five named entities and decimal or lowercase-x hex references decode. Unknown names such
    // as &foo;, entity names in another case and a bare & stay literal. References cover the whole
    // Unicode range: &#x1F600; becomes a surrogate pair and &#1114111; the last code point,
    // U+10FFFF.
    const struct {
        QString Tekst;
        QString Wynik;
    } przypadki[] = {
        {QStringLiteral("&#x41;&#66;&amp;&foo;"), QStringLiteral("AB&&foo;")},
        {QStringLiteral("&lt;&gt;&quot;&apos;"), QStringLiteral("<>\"'")},
        {QStringLiteral("&AMP;x"), QStringLiteral("&AMP;x")},
        {QStringLiteral("a & b"), QStringLiteral("a & b")},
        {QStringLiteral("&#9;&#x0A;&#1;"), QStringLiteral("\t\n\x01")},
        {QStringLiteral("&#xfF;"), QStringLiteral("\u00FF")},
        {QStringLiteral("&#x1F600;"), QString::fromUtf8("\xF0\x9F\x98\x80")},
        {QStringLiteral("&#1114111;"), QString::fromUcs4(U"\U0010FFFF", 1)},
        {QStringLiteral("bez"), QStringLiteral("bez")},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(DekodujTekstXML(p.Tekst), p.Wynik) << p.Tekst.toStdString();
}

TEST(XmlTextUnescaping, BadNumericReferencesRaise)
{
    // Malformed or out-of-range numeric references raise instead of staying literal. These are an
    // uppercase X, no digits, a stray letter, a missing semicolon and a value past U+10FFFF. Also
    // refused are twenty decimal digits, which exceed 64 bits, and a hex value whose low 32 bits
    // alone, 0x41, would be a valid character.
    for (const char* zly : {"&#X41;", "&#;", "&#x;", "&#12a;", "&#", "x&#65", "&#x110000;", "&#99999999999999999999;",
                            "&#x100000000041;"}) {
        EXPECT_EQ(BladZ<QVException>([&] { DekodujTekstXML(QString::fromLatin1(zly)); }),
                  QStringLiteral("Nieprawidłowa stała tekstowa"))
            << zly;
    }
}

// ---- encodings ------------------------------------------------------------------------

TEST(XmlEncodings, NamesBothWays)
{
    const struct {
        TTypKodowaniaXML Wartosc;
        QByteArray Nazwa;
    } przypadki[] = {{tkxDomyslny, "windows-1250"}, {tkxWin1250, "windows-1250"}, {tkxUTF8, "utf-8"},
                     {tkxISO88592, "ISO-8859-2"},   {tkxWin1251, "windows-1251"}, {tkxISO88591, "ISO-8859-1"}};
    // The default encoding is written under the name windows-1250.
    for (const auto& p : przypadki)
        EXPECT_EQ(NazwaKodowaniaXML(p.Wartosc), p.Nazwa);
    // Lookup by name ignores case.
    EXPECT_EQ(KodowanieXMLONazwie("UTF-8"), tkxUTF8);
    EXPECT_EQ(KodowanieXMLONazwie("Windows-1250"), tkxWin1250);
    EXPECT_EQ(KodowanieXMLONazwie("iso-8859-1"), tkxISO88591);
    // An unknown name such as latin2 falls back to the default rather than raising.
    EXPECT_EQ(KodowanieXMLONazwie("latin2"), tkxDomyslny);
}

TEST(XmlEncodings, Iso88592TablesMoveOnlySixLetters)
{
    const QByteArray win("\xB9\x9C\x9F\xA5\x8C\x8F", 6);
    const QByteArray iso("\xB1\xB6\xBC\xA1\xA6\xAC", 6);
    // The two conversions are inverses on these six bytes.
    EXPECT_EQ(Win1250NaISO88592(win), iso);
    EXPECT_EQ(ISO88592NaWin1250(iso), win);
    // All 256 byte values in order, so counting the changed positions counts exactly the bytes the
    // table moves.
    QByteArray wszystkie(256, 0);
    for (int i = 0; i < 256; ++i)
        wszystkie[i] = char(i);
    int zmienione = 0;
    const QByteArray przetlumaczone = Win1250NaISO88592(wszystkie);
    for (int i = 0; i < 256; ++i)
        zmienione += przetlumaczone[i] != wszystkie[i];
    // Every byte value other than the six maps to itself.
    EXPECT_EQ(zmienione, 6);
}

// Texts in each encoding of a declaration, read back from the document.
TEST(XmlEncodings, AttributeTextDecodedByTheDeclaration)
{
    const struct {
        const char* Nazwa;
        uint32_t StronaKodowa;
        QString Tekst;
    } przypadki[] = {
        {"utf-8", CP_UTF8, QStringLiteral("zażółć ąĄ")},
        {"windows-1250", CP_WINDOWS1250, QStringLiteral("zażółć ąĄ")},
        {"ISO-8859-2", CP_ISO8859_2, QStringLiteral("zażółć ąĄ")},
        {"windows-1251", CP_WINDOWS1251, QStringLiteral("Привет")},
        {"ISO-8859-1", CP_ISO8859_1, QStringLiteral("España")},
        {"koi8-r", CP_UTF8, QStringLiteral("zażółć")},  // a name outside the six: UTF-8
    };
    // Each text is encoded into the declared code page before it is embedded. The reader is built
    // with the default encoding, so a correct read shows that the declaration chose the decoder.
    // koi8-r is outside the supported names and is read as UTF-8, which is why its text is built
    // with the UTF-8 page.
    for (const auto& p : przypadki) {
        const QByteArray dokument = QByteArray("<?xml version=\"1.0\" encoding=\"") + p.Nazwa + "\"?><a v=\"" +
                                    UnicodeToCodePage(p.Tekst, p.StronaKodowa, '?') + "\"/>";
        TCzytnik c(dokument);
        EXPECT_EQ(PierwszyAtrybut(c), p.Tekst) << p.Nazwa;
    }
}

TEST(XmlEncodings, BadUtf8RaisesUnlessTheHandlerTakesIt)
{
    const QByteArray dokument("<a v=\"x\xC3\x28\"/>");
    TCzytnik bez(dokument, tzxDomyslny, tkxUTF8);
    // Without a handler, invalid UTF-8 in a value raises, and the message quotes the raw bytes of
    // the value.
    const QString blad = BladParsera([&] { PierwszyAtrybut(bez); });
    EXPECT_TRUE(blad.startsWith(QStringLiteral("błędna wartość UTF-8: \"xĂ(\""))) << blad.toStdString();

    QByteArray podane;
    TCzytnik z(dokument, tzxDomyslny, tkxUTF8,
               [&](TOdczytywaczXML*, const QByteArray& p_Bajty, bool& p_Obsluzony, QString& p_Tekst) {
                   podane = p_Bajty;
                   p_Obsluzony = true;
                   p_Tekst = QStringLiteral("zastępczy");
               });
    EXPECT_EQ(PierwszyAtrybut(z), QStringLiteral("zastępczy"));
    EXPECT_EQ(podane, QByteArray("x\xC3\x28"));
}

// ---- hostile input ---------------------------------------------------------------------

TEST(XmlHostileInput, AZeroByteInAValueIsNamedAndANameIsLimited)
{
    // Both quotes, in the declaration and in the element.
    for (const QByteArray& dokument : {QByteArray("<?xml version=\"1.0\"?>\n<a v=\"x\0y\"/>", 34),
                                       QByteArray("<?xml version=\"1.0\"?>\n<a v='x\0y'/>", 34),
                                       QByteArray("<?xml version=\"1\0.0\"?><a/>", 26)}) {
        // Each document's length is given explicitly so that the zero byte stays inside the array.
        // In either quote style, and in the declaration too, reaching the first attribute raises
        // the zero-byte error with its position.
        TCzytnik c(dokument);
        const QString blad = BladParsera([&] { PierwszyAtrybut(c); });
        EXPECT_TRUE(blad.startsWith(QStringLiteral("Niedozwolony znak o kodzie 0 w linii "))) << blad.toStdString();
    }
    TCzytnik dluga("<?xml version=\"1.0\"?>\n<" + QByteArray(MaksDlugoscNazwy + 1, 'R') + " v=\"1\"/>");
    EXPECT_EQ(BladParsera([&] { dluga.Odczytywacz->WczytajNaglowekXML(); }),
              QString::fromUtf8("Nazwa dłuższa niż 50000 bajtów w linii 2 na pozycji 2"));
}

// The head, the pattern repeated up to the size, the tail, then the end; counts what was
// read. Cheap at any size: nothing is held.
class TStrumienWypelnienia : public TStream {
public:
    // The body is FRozmiar bytes of FWzor repeated, so a pattern whose length does not divide the
    // size ends mid-pattern. FWzor must not be empty when FRozmiar is positive, because the modulo
    // would divide by zero.
    TStrumienWypelnienia(QByteArray p_Glowa, QByteArray p_Wzor, int64_t p_Rozmiar, QByteArray p_Ogon)
        : FGlowa(std::move(p_Glowa)), FWzor(std::move(p_Wzor)), FRozmiar(p_Rozmiar), FOgon(std::move(p_Ogon))
    {
    }
    // Produces up to count bytes of the sequence head, body, tail, with Przeczytano as the
    // position. For a 3-byte head, a size of 4 and a 2-byte tail, positions 0–2 come from the
    // head, 3–6 from the pattern and 7–8 from the tail. Past the end it returns 0.
    int32_t Read(void* buffer, int32_t count) override
    {
        auto* cel = static_cast<char*>(buffer);
        const int64_t glowa = FGlowa.size();
        const int64_t razem = glowa + FRozmiar + FOgon.size();
        int32_t i = 0;
        for (; i < count && Przeczytano < razem; ++i, ++Przeczytano) {
            if (Przeczytano < glowa)
                cel[i] = FGlowa[qsizetype(Przeczytano)];
            else if (Przeczytano < glowa + FRozmiar)
                cel[i] = FWzor[qsizetype((Przeczytano - glowa) % FWzor.size())];
            else
                cel[i] = FOgon[qsizetype(Przeczytano - glowa - FRozmiar)];
        }
        return i;
    }
    // Writing is ignored and seeking throws, so a passing test also shows that the read went
    // strictly forward.
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t, TSeekOrigin) override { throw EStreamError(QStringLiteral("no seek")); }
    // Public so that tests can check how much of the stream the reader pulled: all of it, or only
    // a bounded prefix.
    int64_t Przeczytano = 0;

private:
    QByteArray FGlowa;
    QByteArray FWzor;
    int64_t FRozmiar;
    QByteArray FOgon;
};

// What reading the stream as a whole document into a plain object raises ("" when
// nothing), and the peak resident size meanwhile above the size before, in MB.
QString CzytajCalyDokument(TStream& p_Strumien, double& p_SzczytMB)
{
    // The peak counter is reset first, so VmHWM afterwards is the peak during this read, and the
    // difference from VmRSS beforehand is the growth the read caused.
    const bool pomiar = testsupport::ResetPeakResident();
    const long long przed = testsupport::OwnStatusKb("VmRSS");
    QString blad;
    // A plain TObiekt accepts only its own root names, so any other root ends the read with the
    // foreign-type error.
    TObiekt* obiekt = NewObject<TObiekt>();
    try {
        obiekt->WczytajZPlikuXML(QString(), tzxDomyslny, &p_Strumien);
    } catch (const Exception& e) {
        blad = e.Message();
    }
    // Freed after the catch, so a failed read still releases the object.
    FreeObject(obiekt);
    // When the peak cannot be reset, 0 is reported, which passes any upper bound.
    p_SzczytMB = pomiar ? double(testsupport::OwnStatusKb("VmHWM") - przed) / 1024 : 0;
    return blad;
}

// Before the first token (and between tokens) the reader keeps no blanks: hundreds of
// megabytes of them cost the tokenizer's buffer, not their size (they cost over three
// times their size). Blanks before a root are still only blanks.
TEST(XmlHostileInput, BlanksAreNotKept)
{
    const int64_t MB = int64_t(1) << 20;
    const struct {
        const char* Przypadek;
        QByteArray Glowa, Wzor;
        int64_t Rozmiar;
        QByteArray Ogon;
        const char* Blad;
    } przypadki[] = {
        {"spaces", {}, " ", 256 * MB, {}, "Nieoczekiwany koniec pliku w linii 1 na pozycji 268435457"},
        {"lines of blanks", {}, " \t\r\n", 64 * MB, {}, "Nieoczekiwany koniec pliku w linii 16777217 na pozycji 1"},
        {"blanks before a root", {}, "\r\n", 64 * MB, "<IE529/>", "Obcy typ IE529, spodziewany TObiekt"},
        {"blanks after the declaration", "<?xml version=\"1.0\"?>", " ", 64 * MB, "<IE599/>",
         "Obcy typ IE599, spodziewany TObiekt"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Przypadek);
        TStrumienWypelnienia strumien(p.Glowa, p.Wzor, p.Rozmiar, p.Ogon);
        double szczyt = 0;
        EXPECT_EQ(CzytajCalyDokument(strumien, szczyt).toStdString(), p.Blad);
        // The whole stream, blanks and tail alike, must have been pulled through the reader.
        EXPECT_EQ(strumien.Przeczytano, p.Glowa.size() + p.Rozmiar + p.Ogon.size());
        // The 32 MB bound is far below every blank run, so the blanks themselves cannot have been
        // held.
        EXPECT_LT(szczyt, 32.0);
    }
}

// A zero byte, which no XML holds, is the reader's error where it stands: what follows
// is not read (a file of zeros was read whole, the first token being read before the
// reader's XML mode applies).
TEST(XmlHostileInput, AZeroByteIsRefusedWithoutReadingOn)
{
    const struct {
        const char* Przypadek;
        QByteArray Glowa;
        const char* Blad;
    } przypadki[] = {
        {"zeros", {}, "Niedozwolony znak o kodzie 0 w linii 1 na pozycji 1"},
        {"blanks, then zeros", "  \r\n ", "Niedozwolony znak o kodzie 0 w linii 2 na pozycji 2"},
        {"a byte-order mark, then zeros", "\xEF\xBB\xBF", "Niedozwolony znak o kodzie 0 w linii 1 na pozycji 4"},
        {"a declaration, then zeros", "<?xml version=\"1.0\"?>\n", "Niedozwolony znak o kodzie 0 w linii 2 na pozycji 1"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Przypadek);
        // Each head is followed by 64 MB of zero bytes.
        TStrumienWypelnienia strumien(p.Glowa, QByteArray(1, '\0'), int64_t(64) << 20, {});
        double szczyt = 0;
        EXPECT_EQ(CzytajCalyDokument(strumien, szczyt).toStdString(), p.Blad);
        // Stopping within two tokenizer buffers shows that the error was raised where the first
        // zero stands.
        EXPECT_LE(strumien.Przeczytano, 2 * QVParserBufSize);
    }
}

// ---- prologue -------------------------------------------------------------------------

TEST(XmlPrologue, SkipsWhatComesBeforeTheRoot)
{
    const struct {
        QByteArray Dokument;
        QByteArray Korzen;
        TTypKodowaniaXML Kodowanie;
    } przypadki[] = {
        {"<IE529/>", "IE529", tkxDomyslny},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ns:IE599 a=\"1\"/>", "ns:IE599", tkxUTF8},
        {"  \r\n<?xml version='1.0' encoding='windows-1250' standalone=\"yes\"?><x/>", "x", tkxWin1250},
        {"<?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?><!-- - --><!----><r/>", "r", tkxDomyslny},
        {"<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", "r", tkxDomyslny},
        {"<!DOCTYPE r PUBLIC \"-//X//Y\" \"r.dtd\" [<!ENTITY e \"v\">]><r/>", "r", tkxDomyslny},
        {"<!DOCTYPE r [<!ELEMENT r ANY>]><r/>", "r", tkxDomyslny},
        {"stray text <?pi data?><r/>", "r", tkxDomyslny},
        {"<?XML encoding=\"iso-8859-2\"?><r/>", "r", tkxISO88592},
        // Well-formed, and read by the XML engine too.
        {"<?pi a?b ?><?pi ?\?><?pi?><r/>", "r", tkxDomyslny},
        {"<?xml-stylesheet href=\"a.xsl?x=1\"?><r/>", "r", tkxDomyslny},
        {"<!DOCTYPE IE529 SYSTEM 'x.dtd'><IE529/>", "IE529", tkxDomyslny},
        {"<!DOCTYPE r PUBLIC '-//X//Y' \"r.dtd\"><r/>", "r", tkxDomyslny},
        {"<!DOCTYPE r SYSTEM \"a<b>c[]\"><r/>", "r", tkxDomyslny},
        {"<!DOCTYPE r><r/>", "r", tkxDomyslny},
        {"<!DOCTYPE r [<!-- ] --><!ELEMENT r ANY><?pi ]?>] ><r/>", "r", tkxDomyslny},
        {"<!DOCTYPE r[<!NOTATION n SYSTEM ']>'><!ATTLIST r a CDATA #IMPLIED> %p; ]><r/>", "r", tkxDomyslny},
    };
    for (const auto& p : przypadki) {
        TCzytnik c(p.Dokument);
        c.Odczytywacz->WczytajNaglowekXML();
        EXPECT_EQ(c.Parser()->Token(), toSymbol) << p.Dokument.constData();
        EXPECT_EQ(c.Parser()->TokenString(), p.Korzen) << p.Dokument.constData();
        EXPECT_EQ(c.Odczytywacz->KodowanieXML, p.Kodowanie) << p.Dokument.constData();
    }
}

TEST(XmlPrologue, RefusesWhatItCannotRead)
{
    const struct {
        QByteArray Dokument;
        QString Blad;
    } przypadki[] = {
        {"\xFF\xFE<\0r\0/\0>\0", "Wykryto format UTF16 (nie jest wspierany)"},
        {" \xFE\xFF\0<", "Wykryto format UTF16 (nie jest wspierany)"},
        {"", "Nieoczekiwany koniec pliku"},
        {"no markup at all", "Nieoczekiwany koniec pliku"},
        {"<", "Nieoczekiwany koniec pliku"},
        {"<!-- never closed", "Nieoczekiwany koniec pliku"},
        {"<!-x-><r/>", "Spodziewany znak 2D"},
        {"<!DOCTYPE><r/>", "Spodziewany identyfikator"},
        {"<!DOCTYPE r SYSTEM><r/>", "Spodziewany tekst"},
        {"<!DOCTYPE r PUBLIC \"-//X//Y\"><r/>", "Spodziewany tekst"},
        {"<!DOCTYPE r SYSTEM 'r.dtd><r/>", "Nieoczekiwany koniec pliku"},
        {"<!DOCTYPE r LOCAL \"r.dtd\"><r/>", "Spodziewany symbol SYSTEM"},
        {"<!DOCTYPE r [<!ELEMENT r ANY>] x><r/>", "Spodziewany znak 3E"},
        {"<!DOCTYPE r [<!- c -->]><r/>", "Spodziewany znak 2D"},
        {"<!DOCTYPE r [<!ENTITY e \"v\">", "Nieoczekiwany koniec pliku"},
        {"<!DOCTYPE r [<!-- ] --><r/>", "Nieoczekiwany koniec pliku"},
        {"<?pi a?b <r/>", "Nieoczekiwany koniec pliku"},
        {"<?\?><r/>", "Spodziewany identyfikator"},
        {"<?xml version=\"1.0\"", "Nieoczekiwany koniec pliku"},
        {"<?xml version=\"1.0\"?<r/>", "Spodziewany znak 3E"},
        {"<?pi never closed", "Nieoczekiwany koniec pliku"},
        {"<!-- c --> text <r/>", "Spodziewany znak 3C"},
    };
    for (const auto& p : przypadki) {
        TCzytnik c(p.Dokument);
        const QString blad = BladParsera([&] { c.Odczytywacz->WczytajNaglowekXML(); });
        // Every message must continue with the position, so only the start of each message is
        // compared.
        EXPECT_TRUE(blad.startsWith(p.Blad + QStringLiteral(" w linii "))) << p.Dokument.toHex().constData() << " "
                                                                           << blad.toStdString();
    }
}

// ---- values and content -----------------------------------------------------------------

TEST(XmlValues, AttributeValuesInBothQuotes)
{
    // Line breaks inside values are dropped, not turned into spaces: "linia\r\ndruga" reads as
    // liniadruga and 'x\ny' as xy. Entities and references decode in either quote style.
    TCzytnik c("<a p='jeden &amp; dwa' q=\"linia\r\ndruga\" r=\"&#x41;&lt;\" s='x\ny'/>", tzxDomyslny, tkxUTF8);
    c.Odczytywacz->WczytajNaglowekXML();
    QStringList wartosci;
    c.Parser()->NextToken();
    // Each pass steps over the name and the '='. WczytajTekst consumes the value, leaving the next
    // name, or the '/' of "/>", as the current token.
    while (c.Parser()->Token() == toSymbol) {
        c.Parser()->NextToken();
        c.Parser()->NextToken();
        wartosci << c.Odczytywacz->WczytajTekst();
    }
    EXPECT_EQ(wartosci, (QStringList{"jeden & dwa", "liniadruga", "A<", "xy"}));
    EXPECT_EQ(c.Parser()->Token(), '/');
}

TEST(XmlValues, CdataKeepsBracketsThatDoNotEndIt)
{
    // The first section ends only at the final ]]>, so a "]]" followed by anything but '>', and a
    // trailing ']', belong to the text. CDATA is not entity-decoded, so &amp; stays literal.
    TCzytnik c("<a><![CDATA[a]]b]]]><![CDATA[<&amp;>]]></a>", tzxDomyslny, tkxUTF8);
    c.Odczytywacz->WczytajNaglowekXML();
    c.Parser()->NextToken();  // '>'
    c.Parser()->NextToken();  // '<'
    c.Parser()->NextToken();  // '!'
    c.Parser()->NextToken();  // '['
    EXPECT_EQ(c.Odczytywacz->WczytajCDATA(), QStringLiteral("a]]b]"));
    // After a section, the '<' that follows is current, so two steps reach the next '['.
    c.Parser()->NextToken();
    c.Parser()->NextToken();
    EXPECT_EQ(c.Odczytywacz->WczytajCDATA(), QStringLiteral("<&amp;>"));
    EXPECT_EQ(c.Parser()->Token(), '<');
}

TEST(XmlContent, SubElementContentAsXmlText)
{
    const struct {
        QByteArray Tresc;
        QString Wynik;
    } przypadki[] = {
        {"tekst &amp; &#x105;</Pole>", QStringLiteral("tekst & ą")},
        {"</Pole>", QString()},
        {"<b x=\"1&amp;2\">in</b> po<c/></Pole>", QStringLiteral("<b x=\"1&2\">in</b>po<c/>")},
        {"a<!-- skip --><![CDATA[<raw>]]><?pi x?>b</pole>", QStringLiteral("a<raw><?pi x?>b")},
        {"<b><c>deep</c></b></Pole>", QStringLiteral("<b><c>deep</c></b>")},
    };
    for (const auto& p : przypadki) {
        // <next/> trails every body, so the test can check where reading stops.
        TCzytnik c("<Pole>" + p.Tresc + "<next/>", tzxDomyslny, tkxUTF8);
        c.Odczytywacz->WczytajNaglowekXML();
        c.Parser()->NextToken();  // '>'
        c.Parser()->NextToken();
        EXPECT_EQ(c.Odczytywacz->WczytajTrescPodpola("Pole", false), p.Wynik) << p.Tresc.constData();
        // Reading stops on the '<' of <next/>, just after the end tag.
        EXPECT_EQ(c.Parser()->Token(), '<') << p.Tresc.constData();
    }
}

TEST(XmlContent, BrokenContentRaisesInsteadOfSpinning)
{
    const struct {
        QByteArray Tresc;
        QString Blad;
    } przypadki[] = {
        {"text without end", "Nieoczekiwany koniec pliku"},
        {"<b>never closed", "Nieoczekiwany koniec pliku"},
        {"<![CDATA[open", "Nieoczekiwany koniec pliku"},
        {"<b", "Nieoczekiwany koniec pliku"},
        {"<b x='1'/></Pole>", "Spodziewany tekst"},
        {"<b x=\"1\" ?></Pole>", "Błędny token = ?"},
        {"</Inne>", "Spodziewany symbol Pole"},
        {"<![XDATA[x]]></Pole>", "Spodziewany symbol CDATA"},
    };
    for (const auto& p : przypadki) {
        TCzytnik c("<Pole>" + p.Tresc, tzxDomyslny, tkxUTF8);
        c.Odczytywacz->WczytajNaglowekXML();
        c.Parser()->NextToken();
        c.Parser()->NextToken();
        const QString blad = BladParsera([&] { c.Odczytywacz->WczytajTrescPodpola("Pole", false); });
        EXPECT_TRUE(blad.startsWith(p.Blad)) << p.Tresc.constData() << " " << blad.toStdString();
    }
}

TEST(XmlContent, ErrorsAfterTextCountLinesOfAnLfFile)
{
    for (const char* koniec : {"\n", "\r\n"}) {
        const QByteArray k(koniec);
        TCzytnik c("<Pole>jeden" + k + "dwa" + k + "<!-- a" + k + "b -->" + k + "</Inne>", tzxDomyslny, tkxUTF8);
        c.Odczytywacz->WczytajNaglowekXML();
        c.Parser()->NextToken();
        c.Parser()->NextToken();
        const QString blad = BladParsera([&] { c.Odczytywacz->WczytajTrescPodpola("Pole", false); });
        EXPECT_TRUE(blad.startsWith(QStringLiteral("Spodziewany symbol Pole w linii 5 na pozycji 3"))) << blad.toStdString();
    }
}

TEST(XmlContent, NestingSharesTheReadersDepthLimit)
{
    QByteArray glebokie = "<Pole>";
    for (int i = 0; i < 300; ++i)
        glebokie += "<b>";
    TCzytnik c(glebokie, tzxDomyslny, tkxUTF8);
    // The same limit applies to nesting inside content. The 300 open <b> tags raise the depth
    // error carrying the limit, 100, instead of recursing until the input ends.
    c.Odczytywacz->MaksZaglebienie = 100;
    c.Odczytywacz->WczytajNaglowekXML();
    c.Parser()->NextToken();
    c.Parser()->NextToken();
    const QString blad = BladParsera([&] { c.Odczytywacz->WczytajTrescPodpola("Pole", false); });
    EXPECT_TRUE(blad.startsWith(QStringLiteral("przekroczono dopuszczalne zagnieżdżenie obiektów (100)"))) << blad.toStdString();
}

// ---- string lists -------------------------------------------------------------------------

// Reads every item element of <L>...</L> into the list in the dialect.
void CzytajListe(TCzytnik& c, TStringList& p_Lista, bool p_Wide)
{
    c.Odczytywacz->WczytajNaglowekXML();
    c.Parser()->NextToken();  // '>'
    c.Parser()->NextToken();  // '<'
    // Each pass moves to the token after '<' and stops on the '/' of </L>. Otherwise it steps past
    // the item name and lets the dialect's reader consume the item, after which the next '<' must
    // be current.
    for (;;) {
        c.Parser()->NextToken();
        if (c.Parser()->Token() == '/')
            break;
        c.Parser()->NextToken();  // after the item's name
        if (p_Wide)
            c.Odczytywacz->WczytajListeWideString(&p_Lista, "Linia", false);
        else
            c.Odczytywacz->WczytajListeString(&p_Lista, "Linia");
    }
}

// Every dialect and encoding: lines written in the encoding come back as text.
TEST(XmlStringLists, DialectsAndEncodingsReadBack)
{
    // The empty second line checks that an empty item reads back as an empty line; the element
    // dialects write it as <Linia/>.
    const QStringList linie{QStringLiteral("pierwsza <ą>"), QString(), QStringLiteral("trzecia & \"ż\"")};
    const struct {
        TTypZapisuXML Typ;
        const char* Elementy;
    } dialekty[] = {{tzxWierszowy, "e"}, {tzxStandard, "e"}, {tzxCelina, "PozId"}, {tzxOSOZ, "ItemId"}, {tzxECS, "Txt"}};
    const struct {
        const char* Nazwa;
        uint32_t Strona;
    } kodowania[] = {{"utf-8", CP_UTF8}, {"windows-1250", CP_WINDOWS1250}, {"ISO-8859-2", CP_ISO8859_2}};
    for (const auto& d : dialekty) {
        for (const auto& k : kodowania) {
            QByteArray dok = QByteArray("<?xml version=\"1.0\" encoding=\"") + k.Nazwa + "\"?><L>";
            for (int i = 0; i < linie.size(); ++i) {
                // Lines are escaped first and then encoded into the declared page, so the reader
                // must undo both layers.
                const QByteArray tekst = UnicodeToCodePage(KodujTekstXMLWide(linie[i], false, false), k.Strona, '?');
                // Wierszowy and Standard hold the text as element content and ECS as a Txt
                // attribute. Celina and OSOZ also number each item from 1 in their position
                // attribute.
                if (d.Typ == tzxWierszowy || d.Typ == tzxStandard)
                    dok += tekst.isEmpty() ? QByteArray("<Linia/>") : "<Linia>" + tekst + "</Linia>";
                else if (d.Typ == tzxECS)
                    dok += "<Linia Txt=\"" + tekst + "\"/>";
                else
                    dok += QByteArray("<Linia ") + d.Elementy + "=\"" + QByteArray::number(i + 1) + "\" Txt=\"" +
                           tekst + "\"/>";
            }
            dok += "</L>";
            TCzytnik c(dok, d.Typ);
            TStringList lista;
            CzytajListe(c, lista, false);
            // The expected text ends every line with CRLF, the last one included.
            EXPECT_EQ(lista.Text(), linie.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
                << int(d.Typ) << " " << k.Nazwa;
        }
    }
}

TEST(XmlStringLists, PositionsFillGapsAndAreDistrusted)
{
    // Positions place the items: item 3 and then item 1 give a, an empty second line and c.
    TCzytnik c("<L><Linia PozId=\"3\" Txt=\"c\"/><Linia PozId=\"1\" Txt=\"a\"/></L>", tzxCelina);
    TStringList lista;
    CzytajListe(c, lista, false);
    EXPECT_EQ(lista.Text(), QStringLiteral("a\r\n\r\nc\r\n"));

    const struct {
        QByteArray Element;
        QString Blad;
    } zle[] = {
        {"<Linia PozId=\"65537\" Txt=\"x\"/>", "przekroczono dopuszczalną pozycję na liście (65537)"},
        {"<Linia PozId=\"2147483647\" Txt=\"x\"/>", "przekroczono dopuszczalną pozycję na liście (2147483647)"},
        {"<Linia PozId=\"99999999999\" Txt=\"x\"/>", "Spodziewana liczba całkowita"},
        {"<Linia PozId=99999999999 Txt=\"x\"/>", "Spodziewana liczba całkowita"},
        {"<Linia PozId=\"abc\" Txt=\"x\"/>", "Spodziewana liczba całkowita"},
        {"<Linia ItemId=\"1\" Txt=\"x\"/>", "Spodziewany symbol PozId"},
        {"<Linia PozId=\"1\" Tekst=\"x\"/>", "Spodziewany symbol Txt"},
    };
    for (const auto& p : zle) {
        TCzytnik z("<L>" + p.Element + "</L>", tzxCelina);
        TStringList l;
        const QString blad = BladParsera([&] { CzytajListe(z, l, false); });
        EXPECT_TRUE(blad.startsWith(p.Blad)) << p.Element.constData() << " " << blad.toStdString();
        // Each failure happens before anything is stored.
        EXPECT_EQ(l.Count(), 0) << p.Element.constData();
    }
    // Zero and negative positions raise the list's own error instead, and the list stays empty.
    for (const char* pozycja : {"0", "-1", "-2147483648"}) {
        TCzytnik z(QByteArray("<L><Linia PozId=\"") + pozycja + "\" Txt=\"x\"/></L>", tzxCelina);
        TStringList l;
        EXPECT_FALSE(BladZ<EListError>([&] { CzytajListe(z, l, false); }).isEmpty()) << pozycja;
        EXPECT_EQ(l.Count(), 0) << pozycja;
    }
}

TEST(XmlStringLists, WideListRestoresTheEncodingAfterAFailure)
{
    // The first item's UTF-8 bytes must decode to ą. The second item lacks its text, and after
    // that failure KodowanieXML must be back to UTF-8.
    TCzytnik c("<L><Linia ItemId=\"1\" Txt=\"\xC4\x85\"/><Linia ItemId=\"x\"/></L>", tzxOSOZ, tkxUTF8);
    TStringList lista;
    // Only the reader's state afterwards matters here, so the message is not checked.
    BladParsera([&] { CzytajListe(c, lista, true); });
    EXPECT_EQ(lista.Strings(0), QStringLiteral("ą"));
    EXPECT_EQ(c.Odczytywacz->KodowanieXML, tkxUTF8);
}

// ---- identifiers ----------------------------------------------------------------------------

TEST(XmlReferences, ResolvedAfterTheDocument)
{
    // Identifiers may be used before they are defined. WczytajRef and DopiszIDRef queue requests,
    // UstawObiektIDRef registers targets, and only KorygujReferencje fills the pointers in.
    TCzytnik c("<a p=\"o2\" q=\"nikt\"/>");
    TFormObiekt pierwszy, drugi;
    TFormPoleWsk p, q;
    TFormListaWsk lista;
    c.Odczytywacz->WczytajNaglowekXML();
    c.Parser()->NextToken();
    c.Parser()->NextToken();
    c.Parser()->NextToken();
    c.Odczytywacz->WczytajRef(&p);
    c.Parser()->NextToken();
    c.Parser()->NextToken();
    c.Odczytywacz->WczytajRef(&q);
    c.Odczytywacz->DopiszIDRef(&lista, "o1");
    c.Odczytywacz->DopiszPustyRef(&lista);
    c.Odczytywacz->DopiszIDRef(&lista, "nikt");
    c.Odczytywacz->DopiszIDRef(&lista, "o2");
    // the targets carry their identifiers later in the document
    c.Odczytywacz->UstawObiektIDRef("o1", &pierwszy);
    c.Odczytywacz->UstawObiektIDRef("o2", &drugi);
    c.Odczytywacz->UstawObiektIDRef("o2", &pierwszy);  // the first one keeps it
    // Nothing is filled in before the correction step.
    EXPECT_EQ(p.Cel, nullptr);
    EXPECT_EQ(c.Odczytywacz->OdczRef.size(), 3u);
    c.Odczytywacz->KorygujReferencje();
    EXPECT_EQ(p.Cel, &drugi);
    // q names an identifier that is never defined, so it stays null.
    EXPECT_EQ(q.Cel, nullptr);
    // The list keeps only the resolved entries, in order, dropping the empty and the unknown ones.
    EXPECT_EQ(lista.Cele, (std::vector<TObiektBazowy*>{&pierwszy, &drugi}));
    EXPECT_EQ(c.Odczytywacz->DajObiektWgRef("o2"), &drugi);
    EXPECT_EQ(c.Odczytywacz->DajObiektWgRef("O2"), nullptr);  // case-sensitive
    EXPECT_EQ(c.Odczytywacz->LiczbaIDRef(), 3);
}

// ---- the document ---------------------------------------------------------------------------

TEST(XmlDocument, ForeignRootStopsTheReadWithItsNameAsWritten)
{
    const struct {
        QByteArray Dokument;
        QString Korzen;
    } przypadki[] = {
        {"<IE529><Zwolnienie/></IE529>", "IE529"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><ns:IE599 xmlns:ns=\"u\"/>", "ns:IE599"},
        {"<ecs:IE529/>", "ecs:IE529"},
        {"<ie529/>", "ie529"},
        {"<Obiekt.x/>", "Obiekt.x"},
    };
    for (const auto& p : przypadki) {
        TObiekt* obiekt = NewObject<TObiekt>();
        try {
            obiekt->WczytajZeStringuXML(p.Dokument);
            // Reaching this line means nothing was raised, which is itself the failure; the object
            // is still freed below.
            ADD_FAILURE() << p.Dokument.constData();
        } catch (const EQVObcyTypError& e) {
            EXPECT_EQ(e.FOdczytanyTyp, p.Korzen);
            EXPECT_EQ(e.SpodziewanyTyp, QStringLiteral("TObiekt"));
            EXPECT_EQ(e.Message(), QStringLiteral("Obcy typ %1, spodziewany TObiekt").arg(p.Korzen));
        }
        FreeObject(obiekt);
    }
}

TEST(XmlDocument, AcceptedRootsReachTheElementReader)
{
    // Every spelling reaches WykonajOdczytXML: the class name with or without its T, in any case,
    // after any prefix, and the base record's names too.
    for (const char* korzen : {"TestXMLDokument", "x:TestXMLDokument", "testxmldokument", "TTestXMLDokument", "Obiekt",
                               "TObiekt", "y:testXMLdokument"}) {
        TTestXMLDokument* d = NewObject<TTestXMLDokument>();
        const QByteArray dok = QByteArray("<?xml version=\"1.0\"?><") + korzen + " ID=\"ja\" Wsk=\"ja\" a=\"&lt;1\">t<b/></" +
                               korzen + ">";
        d->WczytajZeStringuXML(dok);
        // Nazwa receives the root exactly as written.
        EXPECT_EQ(d->Nazwa, QByteArray(korzen));
        EXPECT_EQ(d->Atrybuty.value("a"), QStringLiteral("<1"));
        EXPECT_EQ(d->Tresc, QStringLiteral("t<b/>"));
        // Wsk names the object's own ID, so after the document ends it resolves to the object
        // itself.
        EXPECT_EQ(d->Wsk.Cel, d) << korzen;
        FreeObject(d);
    }
}

TEST(XmlDocument, PlainRecordAcceptsItsOwnNames)
{
    // Prefixed and T-prefixed forms of the record's own name are accepted, and their attributes
    // and children are read without error.
    for (const char* korzen : {"Obiekt", "x:Obiekt", "TObiekt"}) {
        TObiekt* obiekt = NewObject<TObiekt>();
        EXPECT_NO_THROW(obiekt->WczytajZeStringuXML(QByteArray("<") + korzen + " a=\"1\"><b/></" + korzen + ">"))
            << korzen;
        FreeObject(obiekt);
    }
}

TEST(XmlDocument, ObjectWithoutAnXmlElementRaisesTheAbstractCallError)
{
    // The stand-in has the binary and text steps only.
    TFormObiekt* obiekt = NewObject<TFormObiekt>();
    // Returns "(none)" rather than an empty string, so a missing exception shows up clearly in the
    // comparison.
    const auto blad = [](const std::function<void()>& p_Krok) {
        try {
            p_Krok();
        } catch (const EAbstractError& e) {
            return e.Message();
        }
        return QStringLiteral("(none)");
    };
    // TFormObiekt overrides neither XML step, so writing and reading both end in the abstract-call
    // error naming the class and the missing step.
    EXPECT_EQ(blad([&] { obiekt->ZapiszWStringuXML(); }), QStringLiteral("Abstract Error (TFormObiekt.WykonajZapisXML)"));
    EXPECT_EQ(blad([&] { obiekt->WczytajZeStringuXML("<FormObiekt/>"); }),
              QStringLiteral("Abstract Error (TFormObiekt.WykonajOdczytXML)"));
    FreeObject(obiekt);
}

TEST(XmlDocument, FailedReadClearsThePointersItNoted)
{
    TTestXMLDokument* d = NewObject<TTestXMLDokument>();
    // The pointer noted from Wsk="ja" would resolve to the object itself. When the content never
    // closes, the read raises and the pointer must stay null.
    EXPECT_THROW(d->WczytajZeStringuXML("<TestXMLDokument ID=\"ja\" Wsk=\"ja\">never closed"), EQVParserError);
    EXPECT_EQ(d->Wsk.Cel, nullptr);
    FreeObject(d);
}

TEST(XmlDocument, FileReadNamesTheFileAndPosition)
{
    // Both example files have roots foreign to TObiekt, so reading them must raise.
    for (const char* plik : {"examples/IE529.xml", "examples/IE599.xml"}) {
        const QString nazwa = testsupport::SourceFile(QString::fromLatin1(plik));
        // mid(9, 5) takes the five characters after "examples/", which form the root name the file
        // is named after, such as IE529.
        const QString korzen = QString::fromLatin1(plik).mid(9, 5);
        TObiekt* obiekt = NewObject<TObiekt>();
        try {
            obiekt->WczytajZPlikuXML(nazwa);
            ADD_FAILURE() << plik;
        } catch (const EQVObcyTypError& e) {
            const qint64 rozmiar = QFile(nazwa).size();
            EXPECT_EQ(e.FOdczytanyTyp, korzen);
            // the percentage in the process's default format settings
            EXPECT_EQ(e.Message(), QStringLiteral("Błąd odczytu pliku %1:\rObcy typ %2, spodziewany TObiekt at %3 / %3 (%4 %)")
                                       .arg(nazwa, korzen)
                                       .arg(rozmiar)
                                       .arg(Format(QStringLiteral("%.1f"), {100.0})));
        }
        FreeObject(obiekt);
    }
}

TEST(XmlDocument, MissingFileAndUtf16File)
{
    const auto katalog = testsupport::ScratchDir();
    const QString brak = katalog->filePath(QStringLiteral("brak.xml"));
    TObiekt* obiekt = NewObject<TObiekt>();
    // A missing file raises the open error naming the file, without the "Cannot open" text.
    const QString blad = BladZ<EFCreateError>([&] { obiekt->WczytajZPlikuXML(brak); });
    EXPECT_TRUE(blad.startsWith(QStringLiteral("Błąd otwarcia pliku %1:\r").arg(brak))) << blad.toStdString();
    EXPECT_FALSE(blad.contains(QStringLiteral("Cannot open")));

    const QString utf16 = katalog->filePath(QStringLiteral("utf16.xml"));
    QFile f(utf16);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split so that "\0" followed by a digit is not read as a longer octal escape,
    // and the explicit 18 keeps the zero bytes.
    f.write(QByteArray("\xFF\xFE<\0I\0E\0" "5\0" "2\0" "9\0/\0>\0", 18));
    f.close();
    // A file starting with a UTF-16 little-endian mark fails as unsupported, wrapped with the file
    // name and a line position.
    const QString blad16 = BladParsera([&] { obiekt->WczytajZPlikuXML(utf16); });
    EXPECT_TRUE(blad16.startsWith(QStringLiteral("Błąd odczytu pliku %1:\rWykryto format UTF16 (nie jest wspierany) w linii 1")
                                      .arg(utf16)))
        << blad16.toStdString();
    FreeObject(obiekt);
}

}  // namespace
