// Neighbour links of the controls, focus walks along them and the keys that start them.
#include "ui/gui_functions.h"
#include "ui/qv_bit_btn.h"
#include "ui/qv_check_box.h"
#include "ui/qv_edit.h"
#include "ui_test_support.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(NeighbourLinks, SettingALinkTeachesTheWayBackOnlyWhenEmpty)
{
    QWidget form;
    auto* a = new TQVEdit(&form);
    auto* b = new TQVEdit(&form);
    auto* c = new TQVCheckBox(&form);
    // b had no left neighbour, so it learns a; c->SetPrawo(b) then leaves b's Lewo as a.
    a->SetPrawo(b);
    EXPECT_EQ(b->Lewo(), a);
    c->SetPrawo(b);  // b already has its left neighbour
    EXPECT_EQ(b->Lewo(), a);
    EXPECT_EQ(c->Prawo(), b);
    a->SetDol(c);
    EXPECT_EQ(c->Gora(), a);
    a->SetNastepny(c);  // next has no way back
    EXPECT_EQ(a->Nastepny(), c);
    EXPECT_EQ(c->Nastepny(), nullptr);
    EXPECT_EQ(c->Lewo(), nullptr);
}

TEST(NeighbourLinks, InvalidDirectionsAndSelfChangeNothing)
{
    QWidget form;
    auto* a = new TQVEdit(&form);
    auto* b = new TQVEdit(&form);
    auto* button = new TQVBitBtn(&form);
    // Directions outside 1 to 5 are ignored, so none of a's five links gets set.
    for (int direction : {-1, 0, 6, 100})
        a->UstawSasiada(direction, b);
    for (int direction = 1; direction <= 5; ++direction)
        EXPECT_EQ(a->DajSasiada(direction), nullptr) << direction;
    // A control is never made its own neighbour.
    a->SetGora(a);
    EXPECT_EQ(a->Gora(), nullptr);
    button->UstawSasiada(KierunekNastepny, a);  // a button keeps no "next"
    EXPECT_EQ(button->DajSasiada(KierunekNastepny), nullptr);
    // KierunekSam gives the control itself rather than a stored link.
    EXPECT_EQ(a->DajSasiada(KierunekSam), a);
    EXPECT_EQ(a->DajSasiada(6), nullptr);
}

TEST(NeighbourLinks, FreedNeighboursAndButtonLeaveEveryLink)
{
    QWidget form;
    auto* a = new TQVEdit(&form);
    auto* b = new TQVCheckBox(&form);
    auto* button = new TQVBitBtn(&form);
    a->SetGora(b);
    a->SetNastepny(b);
    // With Prawo empty, attaching the button also makes it the right neighbour.
    a->SetPrzycisk(button);
    EXPECT_EQ(a->Prawo(), button);  // the button became the right neighbour
    // Deleting a neighbour clears every link that pointed at it; deleting the button clears both
    // Przycisk and Prawo.
    delete b;
    EXPECT_EQ(a->Gora(), nullptr);
    EXPECT_EQ(a->Nastepny(), nullptr);
    delete button;
    EXPECT_EQ(a->Przycisk(), nullptr);
    EXPECT_EQ(a->Prawo(), nullptr);
}

TEST(NeighbourLinks, AttachedButtonDoesNotReplaceARightNeighbour)
{
    QWidget form;
    auto* a = new TQVEdit(&form);
    auto* b = new TQVEdit(&form);
    auto* button = new TQVBitBtn(&form);
    a->SetPrawo(b);
    // An existing right neighbour stays; the button is only recorded in Przycisk.
    a->SetPrzycisk(button);
    EXPECT_EQ(a->Prawo(), b);
    EXPECT_EQ(a->Przycisk(), button);
}

// --- walks -------------------------------------------------------------------------------------

struct Row {
    // The edits are children of Form, so they are deleted with the Row.
    std::unique_ptr<QWidget> Form;
    TQVEdit* A;
    TQVEdit* B;
    TQVEdit* C;
    TQVEdit* D;
};

Row MakeRow()
{
    Row row{uitest::ActiveWindow(), nullptr, nullptr, nullptr, nullptr};
    row.A = new TQVEdit(row.Form.get());
    row.B = new TQVEdit(row.Form.get());
    row.C = new TQVEdit(row.Form.get());
    row.D = new TQVEdit(row.Form.get());
    // Four edits 90 px apart on one row, shown so that they can take focus; A starts focused.
    int x = 0;
    for (TQVEdit* e : {row.A, row.B, row.C, row.D}) {
        e->move(x, 0);
        x += 90;
        e->show();
    }
    row.A->setFocus();
    return row;
}

