// The packed stylesheets in the program's resources, their unpacking and the
// message-type table that chooses between them.
#include "viewer/message_types.h"
#include "viewer/stylesheet_resources.h"

#include "foundation/text_conversion.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/streams.h"
#include "tests/support/test_paths.h"

#include <QFile>

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

using testsupport::SourceFile;

namespace {

// A file that cannot be opened is recorded as a failure naming the path, but the calling test goes
// on.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A payload as the build packs it: zlib stream of the bytes given.
QByteArray Deflate(const QByteArray& payload)
{
    // compressBound gives the worst-case packed size, so compress2 cannot run out of room; it
    // writes the real size back into size, which the resize then keeps. Level 9 gives the same two
    // header bytes the built-in resources are checked for.
    uLongf size = compressBound(uLong(payload.size()));
    QByteArray packed(int(size), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(payload.constData()), uLong(payload.size()), 9),
              Z_OK);
    packed.resize(int(size));
    return packed;
}

// A window value of 15 expects the zlib header and checksum around the deflate data. Output is
// taken 4096 bytes at a time until inflate stops returning Z_OK; only Z_STREAM_END counts as a
// whole stream, so cut or damaged input fails the expectation.
QByteArray Inflate(const char* data, std::size_t size)
{
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, 15), Z_OK);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = uInt(size);
    QByteArray out;
    char buffer[4096];
    int result;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        result = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, int(sizeof buffer - zs.avail_out));
    } while (result == Z_OK);
    EXPECT_EQ(result, Z_STREAM_END);
    inflateEnd(&zs);
    return out;
}

// The length is stored low byte first: 1025 (0x401) becomes the bytes 01 04 00 00.
QByteArray LengthField(uint32_t length)
{
    const char bytes[4] = {char(length), char(length >> 8), char(length >> 16), char(length >> 24)};
    return QByteArray(bytes, 4);
}

// Resource is the name the data is registered under, Requested the spelling callers pass, File the
// source stylesheet the packed data must reproduce.
struct BuiltIn {
    const char* Resource;
    const char* Requested;
    const char* File;
};

const BuiltIn kBuiltIn[] = {
    {"SZABLON529", "Szablon529", "viewer/stylesheets/IE529.xsl"},
    {"SZABLON599", "Szablon599", "viewer/stylesheets/IE599.xsl"},
};

// Each built-in resource must inflate to a 4-byte length followed by exactly the stylesheet file's
// bytes, so the length field counts the text's bytes and nothing trails it.
TEST(StylesheetResources, ArePackedAsOneZlibStreamOfLengthAndText)
{
    for (const BuiltIn& b : kBuiltIn) {
        QString ignored;
        RozpakujPlikZRes(QString::fromLatin1(b.Requested), ignored);   // makes sure they are registered
        const char* data = nullptr;
        std::size_t size = 0;
        ASSERT_TRUE(FindResource(QString::fromLatin1(b.Resource), RT_RCDATA, &data, &size)) << b.Resource;
        // At least the two header bytes must be present before they are read.
        ASSERT_GT(size, 2u);
        // RFC 1950 header: deflate with a 32 KB window, level 9 flagged as "maximum".
        EXPECT_EQ(uint8_t(data[0]), 0x78) << b.Resource;
        EXPECT_EQ(uint8_t(data[1]), 0xDA) << b.Resource;

        const QByteArray text = FileBytes(SourceFile(b.File));
        const QByteArray payload = Inflate(data, size);
        EXPECT_EQ(payload, LengthField(uint32_t(text.size())) + text) << b.Resource;
        // The packed form is small: the text compresses well.
        EXPECT_LT(size, std::size_t(text.size() / 4)) << b.Resource;
    }
}

