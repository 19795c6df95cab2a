#include "hints/hint_controller.h"

#include "foundation/environment.h"
#include "foundation/temp_files.h"
#include "foundation/text_files.h"
#include "foundation/text_utilities.h"
#include "hints/hint_window.h"
#include "objectmodel/kernel/notice_handoff.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "ui/application.h"
#include "ui/gui_functions.h"
#include "ui/header_bar.h"
#include "ui/message_boxes.h"
#include "ui/screen_events.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <limits>
#include <map>
#include <mutex>

std::atomic<bool> BezPodpowiedzi{false};
std::atomic<bool> ZbierajPodpowiedzi{false};
THakDanychPodpowiedzi HistoriaPodpowiedzi;
THakDanychPodpowiedzi PrzejmijPodpowiedz;
THakDanychPodpowiedzi KopiaPodpowiedzi;
TPrzekierowaniePodpowiedzi PrzekierowaniePodpowiedzi = nullptr;
std::function<void(const QString&, const QString&)> UkrywaniePodpowiedzi;
std::function<void(const QString&, const QString&)> CentrumWiadomosci;

namespace {

// The report line put before a modal hint that a worker thread asked for; %1 is the file
// holding the hint's text, attached to the mail.
const QString LiniaRaportuZWatku = QStringLiteral(
    "Wykryto nieoczekiwane zachowanie programu: okno komunikatu modalnego zamówione z wątku pobocznego. "
    "Prosimy {powiadomić o tym producenta|mailto:%1|Podpowiedź modalna z wątku|Patrz zał.|%2}.");
const QString SlowoUwaga = QStringLiteral("Uwaga!");
const QString Tytul =
    QStringLiteral("[Size=16,fsBold,clWhite,fsOutline,fsItalic,fsShadow]Uwaga![][Size=4]\r[]");

// The state shared with other threads; the lock and the queue live for the whole process.
struct TStanWspolny {
    std::recursive_mutex Blokada;
    bool Dziala = false;   // between the unit's start and the beginning of its shut-down
    std::vector<TObjectPtr<TDanePodpowiedzi>> Kolejka;
    // Users of the controller: notices and queued requests.
    int32_t Uzycia = 0;
    TStringList* ListaNiePokazuj = nullptr;
    TStringList* ListaPrzywroconych = nullptr;
    TListaDanePodpowiedzi* ZebranePodpowiedzi = nullptr;
};

TStanWspolny& Stan()
{
    static TStanWspolny* stan = new TStanWspolny;
    return *stan;
}

using TBlokada = std::lock_guard<std::recursive_mutex>;

// Main thread only.
TOknoPodpowCtrl* Kontroler = nullptr;

bool JestGUI() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

TObjectPtr<TDanePodpowiedzi> NoweDane()
{
    return TObjectPtr<TDanePodpowiedzi>(NewObject<TDanePodpowiedzi>());
}

// The record handed to the history callback; its identifiers come back.
void ZapiszDymek(const QString& p_Tekst, int32_t& p_IdHistoria, int32_t& p_IdDane, bool p_Przeczytane,
                 TDateTime p_Teraz, int32_t p_MaxSzerOkna, const QString& p_KodGUID, int32_t p_PozX,
                 int32_t p_PozY, int32_t p_Flagi)
{
    p_IdHistoria = p_IdDane = -1;
    const auto hak = HistoriaPodpowiedzi;
    if (!hak || (p_Flagi != -1 && (p_Flagi & FlagaZProcedura)))
        return;
    const int32_t flagi = p_Flagi == -1 ? -1 : p_Flagi & ~(FlagaModalna | FlagaBezOk);
    auto dane = NoweDane();
    dane->WpiszDane(p_Tekst, p_MaxSzerOkna, p_KodGUID, p_PozX, p_PozY, std::numeric_limits<int32_t>::max(), flagi,
                    nullptr);
    dane->SetDataPokazania(p_Teraz);
    dane->SetPrzeczytane(p_Przeczytane);
    hak(dane.get());
    if (dane->PoleMaWartosc(TDanePodpowiedzi::pIDHistoria))
        p_IdHistoria = dane->IDHistoria();
    if (dane->PoleMaWartosc(TDanePodpowiedzi::pIDDane))
        p_IdDane = dane->IDDane();
}

// A take-over or copy hook gets such a record as the standard notice it would be.
void PrzekazDoHaka(const THakDanychPodpowiedzi& p_Hak, const QString& p_Tekst, int32_t p_MaxSzerOkna,
                   const QString& p_KodGUID, int32_t p_MaxCzasWSek, int32_t p_Flagi, int32_t p_IdHistoria,
                   int32_t p_IdDane, TDateTime p_Teraz, bool p_Przeczytane)
{
    auto dane = NoweDane();
    dane->WpiszDane(p_Tekst, p_MaxSzerOkna, p_KodGUID, -2, -2, p_MaxCzasWSek, p_Flagi, nullptr);
    dane->SetIDHistoria(p_IdHistoria);
    dane->SetIDDane(p_IdDane);
    dane->SetDataPokazania(p_Teraz);
    dane->SetPrzeczytane(p_Przeczytane);
    p_Hak(dane.get());
}

// The window the notice belongs to: the modal window while one runs (Qt would block the
// notice under it otherwise), else the main form.
QWindow* OknoNadrzedne(const TOknoPodpowiedzi* p_Okno)
{
    QWidget* rodzic = QApplication::activeModalWidget();
    if (rodzic == p_Okno)
        rodzic = nullptr;
    if (!rodzic && Application())
        rodzic = Application()->MainForm();
    return rodzic ? rodzic->windowHandle() : nullptr;
}

// A worker's request: into the queue with one use of the controller; when the queue was
// empty, one drain is posted to the main thread. Dropped once the unit is shutting down.
void DodajDoKolejki(TObjectPtr<TDanePodpowiedzi> p_Dane)
{
    TStanWspolny& stan = Stan();
    TBlokada blokada(stan.Blokada);
    if (!stan.Dziala)
        return;
    const bool bylaPusta = stan.Kolejka.empty();
    ++stan.Uzycia;
    stan.Kolejka.push_back(std::move(p_Dane));
    if (bylaPusta)
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &OproznijKolejkePodpowiedzi, Qt::QueuedConnection);
}

} // namespace

