#include "platform/xml/xml_engine.h"

#include "platform/os/files.h"
#include "platform/xml/attribute_count.h"
#include "platform/xml/xml_guards.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <mutex>

using xmlguards::EngineScope;
using xmlguards::EnsureEngine;

namespace {

const QString Source = QStringLiteral("libxml2");

// Every text of this room may reach the user in a Polish box, so all are Polish; the
// library's own parse messages keep its words.

// Where in the document a load stopped, after the reason.
QString Where(int line, int linePos)
{
    return QStringLiteral(" (wiersz %1, kolumna %2)").arg(line).arg(linePos);
}

[[noreturn]] void Fail(const QString& message)
{
    throw EOleException(message, XML_E_FAIL, Source);
}

const xmlChar* X(const QByteArray& utf8)
{
    return reinterpret_cast<const xmlChar*>(utf8.constData());
}

QString Q(const xmlChar* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// The engine's objects, each owned from the moment the engine hands it over, so that
// nothing is lost when a C++ allocation after it throws.
struct XmlBufferFree {
    void operator()(xmlBufferPtr buffer) const { xmlBufferFree(buffer); }
};
using XmlBuffer = std::unique_ptr<xmlBuffer, XmlBufferFree>;
struct XmlParserFree {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using XmlParser = std::unique_ptr<xmlParserCtxt, XmlParserFree>;

// A text the engine makes of a node; EOutOfMemory when it could not make it whole.
template <class Make>
QString NodeText(Make&& make)
{
    return RaisingOutOfMemory([&] {
        EngineScope scope(nullptr);
        const XmlText text(make());
        scope.RaiseIfOutOfMemory();
        return Q(text.get());
    });
}

std::shared_ptr<XmlDocState> EmptyDocument()
{
    EnsureEngine();
    XmlDocPtr doc;
    {
        EngineScope scope(nullptr);
        doc.reset(xmlNewDoc(BAD_CAST "1.0"));
        if (scope.OutOfMemory())
            doc.reset();
    }
    if (!doc)
        RaiseOutOfMemory();
    return RaisingOutOfMemory([&] { return std::make_shared<XmlDocState>(std::move(doc)); });
}

QString QualifiedName(const xmlChar* name, xmlNsPtr ns)
{
    if (ns && ns->prefix)
        return Q(ns->prefix) + u':' + Q(name);
    return Q(name);
}

xmlAttrPtr FindAttribute(xmlNodePtr node, const QString& name)
{
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next)
        if (QualifiedName(attr->name, attr->ns) == name)
            return attr;
    return nullptr;
}

void CheckName(const QString& name)
{
    if (name.isEmpty() || xmlValidateQName(X(name.toUtf8()), 0) != 0)
        Fail(QStringLiteral("Nieprawidłowa nazwa: „%1”").arg(name));
}

// The first error that stops a load, with where it happened, and the declaration
// handlers of the library that the guards below stand in front of.
struct FirstError {
    bool Seen = false;
    XmlParseError Error;
    attributeDeclSAXFunc AttributeDecl = nullptr;
};

FirstError* FirstErrorOf(void* userData)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    return ctxt ? static_cast<FirstError*>(ctxt->_private) : nullptr;
}

// Ends the load at once with the reason, where the parser stands; a reason that could
// not be made (memory ran out) ends it all the same.
template <class MakeReason>
void Refuse(void* userData, MakeReason&& reason)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    FirstError* first = FirstErrorOf(userData);
    if (!first || !ctxt)
        return;
    if (!first->Seen && xmlguards::Guarded([&] { first->Error.Reason = reason(); })) {
        first->Seen = true;
        first->Error.ErrorCode = XML_E_FAIL;
        first->Error.Line = ctxt->input ? ctxt->input->line : 0;
        first->Error.LinePos = ctxt->input ? ctxt->input->col : 0;
    }
    xmlStopParser(ctxt);
}

// An entity's text is copied wherever it is referred to, and a transform copies it
// again at every use: a small document can grow without bound. No message declares
// one, so any declaration ends the load - cheaper and safer than a bounded expansion.
void RefuseEntityDecl(void* userData, const xmlChar* name, int type, const xmlChar*, const xmlChar*, xmlChar*)
{
    const bool parameter = type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY;
    Refuse(userData, [&] {
        return QStringLiteral("Deklaracje encji są niedozwolone (encja „%1%2”)")
            .arg(parameter ? QStringLiteral("%") : QString(), Q(name));
    });
}

