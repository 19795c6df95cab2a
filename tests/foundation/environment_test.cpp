/*
 * Checks the environment unit through its start-up, InicjujSrodowisko, and the globals and
 * functions it fills. The checks cover recognition of switches, letters and "-(Name)value"
 * arguments, and the choice of data folder from command line, INI file, registry or executable
 * folder. They also cover version numbers from the version resource, the rundll32 and
 * processor-count notes, the start-up reference count and the shell openers. Each test creates an
 * EnvironmentSandbox first, installs its inputs through the source setters, then starts the unit
 * and compares results with scratch paths.
 */
#include "foundation/environment.h"

#include "environment_sandbox.h"
#include "foundation/error_log.h"
#include "platform/os/registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Replaces the whole file. The ASSERT returns only from this helper, so a failed open does not
// stop the calling test by itself.
void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing or unreadable file reads as an empty array, so it compares like an empty file.
QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the key with creation allowed; the sandbox has redirected the registry store into its
// scratch folder.
void WriteRegistryText(const QString& key, const QString& name, const QString& text)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(name, text);
}

// --- command line ------------------------------------------------------------------------------

struct SwitchCase {
    // Also becomes the test-name suffix, so it must be a valid identifier.
    const char* Name;
    QStringList Arguments;
    bool Diag;
    bool Hidden;
    bool LetterP;          // FindCmdLineLetter('p', any case)
    bool LetterPExact;     // FindCmdLineLetter('p', case-sensitive)
};

// Lets gtest print a case by its name instead of dumping the struct's bytes in failure messages.
void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Traces: "-diagx" sets nothing, so the whole word must match; "-PLUMBOG" counts only as letter p
// because the hidden switch is case-sensitive; "-print" counts as letter p because the letter is
// the first character after the switch sign; "p" without a sign, "", "-" and "/" give nothing; in
// "a.xml -p" the scan goes on past the file name.
const SwitchCase SwitchCases[] = {
    {"DiagAnyCase", {QStringLiteral("-Diag")}, true, false, false, false},
    {"DiagSlash", {QStringLiteral("/diag")}, true, false, false, false},
    {"DiagWithMore", {QStringLiteral("-diagx")}, false, false, false, false},
    {"HiddenUpperCase", {QStringLiteral("-PLUMBOG")}, false, false, true, false},
    {"Hidden", {QStringLiteral("/plumbog")}, false, true, true, true},
    {"LetterSlash", {QStringLiteral("/p")}, false, false, true, true},
    {"LetterWord", {QStringLiteral("-print")}, false, false, true, true},
    {"LetterUpper", {QStringLiteral("-P")}, false, false, true, false},
    {"NoSwitchChar", {QStringLiteral("p"), QStringLiteral("diag")}, false, false, false, false},
    {"EmptyAndBare", {QString(), QStringLiteral("-"), QStringLiteral("/")}, false, false, false, false},
    {"FileThenSwitch", {QStringLiteral("a.xml"), QStringLiteral("-p")}, false, false, true, true},
};

// The sandbox member gives every parameter case its own clean start.
class CommandLineSwitches : public ::testing::TestWithParam<SwitchCase> {
protected:
    EnvironmentSandbox FSandbox;
};

TEST_P(CommandLineSwitches, AreRecognised)
{
    const SwitchCase& c = GetParam();
    FSandbox.SetArguments(c.Arguments);
    // Arguments are set before start-up because DiagFlag and HiddenModeFlag are filled by it.
    InicjujSrodowisko();
    EXPECT_EQ(DiagFlag, c.Diag);
    EXPECT_EQ(HiddenModeFlag, c.Hidden);
    EXPECT_EQ(FindCmdLineLetter(QLatin1Char('p'), false), c.LetterP);
    EXPECT_EQ(FindCmdLineLetter(QLatin1Char('p'), true), c.LetterPExact);
    // Case-insensitive search gives the same answer for 'P' as for 'p'.
    EXPECT_EQ(FindCmdLineLetter(QLatin1Char('P'), false), c.LetterP);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineSwitches, ::testing::ValuesIn(SwitchCases),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.Name; });

