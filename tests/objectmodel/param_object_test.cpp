// Reference-counted records and the parameter object; array-of-const elements that
// refer to objects: counted ones are held and given back once, others never touched.
#include "objectmodel/core/array_of_const.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/param_object.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/interfaces.h"
#include "tests/objectmodel/test_records.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

TVarRec JakoElement(TObject* p_Obiekt)
{
    // Wraps an object pointer as an array-of-const element; the tests pass both counted parameter
    // objects and plain records through it.
    return TVarRec(p_Obiekt);
}

// A parameter object that counts how many of its kind were destroyed.
class TTestLiczonyParam : public TQVParam {
    TAVRIX_CLASS(TTestLiczonyParam, TQVParam)
public:
    using TQVParam::TQVParam;
    // Zniszczone is shared by all instances and is reset by the test before use.
    ~TTestLiczonyParam() override { ++Zniszczone; }
    static inline int Zniszczone = 0;
};

TAVRIX_DEFINE_CLASS(TTestLiczonyParam, "Testy")

// A record that owns a parameter object as its field 0.
#define TTESTZPARAMETREM_POLA(P)   \
    P(0, Param, Object, TQVParam)
class TTestZParametrem : public TObiekt {
    TAVRIX_CLASS(TTestZParametrem, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTZPARAMETREM_POLA)
};

TAVRIX_DEFINE_RECORD(TTestZParametrem, "Testy", TTESTZPARAMETREM_POLA)

// A reference field that watches an object: it loses its target when the target is
// destroyed.
class Obserwator {
public:
    // Holds a TPoleRefObiektu set to the target; CelIstnieje reports whether that field still
    // points at something, which the tests use to detect when the target was destroyed.
    explicit Obserwator(TObiektBazowy* p_Cel) : FPole(NewObject<TPoleRefObiektu>()) { FPole->UstawWartosc(p_Cel); }
    bool CelIstnieje() const { return FPole->Wartosc() != nullptr; }

private:
    Wlasny<TPoleRefObiektu> FPole;
};

// ==== the edge cases ====

TEST(ParamObject, FreshObjectCountsZeroWithoutCreatingTheList)
{
    auto p = Nowy<TQVParam>();
    // A fresh object counts 0 and has not created its parameter list yet; ParamToStr creates it,
    // and the count stays 0.
    EXPECT_EQ(p->IleParam(), 0);
    EXPECT_EQ(p->IstniejacePole(TQVParam::pParametry), nullptr);
    EXPECT_EQ(p->ParamToStr(0), QString());
    ASSERT_NE(p->IstniejacePole(TQVParam::pParametry), nullptr);
    EXPECT_EQ(p->IleParam(), 0);
}

TEST(ParamObject, AddWhenMissingKeepsOneOfEqualValuesAndChains)
{
    auto p = Nowy<TQVParam>();
    // Returns the object itself, so calls can chain. The second 5 equals the first and is dropped,
    // leaving 2 values.
    EXPECT_EQ(p->DodajGdyBrak({5, U("a"), 5}), p.get());
    EXPECT_EQ(p->IleParam(), 2);
    EXPECT_EQ(p->ParamToStr(0), QStringLiteral("5"));
    EXPECT_EQ(p->ParamToStr(1), U("a"));
}

TEST(ParamObject, FactoryObjectHeldByAnotherListGoesWithTheElement)
{
    TQVParam* wewnetrzny = UtworzParametry({1, U("x")});
    // A factory object starts with count 0. Adding it as an element takes one reference, and
    // removing that element gives it back, destroying the object because nothing else holds it.
    EXPECT_EQ(wewnetrzny->RefCount(), 0);
    Obserwator obserwator(wewnetrzny);
    auto zewnetrzny = Nowy<TQVParam>();
    zewnetrzny->DodajGdyBrak({JakoElement(wewnetrzny)});
    EXPECT_EQ(wewnetrzny->RefCount(), 1);
    EXPECT_TRUE(obserwator.CelIstnieje());
    zewnetrzny->UsunParamNr(0);
    EXPECT_FALSE(obserwator.CelIstnieje());
}

TEST(ParamObject, FactoryWithNoValuesGivesAnEmptyExistingList)
{
    Wlasny<TQVParam> p(UtworzParametry({}));
    EXPECT_NE(p->IstniejacePole(TQVParam::pParametry), nullptr);
    // With no values the factory still creates the list, and the object has count 0 and no parent.
    EXPECT_EQ(p->IleParam(), 0);
    EXPECT_EQ(p->RefCount(), 0);
    EXPECT_EQ(p->Rodzic(), nullptr);
}

