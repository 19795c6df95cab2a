#include "foundation/text_files.h"
#include "platform/rtl/streams.h"
#include "tests/support/child_process.h"
#include "tests/support/process_memory.h"
#include "tests/support/sanitizers.h"
#include "tests/support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class TextFiles : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir->filePath(name); }

    void Put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray Get(const QString& name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    std::unique_ptr<QTemporaryDir> dir = testsupport::ScratchDir();
};

struct ReadCase {
    const char* name;
    QByteArray bytes;
    const char* utf8Text;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextFileRead : public TextFiles, public ::testing::WithParamInterface<ReadCase> {};

} // namespace

TEST_P(TextFileRead, DecodesOneCharacterPerByte)
{
    Put("in.txt", GetParam().bytes);
    QString text("old");
    ASSERT_TRUE(WczytajTekstZPliku(text, Path("in.txt")));
    EXPECT_EQ(text, QString::fromUtf8(GetParam().utf8Text));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextFileRead,
    ::testing::Values(
        ReadCase {"PolishLetters", QByteArray("\xB9\x9C"), "ąś"},
        ReadCase {"ByteOrderMarkIsThreeCharacters", QByteArray("\xEF\xBB\xBFx"), "ď»żx"},
        ReadCase {"LineEndsKept", QByteArray("a\r\nb\nc\r"), "a\r\nb\nc\r"},
        ReadCase {"EmptyFile", QByteArray(), ""},
        ReadCase {"UnassignedBytes", QByteArray("\x81\x98"), "\xC2\x81\xC2\x98"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    const char* utf8Text;
    QByteArray bytes;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextFileWrite : public TextFiles, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(TextFileWrite, EncodesToWindows1250WithoutAMark)
{
    Put("out.txt", "previous contents that are longer");
    ASSERT_TRUE(ZapiszTekstDoPliku(QString::fromUtf8(GetParam().utf8Text), Path("out.txt")));
    EXPECT_EQ(Get("out.txt"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFileWrite,
    ::testing::Values(WriteCase {"SixLettersSixBytes", "Zażółć", QByteArray("Za\xBF\xF3\xB3\xE6")},
                      WriteCase {"EmptyTextEmptyFile", "", QByteArray()},
                      WriteCase {"LineEndsKept", "a\r\nb\n", QByteArray("a\r\nb\n")},
                      WriteCase {"NoFormBecomesQuestionMark", "Ж!", QByteArray("?!")}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST_F(TextFiles, AllByteValuesSurviveAReadAndAWrite)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    Put("all.bin", all);
    QString text;
    ASSERT_TRUE(WczytajTekstZPliku(text, Path("all.bin")));
    EXPECT_EQ(text.size(), 256);
    ASSERT_TRUE(ZapiszTekstDoPliku(text, Path("copy.bin")));
    EXPECT_EQ(Get("copy.bin"), all);
}

TEST_F(TextFiles, FailuresAreReportedOnlyByTheResult)
{
    QString text("unchanged");
    EXPECT_FALSE(WczytajTekstZPliku(text, Path("missing.txt")));
    EXPECT_FALSE(WczytajTekstZPliku(text, dir->path()));  // a folder
    EXPECT_EQ(text, "unchanged");

    EXPECT_FALSE(ZapiszTekstDoPliku("x", Path("no/such/folder/out.txt")));
    EXPECT_FALSE(QFile::exists(Path("no/such/folder/out.txt")));
}

// A file larger than the memory left is not a file that cannot be read: the read raises
// std::bad_alloc, so that the work it belongs to fails for lack of memory. Before, it read
// as missing, and a page writer left its placeholder in a page shown as made.
TEST_F(TextFiles, MemoryRunningOutWhileReadingIsNotAFailedRead)
{
#ifdef TAVRIX_ADDRESS_SANITIZER
    GTEST_SKIP() << "a data limit cannot make memory run out under AddressSanitizer";
#endif
    const QString large = Path("large.txt");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(256) << 20));   // sparse: no room taken on the disk
    }
    testsupport::HandToUnprivilegedUser(dir->path());
    const QString answer = testsupport::InUnprivilegedChild([&] {
        const testsupport::TDataLimit limit(64);
        if (!limit.Held())
            return QStringLiteral("no limit");
        QString text(QStringLiteral("unchanged"));
        try {
            return WczytajTekstZPliku(text, large) ? QStringLiteral("read") : QStringLiteral("not read");
        } catch (const std::bad_alloc&) {
            return QStringLiteral("std::bad_alloc, text ") + text;
        }
    });
    EXPECT_EQ(answer, QStringLiteral("std::bad_alloc, text unchanged"));
}

TEST_F(TextFiles, AFileInUseWithoutSharingIsNotReadOrOverwritten)
{
    Put("busy.txt", "busy");
    TFileStream holder(Path("busy.txt"), fmOpenRead | fmShareExclusive);
    QString text("unchanged");
    EXPECT_FALSE(WczytajTekstZPliku(text, Path("busy.txt")));
    EXPECT_EQ(text, "unchanged");
    EXPECT_FALSE(ZapiszTekstDoPliku("new", Path("busy.txt")));
    EXPECT_EQ(Get("busy.txt"), "busy");
}

// The rename of a whole-file save needs only the folder's permission: a file the user
// made read-only must still be left alone (as an ordinary user; root may write it).
TEST_F(TextFiles, AReadOnlyFileIsNotOverwritten)
{
    Put("read-only.txt", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(Path("read-only.txt")).constData(), 0444), 0);
    testsupport::HandToUnprivilegedUser(dir->path());
    const QString answer = testsupport::InUnprivilegedChild([&]() -> QString {
        if (ZapiszTekstDoPliku("new", Path("read-only.txt")))
            return QStringLiteral("the read-only file was replaced");
        if (!ZapiszTekstDoPliku("new", Path("writable.txt")))
            return QStringLiteral("a new file could not be written");
        return QString();
    });
    EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    EXPECT_EQ(Get("read-only.txt"), "old");
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"read-only.txt", "writable.txt"}));
}
