#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray Sample(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t x = 12345;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Mostly text-like, so it compresses, with some noise.
        bytes[i] = (i % 7 == 0) ? char(x >> 24) : char('a' + (x >> 24) % 6);
    }
    return bytes;
}

QByteArray Compress(const QByteArray& plain, TCompressionLevel level = TCompressionLevel::clMax)
{
    TMemoryStream out;
    {
        TCompressionStream z(level, out);
        z.WriteBuffer(plain.constData(), plain.size());
        z.Finish();
    }
    return out.Bytes();
}

QByteArray ReadAll(TStream& s, int block)
{
    QByteArray result;
    QByteArray buffer(block, Qt::Uninitialized);
    for (;;) {
        const int32_t n = s.Read(buffer.data(), block);
        result.append(buffer.constData(), n);
        if (n < block)
            break;
    }
    return result;
}

} // namespace

// ------------------------------------------------------------ memory stream

TEST(MemoryStream, ReadReturnsCountAndStopsAtEnd)
{
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    EXPECT_EQ(s.Position(), 6);
    EXPECT_EQ(s.Size(), 6);
    s.SetPosition(4);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 2);
    EXPECT_EQ(QByteArray(buf, 2), "ef");
    EXPECT_EQ(s.Read(buf, 8), 0);
    s.SetPosition(100);
    EXPECT_EQ(s.Read(buf, 8), 0);
    s.SetPosition(-1);
    EXPECT_EQ(s.Read(buf, 8), 0);
}

