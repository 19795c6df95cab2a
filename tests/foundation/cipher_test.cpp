#include "foundation/cipher.h"
#include "platform/os/registry_store.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/support/test_paths.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A key whose S-boxes repeat a value: accepted only as "weak50582A".."Z".
const QByteArray kWeakKey("weak50582");

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

QByteArray Sample(int size, int seed = 1)
{
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t x = uint32_t(seed);
    for (int i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

// A memory stream holding bytes, positioned at its end as after writing them.
struct StreamOf : TMemoryStream {
    explicit StreamOf(const QByteArray& bytes) { WriteBuffer(bytes.constData(), int32_t(bytes.size())); }
};

// Decrypts the blocks only, leaving the padding in place.
QByteArray RawDecrypt(const TSzyfrator& cipher, QByteArray data)
{
    for (int i = 0; i + 8 <= data.size(); i += 8) {
        uint32_t l = qFromLittleEndian<uint32_t>(data.constData() + i);
        uint32_t r = qFromLittleEndian<uint32_t>(data.constData() + i + 4);
        cipher.DecryptBlock(l, r);
        qToLittleEndian(l, data.data() + i);
        qToLittleEndian(r, data.data() + i + 4);
    }
    return data;
}

QByteArray RawEncrypt(const TSzyfrator& cipher, QByteArray data)
{
    for (int i = 0; i + 8 <= data.size(); i += 8) {
        uint32_t l = qFromLittleEndian<uint32_t>(data.constData() + i);
        uint32_t r = qFromLittleEndian<uint32_t>(data.constData() + i + 4);
        cipher.EncryptBlock(l, r);
        qToLittleEndian(l, data.data() + i);
        qToLittleEndian(r, data.data() + i + 4);
    }
    return data;
}

} // namespace

// ------------------------------------------------------------- padding

struct PaddingCase {
    const char* name;
    int size;
    const char* paddingHex;  // what follows the data once decrypted
};

void PrintTo(const PaddingCase& c, std::ostream* os)
{
    *os << c.name;
}

class CipherPadding : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(CipherPadding, PadsToWholeBlocksAndRoundTrips)
{
    const PaddingCase& c = GetParam();
    const QByteArray plain = Sample(c.size, c.size + 7);
    const QByteArray padding = Hex(c.paddingHex);
    TSzyfrator cipher("klucz");
    StreamOf s(plain);
    cipher.SzyfrujStrumien(s);
    ASSERT_EQ(s.Size(), plain.size() + padding.size());
    EXPECT_EQ(s.Size() % 8, 0);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(RawDecrypt(cipher, s.Bytes()), plain + padding);

    cipher.OdszyfrujStrumien(s);
    EXPECT_EQ(s.Bytes(), plain);
    EXPECT_EQ(s.Position(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CipherPadding,
    ::testing::Values(PaddingCase {"FiveBytesGrowToEight", 5, "010102"},
                      PaddingCase {"SevenBytesGrowToSixteen", 7, "010101010101010108"},
                      PaddingCase {"EightBytesGrowToSixteen", 8, "0101010101010107"},
                      PaddingCase {"OneByte", 1, "01010101010106"},
                      PaddingCase {"SixBytes", 6, "0101"},
                      PaddingCase {"Large", 100003, "0101010104"}),
    [](const ::testing::TestParamInfo<PaddingCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------- Blowfish

struct VectorCase {
    const char* name;
    const char* keyHex;
    uint64_t plain;
    uint64_t cipher;
};

void PrintTo(const VectorCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlowfishVectors : public ::testing::TestWithParam<VectorCase> {};

TEST_P(BlowfishVectors, EncryptAndDecryptOneBlock)
{
    const VectorCase& c = GetParam();
    TSzyfrator cipher(Hex(c.keyHex));
    uint32_t l = uint32_t(c.plain >> 32);
    uint32_t r = uint32_t(c.plain);
    cipher.EncryptBlock(l, r);
    EXPECT_EQ((uint64_t(l) << 32) | r, c.cipher);
    cipher.DecryptBlock(l, r);
    EXPECT_EQ((uint64_t(l) << 32) | r, c.plain);
    EXPECT_TRUE(cipher.SilnyKlucz());
}

INSTANTIATE_TEST_SUITE_P(
    Published, BlowfishVectors,
    ::testing::Values(
        VectorCase {"ZeroKey", "0000000000000000", 0, 0x4EF997456198DD78ull},
        VectorCase {"OnesKey", "FFFFFFFFFFFFFFFF", ~0ull, 0x51866FD5B85ECB8Aull},
        VectorCase {"Counting", "0123456789ABCDEF", 0x1111111111111111ull, 0x61F9C3802281B096ull},
        VectorCase {"Mixed", "3000000000000000", 0x1000000000000001ull, 0x7D856F9A613063F2ull},
        VectorCase {"ShortKey", "FEDCBA9876543210", 0x0123456789ABCDEFull, 0x0ACEAB0FC6A0A28Dull},
        VectorCase {"LongKey", "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677",
                    0xFEDCBA9876543210ull, 0x05044B62FA52D080ull}),
    [](const ::testing::TestParamInfo<VectorCase>& info) { return std::string(info.param.name); });

TEST(Cipher, BlocksAreLittleEndianHalvesInCodeBookMode)
{
    // Two equal plain blocks give two equal cipher blocks; the first four bytes of
    // a block are the left half, least significant byte first.
    TSzyfrator cipher(Hex("0000000000000000"));
    const QByteArray twoBlocks(16, '\0');
    const QByteArray encrypted = RawEncrypt(cipher, twoBlocks);
    EXPECT_EQ(encrypted, Hex("4597F94E78DD98614597F94E78DD9861"));
}

// ------------------------------------------------------------- weak keys

TEST(Cipher, WeakKeyIsAcceptedWithALetterAndStillRoundTrips)
{
    TSzyfrator weak(kWeakKey);
    EXPECT_FALSE(weak.SilnyKlucz());
    const QByteArray plain = Sample(1000);
    StreamOf s(plain);
    weak.SzyfrujStrumien(s);
    EXPECT_NE(s.Bytes().left(1000), plain);
    weak.OdszyfrujStrumien(s);
    EXPECT_EQ(s.Bytes(), plain);

    // The tables are not reset between tries: the result differs from a fresh
    // cipher for the accepted variant.
    uint32_t l1 = 1, r1 = 2, l2 = 1, r2 = 2;
    weak.EncryptBlock(l1, r1);
    TSzyfrator variant(kWeakKey + 'A');
    variant.EncryptBlock(l2, r2);
    EXPECT_TRUE(l1 != l2 || r1 != r2);
}

// ------------------------------------------------------------- failures

class CipherFailure : public ::testing::TestWithParam<bool> {};

TEST_P(CipherFailure, PaddingLongerThanTheData)
{
    const bool strong = GetParam();
    TSzyfrator cipher(strong ? QByteArray("mocny") : kWeakKey);
    ASSERT_EQ(cipher.SilnyKlucz(), strong);
    // One block whose last plain byte claims 255 bytes of padding.
    const QByteArray encrypted = RawEncrypt(cipher, Hex("00112233445566FF"));

    StreamOf s(encrypted);
    TMemoryStream out;
    out.WriteBuffer("head", 4);
    StreamOf in(encrypted);
    if (strong) {
        try {
            cipher.OdszyfrujStrumien(s);
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "OdszyfrujStrumien: nie udało się odszyfrować danych.");
        }
        EXPECT_THROW(cipher.OdszyfrujStrumien(in, out), Exception);
        EXPECT_EQ(out.Bytes(), "head");
    } else {
        EXPECT_NO_THROW(cipher.OdszyfrujStrumien(s));
        EXPECT_NO_THROW(cipher.OdszyfrujStrumien(in, out));
        EXPECT_EQ(out.Bytes(), "head" + encrypted);
    }
    EXPECT_EQ(s.Bytes(), encrypted);  // a failed stream is left as it was
}

INSTANTIATE_TEST_SUITE_P(Keys, CipherFailure, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "StrongKeyRaises" : "WeakKeyPassesThrough");
                         });

TEST(Cipher, EmptyKeyIsRefusedWithAMessage)
{
    try {
        TSzyfrator cipher {QByteArray()};
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Pusty klucz szyfrowania.");
    }
}

TEST(Cipher, EmptyStreamIsLeftAlone)
{
    TSzyfrator cipher("k");
    TMemoryStream s;
    cipher.SzyfrujStrumien(s);
    EXPECT_EQ(s.Size(), 0);
    cipher.OdszyfrujStrumien(s);
    EXPECT_EQ(s.Size(), 0);
    EncryptStreamWithKey(s, "k");
    EXPECT_EQ(s.Size(), 0);
    DecryptStreamWithKey(s, QByteArray());
    EXPECT_EQ(s.Size(), 0);
}

TEST(Cipher, WrongKeyGivesOtherBytesWithoutAnError)
{
    const QByteArray plain = Sample(64);
    StreamOf s(plain);
    EncryptStreamWithKey(s, "dobry");
    bool raised = false;
    try {
        DecryptStreamWithKey(s, "zly");
    } catch (const Exception&) {
        raised = true;  // only when the padding byte happens to be too large
    }
    if (!raised) {
        EXPECT_NE(s.Bytes(), plain);
    }
}

TEST(Cipher, TwoStreamFormsAppendAtTheOutputPosition)
{
    TSzyfrator cipher("strumien");
    const QByteArray plain = Sample(20);
    StreamOf in(plain);  // position at the end: read from the start anyway
    TMemoryStream encrypted;
    encrypted.WriteBuffer("XY", 2);
    cipher.SzyfrujStrumien(in, encrypted);
    ASSERT_EQ(encrypted.Size(), 2 + 24);

    StreamOf inPlace(plain);
    cipher.SzyfrujStrumien(inPlace);
    EXPECT_EQ(encrypted.Bytes().mid(2), inPlace.Bytes());

    StreamOf source(encrypted.Bytes().mid(2));
    TMemoryStream decrypted;
    decrypted.WriteBuffer("ab", 2);
    cipher.OdszyfrujStrumien(source, decrypted);
    EXPECT_EQ(decrypted.Bytes(), "ab" + plain);
}

// ------------------------------------------------------------- cache

TEST(CipherCache, SameKeyReusesOneCipherAndKeysDifferByExactBytes)
{
    const int before = CipherCacheCount();
    TSzyfrator* a1 = GetCachedCipher("Klucz-1");
    TSzyfrator* a2 = GetCachedCipher("Klucz-1");
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(a1->TrwaSzyfrowanie(), 2);
    // Keys that differ in letter case or in a byte without a character are distinct.
    TSzyfrator* b = GetCachedCipher("klucz-1");
    TSzyfrator* c = GetCachedCipher("Klucz-1\x81");
    TSzyfrator* d = GetCachedCipher("Klucz-1\x83");
    EXPECT_NE(a1, b);
    EXPECT_NE(c, d);
    EXPECT_EQ(CipherCacheCount(), before + 4);
    for (TSzyfrator* x : {a1, a2, b, c, d})
        ReleaseCachedCipher(x);
    EXPECT_EQ(a1->TrwaSzyfrowanie(), 0);
}

TEST(CipherCache, OnlyTheFirst255BytesOfAKeyCount)
{
    const QByteArray longKey = Sample(300, 9).replace('\0', 'x');
    const QByteArray plain = Sample(40);
    StreamOf a(plain);
    StreamOf b(plain);
    EncryptStreamWithKey(a, longKey);
    EncryptStreamWithKey(b, longKey.left(255));
    EXPECT_EQ(a.Bytes(), b.Bytes());
    EXPECT_TRUE(IsCipherCached(longKey.left(255)));
    EXPECT_FALSE(IsCipherCached(longKey));
}

// The default key comes from a private registry store, never the user's.
class DefaultKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryStoreFileName(dir->filePath("registry.ini"));
        SetDefaultCipherKey(QByteArray());
    }
    void TearDown() override
    {
        SetDefaultCipherKey(QByteArray());
        SetRegistryStoreFileName(QString());
    }
    static QByteArray EncryptedWithEmptyKey(const QByteArray& plain)
    {
        StreamOf s(plain);
        EncryptStreamWithKey(s, QByteArray());
        return s.Bytes();
    }
    static QByteArray EncryptedWith(const QByteArray& key, const QByteArray& plain)
    {
        StreamOf s(plain);
        TSzyfrator(key).SzyfrujStrumien(s);
        return s.Bytes();
    }
    std::unique_ptr<QTemporaryDir> dir = testsupport::ScratchDir();
    const QByteArray plain = Sample(33);
};

TEST_F(DefaultKey, EmptyKeyUsesTheShippedValue)
{
    EXPECT_EQ(DefaultCipherKey(), BuildDefaultKey());
    EXPECT_EQ(BuildDefaultKey().size(), 30);
    EXPECT_EQ(EncryptedWithEmptyKey(plain), EncryptedWith(BuildDefaultKey(), plain));
    EXPECT_FALSE(IsCipherCached(BuildDefaultKey()));  // kept apart from the cache

    StreamOf s(EncryptedWithEmptyKey(plain));
    DecryptStreamWithKey(s, QByteArray());
    EXPECT_EQ(s.Bytes(), plain);
}

TEST_F(DefaultKey, ASetValueTakesEffectAtOnceAndCanBeSetBack)
{
    const QByteArray shipped = EncryptedWithEmptyKey(plain);
    SetDefaultCipherKey("inny klucz domyslny");
    EXPECT_EQ(EncryptedWithEmptyKey(plain), EncryptedWith("inny klucz domyslny", plain));
    SetDefaultCipherKey(QByteArray());
    EXPECT_EQ(DefaultCipherKey(), BuildDefaultKey());
    EXPECT_EQ(EncryptedWithEmptyKey(plain), shipped);
}

struct StoredKeyCase {
    const char* name;
    TRegStoredValue value;
    QByteArray expected;  // empty: the shipped value
};

void PrintTo(const StoredKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoredDefaultKey : public DefaultKey, public ::testing::WithParamInterface<StoredKeyCase> {};

TEST_P(StoredDefaultKey, IsReadFromTheRegistryStore)
{
    const StoredKeyCase& c = GetParam();
    ASSERT_TRUE(RegistryWriteValue(HKEY_CURRENT_USER, "Software\\VarnokSoftware\\",
                                   QString::fromUtf8("Domyślny klucz szyfrowania"), c.value));
    const QByteArray expected = c.expected.isEmpty() ? BuildDefaultKey() : c.expected;
    EXPECT_EQ(DefaultCipherKey(), expected);
    EXPECT_EQ(EncryptedWithEmptyKey(plain), EncryptedWith(expected, plain));
}

TRegStoredValue Binary(const QByteArray& bytes)
{
    TRegStoredValue v;
    v.Type = TRegDataType::rdBinary;
    v.Binary = bytes;
    return v;
}

TRegStoredValue Text(const QString& text)
{
    TRegStoredValue v;
    v.Type = TRegDataType::rdString;
    v.Text = text;
    return v;
}

TRegStoredValue Number(int32_t n)
{
    TRegStoredValue v;
    v.Type = TRegDataType::rdInteger;
    v.Integer = n;
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredDefaultKey,
    ::testing::Values(StoredKeyCase {"BinaryBytes", Binary(QByteArray("\x00\x81klucz\xFF", 8)),
                                     QByteArray("\x00\x81klucz\xFF", 8)},
                      StoredKeyCase {"StringInWindows1250", Text(QString::fromUtf8("Zażółć")),
                                     QByteArray("Za\xBF\xF3\xB3\xE6")},
                      StoredKeyCase {"EmptyStringMeansShipped", Text(QString()), QByteArray()},
                      StoredKeyCase {"OtherTypeMeansShipped", Number(5), QByteArray()}),
    [](const ::testing::TestParamInfo<StoredKeyCase>& info) { return std::string(info.param.name); });

TEST(CipherCache, PrunesIdleCiphersButTheLastUsedOnceOver64)
{
    TMemoryStream s;
    int n = 0;
    auto key = [](int i) { return QByteArray("prune-") + QByteArray::number(i); };
    // A cipher in use survives pruning.
    TSzyfrator* held = GetCachedCipher("held");
    while (CipherCacheCount() < 64) {
        s.Clear();
        s.WriteBuffer("x", 1);
        EncryptStreamWithKey(s, key(n++));
    }
    EXPECT_EQ(CipherCacheCount(), 64);
    const QByteArray last = key(n);
    s.Clear();
    s.WriteBuffer("x", 1);
    EncryptStreamWithKey(s, last);
    EXPECT_EQ(CipherCacheCount(), 2);
    EXPECT_TRUE(IsCipherCached(last));
    EXPECT_TRUE(IsCipherCached("held"));
    EXPECT_FALSE(IsCipherCached(key(0)));
    ReleaseCachedCipher(held);
}

TEST(CipherCache, FailedKeyIsNotCachedAndFailedOperationReleasesTheCipher)
{
    TSzyfrator cipher("pad");
    const QByteArray bad = RawEncrypt(cipher, Hex("00112233445566FF"));
    StreamOf s(bad);
    EXPECT_THROW(DecryptStreamWithKey(s, "pad"), Exception);
    TSzyfrator* cached = GetCachedCipher("pad");
    EXPECT_EQ(cached->TrwaSzyfrowanie(), 1);
    ReleaseCachedCipher(cached);
}

TEST(CipherCache, ThreadsShareCiphers)
{
    const QByteArray plain = Sample(4096);
    std::vector<std::thread> threads;
    std::atomic<int> failures {0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                const QByteArray key = QByteArray("watek-") + QByteArray::number((t + i) % 4);
                StreamOf s(plain);
                EncryptStreamWithKey(s, key);
                DecryptStreamWithKey(s, key);
                if (s.Bytes() != plain)
                    ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures, 0);
}
