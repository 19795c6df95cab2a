/*
 * Covers three small services. TRegDefaults reads values with defaults and writes them
 * conditionally, in a registry store redirected to a scratch INI file. The data-module registry
 * takes over the platform's add and remove notifications between InicjujRejestrModulowDanych and
 * ZakonczRejestrModulowDanych. The auto-free holders free an object when the last IAutoFree
 * reference drops, unless it is freed or detached earlier. Tracked counts its live instances
 * through a caller's int, so each test can see exactly when an object dies.
 */
#include "foundation/auto_free.h"
#include "foundation/data_module_registry.h"
#include "foundation/registry_defaults.h"

#include "platform/rtl/exceptions.h"
#include "tests/support/test_paths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// --- registry reads with defaults ---------------------------------------------------------------

class RegDefaultsTest : public ::testing::Test {
protected:
    // The store is redirected before OpenKey, so every value below lands in the scratch file. The
    // key is opened with creation allowed. The seeded values are an empty string, a text, the
    // strings "3" and "7", and an integer 0.
    void SetUp() override
    {
        FScratch = testsupport::ScratchDir();
        SetRegistryStoreFileName(FScratch->filePath(QStringLiteral("registry.ini")));
        ASSERT_TRUE(FRegistry.OpenKey(QStringLiteral("Software\\VarnokSoftware\\Test"), true));
        FRegistry.WriteString(QStringLiteral("Empty"), QString());
        FRegistry.WriteString(QStringLiteral("Text"), QStringLiteral("tekst"));
        FRegistry.WriteString(QStringLiteral("Three"), QStringLiteral("3"));
        FRegistry.WriteString(QStringLiteral("Seven"), QStringLiteral("7"));
        FRegistry.WriteInteger(QStringLiteral("Number"), 0);
    }
    void TearDown() override { SetRegistryStoreFileName(QString()); }

    // Declared before FRegistry, so it is destroyed after it, and the registry object is gone
    // before the scratch folder is removed.
    std::unique_ptr<QTemporaryDir> FScratch;
    TRegDefaults FRegistry;
};

