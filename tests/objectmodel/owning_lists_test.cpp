// The owning lists: ownership, typed items, copies, plugging and the binary and text
// forms.
#include "objectmodel/lists/owning_lists.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/param_object.h"
#include "objectmodel/fields/int_list_field.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "tests/objectmodel/test_records.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

using Lista = WlasnyObiekt<TTestListaPozycji>;

// A list of positions named by the letters of p_Kody, Ilosc = 1, 2, ...
Lista NowaLista(const QString& p_Kody)
{
    Lista lista(NewObject<TTestListaPozycji>());
    // Pre-incremented before each use, so the first letter gets Ilosc 1: "abc" gives a=1, b=2,
    // c=3.
    int32_t i = 0;
    for (QChar c : p_Kody)
        lista->DodajObiekt(NowaPozycja(QString(c), ++i));
    return lista;
}

// Joins the Kod of each item in list order, treating every item as a TTestPozycja, so a list built
// from "xy" gives "xy".
QString KodyListy(TListaBazowa* p_Lista)
{
    QString wynik;
    for (int32_t i = 0; i < p_Lista->IleObiektow(); ++i)
        wynik += static_cast<TTestPozycja*>(p_Lista->GetObiekty(i))->Kod();
    return wynik;
}

// Joins the codes recorded in ZwolnionePozycje in the order they were recorded, then clears the
// record so the next call sees only later entries; the tests compare it after removals to check
// which items went and in what order.
QString Zwolnione()
{
    QString wynik;
    for (const QString& k : ZwolnionePozycje)
        wynik += k;
    ZwolnionePozycje.clear();
    return wynik;
}

// Writes the object's binary form into a fresh memory stream and returns the bytes; ZBinarnego
// reads such bytes back, so the two give a round trip.
QByteArray Binarnie(TObiektBazowy* p_Obiekt)
{
    TMemoryStream strumien;
    p_Obiekt->ZapiszWStrumieniu(&strumien, nullptr);
    return strumien.Bytes();
}

void ZBinarnego(TObiektBazowy* p_Obiekt, const QByteArray& p_Bajty)
{
    // Exceptions from the read are not caught here; the crafted-stream tests rely on them reaching
    // EXPECT_THROW.
    TMemoryStream strumien;
    strumien.SetBytes(p_Bajty);
    p_Obiekt->WczytajZeStrumienia(&strumien, nullptr);
}

QByteArray Tekstem(TObiektBazowy* p_Obiekt)
{
    // The text-form counterpart of Binarnie; ZTekstu reads its output back.
    TMemoryStream strumien;
    p_Obiekt->ZapiszTekstowo(&strumien, nullptr);
    return strumien.Bytes();
}

void ZTekstu(TObiektBazowy* p_Obiekt, const QByteArray& p_Tekst)
{
    // As with ZBinarnego, parse errors pass straight to the caller.
    TMemoryStream strumien;
    strumien.SetBytes(p_Tekst);
    p_Obiekt->WczytajTekstowo(&strumien, nullptr);
}

// A stream that cannot tell its size, as an inflating stream.
class TStrumienBezRozmiaru : public TStream {
public:
    explicit TStrumienBezRozmiaru(const QByteArray& p_Bajty) : FBajty(p_Bajty) {}
    // Copies at most the bytes left after FPoz and returns that count, so the reader sees a short
    // read and then 0. For example, with 5 bytes and Count 4 the calls return 4, 1, then 0.
    int32_t Read(void* Buffer, int32_t Count) override
    {
        const int32_t ile = int32_t(std::min<qsizetype>(Count, FBajty.size() - FPoz));
        memcpy(Buffer, FBajty.constData() + FPoz, size_t(ile));
        FPoz += ile;
        return ile;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    // Seek ignores both offset and origin and returns the current position, so a reader cannot
    // learn the total length by seeking to the end; Write accepts nothing.
    int64_t Seek(int64_t, TSeekOrigin) override { return FPoz; }

private:
    QByteArray FBajty;
    // Read position; it never passes FBajty.size() because Read caps each copy at the remaining
    // bytes.
    qsizetype FPoz = 0;
};

}  // namespace

