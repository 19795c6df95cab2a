// List searches, binary searches, sorting and the "if absent" transfers.
#include "objectmodel/lists/list_base.h"

#include "objectmodel/core/library_exceptions.h"
#include "tests/objectmodel/test_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// FLista is a plain TListaBazowa with no item class. Every item created goes into FPozycje, which
// keeps growing across a test's rounds; TearDown releases the list first and then frees each item
// with FreeObject.
class ListSearch : public ::testing::Test {
protected:
    void SetUp() override { FLista.reset(NewObject<TListaBazowa>()); }
    void TearDown() override
    {
        FLista.reset();
        for (TTestPozycja* p : FPozycje)
            FreeObject(p);
    }
    // Adds to p_Lista when one is given, otherwise to FLista, and returns the new item.
    TTestPozycja* Dodaj(const QString& p_Kod, int32_t p_Ilosc, TListaBazowa* p_Lista = nullptr)
    {
        FPozycje.push_back(NowaPozycja(p_Kod, p_Ilosc));
        (p_Lista ? p_Lista : FLista.get())->DodajObiekt(FPozycje.back());
        return FPozycje.back();
    }
    // Clears FLista and refills it, one item with Kod "k" per value.
    void Ilosci(std::initializer_list<int32_t> p_Ilosci)
    {
        FLista->ZerujDane();
        for (int32_t i : p_Ilosci)
            Dodaj(QStringLiteral("k"), i);
    }
    // Joins the Kod of every entry, writing "-" for a nil entry.
    QString Kody() const
    {
        QString wynik;
        for (TObiektBazowy* o : *FLista)
            wynik += o ? static_cast<TTestPozycja*>(o)->Kod() : QStringLiteral("-");
        return wynik;
    }

    WlasnyObiekt<TListaBazowa> FLista;
    std::vector<TTestPozycja*> FPozycje;
};

// The key list used by most searches and sorts: field 2, Ilosc, given by number.
const TVarRecArray PoleIlosc{int32_t(TTestPozycja::pIlosc)};

}  // namespace

TEST_F(ListSearch, LinearSearchesInBothDirections)
{
    // Entries: a(0), b(1), c(2), then a nil entry at index 3.
    for (const char* k : {"a", "b", "c"})
        Dodaj(QString::fromLatin1(k), 0);
    FLista->DodajObiekt(nullptr);  // a nil entry never matches
    struct Przypadek {
        const char* kod;
        TRodzajWyszukiwania jak;
        int32_t start;
        bool jest;
        int32_t gdzie;
    };
    // A miss from the end gives -1, and a miss from the start gives the count (4). A start past
    // the end (5) gives back that start. A start of -3 is clamped to 0. Searching from the end
    // from index 1 cannot reach c at 2, but a start of 9 is clamped and finds it.
    for (const Przypadek& p : {Przypadek{"a", rwOdKonca, MaxInt, true, 0}, Przypadek{"x", rwOdKonca, MaxInt, false, -1},
                               Przypadek{"x", rwOdPoczatku, MaxInt, false, 4}, Przypadek{"c", rwOdPoczatku, 5, false, 5},
                               Przypadek{"a", rwOdPoczatku, -3, true, 0}, Przypadek{"c", rwOdKonca, 1, false, -1},
                               Przypadek{"c", rwOdKonca, 9, true, 2}, Przypadek{"b", rwOdPoczatku, 1, true, 1}}) {
        // Starting at 77 makes each case prove that gdzie was written.
        int32_t gdzie = 77;
        EXPECT_EQ(FLista->JestObiekt({int32_t(TTestPozycja::pKod)}, {QString::fromLatin1(p.kod)}, gdzie,
                                     rlRozmLiterWazny, p.jak, p.start),
                  p.jest)
            << p.kod << " " << p.start;
        EXPECT_EQ(gdzie, p.gdzie) << p.kod << " " << p.start;
    }
    int32_t gdzie = 0;
    EXPECT_TRUE(FLista->JestInnyObiekt({QStringLiteral("Kod")}, {QStringLiteral("c")}, gdzie));
    EXPECT_EQ(gdzie, 1);
    // The function form can take the index or the object. The nil entry is not passed as a match
    // even to a predicate that accepts nullptr.
    EXPECT_TRUE(FLista->JestObiektWgFun([](int32_t i) { return i == 3; }, gdzie, rwOdPoczatku));
    EXPECT_EQ(gdzie, 3);
    EXPECT_FALSE(FLista->JestObiektWgFun([](TObiektBazowy* o) { return o == nullptr; }, gdzie));
    EXPECT_TRUE(FLista->JestTakiObiekt(FPozycje[1], gdzie));
    EXPECT_EQ(gdzie, 1);
    // All three items share an unset Ilosc, and the expected match is index 2.
    EXPECT_TRUE(FLista->JestObiektTakiJak(FPozycje[2], {QStringLiteral("Ilosc")}, gdzie));
    EXPECT_EQ(gdzie, 2);
}