TEST(CommandLine, ElementZeroIsNeverExamined)
{
    EnvironmentSandbox sandbox;
    // Set directly rather than through SetArguments, so "-diag" is element 0 and must be ignored.
    SetCommandLineArguments(QStringList{QStringLiteral("-diag"), QStringLiteral("x")});
    EXPECT_FALSE(FindCmdLineSwitchEx(QStringLiteral("diag"), false));
    EXPECT_FALSE(FindCmdLineLetter(QLatin1Char('d'), false));
    // Even a well-formed named value is ignored in element 0.
    SetCommandLineArguments(QStringList{QStringLiteral("-(a)b")});
    QString value;
    EXPECT_FALSE(GetCmdLineParam(QStringLiteral("a"), value, false));
}

TEST(CommandLine, NamedValues)
{
    EnvironmentSandbox sandbox;
    struct Case {
        QStringList Arguments;
        bool CaseSensitive;
        bool Found;
        QString Value;
    };
    // Traces: the name matches in any case unless case-sensitive; "/(" is no named value;
    // "-(KatalogDanych)" is found with an empty value; a missing ")" means not found; of several
    // matches the first wins ("b"); only the ")" right after the name ends it, so "a)b" is the
    // value.
    const Case cases[] = {
        {{QStringLiteral("-(KatalogDanych)/dane")}, false, true, QStringLiteral("/dane")},
        {{QStringLiteral("-(katalogdanych)/dane")}, false, true, QStringLiteral("/dane")},
        {{QStringLiteral("-(katalogdanych)/dane")}, true, false, QString()},
        {{QStringLiteral("/(KatalogDanych)/dane")}, false, false, QString()},
        {{QStringLiteral("-(KatalogDanych)")}, false, true, QString()},
        {{QStringLiteral("-(KatalogDanych")}, false, false, QString()},
        {{QStringLiteral("-(Inny)a"), QStringLiteral("-(KatalogDanych)b"), QStringLiteral("-(KatalogDanych)c")},
         false, true, QStringLiteral("b")},
        {{QStringLiteral("-(KatalogDanych)a)b")}, false, true, QStringLiteral("a)b")},
    };
    for (const Case& c : cases) {
        sandbox.SetArguments(c.Arguments);
        // Starting from "old" shows that the value is overwritten when found and emptied when not
        // found.
        QString value = QStringLiteral("old");
        EXPECT_EQ(GetCmdLineParam(QStringLiteral("KatalogDanych"), value, c.CaseSensitive), c.Found)
            << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(value, c.Value) << c.Arguments.join(' ').toStdString();
    }
}

// --- data folder ---------------------------------------------------------------------------------------

class DataFolderTest : public ::testing::Test {
protected:
    // With no product name the INI file is just ".ini" in the executable folder; a product name
    // "Prod" makes it "Prod.ini".
    QString IniFile() const { return FSandbox.ExeFolder() + QStringLiteral(".ini"); }
    EnvironmentSandbox FSandbox;
};

