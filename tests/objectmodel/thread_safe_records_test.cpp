// Locking records: TObiektTS with its own re-entrant section, TObiektITS locking through
// its parent, and no path through an exception that leaves an object locked.
#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/thread_safe_records.h"
#include "tests/objectmodel/test_records.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Whether another thread finds the section taken (nil: no section to take).
bool ZajetaGdzieIndziej(std::recursive_mutex* p_Sekcja)
{
    // The probe runs on another thread because a recursive_mutex would let its owning thread lock
    // it again. A null section reports not taken.
    bool wolna = false;
    std::thread watek([&] {
        if (p_Sekcja && p_Sekcja->try_lock()) {
            wolna = true;
            p_Sekcja->unlock();
        }
    });
    watek.join();
    return p_Sekcja && !wolna;
}

class TTestDziecko;

// 0 Nazwa, 1 Ilosc as in TTestLiczonaBlokada, 2 Dziecko (a TObiektITS).
#define TTESTSEKCJA_POLA(P)              \
    P(0, Nazwa, String)                  \
    P(1, Ilosc, Integer)                 \
    P(2, Dziecko, Object, TTestDziecko)
class TTestSekcja : public TObiektTS {
    TAVRIX_CLASS(TTestSekcja, TObiektTS)
public:
    using TObiektTS::TObiektTS;
    TAVRIX_POLA(TTESTSEKCJA_POLA)

    std::recursive_mutex* Sekcja() const { return SekcjaObiektu(); }
    bool Zajeta() const { return ZajetaGdzieIndziej(SekcjaObiektu()); }

    // Runs after the base step, so it records whether the section still exists once destruction
    // has begun.
    void PrzedZniszczeniem() override
    {
        TObiektTS::PrzedZniszczeniem();
        if (SekcjaPoZniszczeniu)
            *SekcjaPoZniszczeniu = SekcjaObiektu() != nullptr;
    }
    // Where to store that result; when null, nothing is recorded.
    bool* SekcjaPoZniszczeniu = nullptr;
};

// 0 Nazwa, 1 Ilosc as the others, 2 Wnuk (another TTestDziecko); notes on each change
// whether the root's section was taken at that moment.
#define TTESTDZIECKO_POLA(P)          \
    P(0, Nazwa, String)               \
    P(1, Ilosc, Integer)              \
    P(2, Wnuk, Object, TTestDziecko)
class TTestDziecko : public TObiektITS {
    TAVRIX_CLASS(TTestDziecko, TObiektITS)
public:
    using TObiektITS::TObiektITS;
    TAVRIX_POLA(TTESTDZIECKO_POLA)

    void PoZmianiePola(int16_t) override
    {
        // When off, no entry is added and no probe thread is started for the change.
        if (!Notuj)
            return;
        // The entry is true only if the topmost parent is a TTestSekcja whose section another
        // thread finds taken at that moment.
        TObiektBazowy* korzen = DajKorzen();
        auto* sekcja = dynamic_cast<TTestSekcja*>(korzen);
        SekcjaZajeta.push_back(sekcja && sekcja->Zajeta());
    }
    std::vector<bool> SekcjaZajeta;
    bool Notuj = true;
};

TAVRIX_DEFINE_RECORD(TTestSekcja, "Testy", TTESTSEKCJA_POLA)

TAVRIX_DEFINE_RECORD(TTestDziecko, "Testy", TTESTDZIECKO_POLA)

// ==== the edge cases ====

TEST(ThreadSafeRecords, ChildWithoutParentLocksNothing)
{
    auto d = Nowy<TTestDziecko>();
    d->SetNazwa(U("x"));
    {
        TBlokadaObiektu blokada(d.get());
        d->SetNazwa(U("y"));
    }
    EXPECT_EQ(d->Nazwa(), U("y"));
    // Without a parent there is no section, so both the change made inside the lock and the one
    // outside record false.
    EXPECT_EQ(d->SekcjaZajeta, (std::vector<bool>{false, false}));
}

TEST(ThreadSafeRecords, ChildEntersTheParentsSection)
{
    auto s = Nowy<TTestSekcja>();
    EXPECT_FALSE(s->Zajeta());
    // A single change on the child runs inside the root's section, which is free again once the
    // change returns.
    s->Dziecko()->SetNazwa(U("x"));
    EXPECT_EQ(s->Dziecko()->SekcjaZajeta, (std::vector<bool>{true}));
    EXPECT_FALSE(s->Zajeta());
    // A chain of them ends at the first parent that is not one.
    s->Dziecko()->Wnuk()->SetNazwa(U("w"));
    EXPECT_EQ(s->Dziecko()->Wnuk()->SekcjaZajeta, (std::vector<bool>{true}));
    EXPECT_FALSE(s->Zajeta());
}

