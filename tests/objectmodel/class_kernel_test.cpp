// The class kernel: registries, hooks and the shut-down step.
#include "objectmodel/kernel/class_kernel.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/core/value_text.h"
#include "tests/objectmodel/test_records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class IUslugaA : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{5B1E3A10-0C11-4C6E-9C55-1D2A3B4C5D01}")
};
class IUslugaB : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{5B1E3A10-0C11-4C6E-9C55-1D2A3B4C5D02}")
};

// A counted service; its QueryInterface may run a step (to show it is called unlocked).
class TUsluga : public TObject, public TInterfacedObject, public IUslugaA {
    TAVRIX_CLASS(TUsluga, TObject)
public:
    // Run at the start of each QueryInterface; the registry test uses it to register another
    // service from inside a lookup.
    std::function<void()> PrzyPytaniu;
    int32_t QueryInterface(const TGUID& iid, void** obj) override
    {
        if (PrzyPytaniu)
            PrzyPytaniu();
        // QueryInterfaceOf answers for IUslugaA on behalf of TUsluga.
        return QueryInterfaceOf<TUsluga, IUslugaA>(this, iid, obj);
    }
    int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
    int32_t _Release() override { return TInterfacedObject::_Release(); }
};
TAVRIX_DEFINE_CLASS(TUsluga, "TestyJadra")

class TUslugaDruga : public TUsluga {
    // A second class, so the registry holds two different implementers of IUslugaA.
    TAVRIX_CLASS(TUslugaDruga, TUsluga)
};
TAVRIX_DEFINE_CLASS(TUslugaDruga, "TestyJadra")

class TTestKlasaA : public TObject {
    TAVRIX_CLASS(TTestKlasaA, TObject)
};
TAVRIX_DEFINE_CLASS(TTestKlasaA, "TestyJadra")
class TTESTKLASAa : public TObject {
    TAVRIX_CLASS(TTESTKLASAa, TObject)
};
TAVRIX_DEFINE_CLASS(TTESTKLASAa, "TestyJadra")

bool EdycjaA(TPole*, bool, TObiektBazowy*) { return true; }
bool EdycjaB(TPole*, bool, TObiektBazowy*) { return false; }

// The text of the last warning given to ZapiszOstrzezenie; empty when the title was empty.
QString Ostrzezenie;
bool ZapiszOstrzezenie(const QString& p_Tytul, const QString& p_Tekst)
{
    Ostrzezenie = p_Tytul.isEmpty() ? QString() : p_Tekst;
    return true;
}

TEST(ClassKernel, OneKernelCreatedOnceFromManyThreads)
{
    // Eight threads race for the first DajJadroKlas, and each must see the same kernel that the
    // main thread gets afterwards.
    std::atomic<TJadroKlas*> widziane[8];
    std::vector<std::thread> watki;
    for (auto& w : widziane)
        watki.emplace_back([&w] { w = DajJadroKlas(); });
    for (auto& t : watki)
        t.join();
    for (auto& w : widziane)
        EXPECT_EQ(w.load(), DajJadroKlas());
}

TEST(ClassKernel, ClassRegistryKeepsTheFirstClassUnderAName)
{
    TJadroKlas* j = DajJadroKlas();
    j->RejestrujKlase(TTestKlasaA::Class());
    // The second name folds to the same text, so the first class stays registered under it.
    j->RejestrujKlase(TTESTKLASAa::Class());
    TClass k = nullptr;
    for (const char* nazwa : {"TTestKlasaA", "ttestklasaa", "TTESTKLASAA"}) {
        ASSERT_TRUE(j->JestKlasaONazwie(QString::fromLatin1(nazwa), k)) << nazwa;
        EXPECT_EQ(k, TTestKlasaA::Class());
    }
    EXPECT_FALSE(j->JestKlasaONazwie(QStringLiteral("TNieMa"), k));
    EXPECT_EQ(k, TTestKlasaA::Class());   // left as it was
    // The readers' hook is the kernel's.
    EXPECT_EQ(FunJestKlasaONazwie(QStringLiteral("ttestklasaa")), TTestKlasaA::Class());
    j->WyrejestrujKlase(TTESTKLASAa::Class());
    // Unregistering TTESTKLASAa removes the entry under the shared name, which held TTestKlasaA.
    EXPECT_EQ(FunJestKlasaONazwie(QStringLiteral("TTestKlasaA")), nullptr);
}

