/*
 * Tests how a path is evaluated over a small object model, and how a copy context records what was
 * copied. The test types are TWezel, a record whose numbered fields are created on first write,
 * and TListaWezlow, a list of nodes. The fixture wires these types into the process-wide path
 * hooks: SetUp saves the hooks and TearDown restores them, so a test that replaces them does not
 * leak. Table cases call WartoscWgSciezki from one tree and cover nested fields, pointers, list
 * items, the parent step, declared but uncreated fields and unknown names, in checked, unchecked
 * and preferred-text modes. Separate tests cover splitting off a path's first member, and deep
 * copies that retarget inner pointers.
 */
#include "objectmodel/core/object_paths.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/fields/reference_fields.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A plain value field holding a text.
class TPoleTestowe : public TPole {
    TAVRIX_CLASS(TPoleTestowe, TPole)
public:
    // Every accessor reads or writes this text; the variant setter converts any value to text
    // first.
    QString Wartosc;
    Variant PobierzJakoVariant() override { return Variant(Wartosc); }
    void UstawJakoVariant(const Variant& v) override { Wartosc = VarToStr(v); }
    QString PobierzJakoString() override { return Wartosc; }
    void UstawJakoString(const QString& v) override { Wartosc = v; }
    void ZerujDane() override { Wartosc.clear(); }
    // The base part is copied before the text, and the cast assumes the source is also a
    // TPoleTestowe.
    void KopiujDane(TPole* Pole, TKopierDanych* Kopier) override
    {
        TPole::KopiujDane(Pole, Kopier);
        Wartosc = static_cast<TPoleTestowe*>(Pole)->Wartosc;
    }
    void ZapiszWStrumieniu(TStream*, TZapisywaczDanych*) override {}
    void ZapiszTekstowo(TStream*, TZapisywaczTekstu*) override {}
};
TAVRIX_DEFINE_CLASS(TPoleTestowe, "Testy")

// A small record: fields by number, created on first write, named by its class.
//   0 Nazwa (text), 1 Dziecko (node), 2 Brak (node, never created here),
//   3 Wsk (pointer to a node), 4 Lista (list of nodes), 5 Wsk2 (pointer to a node)
class TWezel : public TObiektBazowy {
public:
    // Class-level lookups, giving a field number by name and the class that accepts a path.
    struct MetaClass : TObiektBazowy::MetaClass {
        using TObiektBazowy::MetaClass::MetaClass;
        int16_t NrPolaONazwie(const QString& nazwa) const override;
        const TObiektBazowy::MetaClass* KlasaIPole(const QString& sciezka, int16_t& id) const override;
    };
    TAVRIX_CLASS(TWezel, TObiektBazowy)
public:
    using TObiektBazowy::TObiektBazowy;
    TWezel() = default;

    static TClass KlasaPola(int16_t n);
    // Reads without creating a field. An index past the end gives nullptr, and so does a negative
    // one, since it turns huge as size_t.
    TPole* Pole(int16_t n) { return size_t(n) < FPola.size() ? FPola[size_t(n)] : nullptr; }
    // Creates the field on first access and grows the vector with null slots; n must be a number
    // KlasaPola knows, 0 to 5.
    TPole* DajPole(int16_t n)
    {
        if (size_t(n) >= FPola.size())
            FPola.resize(size_t(n) + 1, nullptr);
        if (!FPola[size_t(n)])
            FPola[size_t(n)] = static_cast<TKlasaPola>(KlasaPola(n))->Create(this);
        return FPola[size_t(n)];
    }
    // Typed shortcuts, each creating its field if absent.
    TWezel* Dziecko() { return static_cast<TWezel*>(DajPole(1)); }
    void UstawNazwe(const QString& text) { static_cast<TPoleTestowe*>(DajPole(0))->Wartosc = text; }
    TPoleWskObiektu* Wsk(int16_t n) { return static_cast<TPoleWskObiektu*>(DajPole(n)); }