void RefuseUnparsedEntityDecl(void* userData, const xmlChar* name, const xmlChar*, const xmlChar*, const xmlChar*)
{
    Refuse(userData, [&] { return QStringLiteral("Deklaracje encji są niedozwolone (encja „%1”)").arg(Q(name)); });
}

// The library puts a declared default among the attributes of every element of that
// name before its duplicate check, which takes time by the square of their number; a
// default can also bind a namespace behind the document's back. No message declares one.
void GuardAttributeDecl(void* userData, const xmlChar* element, const xmlChar* name, int type, int def,
                        const xmlChar* defaultValue, xmlEnumerationPtr tree)
{
    FirstError* first = FirstErrorOf(userData);
    if (defaultValue || !first || !first->AttributeDecl) {
        if (tree)
            xmlFreeEnumeration(tree);
        if (defaultValue)
            Refuse(userData, [&] {
                return QStringLiteral("Domyślne wartości atrybutów są niedozwolone (atrybut „%1” elementu „%2”)")
                    .arg(Q(name), Q(element));
            });
        return;
    }
    first->AttributeDecl(userData, element, name, type, def, defaultValue, tree);
}

void CollectParseError(void* userData, xmlErrorPtr error)
{
    if (error && error->code == XML_ERR_NO_MEMORY)
        xmlguards::NoteOutOfMemory();
    FirstError* first = FirstErrorOf(userData);
    if (!first || first->Seen || !error || error->level < XML_ERR_ERROR)
        return;
    first->Seen = true;
    first->Error.ErrorCode = error->code != 0 ? error->code : 1;
    first->Error.Line = error->line;
    first->Error.LinePos = error->int2;
    xmlguards::Guarded(
        [&] { first->Error.Reason = QString::fromUtf8(error->message ? error->message : "").trimmed(); });
}

// The parser's input: the document's bytes, read from the front. Once memory has run out
// the bytes stop coming, as from a file that cannot be read on: the parse fails anyway, and
// the parser ends there rather than build the rest of the tree on the engine's reserve.
struct ByteReader {
    const char* Next;
    qsizetype Left;
    const EngineScope* Scope;
};

int ReadBytes(void* context, char* buffer, int length)
{
    auto* reader = static_cast<ByteReader*>(context);
    if (reader->Scope->OutOfMemory())
        return -1;
    const int n = int(std::min<qsizetype>(reader->Left, length));
    std::memcpy(buffer, reader->Next, size_t(n));
    reader->Next += n;
    reader->Left -= n;
    return n;
}

// Serialises the whole document (nullptr encoding: its own). Its callers raise
// std::bad_alloc on the way as EOutOfMemory.
QByteArray Serialise(xmlDocPtr doc, const char* encoding, int options)
{
    QString errors;
    EngineScope scope(&errors);
    const XmlBuffer buffer(xmlBufferCreate());
    if (!buffer)
        RaiseOutOfMemory();
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), encoding, options);
    if (!save) {
        scope.RaiseIfOutOfMemory();
        Fail(QStringLiteral("Nieobsługiwane kodowanie: %1").arg(QString::fromLatin1(encoding ? encoding : "")));
    }
    const long written = xmlSaveDoc(save, doc);
    xmlSaveClose(save);
    scope.RaiseIfOutOfMemory();
    if (written < 0)
        Fail(QStringLiteral("Nie można zapisać dokumentu w kodowaniu %1")
                 .arg(QString::fromLatin1(encoding ? encoding : "UTF-8")));
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

} // namespace

// --- nodes ---------------------------------------------------------------------------

IXMLDOMNode::IXMLDOMNode() = default;
IXMLDOMNode::~IXMLDOMNode() = default;
IXMLDOMNode::IXMLDOMNode(const IXMLDOMNode&) = default;
IXMLDOMNode& IXMLDOMNode::operator=(const IXMLDOMNode&) = default;
IXMLDOMNode::IXMLDOMNode(std::shared_ptr<XmlDocState> doc, void* node) : FDoc(std::move(doc)), FNode(node) {}

QString IXMLDOMNode::nodeName() const
{
    auto* node = static_cast<xmlNodePtr>(FNode);
    if (!node)
        return QString();
    if (node->type == XML_DOCUMENT_NODE)
        return QStringLiteral("#document");
    return QualifiedName(node->name, node->ns);
}

QString IXMLDOMNode::text() const
{
    auto* node = static_cast<xmlNodePtr>(FNode);
    return node ? NodeText([node] { return xmlNodeGetContent(node); }) : QString();
}

