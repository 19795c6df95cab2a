#pragma once
// The web-browser control of the original (TWebBrowser) over Qt WebEngine: it shows one
// page file and prints it.
//
// The page is made from outside data, so the control shows it as a document and nothing
// more: no JavaScript, no access from the page to other local files or the network, no
// navigation anywhere but the page itself (links and dropped files are refused), no new
// windows, and an off-the-record profile that keeps nothing on disk.
//
// Printing: the print dialog (print_dialog.h) chooses printer, copies and pages; the
// engine renders the whole page into a vector PDF with the printer's page layout (the
// engine's own print to a printer draws pictures of the pages without text); every page
// gets its number in the whole document in the bottom margin, the chosen pages stay in
// their order and the PDF bears the page's title (print_pdf.h); it then goes to the
// chosen printer queue (print_queue.h) or, when the dialog chose a file, becomes that
// file.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QPrinter;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
struct TPrintPdf;

class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;

    // Shows the page file through its ".html" link (page_link.h), made anew for this
    // call, as a new page from its top (never as a reload of the one shown). False with
    // the reason when no link could be made; the earlier page stays.
    bool NavigateToFile(const QString& pageFile, QString& error);
    // Removes the link of the page shown (the page file itself is the caller's).
    void RemovePageLink();
    QUrl PageUrl() const { return FPageUrl; }
    QString Title() const;
    QWebEngineView* View() const { return FView; }

    // The print dialog, then the PDF, its page numbers (pageNumberMask: "%1" the page,
    // "%2" the document's page count) and the hand-off. done(error) once it ends: an empty
    // error when the job went out or the dialog was cancelled. While a print runs,
    // another is ignored (false). The dialog offers only what the print carries out, and
    // each dialog starts from the whole document. What a print puts out is settled when
    // it starts: a page shown meanwhile changes nothing of it.
    bool PrintWithPrompt(const QString& pageNumberMask, std::function<void(const QString& error)> done);
    bool Printing() const { return FPrinting; }

    // The dialog's seam: answers whether the user confirmed; the printer holds the
    // choices. Empty: the platform's print dialog.
    using TPrintDialogSource = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void SetPrintDialogSource(TPrintDialogSource source);

signals:
    void LoadFinished(bool ok);

private:
    void PdfFinished(const QString& filePath, bool success);
    void EndPrint(const QString& error);

    QWebEngineProfile* FProfile = nullptr;
    QWebEnginePage* FPage = nullptr;
    QWebEngineView* FView = nullptr;
    QUrl FPageUrl;
    QString FLinkName;
    uint64_t FLoadCount = 0;

    std::unique_ptr<QPrinter> FPrinter;
    bool FPrinting = false;
    QString FPdf;
    // The print under way, as settled when it started, and its own page.
    std::unique_ptr<TPrintPdf> FPrint;
    QWebEnginePage* FPrintPage = nullptr;
    QString FPrintCopy;
    QUrl FPrintUrl;
    QStringList FQueueOptions;
    std::function<void(const QString&)> FPrintDone;
};
