/*
 * Paints a header strip along the top of a window and, for TQVNaglowek, hooks the parent window
 * through an event filter. paintEvent calls the virtual Paint, which calls RysujTloINapis to draw
 * the gradient or glass background, the optional tiled background text and the caption cut by
 * DopasujNapis. TQVNaglowek::Paint then fits the vertical code, company block, logo and three
 * rectangles to the right of the caption edge that call returns. Process-wide state (StylSzkla,
 * BezWyszarzania, the hooks, logos and substitute font) is set by InicjujNaglowek and cleared by
 * ZakonczNaglowek. The parent's filtered events drive dragging, file drops, F1 help, greying and
 * plugin loading.
 */
#include "ui/header_bar.h"

#include "foundation/environment.h"
#include "platform/os/window_messages.h"
#include "ui/clipboard.h"
#include "ui/application.h"
#include "ui/forms.h"
#include "ui/gradients.h"
#include "ui/gui_functions.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <memory>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a plain function at global
// scope that InicjujNaglowek calls.
static void InitHeaderResources() { Q_INIT_RESOURCE(header); }

// InicjujNaglowek sets this to 2, or to 1 under the v switch; CzyRysowacSzklo reads it only for
// headers left at ttDomyslne.
int32_t StylSzkla = 2;
// Besides turning greying off, this makes CzyOknoAktywne report true, so every header paints as
// active.
bool BezWyszarzania = false;
// DajKodNaglowka calls this on every paint; ZakonczNaglowek clears this hook and the colour hook,
// but not ObslugaCelownika or SkokDoPomocy.
std::function<void(TQVNaglowek*, QString&)> DostawcaKoduNaglowka;
std::function<void(TQVNaglowek*, TColor&, TColor&)> DostawcaKolorowKodu;
std::function<void(QWidget*, int32_t, int32_t)> ObslugaCelownika;
std::function<void(const QString&)> SkokDoPomocy;

namespace {

// Equal to the base class's initial FColor/FEndColor; RysujTloINapis swaps exactly this pair for
// its own glass pair, so a header whose colours were never changed gets different colours on
// glass.
constexpr TColor DomyslnyKolor = 0x800000;
constexpr TColor DomyslnyKolorKonca = 0xD08410;
// Pixels taken from the right edge for the company block; Paint draws the block only while the
// caption's right edge r stays left of width - 235.
constexpr int SzerBlokuFirmy = 235;

// Built lazily by FontZastepczy and reset by ZakonczNaglowek; the next FontZastepczy call after a
// reset builds it again.
std::unique_ptr<QFont> WspolnyFontZastepczy;
std::unique_ptr<QPixmap> LogoBiale;
std::unique_ptr<QPixmap> LogoCzarne;

// Asked on every paint of a header: the answer is kept per family name (the list of all
// families is built anew by each call of the database).
bool JestRodzinaFontu(const QString& p_Rodzina)
{
    // Kept for the process's lifetime: each family name is looked up in the font database once,
    // and later calls return the stored answer.
    static QHash<QString, bool> znane;
    const auto it = znane.constFind(p_Rodzina);
    if (it != znane.constEnd())
        return *it;
    // The family match ignores case, while the cache key does not, so two spellings of a name are
    // each looked up once.
    const bool jest = QFontDatabase::families().contains(p_Rodzina, Qt::CaseInsensitive);
    znane.insert(p_Rodzina, jest);
    return jest;
}

// A face the header names, or the DejaVu face that stands for it on Linux.
QFont FontLubZastepczy(const QString& p_Rodzina, int p_Punkty, bool p_Gruby, bool p_Pochylony)
{
    // Size, weight and slant are applied the same way whichever family was chosen.
    QFont font(JestRodzinaFontu(p_Rodzina) ? p_Rodzina : QStringLiteral("DejaVu Sans"));
    font.setPointSize(p_Punkty);
    font.setBold(p_Gruby);
    font.setItalic(p_Pochylony);
    return font;
}

// The company block: an invented maker's contact lines.
const char* const DaneFirmyTekst[6] = {
    "Ostoja Systemy Celne", "ul. Graniczna 12", "00-950 Warszawa",
    "tel. 22 000 00 00", "faks 22 000 00 01", "pomoc@ostoja.example",
};

// Takes y as the top of the text, not the baseline: with an ascent of 11, text drawn at y = 1 gets
// its baseline at 12.
void TekstOd(QPainter& p_Canvas, int x, int y, const QString& p_Tekst)
{
    p_Canvas.drawText(x, y + p_Canvas.fontMetrics().ascent(), p_Tekst);
}

bool JestModalne(const QWidget* p_Okno) { return p_Okno->windowModality() != Qt::NonModal; }

} // namespace

