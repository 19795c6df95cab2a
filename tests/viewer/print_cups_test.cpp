// Printing to a real print system. A private CUPS scheduler runs for the test
// (private_scheduler.h); the system's scheduler, its queues and the backend's own
// folders are never touched. The window prints through its hand-off (the print queue's
// CUPS call, no sink); the PDF that arrives bears the page's title and the number of
// every page.
#include "private_scheduler.h"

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
#include <QSpinBox>

#include <cups/cups.h>

#include <algorithm>

using namespace windowtest;

namespace {

const QString Queue = QStringLiteral("TavrixPDF");

QString PdfInfo(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The document's page number on each page of a printed PDF ("Strona N z M").
QStringList PrintedNumbers(const QString& pdf)
{
    QStringList numbers;
    for (const auto& [number, count] : PageNumbers(pdf))
        numbers << (number > 0 ? QString::number(number) : QString());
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

// The window beside a private scheduler with the PDF driver's queue, which the print
// system's client of this process talks to; skipped where no private scheduler can run.
class PrivateQueueTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (const QString why = Cups.Start(); !why.isEmpty())
            GTEST_SKIP() << "no private CUPS scheduler: " << why.toStdString();
        ASSERT_NO_FATAL_FAILURE(AddPdfQueue(Cups, Queue));
        Client = std::make_unique<ClientServer>(Cups.Socket());
    }

    PrivateScheduler Cups;
    std::unique_ptr<ClientServer> Client;
};

TEST_F(PrivateQueueTest, PrintReachesAPdfQueueOfAPrivateScheduler)
{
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
    ASSERT_EQ(jobs.size(), 1u) << Cups.Log().toStdString();
    EXPECT_EQ(jobs[0].State, IPP_JSTATE_COMPLETED) << Cups.Log().toStdString();
    EXPECT_EQ(jobs[0].Title, QStringLiteral("IE529 PL591010-529-004713"));

    const QStringList pdfs = QDir(Cups.Output()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1) << Cups.Log().toStdString();
    const QString pdf = QDir(Cups.Output()).filePath(pdfs[0]);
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
TEST_F(PrivateQueueTest, TheDialogsPageSetAndJobOptionsReachThePrivateQueue)
{
    const QString message = Sandbox->Path(QStringLiteral("IE529_40.xml"));
    ASSERT_TRUE(ecstest::WriteLargeMessage(Sample("examples/IE529.xml"), 40, message));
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
    ASSERT_EQ(jobs.size(), 1u) << Cups.Log().toStdString();
    EXPECT_EQ(jobs[0].State, IPP_JSTATE_COMPLETED) << Cups.Log().toStdString();
    EXPECT_EQ(jobs[0].Priority, 80);
    const QStringList pdfs = QDir(Cups.Output()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1) << Cups.Log().toStdString();
    EXPECT_EQ(PrintedNumbers(QDir(Cups.Output()).filePath(pdfs[0])),
              QStringList({QStringLiteral("5"), QStringLiteral("3")}));
}

// The platform's print dialog on the private queue, its page list typed as a clerk types
// it: a page, a range and a list each print those pages, numbered in the whole document;
// odd pages of a list that starts on an even page are the document's odd pages. (The
// toolkit's own dialog refuses every list with "Błędnie podane strony".)
TEST_F(PrivateQueueTest, TheDialogsPageListPrintsThosePagesOfTheDocument)
{
    const QString message = Sandbox->Path(QStringLiteral("IE529_40.xml"));
    ASSERT_TRUE(ecstest::WriteLargeMessage(Sample("examples/IE529.xml"), 40, message));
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
            for (const QString& name : QDir(Cups.Output()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
                if (!printed.contains(name))
                    pdf = name;
            const std::vector<Job> jobs = Jobs();
            return !pdf.isEmpty() && !jobs.empty() &&
                   std::all_of(jobs.begin(), jobs.end(), [](const Job& j) { return j.State >= IPP_JSTATE_CANCELED; });
        }, 120000)) << Cups.Log().toStdString();
        printed << pdf;
        EXPECT_EQ(PrintedNumbers(QDir(Cups.Output()).filePath(pdf)), c.Numbers);
    }
}

} // namespace
