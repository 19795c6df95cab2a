// List steps in paths, the per-field requests over every item and the column services.
#include "objectmodel/lists/list_base.h"

#include "objectmodel/core/library_exceptions.h"
#include "tests/objectmodel/test_records.h"

#include <gtest/gtest.h>

namespace {

// An order whose items carry Kod / Nazwa pairs.
WlasnyObiekt<TTestZamowienie> Zamowienie(std::initializer_list<std::pair<const char*, const char*>> p_Pozycje)
{
    // Numer is always "N", and each pair becomes one item in the order given.
    WlasnyObiekt<TTestZamowienie> z(NewObject<TTestZamowienie>());
    z->SetNumer(QStringLiteral("N"));
    int32_t i = 0;
    for (const auto& [kod, nazwa] : p_Pozycje) {
        // DodajObiekt(nullptr) on this typed list is expected to create and return a new item,
        // which is why the result is cast to TTestPozycja.
        auto* p = static_cast<TTestPozycja*>(z->Pozycje()->DodajObiekt(nullptr));
        p->SetKod(QString::fromUtf8(kod));
        p->SetNazwa(QString::fromUtf8(nazwa));
        // Ilosc is the item's index (0, 1, 2…), so a path such as "[Kod=DE].Ilosc" can be checked
        // against a known number.
        p->SetIlosc(i++);
    }
    return z;
}

}  // namespace

TEST(ListPaths, StepsAndSelectors)
{
    // Items: 0 PL/Polska, 1 DE/"a;b", 2 PL/Polen. Kod PL is repeated on purpose, so "[Kod=PL]"
    // shows that a single condition picks the last match, index 2.
    auto z = Zamowienie({{"PL", "Polska"}, {"DE", "a;b"}, {"PL", "Polen"}});
    TTestListaPozycji* l = z->Pozycje();
    struct Przypadek {
        const char* sciezka;
        // Field numbers follow TTestPozycja: 0 Kod, 1 Nazwa, 2 Ilosc; -1 means the object itself
        // and not one of its fields.
        int pozycja;  // -1: nil, -2: the list itself, -3: the order
        int16_t pole;
    };
    // "[5]" is past the end and gives nil. "[1]Nazwa" works without the dot. Conditions joined
    // with ';' narrow the match down to index 0, and quotes let a value hold ';'. An unclosed
    // quote, an empty name or value, text after a quote, a bare word, a value with no match, a
    // bare field name and a missing ']' all give nil. "self" gives the list, and "^" gives the
    // owning order.
    for (const Przypadek& p : {Przypadek{"[Max]", 2, -1}, Przypadek{"[max]", 2, -1}, Przypadek{"[5]", -1, 0},
                               Przypadek{"[1].Nazwa", 1, 1}, Przypadek{"[1]Nazwa", 1, 1}, Przypadek{"[Kod=PL]", 2, -1},
                               Przypadek{"[Kod=PL;Nazwa=Polska]", 0, -1}, Przypadek{"[Kod='PL';Nazwa='Polska']", 0, -1},
                               Przypadek{"[Nazwa='a;b']", 1, -1}, Przypadek{"[Nazwa='ab]", -1, 0},
                               Przypadek{"[=x]", -1, 0}, Przypadek{"[Kod=]", -1, 0}, Przypadek{"[Kod='PL'x]", -1, 0},
                               Przypadek{"[x]", -1, 0}, Przypadek{"[Kod=XX]", -1, 0}, Przypadek{"Kod", -1, 0},
                               Przypadek{"[0", -1, 0}, Przypadek{"self", -2, -1}, Przypadek{"^", -3, -1},
                               Przypadek{"^Numer", -3, 0}, Przypadek{"[Kod=DE].Ilosc", 1, 2}}) {
        // Because pole starts at 99, a call that leaves it unwritten shows up as a failure, but it
        // is checked only when an object is expected.
        int16_t pole = 99;
        // With false as the last argument, a selector that matches nothing gives nil instead of
        // creating an item.
        TObiektBazowy* wynik = l->ObiektIPole(QString::fromUtf8(p.sciezka), pole, false);
        TObiektBazowy* oczekiwany = p.pozycja >= 0    ? l->GetObiekty(p.pozycja)
                                    : p.pozycja == -2 ? static_cast<TObiektBazowy*>(l)
                                    : p.pozycja == -3 ? static_cast<TObiektBazowy*>(z.get())
                                                      : nullptr;
        EXPECT_EQ(wynik, oczekiwany) << p.sciezka;
        if (oczekiwany) {
            EXPECT_EQ(pole, p.pole) << p.sciezka;
        }
    }
    // A free empty list has no last index for "[Max]" and no owner for "^", so both give nil.
    WlasnyObiekt<TTestListaPozycji> pusta(NewObject<TTestListaPozycji>());
    int16_t pole = 0;
    EXPECT_EQ(pusta->ObiektIPole(QStringLiteral("[Max]"), pole, false), nullptr);
    EXPECT_EQ(pusta->ObiektIPole(QStringLiteral("^"), pole, false), nullptr);
}