// ==== the parameter object ====

TEST(ParamObject, FactoryCopiesTheValues)
{
    QString tekst = U("ź");
    Wlasny<TQVParam> p(UtworzParametry({7, tekst, TVarRec::ShortString("s"), true}));
    // Changing tekst afterwards does not reach the stored value, which stays "ź".
    tekst = U("zmienione");
    ASSERT_EQ(p->IleParam(), 4);
    EXPECT_EQ(p->GetParamNr(0).VInteger(), 7);
    EXPECT_EQ(p->GetParamNr(1).VUnicodeString(), U("ź"));
    EXPECT_EQ(p->GetParamNr(2).Kind(), vtString);
    EXPECT_EQ(p->ParamToStr(3), p->Parametry()->GetParamString(3));
    // Out of range, ParamToStr gives an empty string, while GetParamNr raises ERangeError.
    EXPECT_EQ(p->ParamToStr(4), QString());
    EXPECT_EQ(p->ParamToStr(-1), QString());
    EXPECT_THROW(p->GetParamNr(4), ERangeError);
}

TEST(ParamObject, SearchesAndRemoval)
{
    Wlasny<TQVParam> p(UtworzParametry({3, U("abc"), TVarRec::WideString(U("wide")), 3}));
    int32_t gdzie = -2;
    // 3 sits at indices 0 and 3; the search reports 3. After index 3 is removed it reports 0.
    EXPECT_TRUE(p->JestTakiParam(3, gdzie));
    EXPECT_EQ(gdzie, 3);
    EXPECT_TRUE(p->JestTakiParam(U("abc"), gdzie));
    EXPECT_EQ(gdzie, 1);
    EXPECT_TRUE(p->JestTakiParamWide(U("wide"), gdzie));
    EXPECT_EQ(gdzie, 2);
    EXPECT_TRUE(p->JestTakiParam(TVarRec(U("abc")), gdzie));
    // When no match is found, gdzie is set to -1.
    EXPECT_FALSE(p->JestTakiParam(4, gdzie));
    EXPECT_EQ(gdzie, -1);
    p->UsunParamNr(3);
    // Removing index 9 of three values changes nothing.
    p->UsunParamNr(9);
    EXPECT_TRUE(p->JestTakiParam(3, gdzie));
    EXPECT_EQ(gdzie, 0);
    // 3 is already present, so only 4 is added: 3 values become 4.
    p->DodajParamGdyBrak({3, 4});
    EXPECT_EQ(p->IleParam(), 4);
    // The searches create the list of an object that had none.
    auto pusty = Nowy<TQVParam>();
    EXPECT_FALSE(pusty->JestTakiParam(1, gdzie));
    EXPECT_NE(pusty->IstniejacePole(TQVParam::pParametry), nullptr);
}

TEST(ParamObject, FieldMetadataAndDescription)
{
    // Field 0 is the TArrayOfConst named Parametry, and field 1 does not exist. Index -1 gives the
    // class's own name "QVParam"; for the base class RozmPolaNr(-1) is -1.
    EXPECT_EQ(TQVParam::Class()->TypPolaNr(0), TArrayOfConst::Class());
    EXPECT_EQ(TQVParam::Class()->NazwaPolaNr(0), QStringLiteral("Parametry"));
    EXPECT_EQ(TQVParam::Class()->TypPolaNr(1), nullptr);
    EXPECT_EQ(TQVParam::Class()->NazwaPolaNr(-1), QStringLiteral("QVParam"));
    EXPECT_EQ(TQVParamBazowy::Class()->RozmPolaNr(-1), -1);
    Wlasny<TQVParam> p(UtworzParametry({1, U("a")}));
    EXPECT_EQ(p->OpisTekstowy(), p->Parametry()->OpisTekstowy());
    // An element that is a parameter object is described by its list. The list now
    // governs the object: it goes with the element.
    Obserwator obserwator(p.get());
    auto zewnetrzny = Nowy<TQVParam>();
    // release hands p to the element. The description then nests p's list (two "TArrayOfConst (")
    // without naming TQVParam, and clearing the outer list destroys p.
    zewnetrzny->DodajGdyBrak({JakoElement(p.release())});
    const QString opis = zewnetrzny->OpisTekstowy();
    EXPECT_EQ(opis.count(QStringLiteral("TArrayOfConst (")), 2) << opis.toStdString();
    EXPECT_FALSE(opis.contains(QStringLiteral("TQVParam"))) << opis.toStdString();
    zewnetrzny->ZerujDane();
    EXPECT_FALSE(obserwator.CelIstnieje());
}

