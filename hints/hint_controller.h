#pragma once
// The public face of the notice window: PokazPodpowiedz shows a hint, UkryjPodpowiedz
// hides hints, UstawNiePokazujWiecej keeps the user's choice not to see a hint again.
// Any thread may call them; only the main thread makes and closes windows.
//
// A request made on another thread never touches a window or the application: it is
// appended to a locked queue, and when the queue goes from empty to non-empty one drain
// is posted to the main thread, which wakes even an idle loop. The drain takes the
// whole batch under the lock, drops every show that a later hide of the same hint
// cancels, and carries out the rest in order. The lock guards shared state only:
// windows, modal loops and hooks run without it, so a worker never waits for the user.
//
// The controller TOknoPodpowCtrl lives on the main thread while a notice or a queued
// request needs it; it keeps the notices above the application's windows while the
// application is active.
#include "hints/hint_records.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TQVScreenEvents;

// Option bits only the controller reads.
constexpr int32_t FlagaZProcedura = 0x00400000;   // set when a procedure is given; no history
constexpr int32_t FlagaKopia = 0x00010000;
constexpr int32_t FlagiNiestandardowe = 0x48410000;

// The letter switch -p (or /p): no hint is shown.
extern std::atomic<bool> BezPodpowiedzi;
// Collect hints into the list instead of showing them; nothing in this program sets it.
extern std::atomic<bool> ZbierajPodpowiedzi;

// Hooks a host module may install (none in this program); they run on the main thread.
using THakDanychPodpowiedzi = std::function<void(TDanePodpowiedzi* p_Dane)>;
// A copy of every hint that reaches the main-thread show (not those with a procedure);
// it may set IDHistoria and IDDane.
extern THakDanychPodpowiedzi HistoriaPodpowiedzi;
// Takes a standard hint over; it is then not shown.
extern THakDanychPodpowiedzi PrzejmijPodpowiedz;
// Gets a copy of certain hints, which are still shown.
extern THakDanychPodpowiedzi KopiaPodpowiedzi;
// Takes over a hint marked for redirection.
using TPrzekierowaniePodpowiedzi = void (*)(const QString& Podpowiedz, const QString& KodGUIDPodp,
                                            int32_t MaxSzerOkna, int32_t MaxCzasWSek, int32_t Flagi);
extern TPrzekierowaniePodpowiedzi PrzekierowaniePodpowiedzi;
// Told of every hide carried out on the main thread.
extern std::function<void(const QString& KodGUID, const QString& Tresc)> UkrywaniePodpowiedzi;
// Handles links of the scheme "cenwiad" (the first two "|"-separated items).
extern std::function<void(const QString& p_Pierwszy, const QString& p_Drugi)> CentrumWiadomosci;

// Shows a hint (from any thread). Arguments as the fields of TDanePodpowiedzi: the text
// in the markup, the width limit (-1: 300), the hint's identifier, the position codes
// (-1 margin, -2 far edge, -3 centred, -4 on the active window) or pixels, the display
// time in seconds (0: until closed), the option bits (-1: none) and the procedure for
// "proc:" links.
void PokazPodpowiedz(const QString& Podpowiedz, int32_t MaxSzerOkna, const QString& KodGUIDPodp, int32_t PozX,
                     int32_t PozY, int32_t MaxCzasWSek, int32_t Flagi, const TProcLinkOnClick& ProcLinkOnClick);
// Hides the notices whose identifier and text match (empty: any).
void UkryjPodpowiedz(const QString& KodGUID, const QString& Tresc);
// True: the identifier is not shown again; False: it is shown again.
void UstawNiePokazujWiecej(const QString& KodGUID, bool Ustaw);

// Main thread: one more (True) or one fewer (False) user of the controller; the first
// makes it, the last frees it.
void UzyjKontroleraPodpowiedzi(bool Uzyj);
// Main thread: the hide itself.
void ZamknijOknaPodpowiedzi(const QString& KodGUID, const QString& Tresc);
// A leading "Uwaga!" (with its line break) becomes the big outlined title; trailing
// blanks go.
void FormatujTytulPodpowiedzi(const QString& Tekst, QString& Wynik);
// A procedure adds its bit to the flags; whether the redirect hook takes the hint.
bool SprawdzFlagiPodpowiedzi(int32_t& Flagi, const TProcLinkOnClick& ProcLinkOnClick);
// Main thread: the show itself.
void PokazPodpowiedzWWatkuGlownym(const QString& Podpowiedz, int32_t MaxSzerOkna, const QString& KodGUIDPodp,
                                  int32_t PozX, int32_t PozY, int32_t MaxCzasWSek, int32_t Flagi,
                                  const TProcLinkOnClick& ProcLinkOnClick);
// Main thread: carries out the queued requests (what the original's idle handler did).
void OproznijKolejkePodpowiedzi();
// The cancelling pass over a batch: every show that a later hide of the same identifier
// (and an empty or the same text) cancels goes, with that hide.
void UsunZnoszaceSie(std::vector<TObjectPtr<TDanePodpowiedzi>>& p_Partia);

// Guarded views for the program and its tests.
bool JestNaLiscieNiePokazuj(const QString& KodGUID);
bool JestNaLisciePrzywroconych(const QString& KodGUID);
int32_t IleZebranychPodpowiedzi();
// A copy of a collected hint (nil past the end); the caller frees it.
TDanePodpowiedzi* KopiaZebranejPodpowiedzi(int32_t p_Nr);
int32_t IleWKolejcePodpowiedzi();
int32_t UzyciaKontroleraPodpowiedzi();

class TOknoPodpowCtrl : public QObject {
    Q_OBJECT
public:
    TOknoPodpowCtrl();
    ~TOknoPodpowCtrl() override;

    // The application became active / inactive: the notices join / leave the top band.
    void AppActivate();
    void AppDeactivate();
    // Another window became active: the notices are enabled and put in their band again.
    void ScreenActiveFormChange(QObject* Sender);

private:
    TQVScreenEvents* FScreenEvents = nullptr;
};

// The one controller, or nil.
TOknoPodpowCtrl* KontrolerPodpowiedzi();

// The unit's start-up and shut-down (hints/hints_units.cpp).
void InicjujPodpowiedzi();
void ZakonczPodpowiedzi();
