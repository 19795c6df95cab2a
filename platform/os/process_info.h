#pragma once
// Facts about the running process that the original asked Windows for: the command
// line, the module's file, the tick counter, the computer name, the process id and
// the processors it may run on. Each has a seam so tests set what the system reports.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// Command-line elements; element 0 is the executable's full path (GetModuleFileName),
// whatever name it was started by. By default the application's arguments (or the
// process's own command line before one exists).
QStringList CommandLineArguments();
void SetCommandLineArguments(std::optional<QStringList> arguments);
int ParamCount();                 // number of elements after element 0
QString ParamStr(int index);      // empty for an index out of range

// Full path of the running module (this program is never built as a library).
QString GetModuleFileName();
void SetModuleFileName(std::optional<QString> fileName);
constexpr bool ModuleIsLibrary = false;

// Milliseconds since the system started, wrapping at 32 bits.
uint32_t GetTickCount();
void SetTickCountSource(std::function<uint32_t()> source); // empty: the system's

// The computer's NetBIOS-style name: the host name up to its first dot, upper-cased,
// at most 15 characters. False when the system gives none.
bool GetComputerName(QString& name);
void SetComputerNameSource(std::optional<QString> name);

uint32_t GetCurrentProcessId();
void SetCurrentProcessIdSource(std::optional<uint32_t> processId);

// The low 32 bits of the process's processor affinity mask; false when it cannot be
// read. GetSystemProcessorCount: the processors the system reports.
bool GetProcessAffinityMask(uint32_t& mask);
int GetSystemProcessorCount();
// Seam: std::nullopt mask makes the affinity query fail; processorCount 0 keeps the
// system's count.
void SetProcessorSource(bool overridden, std::optional<uint32_t> mask, int processorCount);

// The 32-bit-on-64-bit subsystem does not exist here.
bool IsWow64Process();

// The calling thread waits (the error log's retries).
void Sleep(uint32_t milliseconds);

// Gives the memory that the C library's allocator holds free back to the system. It keeps
// what a large piece of work freed (a big message's trees and texts) for later use, so the
// process would go on holding it while it waits for the user.
void ReleaseFreeMemory();