const QFont& FontZastepczy()
{
    // Created on the first call only; every later call returns the same object until
    // ZakonczNaglowek resets it.
    if (!WspolnyFontZastepczy) {
        // "Arial Black" at 29 pixels, italic; where it is missing, the bold DejaVu face
        // narrowed toward the original's 11-pixel average width.
        const bool jest = JestRodzinaFontu(QStringLiteral("Arial Black"));
        auto font = std::make_unique<QFont>(jest ? QStringLiteral("Arial Black") : QStringLiteral("DejaVu Sans"));
        font->setPixelSize(29);
        font->setItalic(true);
        if (!jest) {
            font->setBold(true);
            font->setStretch(80);
        }
        font->setStyleStrategy(QFont::PreferAntialias);
        WspolnyFontZastepczy = std::move(font);
    }
    return *WspolnyFontZastepczy;
}

const QPixmap& LogoNaglowka(bool p_Biale)
{
    // Returned before InicjujNaglowek or after ZakonczNaglowek; its width is 0, so Paint's logo
    // test reduces to w - 6 > r.
    static const QPixmap pusty;
    const std::unique_ptr<QPixmap>& logo = p_Biale ? LogoBiale : LogoCzarne;
    return logo ? *logo : pusty;
}

QString AdresPomocyFirmy()
{
    // Index 5 is the last of the contact lines that TQVNaglowek::Paint draws in the company block.
    return QString::fromUtf8(DaneFirmyTekst[5]);
}

void InicjujNaglowek()
{
    InitHeaderResources();
    LogoBiale = std::make_unique<QPixmap>(QStringLiteral(":/tavrix/header/LogoFirmyBiale"));
    LogoCzarne = std::make_unique<QPixmap>(QStringLiteral(":/tavrix/header/LogoFirmyCzarne"));
    // Defaults are restored on each call before the switch is read, so a repeated call without v
    // undoes an earlier v.
    StylSzkla = 2;
    BezWyszarzania = false;
    if (FindCmdLineLetter(QLatin1Char('v'), false)) {
        BezWyszarzania = true;
        StylSzkla = 1;
    }
}

void ZakonczNaglowek()
{
    // After this, LogoNaglowka returns the empty pixmap and FontZastepczy builds a new font on
    // demand.
    LogoBiale.reset();
    LogoCzarne.reset();
    WspolnyFontZastepczy.reset();
    DostawcaKoduNaglowka = nullptr;
    DostawcaKolorowKodu = nullptr;
}

