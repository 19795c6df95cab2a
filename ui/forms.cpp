/*
 * Implements the toolkit's form windows on top of QWidget, in two layers. TQVFormBazowe supplies
 * the form life cycle: one-time set-up on first show, the Show/Hide hooks, modal display through a
 * nested event loop that ends when a nonzero modal result is set, closing through CloseQuery,
 * DoClose and a close action, and key preview with dialog keys. TQVForm adds service lookup
 * through an access handle or its Qt parent, Shift+Enter and Tab handling, and window state stored
 * per object name in the process-wide StanyOkien list. It also adds a "limited maximise" that fits
 * the form to its working window and carries that window along when the form is dragged, using
 * three registered messages. InicjujFormatki must run before any form is shown and ZakonczFormatki
 * after the last one.
 */
#include "ui/forms.h"

#include "foundation/environment.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/monitor/platform_monitor.h"
#include "platform/os/capabilities.h"
#include "platform/os/window_messages.h"
#include "platform/rtl/ascii_text.h"
#include "platform/rtl/string_list.h"
#include "ui/application.h"
#include "ui/gui_functions.h"
#include "ui/message_boxes.h"
#include "ui/parameters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWindow>
#include <cmath>

TAVRIX_DEFINE_CLASS(TQVForm, "QVForm")

bool TrybDiagnostyczny = false;
// Read by PrzedPokazaniem: when set, each TQVForm gets the stays-on-top flag before it first
// appears.
bool ZawszeNaWierzchu = false;
// Set at unit start; FLimitedMax falls back to it whenever a form returns to the normal state.
// When false, maximising is always full size, because OdtworzStanOkna then forces FLimitedMax to
// false.
bool DomyslnieLimitedMax = false;
// Null before InicjujFormatki and after ZakonczFormatki; while null, WczytajStan yields empty
// parameters and ZapiszStan stores nothing.
TStringList* StanyOkien = nullptr;
// Zero until InicjujFormatki registers them; event() compares incoming event types against these
// ids.
uint32_t KomunikatStartMaxMove = 0, KomunikatMaxMove = 0, KomunikatEndMaxMove = 0;

namespace {

// How long a window-manager drag of a limited-maximised form may pause before it counts
// as ended: the manager does not tell the window when the button goes up.
constexpr int KoniecPrzeciaganiaMs = 400;
// Moves the window manager reports this soon after the form placed itself are the
// placement settling (frames added, positions adjusted), not the user's drag.
constexpr int UstalanieMs = 300;

// Where the window manager has the form's frame (its corner), as placement counts it.
QPoint PozycjaRamki(const QWidget* w)
{
    const TGranice g = GraniceOkna(w);
    return QPoint(g.Left, g.Top);
}

QString TekstFormy(const QWidget* w)
{
    // Identifies a form in the diagnostic log as "objectName:Class", e.g. "frmKlient:TFrmKlient"
    // for class ui::TFrmKlient.
    return w->objectName() + QLatin1Char(':') + NazwaKlasy(w->metaObject());
}

// Qt lets no exception leave an event handler: the error box the original's event loop
// showed, and the loop goes on.
void PokazBlad(const std::exception& e)
{
    // Library exceptions carry their own message text; any other std::exception shows what()
    // decoded as local 8-bit.
    const auto* wyjatek = dynamic_cast<const Exception*>(&e);
    Komunikat(wyjatek ? wyjatek->Message() : QString::fromLocal8Bit(e.what()), mtError);
}

TParameters* WczytajStan(const QString& p_Klucz)
{
    // The caller owns the returned object; both callers wrap it in TObjectPtr.
    auto* p = NewObject<TParameters>();
    if (StanyOkien) {
        QString wartosc = StanyOkien->Values(p_Klucz);
        // One entry stores a whole parameter list on a single line, with '|' where the line breaks
        // were; this turns it back into lines.
        p->SetText(wartosc.replace(QLatin1Char('|'), QLatin1Char('\n')));
    }
    return p;
}

void ZapiszStan(const QString& p_Klucz, const TParameters& p)
{
    if (!StanyOkien)
        return;
    QStringList linie;
    for (int32_t i = 0; i < p.Count(); ++i)
        linie << p[i];
    // The inverse of WczytajStan: the lines are joined with '|' so they fit in one value under the
    // form's key.
    StanyOkien->SetValues(p_Klucz, linie.join(QLatin1Char('|')));
}

// Walks child widgets depth-first, skipping separate windows. A control that implements
// IStanKontrolki reads or writes its own entries under the prefix "name." and its children are not
// visited; any other widget is searched further.
void StanKontrolek(QWidget* p_Rodzic, TParameters& p, bool p_Odczyt)
{
    for (QObject* o : p_Rodzic->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (auto* stan = dynamic_cast<IStanKontrolki*>(w)) {
            const QString prefiks = w->objectName() + QLatin1Char('.');
            p_Odczyt ? stan->PoOdczycie(p, prefiks) : stan->PrzedZapisem(p, prefiks);
        } else {
            StanKontrolek(w, p, p_Odczyt);
        }
    }
}

} // namespace

QString NazwaKlasy(const QMetaObject* p_Klasa)
{
    const QString pelna = QString::fromLatin1(p_Klasa->className());
    const qsizetype i = pelna.lastIndexOf(QLatin1StringView("::"));
    // Drops namespace qualifiers: "ui::TQVForm" becomes "TQVForm", and a name without "::" is
    // returned whole.
    return i < 0 ? pelna : pelna.mid(i + 2);
}

