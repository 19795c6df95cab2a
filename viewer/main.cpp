// The program entry: the raw command line recorded, the units started in their order,
// the application titled "Tavrix", the main window created and the loop run; when the
// main window closes (or SIGTERM, SIGINT or SIGHUP arrive) the window and its notices
// go first, then the units stop in reverse while the application object still exists
// (the class kernel's last warning may need a box), then the application object.
#include "objectmodel/monitor/platform_monitor.h"
#include "platform/os/process_info.h"
#include "platform/os/termination_signals.h"
#include "platform/rtl/exceptions.h"
#include "ui/application.h"
#include "ui/message_boxes.h"
#include "viewer/window/main_window.h"
#include "viewer/window/window_units.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>

#include <cstdio>
#include <memory>

namespace {

// Exceptions that leave an event handler end in the default error box; the loop goes on.
class TAplikacjaTavrix : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* p_Odbiorca, QEvent* p_Zdarzenie) override
    {
        try {
            return QApplication::notify(p_Odbiorca, p_Zdarzenie);
        } catch (const std::exception& e) {
            PokazWyjatek(e);
            return false;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The program reads its own switches and the file to open; Qt and the browser engine
    // see only the program's name (they would take -platform, -style or a debugging port
    // from the command line).
    QStringList argumenty;
    for (int i = 0; i < argc; ++i)
        argumenty << QString::fromLocal8Bit(argv[i]);
    if (const QString program = GetModuleFileName(); !program.isEmpty() && !argumenty.isEmpty())
        argumenty[0] = program;
    SetCommandLineArguments(argumenty);
    int argcQt = 1;
    char* argvQt[] = {argv[0], nullptr};

    // The page view shares its drawing context with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web engine reports its graphics set-up on stderr at every start (some twenty
    // lines, as information); its warnings and errors still come through, and
    // QT_LOGGING_RULES can bring the report back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    TAplikacjaTavrix aplikacja(argcQt, argvQt);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrix"));
    aplikacja.setQuitOnLastWindowClosed(false);

    int wynik = 0;
    try {
        TUnitsRunning moduly(UnitsThroughViewer(), true);
        // A signal that comes while a box or dialog is open (at start-up too, before the
        // main loop runs) closes it, and boxes that would follow answer at once; the main
        // loop then ends or does not start at all.
        static bool koniec = false;
        OnTerminationSignals([](int) {
            koniec = true;
            TrybCichy = true;
            while (QWidget* modalne = QApplication::activeModalWidget()) {
                if (!modalne->close())
                    break;
            }
            // exit, not quit: quit asks every window first, and a notice that is fading
            // out refuses to close, which would keep the program running.
            QCoreApplication::exit(0);
        });
        {
            // The main form is known before its FormCreate runs: the start-up notice shown
            // there belongs to it (a window manager keeps it above the main window).
            std::unique_ptr<TOknoECS> okno(new TOknoECS);
            okno->winId();
            if (Application())
                Application()->SetMainForm(okno.get());
            okno->AfterConstruction();
            if (!koniec) {
                okno->show();
                wynik = aplikacja.exec();
            }
        }
        // Notices and any other window still open close with the main window.
        QApplication::closeAllWindows();
        RestoreTerminationSignals();
        ZapiszPlikMonitora();
    } catch (const std::exception& e) {
        // Start-up failed (a data folder named on the command line cannot be created).
        const auto* nasz = dynamic_cast<const Exception*>(&e);
        const QString tekst = nasz ? nasz->Message() : QString::fromLocal8Bit(e.what());
        std::fprintf(stderr, "tavrix: %s\n", qPrintable(tekst));
        QMessageBox::critical(nullptr, QStringLiteral("Tavrix"), tekst);
        return 1;
    }
    return wynik;
}
