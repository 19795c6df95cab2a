/*
 * Exercises the temporary-name service, which creates names of the form prefix_<number><ext> in a
 * per-process folder below the system temporary root. Each name is reserved by creating its file,
 * which holds a line break. The fixture fixes the locale, the process id 4242 and the clock, so
 * the folder and the numbers are known in advance. Counters are kept per prefix, ignoring case,
 * and step over names already taken without following links. Names are checked as valid file
 * names. Stale files may be deleted, and exhausted numbers are searched again from 0.
 * InicjujSrodowisko and ZakonczSrodowisko start and end a run, and the end removes only empty
 * folders of the run. SharedTempTest puts the root in a shared sticky folder, where a per-user
 * base is used, and a foreign entry under that base's name makes the run use a private base of its
 * own.
 */
#include "foundation/temp_files.h"

#include "environment_sandbox.h"
#include "tests/support/file_bytes.h"
#include "platform/rtl/exceptions.h"
#include "platform/os/files.h"
#include "platform/rtl/locale_compare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/os/locale_compare.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

// Uses lstat after dropping any trailing slash, so a link reports its own mode. Returns the
// permission bits, including setuid, setgid and sticky, or 0 when the path is missing.
mode_t Mode(const QString& path)
{
    struct stat st {};
    QString p = path;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Everything in a folder, hidden entries too.
QStringList TempEntries(const QString& folder)
{
    // Includes hidden and system entries, so nothing left in a folder escapes the comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets both the access and the modification time to the whole seconds of when.
void SetModified(const QString& fileName, TDateTime when)
{
    const qint64 seconds = DateTimeToQDateTime(when).toSecsSinceEpoch();
    const timeval times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(fileName).constData(), times), 0);
}

class TempFilesTest : public ::testing::Test {
protected:
    // The locale, the process id and the clock are fixed before InicjujSrodowisko, so prefix
    // comparisons, the folder name and the file ages do not depend on the machine.
    void SetUp() override
    {
        // The counters compare prefixes in the user's locale; fix it.
        SetUserDefaultLcid(0x0415);
        SetCurrentProcessIdSource(4242);
        SetNowSource([] { return QDateTime(QDate(2026, 3, 10), QTime(12, 0)); });
        InicjujSrodowisko();
    }
    void TearDown() override { SetUserDefaultLcid(0x0415); }
    // Ends in a slash, the same form GetProcessTempDir returns.
    QString ProcessDir() const { return FSandbox.Path(QStringLiteral("tmp/VarnokSoftware/Proc_4242/")); }

    EnvironmentSandbox FSandbox;
};

// The first name of a prefix is number 1. Its file holds a line break and has mode 0600, and the
// folder has mode 0700.
TEST_F(TempFilesTest, FirstNameOfAPrefixIsNumberOneHoldingALineBreak)
{
    const QString name = MakeUniqueTempFileName(QStringLiteral("SzablPodgl"), QString());
    EXPECT_EQ(name, ProcessDir() + QStringLiteral("SzablPodgl_1.tmp"));
    EXPECT_EQ(ReadBytes(name), QByteArray("\r\n"));
    EXPECT_EQ(GetProcessTempDir(), ProcessDir());
    EXPECT_EQ(Mode(ProcessDir()), 0700u);
    EXPECT_EQ(Mode(name), 0600u);
    QString second;
    // The overload with an out-parameter returns the name through second, with the given extension
    // in place of .tmp.
    MakeUniqueTempFileName(QStringLiteral("PlikWynik"), QStringLiteral(".html"), second);
    EXPECT_EQ(second, ProcessDir() + QStringLiteral("PlikWynik_1.html"));
}

// "ABC" shares the counter of "abc", so it gets number 2, but the name keeps the caller's case.
TEST_F(TempFilesTest, PrefixesDifferingInCaseShareOneCounter)
{
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("abc"), QString()), ProcessDir() + QStringLiteral("abc_1.tmp"));
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("ABC"), QString()), ProcessDir() + QStringLiteral("ABC_2.tmp"));
}

