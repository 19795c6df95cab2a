/*
 * Sets up the process-wide state and the per-thread scope that every engine call runs under. A
 * once-only step installs the engine's memory functions, initialises libxml2 and libxslt, and
 * sends libxslt's generic errors to a function that appends them to the current scope's text. Each
 * EnsureEngine call then checks and puts back the loaders that refuse external entities and
 * documents while a scope is active on the thread; outside a scope they pass requests to the
 * loaders they replaced. EngineScope objects form a thread_local chain: each one sends libxml2's
 * structured errors into its QString and restores the previous handler when it ends. Running out
 * of memory, whether reported by the library or caught in a guarded callback, marks every scope in
 * the chain and stops their transforms.
 */
#include "platform/xml/xml_guards.h"

#include "platform/rtl/exceptions.h"
#include "platform/xml/engine_memory.h"

#include <QStringList>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

void XmlDocFree::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

void XmlTextFree::operator()(unsigned char* text) const
{
    xmlFree(text);
}

XmlDocState::~XmlDocState()
{
    xmlFreeDoc(Doc);
}

namespace xmlguards {
namespace {

// The running thread's innermost engine call; none outside the engine's calls.
thread_local EngineScope* tlScope = nullptr;

// Null outside any scope, so each callback then either forwards its text to the handler it
// replaced or drops it.
QString* CurrentErrors()
{
    return tlScope ? tlScope->Errors() : nullptr;
}

// Guards the check-then-swap in EnsureEngine: if two threads both recorded the refusing loader as
// the previous one, the fallback calls would call themselves forever.
std::mutex guardsMutex;
xmlExternalEntityLoader previousEntityLoader = nullptr;
xsltDocLoaderFunc previousDocLoader = nullptr;
xmlGenericErrorFunc previousXsltError = nullptr;
void* previousXsltErrorContext = nullptr;

xmlParserInputPtr RefusingEntityLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    // The URL is named if there is one, else the public id. Returning nullptr makes the parse fail
    // on that resource instead of reading it.
    if (tlScope) {
        if (QString* errors = CurrentErrors())
            Guarded([&] {
                *errors +=
                    QStringLiteral("Odrzucono zasób zewnętrzny: %1\n").arg(QString::fromUtf8(url ? url : id ? id : ""));
            });
        return nullptr;
    }
    return previousEntityLoader ? previousEntityLoader(url, id, ctxt) : nullptr;
}

xmlDocPtr RefusingDocLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* ctxt, xsltLoadType type)
{
    if (tlScope) {
        if (QString* errors = CurrentErrors())
            Guarded([&] {
                *errors += QStringLiteral("Odrzucono dokument zewnętrzny: %1\n")
                                 .arg(QString::fromUtf8(reinterpret_cast<const char*>(uri ? uri : BAD_CAST "")));
            });
        return nullptr;
    }
    return previousDocLoader ? previousDocLoader(uri, dict, options, ctxt, type) : nullptr;
}

// The text is made on the stack: only keeping it can need memory.
struct FormattedText {
    // vsnprintf cuts longer messages to fit and still ends them with a null byte, so a long
    // library message can never overrun the buffer.
    char Text[2048];
};

void FormatV(FormattedText& into, const char* msg, va_list args)
{
    std::vsnprintf(into.Text, sizeof into.Text, msg, args);
}

void XsltGenericError(void*, const char* msg, ...)
{
    FormattedText text;
    va_list args;
    va_start(args, msg);
    FormatV(text, msg, args);
    va_end(args);
    if (QString* errors = CurrentErrors())
        Guarded([&] { *errors += QString::fromUtf8(text.Text); });
    else if (previousXsltError)
        previousXsltError(previousXsltErrorContext, "%s", text.Text);
}

void StructuredError(void* data, xmlErrorPtr error)
{
    if (!error)
        return;
    // Only recorded, not appended: keeping the text could itself need the memory that has just run
    // out.
    if (error->code == XML_ERR_NO_MEMORY) {
        NoteOutOfMemory();
        return;
    }
    // data is the QString the scope registered; warnings fall below XML_ERR_ERROR and are dropped.
    if (auto* errors = static_cast<QString*>(data); errors && error->message && error->level >= XML_ERR_ERROR)
        Guarded([&] { *errors += QString::fromUtf8(error->message); });
}

} // namespace

void EnsureEngine()
{
    static std::once_flag once;
    // Runs once per process. The memory functions go in before either library initialises, and the
    // old generic error handler is saved before it is replaced, so that XsltGenericError can
    // forward to it.
    std::call_once(once, [] {
        InstallEngineMemory();
        xmlInitParser();
        xsltInit();
        previousXsltError = xsltGenericError;
        previousXsltErrorContext = xsltGenericErrorContext;
        xsltSetGenericErrorFunc(nullptr, XsltGenericError);
    });
    std::lock_guard<std::mutex> lock(guardsMutex);
    // Checked on every call rather than once, so a loader that other code installed later is
    // replaced again.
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
    : FErrors(errors),
      FPrevious(tlScope),
      FPreviousStructured(reinterpret_cast<void*>(xmlStructuredError)),
      FPreviousStructuredContext(xmlStructuredErrorContext)
{
    // Scopes are stack objects, so they nest last-in first-out; the saved handler and context are
    // restored in reverse order by the destructor.
    tlScope = this;
    xmlSetStructuredErrorFunc(errors, StructuredError);
    // Only the outermost scope renews the reserve; a nested call reuses the one already taken.
    if (!FPrevious)
        RenewEngineReserve();
}

EngineScope::~EngineScope()
{
    xmlSetStructuredErrorFunc(FPreviousStructuredContext, reinterpret_cast<xmlStructuredErrorFunc>(FPreviousStructured));
    tlScope = FPrevious;
    // What the call built is freed by now: the reserve it may have used is taken again.
    if (!FPrevious)
        RenewEngineReserve();
}

void EngineScope::RaiseIfOutOfMemory() const
{
    if (FOutOfMemory)
        RaiseOutOfMemory();
}

void NoteOutOfMemory() noexcept
{
    // An engine call made from a callback of another fails that one too.
    for (EngineScope* scope = tlScope; scope; scope = scope->FPrevious) {
        scope->FOutOfMemory = true;
        // The library's own stop: the state it checks as it goes, which a stylesheet's
        // xsl:message terminate="yes" sets too.
        if (scope->FTransform)
            static_cast<xsltTransformContextPtr>(scope->FTransform)->state = XSLT_STATE_STOPPED;
    }
}

void CollectFormatted(void* errors, const char* msg, ...)
{
    FormattedText text;
    va_list args;
    va_start(args, msg);
    FormatV(text, msg, args);
    va_end(args);
    if (errors)
        Guarded([&] { *static_cast<QString*>(errors) += QString::fromUtf8(text.Text); });
}

// Example: "  a\n\n b \n" gives "a\nb"; text that is empty or only blanks gives the fallback.
QString Tidy(const QString& errors, const QString& fallback)
{
    QStringList lines;
    for (const QString& line : errors.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines.isEmpty() ? fallback : lines.join(u'\n');
}

} // namespace xmlguards