TEST(ListPaths, SelectorCreatesTheMissingItemInATypedList)
{
    auto z = Zamowienie({{"PL", "Polska"}});
    int16_t pole = 0;
    // With true, the unmatched selector appends an item at index 1 and writes each name=value pair
    // into it; the text "7" ends up as the integer 7.
    TObiektBazowy* nowy = z->Pozycje()->ObiektIPole(QStringLiteral("[Kod=CZ;Ilosc=7]"), pole, true);
    ASSERT_EQ(nowy, z->Pozycje()->GetObiekty(1));
    EXPECT_EQ(static_cast<TTestPozycja*>(nowy)->Kod(), QStringLiteral("CZ"));
    EXPECT_EQ(static_cast<TTestPozycja*>(nowy)->Ilosc(), 7);

    // Through the record's paths.
    z->SetTekstowoWgSciezki(QStringLiteral("Pozycje[Kod=SK].Nazwa"), QStringLiteral("Słowacja"));
    // The record-path write above also created its missing item, SK at index 2, so "[Max]" reads
    // that item back.
    EXPECT_EQ(z->GetTekstowoWgSciezki(QStringLiteral("Pozycje[Max].Nazwa")), QStringLiteral("Słowacja"));
    EXPECT_EQ(z->GetTekstowoWgSciezki(QStringLiteral("Pozycje[0].Kod")), QStringLiteral("PL"));
    EXPECT_EQ(z->GetVariantowoWgSciezki(QStringLiteral("Pozycje[1].Ilosc")).ToInteger(), 7);
    EXPECT_EQ(z->GetTekstowoWgSciezki(QStringLiteral("Pozycje[Kod=CZ].Ilosc")), QStringLiteral("7"));
    // The list now holds three items: PL, CZ and SK.
    EXPECT_EQ(z->Pozycje()->IleObiektow(), 3);

    // A list without an item class finds but never creates.
    WlasnyObiekt<TListaBazowa> zwykla(NewObject<TListaBazowa>());
    // TListaBazowa has no item class, so passing true still gives nil.
    EXPECT_EQ(zwykla->ObiektIPole(QStringLiteral("[Kod=CZ]"), pole, true), nullptr);
}

TEST(ListPaths, ClassLevelPaths)
{
    int16_t pole = 99;
    // At class level the index value is never checked against items, so "[3]" in the order path
    // still resolves. pole is -1 when the path ends at the item.
    EXPECT_EQ(TTestListaPozycji::Class()->KlasaIPole(QStringLiteral("[0]"), pole), TTestPozycja::Class());
    EXPECT_EQ(pole, -1);
    EXPECT_EQ(TTestListaPozycji::Class()->KlasaIPole(QStringLiteral("[0].Ilosc"), pole), TTestPozycja::Class());
    EXPECT_EQ(pole, 2);
    EXPECT_EQ(TTestZamowienie::Class()->KlasaIPole(QStringLiteral("Pozycje[3].Nazwa"), pole), TTestPozycja::Class());
    EXPECT_EQ(pole, 1);
    // A bare field name on the list class gives nil, while the next two cases raise QVException
    // with the class name in the message.
    EXPECT_EQ(TTestListaPozycji::Class()->KlasaIPole(QStringLiteral("Kod"), pole), nullptr);
    EXPECT_EQ(KomunikatBledu<QVException>([&] { TListaWskObiektow::Class()->KlasaIPole(QStringLiteral("[0]"), pole); }),
              QStringLiteral("TListaWskObiektow.KIP: Błędna ścieżka : [0]"));
    EXPECT_EQ(KomunikatBledu<QVException>([&] { TTestListaPozycji::Class()->KlasaIPole(QStringLiteral("^x"), pole); }),
              QStringLiteral("TTestListaPozycji.KIP: Błędna ścieżka : ^x"));
    EXPECT_TRUE(TTestZamowienie::Class()->SciezkaIstnieje(QStringLiteral("Pozycje[0].Kod")));
}

