/*
 * Tests the file-backed registry store and the TRegistry class over it: writing and reading typed
 * values, key creation and existence, value deletion, and behaviour on a failed disk write. The
 * fixture points the store at "sub/registry.ini" inside a fresh scratch folder, whose subfolder
 * does not yet exist, and TearDown returns it to the default location. The tests show key paths
 * matched without regard to case or leading and trailing backslashes, roots kept apart, and writes
 * persisted to the file.
 */
#include "platform/os/registry.h"
#include "platform/os/registry_store.h"

#include "platform/os/files.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test keeps its store in a scratch folder, never in the user's config.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FScratch = testsupport::ScratchDir();
        ASSERT_TRUE(FScratch->isValid());
        FFile = FScratch->filePath(QStringLiteral("sub/registry.ini"));
        // Redirects the store so that no test touches the real user file.
        SetRegistryStoreFileName(FFile);
    }
    // An empty name restores the default location.
    void TearDown() override { SetRegistryStoreFileName(QString()); }

    static TRegStoredValue Text(const QString& text)
    {
        TRegStoredValue v;
        v.Type = TRegDataType::rdString;
        v.Text = text;
        return v;
    }

    std::unique_ptr<QTemporaryDir> FScratch;
    QString FFile;
};

TEST_F(RegistryStoreTest, DefaultLocationIsInTheConfigFolder)
{
    SetRegistryStoreFileName(QString());
    // The default location ends with the expected subfolder and file name; setting a name again
    // overrides it.
    EXPECT_TRUE(RegistryStoreFileName().endsWith(QLatin1String("/VarnokSoftware/registry.ini")));
    SetRegistryStoreFileName(FFile);
    EXPECT_EQ(RegistryStoreFileName(), FFile);
}

TEST_F(RegistryStoreTest, ValuesRoundTripThroughTheFileWithTheirTypes)
{
    // Texts with every character the file format escapes.
    const QString tricky = QStringLiteral("C:\\Dane \"x\"=y\r\nł;[z]");
    // A trailing backslash in the key path is accepted.
    ASSERT_TRUE(RegistryWriteValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware\\"),
                                   QStringLiteral("Katalog danych"), Text(tricky)));
    TRegStoredValue number;
    number.Type = TRegDataType::rdInteger;
    number.Integer = -5;
    ASSERT_TRUE(RegistryWriteValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware"),
                                   QStringLiteral("Limit"), number));
    TRegStoredValue binary;
    binary.Type = TRegDataType::rdBinary;
    // The explicit length keeps the embedded zero byte, which a plain C string would end at.
    binary.Binary = QByteArray("\x00\xFF\x10", 3);
    ASSERT_TRUE(RegistryWriteValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware"),
                                   QStringLiteral("Key \"b\""), binary));
    // An empty value name addresses the key's default value.
    ASSERT_TRUE(RegistryWriteValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware"), QString(),
                                   Text(QStringLiteral("default"))));
    ASSERT_TRUE(QFile::exists(FFile));

    TRegStoredValue read;
    // Different case and added leading or trailing backslashes still find the entries written
    // above.
    ASSERT_TRUE(RegistryReadValue(HKEY_CURRENT_USER, QStringLiteral("software\\varnoksoftware"),
                                  QStringLiteral("KATALOG DANYCH"), read));
    EXPECT_EQ(read.Type, TRegDataType::rdString);
    EXPECT_EQ(read.Text, tricky);
    ASSERT_TRUE(RegistryReadValue(HKEY_CURRENT_USER, QStringLiteral("\\Software\\VarnokSoftware\\"),
                                  QStringLiteral("limit"), read));
    EXPECT_EQ(read.Type, TRegDataType::rdInteger);
    EXPECT_EQ(read.Integer, -5);
    ASSERT_TRUE(RegistryReadValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware"),
                                  QStringLiteral("Key \"b\""), read));
    EXPECT_EQ(read.Binary, binary.Binary);
    ASSERT_TRUE(RegistryReadValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware"), QString(), read));
    EXPECT_EQ(read.Text, QStringLiteral("default"));

    // Roots are separate.
    EXPECT_FALSE(RegistryReadValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\VarnokSoftware"),
                                   QStringLiteral("Limit"), read));
}

