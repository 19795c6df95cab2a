#pragma once
// The form bases. TQVFormBazowe answers the hint-window handshake; TQVForm adds
// service access, the keyboard conventions (Shift+Enter, Esc, Tab), the close guard, the
// header-bar hook-up, the window-state memory, the limited maximise and the diagnostic
// log of forms that vanish while actions update.
//
// Forms are top-level QWidgets (not QDialogs, whose own Enter and Esc handling would
// fight the conventions) with their own ShowModal and ModalResult. Make them with
// Utworz<T>(...): it runs AfterConstruction once the whole object exists (a form made
// with plain new runs it when first shown).
#include "objectmodel/kernel/service_access.h"
#include "platform/gui/keys.h"
#include "platform/rtl/datetime.h"
#include "ui/placement.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QEventLoop;
class QKeyEvent;
class QTimer;
class TObiektBazowy;
class TParameters;
class TStringList;

// A modal form and the application's main form leave the handshake unanswered.
bool FormatkaModalnaLubGlowna(const QWidget* form);

// A class's name as the toolkit knows it: without a C++ namespace.
QString NazwaKlasy(const QMetaObject* p_Klasa);

enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TPosition : uint8_t {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly,
    poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter
};
enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderIcons = uint8_t;
constexpr TBorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8;
using TQVFormOptions = uint8_t;
constexpr TQVFormOptions qvfAutoConfig = 1;

using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;
using TFormNotifyEvent = std::function<void(QObject* Sender)>;
using TFormKeyEvent = std::function<void(QObject* Sender, uint16_t& Key, TShiftState Shift)>;

// The time server a host may offer; nothing in this program does.
class ISerwerCzasu : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{5A3E0B7C-6F1D-4C2B-9E47-2D8A61C0F3B5}")
    virtual TDateTime DajBiezacyCzas() = 0;
    virtual TDateTime DajBiezacaDate() = 0;
};

// A control that keeps its own state in the window-state memory (none in this program).
class IStanKontrolki {
public:
    virtual ~IStanKontrolki() = default;
    virtual void PoOdczycie(TParameters& p_Parametry, const QString& p_Prefiks) = 0;
    virtual void PrzedZapisem(TParameters& p_Parametry, const QString& p_Prefiks) = 0;
};

// Process-wide state, set up by InicjujFormatki.
extern bool TrybDiagnostyczny;    // the word switch "(diag)"
extern bool ZawszeNaWierzchu;     // nothing in this program sets it
extern bool DomyslnieLimitedMax;  // the newer window-management branch, and windows can be placed
// Key "=" the parameters joined with "|"; one line per form name, for the run only.
extern TStringList* StanyOkien;
extern uint32_t KomunikatStartMaxMove, KomunikatMaxMove, KomunikatEndMaxMove;

class TQVFormBazowe : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
public:
    explicit TQVFormBazowe(QWidget* p_Owner = nullptr);
    ~TQVFormBazowe() override;

    // Loaded, the OnCreate step and the window-procedure hook, once.
    void AfterConstruction();
    // Shows the form application-modal and runs a local event loop until ModalResult
    // is set and the form may close; answers ModalResult.
    int32_t ShowModal();
    int32_t ModalResult() const { return FModalResult; }
    void SetModalResult(int32_t p_Wartosc);
    bool Modalna() const { return FPetlaModalna != nullptr; }

    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool p_Wartosc) { FKeyPreview = p_Wartosc; }
    // The key reaches the form before the focused control; true when it was eaten.
    bool PodgladKlawisza(QKeyEvent* p_Event);

    void setVisible(bool visible) override;

    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TFormNotifyEvent OnCreate;
    TFormNotifyEvent OnShow;
    TFormKeyEvent OnKeyDown;

protected:
    virtual void Loaded() {}
    virtual void DoCreate();
    virtual void PodmienWndProc();
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    // Tab, Esc and the like after the form's KeyDown; true when handled.
    virtual bool DialogKey(uint16_t Key, TShiftState Shift);
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction& Action);
    // Before the window appears (placement), then OnShow once it is shown.
    virtual void PrzedPokazaniem() {}
    virtual void DoShow();
    virtual void VisibleChanging() {}

    bool event(QEvent* p_Event) override;
    void closeEvent(QCloseEvent* p_Event) override;

private:
    void ZamknijModalne();

    int32_t FModalResult = 0;
    QEventLoop* FPetlaModalna = nullptr;
    bool FPoUtworzeniu = false;
    bool FHakBazowy = false;
    bool FKeyPreview = false;
};

class TQVForm : public TQVFormBazowe, public TObject, public IQVDostep {
    Q_OBJECT
    TAVRIX_CLASS(TQVForm, TObject)
public:
    explicit TQVForm(QWidget* p_Owner = nullptr);
    TQVForm(QWidget* p_Owner, IQVDostep* p_UchwytDostep);
    // The service access of the form that owns the object's overlay, when it has one.
    TQVForm(QWidget* p_Owner, TObiektBazowy* p_ObiektBazowy);
    ~TQVForm() override;

    // The form's creation steps, whichever way the form was made.
    void AfterConstruction() override { TQVFormBazowe::AfterConstruction(); }