TEST(ListPaths, FeaturesAndClearingByPath)
{
    auto z = Zamowienie({{"PL", "Polska"}, {"DE", "Niemcy"}});
    TTestListaPozycji* l = z->Pozycje();
    // "[?]" tests every item. "[Max]" is DE, so it matches "de" when case is ignored. The
    // out-of-range "[7]" gives false, not an exception.
    EXPECT_TRUE(l->PoleMaCeche(QStringLiteral("[?].Kod"), QStringLiteral("DE"), rlRozmLiterWazny));
    EXPECT_FALSE(l->PoleMaCeche(QStringLiteral("[0].Kod"), QStringLiteral("DE"), rlRozmLiterWazny));
    EXPECT_TRUE(l->PoleMaCeche(QStringLiteral("[Max].Kod"), QStringLiteral("de"), rlRozmLiterNiewazny));
    EXPECT_FALSE(l->PoleMaCeche(QStringLiteral("[7].Kod"), QStringLiteral("DE"), rlRozmLiterWazny));
    EXPECT_TRUE(z->PoleMaCeche(QStringLiteral("Pozycje[?].Kod"), QStringLiteral("PL"), rlRozmLiterWazny));
    // A path with no list step raises QVException, but "[x]" raises EConvertError, unlike
    // ObiektIPole, where "[x]" just gives nil.
    EXPECT_EQ(KomunikatBledu<QVException>([&] { l->PoleMaCeche(QStringLiteral("Kod"), 1, rlRozmLiterWazny); }),
              QStringLiteral("PMC: Błędna ścieżka : Kod"));
    EXPECT_THROW(l->PoleMaCeche(QStringLiteral("[x].Kod"), 1, rlRozmLiterWazny), EConvertError);
    EXPECT_TRUE(l->PoleNrMaCeche(TTestPozycja::pKod, QStringLiteral("PL"), rlRozmLiterWazny));

    // Item 1 holds DE, and the expected signs, -1 here and 1 for "[?]" with PL, are fixed by these
    // cases.
    EXPECT_EQ(l->PorownajPoleONazwieZCecha(QStringLiteral("[1].Kod"), QStringLiteral("AA"), rlRozmLiterWazny, 4096),
              -1);
    EXPECT_EQ(l->PorownajPoleONazwieZCecha(QStringLiteral("[?].Kod"), QStringLiteral("PL"), rlRozmLiterWazny, 4096),
              1);
    EXPECT_EQ(l->PorownajPoleNrZCecha(TTestPozycja::pIlosc, 0, rlRozmLiterWazny, 4096), -1);
    EXPECT_EQ(KomunikatBledu<QVException>([&] { l->ZerujPole(QStringLiteral("Kod")); }),
              QStringLiteral("ZP: Błędna ścieżka : Kod"));

    // Only item 0's Kod is cleared. The joined column then shows only "DE", so empty values are
    // left out.
    l->ZerujPole(QStringLiteral("[0].Kod"));
    EXPECT_EQ(l->DajListeWartPola(TTestPozycja::pKod, QStringLiteral(",")), QStringLiteral("DE"));
    // "[?]" clears Nazwa on every item, and an all-empty column joins to an empty QString.
    l->ZerujPole(QStringLiteral("[?].Nazwa"));
    EXPECT_EQ(l->DajListeWartPola(TTestPozycja::pNazwa, QStringLiteral(",")), QString());
    // ZerujDanePol takes field numbers and clears Kod across the whole list, so DE is no longer
    // found.
    l->ZerujDanePol({int32_t(TTestPozycja::pKod)});
    EXPECT_FALSE(l->PoleNrMaCeche(TTestPozycja::pKod, QStringLiteral("DE"), rlRozmLiterWazny));
    l->ZerujDaneOprocz({});
    EXPECT_FALSE(l->PoleMaWartosc(1));
}

TEST(ListPaths, ColumnAsOneText)
{
    // Kod values are " b", "a", "" and "b". With the two true flags given, " b" counts as "b" and
    // the empty value is dropped.
    auto z = Zamowienie({{" b", ""}, {"a", ""}, {"", ""}, {"b", ""}});
    TTestListaPozycji* l = z->Pozycje();
    struct Przypadek {
        TDuplicates duplikaty;
        bool posortuj;
        const char* wynik;
    };
    // dupIgnore keeps the first "b" and drops the later one, and sorting then gives "a;b". With
    // dupAccept the output is "b;a;b" whether or not the sort flag is set.
    for (const Przypadek& p : {Przypadek{dupIgnore, false, "b;a"}, Przypadek{dupIgnore, true, "a;b"},
                               Przypadek{dupAccept, false, "b;a;b"}, Przypadek{dupAccept, true, "b;a;b"}}) {
        EXPECT_EQ(l->DajListeWartPola(TTestPozycja::pKod, QStringLiteral(";"), p.duplikaty, rlRozmLiterWazny, true,
                                      true, p.posortuj, 0, MaxInt),
                  QString::fromLatin1(p.wynik));
    }
    // The name-based overload with default arguments gives the same result as dupAccept.
    EXPECT_EQ(l->DajListeWartPola(QStringLiteral("Kod"), QStringLiteral(";")), QStringLiteral("b;a;b"));
    // "b" occurs twice, so dupError raises EListError.
    EXPECT_THROW(l->DajListeWartPola(TTestPozycja::pKod, QStringLiteral(";"), dupError), EListError);
}

