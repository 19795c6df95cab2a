#pragma once
// TOknoPodpowiedzi: the borderless notice window. A coloured box with cut corners, an
// optional icon, the hint text in its markup, an OK button and a check box for not
// showing the hint again. It sizes and places itself from the request (RozpakujDane),
// stacks with the other notices without overlapping, fades in, stays for its display
// time and closes; its mouse handling and links are in hint_links.cpp.
//
// It is a tool window without a frame that never takes the activation when shown; the
// controller (hint_controller.h) makes it on the main thread.
#include "hints/hint_markup.h"
#include "hints/hint_records.h"
#include "ui/forms.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

class QLabel;
class QTimer;
class TQVBitBtn;
class TQVCheckBox;
class TQVLabel;

enum TStanOknaPodp : uint8_t {
    sopNieustalony,   // made, not yet shown
    sopAktywacja,     // fading in
    sopWidoczne,      // shown, display time running
    sopDeaktywacja,   // fading out
    sopZamkniete,     // closing
};

// Option bits of Flagi as the window reads them.
constexpr int32_t FlagaModalna = 0x40000000;
constexpr int32_t FlagaNaWierzchu = 0x08000000;
constexpr int32_t FlagaBezOk = 0x04000000;
constexpr int32_t FlagaBezPojawiania = 0x02000000;
constexpr int32_t FlagaBezNiePokazuj = 0x01000000;
constexpr int32_t FlagaMaleMarginesy = 0x00200000;

// The window colours of the four message types ($00BBGGRR).
constexpr TColor KolorPodpowiedzi = 0xC5FEFD;
constexpr TColor KolorOstrzezenia = 0x60FDF9;
constexpr TColor KolorBledu = 0x0000D8;
constexpr TColor KolorInformacji = 0x9EFEFC;

class TOknoPodpowiedzi : public TQVFormBazowe {
    Q_OBJECT
public:
    // Timing, in milliseconds.
    static constexpr uint32_t CzasPojawiania = 500;
    static constexpr uint32_t CzasZnikania = 1350;
    static constexpr int32_t OkresZegara = 50;
    static constexpr int32_t DomyslnaSzerokosc = 300;

    explicit TOknoPodpowiedzi(QWidget* p_Owner = nullptr);
    ~TOknoPodpowiedzi() override;

    // Prepares the new window: type, icon, button and check box, layout, size and place.
    void RozpakujDane(const QString& Podpowiedz, int32_t MaxSzerOkna, const QString& KodGUIDPodp, int32_t PozX,
                      int32_t PozY, int32_t MaxCzasWSek, int32_t Flagi, const TProcLinkOnClick& p_ProcLinkOnClick);
    // Moves a bottom-right window of the size so that it overlaps none of the rectangles
    // taken by other notices. Every rectangle is in the frame of the work area (origin
    // at its top-left, size p_RozmObszaru).
    static void DajNowaPozycjeOkna(int32_t& PozX, int32_t& PozY, QSize p_RozmOkna, QSize p_RozmObszaru,
                                   const std::vector<QRect>& p_Zajete);
    // The visible notices' rectangles on the work area, in its frame; others left out.
    static std::vector<QRect> ZajeteNaObszarze(const QRect& p_Obszar, const TOknoPodpowiedzi* p_Pomin);

    // --- state and timing -----------------------------------------------------------
    void UstawZegar(int32_t ms);
    void RozpocznijWyswietlanie();
    void RozpocznijZamykanie();
    void OdnowCzasWyswietlania();
    // The stay-on-top band: out of it while the application is inactive, unless the
    // request asked for always on top.
    void UstawNaWierzchu();
    void UstawNaWierzchu(bool p_Wierzch);
    // The first showing; a later call does nothing.
    void FormActivate();
    // One tick of the timer (the tests call it with the tick seam set).
    void ZegarTimer();