bool FormatkaModalnaLubGlowna(const QWidget* form)
{
    // True for a base form that is running modal, or for the application's main form; a null form
    // gives false.
    if (const auto* f = qobject_cast<const TQVFormBazowe*>(form); f && f->Modalna())
        return true;
    return form && Application() && Application()->MainForm() == form;
}

// ====================================== TQVFormBazowe ======================================

TQVFormBazowe::TQVFormBazowe(QWidget* p_Owner) : QWidget(p_Owner, Qt::Window) {}

TQVFormBazowe::~TQVFormBazowe()
{
    // Ends a nested loop that is still running, so a ShowModal in progress returns. It sees its
    // guard pointer cleared and returns 2 without touching the destroyed form.
    if (FPetlaModalna)
        FPetlaModalna->exit(0);
}

void TQVFormBazowe::AfterConstruction()
{
    if (FPoUtworzeniu)
        return;
    // Set before the hooks run, so a show triggered from inside Loaded or OnCreate does not start
    // the set-up again.
    FPoUtworzeniu = true;
    Loaded();
    DoCreate();
    PodmienWndProc();
}

void TQVFormBazowe::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

// The base version only turns on the hint-window answer in event(); TQVForm skips this when a
// header bar hooks the form.
void TQVFormBazowe::PodmienWndProc() { FHakBazowy = true; }

bool TQVFormBazowe::event(QEvent* p_Event)
{
    // The registered query is consumed in every case. A form that is neither modal nor main
    // reports itself as a hint window through the message result; modal and main forms leave the
    // result untouched.
    if (FHakBazowy && KomunikatCzyOknoPodpowiedzi != 0 && p_Event->type() == int(KomunikatCzyOknoPodpowiedzi)) {
        if (auto* m = dynamic_cast<TMessageEvent*>(p_Event); m && !FormatkaModalnaLubGlowna(this))
            m->Result = WartoscOknaPodpowiedzi;
        return true;
    }
    return QWidget::event(p_Event);
}

void TQVFormBazowe::SetModalResult(int32_t p_Wartosc)
{
    FModalResult = p_Wartosc;
    // Queued so that the close checks run after the current handler, typically a button click, has
    // returned. A zero result is only stored.
    if (FPetlaModalna && p_Wartosc != 0)
        QMetaObject::invokeMethod(this, &TQVFormBazowe::ZamknijModalne, Qt::QueuedConnection);
}

void TQVFormBazowe::ZamknijModalne()
{
    // Checked again because the result may have been reset between the post and this call.
    if (!FPetlaModalna || FModalResult == 0)
        return;
    try {
        if (!CloseQuery()) {
            // A refused close, caNone or an error resets the result to 0, so the modal loop keeps
            // running and a later nonzero result can try again.
            FModalResult = 0;
            return;
        }
        TCloseAction akcja = caHide;
        DoClose(akcja);
        if (akcja == caNone) {
            FModalResult = 0;
            return;
        }
    } catch (const std::exception& e) {
        FModalResult = 0;
        PokazBlad(e);
        return;
    }
    FPetlaModalna->exit(0);
}

int32_t TQVFormBazowe::ShowModal()
{
    if (isVisible() || FPetlaModalna)
        throw Exception(QStringLiteral("Cannot make a visible window modal"));
    QEventLoop petla;
    FModalResult = 0;
    FPetlaModalna = &petla;
    const Qt::WindowModality dawna = windowModality();
    setWindowModality(Qt::ApplicationModal);
    QPointer<TQVFormBazowe> ja(this);
    show();
    activateWindow();
    petla.exec(QEventLoop::DialogExec);
    // The form was destroyed during the loop: 2 is returned without touching any member.
    if (!ja)
        return 2;
    // Cleared before hide(), so the hide and any later close take the non-modal paths; the earlier
    // modality is then restored.
    FPetlaModalna = nullptr;
    hide();
    setWindowModality(dawna);
    return FModalResult;
}

bool TQVFormBazowe::PodgladKlawisza(QKeyEvent* p_Event)
{
    // A key with no virtual-key equivalent comes back as 0 and is left to Qt.
    uint16_t key = VirtualKeyOf(*p_Event);
    const TShiftState shift = ShiftStateOf(*p_Event);
    if (key == 0)
        return false;
    if (FKeyPreview) {
        try {
            KeyDown(key, shift);
        } catch (const std::exception& e) {
            PokazBlad(e);
            return true;
        }
        // A KeyDown handler consumes a key by setting it to 0; a handler that throws also counts
        // as having consumed it.
        if (key == 0)
            return true;
    }
    return DialogKey(key, shift);
}

void TQVFormBazowe::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

bool TQVFormBazowe::DialogKey(uint16_t Key, TShiftState Shift)
{
    // Only a plain Esc. Only buttons whose window is this form count, so buttons in nested windows
    // are skipped; the first visible, enabled match in findChildren order is clicked.
    if (Key != VK_ESCAPE || Shift != 0)
        return false;
    // Esc clicks the button marked Cancel (the dynamic property "Cancel").
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->window() == this && b->property("Cancel").toBool() && b->isVisible() && b->isEnabled()) {
            b->click();
            return true;
        }
    return false;
}

bool TQVFormBazowe::CloseQuery()
{
    bool mozna = true;
    // OnCloseQuery can veto the close by setting the flag to false.
    if (OnCloseQuery)
        OnCloseQuery(this, mozna);
    return mozna;
}

