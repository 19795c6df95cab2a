#pragma once
// Window placement: the geometry of centring, fitting and clamping a form's bounds into
// the work areas of the monitors, as plain functions of those areas, and the working
// window (the window the user works in when a form is shown).
#include <cstdint>
#include <vector>

class QWidget;

// left, top, right, bottom; right and bottom lie just outside, as in a window rectangle.
struct TProstokat {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool operator==(const TProstokat&) const = default;
};

// left, top, width, height: a placement under construction.
struct TGranice {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TGranice&) const = default;
};

// A monitor: its whole rectangle and its work area (without panels and docks).
struct TMonitor {
    TProstokat Granice;
    TProstokat ObszarRoboczy;
};
using TMonitory = std::vector<TMonitor>;

// --- pure geometry -------------------------------------------------------------------------------
// Centres B in R; B's own left and top are kept as an offset from the centred place.
void WysrodkujGranice(const TProstokat& R, TGranice& B);
// Clamps the segment (position, length) into (start, size); a segment longer than the
// range takes the whole range.
void DopasujOdcinek(int32_t start, int32_t size, int32_t& position, int32_t& length);
void DopasujGranice(const TProstokat& R, TGranice& B);
TProstokat GraniceNaProstokat(const TGranice& B);
bool ProstokatWewnatrz(const TProstokat& A, const TProstokat& B);
// The monitor nearest to the rectangle: the one it overlaps most, else the closest;
// -1 only when there are no monitors.
int32_t MonitorNajblizszy(const TProstokat& A, const TMonitory& monitory);
// The work area of the monitor nearest to A (A itself when there are no monitors).
TProstokat ObszarRoboczyDla(const TProstokat& A, const TMonitory& monitory);
void DopasujDoMonitora(TGranice& B, const TMonitory& monitory);
bool MiesciSieNaMonitorze(const TProstokat& A, const TMonitory& monitory);

// --- the screens of the running application ---------------------------------------------------
// Every screen's geometry and available geometry, the primary screen first.
TMonitory Monitory();
void DopasujDoMonitora(TGranice& B);
bool MiesciSieNaMonitorze(const TProstokat& A);

// --- forms -----------------------------------------------------------------------------------------
// A window's bounds: its frame's top-left and size (what the window manager places).
TGranice GraniceOkna(const QWidget* okno);
// The window's frame rectangle, or the primary monitor's work area for no window.
TProstokat DajProstokatOkna(const QWidget* okno);
// Places the window so that its frame covers B.
void UstawGraniceFormatki(QWidget* form, const TGranice& B);
// Centres the form in its working window's rectangle and keeps it on that monitor.
void WysrodkujFormatke(QWidget* form);

// --- the working window ---------------------------------------------------------------------------
// A toolkit form that is neither a hint preview nor a hint list.
bool CzyOknoRobocze(const QWidget* okno);
// The window the user works in, for the form (which may be null): the active window
// when it qualifies, else the most recently activated visible window that does.
QWidget* DajOknoRobocze(const QWidget* form);
TProstokat DajProstokatOknaRoboczego(const QWidget* form);
// The application's top-level windows, the most recently activated first: the order
// the system's z-order gave the original.
std::vector<QWidget*> OknaWgAktywacji();
// Moves the window to the front of that order; the application object calls it on
// every activation.
void ZanotujAktywacje(QWidget* okno);
