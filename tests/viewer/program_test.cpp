// The program itself (build/viewer/tavrix) as a user starts it: its temporary files go
// when SIGTERM, SIGINT or SIGHUP end it, and its window bears the program's title on a
// real X server.
#include "tests/support/sanitizers.h"
#include "tests/support/test_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/prctl.h>


namespace {

QString Program()
{
    return QStringLiteral(TAVRIX_BINARY_DIR "/viewer/tavrix");
}

// Files under the folder whose names end in one of the suffixes.
QStringList FilesEndingIn(const QString& folder, const QStringList& suffixes)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        for (const QString& s : suffixes)
            if (f.endsWith(s))
                found << f;
    }
    return found;
}

// Everything in a folder, hidden entries too.
QStringList LeftEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The program's own folders (temporary files, data folder, settings) in the scratch folder.
QProcessEnvironment Environment(const QTemporaryDir& scratch)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), scratch.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("run")));
    QDir(scratch.path()).mkpath(QStringLiteral("tmp"));
    QDir(scratch.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(scratch.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return env;
}

TEST(Program, EndsOnTerminationSignalsAndLeavesNoPage)
{
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        auto scratch = testsupport::ScratchDir();
        QProcess program;
        program.setProcessEnvironment(Environment(*scratch));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(Program(), {testsupport::SourceFile(QStringLiteral("examples/IE529.xml")), QStringLiteral("-p")});
        ASSERT_TRUE(program.waitForStarted(30000));
        // The page has been written and is being shown once its ".html" link exists.
        ASSERT_TRUE(WaitFor([&] { return !FilesEndingIn(scratch->path(), {QStringLiteral(".html")}).isEmpty(); },
                            60000));
        EXPECT_EQ(FilesEndingIn(scratch->path(), {QStringLiteral(".tmp")}).size(), 2);
        ::kill(static_cast<pid_t>(program.processId()), sig);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(FilesEndingIn(scratch->path(), {QStringLiteral(".tmp"), QStringLiteral(".html"), QStringLiteral(".pdf")}),
                  QStringList());
        // Nor any folder of its own in the temporary folder.
        EXPECT_EQ(LeftEntries(scratch->filePath(QStringLiteral("tmp"))), QStringList());
    }
}

// Another local user who takes the program's foreseeable folder name in the shared
// temporary folder first does not stop it: the page is shown from a private folder of
// the run, which goes with it, and the planted entry is left as it was.
TEST(Program, AForeignFolderInTheTemporaryFolderDoesNotStopIt)
{
    auto scratch = testsupport::ScratchDir();
    QProcessEnvironment env = Environment(*scratch);
    const QString tmp = scratch->filePath(QStringLiteral("tmp"));
    ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
    const QString elsewhere = scratch->filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    const QString planted = tmp + QStringLiteral("/varnok-%1").arg(::geteuid());
    ASSERT_TRUE(QFile::link(elsewhere, planted));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Program(), {testsupport::SourceFile(QStringLiteral("examples/IE529.xml")), QStringLiteral("-p")});
    ASSERT_TRUE(program.waitForStarted(30000));
    ASSERT_TRUE(WaitFor([&] { return !FilesEndingIn(tmp, {QStringLiteral(".html")}).isEmpty(); }, 60000));
    EXPECT_EQ(FilesEndingIn(tmp, {QStringLiteral(".tmp")}).size(), 2);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(LeftEntries(tmp), QStringList{QFileInfo(planted).fileName()});
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    EXPECT_EQ(LeftEntries(elsewhere), QStringList());
}

// Without -p the start-up notice is up (fading in or shown) when the signal comes: a
// notice refuses a plain close while it fades, which must not keep the program running.
TEST(Program, EndsOnSIGTERMWhileTheStartUpNoticeIsShown)
{
    auto scratch = testsupport::ScratchDir();
    QProcess program;
    program.setProcessEnvironment(Environment(*scratch));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Program(), {testsupport::SourceFile(QStringLiteral("examples/IE529.xml"))});
    ASSERT_TRUE(program.waitForStarted(30000));
    ASSERT_TRUE(WaitFor([&] { return !FilesEndingIn(scratch->path(), {QStringLiteral(".html")}).isEmpty(); },
                        60000));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(FilesEndingIn(scratch->path(), {QStringLiteral(".tmp"), QStringLiteral(".html")}), QStringList());
}

// The start-up box of a missing file is open (the main loop has not started yet): the
// signal closes it and the program ends all the same.
TEST(Program, EndsOnSIGTERMWhileAStartUpBoxIsOpen)
{
    auto scratch = testsupport::ScratchDir();
    QProcess program;
    program.setProcessEnvironment(Environment(*scratch));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Program(), {QStringLiteral("brak.xml"), QStringLiteral("-p")});
    ASSERT_TRUE(program.waitForStarted(30000));
    // The two files are reserved just before the command line's file is looked at.
    ASSERT_TRUE(WaitFor([&] { return FilesEndingIn(scratch->path(), {QStringLiteral(".tmp")}).size() == 2; }, 60000));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(FilesEndingIn(scratch->path(), {QStringLiteral(".tmp")}), QStringList());
}