int32_t DopasujNapis(QString& S, int32_t X0, int32_t p_Szerokosc,
                     const std::function<int32_t(const QString&)>& p_SzerTekstu)
{
    // r is measured from the whole caption and returned unchanged even after S is cut, so callers
    // place their items by the full caption's width.
    const int32_t r = X0 + p_SzerTekstu(S) + 15;
    if (r <= p_Szerokosc || S.isEmpty())
        return r;
    const QString kropki = QStringLiteral(" ...");
    const int32_t szerKropek = p_SzerTekstu(kropki);
    // Measures the first k characters plus the width of " ..."; the search below relies on this
    // width growing with k.
    auto miesci = [&](int32_t k) { return X0 + p_SzerTekstu(S.left(k)) + szerKropek <= p_Szerokosc; };
    // hi = length - 1 makes sure at least one character is dropped; if even k = 0 does not fit, S
    // becomes " ..." alone.
    int32_t lo = 0, hi = int32_t(S.size()) - 1;
    while (lo < hi) {
        // Rounding the middle up lets lo = mid always make progress; rounding down would loop
        // forever once hi = lo + 1.
        const int32_t mid = (lo + hi + 1) / 2;
        if (miesci(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    // A cut between the two halves of a surrogate pair steps back one unit, so the pair is dropped
    // whole.
    if (lo > 0 && S.at(lo - 1).isHighSurrogate())
        --lo;
    S = S.left(lo) + kropki;
    return r;
}

QList<QPoint> PozycjeNapisuTla(int32_t X0, int32_t w, int32_t h, int32_t p_Szerokosc, int32_t p_Wysokosc)
{
    QList<QPoint> pozycje;
    // A step that is not positive would never leave the loops.
    if (w <= 0 || h <= 0)
        return pozycje;
    // Each row starts y pixels further right, which slants the tiling: with X0 = 10 and w = 50,
    // row y = -2 starts at x = -42 and row y = 8 at x = -32.
    for (int32_t y = -2; y < p_Wysokosc - 2; y += h)
        for (int32_t x = X0 - w + y; x < p_Szerokosc; x += w)
            pozycje.append(QPoint(x, y));
    return pozycje;
}

QString OpisKontrolki(QWidget* p_Form, int32_t X, int32_t Y)
{
    QWidget* kontrolka = KontrolkaWPunkcie(p_Form, X, Y);
    QString opis = SciezkaKomponentu(kontrolka);
    // The suffix is added only when the control found at the point is itself a window.
    if (kontrolka && kontrolka->isWindow())
        opis += kontrolka->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? QStringLiteral(" fsStayOnTop")
                                                                             : QStringLiteral(" fsNormal");
    return opis;
}

// --- TQVGradientBazowy ---------------------------------------------------------------------------

TQVGradientBazowy::TQVGradientBazowy(QWidget* parent) : QWidget(parent)
{
    // Qt skips clearing the background before paintEvent, so Paint has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Impact is set by pixel size, so its pointSize is -1 and WysokoscDomyslna takes metrics
    // height + 5; the substitute path sets FFontZastepczy and gets a fixed 38.
    if (JestRodzinaFontu(QStringLiteral("Impact"))) {
        QFont font(QStringLiteral("Impact"));
        font.setPixelSize(27);
        font.setItalic(true);
        setFont(font);
    } else {
        setFont(FontZastepczy());
        FFontZastepczy = true;
    }
    resize(200, 38);
    UstalWysokosc();
}

TQVGradientBazowy::~TQVGradientBazowy() = default;

void TQVGradientBazowy::SetCaption(const QString& p_Caption)
{
    // An unchanged caption triggers no repaint and keeps FOldSzer.
    if (p_Caption == FCaption)
        return;
    FCaption = p_Caption;
    // Only the caption's area is repainted while nothing else depends on its width.
    if (parentWidget() && CzyTylkoObszarNapisu()) {
        // FOldSzer holds the last caption width + 25; the repainted strip covers the larger of the
        // old and new widths. Example: old 135, new width 200 gives nowa 225, so x 0..225 is
        // repainted.
        const int32_t nowa = SzerNapisu() + 25;
        if (FOldSzer == 0)
            update();
        else
            update(QRect(0, 0, std::max(FOldSzer, nowa), height()));
        FOldSzer = nowa;
    } else {
        // With FOldSzer at 0, the next partial case repaints everything once before it starts
        // tracking widths again.
        update();
        FOldSzer = 0;
    }
}

void TQVGradientBazowy::SetColor(TColor p_Color)
{
    // Each base-class setter repaints only on a real change of its value.
    if (p_Color != FColor) {
        FColor = p_Color;
        update();
    }
}

void TQVGradientBazowy::SetEndColor(TColor p_Color)
{
    if (p_Color != FEndColor) {
        FEndColor = p_Color;
        update();
    }
}

void TQVGradientBazowy::SetFontColor(TColor p_Color)
{
    if (p_Color != FFontColor) {
        FFontColor = p_Color;
        update();
    }
}

void TQVGradientBazowy::SetNieWyszarzaj(bool p_Wartosc)
{
    if (p_Wartosc != FNieWyszarzaj) {
        FNieWyszarzaj = p_Wartosc;
        update();
    }
}

void TQVGradientBazowy::SetTloNaglowka(TTloNaglowka p_Tlo)
{
    if (p_Tlo != FTloNaglowka) {
        FTloNaglowka = p_Tlo;
        update();
    }
}

int32_t TQVGradientBazowy::SzerNapisu() const { return fontMetrics().horizontalAdvance(FCaption); }

bool TQVGradientBazowy::CzyRysowacSzklo(bool p_OknoAktywne) const
{
    // A header's explicit choice wins; only ttDomyslne falls through to the process-wide
    // StylSzkla.
    switch (FTloNaglowka) {
    case ttSzklo:
        return true;
    case ttGradient:
        return false;
    case ttDomyslne:
        break;
    }
    if (StylSzkla == 2)
        return true;
    if (StylSzkla == 1)
        return false;
    // Any StylSzkla other than 1 or 2 follows the window's activation.
    return p_OknoAktywne;
}

int32_t TQVGradientBazowy::WysokoscDomyslna() const
{
    const QFont& f = font();
    // 38 for the substitute font, or for Impact set at exactly 20 points; any other font gets its
    // metrics height + 5.
    if (FFontZastepczy || (f.family().compare(QLatin1String("Impact"), Qt::CaseInsensitive) == 0 && f.pointSize() == 20))
        return 38;
    return fontMetrics().height() + 5;
}

bool TQVGradientBazowy::CzyOknoAktywne() const { return BezWyszarzania || isActiveWindow(); }

bool TQVGradientBazowy::CzyWyszarzac() const { return !FNieWyszarzaj && !BezWyszarzania; }

TColor TQVGradientBazowy::Wyszarz(TColor p_Kolor) const
{
    return CzyWyszarzac() ? MieszajKolory(p_Kolor, 0xEEEEEE, 50) : p_Kolor;
}

void TQVGradientBazowy::UstalWysokosc()
{
    // The flag stops a nested call made while setFixedHeight is running from setting the height
    // again.
    if (FUstawiaWysokosc)
        return;
    FUstawiaWysokosc = true;
    setFixedHeight(WysokoscDomyslna());
    FUstawiaWysokosc = false;
}

void TQVGradientBazowy::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    Paint(canvas);
}

void TQVGradientBazowy::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        UstalWysokosc();
        // A new font changes both the default height and the caption's metrics, so both are
        // refreshed.
        update();
        break;
    case QEvent::ActivationChange:
        // Activation only changes the look when greying is on, so otherwise no repaint is made.
        if (CzyWyszarzac())
            update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TQVGradientBazowy::Paint(QPainter& p_Canvas)
{
    const bool aktywne = CzyOknoAktywne();
    // Copies, because RysujTloINapis rewrites the colours it is given.
    TColor c = FColor, e = FEndColor;
    RysujTloINapis(p_Canvas, aktywne, CzyRysowacSzklo(aktywne), 10, QString(), c, e);
}

int32_t TQVGradientBazowy::RysujTloINapis(QPainter& p_Canvas, bool p_Aktywne, bool p_Szklo, int32_t X0,
                                          const QString& p_NapisTla, TColor& C, TColor& E)
{
    // The caption font is set first; the background text below runs between save and restore, so
    // the metrics read after it are the caption's.
    p_Canvas.setFont(font());
    if (p_Szklo && C == DomyslnyKolor && E == DomyslnyKolorKonca) {
        C = 0x601000;
        E = 0xFF8000;
    }
    if (!p_Aktywne) {
        // Greying comes after the glass swap, so an inactive header greys the swapped pair.
        C = Wyszarz(C);
        E = Wyszarz(E);
    }
    if (p_Szklo)
        RysujSzklo(p_Canvas, rect(), C, E);
    else
        RysujGradient(p_Canvas, rect(), C, E, CzyGradientPionowy());

    if (!p_NapisTla.isEmpty()) {
        // Two spaces keep the tiles apart; the row step fm.height() - 5 makes the rows overlap
        // slightly.
        const QString t = p_NapisTla + QStringLiteral("  ");
        p_Canvas.save();
        p_Canvas.setFont(FontLubZastepczy(QStringLiteral("Arial Black"), 9, true, true));
        // The background text is drawn in the gradient's end colour.
        p_Canvas.setPen(TColorToQColor(E));
        const QFontMetrics fm = p_Canvas.fontMetrics();
        for (const QPoint& p : PozycjeNapisuTla(X0, fm.horizontalAdvance(t), fm.height() - 5, width(), height()))
            TekstOd(p_Canvas, p.x(), p.y(), t);
        p_Canvas.restore();
    }

    const QFontMetrics fm = p_Canvas.fontMetrics();
    QString s = FCaption;
    const int32_t r = DopasujNapis(s, X0, width(), [&fm](const QString& t) { return fm.horizontalAdvance(t); });
    // Centred vertically; the substitute font is raised 2 pixels more.
    int32_t y = (height() - fm.height()) / 2;
    if (FFontZastepczy)
        y -= 2;
    // An outline or shadow in the start colour is drawn only on glass or under background text,
    // and only when the caption colour differs from it as RGB.
    if ((p_Szklo || !p_NapisTla.isEmpty()) && ColorToRGB(FFontColor) != ColorToRGB(C)) {
        p_Canvas.setPen(TColorToQColor(C));
        // Four diagonal copies form an outline that keeps the caption readable over the tiled
        // text; glass alone gets a single shadow offset down and right.
        if (!p_NapisTla.isEmpty()) {
            TekstOd(p_Canvas, X0 - 1, y - 1, s);
            TekstOd(p_Canvas, X0 - 1, y + 1, s);
            TekstOd(p_Canvas, X0 + 1, y - 1, s);
            TekstOd(p_Canvas, X0 + 1, y + 1, s);
        } else {
            TekstOd(p_Canvas, X0 + 1, y + 1, s);
        }
    }
    p_Canvas.setPen(TColorToQColor(FFontColor));
    TekstOd(p_Canvas, X0, y, s);
    return r;
}

// --- TQVNaglowek --------------------------------------------------------------------------------

TQVNaglowek::TQVNaglowek(QWidget* parent) : TQVGradientBazowy(parent)
{
    FCaption = QStringLiteral("Nagłówek");
    // With 135 set, the first caption change repaints a strip instead of the whole widget.
    FOldSzer = 135;
    setObjectName(QStringLiteral("Naglowek"));
    if (QWidget* rodzic = parentWidget()) {
        // A TQVForm parent hooks its header itself; any other parent is hooked here.
        if (!rodzic->inherits("TQVForm"))
            PrzypnijWndProc();
        // Without a layout to place it, the header spans the parent's top edge at its own height.
        if (!rodzic->layout())
            setGeometry(0, 0, rodzic->width(), height());
    }
}

TQVNaglowek::~TQVNaglowek()
{
    // The event filter is removed, and drops are turned off on the window that took them for this
    // header.
    OdepnijWndProc();
    if (FPrzyjmujacy)
        FPrzyjmujacy->setAcceptDrops(false);
}

void TQVNaglowek::SetColor1(TColor p_Color)
{
    FColor1 = p_Color;
    update();
}

void TQVNaglowek::SetColor2(TColor p_Color)
{
    FColor2 = p_Color;
    update();
}

void TQVNaglowek::SetColor3(TColor p_Color)
{
    FColor3 = p_Color;
    update();
}

void TQVNaglowek::SetDaneColor(TColor p_Color)
{
    FDaneColor = p_Color;
    update();
}

void TQVNaglowek::SetBialeLogo(bool p_Biale)
{
    FBialeLogo = p_Biale;
    // The logo choice is repainted only while the logo is shown.
    if (FOpcje & LogoFirmy)
        update();
}

void TQVNaglowek::SetOpcje(TOpcjeNaglowkaSAD p_Opcje)
{
    FOpcje = p_Opcje;
    // Options with a logo or company block raise the minimum height to 38, so the height is
    // recomputed.
    UstalWysokosc();
    update();
}

void TQVNaglowek::SetNapisTla(const QString& p_Napis)
{
    if (p_Napis != FNapisTla) {
        FNapisTla = p_Napis;
        update();
    }
}

void TQVNaglowek::SetOnDropFiles(std::function<void(const QStringList&)> p_Handler)
{
    FOnDropFiles = std::move(p_Handler);
    UstawPrzyjmowaniePlikow();
}

void TQVNaglowek::UstawPrzyjmowaniePlikow()
{
    // Only the window that took drops for this header's handler is turned back.
    QWidget* cel = FOnDropFiles ? parentWidget() : nullptr;
    // A previous target that is not the new one is turned back, so at most one window takes drops
    // for this header.
    if (FPrzyjmujacy && FPrzyjmujacy != cel)
        FPrzyjmujacy->setAcceptDrops(false);
    FPrzyjmujacy = cel;
    if (cel)
        cel->setAcceptDrops(true);
}

void TQVNaglowek::PrzypnijWndProc()
{
    QWidget* rodzic = parentWidget();
    // No parent, or the same parent already hooked, leaves the hook as it is.
    if (!rodzic || FHakNa == rodzic)
        return;
    // An earlier hook on another widget is removed first; FHakNa, a QPointer, also becomes null
    // when the hooked widget is destroyed.
    OdepnijWndProc();
    FHakNa = rodzic;
    rodzic->installEventFilter(this);
}

void TQVNaglowek::OdepnijWndProc()
{
    if (FHakNa)
        FHakNa->removeEventFilter(this);
    FHakNa = nullptr;
}

QString TQVNaglowek::DajKodNaglowka()
{
    QString kod;
    // The global provider runs first; the header's own handler then sees its result and may
    // replace it.
    if (DostawcaKoduNaglowka)
        DostawcaKoduNaglowka(this, kod);
    if (OnKodNaglowka)
        OnKodNaglowka(this, kod);
    return kod;
}

// 12 pixels are added only when a code would be drawn.
int32_t TQVNaglowek::SzerNapisuZKodem() { return SzerNapisu() + (DajKodNaglowka().isEmpty() ? 0 : 12); }

QWidget* TQVNaglowek::Forma() const { return window(); }

void TQVNaglowek::DefaultHitTest(const QPoint& Punkt, bool& Pomin)
{
    QWidget* forma = Forma();
    if (!forma)
        return;
    // Children are tested in window coordinates, since only the window's direct children are
    // walked.
    const QPoint p = mapTo(forma, Punkt);
    // Direct children, the topmost first; disabled ones count too.
    const QObjectList& dzieci = forma->children();
    for (auto it = dzieci.crbegin(); it != dzieci.crend(); ++it) {
        auto* kontrolka = qobject_cast<QWidget*>(*it);
        // The first visible direct child containing the point decides; a non-button child, this
        // header included, ends the walk with Pomin unchanged.
        if (!kontrolka || kontrolka->isWindow() || kontrolka->isHidden() || !kontrolka->geometry().contains(p))
            continue;
        if (kontrolka != this &&
            (kontrolka->inherits("QToolButton") ||
             QLatin1String(kontrolka->metaObject()->className())
                     .compare(QLatin1String("TSpeedButton"), Qt::CaseInsensitive) == 0))
            Pomin = true;
        return;
    }
}

bool TQVNaglowek::CzyRysowacSzklo(bool p_OknoAktywne) const
{
    // Background text always turns glass off, whatever the style.
    return FNapisTla.isEmpty() && TQVGradientBazowy::CzyRysowacSzklo(p_OknoAktywne);
}

int32_t TQVNaglowek::WysokoscDomyslna() const
{
    const int32_t h = TQVGradientBazowy::WysokoscDomyslna();
    return (FOpcje & (LogoFirmy | DaneFirmy)) ? std::max(h, 38) : h;
}

void TQVNaglowek::Paint(QPainter& p_Canvas)
{
    const bool aktywne = CzyOknoAktywne();
    const QString kod = DajKodNaglowka();
    const bool szklo = CzyRysowacSzklo(aktywne);
    TColor c = Color(), e = EndColor();
    // With a code, the caption starts at 22 to leave room for the vertical code column.
    const int32_t r = RysujTloINapis(p_Canvas, aktywne, szklo, kod.isEmpty() ? 10 : 22, FNapisTla, c, e);
    if (!kod.isEmpty())
        RysujKod(p_Canvas, kod);

    int32_t w = width();
    // Blocks are placed from the right edge leftward: company block, then logo, then rectangles;
    // each is drawn only if its left edge stays right of the caption edge r.
    if ((FOpcje & DaneFirmy) && w - SzerBlokuFirmy > r) {
        w -= SzerBlokuFirmy;
        p_Canvas.save();
        p_Canvas.setPen(TColorToQColor(FDaneColor));
        p_Canvas.setFont(FontLubZastepczy(QStringLiteral("Tahoma"), 8, true, false));
        TekstOd(p_Canvas, w, 1, QString::fromUtf8(DaneFirmyTekst[0]));
        p_Canvas.setFont(FontLubZastepczy(QStringLiteral("Tahoma"), 8, false, false));
        // Two columns of contact lines: the second starts 126 pixels right of the first, its last
        // line at 107.
        const QPoint miejsca[5] = {{w, 12}, {w, 23}, {w + 126, 1}, {w + 126, 12}, {w + 107, 23}};
        for (int i = 0; i < 5; ++i)
            TekstOd(p_Canvas, miejsca[i].x(), miejsca[i].y(), QString::fromUtf8(DaneFirmyTekst[i + 1]));
        p_Canvas.restore();
    }
    if (FOpcje & LogoFirmy) {
        const QPixmap& logo = LogoNaglowka(FBialeLogo);
        if (w - logo.width() - 6 > r) {
            w -= logo.width() + 6;
            p_Canvas.drawPixmap(w, 2, logo);
        }
    }
    if (FOpcje & Prostokaty) {
        // 54 = three 18-pixel steps; the rectangles themselves are drawn right after the caption
        // at r, r + 18 and r + 36.
        w -= 54;
        if (w > r) {
            const TColor kolory[3] = {FColor1, FColor2, FColor3};
            const int32_t dol = height() - 7;
            // Lighter top band on glass: with height 38, dol = 31 and jasnyDol = 36 * 10 / 28 + 2
            // = 14, so y 7..14 is lightened.
            const int32_t jasnyDol = (height() - 2) * 10 / 28 + 2;
            for (int i = 0; i < 3; ++i) {
                const int32_t x = r + 18 * i;
                const TColor k = aktywne ? kolory[i] : Wyszarz(kolory[i]);
                p_Canvas.fillRect(QRect(x, 7, 15, dol - 7), TColorToQColor(k));
                if (szklo) {
                    p_Canvas.fillRect(QRect(x, 7, 15, jasnyDol - 7), TColorToQColor(RozjasnijKolor(k, 32)));
                    p_Canvas.setPen(TColorToQColor(c));
                    p_Canvas.drawLine(x + 14, 7, x + 14, dol - 1);
                    p_Canvas.drawLine(x, dol - 1, x + 14, dol - 1);
                }
            }
        }
    }
}

void TQVNaglowek::RysujKod(QPainter& p_Canvas, const QString& p_Kod)
{
    p_Canvas.save();
    p_Canvas.setFont(FontLubZastepczy(QStringLiteral("Tahoma"), 8, false, false));
    const QFontMetrics fm = p_Canvas.fontMetrics();
    // Defaults: text mixed from the start colour and white, no background; the provider may change
    // both.
    TColor tekst = MieszajKolory(Color(), clWhite, 20);
    TColor tlo = clNone;
    if (DostawcaKolorowKodu) {
        TColor noweTlo = tlo;
        DostawcaKolorowKodu(this, noweTlo, tekst);
        // The column is filled only when the provider changed the background from clNone.
        if (noweTlo != tlo)
            p_Canvas.fillRect(QRect(0, 0, fm.height() + 2, height()), TColorToQColor(noweTlo));
    }
    p_Canvas.setPen(TColorToQColor(tekst));
    p_Canvas.drawLine(fm.height() + 1, 0, fm.height() + 1, height() - 1);
    // Total length: the glyph advances plus one pixel between each pair of characters.
    int32_t razem = int32_t(p_Kod.size()) - 1;
    for (const QChar ch : p_Kod)
        razem += fm.horizontalAdvance(ch);
    // Rotated a quarter turn: the text reads from the bottom up, its top facing left.
    p_Canvas.translate(0, height() - (height() - razem) / 2 - 1);
    p_Canvas.rotate(-90);
    int32_t x = 0;
    for (const QChar ch : p_Kod) {
        p_Canvas.drawText(x, fm.ascent(), QString(ch));
        x += fm.horizontalAdvance(ch) + 1;
    }
    p_Canvas.restore();
}

void TQVNaglowek::ZaladujPluginy(QWidget* p_Form)
{
    // Set before the check, so each header attempts loading once, even when plugins are turned
    // off.
    FPluginyOk = true;
    if (FBezPluginow)
        return;
    const QRect przed = p_Form->geometry();
    WywolajLadowaniePluginow(p_Form);
    // A maximized window that changed its geometry while plugins loaded is put back to its earlier
    // geometry.
    if (p_Form->isMaximized() && p_Form->geometry() != przed)
        p_Form->setGeometry(przed);
    if (AfterPlugLoad)
        AfterPlugLoad(this);
}

bool TQVNaglowek::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentAboutToChange:
        // The old parent is unhooked before the switch, while it is still known.
        OdepnijWndProc();
        break;
    case QEvent::ParentChange:
        if (QWidget* rodzic = parentWidget()) {
            if (!rodzic->inherits("TQVForm"))
                PrzypnijWndProc();
        }
        // Drop acceptance moves to the new parent, or is turned off when there is none.
        UstawPrzyjmowaniePlikow();
        break;
    default:
        break;
    }
    return TQVGradientBazowy::event(event);
}

