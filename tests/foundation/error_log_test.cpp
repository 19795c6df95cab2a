/*
 * Checks the error-log writer and reader. Each entry is one CRLF-terminated line: "->", the time
 * stamp, the system version and the message, in UTF-8, with a byte-order mark only on new files.
 * Names are resolved against the data folder. Over the limit, the oldest lines are dropped down to
 * a target, at most once per ErrorLogTrimInterval as measured by the tick source, and failures
 * leave the old log untouched. The fixture starts the unit, drives time through FTick and keeps
 * the logs in a scratch "logs" folder.
 */
#include "foundation/error_log.h"

#include "environment_sandbox.h"
#include "error_log_samples.h"
#include "platform/rtl/string_list.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sandbox member is built before SetUp, so start-up runs in the scratch folder and
        // sets ErrorLogFileName.
        InicjujSrodowisko();
        // Tests advance time by changing FTick; the sandbox destructor resets the tick source.
        SetTickCountSource([this] { return FTick; });
        FLog = FSandbox.Path(QStringLiteral("logs/Errors.txt"));
        QDir().mkpath(FSandbox.Path(QStringLiteral("logs")));
    }
    // The hook is global and may capture test locals, so it must not outlive the test.
    void TearDown() override { ErrorLogTrimHook = nullptr; }


    EnvironmentSandbox FSandbox;
    // Far past 0, where LastLogTrimTick starts, so the first write over the limit may trim.
    uint32_t FTick = 10000000;
    QString FLog;
};

TEST_F(ErrorLogTest, NewFileStartsWithTheByteOrderMarkAndPolishLettersTakeTwoBytes)
{
    // A limit of 0 means ErrorLogDefaultLimit. ł and ą each take two UTF-8 bytes.
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("Błąd"), FLog, 0, Moment()));
    EXPECT_EQ(ReadBytes(FLog), Bom + Line("B\xC5\x82\xC4\x85" "d"));
}

TEST_F(ErrorLogTest, AppendingToAFileAddsNoByteOrderMark)
{
    WriteBytes(FLog, "earlier\r\n");
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("x"), FLog, 0, Moment()));
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("y"), FLog, 0, Moment()));
    EXPECT_EQ(ReadBytes(FLog), "earlier\r\n" + Line("x") + Line("y"));
}

TEST_F(ErrorLogTest, FileNamesResolveAgainstTheDataFolder)
{
    ASSERT_EQ(ErrorLogFileName, FSandbox.ExeFolder() + QStringLiteral("Errors.txt"));
    // An empty name means ErrorLogFileName, and a bare name goes into the data folder.
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("default"), QString(), 0, Moment()));
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("bare"), QStringLiteral("UpdateActions.txt"), 102400, Moment()));
    EXPECT_EQ(ReadBytes(ErrorLogFileName), Bom + Line("default"));
    EXPECT_EQ(ReadBytes(FSandbox.ExeFolder() + QStringLiteral("UpdateActions.txt")), Bom + Line("bare"));
}

TEST_F(ErrorLogTest, TimeStampIsNowWhenNoMomentIsGiven)
{
    SetNowSource([] { return QDateTime(QDate(2031, 12, 24), QTime(23, 5, 1, 999)); });
    // Without a moment the now source is used, and its 999 ms are dropped rather than rounded up.
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("now"), FLog));
    EXPECT_EQ(ReadBytes(FLog), Bom + "-> 2031-12-24 23:05:01\tV 10.0.19045\tnow\r\n");
}

TEST_F(ErrorLogTest, TimeStampFormat)
{
    struct Case {
        TDateTime When;
        const char* Text;
    };
    // The year is padded to four digits and milliseconds are cut off, so 23:59:59.999 stays
    // 23:59:59.
    const Case cases[] = {
        {EncodeDate(2026, 3, 5) + EncodeTime(7, 8, 9, 0), "2026-03-05 07:08:09"},
        {EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 999), "1999-12-31 23:59:59"},
        {EncodeDate(812, 1, 2), "0812-01-02 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLogTimeStamp(c.When), QLatin1String(c.Text));
}

TEST_F(ErrorLogTest, MissingVersionLeavesTheVersionFieldEmpty)
{
    const TOSVersionReport xp{VER_PLATFORM_WIN32_NT, 5, 1, 2600, QString()};
    // The second report is missing, so "V " is followed by nothing.
    SetOSVersionReports(xp, std::nullopt);
    ClearOSVersionCache();
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("m"), FLog, 0, Moment()));
    EXPECT_EQ(ReadBytes(FLog), Bom + "-> 2026-03-05 07:08:09\tV \tm\r\n");
}

