// The integer-list field: growth, insertion, parsing and the text views, searches and
// removals, copying from other lists, comparison and copying, the binary and text forms
// (byte by byte) and counts read from streams.
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/fields/int_list_field.h"
#include "objectmodel/core/library_exceptions.h"
#include "tests/objectmodel/test_stand_ins.h"
#include "tests/objectmodel/test_records.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_texts.h"
#include "value_field_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using polatest::Bajty;

namespace {

Wlasny<TPoleIntList> Lista(std::vector<int32_t> p_Wartosci)
{
    return Wlasny<TPoleIntList>(TPoleIntList::CreateAs(p_Wartosci));
}

std::vector<int32_t> Wartosci(const TPoleIntList& p_Lista)
{
    return std::vector<int32_t>(p_Lista.begin(), p_Lista.end());
}

}  // namespace

// ---- edge cases ----

TEST(IntListField, GrowthFromEmpty)
{
    auto lista = Lista({});
    EXPECT_EQ(lista->Pojemnosc(), 0);
    std::vector<int32_t> pojemnosci;
    for (int i = 0; i < 150; ++i) {
        lista->DodajWartosc(i);
        if (pojemnosci.empty() || pojemnosci.back() != lista->Pojemnosc())
            pojemnosci.push_back(lista->Pojemnosc());
    }
    EXPECT_EQ(pojemnosci, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 92, 108, 124, 140, 157}));
    EXPECT_EQ(lista->Rozmiar(), 150);
    EXPECT_EQ(lista->Wartosci(149), 149);
}

struct Wstawianie {
    const char* nazwa;
    int32_t gdzie;
    std::vector<int32_t> wynik;
};

class IntListInsert : public ::testing::TestWithParam<Wstawianie> {};

TEST_P(IntListInsert, PositionIsClamped)
{
    auto lista = Lista({1, 2, 3});
    lista->DodajWartosc(9, GetParam().gdzie);
    EXPECT_EQ(Wartosci(*lista), GetParam().wynik);
}

INSTANTIATE_TEST_SUITE_P(Positions, IntListInsert,
                         ::testing::Values(Wstawianie{"Negative", -5, {9, 1, 2, 3}},
                                           Wstawianie{"First", 0, {9, 1, 2, 3}},
                                           Wstawianie{"Middle", 2, {1, 2, 9, 3}},
                                           Wstawianie{"End", 3, {1, 2, 3, 9}},
                                           Wstawianie{"BeyondTheEnd", 1000, {1, 2, 3, 9}}),
                         [](const auto& info) { return std::string(info.param.nazwa); });

struct ParsowanieTekstu {
    const char* nazwa;
    QString tekst;
    std::vector<int32_t> wartosci;  // also what stays after an error
    const char* blad;               // empty: none
};

class IntListParse : public ::testing::TestWithParam<ParsowanieTekstu> {};

TEST_P(IntListParse, Values)
{
    const ParsowanieTekstu& p = GetParam();
    auto lista = Lista({7, 7});
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { lista->SetJakoString(p.tekst); }), QString::fromUtf8(p.blad));
    EXPECT_EQ(Wartosci(*lista), p.wartosci);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IntListParse,
    ::testing::Values(ParsowanieTekstu{"Mixed", QStringLiteral("1, -2,3\n4"), {1, -2, 3, 4}, ""},
                      ParsowanieTekstu{"Empty", QString(), {}, ""},
                      ParsowanieTekstu{"SeparatorsOnly", QStringLiteral(" ,\r\n"), {}, ""},
                      ParsowanieTekstu{"LoneMinus", QStringLiteral("1 - 2"), {1, 2}, ""},
                      ParsowanieTekstu{"MinusInside", QStringLiteral("1-2"), {}, "minus w środku liczby"},
                      ParsowanieTekstu{"DoubleMinus", QStringLiteral("--1"), {}, "PIL: powtórzony minus"},
                      ParsowanieTekstu{"SecondMinus", QStringLiteral("5 -1-2"), {5}, "PIL: powtórzony minus"},
                      ParsowanieTekstu{"Tab", QStringLiteral("1\t2"), {}, "obcy znak"},
                      ParsowanieTekstu{"KeepsWhatCameBefore", QStringLiteral("1 2 x"), {1, 2}, "obcy znak"},
                      // Not checked for overflow: the value wraps at 32 bits.
                      ParsowanieTekstu{"Wraps", QStringLiteral("4294967297 2147483648 -2147483648"),
                                       {1, INT32_MIN, INT32_MIN}, ""}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(IntListField, TextViewReadsBackWithSingleBlanks)
{
    auto lista = Lista({});
    lista->SetJakoString(QStringLiteral("1, -2,3\r\n4"));
    EXPECT_EQ(lista->JakoString(), QStringLiteral("1 -2 3 4"));
    EXPECT_EQ(lista->JakoVariant().ToString(), QStringLiteral("1 -2 3 4"));
    EXPECT_EQ(lista->JakoQVAnsiString(), QByteArray("1 -2 3 4"));
    lista->SetJakoQVAnsiString(QByteArray("5,6"));
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{5, 6}));
    lista->SetJakoVariant(Variant(QStringLiteral("8")));
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{8}));
    // The capacity was sized by the blanks of the text.
    lista->SetJakoString(QStringLiteral("1 2 3"));
    EXPECT_EQ(lista->Pojemnosc(), 3);
    lista->SetJakoString(QString());
    EXPECT_EQ(lista->Pojemnosc(), 0);
}