TEST(OwningLists, TypedListCreatesItemsForNil)
{
    Lista lista(NewObject<TTestListaPozycji>());
    // With nullptr a typed list creates a new item of its own item class, parented to the list.
    TObiektBazowy* nowy = lista->DodajObiekt(nullptr);
    ASSERT_NE(nowy, nullptr);
    EXPECT_EQ(nowy->ClassType(), TTestPozycja::Class());
    EXPECT_EQ(nowy->Rodzic(), lista.get());
    // The list itself is held only by the test's wrapper, so it has no parent.
    EXPECT_FALSE(lista->Rodzic());

    // A TListaObiektow has no item class to create, and a TListaZObiektami refuses a null add;
    // each raises with the message shown.
    WlasnyObiekt<TListaObiektow> bezKlasy(NewObject<TListaObiektow>());
    EXPECT_EQ(KomunikatBledu<QVException>([&] { bezKlasy->DodajObiekt(nullptr); }),
              QStringLiteral("TListaObiektow: brak klasy obiektów listy"));
    WlasnyObiekt<TListaZObiektami> zObiektami(NewObject<TListaZObiektami>());
    EXPECT_EQ(KomunikatBledu<QVException>([&] { zObiektami->DodajObiekt(nullptr); }),
              QStringLiteral("Błędne wywołanie TListaZObiektami.DodajObiekt"));
}

TEST(OwningLists, AppendingCopiesAndRemovalHandsBackWithoutParent)
{
    Lista a = NowaLista(QStringLiteral("xy"));
    Lista b = NowaLista(QStringLiteral(""));
    TObiektBazowy* x = a->GetObiekty(0);
    // Appending an item that another list owns adds a copy: the copy is equal by Porownaj and
    // parented to b, while x stays in a.
    TObiektBazowy* kopia = b->DopiszObiekt(x);
    EXPECT_NE(kopia, x);
    EXPECT_EQ(kopia->Rodzic(), b.get());
    EXPECT_EQ(kopia->Porownaj(x, nullptr), 0);
    EXPECT_EQ(x->Rodzic(), a.get());
    EXPECT_EQ(KodyListy(a.get()), QStringLiteral("xy"));

    // With false the item is detached rather than freed. The same pointer comes back with its
    // parent cleared, and the wrapper takes it over.
    WlasnyObiekt<TObiektBazowy> oddany(a->UsunObiekt(0, false));
    EXPECT_EQ(oddany.get(), x);
    EXPECT_EQ(oddany->Rodzic(), nullptr);
    // DopiszDane appends copies of a's remaining item, so b goes from "x" to "xy" while a keeps
    // "y".
    EXPECT_TRUE(b->DopiszDane(a.get()));
    EXPECT_EQ(KodyListy(b.get()), QStringLiteral("xy"));
    EXPECT_EQ(KodyListy(a.get()), QStringLiteral("y"));
}

TEST(OwningLists, AnObjectIsNeverOwnedTwice)
{
    // Cleared first so that only the frees made inside the block are counted.
    ZwolnionePozycje.clear();
    {
        Lista a = NowaLista(QStringLiteral("abc"));
        Lista b = NowaLista(QStringLiteral("x"));
        TObiektBazowy* obiektB = a->GetObiekty(1);
        // Into another owning list: it leaves the first one.
        b->DodajObiekt(obiektB, 0);
        EXPECT_EQ(KodyListy(a.get()), QStringLiteral("ac"));
        EXPECT_EQ(KodyListy(b.get()), QStringLiteral("bx"));
        EXPECT_EQ(obiektB->Rodzic(), b.get());
        // Into the same list again: it moves.
        b->DodajObiekt(obiektB);
        EXPECT_EQ(KodyListy(b.get()), QStringLiteral("xb"));
        // A block taken from a list that does not own it.
        WlasnyObiekt<TListaBazowa> wskazniki(NewObject<TListaBazowa>());
        wskazniki->DodajObiekt(a->GetObiekty(0));
        EXPECT_TRUE(b->DopiszDane(wskazniki.get()));  // appends copies
        EXPECT_EQ(KodyListy(a.get()), QStringLiteral("ac"));
    }
    // Leaving the block frees a (a, c), b (b, x, the copy of a) and the pointer list, which frees
    // nothing. Sorting is needed because the order of frees across lists is not checked, giving
    // "aabcx".
    QString zwolnione = Zwolnione();
    std::sort(zwolnione.begin(), zwolnione.end());
    EXPECT_EQ(zwolnione, QStringLiteral("aabcx"));
}

