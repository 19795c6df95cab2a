#include "platform/os/known_folders.h"

#include <QDir>
#include <QStandardPaths>
#include <mutex>

namespace {

std::mutex& FoldersLock()
{
    static std::mutex lock;
    return lock;
}

std::optional<QString>& TempOverride()
{
    static std::optional<QString> folder;
    return folder;
}

std::optional<QString>& AppDataOverride()
{
    static std::optional<QString> folder;
    return folder;
}

} // namespace

QString GetTempPath()
{
    QString folder;
    {
        std::lock_guard guard(FoldersLock());
        folder = TempOverride() ? *TempOverride() : QDir::tempPath();
    }
    if (folder.isEmpty())
        return folder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void SetTempPathSource(std::optional<QString> folder)
{
    std::lock_guard guard(FoldersLock());
    TempOverride() = std::move(folder);
}

QString GetLocalAppDataPath()
{
    QString folder;
    {
        std::lock_guard guard(FoldersLock());
        folder = AppDataOverride()
                     ? *AppDataOverride()
                     : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

void SetLocalAppDataSource(std::optional<QString> folder)
{
    std::lock_guard guard(FoldersLock());
    AppDataOverride() = std::move(folder);
}
