// The list base: capacity rules, positions, removal, transfers, field-level answers,
// locking, walks and enumerators.
#include "objectmodel/lists/list_base.h"

#include "objectmodel/core/library_exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/objectmodel/test_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A base list over positions it does not own; the fixture frees them.
class ListBase : public ::testing::Test {
protected:
    // Each test gets a fresh, empty list; the positions it holds are created by Nowa and owned by
    // the fixture, not by the list.
    void SetUp() override { FLista.reset(NewObject<TListaBazowa>()); }
    // The list is dropped before the positions are freed, so it never holds pointers to positions
    // that are already gone while it is being destroyed.
    void TearDown() override
    {
        FLista.reset();
        for (TTestPozycja* p : FPozycje)
            FreeObject(p);
    }
    // Appends positions named by the letters of p_Kody.
    void Wypelnij(const QString& p_Kody)
    {
        // Each letter becomes one position whose code is that letter, so "abc" appends three
        // positions coded a, b and c, in that order.
        for (QChar c : p_Kody)
            FLista->DodajObiekt(Nowa(QString(c)));
    }
    // Every position is recorded in FPozycje so that TearDown frees it, even if the test has since
    // removed it from the list without freeing it.
    TTestPozycja* Nowa(const QString& p_Kod)
    {
        FPozycje.push_back(NowaPozycja(p_Kod));
        return FPozycje.back();
    }
    // The Kod of every item, in order ("-" for nil).
    QString Kody() const
    {
        QString wynik;
        for (int32_t i = 0; i < FLista->IleObiektow(); ++i) {
            // Items may be nil, because tests store nullptr on purpose; they show as "-", so
            // "b-c-" reads as b, nil, c, nil.
            auto* p = static_cast<TTestPozycja*>(FLista->GetObiekty(i));
            wynik += p ? p->Kod() : QStringLiteral("-");
        }
        return wynik;
    }
    // Takes the object out of the fixture's care (the list frees it).
    void Oddaj(TObiektBazowy* p_Obiekt) { std::erase(FPozycje, p_Obiekt); }

    // The list under test, recreated in SetUp and released first in TearDown.
    WlasnyObiekt<TListaBazowa> FLista;
    // The positions that the fixture still has to free. Oddaj takes a position out when the list
    // is going to free it instead, so that nothing is freed twice.
    std::vector<TTestPozycja*> FPozycje;
};

}  // namespace

// Appends 200 nils and records the capacity each time it changes, which shows the growth steps of
// the list.
TEST_F(ListBase, CapacityGrowsByTheFixedSteps)
{
    std::vector<int32_t> pojemnosci;
    for (int i = 0; i < 200; ++i) {
        FLista->DodajObiekt(nullptr);
        if (pojemnosci.empty() || pojemnosci.back() != FLista->PojemnoscListy())
            pojemnosci.push_back(FLista->PojemnoscListy());
    }
    // Capacity grows by 4 up to 12, then by 16 up to 140, then by an eighth: 140+17=157,
    // 157+19=176, 176+22=198, 198+24=222. The last step is the first capacity above 200.
    EXPECT_EQ(pojemnosci, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 92, 108, 124, 140, 157, 176, 198, 222}));
    EXPECT_EQ(FLista->IleObiektow(), 200);
}

// Large capacities grow by n/8. MaxInt-5 is 2147483642, and adding 2147483642/8 = 268435455 gives
// 2415919097, which exceeds MaxInt. The error reports that unwrapped sum instead of a negative
// capacity.
TEST_F(ListBase, CapacityNearTheLimitRaisesInsteadOfWrapping)
{
    // 1847483647 + 230935455 = 2078419102, which still fits below MaxInt, so this call returns a
    // value instead of raising.
    EXPECT_EQ(TListaBazowa::NowaPojemnosc(MaxInt - 300000000), MaxInt - 300000000 + (MaxInt - 300000000) / 8);
    EXPECT_EQ(KomunikatBledu<EListError>([] { TListaBazowa::NowaPojemnosc(MaxInt - 5); }),
              QStringLiteral("List capacity out of bounds (2415919097)"));
}