TEST(OwningLists, TruncationFreesFromTheTop)
{
    Lista lista = NowaLista(QStringLiteral("abcde"));
    ZwolnionePozycje.clear();
    // Truncating "abcde" to 2 frees from the end down (e, d, c), and the capacity drops to 2.
    lista->SkrocListe(2);
    EXPECT_EQ(Zwolnione(), QStringLiteral("edc"));
    EXPECT_EQ(lista->PojemnoscListy(), 2);
    // ZerujDane frees the remaining items, also from the top: b, then a.
    lista->ZerujDane();
    EXPECT_EQ(Zwolnione(), QStringLiteral("ba"));
}

TEST(OwningLists, AligningToAnotherList)
{
    Lista lista = NowaLista(QStringLiteral("ab"));
    Lista piec = NowaLista(QStringLiteral("vwxyz"));
    // Growing from 2 to 5 keeps a and b and creates three new items. The new items are not copied
    // from piec: slot 4 has no value but exists and is parented to lista.
    lista->WyrownajDoListy(piec.get());
    EXPECT_EQ(lista->IleObiektow(), 5);
    EXPECT_EQ(lista->PojemnoscListy(), 5);
    EXPECT_FALSE(lista->PoleMaWartosc(4));
    EXPECT_EQ(lista->GetObiekty(4)->Rodzic(), lista.get());
    ZwolnionePozycje.clear();
    Lista jeden = NowaLista(QStringLiteral("q"));
    // Shrinking from 5 to 1 frees four items and keeps lista's own first item, so the code is "a",
    // not "q".
    lista->WyrownajDoListy(jeden.get());
    EXPECT_EQ(ZwolnionePozycje.size(), 4u);
    EXPECT_EQ(KodyListy(lista.get()), QStringLiteral("a"));
}

TEST(OwningLists, MovingBlocksAndPluggingInOrCopying)
{
    Lista cel = NowaLista(QStringLiteral("abc"));
    Lista zrodlo = NowaLista(QStringLiteral("xy"));
    // The moved items are inserted at index 1: "abc" with "xy" gives "axybc". The moved items are
    // reparented, and the source is left empty with capacity 0.
    EXPECT_TRUE(cel->PrzeniesDane(zrodlo.get(), false, 1));
    EXPECT_EQ(KodyListy(cel.get()), QStringLiteral("axybc"));
    EXPECT_EQ(cel->GetObiekty(1)->Rodzic(), cel.get());
    EXPECT_TRUE(zrodlo->ListaPusta());
    EXPECT_EQ(zrodlo->PojemnoscListy(), 0);
    Lista jeszcze = NowaLista(QStringLiteral("z"));
    // With index -4 the item lands at the front: "zaxybc".
    EXPECT_TRUE(cel->PrzeniesDane(jeszcze.get(), false, -4));
    EXPECT_EQ(KodyListy(cel.get()), QStringLiteral("zaxybc"));

    // Same item class: moved; another item class: copied.
    Lista drugi = NowaLista(QStringLiteral("mn"));
    TObiektBazowy* m = drugi->GetObiekty(0);
    // The item classes match, so cel's items are replaced by drugi's own objects (m is the same
    // pointer, now parented to cel), and drugi is emptied.
    cel->PrzepnijLubKopiuj(drugi.get());
    EXPECT_EQ(KodyListy(cel.get()), QStringLiteral("mn"));
    EXPECT_EQ(cel->GetObiekty(0), m);
    EXPECT_EQ(m->Rodzic(), cel.get());
    EXPECT_TRUE(drugi->ListaPusta());

    WlasnyObiekt<TTestListaInnych> inne(NewObject<TTestListaInnych>());
    // TTestListaInnych has another item class, so it gets copies of class TTestInnaPozycja, and
    // cel keeps its items.
    inne->PrzepnijLubKopiuj(cel.get());
    EXPECT_EQ(KodyListy(inne.get()), QStringLiteral("mn"));
    EXPECT_EQ(inne->GetObiekty(0)->ClassType(), TTestInnaPozycja::Class());
    EXPECT_EQ(KodyListy(cel.get()), QStringLiteral("mn"));

    // Onto itself: nothing is freed.
    ZwolnionePozycje.clear();
    // Plugging a list into itself leaves the items in place and frees nothing.
    cel->PrzepnijLubKopiuj(cel.get());
    EXPECT_EQ(KodyListy(cel.get()), QStringLiteral("mn"));
    EXPECT_TRUE(ZwolnionePozycje.empty());
    EXPECT_TRUE(cel->MoznaKopiowacZListy(inne.get()));
}