// A virtual X server (Xvfb) on a display no other server holds; it ends with the test
// program, even when that is killed. Empty when it could not start.
QString StartXServer(QProcess& server)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return QString();
    // -displayfd: a free display. -noreset: the server would reset each time its last
    // client leaves (a first look for the window can come before the program connects)
    // and turn away a client that connects meanwhile.
    server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server.waitForStarted(10000))
        return QString();
    QByteArray number;
    if (!WaitFor([&] {
            server.waitForReadyRead(100);
            number += server.readAllStandardOutput();
            return number.contains('\n');
        }, 20000))
        return QString();
    return QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

// The program's environment on that display.
QProcessEnvironment XEnvironment(const QTemporaryDir& scratch, const QString& display)
{
    QProcessEnvironment env = Environment(scratch);
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
#ifdef TAVRIX_ADDRESS_SANITIZER
    // On Xvfb the GL context comes from Mesa's software driver, which the GLX library
    // unloads when the display closes: the objects the driver's own globals still held then
    // look leaked to LeakSanitizer, with a stack in no module that a suppression could name.
    // Loaded at start, the driver stays mapped to the end and its globals are still seen.
    const QString driver = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/dri/swrast_dri.so");
    if (QFileInfo::exists(driver)) {
        env.insert(QStringLiteral("LD_PRELOAD"), driver);
        // The sanitizer's run-time need not come first: the driver interposes nothing.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    }
#endif
    return env;
}

// On a real X server (Xvfb) the window manager's title is the caption.
TEST(Program, WindowTitleOnAnXServer)
{
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    QProcess server;
    const QString display = xwininfo.isEmpty() || xprop.isEmpty() ? QString() : StartXServer(server);
    if (display.isEmpty())
        GTEST_SKIP() << "no Xvfb, xwininfo or xprop (scripts/install-deps.sh installs them)";

    auto scratch = testsupport::ScratchDir();
    QProcess program;
    program.setProcessEnvironment(XEnvironment(*scratch, display));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Program(), {testsupport::SourceFile(QStringLiteral("examples/IE599.xml")), QStringLiteral("-p")});
    ASSERT_TRUE(program.waitForStarted(30000));

    auto ask = [&](const QString& tool, const QStringList& args) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(e);
        p.start(tool, args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // A window named so whose _NET_WM_NAME says the same. The main window's native window
    // is created, named and replaced by another while the program starts, so a window
    // found by name can be gone when it is asked for its property: look again then.
    const QString expected = QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Tavrix ver. 1.03\"");
    QStringList answers;
    const bool shown = WaitFor([&] {
        answers.clear();
        for (const QString& line : ask(xwininfo, {QStringLiteral("-root"), QStringLiteral("-tree")}).split(u'\n'))
            if (line.contains(QStringLiteral("\"Tavrix ver. 1.03\""))) {
                const QString id = line.trimmed().section(u' ', 0, 0);
                answers << ask(xprop, {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")}).trimmed();
                if (answers.back() == expected)
                    return true;
            }
        return false;
    }, 60000);
    EXPECT_TRUE(shown) << "the windows named so answered: " << answers.join(QStringLiteral(" | ")).toStdString();
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    server.terminate();
    server.waitForFinished(10000);
}

// A normal start on an X server, the message shown, says nothing on stderr (the web
// engine used to report its graphics set-up there, some twenty lines).
TEST(Program, ANormalStartIsQuietOnStderr)
{
    QProcess server;
    const QString display = StartXServer(server);
    if (display.isEmpty())
        GTEST_SKIP() << "no Xvfb (scripts/install-deps.sh installs it)";
    auto scratch = testsupport::ScratchDir();
    QProcessEnvironment env = XEnvironment(*scratch, display);
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(Program(), {testsupport::SourceFile(QStringLiteral("examples/IE529.xml"))});
    ASSERT_TRUE(program.waitForStarted(30000));
    ASSERT_TRUE(WaitFor([&] { return !FilesEndingIn(scratch->path(), {QStringLiteral(".html")}).isEmpty(); },
                        60000));
    // The page is drawn and the start-up notice up.
    QThread::msleep(2000);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    QStringList said = QString::fromLocal8Bit(program.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    // As root (the tests here) the engine's sandbox cannot run and must be turned off,
    // which the engine states; a user's start has the sandbox.
    if (env.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        said.removeAll(QStringLiteral("Sandboxing disabled by user."));
    // On a loaded machine the engine now and then notes that its graphics channel was
    // not ready yet and tries again, as an error line; it cannot be left out without
    // losing the engine's real errors with it.
    said.removeIf([](const QString& line) {
        return line.contains(QStringLiteral("ContextResult::kTransientFailure"));
    });
    EXPECT_EQ(said, QStringList());
    server.terminate();
    server.waitForFinished(10000);
}

} // namespace
