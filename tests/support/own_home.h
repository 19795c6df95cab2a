#pragma once
// Every test program runs with a home of its own. Its main makes one, before Qt, the
// print system's client or any thread reads the environment: a fresh folder under the
// build tree (tests/homes/<program>-<pid>-XXXXXX) holding HOME and the XDG folders (config,
// data, cache, state, runtime), removed when the program ends. What a test leaves there
// (the file dialog's remembered folders and column widths in QtProject.conf, a web
// engine's cache, a window manager's log) never reaches the user's home, and what the
// user left in it (a hand-resized file dialog, a default printer in ~/.cups/lpoptions)
// never reaches a test. Each ctest entry is a process of its own, so no test sees
// another's settings either.
//
// The print system's client is sent to a socket in that home where nothing listens: the
// machine's scheduler and its queues (a desktop's printer, the "PDF" queue of the PDF
// driver) are never reached, and no test can put a job on a real printer. A test that
// prints to a print system starts a private scheduler of its own and points the client
// at it (tests/viewer/private_scheduler.h).
//
// To run the suite the ways a clerk's desktop would meet it:
//  - no scheduler at all (lpstat -p says the scheduler is not running);
//  - the system scheduler with a queue "PDF" (cups and printer-driver-cups-pdf installed):
//      /usr/sbin/cupsd
//      lpadmin -p PDF -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E
//      lpstat -p -d
//    then the same queue as the default: lpadmin -d PDF
//    afterwards: lpadmin -x PDF, and stop the scheduler (kill its pid);
//  - a file dialog resized by hand: a ~/.config/QtProject.conf whose [FileDialog]
//    treeViewHeader holds wide columns (resize the columns of the viewer's open dialog
//    and close it), moved away afterwards;
// and check that ~/.config is the same before and after `make test`.
#include <QString>

#include <memory>

class QTemporaryDir;

namespace testsupport {

class OwnHome {
public:
    // argv0 names the folder (the program's file name).
    explicit OwnHome(const char* argv0);
    ~OwnHome();
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    // True once the home is made and the environment names it; else false, with the
    // reason written to the standard error.
    bool Made() const;
    QString Path() const;

    // The folder under the build tree that holds the programs' homes.
    static QString Root();
    // The socket the print system's client is sent to, where no scheduler listens.
    QString NoScheduler() const;

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QString FError;
};

} // namespace testsupport
