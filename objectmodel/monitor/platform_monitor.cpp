#include "objectmodel/monitor/platform_monitor.h"

#include "foundation/environment.h"
#include "foundation/error_log.h"
#include "foundation/os_version.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/int_list_field.h"
#include "platform/os/files.h"
#include "platform/os/process_info.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/interfaces.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/streams.h"

#include <atomic>
#include <mutex>

namespace {

constexpr const char* Modul = "TypyQVMonitorPlatformy";

std::atomic<bool> GWlaczony {false};
TQVMonitorPlatformy* GMonitor = nullptr;

// The monitor's critical section. It outlives the monitor, so a late caller that
// still holds the monitor's address cannot lock a freed section.
std::recursive_mutex& BlokadaMonitora()
{
    static std::recursive_mutex blokada;
    return blokada;
}

// The object's whole XML document with the default options, written under its lock.
QByteArray MonitorXMLText(TObiekt* p_Obiekt)
{
    TBlokadaObiektu blokada(p_Obiekt);
    return p_Obiekt->ZapiszWStringuXML();
}

// A part of the exit file's name: no folder separator or NUL may come from outside data
// (product or client computer name).
QString CzescNazwyPliku(QString p_Tekst)
{
    p_Tekst.replace(QLatin1Char('/'), QLatin1Char('_'));
    p_Tekst.replace(QChar(u'\0'), QLatin1Char('_'));
    return p_Tekst;
}

TQVMonitorPlatformyObiektBazowy* Rekord(TObiektBazowy* p_Obiekt)
{
    return static_cast<TQVMonitorPlatformyObiektBazowy*>(p_Obiekt);
}

} // namespace

bool MonitorWlaczony()
{
    return GWlaczony.load();
}

void UstawMonitorWlaczony(bool p_Wlaczony)
{
    GWlaczony.store(p_Wlaczony);
}

// ---- Records ----

TAVRIX_DEFINE_RECORD(TQVMonitorPlatformyObiektBazowy, Modul, TQVMONITORPLATFORMYOBIEKTBAZOWY_POLA)
TAVRIX_DEFINE_CLASS(TQVMonitorPlatformyObiektSelectSQL, Modul)
TAVRIX_DEFINE_CLASS(TQVMonitorPlatformyObiektInsertSQL, Modul)
TAVRIX_DEFINE_CLASS(TQVMonitorPlatformyObiektExecSQL, Modul)
TAVRIX_DEFINE_CLASS(TQVMonitorPlatformyObiektOkienRamek, Modul)
TAVRIX_DEFINE_CLASS(TQVMonitorInterfejsowSzczegoly, Modul)
TAVRIX_DEFINE_RECORD(TQVMonitorInterfejsow, Modul, TQVMONITORINTERFEJSOW_POLA)
TAVRIX_DEFINE_RECORD(TQVMonitorKlas, Modul, TQVMONITORKLAS_POLA)
TAVRIX_DEFINE_RECORD(TQVMonitorPlatformy, Modul, TQVMONITORPLATFORMY_POLA)

void TQVMonitorPlatformyObiektBazowy::RozpocznijPomiar()
{
    TBlokadaObiektu blokada(this);
    SetPoczatek(GetTickCount());
    SetZakonczony(false);
}

void TQVMonitorPlatformyObiektBazowy::Zakoncz(const QString& p_Opis)
{
    TBlokadaObiektu blokada(this);
    if (Zakonczony())
        return;
    SetZakonczony(true);
    SetIleMS(uint32_t(GetTickCount() - Poczatek()));
    SetOpis(p_Opis);
}

// ---- Lists ----

