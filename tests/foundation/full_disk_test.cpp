// The write paths on a full disk and beside a second process: nothing already on disk is
// lost, nothing half-written stays. The disk is full either through the file service's
// seam or for real, on a small tmpfs (those cases skip where none can be mounted).
#include "foundation/error_log.h"
#include "foundation/temp_files.h"
#include "foundation/text_files.h"

#include "environment_sandbox.h"
#include "error_log_samples.h"
#include "tests/support/file_faults.h"

#include "platform/rtl/string_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

using testsupport::DiskWithRoom;
using testsupport::FileFaultScope;

// Lists a folder's entries, hidden ones too, sorted by name, so a leftover side copy or partial
// file from a failed write shows up in the comparisons below.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets its own sandbox, a process id fixed at 4242 and a tick source that reads FTick,
// so paths and time-driven behaviour come out the same on every run.
class WritePathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The id is set before InicjujSrodowisko, and ProcessDir below expects the folder named
        // after 4242.
        SetCurrentProcessIdSource(4242);
        InicjujSrodowisko();
        // The lambda reads FTick through this, so a test can move the clock by assigning FTick
        // without installing a new source.
        SetTickCountSource([this] { return FTick; });
        QDir().mkpath(LogFolder());
    }
    // The tick source captures this, so it is cleared here before the fixture it points into is
    // destroyed.
    void TearDown() override { SetTickCountSource(nullptr); }

    QString LogFolder() const { return FSandbox.Path(QStringLiteral("logs")); }
    QString Log() const { return LogFolder() + QStringLiteral("/Errors.txt"); }
    // The per-process temporary folder for id 4242, written without a trailing slash.
    QString ProcessDir() const { return FSandbox.Path(QStringLiteral("tmp/VarnokSoftware/Proc_4242")); }

    EnvironmentSandbox FSandbox;
    uint32_t FTick = 10000000;
};

// The old log is 30000 bytes and the limit is 20000, so this write has to trim. With no room, the
// call fails, the log keeps every old byte, and the folder holds only Errors.txt, so no trimmed
// copy is left beside it.
TEST_F(WritePathsTest, TrimOnAFullDiskKeepsTheOldLogByteForByte)
{
    // The trimmed copy (under 16 KiB) is the case a buffered writer lost silently.
    const QByteArray old = OldLog(30000);
    WriteBytes(Log(), old);
    {
        // The fault lasts only as long as this scope. After the closing brace, the file service
        // writes normally again.
        FileFaultScope full(DiskWithRoom(0));
        EXPECT_FALSE(WriteErrorLog(QStringLiteral("new"), Log(), 20000, Moment()));
    }
    EXPECT_EQ(ReadBytes(Log()), old);
    EXPECT_EQ(Entries(LogFolder()), QStringList{"Errors.txt"});
}

// With 10 bytes of room, part of the entry may land before the failure. The next successful entry
// must then follow the old content directly, so the log is cut back to its old length.
TEST_F(WritePathsTest, AFailedAppendIsCutBackSoTheNextEntryStartsItsOwnLine)
{
    const QByteArray old = Bom + Line("first");
    WriteBytes(Log(), old);
    {
        FileFaultScope full(DiskWithRoom(10));
        EXPECT_FALSE(WriteErrorLog(QStringLiteral("lost"), Log(), -1, Moment()));
    }
    EXPECT_EQ(ReadBytes(Log()), old);
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("next"), Log(), -1, Moment()));
    EXPECT_EQ(ReadBytes(Log()), old + Line("next"));
}

// With no log before the call, the failed write leaves an empty file. The next entry is then the
// first content, so it starts with Bom.
TEST_F(WritePathsTest, ANewLogThatCannotBeWrittenStaysEmptyAndLaterStartsWithTheMark)
{
    {
        FileFaultScope full(DiskWithRoom(5));
        EXPECT_FALSE(WriteErrorLog(QStringLiteral("lost"), Log(), -1, Moment()));
    }
    EXPECT_EQ(ReadBytes(Log()), QByteArray());
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("next"), Log(), -1, Moment()));
    EXPECT_EQ(ReadBytes(Log()), Bom + Line("next"));
}

