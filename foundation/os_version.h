#pragma once
// Which Windows the library runs on (as the platform's version calls report it) and
// the terminal-session facts: whether terminal services run, one session query, and
// the local and client computer names.
#include <QString>
#include <cstdint>

// Version-name indexes, in the order of OSVersionNames.
enum TOSVersionEnum : uint8_t {
    osvUnknown,  // "?"
    osv95,       // "95"
    osv95OSR2,   // "95OSR2"
    osv98,       // "98"
    osv98SE,     // "98SE"
    osvMillennium, // "MIL"
    osv9xNew,    // "9xNEW"
    osvNTOld,    // "NTOLD"
    osvNT4,      // "NT4"
    osv2000,     // "2000"
    osvXP,       // "XP"
    osvNTNew,    // "NTNEW"
};

extern const char* const OSVersionNames[12];

struct TOSVer {
    uint32_t major = 0;  // the true version when RtlGetVersion answers
    uint32_t minor = 0;
    uint32_t build = 0;  // on the Windows 95 line only the low 16 bits
    QString spStr;       // service-pack text, at most 128 characters
    bool win9x = false;
    TOSVersionEnum win9xEnum = osvUnknown;
    bool winNt = false;
    TOSVersionEnum winNtEnum = osvUnknown;
    TOSVersionEnum enum_ = osvUnknown; // the version-name index (the original's field "enum")
    QString FullOsName;  // left empty
    QString VersionAll;  // "major.minor.build" of the true version; empty without it
    QString OsName;      // OSVersionNames[enum_]
};

// Fills version; computed at the first call and copied from the cache afterwards.
void GetOSVersion(TOSVer& version);
// Empties the cache (the constants unit's finalization; tests call it after changing
// what the platform reports).
void ClearOSVersionCache();

// One information class of the current terminal-services session. False when the
// query library or its function is missing or the query fails; raises Exception
// "TSGetInformation" for a class it cannot convert. value is emptied first.
bool TSGetInformation(int infoClass, QString& value);

// Whether the system runs terminal services; false before Windows 2000. The answer
// of the system test is cached for the process.
bool IsTerminalServices();
// Forgets the cached answer (tests).
void ResetTerminalServicesCache();

// The computer's name (at most 15 characters), trimmed.
QString GetLocalComputerName();
// In a terminal-services session the client computer's name when the session gives
// one; otherwise the local computer's name.
QString GetClientComputerName();
