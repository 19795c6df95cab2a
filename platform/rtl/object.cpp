#include "platform/rtl/object.h"

#include "platform/rtl/ascii_text.h"
#include "platform/rtl/interfaces.h"
#include "platform/rtl/object_destroy_hook.h"

#include <QHash>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// Class names are ASCII identifiers: letter case is folded for A-Z only.
QString FoldedName(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(u - 32);
    }
    return folded;
}

struct ClassRegistry {
    std::mutex Lock;
    QHash<QString, TClass> ByName;  // folded name -> class
};

ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}

} // namespace

TPublishedProp TPublishedProp::Plain(const char* name, TPropGetter getter)
{
    TPublishedProp p;
    p.Name = name;
    p.ReadOnly = true;
    p.Getter = getter;
    return p;
}

TPublishedProp TPublishedProp::PlainObject(const char* name, TClassFn declaredClass, TPropObjectGetter getter)
{
    TPublishedProp p;
    p.Name = name;
    p.DeclaredClass = declaredClass;
    p.ReadOnly = true;
    p.ObjectGetter = getter;
    return p;
}

bool StoredNever(const TObject*)
{
    return false;
}

TClassDescriptor::TClassDescriptor(const char* className, const char* unitName, TClass parent,
                                   TObjectFactory factory, std::vector<TPublishedProp> ownProperties,
                                   std::vector<TInterfaceEntry> ownInterfaces)
    : FClassName(className),
      FUnitName(unitName),
      FParent(parent),
      FFactory(factory),
      FOwnProperties(std::move(ownProperties)),
      FOwnInterfaces(std::move(ownInterfaces))
{
    if (FParent)
        FAllProperties = FParent->PublishedProperties();
    FAllProperties.reserve(FAllProperties.size() + FOwnProperties.size());
    for (const TPublishedProp& p : FOwnProperties)
        FAllProperties.push_back(&p);
    // The parent's descriptor is made first (its Class() runs inside ours).
    if (FParent)
        FAncestors = FParent->FAncestors;
    FAncestors.push_back(this);
}

TClassDescriptor::~TClassDescriptor() = default;

bool TClassDescriptor::ClassNameIs(const QString& name) const
{
    return SameText(QLatin1String(FClassName), name);
}

TObject* TClassDescriptor::CreateInstance() const
{
    if (!FFactory)
        throw EAbstractError(QStringLiteral("Cannot create an instance of %1").arg(ClassName()));
    return FFactory();
}

const TPublishedProp* TClassDescriptor::FindProperty(const QString& name) const
{
    for (TClass c = this; c; c = c->FParent)
        for (const TPublishedProp& p : c->FOwnProperties)
            if (SameText(QLatin1String(p.Name), name))
                return &p;
    return nullptr;
}

namespace {
std::atomic<TFunZniszczenieObiektu> FunZniszczeniaObiektu{nullptr};
}

void UstawFunZniszczeniaObiektu(TFunZniszczenieObiektu fun)
{
    FunZniszczeniaObiektu.store(fun, std::memory_order_release);
}

TObject::~TObject()
{
    if (TFunZniszczenieObiektu fun = FunZniszczeniaObiektu.load(std::memory_order_acquire))
        fun(this);
}

const TObject::MetaClass* TObject::Class()
{
    static const MetaClass descriptor("TObject", "System", nullptr, FactoryOf<TObject>(), {});
    return &descriptor;
}

QString TObject::ClassName() const
{
    return ClassType()->ClassName();
}

bool TObject::ClassNameIs(const QString& name) const
{
    return ClassType()->ClassNameIs(name);
}

bool TObject::InheritsFrom(TClass ancestor) const
{
    return ClassType()->InheritsFrom(ancestor);
}

TClass TObject::ClassParent() const
{
    return ClassType()->ClassParent();
}

void TObject::Free()
{
    BeforeDestruction();
    delete this;
}

void FreeObject(TObject* object)
{
    if (object)
        object->Free();
}

int32_t TObject::GetInterface(const TGUID& iid, void** obj)
{
    *obj = nullptr;
    const bool dowolny = iid == IInterface::IID();
    for (TClass c = ClassType(); c; c = c->ClassParent())
        for (const TInterfaceEntry& e : c->OwnInterfaces())
            if (dowolny || e.IID() == iid) {
                e.AsInterface(this)->_AddRef();
                *obj = dowolny ? static_cast<void*>(e.AsInterface(this)) : e.Cast(this);
                return S_OK;
            }
    return E_NOINTERFACE;
}

const TInterfaceEntry* TObject::FindInterfaceEntry(IInterface* intf)
{
    if (!intf)
        return nullptr;
    for (TClass c = ClassType(); c; c = c->ClassParent())
        for (const TInterfaceEntry& e : c->OwnInterfaces())
            if (e.AsInterface(this) == intf)
                return &e;
    return nullptr;
}

TObject* InterfaceToObject(IInterface* intf)
{
    return dynamic_cast<TObject*>(intf);
}

TAVRIX_DEFINE_CLASS(TPersistent, "Classes")

void TPersistent::Assign(const TPersistent* source)
{
    if (source)
        source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const
{
    dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const
{
    const QString sourceName = source ? source->ClassName() : QStringLiteral("nil");
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}

void RegisterClass(TClass cls)
{
    if (!cls)
        return;
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    const QString key = FoldedName(cls->ClassName());
    auto it = registry.ByName.constFind(key);
    if (it != registry.ByName.constEnd()) {
        if (it.value() != cls)
            throw EFilerError(QStringLiteral("A class named %1 already exists").arg(cls->ClassName()));
        return;
    }
    registry.ByName.insert(key, cls);
}

void UnRegisterClass(TClass cls)
{
    if (!cls)
        return;
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    const QString key = FoldedName(cls->ClassName());
    auto it = registry.ByName.find(key);
    if (it != registry.ByName.end() && it.value() == cls)
        registry.ByName.erase(it);
}

TClass GetClass(const QString& className)
{
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    return registry.ByName.value(FoldedName(className), nullptr);
}

TClass FindClass(const QString& className)
{
    TClass cls = GetClass(className);
    if (!cls)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
    return cls;
}
