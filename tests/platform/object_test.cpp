/*
 * Exercises the runtime class descriptors by declaring a small test class family with TAVRIX_CLASS
 * and defining each descriptor with TAVRIX_DEFINE_CLASS, which gives it a unit name and a table of
 * published properties. The tests then check class names, parents and inheritance, the creation
 * and destruction hooks run by the factory, property tables and lookup, class-level operations
 * reached through a nested MetaClass, the name registry, and Assign. TTestRecord's static Log is
 * shared by every test class, so a test that compares it clears it first. The registry tests
 * unregister whatever they register, so a lookup in another test starts from an empty name.
 */
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A small persistent-like family declared in the short form.
class TTestRecord : public TPersistent {
    TAVRIX_CLASS(TTestRecord, TPersistent)
public:
    // The function-local static is built on first use and shared by every TTestRecord descendant;
    // nothing clears it automatically.
    static std::vector<QString>& Log()
    {
        static std::vector<QString> log;
        return log;
    }
    void AfterConstruction() override { Log().push_back(QStringLiteral("after ") + Describe()); }
    void BeforeDestruction() override { Log().push_back(QStringLiteral("before ") + Describe()); }
    // Overridden below: the hooks must see the most derived class.
    virtual QString Describe() const { return QStringLiteral("record"); }
};

class TTestAddress : public TTestRecord {
    TAVRIX_CLASS(TTestAddress, TTestRecord)
public:
    QString Describe() const override { return QStringLiteral("address"); }
};

class TTestPerson : public TTestRecord {
    TAVRIX_CLASS(TTestPerson, TTestRecord)
public:
    QString Describe() const override { return QStringLiteral("person"); }
};

// A class with its own class-level operations.
class TTestSized : public TTestPerson {
public:
    struct MetaClass : TTestPerson::MetaClass {
        using TTestPerson::MetaClass::MetaClass;
        virtual int MaxLength(int field) const { return field == 0 ? 40 : 0; }
    };
    TAVRIX_CLASS(TTestSized, TTestPerson)
};

class TTestSizedChild : public TTestSized {
    TAVRIX_CLASS(TTestSizedChild, TTestSized)
};

class TTestAbstract : public TTestRecord {
    TAVRIX_CLASS(TTestAbstract, TTestRecord)
public:
    // The pure virtual makes the class abstract, so its descriptor reports CanCreate false and
    // CreateInstance throws EAbstractError.
    virtual void Step() = 0;
};

namespace {
// Stored-predicate for the "Notatka" row: false for null, and otherwise true only when the class
// name matches TTestPerson under ClassNameIs' ASCII case folding, so a TTestAddress instance gives
// false.
bool StoredWhenNamed(const TObject* instance)
{
    return instance && instance->ClassNameIs(QStringLiteral("TTestPerson"));
}
// Getter behind the non-field "Tekst" property; the static_cast relies on that property being
// registered only on TTestPerson, which is a TTestRecord.
Variant DescribeProp(const TObject& instance)
{
    return Variant(static_cast<const TTestRecord&>(instance).Describe());
}
TObject* NoObject(const TObject&)
{
    return nullptr;
}
} // namespace

TAVRIX_DEFINE_CLASS(TTestRecord, "TestUnit")
TAVRIX_DEFINE_CLASS(TTestAddress, "TestUnit",
    {0, "Ulica", fkString},
    {1, "Numer", fkSmallint})
TAVRIX_DEFINE_CLASS(TTestPerson, "TestUnit",
    {0, "Nazwisko", fkString},
    {1, "Wiek", fkInteger},
    {2, "Urodzony", fkDate},
    {3, "Adres", fkObject, &ClassOf<TTestAddress>},
    {4, "Szef", fkRefObiektu, &ClassOf<TTestPerson>},
    {5, "Kod", fkByte, nullptr, true},
    {6, "Notatka", fkString, nullptr, false, &StoredWhenNamed},
    {-1, "BezIndeksu", fkInteger},
    TPublishedProp::Plain("Tekst", &DescribeProp),
    TPublishedProp::PlainObject("Rodzic", &ClassOf<TTestRecord>, &NoObject))
TAVRIX_DEFINE_CLASS(TTestSized, "TestUnit",
    {7, "Opis", fkWideString})
TAVRIX_DEFINE_CLASS(TTestSizedChild, "TestUnit2")
TAVRIX_DEFINE_CLASS(TTestAbstract, "TestUnit")

