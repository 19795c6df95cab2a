#pragma once
// The platform monitor: a process-wide diagnostic recorder. While its switch is on,
// library code times operations (SQL statements, window creation, interface requests)
// and counts live instances per class; at exit what took time is written as an XML
// file into the data folder. This program leaves the switch off; the monitor object
// still lives from start-up (its unit row) to shut-down.
//
// Exit: the program entry calls ZapiszPlikMonitora once its worker threads have
// stopped; the unit row only frees the monitor afterwards.
#include "objectmodel/records/thread_safe_records.h"
#include "objectmodel/lists/owning_lists.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

struct TGUID;

enum TQVMonitorRodzajOper : uint8_t {
    mroSelectSQL,
    mroInsertSQL,
    mroExecSQL,
    mroInterfejs,
    mroOknaIKlasy,
};

// The switch callers test before they record; off unless a host or a test sets it.
bool MonitorWlaczony();
void UstawMonitorWlaczony(bool p_Wlaczony);

// Typed access of an owning list of Element items: GetElementy, Dodaj and the
// enumerator TEnumLista<Nazwa> (its GetCurrent answers the item type).
template <class Element>
class TEnumListaMonitora : public TEnumListaObiektow {
public:
    using TEnumListaObiektow::TEnumListaObiektow;
    Element* GetCurrent() const { return static_cast<Element*>(TEnumListaObiektow::GetCurrent()); }
};

