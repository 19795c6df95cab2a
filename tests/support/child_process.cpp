/*
 * Runs pieces of a test in forked children and carries their answers back over pipes.
 * InUnprivilegedChild forks, drops to user and group 65534 when running as root, runs the body and
 * writes its answer to a pipe. The parent reads the pipe to end-of-file, then reaps the child and
 * puts any abnormal ending before the answer. TChild keeps one pipe whose write end the child uses
 * to mark a point it has reached; the test blocks on a single byte, and Kill sends SIGKILL and
 * reaps.
 */
#include "child_process.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <exception>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// "nobody" on Debian, whether or not the passwd file names it.
constexpr uid_t UnprivilegedUser = 65534;
constexpr gid_t UnprivilegedGroup = 65534;

// Retries a wait interrupted by a signal; empty only for an exit with status 0.
QString HowItEnded(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return QStringLiteral("waitpid failed");
    if (WIFSIGNALED(status))
        return QStringLiteral("the child died of signal %1").arg(WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return QStringLiteral("the child exited with %1").arg(WEXITSTATUS(status));
    return QString();
}

} // namespace

bool WriteAll(int handle, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(handle, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        bytes += n;
        length -= size_t(n);
    }
    return true;
}

bool WriteAll(int handle, const QByteArray& bytes)
{
    return WriteAll(handle, bytes.constData(), size_t(bytes.size()));
}

QByteArray ReadAll(int handle)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(handle, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means every write end is closed; an error also ends the read, with what came so
        // far.
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

void HandToUnprivilegedUser(const QString& folder)
{
    if (::geteuid() != 0)
        return;
    // lchown re-owns a symbolic link itself, not its target; any failure ends the whole program.
    auto give = [](const QString& path) {
        if (::lchown(QFile::encodeName(path).constData(), UnprivilegedUser, UnprivilegedGroup) != 0)
            std::terminate();
    };
    give(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        give(it.next());
}

QString InUnprivilegedChild(const std::function<QString()>& body)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = ::fork();
    if (pid < 0)
        return QStringLiteral("no fork");
    if (pid == 0) {
        ::close(pipe[0]);
        QString answer;
        // The order matters: once setuid has dropped root, setgroups and setgid would be refused.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedGroup) != 0 || ::setuid(UnprivilegedUser) != 0))
            answer = QStringLiteral("could not become an ordinary user");
        else if (::geteuid() == 0)
            answer = QStringLiteral("still root");
        else {
            // Exceptions become the answer, so nothing unwinds into this copy of the test program.
            try {
                answer = body();
            } catch (const std::exception& e) {
                answer = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
            } catch (...) {
                answer = QStringLiteral("an unknown exception");
            }
        }
        const bool sent = WriteAll(pipe[1], answer.toUtf8());
        // No exit handlers: they belong to the test program, not to this copy of it.
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    // Ends only when the child's write end closes, since the parent's own copy was closed just
    // before.
    const QByteArray answer = ReadAll(pipe[0]);
    ::close(pipe[0]);
    const QString ended = HowItEnded(pid);
    // A child killed by signal 9 before writing gives "the child died of signal 9: ".
    return ended.isEmpty() ? QString::fromUtf8(answer) : ended + QStringLiteral(": ") + QString::fromUtf8(answer);
}

TChild::TChild(const std::function<void(TChild&)>& body)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return;
    FRead = pipe[0];
    FWrite = pipe[1];
    FPid = ::fork();
    if (FPid == 0) {
        ::close(FRead);
        FRead = -1;
        try {
            // The child's exceptions are swallowed; it ends through _exit whatever happens.
            body(*this);
        } catch (...) {
        }
        ::_exit(0);
    }
    ::close(FWrite);
    FWrite = -1;
}

TChild::~TChild()
{
    if (FPid > 0)
        Kill();
    if (FRead >= 0)
        ::close(FRead);
}

void TChild::Signal()
{
    WriteAll(FWrite, QByteArray(1, 'x'));
}

bool TChild::WaitForSignal()
{
    if (FPid <= 0)
        return false;
    char c;
    ssize_t n;
    do {
        n = ::read(FRead, &c, 1);
    } while (n < 0 && errno == EINTR);
    // Zero bytes read means the child ended without signalling.
    return n == 1;
}

void TChild::Kill()
{
    if (FPid <= 0)
        return;
    ::kill(FPid, SIGKILL);
    // Reaps the child so no zombie is left; FPid -1 keeps later calls and the destructor from
    // killing again.
    HowItEnded(FPid);
    FPid = -1;
}

} // namespace testsupport
