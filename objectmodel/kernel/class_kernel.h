#pragma once
// TJadroKlas: the object model's one process-wide registry of classes rather than
// objects: classes by name (case-insensitive, the first class under a name keeps it),
// edit routines per class, the service interfaces offered to every object (newest
// first) and the fixed format settings of the persistent forms (the label rule,
// NazwaPolaNaEkran, lives with the records).
//
// The kernel is created on the first DajJadroKlas (thread-safe), which also installs
// the object model's waiting hooks (class lookup and registration by name, edit-routine
// lookup). It is freed by ZakonczJadroKlas, an explicit step of the program's shut-down
// run before the application object ends; nothing is shown or thrown from static
// destruction.
#include "objectmodel/core/field_base.h"
#include "objectmodel/core/object_base.h"
#include "platform/rtl/interfaces.h"
#include "platform/rtl/object.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <mutex>
#include <vector>

struct TFormatSettings;
class TListaOpisowKlas;
class TOpisKlasy;
class TObiekt;
class TListaBazowa;
class TListaZObiektami;

class TJadroKlas : public TObject {
    TAVRIX_CLASS(TJadroKlas, TObject)
public:
    TJadroKlas();
    ~TJadroKlas() override;

    // The kernel's own section; other units guard one-time work of their own with it.
    void ZablokujObiekt() { FSekcja.lock(); }
    void OdblokujObiekt() { FSekcja.unlock(); }

    // ---- class registry ----
    void RejestrujKlase(TClass Klasa);
    void WyrejestrujKlase(TClass Klasa);
    // On failure Klasa is left as it was.
    bool JestKlasaONazwie(const QString& NazwaKlasy, TClass& Klasa);
    // Names in sorted order (letter case ignored), each with its class.
    void DajListeZnanychKlas(QStringList& Nazwy, std::vector<TClass>& Klasy);

    // ---- class descriptions (under the kernel's lock) ----
    // The description of Klasa, built on the first request (the class then becomes
    // known by name); owned by the kernel, never changed once made. A class whose field
    // table cannot be built raises "Błąd generowania opisu klasy %s dla pola %s: %s"
    // on every request. nil for nil.
    TOpisKlasy* OpisKlasy(TClass Klasa);
    // The field class of field NrPola of Klasa's description; nil beyond the highest
    // declared number or at a gap.
    TKlasaPola TypPolaKlasy(TClass Klasa, int32_t NrPola);
    // The item class of a list class (TListaBazowa descendants); nil otherwise.
    static TKlasaObiektu TypObiektowListy(TClass Klasa);
    // The descriptions made so far, sorted by (class name, unit name).
    TListaOpisowKlas* ListaOpisow();

    // ---- edit routines ----
    // Registers the class; a non-nil routine is stored (replacing one stored before),
    // nil removes a stored one.
    void RejestrujFunEdycji(TClass KlasaEdycji, TFunEdycji FunEdycji);
    // The routine stored for exactly that class, else nil.
    bool JestFunEdycji(TClass KlasaEdycji, TFunEdycji& FunEdycji);

    // ---- service interfaces ----
    // nil is ignored; an interface registered already is left alone (one reference).
    void RejestrujInterfejs(IInterface* p_Interfejs);
    // False when it was not registered; the reference is released after unlocking.
    bool WyrejestrujInterfejs(IInterface* p_Interfejs);
    // Newest first, each implementer's QueryInterface asked outside the registry's lock.
    bool DajInterfejs(const TGUID& p_IID, void** p_Obj);
    // Whether DajInterfejs would find it (the reference taken for the test is given back).
    bool JestInterfejs(const TGUID& p_IID);
    // True at once when *p_Obj already holds an interface.
    bool DajInterfejsGdyBrak(const TGUID& p_IID, void** p_Obj);
    // QVException with the missing-interface text when nobody provides it.
    void DajInterfejsLubBlad(const TGUID& p_IID, void** p_Obj, const QString& p_MaskaBledu);
    template <class T>
    bool DajInterfejs(IntfPtr<T>& p_Wynik)
    {
        void* obj = nullptr;
        const bool jest = DajInterfejs(T::IID(), &obj);
        p_Wynik = IntfPtr<T>::Adopt(static_cast<T*>(obj));
        return jest;
    }
    // Names of the implementers of the registered interfaces ("?" when unknown), one
    // per line, in registration order.
    QString NazwyObImplInt();
    int32_t IleInterfejsow();
    // The object behind an interface (nil when it is no object).
    static TObject* DajObiektImplInterfejs(IInterface* I);
    // The GUID under which the implementing object's class (or an ancestor) lists I in
    // its interface table; False with IID unchanged when there is none.
    static bool DajGUIDInterfejsu(IInterface* I, TGUID& IID);

    const TFormatSettings& FormatSettings() const;

private:
    // The registered interface that answered (its query's reference is in *p_Obj).
    IInterface* Szukaj(const TGUID& p_IID, void** p_Obj);

    std::recursive_mutex FSekcja;
    TObjectPtr<TListaOpisowKlas> FListaOpisow;   // created with the first description
    QMap<QString, TClass> FListaKlas;          // upper-cased name -> first class
    QMap<QString, TFunEdycji> FListaFunEdycji; // upper-cased class name -> routine
    std::mutex FBlokadaInterfejsow;
    std::vector<IntfPtr<IInterface>> FInterfejsy;
    QStringList FNazwyObImplInt;
};

// ---- link routines: the sanctioned ways around the usual bookkeeping (no lock) ----
// Sets the object's parent; no back-reference changes.
void UstawRodzica(TObiektBazowy* Obiekt, TObiektBazowy* NowyRodzic);
// Stores Wartosc in slot NrElem of the list (EListError outside the list); no
// re-parenting, no freeing.
void UstawElemListy(TListaBazowa* Lista, int32_t NrElem, TObiektBazowy* Wartosc);
// Frees the item in slot NrElem of the owning list and leaves nil there (EListError
// outside the list).
void NilujElemListy(TListaZObiektami* Lista, int32_t NrElem);
// Replaces field object NrPola (the old one freed when ZwolnijCel is set).
void UstawPole(TObiekt* Obiekt, int16_t NrPola, TPole* Wartosc, bool ZwolnijCel);
// Adds Pole to / removes it from the object's back-reference list.
void DodajLinkOd(TObiektBazowy* ObiektBazowy, TPole* Pole);
void ZwolnijLinkOd(TObiektBazowy* ObiektBazowy, TPole* Pole);
// Releases every reference to the object, then clears the pointer links of the tree
// below it (a record; each record item of an owning list; a pointer list is emptied
// keeping its capacity).
void ZwolnijLinki(TObiektBazowy* p_ObiektBazowy);
// Clears the has-value state (and so the target) of every pointer field and pointer
// list of the record and of the records nested in it, at any depth (walked with a
// work list, not by recursion).
void ZerujWskazaniaObiektu(TObiekt* p_Obiekt);

// The kernel, created on the first call.
TJadroKlas* DajJadroKlas();
// Frees the kernel: a warning names interfaces still registered (released all the
// same), through the warning hook while a GUI exists, else to the error log; the
// object model's hooks go back to their stand-ins. Safe to call when none exists.
void ZakonczJadroKlas();

// Shows the kernel's shut-down warning (caption, text) as a box and answers True;
// installed by the UI, which answers False while no GUI exists. nil or False: the
// warning goes to the error log.
using TFunOstrzezenieJadra = bool (*)(const QString& p_Tytul, const QString& p_Tekst);
extern TFunOstrzezenieJadra FunOstrzezenieJadra;
