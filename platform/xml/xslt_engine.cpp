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

#include <atomic>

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

// The engine's objects of a transform, each owned from the moment the engine hands it over.
struct StylesheetFree {
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct TransformFree {
    void operator()(xsltTransformContextPtr ctxt) const { xsltFreeTransformContext(ctxt); }
};
using OwnedStylesheet = std::unique_ptr<xsltStylesheet, StylesheetFree>;
using OwnedTransform = std::unique_ptr<xsltTransformContext, TransformFree>;

// The transform that memory running out stops, for as long as it exists.
class RunningTransform {
public:
    RunningTransform(EngineScope& scope, xsltTransformContextPtr ctxt) : FScope(scope) { FScope.Runs(ctxt); }
    ~RunningTransform() { FScope.Runs(nullptr); }
    RunningTransform(const RunningTransform&) = delete;
    RunningTransform& operator=(const RunningTransform&) = delete;

private:
    EngineScope& FScope;
};

// A stylesheet reads no file, writes no file, makes no folder and opens no connection.
// Made once and kept for every transform; when it cannot be made, no transform runs
// (without it every lock would be open), and the next one tries again.
std::atomic<xsltSecurityPrefsPtr> forbiddingPrefs {nullptr};

xsltSecurityPrefsPtr ForbiddingPrefs()
{
    if (xsltSecurityPrefsPtr kept = forbiddingPrefs.load(std::memory_order_acquire))
        return kept;
    xsltSecurityPrefsPtr made = xsltNewSecurityPrefs();
    if (!made)
        RaiseOutOfMemory();
    for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(made, option, xsltSecurityForbid);
    xsltSecurityPrefsPtr none = nullptr;
    if (forbiddingPrefs.compare_exchange_strong(none, made, std::memory_order_acq_rel))
        return made;
    xsltFreeSecurityPrefs(made);
    return none;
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
    RaisingOutOfMemory([&] { FCompiled = Compile(source); });
}

std::shared_ptr<TXSLTemplate::Compiled> TXSLTemplate::Compile(xmlDocPtr source)
{
    QString errors;
    EngineScope scope(&errors);
    // The compiled stylesheet owns the tree it is made of; the caller keeps its own.
    // The copy is parsed from the serialised tree rather than copied node by node, so
    // that its names come from a dictionary as a parsed document's do: the compiled
    // stylesheet compares names by pointer and runs markedly faster so. The serialised
    // tree declares its encoding (UTF-8) itself.
    XmlDocPtr copy;
    {
        xmlChar* dumped = nullptr;
        int length = 0;
        xmlDocDumpMemoryEnc(source, &dumped, &length, "UTF-8");
        const XmlText text(dumped);
        if (text && !scope.OutOfMemory())
            copy.reset(xmlReadMemory(reinterpret_cast<const char*>(text.get()), length,
                                     reinterpret_cast<const char*>(source->URL), nullptr, XML_PARSE_NONET));
    }
    if (!copy && !scope.OutOfMemory())
        copy.reset(xmlCopyDoc(source, 1));
    if (!copy)
        RaiseOutOfMemory();
    // A stylesheet that compiles takes the tree with it.
    OwnedStylesheet style(xsltParseStylesheetDoc(copy.get()));
    if (style)
        static_cast<void>(copy.release());
    scope.RaiseIfOutOfMemory();
    if (!style || style->errors > 0)
        FailXslt(xmlguards::Tidy(errors, QStringLiteral("Szablon XSL jest nieprawidłowy")));
    auto compiled = std::make_shared<Compiled>(style.get());
    static_cast<void>(style.release());
    return compiled;
}

IXSLProcessor TXSLTemplate::createProcessor() const
{
    if (!FCompiled)
        FailXslt(QStringLiteral("Nie podano szablonu XSL"));
    return RaisingOutOfMemory([&] { return IXSLProcessor(new TXSLProcessor(FCompiled)); });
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
    try {
        return RaisingOutOfMemory([&] { return Transform(input); });
    } catch (...) {
        FOutput.clear();
        throw;
    }
}

bool TXSLProcessor::Transform(xmlDocPtr input)
{
    QString errors;
    EngineScope scope(&errors);
    xsltStylesheetPtr style = FCompiled->Style;
    XmlDocPtr result;
    {
        const OwnedTransform ctxt(xsltNewTransformContext(style, input));
        if (!ctxt || scope.OutOfMemory())
            RaiseOutOfMemory();
        xsltSetCtxtSecurityPrefs(ForbiddingPrefs(), ctxt.get());
        xsltSetTransformErrorFunc(ctxt.get(), &errors, xmlguards::CollectFormatted);
        const RunningTransform running(scope, ctxt.get());
        result.reset(xsltApplyStylesheetUser(style, input, nullptr, nullptr, nullptr, ctxt.get()));
        if (!result || ctxt->state == XSLT_STATE_ERROR || ctxt->state == XSLT_STATE_STOPPED)
            result.reset();
    }
    scope.RaiseIfOutOfMemory();
    if (!result)
        FailXslt(xmlguards::Tidy(errors, QStringLiteral("Transformacja XSL nie powiodła się")));
    const bool saved = SaveResult(result.get(), style, FWriter, FOutput);
    result.reset();
    scope.RaiseIfOutOfMemory();
    if (!saved)
        FailXslt(QStringLiteral("Nie udało się zapisać wyniku transformacji XSL"));
    return true;
}