struct OpisListy {
    const char* nazwa;
    std::vector<int32_t> wartosci;
    const char* opis;
};

class IntListDescription : public ::testing::TestWithParam<OpisListy> {};

TEST_P(IntListDescription, RunsCompressed)
{
    auto lista = Lista(GetParam().wartosci);
    EXPECT_EQ(lista->OpisWartosci(QStringLiteral(",")), QString::fromUtf8(GetParam().opis));
    EXPECT_EQ(lista->OpisTekstowy(), QString::fromUtf8(GetParam().opis));
    EXPECT_EQ(lista->WartWgMaski(QStringLiteral("x"), nullptr), QString::fromUtf8(GetParam().opis));
}

INSTANTIATE_TEST_SUITE_P(Lists, IntListDescription,
                         ::testing::Values(OpisListy{"Pair", {4, 5}, "4,5"},
                                           OpisListy{"Run", {4, 5, 6}, "4÷6"},
                                           OpisListy{"Descending", {6, 5}, "6,5"},
                                           OpisListy{"RepeatThenNext", {3, 3, 4}, "3,4"},
                                           OpisListy{"Repeat", {3, 3}, "3"},
                                           OpisListy{"Example", {1, 2, 3, 5, 7, 8}, "1÷3,5,7,8"},
                                           OpisListy{"Empty", {}, ""},
                                           OpisListy{"AtTheTop", {INT32_MAX - 1, INT32_MAX, INT32_MIN}, "2147483646,2147483647,-2147483648"}),
                         [](const auto& info) { return std::string(info.param.nazwa); });

struct Wyszukiwanie {
    const char* nazwa;
    std::vector<int32_t> wartosci;
    int32_t szukana;
    TRodzajSortowania sortowanie;
    bool znaleziona;
    int32_t gdzie;
};

class IntListSearch : public ::testing::TestWithParam<Wyszukiwanie> {};

TEST_P(IntListSearch, FirstPositionNotBefore)
{
    const Wyszukiwanie& p = GetParam();
    auto lista = Lista(p.wartosci);
    int32_t gdzie = -7;
    EXPECT_EQ(lista->WyszukajWartosc(p.szukana, gdzie, p.sortowanie), p.znaleziona);
    EXPECT_EQ(gdzie, p.gdzie);
    EXPECT_EQ(lista->WyszukajWartosc(p.szukana, p.sortowanie), p.znaleziona);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntListSearch,
    ::testing::Values(Wyszukiwanie{"Found", {1, 3, 5, 5, 7}, 5, rsRosnaco, true, 2},
                      Wyszukiwanie{"Between", {1, 3, 5, 5, 7}, 6, rsRosnaco, false, 4},
                      Wyszukiwanie{"AfterLast", {1, 3, 5, 5, 7}, 9, rsRosnaco, false, 5},
                      Wyszukiwanie{"BeforeFirst", {1, 3, 5, 5, 7}, 0, rsRosnaco, false, 0},
                      Wyszukiwanie{"Empty", {}, 1, rsRosnaco, false, 0},
                      Wyszukiwanie{"DescendingFound", {7, 5, 5, 3}, 5, rsMalejaco, true, 1},
                      Wyszukiwanie{"DescendingBetween", {7, 5, 3}, 4, rsMalejaco, false, 2},
                      Wyszukiwanie{"DescendingBeforeFirst", {7, 5, 3}, 9, rsMalejaco, false, 0},
                      Wyszukiwanie{"DescendingAfterLast", {7, 5, 3}, 1, rsMalejaco, false, 3}),
    [](const auto& info) { return std::string(info.param.nazwa); });