TEST(OwningLists, RemovalByFeaturesDuplicatesAndIdentity)
{
    Lista lista = NowaLista(QStringLiteral("abcab"));
    ZwolnionePozycje.clear();
    // Removes and frees every item whose Kod is "a": "abcab" loses both a's and keeps "bcb".
    EXPECT_TRUE(lista->UsunObiekty({QStringLiteral("Kod")}, {QStringLiteral("a")}, rlRozmLiterWazny));
    EXPECT_EQ(Zwolnione(), QStringLiteral("aa"));
    // Removes every item whose Kod is not "b", leaving "bb"; a search that matches nothing returns
    // false.
    EXPECT_TRUE(lista->UsunObiektyOprocz({QStringLiteral("Kod")}, {QStringLiteral("b")}, rlRozmLiterWazny));
    EXPECT_EQ(KodyListy(lista.get()), QStringLiteral("bb"));
    EXPECT_FALSE(lista->UsunObiekty({QStringLiteral("Kod")}, {QStringLiteral("q")}, rlRozmLiterWazny));

    // a1 b a2 a3: the first of each group stays.
    Lista dup = NowaLista(QStringLiteral("abaa"));
    ZwolnionePozycje.clear();
    // Keeps the first item of each group with equal Kod. "abaa" becomes "ab", and the kept a is
    // the first one (Ilosc 1). With no field names it removes nothing and returns false.
    EXPECT_TRUE(dup->UsunDuplikaty({QStringLiteral("Kod")}, rlRozmLiterWazny));
    EXPECT_EQ(KodyListy(dup.get()), QStringLiteral("ab"));
    EXPECT_EQ(static_cast<TTestPozycja*>(dup->GetObiekty(0))->Ilosc(), 1);
    EXPECT_EQ(Zwolnione(), QStringLiteral("aa"));
    EXPECT_FALSE(dup->UsunDuplikaty({}, rlRozmLiterWazny));

    Lista te = NowaLista(QStringLiteral("pqrs"));
    WlasnyObiekt<TListaBazowa> wybrane(NewObject<TListaBazowa>());
    wybrane->DodajObiekt(te->GetObiekty(3));
    wybrane->DodajObiekt(te->GetObiekty(1));
    // The selected items are freed as q, then s, although they were selected as s, then q. The
    // capacity stays at 4.
    EXPECT_TRUE(te->UsunTeObiekty(wybrane.get(), true));
    EXPECT_EQ(Zwolnione(), QStringLiteral("qs"));
    EXPECT_EQ(KodyListy(te.get()), QStringLiteral("pr"));
    EXPECT_EQ(te->PojemnoscListy(), 4);
}

TEST(OwningLists, RemovalByPredicateFreesInTheOrderOfSingleRemovals)
{
    Lista lista = NowaLista(QStringLiteral("abcdef"));
    ZwolnionePozycje.clear();
    // The predicate gets the index; indices 1, 3 and 5 (b, d, f) are removed, and they are freed
    // from the top down: f, d, b.
    EXPECT_TRUE(lista->UsunObiektyWgFun([](int32_t i) { return i % 2 == 1; }));
    EXPECT_EQ(Zwolnione(), QStringLiteral("fdb"));
    EXPECT_EQ(KodyListy(lista.get()), QStringLiteral("ace"));
}

