/*
 * Computes window placement in two layers: pure functions over rectangles and a monitor list that
 * centre, clamp and pick the nearest work area, and Qt-facing functions that read the screens,
 * measure and set a window's frame, and find the working window. WysrodkujFormatke follows the
 * whole path: it measures the form's frame, centres that size in the working window's rectangle,
 * clamps it into the nearest monitor's work area and writes it back. The working window comes from
 * a process-wide activation list kept by ZanotujAktywacje, whose QPointers let destroyed windows
 * drop out.
 */
#include "ui/placement.h"

#include "ui/forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

namespace {

// div truncates toward zero, as C++ integer division does.
int32_t Polowa(int32_t value) { return value / 2; }

// Overlap area, worked in 64 bits so the product of two large sides cannot overflow; rectangles
// that only touch give 0, e.g. (0,0,10,10) and (10,0,20,10) give w = 0.
int64_t PolePrzeciecia(const TProstokat& a, const TProstokat& b)
{
    const int64_t w = int64_t(std::min(a.Right, b.Right)) - std::max(a.Left, b.Left);
    const int64_t h = int64_t(std::min(a.Bottom, b.Bottom)) - std::max(a.Top, b.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Gap between the intervals [a0,a1) and [b0,b1) on one axis, 0 when they overlap; e.g. a = (0,5)
// and b = (8,12) give 3.
int64_t Odleglosc(int32_t a0, int32_t a1, int32_t b0, int32_t b1)
{
    if (a1 <= b0)
        return int64_t(b0) - a1;
    if (b1 <= a0)
        return int64_t(a0) - b1;
    return 0;
}

TProstokat ZQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

std::vector<QPointer<QWidget>>& Aktywowane()
{
    static std::vector<QPointer<QWidget>> lista;
    return lista;
}

} // namespace

void WysrodkujGranice(const TProstokat& R, TGranice& B)
{
    // Polowa truncates, so an odd difference puts the extra pixel after B: R width 101 and B width
    // 50 give an offset of 25, leaving 25 on the left and 26 on the right.
    B.Top = B.Top + Polowa(R.Height() - B.Height) + R.Top;
    B.Left = B.Left + Polowa(R.Width() - B.Width) + R.Left;
}

void DopasujOdcinek(int32_t start, int32_t size, int32_t& position, int32_t& length)
{
    // The order of these checks matters: a segment that is too long first takes the whole range,
    // then one starting before the range moves right, then one ending past it moves left; e.g.
    // start 0, size 100, position 80, length 30 ends at 110, so position becomes 70. The sum is
    // taken in 64 bits to avoid overflow.
    if (size < length) {
        length = size;
        position = start;
    } else if (start > position) {
        position = start;
    } else if (int64_t(position) + length > int64_t(start) + size) {
        position = start + size - length;
    }
}

void DopasujGranice(const TProstokat& R, TGranice& B)
{
    DopasujOdcinek(R.Left, R.Width(), B.Left, B.Width);
    DopasujOdcinek(R.Top, R.Height(), B.Top, B.Height);
}

TProstokat GraniceNaProstokat(const TGranice& B) { return {B.Left, B.Top, B.Left + B.Width, B.Top + B.Height}; }

bool ProstokatWewnatrz(const TProstokat& A, const TProstokat& B)
{
    return A.Top >= B.Top && A.Left >= B.Left && A.Right <= B.Right && A.Bottom <= B.Bottom;
}

int32_t MonitorNajblizszy(const TProstokat& A, const TMonitory& monitory)
{
    // The index stays -1 when no monitor has a positive overlap, which sends the search to the
    // distance pass; the strict > keeps the first of equal overlaps.
    int32_t najlepszy = -1;
    int64_t najwiekszePole = 0;
    for (size_t i = 0; i < monitory.size(); ++i) {
        const int64_t pole = PolePrzeciecia(A, monitory[i].Granice);
        if (pole > najwiekszePole) {
            najwiekszePole = pole;
            najlepszy = int32_t(i);
        }
    }
    if (najlepszy >= 0)
        return najlepszy;
    // No overlap (or an empty rectangle): the closest monitor, the first on a tie.
    int64_t najmniejsza = -1;
    for (size_t i = 0; i < monitory.size(); ++i) {
        const TProstokat& m = monitory[i].Granice;
        // std::max turns an inverted rectangle into an empty interval at its left or top edge, so
        // the gap is still measured from a point.
        const int64_t dx = Odleglosc(A.Left, std::max(A.Left, A.Right), m.Left, m.Right);
        const int64_t dy = Odleglosc(A.Top, std::max(A.Top, A.Bottom), m.Top, m.Bottom);
        // Squared distances are compared without a root; dx 3 and dy 4 give 25.
        const int64_t d = dx * dx + dy * dy;
        if (najmniejsza < 0 || d < najmniejsza) {
            najmniejsza = d;
            najlepszy = int32_t(i);
        }
    }
    return najlepszy;
}

TProstokat ObszarRoboczyDla(const TProstokat& A, const TMonitory& monitory)
{
    const int32_t i = MonitorNajblizszy(A, monitory);
    return i < 0 ? A : monitory[size_t(i)].ObszarRoboczy;
}

void DopasujDoMonitora(TGranice& B, const TMonitory& monitory)
{
    DopasujGranice(ObszarRoboczyDla(GraniceNaProstokat(B), monitory), B);
}

bool MiesciSieNaMonitorze(const TProstokat& A, const TMonitory& monitory)
{
    return ProstokatWewnatrz(A, ObszarRoboczyDla(A, monitory));
}

TMonitory Monitory()
{
    TMonitory wynik;
    // Putting the primary screen first makes it index 0, which DajProstokatOkna's fallback relies
    // on.
    const QScreen* glowny = QGuiApplication::primaryScreen();
    if (glowny)
        wynik.push_back({ZQRect(glowny->geometry()), ZQRect(glowny->availableGeometry())});
    for (const QScreen* s : QGuiApplication::screens())
        if (s != glowny)
            wynik.push_back({ZQRect(s->geometry()), ZQRect(s->availableGeometry())});
    return wynik;
}

void DopasujDoMonitora(TGranice& B) { DopasujDoMonitora(B, Monitory()); }

bool MiesciSieNaMonitorze(const TProstokat& A) { return MiesciSieNaMonitorze(A, Monitory()); }

namespace {

// The frame round a shown window, read from its native window. Qt's widget keeps the
// frame's size it read at its last move or resize, but a window manager frames a window
// after it maps (or changes the frame on maximise) often without moving or resizing the
// window: the widget's figure would stay without the frame. A window not shown keeps the
// widget's figure.
bool MarginesyRamki(const QWidget* okno, QMargins& p_Marginesy)
{
    // Only a visible top-level widget whose platform window has been created gives a reading; a
    // child widget or an unmapped window returns false.
    const QWindow* natywne = okno->isWindow() && okno->isVisible() ? okno->windowHandle() : nullptr;
    if (!natywne || !natywne->handle())
        return false;
    p_Marginesy = natywne->frameMargins();
    return true;
}

} // namespace

TGranice GraniceOkna(const QWidget* okno)
{
    QMargins m;
    const QRect r = MarginesyRamki(okno, m) ? okno->geometry().marginsAdded(m) : okno->frameGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

TProstokat DajProstokatOkna(const QWidget* okno)
{
    if (okno)
        return GraniceNaProstokat(GraniceOkna(okno));
    const TMonitory m = Monitory();
    // With no screens at all the result is an all-zero rectangle.
    return m.empty() ? TProstokat{} : m.front().ObszarRoboczy;
}

void UstawGraniceFormatki(QWidget* form, const TGranice& B)
{
    // The frame's size beyond the client area is known once the window is mapped; before
    // that it counts as none.
    QMargins m;
    if (MarginesyRamki(form, m)) {
        // The client area inside the frame as it is now (moving by the frame's corner
        // would go by the widget's figure of the frame).
        form->setGeometry(B.Left + m.left(), B.Top + m.top(), std::max(0, B.Width - m.left() - m.right()),
                          std::max(0, B.Height - m.top() - m.bottom()));
        return;
    }
    // Before mapping, the frame's extra size is taken as Qt's frameGeometry minus the client size,
    // so B still covers the whole frame: B width 800 with a frame 10 wider than the client gives a
    // client width of 790.
    const QRect ramka = form->frameGeometry();
    const int32_t dw = ramka.width() - form->width();
    const int32_t dh = ramka.height() - form->height();
    form->move(B.Left, B.Top);
    // std::max keeps the size non-negative when B is smaller than the frame.
    form->resize(std::max(0, B.Width - dw), std::max(0, B.Height - dh));
}

void WysrodkujFormatke(QWidget* form)
{
    const TGranice wlasne = GraniceOkna(form);
    // Left and top start at 0, so the form is centred exactly instead of being offset by its
    // current position.
    TGranice B{0, 0, wlasne.Width, wlasne.Height};
    WysrodkujGranice(DajProstokatOknaRoboczego(form), B);
    // Clamping after centring keeps the form inside one work area even when it is larger than the
    // working window or that window lies partly off screen.
    DopasujDoMonitora(B);
    UstawGraniceFormatki(form, B);
}

// --- the working window -----------------------------------------------------------------------

bool CzyOknoRobocze(const QWidget* okno)
{
    return TQVForm::IsQVForm(okno) && !TQVForm::InheritsFrom(okno, QStringLiteral("TOknoPodglPodp")) &&
           !TQVForm::InheritsFrom(okno, QStringLiteral("TOknoListyPodp"));
}

void ZanotujAktywacje(QWidget* okno)
{
    auto& lista = Aktywowane();
    // Removing this window and any destroyed entries before inserting keeps each window listed
    // once, at the front; a null okno only prunes the list.
    lista.erase(std::remove_if(lista.begin(), lista.end(),
                               [okno](const QPointer<QWidget>& p) { return p.isNull() || p == okno; }),
                lista.end());
    if (okno)
        lista.insert(lista.begin(), okno);
}

std::vector<QWidget*> OknaWgAktywacji()
{
    std::vector<QWidget*> wynik;
    // Recorded windows come first, then top-level widgets that were never recorded follow in Qt's
    // order without duplicates; entries that are no longer windows are skipped.
    for (const QPointer<QWidget>& p : Aktywowane())
        if (p && p->isWindow())
            wynik.push_back(p);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (std::find(wynik.begin(), wynik.end(), w) == wynik.end())
            wynik.push_back(w);
    return wynik;
}

QWidget* DajOknoRobocze(const QWidget* form)
{
    QWidget* A = QApplication::activeWindow();
    // The active window is accepted without the visibility check the fallback loop applies, and
    // its class is tested by comparing the name string rather than through CzyOknoRobocze.
    if (A && A != form && qobject_cast<const TQVForm*>(A)) {
        const QString klasa = NazwaKlasy(A->metaObject());
        if (klasa != QLatin1StringView("TOknoPodglPodp") && klasa != QLatin1StringView("TOknoListyPodp"))
            return A;
    }
    for (QWidget* w : OknaWgAktywacji())
        if (w != form && w->isVisible() && CzyOknoRobocze(w))
            return w;
    // A null result makes DajProstokatOkna fall back to the primary screen's work area.
    return nullptr;
}

TProstokat DajProstokatOknaRoboczego(const QWidget* form) { return DajProstokatOkna(DajOknoRobocze(form)); }
