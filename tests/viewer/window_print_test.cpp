// The main window's Print as a user meets it: the platform's print dialog with its page
// range, reverse order and copies, the printout's page numbers and title, and what the
// window shows while a long print runs.
//
// The dialog tests run beside a printer, as on a clerk's desktop: the dialog opens on the
// default queue of a private scheduler, and the test picks the file itself, as a user
// would. (The machine's own scheduler is never reached; tests/support/own_home.h says
// how to run the suite beside it with such a queue.)
#include "private_scheduler.h"

#include "tests/viewer/ecs_messages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QWebEnginePage>

#include <functional>
#include <map>

using namespace windowtest;

namespace {

class WindowPrintTest : public WindowTest {
protected:
    // A desktop's printer: a private scheduler whose one queue, "PDF" (the PDF driver's,
    // as its package adds it), is the default, so that the dialog opens on it. Where no
    // private scheduler can run here the dialog has no queue and offers the file alone.
    void BesideADefaultPrinter()
    {
        if (const QString why = Cups.Start(); !why.isEmpty()) {
            RecordProperty("printer", ("none: " + why).toStdString());
            return;
        }
        const QString queue = QStringLiteral("PDF");
        ASSERT_NO_FATAL_FAILURE(AddPdfQueue(Cups, queue));
        QString out;
        ASSERT_TRUE(Cups.Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}, out)) << out.toStdString();
        Client = std::make_unique<ClientServer>(Cups.Socket());
    }

    PrivateScheduler Cups;
    std::unique_ptr<ClientServer> Client;

    // The sample with `items` goods items: a message of several pages.
    QString LongMessage(int items)
    {
        const QString path = Sandbox->Path(QStringLiteral("IE529_%1.xml").arg(items));
        EXPECT_TRUE(ecstest::WriteLargeMessage(Sample("examples/IE529.xml"), items, path));
        return path;
    }
};

template <class T>
T* Child(QWidget* dialog, const char* name)
{
    T* child = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(child) << name;
    return child;
}

// Pages 3 and 4 of a longer message, reversed, two copies not collated, chosen in the
// platform's print dialog: the file holds 4, 4, 3, 3, each numbered in the whole
// document, and bears the message's title.
TEST_F(WindowPrintTest, APartialPrintKeepsTheDocumentsPageNumbers)
{
    ASSERT_NO_FATAL_FAILURE(BesideADefaultPrinter());
    TOknoECS& w = Open({LongMessage(20), QStringLiteral("-p")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));

    const QString pdf = Sandbox->Path(QStringLiteral("strony.pdf"));
    bool greyOffered = true, pageSetOffered = true, shown = false;
    auto watch = WhenShown<QPrintDialog>([&](QPrintDialog* d) {
        shown = true;
        ASSERT_NO_FATAL_FAILURE(PrintToFile(d, pdf));
        Child<QAbstractButton>(d, "printRange")->setChecked(true);
        Child<QSpinBox>(d, "from")->setValue(3);
        Child<QSpinBox>(d, "to")->setValue(4);
        Child<QAbstractButton>(d, "reverse")->setChecked(true);
        Child<QSpinBox>(d, "copies")->setValue(2);
        Child<QAbstractButton>(d, "collate")->setChecked(false);
        // A file gets the page in colour, and odd or even pages are a printer's.
        greyOffered = Child<QAbstractButton>(d, "grayscale")->isEnabled();
        pageSetOffered = Child<QComboBox>(d, "pageSetCombo")->isEnabled();
        d->accept();
    });
    w.butDrukuj->click();
    ASSERT_TRUE(WaitFor([&] { return shown && !w.browser->Printing(); }));
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].Text.toStdString();
    EXPECT_FALSE(greyOffered);
    EXPECT_FALSE(pageSetOffered);
    const std::vector<std::pair<int, int>> printed = PageNumbers(pdf);
    ASSERT_EQ(printed.size(), 4u);
    const int total = printed[0].second;
    EXPECT_GT(total, 4);
    const std::vector<std::pair<int, int>> expected = {{4, total}, {4, total}, {3, total}, {3, total}};
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(PdfTitle(pdf), QStringLiteral("IE529 PL591010-529-004713"));
    if (const QByteArray dir = qgetenv("TAVRIX_SHOT_DIR"); !dir.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(dir) + QStringLiteral("/printed-pages-3-4.pdf"));
}