// The i-th name has number i + 1: index 9 is 10, written "a". Index 35 is 36, written "10", and
// index 36 is 37, written "11".
TEST_F(TempFilesTest, NumbersAreLowerCaseBase36)
{
    QStringList names;
    for (int i = 0; i < 37; ++i)
        names << QFileInfo(MakeUniqueTempFileName(QStringLiteral("n"), QStringLiteral(".x"))).fileName();
    EXPECT_EQ(names[9], QStringLiteral("n_a.x"));
    EXPECT_EQ(names[35], QStringLiteral("n_10.x"));
    EXPECT_EQ(names[36], QStringLiteral("n_11.x"));
}

// A file and two links (one to a real file, one dangling) hold numbers 1 to 3, so the next name is
// 4. Nothing is written through the links: the victim keeps its bytes and the dangling link's
// target is never created.
TEST_F(TempFilesTest, ExistingFilesAreSkippedAndNeverTouched)
{
    ASSERT_EQ(GetProcessTempDir(), ProcessDir());
    WriteBytes(ProcessDir() + QStringLiteral("p_1.tmp"), "someone else's");
    const QString victim = FSandbox.Path(QStringLiteral("victim"));
    WriteBytes(victim, "keep");
    ASSERT_TRUE(QFile::link(victim, ProcessDir() + QStringLiteral("p_2.tmp")));
    ASSERT_TRUE(QFile::link(FSandbox.Path(QStringLiteral("dangling")), ProcessDir() + QStringLiteral("p_3.tmp")));
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("p"), QString()), ProcessDir() + QStringLiteral("p_4.tmp"));
    EXPECT_EQ(ReadBytes(ProcessDir() + QStringLiteral("p_1.tmp")), QByteArray("someone else's"));
    EXPECT_EQ(ReadBytes(victim), QByteArray("keep"));
    EXPECT_FALSE(QFile::exists(FSandbox.Path(QStringLiteral("dangling"))));

    // Reserving never truncates or follows a link.
    EXPECT_FALSE(ReserveTempFile(ProcessDir() + QStringLiteral("p_1.tmp")));
    EXPECT_FALSE(ReserveTempFile(ProcessDir() + QStringLiteral("p_2.tmp")));
    EXPECT_FALSE(ReserveTempFile(ProcessDir() + QStringLiteral("p_3.tmp")));
    EXPECT_EQ(ReadBytes(victim), QByteArray("keep"));
    EXPECT_FALSE(QFile::exists(FSandbox.Path(QStringLiteral("dangling"))));
    // Reserving also fails when the folder does not exist.
    EXPECT_FALSE(ReserveTempFile(FSandbox.Path(QStringLiteral("no/folder/x.tmp"))));
}

// Rejected: path separators, the reserved device name in any case, and the characters : * ? " < >
// |. Allowed: the reserved name with an extension, an empty prefix (which gives "_1.tmp") and a
// prefix with spaces. A rejected prefix raises with the prefix at the end of the message.
TEST_F(TempFilesTest, PrefixMustBeAValidFileName)
{
    struct Case {
        const char* Prefix;
        bool Valid;
    };
    const Case cases[] = {
        {"a\\b", false}, {"a/b", false}, {"CON", false}, {"con", false}, {"a:b", false}, {"a*", false},
        {"a?", false},   {"a\"", false}, {"a<", false},  {"a>", false},  {"a|", false},  {"CON.txt", true},
        {"", true},      {"Ala ma kota", true},
    };
    for (const Case& c : cases) {
        const QString prefix = QString::fromUtf8(c.Prefix);
        if (c.Valid) {
            const QString name = MakeUniqueTempFileName(prefix, QString());
            EXPECT_EQ(name, ProcessDir() + prefix + QStringLiteral("_1.tmp")) << c.Prefix;
            continue;
        }
        try {
            MakeUniqueTempFileName(prefix, QString());
            ADD_FAILURE() << "accepted " << c.Prefix;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("nieprawidłowy prefiks pliku = ") + prefix);
        }
    }
}