// The default replaces an empty string, a missing value, and a value of the wrong type: an integer
// read as a string, or the string "3" read as an integer.
TEST_F(RegDefaultsTest, ReadsFallBackToTheDefault)
{
    EXPECT_EQ(FRegistry.ReadString(QStringLiteral("Empty"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(FRegistry.ReadString(QStringLiteral("Missing"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(FRegistry.ReadString(QStringLiteral("Number"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(FRegistry.ReadString(QStringLiteral("Text"), QStringLiteral("def")), QStringLiteral("tekst"));
    EXPECT_EQ(FRegistry.ReadInteger(QStringLiteral("Number"), 9), 0);
    EXPECT_EQ(FRegistry.ReadInteger(QStringLiteral("Three"), 9), 9); // a string is no integer
    EXPECT_EQ(FRegistry.ReadInteger(QStringLiteral("Missing"), -1), -1);
    EXPECT_FALSE(FRegistry.ReadBool(QStringLiteral("Number"), true));
    EXPECT_TRUE(FRegistry.ReadBool(QStringLiteral("Text"), true));

    // An object with no open key returns every default.
    TRegDefaults closed;
    EXPECT_EQ(closed.ReadString(QStringLiteral("Text"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(closed.ReadInteger(QStringLiteral("Number"), 4), 4);
}

// WriteStrMin reads the stored text as an integer and stores "5" when that integer is below 5 or
// the text cannot be read as one. Worked cases: "3" becomes 5 and "7" stays. "$A" reads as hex 10,
// so it stays. "7 " with a blank is not an integer and becomes 5.
TEST_F(RegDefaultsTest, WriteStrMinRaisesTooSmallValuesOnly)
{
    struct Case {
        const char* Name;
        QString After;
    };
    // Stored texts are read as the run-time library reads integers.
    FRegistry.WriteString(QStringLiteral("Hex"), QStringLiteral("$A"));
    FRegistry.WriteString(QStringLiteral("TrailingBlank"), QStringLiteral("7 "));
    const Case cases[] = {
        {"Missing", QStringLiteral("5")}, {"Three", QStringLiteral("5")},
        {"Seven", QStringLiteral("7")},   {"Text", QStringLiteral("5")},
        {"Number", QStringLiteral("5")}, // an integer value reads as no text
        {"Hex", QStringLiteral("$A")},    {"TrailingBlank", QStringLiteral("5")},
    };
    // All writes run before any check, so each value is checked in its final state.
    for (const Case& c : cases)
        FRegistry.WriteStrMin(QLatin1String(c.Name), 5);
    for (const Case& c : cases) {
        // Every value ends up as a string, including Number, which was an integer before.
        EXPECT_EQ(FRegistry.GetDataType(QLatin1String(c.Name)), TRegDataType::rdString) << c.Name;
        EXPECT_EQ(FRegistry.ReadString(QLatin1String(c.Name), QString()), c.After) << c.Name;
    }
}

// An existing value counts as present even when it is an empty string, so only Missing is written.
TEST_F(RegDefaultsTest, WriteIfNoneKeepsExistingValues)
{
    FRegistry.WriteIfNone(QStringLiteral("Text"), QStringLiteral("new"));
    FRegistry.WriteIfNone(QStringLiteral("Empty"), QStringLiteral("new"));
    FRegistry.WriteIfNone(QStringLiteral("Missing"), QStringLiteral("new"));
    EXPECT_EQ(FRegistry.ReadString(QStringLiteral("Text"), QString()), QStringLiteral("tekst"));
    EXPECT_EQ(FRegistry.ReadString(QStringLiteral("Empty"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(FRegistry.ReadString(QStringLiteral("Missing"), QString()), QStringLiteral("new"));
}

// A key opened read-only makes both conditional writes raise ERegistryException instead of failing
// silently.
TEST_F(RegDefaultsTest, WriteFailuresReachTheCaller)
{
    TRegDefaults reader;
    ASSERT_TRUE(reader.OpenKeyReadOnly(QStringLiteral("Software\\VarnokSoftware\\Test")));
    EXPECT_THROW(reader.WriteStrMin(QStringLiteral("Three"), 5), ERegistryException);
    EXPECT_THROW(reader.WriteIfNone(QStringLiteral("Missing"), QStringLiteral("x")), ERegistryException);
}

// --- data-module registry -----------------------------------------------------------------------

// What the platform's own notifications received.
struct PlatformHooks {
    // Modules the platform's add hook received, in order.
    std::vector<TDataModule*> Added;
    std::vector<TDataModule*> Removed;
};

// A lookup procedure that answers one name with the sentinel 0x1. The sentinel is only compared,
// never used as an object.
TDataModule* PlatformLookup(const QString& name)
{
    return name == QStringLiteral("platform-only") ? reinterpret_cast<TDataModule*>(0x1) : nullptr;
}

class DataModuleRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hooks are installed before the registry starts, so the tests can see whether the
        // platform was notified.
        AddDataModule = [this](TDataModule* m) { FPlatform.Added.push_back(m); };
        RemoveDataModule = [this](TDataModule* m) { FPlatform.Removed.push_back(m); };
        InicjujRejestrModulowDanych();
    }
    void TearDown() override
    {
        // The registry is finalized before the hooks are cleared.
        ZakonczRejestrModulowDanych();
        AddDataModule = nullptr;
        RemoveDataModule = nullptr;
    }
    PlatformHooks FPlatform;
};

// While the manager exists, new modules register with it and never reach the platform hooks.
// Lookups ignore case ("dm1" finds DM1, "INNY" finds Inny) but need the whole name: "dm" finds
// nothing. Freeing a module takes it off the list.
TEST_F(DataModuleRegistryTest, ModulesRegisterWithTheManagerInsteadOfThePlatform)
{
    ASSERT_NE(DataModuleManager, nullptr);
    auto* dm = new TDataModule(QStringLiteral("DM1"));
    auto* other = new TDataModule(QStringLiteral("Inny"));
    EXPECT_TRUE(FPlatform.Added.empty());
    EXPECT_EQ(DataModuleManager->QVDataModuleList()->Count(), 2);
    EXPECT_EQ(DataModuleManager->FindDataModule(QStringLiteral("dm1")), dm);
    EXPECT_EQ(FindGlobalComponent(QStringLiteral("INNY")), other);
    EXPECT_EQ(FindGlobalComponent(QStringLiteral("dm")), nullptr);
    FreeObject(dm);
    EXPECT_TRUE(FPlatform.Removed.empty());
    EXPECT_EQ(DataModuleManager->FindDataModule(QStringLiteral("DM1")), nullptr);
    FreeObject(other);
    EXPECT_EQ(DataModuleManager->QVDataModuleList()->Count(), 0);
}

// After finalization the manager is null, new modules reach the platform hooks again, and
// FindGlobalComponent no longer finds them.
TEST_F(DataModuleRegistryTest, FinalizationPutsThePlatformNotificationsBack)
{
    ZakonczRejestrModulowDanych();
    EXPECT_EQ(DataModuleManager, nullptr);
    auto* dm = new TDataModule(QStringLiteral("DM1"));
    EXPECT_EQ(FPlatform.Added, std::vector<TDataModule*>{dm});
    EXPECT_EQ(FindGlobalComponent(QStringLiteral("DM1")), nullptr);
    FreeObject(dm);
    EXPECT_EQ(FPlatform.Removed, std::vector<TDataModule*>{dm});
    // TearDown finalizes again, so the registry is started once more here first.
    InicjujRejestrModulowDanych(); // for TearDown
}

// A lookup procedure registered beside the manager is still asked, and stops answering once
// unregistered.
TEST_F(DataModuleRegistryTest, OtherLookupsStillAnswer)
{
    RegisterFindGlobalComponentProc(&PlatformLookup);
    EXPECT_EQ(FindGlobalComponent(QStringLiteral("platform-only")), reinterpret_cast<TDataModule*>(0x1));
    UnRegisterFindGlobalComponentProc(&PlatformLookup);
    EXPECT_EQ(FindGlobalComponent(QStringLiteral("platform-only")), nullptr);
}

// --- auto-free holders ------------------------------------------------------------------------------

class Tracked : public TObject {
public:
    // The count goes up in the constructor and down in the destructor, so it shows how many
    // Tracked objects are alive.
    explicit Tracked(int& alive) : FAlive(alive) { ++FAlive; }
    ~Tracked() override { --FAlive; }

private:
    // Refers to the caller's counter, which must outlive the object.
    int& FAlive;
};

TEST(AutoFree, LastReferenceFreesTheObject)
{
    int alive = 0;
    Tracked* object = nullptr;
    {
        IntfPtr<IAutoFree> holder;
        // Fills object with the new instance and holder with its IAutoFree reference.
        UtworzAutoFree(object, new Tracked(alive), holder);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(holder->GetAutoFreeObj(), object);
        IntfPtr<IAutoFree> copy = holder;
        // The copy still holds a reference, so the object stays alive until the scope ends.
        holder = nullptr;
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(AutoFree, DetachedObjectOutlivesTheHolder)
{
    int alive = 0;
    Tracked* object = nullptr;
    {
        IntfPtr<IAutoFree> holder;
        UtworzAutoFree(object, new Tracked(alive), holder);
        // A detached holder no longer owns the object, so the test frees it itself afterwards.
        holder->DetachAutoFreeObj();
        EXPECT_EQ(holder->GetAutoFreeObj(), nullptr);
    }
    EXPECT_EQ(alive, 1);
    FreeObject(object);
}

// An explicit free destroys the object at once and empties the holder. A second explicit free
// raises with the fixed message, and releasing the holder afterwards frees nothing more.
TEST(AutoFree, ExplicitFreeHappensOnceAndASecondOneRaises)
{
    int alive = 0;
    Tracked* object = nullptr;
    IntfPtr<IAutoFree> holder;
    UtworzAutoFree(object, new Tracked(alive), holder);
    holder->FreeAutoFreeObj();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(holder->GetAutoFreeObj(), nullptr);
    try {
        holder->FreeAutoFreeObj();
        FAIL() << "second free accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("FreeAutoFreeObj: obiekt został już zwolniony!"));
    }
    holder = nullptr; // frees nothing more
    EXPECT_EQ(alive, 0);
}

// Each interface has a fixed IID. Supports on the holder finds IAutoFree and returns the same
// object, but finds no IAutoFreePool.
TEST(AutoFree, AnswersItsInterfaceByGuid)
{
    int alive = 0;
    Tracked* object = nullptr;
    IntfPtr<IAutoFree> holder;
    UtworzAutoFree(object, new Tracked(alive), holder);
    EXPECT_EQ(IAutoFree::IID().ToString(), QStringLiteral("{B700C540-5F03-4858-815C-3549FA861A33}"));
    EXPECT_EQ(IAutoFreePool::IID().ToString(), QStringLiteral("{25C55F6F-30FD-41FA-865D-2184A388BBBE}"));
    IntfPtr<IAutoFree> again;
    EXPECT_TRUE(Supports(holder.get(), again));
    EXPECT_EQ(again.get(), holder.get());
    IntfPtr<IAutoFreePool> pool;
    EXPECT_FALSE(Supports(holder.get(), pool));
}

} // namespace
