/*
 * Exercises the XML engine wrapper through loading, transforming, editing and saving. Parse errors
 * carry their line and column. The engine refuses entity and attribute-default declarations,
 * elements with more than 10000 attributes and encodings that could hide that count, and its
 * user-facing reasons are in Polish. The XmlEngine fixture gives each test a fresh scratch folder
 * holding a marker file whose content must never surface in any output. Transform drives
 * TXSLTemplate in the fixed order putStylesheet, createProcessor, putInput, transform, output.
 * Later tests cover node lifetime, element and attribute editing, saving, saves that fail partway
 * and the engine factory.
 */
#include "platform/xml/xml_engine.h"

#include "tests/support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// Content of the marker file SetUp writes; tests assert it never appears in a loaded document, its
// text or a transform's page.
const QByteArray Secret = "TAJNE-DANE-Z-DYSKU";

class XmlEngine : public ::testing::Test {
protected:
    // Runs before each test, so every test starts from its own folder holding just secret.txt; the
    // file count checked after a failed save relies on this.
    void SetUp() override
    {
        scratch = testsupport::ScratchDir();
        secretPath = scratch->filePath(QStringLiteral("secret.txt"));
        QFile file(secretPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Secret);
    }

    // Writes bytes to a named file in the scratch folder and returns its path; a failed open is
    // reported as a test failure but the path is still returned.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = scratch->filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Replaces the SECRET placeholder with the marker file's path in the file system's encoding,
    // so each declaration built with it points at a real local file.
    QByteArray WithSecret(const char* text) const
    {
        return QByteArray(text).replace("SECRET", QFile::encodeName(secretPath));
    }

    // The document is returned even when loading fails, so a caller then gets a document with no
    // root; the parse reason is printed with the failure.
    IXMLDOMDocument2 Document(const QByteArray& bytes)
    {
        auto doc = std::make_shared<TXMLDOMDocument>();
        EXPECT_TRUE(doc->loadXML(bytes)) << doc->parseError().Reason.toStdString();
        return doc;
    }

    // The page a stylesheet makes of a document (raises as the engine does).
    QByteArray Transform(const QByteArray& stylesheet, const QByteArray& data)
    {
        // Any exception from these steps passes to the caller unchanged, which the EXPECT_THROW
        // checks below rely on.
        TXSLTemplate xslt;
        xslt.putStylesheet(Document(stylesheet));
        IXSLProcessor processor = xslt.createProcessor();
        processor->putInput(Document(data));
        processor->transform();
        return processor->output();
    }

    // Held by the fixture so the folder outlives every step of the test.
    std::unique_ptr<QTemporaryDir> scratch;
    QString secretPath;
};

TEST_F(XmlEngine, ParseErrorsCarryTheLineAndThePosition)
{
    const struct {
        const char* Xml;
        int Line;
        int LinePos;
        const char* Words;
    } cases[] = {
        {"<r>\n  <a>x</b>\n</r>", 2, 11, "Opening and ending tag mismatch"},
        {"<r xmlns:a='u'>\n<b:c/></r>", 2, 5, "Namespace prefix b on c is not defined"},
        {"<?xml version='1.0'?>\n<r>\n<a", 3, 3, "Couldn't find end of Start Tag"},
        {"<r/><r/>", 1, 5, "Extra content at the end of the document"},
        {"", 0, 0, "Document is empty"},
    };
    for (const auto& c : cases) {
        TXMLDOMDocument doc;
        EXPECT_FALSE(doc.loadXML(c.Xml)) << c.Xml;
        const XmlParseError& error = doc.parseError();
        EXPECT_NE(error.ErrorCode, 0) << c.Xml;
        EXPECT_TRUE(error.Reason.contains(QLatin1String(c.Words))) << error.Reason.toStdString();
        if (c.Line) {
            EXPECT_EQ(error.Line, c.Line) << c.Xml;
            EXPECT_EQ(error.LinePos, c.LinePos) << c.Xml;
            // The engine appends the position to the reason, so the first case must end with
            // (wiersz 2, kolumna 11).
            EXPECT_TRUE(error.Reason.endsWith(QStringLiteral("(wiersz %1, kolumna %2)").arg(c.Line).arg(c.LinePos)))
                << error.Reason.toStdString();
        }
        // A failed load leaves no root element behind.
        EXPECT_FALSE(doc.documentElement());
    }
}