    // A single field name resolves here (as records do); longer paths are walked.
    TObiektBazowy* ObiektIPole(const QString& sciezka, int16_t& id, bool tworz) override
    {
        // The node itself answers Nazwa as field 0, so this one-word path never reaches the base
        // walk.
        if (sciezka == QLatin1String("Nazwa")) {
            id = 0;
            return this;
        }
        return TObiektBazowy::ObiektIPole(sciezka, id, tworz);
    }

    // Frees every created field and empties the vector, so the next DajPole builds fields again.
    void ZerujDane() override
    {
        for (TPole* pole : FPola)
            FreeObject(pole);
        FPola.clear();
    }
    // Every field reports having a value, and setting that flag does nothing.
    bool PoleMaWartosc(int16_t) override { return true; }
    void UstawMaWartoscPola(int16_t, bool) override {}
    int16_t WykonajPorownanie(TPole*, TPorownywaczDanych*) override { return 0; }
    void WykonajKopiowanie(TPole* zrodlo, TKopierDanych* kopier) override
    {
        auto* z = static_cast<TWezel*>(zrodlo);
        // The destination drops its own fields first, so it ends with exactly the source's created
        // fields. Each one is recreated here and copied with the same kopier, so nested fields
        // share one copy context.
        ZerujDane();
        for (size_t n = 0; n < z->FPola.size(); ++n)
            if (z->FPola[n])
                DajPole(int16_t(n))->KopiujDane(z->FPola[n], kopier);
    }
    void WykonajZapis(TStream*, TZapisywaczDanych*) override {}
    void WykonajOdczyt(TStream*, TOdczytywaczDanych*) override {}
    void WykonajZapisTekstowy(TZapisywaczTekstu*) override {}
    void WykonajOdczytTekstowy(TOdczytywaczTekstu*) override {}

    // Published below as property Opis; the Property case reads this default text.
    QString Opis = QStringLiteral("opis");
    // Published as object property Inny and null unless a test sets it, so Inny.Opis has nowhere
    // to go.
    TObject* Inny = nullptr;

private:
    // Slot n holds field n, or nullptr while that field is not created.
    std::vector<TPole*> FPola;
};

// A list of nodes; items are its children.
class TListaWezlow : public TObiektBazowy {
public:
    struct MetaClass : TObiektBazowy::MetaClass {
        using TObiektBazowy::MetaClass::MetaClass;
        // Any list step is a path the list accepts.
        const TObiektBazowy::MetaClass* KlasaIPole(const QString& sciezka, int16_t& id) const override
        {
            // A list step has no field number, hence id -1. Anything not starting with '[' is
            // rejected, which is why Lista.Nazwa fails while Lista[7].Nazwa is accepted.
            id = -1;
            return sciezka.startsWith(QLatin1Char('[')) ? this : nullptr;
        }
    };
    TAVRIX_CLASS(TListaWezlow, TObiektBazowy)
public:
    using TObiektBazowy::TObiektBazowy;
    TListaWezlow() = default;

    // Appends a new node, created with the list passed as its owner argument, and returns it.
    TWezel* Dodaj()
    {
        FElementy.push_back(NewObject<TWezel>(this));
        return FElementy.back();
    }
    TWezel* Element(const QString& selektor)
    {
        bool ok = false;
        // The selector must be a whole number from zero up to the count minus one. With two items,
        // "1" gives the second, while "7", "-1" or "a" give nullptr.
        const int i = selektor.toInt(&ok);
        return ok && i >= 0 && size_t(i) < FElementy.size() ? FElementy[size_t(i)] : nullptr;
    }

