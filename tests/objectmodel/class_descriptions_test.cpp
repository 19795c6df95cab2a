// The class kernel's class descriptions, interface tables and link routines.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/kernel/class_descriptions.h"
#include "objectmodel/kernel/class_kernel.h"
#include "objectmodel/lists/pointer_list.h"
#include "tests/objectmodel/test_records.h"

#include <gtest/gtest.h>

namespace {

// ---- classes for the descriptions ----

bool NigdyNiezapisywane(const TObject*)
{
    // NigdyNiezapisywane is the saving test given to Ukryte, so the Zapisywane check at index 5
    // gets its false answer from here.
    return false;
}

// Fields 0, 1 and 4: a gap at 2 and 3.
#define TOPISYWANY_POLA(P) \
    P(0, Kod, String)      \
    P(1, Ilosc, Integer)   \
    P(4, Cena, Double)
// Its description adds two properties beyond the field macro: Ukryte at index 5, which makes the
// property list six slots long, and BezNumeru with index -1.
class TOpisywany : public TObiekt {
    TAVRIX_CLASS(TOpisywany, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TOPISYWANY_POLA)
};
// The field rows come from the same macro as the fields, so names and types agree with the class's
// own field table; Ukryte also carries NigdyNiezapisywane as its saving test.
TAVRIX_DEFINE_CLASS(TOpisywany, "TestyOpisow", TOPISYWANY_POLA(TAVRIX_POLE_WIERSZ_)
                    TPublishedProp{5, "Ukryte", fkString, nullptr, false, &NigdyNiezapisywane},
                    TPublishedProp{-1, "BezNumeru", fkInteger})

class TBezPol : public TObject {
    TAVRIX_CLASS(TBezPol, TObject)
};
// With no property rows, the description's property list is empty, as the cache test checks.
TAVRIX_DEFINE_CLASS(TBezPol, "TestyOpisow")

// Two properties with one index: the description cannot be built. One class per path
// that runs first (a failed build is retried, a good one is kept for the process).
class TPodwojnyA : public TObiekt {
    TAVRIX_CLASS(TPodwojnyA, TObiekt)
};
// Pierwsze takes index 0, so adding Drugie at the same index fails, and the message names both the
// class and the field Drugie.
TAVRIX_DEFINE_CLASS(TPodwojnyA, "TestyOpisow", {0, "Pierwsze", fkString}, {0, "Drugie", fkInteger})
class TPodwojnyB : public TObiekt {
    TAVRIX_CLASS(TPodwojnyB, TObiekt)
};
// Same rows as TPodwojnyA; it is a separate class so that a different path can be the first to try
// the build.
TAVRIX_DEFINE_CLASS(TPodwojnyB, "TestyOpisow", {0, "Pierwsze", fkString}, {0, "Drugie", fkInteger})

// Never described elsewhere: each shows one path making the class known by name.
class TZnanyPrzezPole : public TObiekt {
    TAVRIX_CLASS(TZnanyPrzezPole, TObiekt)
};
// Made known only through the record's TypPolaNr in the known-by-name test.
TAVRIX_DEFINE_CLASS(TZnanyPrzezPole, "TestyOpisow", {0, "A", fkString})
class TZnanyPrzezOpis : public TObiekt {
    TAVRIX_CLASS(TZnanyPrzezOpis, TObiekt)
};
// Made known only through the kernel's OpisKlasy.
TAVRIX_DEFINE_CLASS(TZnanyPrzezOpis, "TestyOpisow", {0, "A", fkString})
class TZnanyPrzedJadrem : public TObiekt {
    TAVRIX_CLASS(TZnanyPrzedJadrem, TObiekt)
};
// First described after the kernel has been shut down.
TAVRIX_DEFINE_CLASS(TZnanyPrzedJadrem, "TestyOpisow", {0, "A", fkString})

QString Blad(const std::function<void()>& p_Krok)
{
    // Runs the step and returns the library exception's message, or a fixed marker when nothing
    // was thrown, so tests can compare error texts with EXPECT_EQ; exceptions of other types are
    // not caught here.
    try {
        p_Krok();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

TEST(ClassDescriptions, DescriptionAgreesWithTheRecordsFieldTable)
{
    TOpisKlasy* opis = DajJadroKlas()->OpisKlasy(TOpisywany::Class());
    ASSERT_NE(opis, nullptr);
    EXPECT_EQ(opis->Nazwa(), QStringLiteral("TOpisywany"));
    EXPECT_EQ(opis->Modul(), QStringLiteral("TestyOpisow"));
    EXPECT_EQ(opis->OpisywanaKlasa(), TOpisywany::Class());
    TListaWlasciwosci* lista = opis->ListaWlasciwosci();
    ASSERT_EQ(lista->IleObiektow(), 6);   // highest number + 1
    // Indexes 0 to 7 cover the filled slots, the gaps 2 and 3, the last slot 5 and two past the
    // end; at each one the property name and the kernel's field type must match the class's own
    // table, with an empty QString and null on both sides for a missing slot.
    for (int16_t n = 0; n < 8; ++n) {
        TWlasciwosc* w = lista->GetWlasciwosc(n);
        EXPECT_EQ(w ? w->Nazwa() : QString(), TOpisywany::Class()->NazwaPolaNr(n)) << n;
        EXPECT_EQ(DajJadroKlas()->TypPolaKlasy(TOpisywany::Class(), n), TOpisywany::Class()->TypPolaNr(n)) << n;
    }
    // Cena was declared with the Double kind, so its field class is TPoleDouble.
    EXPECT_EQ(DajJadroKlas()->TypPolaKlasy(TOpisywany::Class(), 4), TPoleDouble::Class());
    EXPECT_EQ(DajJadroKlas()->TypPolaKlasy(TOpisywany::Class(), 2), nullptr);    // a gap
    EXPECT_EQ(DajJadroKlas()->TypPolaKlasy(TOpisywany::Class(), 6), nullptr);    // beyond the last
    EXPECT_EQ(DajJadroKlas()->TypPolaKlasy(TOpisywany::Class(), -1), nullptr);

    // gdzie starts at 7 so the test can see it overwritten: 4 on a hit and -1 after a miss.
    int16_t gdzie = 7;
    // The name lookup ignores case, so "cena" finds Cena at index 4.
    EXPECT_TRUE(lista->JestPoleONazwie(QStringLiteral("cena"), gdzie));
    EXPECT_EQ(gdzie, 4);
    EXPECT_FALSE(lista->JestPoleONazwie(QString(), gdzie));
    EXPECT_EQ(gdzie, -1);
    // BezNumeru was given index -1 and is not found by name.
    EXPECT_FALSE(lista->JestPoleONazwie(QStringLiteral("BezNumeru"), gdzie));

    TObjectPtr<TOpisywany> rekord(NewObject<TOpisywany>());
    // Kod at 0 reports that it is saved; Ukryte at 5 takes its answer from NigdyNiezapisywane.
    EXPECT_TRUE(lista->GetWlasciwosc(0)->Zapisywane(rekord.get()));
    EXPECT_FALSE(lista->GetWlasciwosc(5)->Zapisywane(rekord.get()));
}

TEST(ClassDescriptions, CachedDescriptionsAreFoundAgainNotRebuilt)
{
    TJadroKlas* j = DajJadroKlas();
    // Both descriptions are fetched first, so the loop only finds existing ones and the count
    // taken next must not grow.
    TOpisKlasy* a = j->OpisKlasy(TTestOsoba::Class());
    TOpisKlasy* b = j->OpisKlasy(TBezPol::Class());
    const int32_t ile = j->ListaOpisow()->IleObiektow();
    // Each round asks for TTestOsoba twice and then TBezPol, and it must get back the same
    // pointers whichever lookup path answers.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(j->OpisKlasy(TTestOsoba::Class()), a);   // the last hit
        EXPECT_EQ(j->OpisKlasy(TTestOsoba::Class()), a);
        EXPECT_EQ(j->OpisKlasy(TBezPol::Class()), b);      // alternating: by bisection
    }
    // None of the lookups added a description.
    EXPECT_EQ(j->ListaOpisow()->IleObiektow(), ile);

    // A class without fields: its names and no properties.
    EXPECT_EQ(b->Nazwa(), QStringLiteral("TBezPol"));
    EXPECT_EQ(b->Modul(), QStringLiteral("TestyOpisow"));
    EXPECT_EQ(b->ListaWlasciwosci()->IleObiektow(), 0);

    // Sorted by (name, unit) without regard to case; by position and by name.
    TListaOpisowKlas* lista = j->ListaOpisow();
    // Each neighbouring pair of names must be non-decreasing under a case-insensitive compare.
    for (int32_t i = 1; i < lista->IleObiektow(); ++i)
        EXPECT_LE(lista->GetOpisWgNru(i - 1)->Nazwa().compare(lista->GetOpisWgNru(i)->Nazwa(), Qt::CaseInsensitive), 0);
    // A position outside 0 to count-1 gives null, not an error.
    EXPECT_EQ(lista->GetOpisWgNru(-1), nullptr);
    EXPECT_EQ(lista->GetOpisWgNru(lista->IleObiektow()), nullptr);
    // A lookup by name ignores case.
    EXPECT_EQ(lista->GetOpisWgNazwy(QStringLiteral("ttestosoba")), a);
    EXPECT_EQ(lista->GetOpisWgNazwy(QStringLiteral("TNieMaTakiejKlasy")), nullptr);
    // A null class gives a null description.
    EXPECT_EQ(j->OpisKlasy(nullptr), nullptr);
}

TEST(ClassDescriptions, DuplicateIndexGivesTheSameErrorWhicheverPathRunsFirst)
{
    // The message must be the same whether the kernel, the field table or the name lookup tries
    // the build first, and on every later try.
    const QString tekstA = QStringLiteral("Błąd generowania opisu klasy TPodwojnyA dla pola Drugie: Błąd dodania właściwości");
    const QString tekstB = QStringLiteral("Błąd generowania opisu klasy TPodwojnyB dla pola Drugie: Błąd dodania właściwości");
    struct Krok {
        const char* Nazwa;
        std::function<void(TClass)> Wykonaj;
    };
    // Each step reaches the description build by a different path: the kernel's OpisKlasy, the
    // record's TypPolaNr, or NrPolaONazwie.
    const Krok kernel{"kernel", [](TClass k) { DajJadroKlas()->OpisKlasy(k); }};
    const Krok record{"record", [](TClass k) { static_cast<TKlasaTObiekt>(k)->TypPolaNr(0); }};
    const Krok byName{"by name", [](TClass k) { static_cast<TKlasaTObiekt>(k)->NrPolaONazwie(QStringLiteral("Drugie")); }};
    const struct {
        TClass Klasa;
        QString Tekst;
        std::vector<Krok> Kroki;
    } przypadki[] = {
        {TPodwojnyA::Class(), tekstA, {kernel, record, kernel, byName}},
        {TPodwojnyB::Class(), tekstB, {record, kernel, byName, kernel}},
    };
    for (const auto& p : przypadki)
        for (const Krok& k : p.Kroki)
            EXPECT_EQ(Blad([&] { k.Wykonaj(p.Klasa); }), p.Tekst) << k.Nazwa;
}

TEST(ClassDescriptions, ADescribedClassIsKnownByNameWhicheverPathRanFirst)
{
    TClass k = nullptr;
    // Only the record's field table is asked, yet the class must be in the kernel's name registry;
    // the lowercase name shows that this lookup ignores case.
    TZnanyPrzezPole::Class()->TypPolaNr(0);
    EXPECT_TRUE(DajJadroKlas()->JestKlasaONazwie(QStringLiteral("tznanyprzezpole"), k));
    EXPECT_EQ(k, TZnanyPrzezPole::Class());
    DajJadroKlas()->OpisKlasy(TZnanyPrzezOpis::Class());
    EXPECT_TRUE(DajJadroKlas()->JestKlasaONazwie(QStringLiteral("TZnanyPrzezOpis"), k));
    EXPECT_EQ(k, TZnanyPrzezOpis::Class());

    // Described while no kernel exists: the new kernel knows it too.
    ZakonczJadroKlas();
    TZnanyPrzedJadrem::Class()->NazwaPolaNr(0);
    EXPECT_TRUE(DajJadroKlas()->JestKlasaONazwie(QStringLiteral("TZnanyPrzedJadrem"), k));
    EXPECT_EQ(k, TZnanyPrzedJadrem::Class());
}

TEST(ClassDescriptions, PropertyListRefusesNegativeAndTakenPositions)
{
    TObjectPtr<TListaWlasciwosci> lista(NewObject<TListaWlasciwosci>());
    // Adding at 3 on an empty list grows it to four slots, leaves slots 0 to 2 null, and makes the
    // list the new property's parent.
    TWlasciwosc* w = lista->DodajWlasciwosc(3, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(lista->IleObiektow(), 4);
    EXPECT_EQ(lista->GetWlasciwosc(1), nullptr);
    EXPECT_EQ(w->Rodzic(), lista.get());
    // -1 is negative and 3 is already taken; both raise the same error.
    for (int16_t nr : {int16_t(-1), int16_t(3)})
        EXPECT_EQ(Blad([&] { lista->DodajWlasciwosc(nr, nullptr); }), QStringLiteral("Błąd dodania właściwości")) << nr;
    lista->DodajWlasciwosc(1, nullptr);   // a gap may be filled
    // ZerujDane takes the list back to zero slots.
    lista->ZerujDane();
    EXPECT_EQ(lista->IleObiektow(), 0);
}

TEST(ClassDescriptions, ItemClassOfListClasses)
{
    // TypObiektowListy returns the item class a list class was defined with; a non-list class and
    // null both give null.
    EXPECT_EQ(TJadroKlas::TypObiektowListy(TTestListaPozycji::Class()), TTestPozycja::Class());
    EXPECT_EQ(TJadroKlas::TypObiektowListy(TTestOsoba::Class()), nullptr);
    EXPECT_EQ(TJadroKlas::TypObiektowListy(nullptr), nullptr);
}

// ---- interface tables ----

class IPierwszy : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{6E0C1D20-7A11-4B3C-8D55-0A1B2C3D4E01}")
    virtual int Pierwszy() = 0;
};
class IDrugi : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{6E0C1D20-7A11-4B3C-8D55-0A1B2C3D4E02}")
    virtual int Drugi() = 0;
};
// ITrzeci declares no methods; only its identifier is asked for.
class ITrzeci : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{6E0C1D20-7A11-4B3C-8D55-0A1B2C3D4E03}")
};