TEST(ClassDescriptor, NamesParentsAndInheritance)
{
    TClass person = TTestPerson::Class();
    EXPECT_EQ(person->ClassName(), QStringLiteral("TTestPerson"));
    EXPECT_EQ(person->UnitName(), QStringLiteral("TestUnit"));
    EXPECT_EQ(person->ClassParent(), TTestRecord::Class());
    EXPECT_EQ(TTestRecord::Class()->ClassParent(), TPersistent::Class());
    EXPECT_EQ(TPersistent::Class()->ClassParent(), TObject::Class());
    EXPECT_EQ(TObject::Class()->ClassParent(), nullptr);
    EXPECT_EQ(TObject::Class()->ClassName(), QStringLiteral("TObject"));

    // InheritsFrom is reflexive, walks the parent chain upward, and answers false for null.
    EXPECT_TRUE(person->InheritsFrom(person));
    EXPECT_TRUE(person->InheritsFrom(TObject::Class()));
    EXPECT_FALSE(person->InheritsFrom(TTestAddress::Class()));
    EXPECT_FALSE(TTestRecord::Class()->InheritsFrom(person));
    EXPECT_FALSE(person->InheritsFrom(nullptr));

    // The comparison ignores ASCII case but needs the full name: "TTestPerso" is one character
    // short and fails.
    EXPECT_TRUE(person->ClassNameIs(QStringLiteral("ttestPERSON")));
    EXPECT_FALSE(person->ClassNameIs(QStringLiteral("TTestPerso")));
    // Only ASCII letters fold.
    EXPECT_FALSE(TObject::Class()->ClassNameIs(QStringLiteral("TObjećt")));
}

TEST(ClassDescriptor, InstancesAnswerTheirMostDerivedClass)
{
    TObjectPtr<TTestPerson> p(NewObject<TTestPerson>());
    TObject* asObject = p.get();
    // Calls made through a TObject pointer still answer the most derived class and its parent.
    EXPECT_EQ(asObject->ClassType(), TTestPerson::Class());
    EXPECT_EQ(asObject->ClassName(), QStringLiteral("TTestPerson"));
    EXPECT_TRUE(asObject->InheritsFrom(TPersistent::Class()));
    EXPECT_EQ(asObject->ClassParent(), TTestRecord::Class());
}

TEST(ClassDescriptor, FactoryRunsTheCreationAndDestructionHooksVirtually)
{
    // Cleared because the static log keeps entries from any earlier test.
    TTestRecord::Log().clear();
    TObject* o = TTestAddress::Class()->CreateInstance();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->ClassType(), TTestAddress::Class());
    FreeObject(o);
    // Exactly two entries, in order: AfterConstruction ran once on creation and BeforeDestruction
    // once inside FreeObject.
    EXPECT_EQ(TTestRecord::Log(), (std::vector<QString>{QStringLiteral("after address"), QStringLiteral("before address")}));

    TTestPerson* p = NewObject<TTestPerson>();
    // FreeAndNil frees the object and also sets the caller's pointer variable to null.
    FreeAndNil(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(TTestRecord::Log().back(), QStringLiteral("before person"));
    FreeObject(nullptr);  // nil is fine
}

TEST(ClassDescriptor, AbstractClassesHaveNoFactory)
{
    EXPECT_FALSE(TTestAbstract::Class()->CanCreate());
    EXPECT_THROW(TTestAbstract::Class()->CreateInstance(), EAbstractError);
    EXPECT_TRUE(TTestPerson::Class()->CanCreate());
}

TEST(ClassDescriptor, PublishedTableInTheShortForm)
{
    TClass person = TTestPerson::Class();
    // The count includes the index -1 row and the two getter-backed rows.
    ASSERT_EQ(person->OwnProperties().size(), 10u);
    const TPublishedProp& nazwisko = person->OwnProperties()[0];
    EXPECT_EQ(nazwisko.Index, 0);
    EXPECT_EQ(nazwisko.NameText(), QStringLiteral("Nazwisko"));
    EXPECT_EQ(nazwisko.Kind, fkString);
    EXPECT_TRUE(nazwisko.IsField());
    EXPECT_FALSE(nazwisko.ReadOnly);
    EXPECT_EQ(nazwisko.PropClass(), nullptr);
    EXPECT_TRUE(nazwisko.IsStored(nullptr));
    // A row that gives no default reports NoDefault, and a row without a predicate is stored even
    // for a null instance.
    EXPECT_EQ(nazwisko.Default, NoDefault);

    EXPECT_EQ(person->OwnProperties()[2].Kind, fkDate);
    EXPECT_EQ(person->OwnProperties()[3].Kind, fkObject);
    EXPECT_EQ(person->OwnProperties()[3].PropClass(), TTestAddress::Class());
    // A class may name itself: the declared class is taken lazily.
    EXPECT_EQ(person->OwnProperties()[4].PropClass(), person);
    EXPECT_TRUE(person->OwnProperties()[5].ReadOnly);
    EXPECT_FALSE(person->OwnProperties()[7].IsField());

    // Published properties that are no fields are read through their getters.
    const TPublishedProp* opis = person->FindProperty(QStringLiteral("tekst"));
    ASSERT_NE(opis, nullptr);
    EXPECT_FALSE(opis->IsField());
    EXPECT_TRUE(opis->ReadOnly);

    TObjectPtr<TTestPerson> p(NewObject<TTestPerson>());
    TObjectPtr<TTestAddress> a(NewObject<TTestAddress>());
    // Row 6 consults StoredWhenNamed: stored for the person, not for the address.
    EXPECT_TRUE(person->OwnProperties()[6].IsStored(p.get()));
    EXPECT_FALSE(person->OwnProperties()[6].IsStored(a.get()));
    // The getter runs DescribeProp, which dispatches virtually and gives "person".
    EXPECT_EQ(opis->Getter(*p).ToString(), QStringLiteral("person"));
    const TPublishedProp* rodzic = person->FindProperty(QStringLiteral("Rodzic"));
    ASSERT_NE(rodzic, nullptr);
    EXPECT_EQ(rodzic->PropClass(), TTestRecord::Class());
    EXPECT_EQ(rodzic->ObjectGetter(*p), nullptr);
}