// ====================================== the API ======================================

void PokazPodpowiedz(const QString& Podpowiedz, int32_t MaxSzerOkna, const QString& KodGUIDPodp, int32_t PozX,
                     int32_t PozY, int32_t MaxCzasWSek, int32_t Flagi, const TProcLinkOnClick& ProcLinkOnClick)
{
    if (BezPodpowiedzi.load() || TrybCichy.load())
        return;
    if (MaxCzasWSek < 0)
        MaxCzasWSek = 0;
    TStanWspolny& stan = Stan();
    if (ZbierajPodpowiedzi.load()) {
        TBlokada blokada(stan.Blokada);
        if (!stan.Dziala || !stan.ZebranePodpowiedzi)
            return;
        for (int32_t i = stan.ZebranePodpowiedzi->IleObiektow() - 1; i >= 0; --i) {
            TDanePodpowiedzi* d = stan.ZebranePodpowiedzi->GetDanePodpowiedzi(i);
            if (d->KodGUIDPodp() == KodGUIDPodp && d->Podpowiedz() == Podpowiedz)
                return;
        }
        stan.ZebranePodpowiedzi->DodajDanePodpowiedzi()->WpiszDane(Podpowiedz, MaxSzerOkna, KodGUIDPodp, PozX, PozY,
                                                                    MaxCzasWSek, Flagi, ProcLinkOnClick);
        return;
    }
    if (IsMainThread()) {
        {
            TBlokada blokada(stan.Blokada);
            if (!stan.Dziala)
                return;
        }
        PokazPodpowiedzWWatkuGlownym(Podpowiedz, MaxSzerOkna, KodGUIDPodp, PozX, PozY, MaxCzasWSek, Flagi,
                                     ProcLinkOnClick);
        return;
    }

    // Another thread: a modal hint from a worker is the program misbehaving; the user
    // gets it as an error with a report to send.
    QString tekst = Podpowiedz;
    if (Flagi != -1 && (Flagi & FlagaModalna)) {
        QString plik;
        try {
            plik = MakeUniqueTempFileName(QStringLiteral("PopZWatku"), QStringLiteral(".txt"));
        } catch (const std::exception&) {
        }
        if (!plik.isEmpty())
            ZapiszTekstDoPliku(Podpowiedz, plik);
        if (tekst.startsWith(SlowoUwaga + QLatin1Char('\r')))
            tekst.remove(0, SlowoUwaga.size() + 1);
        tekst = SlowoUwaga + QLatin1Char('\r') + LiniaRaportuZWatku.arg(AdresPomocyFirmy(), plik) + QStringLiteral("\r\r") +
                tekst;
        Flagi = (Flagi & int32_t(0xCFFFFFFF)) | 0x20000000;
        if (MaxCzasWSek > 0 && MaxCzasWSek < 60)
            MaxCzasWSek = 60;
    }
    auto dane = NoweDane();
    dane->WpiszDane(tekst, MaxSzerOkna, KodGUIDPodp, PozX, PozY, MaxCzasWSek, Flagi, ProcLinkOnClick);
    DodajDoKolejki(std::move(dane));
}