bool IXMLDOMNode::getAttribute(const QString& name, QString& value) const
{
    value.clear();
    auto* node = static_cast<xmlNodePtr>(FNode);
    if (!node || node->type != XML_ELEMENT_NODE)
        return false;
    xmlAttrPtr attr = FindAttribute(node, name);
    if (!attr)
        return false;
    value = NodeText([attr] { return xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr)); });
    return true;
}

void IXMLDOMNode::setAttribute(const QString& name, const QString& value)
{
    auto* node = static_cast<xmlNodePtr>(FNode);
    if (!node || node->type != XML_ELEMENT_NODE)
        Fail(QStringLiteral("Atrybuty mogą mieć tylko elementy"));
    RaisingOutOfMemory([&] {
        const QByteArray text = value.toUtf8();
        if (xmlAttrPtr attr = FindAttribute(node, name)) {
            // The value is text: xmlSetNsProp stores it as is, references and all.
            EngineScope scope(nullptr);
            xmlSetNsProp(node, attr->ns, attr->name, X(text));
            scope.RaiseIfOutOfMemory();
            return;
        }
        CheckName(name);
        const QByteArray qname = name.toUtf8();
        EngineScope scope(nullptr);
        if (!xmlSetProp(node, X(qname), X(text)))
            RaiseOutOfMemory();
        scope.RaiseIfOutOfMemory();
    });
}

IXMLDOMNode IXMLDOMNode::appendNewElement(const QString& name, const IXMLDOMNode& before)
{
    auto* parent = static_cast<xmlNodePtr>(FNode);
    if (!parent || (parent->type != XML_ELEMENT_NODE && parent->type != XML_DOCUMENT_NODE))
        Fail(QStringLiteral("Ten węzeł nie może mieć elementów podrzędnych"));
    CheckName(name);
    auto* next = static_cast<xmlNodePtr>(before.FNode);
    if (next && next->parent != parent)
        Fail(QStringLiteral("Węzeł, przed którym ma stanąć nowy element, nie należy do tego węzła"));
    if (parent->type == XML_DOCUMENT_NODE && xmlDocGetRootElement(parent->doc))
        Fail(QStringLiteral("Dokument XML może mieć tylko jeden element główny"));

    return RaisingOutOfMemory([&] {
        const QByteArray qname = name.toUtf8();
        const int colon = qname.indexOf(':');
        const QByteArray prefix = colon > 0 ? qname.left(colon) : QByteArray();
        const QByteArray unprefixed = colon > 0 ? qname.mid(colon + 1) : QByteArray();
        // The search may declare the xml namespace on the document.
        EngineScope scope(nullptr);
        xmlNsPtr ns = colon > 0 ? xmlSearchNs(parent->doc, parent, X(prefix)) : nullptr;
        xmlNodePtr element = xmlNewDocNode(parent->doc, ns, X(ns ? unprefixed : qname), nullptr);
        if (element && scope.OutOfMemory())
            xmlFreeNode(element);
        if (!element || scope.OutOfMemory())
            RaiseOutOfMemory();
        if (next)
            xmlAddPrevSibling(next, element);
        else
            xmlAddChild(parent, element);
        return IXMLDOMNode(FDoc, element);
    });
}

// --- documents -----------------------------------------------------------------------

TXMLDOMDocument::TXMLDOMDocument() : FDoc(EmptyDocument()) {}
TXMLDOMDocument::~TXMLDOMDocument() = default;

bool TXMLDOMDocument::load(const QString& fileName)
{
    return RaisingOutOfMemory([&] { return Load(fileName); });
}

bool TXMLDOMDocument::Load(const QString& fileName)
{
    // Read here rather than by the library: its file reader takes "-" for standard
    // input and inflates gzip on its own.
    const auto refuse = [&](const QString& reason) {
        FDoc = EmptyDocument();
        FParseError = XmlParseError();
        FParseError.ErrorCode = XML_E_FAIL;
        FParseError.Reason = reason;
        FParseError.Url = fileName;
        return false;
    };
    const TOsFileInfo info = OsFileInfo(fileName, true);
    if (!info.Exists)
        return refuse(QStringLiteral("Nie można otworzyć pliku: ") + OsErrorText(ENOENT));
    if (!info.IsFile)
        return refuse(QStringLiteral("Nie można otworzyć pliku: to nie jest zwykły plik"));
    // Opened here, so that the reason is the system's error number in the program's words.
    QFile file;
    if (!OsOpenForReading(fileName, file))
        return refuse(QStringLiteral("Nie można otworzyć pliku: ") + OsErrorText(OsLastError()));
    if (file.size() > INT_MAX)
        return refuse(QStringLiteral("Plik jest za duży (ponad 2 GB)"));
    return Parse(file.readAll(), QFileInfo(fileName).absoluteFilePath());
}

