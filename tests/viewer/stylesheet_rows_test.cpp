// The goods items' rows of documents on the pages the program makes (the built-in
// stylesheets through the viewer's transform): an item's documents go in rows of 20
// (IE529) or 12 (IE599) in document order whatever their kinds, the item's first row
// and its continuations each where they belong; and messages whose lists are far longer
// than the schema allows still show every entry.
#include "tests/support/test_paths.h"
#include "tests/viewer/long_lists.h"

#include "foundation/text_files.h"
#include "viewer/stylesheet_resources.h"
#include "viewer/xml_document.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace ecstest;

namespace {

struct PageType {
    const char* Type;
    const char* Resource;
    int PerRow;   // documents in one row
};

const PageType kTypes[] = {{"IE529", "Szablon529", 20}, {"IE599", "Szablon599", 12}};

class ProgramPages : public ::testing::Test {
protected:
    void SetUp() override { scratch = testsupport::ScratchDir(); }

    // The page of the message as the window has it made: the built-in stylesheet written
    // to its file, the message to its own, the transform from file to bytes.
    QByteArray ProgramPage(const PageType& type, xmlDoc* message)
    {
        QString text;
        RozpakujPlikZRes(QString::fromLatin1(type.Resource), text);
        const QString xsl = scratch->filePath(QStringLiteral("SzablPodgl.tmp"));
        const QString data = scratch->filePath(QStringLiteral("message.xml"));
        QByteArray html;
        EXPECT_TRUE(ZapiszTekstDoPliku(text, xsl));
        EXPECT_TRUE(SaveMessage(message, data));
        EXPECT_TRUE(PrzeksztalcPlikXMLDoBajtowHTML(data, xsl, html, false));
        return html;
    }

    DocPtr SampleOf(const PageType& type)
    {
        return ReadXml(testsupport::SourceFile(QStringLiteral("examples/%1.xml").arg(QLatin1String(type.Type))));
    }

