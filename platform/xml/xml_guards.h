#pragma once
// Private to platform/xml: the process-wide settings every engine call relies on, and
// the scope that marks a call as the engine's own.
#include <QString>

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
// and the libraries' error texts are collected into `errors`.
class EngineScope {
public:
    explicit EngineScope(QString* errors);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    QString* FPreviousErrors;
    void* FPreviousStructured;
    void* FPreviousStructuredContext;
};

// An error function of the libraries that appends its text to the QString* `errors`.
void CollectFormatted(void* errors, const char* msg, ...);

// The text of EOutOfMemory raised by the engine.
QString OutOfMemoryText();

// The collected texts as one message: lines trimmed, empty ones dropped.
QString Tidy(const QString& errors, const QString& fallback);

} // namespace xmlguards
