// Recognising a message by its root element: the name as written, empty text for a
// document the reader takes as a plain object, the reader's own errors passed on, and
// files that are not regular files refused before they are opened.
#include "viewer/message_types.h"

#include "objectmodel/core/library_exceptions.h"
#include "platform/rtl/exceptions.h"
#include "platform/xml/xml_engine.h"
#include "tests/support/process_memory.h"
#include "tests/support/test_paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(DocumentType, RootNameAsWritten)
{
    const struct {
        const char* Case;
        QByteArray Bytes;
        const char* Type;        // what OdczytajTypDokumentu answers
        const char* Resource;    // what the message table makes of it
    } cases[] = {
        {"IE529 sample", {}, "IE529", "Szablon529"},
        {"IE599 sample", {}, "IE599", "Szablon599"},
        {"prefixed root", "<?xml version=\"1.0\"?>\r\n<ns:IE599 xmlns:ns=\"urn:x\"><ns:A/></ns:IE599>", "ns:IE599",
         ""},
        {"other letter case", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ie529/>", "ie529", ""},
        {"no declaration", "<IE529 NrWlasny=\"1\"/>", "IE529", "Szablon529"},
        {"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><IE599/>", "IE599", "Szablon599"},
        {"comment before the root", "<?xml version=\"1.0\"?><!-- c --><IE529/>", "IE529", "Szablon529"},
        // The reader stops at the root: what follows it is never looked at.
        {"root followed by no XML", "<?xml version=\"1.0\"?><IE529>\x01\x02<<<>>>&&&", "IE529", "Szablon529"},
        {"a plain object", "<?xml version=\"1.0\"?><Obiekt/>", "", ""},
        {"a plain object by class name", "<?xml version=\"1.0\"?><TObiekt/>", "", ""},
    };
    auto dir = testsupport::ScratchDir();
    int n = 0;
    for (const auto& c : cases) {
        QString path;
        if (c.Bytes.isEmpty())
            path = testsupport::DataFile(QStringLiteral("%1_minimal.xml").arg(QString::fromLatin1(c.Type)));
        else
            path = WriteFile(*dir, QStringLiteral("d%1.xml").arg(++n), c.Bytes);
        const QString type = OdczytajTypDokumentu(path);
        EXPECT_EQ(type.toStdString(), c.Type) << c.Case;
        EXPECT_EQ(NazwaZasobuSzablonu(type).toStdString(), c.Resource) << c.Case;
    }
}

// Whatever a well-formed prologue holds before the root (instructions, comments, a
// document type with its literals and internal subset) the type test passes over to the
// root's name; the XML engine reads each of them too. Malformed ones stay refused, by
// the engine as well.
TEST(DocumentType, WellFormedProloguesReachTheRoot)
{
    const char* const prologi[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone='yes'?>\r\n",
        "<?pi a?b ?>",
        "<?pi ?\?><?pi?>\n<?xml-stylesheet type=\"text/xsl\" href=\"a.xsl?x=1&amp;y=2\"?>",
        "<!-- <IE599/> - > ? ] ' \" -->",
        "<!DOCTYPE IE529>",
        "<!DOCTYPE IE529 SYSTEM 'x.dtd'>",
        "<!DOCTYPE IE529 SYSTEM \"a<b>c[]'.dtd\">",
        "<!DOCTYPE IE529 PUBLIC '-//X//Y//PL' \"x.dtd\">",
        "<!DOCTYPE IE529 PUBLIC \"-//X//Y//PL\" 'it\"s.dtd' [\n<!ELEMENT IE529 ANY>\n]>",
        "<!DOCTYPE IE529 [<!-- ] ]]> --><!ELEMENT IE529 ANY>]>",
        "<!DOCTYPE IE529[<?pi ]>?><!NOTATION n SYSTEM ']>'><!ATTLIST IE529 a CDATA #IMPLIED>\n] >",
        "<?xml version='1.0'?><!-- a --><!DOCTYPE IE529 [ <!ELEMENT IE529 (#PCDATA)> ]><?pi x?><!---->",
    };
    auto dir = testsupport::ScratchDir();
    int n = 0;
    for (const char* prolog : prologi) {
        SCOPED_TRACE(prolog);
        const QByteArray bytes = QByteArray(prolog) + "<IE529 NrWlasny=\"1\"/>";
        TXMLDOMDocument engine;
        EXPECT_TRUE(engine.loadXML(bytes)) << engine.parseError().Reason.toStdString();
        const QString path = WriteFile(*dir, QStringLiteral("p%1.xml").arg(++n), bytes);
        try {
            EXPECT_EQ(OdczytajTypDokumentu(path).toStdString(), "IE529");
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    }

    const struct {
        const char* Prolog;
        const char* Blad;
    } zle[] = {
        {"<!DOCTYPE>", "Spodziewany identyfikator"},
        {"<!DOCTYPE IE529 SYSTEM>", "Spodziewany tekst"},
        {"<!DOCTYPE IE529 PUBLIC \"-//X//Y\">", "Spodziewany tekst"},
        {"<!DOCTYPE IE529 LOCAL \"x.dtd\">", "Spodziewany symbol SYSTEM"},
        {"<!DOCTYPE IE529 [<!ELEMENT IE529 ANY>] x>", "Spodziewany znak 3E"},
        {"<!DOCTYPE IE529 [<!- c -->]>", "Spodziewany znak 2D"},
        {"<!DOCTYPE IE529 [<!-- ] -->", "Nieoczekiwany koniec pliku"},
        {"<?pi a?b ", "Nieoczekiwany koniec pliku"},
        {"<?\?>", "Spodziewany identyfikator"},
        {"<!-x->", "Spodziewany znak 2D"},
    };
    for (const auto& z : zle) {
        SCOPED_TRACE(z.Prolog);
        const QByteArray bytes = QByteArray(z.Prolog) + "<IE529/>";
        TXMLDOMDocument engine;
        EXPECT_FALSE(engine.loadXML(bytes));
        const QString path = WriteFile(*dir, QStringLiteral("z%1.xml").arg(++n), bytes);
        try {
            const QString type = OdczytajTypDokumentu(path);
            ADD_FAILURE() << "read as " << type.toStdString();
        } catch (const EQVObcyTypError& e) {
            ADD_FAILURE() << "foreign type " << e.Message().toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Błąd odczytu pliku ") + path + QStringLiteral(":\r") +
                                               QString::fromUtf8(z.Blad) + QStringLiteral(" w linii ")))
                << e.Message().toStdString();
        }
    }
}