bool TXMLDOMDocument::loadXML(const QByteArray& bytes)
{
    return RaisingOutOfMemory([&] { return Parse(bytes, QString()); });
}

bool TXMLDOMDocument::Parse(const QByteArray& bytes, const QString& url)
{
    EnsureEngine();
    FParseError = XmlParseError();
    FParseError.Url = url;
    FDoc = EmptyDocument();
    if (bytes.size() > INT_MAX) {
        FParseError.ErrorCode = XML_E_FAIL;
        FParseError.Reason = QStringLiteral("Dokument jest za duży (ponad 2 GB)");
        return false;
    }

    // Before the library sees the bytes: its own check of an element's attributes takes
    // time by the square of their number.
    const xmlguards::AttributeCountRefusal crowded = xmlguards::CheckAttributeCounts(bytes);
    if (!crowded.Reason.isEmpty()) {
        FParseError.ErrorCode = XML_E_FAIL;
        FParseError.Line = crowded.Line;
        FParseError.LinePos = crowded.LinePos;
        FParseError.Reason = crowded.Reason + Where(crowded.Line, crowded.LinePos);
        return false;
    }

    const QByteArray urlBytes = url.toUtf8();
    QString errors;
    FirstError first;
    EngineScope scope(&errors);
    XmlParser ctxt(xmlNewParserCtxt());
    if (!ctxt || scope.OutOfMemory())
        RaiseOutOfMemory();
    ctxt->_private = &first;
    ctxt->sax->serror = CollectParseError;
    first.AttributeDecl = ctxt->sax->attributeDecl;
    ctxt->sax->entityDecl = RefuseEntityDecl;
    ctxt->sax->unparsedEntityDecl = RefuseUnparsedEntityDecl;
    ctxt->sax->attributeDecl = GuardAttributeDecl;
    // No entity declarations or attribute defaults (above), no entity substitution, no
    // DTD loading or validation, no network, no XInclude, and the library's size limits
    // kept (no XML_PARSE_HUGE).
    // The bytes are handed over piece by piece, as from a file: a parse from memory would
    // first copy them whole into the library's own buffer.
    ByteReader reader{bytes.constData(), bytes.size(), &scope};
    XmlDocPtr doc(xmlCtxtReadIO(ctxt.get(), ReadBytes, nullptr, &reader,
                                url.isEmpty() ? nullptr : urlBytes.constData(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES));
    const bool wellFormed = doc && ctxt->wellFormed && ctxt->nsWellFormed && !first.Seen;
    ctxt.reset();
    if (scope.OutOfMemory()) {
        doc.reset();
        scope.RaiseIfOutOfMemory();
    }

    if (!wellFormed || !xmlDocGetRootElement(doc.get())) {
        doc.reset();
        if (first.Seen) {
            FParseError.ErrorCode = first.Error.ErrorCode;
            FParseError.Line = first.Error.Line;
            FParseError.LinePos = first.Error.LinePos;
            FParseError.Reason = first.Error.Reason + Where(first.Error.Line, first.Error.LinePos);
        } else {
            FParseError.ErrorCode = XML_E_FAIL;
            FParseError.Reason = xmlguards::Tidy(errors, QStringLiteral("Dokument jest pusty"));
        }
        return false;
    }
    FDoc = std::make_shared<XmlDocState>(std::move(doc));
    return true;
}

QString TXMLDOMDocument::xml() const
{
    EnsureEngine();
    return RaisingOutOfMemory([&] { return QString::fromUtf8(Serialise(FDoc->Doc, "UTF-8", XML_SAVE_NO_DECL)); });
}

void TXMLDOMDocument::save(const QString& fileName) const
{
    EnsureEngine();
    RaisingOutOfMemory([&] {
        const QByteArray bytes = Serialise(FDoc->Doc, reinterpret_cast<const char*>(FDoc->Doc->encoding), 0);
        SaveWholeFile(fileName, bytes);
    });
}

void SaveWholeFile(const QString& fileName, const QByteArray& bytes)
{
    // A file the user may not write stays as it is, though its folder would let a new
    // one be renamed over it.
    const QFileInfo target(fileName);
    if (target.exists() && !target.isDir() && !target.isWritable())
        Fail(OsErrorText(EACCES));
    // The file service checks every write and says why one failed: a write cut short
    // on a nearly full disk left Qt's save file with "Unknown error".
    if (!OsSaveFile(fileName, bytes))
        Fail(OsErrorText(OsLastError()));
}

QByteArray TXMLDOMDocument::saveIndented(bool byteOrderMark, bool xmlDeclaration, const QString& encoding) const
{
    EnsureEngine();
    return RaisingOutOfMemory([&] { return SaveIndented(byteOrderMark, xmlDeclaration, encoding); });
}

QByteArray TXMLDOMDocument::SaveIndented(bool byteOrderMark, bool xmlDeclaration, const QString& encoding) const
{
    const QByteArray name = encoding.toLatin1();
    QByteArray body = Serialise(FDoc->Doc, name.constData(), XML_SAVE_FORMAT | XML_SAVE_NO_DECL);

    const QString upper = encoding.toUpper();
    const bool utf8 = upper == QLatin1String("UTF-8") || upper == QLatin1String("UTF8");
    const bool utf16be = upper == QLatin1String("UTF-16BE");
    const bool utf16 = utf16be || upper == QLatin1String("UTF-16") || upper == QLatin1String("UTF-16LE");
    const QByteArray bomUtf8("\xEF\xBB\xBF", 3), bomLe("\xFF\xFE", 2), bomBe("\xFE\xFF", 2);
    for (const QByteArray& bom : {bomUtf8, bomLe, bomBe})
        if (body.startsWith(bom)) {
            body.remove(0, bom.size());
            break;
        }

    QByteArray result;
    if (byteOrderMark)
        result += utf8 ? bomUtf8 : utf16be ? bomBe : utf16 ? bomLe : QByteArray();
    if (xmlDeclaration) {
        const QByteArray declaration =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" standalone=\"yes\"?>\n").arg(encoding).toLatin1();
        for (char c : declaration) {
            if (utf16be)
                result += '\0';
            result += c;
            if (utf16 && !utf16be)
                result += '\0';
        }
    }
    return result + body;
}

