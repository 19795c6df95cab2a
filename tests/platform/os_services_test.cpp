#include "platform/os/ini_file.h"
#include "platform/os/known_folders.h"
#include "platform/os/os_version_source.h"
#include "platform/os/process_info.h"
#include "platform/os/shell.h"
#include "platform/os/terminal_sessions.h"
#include "platform/os/version_resource.h"

#include "tests/support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/utsname.h>


namespace {

// Because ASSERT_TRUE inside a void helper returns only from the helper, the calling test keeps
// running after an open failure; the file is closed when QFile goes out of scope.
void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// --- version calls -------------------------------------------------------------------------

TEST(OSVersionSource, LinuxReportsTheNTLineWithTheKernelRelease)
{
    // Reset first so that reports set by an earlier test do not leak into this one.
    ResetOSVersionReports();
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    // The kernel release is split on dots, so a release such as "6.5.0-x" gives parts[0] "6" and
    // an expected MajorVersion of 6.
    const QStringList parts = QString::fromLocal8Bit(names.release).split(QLatin1Char('.'));
    TOSVersionReport first, second;
    ASSERT_TRUE(GetVersionExW(first));
    ASSERT_TRUE(RtlGetVersion(second));
    EXPECT_EQ(first.PlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(first.MajorVersion, parts.value(0).toUInt());
    // With no override both calls report the same numbers.
    EXPECT_EQ(first.MajorVersion, second.MajorVersion);
    EXPECT_EQ(first.MinorVersion, second.MinorVersion);
    EXPECT_EQ(first.BuildNumber, second.BuildNumber);
}

TEST(OSVersionSource, SeamSetsBothReportsAndCanRemoveTheTrueOne)
{
    // The override holds two reports: GetVersionExW answers with the first and RtlGetVersion with
    // the second.
    TOSVersionReport compat{VER_PLATFORM_WIN32_NT, 6, 2, 9200, QStringLiteral("SP")};
    TOSVersionReport real{VER_PLATFORM_WIN32_NT, 10, 0, 19045, QString()};
    SetOSVersionReports(compat, real);
    TOSVersionReport r;
    ASSERT_TRUE(GetVersionExW(r));
    EXPECT_EQ(r.MajorVersion, 6u);
    EXPECT_EQ(r.CSDVersion, QStringLiteral("SP"));
    ASSERT_TRUE(RtlGetVersion(r));
    EXPECT_EQ(r.MajorVersion, 10u);
    // Without the second report RtlGetVersion fails while GetVersionExW still answers.
    SetOSVersionReports(compat, std::nullopt);
    EXPECT_FALSE(RtlGetVersion(r));
    ResetOSVersionReports();
}

// --- terminal sessions ---------------------------------------------------------------------

TEST(TerminalSessions, LinuxHasNoTerminalServicesAndNoQueryLibrary)
{
    // std::nullopt restores the platform answer, which on Linux has no terminal services.
    SetTerminalSessionSource(std::nullopt);
    bool answer = true;
    // The call itself succeeds and writes false; answer starts as true so that the write is
    // visible.
    ASSERT_TRUE(VerifyTerminalSuite(answer));
    EXPECT_FALSE(answer);
    EXPECT_FALSE(WTSQueryLibraryPresent());
    QByteArray buffer;
    EXPECT_FALSE(WTSQuerySessionInformationA(10, buffer));
}

TEST(TerminalSessions, SeamAnswersQueries)
{
    TTerminalSessionSource source;
    source.TerminalSuite = true;
    source.QueryLibraryPresent = true;
    // The fake query echoes the info class into the buffer and fails only for class 3, so class 10
    // yields "10".
    source.Query = [](int infoClass, QByteArray& buffer) {
        buffer = QByteArray::number(infoClass);
        return infoClass != 3;
    };
    SetTerminalSessionSource(source);
    QByteArray buffer;
    EXPECT_TRUE(WTSQuerySessionInformationA(10, buffer));
    EXPECT_EQ(buffer, QByteArray("10"));
    EXPECT_FALSE(WTSQuerySessionInformationA(3, buffer));
    // With KernelAvailable false, VerifyTerminalSuite itself fails instead of answering.
    source.KernelAvailable = false;
    SetTerminalSessionSource(source);
    bool answer = false;
    EXPECT_FALSE(VerifyTerminalSuite(answer));
    SetTerminalSessionSource(std::nullopt);
}

// --- version resource ------------------------------------------------------------------------

TEST(VersionResource, TheModuleCarriesTheCompiledBlockWithoutProductName)
{
    // std::nullopt selects the block compiled into the module.
    SetModuleVersionBlock(std::nullopt);
    TVersionBlock block;
    ASSERT_TRUE(GetFileVersionInfo(GetModuleFileName(), block));
    TVSFixedFileInfo fixed;
    ASSERT_TRUE(VerQueryFixedFileInfo(block, fixed));
    EXPECT_EQ(fixed.FileVersionMS, 0x00010003u);
    EXPECT_EQ(fixed.FileVersionLS, 0u);
    uint32_t translation = 0;
    ASSERT_TRUE(VerQueryTranslation(block, translation));
    // Only the low 16 bits of the translation are checked.
    EXPECT_EQ(translation & 0xFFFFu, 0x0415u);
    QString value;
    EXPECT_TRUE(VerQueryString(block, QStringLiteral("\\StringFileInfo\\041504E2\\FileVersion"), value));
    EXPECT_EQ(value, QStringLiteral("1.3.0.0"));
    // String paths are matched without regard to case.
    EXPECT_TRUE(VerQueryString(block, QStringLiteral("\\stringfileinfo\\041504e2\\productversion"), value));
    EXPECT_EQ(value, QStringLiteral("1.3.0.0"));
    // The compiled block has no ProductName entry, so the query fails.
    EXPECT_FALSE(VerQueryString(block, QStringLiteral("\\StringFileInfo\\041504E2\\ProductName"), value));
}

TEST(VersionResource, OtherFilesHaveNoneUnlessInstalled)
{
    auto scratch = testsupport::ScratchDir();
    const QString other = scratch->filePath(QStringLiteral("other.exe"));
    WriteBytes(other, "x");
    TVersionBlock block;
    // A file with no installed block has no version info, and neither does an empty file name.
    EXPECT_FALSE(GetFileVersionInfo(other, block));
    EXPECT_FALSE(GetFileVersionInfo(QString(), block));
    TVersionBlock installed;
    installed.Strings = {{QStringLiteral("04150000"), QStringLiteral("ProductName"), QStringLiteral("P")}};
    SetFileVersionBlock(other, installed);
    // The path is normalized before lookup, so "/./other.exe" finds the block installed for the
    // plain path; that block holds only strings, so FixedInfo is absent.
    ASSERT_TRUE(GetFileVersionInfo(scratch->path() + QStringLiteral("/./other.exe"), block));
    EXPECT_FALSE(block.FixedInfo.has_value());
    SetFileVersionBlock(other, std::nullopt);
    EXPECT_FALSE(GetFileVersionInfo(other, block));
    SetModuleHasVersionBlock(false);
    EXPECT_FALSE(GetFileVersionInfo(GetModuleFileName(), block));
    SetModuleVersionBlock(std::nullopt);
}

// --- known folders ------------------------------------------------------------------------------

TEST(KnownFolders, TempFolderEndsInSlashAndFollowsTheSeam)
{
    SetTempPathSource(std::nullopt);
    // The platform temp folder ends in '/', an override gets '/' appended, and an empty override
    // gives an empty path with no slash added.
    EXPECT_TRUE(GetTempPath().endsWith(QLatin1Char('/')));
    SetTempPathSource(QStringLiteral("/some/where"));
    EXPECT_EQ(GetTempPath(), QStringLiteral("/some/where/"));
    SetTempPathSource(QString());
    EXPECT_EQ(GetTempPath(), QString());
    SetTempPathSource(std::nullopt);
}

TEST(KnownFolders, LocalAppDataIsTheXdgDataHome)
{
    SetLocalAppDataSource(std::nullopt);
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    auto scratch = testsupport::ScratchDir();
    // XDG_DATA_HOME is pointed at the scratch folder and then restored, or unset if it was unset,
    // so the process environment ends as it began.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch->path()));
    EXPECT_EQ(GetLocalAppDataPath(), scratch->path());
    if (old.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
    SetLocalAppDataSource(QStringLiteral("/data/"));
    // An override's trailing slash is removed.
    EXPECT_EQ(GetLocalAppDataPath(), QStringLiteral("/data"));
    SetLocalAppDataSource(std::nullopt);
}

// --- process facts ---------------------------------------------------------------------------------

TEST(ProcessInfo, CommandLineDefaultsToTheProcessAndFollowsTheSeam)
{
    SetCommandLineArguments(std::nullopt);
    // Element 0 is the executable's full path, whatever name started the process.
    EXPECT_TRUE(QFileInfo(ParamStr(0)).isAbsolute()) << ParamStr(0).toStdString();
    EXPECT_EQ(ParamStr(0), GetModuleFileName());
    // Overriding the module file name also changes element 0 of the argument list.
    SetModuleFileName(QStringLiteral("/opt/x/Tavrix"));
    EXPECT_EQ(ParamStr(0), QStringLiteral("/opt/x/Tavrix"));
    EXPECT_EQ(CommandLineArguments().value(0), QStringLiteral("/opt/x/Tavrix"));
    SetModuleFileName(std::nullopt);
    SetCommandLineArguments(QStringList{QStringLiteral("/opt/x/Tavrix"), QStringLiteral("a.xml")});
    // ParamCount leaves out element 0, so two elements give 1; an index past the end or below zero
    // yields an empty string.
    EXPECT_EQ(ParamCount(), 1);
    EXPECT_EQ(ParamStr(1), QStringLiteral("a.xml"));
    EXPECT_EQ(ParamStr(2), QString());
    EXPECT_EQ(ParamStr(-1), QString());
    // An empty list gives a count of 0.
    SetCommandLineArguments(QStringList{});
    EXPECT_EQ(ParamCount(), 0);
    SetCommandLineArguments(std::nullopt);
}

TEST(ProcessInfo, SeamsSetTickProcessIdComputerNameAndProcessors)
{
    // A value close to the 32-bit maximum passes through unchanged; nullptr restores the real
    // counter.
    SetTickCountSource([] { return 0xFFFFFFF0u; });
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    SetTickCountSource(nullptr);
    SetCurrentProcessIdSource(4242);
    EXPECT_EQ(GetCurrentProcessId(), 4242u);
    SetCurrentProcessIdSource(std::nullopt);
    // With the override removed, the process id comes from getpid.
    EXPECT_EQ(GetCurrentProcessId(), static_cast<uint32_t>(getpid()));
    SetComputerNameSource(QStringLiteral("KOMPUTER"));
    QString name;
    ASSERT_TRUE(GetComputerName(name));
    EXPECT_EQ(name, QStringLiteral("KOMPUTER"));
    SetComputerNameSource(std::nullopt);
    // The platform computer name is at most 15 characters, has no dots and is upper-case.
    ASSERT_TRUE(GetComputerName(name));
    EXPECT_LE(name.size(), 15);
    EXPECT_FALSE(name.contains(QLatin1Char('.')));
    EXPECT_EQ(name, name.toUpper());

    // The override's mask and processor count are reported as given; with the first argument true
    // and no mask the mask call fails, and with false it succeeds with a nonzero mask.
    SetProcessorSource(true, 0x0000000Bu, 8);
    uint32_t mask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(mask));
    EXPECT_EQ(mask, 0x0Bu);
    EXPECT_EQ(GetSystemProcessorCount(), 8);
    SetProcessorSource(true, std::nullopt, 3);
    EXPECT_FALSE(GetProcessAffinityMask(mask));
    SetProcessorSource(false, std::nullopt, 0);
    ASSERT_TRUE(GetProcessAffinityMask(mask));
    EXPECT_NE(mask, 0u);
}

// --- shell open ---------------------------------------------------------------------------------------

struct Launched {
    // Records the last launch plus how many launches were requested.
    QString Program;
    QStringList Arguments;
    int Count = 0;
};

// The launcher lambda captures this, so TearDown must remove it before the fixture is destroyed;
// FStarts picks the lambda's return value.
class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FScratch = testsupport::ScratchDir();
        SetShellLauncher([this](const QString& program, const QStringList& arguments) {
            FLaunched.Program = program;
            FLaunched.Arguments = arguments;
            ++FLaunched.Count;
            return FStarts;
        });
    }
    void TearDown() override { SetShellLauncher(nullptr); }

