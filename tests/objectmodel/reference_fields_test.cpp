/*
 * Tests the object-reference field (TPoleRefObiektu) and the plain object-pointer field
 * (TPoleWskObiektu). It covers registration on the target's reference list, the variant and string
 * views, ordering under each comparer mode, and deep copy inside a tree. It also covers the binary
 * and text forms, where a read number becomes a target only at a later fix-up. Test nodes come
 * from NowyWezel and are held by TWezel owners. Locals are destroyed in reverse order of
 * declaration, so a field declared after its target is destroyed before it.
 */
#include "objectmodel/fields/reference_fields.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "tests/objectmodel/test_stand_ins.h"
#include "value_field_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace polatest;

namespace {

// Deleter for TWezel, so nodes made by NowyWezel are released through FreeObject instead of plain
// delete.
struct TZwalniacz {
    void operator()(TObiektBazowy* p_Obiekt) const { FreeObject(p_Obiekt); }
};
using TWezel = std::unique_ptr<TWezelTestowy, TZwalniacz>;

// Wraps a new test node named p_Nazwa in an owner. The deep-copy test passes an empty name for the
// node it copies into.
TWezel Wezel(const QString& p_Nazwa)
{
    return TWezel(NowyWezel(p_Nazwa));
}

}  // namespace

// ---- back-references ------------------------------------------------------------------

TEST(TPoleRefObiektu, DestroyingTheTargetLeavesNoTarget)
{
    TWezel a = Wezel("A");
    TWezel b = Wezel("B");
    a->Ref.UstawWartosc(b.get());
    EXPECT_TRUE(b->MaRefOd(&a->Ref));
    // b is freed while a->Ref still points at it. The registration checked above lets b's
    // destruction clear the field, so Wartosc reads null instead of a dangling address.
    b.reset();
    EXPECT_EQ(a->Ref.Wartosc(), nullptr);
}

TEST(TPoleRefObiektu, ClearingLeavesTheTargetsList)
{
    TWezel a = Wezel("A");
    TWezel b = Wezel("B");
    a->Ref.UstawWartosc(b.get());
    // ZerujDane must do two things: null the value and remove the field from b's list. The two
    // checks below catch a clear that does only one.
    a->Ref.ZerujDane();
    EXPECT_FALSE(b->MaRefOd(&a->Ref));
    EXPECT_EQ(a->Ref.Wartosc(), nullptr);
}

TEST(TPoleRefObiektu, CopyMovesTheRegistration)
{
    TWezel a = Wezel("A");
    TWezel b = Wezel("B");
    TPoleRefObiektu zrodlo, cel;
    zrodlo.UstawWartosc(b.get());
    cel.UstawWartosc(a.get());
    // cel starts registered on a. Copying from zrodlo must unregister cel from a and register it
    // on b, while zrodlo keeps its own entry.
    cel.KopiujDane(&zrodlo, nullptr);
    EXPECT_EQ(cel.Wartosc(), b.get());
    EXPECT_FALSE(a->MaRefOd(&cel));
    EXPECT_TRUE(b->MaRefOd(&cel));
    EXPECT_TRUE(b->MaRefOd(&zrodlo));
    // Copying the same target again registers once.
    cel.KopiujDane(&zrodlo, nullptr);
    // b's list holds zrodlo and cel, so the count stays at 2 rather than rising to 3 after the
    // second copy.
    EXPECT_EQ(b->ListaRef().size(), 2u);
}

TEST(TPoleRefObiektu, FieldGoneFirstLeavesNoEntryBehind)
{
    TWezel b = Wezel("B");
    {
        // pole lives in an inner scope and is destroyed while b still exists. Its destructor must
        // take its entry off b's list.
        TPoleRefObiektu pole;
        pole.UstawWartosc(b.get());
        EXPECT_TRUE(b->MaJakiesRef());
    }
    EXPECT_FALSE(b->MaJakiesRef());
}

TEST(TPoleRefObiektu, ForgettingAnotherObjectChangesNothing)
{
    TWezel a = Wezel("A");
    TWezel b = Wezel("B");
    TPoleRefObiektu pole;
    pole.UstawWartosc(b.get());
    // ZerujRefDo clears the field only when the given object is its current target. a is not the
    // target, so b stays.
    pole.ZerujRefDo(a.get());
    EXPECT_EQ(pole.Wartosc(), b.get());
    pole.ZerujDane();
}

