#pragma once
// ShellExecuteW: hands a document or an address to the desktop's opener (xdg-open).
// The target travels as one element of an argument vector, never through a shell
// command line, so no character of it can change what is run. A document that is
// given by path is passed as an absolute path, so it can never pass for an option.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;

// Results at or below 32 are errors, as the original's.
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr int32_t SE_ERR_NOASSOC = 31;
constexpr int32_t SHELL_EXECUTE_OK = 42;

// verb: empty or "open" (any case); other verbs have no handler here (SE_ERR_NOASSOC).
// A target of the schemes http, https or ftp is a web address only (ShellOpenWebAddress),
// even when a file of that name exists. Otherwise an existing file is opened by its
// absolute path; any other target must be an address with a scheme ("mailto:...") or
// the result is ERROR_FILE_NOT_FOUND. The show command is accepted and ignored.
int32_t ShellExecute(const QString& verb, const QString& target, int32_t showCmd);

// Hands a web address (http, https or ftp, with a host) to the desktop's opener in its
// encoded form, never a file: anything else ("http:name", "https:", "ftp:/../x") is
// refused with ERROR_FILE_NOT_FOUND and nothing is started.
int32_t ShellOpenWebAddress(const QString& address);

// Seam: receives the program and its arguments instead of starting it; returns whether
// the start succeeded. An empty function restores starting the real opener.
using TShellLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetShellLauncher(TShellLauncher launcher);
// Starts the program with the arguments (one element each, no shell) through the seam
// above, detached; whether it started.
bool LaunchDetached(const QString& program, const QStringList& arguments);