TEST(MemoryStream, ReadBufferAndWriteBufferRaiseOnShortTransfer)
{
    TMemoryStream s;
    s.WriteBuffer("abc", 3);
    s.SetPosition(1);
    char buf[4];
    try {
        s.ReadBuffer(buf, 4);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
        EXPECT_STREQ(e.ClassName(), "EReadError");
    }
    s.SetPosition(-5);
    try {
        s.WriteBuffer("x", 1);
        FAIL() << "no exception";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
    // Zero bytes never raise.
    s.SetPosition(3);
    EXPECT_NO_THROW(s.ReadBuffer(buf, 0));
}

TEST(MemoryStream, WriteAfterSeekBeyondEndFillsGapWithZeros)
{
    TMemoryStream s;
    s.WriteBuffer("ab", 2);
    s.SetPosition(5);
    s.WriteBuffer("z", 1);
    EXPECT_EQ(s.Bytes(), QByteArray("ab\0\0\0z", 6));
}

TEST(MemoryStream, SetSizeKeepsBytesAndClampsPosition)
{
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    s.SetSize(3);
    EXPECT_EQ(s.Position(), 3);
    EXPECT_EQ(s.Bytes(), "abc");
    s.SetSize(5);
    EXPECT_EQ(s.Bytes(), QByteArray("abc\0\0", 5));
    EXPECT_EQ(s.Position(), 3);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

// Room taken for growth is not cleared when taken: what earlier bytes or the heap left
// there must never show through a gap or a size change.
TEST(MemoryStream, OldBytesNeverShowThroughGapsOrGrowth)
{
    TMemoryStream s;
    const QByteArray x(1000, 'x');
    s.WriteBuffer(x.constData(), int32_t(x.size()));
    s.SetSize(10);
    s.SetPosition(500);
    s.WriteBuffer("y", 1);
    s.SetSize(3000);
    const QByteArray b = s.Bytes();
    ASSERT_EQ(b.size(), 3000);
    EXPECT_EQ(b.left(10), x.left(10));
    EXPECT_EQ(b.mid(10, 490), QByteArray(490, '\0'));
    EXPECT_EQ(b.at(500), 'y');
    EXPECT_EQ(b.mid(501), QByteArray(2499, '\0'));
}

TEST(MemoryStream, ManySmallWritesKeepEveryByte)
{
    TMemoryStream s;
    const QByteArray data = Sample(100000);
    for (int i = 0; i < data.size(); i += 3)
        s.WriteBuffer(data.constData() + i, std::min<int>(3, data.size() - i));
    EXPECT_EQ(s.Bytes(), data);
}

TEST(MemoryStream, SharedBytesAreNotChangedByWrites)
{
    const QByteArray original("hello");
    TMemoryStream s;
    s.SetBytes(original);
    s.WriteBuffer("J", 1);
    EXPECT_EQ(s.Bytes(), "Jello");
    EXPECT_EQ(original, "hello");
    EXPECT_EQ(s.TakeBytes(), "Jello");
    EXPECT_EQ(s.Size(), 0);
}

// Small writes go on in the stream's room without a call to Write; every other use of
// the stream must see them as if each had been a Write.
TEST(MemoryStream, EveryOperationSeesTheBytesOfSmallWrites)
{
    struct Case {
        const char* name;
        std::function<QByteArray(TMemoryStream&)> observe;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {"Size", [](TMemoryStream& s) { return QByteArray::number(s.Size()); }, "11"},
        {"Position", [](TMemoryStream& s) { return QByteArray::number(s.Position()); }, "11"},
        {"Bytes", [](TMemoryStream& s) { return s.Bytes(); }, "abcdefghijk"},
        {"TakeBytes",
         [](TMemoryStream& s) {
             const QByteArray taken = s.TakeBytes();
             return taken + QByteArray::number(s.Size());
         },
         "abcdefghijk0"},
        {"Memory", [](TMemoryStream& s) { return QByteArray(s.Memory(), int(s.Size())); }, "abcdefghijk"},
        {"SaveToStream",
         [](TMemoryStream& s) {
             TMemoryStream copy;
             s.SaveToStream(copy);
             return copy.Bytes();
         },
         "abcdefghijk"},
        {"Seek back and write over",
         [](TMemoryStream& s) {
             s.SetPosition(2);
             s.WriteBuffer("XY", 2);
             s.WriteBuffer("Z", 1);
             return s.Bytes() + QByteArray::number(s.Position());
         },
         "abXYZfghijk5"},
        {"SetSize shorter",
         [](TMemoryStream& s) {
             s.SetSize(4);
             s.WriteBuffer("!", 1);
             return s.Bytes();
         },
         "abcd!"},
        {"Read from the start",
         [](TMemoryStream& s) {
             s.SetPosition(0);
             QByteArray all(int(s.Size()), '\0');
             s.ReadBuffer(all.data(), int32_t(all.size()));
             return all;
         },
         "abcdefghijk"},
        {"Clear", [](TMemoryStream& s) {
             s.Clear();
             s.WriteBuffer("q", 1);
             return s.Bytes();
         }, "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream s;
        s.WriteBuffer("abc", 3);
        for (const char* piece : {"de", "f", "ghij", "k"})
            s.WriteBuffer(piece, int32_t(strlen(piece)));
        EXPECT_EQ(c.observe(s), c.expected);
    }
}

// Small reads go on in the stream's memory: the position, writes and seeks in between
// must agree with them.
TEST(MemoryStream, SmallReadsAgreeWithPositionWritesAndSeeks)
{
    TMemoryStream s;
    s.SetBytes("0123456789");
    s.SetPosition(0);
    char b[4] = {};
    s.ReadBuffer(b, 2);
    s.ReadBuffer(b, 3);
    EXPECT_EQ(QByteArray(b, 3), "234");
    EXPECT_EQ(s.Position(), 5);
    s.WriteBuffer("ab", 2);
    s.ReadBuffer(b, 1);
    EXPECT_EQ(b[0], '7');
    const char* inPlace = s.ReadInPlace(2);
    ASSERT_NE(inPlace, nullptr);
    EXPECT_EQ(QByteArray(inPlace, 2), "89");
    EXPECT_EQ(s.ReadInPlace(1), nullptr);
    EXPECT_THROW(s.ReadBuffer(b, 1), EReadError);
    EXPECT_EQ(s.Bytes(), "01234ab789");
    s.Seek(-3, TSeekOrigin::soCurrent);
    s.ReadBuffer(b, 1);
    EXPECT_EQ(b[0], '7');
}

// A subclass sees every write and every read through its own methods.
TEST(MemoryStream, ASubclassSeesEveryWriteAndRead)
{
    struct TCounting : TMemoryStream {
        int writes = 0, reads = 0;
        int32_t Write(const void* buffer, int32_t count) override
        {
            ++writes;
            return TMemoryStream::Write(buffer, count);
        }
        int32_t Read(void* buffer, int32_t count) override
        {
            ++reads;
            return TMemoryStream::Read(buffer, count);
        }
    } s;
    for (int i = 0; i < 5; ++i)
        s.WriteBuffer("ab", 2);
    s.SetPosition(0);
    char b[2];
    for (int i = 0; i < 5; ++i)
        s.ReadBuffer(b, 2);
    EXPECT_EQ(s.writes, 5);
    EXPECT_EQ(s.reads, 5);
    EXPECT_EQ(s.ReadInPlace(0), nullptr);
}

TEST(MemoryStream, CopyFromWholeSourceAndPart)
{
    TMemoryStream source;
    source.WriteBuffer("0123456789", 10);
    TMemoryStream dest;
    EXPECT_EQ(dest.CopyFrom(source, 0), 10);  // from the start, whatever the position
    EXPECT_EQ(dest.Bytes(), "0123456789");
    source.SetPosition(2);
    EXPECT_EQ(dest.CopyFrom(source, 3), 3);
    EXPECT_EQ(dest.Bytes(), "0123456789234");
    source.SetPosition(8);
    EXPECT_THROW(dest.CopyFrom(source, 5), EReadError);
}

TEST(MemoryStream, LargeCopyFromGoesThroughBlocks)
{
    TMemoryStream source;
    const QByteArray data = Sample(200001);
    source.WriteBuffer(data.constData(), data.size());
    TMemoryStream dest;
    EXPECT_EQ(dest.CopyFrom(source, 0), data.size());
    EXPECT_EQ(dest.Bytes(), data);
}

// -------------------------------------------------------------- file stream

class FileStreamTest : public ::testing::Test {
protected:
    std::unique_ptr<QTemporaryDir> dir = testsupport::ScratchDir();
    QString Path(const QString& name) const { return dir->filePath(name); }
};

TEST_F(FileStreamTest, CreateWriteReopenRead)
{
    const QString name = Path("a.bin");
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("hello world", 11);
        EXPECT_EQ(f.Size(), 11);
    }
    {
        TFileStream f(name, fmOpenRead);
        EXPECT_EQ(f.Size(), 11);
        char buf[32];
        EXPECT_EQ(f.Read(buf, 32), 11);
        EXPECT_EQ(QByteArray(buf, 11), "hello world");
        EXPECT_EQ(f.Read(buf, 32), 0);
        f.SetPosition(6);
        EXPECT_THROW(f.ReadBuffer(buf, 6), EReadError);
    }
    {
        // Creating again truncates.
        TFileStream f(name, fmCreate);
        f.WriteBuffer("x", 1);
    }
    QFile check(name);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "x");
}

TEST_F(FileStreamTest, SetSizeCutsTheFileAndMovesThePosition)
{
    const QString name = Path("b.bin");
    TFileStream f(name, fmCreate);
    f.WriteBuffer("abcdef", 6);
    f.SetSize(2);
    EXPECT_EQ(f.Position(), 2);
    EXPECT_EQ(f.Size(), 2);
}

TEST_F(FileStreamTest, OpeningAMissingFileRaisesEFOpenError)
{
    const QString name = Path("missing.txt");
    try {
        TFileStream f(name, fmOpenRead);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        const QString prefix = QStringLiteral("Cannot open file \"%1\". ").arg(name);
        EXPECT_TRUE(e.Message().startsWith(prefix)) << e.Message().toStdString();
        EXPECT_GT(e.Message().size(), prefix.size());  // the system's reason follows
    }
}

TEST_F(FileStreamTest, CreatingInAMissingFolderRaisesEFCreateError)
{
    const QString name = Path("no/such/folder/f.txt");
    try {
        TFileStream f(name, fmCreate);
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(name)))
            << e.Message().toStdString();
    }
}

