#include "platform/os/shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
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

bool IsWebScheme(QStringView scheme)
{
    for (const char* web : {"http", "https", "ftp"})
        if (scheme.compare(QLatin1String(web), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The scheme is the text before the first ':'.
bool HasWebScheme(const QString& target)
{
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    return colon > 0 && IsWebScheme(QStringView(target).left(colon));
}

int32_t StartDesktopOpener(const QString& argument)
{
    return LaunchDetached(QStringLiteral("xdg-open"), {argument}) ? SHELL_EXECUTE_OK : SE_ERR_NOASSOC;
}

} // namespace

int32_t ShellOpenWebAddress(const QString& address)
{
    // What the opener gets is what was checked here: the parsed address written out
    // again, so no other reading of the text can make a file of it.
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || !IsWebScheme(url.scheme()) || url.host().isEmpty())
        return ERROR_FILE_NOT_FOUND;
    return StartDesktopOpener(url.toString(QUrl::FullyEncoded));
}

int32_t ShellExecute(const QString& verb, const QString& target, int32_t showCmd)
{
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    if (target.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    if (HasWebScheme(target))
        return ShellOpenWebAddress(target);
    QString argument;
    const QFileInfo file(target);
    if (file.exists())
        argument = file.absoluteFilePath();
    else if (HasScheme(target))
        argument = target;
    else
        return ERROR_FILE_NOT_FOUND;

    return StartDesktopOpener(argument);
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