bool TQVNaglowek::eventFilter(QObject* watched, QEvent* event)
{
    // Only the hooked parent's events reach FiltrOkna; true stops them there.
    if (watched == FHakNa && FiltrOkna(FHakNa, event))
        return true;
    return TQVGradientBazowy::eventFilter(watched, event);
}

// The hooked parent's events; true when the event goes no further.
bool TQVNaglowek::FiltrOkna(QWidget* p_Okno, QEvent* event)
{
    QWidget* forma = Forma();
    const auto typ = event->type();
    // 0 means the message type is not set, so the query is never answered.
    if (KomunikatCzyOknoPodpowiedzi != 0 && typ == QEvent::Type(KomunikatCzyOknoPodpowiedzi)) {
        // Modal forms, and forms FormatkaModalnaLubGlowna accepts, pass the query on unanswered.
        if (JestModalne(forma) || FormatkaModalnaLubGlowna(forma))
            return false;
        static_cast<TMessageEvent*>(event)->Result = WartoscOknaPodpowiedzi;
        return true;
    }
    switch (typ) {
    case QEvent::WindowDeactivate:
        if (CzyWyszarzac())
            repaint();
        if (JestModalne(forma) && forma->property("ModalResult").toInt() != 0) {
            for (QTimer* zegar : forma->findChildren<QTimer*>())
                zegar->stop();
            if (OnWindowClose) {
                // The handler is cleared before it is called, so a later deactivation or a nested
                // one cannot fire it again.
                const auto zdarzenie = std::exchange(OnWindowClose, nullptr);
                zdarzenie(this);
            }
        }
        break;
    case QEvent::WindowActivate:
        // Plugins load on the window's first activation, not at construction.
        if (!FPluginyOk && forma)
            ZaladujPluginy(forma);
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && SkokDoPomocy)
            SkokDoPomocy(SciezkaKomponentu(QApplication::focusWidget()));
        break;
    case QEvent::Resize:
        // Aligned to the top of a parent that has no layout to place it.
        if (!p_Okno->layout())
            setGeometry(0, 0, p_Okno->width(), height());
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* przeciag = static_cast<QDropEvent*>(event);
        // Drags carrying URLs are accepted only while a drop handler is set.
        if (FOnDropFiles && przeciag->mimeData()->hasUrls()) {
            przeciag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* upusc = static_cast<QDropEvent*>(event);
        if (!FOnDropFiles)
            break;
        // Position is in the parent's coordinates; non-local URLs are left out, so the handler may
        // get an empty list.
        FMouseDropPos = upusc->position().toPoint();
        QStringList pliki;
        for (const QUrl& url : upusc->mimeData()->urls())
            if (url.isLocalFile())
                pliki.append(url.toLocalFile());
        upusc->acceptProposedAction();
        FOnDropFiles(pliki);
        return true;
    }
    default:
        break;
    }
    return false;
}

