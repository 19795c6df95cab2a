/*
 * Resolves interfaces and configuration objects for any object through an ordered fallback chain,
 * and keeps a process-wide default provider under a mutex. The RAII guard TPytanie pushes and pops
 * entries on a thread-local stack of providers being queried, which cuts off re-entrant lookups.
 * The overlay keeps a raw object pointer and a QPointer, so a destroyed window yields nil.
 */
#include "objectmodel/kernel/service_access.h"

#include "objectmodel/records/record.h"
#include "objectmodel/kernel/class_kernel.h"

#include <algorithm>
#include <mutex>
#include <vector>

TAVRIX_DEFINE_CLASS(TNakladkaObiekt, "TypyNakladkaObiekt")

namespace {

// Guards Domyslny; readers copy the counted pointer under the lock and use their copy after
// unlocking.
std::mutex BlokadaDomyslnego;
IntfPtr<IQVDostep> Domyslny;

// Providers being asked on this thread: a chain that leads back to one of them stops.
thread_local std::vector<IQVDostepBazowy*> Pytani;

class TPytanie {
public:
    explicit TPytanie(IQVDostepBazowy* p_Dostawca)
    {
        // A provider already on this thread's stack is not pushed again and the guard refuses the
        // query; the destructor pops only what this guard pushed, so nested guards unwind in
        // order.
        FWolno = std::find(Pytani.begin(), Pytani.end(), p_Dostawca) == Pytani.end();
        if (FWolno)
            Pytani.push_back(p_Dostawca);
    }
    ~TPytanie()
    {
        if (FWolno)
            Pytani.pop_back();
    }
    TPytanie(const TPytanie&) = delete;
    TPytanie& operator=(const TPytanie&) = delete;
    bool Wolno() const { return FWolno; }

private:
    bool FWolno = false;
};

IInterface* JakoInterfejs(TObject* p_Obiekt)
{
    return p_Obiekt ? dynamic_cast<IInterface*>(p_Obiekt) : nullptr;
}

IntfPtr<IQVDostep> DostawcaObiektu(TObject* p_Obiekt)
{
    IntfPtr<IQVDostep> d;
    Supports(JakoInterfejs(p_Obiekt), d);
    return d;
}

bool ZapytajDostawce(IQVDostep* p_Dostawca, void** Obj, const TGUID& IID, const QString& Ident)
{
    TPytanie pytanie(p_Dostawca);
    return pytanie.Wolno() && p_Dostawca->DajInterfejs(Obj, IID, Ident);
}

bool CzyDostawcaMa(IQVDostep* p_Dostawca, const TGUID& IID, const QString& Ident)
{
    TPytanie pytanie(p_Dostawca);
    return pytanie.Wolno() && p_Dostawca->JestInterfejs(IID, Ident);
}

} // namespace

bool DajInterfejsObiektu(void** Obj, const TGUID& IID, TObject* Obiekt, const QString& Ident)
{
    *Obj = nullptr;
    // The object's own QueryInterface is tried first; a success with a nil result falls through,
    // and *Obj is cleared again before the providers fill it.
    if (IInterface* wlasny = JakoInterfejs(Obiekt))
        if (wlasny->QueryInterface(IID, Obj) == S_OK && *Obj)
            return true;
    *Obj = nullptr;
    if (IntfPtr<IQVDostep> d = DostawcaObiektu(Obiekt))
        if (ZapytajDostawce(d.get(), Obj, IID, Ident))
            return true;
    if (IntfPtr<IQVDostep> d = DomyslnyDostep())
        if (ZapytajDostawce(d.get(), Obj, IID, Ident))
            return true;
    // Last resort: the interfaces registered in the class kernel, whatever Obiekt is, nil
    // included.
    return DajJadroKlas()->DajInterfejs(IID, Obj);
}

bool JestInterfejsObiektu(const TGUID& IID, TObject* Obiekt, const QString& Ident)
{
    if (IInterface* wlasny = JakoInterfejs(Obiekt)) {
        void* obj = nullptr;
        if (wlasny->QueryInterface(IID, &obj) == S_OK && obj) {
            wlasny->_Release();   // the reference the query took, given back by its object
            return true;
        }
    }
    if (IntfPtr<IQVDostep> d = DostawcaObiektu(Obiekt))
        if (CzyDostawcaMa(d.get(), IID, Ident))
            return true;
    if (IntfPtr<IQVDostep> d = DomyslnyDostep())
        if (CzyDostawcaMa(d.get(), IID, Ident))
            return true;
    return DajJadroKlas()->JestInterfejs(IID);
}

namespace {
// The object's provider wins only with a non-nil answer; the default provider's answer, nil or
// not, is final.
TObiekt* KonfigObiektu(TObject* Obiekt, TObiekt* (IQVDostep::*p_Pytanie)())
{
    if (IntfPtr<IQVDostep> d = DostawcaObiektu(Obiekt))
        if (TObiekt* k = (d.get()->*p_Pytanie)())
            return k;
    if (IntfPtr<IQVDostep> d = DomyslnyDostep())
        return (d.get()->*p_Pytanie)();
    return nullptr;
}
} // namespace

TObiekt* DajKonfigProgObiektu(TObject* Obiekt)
{
    return KonfigObiektu(Obiekt, &IQVDostep::DajKonfigProg);
}

TObiekt* DajKonfigUzytObiektu(TObject* Obiekt)
{
    return KonfigObiektu(Obiekt, &IQVDostep::DajKonfigUzyt);
}

void UstawDomyslnyDostep(IQVDostep* p_Dostep)
{
    // The counted pointer is built before the lock is taken, so only the swap runs under it.
    IntfPtr<IQVDostep> nowy(p_Dostep);
    std::lock_guard<std::mutex> blokada(BlokadaDomyslnego);
    std::swap(Domyslny, nowy);   // the old one is released after unlocking
}

IntfPtr<IQVDostep> DomyslnyDostep()
{
    std::lock_guard<std::mutex> blokada(BlokadaDomyslnego);
    return Domyslny;
}

// ---- overlay ----

TNakladkaObiekt::TNakladkaObiekt(TObject* p_QVDostep)
    : FQVDostep(p_QVDostep), FOkno(dynamic_cast<QObject*>(p_QVDostep)),
      FJestOknem(!FOkno.isNull())
{
}

IntfPtr<IQVDostep> TNakladkaObiekt::QVDostep() const
{
    // FJestOknem records that the relayed object was a QObject when the overlay was built; once
    // the QPointer has cleared, the raw FQVDostep is not touched.
    if (FJestOknem && FOkno.isNull())
        return nullptr;
    return DostawcaObiektu(FQVDostep);
}

TObject* TNakladkaObiekt::ObiektDostepu() const
{
    return FJestOknem && FOkno.isNull() ? nullptr : FQVDostep;
}