TEST(ClassDescriptor, PublishedPropertiesIncludeAncestorsFirst)
{
    TClass child = TTestSizedChild::Class();
    const auto& all = child->PublishedProperties();
    // Ancestors come first: TTestPerson's 10 rows occupy indexes 0 to 9 and TTestSized's "Opis" is
    // index 10, while the child adds none of its own.
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[0]->NameText(), QStringLiteral("Nazwisko"));
    EXPECT_EQ(all[10]->NameText(), QStringLiteral("Opis"));
    EXPECT_TRUE(child->OwnProperties().empty());
    EXPECT_TRUE(TObject::Class()->PublishedProperties().empty());

    EXPECT_EQ(child->FindProperty(QStringLiteral("OPIS")), all[10]);
    // "Wiek" is TTestPerson's row 1, so the case-insensitive search returns the same pointer as
    // all[1].
    EXPECT_EQ(child->FindProperty(QStringLiteral("wiek")), all[1]);
    EXPECT_EQ(child->FindProperty(QStringLiteral("Brak")), nullptr);
    // A sibling class does not see TTestPerson's properties.
    EXPECT_EQ(TTestAddress::Class()->FindProperty(QStringLiteral("Wiek")), nullptr);
}

TEST(ClassDescriptor, ClassLevelOperationsAreInheritedThroughTheMetaclass)
{
    EXPECT_EQ(TTestSized::Class()->MaxLength(0), 40);
    EXPECT_EQ(TTestSizedChild::Class()->MaxLength(0), 40);
    EXPECT_EQ(TTestSizedChild::Class()->ClassName(), QStringLiteral("TTestSizedChild"));
    // The child keeps its own name and unit while inheriting MaxLength from TTestSized.
    EXPECT_EQ(TTestSizedChild::Class()->UnitName(), QStringLiteral("TestUnit2"));
    TClass asBase = TTestSizedChild::Class();
    auto* meta = dynamic_cast<const TTestSized::MetaClass*>(asBase);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->MaxLength(1), 0);
    // TTestPerson sits above TTestSized, so its descriptor is not the derived metaclass.
    EXPECT_EQ(dynamic_cast<const TTestSized::MetaClass*>(TTestPerson::Class()), nullptr);
}

TEST(ClassRegistry, LookupByNameIgnoresCase)
{
    // Holds only while no earlier test leaves TTestAddress registered.
    EXPECT_EQ(GetClass(QStringLiteral("TTestAddress")), nullptr);
    RegisterClass(TTestAddress::Class());
    // Registering the same descriptor twice leaves one entry and throws nothing.
    RegisterClass(TTestAddress::Class());  // again: nothing
    EXPECT_EQ(GetClass(QStringLiteral("ttestaddress")), TTestAddress::Class());
    EXPECT_EQ(FindClass(QStringLiteral("TTESTADDRESS")), TTestAddress::Class());
    try {
        // Unlike GetClass, which returns null, FindClass throws EClassNotFound for an unknown
        // name.
        FindClass(QStringLiteral("TNieMa"));
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Class TNieMa not found"));
    }
    // Unregistered so that later tests start without the entry.
    UnRegisterClass(TTestAddress::Class());
    EXPECT_EQ(GetClass(QStringLiteral("TTestAddress")), nullptr);
}

TEST(ClassRegistry, AnotherClassUnderATakenNameIsRefused)
{
    // Static so the descriptor outlives every registry call in this test; it shares TTestPerson's
    // name but is a different descriptor.
    static const TClassDescriptor impostor("TTestPerson", "Other", TObject::Class(), nullptr, {});
    RegisterClass(TTestPerson::Class());
    try {
        RegisterClass(&impostor);
        FAIL();
    } catch (const EFilerError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A class named TTestPerson already exists"));
    }
    EXPECT_EQ(GetClass(QStringLiteral("TTestPerson")), TTestPerson::Class());
    UnRegisterClass(&impostor);  // not the registered one: nothing
    EXPECT_EQ(GetClass(QStringLiteral("TTestPerson")), TTestPerson::Class());
    // Removes the entry so that other tests do not see it.
    UnRegisterClass(TTestPerson::Class());
}

TEST(Persistent, AssignWithoutAKnownPathRaises)
{
    TObjectPtr<TTestPerson> p(NewObject<TTestPerson>());
    TObjectPtr<TTestAddress> a(NewObject<TTestAddress>());
    try {
        // Without a known conversion, Assign raises EConvertError naming both classes; a null
        // source is named "nil".
        p->Assign(a.get());
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TTestAddress to a TTestPerson"));
    }
    try {
        p->Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a nil to a TTestPerson"));
    }
}