// Worked example: 100000 in base 36 is 2·46656 + 5·1296 + 5·36 + 28, which is "255s". A base
// outside 2 to 36 gives "?", and a negative value keeps its minus sign.
TEST_F(TempFilesTest, IntToBaseN)
{
    struct Case {
        int64_t Value;
        int Base;
        const char* Text;
    };
    const Case cases[] = {
        {0, 36, "0"},         {1, 36, "1"},   {35, 36, "z"},      {36, 36, "10"}, {100000, 36, "255s"},
        {255, 16, "ff"},      {5, 2, "101"},  {5, 1, "?"},        {5, 37, "?"},   {-7, 10, "-7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntToBaseN(c.Value, c.Base), QLatin1String(c.Text)) << c.Value << " " << c.Base;
    QString prefix = QStringLiteral("x");
    QString ext;
    // PrepareTempNameParts adds the underscore to the prefix and fills an empty extension with
    // ".tmp".
    PrepareTempNameParts(prefix, ext);
    EXPECT_EQ(prefix, QStringLiteral("x_"));
    EXPECT_EQ(ext, QStringLiteral(".tmp"));
}

// Deleted: files older than the cutoff named prefix_<decimal, possibly negative>.tmp, with prefix
// and extension matched regardless of case. Kept: numbers with letters, newer files, other
// extensions or prefixes, an empty number, the 11-digit number and a folder. The second call
// deletes nothing and returns false.
TEST_F(TempFilesTest, StaleCleanUpDeletesOnlyOldDecimalNames)
{
    // TDateTime counts in days, so this is two days before the fixed now.
    const TDateTime twoDaysAgo = Now() - 2;
    struct Case {
        const char* Name;
        bool Old;
        bool Deleted;
    };
    const Case cases[] = {
        {"x_5.tmp", true, true},   {"X_7.TMP", true, true},    {"x_-3.tmp", true, true},
        {"x_a.tmp", true, false},  {"x_1z.tmp", true, false},  {"x_6.tmp", false, false},
        {"x_5.txt", true, false},  {"y_5.tmp", true, false},   {"x_.tmp", true, false},
        {"x_99999999999.tmp", true, false},
    };
    // Creates the process folder before files are written into it.
    GetProcessTempDir();
    for (const Case& c : cases) {
        const QString path = ProcessDir() + QLatin1String(c.Name);
        WriteBytes(path, "\r\n");
        if (c.Old)
            SetModified(path, twoDaysAgo);
    }
    QDir().mkpath(ProcessDir() + QStringLiteral("x_8.tmp"));
    SetModified(ProcessDir() + QStringLiteral("x_8.tmp"), twoDaysAgo);

    EXPECT_TRUE(DeleteStaleTempFiles(QStringLiteral("x"), QString(), Date() - 1));
    for (const Case& c : cases)
        EXPECT_EQ(QFile::exists(ProcessDir() + QLatin1String(c.Name)), !c.Deleted) << c.Name;
    EXPECT_TRUE(QFileInfo(ProcessDir() + QStringLiteral("x_8.tmp")).isDir());
    EXPECT_FALSE(DeleteStaleTempFiles(QStringLiteral("x"), QString(), Date() - 1));
}

// One run of the exhaustion rules: all numbers taken at the first request, then a
// counter that runs out, the restart pass from 0, and the numbers freed by it.
TEST_F(TempFilesTest, ExhaustedNumbers)
{
    // Numbers 1 to 100000 are made taken by creating the files directly, bypassing the service.
    const QString dir = GetProcessTempDir();
    for (int n = 1; n <= 100000; ++n) {
        const QByteArray path = QFile::encodeName(dir + QStringLiteral("e_") + IntToBaseN(n, 36) + QStringLiteral(".tmp"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // "e_10" is number 36 in base 36, but it reads as decimal, so the stale clean-up may delete it
    // once it is two days old.
    const QString decimalLooking = dir + QStringLiteral("e_10.tmp"); // number 36
    SetModified(decimalLooking, Now() - 2);

    // First request of the process: empty, and nothing is deleted.
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("e"), QString()), QString());
    // The first request of the process finds every number taken and deletes nothing.
    EXPECT_TRUE(QFile::exists(decimalLooking));

    // With a stored number the clean-up runs and the restart pass begins at 0.
    ASSERT_TRUE(QFile::remove(dir + QStringLiteral("e_1.tmp")));
    // Removing e_1 frees number 1. The following request finds no free number going on, restarts
    // from 0 (e_0 was never created), and the clean-up removes e_10, which the request after that
    // gets.
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("e"), QString()), dir + QStringLiteral("e_1.tmp"));
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("e"), QString()), dir + QStringLiteral("e_0.tmp"));
    EXPECT_FALSE(QFile::exists(decimalLooking));
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("e"), QString()), decimalLooking);

    // Exhausted again and nothing stale: empty.
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("e"), QString()), QString());
}