TEST(TPoleWskObiektu, PlainPointerDoesNotRegister)
{
    TWezel b = Wezel("B");
    TPoleWskObiektu pole;
    // A bare pointer field registers nothing on its target. Copying it copies only the address.
    pole.UstawWartosc(b.get());
    EXPECT_FALSE(b->MaJakiesRef());
    TPoleWskObiektu kopia;
    kopia.KopiujDane(&pole, nullptr);
    EXPECT_EQ(kopia.Wartosc(), b.get());
}

// ---- views ------------------------------------------------------------------------------

TEST(TPoleWskObiektu, IdentityIsTheWholeAddress)
{
    TWezel b = Wezel("B");
    TPoleWskObiektu pole;
    // An empty pointer field views as the integer 0 and the string "0".
    EXPECT_EQ(pole.JakoVariant().ToInt64(), 0);
    EXPECT_EQ(pole.JakoString(), QStringLiteral("0"));
    pole.UstawWartosc(b.get());
    // The expected identity is the target's full address, cast to a signed 64-bit integer with
    // nothing truncated.
    const auto adres = static_cast<int64_t>(reinterpret_cast<uintptr_t>(b.get()));
    EXPECT_EQ(VarType(pole.JakoVariant()), varInt64);
    EXPECT_EQ(pole.JakoVariant().ToInt64(), adres);
    EXPECT_EQ(pole.JakoString(), QString::number(adres));
    // A criterion of the object kind finds its own target.
    EXPECT_EQ(pole.PorownajZCecha(TVarRec(static_cast<TObject*>(b.get())), rlRozmLiterNiewazny, 0), 0);
}

TEST(TPoleWskObiektu, NoNumberButZeroBecomesATarget)
{
    TWezel b = Wezel("B");
    TPoleRefObiektu pole;
    pole.UstawWartosc(b.get());
    const QString adres = pole.JakoString();
    // No setter accepts a nonzero number as a target, not even the field's own address text. Text
    // and variants can only clear the field, and each failure throws QVException.
    EXPECT_THROW(pole.SetJakoString(adres), QVException);
    EXPECT_THROW(pole.SetJakoString(QStringLiteral("1")), QVException);
    EXPECT_THROW(pole.SetJakoVariant(Variant(int64_t(1))), QVException);
    EXPECT_THROW(pole.SetJakoVariant(Variant(2.5)), QVException);
    // The rejected setters left the old target in place.
    EXPECT_EQ(pole.Wartosc(), b.get());

    // Zero in every form clears the field: the string "0" here, and below a Null variant, an int32
    // zero and an empty QString. Clearing also takes the field off b's list.
    pole.SetJakoString(QStringLiteral("0"));
    EXPECT_EQ(pole.Wartosc(), nullptr);
    EXPECT_FALSE(b->MaJakiesRef());
    pole.UstawWartosc(b.get());
    pole.SetJakoVariant(Null());
    EXPECT_EQ(pole.Wartosc(), nullptr);
    pole.UstawWartosc(b.get());
    pole.SetJakoVariant(Variant(int32_t(0)));
    EXPECT_EQ(pole.Wartosc(), nullptr);
    pole.UstawWartosc(b.get());
    pole.SetJakoString(QString());
    EXPECT_EQ(pole.Wartosc(), nullptr);
}

TEST(TPoleWskObiektu, MaskGoesToTheTarget)
{
    TWezel b = Wezel("B");
    TPoleWskObiektu pole;
    // With no target the masked value is an empty string. With a target, the mask is passed to the
    // target and its answer comes back unchanged.
    EXPECT_EQ(pole.WartWgMaski(QStringLiteral("x"), nullptr), QString());
    pole.UstawWartosc(b.get());
    EXPECT_EQ(pole.WartWgMaski(QStringLiteral("x"), nullptr), b->WartWgMaski(QStringLiteral("x"), nullptr));
}

// ---- comparison -------------------------------------------------------------------------

