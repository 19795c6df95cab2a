// The form bases: the hint-window handshake, the keyboard conventions, the close guard,
// modal showing, the in-process class test, service access and the diagnostic log.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/record.h"
#include "objectmodel/monitor/platform_monitor.h"
#include "platform/os/process_info.h"
#include "platform/os/window_messages.h"
#include "ui/application.h"
#include "ui/forms.h"
#include "ui/gui_functions.h"
#include "ui/message_boxes.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace atrapa {

// A stand-in for the header bar: reached by class name and invokable methods only.
class TQVNaglowek : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Each counter rises once per call, so the tests can check that the form hooked the header
    // exactly once.
    Q_INVOKABLE void PrzypnijWndProc() { ++Przypiete; }
    Q_INVOKABLE void OdepnijWndProc() { ++Odpiete; }
    int Przypiete = 0;
    int Odpiete = 0;
};

// Subclasses TQVForm with nothing added, so that a class of this name exists for the class test.
class TOknoPodglPodp : public TQVForm {
    Q_OBJECT
public:
    using TQVForm::TQVForm;
};

// Frees another form while its actions update.
class TFormaZamykajaca : public TQVForm {
    Q_OBJECT
public:
    using TQVForm::TQVForm;
    // The QPointer turns null when the form it points to is deleted, so a second UpdateActions
    // deletes nullptr and nothing vanishes.
    QPointer<QWidget> DoUsuniecia;

protected:
    // Deleting a form while actions update is exactly what the diagnostic log must record.
    void DoUpdateActions() override { delete DoUsuniecia; }
};

} // namespace atrapa

using atrapa::TFormaZamykajaca;
using atrapa::TOknoPodglPodp;
using atrapa::TQVNaglowek;

