#pragma once
// The file services the layers above need from the system: exclusive creation that never
// follows a link, appending under an advisory lock that other processes honour, folder
// listing, the private-folder test, removal, and whole-file saves that write beside the
// target and rename over it, so that a failed save leaves the old file as it was.
//
// Seam: every step can be made to fail (a full disk, a locked file) through
// SetFileFaultSource, so the callers' error paths are tested without filling a disk.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QFile;

enum class TFileStep { Create, Open, Write, Sync, Close, Truncate, Rename, Remove, Lock };

// The seam's answer for one step: Error 0 lets it run; otherwise it fails with that system
// error number (ENOSPC, EACCES, ...), a write after Written of its bytes went through.
struct TFileFault {
    int Error = 0;
    int64_t Written = 0;
};
// count: the bytes of a write, 0 for other steps. An empty function: no faults.
using TFileFaultSource = std::function<TFileFault(TFileStep step, const QString& fileName, int64_t count)>;
void SetFileFaultSource(TFileFaultSource source);

// The system error number of this thread's last failed call of this service.
int OsLastError();
bool OsErrorIsFileExists(int error);
// Why a call failed, in Polish for the errors file work meets ("brak miejsca na dysku"),
// in the system's words for the rest; written to follow a colon.
QString OsErrorText(int error);

// A file opened through this service; closed when it goes.
class TOsFile {
public:
    TOsFile() = default;
    ~TOsFile();
    TOsFile(TOsFile&& other) noexcept;
    TOsFile& operator=(TOsFile&& other) noexcept;
    TOsFile(const TOsFile&) = delete;
    TOsFile& operator=(const TOsFile&) = delete;

    bool IsOpen() const { return FHandle >= 0; }
    const QString& FileName() const { return FFileName; }
    // -1 when the system cannot tell.
    int64_t Size();
    // Every byte or false.
    bool WriteAll(const QByteArray& bytes);
    bool WriteAll(const char* data, int64_t count);
    bool Truncate(int64_t size);
    bool Sync();
    // An exclusive advisory lock (flock), waited for up to timeoutMs; released by Close.
    bool Lock(uint32_t timeoutMs);
    // Whether the name still leads to this file (it was not replaced or removed meanwhile).
    bool IsStillNamed() const;
    // The permission bits.
    bool SetMode(uint32_t mode);
    // False when the system reports a failure on closing.
    bool Close();

private:
    friend bool OsCreateFileExclusive(const QString&, TOsFile&, uint32_t);
    friend bool OsOpenForAppend(const QString&, TOsFile&, uint32_t);
    friend struct TOsFileAdopter;
    bool Fail(int error);

    int FHandle = -1;
    QString FFileName;
};

// Writes count bytes to an open descriptor of fileName as the service writes files (the
// seam's Write step applies); answers how many went. Fewer than count: OsLastError tells
// why (a full disk: ENOSPC). For the run-time library's file stream.
int64_t OsWriteToHandle(int handle, const QString& fileName, const void* data, int64_t count);

// Creates the file, which must not exist (a link in its place counts as existing and is
// never followed); mode before the umask.
bool OsCreateFileExclusive(const QString& fileName, TOsFile& file, uint32_t mode = 0600);
// Opens the file for appending, creating it when missing.
bool OsOpenForAppend(const QString& fileName, TOsFile& file, uint32_t mode = 0644);
bool OsRemoveFile(const QString& fileName);
// Opens the file for reading into `file` (never as the process's terminal, never waiting
// on a FIFO's writer); false with OsLastError telling why, for OsErrorText.
bool OsOpenForReading(const QString& fileName, QFile& file);
// The names in a folder without "." and ".."; false when it cannot be read.
bool OsListFolder(const QString& folder, QStringList& names);

struct TOsFileInfo {
    bool Exists = false;
    bool IsFile = false;    // a regular file
    bool IsFolder = false;
    bool IsLink = false;
    int64_t Size = 0;
    int64_t Modified = 0;   // seconds since 1970-01-01 UTC
    uint32_t Owner = 0;
    uint32_t Mode = 0;      // permission bits
};
// followLinks false: a link at the path is described itself.
TOsFileInfo OsFileInfo(const QString& path, bool followLinks);

uint32_t OsUserId();
// Creates the folder with mode 0700; false when it could not (it may exist already).
bool OsCreatePrivateFolder(const QString& folder);
// A real folder (not a link) of this user with mode 0700.
bool OsIsPrivateFolder(const QString& folder);
// Creates a new folder with mode 0700 whose name is prefix followed by six characters
// that no other entry of its folder bears (mkdtemp): its path without a trailing '/',
// or empty when none could be made.
QString OsCreateUniquePrivateFolder(const QString& prefix);
// Removes the folder when it is empty; a link in its place is neither followed nor removed.
bool OsRemoveEmptyFolder(const QString& folder);

// Writes the whole file: the bytes go to a new file in the target's folder that is written,
// flushed to disk and closed, each step checked, and only then put in the target's place
// (which keeps its permission bits; a link is written through). The new file has no name
// until it is complete (where the file system allows), so a killed save leaves nothing
// behind. On failure the target is untouched, nothing is left beside it, and failedStep
// tells which step failed: Create also when an existing target may not be written (it
// is opened for writing, without truncation, first) or is locked. lockTarget: an
// existing target must not be locked by another opener (the share modes of the file
// streams). newFileMode: the permission bits of a target that did not exist, before the
// umask. flushToDisk false leaves out the flush (Sync) for a scratch file that does not
// outlive the process: other readers still see the old file or the complete new one, and
// after a crash nobody reads it.
bool OsSaveFile(const QString& fileName, const QByteArray& bytes, bool lockTarget = false,
                TFileStep* failedStep = nullptr, uint32_t newFileMode = 0666, bool flushToDisk = true);
// The same save for content made while it is written: `write` puts it into the new file
// and answers false to give the save up (then failedStep is Write and the target is
// untouched). It must not throw.
using TFileContentWriter = std::function<bool(TOsFile& file)>;
bool OsSaveFileWith(const QString& fileName, const TFileContentWriter& write, bool lockTarget = false,
                    TFileStep* failedStep = nullptr, uint32_t newFileMode = 0666, bool flushToDisk = true);
