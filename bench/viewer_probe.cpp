// Loaded with LD_PRELOAD by viewer_bench into the program it measures (tavrix itself, or
// the bare web view), so that both are timed by the same code and neither is changed.
// It says on stdout, with the monotonic clock's nanoseconds:
//   app       the application object is being made,
//   loop      the event loop runs (the first turn of a 5 ms timer),
//   loaded    a visible web view has the expected title and has stopped loading,
//   painted   a grab of that view is not blank,
// then the view's size, and the PSS of the process and its engine processes when
// TAVRIX_BENCH_PSS is set. The expected title is TAVRIX_BENCH_TITLE.
#include "bench/view_painted.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void Say(const char* what, long long value)
{
    std::printf("%s %lld\n", what, value);
    std::fflush(stdout);
}

// The engine's helper processes are started from this environment: without the probe.
const bool Unset = [] {
    unsetenv("LD_PRELOAD");
    return true;
}();

void Probe()
{
    Say("app", Now());
    const QString title = qEnvironmentVariable("TAVRIX_BENCH_TITLE");
    const bool pss = qEnvironmentVariableIsSet("TAVRIX_BENCH_PSS");
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, title, pss, loop = false, loaded = false]() mutable {
        if (!loop) {
            loop = true;
            Say("loop", Now());
        }
        for (QWidget* w : QApplication::allWidgets()) {
            auto* view = qobject_cast<QWebEngineView*>(w);
            if (!view || !view->isVisible() || view->page()->title() != title || view->page()->isLoading())
                continue;
            if (!loaded) {
                loaded = true;
                Say("loaded", Now());
            }
            if (!Painted(view))
                return;
            Say("painted", Now());
            Say("width", view->width());
            Say("height", view->height());
            if (pss)
                Say("pss", testsupport::PssTree(QCoreApplication::applicationPid()));
            timer->stop();
            return;
        }
    });
    timer->start(5);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Probe)
