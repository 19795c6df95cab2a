/*
 * Checks how GetOSVersion sorts a reported Windows version into TOSVer fields, and how the
 * terminal-session helpers answer. Each version case sets two answers with SetOSVersionReports:
 * the first report, and an optional second, truer one. The cache is then cleared so GetOSVersion
 * computes afresh, and the computed value stays until ClearOSVersionCache is called again. The
 * terminal tests install a fake TTerminalSessionSource whose query answers from a map of raw bytes
 * per class. They then check TSGetInformation's conversions, the process-wide IsTerminalServices
 * cache, and the client and local computer names.
 */
#include "foundation/os_version.h"

#include "environment_sandbox.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Reported is the first answer and True the optional second. Where True is given, the expected
// numbers come from it, and in this table VersionAll is non-empty exactly in those cases.
struct VersionCase {
    const char* Name;
    TOSVersionReport Reported;
    std::optional<TOSVersionReport> True;
    TOSVersionEnum Enum;
    const char* OsName;
    bool Win9x;
    bool WinNt;
    uint32_t Major, Minor, Build;
    const char* VersionAll;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Builds a report with an empty service-pack text.
TOSVersionReport Report(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build)
{
    return TOSVersionReport{platform, major, minor, build, QString()};
}

constexpr uint32_t W9x = VER_PLATFORM_WIN32_WINDOWS;
constexpr uint32_t WNT = VER_PLATFORM_WIN32_NT;

const VersionCase VersionCases[] = {
    // On the Windows 95 line only the low 16 bits of the build count.
    {"Win98SE", Report(W9x, 4, 10, 0x040A08AE), std::nullopt, osv98SE, "98SE", true, false, 4, 10, 2222, ""},
    {"Win98", Report(W9x, 4, 10, 1998), std::nullopt, osv98, "98", true, false, 4, 10, 1998, ""},
    {"Win95", Report(W9x, 4, 0, 950), std::nullopt, osv95, "95", true, false, 4, 0, 950, ""},
    {"Win95OSR2", Report(W9x, 4, 0, 1111), std::nullopt, osv95OSR2, "95OSR2", true, false, 4, 0, 1111, ""},
    {"WinME", Report(W9x, 4, 90, 3000), std::nullopt, osvMillennium, "MIL", true, false, 4, 90, 3000, ""},
    {"Win9xNewMinor", Report(W9x, 4, 91, 1), std::nullopt, osv9xNew, "9xNEW", true, false, 4, 91, 1, ""},
    {"Win9xNewMajor", Report(W9x, 5, 0, 1), std::nullopt, osv9xNew, "9xNEW", true, false, 5, 0, 1, ""},
    {"Win9xOld", Report(W9x, 3, 95, 1), std::nullopt, osvUnknown, "?", true, false, 3, 95, 1, ""},
    {"NT351", Report(WNT, 3, 51, 1057), std::nullopt, osvNTOld, "NTOLD", false, true, 3, 51, 1057, ""},
    {"NT4", Report(WNT, 4, 0, 1381), std::nullopt, osvNT4, "NT4", false, true, 4, 0, 1381, ""},
    {"Win2000", Report(WNT, 5, 0, 2195), Report(WNT, 5, 0, 2195), osv2000, "2000", false, true, 5, 0, 2195,
     "5.0.2195"},
    {"WinXP", Report(WNT, 5, 1, 2600), Report(WNT, 5, 1, 2600), osvXP, "XP", false, true, 5, 1, 2600, "5.1.2600"},
    {"Server2003", Report(WNT, 5, 2, 3790), Report(WNT, 5, 2, 3790), osvNTNew, "NTNEW", false, true, 5, 2, 3790,
     "5.2.3790"},
    {"Vista", Report(WNT, 6, 0, 6002), Report(WNT, 6, 0, 6002), osvNTNew, "NTNEW", false, true, 6, 0, 6002,
     "6.0.6002"},
    // A compatibility answer of 6.2 from the first call and the truth from the second.
    {"Win10BehindWin8", Report(WNT, 6, 2, 9200), Report(WNT, 10, 0, 19045), osvNTNew, "NTNEW", false, true, 10, 0,
     19045, "10.0.19045"},
    {"OtherPlatform", Report(VER_PLATFORM_WIN32s, 3, 11, 7), std::nullopt, osvUnknown, "?", false, false, 3, 11, 7,
     ""},
};

// A fresh sandbox per parameter keeps the cases apart.
class GetOSVersionTable : public ::testing::TestWithParam<VersionCase> {
protected:
    EnvironmentSandbox FSandbox;
};

TEST_P(GetOSVersionTable, ClassifiesAndReadsTheTrueVersion)
{
    const VersionCase& c = GetParam();
    // The reports are set first and the cache cleared after, so GetOSVersion recomputes from them.
    SetOSVersionReports(c.Reported, c.True);
    ClearOSVersionCache();
    TOSVer v;
    GetOSVersion(v);
    EXPECT_EQ(v.enum_, c.Enum);
    EXPECT_EQ(v.OsName, QLatin1String(c.OsName));
    EXPECT_EQ(v.win9x, c.Win9x);
    EXPECT_EQ(v.winNt, c.WinNt);
    // The per-line enums hold the result only on the matching line and osvUnknown otherwise.
    EXPECT_EQ(v.win9xEnum, c.Win9x ? c.Enum : osvUnknown);
    EXPECT_EQ(v.winNtEnum, c.WinNt ? c.Enum : osvUnknown);
    EXPECT_EQ(v.major, c.Major);
    EXPECT_EQ(v.minor, c.Minor);
    EXPECT_EQ(v.build, c.Build);
    EXPECT_EQ(v.VersionAll, QLatin1String(c.VersionAll));
    EXPECT_TRUE(v.FullOsName.isEmpty());
}

// The case name becomes the test's suffix, so every Name must be a distinct identifier.
INSTANTIATE_TEST_SUITE_P(Versions, GetOSVersionTable, ::testing::ValuesIn(VersionCases),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.Name; });

