/*
 * Tests of the operating-system file layer, each run in a fresh scratch folder held by the
 * fixture. Most cases drive OsSaveFile, which writes the new bytes elsewhere and swaps them in
 * under the target's name. Around a save, FileFaultScope installs a hook that is called with the
 * step, the file name and a count, and that can return a fault, throw, or stall the process. The
 * tests then check the old content, the folder's entries and the step the save reports. Child
 * processes, some run as an unprivileged user, cover killed saves and permission checks. Later
 * cases cover exclusive creation, append handles with locks, folder listing, private folders and
 * the run-time library's whole-file saves.
 */
#include "platform/os/files.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"

#include "tests/support/child_process.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::DiskWithRoom;
using testsupport::FailingStep;
using testsupport::FileFaultScope;

// Fixture whose helpers go through QFile and QDir rather than the Os functions under test, so
// checking a result does not rely on the code being checked.
class FileServiceTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return FDir->filePath(QString::fromLatin1(name)); }
    // ASSERT_* inside a void helper leaves only the helper on failure; the calling test keeps
    // running with the failure recorded.
    void Put(const char* name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Get(const char* name) const
    {
        QFile file(Path(name));
        // A file that cannot be opened reads as "<missing>", so a lost file does not compare equal
        // to old or empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Hidden names are listed too, so a dot-prefixed scratch file left by a save makes the folder
    // comparisons fail; . and .. are left out.
    QStringList Entries() const { return QDir(FDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    // Made anew for each test by the support helper; every path built by Path lies inside it.
    std::unique_ptr<QTemporaryDir> FDir = testsupport::ScratchDir();
};

TEST_F(FileServiceTest, SaveReplacesTheFileAndKeepsItsPermissions)
{
    Put("a.txt", "old content");
    // A distinct mode is set so the check below shows the replacement took over this mode instead
    // of getting the mode of a new file.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("a.txt")).constData(), 0640), 0);
    ASSERT_TRUE(OsSaveFile(Path("a.txt"), "new"));
    EXPECT_EQ(Get("a.txt"), "new");
    // Mode is compared with the bare permission bits 0640.
    EXPECT_EQ(OsFileInfo(Path("a.txt"), false).Mode, 0640u);
    // Only the target remains, so no scratch file was left beside it.
    EXPECT_EQ(Entries(), QStringList{"a.txt"});
}

TEST_F(FileServiceTest, SaveThroughALinkWritesItsTarget)
{
    Put("target.txt", "old");
    // The link's target is relative, so it resolves inside the scratch folder.
    ASSERT_EQ(::symlink("target.txt", QFile::encodeName(Path("link.txt")).constData()), 0);
    ASSERT_TRUE(OsSaveFile(Path("link.txt"), "new"));
    // The link itself survives the save: the new content went to its target instead of a regular
    // file taking the link's name.
    EXPECT_TRUE(OsFileInfo(Path("link.txt"), false).IsLink);
    EXPECT_EQ(Get("target.txt"), "new");
}

// Whatever step of a save fails, the old file stays byte for byte, nothing else is left
// in the folder, and the caller learns which step it was.
struct FailedSave {
    // Suffix of the generated test name.
    const char* name;
    // Hook installed for the save, made by DiskWithRoom or FailingStep.
    TFileFaultSource fault;
    // Step the save must report as the one that failed.
    TFileStep step;
};

class FileSaveFailure : public FileServiceTest, public ::testing::WithParamInterface<FailedSave> {};

TEST_P(FileSaveFailure, LeavesTheOldFile)
{
    // The new content is 20000 bytes, half the old 40000, so a truncated or partly overwritten
    // target would show in the byte comparison; RoomForPart allows 16384 bytes, fewer than the
    // 20000 to write.
    const QByteArray old(40000, 'o');
    Put("data.bin", old);
    // Lock is none of the expected steps, so the check after the save shows OsSaveFile itself
    // wrote the failed step.
    TFileStep failed = TFileStep::Lock;
    {
        // The fault is active only inside this block, so the reads below go through without it.
        FileFaultScope scope(GetParam().fault);
        // The third argument false saves without locking the target; the fourth receives the
        // failed step.
        EXPECT_FALSE(OsSaveFile(Path("data.bin"), QByteArray(20000, 'n'), false, &failed));
    }
    EXPECT_EQ(failed, GetParam().step);
    EXPECT_EQ(Get("data.bin"), old);
    // The folder holds only the target, so whatever the failed save created is gone.
    EXPECT_EQ(Entries(), QStringList{"data.bin"});
}

// Each case pairs a fault with the step it must surface at; the errno values are what the hook
// reports at that step, and the last lambda turns the case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Steps, FileSaveFailure,
    ::testing::Values(FailedSave {"NoRoomAtAll", DiskWithRoom(0), TFileStep::Write},
                      FailedSave {"RoomForPart", DiskWithRoom(16384), TFileStep::Write},
                      FailedSave {"CreateDenied", FailingStep(TFileStep::Create, EACCES), TFileStep::Create},
                      FailedSave {"FlushFails", FailingStep(TFileStep::Sync, EIO), TFileStep::Sync},
                      FailedSave {"CloseReportsALostWrite", FailingStep(TFileStep::Close, ENOSPC), TFileStep::Close},
                      FailedSave {"RenameFails", FailingStep(TFileStep::Rename, EXDEV), TFileStep::Rename}),
    [](const auto& info) { return std::string(info.param.name); });

// The rename needs only the folder's permission; a file the user made read-only must
// still be refused, as opening it for writing would be. Run as an ordinary user in a
// folder of theirs (root may write any file).
TEST_F(FileServiceTest, SaveRefusesAnExistingFileTheUserMayNotWrite)
{
    Put("read-only.txt", "old");
    Put("writable.txt", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(Path("read-only.txt")).constData(), 0444), 0);
    // The folder is handed to the unprivileged user so the child may create and rename files in
    // it, while read-only.txt keeps mode 0444.
    testsupport::HandToUnprivilegedUser(FDir->path());
    // The lambda runs in a child process; an empty answer means every check inside held, otherwise
    // it carries the reason back to the parent.
    const QString answer = testsupport::InUnprivilegedChild([&]() -> QString {
        // With and without locking the target, the refusal must come at the Create step with
        // EACCES, as an open for writing would fail.
        for (const bool lockTarget : {false, true}) {
            TFileStep failed = TFileStep::Lock;
            if (OsSaveFile(Path("read-only.txt"), "new", lockTarget, &failed))
                return QStringLiteral("the read-only file was replaced");
            // Any other step or error is sent back with its number.
            if (failed != TFileStep::Create || OsLastError() != EACCES)
                return QStringLiteral("refused at step %1 with %2").arg(int(failed)).arg(OsLastError());
        }
        // Refusing read-only files must not stop a save over a writable file or under a new name.
        if (!OsSaveFile(Path("writable.txt"), "new") || !OsSaveFile(Path("created.txt"), "new"))
            return QStringLiteral("an ordinary save failed: ") + OsErrorText(OsLastError());
        return QString();
    });
    // The child's answer is printed when the check fails.
    EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    EXPECT_EQ(Get("read-only.txt"), "old");
    // Neither the content nor the mode of the read-only file changed.
    EXPECT_EQ(OsFileInfo(Path("read-only.txt"), false).Mode, 0444u);
    EXPECT_EQ(Get("writable.txt"), "new");
    EXPECT_EQ(Get("created.txt"), "new");
    // Sorted so the comparison does not depend on the order of the listing.
    QStringList entries = Entries();
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"created.txt", "read-only.txt", "writable.txt"}));
}