TEST(TPoleWskObiektu, ComparisonByPathsMatchesCorrespondingObjects)
{
    // Two trees, each root pointing at its own child: different objects, same paths.
    TWezel a = Wezel("A");
    TWezel a2 = Wezel("A");
    a->Ref.UstawWartosc(a->DodajDziecko("X"));
    a2->Ref.UstawWartosc(a2->DodajDziecko("Y"));

    // tprRefJakoSciezki compares targets by where they sit under the compared roots a and a2. X
    // and Y are each their root's only child, so the fields compare equal even though the names
    // differ.
    TPorownywaczDanych sciezki(a.get(), a2.get(), rpWszystkiePola, rlRozmLiterNiewazny, 0, tprRefJakoSciezki);
    EXPECT_EQ(a->Ref.Porownaj(&a2->Ref, &sciezki), 0);
    // tprRefJakoWskazn compares the targets themselves, so the names X and Y decide.
    TPorownywaczDanych wskazniki(a.get(), a2.get(), rpWszystkiePola, rlRozmLiterNiewazny, 0, tprRefJakoWskazn);
    EXPECT_EQ(a->Ref.Porownaj(&a2->Ref, &wskazniki), -1);  // X before Y

    // One pointing at the root (path "") orders before one pointing at the child.
    a2->Ref.UstawWartosc(a2.get());
    TPorownywaczDanych sciezki2(a.get(), a2.get(), rpWszystkiePola, rlRozmLiterNiewazny, 0, tprRefJakoSciezki);
    // a's target is its child, while a2's target is now the root a2 itself. The root sorts first,
    // so a compares after a2 and the result is 1.
    EXPECT_EQ(a->Ref.Porownaj(&a2->Ref, &sciezki2), 1);
}

TEST(TPoleWskObiektu, IgnoredAndMissingTargets)
{
    TWezel a = Wezel("A");
    TPoleWskObiektu pusty, pelny;
    pelny.UstawWartosc(a.get());
    TPorownywaczDanych ignoruj(nullptr, nullptr, rpWszystkiePola, rlRozmLiterNiewazny, 0, tprIgnorujRef);
    // Under tprIgnorujRef any two reference fields are equal, even an empty one against a set one.
    EXPECT_EQ(pusty.Porownaj(&pelny, &ignoruj), 0);
    // Without a comparer, an empty field orders before a set one, and two empty fields are equal.
    EXPECT_EQ(pusty.Porownaj(&pelny, nullptr), -1);
    EXPECT_EQ(pelny.Porownaj(&pusty, nullptr), 1);
    EXPECT_EQ(pusty.Porownaj(&pusty, nullptr), 0);
    TPorownywaczDanych sciezki(a.get(), a.get(), rpWszystkiePola, rlRozmLiterNiewazny, 0, tprRefJakoSciezki);
    EXPECT_EQ(pusty.Porownaj(&pelny, &sciezki), -1);
    EXPECT_EQ(pelny.Porownaj(&pelny, &sciezki), 0);
}

TEST(TPoleWskObiektu, CycleOfPointersTerminates)
{
    // A -> B -> A and A' -> B' -> A': following the pointers comes back to a pair
    // already under comparison, which answers 0.
    TWezel a = Wezel("A");
    TWezel b = Wezel("B");
    TWezel a2 = Wezel("A");
    TWezel b2 = Wezel("B");
    a->Ref.UstawWartosc(b.get());
    b->Ref.UstawWartosc(a.get());
    a2->Ref.UstawWartosc(b2.get());
    b2->Ref.UstawWartosc(a2.get());
    // Comparing a with a2 follows Ref to the pair (b, b2), whose Ref leads back to (a, a2). The
    // inner call returns 0 for that pair, so the result rests on the names.
    EXPECT_EQ(a->Porownaj(a2.get(), nullptr), 0);
    b2->Nazwa.Wartosc = QStringLiteral("C");
    // Renaming b2 to "C" makes the (b, b2) pair differ, and that difference reaches a's result
    // through Ref. B sorts before C, giving -1.
    EXPECT_EQ(a->Porownaj(a2.get(), nullptr), -1);
}

// ---- deep copy ----------------------------------------------------------------------------

TEST(TPoleRefObiektu, DeepCopyPointsAtTheCopiedTarget)
{
    TWezel x = Wezel("X");
    TWezel zewnetrzny = Wezel("Z");
    TWezelTestowy* y = x->DodajDziecko("Y");
    x->Ref.UstawWartosc(y);
    y->Ref.UstawWartosc(zewnetrzny.get());

    TWezel kopia = Wezel(QString());
    // kopia starts as an unnamed empty node. KopiujDane gives it a new child copied from y.
    kopia->KopiujDane(x.get(), nullptr);
    ASSERT_NE(kopia->Dziecko, nullptr);
    // x->Ref pointed inside the copied tree, so the copy's Ref is redirected to the copy's own
    // child and registered there. y gets no entry for it.
    EXPECT_EQ(kopia->Ref.Wartosc(), kopia->Dziecko);
    EXPECT_TRUE(kopia->Dziecko->MaRefOd(&kopia->Ref));
    EXPECT_FALSE(y->MaRefOd(&kopia->Ref));
    // A pointer out of the copied tree keeps its target.
    EXPECT_EQ(kopia->Dziecko->Ref.Wartosc(), zewnetrzny.get());
    EXPECT_TRUE(zewnetrzny->MaRefOd(&kopia->Dziecko->Ref));
}

