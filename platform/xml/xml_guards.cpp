#include "platform/xml/xml_guards.h"

#include "platform/os/large_work_heap.h"

#include <QStringList>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

XmlDocState::~XmlDocState()
{
    xmlFreeDoc(Doc);
}

namespace xmlguards {
namespace {

thread_local int tlDepth = 0;
thread_local QString* tlErrors = nullptr;

std::mutex guardsMutex;
xmlExternalEntityLoader previousEntityLoader = nullptr;
xsltDocLoaderFunc previousDocLoader = nullptr;
xmlGenericErrorFunc previousXsltError = nullptr;
void* previousXsltErrorContext = nullptr;

xmlParserInputPtr RefusingEntityLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    if (tlDepth > 0) {
        if (tlErrors)
            *tlErrors += QStringLiteral("Odrzucono zasób zewnętrzny: %1\n").arg(QString::fromUtf8(url ? url : id ? id : ""));
        return nullptr;
    }
    return previousEntityLoader ? previousEntityLoader(url, id, ctxt) : nullptr;
}

xmlDocPtr RefusingDocLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* ctxt, xsltLoadType type)
{
    if (tlDepth > 0) {
        if (tlErrors)
            *tlErrors += QStringLiteral("Odrzucono dokument zewnętrzny: %1\n")
                             .arg(QString::fromUtf8(reinterpret_cast<const char*>(uri ? uri : BAD_CAST "")));
        return nullptr;
    }
    return previousDocLoader ? previousDocLoader(uri, dict, options, ctxt, type) : nullptr;
}

QByteArray FormatV(const char* msg, va_list args)
{
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, msg, args);
    return QByteArray(buffer);
}

void XsltGenericError(void* ctx, const char* msg, ...)
{
    va_list args;
    va_start(args, msg);
    const QByteArray text = FormatV(msg, args);
    va_end(args);
    if (tlErrors)
        *tlErrors += QString::fromUtf8(text);
    else if (previousXsltError)
        previousXsltError(previousXsltErrorContext, "%s", text.constData());
}

void StructuredError(void* data, xmlErrorPtr error)
{
    if (auto* errors = static_cast<QString*>(data); errors && error && error->message && error->level >= XML_ERR_ERROR)
        *errors += QString::fromUtf8(error->message);
}

} // namespace

void EnsureEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The libraries' blocks are the C library's, but for those of a large piece of work
        // on the thread that holds it; each goes back to where it came from.
        xmlMemSetup(largework::Release, largework::Allocate, largework::Reallocate, largework::Duplicate);
        xmlInitParser();
        xsltInit();
        previousXsltError = xsltGenericError;
        previousXsltErrorContext = xsltGenericErrorContext;
        xsltSetGenericErrorFunc(nullptr, XsltGenericError);
    });
    std::lock_guard<std::mutex> lock(guardsMutex);
    if (xmlGetExternalEntityLoader() != RefusingEntityLoader) {
        previousEntityLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(RefusingEntityLoader);
    }
    if (xsltDocDefaultLoader != RefusingDocLoader) {
        previousDocLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(RefusingDocLoader);
    }
}

EngineScope::EngineScope(QString* errors)
    : FPreviousErrors(tlErrors),
      FPreviousStructured(reinterpret_cast<void*>(xmlStructuredError)),
      FPreviousStructuredContext(xmlStructuredErrorContext)
{
    ++tlDepth;
    tlErrors = errors;
    xmlSetStructuredErrorFunc(errors, StructuredError);
}

EngineScope::~EngineScope()
{
    xmlSetStructuredErrorFunc(FPreviousStructuredContext, reinterpret_cast<xmlStructuredErrorFunc>(FPreviousStructured));
    tlErrors = FPreviousErrors;
    --tlDepth;
}

void CollectFormatted(void* errors, const char* msg, ...)
{
    va_list args;
    va_start(args, msg);
    const QByteArray text = FormatV(msg, args);
    va_end(args);
    if (errors)
        *static_cast<QString*>(errors) += QString::fromUtf8(text);
}

QString OutOfMemoryText()
{
    return QStringLiteral("Za mało pamięci");
}

QString Tidy(const QString& errors, const QString& fallback)
{
    QStringList lines;
    for (const QString& line : errors.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines.isEmpty() ? fallback : lines.join(u'\n');
}

} // namespace xmlguards