struct Usuwanie {
    const char* nazwa;
    std::vector<int32_t> wartosci;
    std::function<bool(TPoleIntList&)> dzialanie;
    bool wynik;
    std::vector<int32_t> zostaje;
};

class IntListRemove : public ::testing::TestWithParam<Usuwanie> {};

TEST_P(IntListRemove, Values)
{
    const Usuwanie& p = GetParam();
    auto lista = Lista(p.wartosci);
    EXPECT_EQ(p.dzialanie(*lista), p.wynik);
    EXPECT_EQ(Wartosci(*lista), p.zostaje);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntListRemove,
    ::testing::Values(
        Usuwanie{"DuplicatesUnsorted", {3, 1, 3, 2, 1}, [](TPoleIntList& l) { return l.UsunDuplikaty(false); }, true,
                 {3, 1, 2}},
        Usuwanie{"DuplicatesSorted", {1, 1, 2, 3, 3, 3}, [](TPoleIntList& l) { return l.UsunDuplikaty(true); }, true,
                 {1, 2, 3}},
        Usuwanie{"NoDuplicates", {1, 2}, [](TPoleIntList& l) { return l.UsunDuplikaty(false); }, false, {1, 2}},
        Usuwanie{"DuplicatesOfOne", {5}, [](TPoleIntList& l) { return l.UsunDuplikaty(true); }, false, {5}},
        Usuwanie{"LastOccurrence", {3, 1, 3}, [](TPoleIntList& l) { return l.UsunWartosc(3, false); }, true, {3, 1}},
        Usuwanie{"EveryOccurrence", {3, 1, 3}, [](TPoleIntList& l) { return l.UsunWartosc(3, true); }, true, {1}},
        Usuwanie{"AbsentValue", {3, 1}, [](TPoleIntList& l) { return l.UsunWartosc(4, true); }, false, {3, 1}},
        Usuwanie{"SeveralValues", {1, 2, 3, 2}, [](TPoleIntList& l) { return l.UsunWartosci({2, 9}, false); }, true,
                 {1, 2, 3}},
        Usuwanie{"FindAndRemoveOne", {1, 5, 5, 5, 7}, [](TPoleIntList& l) { return l.WyszukajIUsun(5, false); },
                 true, {1, 5, 5, 7}},
        Usuwanie{"FindAndRemoveRun", {1, 5, 5, 5, 7}, [](TPoleIntList& l) { return l.WyszukajIUsun(5, true); }, true,
                 {1, 7}},
        Usuwanie{"FindAndRemoveAbsent", {1, 7}, [](TPoleIntList& l) { return l.WyszukajIUsun(5, true); }, false,
                 {1, 7}},
        Usuwanie{"FindAndRemoveArray", {1, 2, 3}, [](TPoleIntList& l) { return l.WyszukajIUsun(std::vector<int32_t>{3, 1}, false); },
                 true, {2}},
        Usuwanie{"FindAndRemoveOwnValues", {1, 2, 3}, [](TPoleIntList& l) { return l.WyszukajIUsun(&l, false); },
                 true, {}},
        Usuwanie{"ByFunction", {10, 11, 12, 13}, [](TPoleIntList& l) { return l.UsunElementyWgFun([](int32_t p) { return p % 2 == 1; }); },
                 true, {10, 12}},
        Usuwanie{"Element", {10, 11, 12}, [](TPoleIntList& l) { return l.UsunElement(1) == 11; }, true, {10, 12}},
        Usuwanie{"AddWhenAbsent", {1, 3}, [](TPoleIntList& l) { return l.DodajWartoscGdyBrak(2); }, true, {1, 2, 3}},
        Usuwanie{"AddWhenPresent", {1, 3}, [](TPoleIntList& l) { return l.DodajWartoscGdyBrak(3); }, false, {1, 3}},
        Usuwanie{"JoinWithDuplicates", {1, 2}, [](TPoleIntList& l) { return l.DolaczDane(Lista({2, 3}).get(), true, false); },
                 true, {1, 2, 2, 3}},
        Usuwanie{"JoinNothing", {1}, [](TPoleIntList& l) { return l.DolaczDane(Lista({}).get(), true, false); }, false,
                 {1}},
        Usuwanie{"JoinUnsorted", {2, 1}, [](TPoleIntList& l) { return l.DolaczDane(Lista({1, 5, 5}).get(), false, false); },
                 true, {2, 1, 5}},
        Usuwanie{"JoinSorted", {1, 4}, [](TPoleIntList& l) { return l.DolaczDane(Lista({4, 2}).get(), false, true); },
                 true, {1, 2, 4}},
        Usuwanie{"JoinOwnValues", {1, 2}, [](TPoleIntList& l) { return l.DolaczDane(&l, true, false); }, true,
                 {1, 2, 1, 2}},
        Usuwanie{"Range", {9}, [](TPoleIntList& l) { l.DodajZakres(2, 4); return true; }, true, {9, 2, 3, 4}},
        Usuwanie{"EmptyRange", {9}, [](TPoleIntList& l) { l.DodajZakres(4, 2); return true; }, true, {9}},
        Usuwanie{"RangeToTheTop", {}, [](TPoleIntList& l) { l.DodajZakres(INT32_MAX - 1, INT32_MAX); return true; },
                 true, {INT32_MAX - 1, INT32_MAX}},
        Usuwanie{"SortAscending", {3, 1, 2, 1}, [](TPoleIntList& l) { l.PosortujWartosci(rsRosnaco); return true; },
                 true, {1, 1, 2, 3}},
        Usuwanie{"SortDescending", {3, 1, 2, 1}, [](TPoleIntList& l) { l.PosortujWartosci(rsMalejaco); return true; },
                 true, {3, 2, 1, 1}}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(IntListField, TakingOverLeavesTheSourceEmptyWithoutAnArray)
{
    auto lista = Lista({1});
    auto zrodlo = Lista({4, 5, 6});
    zrodlo->DodajZArrayOfInt({7, 8});  // capacity 8
    lista->PrzepnijDane(zrodlo.get());
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{4, 5, 6, 7, 8}));
    EXPECT_EQ(lista->Pojemnosc(), 8);
    EXPECT_EQ(zrodlo->Rozmiar(), 0);
    EXPECT_EQ(zrodlo->Pojemnosc(), 0);
    EXPECT_EQ(zrodlo->begin(), nullptr);

    // Taking over its own array changes nothing.
    lista->PrzepnijDane(lista.get());
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{4, 5, 6, 7, 8}));
}