// ==== TObiektTS ====

TEST(ThreadSafeRecords, SectionLivesFromConstructionToDestruction)
{
    // Starts true so that the test can see PrzedZniszczeniem set it to false.
    bool sekcjaPoZniszczeniu = true;
    {
        auto s = Nowy<TTestSekcja>();
        ASSERT_NE(s->Sekcja(), nullptr);
        s->SetNazwa(U("n"));
        s->Dziecko()->SetNazwa(U("d"));
        s->SekcjaPoZniszczeniu = &sekcjaPoZniszczeniu;
    }
    EXPECT_FALSE(sekcjaPoZniszczeniu);

    // Made without the construction steps it has no section: locking raises.
    auto* surowy = new TTestSekcja();
    try {
        surowy->SetNazwa(U("x"));
        ADD_FAILURE() << "no error";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), U("TTestSekcja -> critical section not available"));
    }
    EXPECT_FALSE(surowy->PoleMaWartosc(-1));
    EXPECT_NO_THROW(surowy->OdblokujObiekt());
    delete surowy;
}

TEST(ThreadSafeRecords, NestedLocksOnOneThreadDoNotBlock)
{
    auto s = Nowy<TTestSekcja>();
    {
        TBlokadaObiektu a(s.get());
        // The section is re-entrant, so a second lock on the same thread does not deadlock, and it
        // is only free after both locks go.
        TBlokadaObiektu b(s.get());
        s->SetIlosc(3);
        s->Dziecko()->SetNazwa(U("x"));
        EXPECT_TRUE(s->Zajeta());
    }
    EXPECT_FALSE(s->Zajeta());
    EXPECT_EQ(s->Ilosc(), 3);
}

TEST(ThreadSafeRecords, OperationsFromSeveralThreadsAreSerialised)
{
    auto s = Nowy<TTestSekcja>();
    TTestDziecko* dziecko = s->Dziecko();
    dziecko->Notuj = false;
    constexpr int Powtorzenia = 2000;
    // Each read-increment-write runs under a lock; any lost update would leave the totals below 2
    // * 2000 = 4000.
    auto zwiekszaj = [&] {
        for (int i = 0; i < Powtorzenia; ++i) {
            {
                TBlokadaObiektu blokada(s.get());
                s->SetIlosc(s->Ilosc() + 1);
            }
            // The child is serialised by the root's section.
            TBlokadaObiektu blokada(dziecko);
            dziecko->SetIlosc(dziecko->Ilosc() + 1);
        }
    };
    std::thread a(zwiekszaj);
    std::thread b(zwiekszaj);
    a.join();
    b.join();
    EXPECT_EQ(s->Ilosc(), 2 * Powtorzenia);
    EXPECT_EQ(dziecko->Ilosc(), 2 * Powtorzenia);
    EXPECT_FALSE(s->Zajeta());
}

TEST(ThreadSafeRecords, ChildLocksAPlainParentThroughItsOwnOperations)
{
    auto rodzic = Nowy<TTestLiczonaBlokada>();
    // The parent is a plain counting record, not a TObiektTS, yet the child's change still locks
    // it: the count rises and the lock depth returns to 0.
    auto d = Nowy<TTestDziecko>(static_cast<TObiektBazowy*>(rodzic.get()));
    ASSERT_EQ(d->Rodzic(), rodzic.get());
    const int przed = rodzic->LiczbaBlokad;
    d->SetNazwa(U("x"));
    EXPECT_GT(rodzic->LiczbaBlokad, przed);
    EXPECT_EQ(rodzic->Zablokowany, 0);
}

// ==== no path through an exception leaves an object locked ====

// Run on records with fields 0 Nazwa (string) and 1 Ilosc (Integer), each with a value,
// and a second record of the same class.
struct OperacjaZBledem {
    const char* nazwa;
    std::function<void(TObiekt& o, TObiekt& inny)> wykonaj;
};