// An empty command-line value selects the default folder under local application data, even though
// an INI value exists. Start-up creates that folder and moves the error log into it.
TEST_F(DataFolderTest, EmptyCommandLineValueSelectsTheDefaultFolderAndCreatesIt)
{
    FSandbox.SetArguments({QStringLiteral("-(KatalogDanych)")});
    // The INI value points elsewhere only to show the command line wins.
    WriteBytes(IniFile(), "[Params]\nKatalogDanych=" + QFile::encodeName(FSandbox.Path(QStringLiteral("ini"))));
    InicjujSrodowisko();
    const QString expected = FSandbox.Path(QStringLiteral("appdata/VarnokSoftware/"));
    EXPECT_EQ(GetDefaultDataDirectory(), expected);
    EXPECT_EQ(GetDataDirectory(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(ErrorLogFileName, expected + QStringLiteral("Errors.txt"));
}

TEST_F(DataFolderTest, CommandLineValueIsTrimmedAndGetsASlash)
{
    const QString folder = FSandbox.Path(QStringLiteral("cmd/a b"));
    // Leading and trailing spaces are trimmed, the inner space in "a b" is kept, a slash is
    // appended and the folder is created.
    FSandbox.SetArguments({QStringLiteral("-(katalogdanych)  ") + folder + QStringLiteral(" ")});
    InicjujSrodowisko();
    EXPECT_EQ(GetDataDirectory(), folder + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(DataFolderTest, SlashFormIsNoNamedValue)
{
    // The slash form is not read as a named value, and with nothing else set the executable folder
    // is used.
    FSandbox.SetArguments({QStringLiteral("/(KatalogDanych)") + FSandbox.Path(QStringLiteral("cmd"))});
    InicjujSrodowisko();
    EXPECT_EQ(GetDataDirectory(), FSandbox.ExeFolder());
}

TEST_F(DataFolderTest, IniValueIsTrimmedAndGetsASlash)
{
    const QString folder = FSandbox.Path(QStringLiteral("Dane"));
    // The INI value, with CRLF endings and spaces around it, wins over the registry value written
    // next.
    WriteBytes(IniFile(), "[Params]\r\nKatalogDanych= " + QFile::encodeName(folder) + " \r\n");
    WriteRegistryText(QStringLiteral("Software\\VarnokSoftware\\"), QStringLiteral("Katalog danych"),
                      FSandbox.Path(QStringLiteral("reg")));
    InicjujSrodowisko();
    EXPECT_EQ(GetIniFileName(), IniFile());
    EXPECT_EQ(GetDataDirectory(), folder + QLatin1Char('/'));
}

TEST_F(DataFolderTest, BlankIniValueMovesOnToTheRegistry)
{
    // An INI value of only spaces counts as none, so the registry is read; its leading space is
    // trimmed and the folder is created.
    WriteBytes(IniFile(), "[Params]\nKatalogDanych=   \n");
    const QString folder = FSandbox.Path(QStringLiteral("reg"));
    WriteRegistryText(QStringLiteral("Software\\VarnokSoftware\\"), QStringLiteral("Katalog danych"),
                      QStringLiteral(" ") + folder);
    InicjujSrodowisko();
    EXPECT_EQ(GetDataDirectory(), folder + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(DataFolderTest, RegistryKeyIsNamedAfterTheProduct)
{
    // Adding a ProductName string to the compiled block makes the product "Prod".
    TVersionBlock block = CompiledVersionBlock();
    block.Strings.append({QStringLiteral("041504E2"), QStringLiteral("ProductName"), QStringLiteral("Prod")});
    SetModuleVersionBlock(block);
    const QString folder = FSandbox.Path(QStringLiteral("prod"));
    // This value under the key without the product name must be ignored once the product is
    // "Prod".
    WriteRegistryText(QStringLiteral("Software\\VarnokSoftware\\"), QStringLiteral("Katalog danych"),
                      FSandbox.Path(QStringLiteral("wrong")));
    WriteRegistryText(QStringLiteral("Software\\VarnokSoftware\\Prod"), QStringLiteral("Katalog danych"), folder);
    InicjujSrodowisko();
    EXPECT_EQ(ProductName, QStringLiteral("Prod"));
    EXPECT_EQ(GetIniFileName(), FSandbox.ExeFolder() + QStringLiteral("Prod.ini"));
    EXPECT_EQ(GetDataDirectory(), folder + QLatin1Char('/'));
}

TEST_F(DataFolderTest, WithoutAnySourceTheDataFolderIsTheExecutableFolder)
{
    // With no command line value, INI file or registry value, both ExeDir and the data folder are
    // the executable's folder.
    InicjujSrodowisko();
    EXPECT_EQ(ExeDir, FSandbox.ExeFolder());
    EXPECT_EQ(GetDataDirectory(), FSandbox.ExeFolder());
}

TEST_F(DataFolderTest, UserFolderThatCannotBeCreatedStopsStartUp)
{
    // A regular file named "file" makes "file/sub" impossible to create.
    WriteBytes(FSandbox.Path(QStringLiteral("file")), "x");
    const QString folder = FSandbox.Path(QStringLiteral("file/sub"));
    struct Case {
        bool FromCommandLine;
    };
    // Each case starts a failed start-up. The unit stays uninitialised after a failure, so no
    // finalization is needed between cases.
    for (const Case c : {Case{true}, Case{false}}) {
        if (c.FromCommandLine) {
            FSandbox.SetArguments({QStringLiteral("-(KatalogDanych)") + folder});
        } else {
            FSandbox.SetArguments({});
            WriteBytes(IniFile(), "[Params]\nKatalogDanych=" + QFile::encodeName(folder) + "\n");
        }
        try {
            InicjujSrodowisko();
            // Reaching this line means no exception was thrown.
            FAIL() << "start-up went on";
        } catch (const Exception& e) {
            // The message is the expected text, the folder with its slash, a carriage return, and
            // then a second expected sentence.
            EXPECT_EQ(e.Message(), QStringLiteral("Błąd tworzenia katalogu danych: ") + folder
                                       + QStringLiteral("/\rByć może uprawnienia użytkownika systemu Windows są "
                                                        "niewystarczające."));
        }
        // A failed start-up leaves the unit uninitialised with no data folder.
        EXPECT_FALSE(SrodowiskoZainicjowane());
        EXPECT_TRUE(GetDataDirectory().isEmpty());
    }
}

// Unlike a command-line or INI value, a registry value that cannot be created is not fatal: the
// unit falls back to the executable folder and logs the failure.
TEST_F(DataFolderTest, RegistryFolderThatCannotBeCreatedFallsBackToTheExecutableFolder)
{
    WriteBytes(FSandbox.Path(QStringLiteral("file")), "x");
    const QString folder = FSandbox.Path(QStringLiteral("file/sub"));
    // Written without a trailing backslash; RegistryReads shows that both key forms are read.
    WriteRegistryText(QStringLiteral("Software\\VarnokSoftware"), QStringLiteral("Katalog danych"), folder);
    InicjujSrodowisko();
    EXPECT_EQ(GetDataDirectory(), FSandbox.ExeFolder());
    // The entry lands in the log of the folder that became the data folder.
    const QString log = QString::fromUtf8(ReadBytes(FSandbox.ExeFolder() + QStringLiteral("Errors.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tBłąd tworzenia katalogu danych: ") + folder
                             + QStringLiteral("/\rZmieniono katalog danych na katalog EXE: ") + FSandbox.ExeFolder()
                             + QStringLiteral("\r\n")))
        << log.toStdString();
}

// --- INI and registry reads ----------------------------------------------------------------------------

TEST(IniParams, MissingFileLeavesTheValueAlone)
{
    EnvironmentSandbox sandbox;
    // Start-up fixes GetIniFileName, and the file is written only afterwards, so the reads below
    // find it at call time.
    InicjujSrodowisko();
    QString value = QStringLiteral("old");
    EXPECT_FALSE(ReadIniParam(QStringLiteral("KatalogDanych"), value));
    EXPECT_EQ(value, QStringLiteral("old"));
    WriteBytes(GetIniFileName(), "[Params]\nA=  x \nB= \n");
    // The key "a" finds "A" and the value is trimmed to "x".
    EXPECT_TRUE(ReadIniParam(QStringLiteral("a"), value));
    EXPECT_EQ(value, QStringLiteral("x"));
    EXPECT_FALSE(ReadIniParam(QStringLiteral("B"), value));
    EXPECT_FALSE(ReadIniParam(QStringLiteral("C"), value));
    // After the failed reads of B (blank) and C (missing) the value is empty, unlike after the
    // missing file.
    EXPECT_EQ(value, QString());
}

TEST(RegistryReads, ValueIsEmptiedAndOnlyStringsAreRead)
{
    EnvironmentSandbox sandbox;
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\VarnokSoftware\\T"), true));
        registry.WriteString(QStringLiteral("S"), QStringLiteral("tekst"));
        registry.WriteInteger(QStringLiteral("I"), 3);
    }
    struct Case {
        const char* Key;
        const char* Name;
        bool ReadOnly;
        QString Expected;
    };
    // Traces: the key with a trailing backslash and the name "s" in another case still find
    // "tekst"; the integer under "I" reads as empty; a missing name or key empties the value,
    // whether or not the read is read-only.
    const Case cases[] = {
        {"Software\\VarnokSoftware\\T", "S", true, QStringLiteral("tekst")},
        {"Software\\VarnokSoftware\\T\\", "s", false, QStringLiteral("tekst")},
        {"Software\\VarnokSoftware\\T", "I", true, QString()},
        {"Software\\VarnokSoftware\\T", "Missing", true, QString()},
        {"Software\\Missing", "S", true, QString()},
        {"Software\\Missing", "S", false, QString()},
    };
    for (const Case& c : cases) {
        QString value = QStringLiteral("old");
        // The value is reset to "old" each time to show that every failed read empties it.
        ReadRegistryString(QLatin1String(c.Name), QLatin1String(c.Key), HKEY_CURRENT_USER, value, true, c.ReadOnly);
        EXPECT_EQ(value, c.Expected) << c.Key << " " << c.Name;
    }
    // Reading never creates a key.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Missing")));
}

// --- version resource ------------------------------------------------------------------------------------

TEST(VersionResource, ThisProgramIsVersion103WithoutProductName)
{
    EnvironmentSandbox sandbox;
    InicjujSrodowisko();
    EXPECT_EQ(ProductName, QString());
    EXPECT_EQ(VersionNumber, 103);
    EXPECT_EQ(VersionText, QStringLiteral("1.03"));
    EXPECT_FALSE(IsWESKOR);
    QString value;
    // %LANGID% is replaced with the block's translation before the look-up.
    GetVersionInfoString(QStringLiteral("\\StringFileInfo\\%LANGID%\\FileVersion"), QString(), value);
    EXPECT_EQ(value, QStringLiteral("1.3.0.0"));
    // Release and build start at 9 so the check shows they are overwritten with 0.
    uint16_t major = 0, minor = 0, release = 9, build = 9;
    ASSERT_TRUE(GetVersionNumbers(QString(), major, minor, release, build));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 3);
    EXPECT_EQ(release, 0);
    EXPECT_EQ(build, 0);
}

TEST(VersionResource, FileVersionStringWhenThereIsNoFixedInformation)
{
    EnvironmentSandbox sandbox;
    struct Case {
        const char* FileVersion;
        bool Result;
        int32_t Number;
        const char* Text;
    };
    const Case cases[] = {
        {"2.5.0.1", true, 205, "2.05"},
        {"12.10.3.4", true, 1210, "12.10"},
        {"1.2.3", false, 0, "?.??"},
        {"1.x.3.4", false, 0, "?.??"},
        // The parts are read as the run-time library reads integers.
        {"1.$A.0.0", true, 110, "1.10"},
        {"1.2 .3.4", false, 0, "?.??"},
        {"1..3.4", false, 0, "?.??"},
    };
    for (const Case& c : cases) {
        // A fresh block has translations and strings only, with no fixed information.
        TVersionBlock block;
        block.Translations = {0x04E20415u};
        block.Strings = {{QStringLiteral("041504E2"), QStringLiteral("FileVersion"), QLatin1String(c.FileVersion)}};
        SetModuleVersionBlock(block);
        InicjujSrodowisko();
        uint16_t major = 0, minor = 0, release = 0, build = 0;
        EXPECT_EQ(GetVersionNumbers(QString(), major, minor, release, build), c.Result) << c.FileVersion;
        EXPECT_EQ(VersionNumber, c.Number) << c.FileVersion;
        EXPECT_EQ(VersionText, QLatin1String(c.Text)) << c.FileVersion;
        // Finalizing lets the next case's start-up read the new block.
        ZakonczSrodowisko();
    }
}

TEST(VersionResource, MissingPiecesGiveEmptyAnswers)
{
    EnvironmentSandbox sandbox;
    // Without a translation and fixed information, only explicitly named string keys can be read.
    TVersionBlock noTranslation = CompiledVersionBlock();
    noTranslation.Translations.clear();
    noTranslation.FixedInfo.reset();
    SetModuleVersionBlock(noTranslation);
    QString value = QStringLiteral("old");
    // These reads run before any start-up, straight against the installed block.
    GetVersionInfoString(QStringLiteral("\\StringFileInfo\\%LANGID%\\FileVersion"), QString(), value);
    EXPECT_EQ(value, QString());
    GetVersionInfoString(QStringLiteral("\\StringFileInfo\\041504E2\\FileVersion"), QString(), value);
    EXPECT_EQ(value, QStringLiteral("1.3.0.0"));
    uint16_t a = 0, b = 0, c = 0, d = 0;
    // There is no fixed information and %LANGID% cannot be resolved, so no numbers can be found.
    EXPECT_FALSE(GetVersionNumbers(QString(), a, b, c, d));

    SetModuleHasVersionBlock(false);
    InicjujSrodowisko();
    EXPECT_EQ(VersionNumber, 0);
    EXPECT_EQ(VersionText, QStringLiteral("?.??"));
    EXPECT_EQ(GetProductName(QString()), QString());
    EXPECT_EQ(GetVersionNumber(sandbox.Path(QStringLiteral("none"))), 0);
}

TEST(VersionResource, LibraryProductNamesDeferToTheExecutable)
{
    EnvironmentSandbox sandbox;
    auto withProduct = [](const QString& name) {
        TVersionBlock block = CompiledVersionBlock();
        block.Strings.append({QStringLiteral("041504E2"), QStringLiteral("ProductName"), name});
        return block;
    };
    // The module's own product name is overruled by the product name in the executable's version
    // block, which also sets IsWESKOR.
    SetModuleVersionBlock(withProduct(QStringLiteral("qvmodule")));
    SetFileVersionBlock(sandbox.ExeFile(), withProduct(QStringLiteral("Weskor Plus")));
    InicjujSrodowisko();
    EXPECT_EQ(ProductName, QStringLiteral("Weskor Plus"));
    EXPECT_TRUE(IsWESKOR);
}

TEST(StartUpNotes, Rundll32HostAndProcessorCount)
{
    EnvironmentSandbox sandbox;
    // Element 0 names the host in mixed case, so the match ignores case.
    SetCommandLineArguments(QStringList{sandbox.Path(QStringLiteral("bin/RunDll32.EXE"))});
    // When the second argument is given it decides the count (4 here) and the 16 is not used; with
    // std::nullopt the third argument, 6, is the count.
    SetProcessorSource(true, 0x8000000Bu, 16);
    InicjujSrodowisko();
    EXPECT_TRUE(IsRundll32Host);
    EXPECT_EQ(ProcessorCount, 4);
    SetProcessorSource(true, std::nullopt, 6);
    // GetProcessorCount reads the source again rather than returning the value cached at start-up.
    EXPECT_EQ(GetProcessorCount(), 6);
    ZakonczSrodowisko();

    // Before Windows 2000 the count is 1.
    const TOSVersionReport nt4{VER_PLATFORM_WIN32_NT, 4, 0, 1381, QString()};
    SetOSVersionReports(nt4, nt4);
    // The cache must be cleared or the Windows 10 version from the sandbox would still be used.
    ClearOSVersionCache();
    InicjujSrodowisko();
    EXPECT_TRUE(IsRundll32Host);
    EXPECT_EQ(ProcessorCount, 1);
}

TEST(StartUpNotes, ExecutableFolderIsTheFolderOfTheRunningProgram)
{
    // Started by a bare or relative name, the executable's folder is still its real one.
    EnvironmentSandbox sandbox;
    // With no command-line arguments the executable folder comes from the module file name.
    SetCommandLineArguments(std::nullopt);
    SetModuleFileName(sandbox.ExeFile());
    InicjujSrodowisko();
    EXPECT_EQ(ExeDir, sandbox.ExeFolder());
    EXPECT_EQ(GetDataDirectory(), sandbox.ExeFolder());
}

// --- life cycle -------------------------------------------------------------------------------------------

TEST(EnvironmentUnit, ReferenceCountGuardsStartUpAndFinalization)
{
    EnvironmentSandbox sandbox;
    InicjujSrodowisko();
    // The list is created at start-up: sorted, case-insensitive and ignoring duplicates.
    ASSERT_NE(TempCounterList, nullptr);
    EXPECT_TRUE(TempCounterList->Sorted());
    EXPECT_FALSE(TempCounterList->CaseSensitive());
    EXPECT_EQ(TempCounterList->Duplicates(), dupIgnore);
    TempCounterList->Add(QStringLiteral("kept"));
    // A second start-up only raises the count, so the "kept" entry survives.
    InicjujSrodowisko(); // a second start-up does nothing
    EXPECT_EQ(TempCounterList->Count(), 1);
    ZakonczSrodowisko();
    // One finalization per start-up is needed; after the first the unit still runs with its data
    // folder.
    EXPECT_TRUE(SrodowiskoZainicjowane());
    EXPECT_EQ(GetDataDirectory(), sandbox.ExeFolder());
    ZakonczSrodowisko();
    EXPECT_FALSE(SrodowiskoZainicjowane());
    // The last finalization frees the list and empties the folder and log name globals.
    EXPECT_EQ(TempCounterList, nullptr);
    EXPECT_EQ(GetDataDirectory(), QString());
    EXPECT_EQ(ExeDir, QString());
    EXPECT_EQ(ErrorLogFileName, QString());
    ZakonczSrodowisko(); // one too many does no harm
}

// --- shell -------------------------------------------------------------------------------------------------

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The launcher records the arguments it gets and reports success, so no program starts.
        // The sandbox destructor removes it again.
        SetShellLauncher([this](const QString&, const QStringList& arguments) {
            FLaunched << arguments;
            return true;
        });
    }
    EnvironmentSandbox FSandbox;
    QList<QStringList> FLaunched;
};

TEST_F(ShellTest, OpenUrlAddsTheSchemeOnlyWhenMissing)
{
    // The opener gets the address in its encoded form, or nothing when it is no web
    // address (a file of that name is never opened instead).
    struct Case {
        const char* Address;
        const char* Launched;   // nullptr: refused
    };
    const Case cases[] = {
        {"www.varnok.pl/a?b=c d", "http://www.varnok.pl/a?b=c%20d"},
        {"https://varnok.pl", "https://varnok.pl"},
        {"HTTPS://varnok.pl", "https://varnok.pl"},
        {"Http://varnok.pl", "http://varnok.pl"},
        {"-n evil", nullptr},
        {"http:evil.desktop", nullptr},
        {"httpx://varnok.pl", nullptr},
    };
    for (const Case& c : cases) {
        FLaunched.clear();
        EXPECT_EQ(OpenUrl(QString::fromUtf8(c.Address)), c.Launched != nullptr) << c.Address;
        if (!c.Launched) {
            EXPECT_TRUE(FLaunched.empty()) << c.Address;
            continue;
        }
        ASSERT_EQ(FLaunched.size(), 1);
        EXPECT_EQ(FLaunched[0], QStringList{QString::fromUtf8(c.Launched)});
    }
}

TEST_F(ShellTest, ShellOpenReportsTheOpenersResult)
{
    const QString page = FSandbox.Path(QStringLiteral("page.html"));
    WriteBytes(page, "<html/>");
    // The file path is passed to the launcher as its only argument.
    EXPECT_TRUE(ShellOpen(page, SW_SHOWNORMAL));
    ASSERT_EQ(FLaunched.size(), 1);
    EXPECT_EQ(FLaunched[0], QStringList{page});
    int32_t code = 0;
    // A missing file fails with ERROR_FILE_NOT_FOUND as the code.
    EXPECT_FALSE(ShellExecuteFile(FSandbox.Path(QStringLiteral("missing.html")), code, SW_SHOWNORMAL,
                                  QStringLiteral("open")));
    EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(ShellExecuteFile(page, code, SW_SHOWNORMAL, QStringLiteral("open")));
    // As with ShellExecute, a code above 32 means success.
    EXPECT_GT(code, 32);
}

} // namespace
