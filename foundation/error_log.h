#pragma once
// The error log: failures that must not interrupt the user, one time-stamped line per
// entry appended to a UTF-8 file ("Errors.txt" in the data folder by default) kept
// under a size limit by dropping its oldest lines. Writing never raises.
#include "platform/rtl/datetime.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class TStringList;

// The default log file: GetDataDirectory() + "Errors.txt" after InicjujLogBledow.
extern QString ErrorLogFileName;
// Tick count (GetTickCount) of the last trim in this process, shared by every log
// file; 0 at start. Guarded by ErrorLogLock.
extern uint32_t LastLogTrimTick;
// When set, replaces the built-in dropping of old lines: it gets the file's lines and
// answers whether the list is to be saved. Nothing in this program sets it.
using TErrorLogTrimHook = std::function<bool(TStringList& lines)>;
extern TErrorLogTrimHook ErrorLogTrimHook;

constexpr int32_t ErrorLogDefaultLimit = 2097152;
constexpr int32_t ErrorLogDefaultTarget = 524288;
constexpr uint32_t ErrorLogTrimInterval = 600000; // ms between two trims
constexpr uint32_t ErrorLogRetryWait = 150;       // ms after a failed attempt

// Appends "-> <time stamp>\tV <VersionAll>\t<message>" + CR LF.
// fileName: empty = ErrorLogFileName; a bare name = GetDataDirectory() + name.
// maxSize: 0 = default limit and target; -1 = no limit; n > 0 = limit n, target n div 2.
// when: 0 = now. Three attempts, 150 ms apart; false when all fail.
bool WriteErrorLog(const QString& message, const QString& fileName = QString(), int32_t maxSize = 0,
                   TDateTime when = 0);

// Sets ErrorLogFileName from the data folder (the environment unit's last start-up step).
void InicjujLogBledow();
// Clears ErrorLogFileName and the trim tick (the environment unit's finalization).
void ZakonczLogBledow();

// "YYYY-MM-DD hh:nn:ss".
QString FormatLogTimeStamp(TDateTime when);

// Reads a log file's lines: split at CR (an LF right after a CR belongs to the break,
// a lone LF is an ordinary character); each line decoded by AddLogLine. Raises when
// the file cannot be read.
void ReadLogLines(const QString& fileName, TStringList& list);
// Adds one line's bytes: as UTF-8 when they are valid UTF-8 with multi-byte
// sequences, else as Windows-1250.
void AddLogLine(TStringList& list, const QByteArray& bytes);
