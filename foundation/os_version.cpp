#include "foundation/os_version.h"

#include "foundation/environment.h"
#include "foundation/text_conversion.h"
#include "platform/os/codepages.h"
#include "platform/os/os_version_source.h"
#include "platform/os/process_info.h"
#include "platform/os/terminal_sessions.h"
#include "platform/rtl/exceptions.h"

#include <QtEndian>
#include <mutex>

const char* const OSVersionNames[12] = {"?",     "95",  "95OSR2", "98",   "98SE", "MIL",
                                        "9xNEW", "NTOLD", "NT4",  "2000", "XP",   "NTNEW"};

namespace {

std::mutex& CacheLock()
{
    static std::mutex lock;
    return lock;
}

bool CacheFilled = false;
TOSVer Cache;

// 0xFFFF until the system test has answered, then 0 or 1. Guarded by TempCounterLock.
uint16_t TSPresentCache = 0xFFFF;

TOSVersionEnum Classify9x(uint32_t major, uint32_t minor, uint32_t build)
{
    if (major < 4)
        return osvUnknown;
    if (major == 4) {
        if (minor < 10)
            return build > 1000 ? osv95OSR2 : osv95;
        if (minor == 10)
            return build > 2000 ? osv98SE : osv98;
        if (minor <= 90)
            return osvMillennium;
    }
    return osv9xNew;
}

TOSVersionEnum ClassifyNT(uint32_t major, uint32_t minor)
{
    if (major < 4)
        return osvNTOld;
    if (major == 4)
        return osvNT4;
    if (major == 5)
        return minor == 0 ? osv2000 : minor == 1 ? osvXP : osvNTNew;
    return osvNTNew;
}

// Reads the true version over the reported one; the classification stays.
void ReadTrueVersion(TOSVer& v)
{
    TOSVersionReport report;
    if (!RtlGetVersion(report))
        return;
    v.major = report.MajorVersion;
    v.minor = report.MinorVersion;
    v.build = report.BuildNumber;
    v.VersionAll = QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.build);
}

TOSVer DetectOSVersion()
{
    TOSVer v;
    TOSVersionReport report;
    report.PlatformId = 0;
    if (GetVersionExW(report)) {
        v.major = report.MajorVersion;
        v.minor = report.MinorVersion;
        v.spStr = report.CSDVersion.left(128);
        v.win9x = report.PlatformId == VER_PLATFORM_WIN32_WINDOWS;
        v.winNt = report.PlatformId == VER_PLATFORM_WIN32_NT;
        v.build = v.win9x ? (report.BuildNumber & 0xFFFFu) : report.BuildNumber;
    }
    if (v.win9x) {
        v.enum_ = Classify9x(v.major, v.minor, v.build);
        v.win9xEnum = v.enum_;
    } else if (v.winNt) {
        v.enum_ = ClassifyNT(v.major, v.minor);
        v.winNtEnum = v.enum_;
    }
    v.OsName = QLatin1String(OSVersionNames[v.enum_]);
    ReadTrueVersion(v);
    return v;
}

// The 8-bit text of a buffer up to its terminating zero.
QString BufferText(const QByteArray& buffer)
{
    const qsizetype zero = buffer.indexOf('\0');
    const QString text = CodePageToUnicode(zero < 0 ? buffer : buffer.left(zero), DefaultAnsiCodePage());
    QString trimmed;
    TrimBlanksMax(text, 0, trimmed);
    for (QChar& c : trimmed)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return trimmed;
}

// A little-endian number of the given width; missing bytes count as zero.
uint32_t BufferNumber(const QByteArray& buffer, int bytes)
{
    uint8_t raw[4] = {};
    for (int i = 0; i < bytes && i < buffer.size(); ++i)
        raw[i] = static_cast<uint8_t>(buffer[i]);
    return bytes == 2 ? qFromLittleEndian<uint16_t>(raw) : qFromLittleEndian<uint32_t>(raw);
}

} // namespace

void GetOSVersion(TOSVer& version)
{
    std::lock_guard guard(CacheLock());
    if (!CacheFilled) {
        Cache = DetectOSVersion();
        CacheFilled = true;
    }
    version = Cache;
}

void ClearOSVersionCache()
{
    std::lock_guard guard(CacheLock());
    CacheFilled = false;
    Cache = TOSVer{};
}

bool TSGetInformation(int infoClass, QString& value)
{
    value.clear();
    if (!WTSQueryLibraryPresent())
        return false;
    QByteArray buffer;
    if (!WTSQuerySessionInformationA(infoClass, buffer))
        return false;
    switch (infoClass) {
    case 0: case 1: case 2: case 5: case 6: case 7: case 10: case 11:
        value = BufferText(buffer);
        break;
    case 4: case 9: case 13:
        value = QString::number(BufferNumber(buffer, 4));
        break;
    case 12: case 16:
        value = QString::number(BufferNumber(buffer, 2));
        break;
    default:
        throw Exception(QStringLiteral("TSGetInformation"));
    }
    return true;
}

bool IsTerminalServices()
{
    if (!IsNT5OrLater)
        return false;
    std::lock_guard guard(TempCounterLock());
    if (TSPresentCache == 0 || TSPresentCache == 1)
        return TSPresentCache == 1;
    bool answer = false;
    if (!VerifyTerminalSuite(answer))
        return false;
    TSPresentCache = answer ? 1 : 0;
    return answer;
}

void ResetTerminalServicesCache()
{
    std::lock_guard guard(TempCounterLock());
    TSPresentCache = 0xFFFF;
}

QString GetLocalComputerName()
{
    QString name;
    if (!GetComputerName(name))
        return QString();
    QString trimmed;
    TrimBlanksMax(name.left(15), 0, trimmed);
    return trimmed;
}

QString GetClientComputerName()
{
    if (IsTerminalServices()) {
        QString client;
        if (TSGetInformation(10, client) && !client.isEmpty())
            return client;
    }
    return GetLocalComputerName();
}
