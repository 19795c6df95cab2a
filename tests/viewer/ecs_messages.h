#pragma once
// Helpers for the stylesheet tests and the transform speed program: reading and
// validating ECS messages, making the 999-item messages, running a stylesheet
// through libxslt and reading the labels and values back out of the page.
#include "tests/support/test_texts.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for lists of texts.
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '{';
    for (const QString& text : texts)
        *os << "\n  \"" << text.toStdString() << '"';
    *os << '}';
}

namespace ecstest {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// No network and no external entities, whatever a file or a schema asks for.
inline void InitXml()
{
    static const bool done = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        return true;
    }();
    (void)done;
}

inline DocPtr ReadXml(const QString& path)
{
    InitXml();
    return DocPtr(xmlReadFile(path.toUtf8().constData(), nullptr, XML_PARSE_NONET));
}

inline void CollectError(void* context, xmlErrorPtr error)
{
    auto* errors = static_cast<QStringList*>(context);
    errors->append(QStringLiteral("line %1: %2")
                       .arg(error->line)
                       .arg(QString::fromUtf8(error->message).trimmed()));
}

// The schema's complaints about the document; empty when it is valid.
inline QStringList SchemaErrors(const QString& xsdPath, xmlDoc* doc)
{
    InitXml();
    QStringList errors;
    xmlSchemaParserCtxt* parser = xmlSchemaNewParserCtxt(xsdPath.toUtf8().constData());
    xmlSchemaSetParserStructuredErrors(parser, CollectError, &errors);
    xmlSchema* schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!schema) {
        errors.append(QStringLiteral("schema %1 does not load").arg(xsdPath));
        return errors;
    }
    xmlSchemaValidCtxt* validator = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(validator, CollectError, &errors);
    const int result = xmlSchemaValidateDoc(validator, doc);
    if (result != 0 && errors.isEmpty())
        errors.append(QStringLiteral("validation failed (%1)").arg(result));
    xmlSchemaFreeValidCtxt(validator);
    xmlSchemaFree(schema);
    return errors;
}

inline xmlNode* FirstElementChild(xmlNode* node)
{
    for (xmlNode* child = node ? node->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return child;
    return nullptr;
}

// The sample with its goods items repeated (and numbered on) up to `count` items.
inline DocPtr MakeLargeMessage(const QString& samplePath, int count = 999)
{
    DocPtr doc = ReadXml(samplePath);
    if (!doc)
        return doc;
    xmlNode* body = FirstElementChild(xmlDocGetRootElement(doc.get()));
    std::vector<xmlNode*> items;
    for (xmlNode* child = body->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST "Towar"))
            items.push_back(child);
    xmlNode* last = items.back();
    for (int nr = int(items.size()) + 1; nr <= count; ++nr) {
        xmlNode* copy = xmlCopyNode(items[(nr - 1) % items.size()], 1);
        xmlSetProp(copy, BAD_CAST "Nr", BAD_CAST QByteArray::number(nr).constData());
        last = xmlAddNextSibling(last, copy);
    }
    const QByteArray total = QByteArray::number(count);
    xmlSetProp(body, BAD_CAST "LiczbaPozycji", BAD_CAST total.constData());
    if (xmlHasProp(body, BAD_CAST "LiczbaPozycjiGr"))
        xmlSetProp(body, BAD_CAST "LiczbaPozycjiGr", BAD_CAST total.constData());
    return doc;
}

// The sample with `count` goods items, written to `path`; false when it could not be.
inline bool WriteLargeMessage(const QString& samplePath, int count, const QString& path)
{
    const DocPtr doc = MakeLargeMessage(samplePath, count);
    return doc && xmlSaveFormatFileEnc(QFile::encodeName(path).constData(), doc.get(), "UTF-8", 0) >= 0;
}

// Sets an attribute on every element the XPath selects ("ecs" is the message's
// namespace); returns how many there were.
inline int SetAttribute(xmlDoc* doc, const char* xpath, const char* name, const char* value)
{
    xmlXPathContext* context = xmlXPathNewContext(doc);
    xmlNode* root = xmlDocGetRootElement(doc);
    if (root->ns)
        xmlXPathRegisterNs(context, BAD_CAST "ecs", root->ns->href);
    xmlXPathObject* found = xmlXPathEvalExpression(BAD_CAST xpath, context);
    int count = 0;
    if (found && found->nodesetval) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlSetProp(found->nodesetval->nodeTab[i], BAD_CAST name, BAD_CAST value);
            ++count;
        }
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return count;
}

struct StylesheetFree {
    void operator()(xsltStylesheet* style) const { xsltFreeStylesheet(style); }
};
using StylesheetPtr = std::unique_ptr<xsltStylesheet, StylesheetFree>;

inline StylesheetPtr LoadStylesheet(const QString& path)
{
    InitXml();
    xmlDoc* doc = xmlReadFile(path.toUtf8().constData(), nullptr, XML_PARSE_NONET);
    if (!doc)
        return nullptr;
    xsltStylesheet* style = xsltParseStylesheetDoc(doc);   // owns doc from here on
    if (!style)
        xmlFreeDoc(doc);
    return StylesheetPtr(style);
}

