/*
 * Implements the toolkit's plain functions over Qt widgets. Control access tries QLineEdit,
 * button, label and group-box casts in turn, and the selection and read-only accessors accept only
 * a QLineEdit, raising through BlednaKlasa otherwise. Focus moves walk the neighbour links that
 * KontrolkaSasiedzka exposes. Popup-menu buttons share the menu's Tag between press and click, so
 * a press that opened the menu suppresses the next click's action. InicjujFunkcjeGUI must run
 * before the log path or message id are used.
 */
#include "ui/gui_functions.h"

#include "foundation/environment.h"
#include "foundation/error_log.h"
#include "foundation/text_utilities.h"
#include "platform/os/window_messages.h"
#include "platform/rtl/exceptions.h"
#include "ui/neighbours.h"
#include "ui/unicode_ctrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <vector>

QString PlikUpdateActions;
uint32_t KomunikatCzyOknoPodpowiedzi = 0;
bool KolorujWymagalnosc = true;
int32_t GlebokoscUpdateActions = 0;
std::function<void(QWidget* form)> LadowaniePluginow;

namespace {

// A function-local static, so UstawOdtwarzaczDzwieku and OdtworzDzwiek reach the same instance
// from its first use on.
TOdtwarzaczDzwieku& Odtwarzacz()
{
    static TOdtwarzaczDzwieku player;
    return player;
}

[[noreturn]] void BlednaKlasa(const char* function, const QWidget* control)
{
    // A null control is reported as nil in place of a class name.
    throw Exception(QString::fromLatin1(function) + QStringLiteral(": błędna klasa") +
                    QString::fromLatin1(control ? control->metaObject()->className() : "nil"));
}

QLineEdit* Edycja(QWidget* control) { return qobject_cast<QLineEdit*>(control); }

} // namespace

// --- control access ---------------------------------------------------------------------------

QFont CzcionkaKontrolki(QWidget* control) { return control->font(); }

QString TekstKontrolki(QWidget* control)
{
    // The casts are checked in this order; a widget of none of these classes falls back to its
    // window title.
    if (auto* edit = Edycja(control))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return group->title();
    return control->windowTitle();
}

void UstawTekstKontrolki(QWidget* control, const QString& text)
{
    if (auto* edit = Edycja(control))
        edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else
        control->setWindowTitle(text);
}

