#include "platform/web/web_browser.h"

#include "platform/os/files.h"
#include "platform/web/page_link.h"
#include "platform/web/print_dialog.h"
#include "platform/web/print_pdf.h"
#include "platform/web/print_queue.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

TWebBrowser::TPrintDialogSource& DialogSource()
{
    static TWebBrowser::TPrintDialogSource source;
    return source;
}

// The page number needs room below the page's content; a layout without margins (a PDF
// file's) would put the text on the sheet's edge.
constexpr double MinBottomMarginMm = 12;
constexpr double MinMarginMm = 10;

// Goes nowhere but the one page it was given.
class TDocumentPage : public QWebEnginePage {
public:
    TDocumentPage(QWebEngineProfile* profile, QObject* parent, const QUrl* allowed)
        : QWebEnginePage(profile, parent), FAllowed(allowed)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        return !FAllowed->isEmpty() && url == *FAllowed;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    const QUrl* FAllowed;
};

} // namespace

void TWebBrowser::SetPrintDialogSource(TPrintDialogSource source)
{
    DialogSource() = std::move(source);
}

TWebBrowser::TWebBrowser(QWidget* parent) : QWidget(parent)
{
    // No storage name: an off-the-record profile, nothing written to disk.
    FProfile = new QWebEngineProfile(this);
    FProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    FProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* settings = FProfile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);

    FPage = new TDocumentPage(FProfile, this, &FPageUrl);
    FView = new QWebEngineView(this);
    FView->setPage(FPage);
    FView->setAcceptDrops(false);
    FView->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);

    connect(FPage, &QWebEnginePage::loadFinished, this, &TWebBrowser::LoadFinished);
}

TWebBrowser::~TWebBrowser()
{
    // The engine wants the pages gone before their profile: the shown page, a print's
    // page and one whose deletion is still pending.
    delete FView;
    qDeleteAll(findChildren<QWebEnginePage*>(QString(), Qt::FindDirectChildrenOnly));
    delete FProfile;
    if (!FPdf.isEmpty())
        OsRemoveFile(FPdf);
    if (!FPrintCopy.isEmpty())
        OsRemoveFile(FPrintCopy);
}

bool TWebBrowser::NavigateToFile(const QString& pageFile, QString& error)
{
    QString link;
    if (!MakePageLink(pageFile, link, error))
        return false;
    FLinkName = link;
    // From the path, so that no character of it is read as part of the address.
    FPageUrl = QUrl::fromLocalFile(QFileInfo(link).absoluteFilePath());
    // Each load gets an address of its own. The engine takes a load of the address it
    // shows for a reload of that page: it would keep the scroll position of the earlier
    // message and lay the page out a second time to restore it. A file's address ignores
    // the query, so the same link is read.
    FPageUrl.setQuery(QString::number(++FLoadCount));
    FPage->load(FPageUrl);
    return true;
}

void TWebBrowser::RemovePageLink()
{
    ::RemovePageLink(FLinkName);
    FLinkName.clear();
}

QString TWebBrowser::Title() const
{
    return FPage->title();
}

