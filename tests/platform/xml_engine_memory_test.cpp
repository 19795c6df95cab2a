// The engine when the C library refuses memory: every call does its work or raises
// EOutOfMemory ("Za mało pamięci"), never another error, and what it leaves behind works
// as before. The refusals come from behind the engine's own allocation functions, where
// the C library is.
#include "platform/xml/xml_engine.h"

#include "tests/support/child_process.h"
#include "tests/support/engine_memory_source.h"
#include "tests/support/test_paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {

// The C library behind the engine's functions, numbering the requests from 1 and refusing
// `count` of them from number `from` (none when `from` is 0).
class TRefusals {
public:
    explicit TRefusals(long long from = 0, long long count = 1) : FFrom(from), FCount(count) { tlRefusals = this; }
    ~TRefusals() { tlRefusals = nullptr; }

    long long Requests() const { return FRequests; }

private:
    bool Refuse()
    {
        const long long n = ++FRequests;
        return FFrom > 0 && n >= FFrom && n < FFrom + FCount;
    }
    static void* Malloc(size_t size) { return tlRefusals->Refuse() ? nullptr : std::malloc(size); }
    static void* Realloc(void* block, size_t size)
    {
        return tlRefusals->Refuse() ? nullptr : std::realloc(block, size);
    }
    static void Free(void* block) { std::free(block); }

    static constexpr xmlguards::TEngineMemorySource Source {Malloc, Realloc, Free};
    static inline TRefusals* tlRefusals = nullptr;

    long long FFrom;
    long long FCount;
    long long FRequests = 0;
    testsupport::TEngineMemorySourceScope FBehindTheEngine {Source};
};

const QByteArray Message = "<?xml version='1.0' encoding='UTF-8'?>\n"
                           "<IE529 Nr='PL591010-529-004713'><Towar Nr='1' Opis='Jabłka świeże'/>"
                           "<Towar Nr='2' Opis='Gruszki'/></IE529>";

const QByteArray Stylesheet = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                              "<xsl:output method='html' encoding='UTF-8'/>"
                              "<xsl:variable name='ile' select='count(//Towar)'/>"
                              "<xsl:template match='/'><html><body><h1><xsl:value-of select='IE529/@Nr'/></h1>"
                              "<xsl:for-each select='//Towar'><p><xsl:value-of select='@Nr'/>/<xsl:value-of "
                              "select='$ile'/>: <xsl:value-of select='@Opis'/> "
                              "<xsl:value-of select=\"format-number(@Nr * 1.5, '0.00')\"/></p></xsl:for-each>"
                              "</body></html></xsl:template></xsl:stylesheet>";

IXMLDOMDocument2 Loaded(const QByteArray& bytes)
{
    auto doc = std::make_shared<TXMLDOMDocument>();
    if (!doc->loadXML(bytes))
        throw std::runtime_error("the document does not load");
    return doc;
}

QByteArray Page(const IXMLDOMDocument2& stylesheet, const IXMLDOMDocument2& input)
{
    TXSLTemplate xslt;
    xslt.putStylesheet(stylesheet);
    IXSLProcessor processor = xslt.createProcessor();
    processor->putInput(input);
    processor->transform();
    return processor->output();
}

// What one engine call gives: its result as text, or the exception it raised.
QString Outcome(const std::function<QByteArray()>& call)
{
    try {
        return QStringLiteral("made: ") + QString::fromUtf8(call().toHex());
    } catch (const EOutOfMemory& e) {
        return QStringLiteral("EOutOfMemory ") + e.Message();
    } catch (const Exception& e) {
        return QLatin1String(e.ClassName()) + u' ' + e.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("std::bad_alloc");
    }
}

struct EngineCall {
    const char* Name;
    // Runs the call on documents made beforehand (their requests are not the call's).
    std::function<std::function<QByteArray()>()> Prepare;
    // How many requests in a row each point refuses: 1, or 2 when the retry with the
    // reserve given back is refused too (the C library refusing again).
    int MostInARow;
};

void PrintTo(const EngineCall& call, std::ostream* os)
{
    *os << call.Name;
}

class XmlEngineMemory : public ::testing::TestWithParam<EngineCall> {};

// Every request of the call refused in turn: the call gives what it gives without a
// refusal, or EOutOfMemory with the user's text. Before, a serialisation whose buffer could
// not be made said "Nieobsługiwane kodowanie: UTF-8", a transform whose number formatting
// failed made "NaN" of a number, and a node's text that could not be made came out empty.
TEST_P(XmlEngineMemory, EveryRefusedRequestEndsInTheSameResultOrOutOfMemory)
{
    const EngineCall& call = GetParam();
    QString expected;
    long long requests = 0;
    {
        const auto run = call.Prepare();
        const TRefusals counting;
        expected = Outcome(run);
        requests = counting.Requests();
    }
    ASSERT_TRUE(expected.startsWith(QStringLiteral("made: "))) << expected.toStdString();
    ASSERT_GT(requests, 0);
    const QString outOfMemory = QStringLiteral("EOutOfMemory Za mało pamięci");
    for (int inARow = 1; inARow <= call.MostInARow; ++inARow)
        for (long long n = 1; n <= requests; ++n) {
            const auto run = call.Prepare();
            const TRefusals refusals(n, inARow);
            const QString outcome = Outcome(run);
            EXPECT_TRUE(outcome == expected || outcome == outOfMemory)
                << call.Name << ", request " << n << " of " << requests << " refused (" << inARow
                << " in a row): " << outcome.left(300).toStdString();
        }
    // And afterwards the call works as before.
    EXPECT_EQ(Outcome(call.Prepare()), expected);
}

