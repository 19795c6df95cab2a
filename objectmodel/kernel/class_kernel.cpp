/*
 * Holds one lazily created, process-wide kernel. Its registries of classes by upper-cased name and
 * of edit routines, and its cache of class descriptions, share a recursive lock. The service
 * interfaces use their own plain lock, and implementers are always called outside it. DajJadroKlas
 * creates the kernel with double-checked locking, saves the object model's hooks and replaces them
 * with routines that call the kernel. ZakonczJadroKlas restores the hooks, warns about interfaces
 * still registered and frees the kernel. The file also provides the link routines that bypass
 * normal bookkeeping, and a stack-free walk that clears pointer fields through nested records.
 */
#include "objectmodel/kernel/class_kernel.h"

#include "foundation/error_log.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/records/record.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/kernel/class_descriptions.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/lists/pointer_list.h"
#include "platform/rtl/ascii_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>

TAVRIX_DEFINE_CLASS(TJadroKlas, "TypyPolBazowe")

TFunOstrzezenieJadra FunOstrzezenieJadra = nullptr;

namespace {

// Serialises creation and shut-down; the atomic pointer alone serves the fast path.
std::mutex BlokadaTworzenia;
std::atomic<TJadroKlas*> Jadro{nullptr};

// Upper case of ASCII letters only, as the registries key their names.
QString Klucz(const QString& p_Nazwa)
{
    // Only a to z change. For example "tObiekt" becomes "TOBIEKT", and non-ASCII letters keep
    // their case, so they must match exactly.
    QString k = p_Nazwa;
    for (QChar& c : k)
        c = QChar(UpCaseAscii(c.unicode()));
    return k;
}

// What the hooks were before the kernel took them over, to give back when it goes.
TFunJestKlasaONazwie PoprzedniaJestKlasaONazwie = nullptr;
TFunRejestrujKlase PoprzedniaRejestrujKlase = nullptr;
TFunSzukajFunEdycji PoprzedniaSzukajFunEdycji = nullptr;
TFunInterfejsWJadrze PoprzedniaInterfejsWJadrze = nullptr;

// The kernel's registry first; classes registered only with the run-time library stay
// known to the readers' type test as they were before the kernel existed.
TClass KlasaWgNazwy(const QString& p_Nazwa)
{
    TClass klasa = nullptr;
    // On a miss JestKlasaONazwie leaves klasa nil, and the saved hook gets its turn.
    if (DajJadroKlas()->JestKlasaONazwie(p_Nazwa, klasa))
        return klasa;
    return PoprzedniaJestKlasaONazwie ? PoprzedniaJestKlasaONazwie(p_Nazwa) : nullptr;
}

void RejestrujWJadrze(TClass p_Klasa)
{
    DajJadroKlas()->RejestrujKlase(p_Klasa);
}

TFunEdycji SzukajFunEdycji(TClass p_Klasa)
{
    TFunEdycji fun = nullptr;
    DajJadroKlas()->JestFunEdycji(p_Klasa, fun);
    return fun;
}

bool InterfejsWJadrze(IInterface* p_Intf, TGUID& p_IID, TObject*& p_Implementor)
{
    p_Implementor = TJadroKlas::DajObiektImplInterfejs(p_Intf);
    return TJadroKlas::DajGUIDInterfejsu(p_Intf, p_IID);
}

QString NazwaProgramu()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // With no application object, the executable's name comes from the target of the Linux procfs
    // link, taking the last path segment.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', -1);
}

void Ostrzez(const QString& p_Tekst)
{
    // A hook that answers False, as it does with no GUI, also sends the text to the error log.
    if (!FunOstrzezenieJadra || !FunOstrzezenieJadra(NazwaProgramu(), p_Tekst))
        WriteErrorLog(p_Tekst);
}

} // namespace

// ---- the kernel ----

TJadroKlas::TJadroKlas() = default;