    std::unique_ptr<QTemporaryDir> FScratch;
    Launched FLaunched;
    // True by default; set false to model a launcher that cannot start.
    bool FStarts = true;
};

TEST_F(ShellOpenTest, AddressTravelsAsOneArgumentInItsEncodedForm)
{
    // The address holds spaces, shell metacharacters and quotes; the expected argument shows
    // spaces, backticks, '|' and '"' percent-encoded while ';', '$', '(', ')', '~', '&' and '='
    // stay, and the whole address arrives as one argument to xdg-open.
    const QString address = QStringLiteral("https://example.com/a b;$(rm -rf ~)&x=`id`|\"q\"");
    EXPECT_EQ(ShellExecute(QStringLiteral("open"), address, SW_SHOWNORMAL), SHELL_EXECUTE_OK);
    EXPECT_EQ(FLaunched.Program, QStringLiteral("xdg-open"));
    EXPECT_EQ(FLaunched.Arguments,
              QStringList{QStringLiteral("https://example.com/a%20b;$(rm%20-rf%20~)&x=%60id%60%7C%22q%22")});
}

// A web scheme is an address, never a file, even where the current folder holds a file
// (or a folder) of that name: the opener gets a web address with a host or nothing.
TEST_F(ShellOpenTest, WebSchemesAreAddressesNeverFiles)
{
    // Files and a folder in the scratch folder carry names that look like scheme-prefixed relative
    // paths.
    WriteBytes(FScratch->filePath(QStringLiteral("http:evil.desktop")), "[Desktop Entry]\n");
    WriteBytes(FScratch->filePath(QStringLiteral("evil.desktop")), "[Desktop Entry]\n");
    WriteBytes(FScratch->filePath(QStringLiteral("ftp:x.pdf")), "%PDF");
    ASSERT_TRUE(QDir(FScratch->path()).mkdir(QStringLiteral("http:")));
    const QString oldDir = QDir::currentPath();
    // Makes the scratch folder current so that, were these targets read as relative file names,
    // they would resolve to the files just written.
    ASSERT_TRUE(QDir::setCurrent(FScratch->path()));
    struct Case {
        const char* Target;
        const char* Opened;   // nullptr: nothing is started
    };
    // A scheme without "//" and a host, an empty host, or a port beyond 65535 opens nothing and
    // gives ERROR_FILE_NOT_FOUND; an address with a host is launched with its scheme lower-cased,
    // an internationalized host converted to its "xn--" form and a non-ASCII path percent-encoded
    // as UTF-8.
    const Case cases[] = {
        {"http:evil.desktop", nullptr},
        {"HTTP:evil.desktop", nullptr},
        {"http:/../evil.desktop", nullptr},
        {"ftp:x.pdf", nullptr},
        {"https:", nullptr},
        {"http://", nullptr},
        {"http://ex.example:99999/", nullptr},
        {"http://evil.desktop", "http://evil.desktop"},
        {"FTP://ex.example/x.pdf", "ftp://ex.example/x.pdf"},
        {"https://zażółć.example/ścieżka", "https://xn--za-6ja4f8n1l.example/%C5%9Bcie%C5%BCka"},
    };
    for (const Case& c : cases) {
        // The recorder is cleared per case so a count of 0 refers to this case only.
        FLaunched = {};
        const int32_t code = ShellExecute(QStringLiteral("open"), QString::fromUtf8(c.Target), SW_SHOWNORMAL);
        if (c.Opened) {
            EXPECT_EQ(code, SHELL_EXECUTE_OK) << c.Target;
            EXPECT_EQ(FLaunched.Arguments, QStringList{QString::fromUtf8(c.Opened)}) << c.Target;
        } else {
            EXPECT_EQ(code, ERROR_FILE_NOT_FOUND) << c.Target;
            EXPECT_EQ(FLaunched.Count, 0) << c.Target;
        }
        // ShellOpenWebAddress must return the same code as ShellExecute for every target.
        EXPECT_EQ(ShellOpenWebAddress(QString::fromUtf8(c.Target)), code) << c.Target;
    }
    // Restores the current folder for later tests.
    QDir::setCurrent(oldDir);
}

