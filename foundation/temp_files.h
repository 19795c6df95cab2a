#pragma once
// Per-process temporary files: <temp>/VarnokSoftware/Proc_<pid>/<prefix>_<n><ext>,
// n in lower-case base 36, the next number of that prefix in this process (prefixes
// compare without regard to case and share a counter), ".tmp" for an empty extension.
// A name is reserved by creating its file, holding CR LF.
//
// The temporary folder is shared between users on Linux, so the folders live under a
// per-user base that only the user may enter (mode 0700, checked without following
// links): the temporary folder itself when it is already such a folder, else its
// subfolder "varnok-<uid>". That name can be foreseen: when another user (or a link)
// holds it, the run makes a base of its own, "varnok-<uid>-" and six random characters.
// When no private base can be had, no name is given out.
//
// The end of the run (RemoveProcessTempDir, from the environment unit's finalization)
// removes, when they are empty, the process folder, the "VarnokSoftware" folder and a
// base of the program's. Files are their callers' to delete (the viewer deletes its two);
// one a caller keeps keeps its folders. A killed run leaves them.
#include "platform/rtl/datetime.h"

#include <QString>
#include <cstdint>

// The full name of a new reserved file in the process folder; empty when no name can
// be reserved. Raises Exception "nieprawidłowy prefiks pliku = <prefix>" for a prefix
// that is not a valid file name, and EInOutError when there is no temporary folder.
void MakeUniqueTempFileName(const QString& prefix, const QString& extension, QString& fileName);
QString MakeUniqueTempFileName(const QString& prefix, const QString& extension);

// The process folder (ending in '/'), created with its missing parents when it can be.
// Raises EInOutError when the system gives no temporary folder.
QString GetProcessTempDir();

// Deletes the prefix's files whose last write (as a DOS date and time) is before
// olderThan and whose number part reads as a decimal integer; true when one was deleted.
bool DeleteStaleTempFiles(const QString& prefix, const QString& extension, TDateTime olderThan);

// The end of the run: removes each process folder used, its "VarnokSoftware" folder and
// a base of the program's ("varnok-<uid>" or the run's own), each only when it is empty.
// Links are neither followed nor removed.
void RemoveProcessTempDir();

// Building blocks.
QString GetSystemTempDir();   // the system's temporary folder, ending in '/'; empty without one
QString GetUserTempDir();     // the per-user base (see above), created; ends in '/'
QString GetCompanyTempDir();  // GetUserTempDir() + "VarnokSoftware/", created
void PrepareTempNameParts(QString& prefix, QString& extension); // prefix + "_"; "" -> ".tmp"
QString IntToBaseN(int64_t value, int base);                    // base 2..36, else "?"
// Creates the file, which must not exist yet (links are not followed), writes CR LF
// and closes it; false when any step fails, and a file it created is then removed.
bool ReserveTempFile(const QString& fileName);

// Whether the folder is a real folder (not a link) of this user with mode 0700. Nothing
// is created or deleted below a per-user base that fails this test.
bool IsPrivateTempBase(const QString& folder);