TEST_F(FileStreamTest, AFolderIsNotOpenedAsAFile)
{
    EXPECT_THROW(TFileStream(dir->path(), fmOpenRead), EFOpenError);
}

TEST_F(FileStreamTest, ExclusiveOpenKeepsOtherLockingOpenersOut)
{
    const QString name = Path("locked.bin");
    TFileStream first(name, fmCreate | fmShareExclusive);
    first.WriteBuffer("data", 4);
    EXPECT_THROW(TFileStream(name, fmOpenRead | fmShareDenyWrite), EFOpenError);
    // A refused creation leaves the file in use as it was.
    EXPECT_THROW(TFileStream(name, fmCreate | fmShareExclusive), EFCreateError);
    EXPECT_EQ(first.Size(), 4);
}

TEST_F(FileStreamTest, DenyWriteReadersShareTheFile)
{
    const QString name = Path("shared.bin");
    { TFileStream f(name, fmCreate); f.WriteBuffer("z", 1); }
    TFileStream a(name, fmOpenRead | fmShareDenyWrite);
    EXPECT_NO_THROW(TFileStream(name, fmOpenRead | fmShareDenyWrite));
    EXPECT_THROW(TFileStream(name, fmOpenReadWrite | fmShareExclusive), EFOpenError);
}