void TQVNaglowek::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const bool ctrlShift = event->modifiers().testFlags(Qt::ControlModifier | Qt::ShiftModifier);
    // Left-button presses on a hooked header drag the window unless the hit test skips the point;
    // a Ctrl+Shift press inside the top-left 8×8 corner is kept for the crosshair.
    if (event->button() == Qt::LeftButton && Przypiety() && p.y() < height() && !(p.x() < 8 && p.y() < 8 && ctrlShift)) {
        bool pomin = false;
        if (OnHitTest)
            OnHitTest(p, pomin);
        else
            DefaultHitTest(p, pomin);
        if (!pomin) {
            // The strip acts as the window's caption.
            QWindow* okno = window()->windowHandle();
            // If the window system cannot start the move, the header moves the window itself from
            // these start positions.
            if (!okno || !okno->startSystemMove()) {
                FPrzesuwa = true;
                FPrzesuwOd = event->globalPosition().toPoint();
                FOknoOd = window()->pos();
            }
            event->accept();
            return;
        }
    }
    // Reached for other buttons, an unhooked header, a skipped point or the corner press; the
    // title is saved so the crosshair can restore it.
    QWidget* forma = Forma();
    FOldCaption = forma ? forma->windowTitle() : QString();
    FCelownik = ctrlShift;
    if (FCelownik)
        setCursor(Qt::CrossCursor);
    TQVGradientBazowy::mousePressEvent(event);
}

