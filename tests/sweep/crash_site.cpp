#include "tests/sweep/crash_site.h"

#include "tests/support/child_process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cstdint>
#include <cstring>
#include <memory>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>

namespace loadsweep {
namespace {

// ---- In the child: only what a signal handler may do (write, and the loader's look-up
// of an address, warmed up beforehand). ----

int crashPipe = -1;
alignas(16) char handlerStack[64 * 1024];

struct RawText {
    char Bytes[2048];
    size_t Used = 0;

    void Add(const char* text, size_t length)
    {
        for (size_t i = 0; i < length && Used < sizeof Bytes; ++i)
            Bytes[Used++] = text[i];
    }
    void Add(const char* text) { Add(text, text ? std::strlen(text) : 0); }
    void Number(uintptr_t value, unsigned base)
    {
        char digits[32];
        size_t n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0);
        while (n > 0)
            Add(&digits[--n], 1);
    }
};

void WriteField(const char* key, const RawText& value)
{
    RawText head;
    head.Add(key);
    head.Add(" ");
    head.Number(value.Used, 10);
    head.Add("\n");
    testsupport::WriteAll(crashPipe, head.Bytes, head.Used);
    testsupport::WriteAll(crashPipe, value.Bytes, value.Used);
}

// A return address is looked up one byte back, inside the call that it follows.
void WriteFrame(uintptr_t address, bool returnAddress)
{
    const uintptr_t inside = returnAddress ? address - 1 : address;
    Dl_info info{};
    RawText frame;
    if (::dladdr(reinterpret_cast<void*>(inside), &info) != 0) {
        frame.Add(info.dli_fname);
        frame.Add("\t");
        frame.Add(info.dli_sname);
        frame.Add("\t");
        frame.Number(inside - reinterpret_cast<uintptr_t>(info.dli_fbase), 16);
    } else {
        frame.Add("?\t\t");
        frame.Number(inside, 16);
    }
    WriteField("frame", frame);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    const auto* state = static_cast<const ucontext_t*>(context);
    const auto pc = static_cast<uintptr_t>(state->uc_mcontext.gregs[REG_RIP]);
    RawText how;
    how.Add(SignalName(signal));
    if (signal != SIGABRT) {
        how.Add(" at 0x");
        how.Number(reinterpret_cast<uintptr_t>(info->si_addr), 16);
    }
    WriteField("crash", how);
    // The program counter, then its callers as the unwinder finds them past the signal's
    // frame (the frames before it are this handler's).
    WriteFrame(pc, false);
    void* frames[48];
    const int count = ::backtrace(frames, 48);
    int from = 2;
    for (int i = 0; i < count; ++i)
        if (reinterpret_cast<uintptr_t>(frames[i]) == pc) {
            from = i + 1;
            break;
        }
    for (int i = from; i < count && i < from + 15; ++i)
        WriteFrame(reinterpret_cast<uintptr_t>(frames[i]), true);
    // Handled once (SA_RESETHAND): on return the signal, raised again or met again at the
    // faulting instruction, ends the process as it would have.
    ::raise(signal);
}

// ---- In the parent. ----

bool IsRuntimeObject(const QString& object)
{
    static const char* const runtime[] = {"libc.so", "libstdc++.so", "libgcc_s.so", "libasan.so",
                                          "libubsan.so", "ld-linux", "libm.so", "linux-vdso"};
    for (const char* prefix : runtime)
        if (object.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// The frames of the counting allocator and of the sanitizer sit between the caller and
// the C library.
bool IsAllocatorFunction(const QString& function)
{
    static const QRegularExpression names(QStringLiteral(
        "^(malloc|free|calloc|realloc|posix_memalign|aligned_alloc|memalign|valloc|pvalloc|malloc_usable_size|"
        "operator new.*|operator delete.*|__interceptor_.*|__asan.*|__sanitizer.*|__ubsan.*)$|"
        "\\(anonymous namespace\\)::(Counted\\w*|New<)"));
    return names.match(function).hasMatch();
}

bool IsXmlLibrary(const QString& object)
{
    return object.startsWith(QLatin1String("libxml2.so")) || object.startsWith(QLatin1String("libxslt.so")) ||
           object.startsWith(QLatin1String("libexslt.so"));
}

struct Frame {
    QString Object;
    QString Function;
};

// The first frame of ours or of a library we call, else the innermost.
void NameTheSite(CrashSite& site, const QList<Frame>& frames)
{
    for (const Frame& frame : frames)
        site.Frames << frame.Object + QStringLiteral(": ") + frame.Function;
    if (frames.isEmpty()) {
        site.Object = site.Function = QStringLiteral("?");
        return;
    }
    const Frame* chosen = &frames.front();
    for (const Frame& frame : frames)
        if (!IsRuntimeObject(frame.Object) && !IsAllocatorFunction(frame.Function)) {
            chosen = &frame;
            break;
        }
    site.Object = chosen->Object;
    site.Function = chosen->Function;
    site.InXmlLibraries = IsXmlLibrary(chosen->Object);
}

// The functions of the program's own frames from its debug information (its static
// functions are not in the table the loader reads).
QStringList FunctionsInProgram(const QStringList& offsets)
{
    if (offsets.isEmpty())
        return {};
    QProcess addr2line;
    addr2line.start(QStringLiteral("addr2line"),
                    QStringList{QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-e"),
                                QCoreApplication::applicationFilePath()} + offsets);
    if (!addr2line.waitForFinished(60000) || addr2line.exitCode() != 0)
        return {};
    const QStringList lines = QString::fromUtf8(addr2line.readAllStandardOutput()).split(u'\n');
    QStringList functions;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        functions << lines[i];
    return functions.size() == offsets.size() ? functions : QStringList();
}

} // namespace

void InstallCrashHandlers(int recordPipe)
{
    crashPipe = recordPipe;
    // The first backtrace loads the unwinder; done here, not in the handler.
    void* warm[4];
    ::backtrace(warm, 4);
    Dl_info info;
    ::dladdr(reinterpret_cast<void*>(&InstallCrashHandlers), &info);
    stack_t stack{};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(signal, &action, nullptr);
}

QString Demangled(const QByteArray& symbol)
{
    if (symbol.isEmpty())
        return QStringLiteral("?");
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(symbol.constData(), nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && plain ? QString::fromUtf8(plain.get()) : QString::fromUtf8(symbol);
}

CrashSite SiteFromFrames(const QByteArray& how, const QList<QByteArray>& frames)
{
    CrashSite site;
    site.How = QString::fromUtf8(how);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    QList<Frame> named;
    QStringList programOffsets;
    QList<qsizetype> programFrames;
    for (const QByteArray& value : frames) {
        const QList<QByteArray> parts = value.split('\t');
        if (parts.size() != 3)
            continue;
        const QString path = QString::fromUtf8(parts[0]);
        // A function the object does not name (a static one of a library) by its offset,
        // for a look-up with the library's debug information.
        named.append({QFileInfo(path).fileName(), parts[1].isEmpty() ? QStringLiteral("? +0x") + QString::fromLatin1(parts[2])
                                                                     : Demangled(parts[1])});
        if (QFileInfo(path).canonicalFilePath() == program) {
            programOffsets << QStringLiteral("0x") + QString::fromLatin1(parts[2]);
            programFrames << named.size() - 1;
        }
    }
    NameTheSite(site, named);
    // The program's debug information (costly to read) only for a crash in our code.
    if (site.Object == QFileInfo(program).fileName()) {
        const QStringList functions = FunctionsInProgram(programOffsets);
        for (qsizetype i = 0; i < functions.size(); ++i)
            if (functions[i] != QLatin1String("??"))
                named[programFrames[i]].Function = functions[i];
        const QString how = site.How;
        site = CrashSite();
        site.How = how;
        NameTheSite(site, named);
    }
    return site;
}

namespace {

// The stack of a sanitizer's report that starts after line `at` (the first one there).
QList<Frame> SanitizerFrames(const QStringList& lines, qsizetype at)
{
    static const QRegularExpression frame(QStringLiteral("^\\s*#\\d+ 0x[0-9a-f]+\\s+(?:in (.*?) )?(\\S+)$"));
    static const QRegularExpression buildId(QStringLiteral(" \\(BuildId: [0-9a-f]+\\)$"));
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QList<Frame> frames;
    for (++at; at < lines.size() && frames.size() < 16; ++at) {
        const QRegularExpressionMatch m = frame.match(QString(lines[at]).remove(buildId));
        if (!m.hasMatch()) {
            if (!frames.isEmpty())
                break;
            continue;
        }
        // "(/lib/.../libxml2.so.2+0x5a1b2)" names a library; a source location is ours,
        // but for the sanitizer's own sources.
        const QString where = m.captured(2);
        QString object = program;
        QString function = m.captured(1);
        if (where.startsWith(u'(')) {
            object = QFileInfo(where.mid(1).section(u'+', 0, 0)).fileName();
            if (function.isEmpty())
                function = QStringLiteral("? +") + where.section(u'+', 1).chopped(1);
        } else if (where.contains(QLatin1String("libsanitizer"))) {
            object = QStringLiteral("libasan.so");
        }
        frames.append({object, function.isEmpty() ? QStringLiteral("?") : function});
    }
    return frames;
}

// The XML engine's allocation functions, which hand the libraries' requests to the C
// library: a block they took was asked for by their caller. (Only for where a block was
// allocated: a crash inside them is theirs.)
bool IsEngineAllocationFunction(const QString& function)
{
    static const QRegularExpression names(QStringLiteral(
        "^(xmlguards::\\(anonymous namespace\\)::)?(Take|Move|Refused|EngineMalloc|EngineRealloc|EngineStrdup)(\\(.*)?$"));
    return names.match(function).hasMatch();
}

// Where a leaked block was allocated: the frames past the allocators.
QList<Frame> AllocationFrames(const QList<Frame>& frames)
{
    QList<Frame> past;
    for (const Frame& frame : frames)
        if (!past.isEmpty() || (!IsRuntimeObject(frame.Object) && !IsAllocatorFunction(frame.Function) &&
                                !IsEngineAllocationFunction(frame.Function)))
            past << frame;
    return past;
}

} // namespace

CrashSite SiteFromSanitizerLog(const QByteArray& log)
{
    CrashSite site;
    const QStringList lines = QString::fromUtf8(log).split(u'\n');
    static const QRegularExpression error(QStringLiteral("(ERROR: (AddressSanitizer: \\S+)|(runtime error: .*)$)"));
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QRegularExpressionMatch m = error.match(lines[at]);
        if (m.hasMatch()) {
            site.How = !m.captured(2).isEmpty() ? m.captured(2) : m.captured(3);
            NameTheSite(site, SanitizerFrames(lines, at));
            break;
        }
    }
    return site;
}

bool LeaksOnlyInXmlLibraries(const QByteArray& log)
{
    const QStringList lines = QString::fromUtf8(log).split(u'\n');
    bool any = false;
    for (qsizetype at = 0; at < lines.size(); ++at)
        if (lines[at].startsWith(QLatin1String("Direct leak")) || lines[at].startsWith(QLatin1String("Indirect leak"))) {
            const QList<Frame> past = AllocationFrames(SanitizerFrames(lines, at));
            if (past.isEmpty() || !IsXmlLibrary(past.front().Object))
                return false;
            any = true;
        }
    return any;
}

QString FirstLeak(const QByteArray& log)
{
    const QStringList lines = QString::fromUtf8(log).split(u'\n');
    for (qsizetype at = 0; at < lines.size(); ++at)
        if (lines[at].startsWith(QLatin1String("Direct leak")) || lines[at].startsWith(QLatin1String("Indirect leak"))) {
            QStringList shown;
            for (const Frame& frame : AllocationFrames(SanitizerFrames(lines, at)))
                if (!IsRuntimeObject(frame.Object) && !IsAllocatorFunction(frame.Function) && shown.size() < 6)
                    shown << frame.Function + QStringLiteral(" (") + frame.Object + u')';
            return lines[at].section(QStringLiteral(" allocated from"), 0, 0) + QStringLiteral(": ") +
                   shown.join(QStringLiteral(" < "));
        }
    return QString();
}

} // namespace loadsweep
