// The built-in stylesheets against the sample, minimal, long and 999-item messages:
// the messages are valid, and the pages carry the labels in order, the values where
// they belong, no label without a value and no amount without its currency; declared
// and actual goods codes are written by one rule, declared additional codes stand
// with the declared code, and a long list of documents goes on in rows that say
// which item they continue.
#include "tests/support/test_paths.h"
#include "tests/viewer/ecs_messages.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

using namespace ecstest;
using testsupport::DataFile;
using testsupport::SourceFile;

namespace {

// Builds the path of a message type's XML schema under the data folder: "IE529" gives
// "xsd/IE529_v1-0.xsd", which DataFile then places.
QString Schema(const QString& type)
{
    return DataFile(QStringLiteral("xsd/%1_v1-0.xsd").arg(type));
}

// Builds the path of a built-in stylesheet under the source tree: "IE599" gives
// "viewer/stylesheets/IE599.xsl".
QString Stylesheet(const QString& type)
{
    return SourceFile(QStringLiteral("viewer/stylesheets/%1.xsl").arg(type));
}

// Turns an already read message into a parsed page: load the type's stylesheet, transform the
// document, parse the HTML. Failures are recorded as non-fatal expectations, so the caller always
// gets a page back. A stylesheet that does not load gives an empty HtmlPage, and a transform that
// yields no bytes is noted but still parsed. Callers that need content check Tokens or their
// lookups themselves.
HtmlPage PageOf(const QString& type, xmlDoc* data)
{
    StylesheetPtr style = LoadStylesheet(Stylesheet(type));
    EXPECT_TRUE(style) << "stylesheet " << type.toStdString();
    // Without a stylesheet there is nothing to pass to Transform, so an empty page goes back and
    // the calling test's own checks fail on it.
    if (!style)
        return HtmlPage();
    const QByteArray html = Transform(style.get(), data);
    EXPECT_FALSE(html.isEmpty());
    return ParsePage(html);
}

// Same as PageOf, but reads the message from a path first. An unreadable file is reported with its
// path and gives an empty page rather than a null document passed on to the transform.
HtmlPage PageOfFile(const QString& type, const QString& path)
{
    DocPtr data = ReadXml(path);
    EXPECT_TRUE(data) << path.toStdString();
    return data ? PageOf(type, data.get()) : HtmlPage();
}

// The labels of the page outline, in the order the page must show them.
const QStringList kLabels529 = {
    "Nr dokumentu IE515:", "MRN:", "Daty:", "zgłoszenia:", ", zwolnienia:", "Miejsce i data zgłoszenia:",
    "Wyniki kontroli:", "Termin wyprowadzenia:", "Podsumowanie zgłoszenia:", "Nadawca:", "TIN:",
    "REGON:", "EORI:", "Odbiorca:", "Liczba pozycji towarowych:", "Liczba opakowań:",
    "Zgłaszający przedstawiciel: przedstawicielstwo:", "Numer wpisu na listę agentów celnych:",
    "Data wpisu:", "Masa brutto:", "Kraj wysyłki:", "Kraj przeznaczenia:", "Specyficzne okoliczności:",
    "CRN:", "Transport wewnętrzny:", "Transport na granicy:", "Warunki dostawy:", "Lokalizacja towaru:",
    "Miejsce składowania:", "Planowana trasa:", "Skład celny: typ", "Transakcja:",
    "Płatność odroczona:", "Zamknięcia celne:", "Pozycje towarowe:"};

// Plays the role of kLabels529 for IE599 pages and adds the sub-labels of what the office of exit
// found ("deklarowana:", "faktyczna:" and the like) at their places. Order matters, because
// FirstOutOfOrder checks it.
const QStringList kLabels599 = {
    "Nr dokumentu IE515:", "MRN:", "Daty:", "zgłoszenia:", ", zwolnienia:", "wyprowadzenia:",
    "zatrzymania:", "Adres email odbiorcy:", "Miejsce i data zgłoszenia:", "Wyniki kontroli:",
    "Termin wyprowadzenia:", "Podsumowanie zgłoszenia:", "Nadawca:", "TIN:", "REGON:", "EORI:",
    "Odbiorca:", "Liczba pozycji towarowych:", "deklarowana:", "faktyczna:", "Komentarz:",
    "Liczba opakowań:", "Zgłaszający przedstawiciel: przedstawicielstwo:",
    "Numer wpisu na listę agentów celnych:", "Data wpisu:", "Masa brutto:", "Kraj wysyłki:",
    "Kraj przeznaczenia:", "Specyficzne okoliczności:", "CRN:", "Transport wewnętrzny:", "deklarowany:",
    "faktyczny:", "Transport na granicy:", "Warunki dostawy:", "Lokalizacja towaru:",
    "Miejsce składowania:", "Planowana trasa:", "Skład celny: typ", "Transakcja:",
    "Płatność odroczona:", "Zamknięcia celne:", "Pozycje towarowe:"};

// Where `expected` is not a subsequence of `actual`, the first label missed.
QString FirstOutOfOrder(const QStringList& expected, const QStringList& actual)
{
    // The position in `actual` where the search for the next label starts. Each match moves it one
    // past the matched entry, so no label can be matched twice or before the one preceding it.
    // Example: expected {A, B} and actual {B, A, B}: A is found at 1, `at` becomes 2, and B is
    // found at 2, so the labels are in order. With actual {B, A}, B is not found from 2 and "B" is
    // returned.
    int at = 0;
    for (const QString& label : expected) {
        const int found = actual.indexOf(label, at);
        if (found < 0)
            return label;
        at = found + 1;
    }
    // An empty string means every label was found in order, and that holds trivially for an empty
    // `expected` too.
    return QString();
}

// Labels that introduce further labels rather than a value of their own.
const std::set<QString> kHeadings = {"Daty:", "Podsumowanie zgłoszenia:", "Pozycje towarowe:",
                                     "Wyniki kontroli:", "Masa brutto:", "Masa netto:", "znaki:",
                                     "Liczba pozycji towarowych:", "Liczba opakowań:",
                                     "Urząd celny wyprowadzenia:", "Opłaty (PLN):"};
// Labels that open the value part of a row under a label of its own (a declared goods
// code may be its additional codes alone).
const std::set<QString> kSubLabels = {"deklarowana:", "deklarowany:", "faktyczna:", "faktyczny:",
                                      "rodzaj:", "urząd:", "liczba:", "UE:", "PL:"};

// Labels followed by no value, and values with no text.
QStringList EmptyEntries(const HtmlPage& page)
{
    // Walks the page's tokens once. Each problem is a readable sentence, so a test that compares
    // the result with an empty list shows every offending entry on failure.
    QStringList problems;
    const auto& tokens = page.Tokens;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        // Tokens marked InHeader are left out of both checks below.
        if (token.InHeader)
            continue;
        // A value token must have text. An empty one is reported with its class and the text of
        // the token before it, so it can be found on the page. The first token has no predecessor
        // and reports an empty string.
        if (!token.IsLabel()) {
            if (token.Text.isEmpty())
                problems.append(QStringLiteral("empty %1 after \"%2\"")
                                    .arg(token.Class, i > 0 ? tokens[i - 1].Text : QString()));
            continue;
        }
        // A label lacks its value when it is the last token, or when another label follows it
        // directly. Two exceptions apply: the label is itself a heading, or the next label is a
        // sub-label that opens the value part. Example: "Masa brutto:" before "deklarowana:"
        // passes as a heading, "TIN:" before "deklarowany:" passes through the sub-label, and
        // "MRN:" straight before "Daty:" is reported. A heading in last place is still reported.
        const bool last = i + 1 == tokens.size();
        const bool labelNext = !last && tokens[i + 1].IsLabel();
        if (last || (labelNext && !kHeadings.count(token.Text) && !kSubLabels.count(tokens[i + 1].Text)))
            problems.append(QStringLiteral("label \"%1\" without a value").arg(token.Text));
    }
    return problems;
}