    // --- service access ---
    int32_t QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    bool DajInterfejs(void** p_Obj, const TGUID& p_IID, const QString& p_Ident) override;
    bool DajInterfejsGdyBrak(void** p_Obj, const TGUID& p_IID, const QString& p_Ident) override;
    void DajInterfejsLubBlad(void** p_Obj, const TGUID& p_IID, const QString& p_MaskaBledu,
                             const QString& p_Ident) override;
    bool JestInterfejs(const TGUID& p_IID, const QString& p_Ident) override;
    TObiekt* DajKonfigProg() override;
    TObiekt* DajKonfigUzyt() override;
    TDateTime DajBiezacyCzas(bool p_BladGdyBrakSerwera);
    TDateTime DajBiezacaDate(bool p_BladGdyBrakSerwera);
    TNakladkaObiekt* DajNakladkeObiekt();
    // An object of the class whose parent is the overlay, so it reaches the services.
    TObiektBazowy* QVCreateObject(const TObiektBazowy::MetaClass* p_KlasaObiektu);
    IQVDostep* UchwytDostep() const { return FUchwytDostep.get(); }

    // --- class test, in process: 2 the window's class or an ancestor bears the name,
    // 1 it does not, 0 it is no toolkit form ---
    static int32_t OdpowiedzInheritsFrom(const QWidget* p_Okno, const QString& p_Name);
    static bool InheritsFrom(const QWidget* p_Okno, const QString& p_Name);
    static bool IsQVForm(const QWidget* p_Okno) { return InheritsFrom(p_Okno, QStringLiteral("TQVForm")); }

    // --- properties ---
    TQVFormOptions QVFormOptions() const { return FQVFormOptions; }
    void SetQVFormOptions(TQVFormOptions p_Opcje) { FQVFormOptions = p_Opcje; }
    TWindowState DefWindowState() const { return FDefWindowState; }
    void SetDefWindowState(TWindowState p_Stan) { FDefWindowState = p_Stan; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition p_Position) { FPosition = p_Position; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle p_Styl) { FBorderStyle = p_Styl; }
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons p_Ikony);
    bool ShowOnTaskbar() const { return FShowOnTaskbar; }
    void SetShowOnTaskbar(bool p_Wartosc) { FShowOnTaskbar = p_Wartosc; }
    bool TrwaZamykanie() const { return FTrwaZamykanie; }
    QWidget* Naglowek() const { return FNaglowek; }
    TFormNotifyEvent OnEveryActivate;

    // --- placement ---
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState p_Stan);
    bool LimitedMax() const { return FLimitedMax; }
    QWidget* OknoRobocze() const { return FOknoRobocze; }
    bool CzyLimitedMaxAktywny() const;
    bool MaxMove() const { return FMaxMove; }
    TProstokat NormalPosition() const { return FNormalPosition; }
    // A drag step of a limited-maximised form: dx, dy since the last step.
    void PrzeciagnijMaxMove(int32_t dx, int32_t dy);
    void ZakonczPrzeciaganie();

    // The idle step: actions update; in diagnostic mode vanished forms are logged.
    void UpdateActions();

protected:
    virtual void PrzywrocLimitedMax(TWindowState p_StanPrzed);
    virtual QString DajKluczStanuOkna();
    virtual void WysrodkujWOknieRoboczym(int32_t& p_Left, int32_t& p_Top, int32_t p_Width, int32_t p_Height);
    virtual void DajBiezaceGranice(TProstokat& p_Granice);
    virtual void OdtworzStanOkna();
    virtual void ZapiszStanOkna();
    virtual void PoOdczycieStanu(TParameters& p_Parametry);
    virtual void PrzedZapisemStanu(TParameters& p_Parametry);
    virtual void RozpakujDaneEdycji() {}
    // The actions' own update (nothing here); UpdateActions wraps it.
    virtual void DoUpdateActions() {}

    void Loaded() override;
    void DoCreate() override;
    void PodmienWndProc() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    bool DialogKey(uint16_t Key, TShiftState Shift) override;
    bool CloseQuery() override;
    void DoClose(TCloseAction& Action) override;
    void PrzedPokazaniem() override;
    void DoShow() override;
    void VisibleChanging() override;

    bool event(QEvent* p_Event) override;
    void changeEvent(QEvent* p_Event) override;
    void moveEvent(QMoveEvent* p_Event) override;
    void resizeEvent(QResizeEvent* p_Event) override;

private:
    void PodpowiedzPrzycisku(const QString& p_Nazwa, const QString& p_Tekst);
    void RozpocznijMaxMove();
    void PrzesunMaxMove(int32_t dx, int32_t dy, bool p_RuszSam);
    void ZakonczMaxMove();
    bool WypelniaObszarRoboczy() const;
    void UstawGraniceWlasne(const TGranice& p_Granice);
    void ZapamietajNormalne();

    IntfPtr<IQVDostep> FUchwytDostep;
    TNakladkaObiekt* FNakladkaObiekt = nullptr;
    QPointer<QWidget> FNaglowek;
    QPointer<QWidget> FOknoRobocze;
    TProstokat FNormalPosition;
    QPoint FLastPosition;
    QPoint FOczekiwanaPozycja{INT32_MIN, INT32_MIN};
    QElapsedTimer FOdUstawienia;   // since the form last placed itself
    QTimer* FKoniecPrzeciagania = nullptr;
    TQVFormOptions FQVFormOptions = qvfAutoConfig;
    TWindowState FDefWindowState = wsNormal;
    TWindowState FWindowState = wsNormal;
    TPosition FPosition = poDefaultPosOnly;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    bool FLimitedMax = false;
    bool FMaxMove = false;
    bool FPrzekazujeRuch = false;   // a move this form relays must not come back to it
    bool FWlasnaZmianaStanu = false;
    bool FTrwaZamykanie = false;
    bool FShowOnTaskbar = false;
};

// new T(args...), then AfterConstruction.
template <class T, class... Args>
T* Utworz(Args&&... args)
{
    T* form = new T(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}

// The unit's start-up and shut-down (the window-state memory, messages, the switch).
void InicjujFormatki();
void ZakonczFormatki();