TEST(DocumentType, ReaderErrorsPassOn)
{
    auto dir = testsupport::ScratchDir();
    const QString missing = dir->filePath(QStringLiteral("brak.xml"));
    try {
        OdczytajTypDokumentu(missing);
        ADD_FAILURE() << "missing file: no exception";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Błąd otwarcia pliku ") + missing + QStringLiteral(":\r")))
            << e.Message().toStdString();
    }
    // Not well formed before any root element: the reader's own error, with the file's
    // name, and not the foreign-type error.
    const QString broken = WriteFile(*dir, QStringLiteral("zly.xml"), "<?xml version=\"1.0\"?>\r\n<<");
    try {
        OdczytajTypDokumentu(broken);
        ADD_FAILURE() << "broken file: no exception";
    } catch (const EQVObcyTypError&) {
        ADD_FAILURE() << "broken file: foreign type";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Błąd odczytu pliku ") + broken)) << e.Message().toStdString();
    }
}

TEST(DocumentType, ARootNameBeyondTheLimitIsTheReadersError)
{
    // Read whole, a 100 MB name took a gigabyte and 200 MB ended in bad_alloc.
    auto dir = testsupport::ScratchDir();
    const QString dluga = WriteFile(*dir, QStringLiteral("dluga.xml"),
                                    "<?xml version=\"1.0\"?>\n<IE529" + QByteArray(1 << 20, 'x') + "/>");
    try {
        OdczytajTypDokumentu(dluga);
        ADD_FAILURE() << "no exception";
    } catch (const EQVObcyTypError&) {
        ADD_FAILURE() << "read as a foreign type";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Błąd odczytu pliku ") + dluga)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Nazwa dłuższa niż 50000 bajtów w linii 2 na pozycji 2")))
            << e.Message().toStdString();
    }
}

