/*
 * Runs the allocation sweep by forking one child process per load. Prepare forks a reference child
 * that loads the sample with counting only; its page, call count and duration set what the other
 * children are compared against and how long they may run. Run forks one child per N, at most
 * Parallel at once. Each child arms failingmalloc at N for FailRun calls, loads the sample,
 * classifies the ending, loads again with nothing failing and writes key-value fields through a
 * pipe. The parent polls the pipes, kills children past their deadline and turns each record, exit
 * status and log into a ChildRun in FinishChild. Table and Describe render the runs, grouping
 * texts that differ only in their numbers.
 */
#include "tests/sweep/load_sweep.h"

#include "foundation/text_files.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/child_process.h"
#include "tests/support/sanitizers.h"
#include "tests/support/test_paths.h"
#include "tests/sweep/failing_malloc.h"
#include "tests/sweep/fixed_clock.h"
#include "tests/sweep/record.h"
#include "viewer/message_types.h"
#include "viewer/stylesheet_resources.h"
#include "viewer/transform_reports.h"
#include "viewer/xml_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <typeinfo>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef TAVRIX_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace loadsweep {

using Clock = std::chrono::steady_clock;

// One forked child from StartChild to FinishChild. Read is the read end of its record pipe, Record
// holds the bytes read from it so far, and Deadline is when Run kills it.
struct LoadSweep::Child {
    uint64_t N = 0;
    uint64_t FailRun = 0;
    bool Reference = false;
    QString Folder;
    QString Stylesheet;
    QString Page;
    QString LogFile;
    pid_t Pid = -1;
    int Read = -1;
    QByteArray Record;
    Clock::time_point Deadline;
};

namespace {

// The names the window's files take in its own temporary folder.
const QString StylesheetName = QStringLiteral("SzablPodgl1.tmp");
const QString PageName = QStringLiteral("PlikWynik1.tmp");
// The only EOutOfMemory message that Classify accepts as Outcome::OutOfMemory; OutcomeName names
// that outcome with the same text.
const QString OutOfMemoryText = QStringLiteral("Za mało pamięci");

// ---- In the child. ----

// The reports of the load: a box the window would show.
QStringList* reports = nullptr;

// The report hook ChildBody installs. It keeps each report, with carriage returns turned into
// spaces, under a TPause, so that storing it neither shifts the numbering nor is failed itself.
bool KeepReport(TRodzajRaportuXML, const QString& text)
{
    const failingmalloc::TPause pause;
    reports->append(QString(text).replace(u'\r', u' '));
    return false;
}

// Empty when nothing was reported; otherwise "; reported: a | b", to be appended to an ending's
// text.
QString ReportsText()
{
    return reports->isEmpty() ? QString() : QStringLiteral("; reported: ") + reports->join(QStringLiteral(" | "));
}

// Empty when the page equals the reference byte for byte. A 90-byte page that matches the first 40
// bytes of a 100-byte reference gives "90 bytes against the reference's 100, first difference at
// byte 40"; when one is a prefix of the other, the index is the shorter size.
QString PageDifference(const QString& page, const QByteArray& reference)
{
    if (!QFileInfo::exists(page))
        return QStringLiteral("no page file");
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the page file cannot be read");
    const QByteArray bytes = file.readAll();
    if (bytes == reference)
        return QString();
    qsizetype at = 0;
    while (at < bytes.size() && at < reference.size() && bytes[at] == reference[at])
        ++at;
    return QStringLiteral("%1 bytes against the reference's %2, first difference at byte %3")
        .arg(bytes.size())
        .arg(reference.size())
        .arg(at);
}

// Rethrows to reach the exception's type: the class name and message of an Exception, or the
// demangled dynamic type and what() of a std::exception.
QString ExceptionText(const std::exception_ptr& thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const Exception& e) {
        return QString::fromLatin1(e.ClassName()) + QStringLiteral(": ") + QString(e.Message()).replace(u'\r', u' ');
    } catch (const std::exception& e) {
        return Demangled(typeid(e).name()) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an exception of no known class");
    }
}

