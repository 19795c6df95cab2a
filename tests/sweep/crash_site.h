#pragma once
// Where a child of the allocation sweep crashed. In the child, handlers of the fatal
// signals write the faulting place (the object and function of the program counter and
// of a short backtrace) to the child's record pipe before the signal takes the child
// down; in the parent, those frames, or a sanitizer's report in the child's log, become
// a named site: the first frame outside the C and C++ run-time and the counting
// allocator, and whether it lies inside libxml2 or libxslt.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace loadsweep {

// In the child, before the code under test runs: handlers for SIGSEGV, SIGBUS, SIGFPE,
// SIGILL and SIGABRT (on a stack of their own) that append "crash" and "frame" fields
// (record.h) to recordPipe and then let the signal end the process.
void InstallCrashHandlers(int recordPipe);

struct CrashSite {
    QString How;          // "SIGSEGV at 0x10", "AddressSanitizer: heap-use-after-free", ...
    QString Object;       // file name of the faulting frame's object ("libxml2.so.2", the test program)
    QString Function;     // its function, demangled; "?" when the object names none
    bool InXmlLibraries = false;
    QStringList Frames;   // "object: function" lines, innermost first
};

// A symbol or a type's name as C++ spells it ("?" for none).
QString Demangled(const QByteArray& symbol);

// From the crash fields of a child's record: each "frame" value is
// "<object path>\t<symbol or empty>\t<hex offset in the object>".
CrashSite SiteFromFrames(const QByteArray& how, const QList<QByteArray>& frames);
// From a sanitizer's report in a child's log (empty How when the log holds none).
CrashSite SiteFromSanitizerLog(const QByteArray& log);

// The first leak of LeakSanitizer's report in a child's log: "Direct leak of 16 byte(s)
// in 1 object(s): function (object) < its callers", the sanitizer's and the allocator's
// frames left out; empty when the log holds none.
QString FirstLeak(const QByteArray& log);
// Whether every block LeakSanitizer's report in a child's log lists was allocated inside
// libxml2 or libxslt (the first frame past the allocators lies there): blocks the
// libraries dropped on their own failure paths, once given a NULL.
bool LeaksOnlyInXmlLibraries(const QByteArray& log);

} // namespace loadsweep