void TQVFormBazowe::DoClose(TCloseAction& Action)
{
    if (OnClose)
        OnClose(this, Action);
}

void TQVFormBazowe::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TQVFormBazowe::closeEvent(QCloseEvent* p_Event)
{
    // Ignored by default, so the window stays up unless the path reaches accept() at the end.
    p_Event->ignore();
    if (FPetlaModalna) {
        // A close request during ShowModal becomes modal result 2 and runs through the queued
        // ZamknijModalne.
        SetModalResult(2);
        return;
    }
    const bool glowna = Application() && Application()->MainForm() == this;
    // The main form defaults to being freed and any other form to being hidden. The main form is
    // never deleted here; accepting its close quits the application with code 0.
    TCloseAction akcja = glowna ? caFree : caHide;
    try {
        if (!CloseQuery())
            return;
        DoClose(akcja);
    } catch (const std::exception& e) {
        PokazBlad(e);
        return;
    }
    switch (akcja) {
    case caNone:
        return;
    case caMinimize:
        showMinimized();
        return;
    case caFree:
        if (!glowna)
            deleteLater();
        break;
    case caHide:
        break;
    }
    p_Event->accept();
    if (glowna)
        QCoreApplication::exit(0);
}

void TQVFormBazowe::setVisible(bool visible)
{
    if (visible && !FPoUtworzeniu)
        AfterConstruction();
    // A call that does not change visibility passes straight to Qt without running the show or
    // hide hooks.
    if (visible == isVisible()) {
        QWidget::setVisible(visible);
        return;
    }
    if (visible) {
        // PrzedPokazaniem runs before Qt shows the window and DoShow after; on hiding,
        // VisibleChanging runs first.
        PrzedPokazaniem();
        QWidget::setVisible(true);
        DoShow();
    } else {
        VisibleChanging();
        QWidget::setVisible(false);
    }
}

// ========================================= TQVForm =========================================

TQVForm::TQVForm(QWidget* p_Owner) : TQVFormBazowe(p_Owner) {}

TQVForm::TQVForm(QWidget* p_Owner, IQVDostep* p_UchwytDostep) : TQVFormBazowe(p_Owner), FUchwytDostep(p_UchwytDostep)
{
}

TQVForm::TQVForm(QWidget* p_Owner, TObiektBazowy* p_ObiektBazowy) : TQVFormBazowe(p_Owner)
{
    // The access handle comes from the object's parent when that parent is a TNakladkaObiekt, as
    // it is for objects made by QVCreateObject; otherwise the form has none.
    if (p_ObiektBazowy)
        if (auto* nakladka = dynamic_cast<TNakladkaObiekt*>(p_ObiektBazowy->Rodzic()))
            FUchwytDostep = nakladka->QVDostep();
}

TQVForm::~TQVForm()
{
    // The header bar is reached by method name only, matching how PodmienWndProc hooked it.
    if (FNaglowek)
        QMetaObject::invokeMethod(FNaglowek, "OdepnijWndProc");
    if (FNakladkaObiekt)
        FreeAndNil(FNakladkaObiekt);
}

// --- service access ---

int32_t TQVForm::QueryInterface(const TGUID& iid, void** obj)
{
    return QueryInterfaceOf<TQVForm, IQVDostep, IQVDostepBazowy>(this, iid, obj);
}

namespace {
// The form's Qt parent viewed as a TObject; null when the parent is not one.
TObject* Wlasciciel(const QWidget* form) { return dynamic_cast<TObject*>(form->parent()); }
} // namespace

bool TQVForm::DajInterfejs(void** p_Obj, const TGUID& p_IID, const QString& p_Ident)
{
    // The access handle is asked first; if it does not supply the interface, the owner chain is
    // searched.
    if (FUchwytDostep && FUchwytDostep->DajInterfejs(p_Obj, p_IID, p_Ident))
        return true;
    return DajInterfejsObiektu(p_Obj, p_IID, Wlasciciel(this), p_Ident);
}

bool TQVForm::DajInterfejsGdyBrak(void** p_Obj, const TGUID& p_IID, const QString& p_Ident)
{
    // Looks up only while *p_Obj is still null, so one pointer filled earlier is not replaced.
    return *p_Obj != nullptr || DajInterfejs(p_Obj, p_IID, p_Ident);
}

void TQVForm::DajInterfejsLubBlad(void** p_Obj, const TGUID& p_IID, const QString& p_MaskaBledu,
                                  const QString& p_Ident)
{
    if (!DajInterfejs(p_Obj, p_IID, p_Ident))
        PodniesBrakInterfejsu(p_IID, p_MaskaBledu);
}

bool TQVForm::JestInterfejs(const TGUID& p_IID, const QString& p_Ident)
{
    // Unlike DajInterfejs, a form with an access handle takes the handle's answer as final and
    // does not fall back to the owner.
    if (FUchwytDostep)
        return FUchwytDostep->JestInterfejs(p_IID, p_Ident);
    return JestInterfejsObiektu(p_IID, Wlasciciel(this), p_Ident);
}

TObiekt* TQVForm::DajKonfigProg()
{
    return FUchwytDostep ? FUchwytDostep->DajKonfigProg() : DajKonfigProgObiektu(Wlasciciel(this));
}

TObiekt* TQVForm::DajKonfigUzyt()
{
    return FUchwytDostep ? FUchwytDostep->DajKonfigUzyt() : DajKonfigUzytObiektu(Wlasciciel(this));
}

