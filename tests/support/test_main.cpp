// Shared main for the test programs. Widgets need a QApplication before the first
// widget exists; the non-GUI layers get a QCoreApplication so Qt's event-driven
// pieces (timers, file watchers) behave as in the program.
#include <gtest/gtest.h>

#ifdef TAVRIX_GUI_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef TAVRIX_GUI_TESTS
    // The web view shares its drawing context with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
