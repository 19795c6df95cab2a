#include "viewer/window/main_window.h"

#include "foundation/environment.h"
#include "foundation/temp_files.h"
#include "foundation/text_files.h"
#include "foundation/text_utilities.h"
#include "hints/hint_controller.h"
#include "platform/os/files.h"
#include "platform/os/process_info.h"
#include "platform/rtl/exceptions.h"
#include "platform/web/web_browser.h"
#include "ui/gui_functions.h"
#include "ui/header_bar.h"
#include "ui/message_boxes.h"
#include "ui/open_dialog.h"
#include "ui/qv_bit_btn.h"
#include "ui/qv_edit.h"
#include "ui/unicode_ctrls.h"
#include "viewer/message_types.h"
#include "viewer/stylesheet_resources.h"
#include "viewer/xml_document.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

#include <exception>
#include <new>
#include <utility>

namespace {

// The form's design: client area 624 x 444 at 96 dots per inch; the controls keep their
// distance to the edges they are anchored to.
constexpr int SzerProjektu = 624;
constexpr int WysProjektu = 444;

const char* const TekstTylkoXML = "obsługuje wyłącznie pliki *.xml";
const char* const TekstCelProgramu = "Tavrix wyświetla i drukuje komunikaty IE529 i IE599 z systemu ECS";
const char* const TekstTylkoECS =
    "Program obsługuje wyłącznie pliki XML\rIE529 i IE599, pochodzące z systemu ECS.\rWskazany plik nie będzie wczytany";
const char* const TekstNieprzygotowano = "Nie udało się przygotowanie pliku XML do wyświetlania";

// From this size of a message on, its load ends by giving the freed memory back.
constexpr int64_t RozmiarDuzegoKomunikatu = 128 * 1024;

void Blad(const QString& p_Tekst)
{
    KomunikatDlg(p_Tekst, mtError, mbOK, 0);
}

// The box of a page that could not be shown, with the reason under it when there is one
// (a full disk); a document that did not load has had its own box already.
void BladPrzygotowania(const QString& p_Powod)
{
    QString tekst = QString::fromUtf8(TekstNieprzygotowano);
    if (!p_Powod.isEmpty())
        tekst += QStringLiteral("\rPrzyczyna: ") + p_Powod;
    Blad(tekst);
}

// What escapes a handler is shown as the platform's default box, and the window goes on.
template <class F>
void Obsluz(F&& p_Akcja)
{
    try {
        p_Akcja();
    } catch (const std::exception& e) {
        PokazWyjatek(e);
    }
}

} // namespace

bool JestPlikiemDoWczytania(const QString& NazwaPliku)
{
    return !NazwaPliku.isEmpty() && OsFileInfo(NazwaPliku, true).IsFile;
}

bool CzyNazwaPlikuXML(const QString& Argument)
{
    // The last path element only: "dir.v2/file" has no extension.
    const QString nazwa = Argument.mid(Argument.lastIndexOf(u'/') + 1);
    const qsizetype kropka = nazwa.lastIndexOf(u'.');
    return kropka >= 0 && nazwa.mid(kropka).compare(QLatin1String(".xml"), Qt::CaseInsensitive) == 0;
}

void PokazWyjatek(const std::exception& p_Wyjatek)
{
    // The library's own exceptions speak English; the one a user may meet (a message too
    // large for the memory) is said in Polish.
    const auto* nasz = dynamic_cast<const Exception*>(&p_Wyjatek);
    const QString tekst = nasz ? nasz->Message()
                          : dynamic_cast<const std::bad_alloc*>(&p_Wyjatek) ? OutOfMemoryMessage()
                                                                            : QString::fromLocal8Bit(p_Wyjatek.what());
    KomunikatDlg(tekst, mtError, mbOK, 0);
}

QString TOknoECS::TekstPodpowiedziStartowej()
{
    return QStringLiteral(
        "[fsBold,Size=10]Tavrix – podgląd komunikatów ECS[]\r"
        "Pokazuje i drukuje komunikaty [fsBold]IE529[] (zwolnienie do wywozu) "
        "i [fsBold]IE599[] (potwierdzenie wywozu) zapisane jako pliki XML.\r"
        "Wpisz nazwę pliku w polu [fsBold]Nazwa pliku[] i naciśnij ENTER "
        "albo wybierz plik przyciskiem obok pola. "
        "Stronę wydrukujesz przyciskiem [fsBold]Drukuj[].\r"
        "{O systemie ECS|https://taxation-customs.ec.europa.eu/}");
}