namespace {
// The time server's answer when the form reaches one, else the error or the local clock.
TDateTime CzasZSerwera(TQVForm* form, bool p_BladGdyBrakSerwera, TDateTime (ISerwerCzasu::*p_Pytanie)(),
                       TDateTime (*p_Lokalnie)())
{
    void* obj = nullptr;
    if (form->DajInterfejs(&obj, ISerwerCzasu::IID(), QString())) {
        // Holds the interface DajInterfejs returned for the duration of the query.
        auto serwer = IntfPtr<ISerwerCzasu>::Adopt(static_cast<ISerwerCzasu*>(obj));
        return (serwer.get()->*p_Pytanie)();
    }
    // Without a server, the caller chooses between an error and the local clock (Now or Date).
    if (p_BladGdyBrakSerwera)
        PodniesBrakInterfejsu(ISerwerCzasu::IID());
    return p_Lokalnie();
}
} // namespace

TDateTime TQVForm::DajBiezacyCzas(bool p_BladGdyBrakSerwera)
{
    return CzasZSerwera(this, p_BladGdyBrakSerwera, &ISerwerCzasu::DajBiezacyCzas, &Now);
}

TDateTime TQVForm::DajBiezacaDate(bool p_BladGdyBrakSerwera)
{
    return CzasZSerwera(this, p_BladGdyBrakSerwera, &ISerwerCzasu::DajBiezacaDate, &Date);
}

TNakladkaObiekt* TQVForm::DajNakladkeObiekt()
{
    // Made on first request with the form as owner; it is freed in the destructor.
    if (!FNakladkaObiekt)
        FNakladkaObiekt = NewObject<TNakladkaObiekt>(static_cast<TObject*>(this));
    return FNakladkaObiekt;
}

TObiektBazowy* TQVForm::QVCreateObject(const TObiektBazowy::MetaClass* p_KlasaObiektu)
{
    // Objects created here get the overlay as their parent, which is how a form constructed from
    // such an object finds the same access handle.
    return p_KlasaObiektu->TworzInstancje(DajNakladkeObiekt());
}

// --- class test ---

int32_t TQVForm::OdpowiedzInheritsFrom(const QWidget* p_Okno, const QString& p_Name)
{
    // Returns 0 for a window that is not a TQVForm, 2 when its class or any base class matches the
    // name without case and with namespaces stripped, and 1 otherwise. For example, ui::TFrmA
    // derived from TQVForm gives 2 for "tqvform".
    if (!qobject_cast<const TQVForm*>(p_Okno))
        return 0;
    for (const QMetaObject* m = p_Okno->metaObject(); m; m = m->superClass())
        if (SameText(NazwaKlasy(m), p_Name))
            return 2;
    return 1;
}

bool TQVForm::InheritsFrom(const QWidget* p_Okno, const QString& p_Name)
{
    return OdpowiedzInheritsFrom(p_Okno, p_Name) == 2;
}

// --- creation, keys, closing ---

void TQVForm::Loaded()
{
    // Key preview sends Shift+Enter and Esc through KeyDown and DialogKey. The tooltips only fill
    // buttons that have none, and butOk takes priority over butZamknij.
    SetKeyPreview(true);
    if (findChild<QObject*>(QStringLiteral("butOk")))
        PodpowiedzPrzycisku(QStringLiteral("butOk"), QStringLiteral("Shift+Enter"));
    else
        PodpowiedzPrzycisku(QStringLiteral("butZamknij"), QStringLiteral("Shift+Enter"));
    PodpowiedzPrzycisku(QStringLiteral("butAnuluj"), QStringLiteral("Esc"));
}

void TQVForm::PodpowiedzPrzycisku(const QString& p_Nazwa, const QString& p_Tekst)
{
    if (auto* b = qobject_cast<QAbstractButton*>(findChild<QObject*>(p_Nazwa)))
        if (b->toolTip().isEmpty())
            b->setToolTip(p_Tekst);
}

void TQVForm::DoCreate()
{
    // With the platform monitor on, the OnCreate handlers are timed as one record per window,
    // closed under the form's object name.
    if (!MonitorWlaczony()) {
        TQVFormBazowe::DoCreate();
        return;
    }
    // Timed for the platform monitor: one record per window, described by its name.
    TQVMonitorPlatformyObiektBazowy* pomiar = TQVMonitorPlatformy::Monitor()->Rozpocznij(mroOknaIKlasy, true);
    TQVFormBazowe::DoCreate();
    pomiar->Zakoncz(objectName());
}

void TQVForm::PodmienWndProc()
{
    // The header bar hooks the form itself; it is reached by its class name only.
    for (QObject* o : children()) {
        // The first child whose class or any base class is named TQVNaglowek is taken. When one is
        // found, the base hook is not set, so event() leaves the hint-window query to the header.
        for (const QMetaObject* m = o->metaObject(); m; m = m->superClass())
            if (NazwaKlasy(m) == QLatin1StringView("TQVNaglowek")) {
                FNaglowek = qobject_cast<QWidget*>(o);
                QMetaObject::invokeMethod(o, "PrzypnijWndProc");
                return;
            }
    }
    TQVFormBazowe::PodmienWndProc();
}