// What Classify decides: the outcome and the text the record carries with it.
struct Ending {
    Outcome Result;
    QString Text;
};

// How the first load ended.
Ending Classify(bool made, const std::exception_ptr& thrown, const QString& reason, const QString& page,
                const QByteArray& reference, bool isReference)
{
    // Checked before any exception is examined, because the out-of-memory case below depends on
    // it.
    const bool pageMade = QFileInfo::exists(page);
    if (thrown) {
        try {
            std::rethrow_exception(thrown);
        } catch (const EOutOfMemory& e) {
            // A failure counts as the expected out-of-memory ending only with exactly that
            // message, no report and no page file. Anything else is another error, with the page
            // file and reports added to its text.
            if (e.Message() == OutOfMemoryText && reports->isEmpty() && !pageMade)
                return {Outcome::OutOfMemory, e.Message()};
            return {Outcome::AnotherError, ExceptionText(thrown) +
                                               (pageMade ? QStringLiteral("; the page file was made") : QString()) +
                                               ReportsText()};
        } catch (const std::bad_alloc& e) {
            // A std::bad_alloc that reaches the caller bare is an outcome of its own.
            return {Outcome::BareBadAlloc, Demangled(typeid(e).name()) + ReportsText()};
        } catch (...) {
            return {Outcome::AnotherError, ExceptionText(thrown) + ReportsText()};
        }
    }
    // A false answer without an exception is an error, with the reason given, if any.
    if (!made)
        return {Outcome::AnotherError,
                QStringLiteral("returned false") + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) +
                    ReportsText()};
    // A true answer with reports is still an error, so a report is never hidden by a correct page.
    if (!reports->isEmpty())
        return {Outcome::AnotherError, QStringLiteral("returned true") + ReportsText()};
    // The reference load's page is not compared, since it becomes the reference.
    if (isReference)
        return {Outcome::SamePage, QString()};
    const QString difference = PageDifference(page, reference);
    if (difference.isEmpty())
        return {Outcome::SamePage, QString()};
    return {Outcome::DifferentPage, difference};
}

// Files in the child's folder other than the stylesheet and the page.
QStringList FilesBeside(const QString& folder)
{
    // Hidden and system entries are listed too, so a leftover file whose name starts with a dot
    // still counts.
    QStringList left;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (name != StylesheetName && name != PageName)
            left << name;
    return left;
}

// ---- In the parent. ----

int ThreadsOfThisProcess()
{
    // Counts the entries under /proc/self/task, one for each thread of the process.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A file that cannot be opened reads as empty, which callers treat like an empty log or page.
QByteArray ReadFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// LeakSanitizer's summary and the first leak it lists, from the child's log.
QString LeakText(const QByteArray& log)
{
    // The last SUMMARY line found replaces the default text; the first leak listed, when FirstLeak
    // finds one, goes before it.
    QString summary = QStringLiteral("LeakSanitizer found a leak");
    for (const QString& line : QString::fromUtf8(log).split(u'\n'))
        if (line.contains(QLatin1String("SUMMARY: AddressSanitizer:")))
            summary = line.trimmed();
    const QString first = FirstLeak(log);
    return first.isEmpty() ? summary : first + u'\n' + summary;
}

QString SignalText(int signal)
{
    // sigabbrev_np answers the name without its "SIG" prefix, or null for an unknown signal, which
    // then shows as its number.
    const char* name = sigabbrev_np(signal);
    return name ? QStringLiteral("SIG") + QString::fromLatin1(name) : QString::number(signal);
}

} // namespace