TOknoECS::TOknoECS(QWidget* p_Owner) : TQVForm(p_Owner)
{
    setObjectName(QStringLiteral("OknoECS"));
    setWindowTitle(QStringLiteral("Tavrix"));
    SetPosition(poScreenCenter);
    QFont czcionka(QStringLiteral("Tahoma"));
    czcionka.setPixelSize(11);
    setFont(czcionka);
    setMinimumSize(SzerProjektu, WysProjektu);
    resize(SzerProjektu, WysProjektu);

    QVNaglowek1 = new TQVNaglowek(this);
    QVNaglowek1->setObjectName(QStringLiteral("QVNaglowek1"));
    QVNaglowek1->SetCaption(QStringLiteral("Tavrix"));
    QVNaglowek1->SetOpcje(Prostokaty | LogoFirmy | DaneFirmy);
    QVNaglowek1->SetBezPluginow(true);

    labNazwaPliku = new TQVLabel(QStringLiteral("&Nazwa pliku:"), this);
    labNazwaPliku->setObjectName(QStringLiteral("labNazwaPliku"));

    edNazwaPliku = new TQVEdit(this);
    edNazwaPliku->setObjectName(QStringLiteral("edNazwaPliku"));
    edNazwaPliku->setToolTip(QStringLiteral("Możesz otworzyć plik naciskając klawisz ENTER"));
    labNazwaPliku->setBuddy(edNazwaPliku);

    butWybierz = new QPushButton(this);
    butWybierz->setObjectName(QStringLiteral("butWybierz"));
    butWybierz->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    butWybierz->setToolTip(QStringLiteral("Wybierz plik z ECS"));

    butWczytaj = new TQVBitBtn(QStringLiteral("&Wczytaj"), this);
    butWczytaj->setObjectName(QStringLiteral("butWczytaj"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Zawartość pliku: "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    panPanel = new QWidget(GroupBox1);
    panPanel->setObjectName(QStringLiteral("panPanel"));
    browser = new TWebBrowser(panPanel);
    browser->setObjectName(QStringLiteral("browser"));
    butDrukuj = new TQVBitBtn(QStringLiteral("&Drukuj"), GroupBox1);
    butDrukuj->setObjectName(QStringLiteral("butDrukuj"));
    butDrukuj->setEnabled(false);

    QVOpenDialog1 = new TQVOpenDialog(this);
    QVOpenDialog1->setObjectName(QStringLiteral("QVOpenDialog1"));
    QVOpenDialog1->Filter = QStringLiteral("Pliki XML z systemu ECS|*.xml");
    QVOpenDialog1->Title = QStringLiteral("Wybierz plik z ECS");

    setTabOrder(edNazwaPliku, butWybierz);
    setTabOrder(butWybierz, butWczytaj);
    setTabOrder(butWczytaj, butDrukuj);
    setTabOrder(butDrukuj, browser);

    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnKeyDown = [this](QObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    edNazwaPliku->OnChange = [this](QObject* s) { Obsluz([&] { edNazwaPlikuChange(s); }); };
    edNazwaPliku->OnKeyDown = [this](QObject* s, uint16_t& k, TShiftState sh) {
        Obsluz([&] { edNazwaPlikuKeyDown(s, k, sh); });
    };
    connect(butWybierz, &QPushButton::clicked, this, [this] { Obsluz([&] { butWybierzClick(butWybierz); }); });
    butWczytaj->OnClick = [this](QObject* s) { Obsluz([&] { butWczytajClick(s); }); };
    butDrukuj->OnClick = [this](QObject* s) { Obsluz([&] { butDrukujClick(s); }); };

    // A large message's memory goes back once its page has loaded.
    connect(browser, &TWebBrowser::LoadFinished, this, &TOknoECS::ZwolnijPamiec);

    UlozKontrolki();
}

TOknoECS::~TOknoECS()
{
    FormDestroy(this);
}

void TOknoECS::UlozKontrolki()
{
    const int W = width(), H = height();
    const int dx = W - SzerProjektu, dy = H - WysProjektu;
    QVNaglowek1->setGeometry(0, 0, W, QVNaglowek1->height());

    // The label takes the width its text needs (the design's font is narrower than the
    // ones found here), and the name box starts after it.
    const QSize etykieta = labNazwaPliku->sizeHint();
    const int szerEtykiety = qMax(60, etykieta.width());
    labNazwaPliku->setGeometry(8, 47, szerEtykiety, qMax(13, etykieta.height()));
    const int lewaPola = qMax(74, 8 + szerEtykiety + 6);
    edNazwaPliku->setGeometry(lewaPola, 44, 504 + dx - lewaPola, 21);
    butWybierz->setGeometry(510 + dx, 42, 25, 25);
    butWczytaj->setGeometry(541 + dx, 42, 75, 25);

    GroupBox1->setGeometry(8, 71, 608 + dx, 365 + dy);
    panPanel->setGeometry(16, 16, 579 + dx, 306 + dy);
    browser->setGeometry(0, 0, panPanel->width(), panPanel->height());
    butDrukuj->setGeometry(520 + dx, 328 + dy, 75, 25);
}

void TOknoECS::resizeEvent(QResizeEvent* p_Event)
{
    TQVForm::resizeEvent(p_Event);
    UlozKontrolki();
}

void TOknoECS::closeEvent(QCloseEvent* p_Event)
{
    TQVForm::closeEvent(p_Event);
    // The program ends with its main window, whatever other windows (notices) are open.
    if (p_Event->isAccepted())
        QCoreApplication::quit();
}

void TOknoECS::FormCreate(QObject*)
{
    const int32_t v = GetVersionNumber(QString());
    const QString wersja = v != 0 ? VersionToText(v) : QStringLiteral("?.??");
    setWindowTitle(windowTitle() + QStringLiteral(" ver. ") + wersja);

    NazwaPlikuSzabl = MakeUniqueTempFileName(QStringLiteral("SzablPodgl"), QString());
    NazwaPlikuHTML = MakeUniqueTempFileName(QStringLiteral("PlikWynik"), QString());

    const QString argument = ParamStr(1);
    if (!argument.isEmpty()) {
        if (CzyNazwaPlikuXML(argument)) {
            edNazwaPliku->setText(argument);
            Obsluz([&] { WczytajPlik(argument); });
        } else {
            KomunikatDlg(QString::fromUtf8(TekstCelProgramu) + QStringLiteral("\r") + QString::fromUtf8(TekstTylkoXML),
                         mtInformation, mbOK, 0);
        }
    }
    PokazPodpowiedzStartowa();
}

void TOknoECS::PokazPodpowiedzStartowa()
{
    // After every box of a command-line load; -p leaves it out. An information notice
    // (type bits $30000000) in the screen's corner for 20 s.
    PokazPodpowiedz(TekstPodpowiedziStartowej(), 300, QString(), -2, -2, 20, 0x30000000, nullptr);
}

void TOknoECS::FormDestroy(QObject*)
{
    if (FZniszczone)
        return;
    FZniszczone = true;
    KoniecDrukowania();
    // The page and the stylesheet hold the message's data: nothing of them stays.
    browser->RemovePageLink();
    if (!NazwaPlikuSzabl.isEmpty())
        OsRemoveFile(NazwaPlikuSzabl);
    if (!NazwaPlikuHTML.isEmpty())
        OsRemoveFile(NazwaPlikuHTML);
}

void TOknoECS::FormKeyDown(QObject*, uint16_t& Key, TShiftState Shift)
{
    KliknijPrzyciskEnter(this, Key, Shift, nullptr);
}

void TOknoECS::edNazwaPlikuChange(QObject*)
{
    edNazwaPliku->SetFontColor(JestPlikiemDoWczytania(edNazwaPliku->text()) ? clBlack : clRed);
}

void TOknoECS::edNazwaPlikuKeyDown(QObject*, uint16_t& Key, TShiftState)
{
    if (Key == VK_RETURN)
        WczytajPlik(edNazwaPliku->text());
}

void TOknoECS::butWczytajClick(QObject* Sender)
{
    if (JestPlikiemDoWczytania(edNazwaPliku->text()))
        WczytajPlik(edNazwaPliku->text());
    else
        butWybierzClick(Sender);
}

void TOknoECS::butWybierzClick(QObject*)
{
    if (QVOpenDialog1->Execute(this)) {
        edNazwaPliku->setText(QVOpenDialog1->FileName);
        WczytajPlik(edNazwaPliku->text());
    }
}

void TOknoECS::butDrukujClick(QObject*)
{
    // A second Print while one runs is ignored.
    browser->PrintWithPrompt(QStringLiteral("Strona %1 z %2"), [this](const QString& blad) {
        KoniecDrukowania();
        if (!blad.isEmpty())
            Blad(QStringLiteral("Nie udało się wydrukować strony:\r") + blad);
    });
    // A long document takes a while to print: the user sees that it is under way and
    // cannot start it again meanwhile. The window stays usable.
    if (browser->Printing() && !FDrukowanie) {
        FDrukowanie = true;
        butDrukuj->setEnabled(false);
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
}

void TOknoECS::KoniecDrukowania()
{
    if (!FDrukowanie)
        return;
    FDrukowanie = false;
    QApplication::restoreOverrideCursor();
    // Only a shown page can have been printing.
    butDrukuj->setEnabled(true);
}

void TOknoECS::WczytajPlik(const QString& NazwaPliku)
{
    if (!JestPlikiemDoWczytania(NazwaPliku)) {
        Blad(QStringLiteral("Brak pliku ") + NazwaPliku);
        return;
    }
    const QString zasob = NazwaZasobuSzablonu(OdczytajTypDokumentu(NazwaPliku));
    if (zasob.isEmpty()) {
        Blad(QString::fromUtf8(TekstTylkoECS));
        return;
    }
    QString szablon;
    RozpakujPlikZRes(zasob, szablon);
    // What a large message leaves with the C library's allocator (the memory of its trees,
    // which went back when the transform ended, now free in the allocator's heap) goes back
    // to the system instead of staying with the process while the user reads the page, or
    // the box of a load that ran out of memory. The return walks every arena of the
    // process, which costs more than the little a small message leaves behind. While a
    // page is on its way the return waits until it has loaded: the window's thread serves
    // the engine during the load, and a return in the middle of it (walking the engine's
    // own arenas too) held the page back by seconds.
    bool wyswietlana = false;
    std::exception_ptr blad;
    try {
        wyswietlana = OtworzPlikZSzablonem(NazwaPliku, szablon);
    } catch (...) {
        blad = std::current_exception();
    }
    if (OsFileInfo(NazwaPliku, true).Size >= RozmiarDuzegoKomunikatu) {
        FZwolnijPamiec = true;
        if (!wyswietlana)
            ZwolnijPamiec();
    }
    if (blad)
        std::rethrow_exception(blad);
}

void TOknoECS::ZwolnijPamiec()
{
    if (std::exchange(FZwolnijPamiec, false))
        ReleaseFreeMemory();
}

bool TOknoECS::OtworzPlikZSzablonem(const QString& NazwaPlikuXML, const QString& TrescSzablonu)
{
    if (!JestPlikiemDoWczytania(NazwaPlikuXML)) {
        Blad(QStringLiteral("Brak pliku do otwarcia!"));
        return false;
    }
    if (TrescSzablonu.isEmpty()) {
        Blad(QStringLiteral("Nie udało się rozpakować szablonu,\r") + TekstKontaktuPomocy());
        return false;
    }
    if (NazwaPlikuSzabl.isEmpty() || NazwaPlikuHTML.isEmpty()) {
        Blad(QStringLiteral("Nie można uzyskać nazwy pliku tymczasowego"));
        return false;
    }
    // A stylesheet that was not written would leave the previous one in its file, and the
    // message would come out through the wrong stylesheet.
    QString powod;
    if (!ZapiszTekstDoPlikuRoboczego(TrescSzablonu, NazwaPlikuSzabl, &powod)) {
        BladPrzygotowania(powod);
        return false;
    }
    // The page goes to its file as the transform's bytes while they are made: decoded from
    // Windows-1250 and written back in it they would come out the same, at the cost of two
    // copies of a page of megabytes. The message's text is read only for a page that asks
    // for it. A page that was not written whole would show the earlier message under this
    // name: the file is replaced only by a complete page.
    if (!PrzeksztalcPlikXMLDoPlikuHTML(NazwaPlikuXML, NazwaPlikuSzabl, NazwaPlikuHTML, true, &powod) ||
        !browser->NavigateToFile(NazwaPlikuHTML, powod)) {
        BladPrzygotowania(powod);
        return false;
    }
    // A page shown while a print runs waits with Print for the print's end.
    butDrukuj->setEnabled(!FDrukowanie);
    return true;
}