// QueryInterface answers through GetInterface from the class's interface table, and reference
// counting is passed to TInterfacedObject.
class TDwaInterfejsy : public TObject, public TInterfacedObject, public IPierwszy, public IDrugi {
    TAVRIX_CLASS(TDwaInterfejsy, TObject)
public:
    int32_t QueryInterface(const TGUID& iid, void** obj) override { return GetInterface(iid, obj); }
    int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
    int32_t _Release() override { return TInterfacedObject::_Release(); }
    int Pierwszy() override { return 1; }
    int Drugi() override { return 2; }
};
// The table for this class lists IPierwszy and IDrugi.
TAVRIX_DEFINE_CLASS_INTF(TDwaInterfejsy, "TestyOpisow", (IPierwszy, IDrugi))

class TTrzyInterfejsy : public TDwaInterfejsy, public ITrzeci {
    // Its own table lists only ITrzeci; IPierwszy and IDrugi must come from the ancestor's table,
    // as the QueryInterface test checks.
    TAVRIX_CLASS(TTrzyInterfejsy, TDwaInterfejsy)
public:
    int32_t QueryInterface(const TGUID& iid, void** obj) override { return GetInterface(iid, obj); }
    int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
    int32_t _Release() override { return TInterfacedObject::_Release(); }
};
TAVRIX_DEFINE_CLASS_INTF(TTrzyInterfejsy, "TestyOpisow", (ITrzeci))

