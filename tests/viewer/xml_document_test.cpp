/*
 * Tests of the XML document module: stylesheet transforms of messages into HTML pages in text,
 * byte and file form, the boxes shown when a file is missing, broken, hostile or too large, and
 * the node, attribute, number, date and save helpers of TDokumentXML. Every box goes through
 * PodmianaKomunikatu, which SetUp points at RecordBox, so each box lands in the shared `boxes`
 * list and gets `boxAnswer` back without a window. Tests read that list to prove how many boxes
 * appeared and what they said. TearDown restores the box hook, the engine factory and the format
 * settings, so one test's changes never reach the next.
 */
#include "viewer/xml_document.h"

#include "tests/viewer/long_lists.h"

#include "foundation/text_conversion.h"
#include "foundation/text_files.h"
#include "objectmodel/core/library_exceptions.h"
#include "platform/os/process_info.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/streams.h"
#include "tests/support/child_process.h"
#include "tests/support/file_faults.h"
#include "tests/support/process_memory.h"
#include "tests/support/sanitizers.h"
#include "tests/support/test_paths.h"
#include "ui/message_boxes.h"
#include "viewer/stylesheet_resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

// One box as the hook received it. The hook's last argument is not kept.
struct Box {
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
};
// Shared by every test. SetUp clears it, and tests clear it between steps so that `size() == 1`
// counts only the step just run.
std::vector<Box> boxes;
// Returned for every recorded box. SetUp resets it to mrOk. The no-engine test sets mrNo to
// decline the question it is asked.
int32_t boxAnswer = mrOk;

// Stands in for the real box: it records the box and answers at once, so a test never stops on a
// dialog.
int32_t RecordBox(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int32_t)
{
    boxes.push_back({text, type, buttons});
    return boxAnswer;
}

// A text-output stylesheet that writes the document's string value between square brackets. For
// example, `<r>x</r>` gives "[x]", as the engine fallback test expects.
const char* const CopyText = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                             "<xsl:output method='text' encoding='UTF-8'/>"
                             "<xsl:template match='/'>[<xsl:value-of select='.'/>]</xsl:template></xsl:stylesheet>";

class DokumentXML : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list and the answer are cleared here, before the hook is installed, so a box from an
        // earlier test can never be counted.
        boxes.clear();
        boxAnswer = mrOk;
        PodmianaKomunikatu = &RecordBox;
        scratch = testsupport::ScratchDir();
    }
    // The hook, the factory and the separator are process-wide. Without these resets, a test that
    // swapped the engine factory or changed DecimalSeparator would change every test after it.
    void TearDown() override
    {
        PodmianaKomunikatu = nullptr;
        SetXmlEngineFactory(nullptr);
        ResetDefaultFormatSettings();
    }

    // Writes the bytes exactly as given, with no encoding step. The QFile closes when it leaves
    // scope at the return, so the data is on disk before the caller uses the path. A failed open
    // is only an EXPECT, so the test goes on and later fails on the file's content.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = scratch->filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A sample message copied into the scratch folder: reading a message's text locks its
    // file against every other locking opener, as other tests' loads of the samples are.
    QString OwnCopy(const char* sample)
    {
        // The copy keeps the sample's own file name, so a box or trace shows the same name as the
        // original.
        QFile file(testsupport::SourceFile(QString::fromLatin1(sample)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return Write(QFileInfo(file.fileName()).fileName(), file.readAll());
    }

    // The built-in stylesheet in a file, as the viewer writes it before a load.
    QString StylesheetFile(const char* resource)
    {
        // RozpakujPlikZRes fills `text` from the named resource. The file is then written under
        // the resource name plus ".tmp" in the scratch folder.
        QString text;
        RozpakujPlikZRes(QString::fromLatin1(resource), text);
        const QString path = scratch->filePath(QString::fromLatin1(resource) + QStringLiteral(".tmp"));
        EXPECT_TRUE(ZapiszTekstDoPliku(text, path));
        return path;
    }

    // Both constructor flags are true here. The no-engine test shows that `TDokumentXML(false,
    // false)` raises when no engine can be made.
    static IntfPtr<TDokumentXML> New() { return IntfPtr<TDokumentXML>(new TDokumentXML(true, true)); }

    // Set afresh in each SetUp, so every test writes into a folder of its own.
    std::unique_ptr<QTemporaryDir> scratch;
};

TEST_F(DokumentXML, BothSamplesTransformToThePageOfTheBuiltInStylesheet)
{
    // Each sample is paired with the resource holding its stylesheet and with that stylesheet's
    // source file. The source file gives the reference output.
    const struct {
        const char* Sample;
        const char* Resource;
        const char* Source;
    } cases[] = {{"examples/IE529.xml", "Szablon529", "viewer/stylesheets/IE529.xsl"},
                 {"examples/IE599.xml", "Szablon599", "viewer/stylesheets/IE599.xsl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sample);
        const QString data = testsupport::SourceFile(QString::fromLatin1(c.Sample));
        QString html;
        // The last argument is the text meant for a placeholder. These stylesheets have none, so
        // "<x/>" must not show up anywhere.
        ASSERT_TRUE(PrzeksztalcPlikXMLDoHTML(data, StylesheetFile(c.Resource), html, true, QStringLiteral("<x/>")));
        EXPECT_TRUE(boxes.empty());
        // The stylesheets hold no placeholder: the page is libxslt's output as it is.
        ecstest::StylesheetPtr style = ecstest::LoadStylesheet(testsupport::SourceFile(QString::fromLatin1(c.Source)));
        ecstest::DocPtr doc = ecstest::ReadXml(data);
        // PolskiAnsi turns the text page into bytes, so it can be compared with the bytes that
        // libxslt itself produces from the source stylesheet.
        EXPECT_EQ(PolskiAnsi(html), ecstest::Transform(style.get(), doc.get()));
        EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">")))
            << html.left(80).toStdString();
    }
}