TEST_F(ListSearch, BinarySearchGivesTheInsertionPoint)
{
    struct Przypadek {
        std::vector<int32_t> lista;
        TRodzajSortowania kierunek;
        int32_t szukana;
        bool jest;
        int32_t gdzie;
    };
    // A hit gives the first of a run of equal keys (20 → 1). A miss gives the insertion point: 25
    // → 3, and 0 for an empty list. Descending lists mirror this, so 25 in 30,20,20,10 gives 1.
    const std::vector<Przypadek> przypadki{
        {{10, 20, 20, 30}, rsRosnaco, 20, true, 1},  {{10, 20, 20, 30}, rsRosnaco, 25, false, 3},
        {{10, 20, 20, 30}, rsRosnaco, 5, false, 0},  {{10, 20, 20, 30}, rsRosnaco, 35, false, 4},
        {{10}, rsRosnaco, 15, false, 1},             {{10}, rsRosnaco, 5, false, 0},
        {{10}, rsRosnaco, 10, true, 0},              {{}, rsRosnaco, 10, false, 0},
        {{30, 20, 20, 10}, rsMalejaco, 20, true, 1}, {{30, 20, 20, 10}, rsMalejaco, 25, false, 1},
        {{30, 20, 20, 10}, rsMalejaco, 5, false, 4}, {{30, 20, 20, 10}, rsMalejaco, 35, false, 0},
        {{10}, rsMalejaco, 5, false, 1},
    };
    for (const Przypadek& p : przypadki) {
        FLista->ZerujDane();
        for (int32_t i : p.lista)
            Dodaj(QStringLiteral("k"), i);
        int32_t gdzie = -9;
        EXPECT_EQ(FLista->WyszukajWgPol(PoleIlosc, {p.szukana}, gdzie, rlRozmLiterWazny, p.kierunek), p.jest)
            << p.szukana;
        EXPECT_EQ(gdzie, p.gdzie) << p.szukana;

        // The object form and the function form agree in ascending order.
        WlasnyObiekt<TTestPozycja> wzor(NowaPozycja(QStringLiteral("k"), p.szukana));
        int32_t gdzieObiektu = -9;
        EXPECT_EQ(FLista->WyszukajWgPol(wzor.get(), PoleIlosc, gdzieObiektu, p.kierunek), p.jest);
        EXPECT_EQ(gdzieObiektu, p.gdzie);
        if (p.kierunek == rsRosnaco && p.lista.size() != 1) {
            auto fun = [](TObiektBazowy* a, TObiektBazowy* b) {
                const int32_t x = static_cast<TTestPozycja*>(a)->Ilosc();
                const int32_t y = static_cast<TTestPozycja*>(b)->Ilosc();
                // Returns -1, 0 or 1 as int16_t, the form PosortujWgFun and WyszukajWgFun take.
                return int16_t(x < y ? -1 : x > y);
            };
            int32_t gdzieFun = -9;
            EXPECT_EQ(FLista->WyszukajWgFun(wzor.get(), fun, gdzieFun), p.jest);
            EXPECT_EQ(gdzieFun, p.gdzie);
        }
    }
}