// ---- size, capacity and positions ----

TEST(IntListField, NewCapacityIsZeroed)
{
    auto lista = Lista({1, 2, 3});
    // Growing past the capacity without zeroing still gives zeros.
    lista->UstawRozmiar(10, false);
    EXPECT_EQ(lista->Pojemnosc(), 10);
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
    // Within the capacity, without zeroing, the slots keep what they last held.
    lista->SetWartosci(5, 55);
    lista->UstawRozmiar(2, false);
    EXPECT_EQ(lista->Pojemnosc(), 10);
    lista->UstawRozmiar(6, false);
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{1, 2, 3, 0, 0, 55}));
    lista->UstawRozmiar(2, false);
    lista->SetRozmiar(6);
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{1, 2, 0, 0, 0, 0}));
}

TEST(IntListField, CapacityBelowTheCountShortensTheList)
{
    auto lista = Lista({1, 2, 3, 4});
    lista->SetPojemnosc(2);
    EXPECT_EQ(lista->Pojemnosc(), 2);
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{1, 2}));
    lista->SetPojemnosc(0);
    EXPECT_EQ(lista->Rozmiar(), 0);
    EXPECT_THROW(lista->SetPojemnosc(-1), EListError);
    EXPECT_THROW(lista->UstawRozmiar(-1, true), EListError);
}

TEST(IntListField, PositionsOutsideTheListNeverReachTheArray)
{
    auto lista = Lista({1, 2});
    EXPECT_EQ(lista->Wartosci(-1), 0);
    EXPECT_EQ(lista->Wartosci(2), 0);
    lista->SetPojemnosc(8);
    EXPECT_EQ(lista->Wartosci(5), 0);
    for (int32_t nr : {-1, 2, 7, INT32_MAX}) {
        EXPECT_THROW(lista->SetWartosci(nr, 9), EListError) << nr;
        EXPECT_THROW(lista->UsunElement(nr), EListError) << nr;
    }
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{1, 2}));
}

// ---- reading out ----

