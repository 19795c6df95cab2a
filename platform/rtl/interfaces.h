#pragma once
// GUID-identified interfaces with intrusive reference counts, as the original's
// COM-style interfaces: QueryInterface by GUID, _AddRef/_Release returning the new
// count, and objects that are "not counted" answering -1 and never freeing themselves.
//
// An interface is an abstract class deriving virtually from IInterface and naming its
// GUID:    class IAutoFree : public virtual IInterface { public: TAVRIX_INTERFACE_ID("{B700C540-...}") ... };
// An implementation derives from TInterfacedObject (or TNoRefCountObject) and its
// interfaces, and answers QueryInterface with QueryInterfaceOf<Self, IA, IB...>.
#include <QString>
#include <atomic>
#include <cstdint>
#include <utility>

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};

    // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional); an
    // ill-formed text raises EConvertError.
    static TGUID FromString(const QString& text);
    // Upper-case form with braces, as GUIDToString gives it.
    QString ToString() const;
    bool IsNull() const;

    friend bool operator==(const TGUID& a, const TGUID& b);
    friend bool operator!=(const TGUID& a, const TGUID& b) { return !(a == b); }
};

constexpr int32_t S_OK = 0;
constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);

#define TAVRIX_INTERFACE_ID(text)                                     \
    static const TGUID& IID()                                          \
    {                                                                  \
        static const TGUID id = TGUID::FromString(QStringLiteral(text)); \
        return id;                                                     \
    }

class IInterface {
public:
    TAVRIX_INTERFACE_ID("{00000000-0000-0000-C000-000000000046}")
    virtual int32_t QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual int32_t _AddRef() = 0;
    virtual int32_t _Release() = 0;

protected:
    virtual ~IInterface() = default;
};

// Answers QueryInterface for the listed interfaces of self (IInterface included).
template <class Self, class... Interfaces>
int32_t QueryInterfaceOf(Self* self, const TGUID& iid, void** obj)
{
    void* found = nullptr;
    ((void)(found == nullptr && iid == Interfaces::IID() && (found = static_cast<Interfaces*>(self)) != nullptr), ...);
    if (found == nullptr && iid == IInterface::IID())
        found = static_cast<IInterface*>(self);
    if (found == nullptr) {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    static_cast<IInterface*>(self)->_AddRef();
    *obj = found;
    return S_OK;
}

// Reference-counted implementation base: freed when the count returns to 0.
// The count is atomic, as the original's interlocked counting.
class TInterfacedObject : public virtual IInterface {
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;

    int32_t QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override;
    int32_t _Release() override;
    int32_t RefCount() const;

protected:
    ~TInterfacedObject() override;

private:
    std::atomic<int32_t> FRefCount{0};
};

// Implementation base whose lifetime its owner controls: counts answer -1.
class TNoRefCountObject : public virtual IInterface {
public:
    int32_t QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
};

// An interface reference: adds a reference when it takes one and releases it when it
// lets go, as a Delphi interface variable does.
template <class T>
class IntfPtr {
public:
    IntfPtr() = default;
    IntfPtr(std::nullptr_t) {}
    explicit IntfPtr(T* raw) : FRaw(raw)
    {
        if (FRaw)
            FRaw->_AddRef();
    }
    IntfPtr(const IntfPtr& other) : IntfPtr(other.FRaw) {}
    IntfPtr(IntfPtr&& other) noexcept : FRaw(std::exchange(other.FRaw, nullptr)) {}
    template <class U>
    IntfPtr(const IntfPtr<U>& other) : IntfPtr(static_cast<T*>(other.get()))
    {
    }
    ~IntfPtr() { reset(); }

    IntfPtr& operator=(const IntfPtr& other)
    {
        IntfPtr copy(other);
        std::swap(FRaw, copy.FRaw);
        return *this;
    }
    IntfPtr& operator=(IntfPtr&& other) noexcept
    {
        if (this != &other) {
            reset();
            FRaw = std::exchange(other.FRaw, nullptr);
        }
        return *this;
    }
    IntfPtr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Takes over a reference already counted (as QueryInterface hands one out).
    static IntfPtr Adopt(T* raw)
    {
        IntfPtr p;
        p.FRaw = raw;
        return p;
    }

    void reset()
    {
        if (T* raw = std::exchange(FRaw, nullptr))
            raw->_Release();
    }

    T* get() const { return FRaw; }
    T* operator->() const { return FRaw; }
    T& operator*() const { return *FRaw; }
    explicit operator bool() const { return FRaw != nullptr; }
    friend bool operator==(const IntfPtr& a, const IntfPtr& b) { return a.FRaw == b.FRaw; }

private:
    T* FRaw = nullptr;
};

// Asks an interface for another one; true and a counted reference when it has it.
template <class Wanted>
bool Supports(IInterface* source, IntfPtr<Wanted>& result)
{
    result = nullptr;
    if (!source)
        return false;
    void* obj = nullptr;
    if (source->QueryInterface(Wanted::IID(), &obj) != S_OK || !obj)
        return false;
    result = IntfPtr<Wanted>::Adopt(static_cast<Wanted*>(obj));
    return true;
}