    std::unique_ptr<QTemporaryDir> scratch;
};

// The label each kind of document has on the page.
QString KindLabel(const char* kind)
{
    if (qstrcmp(kind, "DokumentPoprzedni") == 0)
        return QStringLiteral("poprzedni:");
    if (qstrcmp(kind, "DokumentPoprzedniProcGosp") == 0)
        return QStringLiteral("poprzedni (proc. gosp.):");
    return QStringLiteral("wymagany:");
}

// One document as its row shows it: the kind's label and the number.
QString AsShown(const QString& documentText)
{
    static const QRegularExpression parts(QStringLiteral("^(.*:) N\\d+ (D\\d+/\\d+)$"));
    const QRegularExpressionMatch match = parts.match(documentText);
    return match.hasMatch() ? match.captured(1) + u' ' + match.captured(2) : QStringLiteral("unreadable: ") + documentText;
}

// The documents of each row of goods item `item`, as shown.
std::vector<QStringList> RowsOfItem(const HtmlPage& page, int item)
{
    const QByteArray body = "//table[@class='towary']/tbody[" + QByteArray::number(item) + "]";
    std::vector<QStringList> rows(page.Texts((body + "/tr").constData()).size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (const QString& text :
             page.Texts((body + "/tr[" + QByteArray::number(int(row) + 1) + "]//div[@class='dokumenty']/div").constData()))
            rows[row].append(AsShown(text));
    return rows;
}

struct RowsCase {
    int Count;
    DocumentLayout Layout;
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.Count << " documents, layout " << int(c.Layout); }

// Counts about the rows' edges for both row lengths (12 and 20), up to the schema's 207
// documents an item; and the layouts the schema does not allow, whose documents are
// counted out the same way.
const RowsCase kRowsCases[] = {
    {0, DocumentLayout::Schema},         {1, DocumentLayout::Schema},        {11, DocumentLayout::Schema},
    {12, DocumentLayout::Schema},        {13, DocumentLayout::MixedKinds},   {19, DocumentLayout::Schema},
    {20, DocumentLayout::MixedKinds},    {21, DocumentLayout::Schema},       {24, DocumentLayout::OtherBetween},
    {25, DocumentLayout::Schema},        {40, DocumentLayout::OtherBetween}, {41, DocumentLayout::Schema},
    {41, DocumentLayout::MixedKinds},    {41, DocumentLayout::OtherBetween}, {207, DocumentLayout::Schema},
    {207, DocumentLayout::MixedKinds},   {207, DocumentLayout::OtherBetween}, {208, DocumentLayout::Schema},
    {1000, DocumentLayout::MixedKinds},
};

class DocumentRows : public ProgramPages, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(DocumentRows, HoldTheirCountInDocumentOrder)
{
    const RowsCase& c = GetParam();
    for (const PageType& type : kTypes) {
        SCOPED_TRACE(type.Type);
        // Three items: the case's count on the first and the last, two rows' worth plus
        // one on the one between, so that each item's rows are its own.
        DocPtr doc = SampleOf(type);
        ASSERT_TRUE(doc);
        const int counts[] = {c.Count, 2 * type.PerRow + 1, c.Count};
        for (int item = 1; item <= 3; ++item)
            ASSERT_TRUE(SetDocuments(doc.get(), item, counts[item - 1], item == 2 ? DocumentLayout::Schema : c.Layout));
        const HtmlPage page = ParsePage(ProgramPage(type, doc.get()));
        for (int item = 1; item <= 3; ++item) {
            SCOPED_TRACE(item);
            const int count = counts[item - 1];
            const DocumentLayout layout = item == 2 ? DocumentLayout::Schema : c.Layout;
            std::vector<QStringList> expected(std::max(1, (count + type.PerRow - 1) / type.PerRow));
            for (int i = 0; i < count; ++i)
                expected[std::size_t(i / type.PerRow)].append(KindLabel(DocumentKind(layout, i)) + u' ' +
                                                               QString::fromLatin1(DocumentNumber(item, i)));
            const std::vector<QStringList> rows = RowsOfItem(page, item);
            ASSERT_EQ(rows.size(), expected.size());
            for (std::size_t row = 0; row < rows.size(); ++row)
                EXPECT_EQ(rows[row], expected[row]) << "row " << row + 1;
            // The item's own row first, its continuations marked; the rest of the item closes
            // its last row.
            const QByteArray body = "//table[@class='towary']/tbody[" + QByteArray::number(item) + "]";
            EXPECT_EQ(page.Texts((body + "/tr[1][not(@class)]/td[1]").constData()), QStringList{QString::number(item)});
            EXPECT_EQ(std::size_t(page.Texts((body + "/tr[@class='ciag']").constData()).size()), rows.size() - 1);
            EXPECT_EQ(page.Texts((body + "/tr[last()]//div[@class='reszta']").constData()).size(), 1);
            EXPECT_EQ(page.Texts((body + "//div[@class='reszta']").constData()).size(), 1);
        }
    }
}

std::string CaseName(const RowsCase& c)
{
    const char* const layouts[] = {"Schema", "MixedKinds", "OtherBetween"};
    return std::to_string(c.Count) + layouts[int(c.Layout)];
}

INSTANTIATE_TEST_SUITE_P(Counts, DocumentRows, ::testing::ValuesIn(kRowsCases),
                         [](const auto& info) { return CaseName(info.param); });

// Beyond the schema's 207, an item whose documents have other elements between them
// shows them all, in order, in rows of at most a row's worth and none empty.
TEST_F(ProgramPages, ManyDocumentsWithOtherElementsBetweenAreAllShownInOrder)
{
    for (const PageType& type : kTypes) {
        SCOPED_TRACE(type.Type);
        DocPtr doc = SampleOf(type);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(SetDocuments(doc.get(), 1, 500, DocumentLayout::OtherBetween));
        const HtmlPage page = ParsePage(ProgramPage(type, doc.get()));
        QStringList shown, expected;
        for (const QStringList& row : RowsOfItem(page, 1)) {
            EXPECT_GE(row.size(), 1);
            EXPECT_LE(row.size(), type.PerRow);
            shown += row;
        }
        for (int i = 0; i < 500; ++i)
            expected.append(KindLabel(DocumentKind(DocumentLayout::OtherBetween, i)) + u' ' +
                            QString::fromLatin1(DocumentNumber(1, i)));
        EXPECT_EQ(shown, expected);
    }
}

// Messages far beyond the schema's sizes, each list of them in one goods item: every entry
// is on the page. When every row of documents went through all of the item's documents,
// and a list of two kinds was joined kind by kind, these pages took 60 to 170 s each on a
// desktop; what they cost per entry as they grow is page_lists_bench's to measure.
struct HostileCase {
    const char* Name;
    int Count;
    std::function<bool(xmlDoc*, int)> Make;
    const char* Marker;   // shown once for each entry
};

const HostileCase kHostile[] = {
    {"DocumentsOfOneKind", 80000,
     [](xmlDoc* doc, int n) {
         return SetDocuments(doc, 1, n, DocumentLayout::Schema);
     },
     "D1/"},
    {"DocumentsOfMixedKindsWithOthersBetween", 80000,
     [](xmlDoc* doc, int n) {
         return SetDocuments(doc, 1, n, DocumentLayout::OtherBetween);
     },
     "D1/"},
    {"ConsignorsAndConsignees", 100000, AddParties, "Odbiorca:</span>"},
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.Name << ", " << c.Count; }

class HostileLists : public ProgramPages, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileLists, ShowEveryEntryOnTheirPage)
{
    const HostileCase& c = GetParam();
    for (const PageType& type : kTypes) {
        SCOPED_TRACE(type.Type);
        DocPtr doc = SampleOf(type);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(c.Make(doc.get(), c.Count));
        EXPECT_GE(ProgramPage(type, doc.get()).count(c.Marker), c.Count);
    }
}

INSTANTIATE_TEST_SUITE_P(OneItem, HostileLists, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