TJadroKlas::~TJadroKlas()
{
    // Descriptions are freed before any interface reference is released.
    FListaOpisow.reset();
    std::vector<IntfPtr<IInterface>> interfejsy;
    {
        std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
        // Swapped out under the lock and released after it, so release code that calls back into
        // the registry does not block on the non-recursive mutex held here.
        interfejsy.swap(FInterfejsy);
        FNazwyObImplInt.clear();
    }
    interfejsy.clear();   // first to last, outside the lock
}

const TFormatSettings& TJadroKlas::FormatSettings() const
{
    return KernelFormatSettings();
}

TListaOpisowKlas* TJadroKlas::ListaOpisow()
{
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    if (!FListaOpisow)
        FListaOpisow.reset(NewObject<TListaOpisowKlas>());
    return FListaOpisow.get();
}

TOpisKlasy* TJadroKlas::OpisKlasy(TClass Klasa)
{
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    // Building a description calls FunRejestrujKlase, which re-enters RejestrujKlase on this
    // thread; the recursive mutex allows that.
    return ListaOpisow()->GetOpisKlasy(Klasa);
}

TKlasaPola TJadroKlas::TypPolaKlasy(TClass Klasa, int32_t NrPola)
{
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    TOpisKlasy* opis = OpisKlasy(Klasa);
    // Numbers above INT16_MAX are rejected before the narrowing cast; 40000 would otherwise wrap
    // to a negative position.
    if (!opis || NrPola < 0 || NrPola > INT16_MAX)
        return nullptr;
    TWlasciwosc* w = opis->ListaWlasciwosci()->GetWlasciwosc(int16_t(NrPola));
    return w ? w->Typ() : nullptr;
}

TKlasaObiektu TJadroKlas::TypObiektowListy(TClass Klasa)
{
    if (!Klasa || !Klasa->InheritsFrom(TListaBazowa::Class()))
        return nullptr;
    return static_cast<const TListaBazowa::MetaClass*>(Klasa)->KlasaObiektowListy();
}

void TJadroKlas::RejestrujKlase(TClass Klasa)
{
    if (!Klasa)
        return;
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    const QString k = Klucz(Klasa->ClassName());
    // The first class under a key keeps it; a later class whose name upper-cases the same is
    // ignored instead of replacing it.
    if (!FListaKlas.contains(k))
        FListaKlas.insert(k, Klasa);
}

void TJadroKlas::WyrejestrujKlase(TClass Klasa)
{
    if (!Klasa)
        return;
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    FListaKlas.remove(Klucz(Klasa->ClassName()));
}

bool TJadroKlas::JestKlasaONazwie(const QString& NazwaKlasy, TClass& Klasa)
{
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    auto it = FListaKlas.constFind(Klucz(NazwaKlasy));
    if (it == FListaKlas.constEnd())
        return false;
    Klasa = it.value();
    return true;
}

void TJadroKlas::DajListeZnanychKlas(QStringList& Nazwy, std::vector<TClass>& Klasy)
{
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    Nazwy.clear();
    Klasy.clear();
    // QMap iterates in ascending key order, so names come out sorted by upper-cased key but in
    // each class's own spelling.
    for (auto it = FListaKlas.constBegin(); it != FListaKlas.constEnd(); ++it) {
        Nazwy.append(it.value()->ClassName());
        Klasy.push_back(it.value());
    }
}

void TJadroKlas::RejestrujFunEdycji(TClass KlasaEdycji, TFunEdycji FunEdycji)
{
    if (!KlasaEdycji)
        return;
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    // Registering the class makes it findable by name as well.
    RejestrujKlase(KlasaEdycji);
    const QString k = Klucz(KlasaEdycji->ClassName());
    if (FunEdycji)
        FListaFunEdycji.insert(k, FunEdycji);
    else
        FListaFunEdycji.remove(k);
}

