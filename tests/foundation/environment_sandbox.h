/*
 * Gives each environment test a fresh setup. The constructor finalizes any leftover start-ups and
 * makes bin, appdata and tmp folders in a temporary scratch folder. It points the temp, local
 * application data and registry store sources into that folder, sets a command line holding only
 * the executable, and installs fixed version reports. The destructor finalizes again and resets
 * the replaced sources and caches. Tests change sources only while a sandbox is alive, and compare
 * results against Path, ExeFile and ExeFolder.
 */
#pragma once
// A sandbox for tests of the environment unit: every folder the unit touches (temp,
// application data, registry store, executable folder) lies in a scratch folder, the
// platform reports a fixed Windows version, and everything is put back afterwards.
#include "foundation/environment.h"
#include "foundation/os_version.h"
#include "platform/os/known_folders.h"
#include "platform/os/os_version_source.h"
#include "platform/os/process_info.h"
#include "platform/os/registry_store.h"
#include "platform/os/shell.h"
#include "platform/os/terminal_sessions.h"
#include "platform/os/version_resource.h"
#include "platform/rtl/datetime.h"

#include "tests/support/test_paths.h"
#include "tests/support/test_texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

class EnvironmentSandbox {
public:
    EnvironmentSandbox() : FScratch(testsupport::ScratchDir())
    {
        // Start-ups are counted, so one ZakonczSrodowisko may leave the unit running; looping
        // until SrodowiskoZainicjowane is false undoes every start-up an earlier test left behind.
        while (SrodowiskoZainicjowane())
            ZakonczSrodowisko();
        QDir root(FScratch->path());
        root.mkpath(QStringLiteral("bin"));
        root.mkpath(QStringLiteral("appdata"));
        ::mkdir(QFile::encodeName(Path(QStringLiteral("tmp"))).constData(), 0700);
        SetTempPathSource(Path(QStringLiteral("tmp")));
        SetLocalAppDataSource(Path(QStringLiteral("appdata")));
        SetRegistryStoreFileName(Path(QStringLiteral("config/VarnokSoftware/registry.ini")));
        SetArguments({});
        // 10.0.19045 is the version that Line() in the error-log samples expects. An error-log
        // test that passes no second report expects an empty version field instead.
        TOSVersionReport windows10{VER_PLATFORM_WIN32_NT, 10, 0, 19045, QString()};
        SetOSVersionReports(windows10, windows10);
        // Clearing both caches after installing the reports keeps values cached by an earlier test
        // from being used.
        ClearOSVersionCache();
        ResetTerminalServicesCache();
    }

    ~EnvironmentSandbox()
    {
        while (SrodowiskoZainicjowane())
            ZakonczSrodowisko();
        SetTempPathSource(std::nullopt);
        SetLocalAppDataSource(std::nullopt);
        SetRegistryStoreFileName(QString());
        SetCommandLineArguments(std::nullopt);
        SetModuleFileName(std::nullopt);
        SetModuleVersionBlock(std::nullopt);
        ClearFileVersionBlocks();
        ResetOSVersionReports();
        SetTerminalSessionSource(std::nullopt);
        SetTickCountSource(nullptr);
        SetCurrentProcessIdSource(std::nullopt);
        SetComputerNameSource(std::nullopt);
        SetProcessorSource(false, std::nullopt, 0);
        SetShellLauncher(nullptr);
        SetNowSource(nullptr);
        ClearOSVersionCache();
        ResetTerminalServicesCache();
    }

    EnvironmentSandbox(const EnvironmentSandbox&) = delete;
    EnvironmentSandbox& operator=(const EnvironmentSandbox&) = delete;

    QString Path(const QString& relative) const { return FScratch->filePath(relative); }
    // The executable as command-line element 0: <scratch>/bin/Tavrix.
    QString ExeFile() const { return Path(QStringLiteral("bin/Tavrix")); }
    // Ends in a slash because GetDataDirectory and ExeDir are compared with it and hold folders
    // with a trailing slash.
    QString ExeFolder() const { return Path(QStringLiteral("bin/")); }

    // ExeFile always goes in front because the unit never examines element 0 for switches or named
    // values.
    void SetArguments(const QStringList& rest) { SetCommandLineArguments(QStringList{ExeFile()} + rest); }

private:
    // Members are destroyed after the destructor body, so the scratch folder is removed only after
    // the sources pointing into it have been reset.
    std::unique_ptr<QTemporaryDir> FScratch;
};