// Every Write step fails with ENOSPC. The name maker must give up after its first creation instead
// of moving to the next number, and must remove the file it created.
TEST_F(WritePathsTest, ATempNameOnAFullDiskLeavesNoFileAndStopsAtTheFirstFailure)
{
    int creations = 0;
    {
        // A default TFileFault means the step goes through. Only Create steps are counted, so the
        // count shows how many names were tried.
        FileFaultScope full([&creations](TFileStep step, const QString&, int64_t count) -> TFileFault {
            if (step == TFileStep::Create)
                ++creations;
            // Every Write step fails, including the small write that fills a new name's file.
            return step == TFileStep::Write ? TFileFault {ENOSPC, 0} : TFileFault {};
        });
        // An empty result is how a failure shows.
        EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("Szabl"), QString()), QString());
    }
    EXPECT_EQ(creations, 1);
    EXPECT_EQ(Entries(ProcessDir()), QStringList());
    // With room again the prefix gets its first number.
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("Szabl"), QString()), ProcessDir() + "/Szabl_1.tmp");
}

// A taken name (EEXIST) moves on to the next number, while any other creation error (here EACCES)
// ends the search with an empty name.
TEST_F(WritePathsTest, ATempNameStopsAtAnyFailureButATakenName)
{
    int creations = 0;
    {
        // The first candidate is taken between the name test and its creation, the
        // second cannot be created at all.
        FileFaultScope denied([&creations](TFileStep step, const QString&, int64_t) -> TFileFault {
            if (step != TFileStep::Create)
                return {};
            // Trace: the 1st Create gets EEXIST and the search tries number 2. The 2nd gets EACCES
            // and the search stops, which leaves creations at 2.
            return ++creations == 1 ? TFileFault {EEXIST, 0} : TFileFault {EACCES, 0};
        });
        EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("t"), QString()), QString());
    }
    EXPECT_EQ(creations, 2);
    EXPECT_EQ(Entries(ProcessDir()), QStringList());
    // The failed search used up no number, so the prefix still gets 1.
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("t"), QString()), ProcessDir() + "/t_1.tmp");
}

// The old file must keep its exact bytes when its replacement cannot be written. The non-ASCII
// text needs more than the 4 bytes of room.
TEST_F(WritePathsTest, TextFileSavedOnAFullDiskKeepsTheOldFile)
{
    const QString file = FSandbox.Path(QStringLiteral("text.txt"));
    WriteBytes(file, "the old text");
    {
        FileFaultScope full(DiskWithRoom(4));
        EXPECT_FALSE(ZapiszTekstDoPliku(QStringLiteral("Zażółć gęślą jaźń"), file));
    }
    EXPECT_EQ(ReadBytes(file), "the old text");
    // Filtering on "text" catches any side copy named after the file, so exactly one such entry
    // may remain.
    EXPECT_EQ(Entries(FSandbox.Path(QString())).filter(QStringLiteral("text")), QStringList{"text.txt"});
    ASSERT_TRUE(ZapiszTekstDoPliku(QStringLiteral("nowy"), file));
    // The saved file is exactly the four ASCII bytes, with no mark in front.
    EXPECT_EQ(ReadBytes(file), "nowy");
}