// "?" covers a value outside the enum, such as a damaged outcome field in a record.
const char* OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::SamePage: return "same page";
    case Outcome::OutOfMemory: return "Za mało pamięci";
    case Outcome::DifferentPage: return "different page";
    case Outcome::AnotherError: return "another error";
    case Outcome::BareBadAlloc: return "bare std::bad_alloc";
    case Outcome::Crash: return "crash";
    case Outcome::Hang: return "hang";
    }
    return "?";
}

LoadSweep::LoadSweep(const QString& sample, const QString& root) : FSample(sample), FRoot(root) {}

LoadSweep::~LoadSweep() = default;

bool LoadSweep::Prepare()
{
    // A child of a process with threads would hold a copy of whatever lock another
    // thread held at the fork.
    if (const int threads = ThreadsOfThisProcess(); threads != 1) {
        FError = QStringLiteral("the sweep's process runs %1 threads; its children must be forked from one")
                     .arg(threads);
        return false;
    }
    FScratch = testsupport::ScratchDir();
    if (!FScratch->isValid()) {
        FError = QStringLiteral("no scratch folder");
        return false;
    }
    // An empty resource name, a failed unpacking or an empty stylesheet all stop the sweep before
    // any child is forked.
    const QString resource = NazwaZasobuSzablonu(FRoot);
    if (resource.isEmpty() || !RozpakujPlikZRes(resource, FStylesheetText) || FStylesheetText.isEmpty()) {
        FError = QStringLiteral("no built-in stylesheet for ") + FRoot;
        return false;
    }
    // The reference child has N 0 and counts without failing; StartChild names its folder
    // 000000000000.
    Child reference;
    reference.Reference = true;
    const Clock::time_point start = Clock::now();
    if (!StartChild(reference))
        return false;
    FReferencePage = QByteArray();
    // Waited for without a limit: it sets the limit of the others.
    reference.Record = testsupport::ReadAll(reference.Read);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Read before FinishChild, which removes the child's folder along with the page.
    FReferencePage = ReadFile(reference.Page);
    // keepLog is true, so a failed reference puts its log into FError.
    const ChildRun run = FinishChild(reference, false, true);
    QString problem;
    // Checked in order, so only the first problem found is reported.
    if (run.Result != Outcome::SamePage)
        problem = QStringLiteral("ended as %1: %2").arg(QString::fromUtf8(OutcomeName(run.Result)), run.Text);
    else if (FReferencePage.isEmpty())
        problem = QStringLiteral("made an empty page");
    else if (!run.FilesLeft.isEmpty())
        problem = QStringLiteral("left files beside the page: ") + run.FilesLeft.join(QStringLiteral(", "));
    else if (!run.Leak.isEmpty())
        problem = QStringLiteral("leaks: ") + run.Leak;
    if (!problem.isEmpty()) {
        FError = QStringLiteral("the reference load of %1 ").arg(FSample) + problem + u'\n' + QString::fromUtf8(run.Log);
        return false;
    }
    // The range of N that Run sweeps by default.
    FReferenceCalls = run.Calls;
    // The limit is 30 times the reference's duration, and at least 120 s: a 6 s reference gives
    // 180 s.
    FTimeoutSeconds = std::max(120, int(seconds * 30));
    return true;
}

