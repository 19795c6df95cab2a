/*
 * Drives real modal message boxes: WithBox starts a polling timer, then calls the asking function,
 * and once the box is the active modal widget it runs an action on it, such as keys sent through
 * Press or a button found by its text. The cases cover button order, Enter and Esc answers,
 * captions, plain text, silent mode through TrybCichy, the PodmianaKomunikatu hook, calls from
 * other threads and the wait for a held Enter key. TearDown resets the hook and TrybCichy, so
 * settings made by one test never reach the next.
 */
#include "ui/message_boxes.h"

#include "platform/rtl/exceptions.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Runs ask() and, once its box is up, act(box); a box still up after five seconds is
// closed so that a failing case cannot hang.
int32_t WithBox(const std::function<void(QDialog*)>& act, const std::function<int32_t()>& ask,
                QDialog** seen = nullptr, qint64* shownAfterMs = nullptr)
{
    // Started before ask() so that shownAfterMs counts from the call; HeldEnter compares it with
    // the moment Enter was released.
    QElapsedTimer clock;
    clock.start();
    bool acted = false;
    // ask() blocks while its box is up, so the timer fires from the event loop the modal box runs;
    // that is how act reaches a box whose ask() has not returned yet.
    QTimer poll;
    poll.setInterval(10);
    // Captures by reference are sound because poll dies when WithBox returns, which ends the
    // connection with it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null until the box is shown; ticks before then do nothing.
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // acted makes act run once per box; later ticks only watch the five-second limit.
        if (!acted) {
            acted = true;
            if (shownAfterMs)
                *shownAfterMs = clock.elapsed();
            if (seen)
                *seen = box;
            act(box);
        } else if (clock.elapsed() > 5000) {
            ADD_FAILURE() << "the box did not close";
            // done(-1) ends the box's loop, so ask() returns and the case fails instead of
            // hanging.
            box->done(-1);
        }
    });
    // Must start before ask(), which does not return until the box closes.
    poll.start();
    return ask();
}

// QTest's key events, spontaneous as the keyboard's are; auto-repeat included.
void Key(QWidget* target, Qt::Key key, QEvent::Type type = QEvent::KeyPress, bool autoRepeat = false)
{
    // The press flag comes from type; Return carries the text "\r" as a keyboard's would, and the
    // last argument marks auto-repeat.
    QTest::simulateEvent(target, type == QEvent::KeyPress, key, Qt::NoModifier,
                         key == Qt::Key_Return ? QStringLiteral("\r") : QString(), autoRepeat);
}

// Keys go where the user's keyboard sends them: to the focused control of the box.
void Press(QDialog* box, Qt::Key key, bool autoRepeat = false)
{
    // Falls back to the box itself when none of its controls has focus.
    QWidget* target = box->focusWidget() ? box->focusWidget() : box;
    Key(target, key, QEvent::KeyPress, autoRepeat);
    // An auto-repeat is only a press, as when a key is held down; its release is sent separately.
    if (!autoRepeat)
        Key(target, key, QEvent::KeyRelease);
}

