#pragma once
// The toolkit's plain functions: access to the text, selection and read-only state of
// any control, focus moves to a neighbour, the Shift+Enter click, key state, the input
// box, repainting, control lookup and component paths, popup-menu buttons, the sound
// seam and the diagnostic log.
#include "platform/gui/keys.h"

#include <QString>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QAction;
class QFont;
class QMenu;
class QObject;
class QWidget;
class TQVPopupMenu;

// The controls' events: the sender is the control.
using TKeyEvent = std::function<void(QObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TWidgetNotifyEvent = std::function<void(QObject* Sender)>;

enum TOpcjaWymagalnosci { wBrak, wWymagane, wZabronione };

// Data folder + product name + "UpdateActions.txt", set by the unit's start-up.
extern QString PlikUpdateActions;
// The id of the registered message "CzyOknoPodpowiedzi".
extern uint32_t KomunikatCzyOknoPodpowiedzi;
// The answer to it of a non-modal secondary window, from a form or its header bar.
constexpr intptr_t WartoscOknaPodpowiedzi = 0x51565050;
extern bool KolorujWymagalnosc;
extern int32_t GlebokoscUpdateActions;
// Called with a form by WywolajLadowaniePluginow; nothing in this program sets it.
extern std::function<void(QWidget* form)> LadowaniePluginow;

// --- control access (a wrong class raises Exception "<function>: błędna klasa<class>") ---
QFont CzcionkaKontrolki(QWidget* control);
QString TekstKontrolki(QWidget* control);
void UstawTekstKontrolki(QWidget* control, const QString& text);
int32_t QVGetSelStart(QWidget* control);
void QVSetSelStart(QWidget* control, int32_t value);
bool QVGetReadonly(QWidget* control);
void UstawReadonlyKontrolki(QWidget* control, bool value);

// --- focus and keys ---------------------------------------------------------------------------
// Whether the control is enabled and shown, so that it can take the focus.
bool MozeMiecFokus(const QWidget* control);
// Follows the neighbour links from the control (direction 0: the control itself),
// skipping controls that cannot take the focus; whether a control took the focus.
bool PrzejdzDoSasiada(QWidget* control, int32_t direction);
// Shift+Enter: Key := 0; an enabled button is focused and clicked; without a button
// the form's ModalResult property becomes 1 (OK).
void KliknijPrzyciskEnter(QWidget* form, uint16_t& Key, TShiftState Shift, QAbstractButton* button);
// Either Shift / Ctrl key counts: Qt does not tell the left one from the right one.
bool CzyWcisnietyLewyShift();
bool CzyWcisnietyLewyCtrl();
bool CzyWcisnieteShiftICtrl();
// The standard input box; on OK the text is replaced and the result is true.
bool ZapytajOTekst(const QString& caption, const QString& prompt, QString& text);
// Repaints every top-level window now; nothing off the main thread.
void OdswiezWszystkieOkna();
// The deepest visible control at the client point (disabled ones included), or the
// starting control when no child is there.
QWidget* KontrolkaWPunkcie(QWidget* control, int32_t X, int32_t Y);
// Object names from the outermost owner down, joined by "."; the application object
// is left out.
QString SciezkaKomponentu(const QObject* component);
void WywolajLadowaniePluginow(QWidget* form);
bool CzyKolorowacWymagalnosc();
// Appends an entry to PlikUpdateActions (size limit 102400 bytes).
void ZapiszUpdateActions(const QString& text);

// --- popup-menu buttons ------------------------------------------------------------------------
// Visible top-level items; item := the first of them (unchanged when none).
int32_t PoliczWidoczneElementy(QMenu* menu, QAction*& item);
void RozwinMenuPrzycisku(QWidget* control, TQVPopupMenu* menu);
void KliknijMenuPrzycisku(QWidget* control, TQVPopupMenu* menu);
void WcisnijMenuPrzycisku(QWidget* control, TQVPopupMenu* menu);

// --- sound ---------------------------------------------------------------------------------------
// Nothing in this program plays sounds: the player is a seam that does nothing unless
// a host or a test sets it.
struct TOdtwarzaczDzwieku {
    std::function<void(const QString& fileName, bool loop)> Odtworz;
    std::function<void()> Zatrzymaj;
};
void UstawOdtwarzaczDzwieku(TOdtwarzaczDzwieku player);
// Empty name: stop. A name that is not an existing file is taken relative to the data
// folder; an existing file is handed to the player, anything else is ignored.
void OdtworzDzwiek(const QString& fileName, bool loop);

// The unit's start-up and shut-down: rows of ui/ui_units.cpp.
void InicjujFunkcjeGUI();
void ZakonczFunkcjeGUI();