// 8 threads ask for 50 names each. All 400 names must be non-empty and distinct.
TEST_F(TempFilesTest, ConcurrentCallersNeverShareAName)
{
    std::vector<QStringList> names(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < names.size(); ++t)
        threads.emplace_back([&names, t] {
            for (int i = 0; i < 50; ++i)
                names[t] << MakeUniqueTempFileName(QStringLiteral("Raport"), QString());
        });
    for (std::thread& t : threads)
        t.join();
    std::set<QString> unique;
    for (const QStringList& list : names)
        for (const QString& name : list) {
            EXPECT_FALSE(name.isEmpty());
            unique.insert(name);
        }
    EXPECT_EQ(unique.size(), 400u);
}

TEST_F(TempFilesTest, WithoutTheUnitNamesStartAtOneAndSkipTakenOnes)
{
    // After the run ends, names still start at 1 and skip the file number 1 left behind.
    ZakonczSrodowisko();
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("q"), QString()), ProcessDir() + QStringLiteral("q_1.tmp"));
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("q"), QString()), ProcessDir() + QStringLiteral("q_2.tmp"));
}

// Once the caller has removed its files, ending the run removes the run's now-empty folders and
// leaves the temporary root itself. A new run creates them again.
TEST_F(TempFilesTest, TheEndOfTheRunLeavesNothingBehind)
{
    const QString page = MakeUniqueTempFileName(QStringLiteral("PlikWynik"), QString());
    const QString stylesheet = MakeUniqueTempFileName(QStringLiteral("SzablPodgl"), QString());
    ASSERT_FALSE(page.isEmpty());
    ASSERT_FALSE(stylesheet.isEmpty());
    WriteBytes(page, "<html>the message's data</html>");
    // As the main window does with its files when it goes.
    ASSERT_TRUE(QFile::remove(page));
    ASSERT_TRUE(QFile::remove(stylesheet));
    ZakonczSrodowisko();
    EXPECT_EQ(TempEntries(FSandbox.Path(QStringLiteral("tmp"))), QStringList());
    // The temporary folder itself is the system's.
    EXPECT_TRUE(QFileInfo(FSandbox.Path(QStringLiteral("tmp"))).isDir());

    // A second run of the process makes its folders again.
    InicjujSrodowisko();
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("PlikWynik"), QString()), ProcessDir() + QStringLiteral("PlikWynik_1.tmp"));
    ASSERT_TRUE(QFile::remove(ProcessDir() + QStringLiteral("PlikWynik_1.tmp")));
    ZakonczSrodowisko();
    EXPECT_EQ(TempEntries(FSandbox.Path(QStringLiteral("tmp"))), QStringList());
}

