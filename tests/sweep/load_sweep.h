#pragma once
// The allocation sweep of one message's load: every load runs in a child forked from a
// parent that never calls the XML engine, so that it is the first load of its process as
// the window's first load is. A reference child loads without a failure and tells how
// many allocation calls the load makes (L) and the page it writes; then for each chosen N
// a child fails allocation calls N .. N+K-1 of its load (failing_malloc.h), says how the
// load ended, loads the message again without failures, looks for files left beside the
// page and, under AddressSanitizer, for leaks, and sends that back through a pipe.
//
// The load is the viewer's: PrzeksztalcPlikXMLDoPlikuHTML(message, stylesheet file, page
// file, true, &reason), its stylesheet written beforehand by the parent as the window
// writes it (RozpakujPlikZRes, ZapiszTekstDoPlikuRoboczego), into a folder of the child's
// own that holds nothing else.
#include "tests/sweep/crash_site.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;

namespace loadsweep {

enum class Outcome {
    SamePage,       // made the reference page
    OutOfMemory,    // EOutOfMemory "Za mało pamięci", no page file
    DifferentPage,  // reported a page made, other bytes
    AnotherError,   // returned false, a report, any other exception (Text says which)
    BareBadAlloc,   // std::bad_alloc left the load
    Crash,          // the child died (Crash says where)
    Hang,           // the child did not end in time and was killed
};
const char* OutcomeName(Outcome outcome);

struct ChildRun {
    uint64_t N = 0;  // 0: the reference load
    Outcome Result = Outcome::Crash;
    QString Text;               // the error's text, the page's difference, how the child ended
    uint64_t Calls = 0;         // allocation calls the load made
    uint64_t FailedCalls = 0;   // of them failed
    QString NextLoadDiffers;    // how the next load's page differs from the reference
    QString NextLoadFails;      // how the next load failed
    QStringList FilesLeft;      // files beside the stylesheet and the page, with when seen
    QString Leak;               // LeakSanitizer's first leak and its summary
    bool LeaksInXmlLibraries = false;   // every leaked block was allocated inside libxml2/libxslt
    CrashSite Crash;            // for Crash
    QByteArray Log;             // the child's standard error (kept for a failing child)

    bool NextLoadFine() const { return NextLoadDiffers.isEmpty() && NextLoadFails.isEmpty(); }
};

struct Plan {
    uint64_t FailRun = 1;     // K: calls N .. N+K-1 fail
    uint64_t First = 1;       // the first N
    uint64_t Last = 0;        // the last N (0: L)
    uint64_t Stride = 1;
    int Parallel = 1;         // children at a time
    bool KeepLogs = false;    // keep a failing child's standard error in its ChildRun
};

class LoadSweep {
public:
    // sample: the message file; root: its root element ("IE529"), which names the
    // stylesheet as NazwaZasobuSzablonu does for the window.
    LoadSweep(const QString& sample, const QString& root);
    ~LoadSweep();
    LoadSweep(const LoadSweep&) = delete;
    LoadSweep& operator=(const LoadSweep&) = delete;

    // Runs the reference child; false when it failed (Error says how).
    bool Prepare();
    QString Error() const { return FError; }
    uint64_t LoadCalls() const { return FReferenceCalls; }

    // The children of the plan, in the order of N; done is told of each as it ends.
    std::vector<ChildRun> Run(const Plan& plan, const std::function<void(const ChildRun&)>& done = {});
    ChildRun RunOne(uint64_t n, uint64_t failRun);

private:
    struct Child;
    bool StartChild(Child& child);
    ChildRun FinishChild(Child& child, bool killed, bool keepLog);
    [[noreturn]] void ChildBody(const Child& child, int recordPipe);

    QString FSample;
    QString FRoot;
    QString FStylesheetText;
    std::unique_ptr<QTemporaryDir> FScratch;
    QString FError;
    uint64_t FReferenceCalls = 0;
    QByteArray FReferencePage;
    // Seconds a child may take before it counts as hung (set from the reference's time).
    int FTimeoutSeconds = 120;
};

// All a child told, over several lines, for a run of one N.
QString Describe(const ChildRun& run);

// What children that met the same fault have in common: the text's first line, the
// numbers that stand alone in it (a line of the stylesheet, a count) as '#'.
QString Shape(const QString& text);

// Children whose problem has one key (its shape, a crash's site), with the whole text of
// the first of them.
struct Group {
    QList<uint64_t> Ns;
    QString Example;
};
using Groups = QMap<QString, Group>;
void Add(Groups& groups, const QString& key, uint64_t n, const QString& whole);
// The first few of the Ns, and how many there are in all.
QString SomeNs(const QList<uint64_t>& ns);

// The counts per outcome and of the other problems, the distinct texts of "another
// error" with their counts, and the crashes grouped by library and function.
QString Table(const QString& title, const std::vector<ChildRun>& runs);

} // namespace loadsweep