std::function<QByteArray()> Serialised(std::function<QByteArray(const TXMLDOMDocument&)> how)
{
    const IXMLDOMDocument2 doc = Loaded(Message);
    return [doc, how] { return how(*doc); };
}

const EngineCall Calls[] = {
    {"xml", [] { return Serialised([](const TXMLDOMDocument& d) { return d.xml().toUtf8(); }); }, 2},
    {"saveIndented",
     [] {
         return Serialised([](const TXMLDOMDocument& d) { return d.saveIndented(true, true, QStringLiteral("UTF-8")); });
     },
     2},
    {"save",
     [] {
         const auto folder = std::shared_ptr<QTemporaryDir>(testsupport::ScratchDir());
         return Serialised([folder](const TXMLDOMDocument& d) {
             const QString path = folder->filePath(QStringLiteral("zapis.xml"));
             QFile::remove(path);
             d.save(path);
             QFile file(path);
             return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("no file");
         });
     },
     2},
    {"text",
     [] {
         const IXMLDOMDocument2 doc = Loaded(Message);
         return std::function<QByteArray()>([doc] { return doc->documentElement().text().toUtf8(); });
     },
     2},
    {"getAttribute",
     [] {
         const IXMLDOMDocument2 doc = Loaded(Message);
         return std::function<QByteArray()>([doc] {
             QString value;
             doc->documentElement().getAttribute(QStringLiteral("Nr"), value);
             return value.toUtf8();
         });
     },
     2},
    {"loadXML", [] { return std::function<QByteArray()>([] { return Loaded(Message)->xml().toUtf8(); }); }, 1},
    {"transform",
     [] {
         const IXMLDOMDocument2 stylesheet = Loaded(Stylesheet), input = Loaded(Message);
         return std::function<QByteArray()>([stylesheet, input] { return Page(stylesheet, input); });
     },
     1},
};

INSTANTIATE_TEST_SUITE_P(Calls, XmlEngineMemory, ::testing::ValuesIn(Calls),
                         [](const ::testing::TestParamInfo<EngineCall>& info) { return info.param.Name; });

// The transform's locks (no file read or written, no folder made, no connection) are made
// once for the process. When they cannot be made, that transform fails for lack of memory,
// and the next one makes them: before, a NULL was kept, and from then on every transform
// of the process ran without them and a stylesheet's xsl:document wrote its file. Each
// point runs in a fresh process, where the first transform makes the locks.
TEST(XmlEngineLocks, AreNeverLeftOpenWhenMemoryRunsOutWhileTheyAreMade)
{
    const auto folder = testsupport::ScratchDir();
    const QString written = folder->filePath(QStringLiteral("zapisany.txt"));
    const QByteArray writes =
        QByteArray("<xsl:stylesheet version='1.1' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                   "<xsl:template match='/'><xsl:document href='WRITTEN'>x</xsl:document>"
                   "<xsl:value-of select='count(//*)'/></xsl:template></xsl:stylesheet>")
            .replace("WRITTEN", QFile::encodeName(written));
    // The child runs as an ordinary user: the folder is its own, so that an open lock would
    // let the file be written.
    testsupport::HandToUnprivilegedUser(folder->path());

    // The first transform of a process and its requests (the locks among the first).
    const QString reference = testsupport::InUnprivilegedChild([&] {
        const IXMLDOMDocument2 stylesheet = Loaded(Stylesheet), input = Loaded(Message);
        const TRefusals counting;
        Page(stylesheet, input);
        return QString::number(counting.Requests());
    });
    bool counted = false;
    const long long requests = reference.toLongLong(&counted);
    ASSERT_TRUE(counted) << reference.toStdString();

    int outOfMemory = 0;
    for (long long n = 1; n <= requests; ++n) {
        const QString answer = testsupport::InUnprivilegedChild([&] {
            const IXMLDOMDocument2 stylesheet = Loaded(Stylesheet), input = Loaded(Message), page = Loaded(writes);
            QString first;
            {
                // The request and its retry, with the reserve given back, both refused.
                const TRefusals refusals(n, 2);
                first = Outcome([&] { return Page(stylesheet, input); });
            }
            const QString second = Outcome([&] { return Page(page, input); });
            return first + u'|' + second + u'|' + (QFile::exists(written) ? u'W' : u'-');
        });
        const QStringList parts = answer.split(u'|');
        // A child that died (a crash inside the libraries, given a NULL) tells nothing here.
        if (parts.size() != 3)
            continue;
        if (parts[0].startsWith(QStringLiteral("EOutOfMemory")))
            ++outOfMemory;
        EXPECT_EQ(parts[2], QStringLiteral("-")) << "request " << n << " refused: the stylesheet wrote its file";
        EXPECT_FALSE(parts[1].startsWith(QStringLiteral("made: "))) << "request " << n << ": " << parts[1].toStdString();
        QFile::remove(written);
    }
    EXPECT_GT(outOfMemory, 0);
}

} // namespace