// Texts come in findChildren order, so the table test also checks the order of the buttons.
QStringList ButtonTexts(QDialog* box)
{
    QStringList texts;
    for (QPushButton* button : box->findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

// Exact match, ampersand included; returns null when no button has that text.
QPushButton* ButtonNamed(QDialog* box, const QString& text)
{
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

class MessageBoxes : public ::testing::Test {
protected:
    void TearDown() override
    {
        PodmianaKomunikatu = nullptr;
        TrybCichy = false;
    }
};

// Texts lists the expected buttons in order; EnterAnswer is the result of Enter with the box's
// initial focus.
struct ButtonCase {
    TMsgDlgButtons Buttons;
    QStringList Texts;
    int32_t EnterAnswer;
    int32_t EscAnswer;   // mrNone: Esc leaves the box open
};

TEST_F(MessageBoxes, ButtonsStandInTableOrderWithDefaultAndEscButtons)
{
    // For example, abort, retry and ignore answer mrRetry to Enter, and Esc leaves that box open;
    // with every button, Enter gives mrOk and Esc gives mrCancel.
    const ButtonCase cases[] = {
        {mbOK, {"OK"}, mrOk, mrOk},
        {mbOK | mbCancel, {"OK", "Anuluj"}, mrOk, mrCancel},
        {mbYes | mbNo, {"&Tak", "&Nie"}, mrYes, mrNo},
        {mbYes | mbNo | mbCancel, {"&Tak", "&Nie", "Anuluj"}, mrYes, mrCancel},
        {mbAbort | mbRetry | mbIgnore, {"Prze&rwij", "Ponów p&róbę", "&Ignoruj"}, mrRetry, mrNone},
        {mbClose | mbHelp | mbYesToAll | mbNoToAll | mbAll | mbIgnore | mbRetry | mbAbort | mbCancel | mbOK | mbNo | mbYes,
         {"&Tak", "&Nie", "OK", "Anuluj", "Prze&rwij", "Ponów p&róbę", "&Ignoruj", "&Wszystkie", "Nie na wszystkie",
          "Tak na wszystkie", "&Pomoc", "&Zamknij"},
         mrOk, mrCancel},
    };
    for (const ButtonCase& c : cases) {
        // Failures are labelled with the expected texts joined by '|'.
        SCOPED_TRACE(c.Texts.join(u'|').toStdString());
        QStringList texts;
        const int32_t onEnter = WithBox(
            [&](QDialog* box) {
                texts = ButtonTexts(box);
                Press(box, Qt::Key_Return);
            },
            [&] { return KomunikatPrzyciski(QStringLiteral("?"), mtConfirmation, c.Buttons); });
        EXPECT_EQ(texts, c.Texts);
        EXPECT_EQ(onEnter, c.EnterAnswer);

        bool stayedOpen = false;
        // A second box with the same buttons, answered this time by Esc.
        const int32_t onEsc = WithBox(
            [&](QDialog* box) {
                Press(box, Qt::Key_Escape);
                // Read straight after the key is sent; a box that is still open is closed through
                // its first button, so the loop goes on without waiting five seconds.
                stayedOpen = box->isVisible();
                if (stayedOpen)
                    ButtonNamed(box, c.Texts.first())->click();
            },
            [&] { return KomunikatPrzyciski(QStringLiteral("?"), mtConfirmation, c.Buttons); });
        if (c.EscAnswer == mrNone) {
            EXPECT_TRUE(stayedOpen);
        } else {
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(onEsc, c.EscAnswer);
        }
    }
}

TEST_F(MessageBoxes, EnterPressesTheFocusedButton)
{
    const int32_t answer = WithBox(
        [](QDialog* box) {
            // Moving focus off the default button shows that Enter answers for the focused button:
            // mrNo, not mrYes.
            ButtonNamed(box, QStringLiteral("&Nie"))->setFocus();
            Press(box, Qt::Key_Return);
        },
        [] { return KomunikatPrzyciski(QStringLiteral("?"), mtConfirmation, mbYes | mbNo); });
    EXPECT_EQ(answer, mrNo);
}

TEST_F(MessageBoxes, HelpDoesNotCloseTheBox)
{
    bool openAfterHelp = false;
    const int32_t answer = WithBox(
        [&](QDialog* box) {
            // Help leaves the box visible; only the close button ends it, with mrClose.
            ButtonNamed(box, QStringLiteral("&Pomoc"))->click();
            openAfterHelp = box->isVisible();
            ButtonNamed(box, QStringLiteral("&Zamknij"))->click();
        },
        [] { return KomunikatDlg(QStringLiteral("?"), mtInformation, mbHelp | mbClose, 7); });
    EXPECT_TRUE(openAfterHelp);
    EXPECT_EQ(answer, mrClose);
}

TEST_F(MessageBoxes, CaptionsAndIconsFollowTheDialogType)
{
    // Set so that the mtCustom caption can be checked against the display name.
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrix"));
    const struct {
        TMsgDlgType Type;
        const char* Caption;
        bool Icon;
    } cases[] = {
        {mtWarning, "UWAGA!", true},   {mtError, "Błąd", true},   {mtInformation, "Informacja", true},
        {mtConfirmation, "Potwierdź", true}, {mtCustom, "Tavrix", false},
    };
    for (const auto& c : cases) {
        QString caption;
        bool icon = false;
        WithBox(
            [&](QDialog* box) {
                caption = box->windowTitle();
                // An icon counts as shown only when a child QLabel named Ikona exists.
                icon = box->findChild<QLabel*>(QStringLiteral("Ikona")) != nullptr;
                Press(box, Qt::Key_Return);
            },
            [&] { return KomunikatPrzyciski(QStringLiteral("?"), c.Type, mbOK); });
        EXPECT_EQ(caption, QString::fromUtf8(c.Caption));
        EXPECT_EQ(icon, c.Icon) << c.Caption;
    }
}

TEST_F(MessageBoxes, TextIsPlainAndCarriageReturnBreaksTheLine)
{
    QLabel* label = nullptr;
    QString text;
    WithBox(
        [&](QDialog* box) {
            label = box->findChild<QLabel*>(QStringLiteral("Tekst"));
            text = label->text();
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            Press(box, Qt::Key_Return);
        },
        [] {
            // The lambda returns 0 only because WithBox's ask must return an int.
            Komunikat(QStringLiteral("<b>Brak pliku</b>\rC:\\a.xml\r\nkoniec"), mtInformation);
            return 0;
        });
    // "\r" and "\r\n" each became one "\n", and the markup stayed literal because the label uses
    // PlainText.
    EXPECT_EQ(text, QStringLiteral("<b>Brak pliku</b>\nC:\\a.xml\nkoniec"));
}

TEST_F(MessageBoxes, KomunikatFmtFormatsIntoAnOkBox)
{
    QString text;
    QStringList buttons;
    WithBox(
        [&](QDialog* box) {
            text = box->findChild<QLabel*>(QStringLiteral("Tekst"))->text();
            buttons = ButtonTexts(box);
            Press(box, Qt::Key_Return);
        },
        [] {
            // %s takes the one argument, and the box offers only OK.
            KomunikatFmt(QStringLiteral("Brak pliku %s"), {QStringLiteral("a.xml")}, mtInformation);
            return 0;
        });
    EXPECT_EQ(text, QStringLiteral("Brak pliku a.xml"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
}

TEST_F(MessageBoxes, SilentModeAnswersWithoutABox)
{
    TrybCichy = true;
    const struct {
        TMsgDlgButtons Buttons;
        int32_t Answer;
    } cases[] = {
        {mbOK | mbCancel, mrOk}, {mbYes | mbNo, mrYes}, {mbNo, mrCancel}, {mbAbort | mbRetry, mrCancel}, {mbOK | mbYes, mrOk},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KomunikatPrzyciski(QStringLiteral("?"), mtWarning, c.Buttons), c.Answer) << c.Buttons;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

struct HookCall {
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    int32_t HelpCtx;
};
// Written by Hook so the test can check what was passed on.
HookCall lastHookCall;

int32_t Hook(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int32_t helpCtx)
{
    lastHookCall = {text, type, buttons, helpCtx};
    // No silent-mode rule in the cases above gives mrIgnore, so this result proves that the hook
    // answered.
    return mrIgnore;
}

TEST_F(MessageBoxes, HookAnswersEvenInSilentModeAndOnAnyThread)
{
    PodmianaKomunikatu = &Hook;
    // With silent mode on as well, the hook still takes the call and receives the text, type,
    // buttons and help context unchanged.
    TrybCichy = true;
    EXPECT_EQ(KomunikatDlg(QStringLiteral("tekst"), mtError, mbOK | mbIgnore, 42), mrIgnore);
    EXPECT_EQ(lastHookCall.Text, QStringLiteral("tekst"));
    EXPECT_EQ(lastHookCall.Type, mtError);
    EXPECT_EQ(lastHookCall.Buttons, mbOK | mbIgnore);
    EXPECT_EQ(lastHookCall.HelpCtx, 42);

    int32_t fromWorker = 0;
    // A worker thread reaches the hook too, with no box and no exception.
    std::thread worker([&] { fromWorker = KomunikatPrzyciski(QStringLiteral("w"), mtWarning, mbYes); });
    worker.join();
    EXPECT_EQ(fromWorker, mrIgnore);
}

TEST_F(MessageBoxes, ABoxAskedForOnAnotherThreadRaises)
{
    QString message;
    // Without a hook, a box asked for off the GUI thread throws an Exception whose message ends
    // with "\r" and the text.
    std::thread worker([&] {
        try {
            Komunikat(QStringLiteral("Brak pliku a.xml"), mtInformation);
        } catch (const Exception& e) {
            message = e.Message();
        }
    });
    worker.join();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\rBrak pliku a.xml"))) << message.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

class HeldEnter : public MessageBoxes {
protected:
    void SetUp() override
    {
        // The edit gets an Enter press with no release, so every test in this fixture starts with
        // Enter held down.
        edit.show();
        Key(&edit, Qt::Key_Return);   // goes down and stays down
    }
    QLineEdit edit;
};

TEST_F(HeldEnter, BoxShowsAfterReleaseAndIgnoresAutoRepeat)
{
    QElapsedTimer clock;
    qint64 releasedAt = -1;
    // At 300 ms an auto-repeat press arrives first, then the release; releasedAt falls between the
    // two.
    QTimer::singleShot(300, [&] {
        Key(&edit, Qt::Key_Return, QEvent::KeyPress, true);   // auto-repeat while waiting
        releasedAt = clock.elapsed();
        Key(&edit, Qt::Key_Return, QEvent::KeyRelease);
    });
    bool openAfterRepeat = false;
    qint64 shownAfter = -1;
    clock.start();
    const int32_t answer = WithBox(
        [&](QDialog* box) {
            // An auto-repeated Enter inside the box must not answer it; the Esc that follows gives
            // mrCancel.
            Press(box, Qt::Key_Return, true);
            openAfterRepeat = box->isVisible();
            Press(box, Qt::Key_Escape);
        },
        [] { return KomunikatPrzyciski(QStringLiteral("?"), mtConfirmation, mbOK | mbCancel); }, nullptr,
        &shownAfter);
    ASSERT_GE(releasedAt, 0);
    // The box may not appear before the release.
    EXPECT_GE(shownAfter, releasedAt);
    EXPECT_TRUE(openAfterRepeat);
    EXPECT_EQ(answer, mrCancel);
}

TEST_F(HeldEnter, TheWaitEndsAtItsLimit)
{
    QElapsedTimer clock;
    clock.start();
    // Enter is never released, so the call returns only after about OproznijKlawiszeLimitMs.
    OproznijEnter();
    const qint64 waited = clock.elapsed();
    // A coarse timer may fire a little early; a wait that never ends fails by the
    // test's own time-out rather than by a bound that a loaded machine could break.
    EXPECT_GE(waited, OproznijKlawiszeLimitMs * 9 / 10);
    // Once given up on, the key no longer holds later boxes back: no second full wait.
    clock.restart();
    // The second call must come back before 90% of the limit.
    OproznijEnter();
    EXPECT_LT(clock.elapsed(), OproznijKlawiszeLimitMs * 9 / 10);
}

TEST_F(HeldEnter, KeysPressedWhileWaitingAreDropped)
{
    // An A typed during the wait is dropped, so the edit stays empty.
    QTimer::singleShot(100, [&] {
        Key(&edit, Qt::Key_A);
        Key(&edit, Qt::Key_Return, QEvent::KeyRelease);
    });
    OproznijEnter();
    EXPECT_TRUE(edit.text().isEmpty());
}

} // namespace
