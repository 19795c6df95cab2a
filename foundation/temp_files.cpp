#include "foundation/temp_files.h"

#include "foundation/environment.h"
#include "foundation/text_utilities.h"
#include "platform/os/known_folders.h"
#include "platform/os/process_info.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t MaxTempNumber = 100000;

QByteArray NativePath(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return QFile::encodeName(p);
}

[[noreturn]] void CannotCreateDir()
{
    throw EInOutError(QStringLiteral("Unable to create directory"));
}

void MakePrivateDir(const QString& path)
{
    ::mkdir(NativePath(path).constData(), 0700);
}

struct TempDirs {
    QString Base;    // per-user base, ending in '/'
    QString Company; // Base + "VarnokSoftware/"
    QString Process; // Company + "Proc_<pid>/"
    bool Safe = false;
};

// Works out the folders and creates them below a base that is private to the user.
TempDirs PrepareTempDirs()
{
    const QString system = GetSystemTempDir();
    if (system.isEmpty())
        CannotCreateDir();
    TempDirs dirs;
    if (IsPrivateTempBase(system)) {
        dirs.Base = system;
    } else {
        QDir().mkpath(system);
        dirs.Base = system + QStringLiteral("varnok-%1/").arg(static_cast<qulonglong>(::geteuid()));
        MakePrivateDir(dirs.Base);
    }
    dirs.Safe = IsPrivateTempBase(dirs.Base);
    dirs.Company = dirs.Base + QStringLiteral("VarnokSoftware/");
    dirs.Process = dirs.Company + QStringLiteral("Proc_%1/").arg(GetCurrentProcessId());
    if (dirs.Safe) {
        MakePrivateDir(dirs.Company);
        MakePrivateDir(dirs.Process);
    }
    return dirs;
}

bool PathExists(const QString& fileName)
{
    struct stat st {};
    return ::lstat(NativePath(fileName).constData(), &st) == 0;
}

int32_t LastNumber(const QString& prefix)
{
    std::lock_guard guard(TempCounterLock());
    if (!TempCounterList)
        return 0;
    const int32_t index = TempCounterList->Add(prefix);
    return static_cast<int32_t>(ObjectToInt(TempCounterList->Objects(index)));
}

void StoreNumber(const QString& prefix, int32_t number)
{
    std::lock_guard guard(TempCounterLock());
    if (!TempCounterList)
        return;
    const int32_t index = TempCounterList->Add(prefix);
    TempCounterList->SetObjects(index, IntToObject(number));
}

// Tries the numbers from first up to the last one; the reserved name or empty.
QString TryNumbers(const QString& prefix, const QString& base, const QString& extension, int32_t first)
{
    for (int32_t n = first; n <= MaxTempNumber; ++n) {
        const QString candidate = base + IntToBaseN(n, 36) + extension;
        if (!PathExists(candidate) && ReserveTempFile(candidate)) {
            StoreNumber(prefix, n);
            return candidate;
        }
    }
    return QString();
}

// Decimal digits with an optional sign, in the 32-bit range.
bool IsDecimalInteger(const QString& text)
{
    bool ok = false;
    text.toInt(&ok, 10);
    if (!ok || text.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-')) && text.size() > 1)
            continue;
        return false;
    }
    return true;
}

uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1980 || year > 2107)
        return 0;
    return (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21)
           | (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11)
           | (static_cast<uint32_t>(minute) << 5) | static_cast<uint32_t>(second / 2);
}

uint32_t FileDate(time_t stamp)
{
    tm local {};
    if (!::localtime_r(&stamp, &local))
        return 0;
    return PackDosDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec);
}

} // namespace

QString GetSystemTempDir()
{
    return GetTempPath();
}

bool IsPrivateTempBase(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    struct stat st {};
    if (::lstat(NativePath(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

QString GetUserTempDir()
{
    return PrepareTempDirs().Base;
}

QString GetCompanyTempDir()
{
    return PrepareTempDirs().Company;
}

QString GetProcessTempDir()
{
    return PrepareTempDirs().Process;
}

void PrepareTempNameParts(QString& prefix, QString& extension)
{
    prefix += QLatin1Char('_');
    if (extension.isEmpty())
        extension = QStringLiteral(".tmp");
}

QString IntToBaseN(int64_t value, int base)
{
    if (base < 2 || base > 36)
        return QStringLiteral("?");
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const bool negative = value < 0;
    uint64_t rest = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    QString text;
    do {
        text.prepend(QLatin1Char(digits[rest % static_cast<uint64_t>(base)]));
        rest /= static_cast<uint64_t>(base);
    } while (rest != 0);
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool ReserveTempFile(const QString& fileName)
{
    try {
        const int fd = ::open(QFile::encodeName(fileName).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        bool ok = ::write(fd, "\r\n", 2) == 2;
        ok = ::close(fd) == 0 && ok;
        return ok;
    } catch (...) {
        return false;
    }
}

void MakeUniqueTempFileName(const QString& prefix, const QString& extension, QString& fileName)
{
    fileName.clear();
    if (!IsValidFileName(prefix))
        throw Exception(QStringLiteral("nieprawidłowy prefiks pliku = ") + prefix);
    const TempDirs dirs = PrepareTempDirs();
    if (!dirs.Safe)
        return;
    QString namePrefix = prefix;
    QString ext = extension;
    PrepareTempNameParts(namePrefix, ext);
    const QString base = dirs.Process + namePrefix;

    const int32_t last = LastNumber(prefix);
    fileName = TryNumbers(prefix, base, ext, last + 1);
    if (!fileName.isEmpty() || last == 0)
        return;
    if (!DeleteStaleTempFiles(prefix, extension, Date() - 1))
        return;
    fileName = TryNumbers(prefix, base, ext, 0);
}

QString MakeUniqueTempFileName(const QString& prefix, const QString& extension)
{
    QString fileName;
    MakeUniqueTempFileName(prefix, extension, fileName);
    return fileName;
}

bool DeleteStaleTempFiles(const QString& prefix, const QString& extension, TDateTime olderThan)
{
    const TempDirs dirs = PrepareTempDirs();
    if (!dirs.Safe)
        return false;
    QString namePrefix = prefix;
    QString ext = extension;
    PrepareTempNameParts(namePrefix, ext);
    const uint32_t limit = DateTimeToFileDate(olderThan);

    DIR* folder = ::opendir(NativePath(dirs.Process).constData());
    if (!folder)
        return false;
    QStringList names;
    while (const dirent* entry = ::readdir(folder))
        names << QFile::decodeName(entry->d_name);
    ::closedir(folder);

    bool deleted = false;
    for (const QString& name : names) {
        if (name.size() < namePrefix.size() + ext.size() || !name.startsWith(namePrefix, Qt::CaseInsensitive)
            || !name.endsWith(ext, Qt::CaseInsensitive))
            continue;
        const QString path = dirs.Process + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (FileDate(st.st_mtime) >= limit)
            continue;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot < 0 ? name : name.left(dot);
        if (!IsDecimalInteger(stem.mid(namePrefix.size())))
            continue;
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            deleted = true;
    }
    return deleted;
}

uint32_t DateTimeToFileDate(TDateTime value)
{
    uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    return PackDosDateTime(year, month, day, hour, minute, second);
}
