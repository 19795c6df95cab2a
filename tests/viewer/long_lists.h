#pragma once
// The sample messages with one of their lists made long, for the tests and the speed
// program of the pages: a goods item with any number of documents, laid out as the
// schema orders them or not, and any element of the sample repeated in place.
#include "tests/viewer/ecs_messages.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <libxml/xmlsave.h>

namespace ecstest {

// How an item's documents stand among its other elements.
enum class DocumentLayout {
    Schema,        // the schema's order: up to 9 previous, up to 99 of the procedure, then required
    MixedKinds,    // the three kinds taking turns, nothing else between them
    OtherBetween,  // the three kinds taking turns, an additional information after every third
};

// The kind of document `index` (from 0) of `count` in the layout.
inline const char* DocumentKind(DocumentLayout layout, int index)
{
    static const char* const kinds[] = {"DokumentPoprzedni", "DokumentPoprzedniProcGosp", "DokumentWymagany"};
    if (layout == DocumentLayout::Schema)
        return kinds[index < 9 ? 0 : index < 108 ? 1 : 2];
    return kinds[(index * 2 + 1) % 3];
}

// The number a document of item `item` shows: "D<item>/<index + 1>".
inline QByteArray DocumentNumber(int item, int index)
{
    return "D" + QByteArray::number(item) + "/" + QByteArray::number(index + 1);
}

inline bool IsDocument(const xmlNode* node)
{
    return node->type == XML_ELEMENT_NODE &&
           (xmlStrEqual(node->name, BAD_CAST "DokumentPoprzedni") ||
            xmlStrEqual(node->name, BAD_CAST "DokumentPoprzedniProcGosp") ||
            xmlStrEqual(node->name, BAD_CAST "DokumentWymagany"));
}

// The goods items of the message, in order.
inline std::vector<xmlNode*> GoodsItems(xmlDoc* doc)
{
    std::vector<xmlNode*> items;
    xmlNode* body = FirstElementChild(xmlDocGetRootElement(doc));
    for (xmlNode* child = body ? body->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST "Towar"))
            items.push_back(child);
    return items;
}

// Item `item` (from 1) gets `count` documents in place of its own, where the schema puts
// them (before its additional information or, without any, its value).
inline bool SetDocuments(xmlDoc* doc, int item, int count, DocumentLayout layout)
{
    const std::vector<xmlNode*> items = GoodsItems(doc);
    if (item < 1 || item > int(items.size()))
        return false;
    xmlNode* towar = items[item - 1];
    xmlNode* before = nullptr;
    for (xmlNode* child = towar->children; child;) {
        xmlNode* next = child->next;
        if (IsDocument(child)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (!before && child->type == XML_ELEMENT_NODE &&
                   (xmlStrEqual(child->name, BAD_CAST "InformacjaDodatkowa") ||
                    xmlStrEqual(child->name, BAD_CAST "WartoscTowaru"))) {
            before = child;
        }
        child = next;
    }
    if (!before)
        return false;
    for (int i = 0; i < count; ++i) {
        xmlNode* document = xmlNewNode(towar->ns, BAD_CAST DocumentKind(layout, i));
        xmlSetProp(document, BAD_CAST "Kod", BAD_CAST("N" + QByteArray::number(100 + i % 900)).constData());
        xmlSetProp(document, BAD_CAST "Nr", BAD_CAST DocumentNumber(item, i).constData());
        xmlAddPrevSibling(before, document);
        if (layout == DocumentLayout::OtherBetween && i % 3 == 2) {
            xmlNode* other = xmlNewNode(towar->ns, BAD_CAST "InformacjaDodatkowa");
            xmlSetProp(other, BAD_CAST "Kod", BAD_CAST "10600");
            xmlSetProp(other, BAD_CAST "Tekst", BAD_CAST "między dokumentami");
            xmlAddPrevSibling(before, other);
        }
    }
    return true;
}

// The first element the XPath selects ("ecs" is the message's namespace) repeated in
// place, its copies right after it, until it stands `count` times; false when nothing
// matches.
inline bool RepeatElement(xmlDoc* doc, const char* xpath, int count)
{
    xmlXPathContext* context = xmlXPathNewContext(doc);
    xmlNode* root = xmlDocGetRootElement(doc);
    if (root->ns)
        xmlXPathRegisterNs(context, BAD_CAST "ecs", root->ns->href);
    xmlXPathObject* found = xmlXPathEvalExpression(BAD_CAST xpath, context);
    xmlNode* original = found && found->nodesetval && found->nodesetval->nodeNr > 0 ? found->nodesetval->nodeTab[0] : nullptr;
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    if (!original)
        return false;
    for (int i = 1; i < count; ++i)
        xmlAddNextSibling(original, xmlCopyNode(original, 1));
    return true;
}

// `count` consignors and as many consignees put before the first element of the first
// goods item, each with a tax number and a Polish name.
inline bool AddParties(xmlDoc* doc, int count)
{
    const std::vector<xmlNode*> items = GoodsItems(doc);
    xmlNode* first = items.empty() ? nullptr : FirstElementChild(items.front());
    if (!first)
        return false;
    for (const char* party : {"Nadawca", "Odbiorca"})
        for (int i = 0; i < count; ++i) {
            xmlNode* node = xmlNewNode(items.front()->ns, BAD_CAST party);
            xmlSetProp(node, BAD_CAST "TIN", BAD_CAST "PL5250001009");
            xmlSetProp(node, BAD_CAST "Nazwa", BAD_CAST "Spółdzielnia Ogrodnicza");
            xmlAddPrevSibling(first, node);
        }
    return true;
}

inline bool SaveMessage(xmlDoc* doc, const QString& path)
{
    return xmlSaveFormatFileEnc(QFile::encodeName(path).constData(), doc, "UTF-8", 0) >= 0;
}

} // namespace ecstest
