#pragma once
// SIGTERM, SIGINT and SIGHUP end the program the way closing its main window does, so
// that everything the program cleans up at the end (its temporary files hold business
// data) is cleaned up. The signal handler only writes the signal's number into a pipe;
// the main thread reads it through a socket notifier and calls the handler there.
#include <functional>

// Needs the application object; the handler runs on the main thread. A second call
// replaces the handler.
void OnTerminationSignals(std::function<void(int signal)> handler);
// The default dispositions again; the notifier goes.
void RestoreTerminationSignals();