TEST(OwningLists, AddingWhenAbsentByValues)
{
    Lista lista(NewObject<TTestListaPozycji>());
    bool dodano = false;
    int32_t gdzie = -1;
    for (const char* k : {"m", "c", "x", "a", "c"})
        lista->DodajObiektGdyBrak({QStringLiteral("Kod")}, {QString::fromLatin1(k)}, gdzie, dodano);
    EXPECT_EQ(KodyListy(lista.get()), QStringLiteral("acmx"));
    EXPECT_FALSE(dodano);
    EXPECT_EQ(gdzie, 1);

    // When the value is present, the existing item is returned.
    TObiekt* c = lista->DopiszObiektGdyBrak({QStringLiteral("Kod")}, {QStringLiteral("c")}, gdzie);
    EXPECT_EQ(c, lista->GetObiekty(1));
    // A missing value is appended at the end (index 4), and gdzie is set to -1.
    TObiekt* z = lista->DopiszObiektGdyBrak({QStringLiteral("Kod")}, {QStringLiteral("z")}, gdzie);
    EXPECT_EQ(gdzie, -1);
    EXPECT_EQ(z, lista->GetObiekty(4));
}

TEST(OwningLists, ComparisonAndCopies)
{
    Lista a = NowaLista(QStringLiteral("ab"));
    Lista b = NowaLista(QStringLiteral("ab"));
    // Equal lists give 0. After b's second item gets Ilosc 9 against a's 2, a compares as -1.
    // Against the one-item list, a gives 1.
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 0);
    static_cast<TTestPozycja*>(b->GetObiekty(1))->SetIlosc(9);
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), -1);
    EXPECT_EQ(a->Porownaj(NowaLista(QStringLiteral("a")).get(), nullptr), 1);

    // The clone equals b, and its items are parented to the clone, not to b.
    WlasnyObiekt<TObiektBazowy> klon(b->KlonujObiekt(false));
    EXPECT_EQ(klon->Porownaj(b.get(), nullptr), 0);
    EXPECT_EQ(static_cast<TListaBazowa*>(klon.get())->GetObiekty(0)->Rodzic(), klon.get());

    Lista c = NowaLista(QStringLiteral("qrst"));
    // c takes b's item count (4 down to 2) and only the Ilosc field. Item 1 has Ilosc 9 and an
    // empty Kod, so c's old codes do not survive.
    c->KopiujDanePol(b.get(), {int32_t(TTestPozycja::pIlosc)}, true);
    EXPECT_EQ(c->IleObiektow(), 2);
    EXPECT_EQ(static_cast<TTestPozycja*>(c->GetObiekty(1))->Ilosc(), 9);
    EXPECT_EQ(static_cast<TTestPozycja*>(c->GetObiekty(1))->Kod(), QString());
    // Every field except Ilosc comes from a, so the codes become "ab".
    c->KopiujDaneOprocz(a.get(), {int32_t(TTestPozycja::pIlosc)});
    EXPECT_EQ(KodyListy(c.get()), QStringLiteral("ab"));
}

TEST(OwningLists, PluggingAndUnplugging)
{
    WlasnyObiekt<TTestPozycja> wlasciciel(NowaPozycja(QStringLiteral("w")));
    Lista zrodlo = NowaLista(QStringLiteral("ab"));
    WlasnyObiekt<TListaZObiektami> wpiete(NewObject<TListaZObiektami>());
    // Plugging in shares the items: both lists count 2, but each item's parent becomes wpiete.
    wpiete->WepnijObiekty(zrodlo.get());
    EXPECT_EQ(wpiete->IleObiektow(), 2);
    EXPECT_EQ(zrodlo->IleObiektow(), 2);
    EXPECT_EQ(zrodlo->GetObiekty(0)->Rodzic(), wpiete.get());
    // Unplugging into zrodlo empties wpiete and hands the items' parent back to zrodlo.
    wpiete->WypnijObiekty(zrodlo.get(), zrodlo.get());
    EXPECT_TRUE(wpiete->ListaPusta());
    EXPECT_EQ(zrodlo->GetObiekty(1)->Rodzic(), zrodlo.get());
    wpiete->WepnijObiekty(zrodlo.get());
    // After plugging in again, the range (-3, 0) unplugs one item and leaves 1; (0, MaxInt) then
    // takes the rest.
    wpiete->WypnijObiekty(zrodlo.get(), -3, 0);
    EXPECT_EQ(wpiete->IleObiektow(), 1);
    wpiete->WypnijObiekty(zrodlo.get(), 0, MaxInt);
    EXPECT_TRUE(wpiete->ListaPusta());
}

