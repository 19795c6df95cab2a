#pragma once
// TObject, the root of the library's classes, and class descriptors in place of the
// original's class references and run-time type information.
//
// A class descriptor (TClass) carries the Delphi class name, the unit name, the
// parent descriptor, a factory (the "virtual constructor" without arguments) and the
// table of published properties. Every class of the tree declares itself with two
// macros, one in the class body and one in its .cpp:
//
//     // header
//     class TOsoba : public TObiekt {
//         TAVRIX_CLASS(TOsoba, TObiekt)          // leaves the access at private
//     public:
//         ...
//     };
//
//     // .cpp: unit name, then one line per published property
//     TAVRIX_DEFINE_CLASS(TOsoba, "Osoby",
//         {0, "Nazwisko", fkString},
//         {1, "Wiek", fkInteger},
//         {2, "Urodzony", fkDate},
//         {3, "Adres", fkObject, &ClassOf<TAdres>},      // nested object: its class
//         {4, "Szef", fkRefObiektu, &ClassOf<TOsoba>},   // reference to another record
//         {5, "Kod", fkByte, nullptr, true})             // read-only
//
// A field is {number, name, kind[, declared class[, read-only[, stored[, default]]]]}.
// Records write these rows through their field list instead (TAVRIX_POLA and
// TAVRIX_DEFINE_RECORD in objectmodel/records/record.h), so accessor and row cannot differ.
// The kind names the field class the property maps to (fkString -> TPoleString ...);
// the object model maps kinds to its field classes. The table lists the class's own
// properties; PublishedProperties() gives the ancestors' first, then the own ones.
//
// Class-level virtual operations (answered per class, without an instance) live in a
// metaclass: the descriptor object itself. A class that overrides them declares, before
// TAVRIX_CLASS, its own `struct MetaClass : Parent::MetaClass` (inheriting the
// constructors) with the overrides; descendants inherit it, as class methods are
// inherited. `TOsoba::Class()` answers the descriptor with its static type.
//
// Creation and destruction: Delphi calls overridden methods from constructors and
// destructors, C++ does not. Objects are therefore made by NewObject<T>(...) or a
// descriptor's CreateInstance(), which run the virtual AfterConstruction() once the
// object is whole, and are released by Free()/FreeObject()/FreeAndNil(), which run
// the virtual BeforeDestruction() before `delete`. Classes whose teardown calls
// virtual methods put that work into BeforeDestruction and must not be deleted
// directly.
#include <QString>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/rtl/exceptions.h"

class TObject;
class TClassDescriptor;
class Variant;
class IInterface;

// A class reference (Delphi's TClass): descriptors live for the whole process.
using TClass = const TClassDescriptor*;

// The kinds of published property. The field kinds name the field class each maps
// to (TPoleString, TPoleRawByteString, ...); fkObject is a nested object or list whose
// field class is the declared class; fkNone is a published property that is no field.
enum TFieldKind : uint8_t {
    fkNone,
    fkString,
    fkWideString,
    fkRawByteString,
    fkBoolean,
    fkByte,
    fkSmallint,
    fkWord,
    fkInteger,
    fkCardinal,
    fkInt64,
    fkDouble,
    fkDateTime,
    fkDate,
    fkTime,
    fkStrList,
    fkWideStrList,
    fkRefObiektu,
    fkWskObiektu,
    fkObject,
};

// Delphi's "nodefault" marker for the default value of an ordinal property.
constexpr int32_t NoDefault = INT32_MIN;

using TClassFn = TClass (*)();
using TStoredFn = bool (*)(const TObject* instance);
using TPropGetter = Variant (*)(const TObject& instance);
using TPropObjectGetter = TObject* (*)(const TObject& instance);

// The declared class of a property, taken when first asked (so a class may name itself).
template <class T>
TClass ClassOf()
{
    return T::Class();
}

// One published property.
struct TPublishedProp {
    int32_t Index = -1;                 // field number; negative: declared without an index
    const char* Name = "";              // property (and field) name
    TFieldKind Kind = fkNone;
    TClassFn DeclaredClass = nullptr;   // fkObject, fkRefObiektu, fkWskObiektu
    bool ReadOnly = false;              // declared without a write accessor
    TStoredFn Stored = nullptr;         // storage condition; nullptr: stored
    int32_t Default = NoDefault;
    // A property that is no field is read through these (value, or object reference).
    TPropGetter Getter = nullptr;
    TPropObjectGetter ObjectGetter = nullptr;

    QString NameText() const { return QString::fromLatin1(Name); }
    TClass PropClass() const { return DeclaredClass ? DeclaredClass() : nullptr; }
    bool IsStored(const TObject* instance) const { return Stored ? Stored(instance) : true; }
    // Declares a field: an index of 0 or more and a field kind.
    bool IsField() const { return Index >= 0 && Kind != fkNone; }