bool TJadroKlas::JestFunEdycji(TClass KlasaEdycji, TFunEdycji& FunEdycji)
{
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    // The lookup uses the upper-cased class name only; ancestors are not searched.
    FunEdycji = KlasaEdycji ? FListaFunEdycji.value(Klucz(KlasaEdycji->ClassName()), nullptr) : nullptr;
    return FunEdycji != nullptr;
}

void TJadroKlas::RejestrujInterfejs(IInterface* p_Interfejs)
{
    if (!p_Interfejs)
        return;
    // The implementer is resolved before locking, because InterfaceToObject calls into the
    // interface.
    TObject* impl = DajObiektImplInterfejs(p_Interfejs);
    const QString nazwa = impl ? impl->ClassName() : QStringLiteral("?");
    std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
    // Duplicates are detected by pointer identity.
    for (const auto& i : FInterfejsy)
        if (i.get() == p_Interfejs)
            return;
    FInterfejsy.emplace_back(p_Interfejs);
    // The names run in step with FInterfejsy, index for index; unregistering removes both at the
    // same position.
    FNazwyObImplInt.append(nazwa);
}

bool TJadroKlas::WyrejestrujInterfejs(IInterface* p_Interfejs)
{
    IntfPtr<IInterface> zwalniany;
    {
        std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
        for (size_t i = 0; i < FInterfejsy.size(); ++i)
            if (FInterfejsy[i].get() == p_Interfejs) {
                // Moved out so the final release happens after the lock's scope ends.
                zwalniany = std::move(FInterfejsy[i]);
                FInterfejsy.erase(FInterfejsy.begin() + std::ptrdiff_t(i));
                FNazwyObImplInt.removeAt(qsizetype(i));
                break;
            }
    }
    return bool(zwalniany);   // released here, after unlocking
}

bool TJadroKlas::JestInterfejs(const TGUID& p_IID)
{
    void* obj = nullptr;
    IInterface* dawca = Szukaj(p_IID, &obj);
    if (dawca)
        dawca->_Release();   // the query's reference, through the interface that gave it
    return dawca != nullptr;
}

bool TJadroKlas::DajInterfejs(const TGUID& p_IID, void** p_Obj)
{
    return Szukaj(p_IID, p_Obj) != nullptr;
}

IInterface* TJadroKlas::Szukaj(const TGUID& p_IID, void** p_Obj)
{
    *p_Obj = nullptr;
    // Counted copies under the lock; the implementers are asked outside it, so one
    // that registers a service or waits on another thread cannot deadlock the registry.
    std::vector<IntfPtr<IInterface>> kopie;
    {
        std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
        // The copy holds counted references, so an interface unregistered during the query stays
        // alive until the loop ends.
        kopie = FInterfejsy;
    }
    // Reverse order means newest first: if A and then B are registered and both answer, B's result
    // is returned.
    for (auto it = kopie.rbegin(); it != kopie.rend(); ++it) {
        void* obj = nullptr;
        // An answer counts only when QueryInterface returns S_OK and also yields a non-nil
        // pointer.
        if ((*it)->QueryInterface(p_IID, &obj) == S_OK && obj) {
            *p_Obj = obj;
            return it->get();
        }
    }
    return nullptr;
}

bool TJadroKlas::DajInterfejsGdyBrak(const TGUID& p_IID, void** p_Obj)
{
    // A non-nil *p_Obj counts as already satisfied: no lookup is made and no reference is taken.
    if (*p_Obj)
        return true;
    return DajInterfejs(p_IID, p_Obj);
}

void TJadroKlas::DajInterfejsLubBlad(const TGUID& p_IID, void** p_Obj, const QString& p_MaskaBledu)
{
    if (!DajInterfejs(p_IID, p_Obj))
        PodniesBrakInterfejsu(p_IID, p_MaskaBledu);
}

QString TJadroKlas::NazwyObImplInt()
{
    std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
    QString tekst;
    for (const QString& n : FNazwyObImplInt)
        tekst += n + QStringLiteral("\r\n");
    return tekst;
}