TEST(OwningLists, ParameterObjectHeldByAListSurvivesItsLastReference)
{
    WlasnyObiekt<TListaZObiektami> lista(NewObject<TListaZObiektami>());
    TQVParam* param = UtworzParametry({5});
    // The list takes the factory-made parameter object. A reference taken and given back
    // afterwards drops its count to zero, yet the object stays in the list.
    lista->DodajObiekt(param);
    param->_AddRef();
    param->_Release();
    EXPECT_EQ(lista->GetObiekty(0), param);
    EXPECT_EQ(param->IleParam(), 1);
}

TEST(OwningLists, IntegerListCopiesAFieldOfEveryItem)
{
    Lista lista = NowaLista(QStringLiteral("abc"));
    static_cast<TTestPozycja*>(lista->GetObiekty(1))->SetIlosc(0);
    WlasnyObiekt<TPoleIntList> liczby(NewObject<TPoleIntList>());
    // By field name or by field number, the Ilosc of each item is copied in list order: 1, 0, 3.
    liczby->KopiujZPola(lista.get(), QStringLiteral("Ilosc"));
    EXPECT_EQ(liczby->Rozmiar(), 3);
    EXPECT_EQ(liczby->Wartosci(2), 3);
    liczby->KopiujZPola(lista.get(), int32_t(TTestPozycja::pIlosc));
    EXPECT_EQ(liczby->Wartosci(0), 1);
    EXPECT_EQ(liczby->Wartosci(1), 0);
}

TEST(OwningLists, BinaryForm)
{
    Lista pusta(NewObject<TTestListaPozycji>());
    // An empty list has a binary form of its own and still writes bytes.
    EXPECT_EQ(Binarnie(pusta.get()), QByteArray::fromHex("0000"));

    WlasnyObiekt<TTestZamowienie> zamowienie(NewObject<TTestZamowienie>());
    zamowienie->SetNumer(QStringLiteral("N"));
    zamowienie->Pozycje()->DodajObiekt(NowaPozycja(QStringLiteral("a")));
    zamowienie->Pozycje()->DodajObiekt(NowaPozycja(QStringLiteral("b")));
    // Record bitmap, Numer, then the list: count 2 as an index code and two records.
    EXPECT_EQ(Binarnie(zamowienie.get()), QByteArray::fromHex("0103014e" "0200" "010101" "61" "010101" "62"));

    WlasnyObiekt<TTestZamowienie> odczytane(NewObject<TTestZamowienie>());
    // A written order reads back equal, and the items read are parented to the order's list.
    ZBinarnego(odczytane.get(), Binarnie(zamowienie.get()));
    EXPECT_EQ(odczytane->Porownaj(zamowienie.get(), nullptr), 0);
    EXPECT_EQ(odczytane->Pozycje()->GetObiekty(1)->Rodzic(), odczytane->Pozycje());

    // Whatever class was written, the items read are of the list's item class.
    WlasnyObiekt<TTestListaInnych> inne(NewObject<TTestListaInnych>());
    // Items are created from the list's item class, not from the class written, so
    // TTestListaInnych gets TTestInnaPozycja items.
    ZBinarnego(inne.get(), Binarnie(zamowienie->Pozycje()));
    EXPECT_EQ(inne->GetObiekty(1)->ClassType(), TTestInnaPozycja::Class());
}

TEST(OwningLists, CraftedBinaryStreamsRaiseCleanly)
{
    Lista lista(NewObject<TTestListaPozycji>());
    // A count the stream cannot hold is refused before any room is taken.
    EXPECT_THROW(ZBinarnego(lista.get(), QByteArray::fromHex("ffffffff" "00")), EReadError);
    EXPECT_EQ(lista->PojemnoscListy(), 0);
    // A stream that cannot tell its size: the list grows as the items come, then the
    // stream ends.
    TStrumienBezRozmiaru bezRozmiaru(QByteArray::fromHex("ffffffff" "00" "00"));
    // Without a size, the claim cannot be refused up front. Items are added one by one as they are
    // read until the bytes run out, giving 3 items and a capacity far below the claimed count.
    EXPECT_THROW(lista->WczytajZeStrumienia(&bezRozmiaru, nullptr), EReadError);
    EXPECT_EQ(lista->IleObiektow(), 3);
    EXPECT_LT(lista->PojemnoscListy(), 100);

    // Lists nested in records count against the depth limit.
    QByteArray gleboko;
    // The fragment is repeated 300 times; reading into a TTestGalaz must raise QVException rather
    // than run unbounded.
    for (int i = 0; i < 300; ++i)
        gleboko += QByteArray::fromHex("0102" "0100");
    gleboko += QByteArray::fromHex("00");
    WlasnyObiekt<TTestGalaz> wezel(NewObject<TTestGalaz>());
    EXPECT_THROW(ZBinarnego(wezel.get(), gleboko), QVException);
}