TEST(ClassKernel, EditRoutines)
{
    TJadroKlas* j = DajJadroKlas();
    TFunEdycji f = &EdycjaA;
    j->RejestrujFunEdycji(TTestAdres::Class(), nullptr);   // nothing stored: nothing added
    EXPECT_FALSE(j->JestFunEdycji(TTestAdres::Class(), f));
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(FunJestKlasaONazwie(QStringLiteral("TTestAdres")), TTestAdres::Class());   // but registered
    j->RejestrujFunEdycji(TTestAdres::Class(), &EdycjaA);
    // A later routine replaces the earlier one for the same class.
    j->RejestrujFunEdycji(TTestAdres::Class(), &EdycjaB);
    EXPECT_EQ(FunSzukajFunEdycji(TTestAdres::Class()), &EdycjaB);
    EXPECT_EQ(FunSzukajFunEdycji(TTestOsoba::Class()), nullptr);   // exactly that class
    // Registering null removes the stored routine.
    j->RejestrujFunEdycji(TTestAdres::Class(), nullptr);
    EXPECT_EQ(FunSzukajFunEdycji(TTestAdres::Class()), nullptr);
}

TEST(ClassKernel, InterfaceRegistry)
{
    TJadroKlas* j = DajJadroKlas();
    IntfPtr<IUslugaA> a(NewObject<TUsluga>());
    IntfPtr<IUslugaA> b(NewObject<TUslugaDruga>());
    const int32_t przed = j->IleInterfejsow();
    j->RejestrujInterfejs(a.get());
    j->RejestrujInterfejs(a.get());   // once, one reference
    EXPECT_EQ(dynamic_cast<TUsluga*>(a.get())->RefCount(), 2);
    j->RejestrujInterfejs(b.get());
    EXPECT_EQ(j->IleInterfejsow(), przed + 2);

    IntfPtr<IUslugaA> znaleziony;
    EXPECT_TRUE(j->DajInterfejs(znaleziony));
    EXPECT_EQ(znaleziony.get(), b.get());   // the later one
    IntfPtr<IUslugaB> brak;
    EXPECT_FALSE(j->DajInterfejs(brak));
    EXPECT_FALSE(brak);
    void* obj = nullptr;
    // With no implementer registered, DajInterfejsLubBlad raises QVException.
    EXPECT_THROW(j->DajInterfejsLubBlad(IUslugaB::IID(), &obj, QString()), QVException);
    // obj is already non-null here, and DajInterfejsGdyBrak reports true even though IUslugaB has
    // no implementer.
    void* juz = reinterpret_cast<void*>(&obj);
    EXPECT_TRUE(j->DajInterfejsGdyBrak(IUslugaB::IID(), &juz));

    // An implementer that registers a service while asked: no deadlock, same answer.
    IntfPtr<IUslugaA> c(NewObject<TUsluga>());
    // Registering from inside the lookup must not block, and the answer stays b.
    dynamic_cast<TUsluga*>(b.get())->PrzyPytaniu = [&] { j->RejestrujInterfejs(c.get()); };
    znaleziony = nullptr;
    EXPECT_TRUE(j->DajInterfejs(znaleziony));
    EXPECT_EQ(znaleziony.get(), b.get());
    dynamic_cast<TUsluga*>(b.get())->PrzyPytaniu = nullptr;
    znaleziony = nullptr;

    EXPECT_TRUE(j->WyrejestrujInterfejs(a.get()));
    // The second unregister finds nothing; a's count is back to the test's own reference.
    EXPECT_FALSE(j->WyrejestrujInterfejs(a.get()));
    EXPECT_EQ(dynamic_cast<TUsluga*>(a.get())->RefCount(), 1);
    EXPECT_TRUE(j->WyrejestrujInterfejs(b.get()));
    EXPECT_TRUE(j->WyrejestrujInterfejs(c.get()));
    EXPECT_EQ(j->IleInterfejsow(), przed);
}

TEST(ClassKernel, FreeingWithAnInterfaceLeftWarnsAndReleases)
{
    IntfPtr<IUslugaA> a(NewObject<TUsluga>());
    DajJadroKlas()->RejestrujInterfejs(a.get());
    FunOstrzezenieJadra = &ZapiszOstrzezenie;
    // Shutting down with an interface still registered names its class in the warning and drops
    // the kernel's reference.
    ZakonczJadroKlas();
    FunOstrzezenieJadra = nullptr;
    EXPECT_EQ(Ostrzezenie, QStringLiteral("UWAGA!\rNiewyrejestrowane interfejsy z jądra:\rTUsluga\r\n"));
    EXPECT_EQ(dynamic_cast<TUsluga*>(a.get())->RefCount(), 1);
    EXPECT_EQ(FunSzukajFunEdycji, nullptr);   // the stand-ins are back
    EXPECT_EQ(FunInterfejsWJadrze, nullptr);
    // A second shut-down, with no kernel left, must still run without error.
    ZakonczJadroKlas();                       // nothing left to free
    EXPECT_NE(DajJadroKlas(), nullptr);       // a later use makes a new kernel
}

} // namespace
