#include "own_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace testsupport {

namespace {

bool PutVariable(const char* name, const QString& value)
{
    return ::setenv(name, QFile::encodeName(value).constData(), 1) == 0;
}

// A program killed in a test (its time up, a crash) leaves its home behind: the homes of
// programs that no longer run go when the next one starts. A home's name ends in
// "-<pid>-XXXXXX".
void RemoveHomesOfEndedPrograms()
{
    const QFileInfoList homes = QDir(OwnHome::Root()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& home : homes) {
        bool number = false;
        const pid_t pid = home.fileName().section(QLatin1Char('-'), -2, -2).toInt(&number);
        if (number && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            QDir(home.filePath()).removeRecursively();
    }
}

} // namespace

QString OwnHome::Root()
{
    return QStringLiteral(TAVRIX_BINARY_DIR "/tests/homes");
}

OwnHome::OwnHome(const char* argv0)
{
    const QString program = QFileInfo(QFile::decodeName(argv0)).fileName();
    if (!QDir().mkpath(Root())) {
        FError = QStringLiteral("the folder for the tests' homes cannot be made: ") + Root();
        return;
    }
    RemoveHomesOfEndedPrograms();
    FDir = std::make_unique<QTemporaryDir>(
        QStringLiteral("%1/%2-%3-XXXXXX").arg(Root(), program).arg(::getpid()));
    if (!FDir->isValid()) {
        FError = QStringLiteral("no home for the tests in %1: %2").arg(Root(), FDir->errorString());
        return;
    }
    // The runtime folder must be the user's alone (0700, as the temporary folder is).
    const struct {
        const char* Variable;
        const char* Folder;
    } folders[] = {{"HOME", "home"},
                   {"XDG_CONFIG_HOME", "home/.config"},
                   {"XDG_DATA_HOME", "home/.local/share"},
                   {"XDG_STATE_HOME", "home/.local/state"},
                   {"XDG_CACHE_HOME", "home/.cache"},
                   {"XDG_RUNTIME_DIR", "run"}};
    QDir root(FDir->path());
    for (const auto& f : folders) {
        const QString path = root.filePath(QString::fromLatin1(f.Folder));
        if (!root.mkpath(path) || !PutVariable(f.Variable, path)) {
            FError = QStringLiteral("%1 cannot be made or set: %2").arg(QString::fromLatin1(f.Variable), path);
            return;
        }
    }
    QFile::setPermissions(root.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!PutVariable("CUPS_SERVER", NoScheduler())) {
        FError = QStringLiteral("CUPS_SERVER cannot be set");
        return;
    }
    // A desktop's platform theme (its own file and print dialogs in place of the
    // toolkit's) and style stay out of the tests' widgets.
    ::unsetenv("QT_QPA_PLATFORMTHEME");
    ::unsetenv("QT_STYLE_OVERRIDE");
}

OwnHome::~OwnHome() = default;

bool OwnHome::Made() const
{
    if (!FError.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(FError));
    return FError.isEmpty();
}

QString OwnHome::Path() const
{
    return FDir ? FDir->filePath(QStringLiteral("home")) : QString();
}

QString OwnHome::NoScheduler() const
{
    return FDir ? FDir->filePath(QStringLiteral("run/no-scheduler.sock")) : QString();
}

} // namespace testsupport