// One message that every EveryMessage test runs on. Name becomes the test's name suffix through
// the instantiation below, and Type picks both the schema and the stylesheet.
struct MessageCase {
    const char* Name;
    const char* Type;
    const char* File;   // under the source tree
};

// Lets googletest print the parameter in failure messages as its file path instead of raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.File; }

// Eight messages: the sample, minimal, long and many-documents variants of each type. Every
// EveryMessage test runs once per entry.
const MessageCase kMessages[] = {
    {"Sample529", "IE529", "examples/IE529.xml"},
    {"Sample599", "IE599", "examples/IE599.xml"},
    {"Minimal529", "IE529", "tests/data/IE529_minimal.xml"},
    {"Minimal599", "IE599", "tests/data/IE599_minimal.xml"},
    {"Long529", "IE529", "tests/data/IE529_long.xml"},
    {"Long599", "IE599", "tests/data/IE599_long.xml"},
    {"Documents529", "IE529", "tests/data/IE529_documents.xml"},
    {"Documents599", "IE599", "tests/data/IE599_documents.xml"},
};

class EveryMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(EveryMessage, IsValidAgainstItsSchema)
{
    // The message is read straight from the source tree, with nothing changed, so the check is on
    // the file as shipped.
    DocPtr doc = ReadXml(SourceFile(GetParam().File));
    ASSERT_TRUE(doc);
    // Comparing with an empty list rather than checking for emptiness makes a failure print every
    // schema error.
    EXPECT_EQ(SchemaErrors(Schema(GetParam().Type), doc.get()), QStringList());
}

TEST_P(EveryMessage, PageHasNoLabelWithoutValue)
{
    const HtmlPage page = PageOfFile(GetParam().Type, SourceFile(GetParam().File));
    // A page that failed to load or parse has no tokens, and EmptyEntries would then pass without
    // checking anything. This assertion stops that.
    ASSERT_FALSE(page.Tokens.empty());
    EXPECT_EQ(EmptyEntries(page), QStringList());
}

TEST_P(EveryMessage, PageIsHtml40WithUtf8AndNoPlaceholder)
{
    // Works on the raw bytes rather than a parsed page, because the doctype line and the exact
    // meta element are only visible in the text.
    StylesheetPtr style = LoadStylesheet(Stylesheet(GetParam().Type));
    ASSERT_TRUE(style);
    DocPtr data = ReadXml(SourceFile(GetParam().File));
    const QByteArray html = Transform(style.get(), data.get());
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"));
    EXPECT_TRUE(html.contains("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"));
    // The template's placeholder must have been replaced, and the stylesheet's own namespace
    // prefix must not show up in the output.
    EXPECT_FALSE(html.contains("***TRESCXML***"));
    EXPECT_FALSE(html.contains("xmlns:ecs"));
}

// Names of the attributes the stylesheet formats as numbers.
QStringList NumericAttributes(const QString& type)
{
    // Reads the stylesheet source as text and collects, by regular expression, each attribute
    // written as "format-number(translate(@Name,". Example: a text holding
    // "format-number(translate(@A," twice and "format-number(translate(@B," once yields {A, B}.
    // Duplicates are removed because one attribute can be formatted in several places.
    QFile file(Stylesheet(type));
    // An open failure is only recorded here. readAll on a closed file gives no text, so no names
    // come back and the caller's size check fails.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList names;
    QRegularExpression formatted(QStringLiteral("format-number\\(translate\\(@(\\w+),"));
    for (auto it = formatted.globalMatch(text); it.hasNext();)
        names.append(it.next().captured(1));
    names.removeDuplicates();
    return names;
}

// Writes a '+' before the value of every attribute with one of these names.
int PrefixPlus(xmlNode* node, const QStringList& names)
{
    // Walks the sibling chain from `node` and descends into each element's children. Every
    // attribute in `names` whose value has no sign is rewritten with a leading '+', and the number
    // of rewritten attributes is returned. Example: a value "850.40" becomes "+850.40", while
    // "-1250.00" is left as it is. Nodes that are not elements (text, comments) are skipped, but
    // their siblings are still visited.
    int count = 0;
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttr* attr = node->properties; attr; attr = attr->next) {
            if (!names.contains(QString::fromUtf8(reinterpret_cast<const char*>(attr->name))))
                continue;
            // libxml2 returns the attribute's text as a newly allocated string. It is copied into
            // a QByteArray and freed before any further use.
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attr));
            const QByteArray text(reinterpret_cast<const char*>(value));
            xmlFree(value);
            // Values that already carry a sign are skipped, so a negative amount keeps its minus
            // and a value is never prefixed twice.
            if (text.startsWith('+') || text.startsWith('-'))
                continue;
            xmlSetProp(node, attr->name, BAD_CAST (QByteArray("+") + text).constData());
            ++count;
        }
        // Recursion covers the subtree below this element, while the loop covers its siblings.
        // Together they reach every element under the root that was passed in.
        count += PrefixPlus(node->children, names);
    }
    return count;
}

TEST_P(EveryMessage, ReadsDecimalsWrittenWithAPlusAsNumbers)
{
    // The schema's decimals may carry a leading '+'; the page must not change for it.
    const QString type = QString::fromLatin1(GetParam().Type);
    StylesheetPtr style = LoadStylesheet(Stylesheet(type));
    ASSERT_TRUE(style);
    DocPtr plain = ReadXml(SourceFile(GetParam().File));
    // A second, separately read copy is changed, so the untouched one can serve as the expected
    // page.
    DocPtr signed_ = ReadXml(SourceFile(GetParam().File));
    ASSERT_TRUE(plain && signed_);
    const QStringList names = NumericAttributes(type);
    // Requiring more than ten names keeps the test meaningful. If the pattern found nothing, both
    // documents would stay identical and the comparison would pass without testing anything.
    ASSERT_GT(names.size(), 10);
    PrefixPlus(xmlDocGetRootElement(signed_.get()), names);
    // The signed copy must still be a valid message, so the page is tested on input the schema
    // allows.
    EXPECT_EQ(SchemaErrors(Schema(type), signed_.get()), QStringList());
    const QByteArray expected = Transform(style.get(), plain.get());
    const QByteArray html = Transform(style.get(), signed_.get());
    EXPECT_FALSE(html.contains("NaN"));
    // The unchanged page is checked for NaN as well, so an equal pair of pages cannot hide a NaN
    // present in both.
    EXPECT_FALSE(expected.contains("NaN"));
    // Compared as QString so that a mismatch prints readable text instead of bytes.
    EXPECT_EQ(QString::fromUtf8(html), QString::fromUtf8(expected));
}

