// Screen-event multicasting: order, cancelling, activation and listeners freed while
// an event is dispatched.
#include "ui/screen_events.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Listeners are heard from the most recently created one to the oldest.
TEST(ScreenEvents, LaterListenerHearsFirstAndMayCancel)
{
    // Every later call goes through this pointer, so the test stops at once if the caster is
    // missing.
    ASSERT_NE(ScreenMultiCaster(), nullptr);
    TQVScreenEvents first, second;
    QStringList heard;
    first.OnActiveFormChange = [&heard](QObject*) { heard << "first"; };
    second.OnActiveFormChange = [&heard](QObject*) { heard << "second"; };
    ScreenMultiCaster()->DoActiveFormChange(qApp);
    EXPECT_EQ(heard, (QStringList{"second", "first"}));

    heard.clear();
    second.OnActiveFormChange = [&heard, &second](QObject*) {
        heard << "second";
        // Cancelling inside a handler stops delivery to the listeners not yet heard, here `first`.
        second.CancelDispatch();
    };
    ScreenMultiCaster()->DoActiveFormChange(qApp);
    EXPECT_EQ(heard, QStringList{"second"});
    // The cancel holds for one event only.
    heard.clear();
    second.OnActiveFormChange = [&heard](QObject*) { heard << "second"; };
    ScreenMultiCaster()->DoActiveFormChange(qApp);
    EXPECT_EQ(heard, (QStringList{"second", "first"}));
}

// Creation order a, b, c is heard as c, b, a.
TEST(ScreenEvents, ActivateDuringADispatchWaitsForItsEnd)
{
    TQVScreenEvents a, b, c;
    QStringList heard;
    a.OnActiveControlChange = [&](QObject*) {
        heard << "a";
    };
    bool first = true;
    b.OnActiveControlChange = [&](QObject*) {
        heard << "b";
        // The move is held back until the dispatch ends. It then puts a last, so it is heard first
        // and the others keep their order: a, c, b.
        a.Activate();
        // Still the old order while the dispatch runs.
        if (first) {
            EXPECT_EQ(ScreenMultiCaster()->ScreenEvents(ScreenMultiCaster()->Count() - 1), &c);
        }
        // The check runs only on the first dispatch. On the second one a is already last.
        first = false;
    };
    c.OnActiveControlChange = [&](QObject*) { heard << "c"; };
    ScreenMultiCaster()->DoActiveControlChange(qApp);
    EXPECT_EQ(heard, (QStringList{"c", "b", "a"}));
    heard.clear();
    ScreenMultiCaster()->DoActiveControlChange(qApp);
    EXPECT_EQ(heard, (QStringList{"a", "c", "b"}));
    // With the order b, c, a, moving b last gives b, a, c.
    b.Activate();
    heard.clear();
    ScreenMultiCaster()->DoActiveControlChange(qApp);
    EXPECT_EQ(heard, (QStringList{"b", "a", "c"}));
}

TEST(ScreenEvents, ListenerFreedDuringADispatchIsSkipped)
{
    auto victim = std::make_unique<TQVScreenEvents>();
    auto killer = std::make_unique<TQVScreenEvents>();
    const int before = ScreenMultiCaster()->Count();
    int victimCalls = 0;
    victim->OnActiveFormChange = [&victimCalls](QObject*) { ++victimCalls; };
    // killer was created later, so it is heard first and frees victim before victim's turn.
    killer->OnActiveFormChange = [&victim](QObject*) { victim.reset(); };
    ScreenMultiCaster()->DoActiveFormChange(qApp);
    EXPECT_EQ(victimCalls, 0);
    // Destroying a listener removes it from the caster.
    EXPECT_EQ(ScreenMultiCaster()->Count(), before - 1);
    // A listener that frees itself.
    killer->OnActiveFormChange = [&killer](QObject*) { killer.reset(); };
    ScreenMultiCaster()->DoActiveFormChange(qApp);
    EXPECT_EQ(ScreenMultiCaster()->Count(), before - 2);
}

// An activation still pending when its listener is freed must be dropped.
TEST(ScreenEvents, ActivatedListenerFreedBeforeTheDispatchEnds)
{
    auto a = std::make_unique<TQVScreenEvents>();
    TQVScreenEvents b;
    b.OnActiveFormChange = [&a](QObject*) {
        a->Activate();
        a.reset();
    };
    ScreenMultiCaster()->DoActiveFormChange(qApp);
    // b stays last, so nothing was reordered for the freed a.
    EXPECT_EQ(ScreenMultiCaster()->ScreenEvents(ScreenMultiCaster()->Count() - 1), &b);
}

TEST(ScreenEvents, FocusAndWindowChangesOfTheApplicationReachListeners)
{
    TQVScreenEvents listener;
    int controls = 0, forms = 0;
    listener.OnActiveControlChange = [&controls](QObject* sender) {
        EXPECT_EQ(sender, qApp);
        ++controls;
    };
    listener.OnActiveFormChange = [&forms](QObject*) { ++forms; };
    // The window is made the active one, so setFocus really moves the application's focus.
    auto one = uitest::ActiveWindow();
    auto* edit1 = new QLineEdit(one.get());
    auto* edit2 = new QLineEdit(one.get());
    edit1->show();
    edit2->show();
    QApplication::processEvents();
    edit1->setFocus();
    // The count is taken after the first focus move, so only the move to edit2 is counted, and
    // exactly once.
    const int controlsBefore = controls;
    edit2->setFocus();
    EXPECT_EQ(controls, controlsBefore + 1);

    const int formsBefore = forms;
    auto two = uitest::ActiveWindow();
    // Window activation is asynchronous, so events are processed before checking. More than one
    // form change may arrive, so the check is EXPECT_GT.
    two->windowHandle()->requestActivate();
    QApplication::processEvents();
    EXPECT_GT(forms, formsBefore);
}

} // namespace
