#pragma once
// Private to platform/xml: the process-wide settings every engine call relies on, and
// the scope that marks a call as the engine's own.
#include "platform/rtl/exceptions.h"

#include <QString>

#include <memory>
#include <new>

struct _xmlDoc;

// A tree of the engine's, owned from the moment the engine hands it over.
struct XmlDocFree {
    void operator()(_xmlDoc* doc) const;
};
using XmlDocPtr = std::unique_ptr<_xmlDoc, XmlDocFree>;

// A text the engine made (its xmlChar is unsigned char), owned the same way.
struct XmlTextFree {
    void operator()(unsigned char* text) const;
};
using XmlText = std::unique_ptr<unsigned char, XmlTextFree>;

// The tree behind a document and every node handle taken from it.
struct XmlDocState {
    explicit XmlDocState(XmlDocPtr doc) : Doc(doc.release()) {}
    ~XmlDocState();
    XmlDocState(const XmlDocState&) = delete;
    XmlDocState& operator=(const XmlDocState&) = delete;
    _xmlDoc* Doc;
};

namespace xmlguards {

// Initialises the libraries once and (again, should someone have replaced them) puts
// in the loaders that refuse every external resource while an engine call runs.
void EnsureEngine();

// Marks the running thread as inside an engine call: external resources are refused
// and the libraries' error texts are collected into `errors`. No exception may leave a
// callback through the libraries' frames (their clean-up would be skipped and all they
// built would stay allocated): a callback that cannot do its work records here that the
// call failed for lack of memory, as the engine's allocation functions do for a request
// the C library refused, and the caller raises that once the engine has returned and its
// trees are freed. That check comes before any other outcome of the call: the libraries
// carry on with less after a refused request, so whatever else they made is not whole.
class EngineScope {
public:
    explicit EngineScope(QString* errors);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    // Whether memory ran out during the call: a refused request of the libraries, their
    // own report, or a callback of ours.
    bool OutOfMemory() const { return FOutOfMemory; }
    // EOutOfMemory when memory ran out during the call.
    void RaiseIfOutOfMemory() const;
    QString* Errors() const { return FErrors; }
    // The transform this call runs (an xsltTransformContextPtr; nullptr once it is freed):
    // memory running out stops it, so that it unwinds instead of working on with less.
    void Runs(void* transform) { FTransform = transform; }

private:
    friend void NoteOutOfMemory() noexcept;

    QString* FErrors;
    EngineScope* FPrevious;
    void* FPreviousStructured;
    void* FPreviousStructuredContext;
    void* FTransform = nullptr;
    bool FOutOfMemory = false;
};

// Records in the running thread's engine calls that memory ran out, and stops the
// transforms they run.
void NoteOutOfMemory() noexcept;

// Runs a callback's own work (making and keeping a text, handing bytes on); true when it
// got done. What it throws stops there: memory running out (std::bad_alloc, or
// EOutOfMemory from a call made on the way) is recorded for the caller as above; anything
// else is only a failure, which the callback reports to the library its own way.
template <class F>
bool Guarded(F&& work) noexcept
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        NoteOutOfMemory();
    } catch (const EOutOfMemory&) {
        NoteOutOfMemory();
    } catch (...) {
    }
    return false;
}

// An error function of the libraries that appends its text to the QString* `errors`
// (guarded as above).
void CollectFormatted(void* errors, const char* msg, ...);

// The collected texts as one message: lines trimmed, empty ones dropped.
QString Tidy(const QString& errors, const QString& fallback);

} // namespace xmlguards
