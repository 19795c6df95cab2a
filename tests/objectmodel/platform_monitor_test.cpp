// The platform monitor: timed records, interface requests, class counters, the prepared
// copy, and the exit file (when it is written, what it holds, its name, its failures).
#include "objectmodel/monitor/platform_monitor.h"

#include "foundation/error_log.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/objectmodel_units.h"
#include "platform/rtl/interfaces.h"
#include "platform/rtl/string_list.h"
#include "tests/foundation/environment_sandbox.h"
#include "tests/support/file_faults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every exported text begins with this declaration; the expected texts below are appended to it.
const char* const Deklaracja = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";

class PlatformMonitor : public ::testing::Test {
protected:
    // The tick, clock, process id and computer name are faked before InicjujSrodowisko; the exit
    // file name is built from the last three.
    void SetUp() override
    {
        SetTickCountSource([this] { return FTick; });
        SetNowSource([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
        SetCurrentProcessIdSource(4321);
        SetComputerNameSource(QStringLiteral("STACJA"));
        InicjujSrodowisko();
        // A fresh monitor for each case.
        ZakonczMonitorPlatformy();
        InicjujMonitorPlatformy();
        UstawMonitorWlaczony(true);
    }
    void TearDown() override
    {
        ZakonczMonitorPlatformy();
        InicjujMonitorPlatformy();
    }

    // The monitor instance; null once ZakonczMonitorPlatformy has run, as
    // ExitWithoutMonitorDoesNothing checks.
    static TQVMonitorPlatformy* M() { return TQVMonitorPlatformy::Monitor(); }

    // A window created the way the form base does it: timed only with the switch on.
    void UtworzOkno(const QString& p_Nazwa, uint32_t p_Ms)
    {
        TQVMonitorPlatformyObiektBazowy* pomiar = nullptr;
        if (MonitorWlaczony())
            pomiar = M()->Rozpocznij(mroOknaIKlasy, true);
        // The time always advances, but only a started record gets ended, so with the switch off
        // nothing is recorded.
        FTick += p_Ms;
        if (pomiar)
            pomiar->Zakoncz(p_Nazwa);
    }

    // The monitor files in the data folder.
    static QStringList PlikiMonitora()
    {
        // Only regular files are listed, so hidden temporaries are missed here; the tests that
        // look for those list hidden files themselves.
        return QDir(GetDataDirectory()).entryList({QStringLiteral("QVMonitor_*")}, QDir::Files);
    }
    static QByteArray Zawartosc(const QString& p_Nazwa)
    {
        QFile plik(GetDataDirectory() + p_Nazwa);
        // An empty result means the file is missing.
        return plik.open(QIODevice::ReadOnly) ? plik.readAll() : QByteArray();
    }
    static QString Dziennik()
    {
        QFile plik(ErrorLogFileName);
        return plik.open(QIODevice::ReadOnly) ? QString::fromUtf8(plik.readAll()) : QString();
    }

    EnvironmentSandbox FSandbox;
    // The tick source lambda reads this field through this, so any change applies to the next
    // reading at once; it starts at 1000.
    uint32_t FTick = 1000;
};

// --- the edge cases, each ending with the exit step --------------------------------------

struct PrzypadekWyjscia {
    const char* Opis;
    // Receives the fixture and FTick by reference, so a case can advance or set the tick between
    // its calls.
    std::function<void(PlatformMonitor&, uint32_t&)> Kroki;
    const char* Plik;   // the file's text after the declaration; nullptr: no file
};

class PlatformMonitorExit : public PlatformMonitor {
public:
    // Public, so that the case lambdas, which get only a PlatformMonitor&, can reach the protected
    // UtworzOkno through a cast.
    void Okno(const char* p_Nazwa, uint32_t p_Ms) { UtworzOkno(QString::fromUtf8(p_Nazwa), p_Ms); }
};

TEST_F(PlatformMonitorExit, WhatTheExitStepWrites)
{
    // No file is written when the switch is off, for a record of 0 ms, for an unended record, or
    // for a class freed without having been counted. A second Zakoncz changes nothing. Windows
    // come out slowest first, and only IleMS and Opis are written. Across the wrap, 0xFFFFFFF0 to
    // 0x10 is 16 + 16 = 32 ms.
    const PrzypadekWyjscia przypadki[] = {
        {"switch off all program long",
         [](PlatformMonitor& t, uint32_t&) {
             UstawMonitorWlaczony(false);
             static_cast<PlatformMonitorExit&>(t).Okno("Okno", 25);
         },
         nullptr},
        {"one record within one millisecond",
         [](PlatformMonitor&, uint32_t&) {
             TQVMonitorPlatformy::Monitor()->Rozpocznij(mroSelectSQL)->Zakoncz(QStringLiteral("select"));
         },
         nullptr},
        {"a record never ended",
         [](PlatformMonitor&, uint32_t& tick) {
             TQVMonitorPlatformy::Monitor()->Rozpocznij(mroExecSQL);
             tick += 40;
         },
         nullptr},
        {"a class freed that was never counted",
         [](PlatformMonitor&, uint32_t&) {
             TQVMonitorPlatformy::Monitor()->MonitorKlas()->ZwolnionoKlase(QStringLiteral("TNic"));
         },
         nullptr},
        {"a second Zakoncz keeps the first duration and description",
         [](PlatformMonitor&, uint32_t& tick) {
             auto* r = TQVMonitorPlatformy::Monitor()->Rozpocznij(mroInsertSQL);
             tick += 5;
             r->Zakoncz(QStringLiteral("pierwszy"));
             tick += 100;
             r->Zakoncz(QStringLiteral("drugi"));
         },
         "<QVMonitorPlatformy>\r\n<MonitorInsertSQL IleMS=\"5\" Opis=\"pierwszy\"/>\r\n</QVMonitorPlatformy>"},
        {"two windows: the slower first, only IleMS and Opis",
         [](PlatformMonitor& t, uint32_t&) {
             static_cast<PlatformMonitorExit&>(t).Okno("Szybkie", 3);
             static_cast<PlatformMonitorExit&>(t).Okno("Wolne", 70);
         },
         "<QVMonitorPlatformy>\r\n<MonitorOkienIRamek IleMS=\"70\" Opis=\"Wolne\"/>\r\n"
         "<MonitorOkienIRamek IleMS=\"3\" Opis=\"Szybkie\"/>\r\n</QVMonitorPlatformy>"},
        {"the tick counter wraps during a record",
         [](PlatformMonitor&, uint32_t& tick) {
             tick = 0xFFFFFFF0u;
             auto* r = TQVMonitorPlatformy::Monitor()->Rozpocznij(mroSelectSQL);
             tick = 0x10;
             r->Zakoncz(QStringLiteral("przez zero"));
         },
         "<QVMonitorPlatformy>\r\n<MonitorSelectSQL IleMS=\"32\" Opis=\"przez zero\"/>\r\n</QVMonitorPlatformy>"},
        {"a class counter alone",
         [](PlatformMonitor&, uint32_t&) {
             TQVMonitorPlatformy::Monitor()->MonitorKlas()->UtworzonoKlase(QStringLiteral("TOkno"));
         },
         "<QVMonitorPlatformy>\r\n<MonitorKlas Nazwa=\"TOkno\" Stan=\"1\"/>\r\n</QVMonitorPlatformy>"},
    };
    // Each case restarts the monitor and deletes earlier files, so the listing shows only the file
    // from this case.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        ZakonczMonitorPlatformy();
        InicjujMonitorPlatformy();
        UstawMonitorWlaczony(true);
        for (const QString& plik : PlikiMonitora())
            QFile::remove(GetDataDirectory() + plik);

        p.Kroki(*this, FTick);
        // The exit step reports success even when it writes nothing, and it always turns the
        // switch off.
        EXPECT_TRUE(ZapiszPlikMonitora());
        EXPECT_FALSE(MonitorWlaczony());
        const QStringList pliki = PlikiMonitora();
        if (!p.Plik) {
            EXPECT_TRUE(pliki.isEmpty()) << pliki.join(u' ').toStdString();
            continue;
        }
        ASSERT_EQ(pliki.size(), 1);
        EXPECT_EQ(Zawartosc(pliki[0]).toStdString(), std::string(Deklaracja) + p.Plik);
    }
}

TEST_F(PlatformMonitor, ExitFileNameAndParts)
{
    // The product name holds a slash and a NUL, and the computer name holds a slash; each shows up
    // as '_' in the file name, which is product, time stamp, process id and computer.
    TVersionBlock blok = CompiledVersionBlock();
    blok.Strings.append({QStringLiteral("041504E2"), QStringLiteral("ProductName"),
                         QStringLiteral("Clo/Agent") + QChar(u'\0') + QStringLiteral("X")});
    SetModuleVersionBlock(blok);
    SetComputerNameSource(QStringLiteral("PC/7"));
    UtworzOkno(QStringLiteral("Okno"), 12);

    ASSERT_TRUE(ZapiszPlikMonitora());
    // No separator or NUL from the product or computer name reaches the file system.
    EXPECT_EQ(PlikiMonitora(), QStringList {QStringLiteral("QVMonitor_Clo_Agent_X_20260304050607_4321_PC_7.xml")});
    // Hidden files are listed too, so no temporary left by writing the file goes unseen.
    EXPECT_EQ(QDir(GetDataDirectory()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")),
              QStringList());
}

TEST_F(PlatformMonitor, ExitFileWithoutProductName)
{
    UtworzOkno(QStringLiteral("Okno"), 12);
    ASSERT_TRUE(ZapiszPlikMonitora());
    // With no product name, that part is empty, which leaves two underscores side by side.
    EXPECT_EQ(PlikiMonitora(), QStringList {QStringLiteral("QVMonitor__20260304050607_4321_STACJA.xml")});
}

TEST_F(PlatformMonitor, ExitFileFailureIsLoggedAndLeavesNothing)
{
    const struct {
        const char* Opis;
        TFileFaultSource Blad;
    } przypadki[] = {
        {"full disk", testsupport::DiskWithRoom(20)},
        {"rename refused", testsupport::FailingStep(TFileStep::Rename, EACCES)},
    };
    // Two ways to fail: a disk with room for only 20 bytes, and a rename refused with EACCES.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        ZakonczMonitorPlatformy();
        InicjujMonitorPlatformy();
        UstawMonitorWlaczony(true);
        UtworzOkno(QStringLiteral("Okno"), 12);
        QFile::remove(ErrorLogFileName);
        {
            // The fault hits the monitor's file; the error log still has room.
            testsupport::FileFaultScope blad([&p](TFileStep krok, const QString& plik, int64_t ile) {
                // The filter lets the error log through untouched, so the failure can still be
                // logged.
                return plik.endsWith(QStringLiteral("Errors.txt")) ? TFileFault {} : p.Blad(krok, plik, ile);
            });
            EXPECT_FALSE(ZapiszPlikMonitora());
        }
        EXPECT_EQ(PlikiMonitora(), QStringList());
        const QStringList reszta = QDir(GetDataDirectory()).entryList(QDir::Files | QDir::Hidden);
        // Hidden files are included, so a temporary from the failed write would be caught here
        // too.
        EXPECT_EQ(reszta.filter(QStringLiteral("QVMonitor")), QStringList()) << reszta.join(u' ').toStdString();
        EXPECT_TRUE(Dziennik().contains(QStringLiteral("Błąd zapisu pliku ") + GetDataDirectory() +
                                        QStringLiteral("QVMonitor_")))
            << Dziennik().toStdString();
    }
}

TEST_F(PlatformMonitor, ExitWithoutMonitorDoesNothing)
{
    ZakonczMonitorPlatformy();
    EXPECT_EQ(TQVMonitorPlatformy::Monitor(), nullptr);
    // With no monitor, the exit step succeeds and writes nothing.
    EXPECT_TRUE(ZapiszPlikMonitora());
    EXPECT_EQ(PlikiMonitora(), QStringList());
}

// The object model's start-up creates the monitor with the switch off; its shut-down row
// frees it (the exit file is the program entry's explicit call, not this row's).
TEST_F(PlatformMonitor, UnitRowCreatesAndFreesTheMonitor)
{
    const TUnitStep* wiersz = nullptr;
    for (const TUnitStep& krok : ObjectModelUnits())
        if (std::string(krok.Name) == "platform monitor")
            wiersz = &krok;
    ASSERT_NE(wiersz, nullptr);
    ASSERT_TRUE(wiersz->Start && wiersz->Stop);
    EXPECT_FALSE(wiersz->ProgramOnly);

    UtworzOkno(QStringLiteral("Okno"), 12);
    // Stop frees the monitor and leaves the switch off, and it writes no exit file even though a
    // window was recorded.
    wiersz->Stop();
    EXPECT_EQ(TQVMonitorPlatformy::Monitor(), nullptr);
    EXPECT_FALSE(MonitorWlaczony());
    EXPECT_EQ(PlikiMonitora(), QStringList());

    UstawMonitorWlaczony(true);
    // Start creates the monitor with the switch off even when it was on before.
    wiersz->Start();
    ASSERT_NE(TQVMonitorPlatformy::Monitor(), nullptr);
    EXPECT_FALSE(MonitorWlaczony());
    EXPECT_FALSE(TQVMonitorPlatformy::Monitor()->PoleMaWartosc(-1));
}

// --- recording -----------------------------------------------------------------------------

TEST_F(PlatformMonitor, EachKindGoesToItsList)
{
    const struct {
        TQVMonitorRodzajOper Rodzaj;
        std::function<TListaObiektow*()> Lista;
        const char* Klasa;
    } przypadki[] = {
        {mroSelectSQL, [] { return M()->MonitorSelectSQL(); }, "TQVMonitorPlatformyObiektSelectSQL"},
        {mroInsertSQL, [] { return M()->MonitorInsertSQL(); }, "TQVMonitorPlatformyObiektInsertSQL"},
        {mroExecSQL, [] { return M()->MonitorExecSQL(); }, "TQVMonitorPlatformyObiektExecSQL"},
        {mroOknaIKlasy, [] { return M()->MonitorOkienIRamek(); }, "TQVMonitorPlatformyObiektOkienRamek"},
    };
    // Each kind goes into its own list, holding a record of its own class that starts at the
    // current tick and is not yet ended.
    for (const auto& p : przypadki) {
        TQVMonitorPlatformyObiektBazowy* r = M()->Rozpocznij(p.Rodzaj);
        ASSERT_EQ(p.Lista()->IleObiektow(), 1) << p.Klasa;
        EXPECT_EQ(p.Lista()->Obiekty(0), r);
        EXPECT_EQ(r->ClassName().toStdString(), p.Klasa);
        EXPECT_EQ(r->RodzajOper(), int16_t(p.Rodzaj));
        EXPECT_EQ(r->Poczatek(), FTick);
        EXPECT_FALSE(r->Zakonczony());
    }
}

TEST_F(PlatformMonitor, UnsupportedKindRaisesAndReleasesTheLock)
{
    const struct {
        TQVMonitorRodzajOper Rodzaj;
        const char* Komunikat;
    } przypadki[] = {
        {mroInterfejs, "Nieznany rodzaj operacji monitora: 3"},
        {TQVMonitorRodzajOper(9), "Nieznany rodzaj operacji monitora: 9"},
    };
    for (const auto& p : przypadki) {
        try {
            M()->Rozpocznij(p.Rodzaj);
            ADD_FAILURE() << p.Komunikat;
        } catch (const QVException& e) {
            EXPECT_EQ(e.Message().toStdString(), p.Komunikat);
        }
    }
    // Another thread still gets the lock.
    std::thread inny([] { M()->Rozpocznij(mroExecSQL)->Zakoncz(QStringLiteral("x")); });
    inny.join();
    EXPECT_EQ(M()->MonitorExecSQL()->IleObiektow(), 1);
    EXPECT_EQ(M()->MonitorSelectSQL()->IleObiektow(), 0);
}

TEST_F(PlatformMonitor, InterfaceRequestsByGuid)
{
    const TGUID b = TGUID::FromString(QStringLiteral("{b0000000-0000-0000-0000-000000000002}"));
    const TGUID a = TGUID::FromString(QStringLiteral("{A0000000-0000-0000-0000-000000000001}"));
    TListaQVMonitorPlatformyInterfejsy* lista = M()->MonitorInterfejsow();
    // The GUID text comes out in upper case even from lower-case input, and the details keep the
    // order of their requests.
    TQVMonitorInterfejsowSzczegoly* pierwszy = lista->Rozpocznij(b);
    FTick += 4;
    pierwszy->Zakoncz(QStringLiteral("b1"));
    lista->Rozpocznij(a);
    lista->Rozpocznij(b);

    // Sorted by the GUID's braced upper-case text; one item per GUID, a detail per request.
    ASSERT_EQ(lista->IleObiektow(), 2);
    EXPECT_EQ(lista->GetElementy(0)->GUIDTekstowo(), QStringLiteral("{A0000000-0000-0000-0000-000000000001}"));
    EXPECT_EQ(lista->GetElementy(1)->GUIDTekstowo(), QStringLiteral("{B0000000-0000-0000-0000-000000000002}"));
    EXPECT_EQ(lista->GetElementy(0)->ListaInterfejsySzczegoly()->IleObiektow(), 1);
    TListaQVMonitorInterfejsowSzczegoly* szczegoly = lista->GetElementy(1)->ListaInterfejsySzczegoly();
    ASSERT_EQ(szczegoly->IleObiektow(), 2);
    EXPECT_EQ(szczegoly->GetElementy(0), pierwszy);
    for (TQVMonitorInterfejsowSzczegoly* s : *szczegoly)
        EXPECT_EQ(s->RodzajOper(), int16_t(mroInterfejs));
    EXPECT_EQ(pierwszy->IleMS(), 4u);

    // Only the details are prepared: the item keeps its GUID, the unended detail goes.
    ASSERT_TRUE(ZapiszPlikMonitora());
    ASSERT_EQ(PlikiMonitora().size(), 1);
    EXPECT_EQ(Zawartosc(PlikiMonitora()[0]).toStdString(),
              std::string(Deklaracja) +
                  "<QVMonitorPlatformy>\r\n"
                  "<MonitorInterfejsow GUIDTekstowo=\"{A0000000-0000-0000-0000-000000000001}\"/>\r\n"
                  "<MonitorInterfejsow GUIDTekstowo=\"{B0000000-0000-0000-0000-000000000002}\">\r\n"
                  "<ListaInterfejsySzczegoly IleMS=\"4\" Opis=\"b1\"/>\r\n"
                  "</MonitorInterfejsow>\r\n</QVMonitorPlatformy>");
}

TEST_F(PlatformMonitor, ClassCounters)
{
    TListaQVMonitorPlatformyKlasy* klasy = M()->MonitorKlas();
    // Created increments a name's count and freed decrements it only on an exact-case match. So TB
    // ends at 2 − 1 = 1, TA at 1 − 1 = 0 (kept even at zero), and Ta at 1. The order is by code
    // point, with upper case before lower.
    for (const char* nazwa : {"TB", "TA", "TB", "Ta"})
        klasy->UtworzonoKlase(QString::fromUtf8(nazwa));
    klasy->ZwolnionoKlase(QStringLiteral("TB"));
    klasy->ZwolnionoKlase(QStringLiteral("tb"));   // letter case counts: nothing
    klasy->ZwolnionoKlase(QStringLiteral("TC"));   // never counted: nothing
    klasy->ZwolnionoKlase(QStringLiteral("TA"));

    std::vector<std::pair<std::string, int32_t>> stan;
    for (TQVMonitorKlas* k : *klasy)
        stan.emplace_back(k->Nazwa().toStdString(), k->Stan());
    const std::vector<std::pair<std::string, int32_t>> oczekiwany {{"TA", 0}, {"TB", 1}, {"Ta", 1}};
    EXPECT_EQ(stan, oczekiwany);
}

// The counters and the copy take the monitor's lock: counts from many threads add up,
// and a copy made meanwhile is whole.
TEST_F(PlatformMonitor, CountersAndCopiesFromManyThreads)
{
    constexpr int Watki = 4;
    constexpr int Razy = 3000;
    std::vector<std::thread> watki;
    // Each iteration adds a net 1 to one of 7 names, so the sum is Watki × Razy = 12000. A Select
    // record is started when i = 0, 100, …, 2900, which is 30 per thread, 120 in all.
    for (int w = 0; w < Watki; ++w)
        watki.emplace_back([] {
            for (int i = 0; i < Razy; ++i) {
                const QString nazwa = QStringLiteral("TKlasa%1").arg(i % 7);
                M()->MonitorKlas()->UtworzonoKlase(nazwa);
                M()->MonitorKlas()->UtworzonoKlase(nazwa);
                M()->MonitorKlas()->ZwolnionoKlase(nazwa);
                if (i % 100 == 0)
                    M()->Rozpocznij(mroSelectSQL);
            }
        });
    std::vector<QByteArray> kopie;
    for (int i = 0; i < 20; ++i)
        kopie.push_back(TQVMonitorPlatformy::DajDaneXMLMonitora());
    for (auto& w : watki)
        w.join();

    int32_t razem = 0;
    for (TQVMonitorKlas* k : *M()->MonitorKlas())
        razem += k->Stan();
    EXPECT_EQ(M()->MonitorKlas()->IleObiektow(), 7);
    EXPECT_EQ(razem, Watki * Razy);
    EXPECT_EQ(M()->MonitorSelectSQL()->IleObiektow(), Watki * Razy / 100);
    // A copy taken while the threads run must be a whole document, either closed or still an empty
    // element.
    for (const QByteArray& k : kopie)
        EXPECT_TRUE(k.startsWith(Deklaracja) &&
                    (k.endsWith("</QVMonitorPlatformy>") || k.endsWith("<QVMonitorPlatformy/>")))
            << k.right(80).toStdString();
}

TEST_F(PlatformMonitor, XmlDataLeaveTheMonitorUnchanged)
{
    // A record of 0 ms is left out of the text but stays in the monitor.
    auto* zero = M()->Rozpocznij(mroSelectSQL);
    zero->Zakoncz(QStringLiteral("zero"));
    UtworzOkno(QStringLiteral("Okno"), 9);

    // Taking the text changes neither the records nor the switch.
    const QByteArray tekst = TQVMonitorPlatformy::DajDaneXMLMonitora();
    EXPECT_EQ(tekst.toStdString(), std::string(Deklaracja) +
                                       "<QVMonitorPlatformy>\r\n"
                                       "<MonitorOkienIRamek IleMS=\"9\" Opis=\"Okno\"/>\r\n"
                                       "</QVMonitorPlatformy>");
    // The monitor keeps the zero-length record and every field of the window's.
    ASSERT_EQ(M()->MonitorSelectSQL()->IleObiektow(), 1);
    EXPECT_EQ(M()->MonitorSelectSQL()->GetElementy(0), zero);
    EXPECT_TRUE(M()->MonitorOkienIRamek()->GetElementy(0)->Zakonczony());
    EXPECT_EQ(M()->MonitorOkienIRamek()->GetElementy(0)->Poczatek(), 1000u);
    EXPECT_TRUE(MonitorWlaczony());

    // The exit file holds the same text.
    ASSERT_TRUE(ZapiszPlikMonitora());
    ASSERT_EQ(PlikiMonitora().size(), 1);
    EXPECT_EQ(Zawartosc(PlikiMonitora()[0]), tekst);
}

} // namespace
