#include "foundation/auto_free.h"

#include "platform/rtl/exceptions.h"

TImplemAutoFree::TImplemAutoFree(TObject* anObject) : FObject(anObject) {}

TImplemAutoFree::~TImplemAutoFree()
{
    FreeAndNil(FObject);
}

int32_t TImplemAutoFree::QueryInterface(const TGUID& iid, void** obj)
{
    return QueryInterfaceOf<TImplemAutoFree, IAutoFree>(this, iid, obj);
}

void TImplemAutoFree::DetachAutoFreeObj()
{
    FObject = nullptr;
}

void TImplemAutoFree::FreeAutoFreeObj()
{
    if (FObjectDestroyed)
        throw Exception(QStringLiteral("FreeAutoFreeObj: obiekt został już zwolniony!"));
    FreeAndNil(FObject);
    FObjectDestroyed = true;
}