// The byte form of the page is what the text form's page becomes in its Windows-1250 file:
// the built-in pages, and a page with the placeholder, its first one alone replaced by
// the message (Polish letters and markup). The page's UTF-8 has a byte that Windows-1250
// leaves unassigned (0x98, in "\xc5\x98").
TEST_F(DokumentXML, TheByteFormIsTheTextFormsFile)
{
    // This page has two placeholders and also pulls attribute `a` through value-of, so the
    // transform's escaping and the placeholder's escaping both appear in one page.
    const QByteArray withPlaceholder =
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:output method='html' encoding='UTF-8'/>"
        "<xsl:template match='/'><html><body><p>\xc5\xbc\xc3\xb3\xc5\x82w \xc5\x98 <xsl:value-of select='/r/@a'/></p>"
        "<pre>***TRESCXML***</pre><pre>***TRESCXML***</pre></body></html></xsl:template></xsl:stylesheet>";
    // The message declares windows-1250 and holds escaped `&` and `<` plus a character reference.
    // This lets the test tell the parsed values apart from the file's raw text.
    const QByteArray message = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
                               "<r a=\"\xbf\xf3\xb3w &amp; &lt;\xa3\">\x8c\x9c &#x41;</r>";
    const struct {
        QString Data;
        QString Stylesheet;
    } cases[] = {
        {OwnCopy("examples/IE529.xml"), StylesheetFile("Szablon529")},
        {OwnCopy("examples/IE599.xml"), StylesheetFile("Szablon599")},
        {Write(QStringLiteral("r.xml"), message), Write(QStringLiteral("r.xsl"), withPlaceholder)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Data.toStdString());
        QString text, html;
        // The message's own text is passed as the placeholder text. This is what the byte form is
        // expected to insert by itself.
        ASSERT_TRUE(WczytajTekstZPliku(text, c.Data));
        ASSERT_TRUE(PrzeksztalcPlikXMLDoHTML(c.Data, c.Stylesheet, html, true, text));
        // Pre-filled, so the byte form passes only if it replaces the content rather than
        // appending to it.
        QByteArray bytes = "stara";
        ASSERT_TRUE(PrzeksztalcPlikXMLDoBajtowHTML(c.Data, c.Stylesheet, bytes, true));
        EXPECT_EQ(bytes, PolskiAnsi(html));
    }
    // The placeholder page: the message escaped in its first placeholder, the second left.
    QString html;
    ASSERT_TRUE(PrzeksztalcPlikXMLDoHTML(cases[2].Data, cases[2].Stylesheet, html, true, QString()));
    QByteArray bytes;
    // Here the byte form gets no text argument, so it must read the message file itself. One
    // placeholder left in the page shows that only the first was replaced.
    ASSERT_TRUE(PrzeksztalcPlikXMLDoBajtowHTML(cases[2].Data, cases[2].Stylesheet, bytes, true));
    EXPECT_EQ(bytes.count("***TRESCXML***"), 1);
    // The inserted text is the file's raw text, escaped once more. The file's `&amp;` becomes
    // `&amp;amp;` and `&#x41;` stays as reference text, `&amp;#x41;`, not the letter it stands
    // for.
    EXPECT_TRUE(bytes.contains("&lt;r a=&quot;\xbf\xf3\xb3w &amp;amp; &amp;lt;\xa3&quot;&gt;\x8c\x9c &amp;#x41;&lt;/r&gt;"))
        << bytes.toStdString();
    EXPECT_TRUE(boxes.empty());

    // A missing file: the same box and no page.
    bytes = "stara";
    // A missing message empties `bytes` (which held "stara") and raises the same "Brak pliku" box
    // as the text form.
    EXPECT_FALSE(PrzeksztalcPlikXMLDoBajtowHTML(scratch->filePath(QStringLiteral("brak.xml")), cases[0].Stylesheet,
                                                bytes, true));
    EXPECT_TRUE(bytes.isEmpty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Brak pliku ") + scratch->filePath(QStringLiteral("brak.xml")));
}

// The page written into its file as it is made is the byte form's page: the built-in
// pages, and the placeholder's replacement wherever the serialiser's pieces cut the page,
// also inside the placeholder. (The serialiser hands on what it holds once it holds four
// kilobytes; two text nodes of the result, the first one unescaped, end a piece between
// the placeholder's parts.)
TEST_F(DokumentXML, ThePageFileIsTheByteFormsPage)
{
    // A small windows-1250 message. Its escaped attribute makes the placeholder's replacement
    // differ from the raw placeholder.
    const QString message = Write(QStringLiteral("r.xml"), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
                                                           "<r a=\"\xbf\xf3\xb3w &amp; &lt;\">\x8c\x9c</r>");
    std::vector<std::pair<QString, QString>> cases = {
        {testsupport::SourceFile(QStringLiteral("examples/IE529.xml")), StylesheetFile("Szablon529")},
        {testsupport::SourceFile(QStringLiteral("examples/IE599.xml")), StylesheetFile("Szablon599")},
    };
    // The placeholder is 14 characters long, so `cut` runs from 0 to 13. Its first `cut`
    // characters sit in an xsl:text node of their own.
    const QByteArray placeholder = "***TRESCXML***";
    // `before + cut` always lands between 3996 and 4002. For example, cut = 5 gives before = 3991
    // to 3997. The split between the two text nodes therefore falls on every byte near the 4000
    // mark. With 7 values for each of 14 cuts, that adds 98 stylesheets to the 2 built-in ones.
    // The trailing `|` and the whole placeholder check that the second placeholder is left as it
    // is.
    for (int cut = 0; cut < placeholder.size(); ++cut)
        for (int before = 3996 - cut; before <= 4002 - cut; ++before)
            cases.emplace_back(message, Write(QStringLiteral("p%1-%2.xsl").arg(cut).arg(before),
                                              "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                              "<xsl:output method='text' encoding='UTF-8'/><xsl:template match='/'>" +
                                                  QByteArray(before, 'x') + "<xsl:text disable-output-escaping='yes'>" +
                                                  placeholder.left(cut) + "</xsl:text>" + placeholder.mid(cut) + "|" +
                                                  placeholder + "</xsl:template></xsl:stylesheet>"));
    // One page path for every case. Each run must replace what the previous run left there.
    const QString page = scratch->filePath(QStringLiteral("strona.html"));
    for (const auto& [data, stylesheet] : cases) {
        SCOPED_TRACE(stylesheet.toStdString());
        QByteArray bytes;
        ASSERT_TRUE(PrzeksztalcPlikXMLDoBajtowHTML(data, stylesheet, bytes, true));
        ASSERT_TRUE(PrzeksztalcPlikXMLDoPlikuHTML(data, stylesheet, page, true));
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file written piece by piece must equal the page built whole in memory.
        EXPECT_EQ(file.readAll(), bytes);
    }
    // Only `strona.html` may remain. A leftover working file whose name contains "strona" would
    // show up here.
    EXPECT_EQ(QDir(scratch->path()).entryList(QDir::Files).filter(QStringLiteral("strona")),
              QStringList{QStringLiteral("strona.html")});
}

// A message too large for the memory left: its load ends in the library's out-of-memory
// error with everything the engine built given back, and the next message loads. Each
// run is a child of its own: a first load of the large message (under a data limit of
// `budgetMb` beyond what the child holds, or none) followed, as in the window, by the
// return of free memory, then a load of the sample. Answers the first load's outcome and
// the resident memory after both.
struct LoadAfterLarge {
    // Either "shown" or "not shown", the class and message of a library exception,
    // "std::bad_alloc", or an answer that did not split into two parts.
    QString Outcome;
    // Stays at -1 when the child's answer had no `|`. Such a failure also fails the test's `> 0`
    // check.
    long long ResidentKb = -1;
};

LoadAfterLarge LoadLargeThenSample(const QString& large, const QString& sample, const QString& xsl,
                                   const QString& page, long long budgetMb)
{
    const QString answer = testsupport::InUnprivilegedChild([&]() -> QString {
        // A limit is set only when `budgetMb` is positive. A budget of 0 measures the baseline
        // with no limit at all.
        std::optional<testsupport::TDataLimit> limit;
        if (budgetMb > 0) {
            // Freed memory is handed back first, so the budget is counted beyond what the child
            // really holds.
            ReleaseFreeMemory();
            // If the limit cannot be set, the answer is "no limit". That is not the expected
            // outcome, so the test fails instead of passing without a limit.
            if (!limit.emplace(budgetMb).Held())
                return QStringLiteral("no limit");
        }
        QString outcome;
        // A library Exception gives "ClassName Message", for example "EOutOfMemory Za mało
        // pamięci" as the test expects. A bare std::bad_alloc is kept apart, so an allocation
        // failure that did not go through the library's exception is visible.
        try {
            outcome = PrzeksztalcPlikXMLDoPlikuHTML(large, xsl, page, true) ? QStringLiteral("shown")
                                                                            : QStringLiteral("not shown");
        } catch (const Exception& e) {
            outcome = QString::fromLatin1(e.ClassName()) + u' ' + e.Message();
        } catch (const std::bad_alloc&) {
            outcome = QStringLiteral("std::bad_alloc");
        }
        // The limit is lifted and free memory returned before the sample loads, in the order the
        // window uses. The sample's load must then succeed.
        limit.reset();
        ReleaseFreeMemory();
        if (!PrzeksztalcPlikXMLDoPlikuHTML(sample, xsl, page, true))
            return QStringLiteral("the sample did not load after: ") + outcome;
        // For example "shown|51234", which the caller splits into an outcome and a resident size
        // in kilobytes.
        return outcome + u'|' + QString::number(testsupport::OwnStatusKb("VmRSS"));
    });
    const QStringList parts = answer.split(u'|');
    if (parts.size() != 2)
        return {answer};
    // A resident size that is not a number gives 0 here, which fails the test's `> 0` check.
    return {parts[0], parts[1].toLongLong()};
}

TEST_F(DokumentXML, AMessageTooLargeForTheMemoryLeftGivesEverythingBack)
{
#ifdef TAVRIX_ADDRESS_SANITIZER
    // The comment in the skip gives the reason. The test body does not run under AddressSanitizer.
    GTEST_SKIP() << "a data limit cannot make memory run out under AddressSanitizer";
#endif
    const QString sample = testsupport::SourceFile(QStringLiteral("examples/IE529.xml"));
    const QString large = scratch->filePath(QStringLiteral("duzy.xml"));
    const QString xsl = StylesheetFile("Szablon529");
    const QString page = scratch->filePath(QStringLiteral("strona.html"));
    // The children run unprivileged, so they need the scratch folder handed over to write the
    // large message and the page.
    testsupport::HandToUnprivilegedUser(scratch->path());
    // Made in a child of its own, so that this process's heap, which the runs below
    // start from, holds none of the tree it was made from.
    ASSERT_EQ(testsupport::InUnprivilegedChild([&] {
                  ecstest::DocPtr doc = ecstest::ReadXml(sample);
                  // 100000 parties are added to the sample. Per the loop's note, this makes a load
                  // that needs some 600 MB.
                  return doc && ecstest::AddParties(doc.get(), 100000) && ecstest::SaveMessage(doc.get(), large)
                             ? QString()
                             : QStringLiteral("the large message was not written");
              }),
              QString());

    // The run without a limit must succeed. Its resident size is the baseline the limited runs are
    // held to.
    const LoadAfterLarge free = LoadLargeThenSample(large, sample, xsl, page, 0);
    ASSERT_EQ(free.Outcome, QStringLiteral("shown"));
    // The whole load needs some 600 MB beyond what the child holds.
    for (const auto& [budgetMb, where] : {std::pair{60, "in the parse"}, std::pair{300, "in the transform"}}) {
        SCOPED_TRACE(where);
        const LoadAfterLarge limited = LoadLargeThenSample(large, sample, xsl, page, budgetMb);
        EXPECT_EQ(limited.Outcome, QStringLiteral("EOutOfMemory Za mało pamięci"));
        EXPECT_GT(limited.ResidentKb, 0);
        // After a failed load, memory must come back to within 32 MB (32768 kB) of the baseline.
        // For example, a baseline of 50000 kB allows at most 82767 kB.
        EXPECT_LT(limited.ResidentKb, free.ResidentKb + 32 * 1024) << "without the limit: " << free.ResidentKb << " kB";
    }
}

// Whatever stops the page on its way (a full disk, a transform that gives nothing or
// fails on the message, a missing message) leaves the earlier page in its file whole,
// and nothing beside it.
TEST_F(DokumentXML, ThePageFileIsReplacedOnlyByACompletePage)
{
    const QString data = testsupport::SourceFile(QStringLiteral("examples/IE529.xml"));
    const QString stylesheet = StylesheetFile("Szablon529");
    // The earlier page, which every failed attempt below must leave whole.
    const QString page = Write(QStringLiteral("strona.html"), "poprzednia strona");
    // Checks the content byte for byte, and that no second file with "strona" in its name was left
    // beside the page.
    auto unchanged = [&] {
        QFile file(page);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("poprzednia strona"));
        EXPECT_EQ(QDir(scratch->path()).entryList(QDir::Files).filter(QStringLiteral("strona")),
                  QStringList{QStringLiteral("strona.html")});
    };
    {
        // Room for only 20000 bytes, so the sample's page cannot be written whole. The fault lasts
        // until the block ends.
        testsupport::FileFaultScope disk(testsupport::DiskWithRoom(20000));
        EXPECT_FALSE(PrzeksztalcPlikXMLDoPlikuHTML(data, stylesheet, page, true));
    }
    unchanged();
    // A full disk while writing the page raises no box. The return value alone reports it.
    EXPECT_TRUE(boxes.empty());

    // A stylesheet with an empty template gives empty output, which ends in the transform box with
    // TekstKontaktuPomocy appended.
    const QString empty = Write(QStringLiteral("pusty.xsl"), "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                                            "<xsl:output method='text'/><xsl:template match='/'/></xsl:stylesheet>");
    EXPECT_FALSE(PrzeksztalcPlikXMLDoPlikuHTML(data, empty, page, true));
    unchanged();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Błąd transformacji XSL") + TekstKontaktuPomocy());
    boxes.clear();

    // Half a page made before the stylesheet stops on the message.
    const QString stopping = Write(QStringLiteral("stop.xsl"), "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                                              "<xsl:template match='/'>" + QByteArray(100000, 'x') +
                                                                  "<xsl:message terminate='yes'>stop</xsl:message></xsl:template></xsl:stylesheet>");
    // A stopping stylesheet raises EOleException rather than a box, and the earlier page must
    // still survive.
    EXPECT_THROW(PrzeksztalcPlikXMLDoPlikuHTML(data, stopping, page, true), EOleException);
    unchanged();

    // A missing message gives exactly one box. The list is cleared so nothing is counted after the
    // test.
    EXPECT_FALSE(PrzeksztalcPlikXMLDoPlikuHTML(scratch->filePath(QStringLiteral("brak.xml")), stylesheet, page, true));
    unchanged();
    ASSERT_EQ(boxes.size(), 1u);
    boxes.clear();
}

TEST_F(DokumentXML, MissingAndBrokenFilesEndInTheirBoxes)
{
    const QString stylesheet = StylesheetFile("Szablon529");
    const QString missing = scratch->filePath(QStringLiteral("brak.xml"));
    // Pre-filled, so the check below shows that a failed load empties the output.
    QString html = QStringLiteral("stara");
    EXPECT_FALSE(PrzeksztalcPlikXMLDoHTML(missing, stylesheet, html, true, QString()));
    EXPECT_TRUE(html.isEmpty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Brak pliku ") + missing);
    // The missing-file box is informational with an OK button only.
    EXPECT_EQ(boxes[0].Type, mtInformation);
    EXPECT_EQ(boxes[0].Buttons, mbOK);

    boxes.clear();
    const QString broken = Write(QStringLiteral("zly.xml"), "<IE529>\n<a></b>\n</IE529>");
    EXPECT_FALSE(PrzeksztalcPlikXMLDoHTML(broken, stylesheet, html, true, QString()));
    // Loading stops at the parse, so only the load box appears.
    ASSERT_EQ(boxes.size(), 1u);   // no transform step, so no transform box
    EXPECT_TRUE(boxes[0].Text.startsWith(QStringLiteral("Podczas wczytywania pliku: \r") + broken +
                                         QStringLiteral("\rwystąpił następujący błąd:\rOpening and ending tag mismatch")))
        << boxes[0].Text.toStdString();
    EXPECT_TRUE(boxes[0].Text.endsWith(QStringLiteral("(wiersz 2, kolumna 8)"))) << boxes[0].Text.toStdString();

    boxes.clear();
    // With the fourth argument false, the same failure is reported only through the return value.
    EXPECT_FALSE(PrzeksztalcPlikXMLDoHTML(broken, stylesheet, html, false, QString()));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DokumentXML, WczytajRemembersAFileThatExisted)
{
    IntfPtr<TDokumentXML> dok = New();
    const QString broken = Write(QStringLiteral("zly.xml"), "<a>");
    // A missing file leaves NazwaPliku empty. A file that exists but does not parse is still
    // remembered as the document's file.
    EXPECT_FALSE(dok->Wczytaj(scratch->filePath(QStringLiteral("brak.xml")), false));
    EXPECT_TRUE(dok->NazwaPliku().isEmpty());
    EXPECT_FALSE(dok->Wczytaj(broken, false));
    EXPECT_EQ(dok->NazwaPliku(), broken);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DokumentXML, AMessageDeclaringAnEntityEndsInTheLoadBox)
{
    // An entity used in an attribute was copied at every use of the attribute by the
    // stylesheet: a 32 KB message kept the transform busy for a minute.
    const QByteArray entity(400, 'x');
    // 400 uses of a 400-byte entity make 160000 bytes in a single attribute. Declaring the entity
    // must be refused before anything is expanded.
    const QByteArray grows = "<?xml version=\"1.0\"?><!DOCTYPE IE529 [<!ENTITY e \"" + entity +
                             "\">]><IE529 xmlns=\"http://www.mf.gov.pl/xsd/ECS/IE529_v1-0.xsd\" NrWlasny=\"" +
                             QByteArray("&e;").repeated(400) + "\"/>";
    const QString secret = Write(QStringLiteral("secret.txt"), "TAJNE-DANE");
    // An external entity that names a local file. The box must refuse the declaration and must not
    // include that file's content.
    const QByteArray external =
        "<!DOCTYPE r [<!ENTITY e SYSTEM 'file://" + QFile::encodeName(secret) + "'>]><r>a&e;b</r>";
    const QString stylesheet = StylesheetFile("Szablon529");
    // Both messages are written to the same file and must fail the same way, with one
    // informational box naming entity "e".
    for (const QByteArray& message : {grows, external}) {
        boxes.clear();
        const QString data = Write(QStringLiteral("wrogi.xml"), message);
        QString html = QStringLiteral("stara");
        EXPECT_FALSE(PrzeksztalcPlikXMLDoHTML(data, stylesheet, html, true, QString()));
        EXPECT_TRUE(html.isEmpty());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].Text.startsWith(QStringLiteral("Podczas wczytywania pliku: \r") + data +
                                             QStringLiteral("\rwystąpił następujący błąd:\r"
                                                            "Deklaracje encji są niedozwolone (encja „e”)")))
            << boxes[0].Text.toStdString();
        EXPECT_EQ(boxes[0].Type, mtInformation);
        EXPECT_FALSE(boxes[0].Text.contains(QStringLiteral("TAJNE-DANE")));
    }
}