class TJedenInterfejs : public TObject, public TInterfacedObject, public IDrugi {
    TAVRIX_CLASS(TJedenInterfejs, TObject)
public:
    int32_t QueryInterface(const TGUID& iid, void** obj) override { return GetInterface(iid, obj); }
    int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
    int32_t _Release() override { return TInterfacedObject::_Release(); }
    int Drugi() override { return 22; }
};
// A one-entry table, used to read IDrugi's identifier back from an interface pointer.
TAVRIX_DEFINE_CLASS_INTF(TJedenInterfejs, "TestyOpisow", (IDrugi))

TEST(InterfaceTables, QueryInterfaceAnswersFromTheClassAndItsAncestors)
{
    // obiekt is a raw pointer; the object is held only through the interface pointers below.
    auto* obiekt = NewObject<TTrzyInterfejsy>();
    IntfPtr<IInterface> trzymany(static_cast<IPierwszy*>(obiekt));
    IntfPtr<IPierwszy> p;
    IntfPtr<IDrugi> d;
    IntfPtr<ITrzeci> t;
    // Each Supports fills a typed pointer and adds a reference; with trzymany that makes the four
    // that RefCount checks.
    ASSERT_TRUE(Supports(trzymany.get(), p));
    ASSERT_TRUE(Supports(trzymany.get(), d));
    ASSERT_TRUE(Supports(trzymany.get(), t));
    EXPECT_EQ(p->Pierwszy(), 1);   // each pointer is the interface's own
    EXPECT_EQ(d->Drugi(), 2);
    EXPECT_EQ(obiekt->RefCount(), 4);

    TObjectPtr<TObject> zwykly(NewObject<TObject>());
    // obj starts out pointing at itself, so the test can see GetInterface write null when it
    // fails.
    void* obj = reinterpret_cast<void*>(&obj);
    // A plain TObject has no interface table, so it answers E_NOINTERFACE.
    EXPECT_EQ(zwykly->GetInterface(IDrugi::IID(), &obj), E_NOINTERFACE);
    EXPECT_EQ(obj, nullptr);
}

