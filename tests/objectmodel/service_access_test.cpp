// Service access: the provider chain, configuration objects and the overlay object.
#include "objectmodel/kernel/class_kernel.h"
#include "objectmodel/kernel/service_access.h"
#include "objectmodel/records/record.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Interface the lookups ask for. Its ID is what the provider, the object itself and the kernel
// registry are matched on.
class IUsluga : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{6C2F4B21-1D22-4D7F-8D66-2E3B4C5D6E01}")
};

// A provider whose answers the test sets; counts how often it is asked.
class TDostawca : public TObject, public TNoRefCountObject, public IQVDostep {
    TAVRIX_CLASS(TDostawca, TObject)
public:
    // Decides each answer. When it is empty, every request fails.
    std::function<bool(void**, const TGUID&)> Daj;
    TObiekt* KonfigProg = nullptr;
    // Counts calls to DajInterfejs, including calls made through the other lookup methods.
    int Pytania = 0;

    int32_t QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaceOf<TDostawca, IQVDostep, IQVDostepBazowy>(this, iid, obj);
    }
    // Returning -1 from _AddRef and _Release means no reference counting. The tests keep these
    // objects on the stack.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    bool DajInterfejs(void** p_Obj, const TGUID& p_IID, const QString&) override
    {
        ++Pytania;
        return Daj && Daj(p_Obj, p_IID);
    }
    bool DajInterfejsGdyBrak(void** p_Obj, const TGUID& p_IID, const QString& p_Ident) override
    {
        // Returns true at once when *p_Obj is already set, without asking Daj.
        return *p_Obj || DajInterfejs(p_Obj, p_IID, p_Ident);
    }
    void DajInterfejsLubBlad(void** p_Obj, const TGUID& p_IID, const QString&, const QString& p_Ident) override
    {
        // The result is dropped: a failed lookup leaves *p_Obj as it was and raises nothing.
        DajInterfejs(p_Obj, p_IID, p_Ident);
    }
    bool JestInterfejs(const TGUID& p_IID, const QString& p_Ident) override
    {
        void* obj = nullptr;
        // Asks into a local through DajInterfejs, so each check also counts as a question.
        return DajInterfejs(&obj, p_IID, p_Ident);
    }
    TObiekt* DajKonfigProg() override { return KonfigProg; }
    TObiekt* DajKonfigUzyt() override { return nullptr; }
};
TAVRIX_DEFINE_CLASS(TDostawca, "TestyDostepu")

// An object that offers the service itself.
class TSamaUsluga : public TObject, public TNoRefCountObject, public IUsluga {
    TAVRIX_CLASS(TSamaUsluga, TObject)
public:
    int32_t QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaceOf<TSamaUsluga, IUsluga>(this, iid, obj);
    }
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
};
TAVRIX_DEFINE_CLASS(TSamaUsluga, "TestyDostepu")

// A window: a QObject that provides services.
class TOkno : public QObject, public TDostawca {
};

TEST(ServiceAccess, ObjectsOwnInterfaceComesFirst)
{
    TSamaUsluga sama;
    void* obj = nullptr;
    // The object implements IUsluga itself, so the lookup returns its own IUsluga pointer.
    EXPECT_TRUE(DajInterfejsObiektu(&obj, IUsluga::IID(), &sama));
    EXPECT_EQ(obj, static_cast<IUsluga*>(&sama));
    EXPECT_TRUE(JestInterfejsObiektu(IUsluga::IID(), &sama));
}

TEST(ServiceAccess, ProviderThenKernel)
{
    TDostawca dostawca;
    TSamaUsluga usluga;
    dostawca.Daj = [&](void** o, const TGUID& iid) { return usluga.QueryInterface(iid, o) == S_OK; };
    IntfPtr<IUsluga> wynik;
    EXPECT_TRUE(DajInterfejsObiektu(wynik, &dostawca));
    EXPECT_EQ(wynik.get(), static_cast<IUsluga*>(&usluga));
    // The whole lookup asked the provider exactly once.
    EXPECT_EQ(dostawca.Pytania, 1);

    // No provider and no default: the kernel's registry answers.
    TObject zwykly;
    // Nothing is registered yet, so the lookup fails and also empties wynik, which held usluga
    // before.
    EXPECT_FALSE(DajInterfejsObiektu(wynik, &zwykly));
    EXPECT_FALSE(wynik);
    EXPECT_FALSE(JestInterfejsObiektu(IUsluga::IID(), nullptr));
    // Once usluga is in the class kernel's registry, the interface is found for an object with no
    // provider, and for null as well.
    DajJadroKlas()->RejestrujInterfejs(static_cast<IUsluga*>(&usluga));
    EXPECT_TRUE(DajInterfejsObiektu(wynik, &zwykly));
    EXPECT_TRUE(JestInterfejsObiektu(IUsluga::IID(), nullptr));
    // Unregistering returns true because the interface was registered. It also keeps later tests
    // from finding it.
    EXPECT_TRUE(DajJadroKlas()->WyrejestrujInterfejs(static_cast<IUsluga*>(&usluga)));
}

TEST(ServiceAccess, AChainBackToItselfAnswersFalse)
{
    TDostawca a, b;
    // a asks b and b asks a. The lookup must notice the loop, answer false and leave obj null
    // instead of recursing without end.
    a.Daj = [&](void** o, const TGUID& iid) { return DajInterfejsObiektu(o, iid, &b); };
    b.Daj = [&](void** o, const TGUID& iid) { return DajInterfejsObiektu(o, iid, &a); };
    void* obj = nullptr;
    EXPECT_FALSE(DajInterfejsObiektu(&obj, IUsluga::IID(), &a));
    EXPECT_EQ(obj, nullptr);
    EXPECT_FALSE(JestInterfejsObiektu(IUsluga::IID(), &a));
}

TEST(ServiceAccess, ConfigurationObjects)
{
    EXPECT_EQ(DajKonfigProgObiektu(nullptr), nullptr);
    std::unique_ptr<TObiekt, TObjectFree> konfig(NewObject<TObiekt>());
    TDostawca wlasny, domyslny;
    domyslny.KonfigProg = konfig.get();
    UstawDomyslnyDostep(&domyslny);
    // wlasny gives null for itself, so the default provider set by UstawDomyslnyDostep supplies
    // konfig.
    EXPECT_EQ(DajKonfigProgObiektu(&wlasny), konfig.get());   // the object's gives nil
    EXPECT_EQ(DajKonfigUzytObiektu(&wlasny), nullptr);
    UstawDomyslnyDostep(nullptr);
    EXPECT_EQ(DajKonfigProgObiektu(&wlasny), nullptr);
}

TEST(ServiceAccess, OverlayRefersToItsWindowWeakly)
{
    TObject bezDostepu;
    std::unique_ptr<TNakladkaObiekt, TObjectFree> n1(NewObject<TNakladkaObiekt>(&bezDostepu));
    // An overlay over an object that provides no access gives an empty QVDostep.
    EXPECT_FALSE(n1->QVDostep());

    auto* okno = new TOkno;
    std::unique_ptr<TNakladkaObiekt, TObjectFree> n2(NewObject<TNakladkaObiekt>(static_cast<TObject*>(okno)));
    EXPECT_EQ(n2->QVDostep().get(), static_cast<IQVDostep*>(okno));
    // The overlay holds the window only weakly. After the delete, both QVDostep and ObiektDostepu
    // read empty instead of dangling.
    delete okno;
    EXPECT_FALSE(n2->QVDostep());
    EXPECT_EQ(n2->ObiektDostepu(), nullptr);
}

} // namespace
