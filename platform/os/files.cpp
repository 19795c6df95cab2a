#include "platform/os/files.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local int LastError = 0;

std::mutex& FaultLock()
{
    static std::mutex lock;
    return lock;
}

TFileFaultSource& FaultSource()
{
    static TFileFaultSource source;
    return source;
}

// Checked before taking the lock, so that the program pays nothing without a seam.
std::atomic<bool> FaultsSet {false};

TFileFault AskSeam(TFileStep step, const QString& fileName, int64_t count = 0)
{
    if (!FaultsSet.load(std::memory_order_acquire))
        return {};
    TFileFaultSource source;
    {
        std::lock_guard guard(FaultLock());
        source = FaultSource();
    }
    return source ? source(step, fileName, count) : TFileFault {};
}

bool SetError(int error)
{
    LastError = error;
    return false;
}

QByteArray NativePath(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return QFile::encodeName(p);
}

bool WriteRaw(int handle, const char* data, int64_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(handle, data, static_cast<size_t>(count));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return SetError(errno);
        }
        if (n == 0)
            return SetError(ENOSPC);
        data += n;
        count -= n;
    }
    return true;
}

int OpenFile(const QString& fileName, int flags, uint32_t mode)
{
    const QByteArray path = NativePath(fileName);
    int handle;
    do {
        handle = ::open(path.constData(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (handle < 0 && errno == EINTR);
    if (handle < 0)
        SetError(errno);
    return handle;
}

} // namespace

void SetFileFaultSource(TFileFaultSource source)
{
    std::lock_guard guard(FaultLock());
    FaultsSet.store(static_cast<bool>(source), std::memory_order_release);
    FaultSource() = std::move(source);
}

int OsLastError()
{
    return LastError;
}

bool OsErrorIsFileExists(int error)
{
    return error == EEXIST;
}

QString OsErrorText(int error)
{
    // The user reads these in Polish boxes whatever language the system speaks; the rarer
    // errors keep the system's own words.
    switch (error) {
    case ENOSPC: return QStringLiteral("brak miejsca na dysku");
    case EDQUOT: return QStringLiteral("wyczerpany przydział miejsca na dysku");
    case EACCES: return QStringLiteral("odmowa dostępu");
    case EPERM: return QStringLiteral("operacja niedozwolona");
    case ENOENT: return QStringLiteral("nie ma takiego pliku ani folderu");
    case ENOTDIR: return QStringLiteral("część ścieżki nie jest folderem");
    case EISDIR: return QStringLiteral("to jest folder, a nie plik");
    case EROFS: return QStringLiteral("dysk jest tylko do odczytu");
    case EIO: return QStringLiteral("błąd odczytu lub zapisu na dysku");
    case EFBIG: return QStringLiteral("plik jest za duży");
    case ENAMETOOLONG: return QStringLiteral("nazwa pliku jest za długa");
    case EMFILE:
    case ENFILE: return QStringLiteral("otwarto zbyt wiele plików");
    case ENOMEM: return QStringLiteral("za mało pamięci");
    case EEXIST: return QStringLiteral("plik już istnieje");
    case ELOOP: return QStringLiteral("zbyt wiele dowiązań w ścieżce");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("plik jest w użyciu");
    case EWOULDBLOCK: return QStringLiteral("plik jest używany przez inny program");
    default: break;
    }
    char buffer[256];
    // The GNU form returns a pointer that may or may not be the buffer.
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof(buffer)));
}

// ---------------------------------------------------------------- TOsFile

TOsFile::~TOsFile()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

TOsFile::TOsFile(TOsFile&& other) noexcept : FHandle(other.FHandle), FFileName(std::move(other.FFileName))
{
    other.FHandle = -1;
}

TOsFile& TOsFile::operator=(TOsFile&& other) noexcept
{
    if (this != &other) {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = other.FHandle;
        FFileName = std::move(other.FFileName);
        other.FHandle = -1;
    }
    return *this;
}

bool OsOpenForReading(const QString& fileName, QFile& file)
{
    int handle;
    do {
        handle = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        LastError = errno;
        return false;
    }
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        LastError = EBADF;
        return false;
    }
    return true;
}