IXMLDOMNode TXMLDOMDocument::documentNode() const
{
    return IXMLDOMNode(FDoc, FDoc->Doc);
}

IXMLDOMNode TXMLDOMDocument::documentElement() const
{
    xmlNodePtr root = xmlDocGetRootElement(FDoc->Doc);
    return root ? IXMLDOMNode(FDoc, root) : IXMLDOMNode();
}

// --- engine classes ------------------------------------------------------------------

IXMLDOMDocument2 TXmlEngine::CreateDocument() const
{
    return RaisingOutOfMemory([] { return std::make_shared<TXMLDOMDocument>(); });
}

IXSLTemplate TXmlEngine::CreateTemplate() const
{
    return RaisingOutOfMemory([] { return std::make_shared<TXSLTemplate>(); });
}

namespace {

std::mutex factoryMutex;
TXmlEngineFactory currentFactory;

} // namespace

std::shared_ptr<TXmlEngine> DefaultXmlEngineFactory(const QString& className)
{
    static const char* const known[] = {
        "Msxml2.FreeThreadedDOMDocument.4.0", "Msxml2.FreeThreadedDOMDocument.3.0",
        "Msxml2.DOMDocument.4.0",             "Msxml2.DOMDocument.3.0",
        "Msxml2.XSLTemplate.4.0",             "Msxml2.XSLTemplate.3.0",
        "MXXMLWriter",                        "SAXXMLReader",
    };
    for (const char* name : known)
        if (className.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return std::make_shared<TXmlEngine>(QString::fromLatin1(name));
    return nullptr;
}

std::shared_ptr<TXmlEngine> CreateXmlEngine(const QString& className)
{
    TXmlEngineFactory factory;
    {
        std::lock_guard<std::mutex> lock(factoryMutex);
        factory = currentFactory;
    }
    return factory ? factory(className) : DefaultXmlEngineFactory(className);
}

TXmlEngineFactory SetXmlEngineFactory(TXmlEngineFactory factory)
{
    std::lock_guard<std::mutex> lock(factoryMutex);
    TXmlEngineFactory previous = currentFactory ? currentFactory : TXmlEngineFactory(DefaultXmlEngineFactory);
    currentFactory = std::move(factory);
    return previous;
}