TEST(IntListField, SumWrapsAt32Bits)
{
    EXPECT_EQ(Lista({1, 2, 3})->SumaWartosci(), 6);
    EXPECT_EQ(Lista({INT32_MAX, 1})->SumaWartosci(), INT32_MIN);
    EXPECT_EQ(Lista({INT32_MIN, -1})->SumaWartosci(), INT32_MAX);
    EXPECT_EQ(Lista({})->SumaWartosci(), 0);
}

struct ListaWartosciPrzypadek {
    const char* nazwa;
    std::vector<int32_t> wartosci;
    int32_t od;
    int32_t dokad;
    int32_t zwieksz;
    const char* wynik;
};

class IntListValueText : public ::testing::TestWithParam<ListaWartosciPrzypadek> {};

TEST_P(IntListValueText, RangeAndOffset)
{
    const ListaWartosciPrzypadek& p = GetParam();
    EXPECT_EQ(Lista(p.wartosci)->ListaWartosci(QStringLiteral(";"), p.od, p.dokad, p.zwieksz),
              QString::fromLatin1(p.wynik));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntListValueText,
    ::testing::Values(ListaWartosciPrzypadek{"Whole", {1, 2, 3}, 0, INT32_MAX, 0, "1;2;3"},
                      ListaWartosciPrzypadek{"Middle", {1, 2, 3}, 1, 1, 0, "2"},
                      ListaWartosciPrzypadek{"Offset", {1, 2, 3}, 0, 1, 10, "11;12"},
                      ListaWartosciPrzypadek{"NegativeStart", {1, 2}, -2, 0, 5, "5;5;6"},
                      ListaWartosciPrzypadek{"EmptyRange", {1, 2}, 2, 5, 0, ""},
                      ListaWartosciPrzypadek{"EmptyList", {}, -3, 5, 0, ""},
                      ListaWartosciPrzypadek{"OffsetWraps", {INT32_MAX}, 0, 0, 1, "-2147483648"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(IntListField, OtherReadOuts)
{
    auto lista = Lista({5, 70000, -1});
    const TVarRecArray elementy = lista->JakoArrayOfConst();
    ASSERT_EQ(elementy.size(), 3u);
    EXPECT_EQ(elementy[1].Kind(), vtInteger);
    EXPECT_EQ(elementy[1].VInteger(), 70000);

    TSmallIntDynArray krotkie{9, 9, 9, 9};
    EXPECT_EQ(lista->KopiujDoArrayOfSmallint(krotkie), lista.get());
    EXPECT_EQ(krotkie, (TSmallIntDynArray{5, 4464, -1}));

    int32_t gdzie = 9;
    EXPECT_TRUE(lista->JestWartosc(5, gdzie, INT32_MAX));
    EXPECT_EQ(gdzie, 0);
    EXPECT_FALSE(lista->JestWartosc(-1, gdzie, 1));
    EXPECT_EQ(gdzie, -1);
    EXPECT_FALSE(lista->JestWartosc(5, gdzie, -1));
    EXPECT_TRUE(lista->JestWartosc(-1));

    std::vector<int32_t> odczytane;
    auto enumerator = lista->GetEnumerator();
    while (enumerator->MoveNext())
        odczytane.push_back(enumerator->GetCurrent());
    EXPECT_EQ(odczytane, Wartosci(*lista));
    EXPECT_FALSE(enumerator->MoveNext());
    EXPECT_FALSE(Lista({})->GetEnumerator()->MoveNext());
}

TEST(IntListField, CopiesFromArrays)
{
    auto lista = Lista({1, 2, 3, 4, 5});
    EXPECT_EQ(lista->KopiujZArrayOfInt({7, 8}), lista.get());
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(lista->Pojemnosc(), 2);
    EXPECT_EQ(lista->DodajZArrayOfInt({9}), lista.get());
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(lista->KopiujZArrayOfConst({TVarRec(4), TVarRec(-4)}), lista.get());
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{4, -4}));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { lista->KopiujZArrayOfConst({TVarRec(1), TVarRec(QStringLiteral("2"))}); }),
              QStringLiteral("błędny typ parametru: 17"));
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{1}));
}

// ---- object operations ----