TEST(ParamObject, InterfaceReferenceGovernsAnUnownedObject)
{
    TQVParam* p = UtworzParametry({U("x")});
    Obserwator obserwator(p);
    {
        IntfPtr<IQVParam> param;
        // Supports takes a reference (count 1). When IntfPtr leaves the block the count falls to
        // zero, and the unowned object is destroyed.
        ASSERT_TRUE(Supports(static_cast<IInterface*>(static_cast<TPole*>(p)), param));
        EXPECT_EQ(p->RefCount(), 1);
        EXPECT_EQ(param->IleParam(), 1);
        EXPECT_EQ(param->ParamToStr(0), U("x"));
        int32_t gdzie = -1;
        EXPECT_TRUE(param->JestTakiParam(U("x"), gdzie));
    }
    EXPECT_FALSE(obserwator.CelIstnieje());
}

TEST(ParamObject, EditWithAnArgumentListPassesAParameterObjectThatGoesAfterwards)
{
    struct Zapis {
        QString klasa;
        QString pierwszy;
        int32_t licznik = 0;
        std::unique_ptr<Obserwator> obserwator;
    };
    // Static so the capture-free lambda can fill it; reassigned so that each run starts empty.
    static Zapis zapis;
    zapis = Zapis();
    // The unit installs its hooks at start-up; other tests may have replaced the
    // factory hook since, so it is set here as the unit sets it.
    EXPECT_NE(FunParametryObiektu, nullptr);
    // Both hooks are saved and restored right after EdytujDane, so later tests see the previous
    // hooks.
    const TFunTworzParamEdycji poprzedniaFabryka = FunTworzParamEdycji;
    FunTworzParamEdycji = [](const TVarRecArray& p_Parametry) -> TObiektBazowy* { return UtworzParametry(p_Parametry); };
    TFunEdycji poprzednia = DomyslnaFunEdycji;
    DomyslnaFunEdycji = [](TPole*, bool, TObiektBazowy* p_Param) {
        auto* param = dynamic_cast<TQVParam*>(p_Param);
        if (!param)
            return false;
        zapis.klasa = param->ClassName();
        zapis.pierwszy = param->ParamToStr(0);
        zapis.licznik = param->RefCount();
        zapis.obserwator = std::make_unique<Obserwator>(param);
        return true;
    };
    auto pole = Nowy<TTestOsoba>();
    // The argument list is turned into a TQVParam by the factory hook and passed to the edit hook,
    // which sees a positive count. The observer shows the object is gone once EdytujDane returns.
    const bool wynik = pole->EdytujDane(TVarRecArray{U("tryb"), 2}, false);
    DomyslnaFunEdycji = poprzednia;
    FunTworzParamEdycji = poprzedniaFabryka;
    EXPECT_TRUE(wynik);
    EXPECT_EQ(zapis.klasa, QStringLiteral("TQVParam"));
    EXPECT_EQ(zapis.pierwszy, U("tryb"));
    EXPECT_GT(zapis.licznik, 0);
    ASSERT_TRUE(zapis.obserwator);
    EXPECT_FALSE(zapis.obserwator->CelIstnieje());
    // Reset here so the static observer's field is freed now rather than at program exit.
    zapis.obserwator.reset();
}

// ==== counted objects with an owner ====

TEST(ParamObject, OwnedObjectOutlivesItsLastReference)
{
    auto rekord = Nowy<TTestZParametrem>();
    TQVParam* p = rekord->Param();
    ASSERT_EQ(p->Rodzic(), rekord.get());
    p->DodajGdyBrak({1});
    Obserwator obserwator(p);
    {
        Wlasny<TArrayOfConst> lista(NewObject<TArrayOfConst>());
        // Each reference raises the count (1, then 2) and falls back to 0 at the end of the block.
        // The object survives because the record holds it as field 0, and it goes only when the
        // record is freed.
        lista->DolaczParam({JakoElement(p)});
        EXPECT_EQ(p->RefCount(), 1);
        IntfPtr<IQVParam> param;
        ASSERT_TRUE(Supports(static_cast<IInterface*>(static_cast<TPole*>(p)), param));
        EXPECT_EQ(p->RefCount(), 2);
    }
    EXPECT_EQ(p->RefCount(), 0);
    EXPECT_TRUE(obserwator.CelIstnieje());
    EXPECT_EQ(rekord->Param(), p);
    EXPECT_EQ(p->IleParam(), 1);
    rekord.reset();
    EXPECT_FALSE(obserwator.CelIstnieje());
}