void UkryjPodpowiedz(const QString& KodGUID, const QString& Tresc)
{
    TStanWspolny& stan = Stan();
    if (IsMainThread()) {
        if (ZbierajPodpowiedzi.load()) {
            TBlokada blokada(stan.Blokada);
            if (!stan.ZebranePodpowiedzi)
                return;
            for (int32_t i = stan.ZebranePodpowiedzi->IleObiektow() - 1; i >= 0; --i) {
                TDanePodpowiedzi* d = stan.ZebranePodpowiedzi->GetDanePodpowiedzi(i);
                if (d->KodGUIDPodp() == KodGUID && d->Podpowiedz() == Tresc) {
                    stan.ZebranePodpowiedzi->UsunObiekt(i, true);
                    break;
                }
            }
            return;
        }
        {
            TBlokada blokada(stan.Blokada);
            if (!stan.Dziala)
                return;
        }
        ZamknijOknaPodpowiedzi(KodGUID, Tresc);
        return;
    }
    auto dane = NoweDane();
    dane->WpiszUkrywana(Tresc, KodGUID);
    DodajDoKolejki(std::move(dane));
}

void UstawNiePokazujWiecej(const QString& KodGUID, bool Ustaw)
{
    TStanWspolny& stan = Stan();
    TBlokada blokada(stan.Blokada);
    if (!stan.ListaNiePokazuj || !stan.ListaPrzywroconych)
        return;
    TStringList& do_ = Ustaw ? *stan.ListaNiePokazuj : *stan.ListaPrzywroconych;
    TStringList& z = Ustaw ? *stan.ListaPrzywroconych : *stan.ListaNiePokazuj;
    do_.Add(KodGUID);
    if (const int32_t i = z.IndexOf(KodGUID); i >= 0)
        z.Delete(i);
}

bool JestNaLiscieNiePokazuj(const QString& KodGUID)
{
    TBlokada blokada(Stan().Blokada);
    return Stan().ListaNiePokazuj && Stan().ListaNiePokazuj->IndexOf(KodGUID) >= 0;
}

bool JestNaLisciePrzywroconych(const QString& KodGUID)
{
    TBlokada blokada(Stan().Blokada);
    return Stan().ListaPrzywroconych && Stan().ListaPrzywroconych->IndexOf(KodGUID) >= 0;
}

