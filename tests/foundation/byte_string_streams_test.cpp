#include "foundation/byte_string_streams.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

// ------------------------------------------------------------- maker

struct MakerCase {
    const char* name;
    QByteArray written;
};

void PrintTo(const MakerCase& c, std::ostream* os)
{
    *os << c.name;
}

class RawByteStringMaker : public ::testing::TestWithParam<MakerCase> {};

TEST_P(RawByteStringMaker, HandsOverExactlyTheBytesWritten)
{
    const QByteArray& written = GetParam().written;
    TQVRawByteStringMaker maker;
    // Header of a Windows-1250 string: code page 1250, element size 1, count 1, length 0.
    EXPECT_EQ(maker.Bytes(), QByteArray::fromHex("E2040100" "01000000" "00000000"));
    EXPECT_EQ(maker.Position(), 12);
    if (!written.isEmpty())
        maker.WriteBuffer(written.constData(), int32_t(written.size()));

    QByteArray s("previous");
    maker.DajWynik(s);
    EXPECT_EQ(s, written);
    EXPECT_EQ(s.size(), written.size());
    // The maker lets go of the bytes.
    EXPECT_EQ(maker.Size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, RawByteStringMaker,
    ::testing::Values(MakerCase {"NothingWrittenGivesEmpty", QByteArray()},
                      MakerCase {"Abc", QByteArray("abc")},
                      MakerCase {"ZeroBytesInside", QByteArray("a\0b\0", 4)},
                      MakerCase {"Windows1250Letters", QByteArray("\xB9\x9C\xBF")},
                      MakerCase {"Large", QByteArray(100000, 'x')}),
    [](const ::testing::TestParamInfo<MakerCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------- typed writes

TEST(QVMemoryStream, WriteIntAndWriteWordAreLittleEndian)
{
    TQVMemoryStream s;
    s.WriteInt(0x12345678);
    s.WriteInt(-2);
    s.WriteWord(0xABCD);
    EXPECT_EQ(s.Bytes(), QByteArray::fromHex("78563412" "FEFFFFFF" "CDAB"));
}

TEST(QVMemoryStream, SetPointerReadsForeignMemoryInPlace)
{
    static const char memory[] = "0123456789";
    TQVMemoryStream s;
    s.SetPointer(memory, 10);
    EXPECT_EQ(static_cast<const TQVMemoryStream&>(s).Memory(), memory);
    s.SetPosition(7);
    char buf[5];
    EXPECT_EQ(s.Read(buf, 5), 3);
    EXPECT_EQ(QByteArray(buf, 3), "789");
}

// ------------------------------------------------------------- read-only view

TEST(ReadOnlyRawByteStream, ReadsAndSeeksTheStringsBytes)
{
    const QByteArray text("Tekst \xB9\x9C");
    TQVReadOnlyRawByteStream s(text);
    EXPECT_EQ(s.Size(), text.size());
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(static_cast<const TQVReadOnlyRawByteStream&>(s).Memory(), text.constData());  // no copy
    char buf[16];
    EXPECT_EQ(s.Read(buf, 16), text.size());
    EXPECT_EQ(QByteArray(buf, int(text.size())), text);
    EXPECT_EQ(s.Seek(-2, TSeekOrigin::soEnd), text.size() - 2);
    s.ReadBuffer(buf, 2);
    EXPECT_EQ(QByteArray(buf, 2), "\xB9\x9C");
    EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
}

TEST(ReadOnlyRawByteStream, EmptyStringGivesEmptyStream)
{
    TQVReadOnlyRawByteStream s {QByteArray()};
    EXPECT_EQ(s.Size(), 0);
    char c;
    EXPECT_EQ(s.Read(&c, 1), 0);
}

TEST(ReadOnlyRawByteStream, RefusesWritesAndSizeChangesUnchanged)
{
    const QByteArray text("abc");
    TQVReadOnlyRawByteStream s(text);
    s.SetPosition(1);
    struct Refused {
        const char* operation;
        std::function<void()> call;
    };
    const Refused cases[] = {
        {"Write", [&] { s.Write("x", 1); }},
        {"Write", [&] { s.WriteBuffer("xy", 2); }},
        {"Write", [&] { s.WriteInt(1); }},
        {"SetSize", [&] { s.SetSize(1); }},
        {"SetSize", [&] { s.SetSize(10); }},
    };
    for (const Refused& r : cases) {
        try {
            r.call();
            ADD_FAILURE() << r.operation << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("niedozwolone użycie %1 w TQVReadOnlyRawByteStream")
                                       .arg(QLatin1String(r.operation)));
        }
        EXPECT_EQ(s.Bytes(), "abc");
        EXPECT_EQ(s.Position(), 1);
    }
    EXPECT_EQ(text, "abc");
}

TEST(ReadOnlyRawByteStream, LeavesTheStringAloneWhenFreed)
{
    QByteArray text("dane");
    {
        TQVReadOnlyRawByteStream s(text);
        char buf[4];
        s.ReadBuffer(buf, 4);
    }
    EXPECT_EQ(text, "dane");
    text[0] = 'D';  // still the caller's to change
    EXPECT_EQ(text, "Dane");
}
