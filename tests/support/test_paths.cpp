#include "test_paths.h"

#include <QDir>
#include <QTemporaryDir>

namespace testsupport {

QString DataFile(const QString& relative)
{
    return QDir(QStringLiteral(TAVRIX_SOURCE_DIR "/tests/data")).filePath(relative);
}

QString SourceFile(const QString& relative)
{
    return QDir(QStringLiteral(TAVRIX_SOURCE_DIR)).filePath(relative);
}

std::unique_ptr<QTemporaryDir> ScratchDir()
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrix-test-XXXXXX"));
    dir->setAutoRemove(true);
    return dir;
}

} // namespace testsupport
