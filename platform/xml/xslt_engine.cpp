// XSLT 1.0 templates and processors of the engine, over libxslt.
#include "platform/xml/xml_engine.h"

#include "platform/xml/xml_guards.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>


using xmlguards::EngineScope;
using xmlguards::EnsureEngine;

struct TXSLTemplate::Compiled {
    explicit Compiled(xsltStylesheetPtr style) : Style(style) {}
    ~Compiled() { xsltFreeStylesheet(Style); }
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    xsltStylesheetPtr Style;
};

namespace {

const QString XsltSource = QStringLiteral("libxslt");

[[noreturn]] void FailXslt(const QString& message)
{
    throw EOleException(message, XML_E_FAIL, XsltSource);
}

// A stylesheet reads no file, writes no file, makes no folder and opens no connection.
xsltSecurityPrefsPtr ForbiddingPrefs()
{
    static xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
        for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                          XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(p, option, xsltSecurityForbid);
        return p;
    }();
    return prefs;
}

// The serialiser's output buffer hands its bytes on in small pieces, straight to the end
// of the result or to the writer; at -1 it stops and the buffer keeps the error.
int AppendToResult(void* context, const char* bytes, int length)
{
    return xmlguards::Guarded([&] { static_cast<QByteArray*>(context)->append(bytes, length); }) ? length : -1;
}

int HandToWriter(void* context, const char* bytes, int length)
{
    bool taken = false;
    xmlguards::Guarded([&] { taken = (*static_cast<const TXSLProcessor::TOutputWriter*>(context))(bytes, length); });
    return taken ? length : -1;
}

// The result document as the stylesheet's xsl:output asks for it, handed to the writer or
// else written into `output`, as the library would write it to a file: without a
// whole-page buffer of its own that grows, is copied out and then copied once more.
bool SaveResult(xmlDocPtr result, xsltStylesheetPtr style, const TXSLProcessor::TOutputWriter& writer,
                QByteArray& output)
{
    output.clear();
    if (!result->children)
        return true;
    const xmlChar* encoding = nullptr;
    XSLT_GET_IMPORT_PTR(encoding, style, encoding)
    xmlCharEncodingHandlerPtr encoder = nullptr;
    if (encoding) {
        encoder = xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding));
        if (encoder && xmlStrEqual(reinterpret_cast<const xmlChar*>(encoder->name), BAD_CAST "UTF-8"))
            encoder = nullptr;
    }
    xmlOutputBufferPtr buffer =
        writer ? xmlOutputBufferCreateIO(HandToWriter, nullptr, const_cast<TXSLProcessor::TOutputWriter*>(&writer), encoder)
               : xmlOutputBufferCreateIO(AppendToResult, nullptr, &output, encoder);
    if (!buffer) {
        if (encoder)
            xmlCharEncCloseFunc(encoder);
        return false;
    }
    const int written = xsltSaveResultTo(buffer, result, style);
    const bool failed = written < 0 || buffer->error != 0;
    const int closed = xmlOutputBufferClose(buffer);
    return !failed && closed >= 0;
}

} // namespace

TXSLTemplate::TXSLTemplate() = default;
TXSLTemplate::~TXSLTemplate() = default;

void TXSLTemplate::putStylesheet(const IXMLDOMDocument2& stylesheet)
{
    EnsureEngine();
    xmlDocPtr source = stylesheet ? stylesheet->FDoc->Doc : nullptr;
    if (!source || !xmlDocGetRootElement(source))
        FailXslt(QStringLiteral("Dokument szablonu XSL jest pusty"));
    QString errors;
    EngineScope scope(&errors);
    // The compiled stylesheet owns the tree it is made of; the caller keeps its own.
    // The copy is parsed from the serialised tree rather than copied node by node, so
    // that its names come from a dictionary as a parsed document's do: the compiled
    // stylesheet compares names by pointer and runs markedly faster so.
    xmlChar* text = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(source, &text, &length, "UTF-8");
    xmlDocPtr copy = text ? xmlReadMemory(reinterpret_cast<const char*>(text), length,
                                          reinterpret_cast<const char*>(source->URL), "UTF-8", XML_PARSE_NONET)
                          : nullptr;
    xmlFree(text);
    if (!copy && !scope.OutOfMemory())
        copy = xmlCopyDoc(source, 1);
    if (!copy)
        throw EOutOfMemory(xmlguards::OutOfMemoryText());
    xsltStylesheetPtr style = xsltParseStylesheetDoc(copy);
    if (scope.OutOfMemory()) {
        if (style)
            xsltFreeStylesheet(style);
        else
            xmlFreeDoc(copy);
        scope.RaiseIfOutOfMemory();
    }
    if (!style) {
        xmlFreeDoc(copy);
        FailXslt(xmlguards::Tidy(errors, QStringLiteral("Szablon XSL jest nieprawidłowy")));
    }
    if (style->errors > 0) {
        xsltFreeStylesheet(style);
        FailXslt(xmlguards::Tidy(errors, QStringLiteral("Szablon XSL jest nieprawidłowy")));
    }
    FCompiled = std::make_shared<Compiled>(style);
}

IXSLProcessor TXSLTemplate::createProcessor() const
{
    if (!FCompiled)
        FailXslt(QStringLiteral("Nie podano szablonu XSL"));
    return IXSLProcessor(new TXSLProcessor(FCompiled));
}

TXSLProcessor::TXSLProcessor(std::shared_ptr<TXSLTemplate::Compiled> compiled) : FCompiled(std::move(compiled)) {}
TXSLProcessor::~TXSLProcessor() = default;

bool TXSLProcessor::transform()
{
    EnsureEngine();
    FOutput.clear();
    xmlDocPtr input = FInput ? FInput->FDoc->Doc : nullptr;
    if (!input || !xmlDocGetRootElement(input))
        FailXslt(QStringLiteral("Dokument do przekształcenia jest pusty"));
    QString errors;
    EngineScope scope(&errors);
    xsltStylesheetPtr style = FCompiled->Style;
    xsltTransformContextPtr ctxt = xsltNewTransformContext(style, input);
    if (!ctxt)
        throw EOutOfMemory(xmlguards::OutOfMemoryText());
    xsltSetCtxtSecurityPrefs(ForbiddingPrefs(), ctxt);
    xsltSetTransformErrorFunc(ctxt, &errors, xmlguards::CollectFormatted);
    xmlDocPtr result = xsltApplyStylesheetUser(style, input, nullptr, nullptr, nullptr, ctxt);
    const bool failed = !result || ctxt->state == XSLT_STATE_ERROR || ctxt->state == XSLT_STATE_STOPPED;
    xsltFreeTransformContext(ctxt);
    if (scope.OutOfMemory()) {
        xmlFreeDoc(result);
        scope.RaiseIfOutOfMemory();
    }
    if (failed) {
        xmlFreeDoc(result);
        FailXslt(xmlguards::Tidy(errors, QStringLiteral("Transformacja XSL nie powiodła się")));
    }
    const bool saved = SaveResult(result, style, FWriter, FOutput);
    xmlFreeDoc(result);
    if (scope.OutOfMemory()) {
        FOutput.clear();
        scope.RaiseIfOutOfMemory();
    }
    if (!saved) {
        FOutput.clear();
        FailXslt(QStringLiteral("Nie udało się zapisać wyniku transformacji XSL"));
    }
    return true;
}
