#pragma once
// The system's XML engine: DOM documents, parse errors and XSLT 1.0 templates, made
// by class name as the original took them from the system's class registry.
//
// Nothing here reads the network, loads an external DTD or entity, substitutes
// entities, follows an XInclude or lets a stylesheet touch a file: a document is the
// bytes it is given and nothing else. A document that declares an entity or an
// attribute default, or has an element with more than 10 000 attributes, does not load
// (parseError says why): each would cost far more than its size.
//
// Every call that runs out of memory raises EOutOfMemory ("Za mało pamięci") and makes no
// result, whatever else went wrong on the way; the next call works as before.
#include "platform/rtl/exceptions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// A failed engine call, with the engine's message (the original's COM errors).
class EOleSysError : public Exception {
public:
    EOleSysError(QString message, int32_t errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
    const char* ClassName() const override { return "EOleSysError"; }
    int32_t ErrorCode;
};

class EOleException : public EOleSysError {
public:
    EOleException(QString message, int32_t errorCode, QString source)
        : EOleSysError(std::move(message), errorCode), Source(std::move(source))
    {
    }
    const char* ClassName() const override { return "EOleException"; }
    QString Source;
};

// E_FAIL, the result code of an engine call that failed for its own reasons.
constexpr int32_t XML_E_FAIL = static_cast<int32_t>(0x80004005u);

// Why a document did not load. ErrorCode 0: it did.
struct XmlParseError {
    int32_t ErrorCode = 0;
    QString Reason;   // the engine's words, with the line and the position
    int32_t Line = 0;
    int32_t LinePos = 0;
    QString Url;
};

struct _xmlDoc;
struct XmlDocState;
class TXMLDOMDocument;
class TXSLTemplate;
class TXSLProcessor;
using IXMLDOMDocument2 = std::shared_ptr<TXMLDOMDocument>;
using IXSLTemplate = std::shared_ptr<TXSLTemplate>;
using IXSLProcessor = std::shared_ptr<TXSLProcessor>;

// A node of a document. The handle keeps its document alive, so a node never
// outlives the tree it points into; an empty handle is the nil node.
class IXMLDOMNode {
public:
    IXMLDOMNode();
    ~IXMLDOMNode();
    IXMLDOMNode(const IXMLDOMNode&);
    IXMLDOMNode& operator=(const IXMLDOMNode&);

    explicit operator bool() const { return FNode != nullptr; }
    friend bool operator==(const IXMLDOMNode& a, const IXMLDOMNode& b) { return a.FNode == b.FNode; }

    QString nodeName() const;
    QString text() const;
    // Attributes by qualified name; getAttribute is false when there is none.
    bool getAttribute(const QString& name, QString& value) const;
    void setAttribute(const QString& name, const QString& value);
    // A new element in this node's document: the last child of this node, or the
    // child before `before` when that is given.
    IXMLDOMNode appendNewElement(const QString& name, const IXMLDOMNode& before = IXMLDOMNode());

private:
    friend class TXMLDOMDocument;
    IXMLDOMNode(std::shared_ptr<XmlDocState> doc, void* node);
    std::shared_ptr<XmlDocState> FDoc;
    void* FNode = nullptr;
};

class TXMLDOMDocument {
public:
    TXMLDOMDocument();
    ~TXMLDOMDocument();
    TXMLDOMDocument(const TXMLDOMDocument&) = delete;
    TXMLDOMDocument& operator=(const TXMLDOMDocument&) = delete;

    // Never validates (there is no DTD to validate against); kept for callers.
    bool validateOnParse = false;

    // Reads the file and parses its bytes; false and parseError() when it does not load.
    bool load(const QString& fileName);
    bool loadXML(const QByteArray& bytes);
    const XmlParseError& parseError() const { return FParseError; }

    // The document as text, without an XML declaration.
    QString xml() const;
    // Writes the document in its declared encoding by SaveWholeFile.
    void save(const QString& fileName) const;
    // An indented copy in the given encoding (an unknown one raises EOleException).
    QByteArray saveIndented(bool byteOrderMark, bool xmlDeclaration, const QString& encoding) const;

    IXMLDOMNode documentNode() const;      // the document itself, as a parent
    IXMLDOMNode documentElement() const;   // nil when the document is empty

private:
    friend class TXSLTemplate;
    friend class TXSLProcessor;
    bool Load(const QString& fileName);
    bool Parse(const QByteArray& bytes, const QString& url);
    QByteArray SaveIndented(bool byteOrderMark, bool xmlDeclaration, const QString& encoding) const;
    std::shared_ptr<XmlDocState> FDoc;
    XmlParseError FParseError;
};

// A compiled stylesheet. putStylesheet raises EOleException when the engine cannot
// compile the document.
class TXSLTemplate {
public:
    TXSLTemplate();
    ~TXSLTemplate();
    void putStylesheet(const IXMLDOMDocument2& stylesheet);
    IXSLProcessor createProcessor() const;

private:
    friend class TXSLProcessor;
    struct Compiled;
    static std::shared_ptr<Compiled> Compile(_xmlDoc* source);
    std::shared_ptr<Compiled> FCompiled;
};

// One transform. transform() raises EOleException when the stylesheet fails on the
// input; output() holds the serialised result in the stylesheet's output encoding.
class TXSLProcessor {
public:
    ~TXSLProcessor();
    void putInput(const IXMLDOMDocument2& input) { FInput = input; }
    // Where transform() writes the result instead of output(): the bytes are handed on in
    // pieces of a few kilobytes as they are made, so a result of megabytes is never whole in
    // memory. The writer answers false to stop; transform() then fails. Empty: output().
    using TOutputWriter = std::function<bool(const char* bytes, qsizetype count)>;
    void putOutputWriter(TOutputWriter writer) { FWriter = std::move(writer); }
    bool transform();
    const QByteArray& output() const { return FOutput; }

private:
    friend class TXSLTemplate;
    explicit TXSLProcessor(std::shared_ptr<TXSLTemplate::Compiled> compiled);
    bool Transform(_xmlDoc* input);
    std::shared_ptr<TXSLTemplate::Compiled> FCompiled;
    IXMLDOMDocument2 FInput;
    QByteArray FOutput;
    TOutputWriter FWriter;
};

// Writes the bytes as the whole file through a new file renamed over it (the file
// service's save); raises EOleException with the system's reason when it fails (a full
// disk: "brak miejsca na dysku"), the old file then left as it was.
void SaveWholeFile(const QString& fileName, const QByteArray& bytes);

// --- engine classes ----------------------------------------------------------------

// What one class name of the engine gives. Every class of this engine can make
// documents and templates; the name only says which the caller asked for.
class TXmlEngine {
public:
    explicit TXmlEngine(QString className) : FClassName(std::move(className)) {}
    const QString& ClassName() const { return FClassName; }
    IXMLDOMDocument2 CreateDocument() const;
    IXSLTemplate CreateTemplate() const;

private:
    QString FClassName;
};

// Class name -> engine, or nothing when the engine has no such class. The default
// knows the document, template, writer and reader classes of versions 4.0 and 3.0;
// tests replace it to make a class missing.
using TXmlEngineFactory = std::function<std::shared_ptr<TXmlEngine>(const QString& className)>;
std::shared_ptr<TXmlEngine> DefaultXmlEngineFactory(const QString& className);
std::shared_ptr<TXmlEngine> CreateXmlEngine(const QString& className);
// Installs a factory (an empty one restores the default); returns the previous one.
TXmlEngineFactory SetXmlEngineFactory(TXmlEngineFactory factory);