TEST_F(FileStreamTest, MemoryStreamSavesAndLoadsFiles)
{
    const QString name = Path("m.bin");
    const QByteArray data = Sample(70000);
    TMemoryStream out;
    out.WriteBuffer(data.constData(), data.size());
    out.SaveToFile(name);
    TMemoryStream in;
    in.LoadFromFile(name);
    EXPECT_EQ(in.Bytes(), data);
    EXPECT_THROW(in.LoadFromFile(Path("none")), EFOpenError);
}

// The file stream keeps a block of its own between the forms and the file; whatever it
// holds back, the stream must answer as a memory stream given the same calls does.
TEST_F(FileStreamTest, MixedReadsWritesAndSeeksAnswerAsInMemory)
{
    const QString name = Path("mixed.bin");
    const QByteArray data = Sample(300000);
    std::mt19937 los(7);
    TMemoryStream wzor;
    {
        TFileStream plik(name, fmCreate);
        QByteArray bufor(300000, Qt::Uninitialized);
        QByteArray buforWzoru(300000, Qt::Uninitialized);
        // Sizes below, at and above the block, and single bytes through the inline window.
        const int32_t rozmiary[] = {1, 2, 7, 100, 4093, TFileStream::BlockSize - 1, TFileStream::BlockSize,
                                    TFileStream::BlockSize + 5, 150000};
        for (int krok = 0; krok < 3000; ++krok) {
            const int32_t ile = rozmiary[los() % std::size(rozmiary)];
            SCOPED_TRACE(krok);
            switch (los() % 8) {
            case 0:
            case 1:
            case 2: {
                const int32_t od = int32_t(los() % uint32_t(data.size() - ile));
                ASSERT_EQ(plik.Write(data.constData() + od, ile), wzor.Write(data.constData() + od, ile));
                break;
            }
            case 3:
            case 4: {
                const int32_t a = plik.Read(bufor.data(), ile);
                ASSERT_EQ(a, wzor.Read(buforWzoru.data(), ile));
                ASSERT_EQ(std::memcmp(bufor.constData(), buforWzoru.constData(), size_t(a)), 0);
                break;
            }
            case 5: {
                // Through ReadBuffer and WriteBuffer, which use the open windows.
                const int64_t zostalo = wzor.Size() - wzor.Position();
                if (zostalo >= ile) {
                    plik.ReadBuffer(bufor.data(), ile);
                    wzor.ReadBuffer(buforWzoru.data(), ile);
                    ASSERT_EQ(std::memcmp(bufor.constData(), buforWzoru.constData(), size_t(ile)), 0);
                } else {
                    plik.WriteBuffer(data.constData(), ile);
                    wzor.WriteBuffer(data.constData(), ile);
                }
                break;
            }
            case 6: {
                const int64_t gdzie = int64_t(los() % uint32_t(wzor.Size() + 100));
                ASSERT_EQ(plik.Seek(gdzie, TSeekOrigin::soBeginning), wzor.Seek(gdzie, TSeekOrigin::soBeginning));
                break;
            }
            default: {
                const int64_t wstecz = -int64_t(los() % uint32_t(wzor.Position() + 1));
                if (los() % 2) {
                    ASSERT_EQ(plik.Seek(wstecz, TSeekOrigin::soCurrent), wzor.Seek(wstecz, TSeekOrigin::soCurrent));
                } else if (wzor.Size() + wstecz >= 0) {
                    ASSERT_EQ(plik.Seek(wstecz, TSeekOrigin::soEnd), wzor.Seek(wstecz, TSeekOrigin::soEnd));
                }
                break;
            }
            }
            ASSERT_EQ(plik.Position(), wzor.Position());
            ASSERT_EQ(plik.Size(), wzor.Size());
        }
    }
    QFile zapisany(name);
    ASSERT_TRUE(zapisany.open(QIODevice::ReadOnly));
    EXPECT_TRUE(zapisany.readAll() == wzor.Bytes());
}