TEST(IntListField, HasValueClearingComparisonCopyAndClone)
{
    auto a = Lista({1, 2});
    EXPECT_TRUE(a->PoleMaWartosc(-1));
    a->UstawMaWartoscPola(0, true);
    EXPECT_EQ(a->Rozmiar(), 2);

    EXPECT_EQ(a->Porownaj(Lista({1, 2}).get(), nullptr), 0);
    EXPECT_EQ(a->Porownaj(Lista({1, 2, 0}).get(), nullptr), -1);
    EXPECT_EQ(a->Porownaj(Lista({5}).get(), nullptr), 1);
    EXPECT_EQ(a->Porownaj(Lista({1, 3}).get(), nullptr), -1);
    EXPECT_EQ(a->Porownaj(Lista({1, -3}).get(), nullptr), 1);

    auto b = Lista({9, 9, 9, 9, 9});
    b->KopiujDane(a.get(), nullptr);
    EXPECT_EQ(Wartosci(*b), Wartosci(*a));
    EXPECT_EQ(b->Pojemnosc(), 2);

    Wlasny<TObiektBazowy> klon(a->KlonujObiekt(false));
    auto* klonLista = dynamic_cast<TPoleIntList*>(klon.get());
    ASSERT_NE(klonLista, nullptr);
    EXPECT_EQ(Wartosci(*klonLista), Wartosci(*a));

    a->UstawMaWartoscPola(0, false);
    EXPECT_EQ(a->Rozmiar(), 0);
    EXPECT_EQ(a->Pojemnosc(), 0);
    EXPECT_FALSE(a->PoleMaWartosc(0));
}

// ---- binary and text forms, byte by byte ----

struct FormaListyLiczb {
    const char* nazwa;
    std::vector<int32_t> wartosci;
    QByteArray binarnie;
    QByteArray tekstowo;
    QByteArray calosc;
};

class IntListForms : public ::testing::TestWithParam<FormaListyLiczb> {};

TEST_P(IntListForms, Binary)
{
    const FormaListyLiczb& p = GetParam();
    auto lista = Lista(p.wartosci);
    const QByteArray bajty = polatest::ZapiszBinarnie(*lista);
    EXPECT_EQ(polatest::Hex(bajty), polatest::Hex(p.binarnie));
    TMemoryStream calosc;
    lista->ZapiszWStrumieniu(&calosc, nullptr);
    EXPECT_EQ(polatest::Hex(calosc.Bytes()), polatest::Hex(p.binarnie));

    auto odczytana = Lista({42});
    polatest::WczytajBinarnie(*odczytana, bajty);
    EXPECT_EQ(Wartosci(*odczytana), p.wartosci);
    EXPECT_EQ(odczytana->Pojemnosc(), int32_t(p.wartosci.size()));

    // Through a stream that cannot tell its size.
    auto bezRozmiaru = Lista({42});
    TFormStrumienBezRozmiaru strumien(bajty);
    TOdczytywaczDanych odczytywacz;
    bezRozmiaru->WczytajZeStrumienia(&strumien, &odczytywacz);
    EXPECT_EQ(Wartosci(*bezRozmiaru), p.wartosci);
    EXPECT_EQ(bezRozmiaru->Pojemnosc(), int32_t(p.wartosci.size()));
}

TEST_P(IntListForms, Text)
{
    const FormaListyLiczb& p = GetParam();
    auto lista = Lista(p.wartosci);
    const QByteArray tekst = polatest::ZapiszTekstowo(*lista);
    EXPECT_EQ(polatest::Hex(tekst), polatest::Hex(p.tekstowo)) << tekst.toStdString();
    auto odczytana = Lista({42});
    EXPECT_EQ(polatest::WczytajTekstowo(*odczytana, tekst + "\r\nend"), toSymbol);
    EXPECT_EQ(Wartosci(*odczytana), p.wartosci);
}

