#pragma once
// The application environment: facts about the running program settled once at
// start-up (executable folder, product name and version, data folder, system facts,
// start-up switches), the command-line questions, the INI section Params, version
// resource queries, registry reads, and opening documents and addresses.
//
// Start-up and shut-down are explicit: InicjujSrodowisko / ZakonczSrodowisko
// (a row of foundation/foundation_units.cpp), guarded by a reference count (only the
// first init and the last finalize do work).
// Tests set the platform's seams and call them again.
#include "platform/os/registry_store.h"

#include <QString>
#include <cstdint>
#include <mutex>

class TStringList;

// --- state, written only during start-up ------------------------------------------------
extern QString ExeDir;          // folder of command-line element 0, ending in '/'
extern QString ProductName;     // ProductName of the version resource (empty here)
extern bool IsNT5OrLater;       // NT line, "2000", "XP" or "NTNEW"
extern int32_t ProcessorCount;
extern bool IsWow64;
extern bool IsWESKOR;           // the executable's upper-cased product name holds "WESKOR"
extern int32_t VersionNumber;   // major * 100 + minor; 0 without a version
extern QString VersionText;     // "1.03"; "?.??" without a version
extern bool IsRundll32Host;
extern bool HiddenModeFlag;     // word switch "plumbog" (case-sensitive)
extern bool DiagFlag;           // word switch "diag" (any case)

// Per-prefix counters of the temporary files: sorted, duplicates ignored, case-
// insensitive; each line's object slot holds the last number used (IntToObject).
// nullptr outside the unit's lifetime. Read and written under TempCounterLock only.
extern TStringList* TempCounterList;

// The unit's locks. They exist for the whole process.
std::recursive_mutex& DataDirLock();
std::recursive_mutex& ErrorLogLock();
std::recursive_mutex& TempCounterLock();

// Raises Exception when a data folder named on the command line or in the INI file
// cannot be created; the unit then stays uninitialised.
void InicjujSrodowisko();
void ZakonczSrodowisko();
bool SrodowiskoZainicjowane();

// --- command line (elements 1..ParamCount; element 0 is never examined) --------------
// "-name" or "/name": the whole rest of the element equals name.
bool FindCmdLineSwitchEx(const QString& name, bool caseSensitive);
// "-(name)value": the first element whose name matches gives the value.
bool GetCmdLineParam(const QString& name, QString& value, bool caseSensitive);
// "-x..." or "/x...": the second character is the letter.
bool FindCmdLineLetter(QChar letter, bool caseSensitive);

// --- files, version resource, registry ----------------------------------------------------
QString GetIniFileName();  // ExeDir + ProductName + ".ini"
// Key name in section Params; true when the value is not blank. Without the file:
// false and the value unchanged.
bool ReadIniParam(const QString& name, QString& value);
QString GetThisModuleFileName();
// A string of a file's version resource ("" = this module); "%LANGID%" in the query
// stands for the file's first translation. Empty when anything is missing.
void GetVersionInfoString(const QString& query, const QString& fileName, QString& value);
QString GetProductName(const QString& fileName);
bool GetVersionNumbers(const QString& fileName, uint16_t& major, uint16_t& minor, uint16_t& release,
                       uint16_t& build);
int32_t GetVersionNumber(const QString& fileName);
// value is emptied, then read through TRegDefaults::ReadString with an empty default.
void ReadRegistryString(const QString& valueName, const QString& keyPath, HKEY rootKey, QString& value,
                        bool use64BitView, bool readOnly);

// --- data folder -------------------------------------------------------------------------
QString GetDataDirectory();          // ends in '/'
QString GetLocalAppDataFolder();     // the user's local application-data folder
QString GetDefaultDataDirectory();   // GetLocalAppDataFolder + "/VarnokSoftware/"

// --- system ----------------------------------------------------------------------------------
int32_t GetProcessorCount();
// The opener's result in code; true when it is above 32.
bool ShellExecuteFile(const QString& fileName, int32_t& code, int32_t showCmd, const QString& verb);
bool ShellOpen(const QString& fileName, int32_t showCmd);
// Puts "http://" in front unless the address begins with "http" (any case), then opens
// it as a web address only (never a file); false for anything that is no web address.
bool OpenUrl(const QString& address);