TEST(NeighbourWalk, NeighbourReachedDirectlyLearnsTheWayBack)
{
    Row row = MakeRow();
    row.A->SetPrawo(row.B);
    // Unlike the setters, a one-step walk overwrites B's existing left link with A.
    row.B->SetLewo(row.C);  // B had another left neighbour
    EXPECT_TRUE(PrzejdzDoSasiada(row.A, KierunekPrawo));
    EXPECT_EQ(QApplication::focusWidget(), row.B);
    EXPECT_EQ(row.B->Lewo(), row.A);
}

TEST(NeighbourWalk, DisabledAndHiddenControlsAreSkipped)
{
    Row row = MakeRow();
    row.A->SetDol(row.B);
    row.B->SetDol(row.C);
    row.C->SetDol(row.D);
    row.B->setEnabled(false);
    // B is disabled and C hidden, so the walk down from A goes past both and lands on D.
    row.C->hide();
    EXPECT_TRUE(PrzejdzDoSasiada(row.A, KierunekDol));
    EXPECT_EQ(QApplication::focusWidget(), row.D);
    // More than one step: D keeps its own way up.
    EXPECT_EQ(row.D->Gora(), row.C);
}

TEST(NeighbourWalk, CycleOfControlsThatCannotTakeFocusEnds)
{
    Row row = MakeRow();
    // B and C link right to each other and are both disabled; the walk must notice the cycle,
    // return false and leave focus on A.
    row.B->SetPrawo(row.C);
    row.C->SetPrawo(row.B);
    row.A->SetPrawo(row.B);
    row.B->setEnabled(false);
    row.C->setEnabled(false);
    EXPECT_FALSE(PrzejdzDoSasiada(row.A, KierunekPrawo));
    EXPECT_EQ(QApplication::focusWidget(), row.A);
}

TEST(NeighbourWalk, DirectionZeroAndMissingLinks)
{
    Row row = MakeRow();
    // KierunekSam focuses the start control and succeeds; a missing link or a null start gives
    // false with focus unchanged.
    EXPECT_TRUE(PrzejdzDoSasiada(row.C, KierunekSam));
    EXPECT_EQ(QApplication::focusWidget(), row.C);
    EXPECT_FALSE(PrzejdzDoSasiada(row.C, KierunekGora));
    EXPECT_EQ(QApplication::focusWidget(), row.C);
    EXPECT_FALSE(PrzejdzDoSasiada(nullptr, KierunekGora));
}

TEST(NeighbourWalk, WalkStopsAtAControlWithoutLinks)
{
    Row row = MakeRow();
    auto* plain = new QLineEdit(row.Form.get());
    plain->show();
    // A plain QLineEdit has no links, so a disabled one ends the walk; once enabled, it takes
    // focus.
    plain->setEnabled(false);
    row.A->SetDol(plain);
    EXPECT_FALSE(PrzejdzDoSasiada(row.A, KierunekDol));
    plain->setEnabled(true);
    EXPECT_TRUE(PrzejdzDoSasiada(row.A, KierunekDol));
    EXPECT_EQ(QApplication::focusWidget(), plain);
}

// --- keys ---------------------------------------------------------------------------------------

TEST(NeighbourKeys, EditArrowsAndEnter)
{
    Row row = MakeRow();
    row.A->SetPrawo(row.B);
    row.A->SetDol(row.C);
    row.A->SetGora(row.D);
    row.A->SetNastepny(row.B);
    row.A->setText(QStringLiteral("abc"));

    struct Case {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int CaretBefore;
        QWidget* FocusAfter;
        int CaretAfter;
    };
    // Right moves the caret until it is past the last character (3 of "abc"), then moves focus;
    // Ctrl+Right always moves focus and Shift+Right selects. Each Enter variant lands on B, which
    // is both Prawo and Nastepny here.
    const Case cases[] = {
        {"right inside the text moves the caret", Qt::Key_Right, Qt::NoModifier, 1, row.A, 2},
        {"right after the last character moves the focus", Qt::Key_Right, Qt::NoModifier, 3, row.B, -1},
        {"ctrl+right moves the focus", Qt::Key_Right, Qt::ControlModifier, 1, row.B, -1},
        {"shift+right selects", Qt::Key_Right, Qt::ShiftModifier, 1, row.A, 2},
        {"left at position 0 without a left neighbour stays", Qt::Key_Left, Qt::NoModifier, 0, row.A, 0},
        {"down", Qt::Key_Down, Qt::NoModifier, 2, row.C, -1},
        {"up", Qt::Key_Up, Qt::NoModifier, 2, row.D, -1},
        {"enter", Qt::Key_Return, Qt::NoModifier, 2, row.B, -1},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, 2, row.B, -1},
        {"shift+enter", Qt::Key_Return, Qt::ShiftModifier, 2, row.B, -1},
    };
    for (const Case& c : cases) {
        row.A->setFocus();
        row.A->setCursorPosition(c.CaretBefore);
        QTest::keyClick(row.A, c.Key, c.Modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.FocusAfter) << c.Name;
        // A CaretAfter of -1 means the caret is not checked.
        if (c.CaretAfter >= 0) {
            EXPECT_EQ(row.A->cursorPosition(), c.CaretAfter) << c.Name;
        }
        // No key in the table may edit the text.
        EXPECT_EQ(row.A->text(), QStringLiteral("abc")) << c.Name;
    }
}

