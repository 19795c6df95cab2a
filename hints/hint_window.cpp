#include "hints/hint_window.h"

#include "hints/hint_controller.h"
#include "platform/os/process_info.h"
#include "platform/rtl/exceptions.h"
#include "ui/gui_functions.h"
#include "ui/message_boxes.h"
#include "ui/placement.h"
#include "ui/qv_bit_btn.h"
#include "ui/qv_check_box.h"
#include "ui/transparency.h"
#include "ui/unicode_ctrls.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace {

constexpr int32_t SzerPrzycisku = 60, WysPrzycisku = 20;
constexpr int32_t SzerPola = 17, WysPola = 13;
constexpr int32_t RozmIkony = 32;
// Inner margins, and the small ones a request may ask for.
constexpr int32_t MarginesX = 12, MarginesY = 12;
constexpr int32_t MalyMarginesX = 8, MalyMarginesY = 6;
// The text keeps this much more room before the right margin.
constexpr int32_t ZapasTekstu = 8;
// Between the check box's sentence and the button when they share the bottom line.
constexpr int32_t OdstepOdPrzycisku = 8;
// The check box's labels: one line of them, both lines, and where they stand beside it.
constexpr int32_t WysLiniiEtykiety = 11;
constexpr int32_t WysDwochLiniiEtykiet = 23;
constexpr int32_t EtykietaOdPolaX = 18, EtykietaOdPolaY = 1;
// The corners are cut by ellipses this wide.
constexpr double SrednicaNaroznika = 19;
// The work area when there is no screen at all.
constexpr QRect ObszarBezEkranu(0, 0, 1024, 768);
constexpr TColor KolorObramowania = 0x7EA4;
constexpr TColor KolorObramowaniaBledu = 0x80;

std::vector<TOknoPodpowiedzi*>& Okna()
{
    static std::vector<TOknoPodpowiedzi*> okna;
    return okna;
}

QFont CzcionkaArial(int32_t p_Piksele)
{
    QFont czcionka(QStringLiteral("Arial"));
    czcionka.setPixelSize(p_Piksele);
    return CzcionkaPodpowiedzi(czcionka);
}

void UstawKolorTekstu(QWidget* p_Kontrolka, TColor p_Kolor)
{
    QPalette paleta = p_Kontrolka->palette();
    paleta.setColor(QPalette::WindowText, TColorToQColor(p_Kolor));
    p_Kontrolka->setPalette(paleta);
}