TEST_P(EveryMessage, ShowsEveryMassWithThreeDecimals)
{
    const HtmlPage page = PageOfFile(GetParam().Type, SourceFile(GetParam().File));
    // A mass is an optional minus, digits grouped in threes by spaces, a comma, exactly three
    // decimals, and " kg". "18 450,500 kg" matches, while "18450,5 kg" and "4 100,00 kg" do not.
    const QRegularExpression mass(QStringLiteral("^-?\\d{1,3}( \\d{3})*,\\d{3} kg$"));
    for (const Token& token : page.Tokens) {
        // Only value tokens that end in " kg" and begin with a digit are checked, so a description
        // such as one ending in "worki 25 kg" is skipped because it starts with a letter. An empty
        // text fails endsWith first, so at(0) is never reached on it.
        if (!token.IsLabel() && token.Text.endsWith(QStringLiteral(" kg")) && token.Text.at(0).isDigit()) {
            EXPECT_TRUE(mass.match(token.Text).hasMatch()) << token.Text.toStdString();
        }
    }
}

bool HasClass(xmlNode* node, const char* name)
{
    // The class attribute is split on spaces, so "Wartosc WartoscStara" holds both names, while a
    // part of a name such as "Wart" does not match. A missing attribute gives null and so false.
    // The string libxml2 returns is freed before returning.
    xmlChar* value = xmlGetProp(node, BAD_CAST "class");
    const bool has = value && QString::fromUtf8(reinterpret_cast<const char*>(value))
                                  .split(u' ', Qt::SkipEmptyParts)
                                  .contains(QString::fromLatin1(name));
    xmlFree(value);
    return has;
}

// Whether a node has a label child that names a currency, "(PLN)".
bool NamesCurrency(xmlNode* node)
{
    // Only direct children of `node` are looked at: a span of class OpisWart whose text contains
    // three capitals in parentheses. "Opłaty (PLN):" qualifies and "kwota:" does not. A null node
    // has no children and gives false.
    static const QRegularExpression currency(QStringLiteral("\\([A-Z]{3}\\)"));
    for (xmlNode* child = node ? node->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST "span") && HasClass(child, "OpisWart") &&
            currency.match(NodeText(child)).hasMatch())
            return true;
    return false;
}

// Amounts (two decimals) that neither carry a currency nor stand under a label of
// their own row or group that names one.
QStringList AmountsWithoutCurrency(const HtmlPage& page)
{
    // A bare amount is an optional sign, grouped digits, a comma, exactly two decimals and nothing
    // else. "850,40" and "-1 250,00" are bare, while "850,40 PLN" (currency attached) and "5
    // 840,500" (a mass) are not.
    static const QRegularExpression bare(QStringLiteral("^[-+]?\\d{1,3}( \\d{3})*,\\d{2}$"));
    QStringList problems;
    // The XPath context and result are created over the parsed page and freed at the end. The
    // spans themselves belong to the page's document.
    xmlXPathContext* context = xmlXPathNewContext(page.Doc.get());
    xmlXPathObject* spans = xmlXPathEvalExpression(BAD_CAST "//span[@class]", context);
    // A failed or empty evaluation leaves spans or its node set null, and the loop then does not
    // run.
    for (int i = 0; spans && spans->nodesetval && i < spans->nodesetval->nodeNr; ++i) {
        xmlNode* span = spans->nodesetval->nodeTab[i];
        if (!(HasClass(span, "Wartosc") || HasClass(span, "WartoscStara")) || !bare.match(NodeText(span)).hasMatch())
            continue;
        bool named = false;
        // Climbs ancestors one element at a time. It stops at the document node, which is not an
        // element, or as soon as a currency label is found.
        for (xmlNode* up = span->parent; up && up->type == XML_ELEMENT_NODE && !named; up = up->parent) {
            named = NamesCurrency(up);
            // At the enclosing table cell, labels in the earlier cells of the same row also count,
            // and then the climb stops. The table and other rows are therefore never consulted.
            // Example: a row with "Suma opłat (PLN):" in its first cell covers "1 250,40" in the
            // next cell.
            if (xmlStrEqual(up->name, BAD_CAST "td")) {
                for (xmlNode* cell = up->prev; cell && !named; cell = cell->prev)
                    named = cell->type == XML_ELEMENT_NODE && NamesCurrency(cell);
                break;
            }
        }
        // The parent's text is reported because it usually includes the neighbouring label, which
        // shows where the amount stands.
        if (!named)
            problems.append(NodeText(span->parent));
    }
    xmlXPathFreeObject(spans);
    xmlXPathFreeContext(context);
    return problems;
}

TEST_P(EveryMessage, GivesEveryAmountItsCurrency)
{
    // Fees are declared in złoty and say so once where they are shown; other amounts
    // carry their own currency.
    const HtmlPage page = PageOfFile(GetParam().Type, SourceFile(GetParam().File));
    // Same guard as in PageHasNoLabelWithoutValue: an empty page would yield no amounts and pass
    // without checking anything.
    ASSERT_FALSE(page.Tokens.empty());
    EXPECT_EQ(AmountsWithoutCurrency(page), QStringList());
}