// A capacity below the current count, or a negative one, raises EListError and leaves the items
// alone. A capacity equal to the count is accepted.
TEST_F(ListBase, CapacityBelowTheCountIsRefused)
{
    Wypelnij(QStringLiteral("abc"));
    EXPECT_EQ(KomunikatBledu<EListError>([&] { FLista->SetPojemnoscListy(2); }),
              QStringLiteral("List capacity out of bounds (2)"));
    EXPECT_EQ(KomunikatBledu<EListError>([&] { FLista->SetPojemnoscListy(-1); }),
              QStringLiteral("List capacity out of bounds (-1)"));
    FLista->SetPojemnoscListy(3);
    EXPECT_EQ(FLista->PojemnoscListy(), 3);
    EXPECT_EQ(Kody(), QStringLiteral("abc"));
}

// Each case gives a capacity, a count of nils, and the capacity expected after one removal from
// the front.
TEST_F(ListBase, ShrinkRuleAfterOneRemoval)
{
    struct Przypadek {
        int32_t pojemnosc, ile, poUsunieciu;
    };
    // With 60 nils in 100 places, one removal leaves 59 and the capacity drops to 66, which is 59
    // + 59/8. 79 of 100 keeps 100. One item left in 32 places keeps 32, but in 33 places the
    // capacity drops to 1.
    for (const Przypadek& p : {Przypadek{100, 60, 66}, Przypadek{100, 80, 100}, Przypadek{32, 2, 32},
                               Przypadek{33, 2, 1}}) {
        // ZerujDane empties the list and sets the capacity to 0, so each case starts from exactly
        // the capacity it sets next.
        FLista->ZerujDane();
        FLista->SetPojemnoscListy(p.pojemnosc);
        for (int32_t i = 0; i < p.ile; ++i)
            FLista->DodajObiekt(nullptr);
        // The items are nil, so there is nothing to free. The third argument false lets the shrink
        // rule run.
        FLista->UsunObiekt(0, false, false);
        EXPECT_EQ(FLista->PojemnoscListy(), p.poUsunieciu) << p.pojemnosc << "/" << p.ile;
        // A second removal with the third argument true must leave the capacity where the first
        // removal put it.
        FLista->UsunObiekt(0, false, true);
        EXPECT_EQ(FLista->PojemnoscListy(), p.poUsunieciu) << "kept";
    }
}

// Positions outside the list are clamped instead of refused. -5 inserts at the front and MaxInt
// appends, so "bc" becomes "abc", then "abcz", and m at 2 gives "abmcz".
TEST_F(ListBase, InsertionPositionsAreClamped)
{
    Wypelnij(QStringLiteral("bc"));
    FLista->DodajObiekt(Nowa(QStringLiteral("a")), -5);
    FLista->DodajObiekt(Nowa(QStringLiteral("z")), MaxInt);
    FLista->DodajObiekt(Nowa(QStringLiteral("m")), 2);
    EXPECT_EQ(Kody(), QStringLiteral("abmcz"));
    // Reading outside 0..count-1, on either side, gives nil instead of raising.
    EXPECT_EQ(FLista->GetObiekty(5), nullptr);
    EXPECT_EQ(FLista->GetObiekty(-1), nullptr);
}

