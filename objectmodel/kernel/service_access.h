#pragma once
// Service access: library code asks for services (interfaces by GUID) and for the
// program's and the user's configuration objects without knowing who provides them.
// A provider implements IQVDostep (the toolkit's windows do); the routines below walk
// a fixed chain for any object: the object itself, its provider, the default provider,
// then the interfaces registered in the class kernel.
//
// TNakladkaObiekt lets objects a window creates reach that window's services: the window
// makes one overlay and uses it as their parent. It refers to the window weakly.
#include "objectmodel/records/param_object.h"
#include "platform/rtl/interfaces.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TObiekt;

class IQVDostepBazowy : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{09C067A4-FB6A-41B6-A948-C3AFFD9A721E}")
    // Fills *p_Obj with a counted reference to the service; p_Ident names the asker.
    virtual bool DajInterfejs(void** p_Obj, const TGUID& p_IID, const QString& p_Ident) = 0;
    // True at once when *p_Obj already holds an interface.
    virtual bool DajInterfejsGdyBrak(void** p_Obj, const TGUID& p_IID, const QString& p_Ident) = 0;
    // QVException with the missing-interface text when DajInterfejs fails.
    virtual void DajInterfejsLubBlad(void** p_Obj, const TGUID& p_IID, const QString& p_MaskaBledu,
                                     const QString& p_Ident) = 0;
    virtual bool JestInterfejs(const TGUID& p_IID, const QString& p_Ident) = 0;
};

class IQVDostep : public virtual IQVDostepBazowy {
public:
    TAVRIX_INTERFACE_ID("{7B63D20F-74FF-48D4-9D87-E039E1EF34EE}")
    // nil when there is none.
    virtual TObiekt* DajKonfigProg() = 0;
    virtual TObiekt* DajKonfigUzyt() = 0;
};

// The host platform's extension; nothing in this program implements or calls it.
class IQVDostepEx : public virtual IQVDostep {
public:
    TAVRIX_INTERFACE_ID("{8F0B6C4A-0402-41A9-9A08-5459B67B5FC5}")
};

// The chain: Obiekt's own interfaces, Obiekt's provider, the default provider, the
// kernel. A provider chain that comes back to a provider already being asked on this
// thread answers False at that step instead of recursing forever. *Obj gets a counted
// reference, or nil.
bool DajInterfejsObiektu(void** Obj, const TGUID& IID, TObject* Obiekt, const QString& Ident = QString());
template <class T>
bool DajInterfejsObiektu(IntfPtr<T>& Obj, TObject* Obiekt, const QString& Ident = QString())
{
    void* obj = nullptr;
    const bool jest = DajInterfejsObiektu(&obj, T::IID(), Obiekt, Ident);
    Obj = IntfPtr<T>::Adopt(static_cast<T*>(obj));
    return jest;
}
bool JestInterfejsObiektu(const TGUID& IID, TObject* Obiekt, const QString& Ident = QString());
// Obiekt's provider's configuration object, else the default provider's; else nil.
TObiekt* DajKonfigProgObiektu(TObject* Obiekt);
TObiekt* DajKonfigUzytObiektu(TObject* Obiekt);

// The process-wide default provider (empty unless a host installs one). The program's
// shut-down step installs nil to release it.
void UstawDomyslnyDostep(IQVDostep* p_Dostep);
IntfPtr<IQVDostep> DomyslnyDostep();

class TNakladkaObiekt : public TQVParamBazowy {
    TAVRIX_CLASS(TNakladkaObiekt, TQVParamBazowy)
public:
    explicit TNakladkaObiekt(TObject* p_QVDostep);

    // The IQVDostep of the object it relays, or nil: when that object does not provide
    // one, or when it was a window (a QObject) that is gone.
    IntfPtr<IQVDostep> QVDostep() const;
    TObject* ObiektDostepu() const;

private:
    TObject* FQVDostep = nullptr;
    QPointer<QObject> FOkno;   // set when FQVDostep is a QObject: weak
    bool FJestOknem = false;
};