TEST(InterfaceTables, GuidOfAnInterfaceAndItsTextInAnArrayOfConst)
{
    // Creating the kernel installs FunInterfejsWJadrze; the shut-down test shows it is null again
    // afterwards.
    DajJadroKlas();
    EXPECT_NE(FunInterfejsWJadrze, nullptr);   // the kernel's, installed with it
    IntfPtr<IDrugi> jeden(NewObject<TJedenInterfejs>());
    TGUID iid;
    EXPECT_TRUE(TJadroKlas::DajGUIDInterfejsu(jeden.get(), iid));
    EXPECT_EQ(iid, IDrugi::IID());
    // An interface value is written as the text of its identifier followed by the implementing
    // class name in parentheses.
    EXPECT_EQ(VarRecNaTekst(TVarRec::Interface(jeden.get())),
              IDrugi::IID().ToString() + QStringLiteral(" (TJedenInterfejs)"));

    // The descendant's own table comes first.
    IntfPtr<ITrzeci> trzy(NewObject<TTrzyInterfejsy>());
    EXPECT_TRUE(TJadroKlas::DajGUIDInterfejsu(trzy.get(), iid));
    EXPECT_EQ(iid, ITrzeci::IID());

    // No table entry, or no object behind it: False, IID unchanged.
    auto* bezTabeli = new TInterfacedObject;
    IntfPtr<IInterface> b(bezTabeli);
    iid = IPierwszy::IID();
    EXPECT_FALSE(TJadroKlas::DajGUIDInterfejsu(b.get(), iid));
    EXPECT_FALSE(TJadroKlas::DajGUIDInterfejsu(nullptr, iid));
    // Both failures leave iid as it was set.
    EXPECT_EQ(iid, IPierwszy::IID());
}