bool LoadSweep::StartChild(Child& child)
{
    // Names of one length: the paths the load is given cost the same calls in every child.
    const QString name = QStringLiteral("%1").arg(child.N, 12, 10, QLatin1Char('0'));
    // With N=42 the folder is 000000000042 and the log 000000000042.log in the scratch folder.
    child.Folder = FScratch->filePath(name);
    child.LogFile = FScratch->filePath(name + QStringLiteral(".log"));
    child.Stylesheet = child.Folder + u'/' + StylesheetName;
    child.Page = child.Folder + u'/' + PageName;
    QString reason;
    // mkdir fails when the folder already exists, so a name is never reused within one scratch
    // folder.
    if (!QDir().mkdir(child.Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
        !ZapiszTekstDoPlikuRoboczego(FStylesheetText, child.Stylesheet, &reason)) {
        FError = QStringLiteral("the stylesheet cannot be written to %1: %2").arg(child.Folder, reason);
        return false;
    }
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        FError = QStringLiteral("no pipe");
        return false;
    }
    // Flushed before the fork so that the parent's buffered output is not left in the child's copy
    // of the buffers too.
    std::fflush(nullptr);
    child.Pid = ::fork();
    if (child.Pid < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        FError = QStringLiteral("no fork");
        return false;
    }
    // ChildBody ends in _exit, so the child never returns past this point.
    if (child.Pid == 0) {
        ::close(pipe[0]);
        ChildBody(child, pipe[1]);
    }
    ::close(pipe[1]);
    // The parent keeps only the read end, so once the child exits, a read answers 0 (end of file).
    child.Read = pipe[0];
    // Run kills the child after this; Prepare waits for the reference without it.
    child.Deadline = Clock::now() + std::chrono::seconds(FTimeoutSeconds);
    return true;
}