bool TOsFile::Fail(int error)
{
    return SetError(error);
}

int64_t TOsFile::Size()
{
    struct stat st {};
    if (FHandle < 0 || ::fstat(FHandle, &st) != 0) {
        SetError(FHandle < 0 ? EBADF : errno);
        return -1;
    }
    return st.st_size;
}

bool TOsFile::WriteAll(const QByteArray& bytes)
{
    return WriteAll(bytes.constData(), bytes.size());
}

bool TOsFile::WriteAll(const char* data, int64_t count)
{
    if (FHandle < 0)
        return Fail(EBADF);
    const TFileFault fault = AskSeam(TFileStep::Write, FFileName, count);
    if (fault.Error != 0) {
        const int64_t part = std::clamp<int64_t>(fault.Written, 0, count);
        if (!WriteRaw(FHandle, data, part))
            return false;
        return Fail(fault.Error);
    }
    return WriteRaw(FHandle, data, count);
}

bool TOsFile::Truncate(int64_t size)
{
    if (FHandle < 0)
        return Fail(EBADF);
    if (const TFileFault fault = AskSeam(TFileStep::Truncate, FFileName); fault.Error != 0)
        return Fail(fault.Error);
    int rc;
    do {
        rc = ::ftruncate(FHandle, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    return rc == 0 || Fail(errno);
}

bool TOsFile::Sync()
{
    if (FHandle < 0)
        return Fail(EBADF);
    if (const TFileFault fault = AskSeam(TFileStep::Sync, FFileName); fault.Error != 0)
        return Fail(fault.Error);
    int rc;
    do {
        rc = ::fsync(FHandle);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 || Fail(errno);
}

bool TOsFile::Lock(uint32_t timeoutMs)
{
    if (FHandle < 0)
        return Fail(EBADF);
    if (const TFileFault fault = AskSeam(TFileStep::Lock, FFileName); fault.Error != 0)
        return Fail(fault.Error);
    // Polled rather than blocking, so that a process that hangs holding the lock cannot
    // hang its peers for good.
    constexpr uint32_t step = 2;
    for (uint32_t waited = 0;; waited += step) {
        if (::flock(FHandle, LOCK_EX | LOCK_NB) == 0)
            return true;
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
            return Fail(error);
        if (waited >= timeoutMs)
            return Fail(error == EINTR ? EWOULDBLOCK : error);
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
    }
}

bool TOsFile::IsStillNamed() const
{
    struct stat opened {};
    struct stat named {};
    if (FHandle < 0 || ::fstat(FHandle, &opened) != 0 || ::stat(NativePath(FFileName).constData(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool TOsFile::SetMode(uint32_t mode)
{
    if (FHandle < 0)
        return Fail(EBADF);
    return ::fchmod(FHandle, static_cast<mode_t>(mode)) == 0 || Fail(errno);
}

bool TOsFile::Close()
{
    if (FHandle < 0)
        return Fail(EBADF);
    const int handle = FHandle;
    FHandle = -1;
    const TFileFault fault = AskSeam(TFileStep::Close, FFileName);
    // The descriptor is released whatever close reports; retrying it is never right.
    const bool closed = ::close(handle) == 0;
    if (fault.Error != 0)
        return Fail(fault.Error);
    return closed || Fail(errno);
}

// ---------------------------------------------------------------- functions

int64_t OsWriteToHandle(int handle, const QString& fileName, const void* data, int64_t count)
{
    int64_t limit = count;
    const TFileFault fault = AskSeam(TFileStep::Write, fileName, count);
    if (fault.Error != 0)
        limit = std::clamp<int64_t>(fault.Written, 0, count);
    const auto* bytes = static_cast<const char*>(data);
    int64_t done = 0;
    while (done < limit) {
        const ssize_t n = ::write(handle, bytes + done, static_cast<size_t>(limit - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            SetError(n < 0 ? errno : ENOSPC);
            return done;
        }
        done += n;
    }
    if (fault.Error != 0)
        SetError(fault.Error);
    return done;
}

bool OsCreateFileExclusive(const QString& fileName, TOsFile& file, uint32_t mode)
{
    file = TOsFile();
    if (const TFileFault fault = AskSeam(TFileStep::Create, fileName); fault.Error != 0)
        return SetError(fault.Error);
    const int handle = OpenFile(fileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (handle < 0)
        return false;
    file.FHandle = handle;
    file.FFileName = fileName;
    return true;
}

bool OsOpenForAppend(const QString& fileName, TOsFile& file, uint32_t mode)
{
    file = TOsFile();
    if (const TFileFault fault = AskSeam(TFileStep::Open, fileName); fault.Error != 0)
        return SetError(fault.Error);
    const int handle = OpenFile(fileName, O_WRONLY | O_APPEND | O_CREAT, mode);
    if (handle < 0)
        return false;
    file.FHandle = handle;
    file.FFileName = fileName;
    return true;
}

bool OsRemoveFile(const QString& fileName)
{
    if (const TFileFault fault = AskSeam(TFileStep::Remove, fileName); fault.Error != 0)
        return SetError(fault.Error);
    return ::unlink(NativePath(fileName).constData()) == 0 || SetError(errno);
}

bool OsListFolder(const QString& folder, QStringList& names)
{
    names.clear();
    DIR* dir = ::opendir(NativePath(folder).constData());
    if (!dir)
        return SetError(errno);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        names << QFile::decodeName(name);
    }
    ::closedir(dir);
    return true;
}

TOsFileInfo OsFileInfo(const QString& path, bool followLinks)
{
    TOsFileInfo info;
    struct stat st {};
    const QByteArray native = NativePath(path);
    if (path.isEmpty() || (followLinks ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0) {
        SetError(path.isEmpty() ? ENOENT : errno);
        return info;
    }
    info.Exists = true;
    info.IsFile = S_ISREG(st.st_mode);
    info.IsFolder = S_ISDIR(st.st_mode);
    info.IsLink = S_ISLNK(st.st_mode);
    info.Size = st.st_size;
    info.Modified = st.st_mtime;
    info.Owner = st.st_uid;
    info.Mode = st.st_mode & 07777;
    return info;
}

uint32_t OsUserId()
{
    return ::geteuid();
}

bool OsCreatePrivateFolder(const QString& folder)
{
    return ::mkdir(NativePath(folder).constData(), 0700) == 0 || SetError(errno);
}

bool OsIsPrivateFolder(const QString& folder)
{
    const TOsFileInfo info = OsFileInfo(folder, false);
    return info.Exists && info.IsFolder && info.Owner == OsUserId() && info.Mode == 0700;
}

QString OsCreateUniquePrivateFolder(const QString& prefix)
{
    QByteArray name = NativePath(prefix) + "XXXXXX";
    if (!::mkdtemp(name.data())) {
        SetError(errno);
        return QString();
    }
    return QFile::decodeName(name);
}

bool OsRemoveEmptyFolder(const QString& folder)
{
    // rmdir neither follows a link nor removes one (ENOTDIR), and leaves a folder that
    // holds anything (ENOTEMPTY).
    return ::rmdir(NativePath(folder).constData()) == 0 || SetError(errno);
}

// Hands a descriptor opened here to a TOsFile.
struct TOsFileAdopter {
    static void Adopt(TOsFile& file, int handle, const QString& fileName)
    {
        file = TOsFile();
        file.FHandle = handle;
        file.FFileName = fileName;
    }
};

namespace {

// The steps of one whole-file save after the target has been looked at.
struct TSave {
    QString Target;
    const TFileContentWriter& Write;
    bool TargetExists;
    uint32_t TargetMode;
    uint32_t NewFileMode;
    bool FlushToDisk;
    TFileStep Step = TFileStep::Create;

    bool Fail(TFileStep at, int error)
    {
        Step = at;
        return SetError(error);
    }
    // Mode, write, flush to disk (left out for a scratch file): the steps both kinds of
    // new file share.
    bool Fill(TOsFile& file)
    {
        if (TargetExists && !file.SetMode(TargetMode))
            return Fail(TFileStep::Create, LastError);
        if (!Write(file))
            return Fail(TFileStep::Write, LastError);
        if (FlushToDisk && !file.Sync())
            return Fail(TFileStep::Sync, LastError);
        return true;
    }
    // A free name beside the target for the new file.
    QString TemporaryName() const
    {
        return Target + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    }
};

enum class TUnnamed { Saved, Failed, NotSupported };

bool LinkPathsAvailable()
{
    // linkat through /proc/self/fd is how an unprivileged process names an unnamed file.
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// The new content goes to an unnamed file in the target's folder (O_TMPFILE), which
// gets a name only once it is complete: a save killed on the way leaves nothing behind.
// A new target is linked in directly; an existing one is replaced by a rename from a
// name the complete file holds only for that moment.
TUnnamed SaveThroughUnnamedFile(TSave& save)
{
    if (!LinkPathsAvailable())
        return TUnnamed::NotSupported;
    if (const TFileFault fault = AskSeam(TFileStep::Create, save.Target); fault.Error != 0) {
        if (fault.Error == EOPNOTSUPP)
            return TUnnamed::NotSupported;
        save.Fail(TFileStep::Create, fault.Error);
        return TUnnamed::Failed;
    }
    const QString folder = QFileInfo(save.Target).absolutePath();
    const int handle = OpenFile(folder, O_TMPFILE | O_WRONLY, save.NewFileMode);
    if (handle < 0) {
        // Kernels without it answer EISDIR, file systems without it EOPNOTSUPP.
        if (LastError == EOPNOTSUPP || LastError == EISDIR || LastError == EINVAL)
            return TUnnamed::NotSupported;
        save.Fail(TFileStep::Create, LastError);
        return TUnnamed::Failed;
    }
    TOsFile file;
    TOsFileAdopter::Adopt(file, handle, save.Target);
    if (!save.Fill(file))
        return TUnnamed::Failed;

    // Closing reports what the file system could not write; the file must stay open to
    // be linked, so a second descriptor keeps it while the first is closed and checked.
    int kept;
    do {
        kept = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    } while (kept < 0 && errno == EINTR);
    if (kept < 0) {
        save.Fail(TFileStep::Close, errno);
        return TUnnamed::Failed;
    }
    TOsFile keeper;
    TOsFileAdopter::Adopt(keeper, kept, save.Target);
    if (!file.Close()) {
        save.Fail(TFileStep::Close, LastError);
        return TUnnamed::Failed;
    }

    if (const TFileFault fault = AskSeam(TFileStep::Rename, save.Target); fault.Error != 0) {
        save.Fail(TFileStep::Rename, fault.Error);
        return TUnnamed::Failed;
    }
    // Every path is made before the file gets a name: from then on nothing may throw
    // (memory running out) between the name and its removal.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(kept);
    const QByteArray target = NativePath(save.Target);
    auto link = [&](const QByteArray& name) {
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (!save.TargetExists) {
        if (link(target))
            return TUnnamed::Saved;
        // A file that appeared meanwhile is replaced, as it would have been a moment later.
        if (errno != EEXIST) {
            save.Fail(TFileStep::Rename, errno);
            return TUnnamed::Failed;
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = NativePath(save.TemporaryName());
        if (!link(temporary)) {
            if (errno == EEXIST)
                continue;
            save.Fail(TFileStep::Rename, errno);
            return TUnnamed::Failed;
        }
        if (::rename(temporary.constData(), target.constData()) == 0)
            return TUnnamed::Saved;
        const int error = errno;
        ::unlink(temporary.constData());
        save.Fail(TFileStep::Rename, error);
        return TUnnamed::Failed;
    }
    save.Fail(TFileStep::Rename, EEXIST);
    return TUnnamed::Failed;
}

// Where the file system takes no unnamed files: a named new file beside the target,
// removed again when a step fails.
bool SaveThroughNamedFile(TSave& save)
{
    // The paths are made before the file exists, and the file goes again however the
    // save is left (memory running out on the way included) until it has taken the
    // target's place.
    const QByteArray target = NativePath(save.Target);
    struct TNewFile {
        TOsFile File;
        QByteArray Path;
        bool Kept = false;
        ~TNewFile()
        {
            if (Path.isEmpty())
                return;
            const int error = LastError;
            File = TOsFile();
            if (!Kept)
                ::unlink(Path.constData());
            LastError = error;
        }
    } made;
    for (int attempt = 0; attempt < 100 && !made.File.IsOpen(); ++attempt) {
        const QString temporary = save.TemporaryName();
        QByteArray path = NativePath(temporary);
        if (OsCreateFileExclusive(temporary, made.File, save.NewFileMode))
            made.Path = std::move(path);
        else if (!OsErrorIsFileExists(LastError))
            return save.Fail(TFileStep::Create, LastError);
    }
    if (!made.File.IsOpen())
        return save.Fail(TFileStep::Create, LastError);

    if (!save.Fill(made.File))
        return false;
    if (!made.File.Close())
        return save.Fail(TFileStep::Close, LastError);
    if (const TFileFault fault = AskSeam(TFileStep::Rename, save.Target); fault.Error != 0)
        return save.Fail(TFileStep::Rename, fault.Error);
    if (::rename(made.Path.constData(), target.constData()) != 0)
        return save.Fail(TFileStep::Rename, errno);
    made.Kept = true;
    return true;
}

} // namespace

bool OsSaveFile(const QString& fileName, const QByteArray& bytes, bool lockTarget, TFileStep* failedStep,
                uint32_t newFileMode, bool flushToDisk)
{
    return OsSaveFileWith(
        fileName, [&bytes](TOsFile& file) { return file.WriteAll(bytes); }, lockTarget, failedStep, newFileMode,
        flushToDisk);
}

bool OsSaveFileWith(const QString& fileName, const TFileContentWriter& write, bool lockTarget,
                    TFileStep* failedStep, uint32_t newFileMode, bool flushToDisk)
{
    auto failed = [&](TFileStep at) {
        if (failedStep)
            *failedStep = at;
        return false;
    };
    if (fileName.isEmpty()) {
        SetError(ENOENT);
        return failed(TFileStep::Create);
    }

    // A link is written through, as opening the name for writing would.
    QString target = fileName;
    const TOsFileInfo named = OsFileInfo(fileName, false);
    if (named.IsLink) {
        const QString resolved = QFileInfo(fileName).canonicalFilePath();
        if (!resolved.isEmpty())
            target = resolved;
    }
    const TOsFileInfo existing = OsFileInfo(target, true);
    if (existing.Exists && existing.IsFolder) {
        SetError(EISDIR);
        return failed(TFileStep::Create);
    }

    // An existing file is opened for writing, without truncating it, before anything is
    // written: the rename needs only the folder's permission, and a file the user may not
    // write (made read-only, an immutable file) must be refused as opening it would be.
    // The same descriptor carries the share lock, held until the file has been replaced.
    // It is held by a file object, so that however the save is left the lock goes with it.
    TOsFile held;
    if (existing.Exists && (existing.IsFile || lockTarget)) {
        const int access = existing.IsFile ? O_WRONLY : O_RDONLY;
        const int handle = OpenFile(target, access | O_NOCTTY | O_NONBLOCK, 0);
        TOsFileAdopter::Adopt(held, handle, target);
        // Gone meanwhile: then there is nothing to refuse.
        if (handle < 0 && LastError != ENOENT)
            return failed(TFileStep::Create);
        if (lockTarget && handle >= 0 && ::flock(handle, LOCK_EX | LOCK_NB) != 0) {
            SetError(errno);
            held = TOsFile();
            return failed(TFileStep::Create);
        }
    }

    TSave save {target, write, existing.Exists, existing.Mode, newFileMode, flushToDisk};
    bool ok;
    switch (SaveThroughUnnamedFile(save)) {
    case TUnnamed::Saved: ok = true; break;
    case TUnnamed::Failed: ok = false; break;
    default: ok = SaveThroughNamedFile(save); break;
    }
    const int error = LastError;
    held = TOsFile();
    LastError = error;
    return ok || failed(save.Step);
}