// ---- link routines ----

class TListaLaczy;
// Reading Dziecko gives a nested TLacze, which the test's loop relies on to build a deep chain;
// Wskazanie is a pointer to a person, Wybrane a pointer list and Galezie an owning list of TLacze.
#define TLACZE_POLA(P)                          \
    P(0, Nazwa, String)                         \
    P(1, Dziecko, Object, TLacze)               \
    P(2, Wskazanie, WskObiektu, TTestOsoba)     \
    P(3, Wybrane, Object, TListaWskObiektow)    \
    P(4, Galezie, Object, TListaLaczy)
class TLacze : public TObiekt {
    TAVRIX_CLASS(TLacze, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TLACZE_POLA)
};
// An owning list whose items are TLacze, as TAVRIX_DEFINE_LISTA states.
class TListaLaczy : public TListaObiektow {
    TAVRIX_LISTA(TListaLaczy, TListaObiektow)
};
TAVRIX_DEFINE_RECORD(TLacze, "TestyOpisow", TLACZE_POLA)
TAVRIX_DEFINE_LISTA(TListaLaczy, "TestyOpisow", TLacze)

void Wskaz(TLacze* p_Lacze, TTestOsoba* p_Cel)
{
    // Links the record to the target in two places, the pointer field and an entry in Wybrane, so
    // that clearing has to undo both.
    p_Lacze->SetWskazanie(p_Cel);
    p_Lacze->Wybrane()->DodajObiekt(p_Cel);
}

