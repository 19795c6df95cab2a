#include "platform/os/termination_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

// Each signal reaches the handler on the main thread, through the event loop.
TEST(TerminationSignals, EachEndsInTheHandlerOnTheLoop)
{
    std::vector<int> seen;
    OnTerminationSignals([&](int s) { seen.push_back(s); });
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(::raise(s), 0);
        QElapsedTimer clock;
        clock.start();
        while (seen.empty() || seen.back() != s) {
            ASSERT_LT(clock.elapsed(), 10000);
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        }
    }
    RestoreTerminationSignals();
    EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    struct sigaction now = {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

} // namespace