TEST_F(ShellOpenTest, DocumentIsPassedByAbsolutePathEvenWhenItLooksLikeAnOption)
{
    // The name starts with "--", so passed as typed it could be read as an option; it is expected
    // as an absolute path instead.
    const QString name = QStringLiteral("--help ; x.html");
    WriteBytes(FScratch->filePath(name), "<html/>");
    const QString oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FScratch->path()));
    const int32_t code = ShellExecute(QString(), name, SW_SHOWNORMAL);
    // Restored before the expectations, so a failing ASSERT below cannot leave the current folder
    // changed.
    QDir::setCurrent(oldDir);
    EXPECT_EQ(code, SHELL_EXECUTE_OK);
    ASSERT_EQ(FLaunched.Arguments.size(), 1);
    EXPECT_EQ(FLaunched.Arguments[0], QDir(FScratch->path()).absoluteFilePath(name));
}

TEST_F(ShellOpenTest, FailuresGiveCodesAtOrBelow32AndLaunchNothing)
{
    struct Case {
        const char* Verb;
        QString Target;
        int32_t Code;
    };
    // An unsupported verb gives SE_ERR_NOASSOC; an empty target and a missing absolute or relative
    // file each give ERROR_FILE_NOT_FOUND.
    const Case cases[] = {
        {"print", QStringLiteral("https://example.com"), SE_ERR_NOASSOC},
        {"open", QString(), ERROR_FILE_NOT_FOUND},
        {"open", QStringLiteral("/no/such/file.html"), ERROR_FILE_NOT_FOUND},
        {"open", QStringLiteral("relative-missing.txt"), ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellExecute(QLatin1String(c.Verb), c.Target, SW_SHOWNORMAL), c.Code) << c.Verb << " "
                                                                                         << c.Target.toStdString();
    // No case reached the launcher.
    EXPECT_EQ(FLaunched.Count, 0);
    FStarts = false;
    // The verb matches regardless of case, so the launcher is called once; since it reports
    // failure, the result is SE_ERR_NOASSOC.
    EXPECT_EQ(ShellExecute(QStringLiteral("OPEN"), QStringLiteral("mailto:a@b.pl"), SW_SHOWNORMAL), SE_ERR_NOASSOC);
    EXPECT_EQ(FLaunched.Count, 1);
}

// --- INI files ---------------------------------------------------------------------------------------------

TEST(IniFile, ReadsAsTheProfileFunctions)
{
    auto scratch = testsupport::ScratchDir();
    const QString file = scratch->filePath(QStringLiteral("p.ini"));
    // The text mixes CRLF endings, a comment line, spaces around key and value, quoted values,
    // UTF-8 bytes and two sections whose names differ only in case.
    WriteBytes(file, "; comment\r\n"
                     "[Other]\r\n"
                     "KatalogDanych=/wrong\r\n"
                     "[params]\r\n"
                     "  katalogdanych  =  /x/Dane  \r\n"
                     "Quoted=\" a \"\r\n"
                     "Single='b'\r\n"
                     "Empty=\r\n"
                     "Polish=\xC5\x82\xC3\xB3\r\n"
                     "[Params]\r\n"
                     "Late=ignored\r\n");
    const TIniFile ini(file);
    struct Case {
        const char* Section;
        const char* Key;
        QString Expected;
    };
    // Section and key names ignore case, surrounding spaces are trimmed but quoted inner spaces
    // stay, an empty value returns empty rather than the default, and keys under the second
    // "[Params]" are not found.
    const Case cases[] = {
        {"Params", "KatalogDanych", QStringLiteral("/x/Dane")},
        {"PARAMS", "quoted", QStringLiteral(" a ")},
        {"Params", "Single", QStringLiteral("b")},
        {"Params", "Empty", QString()},
        {"Params", "Polish", QStringLiteral("łó")},
        {"Params", "Late", QStringLiteral("def")}, // the first section of a name wins
        {"Params", "Missing", QStringLiteral("def")},
        {"Other", "KatalogDanych", QStringLiteral("/wrong")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(QLatin1String(c.Section), QLatin1String(c.Key), QStringLiteral("def")), c.Expected)
            << c.Section << "/" << c.Key;
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("other")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("none")));
    // A key with an empty value still exists.
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("Empty")));
}

TEST(IniFile, ReadsWindows1250WhenTheTextIsNotUtf8AndMissingFileGivesDefault)
{
    auto scratch = testsupport::ScratchDir();
    const QString file = scratch->filePath(QStringLiteral("p.ini"));
    // These bytes are not valid UTF-8, so the text is decoded as Windows-1250 instead.
    WriteBytes(file, "[Params]\nKatalogDanych=/dane/\xB3\xF3\xBF\n");
    EXPECT_EQ(TIniFile(file).ReadString(QStringLiteral("Params"), QStringLiteral("KatalogDanych"), QString()),
              QStringLiteral("/dane/łóż"));
    // A missing file reads as empty, giving the caller's default.
    EXPECT_EQ(TIniFile(scratch->filePath(QStringLiteral("none.ini")))
                  .ReadString(QStringLiteral("Params"), QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
}

} // namespace