TEST_P(IntListForms, WholeText)
{
    const FormaListyLiczb& p = GetParam();
    auto lista = Lista(p.wartosci);
    TMemoryStream strumien;
    lista->ZapiszTekstowo(&strumien, nullptr);
    EXPECT_EQ(polatest::Hex(strumien.Bytes()), polatest::Hex(p.calosc)) << strumien.Bytes().toStdString();
    auto odczytana = Lista({42});
    strumien.SetPosition(0);
    odczytana->WczytajTekstowo(&strumien, nullptr);
    EXPECT_EQ(Wartosci(*odczytana), p.wartosci);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, IntListForms,
    ::testing::Values(
        FormaListyLiczb{"Values", {1, -2, 70000},
                        Bajty({0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}),
                        QByteArray("\r\n\"1 -2 70000\""), QByteArray("object TPoleIntList\r\n\"1 -2 70000\"\r\nend")},
        FormaListyLiczb{"Empty", {}, Bajty({0x00, 0x00}), QByteArray("\r\n\"\""),
                        QByteArray("object TPoleIntList\r\n\"\"\r\nend")},
        FormaListyLiczb{"Extremes", {INT32_MIN, INT32_MAX},
                        Bajty({0x02, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F}),
                        QByteArray("\r\n\"-2147483648 2147483647\""),
                        QByteArray("object TPoleIntList\r\n\"-2147483648 2147483647\"\r\nend")}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(IntListField, LongListUsesTheLongIndexCode)
{
    auto lista = Lista({});
    lista->DodajZakres(0, 32767);
    const QByteArray bajty = polatest::ZapiszBinarnie(*lista);
    ASSERT_EQ(bajty.size(), 4 + 32768 * 4);
    EXPECT_EQ(polatest::Hex(bajty.left(8)), "00 80 00 80 00 00 00 00");
    auto odczytana = Lista({});
    polatest::WczytajBinarnie(*odczytana, bajty);
    EXPECT_EQ(odczytana->Rozmiar(), 32768);
    EXPECT_EQ(odczytana->Wartosci(32767), 32767);
}

TEST(IntListField, TextReadAcceptsAnAnsiQuotedText)
{
    auto lista = Lista({});
    EXPECT_EQ(polatest::WczytajTekstowo(*lista, QByteArray("'3,4' + ' 5'")), toEOF);
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_THROW(polatest::WczytajTekstowo(*lista, QByteArray("'3;4'")), QVException);
}

struct ZlyStrumienLiczb {
    const char* nazwa;
    QByteArray bajty;
    bool znanyRozmiar;
};

class IntListDistrustedCounts : public ::testing::TestWithParam<ZlyStrumienLiczb> {};

TEST_P(IntListDistrustedCounts, RaiseBeforeAllocating)
{
    const ZlyStrumienLiczb& p = GetParam();
    auto lista = Lista({1});
    TOdczytywaczDanych odczytywacz;
    std::unique_ptr<TStream> strumien;
    if (p.znanyRozmiar) {
        auto pamiec = std::make_unique<TMemoryStream>();
        pamiec->SetBytes(p.bajty);
        strumien = std::move(pamiec);
    } else {
        strumien = std::make_unique<TFormStrumienBezRozmiaru>(p.bajty);
    }
    EXPECT_THROW(lista->WczytajZeStrumienia(strumien.get(), &odczytywacz), EReadError);
    EXPECT_LE(lista->Pojemnosc(), 65536);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, IntListDistrustedCounts,
    ::testing::Values(ZlyStrumienLiczb{"CountBeyondTheBytes", Bajty({0x02, 0x00, 0x01, 0x00, 0x00, 0x00}), true},
                      ZlyStrumienLiczb{"LargestIndexCode", Bajty({0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}), true},
                      ZlyStrumienLiczb{"StreamWithoutSize", Bajty({0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}), false},
                      ZlyStrumienLiczb{"ShortBlock", Bajty({0x01, 0x00, 0x01, 0x00}), false}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// ---- values from a field of each item of a list ----

namespace {

// A list of records for KopiujZPola: its items and, optionally, the item class it names.
class TTestListaRekordow : public TObiektBazowy {
    TAVRIX_CLASS(TTestListaRekordow, TObiektBazowy)
public:
    std::vector<TObiektBazowy*> Elementy;
    TKlasaObiektu KlasaElementow = nullptr;

    ~TTestListaRekordow() override
    {
        for (TObiektBazowy* e : Elementy)
            FreeObject(e);
    }
    bool PoleMaWartosc(int16_t) override { return !Elementy.empty(); }
    void UstawMaWartoscPola(int16_t, bool) override {}
    void ZerujDane() override {}
    int16_t WykonajPorownanie(TPole*, TPorownywaczDanych*) override { return 0; }
    void WykonajKopiowanie(TPole*, TKopierDanych*) override {}
    void WykonajZapis(TStream*, TZapisywaczDanych*) override {}
    void WykonajOdczyt(TStream*, TOdczytywaczDanych*) override {}
    void WykonajZapisTekstowy(TZapisywaczTekstu*) override {}
    void WykonajOdczytTekstowy(TOdczytywaczTekstu*) override {}
};

TAVRIX_DEFINE_CLASS(TTestListaRekordow, "Testy")

class IntListFromItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        FPoprzedni = DostepDoListyObiektow;
        DostepDoListyObiektow.IleObiektow = [](TObiektBazowy* l) {
            return int32_t(static_cast<TTestListaRekordow*>(l)->Elementy.size());
        };
        DostepDoListyObiektow.Obiekt = [](TObiektBazowy* l, int32_t i) {
            return static_cast<TTestListaRekordow*>(l)->Elementy.at(size_t(i));
        };
        DostepDoListyObiektow.KlasaObiektowListy = [](TObiektBazowy* l) {
            return static_cast<TTestListaRekordow*>(l)->KlasaElementow;
        };
        FLista.reset(NewObject<TTestListaRekordow>());
        for (int32_t wiek : {30, -1, 45}) {
            auto* osoba = NewObject<TTestOsoba>();
            if (wiek >= 0)
                osoba->SetWiek(wiek);
            osoba->SetStopien(uint8_t(200));
            osoba->SetNazwisko(QStringLiteral("N"));
            FLista->Elementy.push_back(osoba);
        }
    }
    void TearDown() override { DostepDoListyObiektow = FPoprzedni; }

    TDostepDoListyObiektow FPoprzedni;
    Wlasny<TTestListaRekordow> FLista;
};

}  // namespace

TEST_F(IntListFromItems, ByPath)
{
    auto lista = Lista({9, 9, 9, 9, 9});
    lista->KopiujZPola(FLista.get(), QStringLiteral("Wiek"));
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{30, 0, 45}));
    EXPECT_EQ(lista->Pojemnosc(), 3);
    lista->KopiujZPola(FLista.get(), QStringLiteral("Stopien"));
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{200, 200, 200}));
    // A path that leads nowhere gives zeros.
    lista->KopiujZPola(FLista.get(), QStringLiteral("Brak"));
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(IntListFromItems, ByPathRefusesOtherKinds)
{
    auto lista = Lista({});
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { lista->KopiujZPola(FLista.get(), QStringLiteral("Nazwisko")); }),
              QStringLiteral("Błąd kopiowania w TPoleIntList:\rźródło danych jest typu TPoleString"));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { lista->KopiujZPola(FLista.get(), QStringLiteral("Self")); }),
              QStringLiteral("Błąd kopiowania w TPoleIntList:\rźródło danych jest typu TTestOsoba"));
}