int32_t IleZebranychPodpowiedzi()
{
    TBlokada blokada(Stan().Blokada);
    return Stan().ZebranePodpowiedzi ? Stan().ZebranePodpowiedzi->IleObiektow() : 0;
}

TDanePodpowiedzi* KopiaZebranejPodpowiedzi(int32_t p_Nr)
{
    TBlokada blokada(Stan().Blokada);
    TListaDanePodpowiedzi* lista = Stan().ZebranePodpowiedzi;
    if (!lista || p_Nr < 0 || p_Nr >= lista->IleObiektow())
        return nullptr;
    auto kopia = NoweDane();
    TDanePodpowiedzi* zrodlo = lista->GetDanePodpowiedzi(p_Nr);
    kopia->WpiszDane(zrodlo->Podpowiedz(), zrodlo->MaxSzerOkna(), zrodlo->KodGUIDPodp(), zrodlo->PozX(),
                     zrodlo->PozY(), zrodlo->MaxCzasWSek(), zrodlo->Flagi(), zrodlo->DajProcLinkOnClick());
    return kopia.release();
}

int32_t IleWKolejcePodpowiedzi()
{
    TBlokada blokada(Stan().Blokada);
    return int32_t(Stan().Kolejka.size());
}

int32_t UzyciaKontroleraPodpowiedzi()
{
    TBlokada blokada(Stan().Blokada);
    return Stan().Uzycia;
}

TOknoPodpowCtrl* KontrolerPodpowiedzi() { return Kontroler; }

void UzyjKontroleraPodpowiedzi(bool Uzyj)
{
    TStanWspolny& stan = Stan();
    TBlokada blokada(stan.Blokada);
    if (Uzyj) {
        ++stan.Uzycia;
        if (!Kontroler)
            Kontroler = new TOknoPodpowCtrl;
        return;
    }
    if (stan.Uzycia > 0)
        --stan.Uzycia;
    if (stan.Uzycia == 0 && Kontroler) {
        TOknoPodpowCtrl* kontroler = Kontroler;
        Kontroler = nullptr;
        delete kontroler;
    }
}

void FormatujTytulPodpowiedzi(const QString& Tekst, QString& Wynik)
{
    if (ZaczynaSieOdLiterAscii(Tekst, QString(SlowoUwaga + QLatin1Char('\r'))))
        Wynik = Tytul + Tekst.mid(SlowoUwaga.size() + 1);
    else if (ZaczynaSieOdLiterAscii(Tekst, SlowoUwaga))
        Wynik = Tytul + Tekst.mid(SlowoUwaga.size());
    else
        Wynik = Tekst;
    Wynik = BezKoncowychBialych(Wynik);
}

bool SprawdzFlagiPodpowiedzi(int32_t& Flagi, const TProcLinkOnClick& ProcLinkOnClick)
{
    if (ProcLinkOnClick)
        Flagi = (Flagi == -1 ? 0 : Flagi) | FlagaZProcedura;
    return PrzekierowaniePodpowiedzi && Flagi != -1 && (Flagi & FlagaModalna) && !(Flagi & FlagaNaWierzchu);
}