TEST(LinkRoutines, PointerLinksClearedThroughNestedRecordsAndListsAtAnyDepth)
{
    TObjectPtr<TTestOsoba> cel(NewObject<TTestOsoba>());
    TObjectPtr<TLacze> korzen(NewObject<TLacze>());
    korzen->SetNazwa(QStringLiteral("korzeń"));
    Wskaz(korzen.get(), cel.get());
    // Passing null makes the list add a new item and return it.
    auto* galaz = static_cast<TLacze*>(korzen->Galezie()->DodajObiekt(nullptr));
    Wskaz(galaz, cel.get());
    // Far deeper than the readers' depth limit.
    TLacze* dno = korzen.get();
    // Each Dziecko() call goes one level deeper; dno ends up at the record 3000 levels down.
    for (int i = 0; i < 3000; ++i)
        dno = dno->Dziecko();
    Wskaz(dno, cel.get());

    // A single call on the root must reach the root, the owned list item and the deepest nested
    // record.
    ZerujWskazaniaObiektu(korzen.get());
    for (TLacze* l : {korzen.get(), galaz, dno}) {
        // The field must report no value at all, not only a null read.
        EXPECT_FALSE(l->PoleMaWartosc(TLacze::pWskazanie));
        EXPECT_EQ(l->Wskazanie(), nullptr);
        EXPECT_EQ(l->Wybrane()->IleObiektow(), 0);
    }
    EXPECT_EQ(korzen->Nazwa(), QStringLiteral("korzeń"));   // other fields stay
    EXPECT_EQ(cel->Nazwisko(), QString());                   // the target is untouched
}

TEST(LinkRoutines, ZwolnijLinkiReleasesReferencesThenPointerLinks)
{
    TObjectPtr<TTestOsoba> cel(NewObject<TTestOsoba>());
    TObjectPtr<TTestOsoba> odsylajacy(NewObject<TTestOsoba>());
    // Setting Szef makes cel record a reference from odsylajacy, which MaJakiesRef reports.
    odsylajacy->SetSzef(cel.get());
    ASSERT_TRUE(cel->MaJakiesRef());
    // cel also points back, so ZwolnijLinki has both a reference to drop and a pointer to clear.
    cel->SetZnajomy(odsylajacy.get());
    ZwolnijLinki(cel.get());
    EXPECT_EQ(odsylajacy->Szef(), nullptr);
    EXPECT_FALSE(cel->MaJakiesRef());
    EXPECT_EQ(cel->Znajomy(), nullptr);

    // An owning list: each record item; a pointer list: emptied, capacity kept.
    TObjectPtr<TListaLaczy> lista(NewObject<TListaLaczy>());
    auto* l = static_cast<TLacze*>(lista->DodajObiekt(nullptr));
    Wskaz(l, cel.get());
    // On an owning list, ZwolnijLinki works through each item.
    ZwolnijLinki(lista.get());
    EXPECT_EQ(l->Wskazanie(), nullptr);
    TObjectPtr<TListaWskObiektow> wsk(NewObject<TListaWskObiektow>());
    wsk->DodajObiekt(cel.get());
    const int32_t pojemnosc = wsk->PojemnoscListy();
    ZwolnijLinki(wsk.get());
    EXPECT_EQ(wsk->IleObiektow(), 0);
    EXPECT_EQ(wsk->PojemnoscListy(), pojemnosc);
}