    // A published property that is no field, read through a getter.
    static TPublishedProp Plain(const char* name, TPropGetter getter);
    static TPublishedProp PlainObject(const char* name, TClassFn declaredClass, TPropObjectGetter getter);
};

// "stored False".
bool StoredNever(const TObject* instance);

using TObjectFactory = TObject* (*)();

struct TGUID;

// One interface a class implements, as its interface table lists it: the GUID, the
// instance's pointer for that interface (what QueryInterface hands out) and the same
// interface seen as IInterface. Tables are made by InterfaceTableOf (interfaces.h).
struct TInterfaceEntry {
    const TGUID& (*IID)();
    void* (*Cast)(TObject* instance);
    IInterface* (*AsInterface)(TObject* instance);
};

// The interface table of class Self implementing Interfaces, in the order given.
template <class Self, class... Interfaces>
std::vector<TInterfaceEntry> InterfaceTableOf()
{
    return {TInterfaceEntry{
        &Interfaces::IID,
        [](TObject* o) -> void* { return static_cast<Interfaces*>(static_cast<Self*>(o)); },
        [](TObject* o) -> IInterface* { return static_cast<Interfaces*>(static_cast<Self*>(o)); }}...};
}

template <class T>
TObject* NewObjectNoArgs();

// The factory of a class: nullptr for abstract classes and those without a public
// default constructor.
template <class T>
constexpr TObjectFactory FactoryOf()
{
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
        return nullptr;
    else
        return &NewObjectNoArgs<T>;
}

class TClassDescriptor {
public:
    TClassDescriptor(const char* className, const char* unitName, TClass parent, TObjectFactory factory,
                     std::vector<TPublishedProp> ownProperties, std::vector<TInterfaceEntry> ownInterfaces = {});
    TClassDescriptor(const TClassDescriptor&) = delete;
    TClassDescriptor& operator=(const TClassDescriptor&) = delete;
    virtual ~TClassDescriptor();

    QString ClassName() const { return QString::fromLatin1(FClassName); }
    const char* ClassNameChars() const { return FClassName; }
    QString UnitName() const { return QString::fromLatin1(FUnitName); }
    TClass ClassParent() const { return FParent; }

    // True for this class and its descendants; false for nullptr. Asked for every
    // field of every record the forms write and read, so it is inline.
    bool InheritsFrom(TClass ancestor) const
    {
        if (!ancestor)
            return false;
        const size_t depth = ancestor->FAncestors.size() - 1;
        return depth < FAncestors.size() && FAncestors[depth] == ancestor;
    }
    // The class name compared without regard to ASCII letter case.
    bool ClassNameIs(const QString& name) const;

    bool CanCreate() const { return FFactory != nullptr; }
    // A new instance through the class's default constructor, AfterConstruction run.
    // A class that cannot be created raises EAbstractError.
    TObject* CreateInstance() const;

    const std::vector<TPublishedProp>& OwnProperties() const { return FOwnProperties; }
    // Ancestors' properties first, then the class's own, each in declaration order.
    const std::vector<const TPublishedProp*>& PublishedProperties() const { return FAllProperties; }
    // By name without regard to ASCII letter case; the class's own first, then its
    // ancestors'; nullptr when none.
    const TPublishedProp* FindProperty(const QString& name) const;

    // The interfaces the class itself declares (its ancestors' are in their tables).
    const std::vector<TInterfaceEntry>& OwnInterfaces() const { return FOwnInterfaces; }

private:
    const char* FClassName;
    const char* FUnitName;
    TClass FParent;
    TObjectFactory FFactory;
    std::vector<TPublishedProp> FOwnProperties;
    std::vector<const TPublishedProp*> FAllProperties;
    std::vector<TInterfaceEntry> FOwnInterfaces;
    // The chain from the root class down to this one: InheritsFrom asks one entry
    // instead of walking the parents (the record forms ask it for every field).
    std::vector<TClass> FAncestors;
};

// In a class body: declares the class's descriptor. Leaves the access at private.
#define TAVRIX_CLASS(Self, Parent)                                      \
public:                                                                 \
    using Inherited = Parent;                                           \
    static const MetaClass* Class();                                    \
    TClass ClassType() const override { return Class(); }               \
                                                                        \
private:

// In the class's .cpp: the descriptor with the unit name and the own published
// properties (none, or a list of TPublishedProp initialisers). The checks catch a
// MetaClass declared after TAVRIX_CLASS (the class would silently keep its parent's).
#define TAVRIX_DEFINE_CLASS(Self, Unit, ...) TAVRIX_DEFINE_CLASS_TABLES_(Self, Unit, {}, __VA_ARGS__)