TEST_F(ErrorLogTest, MessageWithALineBreakSpansTwoLines)
{
    // The break is written as given, so the reader returns two lines.
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("first\r\nsecond"), FLog, 0, Moment()));
    EXPECT_EQ(ReadBytes(FLog), Bom + Line("first\r\nsecond"));
    TStringList lines;
    ReadLogLines(FLog, lines);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("-> 2026-03-05 07:08:09\tV 10.0.19045\tfirst"));
    EXPECT_EQ(lines[1], QStringLiteral("second"));
}

TEST_F(ErrorLogTest, ReadingSplitsAtCarriageReturnsAndDecodesEachLine)
{
    // Lines end at CRLF or a lone CR, and a lone LF stays inside its line. The mark is dropped,
    // and each line that is not valid UTF-8 is read as Windows-1250, as "cp1250 ł" shows.
    WriteBytes(FLog, Bom + "utf8 \xC5\x82\r\n"
                           "cp1250 \xB3\r"
                           "lone\nfeed\r\n"
                           "\r\n"
                           "last without break");
    TStringList lines;
    // The list is cleared before reading.
    lines.Add(QStringLiteral("cleared"));
    ReadLogLines(FLog, lines);
    const QStringList expected{QStringLiteral("utf8 ł"), QStringLiteral("cp1250 ł"), QStringLiteral("lone\nfeed"),
                               QString(), QStringLiteral("last without break")};
    ASSERT_EQ(lines.Count(), expected.size());
    for (int i = 0; i < lines.Count(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST_F(ErrorLogTest, OverTheLimitOldestLinesAreDroppedDownToTheTarget)
{
    QList<QByteArray> oldLines;
    // One byte over the 102400 limit.
    WriteBytes(FLog, OldLog(102401, &oldLines));
    ASSERT_EQ(QFileInfo(FLog).size(), 102401);
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("new"), FLog, 102400, Moment()));
    // A trim records its tick.
    EXPECT_EQ(LastLogTrimTick, FTick);

    const QByteArray bytes = ReadBytes(FLog);
    ASSERT_TRUE(bytes.startsWith(Bom));
    ASSERT_TRUE(bytes.endsWith(Line("new")));
    const QByteArray kept = bytes.mid(3, bytes.size() - 3 - Line("new").size());
    // The target here is half the limit, 51200. The 100-byte lines mean that keeping one more line
    // would have gone past it.
    EXPECT_LE(kept.size(), 51200);
    // Only as many lines as needed went, the oldest first.
    EXPECT_GT(kept.size() + 100, 51200);
    QByteArray expectedTail;
    // The kept part must be exactly the newest N old lines, where N is its count of CRLFs.
    for (qsizetype i = oldLines.size() - kept.count("\r\n"); i < oldLines.size(); ++i)
        expectedTail += oldLines[i] + "\r\n";
    EXPECT_EQ(kept, expectedTail);
}

TEST_F(ErrorLogTest, AtMostOneTrimInTenMinutes)
{
    WriteBytes(FLog, OldLog(3000));
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("a"), FLog, 1000, Moment()));
    const qint64 afterTrim = QFileInfo(FLog).size();
    // The trimmed file is at most half of the 1000 limit, plus the 3-byte mark and the new line.
    EXPECT_LE(afterTrim, 500 + 3 + Line("a").size());

    WriteBytes(FLog, OldLog(3000));
    FTick += 60000; // a minute later: still over the limit, but no trim
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("b"), FLog, 1000, Moment()));
    // The size is exactly the old log plus one line, so nothing was trimmed.
    EXPECT_EQ(QFileInfo(FLog).size(), 3000 + Line("b").size());

    // The elapsed time must be strictly greater than the interval.
    FTick += ErrorLogTrimInterval - 60000; // exactly ten minutes: not yet
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("c"), FLog, 1000, Moment()));
    EXPECT_GT(QFileInfo(FLog).size(), 3000);
    FTick += 1;
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("d"), FLog, 1000, Moment()));
    EXPECT_LT(QFileInfo(FLog).size(), 1000);
}

TEST_F(ErrorLogTest, TickWrapAroundStillCountsTheInterval)
{
    LastLogTrimTick = 0xFFFFFF00u;
    // The unsigned difference 600000 - 0xFFFFFF00 wraps to 600256 ticks, past the ten-minute
    // interval, so the trim happens.
    FTick = 600000; // about ten minutes after the counter wrapped
    WriteBytes(FLog, OldLog(3000));
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("a"), FLog, 1000, Moment()));
    EXPECT_LT(QFileInfo(FLog).size(), 1000);
}

