// The pointer list: address order, references in the binary and text forms, comparison
// and copies.
#include "objectmodel/lists/pointer_list.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/lists/owning_lists.h"
#include "platform/rtl/streams.h"
#include "tests/objectmodel/test_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// A list of orders: pointer lists that come before other objects of the stream.
class TTestListaZamowien : public TListaObiektow {
    // The macro pair declares and defines this list class with TListaObiektow as its base; the
    // tests below create its elements through DodajObiekt(nullptr, MaxInt) and cast them to
    // TTestZamowienie.
    TAVRIX_LISTA(TTestListaZamowien, TListaObiektow)
};
TAVRIX_DEFINE_LISTA(TTestListaZamowien, "Testy", TTestZamowienie)

namespace {

using Wskazniki = WlasnyObiekt<TListaWskObiektow>;

// An order with items a..(n) and the chosen ones (by position) in Wybrane.
void Wypelnij(TTestZamowienie* z, int p_Ile, std::initializer_list<int> p_Wybrane)
{
    z->SetNumer(QStringLiteral("N"));
    for (int i = 0; i < p_Ile; ++i)
        z->Pozycje()->DodajObiekt(NowaPozycja(QString(QChar(u'a' + i % 26)), i + 1));
    for (int i : p_Wybrane)
        z->Wybrane()->DodajObiekt(z->Pozycje()->GetObiekty(i));
}

WlasnyObiekt<TTestZamowienie> Zamowienie(int p_Ile, std::initializer_list<int> p_Wybrane)
{
    // Zamowienie(0, {}) gives an order whose Pozycje is empty and whose Numer is "N"; the tests
    // use it as the object that a stream is read into.
    WlasnyObiekt<TTestZamowienie> z(NewObject<TTestZamowienie>());
    Wypelnij(z.get(), p_Ile, p_Wybrane);
    return z;
}

// The Ilosc of each target.
std::vector<int32_t> Cele(TListaBazowa* p_Lista)
{
    std::vector<int32_t> wynik;
    for (int32_t i = 0; i < p_Lista->IleObiektow(); ++i)
        wynik.push_back(static_cast<TTestPozycja*>(p_Lista->GetObiekty(i))->Ilosc());
    return wynik;
}

QByteArray Zapisz(TObiektBazowy* o, bool p_Tekst)
{
    TMemoryStream s;
    // The second argument is nullptr in both forms, and the same flag has to be passed to Wczytaj
    // to read the bytes back.
    if (p_Tekst)
        o->ZapiszTekstowo(&s, nullptr);
    else
        o->ZapiszWStrumieniu(&s, nullptr);
    return s.Bytes();
}

void Wczytaj(TObiektBazowy* o, const QByteArray& p_Bajty, bool p_Tekst)
{
    TMemoryStream s;
    // The bytes are loaded into a fresh stream, so each read starts from a stream that holds only
    // p_Bajty.
    s.SetBytes(p_Bajty);
    if (p_Tekst)
        o->WczytajTekstowo(&s, nullptr);
    else
        o->WczytajZeStrumienia(&s, nullptr);
}

}  // namespace

