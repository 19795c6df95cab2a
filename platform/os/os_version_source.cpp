#include "platform/os/os_version_source.h"

#include <QRegularExpression>
#include <mutex>
#include <sys/utsname.h>

namespace {

struct Reports {
    bool Overridden = false;
    std::optional<TOSVersionReport> VersionEx;
    std::optional<TOSVersionReport> TrueVersion;
};

std::mutex& ReportsLock()
{
    static std::mutex lock;
    return lock;
}

Reports& Current()
{
    static Reports reports;
    return reports;
}

} // namespace

TOSVersionReport KernelVersionReport()
{
    TOSVersionReport report;
    report.PlatformId = VER_PLATFORM_WIN32_NT;
    utsname names{};
    if (uname(&names) != 0)
        return report;
    // Leading numeric parts only: "6.1.0-18-amd64" gives 6, 1, 0.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto match = numbers.match(QString::fromLocal8Bit(names.release));
    if (match.hasMatch()) {
        report.MajorVersion = match.captured(1).toUInt();
        report.MinorVersion = match.captured(2).toUInt();
        report.BuildNumber = match.captured(3).toUInt();
    }
    return report;
}

bool GetVersionExW(TOSVersionReport& report)
{
    std::lock_guard guard(ReportsLock());
    if (!Current().Overridden) {
        report = KernelVersionReport();
        return true;
    }
    if (!Current().VersionEx)
        return false;
    report = *Current().VersionEx;
    return true;
}

bool RtlGetVersion(TOSVersionReport& report)
{
    std::lock_guard guard(ReportsLock());
    if (!Current().Overridden) {
        report = KernelVersionReport();
        return true;
    }
    if (!Current().TrueVersion)
        return false;
    report = *Current().TrueVersion;
    return true;
}

void SetOSVersionReports(std::optional<TOSVersionReport> versionEx,
                         std::optional<TOSVersionReport> trueVersion)
{
    std::lock_guard guard(ReportsLock());
    Current() = Reports{true, std::move(versionEx), std::move(trueVersion)};
}

void ResetOSVersionReports()
{
    std::lock_guard guard(ReportsLock());
    Current() = Reports{};
}