// ---- binary and text forms ------------------------------------------------------------------

TEST(TPoleWskObiektu, WritesThePositionOfAWrittenTargetAndNothingElse)
{
    TWezel a = Wezel("A");
    TWezel b = Wezel("B");
    TWezel obcy = Wezel("C");
    TZapisywaczDanych zapisywacz;
    zapisywacz.DodajObiekt(a.get());
    zapisywacz.DodajObiekt(b.get());
    // Only a and b are in the writer's list. obcy is not, so a field pointing at it has no
    // position to write.
    zapisywacz.SortujListe();

    TPoleRefObiektu pole;
    pole.UstawWartosc(b.get());
    TMemoryStream strumien;
    pole.ZapiszWStrumieniu(&strumien, &zapisywacz);
    EXPECT_EQ(Hex(strumien.Bytes()), "02 00");

    pole.UstawWartosc(obcy.get());
    pole.ZapiszWStrumieniu(&strumien, &zapisywacz);
    pole.ZerujDane();
    pole.ZapiszWStrumieniu(&strumien, &zapisywacz);
    // The stream still holds only the first field's bytes: a target outside the list and an empty
    // field both wrote nothing.
    EXPECT_EQ(Hex(strumien.Bytes()), "02 00");

    TMemoryStream tekst;
    {
        // The text writer keeps its own list of objects, separate from the binary writer's list.
        TZapisywaczTekstu zapisywaczTekstu(&tekst);
        zapisywaczTekstu.DodajObiekt(a.get());
        zapisywaczTekstu.DodajObiekt(b.get());
        zapisywaczTekstu.SortujListe();
        pole.UstawWartosc(a.get());
        pole.ZapiszTekstowo(&tekst, &zapisywaczTekstu);
        pole.UstawWartosc(obcy.get());
        pole.ZapiszTekstowo(&tekst, &zapisywaczTekstu);
        zapisywaczTekstu.Flush();
    }
    // Only the write for a produced text. The write for obcy added nothing.
    EXPECT_EQ(tekst.Bytes(), QByteArray("1"));
    pole.ZerujDane();
}

TEST(TPoleRefObiektu, ReadNumberBecomesATargetOnlyAtFixUp)
{
    TWezel a = Wezel("A");
    TWezel b = Wezel("B");
    TMemoryStream strumien;
    strumien.SetBytes(Bajty({0x02, 0x00}));
    TOdczytywaczDanych odczytywacz;
    // OdczObiekty is the reader's table of objects already read. The number from the stream is
    // resolved against it at fix-up.
    odczytywacz.OdczObiekty = {a.get(), b.get()};

    TPoleRefObiektu pole;
    pole.UstawWartosc(a.get());
    pole.WczytajZeStrumienia(&strumien, &odczytywacz);
    // Until the fix-up the field keeps what it had; the number waits in the reader.
    EXPECT_EQ(pole.Wartosc(), a.get());
    // KorygujReferencje resolves the pending number and sets the field. That moves pole's
    // registration from a to b.
    odczytywacz.KorygujReferencje();
    EXPECT_EQ(pole.Wartosc(), b.get());
    EXPECT_TRUE(b->MaRefOd(&pole));
    EXPECT_FALSE(a->MaRefOd(&pole));
    pole.ZerujDane();
}

TEST(TPoleRefObiektu, NumberOutsideTheObjectsReadFailsAndClearing)
{
    TWezel a = Wezel("A");
    TMemoryStream strumien;
    // The text holds a number, but the reader knows only one object.
    strumien.SetBytes(QByteArray("7"));
    TOdczytywaczTekstu odczytywacz(&strumien);
    odczytywacz.OdczObiekty = {a.get()};
    TPoleRefObiektu pole;
    pole.UstawWartosc(a.get());
    pole.WczytajTekstowo(&strumien, &odczytywacz);
    // Fix-up throws EListError for a number that names no object read. ZerujReferencje then clears
    // the waiting field, which also takes pole off a's list.
    EXPECT_THROW(odczytywacz.KorygujReferencje(), EListError);
    odczytywacz.ZerujReferencje();
    EXPECT_EQ(pole.Wartosc(), nullptr);
    EXPECT_FALSE(a->MaJakiesRef());
}
