// Printing to a real print system. A private CUPS scheduler runs for the test: its own
// configuration, spool, logs and socket in a scratch folder, no network port, and a
// mount namespace of its own in which the PDF backend (cups-pdf) reads a configuration
// that puts its output into that folder. The system's scheduler, its queues and the
// backend's own folders are never touched. The window prints through its hand-off
// (the print queue's CUPS call, no sink); the PDF that arrives bears the page's title
// and the number of every page.
#include "window_fixture.h"

#include "tests/viewer/ecs_messages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <unistd.h>

#include <algorithm>

using namespace windowtest;

namespace {

const QString Queue = QStringLiteral("TavrixPDF");
const QString CupsPdfConfig = QStringLiteral("/etc/cups/cups-pdf.conf");
const QString CupsPdfPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

QString PdfInfo(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool WriteText(const QString& path, const QString& text)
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
                      QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdf-spool\nGrp lp\n").arg(dir));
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
// as the scope lives.
class ClientServer {
public:
    explicit ClientServer(const QString& socket)
    {
        qputenv("CUPS_SERVER", socket.toUtf8());
        cupsSetServer(socket.toUtf8().constData());
    }
    ~ClientServer()
    {
        qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
};

// The PDF queue the tests print to, on the private scheduler.
void AddPdfQueue(PrivateScheduler& cups)
{
    QString out;
    ASSERT_TRUE(cups.Run(QStringLiteral("lpadmin"),
                         {QStringLiteral("-p"), Queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                          QStringLiteral("-P"), CupsPdfPpd, QStringLiteral("-E")},
                         out))
        << out.toStdString();
}

// The sample with 40 goods items: a message of several pages.
void WriteLongMessage(const QString& sample, const QString& path)
{
    ecstest::DocPtr doc = ecstest::MakeLargeMessage(sample, 40);
    ASSERT_TRUE(doc);
    ASSERT_GE(xmlSaveFormatFileEnc(QFile::encodeName(path).constData(), doc.get(), "UTF-8", 0), 0);
}

// The document's page number on each page of a printed PDF ("Strona N z M").
QStringList PrintedNumbers(const QString& pdf)
{
    static const QRegularExpression stamp(QStringLiteral("Strona (\\d+) z (\\d+)"));
    QStringList numbers;
    for (const QString& page : PdfText(pdf).split(u'\f', Qt::SkipEmptyParts))
        numbers << stamp.match(page).captured(1);
    return numbers;
}

// The queue's jobs in every state.
struct Job {
    int State = 0;
    QString Title;
    int Priority = 0;
};

std::vector<Job> Jobs()
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<Job> found;
    for (int i = 0; i < n; ++i)
        found.push_back({int(jobs[i].state), QString::fromUtf8(jobs[i].title), jobs[i].priority});
    cupsFreeJobs(n, jobs);
    return found;
}

// The queue's jobs once its only job has ended (completed, or cancelled or aborted by the
// scheduler); empty when that does not come within two minutes.
std::vector<Job> JobsOnceTheOnlyOneEnded()
{
    std::vector<Job> jobs;
    const bool ended = WaitFor([&] {
        jobs = Jobs();
        return jobs.size() == 1 && jobs[0].State >= IPP_JSTATE_CANCELED;
    }, 120000);
    return ended ? jobs : std::vector<Job>();
}

TEST_F(WindowTest, PrintReachesAPdfQueueOfAPrivateScheduler)
{
    PrivateScheduler cups;
    if (const QString why = cups.Start(); !why.isEmpty())
        GTEST_SKIP() << "no private CUPS scheduler: " << why.toStdString();
    ASSERT_NO_FATAL_FAILURE(AddPdfQueue(cups));
    ClientServer client(cups.Socket());

    TWebBrowser::SetPrintDialogSource([](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(Queue);
        return true;
    });
    TOknoECS& w = Open({Sample("examples/IE529.xml"), QStringLiteral("-p")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    w.butDrukuj->click();
    ASSERT_TRUE(WaitFor([&] { return !w.browser->Printing(); }));
    ASSERT_TRUE(Boxes().empty()) << Boxes()[0].Text.toStdString();

    // The job ends (completed, or cancelled or aborted by the scheduler).
    const std::vector<Job> jobs = JobsOnceTheOnlyOneEnded();
    ASSERT_EQ(jobs.size(), 1u) << cups.Log().toStdString();
    EXPECT_EQ(jobs[0].State, IPP_JSTATE_COMPLETED) << cups.Log().toStdString();
    EXPECT_EQ(jobs[0].Title, QStringLiteral("IE529 PL591010-529-004713"));

    const QStringList pdfs = QDir(cups.Output()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1) << cups.Log().toStdString();
    const QString pdf = QDir(cups.Output()).filePath(pdfs[0]);
    if (const QByteArray dir = qgetenv("TAVRIX_SHOT_DIR"); !dir.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(dir) + QStringLiteral("/printed-cups-IE529.pdf"));
    // The queue's driver takes PostScript: the PDF goes through pdftops and comes back
    // through Ghostscript, which turns the page's own fonts into glyph procedures that
    // text extraction cannot read. The document's title and the page numbers (a
    // standard font) come through as text.
    // (cups-pdf keeps the parentheses of its PostScript string in the title.)
    const QString info = PdfInfo(pdf);
    const QString title = info.mid(info.indexOf(QStringLiteral("Title:"))).section(u'\n', 0, 0);
    EXPECT_TRUE(title.contains(QStringLiteral("IE529 PL591010-529-004713"))) << info.toStdString();
    const QString text = PdfText(pdf);
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 1);
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Strona %1 z %2").arg(i + 1).arg(pages.size())))
            << "page " << i + 1;
    // Nothing of the print stays beside the page.
    EXPECT_EQ(QDir(QFileInfo(w.NazwaPlikuHTML).path()).entryList({QStringLiteral("*.pdf")}, QDir::Files),
              QStringList());
}

// The platform's print dialog on the private queue: pages 2 to 5, odd pages only, in
// reverse order, with a job priority from the job options. The dialog expects a program
// to print a range alone and, for one that starts on an even page, swaps odd and even;
// the pages that arrive are the document's odd pages 5 and 3, numbered in the whole
// document, and the job carries its priority.
TEST_F(WindowTest, TheDialogsPageSetAndJobOptionsReachThePrivateQueue)
{
    PrivateScheduler cups;
    if (const QString why = cups.Start(); !why.isEmpty())
        GTEST_SKIP() << "no private CUPS scheduler: " << why.toStdString();
    ASSERT_NO_FATAL_FAILURE(AddPdfQueue(cups));
    ClientServer client(cups.Socket());

    const QString message = Sandbox->Path(QStringLiteral("IE529_40.xml"));
    ASSERT_NO_FATAL_FAILURE(WriteLongMessage(Sample("examples/IE529.xml"), message));
    TOknoECS& w = Open({message, QStringLiteral("-p")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));

    QString problem;
    bool propertiesSet = false;
    // The job options sit in the dialog's printer properties, a dialog of their own.
    QTimer properties;
    QObject::connect(&properties, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* priority = top->findChild<QSpinBox*>(QStringLiteral("jobPrioritySpinBox"));
                priority && priority->window()->isVisible()) {
                properties.stop();
                priority->setValue(80);
                propertiesSet = true;
                static_cast<QDialog*>(priority->window())->accept();
                return;
            }
    });
    auto watch = WhenShown<QPrintDialog>([&](QPrintDialog* d) {
        auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
        const int queue = printers ? printers->findText(Queue) : -1;
        if (queue < 0) {
            problem = QStringLiteral("the dialog does not list the queue");
            d->reject();
            return;
        }
        printers->setCurrentIndex(queue);
        auto* pageSet = d->findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
        if (!pageSet || !pageSet->isEnabled() || pageSet->count() != 3) {
            problem = QStringLiteral("no page set offered for the queue");
            d->reject();
            return;
        }
        d->findChild<QAbstractButton*>(QStringLiteral("printRange"))->setChecked(true);
        d->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
        d->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(5);
        pageSet->setCurrentIndex(1);   // odd pages
        d->findChild<QAbstractButton*>(QStringLiteral("reverse"))->setChecked(true);
        properties.start(20);
        d->findChild<QAbstractButton*>(QStringLiteral("properties"))->click();
        d->accept();
    });
    w.butDrukuj->click();
    ASSERT_TRUE(WaitFor([&] { return !watch->isActive() && !w.browser->Printing(); }));
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_TRUE(propertiesSet);
    ASSERT_TRUE(Boxes().empty()) << Boxes()[0].Text.toStdString();

    const std::vector<Job> jobs = JobsOnceTheOnlyOneEnded();
    ASSERT_EQ(jobs.size(), 1u) << cups.Log().toStdString();
    EXPECT_EQ(jobs[0].State, IPP_JSTATE_COMPLETED) << cups.Log().toStdString();
    EXPECT_EQ(jobs[0].Priority, 80);
    const QStringList pdfs = QDir(cups.Output()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1) << cups.Log().toStdString();
    EXPECT_EQ(PrintedNumbers(QDir(cups.Output()).filePath(pdfs[0])),
              QStringList({QStringLiteral("5"), QStringLiteral("3")}));
}

// The platform's print dialog on the private queue, its page list typed as a clerk types
// it: a page, a range and a list each print those pages, numbered in the whole document;
// odd pages of a list that starts on an even page are the document's odd pages. (The
// toolkit's own dialog refuses every list with "Błędnie podane strony".)
TEST_F(WindowTest, TheDialogsPageListPrintsThosePagesOfTheDocument)
{
    PrivateScheduler cups;
    if (const QString why = cups.Start(); !why.isEmpty())
        GTEST_SKIP() << "no private CUPS scheduler: " << why.toStdString();
    ASSERT_NO_FATAL_FAILURE(AddPdfQueue(cups));
    ClientServer client(cups.Socket());

    const QString message = Sandbox->Path(QStringLiteral("IE529_40.xml"));
    ASSERT_NO_FATAL_FAILURE(WriteLongMessage(Sample("examples/IE529.xml"), message));
    TOknoECS& w = Open({message, QStringLiteral("-p")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));

    const struct {
        const char* List;
        int PageSet;   // the dialog's page set: 0 all, 1 odd
        QStringList Numbers;
    } cases[] = {
        {"2", 0, {QStringLiteral("2")}},
        {"4-5", 0, {QStringLiteral("4"), QStringLiteral("5")}},
        {"2,5", 0, {QStringLiteral("2"), QStringLiteral("5")}},
        {"2,3-5", 1, {QStringLiteral("3"), QStringLiteral("5")}},
    };
    QStringList printed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.List);
        QString problem;
        // The toolkit's refusal is a box of its own over the dialog.
        auto refusal = WhenShown<QMessageBox>([&](QMessageBox* box) {
            problem = QStringLiteral("the dialog refused the list: ") + box->text();
            box->done(QMessageBox::Ok);
        });
        auto watch = WhenShown<QPrintDialog>([&](QPrintDialog* d) {
            auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
            const int queue = printers ? printers->findText(Queue) : -1;
            auto* pages = d->findChild<QAbstractButton*>(QStringLiteral("pagesRadioButton"));
            auto* list = d->findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
            auto* pageSet = d->findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
            if (queue < 0 || !pages || !list || !pageSet) {
                problem = QStringLiteral("the dialog has no queue or no page list");
                d->reject();
                return;
            }
            printers->setCurrentIndex(queue);
            if (!pages->isEnabled()) {
                problem = QStringLiteral("no page list offered for the queue");
                d->reject();
                return;
            }
            pages->click();
            list->clear();
            QTest::keyClicks(list, QString::fromLatin1(c.List));
            pageSet->setCurrentIndex(c.PageSet);
            if (const QByteArray dir = qgetenv("TAVRIX_SHOT_DIR"); !dir.isEmpty()) {
                // The options part, where the page list is, shown as the clerk opens it.
                if (auto* options = d->findChild<QWidget*>(QStringLiteral("gbPrintRange"));
                    options && !options->isVisible())
                    for (QPushButton* b : d->findChildren<QPushButton*>())
                        if (b->text().contains(QStringLiteral(">>")))
                            b->click();
                d->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/print-dialog-pages-%1.png").arg(
                                                                 QString::fromLatin1(c.List).replace(u',', u'_')));
            }
            // Accepted with the dialog's own button, as the clerk does.
            if (auto* buttons = d->findChild<QDialogButtonBox*>(); buttons && buttons->button(QDialogButtonBox::Ok))
                buttons->button(QDialogButtonBox::Ok)->click();
            if (d->isVisible()) {
                if (problem.isEmpty())
                    problem = QStringLiteral("the dialog stayed open");
                d->reject();
            }
        });
        w.butDrukuj->click();
        ASSERT_TRUE(WaitFor([&] { return !watch->isActive() && !w.browser->Printing(); }));
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        ASSERT_TRUE(Boxes().empty()) << Boxes()[0].Text.toStdString();

        // This job's PDF: the one the queue's folder did not hold before.
        QString pdf;
        ASSERT_TRUE(WaitFor([&] {
            for (const QString& name : QDir(cups.Output()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
                if (!printed.contains(name))
                    pdf = name;
            const std::vector<Job> jobs = Jobs();
            return !pdf.isEmpty() && !jobs.empty() &&
                   std::all_of(jobs.begin(), jobs.end(), [](const Job& j) { return j.State >= IPP_JSTATE_CANCELED; });
        }, 120000)) << cups.Log().toStdString();
        printed << pdf;
        EXPECT_EQ(PrintedNumbers(QDir(cups.Output()).filePath(pdf)), c.Numbers);
    }
}

} // namespace