// Each entry's Name becomes the test's suffix, for example
// Messages/EveryMessage.IsValidAgainstItsSchema/Sample529.
INSTANTIATE_TEST_SUITE_P(Messages, EveryMessage, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Stylesheets, FollowTheOutlineFormat)
{
    // Checks the stylesheet source text itself rather than its output, so a layout rule can be
    // enforced even where no sample message would reveal it.
    for (const char* type : {"IE529", "IE599"}) {
        QFile file(Stylesheet(QString::fromLatin1(type)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << type;
        EXPECT_FALSE(text.contains("***TRESCXML***")) << type;
        // Only opening template tags are counted: exactly one template may exist, and the next
        // check requires it to match the root.
        EXPECT_EQ(text.count("<xsl:template "), 1) << type;
        EXPECT_TRUE(text.contains("<xsl:template match=\"/\">")) << type;
        // This decimal format (space grouping, comma decimals) is what produces values such as "18
        // 450,500 kg" that the page tests expect.
        EXPECT_TRUE(text.contains("<xsl:decimal-format name=\"format1\" grouping-separator=\" \" decimal-separator=\",\"/>")) << type;
        EXPECT_TRUE(text.contains("<xsl:param name=\"SV_OutputFormat\" select=\"'HTML'\"/>")) << type;
        EXPECT_TRUE(text.contains("<xsl:variable name=\"XML\" select=\"/\"/>")) << type;
        EXPECT_TRUE(text.contains("<xsl:output method=\"html\" indent=\"no\" encoding=\"UTF-8\" doctype-public=\"-//W3C//DTD HTML 4.0 Transitional//EN\"/>")) << type;
        EXPECT_TRUE(text.contains(QByteArray("\"http://www.mf.gov.pl/xsd/ECS/") + type + "_v1-0.xsd\"")) << type;
        // Each style rule the page's classes rely on must be present in the stylesheet's CSS.
        for (const char* rule : {"span.Tytul {", "span.OpisWart {", "span.Wartosc {", "span.WartoscDuza {",
                                 "span.WartoscStara {", "span.Komentarz {", "span.TrescXML {", "td.lewagora {",
                                 "td.prawagora {", "td.tytulowa {", "td.iloscszczeg {", "td.naglowek {"})
            EXPECT_TRUE(text.contains(rule)) << type << " " << rule;
    }
}

TEST(Page529, ShowsOutlineLabelsInOrder)
{
    const HtmlPage page = PageOfFile("IE529", SourceFile("examples/IE529.xml"));
    // Other labels may appear between the expected ones. Only their relative order and presence
    // are checked, and the first missing or misplaced label is what the failure shows.
    EXPECT_EQ(FirstOutOfOrder(kLabels529, page.Labels()), QString());
    // Exactly one title span, with this text.
    EXPECT_EQ(page.Texts("//span[@class='Tytul']"), QStringList{"Zwolnienie do procedury wywozu (IE529)"});
    EXPECT_EQ(page.Texts("//table[@class='towary']/thead/tr/th"),
              (QStringList{"Nr", "Kod CN", "Opis towaru", "Wart. stat.", "Dokumenty", "Inne"}));
}

TEST(Page599, ShowsOutlineLabelsInOrder)
{
    const HtmlPage page = PageOfFile("IE599", SourceFile("examples/IE599.xml"));
    EXPECT_EQ(FirstOutOfOrder(kLabels599, page.Labels()), QString());
    EXPECT_EQ(page.Texts("//span[@class='Tytul']"), QStringList{"Potwierdzenie wywozu (IE599)"});
    EXPECT_EQ(page.Texts("//table[@class='towary']/thead/tr/th"),
              (QStringList{"Nr", "Kod CN", "Opis / Dokumenty", "Wart. stat.", "Inne"}));
}

// The parts of a goods item, in reading order.
struct Item {
    // One string per part of an item row, each built by ItemOf from every matching node's text
    // joined with spaces.
    QString Nr, Codes, Documents, Description, Value, Rest;
};

// The first row of an item, found by its number.
QByteArray RowOf(int nr)
{
    // Selects body rows whose first cell, with spaces normalised, is exactly the number. Equality
    // rather than containment means 1 does not also select rows 10 or 11. Example: 2 gives
    // "//table[@class='towary']/tbody/tr[td[1][normalize-space() = '2']]".
    return "//table[@class='towary']/tbody/tr[td[1][normalize-space() = '" + QByteArray::number(nr) + "']]";
}

Item ItemOf(const HtmlPage& page, int nr)
{
    // Every part is looked up relative to that row. If several rows matched, their texts would be
    // joined together.
    const QByteArray row = RowOf(nr);
    auto text = [&](const char* path) { return page.Texts((row + path).constData()).join(u' '); };
    // The code part must be a div directly inside the second cell. The other parts use a
    // descendant step, so their nesting inside the row's cells may vary.
    return {text("/td[1]"), text("/td[2]/div[@class='kod']"), text("//div[@class='dokumenty']"),
            text("//div[@class='opis']/div[@class='tekst']"), text("//div[@class='opis']/div[@class='kwota']"),
            text("//div[@class='reszta']")};
}

struct LabelValue {
    const char* Label;
    const char* Value;
};

// Each pair names a label and the value that must follow it on the sample's page.
TEST(Page529, PutsSampleValuesBesideTheirLabels)
{
    const HtmlPage page = PageOfFile("IE529", SourceFile("examples/IE529.xml"));
    const LabelValue expected[] = {
        {"o numerze", "PL591010-529-004713"},
        {"Nr dokumentu IE515:", "ACB/2024/0142"},
        {"MRN:", "24PL591010E0047813"},
        {"Deklaracja:", "EX A"},
        {"zgłoszenia:", "2024-03-14 09:12 UTC+01:00"},
        {", zwolnienia:", "2024-03-14 11:05 UTC+01:00"},
        {"Adres email odbiorcy:", "odprawy@bursztyn-agencja.pl"},
        {"Placówka podmiotu:", "G1"},
        {"Miejsce i data zgłoszenia:", "Gdańsk, 2024-03-13"},
        {"Wyniki kontroli:", "Zgodnie (w miejscu wyjścia/przeznaczenia) (A1)"},
        {"Termin wyprowadzenia:", "2024-03-28"},
        {"Nadawca:", "Fabryka Łożysk Żuławy Sp. z o.o."},
        {"TIN:", "PL7750012345"},
        {"REGON:", "19034521700012"},
        {"EORI:", "PL775001234500000"},
        {"Odbiorca:", "Fjellvik Maskin AS"},
        {"Urząd celny wywozu:", "PL591010"},
        {"Urząd celny wyprowadzenia:", "PL592020"},
        {"Urząd kontrolny:", "PL593030"},
        {"Liczba pozycji towarowych:", "4"},
        {"Liczba opakowań:", "55"},
        {"Zgłaszający przedstawiciel: przedstawicielstwo:", "2"},
        {"wskaźnik:", "00300"},
        {"Numer wpisu na listę agentów celnych:", "AC/1873/2011"},
        {"Data wpisu:", "2011-06-20"},
        {"Masa brutto:", "18 450,500 kg"},
        {"Kraj wysyłki:", "PL"},
        {"Kraj przeznaczenia:", "NO"},
        {"Specyficzne okoliczności:", "A"},
        {"CRN:", "PL7750012345-FV-2024-117"},
        {"Transport wewnętrzny:", "30"},
        {"Transport na granicy:", "10"},
        {"Warunki dostawy:", "FCA"},
        {"Lokalizacja towaru:", "PL591010"},
        {"Miejsce składowania:", "PL592020MS0003"},
        {"Planowana trasa:", "PL – DK – NO"},
        {"Skład celny: typ", "R"},
        {"Transakcja:", "98 650,00 EUR"},
        {"kurs:", "4,3125"},
        {"Suma opłat (PLN):", "1 250,40"},
        {"Metoda płatności opłat transportowych:", "D"},
        {"Płatność odroczona:", "PL/591010/PO/0042"},
        {"Zamknięcia celne:", "2"},
        {"numery:", "PL591-0012345"},
    };
    // The label goes into the failure message, so one run reports every pair that is wrong, not
    // just the first.
    for (const auto& [label, value] : expected)
        EXPECT_EQ(page.ValueAfter(QString::fromUtf8(label)), QString::fromUtf8(value)) << label;
    // These values stand on the page without a label of their own to look them up by.
    EXPECT_TRUE(page.HasValue("Kontenery"));
    EXPECT_TRUE(page.HasValue("Bez składowania"));
    EXPECT_TRUE(page.HasValue("PL591-0012346"));
    EXPECT_TRUE(page.HasValue("Zofia Wróblewska-Kępa"));
}

TEST(Page529, FillsTheGoodsTable)
{
    const HtmlPage page = PageOfFile("IE529", SourceFile("examples/IE529.xml"));
    // Four body rows for the sample's four items, so no item spills into a continuation row.
    EXPECT_EQ(page.Texts("//table[@class='towary']/tbody/tr").size(), 4);
    // One row per item: number; codes; description and value over the documents and
    // the rest.
    EXPECT_EQ(page.Texts(RowOf(1) + "/td").size(), 3);
    const Item first = ItemOf(page, 1);
    EXPECT_EQ(first.Nr, "1");
    EXPECT_EQ(first.Codes, "84821010 00 UE: Y920 PL: U001");
    EXPECT_EQ(first.Description, "Łożyska kulkowe zwykłe jednorzędowe, średnica zewnętrzna do 30 mm, w opakowaniach zbiorczych po 50 sztuk");
    EXPECT_EQ(first.Value, "212 437,50 PLN");
    EXPECT_EQ(first.Documents, "poprzedni: X-337 ZW/2024/00118 poprzedni (proc. gosp.): Z-821 PG/591010/2024/0311 "
                        "wymagany: N380 FV/2024/03/117 wymagany: N325 PRO/2024/0092");
    // Rest is checked by containment only, so the order of these parts and any further text are
    // left open.
    for (const char* part : {"CRN: PL7750012345-FV117-1", "Informacja dodatkowa: 30600 Towar pochodzenia preferencyjnego UE",
                             "Ilość: 5 840,5 KGM N", "Ilość w uzupełniającej jm: 41 200", "Kraj wysyłki: PL",
                             "Kraj przeznaczenia: NO", "Kraj pochodzenia: PL", "Masa brutto: 6 120,000 kg",
                             "Masa netto: 5 840,500 kg", "Procedura: 1000 / 000",
                             "Opłaty (PLN): Opłata: B00 podstawa: 17 004,00 stawka: 5,00 kwota: 850,40 MP: A",
                             "Suma opłat (PLN): 850,40", "Opakowanie: PX liczba: 24 znaki: FŁŻ 2024/117 paleta 1-24",
                             "Kontenery: TGHU4829301, MSKU7710426", "Korekta: K001 kwota: -1 250,00 PLN",
                             "Metoda płatności opłat transportowych: D"})
        EXPECT_TRUE(first.Rest.contains(QString::fromUtf8(part))) << part;
    // An item may name its own consignor and consignee, shown with their identifiers in the item's
    // rest.
    const QString second = ItemOf(page, 2).Rest;
    EXPECT_TRUE(second.contains("Nadawca: Łożyskownia Wąchock S.A., ul. Kościelna 5, 27-215 Wąchock, PL TIN: PL7750054321 REGON: 29104477300018 EORI: PL775005432100000"));
    EXPECT_TRUE(second.contains("Odbiorca: Bergen Lager og Teknikk AS"));
    EXPECT_TRUE(ItemOf(page, 4).Rest.contains("Towar niebezpieczny, kod UN: 1993"));
    EXPECT_TRUE(ItemOf(page, 3).Rest.contains("Opakowanie: NE sztuk: 2"));
}

TEST(Page599, PutsSampleValuesBesideTheirLabels)
{
    const HtmlPage page = PageOfFile("IE599", SourceFile("examples/IE599.xml"));
    const LabelValue expected[] = {
        {"o numerze", "PL592020-599-001288"},
        {"Nr dokumentu IE515:", "MZ-EKS/2024/0311"},
        {"MRN:", "24PL581020E0009254"},
        {"zgłoszenia:", "2024-03-14 09:12 UTC+01:00"},
        {", zwolnienia:", "2024-03-14 10:05 UTC"},
        {"wyprowadzenia:", "2024-03-19"},
        {"zatrzymania:", "2024-03-18"},
        {"Adres email odbiorcy:", "eksport@mleczarnia-zagorze.pl"},
        {"Miejsce i data zgłoszenia:", "Przemyśl, 2024-03-13"},
        {"w urzędzie wywozu:", "Uznano za zgodnie (w miejscu wyjścia/przeznaczenia) (A2)"},
        {"w urzędzie wyprowadzenia:", "Drobne nieprawidłowości bez następstw (w miejscu przeznaczenia) (A4)"},
        {"Termin wyprowadzenia:", "2024-03-22"},
        {"Nadawca:", "Mleczarnia Zagórze Spółdzielnia"},
        {"Odbiorca:", "TOW Molochnyi Dim Lwiw"},
        {"Urząd celny wyprowadzenia:", "PL592020"},
        {"faktyczny:", "PL592030"},
        {"Liczba pozycji towarowych:", "3"},
        {"faktyczna:", "4"},
        {"Komentarz:", "Ujawniono dodatkową pozycję: sery dojrzewające, 12 kartonów"},
        {"Liczba opakowań:", "77"},
        {"Zgłaszający przedstawiciel: przedstawicielstwo:", "3"},
        {"Masa brutto:", "21 480,250 kg"},
        {"Kraj przeznaczenia:", "UA"},
        {"Transport wewnętrzny:", "30"},
        {"Transakcja:", "118 420,00 USD"},
        {"Komentarze urzędu wyprowadzenia:", "Rozbieżności w liczbie opakowań i masie brutto wyjaśnione na miejscu"},
    };
    for (const auto& [label, value] : expected)
        EXPECT_EQ(page.ValueAfter(QString::fromUtf8(label)), QString::fromUtf8(value)) << label;
    for (const char* value : {"Zamknięcie na podstawie informacji UC wyprowadzenia", "Zamknięcia celne nieprawidłowe!",
                              "Brak kontenerów", "Towar wyprowadzany na podstawie manifestów eksportowych",
                              "94", "21 813,550 kg", "Stwierdzono 17 opakowań więcej niż w zgłoszeniu",
                              "Ważenie na wadze najazdowej w przejściu granicznym", "RSA 48C2 / RSA 91P7",
                              "RSA 48C2 / RSA 17K3", "Wymieniona naczepa w trakcie przewozu",
                              "Zamknięcie celne naruszone, założono nowe: PL592-0001934"})
        EXPECT_TRUE(page.HasValue(QString::fromUtf8(value))) << value;
}

TEST(Page599, MarksWhatTheOfficeOfExitFound)
{
    const HtmlPage page = PageOfFile("IE599", SourceFile("examples/IE599.xml"));
    // Four rows although the declaration counts three items: the fourth is the item found at the
    // office of exit.
    EXPECT_EQ(page.Texts("//table[@class='towary']/tbody/tr").size(), 4);
    // One row per item: number; codes; the mark, description, documents and comments
    // of the office of exit beside the value; the rest under them.
    const Item first = ItemOf(page, 1);
    EXPECT_EQ(first.Nr, "1");
    EXPECT_EQ(first.Value, "301 264,00 PLN");
    EXPECT_EQ(first.Description, "Mleko w proszku pełne, zawartość tłuszczu 26%, worki 25 kg "
                                 "Komentarz: Dwie palety z uszkodzoną folią, worki nienaruszone");
    EXPECT_TRUE(first.Documents.contains("wymagany: C644 SW/UA/2024/1188 brak dokumentu Komentarz: Świadectwo weterynaryjne nie zostało przedstawione"));
    EXPECT_TRUE(first.Documents.contains("wymagany: N271 CMR/0311/01 nowy dokument Komentarz: Przedstawiono list przewozowy CMR"));
    EXPECT_TRUE(first.Rest.contains("Opakowanie: PX liczba: 8 znaki: MZ/MP/PAL nowe opakowanie"));
    EXPECT_TRUE(first.Rest.contains("Kontenery: MZCU3300127 (brak kontenera)"));
    // Comments of the office of exit stand with the description and documents, not in the rest.
    EXPECT_FALSE(first.Rest.contains("Komentarz:"));

    const Item second = ItemOf(page, 2);
    // Declared and actual codes written the same way.
    EXPECT_EQ(second.Codes, "deklarowany: 04051011 00 faktyczny: 04051019 00");
    EXPECT_EQ(second.Description, "Stan w urzędzie wyprowadzenia: rozbieżność (R) "
                                  "deklarowany: Masło ekstra w kostkach 200 g, zawartość tłuszczu 82% faktyczny: Masło ekstra w kostkach 200 g oraz 1 kg "
                                  "Komentarz: Część towaru w opakowaniach 1 kg, niezgodna z opisem w zgłoszeniu "
                                  "Komentarz: Pobrano próbki do badań laboratoryjnych");
    EXPECT_EQ(second.Documents, "wymagany: N380 FV/EKS/2024/0311");
    EXPECT_TRUE(second.Rest.contains("Masa brutto: deklarowana: 6 840,250 kg faktyczna: 6 950,900 kg"));
    EXPECT_TRUE(second.Rest.contains("Masa netto: deklarowana: 6 400,000 kg faktyczna: 6 500,000 kg"));
    EXPECT_TRUE(second.Rest.contains("brak opakowania"));

    const Item fourth = ItemOf(page, 4);
    EXPECT_EQ(fourth.Codes, "faktyczny: 04069093 00");
    EXPECT_EQ(fourth.Description, "Stan w urzędzie wyprowadzenia: nowa pozycja (N) faktyczny: Sery dojrzewające typu gouda, bloki ok. 3 kg "
                                  "Komentarz: Pozycja nieujęta w zgłoszeniu, ujawniona podczas kontroli");
    // An item only found at exit has no declared value, so the value part is empty.
    EXPECT_EQ(fourth.Value, "");
}

// A declared goods code (CN and TARIC) beside the code found at the office of exit.
struct CodeCase {
    const char* Name;
    const char* Declared;   // KodTowarowy, KodTaric "00"
    const char* Actual;     // KodTowarowyGr
    const char* ShownDeclared;
    const char* ShownActual;
};

// Failure messages show the pair of codes instead of raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.Declared << " / " << c.Actual; }

// The CN part is eight digits and TARIC two more, and the rest is read in groups of four, with
// all-zero groups left out. Example: "2009611000Y920U0014100" shows as "20096110 00 Y920 U001
// 4100", while "2009611000Y92000000000" drops its two "0000" groups and ends at "Y920". An
// eight-digit actual code has no TARIC part to show.
const CodeCase kCodes[] = {
    // The same code, with the office of exit's trailing zeros or none: written alike.
    {"SameCnAndTaric", "20097911", "2009791100", "20097911 00", "20097911 00"},
    {"SameWithZeros", "20097911", "200979110000", "20097911 00", "20097911 00"},
    {"SameWithMoreZeros", "20097911", "2009791100000000", "20097911 00", "20097911 00"},
    // Additional codes in fours after the CN and TARIC parts, on a line of their own.
    {"WithAdditionalCodes", "20096110", "2009611000Y920U0014100", "20096110 00", "20096110 00 Y920 U001 4100"},
    {"AdditionalCodeThenZeros", "20096110", "2009611000Y92000000000", "20096110 00", "20096110 00 Y920"},
    {"OtherCode", "20097911", "2009791900", "20097911 00", "20097919 00"},
    {"CnOnly", "20097911", "20097919", "20097911 00", "20097919"},
};

class GoodsCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(GoodsCodes, AreWrittenByOneRule)
{
    const CodeCase& c = GetParam();
    DocPtr doc = ReadXml(SourceFile("examples/IE599.xml"));
    ASSERT_TRUE(doc);
    // The value must be set on exactly one element, so the changed item is the one whose code
    // column is read below.
    ASSERT_EQ(SetAttribute(doc.get(), "//ecs:Towar[@Nr='2']", "KodTowarowy", c.Declared), 1);
    ASSERT_EQ(SetAttribute(doc.get(), "//ecs:Towar[@Nr='2']", "KodTowarowyGr", c.Actual), 1);
    // Each variant must stay a valid message, so only code forms the schema accepts are tested.
    EXPECT_EQ(SchemaErrors(Schema("IE599"), doc.get()), QStringList());
    const HtmlPage page = PageOf("IE599", doc.get());
    const QByteArray codes = RowOf(2) + "/td[2]";
    // The declared code is the only WartoscStara span in the code cell. contains() accepts a span
    // that carries further classes.
    EXPECT_EQ(page.Texts(codes + "//span[contains(@class, 'WartoscStara')]"), QStringList{c.ShownDeclared});
    // The actual code is the first span after the "faktyczny:" label span.
    EXPECT_EQ(page.Texts(codes + "//span[@class='OpisWart'][. = 'faktyczny:']/following-sibling::span[1]"),
              QStringList{c.ShownActual});
}

INSTANTIATE_TEST_SUITE_P(Declared, GoodsCodes, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.Name); });