// Runs only in the forked child and never returns.
void LoadSweep::ChildBody(const Child& child, int recordPipe)
{
    // The child's stdout and stderr go to its log, which FinishChild reads for sanitizer reports
    // and leaks. If the log cannot be opened, they stay where they were.
    if (const int log = ::open(QFile::encodeName(child.LogFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        log >= 0) {
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::close(log);
    }
    // A crash writes its fields into the same record, which FinishChild reads as "crash" and
    // "frame".
    InstallCrashHandlers(recordPipe);
    // Frozen before the first load, so that every child makes the same sequence of calls as the
    // reference.
    FreezeTimeOfDay();
    QStringList reported;
    reports = &reported;
    UstawRaportXML(&KeepReport);

    // Everything the load is given exists before the counting starts.
    bool made = false;
    std::exception_ptr thrown;
    QString reason;
    // The reference counts without failing, which gives the number of calls to sweep.
    if (child.Reference)
        failingmalloc::Arm(0, 0);
    else
        failingmalloc::Arm(child.N, child.FailRun);
    // Every exception is caught and kept, to be classified only after Disarm, so that classifying
    // neither shifts the numbering nor fails.
    try {
        made = PrzeksztalcPlikXMLDoPlikuHTML(FSample, child.Stylesheet, child.Page, true, &reason);
    } catch (...) {
        thrown = std::current_exception();
    }
    // The count, which the reference sends to Prepare as FReferenceCalls.
    const uint64_t calls = failingmalloc::Disarm();

    const Ending ending = Classify(made, thrown, reason, child.Page, FReferencePage, child.Reference);
    thrown = nullptr;
    // The first load's fields are sent before the next load. If that load then crashes or hangs,
    // the parent still has the outcome and files the failure under the next load.
    QByteArray record = Field("calls", QByteArray::number(qulonglong(calls))) +
                        Field("failed", QByteArray::number(qulonglong(failingmalloc::Failed()))) +
                        Field("outcome", QByteArray::number(int(ending.Result))) + Field("text", ending.Text.toUtf8());
    for (const QString& name : FilesBeside(child.Folder))
        record += Field("left", (name + QStringLiteral(" (after the load)")).toUtf8());
    testsupport::WriteAll(recordPipe, record);
    record.clear();

    // Only swept children load a second time; a failure there shows state that the failed load
    // left behind.
    if (!child.Reference) {
        // The same load again, as the user's next one, with nothing failing.
        reported.clear();
        reason.clear();
        made = false;
        try {
            made = PrzeksztalcPlikXMLDoPlikuHTML(FSample, child.Stylesheet, child.Page, true, &reason);
        } catch (...) {
            thrown = std::current_exception();
        }
        const Ending next = Classify(made, thrown, reason, child.Page, FReferencePage, false);
        thrown = nullptr;
        // A different page and any other ending are kept in separate fields.
        if (next.Result == Outcome::DifferentPage)
            record += Field("next-differs", next.Text.toUtf8());
        else if (next.Result != Outcome::SamePage)
            record += Field("next-fails", next.Text.toUtf8());
        for (const QString& name : FilesBeside(child.Folder))
            record += Field("left", (name + QStringLiteral(" (after the next load)")).toUtf8());
    }
#ifdef TAVRIX_ADDRESS_SANITIZER
    // The recoverable check only reports; the child goes on to write the end field.
    if (__lsan_do_recoverable_leak_check() != 0)
        record += Field("leak", QByteArray());
#endif
    // "end" marks the record as complete; a record without it makes FinishChild report how the
    // child stopped.
    record += Field("end", QByteArray());
    testsupport::WriteAll(recordPipe, record);
    ::_exit(0);
}

// Reaps the child, parses its record and log, removes its folder and log, and answers the run.
ChildRun LoadSweep::FinishChild(Child& child, bool killed, bool keepLog)
{
    ::close(child.Read);
    child.Read = -1;
    // SIGKILL is used because a child past its deadline may not react to anything gentler.
    if (killed)
        ::kill(child.Pid, SIGKILL);
    int status = 0;
    // waitpid is retried after EINTR, so the child is always reaped.
    while (::waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {
    }
    const QByteArray log = ReadFile(child.LogFile);

    ChildRun run;
    run.N = child.N;
    bool loadEnded = false, ended = false, leaked = false;
    QByteArray crashHow;
    QList<QByteArray> frames;
    // A repeated key keeps its last value, except "left" and "frame", which add up.
    for (const auto& [key, value] : ParseRecord(child.Record)) {
        if (key == "calls")
            run.Calls = value.toULongLong();
        else if (key == "failed")
            run.FailedCalls = value.toULongLong();
        else if (key == "outcome") {
            // A record that has an outcome shows that the first load ended, whatever happened
            // afterwards.
            run.Result = static_cast<Outcome>(value.toInt());
            loadEnded = true;
        } else if (key == "text")
            run.Text = QString::fromUtf8(value);
        else if (key == "left")
            run.FilesLeft << QString::fromUtf8(value);
        else if (key == "next-fails")
            run.NextLoadFails = QString::fromUtf8(value);
        else if (key == "next-differs")
            run.NextLoadDiffers = QString::fromUtf8(value);
        else if (key == "leak")
            leaked = true;
        else if (key == "end")
            ended = true;
        else if (key == "crash")
            crashHow = value;
        else if (key == "frame")
            frames << value;
    }
    if (leaked) {
        run.Leak = LeakText(log);
        run.LeaksInXmlLibraries = LeaksOnlyInXmlLibraries(log);
    }
    // The folder differs from child to child; the names in it do not.
    for (QString* text : {&run.Text, &run.NextLoadFails, &run.NextLoadDiffers})
        text->replace(child.Folder + u'/', QString());

    QString how;
    // A killed child also ends by a signal, so it is tested first and counts as a hang rather than
    // as dying of SIGKILL.
    if (killed)
        how = QStringLiteral("killed after %1 s").arg(FTimeoutSeconds);
    else if (WIFSIGNALED(status))
        how = QStringLiteral("died of ") + SignalText(WTERMSIG(status));
    else if (!ended)
        how = QStringLiteral("exited with status %1 before its record was complete")
                  .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (!how.isEmpty()) {
        // The crash site comes from the record's own crash fields when there are any, otherwise
        // from the sanitizer's log; a killed child gets none.
        if (!killed)
            run.Crash = crashHow.isEmpty() ? SiteFromSanitizerLog(log) : SiteFromFrames(crashHow, frames);
        const QString where = killed ? QString()
                                     : QStringLiteral(" in %1 (%2)").arg(run.Crash.Function, run.Crash.Object) +
                                           (run.Crash.How.isEmpty() ? QString() : QStringLiteral(": ") + run.Crash.How);
        // A failure after the outcome was sent is put on the next load and keeps the first load's
        // outcome.
        if (loadEnded) {
            // The load ended; the next load, or a check after it, did not.
            run.NextLoadFails = how + where;
        } else {
            run.Result = killed ? Outcome::Hang : Outcome::Crash;
            run.Text = how + where;
        }
    }
    // The log, cut to its last 20000 bytes, is kept only for runs with some problem, and only when
    // the caller asks for logs.
    const bool problem = !(run.Result == Outcome::SamePage || run.Result == Outcome::OutOfMemory) ||
                         !run.NextLoadFine() || !run.FilesLeft.isEmpty() || !run.Leak.isEmpty();
    if (keepLog && problem)
        run.Log = log.right(20000);
    // Both are removed even for problem runs; the kept log text is all that remains.
    QDir(child.Folder).removeRecursively();
    QFile::remove(child.LogFile);
    return run;
}

std::vector<ChildRun> LoadSweep::Run(const Plan& plan, const std::function<void(const ChildRun&)>& done)
{
    std::vector<ChildRun> runs;
    // No reference count means Prepare did not run or did not succeed.
    if (FReferenceCalls == 0 && FError.isEmpty())
        FError = QStringLiteral("no reference load");
    if (!FError.isEmpty())
        return runs;
    // Last 0 means up to the reference's count, and First is at least 1: with a stride of 50 and
    // 120 calls, the children are N=1, 51 and 101.
    const uint64_t last = plan.Last ? plan.Last : FReferenceCalls;
    const uint64_t stride = std::max<uint64_t>(plan.Stride, 1);
    uint64_t next = std::max<uint64_t>(plan.First, 1);
    std::vector<std::unique_ptr<Child>> running;
    char buffer[4096];
    // After an error no new child starts, but the loop goes on until every running child has been
    // finished.
    while ((next <= last && FError.isEmpty()) || !running.empty()) {
        // Fills free places up to Parallel, which is at least 1. A child that fails to start sets
        // FError, which stops this loop; its N is still passed over.
        while (next <= last && FError.isEmpty() && int(running.size()) < std::max(plan.Parallel, 1)) {
            auto child = std::make_unique<Child>();
            child->N = next;
            child->FailRun = plan.FailRun;
            next += stride;
            if (StartChild(*child))
                running.push_back(std::move(child));
        }
        if (running.empty())
            break;
        const Clock::time_point now = Clock::now();
        Clock::time_point soonest = running.front()->Deadline;
        std::vector<pollfd> polled;
        for (const auto& child : running) {
            polled.push_back({child->Read, POLLIN, 0});
            soonest = std::min(soonest, child->Deadline);
        }
        // Waits until the soonest deadline, but never more than 1 s and never a negative time.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now).count();
        if (::poll(polled.data(), polled.size(), int(std::clamp<long long>(wait, 0, 1000))) < 0 && errno != EINTR)
            break;
        // Goes backwards, so that erasing a child leaves the indexes of those still to be checked
        // unchanged; polled[i] belongs to running[i].
        for (size_t i = running.size(); i-- > 0;) {
            Child& child = *running[i];
            bool finished = false, killed = false;
            if (polled[i].revents != 0) {
                const ssize_t n = ::read(child.Read, buffer, sizeof buffer);
                if (n > 0)
                    child.Record.append(buffer, n);
                else if (n == 0 || errno != EINTR)
                    finished = true;
            } else if (Clock::now() >= child.Deadline) {
                finished = killed = true;
            }
            if (finished) {
                runs.push_back(FinishChild(child, killed, plan.KeepLogs));
                if (done)
                    done(runs.back());
                running.erase(running.begin() + qsizetype(i));
            }
        }
    }
    // Children finish in any order, so the runs are sorted by N.
    std::sort(runs.begin(), runs.end(), [](const ChildRun& a, const ChildRun& b) { return a.N < b.N; });
    return runs;
}

// Runs only child n with logs kept; answers an empty ChildRun when it could not start.
ChildRun LoadSweep::RunOne(uint64_t n, uint64_t failRun)
{
    Plan plan;
    plan.FailRun = failRun;
    plan.First = plan.Last = n;
    plan.KeepLogs = true;
    std::vector<ChildRun> runs = Run(plan);
    return runs.empty() ? ChildRun{} : runs.front();
}

QString Describe(const ChildRun& run)
{
    return QStringLiteral("N=%1: %2\n  text: %3\n  calls numbered: %4, failed: %5\n  next load: %6\n"
                          "  files left: %7\n  leak: %8\n  crash: %9\n    %10\n  the child's output:\n%11")
        .arg(run.N)
        .arg(QString::fromUtf8(OutcomeName(run.Result)), run.Text)
        .arg(run.Calls)
        .arg(run.FailedCalls)
        .arg(run.NextLoadFine() ? QStringLiteral("the same page") : run.NextLoadFails + run.NextLoadDiffers,
             run.FilesLeft.join(QStringLiteral(", ")), run.Leak, run.Crash.How,
             run.Crash.Frames.join(QStringLiteral("\n    ")), QString::fromUtf8(run.Log));
}

// Keeps the first line and turns each number that stands alone into "#": "killed after 120 s"
// becomes "killed after # s", but "libxml2.so.2" stays as it is.
QString Shape(const QString& text)
{
    // Numbers standing alone: not those in names ("libxml2.so.2") or addresses.
    static const QRegularExpression numbers(QStringLiteral("(?<![\\w.])\\d+(?![\\w.])"));
    return text.section(u'\n', 0, 0).replace(numbers, QStringLiteral("#"));
}

// Shows at most eight values: ten of them show the first eight, then ", ... (10 in all)".
QString SomeNs(const QList<uint64_t>& ns)
{
    QStringList shown;
    for (qsizetype i = 0; i < ns.size() && i < 8; ++i)
        shown << QString::number(ns[i]);
    return QStringLiteral("N=") + shown.join(QStringLiteral(", ")) +
           (ns.size() > 8 ? QStringLiteral(", ... (%1 in all)").arg(ns.size()) : QString());
}

// A group's example is the full text of the first run added; Ns keeps the order in which runs are
// added, which is ascending for the sorted runs Table gets.
void Add(Groups& groups, const QString& key, uint64_t n, const QString& whole)
{
    Group& group = groups[key];
    if (group.Ns.isEmpty())
        group.Example = whole;
    group.Ns.append(n);
}

namespace {

QString OneLine(const QString& text, qsizetype most)
{
    QString line = QString(text).replace(u'\n', QStringLiteral(" / "));
    return line.size() > most ? line.left(most) + QStringLiteral("...") : line;
}

// Largest groups first. stable_sort keeps the QMap's key order among groups of the same size, and
// the example line is printed only when it differs from the key.
void Print(QString& table, const QString& heading, const Groups& groups)
{
    if (groups.isEmpty())
        return;
    table += heading + u'\n';
    QList<QPair<QString, Group>> sorted;
    for (auto it = groups.begin(); it != groups.end(); ++it)
        sorted.append({it.key(), it.value()});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second.Ns.size() > b.second.Ns.size(); });
    for (const auto& [key, group] : sorted) {
        table += QStringLiteral("  %1  %2\n      %3\n").arg(group.Ns.size(), 7).arg(key, SomeNs(group.Ns));
        if (group.Example != key)
            table += QStringLiteral("      N=%1: %2\n").arg(group.Ns.front()).arg(OneLine(group.Example, 400));
    }
}

} // namespace

QString Table(const QString& title, const std::vector<ChildRun>& runs)
{
    QString table = title + QStringLiteral(": %1 children\n").arg(runs.size());
    QMap<Outcome, int> outcomes;
    int nextDiffers = 0, nextFails = 0, filesLeft = 0, leaks = 0;
    Groups errors, badAllocs, pages, crashes, hangs, nextLoads, files, leakGroups;
    for (const ChildRun& run : runs) {
        // Counts each outcome; outcomes that never occurred print as 0 below.
        ++outcomes[run.Result];
        nextDiffers += !run.NextLoadDiffers.isEmpty();
        nextFails += !run.NextLoadFails.isEmpty();
        filesLeft += !run.FilesLeft.isEmpty();
        leaks += !run.Leak.isEmpty();
        if (run.Result == Outcome::AnotherError)
            Add(errors, Shape(run.Text), run.N, run.Text);
        if (run.Result == Outcome::BareBadAlloc)
            Add(badAllocs, Shape(run.Text), run.N, run.Text);
        if (run.Result == Outcome::DifferentPage)
            Add(pages, Shape(run.Text), run.N, run.Text);
        if (run.Result == Outcome::Hang)
            Add(hangs, Shape(run.Text), run.N, run.Text);
        // Crashes are grouped by library, function, whether the crash was in the XML libraries,
        // and whether it was in the load or the next load. Killed runs have no library, so they
        // are not listed here.
        if (!run.Crash.Object.isEmpty())
            Add(crashes,
                QStringLiteral("%1: %2%3, in the %4")
                    .arg(run.Crash.Object, run.Crash.Function,
                         run.Crash.InXmlLibraries ? QStringLiteral(" [XML libraries]") : QString(),
                         run.Result == Outcome::Crash ? QStringLiteral("load") : QStringLiteral("next load")),
                run.N, run.Crash.How + QStringLiteral(": ") + run.Crash.Frames.mid(0, 8).join(QStringLiteral(" < ")));
        if (!run.NextLoadFails.isEmpty())
            Add(nextLoads, QStringLiteral("fails: ") + Shape(run.NextLoadFails), run.N,
                QStringLiteral("fails: ") + run.NextLoadFails);
        if (!run.NextLoadDiffers.isEmpty())
            Add(nextLoads, QStringLiteral("differs: ") + Shape(run.NextLoadDiffers), run.N,
                QStringLiteral("differs: ") + run.NextLoadDiffers);
        for (const QString& file : run.FilesLeft)
            Add(files, file, run.N, file);
        if (!run.Leak.isEmpty())
            Add(leakGroups, Shape(run.Leak), run.N, run.Leak);
    }
    // A fixed order, so that every table lists the same rows.
    for (const Outcome outcome : {Outcome::SamePage, Outcome::OutOfMemory, Outcome::DifferentPage,
                                  Outcome::AnotherError, Outcome::BareBadAlloc, Outcome::Crash, Outcome::Hang})
        table += QStringLiteral("  %1  %2\n").arg(outcomes.value(outcome), 7).arg(QString::fromUtf8(OutcomeName(outcome)));
    table += QStringLiteral("  %1  next load differs\n").arg(nextDiffers, 7);
    table += QStringLiteral("  %1  next load fails\n").arg(nextFails, 7);
    table += QStringLiteral("  %1  file left beside the page\n").arg(filesLeft, 7);
    table += QStringLiteral("  %1  leak\n").arg(leaks, 7);
    Print(table, QStringLiteral("another error, by text:"), errors);
    Print(table, QStringLiteral("bare std::bad_alloc:"), badAllocs);
    Print(table, QStringLiteral("different page:"), pages);
    Print(table, QStringLiteral("crashes, by library and function:"), crashes);
    Print(table, QStringLiteral("hangs:"), hangs);
    Print(table, QStringLiteral("next load:"), nextLoads);
    Print(table, QStringLiteral("files left:"), files);
    Print(table, QStringLiteral("leaks, by first leak:"), leakGroups);
    return table;
}

} // namespace loadsweep