namespace {

// Sends the hint-window query message and returns the reply, which the tests compare with
// WartoscOknaPodpowiedzi or 0.
intptr_t Uchwyt(QWidget* w) { return SendMessage(w, KomunikatCzyOknoPodpowiedzi); }

void Aktywuj(QWidget* w)
{
    w->show();
    w->activateWindow();
    // ASSERT_TRUE in a void helper returns only from this helper; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Boxes answer silently while a case runs.
struct Cicho {
    // TrybCichy is cleared in the destructor, so it is reset even when the test body leaves
    // through an exception.
    Cicho() { TrybCichy = true; }
    ~Cicho() { TrybCichy = false; }
};

TEST(FormHandshake, SecondaryFormsAnswerModalAndMainFormsDoNot)
{
    std::unique_ptr<TQVFormBazowe> bazowa(Utworz<TQVFormBazowe>());
    std::unique_ptr<TQVForm> form(Utworz<TQVForm>());
    bazowa->show();
    form->show();
    // Ordinary forms, base or not, answer with WartoscOknaPodpowiedzi.
    EXPECT_EQ(Uchwyt(bazowa.get()), WartoscOknaPodpowiedzi);
    EXPECT_EQ(Uchwyt(form.get()), WartoscOknaPodpowiedzi);

    // Once a form is the application's main form it answers 0. The main form is reset afterwards
    // so that later tests do not inherit it.
    Application()->SetMainForm(form.get());
    EXPECT_EQ(Uchwyt(form.get()), 0);
    Application()->SetMainForm(nullptr);

    std::unique_ptr<TQVForm> modalna(Utworz<TQVForm>());
    intptr_t wModalnej = -1;
    // The single shot runs inside ShowModal's loop, so the reply is taken while the form is modal.
    // SetModalResult(1) then ends the loop.
    QTimer::singleShot(0, modalna.get(), [&] {
        wModalnej = Uchwyt(modalna.get());
        modalna->SetModalResult(1);
    });
    modalna->ShowModal();
    EXPECT_EQ(wModalnej, 0);
}

TEST(FormHandshake, AFormWithAHeaderLetsTheHeaderHookIt)
{
    auto* form = new TQVForm;
    auto* naglowek = new TQVNaglowek(form);
    // AfterConstruction finds the header among the form's children and calls PrzypnijWndProc on it
    // once.
    form->AfterConstruction();
    EXPECT_EQ(naglowek->Przypiete, 1);
    EXPECT_EQ(form->Naglowek(), naglowek);
    form->show();
    EXPECT_EQ(Uchwyt(form), 0);   // the header answers, not the form
    delete form;                  // unhooks first; the header goes with the form
}

TEST(FormHandshake, CreationStepsRunOnceAlsoWithoutTheCreationFunction)
{
    int utworzenia = 0;
    // The form is built directly rather than through Utworz. Showing it still runs the creation
    // steps, and OnCreate fires once across show, hide and show.
    TQVForm form;
    form.OnCreate = [&](QObject*) { ++utworzenia; };
    form.show();
    form.hide();
    form.show();
    EXPECT_EQ(utworzenia, 1);
    EXPECT_TRUE(form.KeyPreview());
    EXPECT_EQ(Uchwyt(&form), WartoscOknaPodpowiedzi);
}

TEST(FormCreation, TimedByThePlatformMonitorOnlyWhenItIsOn)
{
    // The tick source is frozen at 5000. OnCreate adds 40 to it, so the creation time the monitor
    // measures is exactly 40 ms.
    uint32_t tick = 5000;
    SetTickCountSource([&] { return tick; });
    TQVMonitorPlatformy* monitor = TQVMonitorPlatformy::Monitor();
    ASSERT_NE(monitor, nullptr);
    // The count before the test is also the index the new record will get.
    const int32_t przed = monitor->MonitorOkienIRamek()->IleObiektow();

    TQVForm cicha;
    cicha.AfterConstruction();
    // AfterConstruction with the monitor switch off must add no record.
    EXPECT_EQ(monitor->MonitorOkienIRamek()->IleObiektow(), przed) << "switch off: nothing recorded";

    UstawMonitorWlaczony(true);
    TQVForm form;
    form.setObjectName(QStringLiteral("OknoTestowe"));
    form.OnCreate = [&](QObject*) { tick += 40; };
    form.AfterConstruction();
    // The switch and the tick source are reset before any assertion, so a failing check cannot
    // leave them altered.
    UstawMonitorWlaczony(false);
    SetTickCountSource({});

    ASSERT_EQ(monitor->MonitorOkienIRamek()->IleObiektow(), przed + 1);
    TQVMonitorPlatformyObiektBazowy* zapis = monitor->MonitorOkienIRamek()->GetElementy(przed);
    EXPECT_EQ(zapis->IleMS(), 40u);
    EXPECT_EQ(zapis->Opis(), QStringLiteral("OknoTestowe"));
    EXPECT_TRUE(zapis->Zakonczony());
    // The record is removed again so that the monitor's count returns to where it was before the
    // test.
    monitor->MonitorOkienIRamek()->UsunObiekt(przed);
}

TEST(FormHandshake, EveryActivationIsReported)
{
    std::unique_ptr<TQVForm> a(Utworz<TQVForm>()), b(Utworz<TQVForm>());
    int aktywacje = 0;
    // Adds 1 only for activations of a. The sequence a, b, a gives 2, showing that a's second
    // activation is reported too.
    a->OnEveryActivate = [&](QObject* kto) { aktywacje += kto == a.get(); };
    Aktywuj(a.get());
    Aktywuj(b.get());
    Aktywuj(a.get());
    EXPECT_EQ(aktywacje, 2);
}

// --- keys ------------------------------------------------------------------------------------

struct TFormaPrzyciskow {
    // The form owns the edit and every button made by Przycisk. klikniete lists button names in
    // click order.
    std::unique_ptr<TQVForm> form{new TQVForm};
    QLineEdit* edit = new QLineEdit(form.get());
    QStringList klikniete;
    int onKeyDown = 0;

    QPushButton* Przycisk(const char* nazwa, bool enabled = true, bool visible = true)
    {
        // The text and the object name are the same, and clicks are recorded by object name.
        auto* b = new QPushButton(QString::fromLatin1(nazwa), form.get());
        b->setObjectName(QString::fromLatin1(nazwa));
        b->setEnabled(enabled);
        b->setVisible(visible);
        QObject::connect(b, &QPushButton::clicked, [this, b] { klikniete << b->objectName(); });
        return b;
    }
    void Pokaz()
    {
        // Runs the form's creation steps before the key hook is set and the form is shown.
        form->AfterConstruction();
        // The modifier keys' own presses reach OnKeyDown too; only Enter and Esc count here.
        form->OnKeyDown = [this](QObject*, uint16_t& key, TShiftState) {
            onKeyDown += key == VK_RETURN || key == VK_ESCAPE;
        };
        Aktywuj(form.get());
        // Keys are sent to the edit, and the form's own key handling acts on them.
        edit->setFocus();
    }
};

TEST(FormKeys, ShiftEnterClicksTheFormsButton)
{
    struct Przypadek {
        const char* opis;
        std::function<void(TFormaPrzyciskow&)> przygotuj;
        Qt::KeyboardModifiers modyfikatory;
        QStringList klikniete;
        int onKeyDown;
        int modalResult;
    };
    // In order: butOk is clicked; a disabled butOk swallows the key with no click and no
    // OnKeyDown; butWybierz is clicked when visible, and a hidden one yields to butZamknij. With
    // no button, with Shift+Ctrl, or with plain Enter, the key reaches OnKeyDown. A butOk that is
    // a label sets ModalResult to 1.
    const Przypadek przypadki[] = {
        {"butOk", [](auto& f) { f.Przycisk("butOk"); f.Przycisk("butZamknij"); }, Qt::ShiftModifier, {"butOk"}, 0, 0},
        {"disabled butOk eats the key", [](auto& f) { f.Przycisk("butOk", false); f.Przycisk("butZamknij"); },
         Qt::ShiftModifier, {}, 0, 0},
        {"visible butWybierz", [](auto& f) { f.Przycisk("butWybierz"); f.Przycisk("butZamknij"); },
         Qt::ShiftModifier, {"butWybierz"}, 0, 0},
        {"hidden butWybierz gives way", [](auto& f) { f.Przycisk("butWybierz", true, false); f.Przycisk("butZamknij"); },
         Qt::ShiftModifier, {"butZamknij"}, 0, 0},
        {"no button: OnKeyDown", [](auto&) {}, Qt::ShiftModifier, {}, 1, 0},
        {"Shift+Ctrl+Enter is not handled", [](auto& f) { f.Przycisk("butOk"); },
         Qt::ShiftModifier | Qt::ControlModifier, {}, 1, 0},
        {"plain Enter is not handled", [](auto& f) { f.Przycisk("butOk"); }, Qt::NoModifier, {}, 1, 0},
        {"butOk that is no button sets ModalResult",
         [](auto& f) { (new QLabel(f.form.get()))->setObjectName(QStringLiteral("butOk")); }, Qt::ShiftModifier, {}, 0, 1},
    };
    // Each case gets its own form, so clicks and counts from one case never mix with another.
    for (const Przypadek& p : przypadki) {
        TFormaPrzyciskow f;
        p.przygotuj(f);
        f.Pokaz();
        QTest::keyClick(f.edit, Qt::Key_Return, p.modyfikatory);
        EXPECT_EQ(f.klikniete, p.klikniete) << p.opis;
        EXPECT_EQ(f.onKeyDown, p.onKeyDown) << p.opis;
        EXPECT_EQ(f.form->ModalResult(), p.modalResult) << p.opis;
        // The keypad's Enter is the same key.
        if (p.onKeyDown == 0 && !p.klikniete.isEmpty()) {
            f.klikniete.clear();
            f.edit->setFocus();   // the click took the focus to the button
            QTest::keyClick(f.edit, Qt::Key_Enter, p.modyfikatory | Qt::KeypadModifier);
            EXPECT_EQ(f.klikniete, p.klikniete) << p.opis << " (keypad)";
        }
    }
}

TEST(FormKeys, ButtonsGetTheirKeyHintsUnlessTheyHaveOne)
{
    TFormaPrzyciskow z;
    z.Przycisk("butOk");
    z.Przycisk("butZamknij");
    z.Przycisk("butAnuluj")->setToolTip(QStringLiteral("Zamyka bez zapisu"));
    z.form->AfterConstruction();
    // Only one button gets the Shift+Enter hint: butOk when it exists, otherwise butZamknij. A
    // tooltip already set on butAnuluj is kept.
    EXPECT_EQ(z.form->findChild<QPushButton*>(QStringLiteral("butOk"))->toolTip(), QStringLiteral("Shift+Enter"));
    EXPECT_EQ(z.form->findChild<QPushButton*>(QStringLiteral("butZamknij"))->toolTip(), QString());
    EXPECT_EQ(z.form->findChild<QPushButton*>(QStringLiteral("butAnuluj"))->toolTip(), QStringLiteral("Zamyka bez zapisu"));

    TFormaPrzyciskow bezOk;
    bezOk.Przycisk("butZamknij");
    bezOk.Przycisk("butAnuluj");
    bezOk.form->AfterConstruction();
    EXPECT_EQ(bezOk.form->findChild<QPushButton*>(QStringLiteral("butZamknij"))->toolTip(), QStringLiteral("Shift+Enter"));
    // Without a tooltip of its own, butAnuluj is given the Esc hint.
    EXPECT_EQ(bezOk.form->findChild<QPushButton*>(QStringLiteral("butAnuluj"))->toolTip(), QStringLiteral("Esc"));
}

TEST(FormKeys, EscClicksTheCancelButtonOnly)
{
    TFormaPrzyciskow f;
    f.Przycisk("butAnuluj");
    f.Pokaz();
    // Without the Cancel property, Esc clicks nothing and passes to OnKeyDown.
    QTest::keyClick(f.edit, Qt::Key_Escape);
    EXPECT_TRUE(f.klikniete.isEmpty());
    EXPECT_EQ(f.onKeyDown, 1);

    // Setting the dynamic property "Cancel" makes this button the one Esc clicks. Shift+Esc still
    // clicks nothing, so the count stays at 1.
    f.form->findChild<QPushButton*>(QStringLiteral("butAnuluj"))->setProperty("Cancel", true);
    QTest::keyClick(f.edit, Qt::Key_Escape);
    EXPECT_EQ(f.klikniete, QStringList{QStringLiteral("butAnuluj")});
    QTest::keyClick(f.edit, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(f.klikniete.size(), 1);
}

TEST(FormKeys, TabWalksTheFocusChainBothWaysAndStaysInTextAreas)
{
    TFormaPrzyciskow f;
    auto* drugi = new QLineEdit(f.form.get());
    auto* tekst = new QPlainTextEdit(f.form.get());
    auto* ostatni = new QLineEdit(f.form.get());
    f.Pokaz();
    // Tab and Backtab move along the focus chain in creation order: edit, drugi, tekst, ostatni.
    QTest::keyClick(f.edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), drugi);
    QTest::keyClick(drugi, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.edit);
    tekst->setFocus();
    // A plain-text area keeps Tab as a typed character until setTabChangesFocus is switched on.
    QTest::keyClick(tekst, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tekst);
    EXPECT_EQ(tekst->toPlainText(), QStringLiteral("\t"));
    tekst->setTabChangesFocus(true);
    QTest::keyClick(tekst, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ostatni);
    QTest::keyClick(ostatni, Qt::Key_Tab, Qt::ControlModifier);   // Ctrl+Tab is not a dialog key
    EXPECT_EQ(QApplication::focusWidget(), ostatni);
}

TEST(FormKeys, ModalResultIsAProperty)
{
    TQVForm form;
    // ModalResult is declared as a Qt property, so it can be found through the meta-object.
    EXPECT_GE(form.metaObject()->indexOfProperty("ModalResult"), 0);
    uint16_t key = VK_RETURN;
    // Shift+Enter on a form with no buttons sets ModalResult to 1.
    KliknijPrzyciskEnter(&form, key, ssShift, nullptr);
    EXPECT_EQ(form.ModalResult(), 1);
}

// --- closing -----------------------------------------------------------------------------------

TEST(FormClosing, ASecondCloseWhileOnCloseRunsIsIgnored)
{
    TQVForm form;
    form.setObjectName(QStringLiteral("fZamykana"));
    int wywolania = 0;
    bool drugie = true;
    form.OnClose = [&](QObject*, TCloseAction&) {
        ++wywolania;
        // TrwaZamykanie is true while OnClose runs.
        EXPECT_TRUE(form.TrwaZamykanie());
        QCloseEvent zadanie;
        // The nested close event is delivered synchronously and is rejected, so OnClose runs only
        // once.
        QApplication::sendEvent(&form, &zadanie);
        drugie = zadanie.isAccepted();
    };
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(wywolania, 1);
    EXPECT_FALSE(drugie);
    EXPECT_FALSE(form.isVisible());
    // Hiding the form lowers the guard, which lets a later close run OnClose again.
    EXPECT_FALSE(form.TrwaZamykanie());   // hidden: the guard is down again
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(wywolania, 2);
}

TEST(FormClosing, ActionNoneKeepsTheFormOpenAndClosableLater)
{
    TQVForm form;
    TCloseAction odpowiedz = caNone;
    form.OnClose = [&](QObject*, TCloseAction& a) { a = odpowiedz; };
    form.show();
    // caNone refuses the close: the form stays visible and the guard is down. caHide then lets a
    // later close hide the form.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.TrwaZamykanie());
    odpowiedz = caHide;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

TEST(FormClosing, AnOnCloseThatRaisesDoesNotLockTheFormForever)
{
    Cicho cicho;
    TQVForm form;
    bool rzuc = true;
    form.OnClose = [&](QObject*, TCloseAction&) {
        if (rzuc)
            throw Exception(QStringLiteral("nie teraz"));
    };
    form.show();
    // With Cicho active, the error box answers silently. The exception makes close return false,
    // and the guard is cleared so the next attempt can succeed.
    EXPECT_FALSE(form.close());   // the error is shown, the form stays
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.TrwaZamykanie());
    rzuc = false;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

TEST(FormModal, ShowModalAnswersTheResultAndCloseCancels)
{
    TQVForm form;
    auto* ok = new QPushButton(&form);
    QObject::connect(ok, &QPushButton::clicked, &form, [&] { form.SetModalResult(1); });
    // Using the button as context, the click runs inside ShowModal's loop, while a modal window
    // exists.
    QTimer::singleShot(0, ok, [ok] {
        EXPECT_TRUE(QApplication::modalWindow() != nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(form.ShowModal(), 1);
    EXPECT_FALSE(form.isVisible());
    // After ShowModal returns, the form is hidden and no longer modal.
    EXPECT_FALSE(form.Modalna());

    QTimer::singleShot(0, &form, [&] { form.close(); });
    // Closing the window during ShowModal ends it with result 2.
    EXPECT_EQ(form.ShowModal(), 2);

    // A close query that says no keeps the loop going.
    int pytania = 0;
    // mozna is false on the first query and true from the second, so the first SetModalResult(1)
    // leaves the loop running. The later result, 6, is the one returned.
    form.OnCloseQuery = [&](QObject*, bool& mozna) { mozna = ++pytania > 1; };
    QTimer::singleShot(0, &form, [&] {
        form.SetModalResult(1);
        QTimer::singleShot(20, &form, [&] {
            EXPECT_TRUE(form.isVisible());
            form.SetModalResult(6);
        });
    });
    EXPECT_EQ(form.ShowModal(), 6);
    EXPECT_EQ(pytania, 2);
}

// --- class test ----------------------------------------------------------------------------------

TEST(FormClassTest, AskedInProcess)
{
    TQVForm form;
    TOknoPodglPodp podglad;
    TQVFormBazowe bazowa;
    QWidget obce;
    struct Przypadek {
        QWidget* okno;
        const char* nazwa;
        int32_t odpowiedz;
    };
    // 2 means the form's class inherits the name, compared without regard to case and including
    // QWidget. A plain TQVForm asked about TOknoPodglPodp answers 1. A TQVFormBazowe, a plain
    // QWidget and nullptr all answer 0.
    const Przypadek przypadki[] = {
        {&form, "TQVForm", 2},          {&form, "tqvform", 2},        {&form, "QWidget", 2},
        {&form, "TOknoPodglPodp", 1},   {&podglad, "TOknoPodglPodp", 2}, {&podglad, "TQVForm", 2},
        {&bazowa, "TQVFormBazowe", 0},  {&obce, "QWidget", 0},        {nullptr, "TQVForm", 0},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(TQVForm::OdpowiedzInheritsFrom(p.okno, QString::fromLatin1(p.nazwa)), p.odpowiedz)
            << p.nazwa;
    // IsQVForm is true only for the TQVForm, not for the base form or a plain widget.
    EXPECT_TRUE(TQVForm::IsQVForm(&form));
    EXPECT_FALSE(TQVForm::IsQVForm(&bazowa));   // a hint window
    EXPECT_FALSE(TQVForm::IsQVForm(&obce));
}

// --- service access --------------------------------------------------------------------------

class IZegar : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{0D6B0A7E-3C55-4B7A-9A51-7F0E2C1A9B11}")
};

// A service with no reference counting that answers four interfaces through QueryInterfaceOf. Its
// fixed time of 1000.5 and date of 1000.0 let the tests tell server answers from the local clock.
class TSerwis : public TNoRefCountObject, public IQVDostep, public ISerwerCzasu, public IZegar {
public:
    int32_t QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaceOf<TSerwis, IQVDostep, IQVDostepBazowy, ISerwerCzasu, IZegar>(this, iid, obj);
    }
    // -1 from both methods means the object's lifetime is not governed by references; it lives on
    // the test's stack.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    bool DajInterfejs(void** p_Obj, const TGUID& p_IID, const QString&) override
    {
        return QueryInterface(p_IID, p_Obj) == S_OK;
    }
    bool DajInterfejsGdyBrak(void** p_Obj, const TGUID& p_IID, const QString& i) override
    {
        // An output pointer that is already filled counts as success without a query.
        return *p_Obj || DajInterfejs(p_Obj, p_IID, i);
    }
    void DajInterfejsLubBlad(void** p_Obj, const TGUID& p_IID, const QString&, const QString& i) override
    {
        DajInterfejs(p_Obj, p_IID, i);
    }
    bool JestInterfejs(const TGUID& p_IID, const QString& i) override
    {
        void* o = nullptr;
        return DajInterfejs(&o, p_IID, i);
    }
    TObiekt* DajKonfigProg() override { return nullptr; }
    TObiekt* DajKonfigUzyt() override { return nullptr; }
    TDateTime DajBiezacyCzas() override { return TDateTime(1000.5); }
    TDateTime DajBiezacaDate() override { return TDateTime(1000.0); }
};

TEST(FormServices, ReachedThroughTheAccessHandleAndTheOwnerChain)
{
    TSerwis serwis;
    // The owner form gets the service. The child, created with no service of its own, reaches it
    // through its owner.
    TQVForm wlasciciel(nullptr, &serwis);
    auto* dziecko = new TQVForm(&wlasciciel);
    void* obj = nullptr;
    EXPECT_TRUE(dziecko->DajInterfejs(&obj, IZegar::IID(), QString()));
    // The pointer handed out is the service seen as IZegar, so it is the same object that was
    // given to the owner.
    EXPECT_EQ(obj, static_cast<IZegar*>(&serwis));
    EXPECT_TRUE(dziecko->JestInterfejs(IZegar::IID(), QString()));
    // Passing true asks the server, which returns TSerwis's fixed values.
    EXPECT_EQ(dziecko->DajBiezacyCzas(true), TDateTime(1000.5));
    EXPECT_EQ(dziecko->DajBiezacaDate(true), TDateTime(1000.0));

    // An object the form creates reaches the same services through its overlay.
    TObjectPtr<TObiektBazowy> obiekt(dziecko->QVCreateObject(TObiekt::Class()));
    TQVForm przezObiekt(nullptr, obiekt.get());
    // A form built over an object the child created takes the child form as its access handle.
    EXPECT_EQ(przezObiekt.UchwytDostep(), static_cast<IQVDostep*>(dziecko));
    EXPECT_TRUE(przezObiekt.JestInterfejs(IZegar::IID(), QString()));
}

TEST(FormServices, WithoutAServerTheLocalClockOrTheError)
{
    TQVForm form;
    // Read before the call, so the local time the form returns can be no earlier.
    const TDateTime przed = Now();
    EXPECT_GE(form.DajBiezacyCzas(false), przed);
    EXPECT_EQ(form.DajBiezacaDate(false), Date());
    // Asking for the server's time with no server raises QVException. So does DajInterfejsLubBlad,
    // and JestInterfejs simply answers false.
    EXPECT_THROW(form.DajBiezacyCzas(true), QVException);
    void* obj = nullptr;
    EXPECT_THROW(form.DajInterfejsLubBlad(&obj, IZegar::IID(), QStringLiteral("brak zegara %s"), QString()),
                 QVException);
    EXPECT_FALSE(form.JestInterfejs(IZegar::IID(), QString()));
}

// --- diagnostic log ------------------------------------------------------------------------------

TEST(FormDiagnostics, FormsThatVanishWhileActionsUpdateAreLogged)
{
    QTemporaryDir folder;
    const QString staryPlik = PlikUpdateActions;
    // The log is redirected into a temporary folder and diagnostics are switched on only for this
    // test.
    PlikUpdateActions = folder.filePath(QStringLiteral("UpdateActions.txt"));
    TrybDiagnostyczny = true;

    TFormaZamykajaca form;
    form.setObjectName(QStringLiteral("fGlowna"));
    auto* znika = new TQVForm;
    znika->setObjectName(QStringLiteral("fZnika"));
    form.DoUsuniecia = znika;
    // The first update deletes fZnika while actions update, which must be logged. The second finds
    // the pointer already null.
    form.UpdateActions();
    form.UpdateActions();   // nothing vanished this time
    // The nesting depth is back to 0 after both updates.
    EXPECT_EQ(GlebokoscUpdateActions, 0);

    // The switch and the path are restored before any assertion, so a failing check cannot leave
    // diagnostics on.
    TrybDiagnostyczny = false;
    PlikUpdateActions = staryPlik;
    QFile log(folder.filePath(QStringLiteral("UpdateActions.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString tekst = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(tekst.contains(QStringLiteral("fGlowna:TFormaZamykajaca - brak fZnika:TQVForm"))) << tekst.toStdString();
    // Exactly one vanished form was logged, as owner name:class - brak name:class.
    EXPECT_EQ(tekst.count(QStringLiteral(" - brak ")), 1);
}

} // namespace

#include "forms_test.moc"
