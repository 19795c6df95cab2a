// Shared main for the test programs. Widgets need a QApplication before the first
// widget exists; the non-GUI layers get a QCoreApplication so Qt's event-driven
// pieces (timers, file watchers) behave as in the program. The units of the layers the
// program links start in the program's order once the application exists and stop
// before it goes; the units that work on the user's folders are left to the fixtures
// that sandbox them. The program runs in a home of its own (own_home.h).
#include <gtest/gtest.h>

#include "platform/rtl/unit_steps.h"
#include "tests/support/own_home.h"
#ifdef TAVRIX_TEST_UNITS_HEADER
#include TAVRIX_TEST_UNITS_HEADER
#endif

#ifdef TAVRIX_GUI_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

TUnitLayers TestedUnits()
{
#ifdef TAVRIX_TEST_UNITS
    return TAVRIX_TEST_UNITS();
#else
    return {};
#endif
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const testsupport::OwnHome home(argv[0]);
    if (!home.Made())
        return 1;
#ifdef TAVRIX_GUI_TESTS
    // The web view shares its drawing context with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    TestApplication app(argc, argv);
    TUnitsRunning units(TestedUnits(), false);
    return RUN_ALL_TESTS();
}