// A write that fails on the way to the disk reports it, and the store stays as it was.
TEST_F(RegistryStoreTest, AFullDiskFailsTheWriteAndKeepsTheStore)
{
    ASSERT_TRUE(RegistryWriteValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware"),
                                   QStringLiteral("a"), Text(QStringLiteral("1"))));
    // The store file is created with mode 0600, readable and writable only by its owner.
    EXPECT_EQ(OsFileInfo(FFile, false).Mode, 0600u);
    QFile before(FFile);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray stored = before.readAll();
    before.close();
    {
        // The fault scope leaves room for only three bytes more than the current file, too little
        // for the new value, until the closing brace.
        testsupport::FileFaultScope full(testsupport::DiskWithRoom(stored.size() + 3));
        EXPECT_FALSE(RegistryWriteValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware"),
                                        QStringLiteral("b"), Text(QStringLiteral("a longer value than fits"))));
    }
    QFile after(FFile);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The file is byte-for-byte unchanged, and listing with hidden files shows no leftover
    // temporary file beside it.
    EXPECT_EQ(after.readAll(), stored);
    EXPECT_EQ(QDir(QFileInfo(FFile).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"registry.ini"});
    TRegStoredValue read;
    // The failed value is not readable afterwards either.
    EXPECT_FALSE(RegistryReadValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware"),
                                   QStringLiteral("b"), read));
}

TEST_F(RegistryStoreTest, KeysExistWithTheirParentsAndValuesCanBeDeleted)
{
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware")));
    // Creating a nested key also makes every parent key exist.
    ASSERT_TRUE(RegistryCreateKey(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware\\Tavrix")));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware\\")));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE")));
    // "Varnok" is only a prefix of a key name, not a key.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Varnok")));

    ASSERT_TRUE(RegistryWriteValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware\\Tavrix"),
                                   QStringLiteral("a"), Text(QStringLiteral("1"))));
    // Deletion ignores case; a second delete of the same value fails, and the key survives.
    EXPECT_TRUE(RegistryDeleteValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware\\Tavrix"),
                                    QStringLiteral("A")));
    EXPECT_FALSE(RegistryDeleteValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware\\Tavrix"),
                                     QStringLiteral("A")));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware\\Tavrix")));
}

TEST_F(RegistryStoreTest, UnknownRootHasNothing)
{
    // An unknown root is refused and no store file is created.
    EXPECT_FALSE(RegistryWriteValue(0x12345678u, QStringLiteral("Software"), QStringLiteral("x"),
                                    Text(QStringLiteral("y"))));
    EXPECT_FALSE(RegistryKeyExists(0x12345678u, QString()));
    EXPECT_FALSE(QFile::exists(FFile));
}

TEST_F(RegistryStoreTest, RegistryClassReadsTypedValuesAsTheOriginal)
{
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The second argument true creates the key when it is missing.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\VarnokSoftware"), true));
    registry.WriteString(QStringLiteral("Text"), QStringLiteral("5"));
    registry.WriteInteger(QStringLiteral("Number"), 7);
    registry.WriteBool(QStringLiteral("Flag"), true);

    EXPECT_EQ(registry.ReadString(QStringLiteral("Text")), QStringLiteral("5"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Missing")), QString());
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Number")), 7);
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("Flag")));
    EXPECT_EQ(registry.GetDataType(QStringLiteral("Number")), TRegDataType::rdInteger);
    // A string is not an integer, and an integer is not a string.
    EXPECT_THROW(registry.ReadInteger(QStringLiteral("Text")), ERegistryException);
    // A missing value also throws for ReadInteger, whereas ReadString returns empty for it.
    EXPECT_THROW(registry.ReadInteger(QStringLiteral("Missing")), ERegistryException);
    EXPECT_THROW(registry.ReadString(QStringLiteral("Number")), ERegistryException);

    // Relative opening goes below the open key; a leading '\' starts at the root.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Sub"), true));
    // The reported path has no leading backslash.
    EXPECT_EQ(registry.CurrentPath(), QStringLiteral("Software\\VarnokSoftware\\Sub"));
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software"), false));
    EXPECT_EQ(registry.CurrentPath(), QStringLiteral("Software"));
}

TEST_F(RegistryStoreTest, OpeningWithoutCreateOrReadOnlyLeavesTheStoreAlone)
{
    // Opening a missing key without creation fails in both ways and never creates the store file.
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_FALSE(registry.OpenKey(QStringLiteral("Software\\Nothing"), false));
    EXPECT_FALSE(registry.OpenKeyReadOnly(QStringLiteral("Software\\Nothing")));
    EXPECT_FALSE(QFile::exists(FFile));

    ASSERT_TRUE(RegistryCreateKey(HKEY_CURRENT_USER, QStringLiteral("Software\\VarnokSoftware")));
    TRegistry reader;
    ASSERT_TRUE(reader.OpenKeyReadOnly(QStringLiteral("Software\\VarnokSoftware")));
    // A key opened read-only refuses writes with ERegistryException, and the value is not stored.
    EXPECT_THROW(reader.WriteString(QStringLiteral("x"), QStringLiteral("y")), ERegistryException);
    EXPECT_FALSE(reader.ValueExists(QStringLiteral("x")));
}

} // namespace