    void ZerujDane() override
    {
        for (TWezel* w : FElementy)
            FreeObject(w);
        FElementy.clear();
    }
    // The list counts as having a value only while it holds at least one item.
    bool PoleMaWartosc(int16_t) override { return !FElementy.empty(); }
    void UstawMaWartoscPola(int16_t, bool) override {}
    int16_t WykonajPorownanie(TPole*, TPorownywaczDanych*) override { return 0; }
    void WykonajKopiowanie(TPole*, TKopierDanych*) override {}
    void WykonajZapis(TStream*, TZapisywaczDanych*) override {}
    void WykonajOdczyt(TStream*, TOdczytywaczDanych*) override {}
    void WykonajZapisTekstowy(TZapisywaczTekstu*) override {}
    void WykonajOdczytTekstowy(TOdczytywaczTekstu*) override {}

private:
    std::vector<TWezel*> FElementy;
};

// Declared class for each field number, with nullptr outside 0 to 5; both DajPole and the
// TypPolaNr hook use it.
TClass TWezel::KlasaPola(int16_t n)
{
    switch (n) {
    case 0:
        return TPoleTestowe::Class();
    case 1:
    case 2:
        return TWezel::Class();
    case 3:
    case 5:
        return TPoleWskObiektu::Class();
    case 4:
        return TListaWezlow::Class();
    default:
        return nullptr;
    }
}

// Indexed by field number, matching KlasaPola.
const char* const kNazwyPol[] = {"Nazwa", "Dziecko", "Brak", "Wsk", "Lista", "Wsk2"};

int16_t TWezel::MetaClass::NrPolaONazwie(const QString& nazwa) const
{
    // Linear search over the six names; an unknown name gives -1.
    for (int16_t n = 0; n < 6; ++n)
        if (nazwa == QLatin1String(kNazwyPol[n]))
            return n;
    return -1;
}

const TObiektBazowy::MetaClass* TWezel::MetaClass::KlasaIPole(const QString& sciezka, int16_t& id) const
{
    // Class-level counterpart of ObiektIPole, mapping Nazwa to field 0 of this class.
    if (sciezka == QLatin1String("Nazwa")) {
        id = 0;
        return this;
    }
    return TObiektBazowy::MetaClass::KlasaIPole(sciezka, id);
}

// Registers TWezel with two published properties read straight from its members: Opis as a plain
// value and Inny as an object of class TObject.
TAVRIX_DEFINE_CLASS(TWezel, "Testy",
                    TPublishedProp::Plain("Opis", [](const TObject& o) {
                        return Variant(static_cast<const TWezel&>(o).Opis);
                    }),
                    TPublishedProp::PlainObject("Inny", &ClassOf<TObject>, [](const TObject& o) {
                        return static_cast<const TWezel&>(o).Inny;
                    }))
TAVRIX_DEFINE_CLASS(TListaWezlow, "Testy")

using WezelPtr = TObjectPtr<TWezel>;

class ObjectPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps a copy of the process-wide hooks, because the hooks are overwritten below and
        // TestWithoutHooks resets them.
        saved = KrokiSciezki();
        TKrokiSciezki& hooks = KrokiSciezki();
        // Reads field n of a node as a variant, and a field not yet created reads as Null. Any
        // object that is not a node gets false.
        hooks.WartoscPolaRekordu = [](TObiektBazowy* X, int16_t n, Variant& value) {
            auto* w = dynamic_cast<TWezel*>(X);
            if (!w)
                return false;
            TPole* pole = w->Pole(n);
            value = pole ? pole->JakoVariant() : Null();
            return true;
        };
        // Only fields already created are returned, so evaluating a path never creates one.
        hooks.IstniejacePole = [](TObiektBazowy* cur, int16_t n) -> TPole* {
            auto* w = dynamic_cast<TWezel*>(cur);
            return w ? w->Pole(n) : nullptr;
        };
        // Gives the declared class even for an uncreated field; for example, Brak (2) is still a
        // TWezel.
        hooks.TypPolaNr = [](TObiektBazowy* cur, int16_t n) -> TClass {
            return dynamic_cast<TWezel*>(cur) ? TWezel::KlasaPola(n) : nullptr;
        };
        // A pointer field stands for the object it points to, and any other field stands for
        // itself, so Wsk.Nazwa reads the target's name, cel.
        hooks.CelPola = [](TPole* pole) -> TObject* {
            auto* wsk = dynamic_cast<TPoleWskObiektu*>(pole);
            return wsk ? static_cast<TObject*>(wsk->Wartosc()) : pole;
        };
        hooks.JestLista = [](TObiektBazowy* cur) { return dynamic_cast<TListaWezlow*>(cur) != nullptr; };
        // The cast assumes lista is a TListaWezlow.
        hooks.ElementListy = [](TObiektBazowy* lista, const QString& selektor) -> TObiektBazowy* {
            return static_cast<TListaWezlow*>(lista)->Element(selektor);
        };

        // Builds root korzeń, its Dziecko named dziecko, Wsk (3) pointing at the separate node
        // cel, and Lista (4) with items zero and jeden. Brak (2) and Wsk2 (5) stay uncreated.
        root.reset(NewObject<TWezel>());
        root->UstawNazwe(U("korzeń"));
        root->Dziecko()->UstawNazwe(U("dziecko"));
        target.reset(NewObject<TWezel>());
        target->UstawNazwe(U("cel"));
        root->Wsk(3)->UstawWartosc(target.get());
        auto* lista = static_cast<TListaWezlow*>(root->DajPole(4));
        lista->Dodaj()->UstawNazwe(U("zero"));
        lista->Dodaj()->UstawNazwe(U("jeden"));
    }
    void TearDown() override
    {
        root.reset();
        target.reset();
        // Restores the saved hooks, undoing both SetUp and any test that replaced them.
        KrokiSciezki() = saved;
    }

    Variant Eval(TObject* from, const char* path, bool preferText, bool check)
    {
        // Pre-filled with a text sentinel, so a result the call never wrote cannot pass as Null or
        // as an empty variant.
        Variant result = Variant(U("untouched"));
        WartoscWgSciezki(from, U(path), preferText, result, check);
        return result;
    }

    TKrokiSciezki saved;
    WezelPtr target;
    WezelPtr root;
};

// Unassigned means an empty variant, which is distinct from Null and from empty text.
enum class Expect { Text, NullValue, EmptyText, Unassigned };

// One row of the path table; evaluation always starts at root.
struct PathCase {
    const char* name;
    const char* path;
    bool preferText;
    bool check;
    Expect kind;
    const char* text;
};

// Makes gtest messages show only the case name.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class ObjectPathTable : public ObjectPaths, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ObjectPathTable, Evaluates)
{
    const PathCase& c = GetParam();
    const Variant v = Eval(root.get(), c.path, c.preferText, c.check);
    switch (c.kind) {
    case Expect::Text:
        EXPECT_TRUE(VarIsStr(v)) << c.path;
        EXPECT_EQ(VarToStr(v), U(c.text)) << c.path;
        break;
    case Expect::NullValue:
        EXPECT_TRUE(VarIsNull(v)) << c.path;
        break;
    case Expect::EmptyText:
        EXPECT_TRUE(VarIsStr(v) && VarToStr(v).isEmpty()) << c.path;
        break;
    case Expect::Unassigned:
        EXPECT_TRUE(VarIsEmpty(v)) << c.path;
        break;
    }
}

