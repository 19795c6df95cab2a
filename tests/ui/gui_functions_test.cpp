// The toolkit's helper functions: control access, key state, input box, control
// lookup, component paths, popup-menu buttons, sound seam, diagnostic log, cursors,
// transparency and the start-up state.
#include "foundation/error_log.h"
#include "platform/os/capabilities.h"
#include "platform/os/window_messages.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/test_paths.h"
#include "ui/cursors.h"
#include "ui/gui_functions.h"
#include "ui/qv_bit_btn.h"
#include "ui/transparency.h"
#include "ui/unicode_ctrls.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ControlAccess, EditsAndOtherControls)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("abcdef"));
    QPushButton button(QStringLiteral("Przycisk"));
    TQVLabel label(QStringLiteral("Etykieta"));

    EXPECT_EQ(TekstKontrolki(&edit), QStringLiteral("abcdef"));
    EXPECT_EQ(TekstKontrolki(&button), QStringLiteral("Przycisk"));
    EXPECT_EQ(TekstKontrolki(&label), QStringLiteral("Etykieta"));
    UstawTekstKontrolki(&button, QStringLiteral("Nowy"));
    EXPECT_EQ(button.text(), QStringLiteral("Nowy"));
    UstawTekstKontrolki(&edit, QStringLiteral("xyz"));
    EXPECT_EQ(edit.text(), QStringLiteral("xyz"));

    // QVSetSelStart with 2 only places the cursor. After setSelection(1, 2) the read gives 1, the
    // start of the selection, although setSelection leaves the cursor at 3.
    QVSetSelStart(&edit, 2);
    EXPECT_EQ(QVGetSelStart(&edit), 2);
    edit.setSelection(1, 2);
    EXPECT_EQ(QVGetSelStart(&edit), 1);
    UstawReadonlyKontrolki(&edit, true);
    EXPECT_TRUE(QVGetReadonly(&edit));
    EXPECT_EQ(CzcionkaKontrolki(&label), label.font());
}

// Each accessor that only handles edit-like controls rejects a check box by throwing Exception.
// The message is the function name, ": błędna klasa" and the class name, joined with no space
// before the class. The ClassName check pins the thrown object to the base Exception type.
TEST(ControlAccess, WrongClassNamesFunctionAndClass)
{
    QCheckBox box;
    struct Case {
        std::function<void()> Call;
        QString Message;
    };
    const Case cases[] = {
        {[&] { QVGetSelStart(&box); }, QStringLiteral("QVGetSelStart: błędna klasaQCheckBox")},
        {[&] { QVSetSelStart(&box, 1); }, QStringLiteral("QVSetSelStart: błędna klasaQCheckBox")},
        {[&] { QVGetReadonly(&box); }, QStringLiteral("QVGetReadonly: błędna klasaQCheckBox")},
        {[&] { UstawReadonlyKontrolki(&box, true); },
         QStringLiteral("UstawReadonlyKontrolki: błędna klasaQCheckBox")},
    };
    for (const Case& c : cases) {
        try {
            c.Call();
            // Reached only when the call returned normally. The loop still goes on, so one missing
            // throw doesn't hide the result of the other cases.
            ADD_FAILURE() << "no exception for " << c.Message.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
            EXPECT_STREQ(e.ClassName(), "Exception");
        }
    }
}

// Each modifier combination is held while A is pressed on the active window, and the three
// key-state helpers are read at that moment. The last column is true only when Shift and Ctrl are
// held together.
TEST(KeyState, EitherShiftOrCtrlCounts)
{
    auto form = uitest::ActiveWindow();
    struct Case {
        Qt::KeyboardModifiers Held;
        bool Shift, Ctrl, Both;
    };
    const Case cases[] = {
        {Qt::NoModifier, false, false, false},
        {Qt::ShiftModifier, true, false, false},
        {Qt::ControlModifier, false, true, false},
        {Qt::ShiftModifier | Qt::ControlModifier, true, true, true},
    };
    for (const Case& c : cases) {
        QTest::keyPress(form.get(), Qt::Key_A, c.Held);
        EXPECT_EQ(CzyWcisnietyLewyShift(), c.Shift);
        EXPECT_EQ(CzyWcisnietyLewyCtrl(), c.Ctrl);
        EXPECT_EQ(CzyWcisnieteShiftICtrl(), c.Both);
        // Released with the same modifiers, so the next case starts with nothing held.
        QTest::keyRelease(form.get(), Qt::Key_A, c.Held);
    }
    // A final plain click makes the last key event one without modifiers.
    QTest::keyClick(form.get(), Qt::Key_A);
}