void TQVNaglowek::mouseMoveEvent(QMouseEvent* event)
{
    if (FPrzesuwa) {
        // New position = start position + mouse travel: window at (100, 50), press at (500, 300),
        // mouse at (520, 310) gives (120, 60).
        window()->move(FOknoOd + event->globalPosition().toPoint() - FPrzesuwOd);
        return;
    }
    if (FCelownik) {
        if (QWidget* forma = Forma()) {
            const QPoint p = mapTo(forma, event->position().toPoint());
            // While the crosshair is active, the title shows the component under the mouse.
            forma->setWindowTitle(OpisKontrolki(forma, p.x(), p.y()));
        }
    }
    TQVGradientBazowy::mouseMoveEvent(event);
}

void TQVNaglowek::mouseReleaseEvent(QMouseEvent* event)
{
    if (FPrzesuwa) {
        FPrzesuwa = false;
        return;
    }
    if (FCelownik) {
        FCelownik = false;
        unsetCursor();
        const QPoint p = event->position().toPoint();
        QWidget* forma = Forma();
        // Releasing in the 8×8 corner toggles glass and gradient; ttDomyslne becomes glass.
        if (p.x() < 8 && p.y() < 8) {
            SetTloNaglowka(TloNaglowka() == ttSzklo ? ttGradient : ttSzklo);
        } else if (forma) {
            forma->setWindowTitle(FOldCaption);
            const QPoint naFormie = mapTo(forma, p);
            // A host handler takes the point; without one, the user may edit the description and
            // it goes to the clipboard only when ZapytajOTekst returns true.
            if (ObslugaCelownika) {
                ObslugaCelownika(forma, naFormie.x(), naFormie.y());
            } else {
                QString opis = OpisKontrolki(forma, naFormie.x(), naFormie.y());
                if (ZapytajOTekst(QStringLiteral("Kod komponentu :"), QString(), opis))
                    Clipboard()->SetAsText(opis);
            }
        }
    }
    TQVGradientBazowy::mouseReleaseEvent(event);
}