int32_t TJadroKlas::IleInterfejsow()
{
    std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
    return int32_t(FInterfejsy.size());
}

TObject* TJadroKlas::DajObiektImplInterfejs(IInterface* I)
{
    try {
        // Any exception from the conversion becomes nil.
        return I ? InterfaceToObject(I) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

bool TJadroKlas::DajGUIDInterfejsu(IInterface* I, TGUID& IID)
{
    TObject* obiekt = DajObiektImplInterfejs(I);
    if (!obiekt)
        return false;
    const TInterfaceEntry* wpis = obiekt->FindInterfaceEntry(I);
    if (!wpis)
        return false;
    IID = wpis->IID();
    return true;
}

// ---- link routines ----

void UstawRodzica(TObiektBazowy* Obiekt, TObiektBazowy* NowyRodzic)
{
    Obiekt->UstawRodzicaPola(NowyRodzic);
}

void UstawElemListy(TListaBazowa* Lista, int32_t NrElem, TObiektBazowy* Wartosc)
{
    Lista->ZastapElement(NrElem, Wartosc);
}

void NilujElemListy(TListaZObiektami* Lista, int32_t NrElem)
{
    // The slot is cleared before the item goes, so nothing can reach it half freed.
    FreeObject(Lista->ZastapElement(NrElem, nullptr));
}

void UstawPole(TObiekt* Obiekt, int16_t NrPola, TPole* Wartosc, bool ZwolnijCel)
{
    Obiekt->ZastapObiektPola(NrPola, Wartosc, ZwolnijCel);
}

void DodajLinkOd(TObiektBazowy* ObiektBazowy, TPole* Pole)
{
    ObiektBazowy->DodajRefOd(Pole);
}

void ZwolnijLinkOd(TObiektBazowy* ObiektBazowy, TPole* Pole)
{
    ObiektBazowy->UsunRefOd(Pole);
}

namespace {

// The records of an owning list's items go on the work list.
void DodajRekordyListy(TListaZObiektami* p_Lista, std::vector<TObiekt*>& p_DoZrobienia)
{
    // Walks backwards and pushes, so popping from the back visits the first item first; nil slots
    // and items that are not records fail dynamic_cast and are skipped.
    for (int32_t i = p_Lista->IleObiektow() - 1; i >= 0; --i)
        if (auto* rekord = dynamic_cast<TObiekt*>(p_Lista->GetObiekty(i)))
            p_DoZrobienia.push_back(rekord);
}

} // namespace

void ZerujWskazaniaObiektu(TObiekt* p_Obiekt)
{
    // A work list instead of recursion: a tree of any depth (one read from a file
    // included) cannot exhaust the stack.
    std::vector<TObiekt*> doZrobienia;
    if (p_Obiekt)
        doZrobienia.push_back(p_Obiekt);
    while (!doZrobienia.empty()) {
        TObiekt* obiekt = doZrobienia.back();
        doZrobienia.pop_back();
        // Absent fields come back nil and are skipped.
        for (int16_t n = 0; n <= obiekt->OstUzywanePole(); ++n) {
            TPole* pole = obiekt->IstniejacePole(n);
            if (!pole)
                continue;
            // Pointer fields and pointer lists only lose their value, and their targets are not
            // walked; nested records and the records of owning lists are queued.
            if (pole->InheritsFrom(TPoleWskObiektu::Class()) || pole->InheritsFrom(TListaWskObiektow::Class()))
                obiekt->UstawMaWartoscPola(n, false);
            else if (pole->InheritsFrom(TObiekt::Class()))
                doZrobienia.push_back(static_cast<TObiekt*>(pole));
            else if (pole->InheritsFrom(TListaZObiektami::Class()))
                DodajRekordyListy(static_cast<TListaZObiektami*>(pole), doZrobienia);
        }
    }
}

void ZwolnijLinki(TObiektBazowy* p_ObiektBazowy)
{
    if (!p_ObiektBazowy)
        return;
    // References to the object are released first, then the links going out of its tree.
    p_ObiektBazowy->ZwolnijReferencje();
    if (p_ObiektBazowy->InheritsFrom(TObiekt::Class())) {
        ZerujWskazaniaObiektu(static_cast<TObiekt*>(p_ObiektBazowy));
    } else if (p_ObiektBazowy->InheritsFrom(TListaZObiektami::Class())) {
        std::vector<TObiekt*> rekordy;
        DodajRekordyListy(static_cast<TListaZObiektami*>(p_ObiektBazowy), rekordy);
        for (TObiekt* r : rekordy)
            ZerujWskazaniaObiektu(r);
    } else if (p_ObiektBazowy->InheritsFrom(TListaWskObiektow::Class())) {
        static_cast<TListaWskObiektow*>(p_ObiektBazowy)->SkrocListe(0, true);
    }
}

// ---- access and shut-down ----

TJadroKlas* DajJadroKlas()
{
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the saved and installed hooks.
    if (TJadroKlas* j = Jadro.load(std::memory_order_acquire))
        return j;
    std::lock_guard<std::mutex> blokada(BlokadaTworzenia);
    // A relaxed load suffices here because the mutex already orders it against the store.
    if (TJadroKlas* j = Jadro.load(std::memory_order_relaxed))
        return j;
    TJadroKlas* j = NewObject<TJadroKlas>();
    // If the hook is already KlasaWgNazwy, saving it would make KlasaWgNazwy fall back to itself.
    PoprzedniaJestKlasaONazwie = FunJestKlasaONazwie == &KlasaWgNazwy ? nullptr : FunJestKlasaONazwie;
    PoprzedniaRejestrujKlase = FunRejestrujKlase;
    PoprzedniaSzukajFunEdycji = FunSzukajFunEdycji;
    PoprzedniaInterfejsWJadrze = FunInterfejsWJadrze;
    // Classes described before the kernel existed are known to it by name too.
    for (TClass klasa : KlasyZOpisemPol())
        j->RejestrujKlase(klasa);
    FunJestKlasaONazwie = &KlasaWgNazwy;
    FunRejestrujKlase = &RejestrujWJadrze;
    FunSzukajFunEdycji = &SzukajFunEdycji;
    FunInterfejsWJadrze = &InterfejsWJadrze;
    Jadro.store(j, std::memory_order_release);
    return j;
}

void ZakonczJadroKlas()
{
    TJadroKlas* j = nullptr;
    {
        std::lock_guard<std::mutex> blokada(BlokadaTworzenia);
        // Clearing the pointer under the lock makes a second call return at once; a later
        // DajJadroKlas builds a new kernel and saves the hooks afresh.
        j = Jadro.exchange(nullptr, std::memory_order_acq_rel);
        if (!j)
            return;
        // GetClass is the fallback when no name hook existed before.
        FunJestKlasaONazwie = PoprzedniaJestKlasaONazwie ? PoprzedniaJestKlasaONazwie : &GetClass;
        FunRejestrujKlase = PoprzedniaRejestrujKlase;
        FunSzukajFunEdycji = PoprzedniaSzukajFunEdycji;
        FunInterfejsWJadrze = PoprzedniaInterfejsWJadrze;
    }
    try {
        // Counted before Free, because the destructor swaps the list out and releases every entry.
        if (j->IleInterfejsow() > 0)
            Ostrzez(Format(QStringLiteral("UWAGA!\rNiewyrejestrowane interfejsy z jądra:\r%s"), {j->NazwyObImplInt()}));
        // Freed outside the creation lock; an exception is turned into a warning and never leaves
        // this routine.
        j->Free();
    } catch (const Exception& e) {
        Ostrzez(Format(QStringLiteral("UWAGA!\rWyjątek przy zwalnianiu jądra:\r%s"), {e.Message()}));
    } catch (...) {
        Ostrzez(QStringLiteral("UWAGA!\rWyjątek przy zwalnianiu jądra:\r"));
    }
}