// The same on a real file system that runs full: a 64 KiB tmpfs.
class TmpfsTest : public WritePathsTest {
protected:
    // The tmpfs is mounted over sandbox/disk. mount needs privileges, so where it fails the test
    // is skipped, and FMounted stays false so TearDown leaves the mount point alone.
    void SetUp() override
    {
        WritePathsTest::SetUp();
        FDisk = FSandbox.Path(QStringLiteral("disk"));
        QDir().mkpath(FDisk);
        // MS_NOSUID and MS_NODEV with mode 0700 keep the scratch file system narrow. size=64k caps
        // it so that Fill can use it up quickly.
        if (::mount("tmpfs", QFile::encodeName(FDisk).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=64k,mode=0700") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here";
        FMounted = true;
    }
    void TearDown() override
    {
        if (FMounted)
            ::umount2(QFile::encodeName(FDisk).constData(), MNT_DETACH);
        WritePathsTest::TearDown();
    }
    // Takes every free byte of the disk.
    void Fill()
    {
        // The filler is appended to in 4096-byte blocks until write returns zero or an error. The
        // file stays, so the disk stays full until Free removes it.
        const int fd = ::open(QFile::encodeName(FDisk + QStringLiteral("/filler")).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        ::close(fd);
    }
    // Removing the filler gives the disk its room back, so the next write can succeed.
    void Free() { ASSERT_TRUE(QFile::remove(FDisk + QStringLiteral("/filler"))); }

    QString FDisk;
    bool FMounted = false;
};

// The log is 30000 bytes, which is 7 × 4096 + 1328, so its eighth page has 2768 bytes unused. The
// trim's new copy finds no room, but the appended entry fits into those bytes.
TEST_F(TmpfsTest, TrimOnAFullDiskKeepsTheOldLog)
{
    const QString log = FDisk + QStringLiteral("/Errors.txt");
    const QByteArray old = OldLog(30000);
    WriteBytes(log, old);
    Fill();
    // The trim fails (and counts as done); the entry still fits into the last page.
    EXPECT_TRUE(WriteErrorLog(QStringLiteral("new"), log, 20000, Moment()));
    EXPECT_EQ(ReadBytes(log), old + Line("new"));
    // Only the log and the filler remain, so the failed trim left no partial copy.
    EXPECT_EQ(Entries(FDisk), (QStringList{"Errors.txt", "filler"}));
}

TEST_F(TmpfsTest, AnAppendThatRunsOutOfRoomLeavesNoHalfLine)
{
    // The log's last page has 10 bytes free: an entry starts there and cannot end.
    const QString log = FDisk + QStringLiteral("/Errors.txt");
    // 7 × 4096 − 10 is 28662 bytes, which leaves exactly 10 free bytes in the log's seventh page.
    const QByteArray old = OldLog(7 * 4096 - 10);
    WriteBytes(log, old);
    Fill();
    EXPECT_FALSE(WriteErrorLog(QStringLiteral("lost"), log, -1, Moment()));
    // The part of the entry that fit into the 10 bytes is gone again.
    EXPECT_EQ(ReadBytes(log), old);
    Free();
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("next"), log, -1, Moment()));
    EXPECT_EQ(ReadBytes(log), old + Line("next"));
}

TEST_F(TmpfsTest, TempNamesOnAFullDiskLeaveNoFiles)
{
    // The temporary root moves onto the small disk. The process folder is made before Fill, so
    // only file creation runs out of room.
    SetTempPathSource(FDisk);
    const QString folder = GetProcessTempDir();
    Fill();
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("Szabl"), QString()), QString());
    EXPECT_EQ(Entries(folder), QStringList());
    Free();
    // The folder ends in a slash, so the name is appended directly. Number 1 was not used up by
    // the failed attempt.
    EXPECT_EQ(MakeUniqueTempFileName(QStringLiteral("Szabl"), QString()), folder + QStringLiteral("Szabl_1.tmp"));
}

TEST_F(TmpfsTest, TextFileSavedOnAFullDiskKeepsTheOldFile)
{
    const QString file = FDisk + QStringLiteral("/page.html");
    // 6000 bytes fill two 4096-byte pages and leave 2192 bytes free in the second.
    const QByteArray old(6000, 'o');
    WriteBytes(file, old);
    Fill();
    // 9000 characters need at least 9000 bytes in any encoding, far more than the 2192 bytes of
    // slack, so the save cannot complete.
    EXPECT_FALSE(ZapiszTekstDoPliku(QString(9000, QLatin1Char('n')), file));
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(Entries(FDisk), (QStringList{"filler", "page.html"}));
}