// As TAVRIX_DEFINE_CLASS, with the class's interface table first: a parenthesised list
// of the interfaces it implements, e.g. TAVRIX_DEFINE_CLASS_INTF(TUsluga, "Uslugi",
// (IUsluga, IInna)). QueryInterface then answers from the tables (GetInterface).
#define TAVRIX_DEFINE_CLASS_INTF(Self, Unit, Interfaces, ...) \
    TAVRIX_DEFINE_CLASS_TABLES_(Self, Unit, (InterfaceTableOf<Self TAVRIX_INTF_LIST_ Interfaces>()), __VA_ARGS__)
#define TAVRIX_INTF_LIST_(...) , __VA_ARGS__

#define TAVRIX_DEFINE_CLASS_TABLES_(Self, Unit, Interfaces, ...)                              \
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(*Self::Class())>, Self::MetaClass>, \
                  #Self ": declare struct MetaClass before TAVRIX_CLASS, not after it");       \
    static_assert(std::is_base_of_v<Self::Inherited::MetaClass, Self::MetaClass>,              \
                  #Self "::MetaClass must derive from the parent's MetaClass");                \
    const Self::MetaClass* Self::Class()                                                      \
    {                                                                                         \
        static const MetaClass descriptor(#Self, Unit, Self::Inherited::Class(),              \
                                          FactoryOf<Self>(), {__VA_ARGS__}, Interfaces);      \
        return &descriptor;                                                                   \
    }

class TObject {
public:
    using MetaClass = TClassDescriptor;

    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    static const MetaClass* Class();
    virtual TClass ClassType() const { return Class(); }

    QString ClassName() const;
    bool ClassNameIs(const QString& name) const;
    bool InheritsFrom(TClass ancestor) const;
    TClass ClassParent() const;

    // Run by NewObject / CreateInstance after the constructor, and by Free / FreeObject
    // before the destructor, while the object is whole and virtual calls dispatch.
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

    // BeforeDestruction, then delete. Use FreeObject for a pointer that may be nil.
    void Free();

    // QueryInterface from the interface tables of the class and its ancestors (the
    // class's own first): a counted pointer for the GUID (IInterface: the first entry),
    // else E_NOINTERFACE with *obj nil.
    int32_t GetInterface(const TGUID& iid, void** obj);
    // The first table entry (the class's own first) whose interface, seen as
    // IInterface, is intf; nullptr when none. Interfaces share one IInterface base, so
    // an object listing several answers its first.
    const TInterfaceEntry* FindInterfaceEntry(IInterface* intf);
};

// Delphi's Free on a reference that may be nil.
void FreeObject(TObject* object);

// Delphi's FreeAndNil: the reference is cleared before the object is freed.
template <class T>
void FreeAndNil(T*& object)
{
    T* old = object;
    object = nullptr;
    FreeObject(old);
}

// Creates an object and runs its AfterConstruction; when that raises, the object is
// deleted and the exception passes on.
template <class T, class... Args>
T* NewObject(Args&&... args)
{
    T* object = new T(static_cast<Args&&>(args)...);
    try {
        object->AfterConstruction();
    } catch (...) {
        delete object;
        throw;
    }
    return object;
}

template <class T>
TObject* NewObjectNoArgs()
{
    return NewObject<T>();
}

// Deleter for smart pointers that hold a TObject: frees it the Delphi way.
struct TObjectFree {
    void operator()(TObject* object) const { FreeObject(object); }
};

// An owning pointer for library objects: FreeObject (BeforeDestruction, then delete)
// when it goes, so an exception between creation and hand-over leaks nothing. Hand the
// object on with release().
template <class T>
using TObjectPtr = std::unique_ptr<T, TObjectFree>;

// The object behind an interface reference (nullptr when it is no TObject).
TObject* InterfaceToObject(IInterface* intf);

// The persistent base of the run-time library: Assign copies between objects that know
// each other; when neither side knows how, EConvertError "Cannot assign a %s to a %s".
class TPersistent : public TObject {
    TAVRIX_CLASS(TPersistent, TObject)
public:
    virtual void Assign(const TPersistent* source);

protected:
    virtual void AssignTo(TPersistent* dest) const;
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

TAVRIX_EXCEPTION_CLASS(EFilerError, EStreamError)
TAVRIX_EXCEPTION_CLASS(EClassNotFound, EFilerError)

// The run-time library's class registry: classes registered by name, looked up
// without regard to letter case. Registering another class under a name already taken
// raises EFilerError "A class named %s already exists"; the same class again does
// nothing.
void RegisterClass(TClass cls);
void UnRegisterClass(TClass cls);
// nullptr when no class is registered under the name.
TClass GetClass(const QString& className);
// Raises EClassNotFound "Class %s not found".
TClass FindClass(const QString& className);