TEST_F(DokumentXML, AMessageWithAnElementOfTooManyAttributesEndsInTheLoadBox)
{
    QByteArray message = "<?xml version=\"1.0\"?>\n<IE529 xmlns=\"http://www.mf.gov.pl/xsd/ECS/IE529_v1-0.xsd\"";
    for (int i = 0; i < 20000; ++i)
        message += " A" + QByteArray::number(i) + "=\"1\"";
    const QString data = Write(QStringLiteral("tlum.xml"), message + "/>");
    QString html;
    EXPECT_FALSE(PrzeksztalcPlikXMLDoHTML(data, StylesheetFile("Szablon529"), html, true, QString()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Podczas wczytywania pliku: \r") + data +
                                 QStringLiteral("\rwystąpił następujący błąd:\r"
                                                "Element ma więcej niż 10000 atrybutów (wiersz 2, kolumna 1)"));
}

TEST_F(DokumentXML, EmptyOutputShowsTheTransformBox)
{
    const QString xsl = Write(QStringLiteral("pusty.xsl"), "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                                          "<xsl:output method='text'/><xsl:template match='/'/></xsl:stylesheet>");
    QString html;
    EXPECT_FALSE(PrzeksztalcPlikXMLDoHTML(Write(QStringLiteral("d.xml"), "<r/>"), xsl, html, true, QString()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Błąd transformacji XSL") + TekstKontaktuPomocy());
    EXPECT_EQ(boxes[0].Type, mtInformation);
}

// A stylesheet that fails to compile raises EOleException instead of showing a box.
TEST_F(DokumentXML, AStylesheetTheEngineCannotCompileRaises)
{
    const QString xsl = Write(QStringLiteral("zly.xsl"), "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                                        "<xsl:template match='/'><xsl:value-of select='(('/></xsl:template></xsl:stylesheet>");
    QString html;
    EXPECT_THROW(PrzeksztalcPlikXMLDoHTML(Write(QStringLiteral("d.xml"), "<r/>"), xsl, html, true, QString()), EOleException);
}

TEST_F(DokumentXML, EngineClassesFallBackFromFourToThree)
{
    QStringList asked;
    // Refuses every class ending in ".4.0", so each request has to fall back to ".3.0".
    SetXmlEngineFactory([&](const QString& name) -> std::shared_ptr<TXmlEngine> {
        asked << name;
        return name.endsWith(QLatin1String(".4.0")) ? nullptr : DefaultXmlEngineFactory(name);
    });
    QString html;
    EXPECT_TRUE(PrzeksztalcPlikXMLDoHTML(Write(QStringLiteral("d.xml"), "<r>x</r>"), Write(QStringLiteral("c.xsl"), CopyText),
                                         html, true, QString()));
    EXPECT_EQ(html, QStringLiteral("[x]"));
    // Two DOM documents are asked for, each first as 4.0 and then as 3.0, and after them the XSL
    // template, also 4.0 then 3.0. The result "[x]" shows the 3.0 classes did the work.
    EXPECT_EQ(asked, (QStringList{"Msxml2.FreeThreadedDOMDocument.4.0", "Msxml2.FreeThreadedDOMDocument.3.0",
                                  "Msxml2.FreeThreadedDOMDocument.4.0", "Msxml2.FreeThreadedDOMDocument.3.0",
                                  "Msxml2.XSLTemplate.4.0", "Msxml2.XSLTemplate.3.0"}));
}

TEST_F(DokumentXML, WithoutAnEngineTheQuestionComesOnceAndTheCallRaises)
{
    // No engine class can be made at all. The box's question is answered mrNo.
    SetXmlEngineFactory([](const QString&) { return std::shared_ptr<TXmlEngine>(); });
    boxAnswer = mrNo;
    QString html;
    try {
        PrzeksztalcPlikXMLDoHTML(QStringLiteral("a.xml"), QStringLiteral("b.xsl"), html, true, QString());
        ADD_FAILURE() << "no exception";
    } catch (const QVException& e) {
        // Declining the question still ends in QVException with this message.
        EXPECT_EQ(e.Message(), QStringLiteral("Błąd tworzenia template - brak parsera plików XML - MS XML DOM"));
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, mtInformation);
    // The question is informational and offers Yes and No.
    EXPECT_EQ(boxes[0].Buttons, mbYes | mbNo);

    boxes.clear();
    // After the first question, the constructor and UtworzSzablonXSLT raise without asking again.
    // That is why the list stays empty.
    EXPECT_THROW(IntfPtr<TDokumentXML>(new TDokumentXML(false, false)), QVException);
    IXSLTemplate szablon;
    EXPECT_THROW(UtworzSzablonXSLT(false, szablon), QVException);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DokumentXML, WstawTrescXMLReplacesTheFirstPlaceholderOnly)
{
    // The first case escapes `&`, `<`, `>`, `"`, `'`, tab and newline, and leaves the second
    // placeholder untouched. An empty source leaves the placeholder in place. A page with no
    // placeholder does not change. Plain text stands in for the placeholder as it is.
    const struct {
        const char* Html;
        const char* Source;
        const char* Result;
    } cases[] = {
        {"<p>***TRESCXML***</p><p>***TRESCXML***</p>", "<a x=\"1\">&'\t\n</a>",
         "<p>&lt;a x=&quot;1&quot;&gt;&amp;&apos;&#9;&#10;&lt;/a&gt;</p><p>***TRESCXML***</p>"},
        {"<p>***TRESCXML***</p>", "", "<p>***TRESCXML***</p>"},
        {"<p>bez znacznika</p>", "<a/>", "<p>bez znacznika</p>"},
        {"***TRESCXML***", "zwykły tekst", "zwykły tekst"},
    };
    for (const auto& c : cases) {
        QString html = QString::fromUtf8(c.Html);
        WstawTrescXML(html, QString::fromUtf8(c.Source));
        EXPECT_EQ(html, QString::fromUtf8(c.Result));
    }
}

TEST_F(DokumentXML, WczytajZeStringuReportsNeverRaises)
{
    IntfPtr<TDokumentXML> dok = New();
    // An empty input raises an mtCustom box instead of an exception.
    EXPECT_FALSE(dok->WczytajZeStringu(QByteArray(), true));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Brak zawartości pliku XML do wczytania."));
    EXPECT_EQ(boxes[0].Type, mtCustom);

    // A reference to a control character is dropped and the text read again.
    EXPECT_TRUE(dok->WczytajZeStringu(QByteArray("<r>a&#1;b</r>"), true));
    EXPECT_EQ(dok->GetDokXML()->documentElement().text(), QStringLiteral("ab"));

    // Clean-ups that cannot read the references leave the first error to report.
    for (const char* text : {"<r>&#x1F600;&#1;</r", "<r>&#</r>", "<r>&#1;&#xZZ;</r>"}) {
        boxes.clear();
        EXPECT_FALSE(dok->WczytajZeStringu(QByteArray(text), true)) << text;
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_TRUE(boxes[0].Text.startsWith(QStringLiteral("Podczas wczytywania pliku: \r") + QString::fromUtf8(text) +
                                             QStringLiteral("\rwystąpił następujący błąd:\r")))
            << boxes[0].Text.toStdString();
    }

    boxes.clear();
    // 610 bytes with mismatched tags. The box quotes only the first 500 characters, followed by
    // "...".
    const QByteArray longText = "<r>" + QByteArray(600, 'x') + "</q>";
    EXPECT_FALSE(dok->WczytajZeStringu(longText, true));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].Text.startsWith(QStringLiteral("Podczas wczytywania pliku: \r") +
                                         QString::fromLatin1(longText.left(500)) + QStringLiteral("...\r")));
    EXPECT_EQ(boxes[0].Type, mtCustom);

    // The text form goes through Windows-1250.
    EXPECT_TRUE(dok->WczytajZeStringu(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?><r>żółw</r>"), false));
    EXPECT_EQ(dok->GetDokXML()->documentElement().text(), QStringLiteral("żółw"));
}

TEST_F(DokumentXML, NodesAndAttributes)
{
    IntfPtr<TDokumentXML> dok = New();
    // With no parent, DodajWezel makes the root. DodajWezelPrzed inserts A before C, and with a
    // null reference it appends D. The order is therefore A, C, D.
    IXMLDOMNode root = dok->DodajWezel(QStringLiteral("Zestawienie"));
    IXMLDOMNode last = dok->DodajWezel(root, QStringLiteral("C"));
    dok->DodajWezelPrzed(root, QStringLiteral("A"), last);
    dok->DodajWezelPrzed(root, QStringLiteral("D"), IXMLDOMNode());
    // A null parent raises for both ways of adding a node.
    EXPECT_THROW(dok->DodajWezel(IXMLDOMNode(), QStringLiteral("X")), QVException);
    EXPECT_THROW(dok->DodajWezelPrzed(IXMLDOMNode(), QStringLiteral("X"), last), QVException);

    dok->UstawAtrybut(root, QStringLiteral("Suma"), QStringLiteral("1.5"));
    dok->UstawAtrybut(IXMLDOMNode(), QStringLiteral("Suma"), QStringLiteral("9"));   // nil: nothing
    // The sums go 1.5 + 2.25 = 3.75. Nowa does not exist yet, so it starts at 7, and adding an
    // empty string leaves it at 7.
    dok->ZwiekszWartoscAtrFloat(root, QStringLiteral("Suma"), QStringLiteral("2.25"));
    dok->ZwiekszWartoscAtrFloat(root, QStringLiteral("Nowa"), QStringLiteral("7"));
    dok->ZwiekszWartoscAtrFloat(root, QStringLiteral("Nowa"), QString());
    // Min keeps 5 against 7, since 7 is not smaller, and then takes 4.5, which is.
    dok->UstawWartoscAtrJesliMniejsza(root, QStringLiteral("Min"), QStringLiteral("5"));
    dok->UstawWartoscAtrJesliMniejsza(root, QStringLiteral("Min"), QStringLiteral("7"));
    dok->UstawWartoscAtrJesliMniejsza(root, QStringLiteral("Min"), QStringLiteral("4.5"));
    EXPECT_EQ(dok->ZapiszWStringu().trimmed(),
              QStringLiteral("<Zestawienie Suma=\"3.75\" Nowa=\"7\" Min=\"4.5\"><A/><C/><D/></Zestawienie>"));
    EXPECT_EQ(dok->OdczytajAtrybutJakoString(root, QStringLiteral("Brak")), QString());
    EXPECT_EQ(dok->OdczytajAtrybutJakoString(IXMLDOMNode(), QStringLiteral("Suma")), QString());

    // The sums and comparisons never switch the process-wide separator.
    EXPECT_EQ(FormatSettings().DecimalSeparator, QChar(u','));
}

TEST_F(DokumentXML, NumbersAndDatesFromAttributes)
{
    IntfPtr<TDokumentXML> dok = New();
    // The attributes cover: a comma decimal, a dot decimal padded with spaces, an empty value, a
    // date in the default form, a date with a time, and 31 February.
    ASSERT_TRUE(dok->WczytajZeStringu(QByteArray("<r a='1,5' b=' 1.5 ' c='' d='2017.03.05' e='05.03.2017 14:30:00' "
                                                 "f='31.02.2017'/>"),
                                      false));
    IXMLDOMNode r = dok->GetDokXML()->documentElement();
    // Both separators read both "1,5" and " 1.5 ", so parsing does not follow the process-wide
    // setting. An empty value raises EConvertError with either separator.
    for (QChar separator : {QChar(u','), QChar(u'.')}) {
        FormatSettings().DecimalSeparator = separator;
        EXPECT_DOUBLE_EQ(dok->OdczytajAtrybutJakoFloat(r, QStringLiteral("a")), 1.5);
        EXPECT_DOUBLE_EQ(dok->OdczytajAtrybutJakoFloat(r, QStringLiteral("b")), 1.5);
        EXPECT_THROW(dok->OdczytajAtrybutJakoFloat(r, QStringLiteral("c")), EConvertError);
    }
    EXPECT_EQ(dok->OdczytajAtrybutJakoData(r, QStringLiteral("d")), EncodeDate(2017, 3, 5));
    EXPECT_EQ(dok->OdczytajAtrybutJakoData(r, QStringLiteral("e"), QStringLiteral("dd.mm.yyyy hh:nn:ss")),
              EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 0, 0));
    // An impossible date and a missing attribute both give 0 rather than raising.
    EXPECT_EQ(dok->OdczytajAtrybutJakoData(r, QStringLiteral("f"), QStringLiteral("dd.mm.yyyy")), 0);
    EXPECT_EQ(dok->OdczytajAtrybutJakoData(r, QStringLiteral("brak")), 0);
    // The month field "0x" gives 0 and "3x" gives 3. A part letter absent from the format, here
    // 'h', gives 0.
    EXPECT_EQ(DajCzescDaty(QStringLiteral("2017.0x.05"), QStringLiteral("yyyy.mm.dd"), u'm'), 0);
    EXPECT_EQ(DajCzescDaty(QStringLiteral("2017.3x.05"), QStringLiteral("yyyy.mm.dd"), u'm'), 3);
    EXPECT_EQ(DajCzescDaty(QStringLiteral("2017.03.05"), QStringLiteral("yyyy.mm.dd"), u'h'), 0);
}

TEST_F(DokumentXML, SavingWritesWholeFilesOrRaises)
{
    IntfPtr<TDokumentXML> dok = New();
    const QString path = Write(QStringLiteral("dok.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><a>ł</a></r>");
    ASSERT_TRUE(dok->Wczytaj(path, false));
    dok->UstawAtrybut(dok->GetDokXML()->documentElement(), QStringLiteral("n"), QStringLiteral("1"));
    // Saving writes back to the loaded path, keeping UTF-8 for "ł".
    dok->Zapisz();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("<r n=\"1\"><a>\xC5\x82</a></r>"));

    const QString copy = scratch->filePath(QStringLiteral("kopia.xml"));
    // Zapisz1 writes the tree indented by two spaces, with no declaration, as compared byte for
    // byte.
    dok->Zapisz1(copy);
    QFile indented(copy);
    ASSERT_TRUE(indented.open(QIODevice::ReadOnly));
    EXPECT_EQ(indented.readAll(), QByteArray("<r n=\"1\">\n  <a>\xC5\x82</a>\n</r>\n"));

    TMemoryStream stream;
    // The stream form with these flags starts with a UTF-8 byte order mark and a standalone
    // declaration.
    dok->Zapisz(stream, true, true, QStringLiteral("UTF-8"));
    EXPECT_TRUE(stream.Bytes().startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));

    // A path whose folder is missing raises EOleException. A document that was never loaded has no
    // file name, so Zapisz raises as well.
    EXPECT_THROW(dok->Zapisz(scratch->filePath(QStringLiteral("brak/folderu.xml"))), EOleException);
    IntfPtr<TDokumentXML> nowy = New();
    EXPECT_THROW(nowy->Zapisz(), EOleException);   // never loaded: no file name

    // Only "MXXMLWriter" is refused. The stream save then raises EOleSysError.
    SetXmlEngineFactory([](const QString& name) -> std::shared_ptr<TXmlEngine> {
        return name == QLatin1String("MXXMLWriter") ? nullptr : DefaultXmlEngineFactory(name);
    });
    EXPECT_THROW(dok->Zapisz(stream, false, false, QStringLiteral("UTF-8")), EOleSysError);
}

TEST_F(DokumentXML, AFullDiskIsNamedWhenASaveFails)
{
    IntfPtr<TDokumentXML> dok = New();
    const QByteArray old = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><stary/>";
    const QString path = Write(QStringLiteral("dok.xml"), old);
    ASSERT_TRUE(dok->Wczytaj(path, false));
    // A 203-character element name makes the new file longer than the room allowed below.
    dok->DodajWezel(dok->GetDokXML()->documentElement(), QStringLiteral("Nowy") + QString(200, u'x'));
    // All three ways to save must fail the same way and leave the old file untouched.
    const std::function<void()> saves[] = {[&] { dok->Zapisz(); }, [&] { dok->Zapisz(path); },
                                           [&] { dok->Zapisz1(path); }};
    for (const auto& save : saves) {
        // Some room left: the first write goes part way.
        testsupport::FileFaultScope disk(testsupport::DiskWithRoom(40));
        try {
            save();
            ADD_FAILURE() << "no exception";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("brak miejsca na dysku"));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
    }
    // No working file may be left beside the document after any of the three failed saves.
    EXPECT_EQ(QDir(scratch->path()).entryList(QDir::Files), QStringList{QStringLiteral("dok.xml")});
}

TEST_F(DokumentXML, ANodeOutlivesItsWrapper)
{
    IXMLDOMNode node;
    {
        IntfPtr<TDokumentXML> dok = New();
        // The node is kept after its document wrapper has been released.
        node = dok->DodajWezel(QStringLiteral("r"));
    }
    EXPECT_EQ(node.nodeName(), QStringLiteral("r"));
    IntfPtr<IDokumentXML> inny(New().get());
    // A node from a released document can still be the parent for a new node in another document.
    EXPECT_EQ(inny->DodajWezel(node, QStringLiteral("dziecko")).nodeName(), QStringLiteral("dziecko"));
}

} // namespace