TEST_F(FileStreamTest, PositionSeekAndSizeAroundTheBlock)
{
    const QString name = Path("pos.bin");
    const QByteArray data = Sample(100);
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer(data.constData(), 10);
        // Held back in the block, yet counted.
        EXPECT_EQ(f.Position(), 10);
        EXPECT_EQ(f.Size(), 10);
        EXPECT_EQ(QFileInfo(name).size(), 0);
        f.Flush();
        EXPECT_EQ(QFileInfo(name).size(), 10);
        f.WriteBuffer(data.constData() + 10, 90);
    }
    // Freeing hands the rest on.
    EXPECT_EQ(QFileInfo(name).size(), 100);

    TFileStream f(name, fmOpenReadWrite);
    char c = 0;
    f.ReadBuffer(&c, 1);
    EXPECT_EQ(c, data[0]);
    EXPECT_EQ(f.Position(), 1);
    EXPECT_EQ(f.Seek(-1, TSeekOrigin::soCurrent), 0);
    EXPECT_EQ(f.Seek(0, TSeekOrigin::soEnd), 100);
    EXPECT_EQ(f.Seek(-30, TSeekOrigin::soEnd), 70);
    // Before the start the move is refused and the position stays.
    EXPECT_EQ(f.Seek(-5, TSeekOrigin::soBeginning), -1);
    EXPECT_EQ(f.Position(), 70);
    // Past the end: a read finds nothing, a write leaves zeros between.
    EXPECT_EQ(f.Seek(120, TSeekOrigin::soBeginning), 120);
    EXPECT_EQ(f.Read(&c, 1), 0);
    f.WriteBuffer("z", 1);
    EXPECT_EQ(f.Size(), 121);
    // A write after a read goes where the read stopped, not where the block ended.
    f.SetPosition(2);
    f.ReadBuffer(&c, 1);
    f.WriteBuffer("XY", 2);
    EXPECT_EQ(f.Position(), 5);
    // A read after a write sees what was written.
    f.SetPosition(0);
    QByteArray wynik(121, Qt::Uninitialized);
    f.ReadBuffer(wynik.data(), 121);
    QByteArray oczekiwane = data;
    oczekiwane.replace(3, 2, "XY");
    oczekiwane += QByteArray(20, '\0') + "z";
    EXPECT_TRUE(wynik == oczekiwane);
    f.SetSize(50);
    EXPECT_EQ(f.Position(), 50);
    EXPECT_EQ(f.Size(), 50);
}

TEST_F(FileStreamTest, AFileOpenedForReadingTakesNoWrite)
{
    const QString name = Path("ro.bin");
    { TFileStream f(name, fmCreate); f.WriteBuffer("abc", 3); }
    TFileStream f(name, fmOpenRead);
    EXPECT_EQ(f.Write("x", 1), 0);
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
    char b[3];
    f.ReadBuffer(b, 3);
    EXPECT_EQ(QByteArray(b, 3), "abc");
}