// Answers the input box that opens next, from inside its own event loop.
void AnswerInputBox(bool accept, const QString& typed)
{
    // A zero-delay timer only fires once ZapytajOTekst has entered the dialog's own event loop, so
    // at that point the active modal widget is the input box.
    QTimer::singleShot(0, [accept, typed] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tytuł"));
        EXPECT_EQ(box->labelText(), QStringLiteral("Podaj:"));
        EXPECT_EQ(box->textValue(), QStringLiteral("start"));
        // The typed text is set before either answer, so the cancel case proves that a typed value
        // is thrown away.
        box->setTextValue(typed);
        accept ? box->accept() : box->reject();
    });
}

// The box opens with the caller's current text as its value. Cancel returns false and leaves the
// reference as it was, even with "ignored" typed. OK returns true and writes the typed text back.
TEST(InputBox, OkReplacesTheTextCancelKeepsIt)
{
    QString text = QStringLiteral("start");
    // The answer must be scheduled before the call, because ZapytajOTekst blocks in the dialog
    // until it is answered.
    AnswerInputBox(false, QStringLiteral("ignored"));
    EXPECT_FALSE(ZapytajOTekst(QStringLiteral("Tytuł"), QStringLiteral("Podaj:"), text));
    EXPECT_EQ(text, QStringLiteral("start"));
    AnswerInputBox(true, QStringLiteral("nowy"));
    EXPECT_TRUE(ZapytajOTekst(QStringLiteral("Tytuł"), QStringLiteral("Podaj:"), text));
    EXPECT_EQ(text, QStringLiteral("nowy"));
}

// KontrolkaWPunkcie takes a point in the given widget's coordinates and returns the deepest child
// under it. (35,35) on the form is (25,25) in the panel, which lies inside the inner button at
// 20..70 by 20..50, so the button wins. (15,15) is in the panel but left of the button. (260,160)
// falls in the hidden button's rectangle, and the form itself comes back, so hidden children are
// passed over.
TEST(ControlLookup, DeepestControlAtAPoint)
{
    QWidget form;
    form.resize(300, 200);
    auto* panel = new QWidget(&form);
    panel->setGeometry(10, 10, 200, 100);
    auto* inner = new QPushButton(panel);
    inner->setGeometry(20, 20, 50, 30);
    inner->setEnabled(false);
    auto* hidden = new QPushButton(&form);
    hidden->setGeometry(250, 150, 40, 40);
    hidden->hide();
    form.show();

    EXPECT_EQ(KontrolkaWPunkcie(&form, 35, 35), inner);  // disabled ones count
    EXPECT_EQ(KontrolkaWPunkcie(&form, 15, 15), panel);
    EXPECT_EQ(KontrolkaWPunkcie(&form, 260, 160), &form);
    // Starting from the panel, (25,25) is already in panel coordinates and lands on the inner
    // button.
    EXPECT_EQ(KontrolkaWPunkcie(panel, 25, 25), inner);
}

// Object names are joined with dots from the top-level widget down. The unnamed panel contributes
// an empty segment, hence the double dot. A plain QObject whose parent is the application gives
// just its own name.
TEST(ControlLookup, ComponentPath)
{
    QWidget form;
    form.setObjectName(QStringLiteral("OknoECS"));
    auto* panel = new QWidget(&form);
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QStringLiteral("edPlik"));
    EXPECT_EQ(SciezkaKomponentu(edit), QStringLiteral("OknoECS..edPlik"));
    EXPECT_EQ(SciezkaKomponentu(&form), QStringLiteral("OknoECS"));
    QObject child(qApp);
    child.setObjectName(QStringLiteral("x"));
    EXPECT_EQ(SciezkaKomponentu(&child), QStringLiteral("x"));
}