// A checked path that cannot be resolved gives an empty variant. An unchecked one gives Null, or
// empty text when text is preferred. A field that is declared but not created gives Null even when
// checked. So does a missing item after the list has accepted the step.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectPathTable,
    ::testing::Values(
        PathCase{"OwnField", "Nazwa", false, false, Expect::Text, "korzeń"},
        PathCase{"NestedField", "Dziecko.Nazwa", false, true, Expect::Text, "dziecko"},
        PathCase{"ThroughPointer", "Wsk.Nazwa", false, true, Expect::Text, "cel"},
        PathCase{"ListItem", "Lista[1].Nazwa", false, true, Expect::Text, "jeden"},
        PathCase{"ListItemWithoutDot", "Lista[0]Nazwa", false, true, Expect::Text, "zero"},
        PathCase{"BackToParent", "Dziecko.^Nazwa", false, true, Expect::Text, "korzeń"},
        PathCase{"PastTheRootChecked", "^Nazwa", false, true, Expect::Unassigned, ""},
        PathCase{"PastTheRoot", "^Nazwa", false, false, Expect::NullValue, ""},
        PathCase{"PastTheRootText", "^Nazwa", true, false, Expect::EmptyText, ""},
        PathCase{"DeclaredNotCreatedChecked", "Brak", false, true, Expect::NullValue, ""},
        PathCase{"DeclaredNotCreatedText", "Brak", true, true, Expect::EmptyText, ""},
        PathCase{"DeclaredNotCreatedKnownRest", "Brak.Nazwa", false, true, Expect::NullValue, ""},
        PathCase{"DeclaredNotCreatedUnknownRest", "Brak.Xyz", false, true, Expect::Unassigned, ""},
        PathCase{"DeclaredNotCreatedUnchecked", "Brak", false, false, Expect::NullValue, ""},
        PathCase{"UnknownNameChecked", "Xyz", false, true, Expect::Unassigned, ""},
        PathCase{"UnknownNameUnchecked", "Xyz", false, false, Expect::NullValue, ""},
        PathCase{"NilPointerTarget", "Wsk2.Nazwa", false, true, Expect::Unassigned, ""},
        PathCase{"ListWithoutStep", "Lista.Nazwa", false, true, Expect::Unassigned, ""},
        PathCase{"MissingItemListAccepts", "Lista[7].Nazwa", false, true, Expect::NullValue, ""},
        PathCase{"MissingItemUnchecked", "Lista[7].Nazwa", true, false, Expect::EmptyText, ""},
        PathCase{"ValueFieldWithRest", "Nazwa.X", false, true, Expect::Unassigned, ""},
        PathCase{"Property", "Opis", false, true, Expect::Text, "opis"},
        PathCase{"PropertyWithRest", "Opis.X", false, true, Expect::Unassigned, ""},
        PathCase{"NilObjectProperty", "Inny.Opis", false, true, Expect::Unassigned, ""}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectPaths, PropertiesOfObjectsAndPreferredText)
{
    // With Inny set, an object property carries the path on into the target's fields and
    // properties.
    root->Inny = target.get();
    EXPECT_EQ(VarToStr(Eval(root.get(), "Inny.Nazwa", false, true)), U("cel"));
    EXPECT_EQ(VarToStr(Eval(root.get(), "Inny.Opis", true, true)), U("opis"));
    // A plain object (no fields) answers through its properties only.
    TObject* plain = TObject::Class()->CreateInstance();
    EXPECT_TRUE(VarIsEmpty(Eval(plain, "Nazwa", false, true)));
    FreeObject(plain);
    EXPECT_TRUE(VarIsEmpty(Eval(nullptr, "Nazwa", false, true)));
}

TEST_F(ObjectPaths, WithoutHooksFieldsAreNotFound)
{
    // A default-constructed hook set lacks the record hooks, so field steps fail.
    KrokiSciezki() = TKrokiSciezki();
    EXPECT_TRUE(VarIsEmpty(Eval(root.get(), "Dziecko.Nazwa", false, true)));
    // ObiektIPole still answers the object itself.
    EXPECT_EQ(VarToStr(Eval(root.get(), "Self", true, true)), root->JakoString());
}