void TQVForm::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Shift+Enter goes to butOk; otherwise to butWybierz if it is visible; otherwise to
    // butZamknij. When a target exists, the OnKeyDown handler is not called for this key.
    if (Key == VK_RETURN && Shift == ssShift) {
        QObject* przycisk = findChild<QObject*>(QStringLiteral("butOk"));
        if (!przycisk) {
            auto* wybierz = qobject_cast<QAbstractButton*>(findChild<QObject*>(QStringLiteral("butWybierz")));
            przycisk = wybierz && wybierz->isVisible() ? static_cast<QObject*>(wybierz)
                                                       : findChild<QObject*>(QStringLiteral("butZamknij"));
        }
        if (przycisk) {
            KliknijPrzyciskEnter(this, Key, Shift, qobject_cast<QAbstractButton*>(przycisk));
            return;
        }
    }
    TQVFormBazowe::KeyDown(Key, Shift);
}

bool TQVForm::DialogKey(uint16_t Key, TShiftState Shift)
{
    if (Key == VK_TAB && (Shift & (ssAlt | ssCtrl)) == 0) {
        // A control that takes Tab as text keeps it.
        QWidget* fokus = QApplication::focusWidget();
        // Text edits report tabChangesFocus as false when Tab types a character. A widget without
        // the property lets Tab move the focus, and Shift moves it backwards.
        const QVariant zmienia = fokus ? fokus->property("tabChangesFocus") : QVariant();
        if (zmienia.isValid() && !zmienia.toBool())
            return false;
        focusNextPrevChild((Shift & ssShift) == 0);
        return true;
    }
    return TQVFormBazowe::DialogKey(Key, Shift);
}

// While a close is in progress, any further close request is refused.
bool TQVForm::CloseQuery() { return !FTrwaZamykanie && TQVFormBazowe::CloseQuery(); }

void TQVForm::DoClose(TCloseAction& Action)
{
    if (FTrwaZamykanie)
        return;
    FTrwaZamykanie = true;
    try {
        // Window state is saved only with auto-config and a hide or free action, and only when the
        // position is designed or the border is sizeable.
        if ((FQVFormOptions & qvfAutoConfig) && (Action == caHide || Action == caFree) &&
            !(FPosition != poDesigned && FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin))
            ZapiszStanOkna();
        TQVFormBazowe::DoClose(Action);
    } catch (...) {
        // A failing OnClose must not leave the form unable ever to close again.
        FTrwaZamykanie = false;
        throw;
    }
    // After a hide or free the flag stays set until VisibleChanging clears it on hiding; any other
    // action clears it at once.
    if (Action != caHide && Action != caFree)
        FTrwaZamykanie = false;
}

void TQVForm::VisibleChanging() { FTrwaZamykanie = false; }

void TQVForm::PrzedPokazaniem()
{
    // The platform window first, so that the frame's size is known where the platform
    // can tell it before the window appears.
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    // A show that arrives while the close is still in progress skips the state restore.
    if (FTrwaZamykanie)
        return;
    OdtworzStanOkna();
    // Set before the window appears: changing the flag later would hide it again.
    if (ZawszeNaWierzchu)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void TQVForm::DoShow()
{
    if (FTrwaZamykanie)
        return;
    TQVFormBazowe::DoShow();
}

void TQVForm::SetBorderIcons(TBorderIcons p_Ikony)
{
    FBorderIcons = p_Ikony;
    // These flags are separate from FBorderIcons, which the restore code consults for the maximise
    // button.
    setWindowFlag(Qt::WindowMaximizeButtonHint, (p_Ikony & biMaximize) != 0);
    setWindowFlag(Qt::WindowMinimizeButtonHint, (p_Ikony & biMinimize) != 0);
}

bool TQVForm::event(QEvent* p_Event)
{
    const int typ = p_Event->type();
    if (typ == QEvent::WindowActivate) {
        // Qt handles activation first; OnEveryActivate then runs on each activation.
        const bool wynik = TQVFormBazowe::event(p_Event);
        if (OnEveryActivate)
            OnEveryActivate(this);
        return wynik;
    }
    if (typ == int(KomunikatStartMaxMove)) {
        // These messages come from forms that use this form as their working window. Messages this
        // form sent itself are ignored while FPrzekazujeRuch is set.
        if (!FPrzekazujeRuch && CzyLimitedMaxAktywny())
            RozpocznijMaxMove();
        return true;
    }
    if (typ == int(KomunikatMaxMove)) {
        // A step this form sent itself, come back round a loop of working windows: stop.
        auto* m = dynamic_cast<TMessageEvent*>(p_Event);
        if (FPrzekazujeRuch || !m)
            return true;
        // The message carries the shift in its parameters: WParam 10 and LParam -5 move the frame
        // 10 right and 5 up. A form that is in a max move of its own passes the shift on to its
        // working window first.
        const auto dx = int32_t(m->WParam), dy = int32_t(m->LParam);
        if (FMaxMove) {
            PrzesunMaxMove(dx, dy, true);
        } else {
            const TGranice g = GraniceOkna(this);
            UstawGraniceWlasne({g.Left + dx, g.Top + dy, g.Width, g.Height});
        }
        return true;
    }
    if (typ == int(KomunikatEndMaxMove)) {
        if (!FPrzekazujeRuch && FMaxMove)
            ZakonczMaxMove();
        return true;
    }
    return TQVFormBazowe::event(p_Event);
}

// --- the idle step ---

void TQVForm::UpdateActions()
{
    TStringList przed;
    int32_t ile = 0;
    // Diagnostic mode compares the top-level forms before and after DoUpdateActions. Names are
    // collected sorted, case-insensitive and without duplicates. For example, with A, B and C
    // before and A and C after, the counts differ and "… - brak B" is logged, but only if this
    // form still exists.
    if (TrybDiagnostyczny) {
        przed.SetSorted(true);
        przed.SetCaseSensitive(false);
        przed.SetDuplicates(dupIgnore);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TQVFormBazowe*>(w)) {
                przed.Add(TekstFormy(w));
                ++ile;
            }
    }
    QPointer<TQVForm> ja(this);
    // The depth counter is restored on both the normal and the exception path.
    ++GlebokoscUpdateActions;
    try {
        DoUpdateActions();
    } catch (...) {
        --GlebokoscUpdateActions;
        throw;
    }
    --GlebokoscUpdateActions;
    if (!TrybDiagnostyczny)
        return;
    int32_t teraz = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TQVFormBazowe*>(w)) {
            ++teraz;
            int32_t i = 0;
            if (przed.Find(TekstFormy(w), i))
                przed.Delete(i);
        }
    if (teraz != ile && ja)
        ZapiszUpdateActions(TekstFormy(this) + QStringLiteral(" - brak ") + przed.CommaText());
}