void PokazPodpowiedzWWatkuGlownym(const QString& Podpowiedz, int32_t MaxSzerOkna, const QString& KodGUIDPodp,
                                  int32_t PozX, int32_t PozY, int32_t MaxCzasWSek, int32_t Flagi,
                                  const TProcLinkOnClick& ProcLinkOnClick)
{
    if (!KodGUIDPodp.isEmpty() && JestNaLiscieNiePokazuj(KodGUIDPodp))
        return;
    if (SprawdzFlagiPodpowiedzi(Flagi, ProcLinkOnClick)) {
        PrzekierowaniePodpowiedzi(Podpowiedz, KodGUIDPodp, MaxSzerOkna, MaxCzasWSek, Flagi);
        return;
    }
    auto kod = [](int32_t p) { return p >= -4 && p <= -1; };
    const bool standardowa = kod(PozX) && kod(PozY) && (Flagi == -1 || (Flagi & FlagiNiestandardowe) == 0);
    const bool przeczytane = !(PrzejmijPodpowiedz && standardowa);
    const TDateTime teraz = Now();
    int32_t idHistoria = -1, idDane = -1;
    ZapiszDymek(Podpowiedz, idHistoria, idDane, przeczytane, teraz, MaxSzerOkna, KodGUIDPodp, PozX, PozY, Flagi);
    if (const auto hak = PrzejmijPodpowiedz; hak && standardowa) {
        PrzekazDoHaka(hak, Podpowiedz, MaxSzerOkna, KodGUIDPodp, MaxCzasWSek, Flagi, idHistoria, idDane, teraz,
                      przeczytane);
        return;
    }
    if (const auto hak = KopiaPodpowiedzi; hak && !standardowa && (Flagi & FlagaKopia) && (Flagi & FlagaNaWierzchu) &&
                                           !(Flagi & FlagaModalna) && !(Flagi & FlagaZProcedura))
        PrzekazDoHaka(hak, Podpowiedz, MaxSzerOkna, KodGUIDPodp, MaxCzasWSek, Flagi, idHistoria, idDane, teraz,
                      przeczytane);

    QString tekst;
    FormatujTytulPodpowiedzi(Podpowiedz, tekst);
    for (TOknoPodpowiedzi* okno : TOknoPodpowiedzi::OknaPodpowiedzi())
        if (okno->KodGUID() == KodGUIDPodp && okno->OrygTresc() == tekst &&
            okno->StanOknaPodp() != sopDeaktywacja && okno->StanOknaPodp() != sopZamkniete) {
            okno->OdnowCzasWyswietlania();
            return;
        }
    if (!JestGUI())
        return;

    UzyjKontroleraPodpowiedzi(true);
    QPointer<TOknoPodpowiedzi> okno = Utworz<TOknoPodpowiedzi>();
    const bool aktywna = QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (aktywna || (Flagi != -1 && (Flagi & FlagaNaWierzchu)))
        okno->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    try {
        okno->RozpakujDane(tekst, MaxSzerOkna, KodGUIDPodp, PozX, PozY, MaxCzasWSek, Flagi, ProcLinkOnClick);
    } catch (const std::exception& e) {
        UzyjKontroleraPodpowiedzi(false);
        const auto* wyjatek = dynamic_cast<const Exception*>(&e);
        ZglosKomunikatFmt(QStringLiteral("PokazPodpowiedz ('%s',%d,'%s',%d,%d,%d,%d) -> %s"),
                          {tekst, MaxSzerOkna, KodGUIDPodp, PozX, PozY, MaxCzasWSek, Flagi,
                           wyjatek ? wyjatek->Message() : QString::fromLocal8Bit(e.what())},
                          0, QString(), false);
        delete okno;
        return;
    }
    if (Flagi == -1)
        Flagi = 0;
    okno->winId();
    if (QWindow* rodzic = OknoNadrzedne(okno))
        okno->windowHandle()->setTransientParent(rodzic);
    if (Flagi & FlagaModalna) {
        okno->ShowModal();
        if (okno && okno->DoZwolnienia())
            okno->deleteLater();
        return;
    }
    QPointer<QWidget> poprzednia = QApplication::activeWindow();
    okno->show();
    // It was shown without taking the activation; a desktop that gave it anyway gives
    // it back.
    if (aktywna && poprzednia && QApplication::activeWindow() == okno)
        poprzednia->activateWindow();
    if (!okno)
        return;
    okno->UstawNaWierzchu();
    okno->repaint();
}

