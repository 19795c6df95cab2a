#pragma once
// TQVClipBoard: the toolkit's clipboard object. Opening is retried while another
// program holds the clipboard (with the hourglass shown), text goes in and out as
// UTF-16, and a dropped-file list ("text/uri-list") can be enumerated.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class TStrings;

// Name of the registered HTML clipboard format ("text/html" here).
extern QString FormatHTML;

// What the clipboard object needs from the system. The default one works on Qt's
// clipboard, which never refuses to open; tests put in one that does.
class TClipboardBackend {
public:
    virtual ~TClipboardBackend();
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual QString Text() = 0;
    virtual void SetText(const QString& text) = 0;
    // True when the clipboard holds a list of files.
    virtual bool Files(QStringList& files) = 0;
    // The pause between two attempts to open.
    virtual void Wait(uint32_t milliseconds) = 0;
};
std::unique_ptr<TClipboardBackend> QtClipboardBackend();

using TEnumFilesCallback = std::function<bool(const QString& filePath, QObject* data)>;

class TQVClipBoard {
public:
    explicit TQVClipBoard(std::unique_ptr<TClipboardBackend> backend = QtClipboardBackend());
    ~TQVClipBoard();
    TQVClipBoard(const TQVClipBoard&) = delete;
    TQVClipBoard& operator=(const TQVClipBoard&) = delete;

    // Five attempts, 150, 300, 450, 600 and 750 ms apart; then OnOpenError when set
    // (false is answered), else Exception "Schowek Windows jest niedostępny!".
    bool Open();
    void Close();

    QString AsText();
    void SetAsText(const QString& text);
    QString AsWideText() { return AsText(); }
    void SetAsWideText(const QString& text) { SetAsText(text); }

    // The files of the global clipboard's list in order; stops and answers false when
    // the callback does. File names are passed whole, however long.
    static bool EnumFiles(QObject* p_Data, const TEnumFilesCallback& p_Callback);
    bool EnumFiles(TStrings& p_Files);

    std::function<void(TQVClipBoard& sender)> OnOpenError;
    TClipboardBackend& Backend() { return *FBackend; }

private:
    // Opens, takes the file list, closes; true when there was a list.
    bool ListaPlikow(QStringList& files);

    std::unique_ptr<TClipboardBackend> FBackend;
};

// The installed clipboard object (null outside the toolkit's lifetime).
TQVClipBoard* Clipboard();
// Installs a clipboard object, freeing the one there was (null frees it and leaves none).
void UstawSchowek(std::unique_ptr<TQVClipBoard> clipboard);

// The unit's start-up (FormatHTML named, the clipboard object installed) and shut-down:
// rows of ui/ui_units.cpp.
void InicjujSchowek();
void ZakonczSchowek();