TEST(StylesheetResources, UnpackToTheStylesheetByteForByte)
{
    for (const BuiltIn& b : kBuiltIn) {
        // The requested name, the registered name and a lower-case spelling must all give the same
        // text, so lookup does not depend on letter case.
        for (const QString& name : {QString::fromLatin1(b.Requested), QString::fromLatin1(b.Resource),
                                    QString::fromLatin1(b.Requested).toLower()}) {
            QString text;
            EXPECT_TRUE(RozpakujPlikZRes(name, text));
            const QByteArray file = FileBytes(SourceFile(b.File));
            EXPECT_EQ(text.size(), file.size()) << name.toStdString();   // one character per byte
            // Converting the text back with PolskiAnsi must give the file's bytes exactly, so
            // unpacking loses no byte.
            EXPECT_EQ(PolskiAnsi(text), file) << name.toStdString();
            EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
        }
    }
}

// The message repeats the name as requested, and the output string keeps its old value when
// nothing is found.
TEST(StylesheetResources, MissingResourceRaises)
{
    QString text = QStringLiteral("unchanged");
    try {
        RozpakujPlikZRes(QStringLiteral("Szablon515"), text);
        // Reached only when the call returns instead of throwing.
        FAIL() << "no exception";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Resource Szablon515 not found"));
    }
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST(StylesheetResources, DamagedDataRaisesDecompressionError)
{
    // The payload is valid; the damage is its second half replaced by 16 filler bytes. Both arrays
    // are static because the registry keeps a pointer to the data.
    static QByteArray packed = Deflate(LengthField(3000) + QByteArray(3000, 'x'));
    static QByteArray damaged = packed.left(packed.size() / 2) + QByteArray(16, '\x55');
    // Registered in upper case but requested in mixed case, so the name lookup succeeds and only
    // inflation can fail.
    RegisterResource(QStringLiteral("USZKODZONY"), RT_RCDATA, damaged.constData(), std::size_t(damaged.size()));
    QString text;
    EXPECT_THROW(RozpakujPlikZRes(QStringLiteral("Uszkodzony"), text), EDecompressionError);
}

// Payloads of test resources: what the build would pack, and the text expected back.
struct PayloadCase {
    const char* Name;
    int TextLength;
};

const PayloadCase kPayloads[] = {
    {"Empty", 0},       // exactly the 4-byte length
    {"OneByte", 1},
    {"Block", 1024},    // a multiple of the block: the last read brings 0 bytes
    {"TwoBlocks", 2048},
    {"BlockAndOne", 1025},
    {"Odd", 5000},
};

class Payloads : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(Payloads, UnpackToTheirText)
{
    QByteArray text(GetParam().TextLength, Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        text[i] = char((i * 7 + 3) % 256);   // every byte value, the 5 unassigned ones too
    // The registry keeps a pointer, so the bytes must outlive the test.
    static std::vector<QByteArray> keep;
    keep.push_back(Deflate(LengthField(uint32_t(text.size())) + text));
    const QString name = QStringLiteral("TEST_%1").arg(GetParam().Name);
    RegisterResource(name, RT_RCDATA, keep.back().constData(), std::size_t(keep.back().size()));

    // Starting from "old" shows the output is replaced, and for Empty that it ends up empty.
    QString unpacked = QStringLiteral("old");
    EXPECT_TRUE(RozpakujPlikZRes(name.toLower(), unpacked));
    EXPECT_EQ(unpacked.size(), text.size());
    EXPECT_EQ(PolskiAnsi(unpacked), text);
    EXPECT_EQ(unpacked.isEmpty(), GetParam().TextLength == 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Payloads, ::testing::ValuesIn(kPayloads),
                         [](const auto& info) { return std::string(info.param.Name); });

// A memory stream that notes the size of every read.
class RecordingStream : public TMemoryStream {
public:
    // One entry per call, in order, zero-byte reads included.
    std::vector<int32_t> Reads;
    int32_t Read(void* buffer, int32_t count) override
    {
        const int32_t n = TMemoryStream::Read(buffer, count);
        Reads.push_back(n);
        return n;
    }
};

// The text is read after the 4-byte length in blocks of 1024 until a read brings less. For 1500
// bytes that is 4, 1024, then 476, which is short and ends it; a text of whole blocks needs one
// more read that brings 0.
TEST(StylesheetResources, ReadInBlocksUntilAShortRead)
{
    struct Case {
        int Length;
        std::vector<int32_t> Reads;
    } cases[] = {
        {0, {4, 0}},
        {2048, {4, 1024, 1024, 0}},
        {1500, {4, 1024, 476}},
        {1024, {4, 1024, 0}},
    };
    for (const Case& c : cases) {
        RecordingStream stream;
        const QByteArray text(c.Length, 'a');
        const QByteArray payload = LengthField(uint32_t(c.Length)) + text;
        stream.WriteBuffer(payload.constData(), payload.size());
        // Writing leaves the position at the end; without rewinding, the first read would bring
        // nothing.
        stream.SetPosition(0);
        EXPECT_EQ(CzytajTrescSzablonu(stream), text) << c.Length;
        EXPECT_EQ(stream.Reads, c.Reads) << c.Length;
    }
}

// A text that disagrees with its length field, or no whole length field, is damaged.
TEST(StylesheetResources, LengthFieldMustMatchTheText)
{
    // Every case must throw EDecompressionError: too little text, too much text even in whole
    // blocks, a length field of only 2 bytes, or no bytes at all.
    const struct {
        const char* Case;
        QByteArray Payload;
    } cases[] = {
        {"text shorter than its length", LengthField(999999) + QByteArray("abc")},
        {"text longer than its length", LengthField(2) + QByteArray("abc")},
        {"a block more than the length", LengthField(0) + QByteArray(1024, 'a')},
        {"length field cut short", QByteArray("\x03\x00", 2)},
        {"nothing at all", QByteArray()},
    };
    for (const auto& c : cases) {
        TMemoryStream stream;
        stream.SetBytes(c.Payload);
        try {
            CzytajTrescSzablonu(stream);
            // ADD_FAILURE rather than FAIL, so the remaining cases still run.
            ADD_FAILURE() << c.Case << ": no exception";
        } catch (const EDecompressionError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Uszkodzony szablon"))) << c.Case;
        }
    }
    // Through the resource as well: the unpacked text is not handed out.
    static const QByteArray packed = Deflate(LengthField(10) + QByteArray(9, 'x'));
    // The length says 10 while 9 bytes follow; the stream itself inflates cleanly, so the refusal
    // comes from the length check.
    RegisterResource(QStringLiteral("KROTSZY"), RT_RCDATA, packed.constData(), std::size_t(packed.size()));
    QString text = QStringLiteral("unchanged");
    EXPECT_THROW(RozpakujPlikZRes(QStringLiteral("Krotszy"), text), EDecompressionError);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

// Only the exact root name maps to a resource; other letter case, a trailing space, a prefix, an
// unknown type or an empty name give an empty string.
TEST(MessageTypes, RootNameChoosesTheStylesheet)
{
    struct Case {
        const char* Root;
        const char* Resource;   // empty: refused
    } cases[] = {
        {"IE529", "Szablon529"}, {"IE599", "Szablon599"}, {"ie529", ""},   {"IE529 ", ""},
        {"ecs:IE529", ""},       {"IE515", ""},           {"", ""},        {"TObiekt", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NazwaZasobuSzablonu(QString::fromLatin1(c.Root)), QString::fromLatin1(c.Resource)) << c.Root;
}

TEST(MessageTypes, EveryTypeHasItsStylesheetInTheResources)
{
    QString ignored;
    // Called first so the resources are registered before FindResource looks for them.
    RozpakujPlikZRes(QStringLiteral("Szablon529"), ignored);
    // Each entry of the type table must name an existing resource that unpacks to a stylesheet
    // selecting that root under the ecs prefix.
    for (const TTypKomunikatuECS& type : TypyKomunikatowECS) {
        const QString resource = NazwaZasobuSzablonu(QString::fromLatin1(type.NazwaKorzenia));
        EXPECT_TRUE(FindResource(resource, RT_RCDATA)) << type.NazwaKorzenia;
        QString text;
        ASSERT_TRUE(RozpakujPlikZRes(resource, text));
        EXPECT_TRUE(text.contains(QStringLiteral("<xsl:for-each select=\"$XML/ecs:%1\">").arg(QString::fromLatin1(type.NazwaKorzenia))))
            << type.NazwaKorzenia;
    }
}

} // namespace