TEST(PathMembers, SplitsTheFirstMember)
{
    // The head stays in path and the remainder goes to rest. A dot after the head is dropped, a
    // '[' starts the rest and stays in it, a leading dot leaves the head empty and a trailing dot
    // leaves the rest empty.
    const struct {
        const char* path;
        const char* head;
        const char* rest;
    } cases[] = {
        {"A.B[2].C", "A", "B[2].C"}, {"L[2].C", "L", "[2].C"}, {"A", "A", ""},
        {".A", "", "A"},             {"", "", ""},             {"[3]", "", "[3]"},
        {"A.", "A", ""},
    };
    for (const auto& c : cases) {
        QString path = U(c.path);
        // Starts non-empty to show that rest is always overwritten, even with empty text.
        QString rest = QStringLiteral("stale");
        OdetnijCzlonSciezki(path, rest);
        EXPECT_EQ(path, U(c.head)) << c.path;
        EXPECT_EQ(rest, U(c.rest)) << c.path;
    }
}

// --- the copy context ---------------------------------------------------------

TEST(CopyContext, RecordsObjectsAndPointerFields)
{
    WezelPtr a(NewObject<TWezel>());
    WezelPtr b(NewObject<TWezel>());
    TObjectPtr<TPoleWskObiektu> wsk(NewObject<TPoleWskObiektu>());
    TObjectPtr<TPoleTestowe> plain(NewObject<TPoleTestowe>());
    TKopierDanych kopier;
    // A new copier starts in the default mode.
    EXPECT_EQ(kopier.TrybKopiowania, tkdDomyslny);
    kopier.KopiowanoDane(a.get(), b.get());
    // A plain value field copied onto itself leaves no trace in any list.
    kopier.KopiowanoDane(plain.get(), plain.get());
    // A pointer field goes only to Ref, not to Skad or Dokad.
    kopier.KopiowanoDane(wsk.get(), wsk.get());
    EXPECT_EQ(kopier.Skad(), (std::vector<TPole*>{a.get()}));
    EXPECT_EQ(kopier.Dokad(), (std::vector<TPole*>{b.get()}));
    EXPECT_EQ(kopier.Ref(), (std::vector<TPole*>{wsk.get()}));
    TPole* dokad = nullptr;
    // JestKopia finds a recorded source and yields its copy; b was only a destination, so looking
    // it up fails.
    EXPECT_TRUE(kopier.JestKopia(a.get(), dokad));
    EXPECT_EQ(dokad, b.get());
    EXPECT_FALSE(kopier.JestKopia(b.get(), dokad));
    // Empties Skad and Ref; Dokad is not checked afterwards.
    kopier.ZerujListyRef();
    EXPECT_TRUE(kopier.Skad().empty());
    EXPECT_TRUE(kopier.Ref().empty());
}

TEST(CopyContext, DeepCopyMovesInnerPointersToTheCopies)
{
    // x owns child y and has two pointers, Wsk to y inside x and Wsk2 to a node outside x.
    WezelPtr outside(NewObject<TWezel>());
    WezelPtr x(NewObject<TWezel>());
    TWezel* y = x->Dziecko();
    y->UstawNazwe(U("Y"));
    x->Wsk(3)->UstawWartosc(y);
    x->Wsk(5)->UstawWartosc(outside.get());

    WezelPtr copy(NewObject<TWezel>());
    // Copies with no copier passed in, and the checks below show that inner pointers are still
    // retargeted.
    copy->KopiujDane(x.get(), nullptr);
    TWezel* yCopy = static_cast<TWezel*>(copy->Pole(1));
    ASSERT_NE(yCopy, nullptr);
    EXPECT_NE(yCopy, y);
    EXPECT_EQ(static_cast<TPoleTestowe*>(yCopy->Pole(0))->Wartosc, U("Y"));
    // The pointer to the inner child now points at the child's copy, while the pointer to the
    // outside node keeps its target.
    EXPECT_EQ(copy->Wsk(3)->Wartosc(), yCopy);
    EXPECT_EQ(copy->Wsk(5)->Wartosc(), outside.get());
    // The source keeps its own targets.
    EXPECT_EQ(x->Wsk(3)->Wartosc(), y);
}

} // namespace
