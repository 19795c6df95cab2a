#include "foundation/error_log.h"

#include "foundation/environment.h"
#include "foundation/os_version.h"
#include "foundation/text_conversion.h"
#include "platform/os/files.h"
#include "platform/os/process_info.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <vector>

QString ErrorLogFileName;
uint32_t LastLogTrimTick = 0;
TErrorLogTrimHook ErrorLogTrimHook;

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// How long one attempt waits for another process's append or trim.
constexpr uint32_t LogLockWait = 2000;

// Splits the file's bytes into lines; lengths receives each line's length in bytes
// as it stands in the file.
void ReadLines(const QString& fileName, TStringList& list, std::vector<qsizetype>* lengths)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral("Stream read error"));
    list.BeginUpdate();
    list.Clear();
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype cr = bytes.indexOf('\r', start);
        const qsizetype end = cr < 0 ? bytes.size() : cr;
        AddLogLine(list, bytes.mid(start, end - start));
        if (lengths)
            lengths->push_back(end - start);
        if (cr < 0)
            break;
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    list.EndUpdate();
}

// Rewrites the file with the lines from index first on, UTF-8 with a byte-order mark,
// each ending in CR LF. The text goes to a new file in the same folder that replaces
// the old one only when every write and the flush succeeded, so a failure (a full disk)
// leaves the old log byte for byte.
void SaveLines(const QString& fileName, const TStringList& list, int32_t first)
{
    QByteArray bytes = Utf8Bom;
    for (int32_t i = first; i < list.Count(); ++i) {
        bytes += list.Strings(i).toUtf8();
        bytes += "\r\n";
    }
    if (!OsSaveFile(fileName, bytes))
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TrimLog(const QString& fileName, int64_t size, int64_t target)
{
    TStringList list;
    std::vector<qsizetype> lengths;
    ReadLines(fileName, list, &lengths);
    if (ErrorLogTrimHook) {
        if (ErrorLogTrimHook(list))
            SaveLines(fileName, list, 0);
        return;
    }
    int32_t dropped = 0;
    while (dropped < list.Count() && size > target) {
        size -= static_cast<int64_t>(lengths[dropped]) + 2;
        ++dropped;
    }
    SaveLines(fileName, list, dropped);
}

// Opens the log for appending under its advisory lock, which every process writing it
// takes around an append or a trim. A trim replaces the file, so a writer that waited
// on the old one opens the new one.
bool OpenLockedLog(const QString& fileName, TOsFile& file)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(LogLockWait);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (!OsOpenForAppend(fileName, file) || !file.Lock(static_cast<uint32_t>(std::max<int64_t>(left, 0))))
            return false;
        if (file.IsStillNamed())
            return true;
        file = TOsFile();
        if (left <= 0)
            return false;
    }
}

bool TryWriteErrorLog(const QString& message, const QString& fileName, int64_t limit, int64_t target,
                      TDateTime when)
{
    try {
        if (fileName.isEmpty())
            return false;
        TOsFile file;
        const TOsFileInfo info = OsFileInfo(fileName, true);
        if (info.Exists && limit >= 0 && info.Size > limit
            && static_cast<uint32_t>(GetTickCount() - LastLogTrimTick) > ErrorLogTrimInterval) {
            LastLogTrimTick = GetTickCount();
            if (!OpenLockedLog(fileName, file))
                return false;
            // Another process may have trimmed it while this one waited.
            const int64_t size = file.Size();
            if (size > limit)
                TrimLog(fileName, size, target);
        }
        TOSVer version;
        GetOSVersion(version);
        const QString line = QStringLiteral("-> ") + FormatLogTimeStamp(when) + QStringLiteral("\tV ")
                             + version.VersionAll + QLatin1Char('\t') + message + QStringLiteral("\r\n");

        // After a trim the name leads to the new file; the old one's lock goes with it.
        if (!file.IsOpen() || !file.IsStillNamed()) {
            file = TOsFile();
            if (!OpenLockedLog(fileName, file))
                return false;
        }
        const int64_t size = file.Size();
        if (size < 0)
            return false;
        // A file that starts here starts with the byte-order mark.
        QByteArray bytes = size == 0 ? Utf8Bom : QByteArray();
        bytes += line.toUtf8();
        if (!file.WriteAll(bytes)) {
            // No half line stays for the next entry to be glued to.
            file.Truncate(size);
            return false;
        }
        return file.Close();
    } catch (...) {
        return false;
    }
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

bool WriteErrorLog(const QString& message, const QString& fileName, int32_t maxSize, TDateTime when)
{
    std::lock_guard guard(ErrorLogLock());
    try {
        QString file = fileName;
        if (file.isEmpty())
            file = ErrorLogFileName;
        else if (!file.contains(QLatin1Char('/')))
            file = GetDataDirectory() + file;
        if (when == 0)
            when = Now();
        int64_t limit = ErrorLogDefaultLimit;
        int64_t target = ErrorLogDefaultTarget;
        if (maxSize == -1) {
            limit = -1;
        } else if (maxSize > 0) {
            limit = maxSize;
            target = maxSize / 2;
        }
        for (int attempt = 1; attempt <= 3; ++attempt) {
            if (TryWriteErrorLog(message, file, limit, target, when))
                return true;
            if (attempt < 3)
                Sleep(ErrorLogRetryWait);
        }
    } catch (...) {
    }
    return false;
}

void InicjujLogBledow()
{
    std::lock_guard guard(ErrorLogLock());
    ErrorLogFileName = GetDataDirectory() + QStringLiteral("Errors.txt");
}

void ZakonczLogBledow()
{
    std::lock_guard guard(ErrorLogLock());
    ErrorLogFileName.clear();
    LastLogTrimTick = 0;
}

QString FormatLogTimeStamp(TDateTime when)
{
    uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(when, year, month, day);
    DecodeTime(when, hour, minute, second, msec);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(TwoDigits(month), TwoDigits(day), TwoDigits(hour), TwoDigits(minute), TwoDigits(second));
}

void ReadLogLines(const QString& fileName, TStringList& list)
{
    ReadLines(fileName, list, nullptr);
}

void AddLogLine(TStringList& list, const QByteArray& bytes)
{
    bool multiByte = false;
    for (char b : bytes)
        if (static_cast<uint8_t>(b) >= 0x80) {
            multiByte = true;
            break;
        }
    if (multiByte) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError()) {
            list.Add(text);
            return;
        }
    }
    list.Add(PolskiAnsiToUnicode(bytes));
}
