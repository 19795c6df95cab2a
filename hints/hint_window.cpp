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

void TOknoPodpowiedzi::RozpakujDane(const QString& Podpowiedz, int32_t MaxSzerOkna, const QString& KodGUIDPodp,
                                    int32_t PozX, int32_t PozY, int32_t MaxCzasWSek, int32_t Flagi,
                                    const TProcLinkOnClick& p_ProcLinkOnClick)
{
    FProcLinkOnClick = p_ProcLinkOnClick;
    if (MaxSzerOkna == -1)
        MaxSzerOkna = DomyslnaSzerokosc;
    if (Flagi == -1)
        Flagi = 0;
    if (Flagi & FlagaMaleMarginesy) {
        FMarginX = 8;
        FMarginY = 6;
    } else {
        FMarginX = 12;
        FMarginY = 12;
    }
    FFlagiOkna = Flagi;
    FKlawiszOk = !(Flagi & FlagaBezOk);
    FKodGUID = KodGUIDPodp;

    QWidget* aktywna = QApplication::activeWindow();
    QScreen* ekran = EkranOkna(aktywna);
    const QRect obszar = ekran ? ekran->availableGeometry() : QRect(0, 0, 1024, 768);
    const int32_t W = obszar.width(), H = obszar.height();
    const int32_t maxSzer = W - 2 * FMarginX, maxWys = H - 2 * FMarginY;

    int32_t minSzer = 2 * FMarginX;
    if (FKlawiszOk)
        minSzer += SzerPrzycisku;
    butOk->setVisible(FKlawiszOk);

    UstawTyp(Flagi);
    const bool ikona = FObrazek != nullptr;
    const int32_t udzialIkony = ikona ? RozmIkony + FMarginX : 0;

    const bool poleWidoczne = !FKodGUID.isEmpty() && !(Flagi & FlagaBezNiePokazuj);
    const int32_t szerEtykiety1 = labNiePokazujWiecej->fontMetrics().horizontalAdvance(labNiePokazujWiecej->text());
    const int32_t szerEtykiety2 = labTegoKomunikatu->fontMetrics().horizontalAdvance(labTegoKomunikatu->text());
    if (poleWidoczne)
        minSzer += SzerPola + FMarginX + szerEtykiety1;
    else if (ikona)
        minSzer += udzialIkony;

    const int32_t szer = std::min(std::max(MaxSzerOkna, minSzer), maxSzer);
    const int32_t szerTekstu = szer - 2 * FMarginX - 8 - udzialIkony;
    QRect rozmiar;
    FUklad.UlozTekstPodpowiedzi(Podpowiedz, szerTekstu, FMaZnaczniki, rozmiar);
    int32_t w = rozmiar.width();
    int32_t h = rozmiar.height();
    if (ikona)
        h = std::max(h, RozmIkony);

    if (FKlawiszOk) {
        if (!poleWidoczne && FMaZnaczniki) {
            // The button may stand beside the last lines when they leave room for it.
            int32_t y = FMarginY;
            for (auto it = FUklad.DispLista.rbegin(); it != FUklad.DispLista.rend(); ++it)
                if ((*it)->XKon > szerTekstu - SzerPrzycisku - FMarginX) {
                    y = (*it)->YKon;
                    break;
                }
            h = std::max(h, y + FMarginY + WysPrzycisku);
        } else {
            h += WysPrzycisku + FMarginY;
        }
    }
    if (ikona)
        w += udzialIkony;
    bool jednaLinia = false;
    if (poleWidoczne)
        jednaLinia = SzerPola + szerEtykiety1 + szerEtykiety2 <= w - (FKlawiszOk ? SzerPrzycisku + 8 : 0);

    if (FMaZnaczniki)
        FUklad.PrzesunElementy(udzialIkony + FMarginX, FMarginY);
    else
        FUklad.ZwolnijListy();
    if (!FKlawiszOk && poleWidoczne)
        h += FMarginY + (jednaLinia ? 11 : 23);

    const int32_t szerOkna = std::max(minSzer, w + 2 * FMarginX);
    const int32_t wysOkna = std::min(h + 2 * FMarginY, maxWys);

    int32_t x = 0, y = 0;
    if (PozX == -2 && PozY == -2) {
        x = W - FMarginX - szerOkna;
        y = H - FMarginY - wysOkna;
        DajNowaPozycjeOkna(x, y, QSize(szerOkna, wysOkna), QSize(W, H), ZajeteNaObszarze(obszar, this));
    } else {
        const TGranice g = aktywna ? GraniceOkna(aktywna) : TGranice{};
        const QRect ramka(g.Left, g.Top, g.Width, g.Height);
        const QRect monitor = ekran ? ekran->geometry() : obszar;
        x = PozycjaNaOsi(PozX, W, FMarginX, szerOkna, aktywna, ramka.left() - monitor.left(), ramka.width());
        y = PozycjaNaOsi(PozY, H, FMarginY, wysOkna, aktywna, ramka.top() - monitor.top(), ramka.height());
    }
    setGeometry(obszar.left() + x, obszar.top() + y, szerOkna, wysOkna);
    butOk->move(szerOkna - FMarginX - SzerPrzycisku, wysOkna - FMarginY - WysPrzycisku);

    labTegoKomunikatu->hide();
    labNiePokazujWiecej->setText(QStringLiteral("Nie pokazuj więcej "));
    if (poleWidoczne) {
        int32_t gora = 0;
        if (jednaLinia) {
            gora = FKlawiszOk ? butOk->y() + (WysPrzycisku - WysPola) / 2 : wysOkna - FMarginY - WysPola;
            labNiePokazujWiecej->setText(labNiePokazujWiecej->text() + labTegoKomunikatu->text());
        } else {
            gora = FKlawiszOk ? butOk->y() : wysOkna - FMarginY - 23;
            labTegoKomunikatu->move(FMarginX + 18, gora + 11);
            labTegoKomunikatu->adjustSize();
            labTegoKomunikatu->show();
        }
        chbNiePokazujWiecej->move(FMarginX, gora);
        chbNiePokazujWiecej->show();
        labNiePokazujWiecej->move(FMarginX + 18, gora + 1);
        labNiePokazujWiecej->adjustSize();
        labNiePokazujWiecej->show();
    } else {
        chbNiePokazujWiecej->hide();
        labNiePokazujWiecej->hide();
    }

    // Corners cut by 19 x 19 ellipses.
    QBitmap maska(szerOkna, wysOkna);
    maska.fill(Qt::color0);
    {
        QPainter p(&maska);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::color1);
        p.drawRoundedRect(QRectF(0, 0, szerOkna, wysOkna), 9.5, 9.5);
    }
    setMask(maska);

    if (WarstwyDostepne && CzasPojawiania > 0 && !(Flagi & FlagaBezPojawiania)) {
        UstawWarstwowe(this, true);
        UstawPrzezroczystosc(this, 0);
    }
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