TEST(ListPaths, RangesRunEitherWay)
{
    WlasnyObiekt<TTestZamowienie> z(NewObject<TTestZamowienie>());
    // Each item's Kod is its index as a single digit, so the joined text shows which indices were
    // visited and in what order.
    for (int i = 0; i < 10; ++i)
        z->Pozycje()->DodajObiekt(NowaPozycja(QString::number(i)));
    struct Przypadek {
        int32_t od, doPoz;
        const char* wynik;
    };
    // When od is greater than doPoz the range runs backwards. Bounds past either end are clamped:
    // 20..5 becomes 9..5, and -4..2 becomes 0..2. A range lying wholly outside the list (12..15 or
    // -1..-5) gives an empty string.
    for (const Przypadek& p : {Przypadek{3, 0, "3210"}, Przypadek{20, 5, "98765"}, Przypadek{12, 15, ""},
                               Przypadek{-4, 2, "012"}, Przypadek{5, -1, "543210"}, Przypadek{-1, -5, ""}}) {
        EXPECT_EQ(z->Pozycje()->DajListeWartPola(TTestPozycja::pKod, QString(), dupAccept, rlRozmLiterWazny, true,
                                                 true, false, p.od, p.doPoz),
                  QString::fromLatin1(p.wynik))
            << p.od << ".." << p.doPoz;
    }
    EXPECT_EQ(z->Pozycje()->DajListeWartPola(QStringLiteral("^Numer"), QString()), QString());
}

TEST(ListPaths, SumsStringsAndWritesOverItems)
{
    WlasnyObiekt<TTestZamowienie> z(NewObject<TTestZamowienie>());
    TTestListaPozycji* l = z->Pozycje();
    for (int i = 0; i < 3; ++i)
        l->DodajObiekt(NowaPozycja(QString(QChar(u'x' + i))));
    static_cast<TTestPozycja*>(l->GetObiekty(0))->SetCena(1.0);
    static_cast<TTestPozycja*>(l->GetObiekty(2))->SetCena(2.5);
    // Item 1 has no Cena, so the sum is 1.0 + 2.5. The range 1..1 covers only that item, and 5..9
    // lies past the end, so both give 0.
    EXPECT_DOUBLE_EQ(l->DajSumeWartPola(TTestPozycja::pCena), 3.5);
    EXPECT_DOUBLE_EQ(l->DajSumeWartPola(TTestPozycja::pCena, 1, 1), 0.0);
    EXPECT_DOUBLE_EQ(l->DajSumeWartPola(TTestPozycja::pCena, 5, 9), 0.0);

    TStringList linie;
    linie.Add(QStringLiteral("stara"));
    // With default arguments the line "stara" is replaced: 3 lines remain, each holding its item
    // as the attached object.
    l->WpiszDoStrings(&linie, TTestPozycja::pKod);
    EXPECT_EQ(linie.Count(), 3);
    EXPECT_EQ(linie.Strings(1), QStringLiteral("y"));
    EXPECT_EQ(linie.Objects(2), l->GetObiekty(2));
    // With these flags the three lines are appended to the existing ones, with no objects
    // attached.
    l->WpiszDoStrings(&linie, TTestPozycja::pKod, true, false);
    EXPECT_EQ(linie.Count(), 6);
    EXPECT_EQ(linie.Objects(5), nullptr);

    l->WpiszDaneDoPol({QStringLiteral("Nazwa")}, {QStringLiteral("n")});
    EXPECT_EQ(l->DajListeWartPola(TTestPozycja::pNazwa, QStringLiteral(",")), QStringLiteral("n,n,n"));
    // Only items whose Kod is "y" get Nazwa "m". The call returns true when at least one item
    // matched and false for "q", which matches nothing.
    EXPECT_TRUE(l->WpiszDoPolObiektowOCechach({QStringLiteral("Nazwa")}, {QStringLiteral("m")},
                                              {QStringLiteral("Kod")}, {QStringLiteral("y")}));
    EXPECT_EQ(l->DajListeWartPola(TTestPozycja::pNazwa, QStringLiteral(",")), QStringLiteral("n,m,n"));
    EXPECT_FALSE(l->WpiszDoPolObiektowOCechach({QStringLiteral("Nazwa")}, {QStringLiteral("m")},
                                               {QStringLiteral("Kod")}, {QStringLiteral("q")}));

    static_cast<TTestPozycja*>(l->GetObiekty(1))->SetNazwa(QStringLiteral("  m\t"));
    // The leading spaces and the trailing tab are both removed.
    l->TrymujPolaTekstowe(false);
    EXPECT_EQ(static_cast<TTestPozycja*>(l->GetObiekty(1))->Nazwa(), QStringLiteral("m"));
}