// --- popup-menu buttons ---------------------------------------------------------------------------

struct MenuButton {
    // Form has to stay declared first: Button and Menu are built as its children in their own
    // initialisers, and members are initialised in declaration order.
    std::unique_ptr<QWidget> Form = uitest::ActiveWindow();
    TQVBitBtn* Button = new TQVBitBtn(QStringLiteral("Więcej"), Form.get());
    TQVPopupMenu* Menu = new TQVPopupMenu(Form.get());
    QStringList Triggered;

    // Each added action appends its text to Triggered when it fires, so a check can see which item
    // a click ran. Hidden actions are added the same way.
    QAction* Add(const QString& text, bool visible = true)
    {
        QAction* action = Menu->addAction(text);
        action->setVisible(visible);
        QObject::connect(action, &QAction::triggered, [this, text] { Triggered << text; });
        return action;
    }
    MenuButton()
    {
        Form->move(300, 200);  // room for the menu on every side
        Button->setGeometry(20, 30, 80, 24);
        Button->show();
        // With the menu attached, a click either runs the single visible item or opens the menu,
        // as the checks below show.
        Button->SetPopupMenu(Menu);
    }
};

TEST(MenuButtons, CountingVisibleItems)
{
    MenuButton m;
    QAction* item = nullptr;
    // On an empty menu the count is 0 and the out parameter stays null. Later, with hidden "a" and
    // visible "b" and "c", the count is 2 and item holds b, the first visible action.
    EXPECT_EQ(PoliczWidoczneElementy(m.Menu, item), 0);
    EXPECT_EQ(item, nullptr);
    m.Add(QStringLiteral("a"), false);
    QAction* b = m.Add(QStringLiteral("b"));
    m.Add(QStringLiteral("c"));
    EXPECT_EQ(PoliczWidoczneElementy(m.Menu, item), 2);
    EXPECT_EQ(item, b);
}

// A click with no visible item does nothing. With exactly one visible item it triggers that item
// and keeps the menu closed. With two it pops the menu up and records the button in
// PopupComponent.
TEST(MenuButtons, ClickRunsTheOnlyItemOrOpensTheMenu)
{
    MenuButton m;
    m.Add(QStringLiteral("hidden"), false);
    m.Button->Click();  // no visible item
    EXPECT_TRUE(m.Triggered.isEmpty());
    EXPECT_FALSE(m.Menu->isVisible());

    m.Add(QStringLiteral("one"));
    m.Button->Click();
    EXPECT_EQ(m.Triggered, QStringList{QStringLiteral("one")});
    EXPECT_FALSE(m.Menu->isVisible());

    m.Add(QStringLiteral("two"));
    m.Button->Click();
    EXPECT_TRUE(m.Menu->isVisible());
    EXPECT_EQ(m.Menu->PopupComponent, m.Button);
    // With the default alignment the menu's top-left corner sits on the button's bottom-left
    // corner in screen coordinates.
    const QPoint corner = m.Button->mapToGlobal(QPoint(0, m.Button->height()));
    EXPECT_EQ(m.Menu->pos().y(), corner.y());
    EXPECT_EQ(m.Menu->pos().x(), corner.x());
    m.Menu->hide();

    // A marked menu is not opened by the click that follows the mouse-down.
    m.Menu->Tag = 1;
    // With Tag set to 1 this click skips the popup, and Click clears Tag back to 0.
    m.Button->Click();
    EXPECT_FALSE(m.Menu->isVisible());
    EXPECT_EQ(m.Menu->Tag, 0);
}

