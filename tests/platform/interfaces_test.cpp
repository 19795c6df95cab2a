#include "platform/rtl/exceptions.h"
#include "platform/rtl/interfaces.h"

#include <gtest/gtest.h>

namespace {

class IGreeter : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{11111111-2222-3333-4444-555555555555}")
    virtual QString Greet() = 0;
};

class ICounter : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}")
    virtual int Next() = 0;
};

class Both : public TInterfacedObject, public IGreeter, public ICounter {
public:
    explicit Both(bool* destroyed) : FDestroyed(destroyed) {}
    ~Both() override { *FDestroyed = true; }
    int32_t QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaceOf<Both, IGreeter, ICounter>(this, iid, obj);
    }
    QString Greet() override { return QStringLiteral("dzień dobry"); }
    int Next() override { return ++FValue; }

private:
    bool* FDestroyed;
    int FValue = 0;
};

TEST(Guid, ParsesAndPrintsTheRegistryForm)
{
    const QString text = QStringLiteral("{B700C540-5F03-4858-815C-3549FA861A33}");
    TGUID g = TGUID::FromString(text);
    EXPECT_EQ(g.D1, 0xB700C540u);
    EXPECT_EQ(g.D2, 0x5F03);
    EXPECT_EQ(g.D4[0], 0x81);
    EXPECT_EQ(g.D4[7], 0x33);
    EXPECT_EQ(g.ToString(), text);
    EXPECT_EQ(TGUID::FromString(text.toLower()), g);
    for (const char* bad : {"", "{B700C540-5F03-4858-815C-3549FA861A3}", "{B700C540X5F03-4858-815C-3549FA861A33}",
                            "{G700C540-5F03-4858-815C-3549FA861A33}"})
        EXPECT_THROW(TGUID::FromString(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(Interfaces, LastReferenceFreesAndQueryFindsEachInterface)
{
    bool destroyed = false;
    {
        IntfPtr<IGreeter> greeter(new Both(&destroyed));
        IntfPtr<ICounter> counter;
        ASSERT_TRUE(Supports(greeter.get(), counter));
        EXPECT_EQ(counter->Next(), 1);
        EXPECT_EQ(greeter->Greet(), QStringLiteral("dzień dobry"));
        IntfPtr<IInterface> unknown;
        EXPECT_TRUE(Supports(counter.get(), unknown));

        class IOther : public virtual IInterface {
        public:
            TAVRIX_INTERFACE_ID("{00000001-0000-0000-0000-000000000000}")
        };
        IntfPtr<IOther> other;
        EXPECT_FALSE(Supports(greeter.get(), other));
        greeter = nullptr;
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(Interfaces, NotCountedObjectsAnswerMinusOneAndStayAlive)
{
    TNoRefCountObject owned;
    EXPECT_EQ(owned._AddRef(), -1);
    EXPECT_EQ(owned._Release(), -1);
    {
        IntfPtr<IInterface> ref(&owned);
    }
    EXPECT_EQ(owned._Release(), -1);
}

} // namespace