#define TAVRIX_LISTA_MONITORA(Nazwa, Element, Rodzic)                                                      \
    TAVRIX_LISTA(TLista##Nazwa, Rodzic)                                                                     \
    Element* GetElementy(int32_t NrElem) const { return static_cast<Element*>(GetObiekty(NrElem)); }        \
    Element* Dodaj(Element* NowyElem, int32_t Gdzie = MaxInt)                                               \
    {                                                                                                       \
        return static_cast<Element*>(DodajObiekt(NowyElem, Gdzie));                                        \
    }                                                                                                       \
    std::unique_ptr<TEnumLista##Nazwa> GetEnumerator() { return std::make_unique<TEnumLista##Nazwa>(this); } \
    TZakresListy<TEnumLista##Nazwa, Element*>::TIterator begin()                                            \
    {                                                                                                       \
        return TZakresListy<TEnumLista##Nazwa, Element*>::TIterator(this);                                  \
    }                                                                                                       \
    TZakresListy<TEnumLista##Nazwa, Element*>::TKoniec end() { return {}; }

// ---- Timed records ----

#define TQVMONITORPLATFORMYOBIEKTBAZOWY_POLA(P) \
    P(0, Poczatek, Cardinal)                    \
    P(1, IleMS, Cardinal)                       \
    P(2, Opis, String)                          \
    P(3, RodzajOper, Smallint)                  \
    P(4, Zakonczony, Boolean)
class TQVMonitorPlatformyObiektBazowy : public TObiektTS {
    TAVRIX_CLASS(TQVMonitorPlatformyObiektBazowy, TObiektTS)
public:
    using TObiektTS::TObiektTS;
    TAVRIX_POLA(TQVMONITORPLATFORMYOBIEKTBAZOWY_POLA)

    // Poczatek := the tick count now; not ended.
    virtual void RozpocznijPomiar();
    // The first call ends the record: IleMS := ticks since Poczatek (32-bit wrap-safe),
    // Opis := p_Opis. Later calls change nothing.
    virtual void Zakoncz(const QString& p_Opis);
};

class TQVMonitorPlatformyObiektSelectSQL : public TQVMonitorPlatformyObiektBazowy {
    TAVRIX_CLASS(TQVMonitorPlatformyObiektSelectSQL, TQVMonitorPlatformyObiektBazowy)
public:
    using TQVMonitorPlatformyObiektBazowy::TQVMonitorPlatformyObiektBazowy;
};

class TQVMonitorPlatformyObiektInsertSQL : public TQVMonitorPlatformyObiektBazowy {
    TAVRIX_CLASS(TQVMonitorPlatformyObiektInsertSQL, TQVMonitorPlatformyObiektBazowy)
public:
    using TQVMonitorPlatformyObiektBazowy::TQVMonitorPlatformyObiektBazowy;
};

class TQVMonitorPlatformyObiektExecSQL : public TQVMonitorPlatformyObiektBazowy {
    TAVRIX_CLASS(TQVMonitorPlatformyObiektExecSQL, TQVMonitorPlatformyObiektBazowy)
public:
    using TQVMonitorPlatformyObiektBazowy::TQVMonitorPlatformyObiektBazowy;
};

class TQVMonitorPlatformyObiektOkienRamek : public TQVMonitorPlatformyObiektBazowy {
    TAVRIX_CLASS(TQVMonitorPlatformyObiektOkienRamek, TQVMonitorPlatformyObiektBazowy)
public:
    using TQVMonitorPlatformyObiektBazowy::TQVMonitorPlatformyObiektBazowy;
};

class TQVMonitorInterfejsowSzczegoly : public TQVMonitorPlatformyObiektBazowy {
    TAVRIX_CLASS(TQVMonitorInterfejsowSzczegoly, TQVMonitorPlatformyObiektBazowy)
public:
    using TQVMonitorPlatformyObiektBazowy::TQVMonitorPlatformyObiektBazowy;
};

// ---- Lists of timed records ----

class TListaQVMonitorPlatformyObiektBazowy;
using TEnumListaQVMonitorPlatformyObiektBazowy = TEnumListaMonitora<TQVMonitorPlatformyObiektBazowy>;
class TListaQVMonitorPlatformyObiektBazowy : public TListaObiektow {
    TAVRIX_LISTA_MONITORA(QVMonitorPlatformyObiektBazowy, TQVMonitorPlatformyObiektBazowy, TListaObiektow)
};

using TEnumListaQVMonitorPlatformyObiektSelectSQL = TEnumListaMonitora<TQVMonitorPlatformyObiektSelectSQL>;
class TListaQVMonitorPlatformyObiektSelectSQL : public TListaQVMonitorPlatformyObiektBazowy {
    TAVRIX_LISTA_MONITORA(QVMonitorPlatformyObiektSelectSQL, TQVMonitorPlatformyObiektSelectSQL,
                          TListaQVMonitorPlatformyObiektBazowy)
};

using TEnumListaQVMonitorPlatformyObiektInsertSQL = TEnumListaMonitora<TQVMonitorPlatformyObiektInsertSQL>;
class TListaQVMonitorPlatformyObiektInsertSQL : public TListaQVMonitorPlatformyObiektBazowy {
    TAVRIX_LISTA_MONITORA(QVMonitorPlatformyObiektInsertSQL, TQVMonitorPlatformyObiektInsertSQL,
                          TListaQVMonitorPlatformyObiektBazowy)
};

using TEnumListaQVMonitorPlatformyObiektExecSQL = TEnumListaMonitora<TQVMonitorPlatformyObiektExecSQL>;
class TListaQVMonitorPlatformyObiektExecSQL : public TListaQVMonitorPlatformyObiektBazowy {
    TAVRIX_LISTA_MONITORA(QVMonitorPlatformyObiektExecSQL, TQVMonitorPlatformyObiektExecSQL,
                          TListaQVMonitorPlatformyObiektBazowy)
};

using TEnumListaQVMonitorPlatformyObiektOkienRamek = TEnumListaMonitora<TQVMonitorPlatformyObiektOkienRamek>;
class TListaQVMonitorPlatformyObiektOkienRamek : public TListaQVMonitorPlatformyObiektBazowy {
    TAVRIX_LISTA_MONITORA(QVMonitorPlatformyObiektOkienRamek, TQVMonitorPlatformyObiektOkienRamek,
                          TListaQVMonitorPlatformyObiektBazowy)
};

using TEnumListaQVMonitorInterfejsowSzczegoly = TEnumListaMonitora<TQVMonitorInterfejsowSzczegoly>;
class TListaQVMonitorInterfejsowSzczegoly : public TListaObiektow {
    TAVRIX_LISTA_MONITORA(QVMonitorInterfejsowSzczegoly, TQVMonitorInterfejsowSzczegoly, TListaObiektow)
};

// ---- Interfaces and classes ----

#define TQVMONITORINTERFEJSOW_POLA(P) \
    P(5, GUIDTekstowo, String)        \
    P(6, IleUtworzono, Integer)       \
    P(7, IlePobranoZPuli, Integer)    \
    P(8, ListaInterfejsySzczegoly, Object, TListaQVMonitorInterfejsowSzczegoly)
class TQVMonitorInterfejsow : public TQVMonitorPlatformyObiektBazowy {
    TAVRIX_CLASS(TQVMonitorInterfejsow, TQVMonitorPlatformyObiektBazowy)
public:
    using TQVMonitorPlatformyObiektBazowy::TQVMonitorPlatformyObiektBazowy;
    TAVRIX_POLA(TQVMONITORINTERFEJSOW_POLA)
};

#define TQVMONITORKLAS_POLA(P) \
    P(0, Nazwa, String)        \
    P(1, Stan, Integer)
class TQVMonitorKlas : public TObiekt {
    TAVRIX_CLASS(TQVMonitorKlas, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TQVMONITORKLAS_POLA)
};

using TEnumListaQVMonitorPlatformyInterfejsy = TEnumListaMonitora<TQVMonitorInterfejsow>;
class TListaQVMonitorPlatformyInterfejsy : public TListaObiektow {
    TAVRIX_LISTA_MONITORA(QVMonitorPlatformyInterfejsy, TQVMonitorInterfejsow, TListaObiektow)
public:
    // Under the monitor's lock: the item of that GUID (added in GUIDTekstowo order when
    // missing) gets a new detail record, started, of kind mroInterfejs.
    TQVMonitorInterfejsowSzczegoly* Rozpocznij(const TGUID& p_GUIDInterfejsu);
};

using TEnumListaQVMonitorPlatformyKlasy = TEnumListaMonitora<TQVMonitorKlas>;
class TListaQVMonitorPlatformyKlasy : public TListaObiektow {
    TAVRIX_LISTA_MONITORA(QVMonitorPlatformyKlasy, TQVMonitorKlas, TListaObiektow)
public:
    // Count an instance of the class in and out (names case-sensitive, the list kept
    // sorted by them). A class never counted in is left alone on the way out.
    void UtworzonoKlase(const QString& p_Nazwa);
    void ZwolnionoKlase(const QString& p_Nazwa);
};

// ---- The monitor ----

#define TQVMONITORPLATFORMY_POLA(P)                                          \
    P(0, MonitorSelectSQL, Object, TListaQVMonitorPlatformyObiektSelectSQL)   \
    P(1, MonitorInsertSQL, Object, TListaQVMonitorPlatformyObiektInsertSQL)   \
    P(2, MonitorExecSQL, Object, TListaQVMonitorPlatformyObiektExecSQL)       \
    P(3, MonitorInterfejsow, Object, TListaQVMonitorPlatformyInterfejsy)      \
    P(4, MonitorOkienIRamek, Object, TListaQVMonitorPlatformyObiektOkienRamek) \
    P(5, MonitorKlas, Object, TListaQVMonitorPlatformyKlasy)
class TQVMonitorPlatformy : public TObiektTS {
    TAVRIX_CLASS(TQVMonitorPlatformy, TObiektTS)
public:
    using TObiektTS::TObiektTS;
    TAVRIX_POLA(TQVMONITORPLATFORMY_POLA)

    // The process's monitor (nil before its unit starts and after it stops).
    static TQVMonitorPlatformy* Monitor();

    // Under the monitor's lock: a new started record of that kind in its list. Kinds
    // without a list here (mroInterfejs) raise QVException "Nieznany rodzaj operacji
    // monitora: <number>". p_Inicjuj has no effect.
    TQVMonitorPlatformyObiektBazowy* Rozpocznij(TQVMonitorRodzajOper p_RodzajOper, bool p_Inicjuj = false);

    // Every timed list reduced to what took time (PrzygotujListeMonitora); the interface
    // items and the class counters stay as they are.
    void PrzygotujDaneMonitora();

    // The XML text of a prepared copy of the monitor's data; the monitor is unchanged.
    static QByteArray DajDaneXMLMonitora();
};

// Drops the records whose IleMS is 0, clears every field of the rest but IleMS and
// Opis, and sorts them by IleMS, longest first.
void PrzygotujListeMonitora(TListaObiektow* p_Lista);

// The exit step, called by the program entry after its worker threads stop: the switch
// goes off, the monitor is prepared and, when it still holds data, written to
// "QVMonitor_<product>_<YYYYMMDDHHNNSS>_<pid>_<computer>.xml" in the data folder (whole
// file through a temporary file and rename). A failure goes to the error log; the result
// tells whether the data, if any, were saved. Never raises.
bool ZapiszPlikMonitora();

// The unit's start (the monitor, switch off) and stop (switch off, monitor freed).
void InicjujMonitorPlatformy();
void ZakonczMonitorPlatformy();