int32_t QVGetSelStart(QWidget* control)
{
    QLineEdit* edit = Edycja(control);
    if (!edit)
        BlednaKlasa("QVGetSelStart", control);
    // Without a selection, the cursor position stands in for the selection start.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void QVSetSelStart(QWidget* control, int32_t value)
{
    QLineEdit* edit = Edycja(control);
    if (!edit)
        BlednaKlasa("QVSetSelStart", control);
    edit->setCursorPosition(value);
}

bool QVGetReadonly(QWidget* control)
{
    QLineEdit* edit = Edycja(control);
    if (!edit)
        BlednaKlasa("QVGetReadonly", control);
    return edit->isReadOnly();
}

void UstawReadonlyKontrolki(QWidget* control, bool value)
{
    QLineEdit* edit = Edycja(control);
    if (!edit)
        BlednaKlasa("UstawReadonlyKontrolki", control);
    edit->setReadOnly(value);
}

// --- focus and keys ---------------------------------------------------------------------------

bool MozeMiecFokus(const QWidget* control)
{
    return control && control->isVisible() && control->isEnabled();
}

bool PrzejdzDoSasiada(QWidget* control, int32_t direction)
{
    QWidget* c = control;
    // Direction KierunekSam or a null control skips the walk and focuses the control itself.
    // Otherwise the walk goes on through neighbours that cannot take the focus. A neighbour
    // reached in one step gets the start as its neighbour in direction 5 - direction, so 4 for 1.
    if (c && direction != KierunekSam) {
        QWidget* start = c;
        std::vector<QWidget*> visited;
        int steps = 0;
        for (;;) {
            visited.push_back(c);
            IQVKontrolka* links = KontrolkaSasiedzka(c);
            if (!links)
                break;
            c = links->DajSasiada(direction);
            ++steps;
            // The walk stops on a missing link, a neighbour without links, a neighbour that can
            // take the focus, or a control already visited, which ends a cycle of unfocusable
            // controls.
            if (!c || !KontrolkaSasiedzka(c) || MozeMiecFokus(c) ||
                std::find(visited.begin(), visited.end(), c) != visited.end())
                break;
        }
        // The neighbour reached directly learns the way back.
        if (steps == 1 && c && c != start)
            if (IQVKontrolka* reached = KontrolkaSasiedzka(c))
                reached->UstawSasiada(5 - direction, start);
    }
    if (!MozeMiecFokus(c))
        return false;
    // An exception from setFocus is swallowed and reported as false.
    try {
        c->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        return false;
    }
    return true;
}

void KliknijPrzyciskEnter(QWidget* form, uint16_t& Key, TShiftState Shift, QAbstractButton* button)
{
    // Only Shift alone counts: Shift with Ctrl or Alt leaves Key untouched.
    if (Key != VK_RETURN || Shift != ssShift)
        return;
    // Key is cleared even when the button is disabled, so the keystroke is consumed either way.
    Key = 0;
    if (button) {
        if (button->isEnabled()) {
            PrzejdzDoSasiada(button, KierunekSam);
            button->click();
        }
    } else if (form) {
        // On a TQVFormBazowe the property goes through SetModalResult; on another widget it only
        // stores a dynamic property.
        form->setProperty("ModalResult", 1);
    }
}

bool CzyWcisnietyLewyShift() { return IsKeyDown(VK_LSHIFT); }

bool CzyWcisnietyLewyCtrl() { return IsKeyDown(VK_LCONTROL); }

bool CzyWcisnieteShiftICtrl() { return CzyWcisnietyLewyShift() && CzyWcisnietyLewyCtrl(); }

bool ZapytajOTekst(const QString& caption, const QString& prompt, QString& text)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, text, &ok);
    // On Cancel, text keeps the value it was passed in, which also served as the box's initial
    // text.
    if (ok)
        text = answer;
    return ok;
}

void OdswiezWszystkieOkna()
{
    // repaint paints synchronously, which Qt allows only on the GUI thread; elsewhere the call
    // returns without doing anything.
    if (!IsMainThread())
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
}

QWidget* KontrolkaWPunkcie(QWidget* control, int32_t X, int32_t Y)
{
    QWidget* result = control;
    QPoint point(X, Y);
    // X, Y are in the control's coordinates, and each level maps the point into the found child's.
    // Example: a child at (10, 10) hit at (15, 12) continues with (5, 2).
    for (QWidget* parent = control; parent;) {
        QWidget* found = nullptr;
        const QObjectList& children = parent->children();
        // The topmost child first, as the system looks.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            auto* child = qobject_cast<QWidget*>(*it);
            // isHidden tests only an explicit hide. Child windows are skipped because their
            // geometry is not in this parent's coordinates.
            if (child && !child->isWindow() && !child->isHidden() && child->geometry().contains(point)) {
                found = child;
                break;
            }
        }
        if (!found)
            break;
        result = found;
        point = found->mapFromParent(point);
        parent = found;
    }
    return result;
}

QString SciezkaKomponentu(const QObject* component)
{
    QStringList names;
    // An unnamed object adds an empty segment, so a form F holding an unnamed frame holding Edit1
    // yields F..Edit1. A null component yields an empty string.
    for (const QObject* o = component; o && o != QCoreApplication::instance(); o = o->parent())
        names.prepend(o->objectName());
    return names.join(QLatin1Char('.'));
}

