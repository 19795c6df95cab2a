#pragma once
// A private CUPS scheduler for the print tests: its own configuration, spool, logs and
// socket in a scratch folder, no network port, and a mount namespace of its own in which
// the PDF backend (cups-pdf) reads a configuration that puts its output and its log into
// that folder. The system's scheduler, its queues and the backend's own folders are never
// touched. It needs root (the backend runs only for a scheduler running as root) and
// the right to make a mount namespace; where it cannot run, Start says why.
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <unistd.h>

namespace windowtest {

inline const QString CupsPdfConfig = QStringLiteral("/etc/cups/cups-pdf.conf");
inline const QString CupsPdfPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

inline bool WriteText(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

class PrivateScheduler {
public:
    ~PrivateScheduler()
    {
        if (FCupsd.state() != QProcess::NotRunning) {
            FCupsd.terminate();
            if (!FCupsd.waitForFinished(30000)) {
                FCupsd.kill();
                FCupsd.waitForFinished(10000);
            }
        }
    }

    // Empty once the scheduler answers on its socket; else why it cannot run here.
    QString Start()
    {
        if (::geteuid() != 0)
            return QStringLiteral("the cups-pdf backend is installed for root only (mode 0700) and a scheduler "
                                  "runs it only when it runs as root itself; this test runs as uid %1")
                .arg(::geteuid());
        const QStringList path = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
                                  QStringLiteral("/bin")};
        for (const char* tool : {"cupsd", "lpadmin", "unshare", "mount", "pdftotext", "pdfinfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool), path).isEmpty())
                return QStringLiteral("%1 is not installed (scripts/install-deps.sh installs cups, "
                                      "printer-driver-cups-pdf and poppler-utils)")
                    .arg(QString::fromLatin1(tool));
        for (const QString& f : {QStringLiteral("/usr/lib/cups/backend/cups-pdf"), CupsPdfPpd, CupsPdfConfig})
            if (!QFileInfo::exists(f))
                return f + QStringLiteral(" is missing (printer-driver-cups-pdf is not installed)");

        FDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrix-cups-XXXXXX"));
        if (!FDir->isValid())
            return QStringLiteral("no scratch folder: ") + FDir->errorString();
        // The filters run as the scheduler's user "lp" and must reach the spool.
        QFile::setPermissions(FDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                QFile::ExeOther);
        QDir root(FDir->path());
        for (const char* d : {"etc", "spool/tmp", "cache", "state", "log", "out", "pdf-spool"})
            root.mkpath(QString::fromLatin1(d));
        const QString dir = FDir->path();
        const bool written =
            WriteText(Path("etc/cups-files.conf"),
                      QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                     "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                                     "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nFileDevice No\n")
                          .arg(dir)) &&
            // Only the socket: no port, no browsing, no sharing.
            WriteText(Path("etc/cupsd.conf"),
                      QStringLiteral("Listen %1\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
                                     "DefaultAuthType None\nLogLevel info\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                     "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n")
                          .arg(Socket())) &&
            WriteText(Path("etc/cups-pdf.conf"),
                      QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdf-spool\nLog %1/log\nGrp lp\n")
                          .arg(dir));
        if (!written)
            return QStringLiteral("the configuration could not be written into ") + dir;

        // The backend reads its configuration from a fixed place; in the scheduler's own
        // mount namespace (private: nothing of it reaches the system) ours is bound there.
        FCupsd.setProcessChannelMode(QProcess::MergedChannels);
        FCupsd.start(QStringLiteral("unshare"),
                     {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                      QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount --bind \"$1\" \"$2\" && exec cupsd -f -c \"$3\" -s \"$4\""),
                      QStringLiteral("sh"), Path("etc/cups-pdf.conf"), CupsPdfConfig, Path("etc/cupsd.conf"),
                      Path("etc/cups-files.conf")});
        if (!FCupsd.waitForStarted(10000))
            return QStringLiteral("unshare could not be started: ") + FCupsd.errorString();
        http_t* http = nullptr;
        WaitFor([&] {
            if (FCupsd.state() == QProcess::NotRunning)
                return true;
            if (QFileInfo::exists(Socket()))
                http = httpConnect2(Socket().toUtf8().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                    1000, nullptr);
            return http != nullptr;
        }, 30000);
        if (!http) {
            FCupsd.waitForFinished(1000);
            return QStringLiteral("the private scheduler did not start (a mount namespace needs CAP_SYS_ADMIN): ") +
                   QString::fromLocal8Bit(FCupsd.readAll()).trimmed() + QLatin1Char(' ') + Log();
        }
        httpClose(http);
        return QString();
    }

    QString Path(const char* relative) const { return FDir->filePath(QString::fromLatin1(relative)); }
    QString Socket() const { return Path("cups.sock"); }
    QString Output() const { return Path("out"); }

    // The scheduler's log, for a failure's message.
    QString Log() const
    {
        QFile log(Path("log/error_log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(4000)) : QString();
    }

    // A command-line tool of the print system, talking to this scheduler.
    bool Run(const QString& tool, const QStringList& args, QString& output) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), Socket());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, args);
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        output = QString::fromLocal8Bit(p.readAll());
        return ok;
    }

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QProcess FCupsd;
};

// The print system's client in this process talks to the private scheduler for as long
// as the scope lives; then to the one it talked to before (none: the tests' own home
// sends it nowhere).
class ClientServer {
public:
    explicit ClientServer(const QString& socket)
        : FBefore(qgetenv("CUPS_SERVER")), FHadBefore(qEnvironmentVariableIsSet("CUPS_SERVER"))
    {
        qputenv("CUPS_SERVER", socket.toUtf8());
        cupsSetServer(socket.toUtf8().constData());
    }
    ~ClientServer()
    {
        if (FHadBefore)
            qputenv("CUPS_SERVER", FBefore);
        else
            qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
    ClientServer(const ClientServer&) = delete;
    ClientServer& operator=(const ClientServer&) = delete;

private:
    QByteArray FBefore;
    bool FHadBefore;
};

// A queue of the PDF driver on the private scheduler, accepting jobs.
inline void AddPdfQueue(PrivateScheduler& cups, const QString& name)
{
    QString out;
    ASSERT_TRUE(cups.Run(QStringLiteral("lpadmin"),
                         {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                          QStringLiteral("-P"), CupsPdfPpd, QStringLiteral("-E")},
                         out))
        << out.toStdString();
}

} // namespace windowtest