// PrzeniesObiekt returns true only when an item actually moved. Moving to the same place, to a
// target past the last index, or from -1 changes nothing and returns false.
TEST_F(ListBase, MovingAnItem)
{
    struct Przypadek {
        int32_t z, na;
        bool wynik;
        const char* kody;
    };
    // Moving a from 0 to 3 in "abcd" gives "bcda"; moving d from 3 to 1 gives "adbc".
    for (const Przypadek& p : {Przypadek{2, 2, false, "abcd"}, Przypadek{0, 4, false, "abcd"},
                               Przypadek{0, 3, true, "bcda"}, Przypadek{3, 1, true, "adbc"},
                               Przypadek{-1, 0, false, "abcd"}}) {
        FLista->ZerujDane();
        Wypelnij(QStringLiteral("abcd"));
        EXPECT_EQ(FLista->PrzeniesObiekt(p.z, p.na), p.wynik) << p.z << "->" << p.na;
        EXPECT_EQ(Kody(), QString::fromLatin1(p.kody));
    }
}

TEST_F(ListBase, CallerPositionsOutsideTheListAreRefusedOrIgnored)
{
    Wypelnij(QStringLiteral("abc"));
    // Swapping and truncating check their positions and raise EListError with the bad number,
    // while UsunObiekt with a position past the end only returns nil.
    EXPECT_EQ(KomunikatBledu<EListError>([&] { FLista->ZamienObiekty(0, 3); }),
              QStringLiteral("List index out of bounds (3)"));
    EXPECT_EQ(KomunikatBledu<EListError>([&] { FLista->SkrocListe(-1); }),
              QStringLiteral("List index out of bounds (-1)"));
    // After the swap of 0 and 2, index 1 is still b, which is why FPozycje[1] is the item moved
    // below.
    FLista->ZamienObiekty(0, 2);
    EXPECT_EQ(Kody(), QStringLiteral("cba"));
    EXPECT_EQ(FLista->UsunObiekt(3), nullptr);
    EXPECT_EQ(FLista->IleObiektow(), 3);

    // A number outside the source moves nothing.
    WlasnyObiekt<TListaBazowa> inna(NewObject<TListaBazowa>());
    // Source positions 3 and -1 are outside "cba", so nothing reaches the other list.
    EXPECT_EQ(inna->PrzeniesZListy(FLista.get(), 3), nullptr);
    EXPECT_EQ(inna->PrzeniesZListy(FLista.get(), -1), nullptr);
    EXPECT_TRUE(inna->ListaPusta());
    // PrzeniesZListy moves b from position 1 of the source to position 0 of this list and returns
    // it, leaving "ca" behind.
    EXPECT_EQ(inna->PrzeniesZListy(FLista.get(), 1, 0), FPozycje[1]);
    EXPECT_EQ(Kody(), QStringLiteral("ca"));
}

TEST_F(ListBase, RemovalByPositionIdentityAndNil)
{
    Wypelnij(QStringLiteral("abc"));
    TTestPozycja* b = FPozycje[1];
    // b now sits at 1 and 3. ZnajdzObiekt reports 3, so the search finds the later copy first.
    FLista->DodajObiekt(b);
    EXPECT_EQ(FLista->ZnajdzObiekt(b), 3);
    // The later copy is the one removed: taking index 3 gives "abc", while taking index 1 would
    // have given "acb".
    EXPECT_EQ(FLista->UsunTenObiekt(b, false), b);
    EXPECT_EQ(Kody(), QStringLiteral("abc"));
    EXPECT_EQ(FLista->UsunTenObiekt(nullptr, false), nullptr);

    // Freeing: the object goes and nil is given.
    Oddaj(FPozycje[0]);
    ZwolnionePozycje.clear();
    // With freeing, UsunObiekt returns nil instead of the freed object, and ZwolnionePozycje
    // records the code of what was freed.
    EXPECT_EQ(FLista->UsunObiekt(0, true), nullptr);
    EXPECT_EQ(ZwolnionePozycje, std::vector<QString>{QStringLiteral("a")});

    // Inserting nil at 1 and appending another nil turns "bc" into "b-c-".
    FLista->DodajObiekt(nullptr, 1);
    FLista->DodajObiekt(nullptr);
    EXPECT_EQ(Kody(), QStringLiteral("b-c-"));
    FLista->UsunObiektyNil(false);
    EXPECT_EQ(Kody(), QStringLiteral("bc"));
    // Removing the two nils also brings the capacity down to the remaining count of 2.
    EXPECT_EQ(FLista->PojemnoscListy(), 2);
}

