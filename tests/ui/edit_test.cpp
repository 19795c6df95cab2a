// The edit's length limit, field size, required-value colours and Ctrl+D.
#include "platform/gui/colors.h"
#include "ui/qv_bit_btn.h"
#include "ui/qv_edit.h"
#include "ui_test_support.h"

#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one surrogate pair

// The limit counts UTF-16 units, and 0 means no limit. A surrogate pair that does not fit whole is
// dropped: "abc" + Emoji + "d" with a limit of 4 gives "abc", because the pair would need units 4
// and 5. With a limit of 5 the pair fits.
TEST(EditLength, AssignedTextIsCutWithoutSplittingSurrogatePairs)
{
    struct Case {
        QString Text;
        int MaxLength;
        QString Expected;
    };
    const Case cases[] = {
        {QStringLiteral("0123456789"), 4, QStringLiteral("0123")},
        {QStringLiteral("0123456789"), 0, QStringLiteral("0123456789")},
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {QStringLiteral("abc") + Emoji + QStringLiteral("d"), 4, QStringLiteral("abc")},
        {QStringLiteral("abc") + Emoji + QStringLiteral("d"), 5, QStringLiteral("abc") + Emoji},
        {Emoji + Emoji, 3, Emoji},
        {Emoji, 1, QString()},
    };
    // A fresh edit is used for each case. Both the widget's setText and the free function
    // UtnijTekst must give the same cut.
    for (const Case& c : cases) {
        TQVEdit edit;
        edit.SetMaxLength(c.MaxLength);
        edit.setText(c.Text);
        EXPECT_EQ(edit.text(), c.Expected) << c.Text.toStdString() << " / " << c.MaxLength;
        EXPECT_EQ(UtnijTekst(c.Text, c.MaxLength), c.Expected);
    }
}

TEST(EditLength, LoweringTheLimitCutsTheText)
{
    TQVEdit edit;
    // The text is 4 units. A limit of 3 would split the pair, so the whole pair goes and "ab" is
    // left.
    edit.setText(QStringLiteral("ab") + Emoji);
    edit.SetMaxLength(3);
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
}

TEST(EditLength, TypingStopsAtTheLimit)
{
    auto form = uitest::ActiveWindow();
    auto* edit = new TQVEdit(form.get());
    edit->show();
    edit->setFocus();
    edit->SetMaxLength(4);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    // A key press carrying only text, which inserts the two-unit character the way typing would.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Emoji);
    QApplication::sendEvent(edit, &typed);  // would need 5 units
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    // Only "d" fits into the fourth unit; the "e" that follows is refused.
    QTest::keyClicks(edit, QStringLiteral("de"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcd"));
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_X);  // a full field refuses, it does not push out the end
    EXPECT_EQ(edit->text(), QStringLiteral("abcd"));
}

TEST(EditLength, FieldSize)
{
    TQVEdit edit;
    edit.resize(100, 20);
    // A negative size sets the length limit to its absolute value, 5, but leaves the width at 100.
    edit.UstawRozmiarPola(-5);
    EXPECT_EQ(edit.MaxLength(), 5);
    EXPECT_EQ(edit.width(), 100);
    edit.UstawRozmiarPola(5);
    EXPECT_EQ(edit.MaxLength(), 5);
    // A positive size also sets the width, here 43 for five characters.
    EXPECT_EQ(edit.width(), 43);
}

TEST(EditRequirement, ColoursFollowTheRuleAndTheText)
{
    TQVEdit edit;
    EXPECT_EQ(edit.Color(), clWindow);
    edit.SetWymagalnosc(wWymagane);
    // The required colour applies while the text is empty. The palette's base shows it as red 0xFF
    // with green and blue 0x80, so Color keeps red in the low byte.
    EXPECT_EQ(edit.Color(), 0x008080FF);
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), QColor(0xFF, 0x80, 0x80));
    edit.setText(QStringLiteral("x"));
    EXPECT_EQ(edit.Color(), clWindow);
    // Clearing the text brings back the required colour, so the colour follows each text change.
    edit.clear();
    EXPECT_EQ(edit.Color(), 0x008080FF);
    edit.SetWymagalnosc(wZabronione);
    // Forbidden values get a light background and grey text. Setting wBrak restores the window
    // background and the window text colour.
    EXPECT_EQ(edit.Color(), cl3DLight);
    EXPECT_EQ(edit.FontColor(), 0x00808080);
    edit.SetWymagalnosc(wBrak);
    EXPECT_EQ(edit.Color(), clWindow);
    EXPECT_EQ(edit.FontColor(), clWindowText);
}

TEST(EditRequirement, ReadOnlyKeepsItsColourAndOwnColourIsTheDefault)
{
    TQVEdit edit;
    edit.SetColor(clYellow);
    edit.SetWymagalnosc(wWymagane);
    EXPECT_EQ(edit.Color(), 0x008080FF);
    edit.setText(QStringLiteral("x"));
    // SetColor given before the rule becomes the normal colour shown once the field is filled, in
    // place of clWindow.
    EXPECT_EQ(edit.Color(), clYellow);  // the colour set before is the normal one
    edit.clear();
    edit.setReadOnly(true);
    // Once the edit is read-only, new text does not recolour it, so the required colour shown
    // while it was empty stays.
    edit.setText(QStringLiteral("y"));
    EXPECT_EQ(edit.Color(), 0x008080FF);

    TQVEdit plain;
    // With the global switch off, a requirement changes no colour. The switch is turned back on so
    // that later tests colour again.
    KolorujWymagalnosc = false;
    plain.SetWymagalnosc(wWymagane);
    EXPECT_EQ(plain.Color(), clWindow);
    KolorujWymagalnosc = true;
}

TEST(EditKeys, InsertClicksTheAttachedButtonWithTheEditAsSender)
{
    auto form = uitest::ActiveWindow();
    auto* edit = new TQVEdit(form.get());
    auto* button = new TQVBitBtn(QStringLiteral("..."), form.get());
    edit->show();
    button->show();
    edit->SetPrzycisk(button);
    QObject* sender = nullptr;
    // OnClick records the sender so the test can tell who triggered the click.
    button->OnClick = [&sender](QObject* s) { sender = s; };
    edit->setFocus();
    // Shift+Insert does not click, and neither does Insert while the button is disabled. Only
    // plain Insert on an enabled button calls OnClick, with the edit as sender, and the focus
    // stays in the edit.
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(sender, nullptr);
    button->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Insert);
    EXPECT_EQ(sender, nullptr);
    button->setEnabled(true);
    QTest::keyClick(edit, Qt::Key_Insert);
    EXPECT_EQ(sender, edit);
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST(EditKeys, AlignmentAndChangeEvent)
{
    TQVEdit edit;
    edit.SetAlignment(taRightJustify);
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
    edit.SetAlignment(taCenter);
    EXPECT_TRUE(edit.alignment() & Qt::AlignHCenter);
    QStringList seen;
    edit.OnChange = [&seen, &edit](QObject*) { seen << edit.text(); };
    // The limit is set while the text is still empty, which raises no change event.
    edit.SetMaxLength(2);
    edit.setText(QStringLiteral("abcd"));
    // OnChange fires once and already sees the cut text "ab", never "abcd".
    EXPECT_EQ(seen, QStringList{QStringLiteral("ab")});
}

} // namespace