// A full disk: what the block held back fails where it is handed on, never silently.
TEST_F(FileStreamTest, AWriteThatFailsOnAFullDiskIsReported)
{
    const QString name = Path("full.bin");
    const QByteArray data = Sample(200000);
    {
        testsupport::FileFaultScope pelny(testsupport::DiskWithRoom(100));
        TFileStream f(name, fmCreate);
        f.WriteBuffer(data.constData(), 60);
        f.WriteBuffer(data.constData() + 60, 90);
        EXPECT_THROW(f.Flush(), EWriteError);
        // The position is where the file ended up.
        EXPECT_EQ(f.Position(), 100);
        EXPECT_EQ(f.Size(), 100);
        // A piece larger than the block goes straight on and fails at once.
        EXPECT_THROW(f.WriteBuffer(data.constData(), 150000), EWriteError);
        // Pending bytes that cannot go fail the move, the read and the size change.
        f.WriteBuffer("abc", 3);
        EXPECT_THROW(f.Seek(0, TSeekOrigin::soBeginning), EWriteError);
        f.WriteBuffer("abc", 3);
        char c;
        EXPECT_THROW(f.Read(&c, 1), EWriteError);
        f.WriteBuffer("abc", 3);
        EXPECT_THROW(f.SetSize(0), EWriteError);
        // Freeing with bytes that cannot go does not throw.
        f.WriteBuffer("abc", 3);
    }
    QFile zapisany(name);
    ASSERT_TRUE(zapisany.open(QIODevice::ReadOnly));
    EXPECT_TRUE(zapisany.readAll() == data.left(100));
}

// -------------------------------------------------------------- zlib streams

struct ZCase {
    const char* name;
    int size;
    TCompressionLevel level;
};

void PrintTo(const ZCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZlibRoundTrip : public ::testing::TestWithParam<ZCase> {};

TEST_P(ZlibRoundTrip, DecompressesWhatWasCompressed)
{
    const QByteArray plain = Sample(GetParam().size);
    const QByteArray packed = Compress(plain, GetParam().level);
    ASSERT_GE(packed.size(), 2);
    // RFC 1950 header with a 32 KB window.
    EXPECT_EQ(uint8_t(packed[0]), 0x78);

    // zlib itself agrees.
    QByteArray check(plain.size() + 1, Qt::Uninitialized);
    uLongf checkSize = check.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(check.data()), &checkSize,
                         reinterpret_cast<const Bytef*>(packed.constData()), packed.size()),
              Z_OK);
    EXPECT_EQ(check.left(int(checkSize)), plain);

    TMemoryStream source;
    source.SetBytes(packed);
    TDecompressionStream z(source);
    EXPECT_EQ(ReadAll(z, 1024), plain);
    char c;
    EXPECT_EQ(z.Read(&c, 1), 0);  // stays at the end
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ZlibRoundTrip,
    ::testing::Values(ZCase {"Empty", 0, TCompressionLevel::clMax},
                      ZCase {"OneByte", 1, TCompressionLevel::clMax},
                      ZCase {"Block", 1024, TCompressionLevel::clMax},
                      ZCase {"LargerThanBuffers", 300000, TCompressionLevel::clMax},
                      ZCase {"Fastest", 50000, TCompressionLevel::clFastest},
                      ZCase {"Default", 50000, TCompressionLevel::clDefault},
                      ZCase {"Stored", 50000, TCompressionLevel::clNone}),
    [](const ::testing::TestParamInfo<ZCase>& info) { return std::string(info.param.name); });

TEST(ZlibStreams, MaxLevelMatchesZlibCompress2)
{
    const QByteArray plain = Sample(100000);
    QByteArray expected(int(compressBound(plain.size())), Qt::Uninitialized);
    uLongf size = expected.size();
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(expected.data()), &size,
                        reinterpret_cast<const Bytef*>(plain.constData()), plain.size(), 9),
              Z_OK);
    expected.truncate(int(size));
    EXPECT_EQ(Compress(plain), expected);
}