// A press alone opens a menu that has several items and leaves Tag at 0, with nothing triggered.
TEST(MenuButtons, MouseDownOpensAMenuOfSeveralItemsOnce)
{
    MenuButton m;
    m.Add(QStringLiteral("one"));
    m.Add(QStringLiteral("two"));
    QTest::mousePress(m.Button, Qt::LeftButton);
    EXPECT_TRUE(m.Menu->isVisible());
    EXPECT_EQ(m.Menu->Tag, 0);
    EXPECT_TRUE(m.Triggered.isEmpty());
    m.Menu->hide();

    // With a click handler the button is an ordinary button.
    int clicks = 0;
    // A click handler overrides the menu: a full click runs the handler exactly once and leaves
    // the menu closed.
    m.Button->OnClick = [&clicks](QObject*) { ++clicks; };
    QTest::mouseClick(m.Button, Qt::LeftButton);
    EXPECT_FALSE(m.Menu->isVisible());
    EXPECT_EQ(clicks, 1);
}

TEST(MenuButtons, MouseClickWithOneItemRunsIt)
{
    MenuButton m;
    m.Add(QStringLiteral("only"));
    // The list must be exactly {"only"}, so the press and the release together run the item a
    // single time.
    QTest::mouseClick(m.Button, Qt::LeftButton);
    EXPECT_EQ(m.Triggered, QStringList{QStringLiteral("only")});
}

// paRight lines the menu's right edge up with the button's right edge, and paCenter lines up the
// two centres. For the 80-wide button that centre is corner.x() + 40. The menu's width is taken
// from its sizeHint.
TEST(MenuButtons, RightAndCentreAlignment)
{
    MenuButton m;
    m.Add(QStringLiteral("one"));
    m.Add(QStringLiteral("two"));
    const QPoint corner = m.Button->mapToGlobal(QPoint(0, m.Button->height()));
    m.Menu->Alignment = paRight;
    RozwinMenuPrzycisku(m.Button, m.Menu);
    EXPECT_EQ(m.Menu->pos().x() + m.Menu->sizeHint().width(), corner.x() + m.Button->width());
    m.Menu->hide();
    m.Menu->Alignment = paCenter;
    RozwinMenuPrzycisku(m.Button, m.Menu);
    EXPECT_EQ(m.Menu->pos().x() + m.Menu->sizeHint().width() / 2, corner.x() + m.Button->width() / 2);
    m.Menu->hide();
}

// --- sound, log, start-up --------------------------------------------------------------------------

TEST(Sound, ThePlayerSeamGetsExistingFilesAndTheStop)
{
    // The empty file is played looped. Between them, the missing file and the empty name produce a
    // single "stop" and no play call.
    auto dir = testsupport::ScratchDir();
    const QString file = dir->filePath(QStringLiteral("ding.wav"));
    // An empty file is enough here, because the seam replaces the player and never reads the
    // content.
    QFile(file).open(QIODevice::WriteOnly);
    QStringList calls;
    UstawOdtwarzaczDzwieku({[&calls](const QString& name, bool loop) {
                                 calls << (name + (loop ? QStringLiteral(" loop") : QString()));
                             },
                             [&calls] { calls << QStringLiteral("stop"); }});
    OdtworzDzwiek(file, true);
    OdtworzDzwiek(dir->filePath(QStringLiteral("missing.wav")), false);
    OdtworzDzwiek(QString(), false);
    EXPECT_EQ(calls, (QStringList{file + QStringLiteral(" loop"), QStringLiteral("stop")}));
    // An empty player removes the seam. OdtworzDzwiek must then return without calling anything.
    UstawOdtwarzaczDzwieku({});
    OdtworzDzwiek(file, false);  // no player: nothing, no failure
}

TEST(ToolkitState, MessagesLogAndHelpers)
{
    EXPECT_NE(KomunikatCzyOknoPodpowiedzi, 0u);
    // Registering the same name again gives back the same nonzero id, so the message was
    // registered at start-up under "czyoknopodpowiedzi".
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("czyoknopodpowiedzi")), KomunikatCzyOknoPodpowiedzi);
    EXPECT_TRUE(PlikUpdateActions.endsWith(QStringLiteral("UpdateActions.txt")));
    EXPECT_TRUE(CzyKolorowacWymagalnosc());

    QWidget* given = nullptr;
    // With no hook set, the call must be harmless even with a null form. Once the hook is set, it
    // receives the exact form pointer.
    WywolajLadowaniePluginow(nullptr);
    QWidget form;
    LadowaniePluginow = [&given](QWidget* f) { given = f; };
    WywolajLadowaniePluginow(&form);
    EXPECT_EQ(given, &form);
    // The hook is global, so it is cleared here to keep later tests from calling into this test's
    // locals.
    LadowaniePluginow = nullptr;
}