// The page the stylesheet makes of the document, as the bytes xsltproc would write.
inline QByteArray Transform(xsltStylesheet* style, xmlDoc* data)
{
    xmlDoc* result = xsltApplyStylesheet(style, data, nullptr);
    if (!result)
        return QByteArray();
    xmlChar* bytes = nullptr;
    int length = 0;
    xsltSaveResultToString(&bytes, &length, result, style);
    QByteArray page(reinterpret_cast<const char*>(bytes), length);
    xmlFree(bytes);
    xmlFreeDoc(result);
    return page;
}

// A label or value span of the page, in document order.
struct Token {
    QString Class;   // Tytul, OpisWart, Wartosc, WartoscDuza, WartoscStara or Komentarz
    QString Text;    // whitespace collapsed
    bool InHeader;   // inside a table header cell
    bool IsLabel() const { return Class == QLatin1String("OpisWart"); }
};

inline void GatherText(xmlNode* node, QByteArray& text)
{
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) {
            text += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ELEMENT_NODE) {
            // Line breaks and blocks part words as they do on the screen.
            const bool apart = xmlStrEqual(child->name, BAD_CAST "br") || xmlStrEqual(child->name, BAD_CAST "div");
            if (apart)
                text += ' ';
            GatherText(child, text);
            if (apart)
                text += ' ';
        }
    }
}

// The text of a node as a reader sees it, whitespace collapsed.
inline QString NodeText(xmlNode* node)
{
    if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE) {
        xmlChar* text = xmlNodeGetContent(node);
        QString result = QString::fromUtf8(reinterpret_cast<const char*>(text)).simplified();
        xmlFree(text);
        return result;
    }
    QByteArray text;
    GatherText(node, text);
    return QString::fromUtf8(text).simplified();
}

struct HtmlPage {
    DocPtr Doc;
    std::vector<Token> Tokens;

    // Collapsed texts of the nodes an XPath selects.
    QStringList Texts(const char* xpath) const
    {
        QStringList texts;
        xmlXPathContext* context = xmlXPathNewContext(Doc.get());
        xmlXPathObject* found = xmlXPathEvalExpression(BAD_CAST xpath, context);
        for (int i = 0; found && found->nodesetval && i < found->nodesetval->nodeNr; ++i)
            texts.append(NodeText(found->nodesetval->nodeTab[i]));
        xmlXPathFreeObject(found);
        xmlXPathFreeContext(context);
        return texts;
    }

    // The labels outside the table headers, in page order.
    QStringList Labels() const
    {
        QStringList labels;
        for (const Token& token : Tokens)
            if (token.IsLabel() && !token.InHeader)
                labels.append(token.Text);
        return labels;
    }

    // The first value after the first label with this text (empty when none).
    QString ValueAfter(const QString& label) const
    {
        for (std::size_t i = 0; i < Tokens.size(); ++i) {
            if (!Tokens[i].IsLabel() || Tokens[i].Text != label)
                continue;
            for (std::size_t j = i + 1; j < Tokens.size(); ++j)
                if (!Tokens[j].IsLabel())
                    return Tokens[j].Text;
            return QString();
        }
        return QString();
    }

    bool HasValue(const QString& text) const
    {
        for (const Token& token : Tokens)
            if (!token.IsLabel() && token.Text == text)
                return true;
        return false;
    }
};

inline HtmlPage ParsePage(const QByteArray& html)
{
    InitXml();
    HtmlPage page;
    page.Doc.reset(htmlReadMemory(html.constData(), html.size(), "page.html", "UTF-8",
                                  HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
    if (!page.Doc)
        return page;
    const QStringList kinds = {QStringLiteral("Tytul"), QStringLiteral("OpisWart"),
                               QStringLiteral("Wartosc"), QStringLiteral("WartoscDuza"),
                               QStringLiteral("WartoscStara"), QStringLiteral("Komentarz")};
    xmlXPathContext* context = xmlXPathNewContext(page.Doc.get());
    xmlXPathObject* spans = xmlXPathEvalExpression(BAD_CAST "//span[@class]", context);
    for (int i = 0; spans && spans->nodesetval && i < spans->nodesetval->nodeNr; ++i) {
        xmlNode* span = spans->nodesetval->nodeTab[i];
        xmlChar* cls = xmlGetProp(span, BAD_CAST "class");
        const QStringList classes =
            QString::fromUtf8(reinterpret_cast<const char*>(cls)).split(u' ', Qt::SkipEmptyParts);
        xmlFree(cls);
        QString kind;
        for (const QString& c : classes)
            if (kinds.contains(c))
                kind = c;
        if (kind.isEmpty())
            continue;
        bool inHeader = false;
        for (xmlNode* up = span->parent; up; up = up->parent)
            if (up->type == XML_ELEMENT_NODE && xmlStrEqual(up->name, BAD_CAST "th"))
                inHeader = true;
        page.Tokens.push_back({kind, NodeText(span), inHeader});
    }
    xmlXPathFreeObject(spans);
    xmlXPathFreeContext(context);
    return page;
}

} // namespace ecstest