TEST(OwningLists, TextForm)
{
    WlasnyObiekt<TTestZamowienie> zamowienie(NewObject<TTestZamowienie>());
    zamowienie->SetNumer(QStringLiteral("N"));
    zamowienie->Pozycje()->DodajObiekt(NowaPozycja(QStringLiteral("a"), 2));
    zamowienie->Pozycje()->DodajObiekt(NowaPozycja(QStringLiteral("b")));
    // Each list item is written as an unnamed "object ... end" block inside the list's "object
    // Pozycje" block, and the lines are separated by CR LF.
    const QByteArray tekst = Tekstem(zamowienie.get());
    EXPECT_EQ(tekst, QByteArrayLiteral("object TTestZamowienie\r\n"
                                       "Numer=\"N\"\r\n"
                                       "object Pozycje\r\n"
                                       "object\r\n"
                                       "Kod=\"a\"\r\n"
                                       "Ilosc=2\r\n"
                                       "end\r\n"
                                       "object\r\n"
                                       "Kod=\"b\"\r\n"
                                       "end\r\n"
                                       "end\r\n"
                                       "end"));
    WlasnyObiekt<TTestZamowienie> odczytane(NewObject<TTestZamowienie>());
    // Reading the text back gives an order equal to the written one.
    ZTekstu(odczytane.get(), tekst);
    EXPECT_EQ(odczytane->Porownaj(zamowienie.get(), nullptr), 0);

    // The fields of one record without a wrapper give a list of one item.
    Lista lista(NewObject<TTestListaPozycji>());
    // Fields with no inner object block become a single item. An empty object then clears the
    // list, removing the earlier "q".
    ZTekstu(lista.get(), QByteArrayLiteral("object TTestListaPozycji Kod='q' end"));
    EXPECT_EQ(KodyListy(lista.get()), QStringLiteral("q"));
    ZTekstu(lista.get(), QByteArrayLiteral("object TTestListaPozycji end"));
    EXPECT_TRUE(lista->ListaPusta());
}

TEST(OwningLists, CraftedTextRaisesCleanly)
{
    Lista lista(NewObject<TTestListaPozycji>());
    for (const char* tekst : {"object TTestListaPozycji object Kod='a' end object", "object TTestListaPozycji object",
                              "object TTestListaPozycji object Kod='a' end x end",
                              "object TTestZamowienie Pozycje=5 end"}) {
        // Each malformed text must raise some exception; the text is streamed with a failure to
        // show which one did not.
        EXPECT_ANY_THROW(ZTekstu(lista.get(), QByteArray(tekst))) << tekst;
    }
    WlasnyObiekt<TTestZamowienie> zamowienie(NewObject<TTestZamowienie>());
    // Giving the list field Pozycje a plain value raises QVException with the message shown.
    EXPECT_EQ(KomunikatBledu<QVException>(
                  [&] { ZTekstu(zamowienie.get(), QByteArrayLiteral("object TTestZamowienie Pozycje=5 end")); }),
              QStringLiteral("próba odczytu pola prostego obiektem"));
    // 300 nested levels are opened and never closed; reading must raise EParserError.
    QByteArray gleboko = "object TTestGalaz ";
    for (int i = 0; i < 300; ++i)
        gleboko += "object Dzieci object ";
    WlasnyObiekt<TTestGalaz> wezel(NewObject<TTestGalaz>());
    EXPECT_THROW(ZTekstu(wezel.get(), gleboko), EParserError);
}