    TStanOknaPodp StanOknaPodp() const { return FStan; }
    const QString& KodGUID() const { return FKodGUID; }
    // The text laid out (without trailing blanks) and as it was passed in.
    const QString& Tresc() const { return FUklad.Tresc; }
    const QString& OrygTresc() const { return FUklad.FOrygTresc; }
    int32_t FlagiOkna() const { return FFlagiOkna; }
    int32_t RodzajOkna() const { return FRodzajOkna; }
    int32_t MaxCzas() const { return FMaxCzas; }
    int32_t MarginX() const { return FMarginX; }
    int32_t MarginY() const { return FMarginY; }
    TColor KolorOkna() const { return FKolorOkna; }
    bool TrwaWysMaila() const { return FTrwaWysMaila; }
    int32_t TrwaWysKom() const { return FTrwaWysKom; }
    bool UzywaElementow() const { return FMaZnaczniki; }
    const TUkladPodpowiedzi& Uklad() const { return FUklad; }
    bool ZegarDziala() const;
    int32_t OkresZegaraTeraz() const;
    int32_t PozostalyCzas() const;
    // Whether the close freed the window (a modal one is freed by whoever showed it).
    bool DoZwolnienia() const { return FDoZwolnienia; }
    TQVBitBtn* PrzyciskOk() const { return butOk; }
    TQVCheckBox* PoleNiePokazuj() const { return chbNiePokazujWiecej; }
    TQVLabel* EtykietaNiePokazuj() const { return labNiePokazujWiecej; }
    TQVLabel* EtykietaTegoKomunikatu() const { return labTegoKomunikatu; }
    QLabel* Obrazek() const { return FObrazek; }

    // --- links (hint_links.cpp) --------------------------------------------------------
    // The first link run whose rectangle holds the point.
    bool LinkWPunkcie(QPoint p_Punkt, const TElemDispListy*& p_Element) const;
    const TElemDispListy* AktywnyLink() const { return FAktywnyLink; }
    // The link's action, as a release of the button on it does.
    void WykonajLink(const TElemDispListy& p_Element);

    // Every live notice of the process, oldest first (main thread only).
    static std::vector<TOknoPodpowiedzi*> OknaPodpowiedzi();

protected:
    bool CloseQuery() override;
    void DoClose(TCloseAction& Action) override;
    bool event(QEvent* p_Event) override;
    bool eventFilter(QObject* p_Obiekt, QEvent* p_Event) override;
    void paintEvent(QPaintEvent* p_Event) override;
    void moveEvent(QMoveEvent* p_Event) override;
    void mousePressEvent(QMouseEvent* p_Event) override;
    void mouseMoveEvent(QMouseEvent* p_Event) override;
    void mouseReleaseEvent(QMouseEvent* p_Event) override;
    void leaveEvent(QEvent* p_Event) override;

private:
    // The sizes and places RozpakujDane works out, step by step.
    struct TRozpakowanie;

    void FormCloseQuery(bool& CanClose);
    void FormClose(TCloseAction& Action);
    void FormPaint();
    void FormMouseDown(QMouseEvent* p_Event);
    void FormMouseMove(QMouseEvent* p_Event);
    void FormMouseUp(QMouseEvent* p_Event);
    void butOkClick();
    void chbNiePokazujWiecejClick();
    void labTegoKomunikatuClick();
    void UstawTyp(int32_t p_Flagi);
    bool ZanikanieDozwolone() const;
    void OdswiezWszystko();
    void LinkMail(const QString& p_Cel);
    void LinkCentrum(const QString& p_Cel);
    void WstrzymajZegar(bool& p_Wstrzymany);
    void WznowZegar(bool p_Wstrzymany);

    TQVBitBtn* butOk = nullptr;
    TQVCheckBox* chbNiePokazujWiecej = nullptr;
    TQVLabel* labNiePokazujWiecej = nullptr;
    TQVLabel* labTegoKomunikatu = nullptr;
    QTimer* Zegar = nullptr;
    QLabel* FObrazek = nullptr;

    TStanOknaPodp FStan = sopNieustalony;
    TUkladPodpowiedzi FUklad;
    bool FMaZnaczniki = false;
    const TElemDispListy* FAktywnyLink = nullptr;
    const TElemDispListy* FKliknietyLink = nullptr;
    int32_t FFlagiOkna = 0;
    int32_t FRodzajOkna = 0;
    TColor FKolorOkna = KolorPodpowiedzi;
    uint32_t FPoczAnimacji = 0;
    uint32_t FCzasAnimacji = 0;
    bool FKlawiszOk = true;
    bool FTrwaWysMaila = false;
    int32_t FTrwaWysKom = 0;
    int32_t FMarginX = 12;
    int32_t FMarginY = 12;
    TProcLinkOnClick FProcLinkOnClick;
    QString FKodGUID;
    int32_t FMaxCzas = 0;
    bool FDoZwolnienia = false;
    bool FKursorUstalony = false;
    bool FPoDwukliku = false;
    // A drag the window does itself where the system cannot move it for the user.
    bool FPrzeciaganie = false;
    QPoint FPoczatekPrzeciagania;
};