bool TWebBrowser::PrintWithPrompt(const QString& pageNumberMask, std::function<void(const QString&)> done)
{
    if (FPrinting || FLinkName.isEmpty())
        return false;
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ForgetPageChoices(*FPrinter);
    FPrinter->setColorMode(QPrinter::Color);
    FPrinter->setDocName(Title());
    const TPrintDialogSource& source = DialogSource();
    bool confirmed;
    if (source) {
        confirmed = source(*FPrinter, window());
    } else {
        TPrintDialog dialog(FPrinter.get(), window());
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    if (!confirmed) {
        if (done)
            done(QString());
        return true;
    }

    QPageLayout layout = FPrinter->pageLayout();
    const QMarginsF given = layout.margins(QPageLayout::Millimeter);
    const QMarginsF margins(qMax(given.left(), MinMarginMm), qMax(given.top(), MinMarginMm),
                            qMax(given.right(), MinMarginMm), qMax(given.bottom(), MinBottomMarginMm));
    if (margins != given) {
        layout.setUnits(QPageLayout::Millimeter);
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(margins);
    }
    const bool toFile = FPrinter->outputFormat() == QPrinter::PdfFormat && !FPrinter->outputFileName().isEmpty();
    FPrint = std::make_unique<TPrintPdf>();
    FPrint->NumberMask = pageNumberMask;
    FPrint->BottomMarginPt = layout.margins(QPageLayout::Point).bottom();
    FPrint->Title = Title();
    // A file gets its copies in itself; a printer queue makes them.
    FPrint->Selection = PrintSelectionOf(*FPrinter, toFile);
    FQueueOptions = toFile ? QStringList() : PrintQueueOptionsOf(*FPrinter);
    FPrintDone = std::move(done);
    FPrinting = true;

    // The print works on a page of its own, loaded from a copy of the page file: the
    // shown page stays free to show the next message meanwhile (the engine would print
    // a page that navigates during the print as one empty sheet), and a message shown
    // meanwhile, which rewrites the page file, changes nothing of the print. Both beside
    // the page, in its private folder.
    const QString base = QFileInfo(FLinkName).path() + QLatin1Char('/') + QFileInfo(FLinkName).completeBaseName();
    FPdf = base + QStringLiteral("_druk.pdf");
    FPrintCopy = base + QStringLiteral("_druk.html");
    OsRemoveFile(FPdf);
    QString error;
    if (!CopyPageFile(FLinkName, FPrintCopy, error)) {
        EndPrint(error);
        return true;
    }
    FPrintUrl = QUrl::fromLocalFile(QFileInfo(FPrintCopy).absoluteFilePath());
    QWebEnginePage* page = FPrintPage = new TDocumentPage(FProfile, this, &FPrintUrl);
    connect(FPrintPage, &QWebEnginePage::pdfPrintingFinished, this, &TWebBrowser::PdfFinished);
    connect(FPrintPage, &QWebEnginePage::loadFinished, this, [this, layout, page](bool ok) {
        if (!FPrinting || FPrintPage != page)
            return;
        disconnect(FPrintPage, &QWebEnginePage::loadFinished, this, nullptr);
        if (!ok) {
            EndPrint(QStringLiteral("Przeglądarka nie wczytała strony do wydruku."));
            return;
        }
        // The title of what prints.
        if (!FPrintPage->title().isEmpty())
            FPrint->Title = FPrintPage->title();
        // The whole document, so that the chosen pages keep their numbers in it.
        FPrintPage->printToPdf(FPdf, layout);
    });
    FPrintPage->load(FPrintUrl);
    return true;
}

void TWebBrowser::PdfFinished(const QString& filePath, bool success)
{
    if (!FPrinting || filePath != FPdf)
        return;
    if (!success) {
        EndPrint(QStringLiteral("Przeglądarka nie przygotowała stron do wydruku."));
        return;
    }
    QString error;
    const QString numbered = QFileInfo(FPdf).path() + QLatin1Char('/') + QFileInfo(FPdf).completeBaseName() +
                             QStringLiteral("_nr.pdf");
    bool ok = MakePrintPdf(FPdf, numbered, *FPrint, error);
    if (ok) {
        const QString target = FPrinter->outputFileName();
        if (FPrinter->outputFormat() == QPrinter::PdfFormat && !target.isEmpty()) {
            // The dialog chose a file: it is replaced only by the complete PDF.
            QFile pdf(numbered);
            ok = pdf.open(QIODevice::ReadOnly);
            const QByteArray bytes = ok ? pdf.readAll() : QByteArray();
            if (!ok)
                error = pdf.errorString();
            else if (!(ok = OsSaveFile(target, bytes)))
                error = OsErrorText(OsLastError());
        } else {
            TPrintJob job;
            job.Printer = FPrinter->printerName();
            job.File = numbered;
            job.Title = FPrint->Title;
            job.Copies = FPrinter->copyCount();
            job.Collate = FPrinter->collateCopies();
            job.Sides = FPrinter->duplex() == QPrinter::DuplexLongSide    ? TPrintJob::LongEdge
                        : FPrinter->duplex() == QPrinter::DuplexShortSide ? TPrintJob::ShortEdge
                                                                          : TPrintJob::OneSided;
            job.Options = FQueueOptions;
            ok = SendToPrinter(job, error);
        }
    }
    OsRemoveFile(numbered);
    EndPrint(ok ? QString() : error);
}

void TWebBrowser::EndPrint(const QString& error)
{
    OsRemoveFile(FPdf);
    FPdf.clear();
    if (FPrintPage) {
        // This may run inside one of the page's own signals.
        FPrintPage->deleteLater();
        FPrintPage = nullptr;
    }
    if (!FPrintCopy.isEmpty())
        OsRemoveFile(FPrintCopy);
    FPrintCopy.clear();
    FPrintUrl.clear();
    FPrinting = false;
    if (auto done = std::move(FPrintDone))
        done(error);
}
