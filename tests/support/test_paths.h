#pragma once
// Where the tests find their fixtures, and a private scratch folder per test.
#include <QString>
#include <memory>

class QTemporaryDir;

namespace testsupport {

// Absolute path of a file under tests/data/ (no check that it exists).
QString DataFile(const QString& relative);

// Absolute path of a file under the source tree (examples/, viewer/stylesheets/...).
QString SourceFile(const QString& relative);

// A fresh, empty folder that is removed with the returned object.
std::unique_ptr<QTemporaryDir> ScratchDir();

} // namespace testsupport