// New reports have no effect until ClearOSVersionCache is called: XP stays XP after the switch to
// 6.1, and the next computation gives NTNEW.
TEST(GetOSVersion, IsComputedOnceAndCachedUntilCleared)
{
    EnvironmentSandbox sandbox;
    SetOSVersionReports(Report(WNT, 5, 1, 2600), std::nullopt);
    ClearOSVersionCache();
    TOSVer v;
    GetOSVersion(v);
    EXPECT_EQ(v.enum_, osvXP);
    SetOSVersionReports(Report(WNT, 6, 1, 7601), std::nullopt);
    GetOSVersion(v);
    EXPECT_EQ(v.enum_, osvXP);
    ClearOSVersionCache();
    GetOSVersion(v);
    EXPECT_EQ(v.enum_, osvNTNew);
}

TEST(GetOSVersion, ServicePackTextIsCutTo128Characters)
{
    EnvironmentSandbox sandbox;
    TOSVersionReport r = Report(WNT, 5, 1, 2600);
    // 200 characters go in. Only the first 128 may come back in spStr.
    r.CSDVersion = QString(200, QLatin1Char('s'));
    SetOSVersionReports(r, r);
    ClearOSVersionCache();
    TOSVer v;
    GetOSVersion(v);
    EXPECT_EQ(v.spStr.size(), 128);
}

// With the default reports restored, the result is on the NT line, and VersionAll is its three
// numbers joined by dots.
TEST(GetOSVersion, LinuxDefaultIsTheNTLineWithVersionAll)
{
    EnvironmentSandbox sandbox;
    ResetOSVersionReports();
    ClearOSVersionCache();
    TOSVer v;
    GetOSVersion(v);
    EXPECT_TRUE(v.winNt);
    EXPECT_EQ(v.VersionAll, QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.build));
}

// --- terminal sessions -----------------------------------------------------------------------

class TerminalSessionTest : public ::testing::Test {
protected:
    // The suite flag and the query library are on by default. The query counts each call, and a
    // class with no entry in FAnswers fails. The local name is given with blanks around it, which
    // the lookups are expected to trim.
    void SetUp() override
    {
        FSource.TerminalSuite = true;
        FSource.QueryLibraryPresent = true;
        // FAnswers is read on every call, so a test can change the answers without installing the
        // source again.
        FSource.Query = [this](int infoClass, QByteArray& buffer) {
            ++FQueries;
            const auto found = FAnswers.find(infoClass);
            if (found == FAnswers.end())
                return false;
            buffer = found->second;
            return true;
        };
        SetComputerNameSource(QStringLiteral("  LOCALPC "));
    }
    void Install() { SetTerminalSessionSource(FSource); }

    EnvironmentSandbox FSandbox;
    TTerminalSessionSource FSource;
    std::map<int, QByteArray> FAnswers;
    int FQueries = 0;
};

TEST_F(TerminalSessionTest, ConvertsEachClassByItsKind)
{
    // Worked examples for the numeric classes, all little-endian: class 4 is 2 + 1 × 256 = 258.
    // Class 9 is 4294967295, read as unsigned. Class 12 is 0x1234 = 4660. Class 16 reads only its
    // first two bytes, giving 2. Class 10 keeps only the text before its zero byte.
    FAnswers = {
        {10, QByteArray(" client-\xB3pc \0junk", 17)}, // text up to the zero, trimmed, ASCII upper-cased
        {5, QByteArray("ola\0", 4)},
        {4, QByteArray("\x02\x01\x00\x00", 4)}, // 32-bit
        {9, QByteArray("\xFF\xFF\xFF\xFF", 4)},
        {12, QByteArray("\x34\x12", 2)}, // 16-bit
        {16, QByteArray("\x02\x00\x99\x99", 4)},
        {8, QByteArray("\x00\x00\x00\x00", 4)},
    };
    Install();
    struct Case {
        int Class;
        QString Value;
    };
    const Case cases[] = {
        {10, QStringLiteral("CLIENT-łPC")}, {5, QStringLiteral("OLA")},  {4, QStringLiteral("258")},
        {9, QStringLiteral("4294967295")},  {12, QStringLiteral("4660")}, {16, QStringLiteral("2")},
    };
    for (const Case& c : cases) {
        // Starting from "old" shows the value is replaced, not appended to.
        QString value = QStringLiteral("old");
        EXPECT_TRUE(TSGetInformation(c.Class, value)) << c.Class;
        EXPECT_EQ(value, c.Value) << c.Class;
    }
    QString value;
    // Class 8 has no conversion, so it raises an Exception whose message is the function's name.
    try {
        TSGetInformation(8, value);
        FAIL() << "class 8 converted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TSGetInformation"));
    }
}