TEST(NeighbourKeys, EditLeftNeedsCaretAtStartWithoutSelection)
{
    Row row = MakeRow();
    row.B->SetLewo(row.A);
    row.B->setText(QStringLiteral("xy"));
    row.B->setFocus();
    // Selects from 2 back to 0, leaving the caret at 0 inside a selection, so Left stays in B.
    row.B->setSelection(2, -2);  // caret at 0 with a selection
    QTest::keyClick(row.B, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), row.B);
    row.B->setCursorPosition(0);
    QTest::keyClick(row.B, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), row.A);
}

TEST(NeighbourKeys, CheckBoxAndButtonTakeArrowsButtonNotEnter)
{
    auto form = uitest::ActiveWindow();
    auto* box = new TQVCheckBox(QStringLiteral("box"), form.get());
    auto* button = new TQVBitBtn(QStringLiteral("ok"), form.get());
    auto* edit = new TQVEdit(form.get());
    for (QWidget* w : std::initializer_list<QWidget*>{box, button, edit})
        w->show();
    box->SetDol(button);
    box->SetNastepny(edit);
    button->SetPrawo(edit);
    int clicks = 0;
    button->OnClick = [&clicks](QObject*) { ++clicks; };

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), button);
    // Down moves focus without toggling the check box.
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    // Walking down from box gave button its Gora, so Up returns to box.
    QTest::keyClick(button, Qt::Key_Up);  // the way back was learned
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit);

    button->setFocus();
    // The button does not take Enter: it clicks once and keeps focus, while Right moves focus
    // without a click.
    QTest::keyClick(button, Qt::Key_Return);  // not taken: the button clicks
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(clicks, 1);
}

TEST(NeighbourKeys, KeyDownHandlerRunsFirstAndCanTakeTheKey)
{
    Row row = MakeRow();
    row.A->SetDol(row.B);
    int calls = 0;
    // The handler sees each key first; setting VK_DOWN to 0 stops the walk, and X passes on to be
    // typed, with OstKlawisz left at 'X'.
    row.A->OnKeyDown = [&calls](QObject*, uint16_t& key, TShiftState) {
        ++calls;
        if (key == VK_DOWN)
            key = 0;
    };
    QTest::keyClick(row.A, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), row.A);
    QTest::keyClick(row.A, Qt::Key_X);
    EXPECT_EQ(row.A->text(), QStringLiteral("x"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(row.A->OstKlawisz, uint16_t('X'));
}

// --- Enter clicks -----------------------------------------------------------------------------

TEST(EnterClick, ShiftEnterClicksAnEnabledButtonOnly)
{
    auto form = uitest::ActiveWindow();
    auto* edit = new TQVEdit(form.get());
    auto* ok = new TQVBitBtn(QStringLiteral("OK"), form.get());
    edit->show();
    ok->show();
    int clicks = 0;
    ok->OnClick = [&clicks](QObject*) { ++clicks; };
    edit->setFocus();

    struct Case {
        uint16_t Key;
        TShiftState Shift;
        bool Enabled;
        uint16_t KeyAfter;
        int Clicks;
        QWidget* Focus;
    };
    // Clicks are cumulative. Only Shift with Return alone is handled: the key is zeroed, and an
    // enabled button is clicked and focused. Plain Enter, Shift+Ctrl+Enter and Shift+Esc come back
    // untouched.
    const Case cases[] = {
        {VK_RETURN, ssShift, false, 0, 0, edit},        // disabled: key eaten, nothing else
        {VK_RETURN, ssShift, true, 0, 1, ok},
        {VK_RETURN, 0, true, VK_RETURN, 1, ok},        // plain Enter is not ours
        {VK_RETURN, ssShift | ssCtrl, true, VK_RETURN, 1, ok},
        {VK_ESCAPE, ssShift, true, VK_ESCAPE, 1, ok},
    };
    for (const Case& c : cases) {
        ok->setEnabled(c.Enabled);
        uint16_t key = c.Key;
        KliknijPrzyciskEnter(form.get(), key, c.Shift, ok);
        EXPECT_EQ(key, c.KeyAfter);
        EXPECT_EQ(clicks, c.Clicks);
        EXPECT_EQ(QApplication::focusWidget(), c.Focus);
    }
}

TEST(EnterClick, WithoutAButtonTheFormIsConfirmed)
{
    // A form exposes ModalResult as a property.
    QWidget form;
    uint16_t key = VK_RETURN;
    // With no button, Shift+Enter zeroes the key and sets the form's ModalResult property to 1.
    KliknijPrzyciskEnter(&form, key, ssShift, nullptr);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(form.property("ModalResult").toInt(), 1);
}

} // namespace