TEST_F(ListSearch, RangeOfEqualItems)
{
    struct Przypadek {
        std::vector<int32_t> lista;
        bool jest;
        int32_t pocz, kon;
    };
    // Gives the first and last index of the equal run. When nothing matches, both equal the
    // insertion point, 1 for {10, 30}.
    for (const Przypadek& p : {Przypadek{{10, 20, 20, 30}, true, 1, 2}, Przypadek{{20, 20, 20}, true, 0, 2},
                               Przypadek{{10, 30}, false, 1, 1}}) {
        FLista->ZerujDane();
        for (int32_t i : p.lista)
            Dodaj(QStringLiteral("k"), i);
        int32_t pocz = -1;
        int32_t kon = -1;
        EXPECT_EQ(FLista->WyszukajZakres(PoleIlosc, {20}, pocz, kon), p.jest);
        EXPECT_EQ(pocz, p.pocz);
        EXPECT_EQ(kon, p.kon);
    }
}

TEST_F(ListSearch, SortDirectionsPerField)
{
    struct Przypadek {
        TSortowania kierunki;
        const char* kody;
    };
    // (Kod, Ilosc): a1 a2 b1 b2 added in a shuffled order.
    for (const Przypadek& p : {Przypadek{{rsRosnaco}, "a1a2b1b2"}, Przypadek{{rsMalejaco, rsRosnaco}, "b1b2a1a2"},
                               Przypadek{{rsMalejaco}, "b2b1a2a1"}, Przypadek{{}, "a1a2b1b2"}}) {
        FLista->ZerujDane();
        // The Kod passed ("b1") is only a label and is replaced by "b", so each item prints as Kod
        // + Ilosc.
        Dodaj(QStringLiteral("b1"), 1)->SetKod(QStringLiteral("b"));
        Dodaj(QStringLiteral("a2"), 2)->SetKod(QStringLiteral("a"));
        Dodaj(QStringLiteral("b2"), 2)->SetKod(QStringLiteral("b"));
        Dodaj(QStringLiteral("a1"), 1)->SetKod(QStringLiteral("a"));
        EXPECT_TRUE(FLista->PosortujWgPol({QStringLiteral("Kod"), int32_t(TTestPozycja::pIlosc)}, p.kierunki,
                                          rlRozmLiterWazny));
        QString wynik;
        for (TObiektBazowy* o : *FLista) {
            auto* poz = static_cast<TTestPozycja*>(o);
            wynik += poz->Kod() + QString::number(poz->Ilosc());
        }
        EXPECT_EQ(wynik, QString::fromLatin1(p.kody));
        EXPECT_TRUE(FLista->ListaMaPosortowanie({QStringLiteral("Kod"), int32_t(TTestPozycja::pIlosc)}, p.kierunki));
    }
    // After the last sort, the Ilosc order is 1, 2, 1, 2, so the list is not sorted by Ilosc
    // alone.
    EXPECT_FALSE(FLista->ListaMaPosortowanie(PoleIlosc, {rsRosnaco}));
    // A double key raises QVException, because keys must be field numbers or names.
    EXPECT_EQ(KomunikatBledu<QVException>([&] { FLista->PosortujWgPol({2.5}); }),
              QStringLiteral("PWP: Błędny typ indeksu"));
}

TEST_F(ListSearch, SortAnswersWhetherAnythingMoved)
{
    // {1, 2, 3} moves nothing, but {7, 7} reports true: as in the reference quicksort below, items
    // equal to the pivot stop both scans and trade places.
    Ilosci({1, 2, 3});
    EXPECT_FALSE(FLista->PosortujWgPol(PoleIlosc));
    Ilosci({7, 7});
    EXPECT_TRUE(FLista->PosortujWgPol(PoleIlosc));
    Ilosci({7});
    EXPECT_FALSE(FLista->PosortujWgPol(PoleIlosc));
    // An integer 0 and an absent field are equal; absent sorts before a non-zero one.
    struct Przypadek {
        // Absent items are added with Ilosc 0, which Dodaj never writes.
        int32_t a, b;  // -1: absent
        bool wPorzadku;
    };
    // 0 and absent count as equal in either order, and 5 before absent is out of order.
    for (const Przypadek& p : {Przypadek{0, -1, true}, Przypadek{-1, 0, true}, Przypadek{5, -1, false},
                               Przypadek{-1, 5, true}}) {
        FLista->ZerujDane();
        for (int32_t v : {p.a, p.b})
            if (v < 0)
                Dodaj(QStringLiteral("n"), 0);
            else
                Dodaj(QStringLiteral("v"), 0)->SetIlosc(v);
        EXPECT_EQ(FLista->ListaMaPosortowanie(PoleIlosc, {rsRosnaco}), p.wPorzadku) << p.a << " " << p.b;
    }
}