// A save killed at any step leaves the old file as it was and nothing beside it: the new
// content is in an unnamed file until it replaces the target.
struct KilledSave {
    const char* name;
    TFileStep step;
    // Whether data.bin exists before the save; without it, the kill must leave the folder empty.
    bool targetExists;
};

class FileSaveKilled : public FileServiceTest, public ::testing::WithParamInterface<KilledSave> {};

TEST_P(FileSaveKilled, LeavesNothingBehind)
{
    const QByteArray old(4096, 'o');
    if (GetParam().targetExists)
        Put("data.bin", old);
    const TFileStep stopAt = GetParam().step;
    const QString target = Path("data.bin");
    // The save runs in a child process so it can be killed partway through.
    testsupport::TChild child([&](testsupport::TChild& self) {
        // On reaching stopAt the hook tells the parent and then sleeps for good, holding the save
        // at that step until the kill.
        FileFaultScope stop([&](TFileStep step, const QString&, int64_t) -> TFileFault {
            if (step == stopAt) {
                self.Signal();
                for (;;)
                    ::pause();
            }
            // Every other step goes through with no fault.
            return {};
        });
        // 1 << 20 is 1048576 bytes; the result is never looked at, as the hook stops the child
        // first.
        OsSaveFile(target, QByteArray(1 << 20, 'n'));
    });
    // A false return, with no signal from the child, ends the test here.
    ASSERT_TRUE(child.WaitForSignal());
    child.Kill();
    // After the kill the folder must hold exactly what it held before the save.
    EXPECT_EQ(Entries(), GetParam().targetExists ? QStringList{"data.bin"} : QStringList());
    if (GetParam().targetExists) {
        EXPECT_EQ(Get("data.bin"), old);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FileSaveKilled,
                         ::testing::Values(KilledSave {"Writing", TFileStep::Write, true},
                                           KilledSave {"Flushing", TFileStep::Sync, true},
                                           KilledSave {"Closing", TFileStep::Close, true},
                                           KilledSave {"Replacing", TFileStep::Rename, true},
                                           KilledSave {"WritingANewFile", TFileStep::Write, false},
                                           KilledSave {"LinkingANewFile", TFileStep::Rename, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Memory that runs out at any step of a save (std::bad_alloc from the work on the way)
// leaves the old file as it was, nothing beside it and no lock on it, through an unnamed new
// file or a named one: before, the target stayed locked by a descriptor nobody held, so the
// next save of the same page failed, and a named new file stayed beside the target.
struct SaveOutOfMemory {
    const char* name;
    TFileStep step;
    // When true, the hook refuses Create on the target's own path with EOPNOTSUPP, so the save
    // goes through a named scratch file.
    bool namedFile;
};

class FileSaveOutOfMemory : public FileServiceTest, public ::testing::WithParamInterface<SaveOutOfMemory> {};

TEST_P(FileSaveOutOfMemory, LeavesTheOldFileAloneAndUnlocked)
{
    Put("data.bin", "old");
    const QString target = Path("data.bin");
    {
        FileFaultScope scope([&](TFileStep step, const QString& name, int64_t) -> TFileFault {
            if (GetParam().namedFile && step == TFileStep::Create && name == target)
                return {EOPNOTSUPP, 0};
            // The bad_alloc must pass out of OsSaveFile unchanged, as the EXPECT_THROW below
            // requires.
            if (step == GetParam().step)
                throw std::bad_alloc();
            return {};
        });
        // true locks the target, so a lock left behind while unwinding would make the final save
        // fail.
        EXPECT_THROW(OsSaveFile(target, QByteArray(4096, 'n'), true), std::bad_alloc);
    }
    EXPECT_EQ(Get("data.bin"), "old");
    EXPECT_EQ(Entries(), QStringList{"data.bin"});
    // A second locked save with no hook shows no lock stayed on the target; the error text is
    // printed if it fails.
    EXPECT_TRUE(OsSaveFile(target, "new", true)) << OsErrorText(OsLastError()).toStdString();
    EXPECT_EQ(Get("data.bin"), "new");
}

INSTANTIATE_TEST_SUITE_P(Steps, FileSaveOutOfMemory,
                         ::testing::Values(SaveOutOfMemory {"Writing", TFileStep::Write, false},
                                           SaveOutOfMemory {"Closing", TFileStep::Close, false},
                                           SaveOutOfMemory {"Replacing", TFileStep::Rename, false},
                                           SaveOutOfMemory {"WritingANamedFile", TFileStep::Write, true},
                                           SaveOutOfMemory {"ClosingANamedFile", TFileStep::Close, true},
                                           SaveOutOfMemory {"ReplacingByANamedFile", TFileStep::Rename, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the file system takes no unnamed file, the save goes through a named one beside
// the target, with the same guarantees for a failed step.
TEST_F(FileServiceTest, SaveFallsBackToANamedFileWhereUnnamedOnesAreRefused)
{
    Put("data.bin", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(Path("data.bin")).constData(), 0640), 0);
    // File names handed to each Create step, in order.
    QStringList created;
    // Refuses Create only on the target's own path, as a file system without unnamed files would,
    // and lets every other step through.
    auto noUnnamedFiles = [&](TFileStep step, const QString& name, int64_t) -> TFileFault {
        if (step != TFileStep::Create)
            return {};
        // fileName drops the folder so the names compare with bare entries.
        created << QFileInfo(name).fileName();
        return name == Path("data.bin") ? TFileFault {EOPNOTSUPP, 0} : TFileFault {};
    };
    {
        FileFaultScope scope(noUnnamedFiles);
        ASSERT_TRUE(OsSaveFile(Path("data.bin"), "new"));
    }
    // Exactly two creations: the refused attempt on the target path, then the named scratch file.
    ASSERT_EQ(created.size(), 2);
    // The scratch name is the target's name, a dot, a middle part that is not checked, and .tmp.
    EXPECT_TRUE(created[1].startsWith(QStringLiteral("data.bin.")) && created[1].endsWith(QStringLiteral(".tmp")))
        << created[1].toStdString();
    EXPECT_EQ(Get("data.bin"), "new");
    // The mode is kept through the named file as well.
    EXPECT_EQ(OsFileInfo(Path("data.bin"), false).Mode, 0640u);
    {
        // The same fallback as above, plus a Write refused with ENOSPC.
        FileFaultScope scope([&](TFileStep step, const QString& name, int64_t count) -> TFileFault {
            return step == TFileStep::Write ? TFileFault {ENOSPC, 1} : noUnnamedFiles(step, name, count);
        });
        TFileStep failed = TFileStep::Lock;
        // Saving "newer" fails at Write after the fallback has already created the named scratch
        // file.
        EXPECT_FALSE(OsSaveFile(Path("data.bin"), "newer", false, &failed));
        EXPECT_EQ(failed, TFileStep::Write);
    }
    EXPECT_EQ(Get("data.bin"), "new");
    // The named scratch file is removed after the failure.
    EXPECT_EQ(Entries(), QStringList{"data.bin"});
}

// A scratch file is not flushed to the disk (a failing flush is never reached), and is
// still replaced only by a complete new file.
TEST_F(FileServiceTest, ScratchSaveLeavesOutOnlyTheFlush)
{
    Put("page.tmp", "old page");
    {
        FileFaultScope noFlush(FailingStep(TFileStep::Sync, EIO));
        // The last argument false is what turns the flush off here, so the EIO on Sync is not met
        // and the save succeeds.
        EXPECT_TRUE(OsSaveFile(Path("page.tmp"), "new page", true, nullptr, 0666, false));
    }
    EXPECT_EQ(Get("page.tmp"), "new page");
    TFileStep failed = TFileStep::Lock;
    {
        // Room for 3 bytes, far less than the new text, so the write must fail and the old page
        // stay.
        FileFaultScope full(DiskWithRoom(3));
        EXPECT_FALSE(OsSaveFile(Path("page.tmp"), "a page too long for the disk", true, &failed, 0666, false));
    }
    EXPECT_EQ(failed, TFileStep::Write);
    EXPECT_EQ(Get("page.tmp"), "new page");
    EXPECT_EQ(Entries(), QStringList{"page.tmp"});
}

TEST_F(FileServiceTest, SaveRefusesATargetLockedByAnotherOpener)
{
    Put("busy.txt", "busy");
    // A separate open file with an exclusive flock holds the target as another program would.
    const int holder = ::open(QFile::encodeName(Path("busy.txt")).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // With lockTarget true the save must fail while the flock is held; the content is checked once
    // the holder is closed.
    EXPECT_FALSE(OsSaveFile(Path("busy.txt"), "new", true));
    EXPECT_TRUE(OsSaveFile(Path("other.txt"), "new", true));  // a new file has no lock to meet
    ::close(holder);
    EXPECT_EQ(Get("busy.txt"), "busy");
    // Closing the descriptor released the flock, so the same locked save now succeeds.
    EXPECT_TRUE(OsSaveFile(Path("busy.txt"), "new", true));
    EXPECT_EQ(Get("busy.txt"), "new");
}

TEST_F(FileServiceTest, ExclusiveCreationRefusesAnyExistingNameAndNeverFollowsALink)
{
    TOsFile file;
    // The new file gets mode 0600, checked below.
    ASSERT_TRUE(OsCreateFileExclusive(Path("new.txt"), file));
    EXPECT_EQ(OsFileInfo(Path("new.txt"), false).Mode, 0600u);
    EXPECT_TRUE(file.WriteAll("x"));
    EXPECT_TRUE(file.Close());

    TOsFile again;
    // The name exists now, so a second exclusive create fails with an error recognised as
    // file-exists.
    EXPECT_FALSE(OsCreateFileExclusive(Path("new.txt"), again));
    EXPECT_TRUE(OsErrorIsFileExists(OsLastError()));

    // A dangling link: following it would create elsewhere.txt, so the file-exists refusal and the
    // absent elsewhere.txt show the link was not followed.
    ASSERT_EQ(::symlink("elsewhere.txt", QFile::encodeName(Path("link.txt")).constData()), 0);
    EXPECT_FALSE(OsCreateFileExclusive(Path("link.txt"), again));
    EXPECT_TRUE(OsErrorIsFileExists(OsLastError()));
    EXPECT_FALSE(QFile::exists(Path("elsewhere.txt")));
}

TEST_F(FileServiceTest, AppendLockExcludesEveryOtherOpener)
{
    TOsFile first;
    TOsFile second;
    // Both handles are in this one process, so the lock must exclude another handle, not only
    // another process.
    ASSERT_TRUE(OsOpenForAppend(Path("log.txt"), first));
    ASSERT_TRUE(OsOpenForAppend(Path("log.txt"), second));
    ASSERT_TRUE(first.Lock(0));
    // The second handle cannot take the lock while the first holds it, even with 20 passed instead
    // of 0.
    EXPECT_FALSE(second.Lock(20));
    // Closing the first handle releases its lock.
    EXPECT_TRUE(first.Close());
    EXPECT_TRUE(second.Lock(0));
}

TEST_F(FileServiceTest, AFileReplacedUnderItsNameIsNoLongerNamed)
{
    TOsFile file;
    // log.txt is new here, so the append open also creates it.
    ASSERT_TRUE(OsOpenForAppend(Path("log.txt"), file));
    EXPECT_TRUE(file.IsStillNamed());
    // The save puts a new file under the name, so the open handle now refers to a file the name no
    // longer leads to.
    ASSERT_TRUE(OsSaveFile(Path("log.txt"), "replaced"));
    EXPECT_FALSE(file.IsStillNamed());
}

TEST_F(FileServiceTest, ListingAndRemoving)
{
    Put("a", "");
    Put("b", "");
    QStringList names;
    // Empty Puts still create both files; the listing has no . or .. entries.
    ASSERT_TRUE(OsListFolder(FDir->path(), names));
    names.sort();
    EXPECT_EQ(names, (QStringList{"a", "b"}));
    EXPECT_TRUE(OsRemoveFile(Path("a")));
    // Removing a name that is already gone fails.
    EXPECT_FALSE(OsRemoveFile(Path("a")));
    // Listing a folder that does not exist fails.
    EXPECT_FALSE(OsListFolder(Path("missing"), names));
}

TEST_F(FileServiceTest, PrivateFolderIsARealFolderOfTheUserWithMode0700)
{
    ASSERT_TRUE(OsCreatePrivateFolder(Path("private")));
    EXPECT_TRUE(OsIsPrivateFolder(Path("private")));
    // A trailing slash names the same folder.
    EXPECT_TRUE(OsIsPrivateFolder(Path("private") + QLatin1Char('/')));
    // Mode 0755 lets others in, so the folder no longer counts as private.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("private")).constData(), 0755), 0);
    EXPECT_FALSE(OsIsPrivateFolder(Path("private")));
    ASSERT_TRUE(OsCreatePrivateFolder(Path("real")));
    ASSERT_EQ(::symlink("real", QFile::encodeName(Path("link")).constData()), 0);
    // A link to a private folder does not count as one itself.
    EXPECT_FALSE(OsIsPrivateFolder(Path("link")));
}

// The whole-file saves of the run-time library keep the old file when the disk is full,
// and refuse a file the user may not write.
struct RtlSaver {
    const char* name;
    // Saves a short new content to the given path through the run-time library.
    std::function<void(const QString&)> save;
};

class RtlSave : public FileServiceTest, public ::testing::WithParamInterface<RtlSaver> {};

TEST_P(RtlSave, OnAFullDiskRaisesAndKeepsTheOldFile)
{
    Put("saved", "the old content");
    {
        // 3 bytes of room is less than either saver's new content, so each save runs out of room.
        FileFaultScope scope(DiskWithRoom(3));
        EXPECT_THROW(GetParam().save(Path("saved")), EWriteError);
    }
    EXPECT_EQ(Get("saved"), "the old content");
    EXPECT_EQ(Entries(), QStringList{"saved"});
    // Without the fault the same save goes through and changes the file.
    GetParam().save(Path("saved"));
    EXPECT_NE(Get("saved"), "the old content");
    // A missing folder fails at creation and raises EFCreateError instead of EWriteError.
    EXPECT_THROW(GetParam().save(Path("no/such/folder/saved")), EFCreateError);
}

TEST_P(RtlSave, OverAReadOnlyFileRaisesTheCreationError)
{
    Put("saved", "the old content");
    ASSERT_EQ(::chmod(QFile::encodeName(Path("saved")).constData(), 0444), 0);
    testsupport::HandToUnprivilegedUser(FDir->path());
    // Runs in an unprivileged child, as root may write any file.
    const QString answer = testsupport::InUnprivilegedChild([&]() -> QString {
        try {
            GetParam().save(Path("saved"));
            return QStringLiteral("saved over a read-only file");
        } catch (const EFCreateError& e) {
            // Only the start of the message is fixed; the text after it is not checked.
            const QString expected = QStringLiteral("Cannot create file \"%1\". ").arg(Path("saved"));
            return e.Message().startsWith(expected) ? QString() : e.Message();
        }
    });
    EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    EXPECT_EQ(Get("saved"), "the old content");
    EXPECT_EQ(Entries(), QStringList{"saved"});
}

INSTANTIATE_TEST_SUITE_P(
    Savers, RtlSave,
    ::testing::Values(RtlSaver {"MemoryStream",
                                [](const QString& name) {
                                    // 9 is the byte length of "new bytes".
                                    TMemoryStream stream;
                                    stream.WriteBuffer("new bytes", 9);
                                    stream.SaveToFile(name);
                                }},
                      RtlSaver {"StringList",
                                [](const QString& name) {
                                    TStringList list;
                                    list.Add(QStringLiteral("new line"));
                                    list.SaveToFile(name);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