// Two processes append to one log and rewrite it (a trim that keeps every line) on every
// entry: each entry reported as written must be in the log at the end.
constexpr int WriterEntries = 300;
// When this variable is set, the test binary runs as a writer child, and its value is the writer's
// name.
const char* const WriterVariable = "TAVRIX_LOG_WRITER";
// Carries the shared log's path to each child.
const char* const WriterLogVariable = "TAVRIX_LOG_WRITER_FILE";

// Writes WriterEntries entries named "<name> <n>" with a limit of 100 bytes. Every entry therefore
// sees a log over its limit, and because the tick source moves past the trim interval on each
// call, the log is rewritten on every entry. An ASSERT failure ends the loop and makes the child
// exit non-zero.
void RunWriter(const QByteArray& name, const QString& log)
{
    uint32_t tick = 0;
    // Every entry finds the trim interval passed and the log over its limit.
    SetTickCountSource([&tick] { return tick += ErrorLogTrimInterval + 1; });
    // The hook leaves the list untouched and returns true, so each rewrite keeps every line. Any
    // entry missing at the end was lost by the rewriting itself.
    ErrorLogTrimHook = [](TStringList&) { return true; };
    for (int n = 0; n < WriterEntries; ++n)
        ASSERT_TRUE(WriteErrorLog(QString::fromLatin1(name + ' ' + QByteArray::number(n)), log, 100, Moment()));
    ErrorLogTrimHook = nullptr;
}

// The same binary is started twice, filtered to this test, with the writer variable set. Each
// child takes the branch below, and the parent waits for both and then counts each writer's
// distinct entry numbers in the log.
TEST(ErrorLogProcesses, TwoWritersTrimmingOneLogLoseNothing)
{
    if (qEnvironmentVariableIsSet(WriterVariable)) {
        RunWriter(qgetenv(WriterVariable), qEnvironmentVariable(WriterLogVariable));
        return;
    }
    EnvironmentSandbox sandbox;
    const QString log = sandbox.Path(QStringLiteral("Errors.txt"));
    const QStringList names {"A", "B"};
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString& name : names) {
        auto writer = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(WriterVariable), name);
        environment.insert(QString::fromLatin1(WriterLogVariable), log);
        writer->setProcessEnvironment(environment);
        // Merged channels let readAll return both output streams of a failed child for the failure
        // message.
        writer->setProcessChannelMode(QProcess::MergedChannels);
        writer->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=ErrorLogProcesses.TwoWritersTrimmingOneLogLoseNothing")});
        writers.push_back(std::move(writer));
    }
    for (auto& writer : writers) {
        // Waits up to 240000 ms, that is 4 minutes, per child.
        ASSERT_TRUE(writer->waitForFinished(240000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAll().toStdString();
    }

    // A set per writer ignores duplicate lines, so a line written twice cannot stand in for a lost
    // one.
    std::map<QByteArray, std::set<int>> seen;
    for (const QByteArray& line : ReadBytes(log).split('\n')) {
        // The message is the text after the last tab. A line without a tab gives −1 + 1 = 0, so
        // the whole line is taken.
        const QByteArray message = line.mid(line.lastIndexOf('\t') + 1).trimmed();
        const QList<QByteArray> parts = message.split(' ');
        // Only lines of the form "<name> <number>" count. Anything else in the log, such as the
        // empty piece after the final newline, is skipped.
        if (parts.size() == 2)
            seen[parts[0]].insert(parts[1].toInt());
    }
    for (const QString& name : names) {
        // 300 distinct numbers per name means none of that writer's entries went missing.
        EXPECT_EQ(int(seen[name.toLatin1()].size()), WriterEntries) << name.toStdString() << "'s entries lost";
    }
}

} // namespace