// The range chosen for one message does not come back in the next message's dialog.
TEST_F(WindowPrintTest, TheNextMessagesDialogStartsFromTheWholeDocument)
{
    ASSERT_NO_FATAL_FAILURE(BesideADefaultPrinter());
    TOknoECS& w = Open({Sample("examples/IE529.xml"), QStringLiteral("-p")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    const QString pdf = Sandbox->Path(QStringLiteral("strona.pdf"));
    auto first = WhenShown<QPrintDialog>([&](QPrintDialog* d) {
        ASSERT_NO_FATAL_FAILURE(PrintToFile(d, pdf));
        Child<QAbstractButton>(d, "printRange")->setChecked(true);
        Child<QSpinBox>(d, "from")->setValue(1);
        Child<QSpinBox>(d, "to")->setValue(1);
        d->accept();
    });
    w.butDrukuj->click();
    ASSERT_TRUE(WaitFor([&] { return !first->isActive() && !w.browser->Printing(); }));
    ASSERT_EQ(PageNumbers(pdf).size(), 1u);

    Enter(Sample("examples/IE599.xml"));
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE599")));
    bool all = false, range = true;
    auto again = WhenShown<QPrintDialog>([&](QPrintDialog* d) {
        all = Child<QAbstractButton>(d, "printAll")->isChecked();
        range = Child<QAbstractButton>(d, "printRange")->isChecked();
        d->reject();
    });
    w.butDrukuj->click();
    ASSERT_TRUE(WaitFor([&] { return !again->isActive(); }));
    EXPECT_TRUE(all);
    EXPECT_FALSE(range);
}

// When a print cannot go out the clerk reads why, in Polish, in the window's error box:
// pages chosen beyond the document's end, a print page that the engine did not load, and
// one it could not turn into PDF (where its PDF goes stands a folder).
TEST_F(WindowPrintTest, APrintThatCannotGoOutSaysWhyInPolish)
{
    TOknoECS& w = Open({Sample("examples/IE529.xml"), QStringLiteral("-p")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    const QString pdf = Sandbox->Path(QStringLiteral("wydruk.pdf"));
    const QFileInfo page(w.NazwaPlikuHTML);
    const QString enginePdf = page.path() + QLatin1Char('/') + page.completeBaseName() + QStringLiteral("_druk.pdf");
    // The print's own page is stopped once its load has begun.
    const auto stopPrintPage = [&] {
        for (QWebEnginePage* p : w.browser->findChildren<QWebEnginePage*>(QString(), Qt::FindDirectChildrenOnly))
            if (p != w.browser->View()->page())
                QObject::connect(p, &QWebEnginePage::loadStarted, p,
                                 [p] { p->triggerAction(QWebEnginePage::Stop); });
    };
    const auto folderInPlaceOfThePdf = [&] { QDir().mkpath(enginePdf); };
    const auto nothing = [] {};

    // The whole sample, to know its page count.
    TWebBrowser::SetPrintDialogSource([&](QPrinter& printer, QWidget*) {
        printer.setOutputFileName(pdf);
        return true;
    });
    w.butDrukuj->click();
    ASSERT_TRUE(WaitFor([&] { return !w.browser->Printing(); }));
    ASSERT_TRUE(Boxes().empty()) << Boxes()[0].Text.toStdString();
    // The count as the reason writes it, for the counts the sample may have.
    const std::map<size_t, QString> counts = {{2, QStringLiteral("2 strony")}, {3, QStringLiteral("3 strony")},
                                              {4, QStringLiteral("4 strony")}, {5, QStringLiteral("5 stron")}};
    const auto count = counts.find(PageNumbers(pdf).size());
    ASSERT_NE(count, counts.end()) << PageNumbers(pdf).size() << " pages: add their count's form";

    const struct {
        const char* What;
        const char* Pages;               // the page range chosen; empty: the whole document
        std::function<void()> Before;    // before Print is pressed
        std::function<void()> Pressed;   // as soon as Print has started
        QString Box;
    } cases[] = {
        {"pages 90-95", "90-95", nothing, nothing,
         QStringLiteral("Nie udało się wydrukować strony:\rŻadnej z wybranych stron nie ma w dokumencie, "
                        "który liczy %1.")
             .arg(count->second)},
        {"the print page not loaded", "", nothing, stopPrintPage,
         QStringLiteral("Nie udało się wydrukować strony:\rPrzeglądarka nie wczytała strony do wydruku.")},
        {"no PDF from the engine", "", folderInPlaceOfThePdf, nothing,
         QStringLiteral("Nie udało się wydrukować strony:\rPrzeglądarka nie przygotowała stron do wydruku.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Boxes().clear();
        QFile::remove(pdf);
        TWebBrowser::SetPrintDialogSource([&](QPrinter& printer, QWidget*) {
            printer.setOutputFileName(pdf);
            if (*c.Pages) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setPageRanges(QPageRanges::fromString(QString::fromLatin1(c.Pages)));
            }
            return true;
        });
        c.Before();
        w.butDrukuj->click();
        ASSERT_TRUE(w.browser->Printing());
        c.Pressed();
        ASSERT_TRUE(WaitFor([&] { return !w.browser->Printing(); }));
        QDir(enginePdf).removeRecursively();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].Text, c.Box);
        EXPECT_EQ(Boxes()[0].Type, mtError);
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

// While a long print runs the cursor says so and Print waits; a message shown meanwhile
// comes at once, changes nothing of what prints and does not bring Print back before
// the end.
TEST_F(WindowPrintTest, ALongPrintShowsThatItIsUnderWay)
{
    TOknoECS& w = Open({LongMessage(100), QStringLiteral("-p")});
    w.show();
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    const QString pdf = Sandbox->Path(QStringLiteral("dlugi.pdf"));
    int dialogs = 0;
    TWebBrowser::SetPrintDialogSource([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFileName(pdf);
        return true;
    });
    w.butDrukuj->click();
    ASSERT_TRUE(w.browser->Printing());
    EXPECT_FALSE(w.butDrukuj->isEnabled());
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // A second press does nothing.
    QTest::mouseClick(w.butDrukuj, Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);

    // Another message shown meanwhile: at once, and Print still waits.
    Enter(Sample("examples/IE599.xml"));
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE599")));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(w.browser->Printing());
    EXPECT_FALSE(w.butDrukuj->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !w.browser->Printing(); }));
    EXPECT_TRUE(w.butDrukuj->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(PdfTitle(pdf), QStringLiteral("IE529 PL591010-529-004713"));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Zwolnienie do procedury wywozu")));
    EXPECT_EQ(w.browser->Title(), QStringLiteral("IE599 PL592020-599-001288"));
}

} // namespace