// A class with no answer fails and also empties the value. Without the library, the call fails
// before any conversion, so class 8 does not raise.
TEST_F(TerminalSessionTest, FailsWithoutLibraryOrAnswer)
{
    Install();
    QString value = QStringLiteral("old");
    EXPECT_FALSE(TSGetInformation(10, value)); // no answer for the class
    EXPECT_TRUE(value.isEmpty());
    FSource.QueryLibraryPresent = false;
    Install();
    EXPECT_FALSE(TSGetInformation(8, value)); // no library: no raise either
}

TEST_F(TerminalSessionTest, ConsoleSessionClientNameMayBeEmpty)
{
    // A single zero byte is an answer of empty text, which counts as success.
    FAnswers = {{10, QByteArray("\0", 1)}};
    Install();
    QString value;
    EXPECT_TRUE(TSGetInformation(10, value));
    EXPECT_TRUE(value.isEmpty());
}

// On a terminal server, the client name comes from session class 10, upper-cased. The local name
// is the computer-name source with its blanks trimmed.
TEST_F(TerminalSessionTest, ClientComputerNameComesFromTheSessionOnATerminalServer)
{
    FAnswers = {{10, QByteArray("zdalny\0", 7)}};
    Install();
    InicjujSrodowisko();
    ASSERT_TRUE(IsNT5OrLater);
    EXPECT_TRUE(IsTerminalServices());
    EXPECT_EQ(GetClientComputerName(), QStringLiteral("ZDALNY"));
    EXPECT_EQ(GetLocalComputerName(), QStringLiteral("LOCALPC"));

    // An empty client name falls back to the local name.
    FAnswers = {{10, QByteArray("  \0", 3)}};
    EXPECT_EQ(GetClientComputerName(), QStringLiteral("LOCALPC"));
}

// The first answer is kept for the process: a source that now says no terminal suite changes
// nothing until ResetTerminalServicesCache.
TEST_F(TerminalSessionTest, SuiteAnswerIsCachedForTheProcess)
{
    Install();
    InicjujSrodowisko();
    EXPECT_TRUE(IsTerminalServices());
    FSource.TerminalSuite = false;
    Install();
    EXPECT_TRUE(IsTerminalServices());
    ResetTerminalServicesCache();
    EXPECT_FALSE(IsTerminalServices());
}

// Without the kernel the answer is false, and it is not cached, so installing a source with the
// kernel turns it true.
TEST_F(TerminalSessionTest, WithoutKernelTheAnswerIsFalseAndNotCached)
{
    FSource.KernelAvailable = false;
    Install();
    InicjujSrodowisko();
    EXPECT_FALSE(IsTerminalServices());
    FSource.KernelAvailable = true;
    Install();
    EXPECT_TRUE(IsTerminalServices());
}

// With an NT 4 report there are no terminal services. The session is never queried (FQueries stays
// 0), and the client name is the local one.
TEST_F(TerminalSessionTest, BeforeWindows2000ThereAreNoTerminalServices)
{
    SetOSVersionReports(Report(WNT, 4, 0, 1381), Report(WNT, 4, 0, 1381));
    ClearOSVersionCache();
    FAnswers = {{10, QByteArray("zdalny\0", 7)}};
    Install();
    InicjujSrodowisko();
    EXPECT_FALSE(IsNT5OrLater);
    EXPECT_FALSE(IsTerminalServices());
    EXPECT_EQ(GetClientComputerName(), QStringLiteral("LOCALPC"));
    EXPECT_EQ(FQueries, 0);
}

// Without a session source installed, the client name is the local computer's name.
TEST(ComputerNames, WithoutTerminalServicesTheClientIsTheLocalComputer)
{
    EnvironmentSandbox sandbox;
    SetComputerNameSource(QStringLiteral("STANOWISKO1"));
    InicjujSrodowisko();
    EXPECT_FALSE(IsTerminalServices());
    EXPECT_EQ(GetClientComputerName(), QStringLiteral("STANOWISKO1"));
}

} // namespace