TEST(ParamObject, ObjectGivenAParentThatDoesNotHoldItGoesWithItsLastReference)
{
    auto rodzic = Nowy<TTestOsoba>();
    // Created with a parent that does not hold it. A single reference taken and given back
    // destroys it, and the parent is left with no references.
    auto* p = static_cast<TQVParam*>(TQVParam::Class()->TworzInstancje(rodzic.get()));
    ASSERT_EQ(p->Rodzic(), rodzic.get());
    EXPECT_FALSE(p->TrzymanyPrzezRodzica());
    Obserwator obserwator(p);
    p->_AddRef();
    p->_Release();
    EXPECT_FALSE(obserwator.CelIstnieje());
    EXPECT_FALSE(rodzic->MaJakiesRef());
}

// ==== array elements that refer to objects ====

TEST(ParamObject, CountedElementIsReleasedOnce)
{
    TTestLiczonyParam::Zniszczone = 0;
    auto* p = NewObject<TTestLiczonyParam>();
    p->DodajGdyBrak({1});
    {
        Wlasny<TArrayOfConst> lista(NewObject<TArrayOfConst>());
        // Two elements give count 2, and copying the list adds 2 more (4). A plain copy of an
        // element adds 1 (5), and ZwolnijVarRec gives it back (4).
        lista->DolaczParam({JakoElement(p), JakoElement(p)});
        EXPECT_EQ(p->RefCount(), 2);
        Wlasny<TArrayOfConst> kopia(NewObject<TArrayOfConst>());
        kopia->KopiujDane(lista.get(), nullptr);
        EXPECT_EQ(p->RefCount(), 4);
        // A plain copy of a counted element holds its own reference.
        TVarRec element = lista->GetParametry(0);
        EXPECT_EQ(element.ObjectReference(), static_cast<IInterface*>(static_cast<TPole*>(p)));
        EXPECT_EQ(p->RefCount(), 5);
        ZwolnijVarRec(element);
        EXPECT_EQ(p->RefCount(), 4);
        // Removing element 0 and overwriting the remaining one with an integer gives back the
        // original list's two references: 4 down to 2.
        lista->UsunParamNr(0);
        lista->SetParamInteger(0, 3);
        EXPECT_EQ(p->RefCount(), 2);
    }
    // The kopia list and the original list are freed at the block end, and the object is destroyed
    // exactly once.
    EXPECT_EQ(TTestLiczonyParam::Zniszczone, 1);
}

TEST(ParamObject, ElementOfAnObjectFreedEarlierIsReleasedWithoutTouchingIt)
{
    // The object lives in storage the test controls: after its destruction the storage
    // is wiped, so any look at its class on release would fault.
    alignas(TTestOsoba) unsigned char pamiec[sizeof(TTestOsoba)];
    auto* zwykly = new (pamiec) TTestOsoba();
    Wlasny<TArrayOfConst> lista(NewObject<TArrayOfConst>());
    lista->DolaczParam({JakoElement(zwykly), 5, JakoElement(zwykly)});
    // An element referring to a plain object holds no reference.
    EXPECT_EQ(lista->GetParametry(0).ObjectReference(), nullptr);
    zwykly->~TTestOsoba();
    // The object is destroyed and its storage wiped. Removing, overwriting and clearing its
    // elements afterwards must then work without reading it.
    std::memset(pamiec, 0, sizeof(pamiec));
    lista->UsunParamNr(0);
    EXPECT_EQ(lista->IleParam(), 2);
    lista->SetParamInteger(1, 4);
    lista->ZerujDane();
    EXPECT_EQ(lista->IleParam(), 0);
}

TEST(ParamObject, NilAndPlainObjectElementsHoldNothing)
{
    auto zwykly = Nowy<TTestOsoba>();
    // Copies of nil and plain-object elements hold no reference.
    EXPECT_EQ(KopiujVarRec(JakoElement(nullptr)).ObjectReference(), nullptr);
    EXPECT_EQ(KopiujVarRec(JakoElement(zwykly.get())).ObjectReference(), nullptr);
    // Only object elements hold one.
    TVarRec liczba(5);
    // On an integer element, HoldObjectReference holds nothing.
    liczba.HoldObjectReference(nullptr);
    EXPECT_EQ(liczba.ObjectReference(), nullptr);
}

} // namespace