// ======================================== placement ========================================

void TQVForm::PrzywrocLimitedMax(TWindowState)
{
    // Leaving maximised or minimised for normal resets the limited mode to the process default.
    if (FWindowState == wsNormal)
        FLimitedMax = DomyslnieLimitedMax;
}

// Forms with the same object name share one saved state.
QString TQVForm::DajKluczStanuOkna() { return objectName(); }

void TQVForm::WysrodkujWOknieRoboczym(int32_t& p_Left, int32_t& p_Top, int32_t p_Width, int32_t p_Height)
{
    const TProstokat R = DajProstokatOkna(FOknoRobocze);
    // Centres on the working window's rectangle: a rectangle at left 100 and width 1000 with a
    // form 600 wide gives left 300.
    p_Left = (R.Width() - p_Width) / 2 + R.Left;
    p_Top = (R.Height() - p_Height) / 2 + R.Top;
}

void TQVForm::DajBiezaceGranice(TProstokat& p_Granice)
{
    // While normal, the live frame is used; maximised or minimised forms report the remembered
    // normal rectangle.
    p_Granice = FWindowState == wsNormal ? GraniceNaProstokat(GraniceOkna(this)) : FNormalPosition;
}

void TQVForm::PoOdczycieStanu(TParameters& p_Parametry) { StanKontrolek(this, p_Parametry, true); }

void TQVForm::PrzedZapisemStanu(TParameters& p_Parametry) { StanKontrolek(this, p_Parametry, false); }

void TQVForm::UstawGraniceWlasne(const TGranice& p_Granice)
{
    // Records the expected corner and restarts the settling timer, so moveEvent can tell this
    // placement from a user drag.
    FOczekiwanaPozycja = QPoint(p_Granice.Left, p_Granice.Top);
    FOdUstawienia.start();
    UstawGraniceFormatki(this, p_Granice);
}

void TQVForm::OdtworzStanOkna()
{
    FOknoRobocze = DajOknoRobocze(this);
    int32_t stan = 0;
    // Without auto-config nothing is read: limited mode takes the default and the form is centred
    // over its working window.
    if (!(FQVFormOptions & qvfAutoConfig)) {
        FLimitedMax = DomyslnieLimitedMax;
        FPosition = poDesigned;
        WysrodkujFormatke(this);
        FOczekiwanaPozycja = PozycjaRamki(this);
        FOdUstawienia.start();
    } else {
        TObjectPtr<TParameters> P(WczytajStan(DajKluczStanuOkna()));
        // "State" 2 means maximised and 0 normal; a missing entry takes the form's default state.
        stan = P->GetInteger(QStringLiteral("State"), FDefWindowState);
        const TGranice teraz = GraniceOkna(this);
        int32_t szer = teraz.Width, wys = teraz.Height;
        if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) {
            szer = P->GetInteger(QStringLiteral("Width"), szer);
            wys = P->GetInteger(QStringLiteral("Height"), wys);
        }
        int32_t offX = 0, offY = 0;
        // Offsets count from the centred position, so a form saved centred reopens centred over a
        // working window of a different size. Without both offsets, or for a non-designed
        // position, the form is centred instead.
        if (FPosition == poDesigned && P->Odczytano(QStringLiteral("OffsetX"), offX) &&
            P->Odczytano(QStringLiteral("OffsetY"), offY)) {
            TGranice B{offX, offY, szer, wys};
            WysrodkujGranice(DajProstokatOkna(FOknoRobocze), B);
            DopasujDoMonitora(B);
            UstawGraniceWlasne(B);
        } else {
            FPosition = poDesigned;
            WysrodkujFormatke(this);
            FOczekiwanaPozycja = PozycjaRamki(this);
            FOdUstawienia.start();
        }
        // Saved limited mode is honoured only when limited maximising is on for the process.
        FLimitedMax = DomyslnieLimitedMax ? P->GetBoolean(QStringLiteral("Limited"), true) : false;
        PoOdczycieStanu(*P);
        if (stan == 0)
            SetWindowState(wsNormal);
    }
    // Where the window manager places windows itself, the form at least stays with the
    // window it was opened over.
    if (FOknoRobocze && QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"))) {
        winId();
        if (QWindow* okno = windowHandle())
            okno->setTransientParent(FOknoRobocze->window()->windowHandle());
    }
    // Maximising is restored only for forms that show a maximise button.
    if ((FQVFormOptions & qvfAutoConfig) && stan == 2 && (FBorderIcons & biMaximize))
        SetWindowState(wsMaximized);
}

