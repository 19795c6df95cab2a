#pragma once
// Private to platform/xml: the process-wide settings every engine call relies on, and
// the scope that marks a call as the engine's own.
#include <QString>

#include <new>

struct _xmlDoc;

// The tree behind a document and every node handle taken from it.
struct XmlDocState {
    explicit XmlDocState(_xmlDoc* doc) : Doc(doc) {}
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
// call failed for lack of memory, and the caller raises that once the engine has returned
// and its trees are freed.
class EngineScope {
public:
    explicit EngineScope(QString* errors);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    // Whether memory ran out during the call: in the libraries (their own report) or in a
    // callback of ours.
    bool OutOfMemory() const { return FOutOfMemory; }
    // EOutOfMemory when memory ran out during the call.
    void RaiseIfOutOfMemory() const;
    QString* Errors() const { return FErrors; }

private:
    friend void NoteOutOfMemory() noexcept;

    QString* FErrors;
    EngineScope* FPrevious;
    void* FPreviousStructured;
    void* FPreviousStructuredContext;
    bool FOutOfMemory = false;
};

// Records in the running thread's innermost engine call that memory ran out.
void NoteOutOfMemory() noexcept;

// Runs a callback's own work (making and keeping a text, handing bytes on); true when it
// got done. What it throws stops there: memory running out (std::bad_alloc) is recorded
// for the caller as above; anything else is only a failure, which the callback reports
// to the library its own way.
template <class F>
bool Guarded(F&& work) noexcept
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        NoteOutOfMemory();
    } catch (...) {
    }
    return false;
}

// An error function of the libraries that appends its text to the QString* `errors`
// (guarded as above).
void CollectFormatted(void* errors, const char* msg, ...);

// The text of EOutOfMemory raised by the engine.
QString OutOfMemoryText();

// The collected texts as one message: lines trimmed, empty ones dropped.
QString Tidy(const QString& errors, const QString& fallback);

} // namespace xmlguards