TEST_F(ErrorLogTest, NoLimitNeverTrims)
{
    WriteBytes(FLog, OldLog(ErrorLogDefaultLimit + 10));
    // A limit of -1 never trims and never records a trim tick.
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("a"), FLog, -1, Moment()));
    EXPECT_EQ(QFileInfo(FLog).size(), ErrorLogDefaultLimit + 10 + Line("a").size());
    EXPECT_EQ(LastLogTrimTick, 0u);
}

TEST_F(ErrorLogTest, DefaultLimitIsTwoMegabytes)
{
    WriteBytes(FLog, OldLog(ErrorLogDefaultLimit));
    // A file exactly at the limit is not over it; only the next write finds it over and trims to
    // ErrorLogDefaultTarget.
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("a"), FLog, 0, Moment()));
    EXPECT_EQ(QFileInfo(FLog).size(), ErrorLogDefaultLimit + Line("a").size());
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("b"), FLog, 0, Moment()));
    EXPECT_LE(QFileInfo(FLog).size(), ErrorLogDefaultTarget + 3 + Line("b").size());
}

TEST_F(ErrorLogTest, TrimHookReplacesTheDroppingOfLines)
{
    WriteBytes(FLog, "one\r\ntwo\r\nthree\r\n");
    int calls = 0;
    // The hook gets the lines instead of the built-in dropping and returns whether the changed
    // lines are written back.
    ErrorLogTrimHook = [&calls](TStringList& lines) {
        ++calls;
        lines.Delete(1);
        return calls == 2; // the first call keeps the file as it is
    };
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("a"), FLog, 10, Moment()));
    EXPECT_EQ(ReadBytes(FLog), "one\r\ntwo\r\nthree\r\n" + Line("a"));
    // The first call still counted as a trim, so time must pass the interval before the hook runs
    // again.
    FTick += ErrorLogTrimInterval + 1;
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("b"), FLog, 10, Moment()));
    // The rewritten file gets a mark even though the original had none.
    EXPECT_EQ(ReadBytes(FLog), Bom + "one\r\nthree\r\n" + Line("a") + Line("b"));
}

TEST_F(ErrorLogTest, FailedEntryIsDroppedAndAFailedTrimStillCounts)
{
    // A missing folder is not created, so the entry is lost.
    EXPECT_FALSE(WriteErrorLog(QStringLiteral("a"), FSandbox.Path(QStringLiteral("missing/Errors.txt")), 0, Moment()));
    EXPECT_FALSE(QFile::exists(FSandbox.Path(QStringLiteral("missing/Errors.txt"))));

    // A folder in the log's place: the trim cannot read it and no line can be appended.
    const QString folder = FSandbox.Path(QStringLiteral("logs/AsFolder.txt"));
    QDir().mkpath(folder + QStringLiteral("/x"));
    EXPECT_FALSE(WriteErrorLog(QStringLiteral("a"), folder, 1, Moment()));
    // A trim that could not read the file still counts as done.
    EXPECT_EQ(LastLogTrimTick, FTick);
}

TEST_F(ErrorLogTest, TrimThatCannotBeWrittenKeepsTheOldLog)
{
    const QByteArray old = OldLog(102401);
    WriteBytes(FLog, old);
    // Writes beyond 10000 bytes fail, so neither the trimmed copy nor the new line fits.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 10000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteErrorLog(QStringLiteral("new"), FLog, 102400, Moment());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(FLog), old);
    // No temporary or hidden file is left beside the log.
    EXPECT_EQ(QDir(FSandbox.Path(QStringLiteral("logs"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Errors.txt")});

    // Later, with room again, the entry is appended to the untouched log.
    ASSERT_TRUE(WriteErrorLog(QStringLiteral("later"), FLog, 102400, Moment()));
    EXPECT_EQ(ReadBytes(FLog), old + Line("later"));
}

TEST(ErrorLogBeforeStartUp, WithoutAFileNameTheEntryIsLost)
{
    EnvironmentSandbox sandbox;
    ASSERT_TRUE(ErrorLogFileName.isEmpty());
    // Before start-up ErrorLogFileName is empty, so a write without a name fails.
    EXPECT_FALSE(WriteErrorLog(QStringLiteral("lost")));
}

} // namespace
