#pragma once
// Terminal-session services: whether the system runs terminal services (the suite
// test of VerifyVersionInfoA) and WTSQuerySessionInformationA for the current session.
// On Linux there are no terminal services and the query library is absent; tests
// install a source that answers as a terminal server would.
#include <QByteArray>
#include <functional>
#include <optional>

struct TTerminalSessionSource {
    // Whether kernel32 (and its version-verification calls) can be loaded.
    bool KernelAvailable = true;
    // The answer of the terminal-suite test.
    bool TerminalSuite = false;
    // Whether "wtsapi32.dll" loads and exports WTSQuerySessionInformationA.
    bool QueryLibraryPresent = false;
    // The query for one information class: false when it fails, else the raw buffer
    // (8-bit text with its terminating zero, or a little-endian 16/32-bit number).
    std::function<bool(int infoClass, QByteArray& buffer)> Query;
};

// False when kernel32 cannot be loaded; else answer holds the suite test's result.
bool VerifyTerminalSuite(bool& answer);
// False when the library or its function is missing.
bool WTSQueryLibraryPresent();
// False when the library is missing or the query fails.
bool WTSQuerySessionInformationA(int infoClass, QByteArray& buffer);

// Seam: std::nullopt restores the system's answers.
void SetTerminalSessionSource(std::optional<TTerminalSessionSource> source);