// The declared additional codes (UE, PL) beside the code found at the office of exit:
// they belong to what was declared, so they stand under "deklarowany:".
struct AdditionalCodesCase {
    const char* Name;
    const char* Actual;   // KodTowarowyGr of item 1, none when null
    bool Declared;        // whether item 1 keeps its KodTowarowy
    const char* Shown;    // the text of the code column
};

void PrintTo(const AdditionalCodesCase& c, std::ostream* os) { *os << c.Name; }

// With no actual code, the declared code stands without "deklarowany:". With KodTowarowy removed,
// "deklarowany:" is directly followed by the label "UE:", which EmptyEntries accepts because "UE:"
// is a sub-label.
const AdditionalCodesCase kAdditionalCodes[] = {
    {"NothingFound", nullptr, true, "04022118 00 UE: Y900 PL: U002"},
    {"OtherCode", "0402211900", true, "deklarowany: 04022118 00 UE: Y900 PL: U002 faktyczny: 04022119 00"},
    {"OtherAdditionalCodes", "0402211800Y920U001", true,
     "deklarowany: 04022118 00 UE: Y900 PL: U002 faktyczny: 04022118 00 Y920 U001"},
    {"OnlyAdditionalCodesDeclared", "0402211900", false, "deklarowany: UE: Y900 PL: U002 faktyczny: 04022119 00"},
};

