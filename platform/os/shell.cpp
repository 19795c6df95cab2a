#include "platform/os/shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <mutex>

namespace {

std::mutex& LauncherLock()
{
    static std::mutex lock;
    return lock;
}

TShellLauncher& Launcher()
{
    static TShellLauncher launcher;
    return launcher;
}

// "scheme:" with a scheme of at least two characters (a letter, then letters, digits,
// '+', '-' or '.'), so that nothing that looks like a drive letter counts.
bool HasScheme(const QString& target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

} // namespace

int32_t ShellExecute(const QString& verb, const QString& target, int32_t showCmd)
{
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    if (target.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    QString argument;
    const QFileInfo file(target);
    if (file.exists())
        argument = file.absoluteFilePath();
    else if (HasScheme(target))
        argument = target;
    else
        return ERROR_FILE_NOT_FOUND;

    return LaunchDetached(QStringLiteral("xdg-open"), {argument}) ? SHELL_EXECUTE_OK : SE_ERR_NOASSOC;
}

bool LaunchDetached(const QString& program, const QStringList& arguments)
{
    TShellLauncher launcher;
    {
        std::lock_guard guard(LauncherLock());
        launcher = Launcher();
    }
    return launcher ? launcher(program, arguments) : QProcess::startDetached(program, arguments);
}

void SetShellLauncher(TShellLauncher launcher)
{
    std::lock_guard guard(LauncherLock());
    Launcher() = std::move(launcher);
}