void ZamknijOknaPodpowiedzi(const QString& KodGUID, const QString& Tresc)
{
    if (const auto hak = UkrywaniePodpowiedzi)
        hak(KodGUID, Tresc);
    bool zamknieto = false;
    std::vector<QPointer<TOknoPodpowiedzi>> okna;
    for (TOknoPodpowiedzi* okno : TOknoPodpowiedzi::OknaPodpowiedzi())
        okna.emplace_back(okno);
    for (const QPointer<TOknoPodpowiedzi>& okno : okna)
        if (okno && (KodGUID.isEmpty() || okno->KodGUID() == KodGUID) &&
            (Tresc.isEmpty() || okno->Tresc() == Tresc)) {
            okno->SetModalResult(mrOk);
            okno->RozpocznijZamykanie();
            zamknieto = true;
        }
    if (zamknieto)
        OdswiezWszystkieOkna();
}

// ====================================== the queue ======================================

void UsunZnoszaceSie(std::vector<TObjectPtr<TDanePodpowiedzi>>& p_Partia)
{
    const size_t n = p_Partia.size();
    std::vector<bool> usuniety(n, false);
    std::vector<bool> ukryj(n);
    std::vector<QString> kody(n), teksty(n);
    // The hides of each identifier, in order, and how many of them lie before the show
    // being looked at (none of those can cancel it or any later show).
    std::map<QString, std::pair<std::vector<size_t>, size_t>> ukrycia;
    for (size_t i = 0; i < n; ++i) {
        ukryj[i] = p_Partia[i]->Ukryj();
        kody[i] = p_Partia[i]->KodGUIDPodp();
        teksty[i] = p_Partia[i]->Podpowiedz();
        if (ukryj[i])
            ukrycia[kody[i]].first.push_back(i);
    }
    for (size_t i = 0; i < n; ++i) {
        if (ukryj[i] || usuniety[i])
            continue;
        auto it = ukrycia.find(kody[i]);
        if (it == ukrycia.end())
            continue;
        auto& [pozycje, start] = it->second;
        while (start < pozycje.size() && pozycje[start] < i)
            ++start;
        for (size_t k = start; k < pozycje.size(); ++k) {
            const size_t j = pozycje[k];
            if (!usuniety[j] && (teksty[j].isEmpty() || teksty[j] == teksty[i])) {
                usuniety[i] = usuniety[j] = true;
                break;
            }
        }
    }
    size_t zostaje = 0;
    for (size_t i = 0; i < n; ++i)
        if (!usuniety[i])
            p_Partia[zostaje++] = std::move(p_Partia[i]);
    p_Partia.resize(zostaje);
}

void OproznijKolejkePodpowiedzi()
{
    // A drain asked for while one runs (inside a modal notice) leaves its records to
    // the running one, which goes on until the queue is empty.
    static bool wToku = false;
    if (wToku || !IsMainThread())
        return;
    wToku = true;
    struct TKoniec {
        ~TKoniec() { wToku = false; }
    } koniec;
    TStanWspolny& stan = Stan();
    for (;;) {
        std::vector<TObjectPtr<TDanePodpowiedzi>> partia;
        {
            TBlokada blokada(stan.Blokada);
            if (!stan.Dziala || stan.Kolejka.empty())
                return;
            partia.swap(stan.Kolejka);
            if (!Kontroler)
                Kontroler = new TOknoPodpowCtrl;
        }
        // One use back for every record of the batch, carried out or cancelled, however
        // the batch ends.
        struct TZwrot {
            TStanWspolny& Stan;
            int32_t Ile;
            ~TZwrot()
            {
                TBlokada blokada(Stan.Blokada);
                Stan.Uzycia = std::max(0, Stan.Uzycia - Ile);
                if (Stan.Uzycia == 0 && Kontroler) {
                    TOknoPodpowCtrl* kontroler = Kontroler;
                    Kontroler = nullptr;
                    delete kontroler;
                }
            }
        } zwrot{stan, int32_t(partia.size())};
        UsunZnoszaceSie(partia);
        for (const TObjectPtr<TDanePodpowiedzi>& dane : partia) {
            {
                TBlokada blokada(stan.Blokada);
                if (!stan.Dziala)
                    return;
            }
            // A host's hook that fails costs its own request only; nothing leaves the
            // event loop.
            try {
                if (dane->Ukryj())
                    ZamknijOknaPodpowiedzi(dane->KodGUIDPodp(), dane->Podpowiedz());
                else
                    PokazPodpowiedzWWatkuGlownym(dane->Podpowiedz(), dane->MaxSzerOkna(), dane->KodGUIDPodp(),
                                                 dane->PozX(), dane->PozY(), dane->MaxCzasWSek(), dane->Flagi(),
                                                 dane->DajProcLinkOnClick());
            } catch (const std::exception& e) {
                const auto* wyjatek = dynamic_cast<const Exception*>(&e);
                ZglosKomunikat(wyjatek ? wyjatek->Message() : QString::fromLocal8Bit(e.what()), false);
            }
        }
    }
}