// A big file of zeros (a sparse one here), or of blanks that end in zeros, named .xml is
// refused at once with the reader's own error, reading little of it: it used to be read
// whole, taking 17 s and 1.6 GB for 512 MB of zeros. Goal: refused within 1 s and
// 100 MB; the time bound here is ten times that.
TEST(DocumentType, AFileOfZerosOrBlanksIsRefusedAtOnce)
{
    const int64_t MB = int64_t(1) << 20;
    const struct {
        const char* Case;
        int64_t Blanks;
        int64_t Size;
        const char* Error;
    } cases[] = {
        {"zeros", 0, 512 * MB, "Niedozwolony znak o kodzie 0 w linii 1 na pozycji 1 at "},
        {"blanks, then zeros", 32 * MB, 512 * MB, "Niedozwolony znak o kodzie 0 w linii 1 na pozycji 33554433 at "},
    };
    auto dir = testsupport::ScratchDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString path = dir->filePath(QStringLiteral("m.xml"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray blanks(1 << 20, ' ');
            for (int64_t written = 0; written < c.Blanks; written += blanks.size())
                ASSERT_EQ(file.write(blanks), blanks.size());
            ASSERT_TRUE(file.resize(c.Size)); // the rest is a hole: zeros that cost no disk
        }
        const bool measured = testsupport::ResetPeakResident();
        const long long before = testsupport::OwnStatusKb("VmRSS");
        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            OdczytajTypDokumentu(path);
        } catch (const EQVObcyTypError& e) {
            error = QStringLiteral("foreign type ") + e.Message();
        } catch (const Exception& e) {
            error = e.Message();
        }
        const qint64 ms = clock.elapsed();
        EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd odczytu pliku ") + path + QStringLiteral(":\r") +
                                     QString::fromUtf8(c.Error)))
            << error.toStdString();
        EXPECT_LT(ms, 10000);
        if (measured) {
            EXPECT_LT(testsupport::OwnStatusKb("VmHWM") - before, 100 * 1024);
        }
    }
}

// A name ending in ".xml" may lead to a FIFO, a device or a folder: opening a FIFO
// would wait for a writer and a device may never end, so none of them is opened.
TEST(DocumentType, OnlyRegularFilesAreRead)
{
    auto dir = testsupport::ScratchDir();
    const QString fifo = dir->filePath(QStringLiteral("kolejka.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = dir->filePath(QStringLiteral("zera.xml"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString folder = dir->filePath(QStringLiteral("folder.xml"));
    ASSERT_TRUE(QDir().mkdir(folder));

    for (const QString& path : {fifo, device, folder}) {
        auto reading = std::async(std::launch::async, [path]() -> QString {
            try {
                OdczytajTypDokumentu(path);
                return QStringLiteral("(no exception)");
            } catch (const EFCreateError& e) {
                return e.Message();
            } catch (const Exception& e) {
                return QStringLiteral("(other) ") + e.Message();
            }
        });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << path.toStdString() << ": still reading";
            // Let a reader blocked on the FIFO go, so the test ends.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        EXPECT_EQ(reading.get().toStdString(), (QStringLiteral("Błąd otwarcia pliku ") +
                                                QFileInfo(path).absoluteFilePath() +
                                                QStringLiteral(":\rTo nie jest zwykły plik")).toStdString());
    }
}

} // namespace
