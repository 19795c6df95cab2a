#pragma once
// What the system's two version calls report: GetVersionExW (which may be told a
// compatibility version) and RtlGetVersion (the true one). On Linux both report the
// NT line with the kernel's release as major.minor.build; tests set either report.
#include <QString>
#include <cstdint>
#include <optional>

constexpr uint32_t VER_PLATFORM_WIN32s = 0;
constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1; // the Windows 95 line
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

struct TOSVersionReport {
    uint32_t PlatformId = VER_PLATFORM_WIN32_NT;
    uint32_t MajorVersion = 0;
    uint32_t MinorVersion = 0;
    uint32_t BuildNumber = 0;
    QString CSDVersion; // service-pack text
};

// False when the call fails (then the report is left as it was).
bool GetVersionExW(TOSVersionReport& report);
// False when the call is missing or fails.
bool RtlGetVersion(TOSVersionReport& report);

// Seams. std::nullopt for the first makes GetVersionExW fail; for the second makes
// RtlGetVersion missing. ResetOSVersionReports restores the system's answers.
void SetOSVersionReports(std::optional<TOSVersionReport> versionEx,
                         std::optional<TOSVersionReport> trueVersion);
void ResetOSVersionReports();

// The kernel's release ("6.1.0-18-amd64") read as major.minor.build.
TOSVersionReport KernelVersionReport();