void TQVForm::ZapiszStanOkna()
{
    const TProstokat R = DajProstokatOkna(FOknoRobocze);
    // The existing entry is read first, so stored values this save does not write keep their
    // previous content.
    TObjectPtr<TParameters> P(WczytajStan(DajKluczStanuOkna()));
    const int32_t stan = FWindowState == wsMaximized ? 2 : 0;
    TProstokat B;
    DajBiezaceGranice(B);
    // A normal window that exactly covers the working window is stored as maximised, with its size
    // and offsets left as before, so it reopens as a limited maximise.
    if (FWindowState == wsNormal && B == R) {
        P->SetInteger(QStringLiteral("State"), 2);
    } else {
        P->SetInteger(QStringLiteral("State"), stan);
        P->SetInteger(QStringLiteral("OffsetX"),
                      int32_t(std::ceil((B.Width() - R.Width()) / 2.0)) + (B.Left - R.Left));
        P->SetInteger(QStringLiteral("OffsetY"),
                      int32_t(std::ceil((B.Height() - R.Height()) / 2.0)) + (B.Top - R.Top));
        P->SetInteger(QStringLiteral("Width"), B.Width());
        P->SetInteger(QStringLiteral("Height"), B.Height());
        P->SetBoolean(QStringLiteral("Fit"), MiesciSieNaMonitorze(B));
        P->SetBoolean(QStringLiteral("Limited"), FLimitedMax);
    }
    PrzedZapisemStanu(*P);
    ZapiszStan(DajKluczStanuOkna(), *P);
}