TEST_F(XmlEngine, HostileDocumentsNeverBringInALocalFile)
{
    // 5000 nested elements that are never closed; the case expects the load to fail.
    QByteArray deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    // Each of l1 to l9 repeats the previous entity ten times, so one &l9; would expand to 10^9
    // copies of l0, and it is used twice, in an attribute and in the content.
    QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE l [<!ENTITY l0 'lol'>";
    for (int i = 1; i <= 9; ++i)
        laughs += QByteArray("<!ENTITY l") + QByteArray::number(i) + " '" +
                  QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "'>";
    laughs += "]><r a='&l9;'>&l9;</r>";
    // An external DTD file in the scratch folder declares e as the marker file; the document below
    // only refers to that DTD by path.
    const QString dtd = Write(QStringLiteral("inject.dtd"), WithSecret("<!ENTITY e SYSTEM 'file://SECRET'>"));
    const QByteArray externalDtd = "<?xml version='1.0'?><!DOCTYPE r SYSTEM '" + QFile::encodeName(dtd) + "'><r>&e;</r>";

    // Loads says whether the document may be accepted at all; the network DTD and the XInclude
    // cases load, yet the marker must still be absent from them.
    const struct {
        const char* Name;
        QByteArray Xml;
        bool Loads;
    } cases[] = {
        {"external entity to a local file", WithSecret("<!DOCTYPE r [<!ENTITY e SYSTEM 'file://SECRET'>]><r>&e;</r>"), false},
        {"external entity by a plain path", WithSecret("<!DOCTYPE r [<!ENTITY e SYSTEM 'SECRET'>]><r>[&e;]</r>"), false},
        {"parameter entity to a local file",
         WithSecret("<!DOCTYPE r [<!ENTITY % p SYSTEM 'file://SECRET'> %p;]><r/>"), false},
        {"external DTD declaring the entity", externalDtd, false},
        {"external DTD over the network", "<!DOCTYPE r SYSTEM 'http://127.0.0.1:9/x.dtd'><r/>", true},
        {"XInclude of a local file",
         WithSecret("<r xmlns:xi='http://www.w3.org/2001/XInclude'><xi:include href='SECRET' parse='text'/></r>"), true},
        {"billion laughs", laughs, false},
        {"deep nesting", deep, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TXMLDOMDocument doc;
        const bool loaded = doc.loadXML(c.Xml);
        EXPECT_EQ(loaded, c.Loads) << doc.parseError().Reason.toStdString();
        // An accepted document is checked both serialised and as text, since an expanded entity or
        // an included file would show in either.
        if (loaded) {
            EXPECT_FALSE(doc.xml().contains(QString::fromLatin1(Secret)));
            EXPECT_FALSE(doc.documentElement().text().contains(QString::fromLatin1(Secret)));
        } else {
            // A refusal has to say why: a nonzero code and a non-empty reason.
            EXPECT_NE(doc.parseError().ErrorCode, 0);
            EXPECT_FALSE(doc.parseError().Reason.isEmpty());
        }
    }
}

TEST_F(XmlEngine, DeclarationsThatWouldGrowTheDocumentAreRefused)
{
    // An entity used N times in an attribute is copied N times at every use of it.
    const QByteArray grows = "<!DOCTYPE r [<!ENTITY e '" + QByteArray(200, 'x') + "'>]><r a='" +
                             QByteArray("&e;").repeated(200) + "'/>";
    // Each case gives the expected start of the reason, naming the entity or attribute in „ ”
    // quotes, with % before a parameter entity, and the declaration's line; in the first case e is
    // 200 characters used 200 times, about 40000 characters in one attribute.
    const struct {
        const char* Name;
        QByteArray Xml;
        const char* Reason;
        int Line;
    } refused[] = {
        {"internal entity used in an attribute", grows, "Deklaracje encji są niedozwolone (encja „e”)", 1},
        {"internal entity never used", "<!DOCTYPE r [\n<!ENTITY e 'x'>]>\n<r/>",
         "Deklaracje encji są niedozwolone (encja „e”)", 2},
        {"parameter entity", "<!DOCTYPE r [<!ENTITY % p 'x'>]><r/>", "Deklaracje encji są niedozwolone (encja „%p”)", 1},
        {"unparsed entity", "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ENTITY u SYSTEM 'u' NDATA n>]><r/>",
         "Deklaracje encji są niedozwolone (encja „u”)", 1},
        {"entity after an element declaration", "<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e 'x'>]><r>&e;</r>",
         "Deklaracje encji są niedozwolone (encja „e”)", 1},
        {"attribute default", "<!DOCTYPE r [<!ATTLIST r a CDATA 'x'>]><r/>",
         "Domyślne wartości atrybutów są niedozwolone (atrybut „a” elementu „r”)", 1},
        {"fixed attribute", "<!DOCTYPE r [<!ATTLIST r a CDATA #FIXED 'x'>]><r/>",
         "Domyślne wartości atrybutów są niedozwolone (atrybut „a” elementu „r”)", 1},
        {"namespace bound by a default", "<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA 'urn:p'>]><r><p:a/></r>",
         "Domyślne wartości atrybutów są niedozwolone (atrybut „xmlns:p” elementu „r”)", 1},
    };
    // Every case is refused for the declaration itself, used or not, and leaves no root.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        TXMLDOMDocument doc;
        EXPECT_FALSE(doc.loadXML(c.Xml));
        EXPECT_NE(doc.parseError().ErrorCode, 0);
        EXPECT_TRUE(doc.parseError().Reason.startsWith(QString::fromUtf8(c.Reason))) << doc.parseError().Reason.toStdString();
        EXPECT_EQ(doc.parseError().Line, c.Line);
        EXPECT_FALSE(doc.documentElement());
    }

    // Declarations that add nothing to the document still load.
    for (const char* xml : {"<!DOCTYPE r><r>&amp;&#65;</r>", "<!DOCTYPE r SYSTEM 'r.dtd'><r/>",
                            "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED b CDATA #REQUIRED>]><r a='1'/>"}) {
        // These keep a DOCTYPE but declare no entity and no attribute default: predefined and
        // character references, a reference to an external DTD file that does not exist, and
        // #IMPLIED and #REQUIRED attributes.
        TXMLDOMDocument doc;
        EXPECT_TRUE(doc.loadXML(xml)) << xml << ": " << doc.parseError().Reason.toStdString();
    }
}

// An element with n attributes a0="v" a1="v" ... (values in quote q).
QByteArray Crowded(int n, const QByteArray& value = "v", char q = '"')
{
    QByteArray xml = "<r>\n  <e";
    // Reserves about ten bytes of name, quotes and spaces per attribute beyond the value; 10000
    // attributes of "v" give 110000 bytes.
    xml.reserve(n * (value.size() + 10));
    for (int i = 0; i < n; ++i)
        xml += " a" + QByteArray::number(i) + '=' + q + value + q;
    return xml + "/>\n</r>";
}

// Widens each Latin-1 byte to a 16-bit unit with a zero high byte, in the chosen order; no
// byte-order mark is added.
QByteArray Utf16(const QByteArray& latin1, bool bigEndian)
{
    QByteArray units;
    for (char c : latin1) {
        units += bigEndian ? '\0' : c;
        units += bigEndian ? c : '\0';
    }
    return units;
}

TEST_F(XmlEngine, AnElementWithTooManyAttributesIsRefusedBeforeTheLibraryChecksThem)
{
    const QByteArray declared = "<?xml version='1.0' encoding='UTF-16'?>";
    // The limit is per element: exactly 10000 attributes load and 10001 fail, also in windows-1250
    // and in UTF-16 of either byte order, marked or not; values holding =, > and the other quote
    // must not change the count, so 6000 of them still load.
    const struct {
        const char* Name;
        QByteArray Xml;
        bool Loads;
    } cases[] = {
        {"at the limit", Crowded(10000), true},
        {"one above", Crowded(10001), false},
        {"far above (quadratic in the library)", Crowded(40000), false},
        {"single quotes", Crowded(10001, "v", '\''), false},
        {"'=', '>' and the other quote inside the values", Crowded(6000, "x='>y"), true},
        {"'=', '>' and the other quote inside the values, above", Crowded(10001, "x='>y"), false},
        {"windows-1250", "<?xml version='1.0' encoding='windows-1250'?>" + Crowded(10001), false},
        {"UTF-16 little-endian with a mark", "\xFF\xFE" + Utf16(declared + Crowded(10001), false), false},
        {"UTF-16 big-endian without one", Utf16(declared + Crowded(10001), true), false},
        {"UTF-16 at the limit", "\xFE\xFF" + Utf16(declared + Crowded(10000), true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TXMLDOMDocument doc;
        EXPECT_EQ(doc.loadXML(c.Xml), c.Loads) << doc.parseError().Reason.toStdString();
        if (!c.Loads) {
            EXPECT_EQ(doc.parseError().Reason, QStringLiteral("Element ma więcej niż 10000 atrybutów (wiersz 2, kolumna 3)"));
            EXPECT_EQ(doc.parseError().Line, 2);
            EXPECT_NE(doc.parseError().ErrorCode, 0);
        }
    }

    // Many elements with a few dozen each are what messages look like.
    QByteArray many = "<r>";
    // Crowded(40) without its "<r>" and "</r>" wrappers is one element of 40 attributes; 1000 of
    // them make 40000 attributes in the document, which loads because no single element reaches
    // the limit.
    for (int i = 0; i < 1000; ++i)
        many += Crowded(40).mid(3).chopped(4);
    TXMLDOMDocument doc;
    EXPECT_TRUE(doc.loadXML(many + "</r>")) << doc.parseError().Reason.toStdString();
}

TEST_F(XmlEngine, EncodingsInWhichTheCountCouldBeHiddenAreRefused)
{
    // In UTF-7 every '=' and quote of the attributes can be written as letters.
    QByteArray utf7 = "<?xml version='1.0' encoding='UTF-7'?><r";
    // Each attribute carries its = and quotes in UTF-7's shifted form, so the raw bytes hold none
    // of them for a byte-level count to see.
    for (int i = 0; i < 3; ++i)
        utf7 += " a" + QByteArray::number(i) + "+AD0AIg-v+ACI-";
    utf7 += "/>";
    // Where an encoding is declared, the reason names it in „ ” quotes, the second name when two
    // are given; where it is only found from the bytes, as for the EBCDIC and UCS-4 inputs, the
    // reason is the generic one.
    const struct {
        const char* Name;
        QByteArray Xml;
        const char* Reason;
    } cases[] = {
        {"UTF-7", utf7, "Kodowanie „UTF-7” nie jest obsługiwane"},
        {"ISO-2022-JP", "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\" ?><r/>", "Kodowanie „ISO-2022-JP” nie jest obsługiwane"},
        {"a second name in the declaration", "<?xml version='1.0' encoding='UTF-8' encoding='UTF-7'?><r/>",
         "Kodowanie „UTF-7” nie jest obsługiwane"},
        {"UTF-16 declaring another byte order", "\xFF\xFE" + Utf16("<?xml version='1.0' encoding='UTF-16BE'?><r/>", false),
         "Kodowanie „UTF-16BE” nie jest obsługiwane"},
        {"EBCDIC", QByteArray("\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x6F\x6E", 21),
         "Kodowanie dokumentu nie jest obsługiwane"},
        {"UCS-4", QByteArray("<\0\0\0r\0\0\0/\0\0\0>\0\0\0", 16), "Kodowanie dokumentu nie jest obsługiwane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TXMLDOMDocument doc;
        EXPECT_FALSE(doc.loadXML(c.Xml));
        EXPECT_TRUE(doc.parseError().Reason.startsWith(QString::fromUtf8(c.Reason))) << doc.parseError().Reason.toStdString();
    }

    // The encodings messages come in, and a name only in the content, still load.
    for (const QByteArray& xml : {QByteArray("<?xml version='1.0' encoding='ISO-8859-2'?><r>\xB1</r>"),
                                  QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><r/>"),
                                  QByteArray("<?xml version='1.0' encoding='Windows-1250'?><r/>"),
                                  QByteArray("<?xml version='1.0' encoding='latin2'?><r/>"),
                                  QByteArray("\xEF\xBB\xBF<?xml version='1.0' encoding='US-ASCII'?><r/>"),
                                  QByteArray("<?xml version='1.0'?><r encoding='UTF-7'/>"),
                                  "\xFF\xFE" + Utf16("<?xml version='1.0' encoding='UTF-16LE'?><r/>", false)}) {
        // These load: the usual single-byte and Unicode names in any letter case, a UTF-8 mark
        // before a US-ASCII declaration, UTF-16LE under a little-endian mark, and UTF-7 only as an
        // ordinary attribute value.
        TXMLDOMDocument doc;
        EXPECT_TRUE(doc.loadXML(xml)) << xml.constData() << ": " << doc.parseError().Reason.toStdString();
    }
}

TEST_F(XmlEngine, FilesAreReadAsTheyAre)
{
    // "-" is a file name like any other, never standard input.
    TXMLDOMDocument doc;
    EXPECT_FALSE(doc.load(QStringLiteral("-")));
    EXPECT_NE(doc.parseError().ErrorCode, 0);
    // Nor is a device that never ends read at all.
    EXPECT_FALSE(doc.load(QStringLiteral("/dev/zero")));

    // A gzip file is not inflated behind the caller's back.
    const QByteArray xml = "<r>spakowany</r>";
    // The 256-byte buffer has to take the whole gzip output of this short text, since deflate is
    // called once; the buffer is cut to total_out afterwards.
    QByteArray packed(256, '\0');
    z_stream zs{};
    // Window bits of 16 + 15 make zlib write a gzip header and trailer around a 15-bit window, so
    // the file is in gzip form rather than raw deflate.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml.constData()));
    zs.avail_in = uInt(xml.size());
    zs.next_out = reinterpret_cast<Bytef*>(packed.data());
    zs.avail_out = uInt(packed.size());
    deflate(&zs, Z_FINISH);
    packed.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    // The compressed file is refused instead of being inflated and parsed.
    EXPECT_FALSE(doc.load(Write(QStringLiteral("packed.xml"), packed)));

    EXPECT_TRUE(doc.load(Write(QStringLiteral("plain.xml"), xml)));
    EXPECT_EQ(doc.documentElement().text(), QStringLiteral("spakowany"));
    // The windows-1250 bytes are converted by the declared encoding, so the root's text equals the
    // letters in the literal below.
    EXPECT_TRUE(doc.load(Write(QStringLiteral("cp1250.xml"),
                               "<?xml version=\"1.0\" encoding=\"windows-1250\"?><r>\xB9\xE6\xEA\xB3</r>")));
    EXPECT_EQ(doc.documentElement().text(), QStringLiteral("ąćęł"));
}

TEST_F(XmlEngine, TheReasonsOfThisEngineArePolish)
{
    // What the user reads in a box when a document or a transform fails; the library's own
    // parse messages keep their words.
    const auto reasonOfLoad = [](const QString& file) {
        TXMLDOMDocument doc;
        EXPECT_FALSE(doc.load(file));
        return doc.parseError().Reason;
    };
    // Returns the message of the EOleException the action raises, or a fixed text when nothing is
    // raised; any other exception leaves the lambda.
    const auto raised = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const EOleException& e) {
            return e.Message();
        }
        return QStringLiteral("no exception");
    };
    const QByteArray style = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                             "<xsl:template match='/'>x</xsl:template></xsl:stylesheet>";
    // Each case pairs a failing action with its exact reason; a folder and a device share one
    // reason, while a file that does not exist gets another.
    const struct {
        const char* Name;
        std::function<QString()> Reason;
        const char* Expected;
    } cases[] = {
        {"a missing file", [&] { return reasonOfLoad(scratch->filePath(QStringLiteral("brak.xml"))); },
         "Nie można otworzyć pliku: nie ma takiego pliku ani folderu"},
        {"a folder", [&] { return reasonOfLoad(scratch->path()); }, "Nie można otworzyć pliku: to nie jest zwykły plik"},
        {"a device", [&] { return reasonOfLoad(QStringLiteral("/dev/zero")); },
         "Nie można otworzyć pliku: to nie jest zwykły plik"},
        {"an empty stylesheet document",
         [&] { return raised([] { TXSLTemplate().putStylesheet(std::make_shared<TXMLDOMDocument>()); }); },
         "Dokument szablonu XSL jest pusty"},
        {"a template without a stylesheet", [&] { return raised([] { TXSLTemplate().createProcessor(); }); },
         "Nie podano szablonu XSL"},
        {"an empty input document",
         [&] {
             return raised([&] {
                 TXSLTemplate xslt;
                 xslt.putStylesheet(Document(style));
                 IXSLProcessor processor = xslt.createProcessor();
                 processor->putInput(std::make_shared<TXMLDOMDocument>());
                 processor->transform();
             });
         },
         "Dokument do przekształcenia jest pusty"},
        {"a name that is no name",
         [&] { return raised([&] { Document("<r/>")->documentElement().appendNewElement(QStringLiteral("1a")); }); },
         "Nieprawidłowa nazwa: „1a”"},
        {"a second root element",
         [&] { return raised([&] { Document("<r/>")->documentNode().appendNewElement(QStringLiteral("s")); }); },
         "Dokument XML może mieć tylko jeden element główny"},
        {"an unknown encoding",
         [&] { return raised([&] { Document("<r/>")->saveIndented(false, true, QStringLiteral("x-nieznane")); }); },
         "Nieobsługiwane kodowanie: x-nieznane"},
    };
    // Compared as std::string so both texts show in a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(c.Reason().toStdString(), c.Expected) << c.Name;
}

TEST_F(XmlEngine, StylesheetsTouchNoFile)
{
    const QString written = scratch->filePath(QStringLiteral("written.txt"));
    const QByteArray reads = WithSecret(
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:output method='text'/><xsl:template match='/'>[<xsl:value-of select=\"document('file://SECRET')\"/>]"
        "</xsl:template></xsl:stylesheet>");
    QByteArray page;
    // Reading through document() may raise or make a page; either way the page must not contain
    // the marker.
    try {
        page = Transform(reads, "<r/>");
    } catch (const EOleException&) {
    }
    EXPECT_FALSE(page.contains(Secret));

    // A version 1.1 stylesheet whose xsl:document names a file in the scratch folder; the
    // transform must raise and the file must not exist afterwards.
    const QByteArray writes = QByteArray(
        "<xsl:stylesheet version='1.1' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:template match='/'><xsl:document href='WRITTEN'>x</xsl:document></xsl:template></xsl:stylesheet>")
        .replace("WRITTEN", QFile::encodeName(written));
    EXPECT_THROW(Transform(writes, "<r/>"), EOleException);
    EXPECT_FALSE(QFile::exists(written));

    // An xsl:include of the marker file must make the transform raise as well.
    const QByteArray includes = WithSecret("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                           "<xsl:include href='file://SECRET'/></xsl:stylesheet>");
    EXPECT_THROW(Transform(includes, "<r/>"), EOleException);
}

TEST_F(XmlEngine, BrokenStylesheetsAndTransformsRaiseWithTheEngineText)
{
    // An unparsable select expression makes the transform raise with a non-empty message.
    try {
        Transform("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                  "<xsl:template match='/'><xsl:value-of select='(('/></xsl:template></xsl:stylesheet>",
                  "<r/>");
        ADD_FAILURE() << "no exception";
    } catch (const EOleException& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // xsl:message with terminate='yes' stops the transform, and its text must reach the
    // exception's message.
    try {
        Transform("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                  "<xsl:template match='/'><xsl:message terminate='yes'>koniec</xsl:message></xsl:template>"
                  "</xsl:stylesheet>",
                  "<r/>");
        ADD_FAILURE() << "no exception";
    } catch (const EOleException& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("koniec"))) << e.Message().toStdString();
    }
    // A template never given a stylesheet cannot create a processor.
    TXSLTemplate empty;
    EXPECT_THROW(empty.createProcessor(), EOleException);
}

TEST_F(XmlEngine, ANodeKeepsItsDocumentAlive)
{
    // Declared outside the block so it outlives the document handle made inside.
    IXMLDOMNode node;
    {
        auto doc = Document("<r a='1'><b>tekst</b></r>");
        node = doc->documentElement();
        // The tree is replaced and the last handle is dropped at the block's end, yet below the
        // node still reads its name and attribute and takes a new child.
        doc->loadXML("<inny/>");   // the tree the node points into is replaced
    }
    QString value;
    EXPECT_EQ(node.nodeName(), QStringLiteral("r"));
    EXPECT_TRUE(node.getAttribute(QStringLiteral("a"), value));
    EXPECT_EQ(value, QStringLiteral("1"));
    EXPECT_EQ(node.appendNewElement(QStringLiteral("c")).nodeName(), QStringLiteral("c"));
}

TEST_F(XmlEngine, AttributesAndElements)
{
    auto doc = std::make_shared<TXMLDOMDocument>();
    IXMLDOMNode root = doc->documentNode().appendNewElement(QStringLiteral("r"));
    // The document node already holds root r, so a second element is refused; a name starting with
    // a digit is refused too.
    EXPECT_THROW(doc->documentNode().appendNewElement(QStringLiteral("drugi")), EOleException);
    EXPECT_THROW(root.appendNewElement(QStringLiteral("1zla")), EOleException);
    IXMLDOMNode last = root.appendNewElement(QStringLiteral("c"));
    // Passing last as the second argument puts b before c, which the serialised form below shows
    // as <b/><c/>.
    root.appendNewElement(QStringLiteral("b"), last);
    root.setAttribute(QStringLiteral("x"), QStringLiteral("a&b<\"c\""));
    // Setting x again replaces its value; the text &amp; is stored as written, so it reads back
    // unchanged and serialises with its ampersand escaped as &amp;amp;.
    root.setAttribute(QStringLiteral("x"), QStringLiteral("&amp;"));
    QString value;
    EXPECT_TRUE(root.getAttribute(QStringLiteral("x"), value));
    EXPECT_EQ(value, QStringLiteral("&amp;"));
    // An attribute that is not there gives false.
    EXPECT_FALSE(root.getAttribute(QStringLiteral("y"), value));
    EXPECT_EQ(doc->xml().trimmed(), QStringLiteral("<r x=\"&amp;amp;\"><b/><c/></r>"));

    auto prefixed = Document("<p:r xmlns:p='urn:p' p:a='1'/>");
    // Prefixed names are looked up and reported with their prefix as written.
    EXPECT_TRUE(prefixed->documentElement().getAttribute(QStringLiteral("p:a"), value));
    EXPECT_EQ(prefixed->documentElement().nodeName(), QStringLiteral("p:r"));
}

TEST_F(XmlEngine, IndentedCopiesAndSaves)
{
    auto doc = Document("<?xml version='1.0' encoding='windows-1250'?><r><a>\xB3</a></r>");
    // With both flags true the UTF-8 copy has a byte-order mark, a declaration with
    // standalone="yes" and two-space indentation; with both false neither mark nor declaration
    // appears, and windows-1250 keeps the original byte.
    const QByteArray utf8 = doc->saveIndented(true, true, QStringLiteral("UTF-8"));
    EXPECT_EQ(utf8, QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<r>\n  <a>\xC5\x82</a>\n</r>\n"));
    EXPECT_EQ(doc->saveIndented(false, false, QStringLiteral("windows-1250")), QByteArray("<r>\n  <a>\xB3</a>\n</r>\n"));
    // The UTF-16 copy starts with the little-endian mark followed by the declaration in 16-bit
    // units.
    const QByteArray utf16 = doc->saveIndented(true, true, QStringLiteral("UTF-16"));
    EXPECT_TRUE(utf16.startsWith(QByteArray("\xFF\xFE<\0?\0x\0", 8)));
    EXPECT_THROW(doc->saveIndented(false, false, QStringLiteral("no-such-encoding")), EOleException);

    // The engine's own save keeps the declared encoding.
    const QString path = scratch->filePath(QStringLiteral("saved.xml"));
    // Unlike saveIndented, save writes the encoding the document declared and keeps the original
    // byte.
    doc->save(path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.contains("encoding=\"windows-1250\"")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("<a>\xB3</a>"));
    // A path through folders that do not exist makes save raise.
    EXPECT_THROW(doc->save(scratch->filePath(QStringLiteral("no/such/folder/x.xml"))), EOleException);
}

TEST_F(XmlEngine, AFailedSaveLeavesTheOldFileWhole)
{
    const QByteArray old = "<stary>zawartość</stary>";
    const QString path = Write(QStringLiteral("old.xml"), old);
    // 20000 elements of 16 bytes, 320000 bytes in all, far past the 4096-byte file-size limit set
    // below.
    QByteArray big = "<r>";
    big += QByteArray("<a>123456789</a>").repeated(20000);
    big += "</r>";
    auto doc = Document(big);

    // Writes past this size fail (the file-size signal ignored, so they just fail).
    std::signal(SIGXFSZ, SIG_IGN);
    // The current limit is kept and restored right after the save, so later writes in the process
    // are not cut off.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    // The save must raise once a write goes past 4096 bytes.
    EXPECT_THROW(doc->save(path), EOleException);
    setrlimit(RLIMIT_FSIZE, &previous);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old file keeps exactly its former content, and the folder holds only secret.txt and
    // old.xml.
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(scratch->path()).entryList(QDir::Files).size(), 2);   // no temporary left behind
}

TEST_F(XmlEngine, FactoryNamesTheClassesOfBothVersions)
{
    // Names of versions 4.0 and 3.0, in either letter case, and the two names without a version
    // all give an engine; version 6.0 gives none.
    for (const char* name : {"Msxml2.FreeThreadedDOMDocument.4.0", "Msxml2.DOMDocument.3.0", "msxml2.xsltemplate.4.0",
                             "Msxml2.XSLTemplate.3.0", "MXXMLWriter", "SAXXMLReader"})
        EXPECT_TRUE(CreateXmlEngine(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(CreateXmlEngine(QStringLiteral("Msxml2.DOMDocument.6.0")));

    // The replacement refuses every name ending in .4.0 and hands the rest to the default;
    // SetXmlEngineFactory returns the factory it replaced, kept here for restoring.
    TXmlEngineFactory previous = SetXmlEngineFactory([](const QString& name) -> std::shared_ptr<TXmlEngine> {
        return name.endsWith(QLatin1String(".4.0")) ? nullptr : DefaultXmlEngineFactory(name);
    });
    EXPECT_FALSE(CreateXmlEngine(QStringLiteral("Msxml2.DOMDocument.4.0")));
    EXPECT_TRUE(CreateXmlEngine(QStringLiteral("Msxml2.DOMDocument.3.0")));
    // Restoring the kept factory brings back version 4.0 names.
    SetXmlEngineFactory(previous);
    EXPECT_TRUE(CreateXmlEngine(QStringLiteral("Msxml2.DOMDocument.4.0")));
}

} // namespace
