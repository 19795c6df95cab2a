/*
 * Keeps one clipboard object for the toolkit on a replaceable backend, and sends every read and
 * write through a retrying Open, one backend call and Close. The default backend works on Qt's
 * clipboard through QMimeData. The installed object is held by a function-local static unique_ptr:
 * InicjujSchowek names FormatHTML and installs it, and ZakonczSchowek frees it and clears the
 * name.
 */
#include "ui/clipboard.h"

#include "platform/os/process_info.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

QString FormatHTML;

namespace {

std::unique_ptr<TQVClipBoard>& Zainstalowany()
{
    static std::unique_ptr<TQVClipBoard> clipboard;
    return clipboard;
}

class TQtClipboardBackend : public TClipboardBackend {
public:
    bool Open() override { return QGuiApplication::clipboard() != nullptr; }
    void Close() override {}
    QString Text() override
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText() ? data->text() : QString();
    }
    void SetText(const QString& text) override
    {
        auto* data = new QMimeData;
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    bool Files(QStringList& files) override
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasUrls())
            return false;
        // Only URLs that name local files are appended, and they go after whatever the caller's
        // list already holds. A list of only remote URLs still answers true with nothing added.
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files.append(url.toLocalFile());
        return true;
    }
    void Wait(uint32_t milliseconds) override { Sleep(milliseconds); }
};

} // namespace

TClipboardBackend::~TClipboardBackend() = default;

std::unique_ptr<TClipboardBackend> QtClipboardBackend() { return std::make_unique<TQtClipboardBackend>(); }

TQVClipBoard::TQVClipBoard(std::unique_ptr<TClipboardBackend> backend) : FBackend(std::move(backend)) {}

TQVClipBoard::~TQVClipBoard() = default;

bool TQVClipBoard::Open()
{
    bool hourglass = false;
    auto giveCursorBack = [&hourglass] {
        if (hourglass)
            QGuiApplication::restoreOverrideCursor();
        hourglass = false;
    };
    // A backend that throws counts as a refusal. The hourglass goes up once, after the first
    // refusal, and the lambda's flag restores it exactly once. Wait also runs after the fifth
    // failure, so a clipboard that never opens costs 150+300+450+600+750 = 2250 ms before
    // OnOpenError or the exception.
    for (uint32_t attempt = 1; attempt <= 5; ++attempt) {
        bool opened = false;
        try {
            opened = FBackend->Open();
        } catch (...) {
            opened = false;
        }
        if (opened) {
            giveCursorBack();
            return true;
        }
        if (attempt == 1) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            hourglass = true;
        }
        FBackend->Wait(attempt * 150);
    }
    giveCursorBack();
    if (OnOpenError) {
        OnOpenError(*this);
        return false;
    }
    throw Exception(QStringLiteral("Schowek Windows jest niedostępny!"));
}

void TQVClipBoard::Close() { FBackend->Close(); }

QString TQVClipBoard::AsText()
{
    // When Open fails and OnOpenError is set, the answer is an empty string and Close is skipped.
    // Without a handler, Open has already thrown.
    if (!Open())
        return QString();
    const QString text = FBackend->Text();
    Close();
    return text;
}

void TQVClipBoard::SetAsText(const QString& text)
{
    if (!Open())
        return;
    FBackend->SetText(text);
    Close();
}

bool TQVClipBoard::ListaPlikow(QStringList& files)
{
    if (!Open())
        return false;
    const bool hasList = FBackend->Files(files);
    Close();
    return hasList;
}

bool TQVClipBoard::EnumFiles(QObject* p_Data, const TEnumFilesCallback& p_Callback)
{
    QStringList files;
    // This is static, so it reads the installed object rather than any instance. No installed
    // object and no file list both answer true, the same as a full walk.
    if (TQVClipBoard* clipboard = Clipboard(); clipboard && clipboard->ListaPlikow(files))
        for (const QString& file : files)
            if (!p_Callback(file, p_Data))
                return false;
    return true;
}

bool TQVClipBoard::EnumFiles(TStrings& p_Files)
{
    QStringList files;
    // p_Files is appended to and never cleared, and the answer is true whether or not a list was
    // found.
    if (ListaPlikow(files))
        for (const QString& file : files)
            p_Files.Add(file);
    return true;
}

TQVClipBoard* Clipboard() { return Zainstalowany().get(); }

void UstawSchowek(std::unique_ptr<TQVClipBoard> clipboard) { Zainstalowany() = std::move(clipboard); }

void InicjujSchowek()
{
    FormatHTML = QStringLiteral("text/html");
    UstawSchowek(std::make_unique<TQVClipBoard>());
}

void ZakonczSchowek()
{
    UstawSchowek(nullptr);
    FormatHTML.clear();
}