TAVRIX_DEFINE_LISTA(TListaQVMonitorPlatformyObiektBazowy, Modul, TQVMonitorPlatformyObiektBazowy)
TAVRIX_DEFINE_LISTA(TListaQVMonitorPlatformyObiektSelectSQL, Modul, TQVMonitorPlatformyObiektSelectSQL)
TAVRIX_DEFINE_LISTA(TListaQVMonitorPlatformyObiektInsertSQL, Modul, TQVMonitorPlatformyObiektInsertSQL)
TAVRIX_DEFINE_LISTA(TListaQVMonitorPlatformyObiektExecSQL, Modul, TQVMonitorPlatformyObiektExecSQL)
TAVRIX_DEFINE_LISTA(TListaQVMonitorPlatformyObiektOkienRamek, Modul, TQVMonitorPlatformyObiektOkienRamek)
TAVRIX_DEFINE_LISTA(TListaQVMonitorInterfejsowSzczegoly, Modul, TQVMonitorInterfejsowSzczegoly)
TAVRIX_DEFINE_LISTA(TListaQVMonitorPlatformyInterfejsy, Modul, TQVMonitorInterfejsow)
TAVRIX_DEFINE_LISTA(TListaQVMonitorPlatformyKlasy, Modul, TQVMonitorKlas)

TQVMonitorInterfejsowSzczegoly* TListaQVMonitorPlatformyInterfejsy::Rozpocznij(const TGUID& p_GUIDInterfejsu)
{
    std::lock_guard blokada(BlokadaMonitora());
    auto* interfejs = static_cast<TQVMonitorInterfejsow*>(DodajObiektGdyBrak(
        {int32_t(TQVMonitorInterfejsow::pGUIDTekstowo)}, {p_GUIDInterfejsu.ToString()}, rlRozmLiterWazny));
    auto* szczegoly = interfejs->ListaInterfejsySzczegoly()->Dodaj(nullptr);
    szczegoly->RozpocznijPomiar();
    szczegoly->SetRodzajOper(int16_t(mroInterfejs));
    return szczegoly;
}

// The counters take the monitor's lock too: threads that create and free objects at the
// same time would otherwise insert into the sorted list at once.
void TListaQVMonitorPlatformyKlasy::UtworzonoKlase(const QString& p_Nazwa)
{
    std::lock_guard blokada(BlokadaMonitora());
    auto* klasa = static_cast<TQVMonitorKlas*>(
        DodajObiektGdyBrak({int32_t(TQVMonitorKlas::pNazwa)}, {p_Nazwa}, rlRozmLiterWazny));
    klasa->SetStan(klasa->Stan() + 1);
}

void TListaQVMonitorPlatformyKlasy::ZwolnionoKlase(const QString& p_Nazwa)
{
    std::lock_guard blokada(BlokadaMonitora());
    int32_t gdzie = 0;
    if (WyszukajWgPol({int32_t(TQVMonitorKlas::pNazwa)}, {p_Nazwa}, gdzie, rlRozmLiterWazny, rsRosnaco, 4096)) {
        TQVMonitorKlas* klasa = GetElementy(gdzie);
        klasa->SetStan(klasa->Stan() - 1);
    }
}

// ---- The monitor ----

TQVMonitorPlatformy* TQVMonitorPlatformy::Monitor()
{
    return GMonitor;
}

TQVMonitorPlatformyObiektBazowy* TQVMonitorPlatformy::Rozpocznij(TQVMonitorRodzajOper p_RodzajOper, bool)
{
    std::lock_guard blokada(BlokadaMonitora());
    TListaObiektow* lista = nullptr;
    switch (p_RodzajOper) {
    case mroSelectSQL:
        lista = MonitorSelectSQL();
        break;
    case mroInsertSQL:
        lista = MonitorInsertSQL();
        break;
    case mroExecSQL:
        lista = MonitorExecSQL();
        break;
    case mroOknaIKlasy:
        lista = MonitorOkienIRamek();
        break;
    default:
        throw QVException(QStringLiteral("Nieznany rodzaj operacji monitora: ") + IntToStr(int32_t(p_RodzajOper)));
    }
    TQVMonitorPlatformyObiektBazowy* rekord = Rekord(lista->DodajObiekt(nullptr));
    rekord->SetRodzajOper(int16_t(p_RodzajOper));
    rekord->RozpocznijPomiar();
    return rekord;
}