TEST(ToolkitState, DiagnosticLogIsAnErrorLogEntry)
{
    auto dir = testsupport::ScratchDir();
    // PlikUpdateActions is global, so it is pointed at a scratch file and put back afterwards.
    const QString saved = PlikUpdateActions;
    PlikUpdateActions = dir->filePath(QStringLiteral("UpdateActions.txt"));
    ZapiszUpdateActions(QStringLiteral("Akcja 1"));
    ZapiszUpdateActions(QStringLiteral("Akcja 2"));
    QFile file(PlikUpdateActions);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    // Each entry ends with a tab, its text and CRLF. The second call appends after the first
    // rather than replacing it. Whatever comes before the tab is not checked.
    EXPECT_TRUE(content.contains(QStringLiteral("\tAkcja 1\r\n")));
    EXPECT_TRUE(content.endsWith(QStringLiteral("\tAkcja 2\r\n")));
    PlikUpdateActions = saved;
}

TEST(Cursors, SevenDrawnCursorsWithTheirHotSpots)
{
    struct Case {
        int16_t Index;
        QPoint HotSpot;
    };
    const Case cases[] = {{crRaczka, {16, 16}}, {crChwyt, {16, 16}}, {crLupka, {12, 12}}, {crPalec, {10, 1}},
                          {crZakres, {15, 15}}, {crZakaz, {15, 15}}, {crUsun, {1, 1}}};
    // Each of the seven indexes gives a 32x32 bitmap cursor with the hot spot listed in the table.
    for (const Case& c : cases) {
        const QCursor cursor = KursorEkranu(c.Index);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << c.Index;
        EXPECT_EQ(cursor.hotSpot(), c.HotSpot) << c.Index;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << c.Index;
    }
    // Indexes 0 and 8 give the plain arrow.
    EXPECT_EQ(KursorEkranu(0).shape(), Qt::ArrowCursor);
    EXPECT_EQ(KursorEkranu(8).shape(), Qt::ArrowCursor);
}

TEST(Transparency, LayeredWindowsTakeAnOpacity)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(WarstwyDostepne);
    // Before UstawWarstwowe the opacity call is ignored. Once the window is layered, 51 reads as
    // 51/255 = 0.2. The 0.01 tolerance allows for the platform rounding the opacity. Clearing the
    // flag brings back 1.0.
    UstawPrzezroczystosc(&window, 0);  // not layered yet
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
    UstawWarstwowe(&window, true);
    UstawPrzezroczystosc(&window, 51);
    EXPECT_NEAR(window.windowOpacity(), 0.2, 0.01);
    UstawWarstwowe(&window, false);
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
}

TEST(Transparency, WithoutLayeredWindowsNothingHappens)
{
    // The platform reports no window opacity; the unit learns it at start-up.
    ZakonczPrzezroczystosc();
    // Faked capabilities only take effect through InicjujPrzezroczystosc, which is why
    // ZakonczPrzezroczystosc runs first.
    TPlatformCapabilities capabilities;
    capabilities.LayeredWindows = false;
    SetPlatformCapabilities(capabilities);
    InicjujPrzezroczystosc();
    EXPECT_FALSE(WarstwyDostepne);
    QWidget window;
    window.show();
    UstawWarstwowe(&window, true);
    UstawPrzezroczystosc(&window, 10);
    // With no layered windows, both calls leave the window fully opaque.
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
    // The unit is stopped, the real capabilities are restored and it starts again, so tests run
    // after this one see layered windows.
    ZakonczPrzezroczystosc();
    ResetPlatformCapabilities();
    InicjujPrzezroczystosc();
    EXPECT_TRUE(WarstwyDostepne);
}

} // namespace