TEST(LinkRoutines, DirectSlotRoutines)
{
    TObjectPtr<TTestOsoba> rodzic(NewObject<TTestOsoba>());
    TObjectPtr<TTestOsoba> obiekt(NewObject<TTestOsoba>());
    UstawRodzica(obiekt.get(), rodzic.get());
    EXPECT_EQ(obiekt->Rodzic(), rodzic.get());
    EXPECT_FALSE(rodzic->MaJakiesRef());   // no back-reference
    UstawRodzica(obiekt.get(), nullptr);

    TObjectPtr<TPoleString> pole(NewObject<TPoleString>());
    // DodajLinkOd records pole as referring to rodzic and ZwolnijLinkOd removes it; MaRefOd reads
    // that record.
    DodajLinkOd(rodzic.get(), pole.get());
    EXPECT_TRUE(rodzic->MaRefOd(pole.get()));
    ZwolnijLinkOd(rodzic.get(), pole.get());
    EXPECT_FALSE(rodzic->MaRefOd(pole.get()));

    auto* nowe = NewObject<TPoleString>();
    nowe->Wartosc = QStringLiteral("Nowak");
    // UstawPole puts nowe in Nazwisko's slot, and the accessor then reads its value.
    UstawPole(obiekt.get(), TTestOsoba::pNazwisko, nowe, true);
    EXPECT_EQ(obiekt->Nazwisko(), QStringLiteral("Nowak"));
}

// The list slot routines on a list of a, b, c: a slot outside the list raises the list's
// index error and leaves the list as it was.
TEST(LinkRoutines, ListSlotRoutines)
{
    // In the nil cases the removed item is released and its slot reads '-'; a store releases
    // nothing; an outside index raises the bounds error with that index and changes nothing.
    const struct {
        const char* Opis;
        bool Niluj;          // NilujElemListy, else UstawElemListy with an outside item
        int32_t NrElem;
        const char* Kody;    // the slots afterwards; '-' nil, 'x' the outside item
        const char* Blad;    // the EListError message; nullptr: none
        // Codes of the items released during the call, in order.
        const char* Zwolnione;
    } przypadki[] = {
        {"store into the first slot", false, 0, "xbc", nullptr, ""},
        {"store into the last slot", false, 2, "abx", nullptr, ""},
        {"store before the list", false, -1, "abc", "List index out of bounds (-1)", ""},
        {"store after the list", false, 3, "abc", "List index out of bounds (3)", ""},
        {"nil the middle slot", true, 1, "a-c", nullptr, "b"},
        {"nil the last slot", true, 2, "ab-", nullptr, "c"},
        {"nil before the list", true, -1, "abc", "List index out of bounds (-1)", ""},
        {"nil after the list", true, 3, "abc", "List index out of bounds (3)", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        TObjectPtr<TTestListaPozycji> lista(NewObject<TTestListaPozycji>());
        for (const char* kod : {"a", "b", "c"})
            static_cast<TTestPozycja*>(lista->DodajObiekt(nullptr))->SetKod(QString::fromLatin1(kod));
        TObjectPtr<TTestPozycja> obca(NewObject<TTestPozycja>());
        obca->SetKod(QStringLiteral("x"));
        TTestPozycja* zastapiona = static_cast<TTestPozycja*>(lista->GetObiekty(p.NrElem));
        // Cleared so that each case sees only the items released by its own call.
        ZwolnionePozycje.clear();
        QString blad;
        try {
            if (p.Niluj)
                NilujElemListy(lista.get(), p.NrElem);
            else
                UstawElemListy(lista.get(), p.NrElem, obca.get());
        } catch (const EListError& e) {
            blad = e.Message();
        }
        EXPECT_EQ(blad, p.Blad ? QString::fromLatin1(p.Blad) : QString());
        QString kody;
        for (int32_t i = 0; i < lista->IleObiektow(); ++i) {
            auto* o = static_cast<TTestPozycja*>(lista->GetObiekty(i));
            // '-' for a null slot, else the item's code, which builds the string compared with
            // Kody.
            kody += o ? o->Kod() : QStringLiteral("-");
        }
        EXPECT_EQ(kody, QString::fromLatin1(p.Kody));
        QString zwolnione;
        for (const QString& k : ZwolnionePozycje)
            zwolnione += k;
        EXPECT_EQ(zwolnione, QString::fromLatin1(p.Zwolnione));
        if (!p.Niluj && !p.Blad) {
            // Neither the stored item nor the one it replaced changed parents.
            EXPECT_EQ(obca->Rodzic(), nullptr);
            EXPECT_EQ(zastapiona->Rodzic(), lista.get());
            // Puts the replaced item back in its slot, so the list ends holding only its own
            // items.
            UstawElemListy(lista.get(), p.NrElem, zastapiona);
        }
    }
}

} // namespace