void PrzygotujListeMonitora(TListaObiektow* p_Lista)
{
    for (int32_t i = p_Lista->IleObiektow() - 1; i >= 0; --i)
        if (Rekord(p_Lista->GetObiekty(i))->IleMS() == 0)
            p_Lista->UsunObiekt(i);
    const TVarRecArray zostaja {int32_t(TQVMonitorPlatformyObiektBazowy::pIleMS),
                                int32_t(TQVMonitorPlatformyObiektBazowy::pOpis)};
    for (int32_t i = 0; i < p_Lista->IleObiektow(); ++i)
        p_Lista->GetObiekty(i)->ZerujDaneOprocz(zostaja);
    p_Lista->PosortujWgPol({int32_t(TQVMonitorPlatformyObiektBazowy::pIleMS)}, rsMalejaco, 4096);
}

void TQVMonitorPlatformy::PrzygotujDaneMonitora()
{
    PrzygotujListeMonitora(MonitorSelectSQL());
    PrzygotujListeMonitora(MonitorInsertSQL());
    PrzygotujListeMonitora(MonitorExecSQL());
    for (TQVMonitorInterfejsow* interfejs : *MonitorInterfejsow())
        PrzygotujListeMonitora(interfejs->ListaInterfejsySzczegoly());
    PrzygotujListeMonitora(MonitorOkienIRamek());
}

QByteArray TQVMonitorPlatformy::DajDaneXMLMonitora()
{
    TObjectPtr<TQVMonitorPlatformy> kopia(NewObject<TQVMonitorPlatformy>());
    {
        // Under the monitor's lock, so that no record is being added while it is copied.
        std::lock_guard blokada(BlokadaMonitora());
        if (GMonitor)
            kopia->KopiujDane(GMonitor, nullptr);
    }
    kopia->PrzygotujDaneMonitora();
    return MonitorXMLText(kopia.get());
}

bool ZapiszPlikMonitora()
{
    UstawMonitorWlaczony(false);
    QString nazwaPliku;
    try {
        std::lock_guard blokada(BlokadaMonitora());
        if (!GMonitor)
            return true;
        GMonitor->PrzygotujDaneMonitora();
        if (!GMonitor->PoleMaWartosc(-1))
            return true;
        nazwaPliku = GetDataDirectory() +
                     Format(QStringLiteral("QVMonitor_%s_%s_%d_%s.xml"),
                            {CzescNazwyPliku(GetProductName(GetModuleFileName())),
                             FormatDateTime(QStringLiteral("yyyymmddhhnnss"), Now()),
                             int64_t(GetCurrentProcessId()), CzescNazwyPliku(GetClientComputerName())});
        const QByteArray tekst = MonitorXMLText(GMonitor);
        if (OsSaveFile(nazwaPliku, tekst))
            return true;
        WriteErrorLog(Format(QStringLiteral("Błąd zapisu pliku %s:\r%s"),
                             {nazwaPliku, OsErrorText(OsLastError())}));
    } catch (const Exception& e) {
        WriteErrorLog(Format(QStringLiteral("Błąd zapisu pliku %s:\r%s"), {nazwaPliku, e.Message()}));
    } catch (const std::exception& e) {
        WriteErrorLog(Format(QStringLiteral("Błąd zapisu pliku %s:\r%s"),
                             {nazwaPliku, QString::fromLocal8Bit(e.what())}));
    }
    return false;
}

void InicjujMonitorPlatformy()
{
    UstawMonitorWlaczony(false);
    std::lock_guard blokada(BlokadaMonitora());
    if (!GMonitor)
        GMonitor = NewObject<TQVMonitorPlatformy>();
}

void ZakonczMonitorPlatformy()
{
    UstawMonitorWlaczony(false);
    std::lock_guard blokada(BlokadaMonitora());
    TQVMonitorPlatformy* monitor = GMonitor;
    GMonitor = nullptr;
    FreeObject(monitor);
}