class AdditionalCodes : public ::testing::TestWithParam<AdditionalCodesCase> {};

TEST_P(AdditionalCodes, StandUnderTheDeclaredCode)
{
    const AdditionalCodesCase& c = GetParam();
    DocPtr doc = ReadXml(SourceFile("examples/IE599.xml"));
    ASSERT_TRUE(doc);
    // Only cases with an actual code set KodTowarowyGr; NothingFound keeps the sample's
    // attributes.
    if (c.Actual) {
        ASSERT_EQ(SetAttribute(doc.get(), "//ecs:Towar[@Nr='1']", "KodTowarowyGr", c.Actual), 1);
    }
    if (!c.Declared) {
        xmlXPathContext* context = xmlXPathNewContext(doc.get());
        // The "ecs" prefix is bound to the root element's namespace, so the prefixed expression
        // can find the item.
        xmlXPathRegisterNs(context, BAD_CAST "ecs", xmlDocGetRootElement(doc.get())->ns->href);
        xmlXPathObject* item = xmlXPathEvalExpression(BAD_CAST "//ecs:Towar[@Nr='1']", context);
        // xmlUnsetProp returns 0 when it removed the attribute and -1 when there was none. The
        // assertion thus also checks that item 1 had a declared code to remove.
        ASSERT_EQ(xmlUnsetProp(item->nodesetval->nodeTab[0], BAD_CAST "KodTowarowy"), 0);
        xmlXPathFreeObject(item);
        xmlXPathFreeContext(context);
    }
    EXPECT_EQ(SchemaErrors(Schema("IE599"), doc.get()), QStringList());
    const HtmlPage page = PageOf("IE599", doc.get());
    EXPECT_EQ(ItemOf(page, 1).Codes, QString::fromUtf8(c.Shown));
    // Declared values are written alike: the additional codes as the declared code.
    if (c.Actual) {
        const QStringList declared = page.Texts(RowOf(1) + "/td[2]//span[contains(@class, 'WartoscStara')]");
        EXPECT_TRUE(declared.contains("Y900") && declared.contains("U002")) << declared.join(u'|').toStdString();
    }
    // The OnlyAdditionalCodesDeclared layout would otherwise read as a label without a value.
    EXPECT_EQ(EmptyEntries(page), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Item1, AdditionalCodes, ::testing::ValuesIn(kAdditionalCodes),
                         [](const auto& info) { return std::string(info.param.Name); });

class ManyDocuments : public ::testing::TestWithParam<const char*> {};

TEST_P(ManyDocuments, GoOnInRowsThatNameTheirItem)
{
    // 94 documents on the first item: all of them, in order, under the description
    // and in rows marked as the item's continuation, none of them in the code column.
    const QString type = QString::fromLatin1(GetParam());
    // Reads IE529_documents.xml or IE599_documents.xml from the data folder, according to the
    // parameter.
    const HtmlPage page = PageOfFile(type, DataFile(QStringLiteral("%1_documents.xml").arg(type)));
    // More than one row is required, or the continuation layout would not be exercised at all.
    const QStringList rows = page.Texts("//table[@class='towary']/tbody[1]/tr");
    ASSERT_GT(rows.size(), 1);
    QStringList numbers;
    // XPath positions start at 1, so rows are addressed as 1 through rows.size().
    for (int row = 1; row <= rows.size(); ++row) {
        const QByteArray path = "//table[@class='towary']/tbody[1]/tr[" + QByteArray::number(row) + "]";
        const QStringList documents = page.Texts(path + "//div[@class='dokumenty']/div");
        // No row may hold more than forty documents. The 94 documents must therefore spread over
        // at least three rows.
        EXPECT_LE(documents.size(), 40) << "row " << row;
        EXPECT_EQ(page.Texts(path + "/td[2]//div[@class='dokumenty']").size(), 0) << "row " << row;
        // The first row's code cell carries the item's codes, and each later row only carries the
        // continuation mark naming item 1. ItemOf is evaluated again for each row it is compared
        // with.
        EXPECT_EQ(page.Texts(path + "/td[2]").join(QString()), row == 1 ? ItemOf(page, 1).Codes : QStringLiteral("poz. 1 – cd."))
            << "row " << row;
        // Picks a document number such as "ZW/2024/05/P1-001": non-space characters, then "/P1-"
        // and digits. A document without such a number still adds an empty entry, so the count
        // below counts every document.
        static const QRegularExpression number(QStringLiteral("\\S+/P1-\\d+"));
        for (const QString& document : documents)
            numbers.append(number.match(document).captured());
    }
    ASSERT_EQ(numbers.size(), 94);
    EXPECT_EQ(numbers.first(), "ZW/2024/05/P1-001");
    // The fifth document begins a second numbering series at 001, so this position shows that
    // document order is kept.
    EXPECT_EQ(numbers[4], "PG/591010/2024/P1-001");
    EXPECT_EQ(numbers.last(), "FV/2024/05/P1-070");
    // The rest of the item closes its last row.
    EXPECT_EQ(page.Texts("//table[@class='towary']/tbody[1]/tr[last()]//div[@class='reszta']").size(), 1);
    EXPECT_EQ(EmptyEntries(page), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Both, ManyDocuments, ::testing::Values("IE529", "IE599"),
                         [](const auto& info) { return std::string(info.param); });

// One attribute of a sample changed, and the text the page must then show.
struct Variant {
    const char* Name;
    const char* Type;
    const char* Element;   // XPath in the sample
    const char* Attribute;
    const char* Value;
    const char* Shown;     // a value span's whole text
};

// Failure messages print the change as Attribute=Value.
void PrintTo(const Variant& v, std::ostream* os) { *os << v.Attribute << "=" << v.Value; }

// Example: an unknown control code "C9" shows only "(C9)". Dates lose any zone, while times keep
// it as "UTC…" and drop seconds and fractions. "12345678.9" is grouped as "12 345 678,90 PLN", and
// markup in a name must come out as literal text.
const Variant kVariants[] = {
    {"ControlA1", "IE529", "//ecs:WynikKontroli", "Kod", "A1", "Zgodnie (w miejscu wyjścia/przeznaczenia) (A1)"},
    {"ControlA2", "IE529", "//ecs:WynikKontroli", "Kod", "A2", "Uznano za zgodnie (w miejscu wyjścia/przeznaczenia) (A2)"},
    {"ControlA3", "IE529", "//ecs:WynikKontroli", "Kod", "A3", "Procedura uproszczona (w miejscu wyjścia) (A3)"},
    {"ControlA4", "IE529", "//ecs:WynikKontroli", "Kod", "A4", "Drobne nieprawidłowości bez następstw (w miejscu przeznaczenia) (A4)"},
    {"ControlA5", "IE529", "//ecs:WynikKontroli", "Kod", "A5", "Pobrano opłaty (A5)"},
    {"ControlB1", "IE529", "//ecs:WynikKontroli", "Kod", "B1", "Niezgodne (B1)"},
    {"ControlUnknown", "IE529", "//ecs:WynikKontroli", "Kod", "C9", "(C9)"},
    {"ExitControlB1", "IE599", "//ecs:WynikKontroliGr", "Kod", "B1", "Niezgodne (B1)"},
    {"ExportControlA5", "IE599", "//ecs:WynikKontroli", "Kod", "A5", "Pobrano opłaty (A5)"},
    {"Storage1", "IE529", "//ecs:Zwolnienie", "Skladowanie", "1", "Towar wyprowadzany na podstawie manifestów eksportowych"},
    {"Storage0", "IE599", "//ecs:PotwierdzenieWywozu", "Skladowanie", "0", "Bez składowania"},
    {"Containers0", "IE529", "//ecs:Zwolnienie", "Kontenery", "0", "Brak kontenerów"},
    {"Containers1", "IE599", "//ecs:PotwierdzenieWywozu", "Kontenery", "1", "Kontenery"},
    {"AlternativeDocuments", "IE599", "//ecs:PotwierdzenieWywozu", "DokumentyAlternatywne", "1", "Zamknięcie na podstawie dokumentów alternatywnych"},
    {"AlternativeDocumentsTrue", "IE599", "//ecs:PotwierdzenieWywozu", "DokumentyAlternatywne", "true", "Zamknięcie na podstawie dokumentów alternatywnych"},
    {"SealsIntact", "IE599", "//ecs:WynikKontroliGr", "StanZamkniec", "1", "Zamknięcia celne prawidłowe"},
    {"ZoneUtc", "IE529", "//ecs:Zwolnienie", "DataPrzyjecia", "2024-03-14T09:12:37Z", "2024-03-14 09:12 UTC"},
    {"ZoneMinus", "IE529", "//ecs:Zwolnienie", "DataPrzyjecia", "2024-03-14T21:07:00-05:00", "2024-03-14 21:07 UTC-05:00"},
    {"ZoneNone", "IE529", "//ecs:Zwolnienie", "DataPrzyjecia", "2024-03-14T09:12:37", "2024-03-14 09:12"},
    {"FractionAndZone", "IE599", "//ecs:PotwierdzenieWywozu", "DataZwolnienia", "2024-03-14T10:05:02.125+02:00", "2024-03-14 10:05 UTC+02:00"},
    // A date alone has no time of day for a zone to qualify.
    {"DateWithZone", "IE529", "//ecs:WynikKontroli", "Termin", "2024-03-28-03:30", "2024-03-28"},
    {"DateUtc", "IE599", "//ecs:PotwierdzenieWywozu", "DataWyprowadzenia", "2024-03-19Z", "2024-03-19"},
    {"RegistrationDateWithZone", "IE599", "//ecs:ZglaszajacyPrzedstawiciel", "DataWpisu", "2006-09-01+02:00", "2006-09-01"},
    {"ItemMissing", "IE599", "//ecs:Towar[@Nr='3']", "StanGr", "B", "brak towaru (B)"},
    {"ContainerNew", "IE599", "//ecs:Kontener", "StanGr", "N", "(nowy kontener)"},
    {"PlusMass", "IE529", "//ecs:Zwolnienie", "MasaBrutto", "+120.5", "120,500 kg"},
    {"PlusValue", "IE529", "//ecs:Towar[1]/ecs:WartoscTowaru", "WartoscStatystyczna", "+120.5", "120,50 PLN"},
    {"PlusActualMass", "IE599", "//ecs:PotwierdzenieWywozu", "MasaBruttoGr", "+21813.5", "21 813,500 kg"},
    {"AboveTenMillion", "IE529", "//ecs:Towar[1]/ecs:WartoscTowaru", "WartoscStatystyczna", "12345678.9", "12 345 678,90 PLN"},
    {"MassWithoutDecimals", "IE599", "//ecs:Towar[3]", "MasaBrutto", "4100", "4 100,000 kg"},
    {"Escaping", "IE529", "//ecs:Nadawca", "Nazwa", "<b>A&B</b> \"Łódź\"", "<b>A&B</b> \"Łódź\""},
};

class Variants : public ::testing::TestWithParam<Variant> {};

TEST_P(Variants, ShowTheirText)
{
    const Variant& v = GetParam();
    DocPtr doc = ReadXml(SourceFile(QStringLiteral("examples/%1.xml").arg(v.Type)));
    ASSERT_TRUE(doc);
    // At least one element must match. An XPath such as "//ecs:Kontener" may match several, and
    // then each of them gets the value.
    ASSERT_GT(SetAttribute(doc.get(), v.Element, v.Attribute, v.Value), 0);
    const HtmlPage page = PageOf(v.Type, doc.get());
    EXPECT_TRUE(page.HasValue(QString::fromUtf8(v.Shown))) << v.Shown;
    // Each change must also leave no label without its value.
    EXPECT_EQ(EmptyEntries(page), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Attributes, Variants, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.Name); });

// A minimal message's type and the labels its page must not show.
struct MinimalCase {
    const char* Type;
    QStringList Absent;
};

TEST(MinimalMessages, LeaveOutTheLabelsOfAbsentParts)
{
    // Labels of optional parts that neither minimal message carries, so their pages must leave
    // these labels out.
    const QStringList common = {
        "Nadawca:", "Odbiorca:", "REGON:", "Adres email odbiorcy:", "Placówka podmiotu:", "Urząd kontrolny:",
        "Liczba opakowań:", "Numer wpisu na listę agentów celnych:", "Data wpisu:", "wskaźnik:", "Masa brutto:",
        "Kraj wysyłki:", "Kraj przeznaczenia:", "Specyficzne okoliczności:", "CRN:", "Transport wewnętrzny:",
        "znaki:", "kraj:", "Warunki dostawy:", "Lokalizacja towaru:", "Miejsce składowania:", "Planowana trasa:",
        "Skład celny: typ", "Transakcja:", "Suma opłat (PLN):", "Opłaty (PLN):", "Metoda płatności opłat transportowych:",
        "Płatność odroczona:", "Zamknięcia celne:", "deklarowana:", "deklarowany:", "faktyczna:", "faktyczny:",
        "Komentarz:", "Dokument poprzedni:", "poprzedni:", "wymagany:", "Ilość:", "Opłata:"};
    // Each type adds the labels of its own optional parts.
    const MinimalCase cases[] = {
        {"IE529", common + QStringList{"Wyniki kontroli:", "Termin wyprowadzenia:"}},
        {"IE599", common + QStringList{"wyprowadzenia:", "zatrzymania:", "Komentarze urzędu wyprowadzenia:",
                                       "Stan w urzędzie wyprowadzenia:", "Masa netto:", "Procedura:", "Opakowanie:"}},
    };
    for (const MinimalCase& c : cases) {
        const HtmlPage page = PageOfFile(c.Type, DataFile(QStringLiteral("%1_minimal.xml").arg(c.Type)));
        const QStringList labels = page.Labels();
        for (const QString& label : c.Absent)
            EXPECT_FALSE(labels.contains(label)) << c.Type << " shows " << label.toStdString();
        // What a minimal message still shows: the containers flag, the MRN and the declaration
        // time, here without a zone suffix.
        EXPECT_TRUE(page.HasValue("Brak kontenerów")) << c.Type;
        EXPECT_EQ(page.ValueAfter("MRN:"), "24PL591010E0000001") << c.Type;
        EXPECT_EQ(page.ValueAfter("zgłoszenia:"), "2024-01-02 08:00") << c.Type;
        // No div of class pole may be empty once its spaces are normalised, which means an absent
        // part leaves no empty box behind.
        EXPECT_FALSE(page.Texts("//div[@class='pole'][not(normalize-space())]").size()) << c.Type;
    }
}

class LargeMessages : public ::testing::TestWithParam<const char*> {};

TEST_P(LargeMessages, HoldTheMostGoodsItemsAndTransform)
{
    const QString type = QString::fromLatin1(GetParam());
    // Builds a message from the sample with 999 goods items and checks it against the schema.
    DocPtr doc = MakeLargeMessage(SourceFile(QStringLiteral("examples/%1.xml").arg(type)), 999);
    ASSERT_TRUE(doc);
    EXPECT_EQ(SchemaErrors(Schema(type), doc.get()), QStringList());
    // One more item than the schema allows is refused, so 999 is the ceiling.
    DocPtr tooLarge = MakeLargeMessage(SourceFile(QStringLiteral("examples/%1.xml").arg(type)), 1000);
    EXPECT_FALSE(SchemaErrors(Schema(type), tooLarge.get()).isEmpty());

    const HtmlPage page = PageOf(type, doc.get());
    // Exactly 999 first cells, one per body row, numbered 1 to 999 at the ends, with the total
    // shown beside its label.
    const QStringList numbers = page.Texts("//table[@class='towary']/tbody/tr/td[1]");
    ASSERT_EQ(numbers.size(), 999);
    EXPECT_EQ(numbers.first(), "1");
    EXPECT_EQ(numbers.last(), "999");
    EXPECT_EQ(page.ValueAfter("Liczba pozycji towarowych:"), "999");
    EXPECT_EQ(EmptyEntries(page), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Both, LargeMessages, ::testing::Values("IE529", "IE599"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