// ====================================== the controller ======================================

TOknoPodpowCtrl::TOknoPodpowCtrl()
{
    FScreenEvents = new TQVScreenEvents(this);
    FScreenEvents->OnActiveFormChange = [this](QObject* Sender) { ScreenActiveFormChange(Sender); };
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState p_Stan) {
        if (p_Stan == Qt::ApplicationActive)
            AppActivate();
        else
            AppDeactivate();
    });
}

TOknoPodpowCtrl::~TOknoPodpowCtrl() = default;

void TOknoPodpowCtrl::AppActivate()
{
    for (TOknoPodpowiedzi* okno : TOknoPodpowiedzi::OknaPodpowiedzi())
        if (!okno->TrwaWysMaila() && !(okno->FlagiOkna() & FlagaNaWierzchu))
            okno->UstawNaWierzchu(true);
}

void TOknoPodpowCtrl::AppDeactivate()
{
    for (TOknoPodpowiedzi* okno : TOknoPodpowiedzi::OknaPodpowiedzi())
        if (!(okno->FlagiOkna() & FlagaNaWierzchu))
            okno->UstawNaWierzchu(false);
}

void TOknoPodpowCtrl::ScreenActiveFormChange(QObject*)
{
    if (qobject_cast<TOknoPodpowiedzi*>(QApplication::activeWindow()))
        return;
    for (TOknoPodpowiedzi* okno : TOknoPodpowiedzi::OknaPodpowiedzi()) {
        okno->setEnabled(true);
        okno->UstawNaWierzchu();
    }
}

// ====================================== start-up ======================================

void InicjujPodpowiedzi()
{
    BezPodpowiedzi = FindCmdLineLetter(QLatin1Char('p'), false);
    TStanWspolny& stan = Stan();
    TBlokada blokada(stan.Blokada);
    stan.ListaNiePokazuj = NewObject<TStringList>();
    PrepareSortedList(*stan.ListaNiePokazuj, false);
    stan.ListaPrzywroconych = NewObject<TStringList>();
    PrepareSortedList(*stan.ListaPrzywroconych, false);
    stan.ZebranePodpowiedzi = NewObject<TListaDanePodpowiedzi>();
    stan.Dziala = true;
}

void ZakonczPodpowiedzi()
{
    TStanWspolny& stan = Stan();
    std::vector<TObjectPtr<TDanePodpowiedzi>> porzucone;
    {
        TBlokada blokada(stan.Blokada);
        stan.Dziala = false;
        porzucone.swap(stan.Kolejka);
    }
    porzucone.clear();
    // The notices still open go with the unit; they close without their hooks.
    for (TOknoPodpowiedzi* okno : TOknoPodpowiedzi::OknaPodpowiedzi())
        delete okno;
    TBlokada blokada(stan.Blokada);
    TOknoPodpowCtrl* kontroler = Kontroler;
    Kontroler = nullptr;
    delete kontroler;
    stan.Uzycia = 0;
    FreeAndNil(stan.ListaNiePokazuj);
    FreeAndNil(stan.ListaPrzywroconych);
    FreeAndNil(stan.ZebranePodpowiedzi);
}