TEST(ZlibStreams, ReadsInBlocksLikeAResourceReader)
{
    // 4-byte length field, then blocks of 1024 until a short read.
    const QByteArray plain = QByteArray("\x10\x27\0\0", 4) + Sample(10000);
    TMemoryStream source;
    source.SetBytes(Compress(plain));
    TDecompressionStream z(source);
    char header[4];
    z.ReadBuffer(header, 4);
    EXPECT_EQ(ReadAll(z, 1024), plain.mid(4));
}

TEST(ZlibStreams, CorruptDataRaisesEDecompressionError)
{
    QByteArray packed = Compress(Sample(5000));
    packed[packed.size() / 2] = char(packed[packed.size() / 2] ^ 0x55);
    packed[packed.size() / 2 + 1] = char(packed[packed.size() / 2 + 1] ^ 0xAA);
    TMemoryStream source;
    source.SetBytes(packed);
    TDecompressionStream z(source);
    QByteArray out(6000, Qt::Uninitialized);
    EXPECT_THROW(z.Read(out.data(), out.size()), EDecompressionError);
}

TEST(ZlibStreams, NotZlibDataRaises)
{
    TMemoryStream source;
    source.SetBytes("this is plain text, not compressed");
    TDecompressionStream z(source);
    char buf[16];
    try {
        z.Read(buf, sizeof(buf));
        FAIL() << "no exception";
    } catch (const EDecompressionError& e) {
        EXPECT_STREQ(e.ClassName(), "EDecompressionError");
    }
}

TEST(ZlibStreams, CutOffDataRaises)
{
    const QByteArray packed = Compress(Sample(20000));
    TMemoryStream source;
    source.SetBytes(packed.left(packed.size() / 2));
    TDecompressionStream z(source);
    QByteArray out(20000, Qt::Uninitialized);
    EXPECT_THROW(z.Read(out.data(), out.size()), EDecompressionError);
}

TEST(ZlibStreams, DecompressionStartsAtTheSourcePosition)
{
    const QByteArray plain = Sample(3000);
    TMemoryStream source;
    source.SetBytes(QByteArray("PREFIX") + Compress(plain));
    source.SetPosition(6);
    TDecompressionStream z(source);
    EXPECT_EQ(ReadAll(z, 4096), plain);
    // Back to the start, then forward by reading.
    EXPECT_EQ(z.Seek(0, TSeekOrigin::soBeginning), 0);
    EXPECT_EQ(z.Seek(100, TSeekOrigin::soCurrent), 100);
    char buf[10];
    z.ReadBuffer(buf, 10);
    EXPECT_EQ(QByteArray(buf, 10), plain.mid(100, 10));
    EXPECT_EQ(z.Size(), plain.size());
    EXPECT_EQ(z.Position(), 110);
    z.SetPosition(50);
    z.ReadBuffer(buf, 10);
    EXPECT_EQ(QByteArray(buf, 10), plain.mid(50, 10));
    EXPECT_THROW(z.Seek(-1, TSeekOrigin::soCurrent), EDecompressionError);
    EXPECT_THROW(z.Write(buf, 1), EDecompressionError);
}

TEST(ZlibStreams, CompressionStreamRefusesReadAndSeek)
{
    TMemoryStream out;
    TCompressionStream z(TCompressionLevel::clMax, out);
    z.WriteBuffer("abc", 3);
    EXPECT_EQ(z.Position(), 3);
    char c;
    EXPECT_THROW(z.Read(&c, 1), ECompressionError);
    EXPECT_THROW(z.Seek(0, TSeekOrigin::soBeginning), ECompressionError);
}

TEST(ZlibStreams, DestructorFinishesTheData)
{
    TMemoryStream out;
    {
        TCompressionStream z(TCompressionLevel::clMax, out);
        z.WriteBuffer("abcabcabc", 9);
    }
    TMemoryStream source;
    source.SetBytes(out.Bytes());
    TDecompressionStream z(source);
    EXPECT_EQ(ReadAll(z, 100), "abcabcabc");
}
