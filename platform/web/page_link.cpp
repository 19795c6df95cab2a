#include "platform/web/page_link.h"

#include "platform/os/files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

QString PageLinkName(const QString& pageFile)
{
    const QFileInfo info(pageFile);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".html");
}

void RemovePageLink(const QString& linkName)
{
    if (!linkName.isEmpty())
        ::unlink(QFile::encodeName(linkName).constData());
}

bool MakePageLink(const QString& pageFile, QString& linkName, QString& error)
{
    linkName = PageLinkName(pageFile);
    const QByteArray from = QFile::encodeName(pageFile), to = QFile::encodeName(linkName);
    if (::unlink(to.constData()) != 0 && errno != ENOENT) {
        error = OsErrorText(errno);
        return false;
    }
    if (::link(from.constData(), to.constData()) == 0)
        return true;

    // Folders that take no hard links (some network and FAT file systems): a private copy.
    return CopyPageFile(pageFile, linkName, error);
}

bool CopyPageFile(const QString& from, const QString& to, QString& error)
{
    // Opened here, so that the reason is the system's error number in the program's words.
    QFile source;
    if (!OsOpenForReading(from, source)) {
        error = OsErrorText(OsLastError());
        return false;
    }
    const QByteArray bytes = source.readAll();
    OsRemoveFile(to);
    TOsFile copy;
    if (!OsCreateFileExclusive(to, copy, 0600) || !copy.WriteAll(bytes) || !copy.Close()) {
        error = OsErrorText(OsLastError());
        OsRemoveFile(to);
        return false;
    }
    return true;
}
