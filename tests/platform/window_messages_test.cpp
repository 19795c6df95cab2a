/*
 * Checks the window-message layer through three tests. A registered name maps to a nonzero id at
 * or above QEvent::User whatever its letter case. SendMessage goes through an event filter
 * installed on the target and returns the Result that filter sets. The platform-capabilities seam
 * can be overridden and then reset.
 */
#include "platform/os/capabilities.h"
#include "platform/os/window_messages.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

TEST(WindowMessages, SameNameSameIdInAnyLetterCase)
{
    const uint32_t a = RegisterWindowMessage(QStringLiteral("QVM_MAXMOVE"));
    const uint32_t b = RegisterWindowMessage(QStringLiteral("QVM_STARTMAXMOVE"));
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("qvm_maxmove")), a);
    EXPECT_GE(a, uint32_t(QEvent::User));
    EXPECT_EQ(RegisterWindowMessage(QString()), 0u);
}

// A window-procedure hook: an event filter that answers one message.
class Answerer : public QObject {
public:
    explicit Answerer(uint32_t msg) : Msg(msg) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Type(Msg))
            return false;
        auto* message = static_cast<TMessageEvent*>(event);
        // With WParam 4 and LParam 2 this gives 4*10+2 = 42, the value the send test expects;
        // returning true marks the message as handled.
        message->Result = message->WParam * 10 + message->LParam;
        return true;
    }
    uint32_t Msg;
};

TEST(WindowMessages, SendDeliversParametersAndReturnsTheResult)
{
    const uint32_t msg = RegisterWindowMessage(QStringLiteral("TestMessage"));
    QObject target;
    // No filter is installed yet, so nothing answers and the send yields 0.
    EXPECT_EQ(SendMessage(&target, msg, 4, 2), 0);
    Answerer hook(msg);
    target.installEventFilter(&hook);
    EXPECT_EQ(SendMessage(&target, msg, 4, 2), 42);
    EXPECT_EQ(SendMessage(nullptr, msg, 4, 2), 0);
}

TEST(PlatformCapabilities, SeamSetsAndResets)
{
    TPlatformCapabilities off;
    off.LayeredWindows = false;
    off.VistaOrLater = false;
    SetPlatformCapabilities(off);
    EXPECT_FALSE(PlatformCapabilities().LayeredWindows);
    EXPECT_FALSE(PlatformCapabilities().VistaOrLater);
    // Reset brings back the defaults, which the next expectations show to be both capabilities on.
    ResetPlatformCapabilities();
    EXPECT_TRUE(PlatformCapabilities().LayeredWindows);
    EXPECT_TRUE(PlatformCapabilities().VistaOrLater);
}

} // namespace
