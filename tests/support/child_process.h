#pragma once
// A piece of a test run in a forked child: as a user who is not root (a read-only file
// is read-only only for such a user, and the tests may run as root), or to be killed at
// a chosen moment.
#include <QString>

#include <cstddef>
#include <functional>
#include <sys/types.h>

class QByteArray;

namespace testsupport {

// Writes all the bytes to a pipe or file, again after an interrupted write; false when
// that cannot be done. Calls write alone, so that a signal handler may use it.
bool WriteAll(int handle, const char* bytes, size_t length);
bool WriteAll(int handle, const QByteArray& bytes);
// Reads until the writing end is closed.
QByteArray ReadAll(int handle);

// When the tests run as root: gives the folder and everything in it to the user the
// children of InUnprivilegedChild run as, so that they own it. Otherwise nothing.
void HandToUnprivilegedUser(const QString& folder);

// Runs body in a forked child that first becomes an ordinary user ("nobody") when the
// tests run as root. Answers body's answer (empty: all went as expected) or what went
// wrong with the child itself.
QString InUnprivilegedChild(const std::function<QString()>& body);

// A forked child running body, which calls Signal() when it has come where the test
// wants it; the test waits for that with WaitForSignal and then kills it.
class TChild {
public:
    explicit TChild(const std::function<void(TChild&)>& body);
    ~TChild();
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // In the child.
    void Signal();
    // In the test: false when the child ended without signalling.
    bool WaitForSignal();
    // SIGKILL, then waits until it is gone.
    void Kill();

private:
    pid_t FPid = -1;
    int FRead = -1;
    int FWrite = -1;
};

} // namespace testsupport