void WywolajLadowaniePluginow(QWidget* form)
{
    if (LadowaniePluginow)
        LadowaniePluginow(form);
}

bool CzyKolorowacWymagalnosc() { return KolorujWymagalnosc; }

void ZapiszUpdateActions(const QString& text) { WriteErrorLog(text, PlikUpdateActions, 102400); }

// --- popup-menu buttons ------------------------------------------------------------------------

int32_t PoliczWidoczneElementy(QMenu* menu, QAction*& item)
{
    int32_t count = 0;
    // Separators are actions too and count when visible; items inside submenus are not counted.
    for (QAction* action : menu->actions())
        if (action->isVisible()) {
            if (count == 0)
                item = action;
            ++count;
        }
    return count;
}

void RozwinMenuPrzycisku(QWidget* control, TQVPopupMenu* menu)
{
    menu->PopupComponent = control;
    const QPoint bottomLeft = control->mapToGlobal(QPoint(0, control->height()));
    int x = bottomLeft.x();
    if (menu->Alignment == paRight)
        x += control->width();
    else if (menu->Alignment == paCenter)
        x += control->width() / 2;
    // The system aligns the menu's own edge or centre to the point; Qt places its left edge.
    const int menuWidth = menu->sizeHint().width();
    // Example: a control at screen x 100 and width 80, a menu width of 120 and right alignment
    // give 100 + 80 - 120 = 60, so the menu's right edge meets the control's.
    if (menu->Alignment == paRight)
        x -= menuWidth;
    else if (menu->Alignment == paCenter)
        x -= menuWidth / 2;
    menu->popup(QPoint(x, bottomLeft.y()));
}

void KliknijMenuPrzycisku(QWidget* control, TQVPopupMenu* menu)
{
    // Tag 1 means WcisnijMenuPrzycisku already opened the menu on the press, so the click that
    // follows does nothing more. Tag is reset in every case.
    if (menu->Tag == 0) {
        QAction* item = nullptr;
        const int32_t count = PoliczWidoczneElementy(menu, item);
        // A single visible item runs at once without showing the menu; with none, nothing happens.
        if (count == 1)
            item->trigger();
        else if (count > 1)
            RozwinMenuPrzycisku(control, menu);
    }
    menu->Tag = 0;
}

void WcisnijMenuPrzycisku(QWidget* control, TQVPopupMenu* menu)
{
    QAction* item = nullptr;
    // With one visible item or none, the press leaves Tag at 0 and the click acts alone.
    if (PoliczWidoczneElementy(menu, item) > 1) {
        menu->Tag = 1;
        RozwinMenuPrzycisku(control, menu);
    }
}

// --- sound ---------------------------------------------------------------------------------------

void UstawOdtwarzaczDzwieku(TOdtwarzaczDzwieku player) { Odtwarzacz() = std::move(player); }

void OdtworzDzwiek(const QString& fileName, bool loop)
{
    TOdtwarzaczDzwieku& player = Odtwarzacz();
    if (fileName.isEmpty()) {
        if (player.Zatrzymaj)
            player.Zatrzymaj();
        return;
    }
    QString path = fileName;
    if (!QFileInfo(path).isFile())
        path = GetDataDirectory() + fileName;
    if (QFileInfo(path).isFile() && player.Odtworz)
        player.Odtworz(path, loop);
}

// --- start-up ------------------------------------------------------------------------------------

void InicjujFunkcjeGUI()
{
    // Until this runs, PlikUpdateActions is empty.
    PlikUpdateActions = GetDataDirectory() + ProductName + QStringLiteral("UpdateActions.txt");
    KomunikatCzyOknoPodpowiedzi = RegisterWindowMessage(QStringLiteral("CzyOknoPodpowiedzi"));
}

void ZakonczFunkcjeGUI()
{
    // An empty name stops any sound through the player's Zatrzymaj.
    OdtworzDzwiek(QString(), false);
    PlikUpdateActions.clear();
}
