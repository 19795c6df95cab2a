// The test programs run in a home of their own (tests/support/own_home.h): what a test
// writes where a program keeps the user's settings (the file dialog's remembered folders
// and columns) lands under the build tree, never in the user's home, and the print
// system's client reaches no scheduler but a test's own.
#include "tests/support/own_home.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

TEST(OwnHome, HomeFoldersAndSettingsLieInTheProgramsOwnFolderUnderTheBuildTree)
{
    const QString root = QFileInfo(testsupport::OwnHome::Root()).canonicalFilePath() + QLatin1Char('/');
    ASSERT_NE(root, QStringLiteral("/"));
    // The folder holding the path (which may not exist) lies in a program's own home.
    const auto inOwnHome = [&](const QString& path) {
        const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
        return !path.isEmpty() && (folder + QLatin1Char('/')).startsWith(root);
    };
    for (const char* variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        EXPECT_TRUE(inOwnHome(qEnvironmentVariable(variable)))
            << variable << "=" << qPrintable(qEnvironmentVariable(variable));
    EXPECT_TRUE(inOwnHome(QDir::homePath())) << qPrintable(QDir::homePath());
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
                                QStandardPaths::GenericCacheLocation, QStandardPaths::RuntimeLocation})
        EXPECT_TRUE(inOwnHome(QStandardPaths::writableLocation(location)))
            << qPrintable(QStandardPaths::writableLocation(location));
    if (const passwd* account = ::getpwuid(::getuid())) {
        const QString accountsHome = QFileInfo(QString::fromLocal8Bit(account->pw_dir)).canonicalFilePath();
        EXPECT_NE(QFileInfo(QDir::homePath()).canonicalFilePath(), accountsHome);
    }

    // A file dialog keeps its state in the settings of the toolkit's own name when it goes.
    { QFileDialog dialog; }
    const QString settings = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    EXPECT_TRUE(inOwnHome(settings)) << qPrintable(settings);
    EXPECT_TRUE(QFileInfo::exists(settings)) << qPrintable(settings);

    // The print system's client is sent where no scheduler listens.
    const QString scheduler = qEnvironmentVariable("CUPS_SERVER");
    EXPECT_TRUE(inOwnHome(scheduler)) << qPrintable(scheduler);
    EXPECT_FALSE(QFileInfo::exists(scheduler));
}

} // namespace
