#pragma once
// IAutoFree: a reference-counted owner of one object. The object is freed with the
// holder's last reference, or earlier by FreeAutoFreeObj; DetachAutoFreeObj hands it
// back to the caller.
#include "platform/rtl/interfaces.h"
#include "platform/rtl/object.h"

class IAutoFree : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{B700C540-5F03-4858-815C-3549FA861A33}")
    virtual TObject* GetAutoFreeObj() = 0;
    virtual void DetachAutoFreeObj() = 0;
    // A second call raises Exception "FreeAutoFreeObj: obiekt został już zwolniony!".
    virtual void FreeAutoFreeObj() = 0;
};

// Declared for the fields that hold one; the library has no implementation of it.
class IAutoFreePool : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{25C55F6F-30FD-41FA-865D-2184A388BBBE}")
};

class TImplemAutoFree : public TInterfacedObject, public IAutoFree {
public:
    explicit TImplemAutoFree(TObject* anObject);

    int32_t QueryInterface(const TGUID& iid, void** obj) override;
    TObject* GetAutoFreeObj() override { return FObject; }
    void DetachAutoFreeObj() override;
    void FreeAutoFreeObj() override;

protected:
    ~TImplemAutoFree() override; // frees the object when it is still held

private:
    TObject* FObject;
    bool FObjectDestroyed = false;
};

// Wraps anObject in a new holder; object receives anObject.
template <class T>
void UtworzAutoFree(T*& object, T* anObject, IntfPtr<IAutoFree>& holder)
{
    holder = IntfPtr<IAutoFree>(new TImplemAutoFree(anObject));
    object = anObject;
}