// Display time in milliseconds: computed in 64 bits and saturated, so that a very long
// time neither wraps into "never" nor into "at once".
int32_t CzasWyswietlania(int32_t p_Sekundy)
{
    const int64_t ms = int64_t(p_Sekundy) * 1000;
    return int32_t(std::clamp<int64_t>(ms, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The work area the new window goes on: the active window's monitor, else the primary.
QScreen* EkranOkna(QWidget* p_Aktywna)
{
    QScreen* ekran = p_Aktywna ? p_Aktywna->screen() : nullptr;
    return ekran ? ekran : QGuiApplication::primaryScreen();
}

// One axis of the position: a code (-1 margin, -2 far edge, -3 centred, -4 centred on
// the active window) or a pixel position, relative to the work area's start.
int32_t PozycjaNaOsi(int32_t p_Kod, int32_t p_Rozm, int32_t p_Margines, int32_t p_RozmOkna, bool p_JestAktywna,
                     int32_t p_AktywnaPocz, int32_t p_AktywnaRozm)
{
    int32_t poz = 0;
    bool przytnij = false;
    switch (p_Kod) {
    case -1:
        return p_Margines;
    case -2:
        return p_Rozm - p_Margines - p_RozmOkna;
    case -3:
        return (p_Rozm - p_RozmOkna) / 2;
    case -4:
        poz = p_JestAktywna ? p_AktywnaPocz + (p_AktywnaRozm - p_RozmOkna) / 2 : (p_Rozm - p_RozmOkna) / 2;
        przytnij = true;
        break;
    default:
        poz = p_Kod;
        przytnij = true;
        break;
    }
    if (przytnij) {
        if (poz + p_RozmOkna > p_Rozm)
            poz = p_Rozm - p_RozmOkna;
        if (poz < 0)
            poz = 0;
    }
    return poz;
}

} // namespace

std::vector<TOknoPodpowiedzi*> TOknoPodpowiedzi::OknaPodpowiedzi() { return Okna(); }

TOknoPodpowiedzi::TOknoPodpowiedzi(QWidget* p_Owner) : TQVFormBazowe(p_Owner)
{
    Okna().push_back(this);
    setObjectName(QStringLiteral("OknoPodpowiedzi"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    SetKeyPreview(true);
    setMouseTracking(true);
    // The hourglass until the mouse moves over the window.
    setCursor(Qt::WaitCursor);
    setFont(CzcionkaArial(11));
    setAutoFillBackground(true);

    Zegar = new QTimer(this);
    Zegar->setTimerType(Qt::PreciseTimer);
    connect(Zegar, &QTimer::timeout, this, &TOknoPodpowiedzi::ZegarTimer);

    butOk = new TQVBitBtn(QStringLiteral("&Ok"), this);
    butOk->setObjectName(QStringLiteral("butOk"));
    butOk->resize(SzerPrzycisku, WysPrzycisku);
    butOk->setProperty("Cancel", true);   // Esc presses it
    butOk->OnClick = [this](QObject*) {
        SetModalResult(mrOk);
        butOkClick();
    };

    const QFont malaCzcionka = CzcionkaArial(9);
    chbNiePokazujWiecej = new TQVCheckBox(this);
    chbNiePokazujWiecej->setObjectName(QStringLiteral("chbNiePokazujWiecej"));
    chbNiePokazujWiecej->resize(SzerPola, WysPola);
    chbNiePokazujWiecej->setFont(malaCzcionka);
    chbNiePokazujWiecej->hide();
    connect(chbNiePokazujWiecej, &QAbstractButton::clicked, this, [this] { chbNiePokazujWiecejClick(); });

    auto etykieta = [&](const char* p_Nazwa, const QString& p_Tekst) {
        auto* l = new TQVLabel(p_Tekst, this);
        l->setObjectName(QLatin1String(p_Nazwa));
        l->setFont(malaCzcionka);
        UstawKolorTekstu(l, clBlue);
        l->setCursor(Qt::ArrowCursor);
        l->hide();
        l->installEventFilter(this);
        return l;
    };
    labNiePokazujWiecej = etykieta("labNiePokazujWiecej", QStringLiteral("Nie pokazuj więcej "));
    labTegoKomunikatu = etykieta("labTegoKomunikatu", QStringLiteral("tego komunikatu"));
    UstawTyp(0);
}

TOknoPodpowiedzi::~TOknoPodpowiedzi()
{
    auto& okna = Okna();
    okna.erase(std::remove(okna.begin(), okna.end(), this), okna.end());
    Zegar->stop();
    FAktywnyLink = FKliknietyLink = nullptr;
    FUklad.ZwolnijListy();
}

// ====================================== sizing ======================================

void TOknoPodpowiedzi::UstawTyp(int32_t p_Flagi)
{
    FRodzajOkna = p_Flagi & FlagaTypKomunikatu;
    TColor kolorCzcionki = clWindowText;
    TColor kolorEtykiet = clBlue;
    QStyle::StandardPixmap ikona = QStyle::SP_CustomBase;
    switch (FRodzajOkna) {
    case 0x10000000:
        FKolorOkna = KolorOstrzezenia;
        ikona = QStyle::SP_MessageBoxWarning;
        break;
    case 0x20000000:
        FKolorOkna = KolorBledu;
        ikona = QStyle::SP_MessageBoxCritical;
        kolorCzcionki = clWhite;
        kolorEtykiet = clYellow;
        break;
    case 0x30000000:
        FKolorOkna = KolorInformacji;
        ikona = QStyle::SP_MessageBoxInformation;
        break;
    default:
        FKolorOkna = KolorPodpowiedzi;
        break;
    }
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, TColorToQColor(FKolorOkna));
    paleta.setColor(QPalette::WindowText, TColorToQColor(kolorCzcionki));
    setPalette(paleta);
    UstawKolorTekstu(labNiePokazujWiecej, kolorEtykiet);
    UstawKolorTekstu(labTegoKomunikatu, kolorEtykiet);
    FUklad.UstawCzcionkeOkna(font(), kolorCzcionki);

    delete FObrazek;
    FObrazek = nullptr;
    if (ikona != QStyle::SP_CustomBase) {
        FObrazek = new QLabel(this);
        FObrazek->setObjectName(QStringLiteral("Image"));
        FObrazek->setPixmap(style()->standardIcon(ikona).pixmap(RozmIkony, RozmIkony));
        FObrazek->setGeometry(FMarginX, FMarginY, RozmIkony, RozmIkony);
        FObrazek->setAttribute(Qt::WA_TransparentForMouseEvents);
        FObrazek->show();
    }
}

struct TOknoPodpowiedzi::TRozpakowanie {
    explicit TRozpakowanie(TOknoPodpowiedzi& p_Okno) : O(p_Okno) {}

    TOknoPodpowiedzi& O;
    QWidget* Aktywna = nullptr;
    QScreen* Ekran = nullptr;
    QRect Obszar;                         // the work area
    int32_t MaxSzer = 0, MaxWys = 0;      // the largest window
    int32_t MinSzer = 0;
    bool Ikona = false;
    int32_t UdzialIkony = 0;              // the icon and the margin after it
    bool Pole = false;                    // the check box is shown
    bool JednaLinia = false;              // with its sentence on one line
    int32_t SzerEtykiety1 = 0, SzerEtykiety2 = 0;
    int32_t SzerTekstu = 0;
    int32_t W = 0, H = 0;                 // the text's size, then the content's
    int32_t SzerOkna = 0, WysOkna = 0;

    void ObszarRoboczy();
    void SzerokoscNajmniejsza(int32_t Flagi);
    void UlozTekst(const QString& Podpowiedz, int32_t MaxSzerOkna);
    void MiejsceNaPrzycisk();
    void MiejsceNaPole();
    void PrzesunTekst();
    void Rozmiar();
    QPoint Polozenie(int32_t PozX, int32_t PozY) const;
    void UstawPrzyciskIPole();
    void UstawKsztalt() const;
};

// The work area of the active window's monitor (else the primary one) and the largest
// window it holds.
void TOknoPodpowiedzi::TRozpakowanie::ObszarRoboczy()
{
    Aktywna = QApplication::activeWindow();
    Ekran = EkranOkna(Aktywna);
    Obszar = Ekran ? Ekran->availableGeometry() : ObszarBezEkranu;
    MaxSzer = Obszar.width() - 2 * O.FMarginX;
    MaxWys = Obszar.height() - 2 * O.FMarginY;
}

// The margins and the button; the type with its colours and icon; the check box and its
// sentence, or the icon.
void TOknoPodpowiedzi::TRozpakowanie::SzerokoscNajmniejsza(int32_t Flagi)
{
    MinSzer = 2 * O.FMarginX;
    if (O.FKlawiszOk)
        MinSzer += SzerPrzycisku;
    O.butOk->setVisible(O.FKlawiszOk);

    O.UstawTyp(Flagi);
    Ikona = O.FObrazek != nullptr;
    UdzialIkony = Ikona ? RozmIkony + O.FMarginX : 0;

    Pole = !O.FKodGUID.isEmpty() && !(Flagi & FlagaBezNiePokazuj);
    SzerEtykiety1 = O.labNiePokazujWiecej->fontMetrics().horizontalAdvance(O.labNiePokazujWiecej->text());
    SzerEtykiety2 = O.labTegoKomunikatu->fontMetrics().horizontalAdvance(O.labTegoKomunikatu->text());
    if (Pole)
        MinSzer += SzerPola + O.FMarginX + SzerEtykiety1;
    else if (Ikona)
        MinSzer += UdzialIkony;
}

// The window as wide as asked, within the smallest and the largest; the text laid out in
// what is left of it beside the icon.
void TOknoPodpowiedzi::TRozpakowanie::UlozTekst(const QString& Podpowiedz, int32_t MaxSzerOkna)
{
    const int32_t szer = std::min(std::max(MaxSzerOkna, MinSzer), MaxSzer);
    SzerTekstu = szer - 2 * O.FMarginX - ZapasTekstu - UdzialIkony;
    QRect rozmiar;
    O.FUklad.UlozTekstPodpowiedzi(Podpowiedz, SzerTekstu, O.FMaZnaczniki, rozmiar);
    W = rozmiar.width();
    H = rozmiar.height();
    if (Ikona)
        H = std::max(H, RozmIkony);
}

// The button stands beside the last lines when they leave it room (every text is laid
// out in runs, painted through them or not), else below the text.
void TOknoPodpowiedzi::TRozpakowanie::MiejsceNaPrzycisk()
{
    if (!O.FKlawiszOk)
        return;
    const auto& elementy = O.FUklad.DispLista;
    if (Pole || elementy.empty()) {
        H += WysPrzycisku + O.FMarginY;
        return;
    }
    int32_t y = O.FMarginY;
    for (auto it = elementy.rbegin(); it != elementy.rend(); ++it)
        if ((*it)->XKon > SzerTekstu - SzerPrzycisku - O.FMarginX) {
            y = (*it)->YKon;
            break;
        }
    H = std::max(H, y + O.FMarginY + WysPrzycisku);
}

// Whether the check box's sentence fits on one line beside the button.
void TOknoPodpowiedzi::TRozpakowanie::MiejsceNaPole()
{
    if (Ikona)
        W += UdzialIkony;
    if (Pole)
        JednaLinia =
            SzerPola + SzerEtykiety1 + SzerEtykiety2 <= W - (O.FKlawiszOk ? SzerPrzycisku + OdstepOdPrzycisku : 0);
}

// Runs that are painted go beside the icon and below the top margin; a text painted
// plain needs none. Without the button the check box takes a line of its own.
void TOknoPodpowiedzi::TRozpakowanie::PrzesunTekst()
{
    if (O.FMaZnaczniki)
        O.FUklad.PrzesunElementy(UdzialIkony + O.FMarginX, O.FMarginY);
    else
        O.FUklad.ZwolnijListy();
    if (!O.FKlawiszOk && Pole)
        H += O.FMarginY + (JednaLinia ? WysLiniiEtykiety : WysDwochLiniiEtykiet);
}

void TOknoPodpowiedzi::TRozpakowanie::Rozmiar()
{
    SzerOkna = std::max(MinSzer, W + 2 * O.FMarginX);
    WysOkna = std::min(H + 2 * O.FMarginY, MaxWys);
}

// The position in the work area: the standard one (-2, -2) clear of the other notices,
// else per axis.
QPoint TOknoPodpowiedzi::TRozpakowanie::Polozenie(int32_t PozX, int32_t PozY) const
{
    const int32_t szerObszaru = Obszar.width(), wysObszaru = Obszar.height();
    if (PozX == -2 && PozY == -2) {
        int32_t x = szerObszaru - O.FMarginX - SzerOkna;
        int32_t y = wysObszaru - O.FMarginY - WysOkna;
        DajNowaPozycjeOkna(x, y, QSize(SzerOkna, WysOkna), QSize(szerObszaru, wysObszaru),
                           ZajeteNaObszarze(Obszar, &O));
        return QPoint(x, y);
    }
    const TGranice g = Aktywna ? GraniceOkna(Aktywna) : TGranice{};
    const QRect ramka(g.Left, g.Top, g.Width, g.Height);
    const QRect monitor = Ekran ? Ekran->geometry() : Obszar;
    return QPoint(PozycjaNaOsi(PozX, szerObszaru, O.FMarginX, SzerOkna, Aktywna, ramka.left() - monitor.left(),
                               ramka.width()),
                  PozycjaNaOsi(PozY, wysObszaru, O.FMarginY, WysOkna, Aktywna, ramka.top() - monitor.top(),
                               ramka.height()));
}

// The button in the bottom right corner; the check box at the left, beside the button
// or at the bottom, with its sentence on one line or two.
void TOknoPodpowiedzi::TRozpakowanie::UstawPrzyciskIPole()
{
    O.butOk->move(SzerOkna - O.FMarginX - SzerPrzycisku, WysOkna - O.FMarginY - WysPrzycisku);
    O.labTegoKomunikatu->hide();
    O.labNiePokazujWiecej->setText(QStringLiteral("Nie pokazuj więcej "));
    if (!Pole) {
        O.chbNiePokazujWiecej->hide();
        O.labNiePokazujWiecej->hide();
        return;
    }
    int32_t gora = 0;
    if (JednaLinia) {
        gora = O.FKlawiszOk ? O.butOk->y() + (WysPrzycisku - WysPola) / 2 : WysOkna - O.FMarginY - WysPola;
        O.labNiePokazujWiecej->setText(O.labNiePokazujWiecej->text() + O.labTegoKomunikatu->text());
    } else {
        gora = O.FKlawiszOk ? O.butOk->y() : WysOkna - O.FMarginY - WysDwochLiniiEtykiet;
        O.labTegoKomunikatu->move(O.FMarginX + EtykietaOdPolaX, gora + WysLiniiEtykiety);
        O.labTegoKomunikatu->adjustSize();
        O.labTegoKomunikatu->show();
    }
    O.chbNiePokazujWiecej->move(O.FMarginX, gora);
    O.chbNiePokazujWiecej->show();
    O.labNiePokazujWiecej->move(O.FMarginX + EtykietaOdPolaX, gora + EtykietaOdPolaY);
    O.labNiePokazujWiecej->adjustSize();
    O.labNiePokazujWiecej->show();
}

// The window's shape: its rectangle with the corners cut.
void TOknoPodpowiedzi::TRozpakowanie::UstawKsztalt() const
{
    QBitmap maska(SzerOkna, WysOkna);
    maska.fill(Qt::color0);
    {
        QPainter p(&maska);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::color1);
        p.drawRoundedRect(QRectF(0, 0, SzerOkna, WysOkna), SrednicaNaroznika / 2, SrednicaNaroznika / 2);
    }
    O.setMask(maska);
}

void TOknoPodpowiedzi::RozpakujDane(const QString& Podpowiedz, int32_t MaxSzerOkna, const QString& KodGUIDPodp,
                                    int32_t PozX, int32_t PozY, int32_t MaxCzasWSek, int32_t Flagi,
                                    const TProcLinkOnClick& p_ProcLinkOnClick)
{
    // 1. The request: its procedure, the width (-1: the default) and the flags (-1: none).
    FProcLinkOnClick = p_ProcLinkOnClick;
    if (MaxSzerOkna == -1)
        MaxSzerOkna = DomyslnaSzerokosc;
    if (Flagi == -1)
        Flagi = 0;
    // 2. Margins, the button and the identifier.
    const bool maleMarginesy = Flagi & FlagaMaleMarginesy;
    FMarginX = maleMarginesy ? MalyMarginesX : MarginesX;
    FMarginY = maleMarginesy ? MalyMarginesY : MarginesY;
    FFlagiOkna = Flagi;
    FKlawiszOk = !(Flagi & FlagaBezOk);
    FKodGUID = KodGUIDPodp;

    TRozpakowanie r(*this);
    // 3. The work area and the largest window.
    r.ObszarRoboczy();
    // 4 - 6. The smallest width: the margins, the button, the check box or the icon.
    r.SzerokoscNajmniejsza(Flagi);
    // 7. The text laid out in the width asked for.
    r.UlozTekst(Podpowiedz, MaxSzerOkna);
    // 8. Room for the button.
    r.MiejsceNaPrzycisk();
    // 9. The icon's share, and the check box's sentence on one line or two.
    r.MiejsceNaPole();
    // 10. The runs beside the icon; the check box's own line.
    r.PrzesunTekst();
    // 11. The window's size.
    r.Rozmiar();
    // 12 - 13. Its place on the work area.
    const QPoint pozycja = r.Polozenie(PozX, PozY);
    setGeometry(r.Obszar.left() + pozycja.x(), r.Obszar.top() + pozycja.y(), r.SzerOkna, r.WysOkna);
    // 14. The button and the check box.
    r.UstawPrzyciskIPole();
    // 15. The corners cut.
    r.UstawKsztalt();
    // 16. Fully transparent until the fade-in, where there is one.
    if (WarstwyDostepne && CzasPojawiania > 0 && !(Flagi & FlagaBezPojawiania)) {
        UstawWarstwowe(this, true);
        UstawPrzezroczystosc(this, 0);
    }
    // 17. The display time.
    if (MaxCzasWSek != std::numeric_limits<int32_t>::max())
        FMaxCzas = CzasWyswietlania(MaxCzasWSek);
}

void TOknoPodpowiedzi::DajNowaPozycjeOkna(int32_t& PozX, int32_t& PozY, QSize p_RozmOkna, QSize p_RozmObszaru,
                                          const std::vector<QRect>& p_Zajete)
{
    const int32_t w = p_RozmOkna.width(), h = p_RozmOkna.height();
    const int32_t X0 = PozX, Y0 = PozY;
    auto pierwszyZajety = [&](const QRect& p_Kandydat) -> const QRect* {
        for (const QRect& r : p_Zajete)
            if (p_Kandydat.intersects(r))
                return &r;
        return nullptr;
    };
    // Upwards from the bottom-right corner; a full column starts a new one to its left.
    bool wGore = true;
    for (;;) {
        const QRect kandydat(PozX, PozY, w, h);
        const QRect* zajety = pierwszyZajety(kandydat);
        if (!zajety)
            break;
        const QRect czesc = kandydat.intersected(*zajety);
        if (wGore)
            PozY = czesc.top() - h;
        else
            PozX = czesc.left() - w;
        if (PozY < 0) {
            PozY = Y0;
            wGore = false;
        } else if (PozX < 0) {
            PozX = X0;
            PozY = Y0;
            return;
        } else {
            wGore = true;
        }
    }
    // Then as far right as it goes without touching another notice.
    for (;;) {
        PozX += 10;
        if (PozX + w > p_RozmObszaru.width()) {
            PozX -= 10;
            return;
        }
        if (const QRect* zajety = pierwszyZajety(QRect(PozX, PozY, w, h))) {
            PozX = zajety->left() - w;
            return;
        }
    }
}

std::vector<QRect> TOknoPodpowiedzi::ZajeteNaObszarze(const QRect& p_Obszar, const TOknoPodpowiedzi* p_Pomin)
{
    std::vector<QRect> zajete;
    for (TOknoPodpowiedzi* okno : Okna())
        if (okno != p_Pomin && okno->isVisible() && okno->geometry().intersects(p_Obszar))
            zajete.push_back(okno->geometry().translated(-p_Obszar.topLeft()));
    return zajete;
}

// ====================================== state and timing ======================================

void TOknoPodpowiedzi::UstawZegar(int32_t ms)
{
    Zegar->stop();
    if (ms >= 1) {
        Zegar->setInterval(ms);
        Zegar->start();
    }
}

bool TOknoPodpowiedzi::ZegarDziala() const { return Zegar->isActive(); }
int32_t TOknoPodpowiedzi::OkresZegaraTeraz() const { return Zegar->interval(); }
int32_t TOknoPodpowiedzi::PozostalyCzas() const { return Zegar->remainingTime(); }

void TOknoPodpowiedzi::RozpocznijWyswietlanie()
{
    FStan = sopWidoczne;
    UstawZegar(FMaxCzas);
}

void TOknoPodpowiedzi::RozpocznijZamykanie()
{
    FStan = sopZamkniete;
    hide();
    // A form that vanished while the actions update would surprise the update pass.
    if (GlebokoscUpdateActions < 1) {
        // The close event itself: once a close was accepted with only a hide (mail
        // running), Qt has let the system window go and close() would do nothing.
        QCloseEvent zamkniecie;
        QCoreApplication::sendEvent(this, &zamkniecie);
    } else {
        UstawZegar(OkresZegara);
    }
}

void TOknoPodpowiedzi::OdnowCzasWyswietlania()
{
    if (FStan == sopWidoczne && Zegar->isActive())
        Zegar->start();
}

void TOknoPodpowiedzi::UstawNaWierzchu()
{
    UstawNaWierzchu(QGuiApplication::applicationState() == Qt::ApplicationActive || (FFlagiOkna & FlagaNaWierzchu));
}

void TOknoPodpowiedzi::UstawNaWierzchu(bool p_Wierzch)
{
    // Through the system window once there is one: the widget's own flag change would
    // hide a shown window and make a hidden one anew.
    if (QWindow* okno = windowHandle())
        okno->setFlag(Qt::WindowStaysOnTopHint, p_Wierzch);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, p_Wierzch);
}

void TOknoPodpowiedzi::FormActivate()
{
    if (FStan != sopNieustalony)
        return;
    if (WarstwyDostepne && CzasPojawiania > 0 && !(FFlagiOkna & FlagaBezPojawiania)) {
        FStan = sopAktywacja;
        FPoczAnimacji = GetTickCount();
        FCzasAnimacji = Modalna() ? 0 : CzasPojawiania;
        UstawZegar(OkresZegara);
    } else {
        RozpocznijWyswietlanie();
    }
}

void TOknoPodpowiedzi::ZegarTimer()
{
    Zegar->stop();
    // The tick wraps at 32 bits: the difference of two ticks does not.
    const uint32_t e = GetTickCount() - FPoczAnimacji;
    switch (FStan) {
    case sopAktywacja:
        if (e < FCzasAnimacji) {
            UstawPrzezroczystosc(this, uint8_t(e * 255 / FCzasAnimacji));
            UstawZegar(OkresZegara);
        } else {
            UstawWarstwowe(this, false);
            RozpocznijWyswietlanie();
        }
        break;
    case sopWidoczne:
        SetModalResult(mrIgnore);
        if (!Modalna())
            RozpocznijZamykanie();
        break;
    case sopDeaktywacja:
        if (e < FCzasAnimacji) {
            UstawPrzezroczystosc(this, uint8_t((FCzasAnimacji - e) * 255 / FCzasAnimacji));
            UstawZegar(OkresZegara);
        } else {
            RozpocznijZamykanie();
        }
        break;
    case sopZamkniete:
        RozpocznijZamykanie();
        break;
    case sopNieustalony:
        break;
    }
}

// ====================================== closing ======================================

bool TOknoPodpowiedzi::ZanikanieDozwolone() const
{
    return WarstwyDostepne && ModalResult() != mrOk && CzasZnikania > 0;
}

bool TOknoPodpowiedzi::CloseQuery()
{
    bool mozna = true;
    FormCloseQuery(mozna);
    return mozna && TQVFormBazowe::CloseQuery();
}

void TOknoPodpowiedzi::FormCloseQuery(bool& CanClose)
{
    const bool zanikanie = ZanikanieDozwolone();
    CanClose = FStan == sopZamkniete || !zanikanie;
    if (CanClose || FStan == sopDeaktywacja)
        return;
    Zegar->stop();
    FStan = sopDeaktywacja;
    UstawWarstwowe(this, true);
    UstawPrzezroczystosc(this, 255);
    OdswiezWszystko();
    FPoczAnimacji = GetTickCount();
    FCzasAnimacji = CzasZnikania;
    UstawZegar(OkresZegara);
}

void TOknoPodpowiedzi::OdswiezWszystko()
{
    repaint();
    for (QWidget* w : std::initializer_list<QWidget*>{FObrazek, labNiePokazujWiecej, labTegoKomunikatu, butOk,
                                                       chbNiePokazujWiecej})
        if (w && w->isVisible())
            w->repaint();
}

void TOknoPodpowiedzi::DoClose(TCloseAction& Action)
{
    FormClose(Action);
    TQVFormBazowe::DoClose(Action);
}

void TOknoPodpowiedzi::FormClose(TCloseAction& Action)
{
    Zegar->stop();
    if (FDoZwolnienia) {
        Action = caFree;
        return;
    }
    if (!FTrwaWysMaila && FTrwaWysKom == 0) {
        UstawNiePokazujWiecej(FKodGUID, chbNiePokazujWiecej->isChecked());
        UzyjKontroleraPodpowiedzi(false);
        FDoZwolnienia = true;
        Action = caFree;
    } else {
        // Mail or a message-centre call is running from one of its links: only hide.
        Action = caHide;
    }
}

void TOknoPodpowiedzi::butOkClick()
{
    if (CzyWcisnieteShiftICtrl()) {
        UkryjPodpowiedz(QString(), QString());
        return;
    }
    if (FStan == sopDeaktywacja)
        return;
    SetModalResult(mrOk);
    if (Modalna())
        FStan = sopZamkniete;
    else
        RozpocznijZamykanie();
}

void TOknoPodpowiedzi::chbNiePokazujWiecejClick() { OdnowCzasWyswietlania(); }

void TOknoPodpowiedzi::labTegoKomunikatuClick()
{
    chbNiePokazujWiecej->setChecked(!chbNiePokazujWiecej->isChecked());
    OdnowCzasWyswietlania();
}

// ====================================== events ======================================

bool TOknoPodpowiedzi::eventFilter(QObject* p_Obiekt, QEvent* p_Event)
{
    if (p_Obiekt != labNiePokazujWiecej && p_Obiekt != labTegoKomunikatu)
        return TQVFormBazowe::eventFilter(p_Obiekt, p_Event);
    // The press stays with the label (it would start a drag of the window otherwise).
    // A click and a double-click each toggle the box, so a double-click toggles it
    // twice: the release that ends a double-click is no click of its own.
    if (p_Event->type() == QEvent::MouseButtonPress)
        return true;
    if (p_Event->type() == QEvent::MouseButtonDblClick) {
        FPoDwukliku = true;
        labTegoKomunikatuClick();
        return true;
    }
    if (p_Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(p_Event)->button() == Qt::LeftButton) {
        if (FPoDwukliku)
            FPoDwukliku = false;
        else if (static_cast<QWidget*>(p_Obiekt)->rect().contains(static_cast<QMouseEvent*>(p_Event)->position().toPoint()))
            labTegoKomunikatuClick();
        return true;
    }
    return false;
}

bool TOknoPodpowiedzi::event(QEvent* p_Event)
{
    const bool wynik = TQVFormBazowe::event(p_Event);
    // Shown without taking the activation: being shown counts as the first activation.
    if (p_Event->type() == QEvent::Show || p_Event->type() == QEvent::WindowActivate)
        FormActivate();
    return wynik;
}

void TOknoPodpowiedzi::moveEvent(QMoveEvent* p_Event)
{
    TQVFormBazowe::moveEvent(p_Event);
    if (isVisible())
        OdnowCzasWyswietlania();
}

void TOknoPodpowiedzi::paintEvent(QPaintEvent*)
{
    FormPaint();
}

void TOknoPodpowiedzi::FormPaint()
{
    QPainter plotno(this);
    try {
        const bool blad = FRodzajOkna == 0x20000000;
        plotno.setPen(QPen(TColorToQColor(blad ? KolorObramowaniaBledu : KolorObramowania), 0));
        plotno.setBrush(TColorToQColor(FKolorOkna));
        plotno.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), 10, 10);
        if (!FUklad.DispLista.empty()) {
            TKoloryRysowania kolory;
            kolory.Tlo = FKolorOkna;
            if (blad) {
                kolory.LinkPodMysza = clYellow;
                kolory.Link = clWhite;
            }
            for (const auto& e : FUklad.DispLista) {
                try {
                    RysujElement(plotno, FUklad, *e, kolory, e.get() == FAktywnyLink);
                } catch (const std::exception&) {
                    // this run stays unpainted
                }
            }
        } else {
            const int32_t lewa = FMarginX + (FObrazek ? RozmIkony + FMarginX : 0);
            int32_t dol = height() - FMarginY;
            if (FKlawiszOk)
                dol = chbNiePokazujWiecej->isVisible() ? butOk->y() - 4 : butOk->geometry().bottom() + 1;
            QString tekst = FUklad.Tresc;
            tekst.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            plotno.setFont(FUklad.CzcionkaOkna());
            plotno.setPen(palette().color(QPalette::WindowText));
            plotno.drawText(QRect(QPoint(lewa, FMarginY), QPoint(width() - FMarginX - 1, dol - 1)),
                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, tekst);
        }
    } catch (const std::exception& e) {
        try {
            const auto* wyjatek = dynamic_cast<const Exception*>(&e);
            plotno.drawText(10, 10, QStringLiteral("Error: ") +
                                        (wyjatek ? wyjatek->Message() : QString::fromLocal8Bit(e.what())));
        } catch (...) {
        }
    }
}