void TQVForm::ZapamietajNormalne()
{
    // The restore rectangle is updated only while the form is normal both in its own state and in
    // Qt's.
    if (FWindowState == wsNormal && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        FNormalPosition = GraniceNaProstokat(GraniceOkna(this));
}

void TQVForm::SetWindowState(TWindowState p_Stan)
{
    const TWindowState przed = FWindowState;
    // Marks the state changes made here, so changeEvent does not treat them as window-manager
    // actions.
    FWlasnaZmianaStanu = true;
    switch (p_Stan) {
    case wsMaximized: {
        ZapamietajNormalne();
        const TProstokat R = DajProstokatOkna(FOknoRobocze);
        const TGranice teraz = GraniceOkna(this);
        FWindowState = wsMaximized;
        // A limited maximise happens only when there is a working window at least as large as the
        // current frame; otherwise a real maximise is used.
        if (FLimitedMax && FOknoRobocze && R.Height() >= teraz.Height && R.Width() >= teraz.Width) {
            // Limited: a normal window on the working window's rectangle.
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
            UstawGraniceWlasne({R.Left, R.Top, R.Width(), R.Height()});
        } else {
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        }
        break;
    }
    case wsNormal: {
        // Leaving a limited maximise (where Qt never saw a maximise) moves the form back to the
        // remembered normal rectangle.
        const bool ograniczone = przed == wsMaximized && !(windowState() & Qt::WindowMaximized);
        FWindowState = wsNormal;
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        if (ograniczone)
            UstawGraniceWlasne({FNormalPosition.Left, FNormalPosition.Top, FNormalPosition.Width(),
                                FNormalPosition.Height()});
        break;
    }
    case wsMinimized:
        FWindowState = wsMinimized;
        setWindowState(windowState() | Qt::WindowMinimized);
        break;
    }
    FWlasnaZmianaStanu = false;
    if (przed != FWindowState)
        PrzywrocLimitedMax(przed);
}

void TQVForm::changeEvent(QEvent* p_Event)
{
    if (p_Event->type() == QEvent::WindowStateChange && !FWlasnaZmianaStanu) {
        const TWindowState przed = FWindowState;
        const Qt::WindowStates s = windowState();
        if (s & Qt::WindowMinimized) {
            FWindowState = wsMinimized;
        } else if (s & Qt::WindowMaximized) {
            // Every maximise the window manager starts counts as the button: full size.
            FLimitedMax = false;
            FWindowState = wsMaximized;
        } else if (!(przed == wsMaximized && CzyLimitedMaxAktywny())) {
            FWindowState = wsNormal;
        }
        if (przed != FWindowState)
            PrzywrocLimitedMax(przed);
    }
    TQVFormBazowe::changeEvent(p_Event);
}

bool TQVForm::WypelniaObszarRoboczy() const
{
    if (windowState() & Qt::WindowMaximized)
        return true;
    const TProstokat ramka = GraniceNaProstokat(GraniceOkna(this));
    const TProstokat obszar = ObszarRoboczyDla(ramka, Monitory());
    const QSize maks = maximumSize();
    // Each edge counts as touching the work area when it is equal, or, for bottom and right, when
    // the size is held at the widget's maximum.
    const bool dol = ramka.Bottom == obszar.Bottom || (maks.height() < QWIDGETSIZE_MAX && ramka.Height() == maks.height());
    const bool prawo = ramka.Right == obszar.Right || (maks.width() < QWIDGETSIZE_MAX && ramka.Width() == maks.width());
    return ramka.Top == obszar.Top && ramka.Left == obszar.Left && dol && prawo;
}

bool TQVForm::CzyLimitedMaxAktywny() const
{
    // A form that already fills its monitor's work area is treated as not limited, and its moves
    // are not passed on.
    return FOknoRobocze && FWindowState == wsMaximized && FLimitedMax && !WypelniaObszarRoboczy();
}

void TQVForm::resizeEvent(QResizeEvent* p_Event)
{
    TQVFormBazowe::resizeEvent(p_Event);
    ZapamietajNormalne();
}

void TQVForm::moveEvent(QMoveEvent* p_Event)
{
    TQVFormBazowe::moveEvent(p_Event);
    // The restore rectangle follows the normal window, whoever maximises it later.
    ZapamietajNormalne();
    const QPoint teraz = PozycjaRamki(this);
    const bool ustala = FOdUstawienia.isValid() && FOdUstawienia.elapsed() < UstalanieMs;
    // Moves are ignored, and only the last position is updated, when they reach the expected
    // corner, happen while the form is hidden or inactive, or fall within UstalanieMs of its own
    // placement unless a drag is already running.
    if (teraz == FOczekiwanaPozycja || !isVisible() || (ustala && !FMaxMove) || !isActiveWindow()) {
        FLastPosition = teraz;
        return;
    }
    // A move the window manager made: a drag by the caption. A limited-maximised form
    // takes its working window along.
    if (CzyLimitedMaxAktywny() || FMaxMove) {
        // The shift since the previous position is passed to the working window. The end timer
        // restarts on each step, so a pause of KoniecPrzeciaganiaMs ends the drag.
        const QPoint d = teraz - FLastPosition;
        FLastPosition = teraz;
        FOczekiwanaPozycja = teraz;
        PrzeciagnijMaxMove(d.x(), d.y());
        if (!FKoniecPrzeciagania) {
            FKoniecPrzeciagania = new QTimer(this);
            FKoniecPrzeciagania->setSingleShot(true);
            connect(FKoniecPrzeciagania, &QTimer::timeout, this, &TQVForm::ZakonczPrzeciaganie);
        }
        FKoniecPrzeciagania->start(KoniecPrzeciaganiaMs);
        return;
    }
    FLastPosition = teraz;
}

void TQVForm::PrzeciagnijMaxMove(int32_t dx, int32_t dy)
{
    // A zero shift is dropped; the first nonzero one starts the max move.
    if (dx == 0 && dy == 0)
        return;
    if (!FMaxMove)
        RozpocznijMaxMove();
    PrzesunMaxMove(dx, dy, false);
}

void TQVForm::ZakonczPrzeciaganie()
{
    if (FMaxMove)
        ZakonczMaxMove();
}

void TQVForm::RozpocznijMaxMove()
{
    // While set, any copy of this message that reaches this form during the send is ignored by
    // event().
    FPrzekazujeRuch = true;
    SendMessage(FOknoRobocze, KomunikatStartMaxMove);
    FPrzekazujeRuch = false;
    FMaxMove = true;
}

void TQVForm::PrzesunMaxMove(int32_t dx, int32_t dy, bool p_RuszSam)
{
    FPrzekazujeRuch = true;
    SendMessage(FOknoRobocze, KomunikatMaxMove, dx, dy);
    FPrzekazujeRuch = false;
    // The restore rectangle moves with the form, so leaving the maximise later lands in the
    // dragged place.
    FNormalPosition.Left += dx;
    FNormalPosition.Right += dx;
    FNormalPosition.Top += dy;
    FNormalPosition.Bottom += dy;
    // False for a drag, where the window manager has already moved the form; true when relaying a
    // step that came from another form.
    if (p_RuszSam) {
        const TGranice g = GraniceOkna(this);
        UstawGraniceWlasne({g.Left + dx, g.Top + dy, g.Width, g.Height});
    }
}

void TQVForm::ZakonczMaxMove()
{
    FMaxMove = false;
    FPrzekazujeRuch = true;
    SendMessage(FOknoRobocze, KomunikatEndMaxMove);
    FPrzekazujeRuch = false;
    // Back into the working window's rectangle, which moved along.
    const TProstokat R = DajProstokatOkna(FOknoRobocze);
    const TGranice teraz = GraniceOkna(this);
    // Snaps only when the working rectangle still holds the whole frame.
    if (FOknoRobocze && R.Height() >= teraz.Height && R.Width() >= teraz.Width)
        UstawGraniceWlasne({R.Left, R.Top, R.Width(), R.Height()});
}

// ======================================== the unit =========================================

void InicjujFormatki()
{
    // The "(diag)" command-line switch turns on the UpdateActions comparison.
    TrybDiagnostyczny = FindCmdLineSwitchEx(QStringLiteral("(diag)"), false);
    // Limited maximise is the default only where the platform reports VistaOrLater support and the
    // session is not Wayland.
    DomyslnieLimitedMax = PlatformCapabilities().VistaOrLater &&
                          !QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"));
    // The list survives a repeated start; it is created only once.
    if (!StanyOkien)
        StanyOkien = NewObject<TStringList>();
    KomunikatStartMaxMove = RegisterWindowMessage(QStringLiteral("QVM_STARTMAXMOVE"));
    KomunikatMaxMove = RegisterWindowMessage(QStringLiteral("QVM_MAXMOVE"));
    KomunikatEndMaxMove = RegisterWindowMessage(QStringLiteral("QVM_ENDMAXMOVE"));
    UtworzAplikacje();
}

void ZakonczFormatki()
{
    // The application is released before the state list, so forms closing during the release can
    // still save their state.
    ZwolnijAplikacje();
    FreeAndNil(StanyOkien);
}