TEST(PointerList, KeptInAddressOrderWithoutRepeats)
{
    std::vector<WlasnyObiekt<TTestPozycja>> obiekty;
    for (int i = 0; i < 3; ++i)
        obiekty.emplace_back(NowaPozycja(QStringLiteral("o")));
    std::vector<TObiektBazowy*> adresy{obiekty[0].get(), obiekty[1].get(), obiekty[2].get()};
    // Sorting by std::less gives the order the list has to keep, whatever addresses the allocator
    // handed out.
    std::sort(adresy.begin(), adresy.end(), std::less<TObiektBazowy*>());

    Wskazniki lista(NewObject<TListaWskObiektow>());
    for (int i : {1, 2, 0})
        EXPECT_TRUE(lista->DolaczObiektGdyBrak(adresy[size_t(i)]));
    // A pointer already in the list is refused with false, and so is nullptr on the next line; the
    // count stays at 3.
    EXPECT_FALSE(lista->DolaczObiektGdyBrak(adresy[2]));
    EXPECT_FALSE(lista->DolaczObiektGdyBrak(nullptr));
    EXPECT_EQ(lista->IleObiektow(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lista->GetObiekty(i), adresy[size_t(i)]);

    int32_t gdzie = -1;
    EXPECT_TRUE(lista->WyszukajTenObiekt(adresy[1], gdzie));
    EXPECT_EQ(gdzie, 1);
    // This address lies between adresy[0] and adresy[1]. It is only compared and never
    // dereferenced. The miss reports 1, the index where it would be inserted.
    auto* pomiedzy = reinterpret_cast<TObiektBazowy*>(reinterpret_cast<uintptr_t>(adresy[0]) + 1);
    EXPECT_FALSE(lista->WyszukajTenObiekt(pomiedzy, gdzie));
    EXPECT_EQ(gdzie, 1);
    // One byte below the lowest address sorts before every element, so the insertion index
    // reported is 0.
    auto* przed = reinterpret_cast<TObiektBazowy*>(reinterpret_cast<uintptr_t>(adresy[0]) - 1);
    EXPECT_FALSE(lista->WyszukajTenObiekt(przed, gdzie));
    EXPECT_EQ(gdzie, 0);
}

TEST(PointerList, NeverFreesItsTargets)
{
    auto z = Zamowienie(4, {3, 1, 3, 0});
    TListaWskObiektow* w = z->Wybrane();
    // UsunObiekt returns the removed target instead of freeing it, and Pozycje still holds all 4
    // items.
    EXPECT_EQ(w->UsunObiekt(1, true), z->Pozycje()->GetObiekty(1));
    EXPECT_EQ(z->Pozycje()->IleObiektow(), 4);
    // Before this call the targets are {4, 4, 1}, after {3, 1, 3, 0} lost index 1. Dropping the
    // repeat leaves {4, 1} in their first-seen order.
    EXPECT_TRUE(w->UsunDuplikaty({}, rlRozmLiterWazny));
    EXPECT_EQ(Cele(w), (std::vector<int32_t>{4, 1}));
    // The predicate receives indexes, so i == 1 removes the second target (Ilosc 1).
    EXPECT_TRUE(w->UsunObiektyWgFun([](int32_t i) { return i == 1; }));
    EXPECT_EQ(Cele(w), (std::vector<int32_t>{4}));
    EXPECT_EQ(z->Pozycje()->IleObiektow(), 4);

    Wskazniki te(NewObject<TListaWskObiektow>());
    te->DodajObiekt(z->Pozycje()->GetObiekty(1));
    w->DodajObiekt(z->Pozycje()->GetObiekty(1));
    EXPECT_TRUE(w->UsunTeObiekty(te.get()));
    EXPECT_EQ(Cele(w), (std::vector<int32_t>{4}));
    // The one remaining target is removed by this call, and Pozycje is still 4 items long, so the
    // targets were not freed.
    EXPECT_TRUE(w->UsunObiektyOprocz({QStringLiteral("Kod")}, {QStringLiteral("q")}, rlRozmLiterWazny));
    EXPECT_TRUE(w->ListaPusta());
    EXPECT_EQ(z->Pozycje()->IleObiektow(), 4);

    w->WyrownajDoListy(z->Pozycje());
    EXPECT_EQ(w->IleObiektow(), 4);
    EXPECT_EQ(w->GetObiekty(3), nullptr);
}

TEST(PointerList, ATargetThatGoesIsDroppedWhenTheListIsARegisteredReferrer)
{
    auto z = Zamowienie(3, {2, 0, 2});
    TListaWskObiektow* w = z->Wybrane();
    // Only items 0 and 2 register w as a referrer; these are exactly the targets of w, including
    // the repeated item 2.
    for (int i : {0, 2})
        z->Pozycje()->GetObiekty(i)->DodajRefOd(w);
    // The owning list frees them; each freed one leaves the pointer list.
    EXPECT_TRUE(z->Pozycje()->UsunTeObiekty(w));
    // Both entries for item c and the one for item a are gone, because each freed item removes
    // itself from its registered referrer.
    EXPECT_TRUE(w->ListaPusta());
    EXPECT_EQ(Cele(z->Pozycje()), (std::vector<int32_t>{2}));
}

TEST(PointerList, BinaryFormWritesTheTargetsWrittenInTheStream)
{
    WlasnyObiekt<TTestPozycja> obcy(NowaPozycja(QStringLiteral("x")));
    auto z = Zamowienie(3, {2, 0});
    // The item outside the stream goes in at index 1, between the two items that belong to the
    // order.
    z->Wybrane()->DodajObiekt(obcy.get(), 1);
    const QByteArray bajty = Zapisz(z.get(), false);
    // Objects: the order 1, its list 2, items 3..5, the pointer list 6.
    EXPECT_TRUE(bajty.endsWith(QByteArray::fromHex("0200" "0500" "0300"))) << bajty.toHex().constData();

    auto odczytane = Zamowienie(0, {});
    Wczytaj(odczytane.get(), bajty, false);
    // The outside target is dropped on write, so the read-back list holds items c and a (Ilosc 3,
    // 1) at their positions in the new order.
    EXPECT_EQ(Cele(odczytane->Wybrane()), (std::vector<int32_t>{3, 1}));
    // The target read back is the new order's own item, not an item of the order that was written.
    EXPECT_EQ(odczytane->Wybrane()->GetObiekty(0), odczytane->Pozycje()->GetObiekty(2));

    Wskazniki pusta(NewObject<TListaWskObiektow>());
    // An empty pointer list writes only a zero count.
    EXPECT_EQ(Zapisz(pusta.get(), false), QByteArray::fromHex("0000"));
}

// Bytes as gtest shows them: the text form as it is, the binary form in hex.
std::string Pokaz(const QByteArray& p_Bajty, bool p_Tekst)
{
    // toHex(' ') separates the bytes, so a failed binary comparison shows them one by one.
    return (p_Tekst ? p_Bajty : p_Bajty.toHex(' ')).toStdString();
}

// What is written reads back into an object that writes the same bytes (binary or text).
template <class T>
QByteArray ZapisanyTakSamo(TObiektBazowy* o, bool p_Tekst)
{
    const QByteArray pierwszy = Zapisz(o, p_Tekst);
    // The object read into is a new T, so the round trip cannot pick up state left over from the
    // object written.
    WlasnyObiekt<T> drugi(NewObject<T>());
    Wczytaj(drugi.get(), pierwszy, p_Tekst);
    const QByteArray ponowny = Zapisz(drugi.get(), p_Tekst);
    // Comparing through Pokaz makes gtest print text as text and binary as spaced hex when the two
    // writes differ.
    EXPECT_EQ(Pokaz(ponowny, p_Tekst), Pokaz(pierwszy, p_Tekst));
    return pierwszy;
}

TEST(PointerList, AListWithNoTargetInTheStreamIsLeftOutLikeAnEmptyOne)
{
    // Read: Numer "o", an empty Pozycje (object 2) and Wybrane pointing at it. An empty
    // list is not written, so neither is a pointer list whose only target it is.
    auto z = Zamowienie(0, {});
    Wczytaj(z.get(), QByteArray::fromHex("0107" "02016f" "0000" "0100" "0200" "0101f90101ff"), false);
    // The read keeps the one target, yet the rewrite below comes out shorter than the input,
    // because both the empty list and its only referrer are left out.
    ASSERT_EQ(z->Wybrane()->IleObiektow(), 1);
    EXPECT_EQ(Pokaz(ZapisanyTakSamo<TTestZamowienie>(z.get(), false), false), "01 01 02 01 6f");

    WlasnyObiekt<TTestPozycja> obcy(NowaPozycja(QStringLiteral("x")));
    for (bool tekst : {false, true}) {
        // Only a target outside the stream: written as an order without Wybrane.
        auto zObcym = Zamowienie(2, {});
        // obcy belongs to no order, so this list has no target in the stream and must write the
        // same bytes as the order with no Wybrane.
        zObcym->Wybrane()->DodajObiekt(obcy.get());
        auto bez = Zamowienie(2, {});
        EXPECT_EQ(Pokaz(ZapisanyTakSamo<TTestZamowienie>(zObcym.get(), tekst), tekst),
                  Pokaz(Zapisz(bez.get(), tekst), tekst));

        // A list left out takes no number: the second order's choice still names its own
        // item b. And a list whose only target is a list left out is left out too, while
        // one that names itself is a target in the stream.
        WlasnyObiekt<TTestListaZamowien> lista(NewObject<TTestListaZamowien>());
        // DodajObiekt(nullptr, MaxInt) returns a new element appended at the end; the four orders
        // take list positions 0 to 3 in this order.
        auto* pierwsze = static_cast<TTestZamowienie*>(lista->DodajObiekt(nullptr, MaxInt));
        auto* drugie = static_cast<TTestZamowienie*>(lista->DodajObiekt(nullptr, MaxInt));
        auto* trzecie = static_cast<TTestZamowienie*>(lista->DodajObiekt(nullptr, MaxInt));
        auto* czwarte = static_cast<TTestZamowienie*>(lista->DodajObiekt(nullptr, MaxInt));
        Wypelnij(pierwsze, 1, {});
        // The first order points at the third order's Wybrane. Its only target is obcy, so that
        // list is left out, and then this list is left out as well.
        pierwsze->Wybrane()->DodajObiekt(trzecie->Wybrane());
        Wypelnij(drugie, 2, {1});
        Wypelnij(trzecie, 1, {});
        trzecie->Wybrane()->DodajObiekt(obcy.get());
        Wypelnij(czwarte, 1, {});
        // A list that names only itself counts as a target in the stream, so it is written and
        // reads back pointing at its own copy.
        czwarte->Wybrane()->DodajObiekt(czwarte->Wybrane());
        ZapisanyTakSamo<TTestListaZamowien>(lista.get(), tekst);

        WlasnyObiekt<TTestListaZamowien> odczytana(NewObject<TTestListaZamowien>());
        Wczytaj(odczytana.get(), Zapisz(lista.get(), tekst), tekst);
        ASSERT_EQ(odczytana->IleObiektow(), 4);
        auto zamowienie = [&](int i) { return static_cast<TTestZamowienie*>(odczytana->GetObiekty(i)); };
        EXPECT_TRUE(zamowienie(0)->Wybrane()->ListaPusta());
        EXPECT_EQ(Cele(zamowienie(1)->Wybrane()), (std::vector<int32_t>{2}));
        // The choice resolves to the second order's own item b even though the earlier lists were
        // left out, so left-out lists shift no object numbers.
        EXPECT_EQ(zamowienie(1)->Wybrane()->GetObiekty(0), zamowienie(1)->Pozycje()->GetObiekty(1));
        EXPECT_TRUE(zamowienie(2)->Wybrane()->ListaPusta());
        ASSERT_EQ(zamowienie(3)->Wybrane()->IleObiektow(), 1);
        EXPECT_EQ(zamowienie(3)->Wybrane()->GetObiekty(0), zamowienie(3)->Wybrane());
    }
}

TEST(PointerList, TextFormWithTheLineCounter)
{
    auto z = Zamowienie(3, {2, 0});
    const QByteArray tekst = Zapisz(z.get(), true);
    EXPECT_TRUE(tekst.contains("object Wybrane\r\n(5,3)\r\nend")) << tekst.constData();
    auto odczytane = Zamowienie(0, {});
    Wczytaj(odczytane.get(), tekst, true);
    EXPECT_EQ(Cele(odczytane->Wybrane()), (std::vector<int32_t>{3, 1}));

    // Positions 10..32: after the 22nd number the counter is 66, so the comma before
    // the 23rd ends the line.
    std::vector<int> wybrane;
    // Thirty items take objects 3 to 32, so choosing positions 7 to 29 writes the 23 numbers 10 to
    // 32.
    auto dlugie = Zamowienie(30, {});
    for (int i = 7; i < 30; ++i)
        dlugie->Wybrane()->DodajObiekt(dlugie->Pozycje()->GetObiekty(i));
    const QByteArray dlugiTekst = Zapisz(dlugie.get(), true);
    EXPECT_TRUE(dlugiTekst.contains("(10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,\r\n32)"))
        << dlugiTekst.constData();
    auto zDlugiego = Zamowienie(0, {});
    Wczytaj(zDlugiego.get(), dlugiTekst, true);
    // All 23 targets come back, so the reader accepts the line break after a comma.
    EXPECT_EQ(zDlugiego->Wybrane()->IleObiektow(), 23);
}

TEST(PointerList, CraftedStreamsRaiseCleanly)
{
    auto z = Zamowienie(0, {});
    Wskazniki lista(NewObject<TListaWskObiektow>());
    // A malformed binary header raises EReadError instead of reading on.
    EXPECT_THROW(Wczytaj(lista.get(), QByteArray::fromHex("ffffffff" "0100"), false), EReadError);
    // A number outside the objects read.
    EXPECT_THROW(Wczytaj(lista.get(), QByteArray::fromHex("0100" "0900"), false), EListError);
    // The failed reads added nothing to the list.
    EXPECT_TRUE(lista->ListaPusta());
    for (const char* tekst : {"object TListaWskObiektow 1) end", "object TListaWskObiektow (1,,2) end",
                              "object TListaWskObiektow (1 2) end", "object TListaWskObiektow (a) end",
                              "object TListaWskObiektow (1,"}) {
        // Each malformed text raises EParserError (a missing bracket, an empty slot, a missing
        // comma, a letter, a cut-off end), and the list stays empty after each.
        EXPECT_THROW(Wczytaj(lista.get(), QByteArray(tekst), true), EParserError) << tekst;
        EXPECT_TRUE(lista->ListaPusta());
    }
    // Empty brackets are valid text and read as an empty list.
    Wczytaj(lista.get(), QByteArrayLiteral("object TListaWskObiektow () end"), true);
    EXPECT_TRUE(lista->ListaPusta());
}

TEST(PointerList, ComparisonByTheContextsMode)
{
    auto a = Zamowienie(3, {0, 1});
    auto b = Zamowienie(3, {0});
    auto porownaj = [&](TTrybPorownRef p_Tryb) {
        // The context holds both orders as roots, and only the reference mode changes between
        // calls.
        TPorownywaczDanych p(a.get(), b.get(), rpWszystkiePola, rlRozmLiterWazny, 4096, p_Tryb);
        return a->Wybrane()->WykonajPorownanie(b->Wybrane(), &p);
    };
    // With references ignored, {0, 1} and {0} compare as equal.
    EXPECT_EQ(porownaj(tprIgnorujRef), 0);
    // As pointers, targets at the same place in their own orders match, so the longer list a
    // compares as greater.
    EXPECT_EQ(porownaj(tprRefJakoWskazn), 1);
    b->Wybrane()->DodajObiekt(b->Pozycje()->GetObiekty(2));
    // b becomes {0, 2}. Its second target sits later than a's second target, so a compares as
    // smaller in both reference modes.
    EXPECT_EQ(porownaj(tprRefJakoWskazn), -1);
    EXPECT_EQ(porownaj(tprRefJakoSciezki), -1);
    b->Wybrane()->UsunObiekt(1);
    b->Wybrane()->DodajObiekt(b->Pozycje()->GetObiekty(1));
    // b is now {0, 1}, the same positions as a, so both modes give 0 even though the targets are
    // different objects.
    EXPECT_EQ(porownaj(tprRefJakoWskazn), 0);
    EXPECT_EQ(porownaj(tprRefJakoSciezki), 0);
}

TEST(PointerList, DeepCopyRepointsToTheCopiedTargets)
{
    WlasnyObiekt<TTestPozycja> obcy(NowaPozycja(QStringLiteral("x")));
    auto z = Zamowienie(3, {2, 0});
    z->Wybrane()->DodajObiekt(obcy.get());
    // KlonujObiekt(false) makes a deep copy; it is held by its own owner so it is freed at the end
    // of the test.
    WlasnyObiekt<TObiektBazowy> klon(z->KlonujObiekt(false));
    auto* kopia = static_cast<TTestZamowienie*>(klon.get());
    // A target that lies inside the cloned order moves to the copy's matching item.
    EXPECT_EQ(kopia->Wybrane()->GetObiekty(0), kopia->Pozycje()->GetObiekty(2));
    // A target outside the order stays the same object in the copy.
    EXPECT_EQ(kopia->Wybrane()->GetObiekty(2), obcy.get());

    Wskazniki plaska(NewObject<TListaWskObiektow>());
    // KopiujDane on a lone pointer list copies the pointers as they are, keeping the original
    // targets and all 3 entries, obcy included.
    plaska->KopiujDane(z->Wybrane(), nullptr);
    EXPECT_EQ(plaska->GetObiekty(0), z->Pozycje()->GetObiekty(2));
    EXPECT_EQ(plaska->IleObiektow(), 3);
}