// The end of the run deletes no file: one its caller kept (a worker's report that a
// notice asks the user to mail), a stale file of an earlier process with the same id,
// and a link (not followed) all stay, and with them the folders that hold them.
TEST_F(TempFilesTest, TheEndOfTheRunKeepsEveryFileAndItsFolders)
{
    // The report uses its own extension. The second name's file is then replaced by a link to the
    // victim.
    const QString report = MakeUniqueTempFileName(QStringLiteral("PopZWatku"), QStringLiteral(".txt"));
    const QString linked = MakeUniqueTempFileName(QStringLiteral("p"), QString());
    WriteBytes(report, "the worker's report");
    const QString stale = ProcessDir() + QStringLiteral("Raport_7.txt");
    WriteBytes(stale, "an earlier run's");
    const QString victim = FSandbox.Path(QStringLiteral("victim"));
    WriteBytes(victim, "keep");
    ASSERT_TRUE(QFile::remove(linked));
    ASSERT_TRUE(QFile::link(victim, linked));
    // Ending the run keeps all three entries, and the folders that hold them. The link is not
    // followed, so the victim keeps its bytes.
    ZakonczSrodowisko();
    EXPECT_EQ(TempEntries(ProcessDir()),
              (QStringList{QStringLiteral("PopZWatku_1.txt"), QStringLiteral("Raport_7.txt"), QStringLiteral("p_1.tmp")}));
    EXPECT_EQ(ReadBytes(report), QByteArray("the worker's report"));
    EXPECT_EQ(ReadBytes(victim), QByteArray("keep"));
    EXPECT_EQ(ReadBytes(stale), QByteArray("an earlier run's"));
}

TEST_F(TempFilesTest, NoSystemTempFolderRaises)
{
    // An empty temporary root makes both the folder lookup and name creation raise EInOutError.
    SetTempPathSource(QString());
    EXPECT_THROW(GetProcessTempDir(), EInOutError);
    EXPECT_THROW(MakeUniqueTempFileName(QStringLiteral("a"), QString()), EInOutError);
}

// --- the per-user base in a shared temporary folder -------------------------------------------

class SharedTempTest : public TempFilesTest {
protected:
    // The shared root is world-writable with the sticky bit, like a system temporary folder. The
    // expected base below it is named after the effective uid and ends in a slash.
    void SetUp() override
    {
        TempFilesTest::SetUp();
        FShared = FSandbox.Path(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkpath(FShared));
        ASSERT_EQ(::chmod(QFile::encodeName(FShared).constData(), 01777), 0);
        SetTempPathSource(FShared);
        FBase = FShared + QStringLiteral("/varnok-%1/").arg(::geteuid());
    }
    QString FShared;
    QString FBase;
};

TEST_F(SharedTempTest, FilesGoBelowAPrivateFolderOfTheUser)
{
    const QString name = MakeUniqueTempFileName(QStringLiteral("SzablPodgl"), QString());
    EXPECT_EQ(name, FBase + QStringLiteral("VarnokSoftware/Proc_4242/SzablPodgl_1.tmp"));
    // The base is private to the user: mode 0700.
    EXPECT_EQ(Mode(FBase), 0700u);
    EXPECT_EQ(GetUserTempDir(), FBase);
    EXPECT_EQ(GetCompanyTempDir(), FBase + QStringLiteral("VarnokSoftware/"));
}

TEST_F(SharedTempTest, TheEndOfTheRunRemovesTheBaseToo)
{
    const QString name = MakeUniqueTempFileName(QStringLiteral("SzablPodgl"), QString());
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(QFile::remove(name));
    ZakonczSrodowisko();
    // Ending the run also removes the base, which leaves the shared folder empty.
    EXPECT_EQ(TempEntries(FShared), QStringList());
}