// Each entry must throw, with the failure happening after the record has been locked.
const OperacjaZBledem OperacjeZBledem[] = {
    {"WriteWithWrongIndexKind", [](TObiekt& o, TObiekt&) { o.WpiszDane({2.0}, {1}); }},
    {"WriteWithWrongValueKind", [](TObiekt& o, TObiekt&) { o.WpiszDane({0}, {TVarRec(TObject::Class())}); }},
    {"WriteThroughUnknownPath", [](TObiekt& o, TObiekt&) { o.WpiszDane({U("Brak.X")}, {1}); }},
    {"WritePointer", [](TObiekt& o, TObiekt&) { o.WpiszDane({1}, {TVarRec::PointerValue(8)}); }},
    {"WriteObjectOfForeignClass",
     [](TObiekt& o, TObiekt&) {
         Wlasny<TObject> obcy(TObject::Class()->CreateInstance());
         o.WpiszDane({1}, {obcy.get()});
     }},
    {"WriteBadNumber", [](TObiekt& o, TObiekt&) { o.WpiszDane({1}, {U("abc")}); }},
    {"Initialise", [](TObiekt& o, TObiekt&) { o.Inicjuj({true}, {1}); }},
    {"ClearListed", [](TObiekt& o, TObiekt&) { o.ZerujDanePol({1, 2.0}); }},
    {"ClearAllExcept", [](TObiekt& o, TObiekt&) { o.ZerujDaneOprocz({2.0}); }},
    {"ClearPathThroughSimpleField", [](TObiekt& o, TObiekt&) { o.ZerujPole(U("Nazwa.X")); }},
    {"TrimByPath", [](TObiekt& o, TObiekt&) { o.TrymujPola({U("Nazwa")}); }},
    {"FeaturesWrongIndex", [](TObiekt& o, TObiekt&) { o.MaCechy({2.0}, {1}, rlRozmLiterWazny); }},
    {"FeaturesWrongCriterion",
     [](TObiekt& o, TObiekt&) { o.MaCechy({0}, {TVarRec(TObject::Class())}, rlRozmLiterWazny); }},
    {"FeaturePathThroughSimpleField", [](TObiekt& o, TObiekt&) { o.MaCechy({U("Ilosc.X")}, {1}, rlRozmLiterWazny); }},
    {"CompareFeaturesWrongIndex", [](TObiekt& o, TObiekt&) { o.PorownajCechy({2.0}, {1}, rlRozmLiterWazny, 0); }},
    {"CompareFeaturesWrongCriterion",
     [](TObiekt& o, TObiekt&) { o.PorownajCechy({1}, {TVarRec::Pointer(nullptr)}, rlRozmLiterWazny, 0); }},
    {"CompareListedWrongIndex", [](TObiekt& o, TObiekt& inny) { o.PorownajWgPol(&inny, {2.0}, rlRozmLiterWazny, 0); }},
    {"CompareAllButWrongIndex",
     [](TObiekt& o, TObiekt& inny) { o.PorownajOproczPol(&inny, {2.0}, rlRozmLiterWazny, 0); }},
    {"FingerprintByPath", [](TObiekt& o, TObiekt&) { o.DajWyroznikPol({U("Nazwa")}); }},
};

std::string NazwaOperacji(const ::testing::TestParamInfo<OperacjaZBledem>& info)
{
    return info.param.nazwa;
}

class FailingOperations : public ::testing::TestWithParam<OperacjaZBledem> {};

TEST_P(FailingOperations, LeaveACountingRecordUnlocked)
{
    auto o = Nowy<TTestLiczonaBlokada>();
    auto inny = Nowy<TTestLiczonaBlokada>();
    o->SetNazwa(U("n"));
    o->SetIlosc(1);
    const int przed = o->LiczbaBlokad;
    // A higher lock count shows that the operation did lock the record; Zablokowany at 0 shows
    // that the lock was released even though it threw.
    EXPECT_ANY_THROW(GetParam().wykonaj(*o, *inny));
    EXPECT_GT(o->LiczbaBlokad, przed);
    EXPECT_EQ(o->Zablokowany, 0);
    EXPECT_EQ(inny->Zablokowany, 0);
}

TEST_P(FailingOperations, LeaveTheSectionFree)
{
    auto o = Nowy<TTestSekcja>();
    auto inny = Nowy<TTestSekcja>();
    o->SetNazwa(U("n"));
    o->SetIlosc(1);
    EXPECT_ANY_THROW(GetParam().wykonaj(*o, *inny));
    EXPECT_FALSE(o->Zajeta());
    EXPECT_FALSE(inny->Zajeta());
}

TEST_P(FailingOperations, LeaveTheParentsSectionFree)
{
    auto s = Nowy<TTestSekcja>();
    auto inny = Nowy<TTestSekcja>();
    TTestDziecko* d = s->Dziecko();
    d->SetNazwa(U("n"));
    d->SetIlosc(1);
    // The child locks its root's section, so a throwing operation must leave that section free.
    EXPECT_ANY_THROW(GetParam().wykonaj(*d, *inny->Dziecko()));
    EXPECT_FALSE(s->Zajeta());
}

INSTANTIATE_TEST_SUITE_P(ThreadSafeRecords, FailingOperations, ::testing::ValuesIn(OperacjeZBledem), NazwaOperacji);

} // namespace