namespace {

// The recursive quicksort as first written, for comparing orders and comparisons.
void WzorcowySort(std::vector<int>& v, int lo, int hi, const std::function<int(int, int)>& cmp)
{
    // Hoare-style partition around the middle value, which is copied. It recurses on the left part
    // and loops on the right part. Items equal to the pivot stop both scans and are swapped, which
    // fixes where equal keys end up.
    int i = lo;
    do {
        i = lo;
        int j = hi;
        const int os = v[size_t((lo + hi) / 2)];
        do {
            while (cmp(v[size_t(i)], os) < 0)
                ++i;
            while (cmp(v[size_t(j)], os) > 0)
                --j;
            if (i <= j) {
                std::swap(v[size_t(i)], v[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j)
            WzorcowySort(v, lo, j, cmp);
        lo = i;
    } while (i < hi);
}

}  // namespace

TEST_F(ListSearch, SortKeepsTheClassicOrderOfEqualItemsAndItsComparisons)
{
    // A fixed seed keeps the rounds repeatable. n runs from 2 to 301, and keys from 0 to 6, so
    // there are many ties.
    std::mt19937 los(12345);
    for (int runda = 0; runda < 20; ++runda) {
        const int n = 2 + int(los() % 300);
        std::vector<int> tagi(static_cast<size_t>(n));
        FLista->ZerujDane();
        for (int i = 0; i < n; ++i) {
            // Kod holds the item's starting index, so the sorted list can be read back as a
            // permutation and compared with tagi.
            tagi[size_t(i)] = i;
            Dodaj(QString::number(i), int32_t(los() % 7));
        }
        std::vector<int32_t> klucze;
        for (TTestPozycja* p : FPozycje)
            klucze.push_back(p->Ilosc());
        // FPozycje is not cleared between rounds, so this round's n items are the last n entries.
        const size_t baza = FPozycje.size() - size_t(n);
        long porownaniaWzoru = 0;
        WzorcowySort(tagi, 0, n - 1, [&](int a, int b) {
            ++porownaniaWzoru;
            const int32_t x = klucze[baza + size_t(a)];
            const int32_t y = klucze[baza + size_t(b)];
            return x < y ? -1 : x > y;
        });
        long porownania = 0;
        // Equal output order and an equal comparison count show that the list sort runs the same
        // steps as the reference.
        FLista->PosortujWgFun([&](TObiektBazowy* a, TObiektBazowy* b) {
            ++porownania;
            const int32_t x = static_cast<TTestPozycja*>(a)->Ilosc();
            const int32_t y = static_cast<TTestPozycja*>(b)->Ilosc();
            return int16_t(x < y ? -1 : x > y);
        });
        std::vector<int> wynik;
        for (TObiektBazowy* o : *FLista)
            wynik.push_back(static_cast<TTestPozycja*>(o)->Kod().toInt());
        ASSERT_EQ(wynik, tagi) << "round " << runda;
        EXPECT_EQ(porownania, porownaniaWzoru);
    }
}

TEST_F(ListSearch, InconsistentComparisonsStayInsideTheList)
{
    for (int i = 0; i < 500; ++i)
        Dodaj(QString::number(i), i % 13);
    FLista->DodajObiekt(nullptr, 7);
    std::mt19937 los(7);
    // The comparators always answer less, always answer greater, or answer at random. The only
    // check is that no entry is lost or duplicated.
    for (const TFunPorownania& fun : std::vector<TFunPorownania>{
             [](TObiektBazowy*, TObiektBazowy*) { return int16_t(-1); },
             [](TObiektBazowy*, TObiektBazowy*) { return int16_t(1); },
             [&](TObiektBazowy*, TObiektBazowy*) { return int16_t(int(los() % 3) - 1); }}) {
        FLista->PosortujWgFun(fun);
        EXPECT_EQ(FLista->IleObiektow(), 501);
    }
    // NaN in the sorted field.
    for (int i = 0; i < 50; ++i)
        FPozycje[size_t(i)]->SetCena(i % 3 == 0 ? std::nan("") : double(i));
    FLista->PosortujWgPol({int32_t(TTestPozycja::pCena)});
    EXPECT_EQ(FLista->IleObiektow(), 501);
}

TEST_F(ListSearch, LongSortedAndReversedListsSortWithoutDeepRecursion)
{
    // Keys start in descending order, 20000 down to 1. Both sorts move items, so both return true,
    // and afterwards the first item holds 20000.
    for (int i = 0; i < 20000; ++i)
        Dodaj(QStringLiteral("k"), 20000 - i);
    EXPECT_TRUE(FLista->PosortujWgPol(PoleIlosc));
    EXPECT_TRUE(FLista->ListaMaPosortowanie(PoleIlosc, {}));
    EXPECT_TRUE(FLista->PosortujWgPol(PoleIlosc, rsMalejaco));
    EXPECT_EQ(static_cast<TTestPozycja*>(FLista->GetObiekty(0))->Ilosc(), 20000);
}

TEST_F(ListSearch, AppendingWhenAbsent)
{
    WlasnyObiekt<TListaBazowa> zrodlo(NewObject<TListaBazowa>());
    TTestPozycja* a1 = Dodaj(QStringLiteral("a"), 1, zrodlo.get());
    Dodaj(QStringLiteral("a"), 1, zrodlo.get());
    TTestPozycja* b = Dodaj(QStringLiteral("b"), 2, zrodlo.get());
    // With an empty key list the two "a" items count as the same, so only a1 and b are added.
    EXPECT_TRUE(FLista->DopiszObiektyGdyBrak(zrodlo.get(), {}));
    EXPECT_EQ(FLista->IleObiektow(), 2);
    EXPECT_EQ(FLista->GetObiekty(0), a1);
    EXPECT_EQ(FLista->GetObiekty(1), b);
    // By Kod, nothing new is found, so the call returns false. A null source also gives false.
    EXPECT_FALSE(FLista->DopiszObiektyGdyBrak(zrodlo.get(), {QStringLiteral("Kod")}));
    EXPECT_FALSE(FLista->DopiszObiektyGdyBrak(nullptr, {}));

    TTestPozycja* c = NowaPozycja(QStringLiteral("c"), 2);
    FPozycje.push_back(c);
    // c has the same Ilosc as b, so b is returned. By Kod, c is new, so c is appended and
    // returned.
    EXPECT_EQ(FLista->DopiszObiektGdyBrak(c, PoleIlosc), b);
    EXPECT_EQ(FLista->DopiszObiektGdyBrak(c, {QStringLiteral("Kod")}), c);
    EXPECT_EQ(FLista->UsunTakiObiekt(a1, false), a1);
    EXPECT_EQ(Kody(), QStringLiteral("bc"));
}

TEST_F(ListSearch, MovingWhenAbsent)
{
    WlasnyObiekt<TListaBazowa> zrodlo(NewObject<TListaBazowa>());
    Dodaj(QStringLiteral("a"), 1);
    Dodaj(QStringLiteral("a"), 1, zrodlo.get());
    Dodaj(QStringLiteral("b"), 2, zrodlo.get());
    Dodaj(QStringLiteral("b"), 2, zrodlo.get());
    // a is already present. The first b is moved, and the second b is left behind because b is now
    // present, so two items remain in the source.
    EXPECT_TRUE(FLista->PrzeniesObiektyGdyBrak(zrodlo.get(), {QStringLiteral("Kod")}, rlRozmLiterWazny));
    EXPECT_EQ(Kody(), QStringLiteral("ab"));
    EXPECT_EQ(zrodlo->IleObiektow(), 2);
    // Moving a list into itself returns false.
    EXPECT_FALSE(FLista->PrzeniesObiektyGdyBrak(FLista.get(), {}, rlRozmLiterWazny));
}
