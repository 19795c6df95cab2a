#include "foundation/temp_files.h"

#include "foundation/environment.h"
#include "foundation/text_utilities.h"
#include "platform/os/files.h"
#include "platform/os/known_folders.h"
#include "platform/os/process_info.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"

#include <QDir>

#include <mutex>
#include <vector>

namespace {

constexpr int32_t MaxTempNumber = 100000;

[[noreturn]] void CannotCreateDir()
{
    throw EInOutError(QStringLiteral("Unable to create directory"));
}

struct TempDirs {
    QString Base;    // per-user base, ending in '/'
    QString Company; // Base + "VarnokSoftware/"
    QString Process; // Company + "Proc_<pid>/"
    bool Safe = false;
    bool OwnBase = false; // Base is a folder of the program's (not the temporary folder itself)
};

// What the run has put into the temporary folders, so that its end can take it away.
struct TTempRun {
    std::mutex Lock;
    // The private base made when the per-user one is not ours, and the temporary folder
    // it lies in: once made it serves the rest of the run.
    QString FallbackSystem;
    QString FallbackBase;
    std::vector<TempDirs> Used; // the process folders handed out
};

TTempRun& TempRun()
{
    static TTempRun run;
    return run;
}

QString PerUserBaseName(const QString& system)
{
    return system + QStringLiteral("varnok-%1").arg(static_cast<qulonglong>(OsUserId()));
}

// The base below the temporary folder: the folder itself when it is private already,
// else "varnok-<uid>", else (another user holds that name, or it is a link or open to
// others) a fresh private folder of this run. Safe false: none could be had.
void ChooseBase(const QString& system, TempDirs& dirs)
{
    dirs.Safe = false;
    dirs.OwnBase = false;
    if (IsPrivateTempBase(system)) {
        dirs.Base = system;
        dirs.Safe = true;
        return;
    }
    QDir().mkpath(system);
    TTempRun& run = TempRun();
    std::lock_guard guard(run.Lock);
    dirs.OwnBase = true;
    if (run.FallbackSystem == system && IsPrivateTempBase(run.FallbackBase)) {
        dirs.Base = run.FallbackBase;
        dirs.Safe = true;
        return;
    }
    const QString perUser = PerUserBaseName(system) + QLatin1Char('/');
    OsCreatePrivateFolder(perUser);
    dirs.Base = perUser;
    if (IsPrivateTempBase(perUser)) {
        dirs.Safe = true;
        return;
    }
    // The name is predictable, so another local user may have taken it first; a
    // folder of a name nobody could know is ours alone.
    const QString fallback = OsCreateUniquePrivateFolder(PerUserBaseName(system) + QLatin1Char('-'));
    if (fallback.isEmpty() || !IsPrivateTempBase(fallback))
        return;
    run.FallbackSystem = system;
    run.FallbackBase = fallback + QLatin1Char('/');
    dirs.Base = run.FallbackBase;
    dirs.Safe = true;
}

void NoteUsedDirs(const TempDirs& dirs)
{
    TTempRun& run = TempRun();
    std::lock_guard guard(run.Lock);
    for (const TempDirs& used : run.Used)
        if (used.Process == dirs.Process)
            return;
    run.Used.push_back(dirs);
}

// Works out the folders and creates them below a base that is private to the user.
TempDirs PrepareTempDirs()
{
    const QString system = GetSystemTempDir();
    if (system.isEmpty())
        CannotCreateDir();
    TempDirs dirs;
    // Another run of the program that ends meanwhile takes away the empty folders it
    // shares with this one; they are made again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ChooseBase(system, dirs);
        dirs.Company = dirs.Base + QStringLiteral("VarnokSoftware/");
        dirs.Process = dirs.Company + QStringLiteral("Proc_%1/").arg(GetCurrentProcessId());
        if (!dirs.Safe)
            break;
        OsCreatePrivateFolder(dirs.Company);
        OsCreatePrivateFolder(dirs.Process);
        if (OsFileInfo(dirs.Process, false).IsFolder) {
            NoteUsedDirs(dirs);
            break;
        }
    }
    return dirs;
}

bool PathExists(const QString& fileName)
{
    return OsFileInfo(fileName, false).Exists;
}

enum class TReservation { Reserved, Taken, Failed };

// A name that exists is taken; any other failure (a full disk, no rights) would meet
// every further number too.
TReservation Reserve(const QString& fileName)
{
    TOsFile file;
    if (!OsCreateFileExclusive(fileName, file))
        return OsErrorIsFileExists(OsLastError()) ? TReservation::Taken : TReservation::Failed;
    if (file.WriteAll(QByteArrayLiteral("\r\n")) && file.Close())
        return TReservation::Reserved;
    // An empty file left here would take its number for good.
    file = TOsFile();
    OsRemoveFile(fileName);
    return TReservation::Failed;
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

// Tries the numbers from first up to the last one; the reserved name or empty. Stops at
// the first failure other than a taken name (failed set).
QString TryNumbers(const QString& prefix, const QString& base, const QString& extension, int32_t first,
                   bool& failed)
{
    failed = false;
    for (int32_t n = first; n <= MaxTempNumber; ++n) {
        const QString candidate = base + IntToBaseN(n, 36) + extension;
        if (PathExists(candidate))
            continue;
        switch (Reserve(candidate)) {
        case TReservation::Reserved:
            StoreNumber(prefix, n);
            return candidate;
        case TReservation::Taken:
            continue;
        case TReservation::Failed:
            failed = true;
            return QString();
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

} // namespace

QString GetSystemTempDir()
{
    return GetTempPath();
}

bool IsPrivateTempBase(const QString& folder)
{
    return !folder.isEmpty() && OsIsPrivateFolder(folder);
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
        return Reserve(fileName) == TReservation::Reserved;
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
    bool failed = false;
    fileName = TryNumbers(prefix, base, ext, last + 1, failed);
    if (!fileName.isEmpty() || failed || last == 0)
        return;
    if (!DeleteStaleTempFiles(prefix, extension, Date() - 1))
        return;
    fileName = TryNumbers(prefix, base, ext, 0, failed);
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

    QStringList names;
    if (!OsListFolder(dirs.Process, names))
        return false;

    bool deleted = false;
    for (const QString& name : names) {
        if (name.size() < namePrefix.size() + ext.size() || !name.startsWith(namePrefix, Qt::CaseInsensitive)
            || !name.endsWith(ext, Qt::CaseInsensitive))
            continue;
        const QString path = dirs.Process + name;
        const TOsFileInfo info = OsFileInfo(path, false);
        if (!info.IsFile || UnixTimeToFileDate(info.Modified) >= limit)
            continue;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot < 0 ? name : name.left(dot);
        if (!IsDecimalInteger(stem.mid(namePrefix.size())))
            continue;
        if (OsRemoveFile(path))
            deleted = true;
    }
    return deleted;
}

void RemoveProcessTempDir()
{
    TTempRun& run = TempRun();
    std::lock_guard guard(run.Lock);
    // Only the folders this run made, each only when nothing is left in it: a file a
    // caller kept (a worker's report that a notice asks the user to mail) stays, and
    // with it its folders.
    for (const TempDirs& dirs : run.Used) {
        OsRemoveEmptyFolder(dirs.Process);
        OsRemoveEmptyFolder(dirs.Company);
        if (dirs.OwnBase && IsPrivateTempBase(dirs.Base))
            OsRemoveEmptyFolder(dirs.Base);
    }
    run.Used.clear();
    run.FallbackSystem.clear();
    run.FallbackBase.clear();
}