TEST_F(IntListFromItems, ByNumber)
{
    auto lista = Lista({});
    lista->KopiujZPola(FLista.get(), int32_t(TTestOsoba::pWiek));
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{30, 0, 45}));

    // A list that names its item class: the field class is checked first.
    FLista->KlasaElementow = TTestOsoba::Class();
    lista->KopiujZPola(FLista.get(), int32_t(TTestOsoba::pStopien));
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{200, 200, 200}));
    EXPECT_EQ(KomunikatWyjatku<QVException>([&] { lista->KopiujZPola(FLista.get(), int32_t(TTestOsoba::pNazwisko)); }),
              QStringLiteral("Błąd kopiowania w TPoleIntList:\rźródło danych jest typu TPoleString"));
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{0, 0, 0}));
    // By a field name the item class knows, the numeric form does the work.
    lista->KopiujZPola(FLista.get(), QStringLiteral("wiek"));
    EXPECT_EQ(Wartosci(*lista), (std::vector<int32_t>{30, 0, 45}));
}

TEST_F(IntListFromItems, WithoutTheListsNothingIsCopied)
{
    DostepDoListyObiektow = TDostepDoListyObiektow();
    auto lista = Lista({1, 2});
    lista->KopiujZPola(FLista.get(), QStringLiteral("Wiek"));
    EXPECT_EQ(lista->Rozmiar(), 0);
}

// ---- inside a record ----

TEST(IntListField, RecordFieldHasAValueWhenItHoldsValues)
{
    Wlasny<TTestNotatki> rekord(NewObject<TTestNotatki>());
    TPoleIntList* numery = rekord->Numery();
    ASSERT_NE(numery, nullptr);
    EXPECT_EQ(numery->Rodzic(), rekord.get());
    EXPECT_FALSE(rekord->PoleMaWartosc(TTestNotatki::pNumery));
    numery->DodajWartosc(3);
    EXPECT_TRUE(rekord->PoleMaWartosc(TTestNotatki::pNumery));
    EXPECT_EQ(rekord->GetTekstowo(TTestNotatki::pNumery), QStringLiteral("3"));
    rekord->UstawMaWartoscPola(TTestNotatki::pNumery, false);
    EXPECT_EQ(numery->Rozmiar(), 0);
}