// Another local user may take the predictable name "varnok-<uid>" first (a folder of
// theirs, a link, a file) and so make every name fail: the run falls back to a private
// base of its own, leaves the planted entry as it is, and removes its own base at the end.
TEST_F(SharedTempTest, AForeignBaseIsLeftAloneForAPrivateOneOfTheRun)
{
    // A private folder of our own that a planted link can point to. It must stay empty, which
    // shows the run never wrote through the link.
    const QString elsewhere = FSandbox.Path(QStringLiteral("elsewhere"));
    ASSERT_EQ(::mkdir(QFile::encodeName(elsewhere).constData(), 0700), 0);
    // The planted entry takes the base's exact name, without the trailing slash.
    const QString planted = FBase.chopped(1);
    const QByteArray plantedPath = QFile::encodeName(planted);
    const struct {
        const char* Case;
        std::function<bool()> Plant;
        bool NeedsRoot;
    } cases[] = {
        {"a link to a folder of ours", [&] { return QFile::link(elsewhere, planted); }, false},
        {"a folder others may enter",
         [&] { return ::mkdir(plantedPath.constData(), 0700) == 0 && ::chmod(plantedPath.constData(), 0755) == 0; }, false},
        {"a file", [&] { WriteBytes(planted, "x"); return true; }, false},
        {"a folder of another user",
         [&] { return ::mkdir(plantedPath.constData(), 0700) == 0 && ::chown(plantedPath.constData(), 65534, 65534) == 0; },
         true},
    };
    // The run begun in SetUp is ended first, so every case starts a run of its own with
    // InicjujSrodowisko.
    ZakonczSrodowisko(); // each case is a run of its own
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Handing a folder to uid 65534 with chown needs root, so that case is skipped for other
        // users.
        if (c.NeedsRoot && ::geteuid() != 0)
            continue; // giving a folder away needs root
        InicjujSrodowisko();
        ASSERT_TRUE(c.Plant());
        // A snapshot of the planted entry, read without following a link, so the run can be shown
        // to leave it as it was.
        const TOsFileInfo before = OsFileInfo(planted, false);

        const QString name = MakeUniqueTempFileName(QStringLiteral("SzablPodgl"), QString());
        ASSERT_FALSE(name.isEmpty());
        // Walks up from the file through the process folder and the company folder to the base,
        // which must sit directly in the shared folder and carry a name starting with
        // "varnok-<uid>-".
        const QString processDir = QFileInfo(name).path();
        EXPECT_EQ(QFileInfo(processDir).fileName(), QStringLiteral("Proc_4242"));
        const QString company = QFileInfo(processDir).path();
        EXPECT_EQ(QFileInfo(company).fileName(), QStringLiteral("VarnokSoftware"));
        const QString base = QFileInfo(company).path();
        EXPECT_EQ(QFileInfo(base).path(), FShared);
        EXPECT_TRUE(QFileInfo(base).fileName().startsWith(QStringLiteral("varnok-%1-").arg(::geteuid())));
        EXPECT_TRUE(IsPrivateTempBase(base));
        EXPECT_EQ(ReadBytes(name), QByteArray("\r\n"));
        // The run keeps to its base.
        EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("PlikWynik"), QString()),
                  processDir + QStringLiteral("/PlikWynik_1.tmp"));
        // Later requests of the same run reuse its private base.
        EXPECT_EQ(GetProcessTempDir(), processDir + QLatin1Char('/'));
        EXPECT_EQ(TempEntries(elsewhere), QStringList());

        QFile::remove(name);
        QFile::remove(processDir + QStringLiteral("/PlikWynik_1.tmp"));
        ZakonczSrodowisko();
        // After the run ends, its private base is gone, and the planted entry is the only thing
        // left in the shared folder, with its mode, owner and link-ness unchanged.
        EXPECT_FALSE(QFileInfo::exists(base));
        EXPECT_EQ(TempEntries(FShared), QStringList{QFileInfo(planted).fileName()});
        const TOsFileInfo after = OsFileInfo(planted, false);
        EXPECT_EQ(after.Mode, before.Mode);
        EXPECT_EQ(after.Owner, before.Owner);
        EXPECT_EQ(after.IsLink, before.IsLink);
        // Removes the planted entry for the next case: remove takes a file or link, and rmdir
        // takes a folder.
        QFile::remove(planted);
        ::rmdir(plantedPath.constData());
    }
}

} // namespace