TEST_F(ListBase, RemovalByPredicateFreesFromTheTopAndCompactsOnce)
{
    Wypelnij(QStringLiteral("abcdef"));
    // The list is a b - c d e f at indices 0..6. The predicate keeps index 2, so that nil is not
    // removed just for being nil.
    FLista->DodajObiekt(nullptr, 2);  // a nil stored by the caller stays
    // Iterates over a copy because Oddaj erases from FPozycje during the loop. Every position
    // except a and d is handed to the list, which frees what it removes.
    for (TTestPozycja* p : std::vector<TTestPozycja*>(FPozycje))
        if (p->Kod() != QLatin1String("a") && p->Kod() != QLatin1String("d"))
            Oddaj(p);
    ZwolnionePozycje.clear();
    std::vector<int32_t> pytane;
    // Returns true when anything was removed.
    EXPECT_TRUE(FLista->UsunObiektyWgFun([&](int32_t i) {
        pytane.push_back(i);
        return i != 0 && i != 2 && i != 4;
    }));
    // The predicate is asked from the last index down to 0. It asks to remove 6, 5, 3 and 1, which
    // frees f, e, c and b in that order.
    EXPECT_EQ(pytane, (std::vector<int32_t>{6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(ZwolnionePozycje,
              (std::vector<QString>{QStringLiteral("f"), QStringLiteral("e"), QStringLiteral("c"),
                                    QStringLiteral("b")}));
    EXPECT_EQ(Kody(), QStringLiteral("a-d"));
    // Compacting leaves a, nil, d, and the capacity drops once to that count of 3.
    EXPECT_EQ(FLista->PojemnoscListy(), 3);
    // When nothing is removed, the call returns false.
    EXPECT_FALSE(FLista->UsunObiektyWgFun([](int32_t) { return false; }));
}

TEST_F(ListBase, RemovalByPredicateStoppedByAnExceptionKeepsWhatWentAndTheCapacity)
{
    Wypelnij(QStringLiteral("abcd"));
    // d is handed over because index 3 is asked first and removed (and freed) before the predicate
    // throws at index 2.
    Oddaj(FPozycje[3]);
    EXPECT_THROW(FLista->UsunObiektyWgFun([](int32_t i) {
        if (i == 2)
            throw QVException(QStringLiteral("stop"));
        return true;
    }),
                 QVException);
    // The exception propagates. What was removed before it stays removed, and the capacity is not
    // cut back.
    EXPECT_EQ(Kody(), QStringLiteral("abc"));
    EXPECT_EQ(FLista->PojemnoscListy(), 4);
}

// Truncating to 7 items when there are 5 changes nothing. With true, cutting to 2 keeps the
// capacity of 8 that five appends grew to, while the call without the flag cuts the capacity down
// to the count of 1.
TEST_F(ListBase, TruncationAndClearing)
{
    Wypelnij(QStringLiteral("abcde"));
    FLista->SkrocListe(7, true);
    EXPECT_EQ(FLista->IleObiektow(), 5);
    FLista->SkrocListe(2, true);
    EXPECT_EQ(Kody(), QStringLiteral("ab"));
    EXPECT_EQ(FLista->PojemnoscListy(), 8);
    FLista->SkrocListe(1);
    EXPECT_EQ(FLista->PojemnoscListy(), 1);
    FLista->ZerujDane();
    EXPECT_EQ(FLista->PojemnoscListy(), 0);
    EXPECT_TRUE(FLista->ListaPusta());
}

TEST_F(ListBase, TransfersIntoItselfChangeNothing)
{
    Wypelnij(QStringLiteral("ab"));
    // A list given itself as the source refuses appending, moving, and moving by features, and
    // returns false.
    EXPECT_FALSE(FLista->DopiszDane(FLista.get()));
    EXPECT_FALSE(FLista->PrzeniesDane(FLista.get()));
    EXPECT_FALSE(FLista->PrzeniesObiektyOCechach(FLista.get(), {0}, {QStringLiteral("a")}, rlRozmLiterWazny));
    EXPECT_EQ(Kody(), QStringLiteral("ab"));
    // The bound of the walk is taken once: appending its own matches ends.
    EXPECT_TRUE(FLista->DopiszObiektyOCechach(FLista.get(), {0}, {QStringLiteral("a")}, rlRozmLiterWazny));
    EXPECT_EQ(Kody(), QStringLiteral("aba"));
}

TEST_F(ListBase, AppendingReservesOnceAndTransfersByFeatures)
{
    WlasnyObiekt<TListaBazowa> zrodlo(NewObject<TListaBazowa>());
    for (const char* k : {"x", "y", "x"})
        zrodlo->DodajObiekt(Nowa(QString::fromLatin1(k)));
    Wypelnij(QStringLiteral("a"));
    // A nil source appends nothing and returns false.
    EXPECT_FALSE(FLista->DopiszDane(nullptr));
    EXPECT_TRUE(FLista->DopiszDane(zrodlo.get()));
    // The capacity ends exactly at the four items.
    EXPECT_EQ(FLista->PojemnoscListy(), 4);
    EXPECT_EQ(Kody(), QStringLiteral("axyx"));

    FLista->ZerujDane();
    // DopiszObiektyOprocz appends only the items whose field 0 is not "x", which leaves y.
    EXPECT_TRUE(FLista->DopiszObiektyOprocz(zrodlo.get(), {0}, {QStringLiteral("x")}, rlRozmLiterWazny));
    EXPECT_EQ(Kody(), QStringLiteral("y"));
    // KopiujObiektyOCechach replaces the contents, not appends, so y is gone. With the
    // case-insensitive rule, "X" matches both x items.
    EXPECT_TRUE(FLista->KopiujObiektyOCechach(zrodlo.get(), {0}, {QStringLiteral("X")}, rlRozmLiterNiewazny));
    EXPECT_EQ(Kody(), QStringLiteral("xx"));

    FLista->ZerujDane();
    // Moving by features takes both x items out of the source, leaving y alone in it, with the
    // source's capacity cut to that 1.
    EXPECT_TRUE(FLista->PrzeniesObiektyOCechach(zrodlo.get(), {0}, {QStringLiteral("x")}, rlRozmLiterWazny));
    EXPECT_EQ(Kody(), QStringLiteral("xx"));
    EXPECT_EQ(zrodlo->IleObiektow(), 1);
    EXPECT_EQ(zrodlo->PojemnoscListy(), 1);
    // A nil source returns false.
    EXPECT_FALSE(FLista->PrzeniesObiektyOprocz(nullptr, {0}, {QStringLiteral("x")}, rlRozmLiterWazny));
}

TEST_F(ListBase, TheBaseListCannotAdoptABlock)
{
    WlasnyObiekt<TListaBazowa> pusta(NewObject<TListaBazowa>());
    // Adopting from an empty list returns false before reaching the step the base list lacks; a
    // non-empty source raises EAbstractError.
    EXPECT_FALSE(FLista->PrzeniesDane(pusta.get()));
    pusta->DodajObiekt(Nowa(QStringLiteral("a")));
    EXPECT_THROW(FLista->PrzeniesDane(pusta.get()), EAbstractError);
}

TEST_F(ListBase, StepsWithoutABodyRaise)
{
    TMemoryStream strumien;
    // These calls raise instead of doing nothing. The alignment call raises QVException with a
    // message naming the class.
    EXPECT_THROW(FLista->ZapiszWStrumieniu(&strumien, nullptr), EAbstractError);
    WlasnyObiekt<TListaBazowa> inna(NewObject<TListaBazowa>());
    EXPECT_THROW(FLista->KopiujDane(inna.get(), nullptr), EAbstractError);
    EXPECT_THROW(FLista->UsunDuplikaty({}, rlRozmLiterWazny), EAbstractError);
    EXPECT_THROW(FLista->UsunObiekty({}, {}, rlRozmLiterWazny), EAbstractError);
    EXPECT_EQ(KomunikatBledu<QVException>([&] { FLista->WyrownajDoListy(FLista.get()); }),
              QStringLiteral("Brak wyrównania do listy w TListaBazowa"));
}

TEST_F(ListBase, FieldLevelAnswers)
{
    // With index -1 the question is about the list as a whole: empty gives false, any items give
    // true. A number n asks about item n, so an item with a cleared code, or a position past the
    // end, gives false.
    EXPECT_FALSE(FLista->PoleMaWartosc(-1));
    Wypelnij(QStringLiteral("ab"));
    FPozycje[1]->SetKod(QString());
    EXPECT_TRUE(FLista->PoleMaWartosc(-1));
    EXPECT_TRUE(FLista->PoleMaWartosc(0));
    EXPECT_FALSE(FLista->PoleMaWartosc(1));
    EXPECT_FALSE(FLista->PoleMaWartosc(2));
    // Setting the whole list to "has a value" changes nothing.
    FLista->UstawMaWartoscPola(-1, true);
    EXPECT_EQ(FLista->IleObiektow(), 2);
    // Item 0 is handed over because marking it as having no value removes it through the list,
    // which frees it.
    Oddaj(FPozycje[0]);
    FLista->UstawMaWartoscPola(0, false);
    EXPECT_EQ(FLista->IleObiektow(), 1);
    // Marking the whole list as having no value empties it.
    FLista->UstawMaWartoscPola(-1, false);
    EXPECT_TRUE(FLista->ListaPusta());
}

TEST_F(ListBase, FieldWiseComparisonOfLists)
{
    // Builds a list of positions all coded "k" that differ only in Ilosc. The positions are
    // registered in FPozycje so the fixture frees them.
    auto lista = [&](std::initializer_list<int32_t> ilosci) {
        auto* l = NewObject<TListaBazowa>();
        for (int32_t i : ilosci) {
            FPozycje.push_back(NowaPozycja(QStringLiteral("k"), i));
            l->DodajObiekt(FPozycje.back());
        }
        return WlasnyObiekt<TListaBazowa>(l);
    };
    auto trzy = lista({1, 2, 3});
    TPorownywaczDanych porownywacz(nullptr, nullptr, rpWszystkiePola, rlRozmLiterWazny, 4096, tprRefJakoWskazn);
    // Only field pIlosc is compared, item by item.
    const TVarRecArray pola{int32_t(TTestPozycja::pIlosc)};
    // When the shorter list is a prefix, the longer one is greater: {1,2,3} against {1,2} gives 1,
    // and against {1,2,3,4} gives -1.
    EXPECT_EQ(trzy->WykonajPorownWgPol(lista({1, 2}).get(), pola, &porownywacz), 1);
    EXPECT_EQ(trzy->WykonajPorownWgPol(lista({1, 2, 3, 4}).get(), pola, &porownywacz), -1);
    // The second items decide: 2 < 5 gives -1, even though the third items would favour the left
    // list.
    EXPECT_EQ(trzy->WykonajPorownWgPol(lista({1, 5, 0}).get(), pola, &porownywacz), -1);
    // Every field except Ilosc is compared; all codes are "k", so the lists are equal. Two empty
    // lists are also equal.
    EXPECT_EQ(trzy->WykonajPorownOproczPol(lista({1, 5, 0}).get(), pola, &porownywacz), 0);
    EXPECT_EQ(lista({})->WykonajPorownWgPol(lista({}).get(), pola, &porownywacz), 0);
}

TEST_F(ListBase, EnumeratorsForwardAndBackward)
{
    Wypelnij(QStringLiteral("abcd"));
    QString przod;
    // The list supports range-for, going from the first item to the last.
    for (TObiektBazowy* o : *FLista)
        przod += static_cast<TTestPozycja*>(o)->Kod();
    EXPECT_EQ(przod, QStringLiteral("abcd"));

    // Removing the current item inside a backward walk visits every item once.
    QString tyl;
    // The backward walk may remove the current item: each item is visited once, from d to a, and
    // the list ends up empty.
    for (TObiektBazowy* o : FLista->ListaOdKonca()) {
        tyl += static_cast<TTestPozycja*>(o)->Kod();
        FLista->UsunTenObiekt(o, false);
    }
    EXPECT_EQ(tyl, QStringLiteral("dcba"));
    EXPECT_TRUE(FLista->ListaPusta());

    auto e = FLista->GetEnumerator();
    // An enumerator on an empty list has no first item.
    EXPECT_FALSE(e->MoveNext());
}

TEST_F(ListBase, DescriptionsAndMask)
{
    for (int i = 0; i < 12; ++i)
        FLista->DodajObiekt(nullptr);
    // The description counts every item, nils included. The mask "*" gives the bare count, and any
    // other mask shown falls back to the description.
    EXPECT_EQ(FLista->OpisTekstowy(), QStringLiteral("12 elem."));
    EXPECT_EQ(FLista->WartWgMaski(QStringLiteral("*"), nullptr), QStringLiteral("12"));
    EXPECT_EQ(FLista->WartWgMaski(QStringLiteral("x"), nullptr), QStringLiteral("12 elem."));
}

TEST_F(ListBase, LocksThroughItsParent)
{
    // A list created with a parent passes the lock to that parent: the counter is 1 inside the
    // scope and back to 0 after it.
    WlasnyObiekt<TTestLiczonaBlokada> rodzic(NewObject<TTestLiczonaBlokada>());
    WlasnyObiekt<TListaBazowa> lista(NewObject<TListaBazowa>(rodzic.get()));
    {
        TBlokadaObiektu blokada(lista.get());
        EXPECT_EQ(rodzic->Zablokowany, 1);
    }
    EXPECT_EQ(rodzic->Zablokowany, 0);
    // A list without a parent can be locked without raising.
    TBlokadaObiektu bezRodzica(FLista.get());
}

TEST_F(ListBase, VisitorWalksTheListThenItsItems)
{
    Wypelnij(QStringLiteral("abc"));
    // a is appended again, so the list is a b c a.
    FLista->DodajObiekt(FPozycje[0]);
    QStringList odwiedzone;
    // Records each visited object, by its code or by its class name, and asks to stop when it
    // reaches the position coded b.
    auto zapisz = [&](TObiektBazowy* o) {
        auto* p = dynamic_cast<TTestPozycja*>(o);
        odwiedzone << (p ? p->Kod() : o->ClassName());
        return !p || p->Kod() != QLatin1String("b");
    };
    // The walk visits the list itself first, then its items. It stops at b and returns false.
    EXPECT_FALSE(FLista->Wykonaj(zapisz, nullptr, false));
    EXPECT_EQ(odwiedzone, QStringList({QStringLiteral("TListaBazowa"), QStringLiteral("a"), QStringLiteral("b")}));
    odwiedzone.clear();
    FPozycje[1]->SetKod(QStringLiteral("x"));
    // With the class filter and true, the list itself is not visited, and the repeated a at the
    // end is not visited a second time. No callback refused, so the walk returns true.
    EXPECT_TRUE(FLista->Wykonaj(zapisz, TTestPozycja::Class(), true));
    EXPECT_EQ(odwiedzone, QStringList({QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("c")}));
}
