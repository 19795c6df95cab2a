#pragma once
// TOknoECS: the viewer's one main window. It takes a message file (typed into the name
// box, chosen in the open dialog or given as the first command-line argument), has its
// type recognised and its stylesheet unpacked, has it transformed into the page, shows
// the page and prints it. It keeps no documents of its own, only two temporary files:
// the unpacked stylesheet and the page.
#include "ui/forms.h"

#include <QString>

class QGroupBox;
class QPushButton;
class TQVBitBtn;
class TQVEdit;
class TQVLabel;
class TQVNaglowek;
class TQVOpenDialog;
class TWebBrowser;

class TOknoECS : public TQVForm {
    Q_OBJECT
public:
    explicit TOknoECS(QWidget* p_Owner = nullptr);
    // FormDestroy.
    ~TOknoECS() override;

    // The controls, as the form lays them out.
    TQVNaglowek* QVNaglowek1 = nullptr;
    TQVEdit* edNazwaPliku = nullptr;
    TQVLabel* labNazwaPliku = nullptr;
    TQVOpenDialog* QVOpenDialog1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TQVBitBtn* butDrukuj = nullptr;
    QPushButton* butWybierz = nullptr;
    QWidget* panPanel = nullptr;
    TWebBrowser* browser = nullptr;
    TQVBitBtn* butWczytaj = nullptr;

    // Temporary files of the stylesheet and of the page; empty when no name could be had.
    QString NazwaPlikuSzabl;
    QString NazwaPlikuHTML;

    // The start-up notice, in the notice window's markup.
    static QString TekstPodpowiedziStartowej();

    // Event handlers.
    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void FormKeyDown(QObject* Sender, uint16_t& Key, TShiftState Shift);
    void edNazwaPlikuChange(QObject* Sender);
    void edNazwaPlikuKeyDown(QObject* Sender, uint16_t& Key, TShiftState Shift);
    void butWybierzClick(QObject* Sender);
    void butWczytajClick(QObject* Sender);
    void butDrukujClick(QObject* Sender);

protected:
    void resizeEvent(QResizeEvent* p_Event) override;
    void closeEvent(QCloseEvent* p_Event) override;

private:
    void WczytajPlik(const QString& NazwaPliku);
    // True when the page is on its way to the view.
    bool OtworzPlikZSzablonem(const QString& NazwaPlikuXML, const QString& TrescSzablonu);
    // Gives the memory of a large message's load back to the system, once per load.
    void ZwolnijPamiec();
    void PokazPodpowiedzStartowa();
    void UlozKontrolki();
    // Ends what a running print changed: the busy cursor, Print disabled.
    void KoniecDrukowania();

    bool FZniszczone = false;
    bool FDrukowanie = false;
    bool FZwolnijPamiec = false;
};

// Whether the name is a regular file, links followed: what the window loads. A folder,
// a FIFO or a device is no file (reading one would hang or never end).
bool JestPlikiemDoWczytania(const QString& NazwaPliku);

// Whether the command-line argument names an XML file: the extension of its last path
// element (from its last '.') is ".xml" in any case.
bool CzyNazwaPlikuXML(const QString& Argument);

// The box of an exception that leaves an event handler (the platform's default error
// box): the exception's text in an error box, and the program goes on.
void PokazWyjatek(const std::exception& p_Wyjatek);
