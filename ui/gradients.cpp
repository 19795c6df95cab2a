/*
 * Works on colours as integer R, G, B channels taken from ColorToRGB and packs results back per
 * channel. Every fill passes through Wypelnij, which turns half-open pixel ranges into a Qt
 * rectangle clipped to the target rectangle. RysujGradient paints one band per step of the largest
 * channel difference. WypelnijPasGradientu merges runs of rows of equal colour into single fills.
 * RysujSzklo layers a darkened base, two row bands and a dark bottom row, with later fills
 * painting over earlier ones.
 */
#include "ui/gradients.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace {

struct Kanaly {
    int R, G, B;
};

Kanaly Rozloz(TColor color)
{
    const uint32_t rgb = ColorToRGB(color);
    return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

TColor Zloz(int r, int g, int b) { return TColor(RGB(uint8_t(r), uint8_t(g), uint8_t(b))); }

// Fills rows top..bottom - 1 and columns left..right - 1, kept inside the clip rectangle.
void Wypelnij(QPainter& canvas, const QRect& clip, int left, int top, int right, int bottom, TColor color)
{
    // Empty or inverted ranges paint nothing. The inclusive QRect corner is right - 1, bottom - 1,
    // so left 0, right 10 covers columns 0..9.
    if (right <= left || bottom <= top)
        return;
    const QRect band = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(clip);
    if (!band.isEmpty())
        canvas.fillRect(band, TColorToQColor(color));
}

} // namespace

TColor RozjasnijKolor(TColor color, int16_t amount)
{
    const Kanaly k = Rozloz(color);
    auto f = [amount](int c) { return std::clamp(c + amount, 0, 255); };
    return Zloz(f(k.R), f(k.G), f(k.B));
}

TColor SkalujKolor(TColor color, uint16_t percent)
{
    const Kanaly k = Rozloz(color);
    auto f = [percent](int c) { return std::min(c * int(percent) / 100, 255); };
    return Zloz(f(k.R), f(k.G), f(k.B));
}

TColor MieszajKolory(TColor c1, TColor c2, uint8_t percent)
{
    const Kanaly a = Rozloz(c1);
    const Kanaly b = Rozloz(c2);
    // Example: channel 200 in c1, 100 in c2 and percent 25 give 100 + 100 * 25 / 100 = 125.
    // Division truncates toward zero, so a negative difference rounds toward c2.
    auto f = [percent](int x, int y) { return y + (x - y) * int(percent) / 100; };
    return Zloz(f(a.R, b.R), f(a.G, b.G), f(a.B, b.B));
}

void RysujGradient(QPainter& canvas, const QRect& rect, TColor from, TColor to, bool vertical)
{
    const int left = rect.left(), top = rect.top();
    const int right = left + rect.width(), bottom = top + rect.height();
    // This fill is all that shows when the colours match; otherwise the bands below cover every
    // row or column again.
    Wypelnij(canvas, rect, left, top, right, bottom, from);
    const Kanaly a = Rozloz(from);
    const Kanaly b = Rozloz(to);
    const int dr = b.R - a.R, dg = b.G - a.G, db = b.B - a.B;
    const int n = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    if (n == 0)
        return;
    // The extent reaches one row (column) past the rectangle; the clip keeps the last
    // band inside it.
    const int extent = vertical ? bottom - top + 1 : right - left + 1;
    const int origin = vertical ? top : left;
    int edge = origin;
    for (int i = 1; i <= n; ++i) {
        const TColor band = Zloz(a.R + dr * i / n, a.G + dg * i / n, a.B + db * i / n);
        // Band i ends at origin + extent * i / n; height 10 with n 5 gives edges 0, 2, 4, 6, 8,
        // 11. When n exceeds the extent, some bands get equal edges and Wypelnij skips them.
        const int farEdge = origin + extent * i / n;
        if (vertical)
            Wypelnij(canvas, rect, left, edge, right, farEdge, band);
        else
            Wypelnij(canvas, rect, edge, top, farEdge, bottom, band);
        edge = farEdge;
    }
}

void WypelnijPasGradientu(QPainter& canvas, const QRect& rect, int32_t y1, int32_t y2, TColor c1, TColor c2)
{
    const int left = rect.left(), right = left + rect.width();
    if (ColorToRGB(c1) == ColorToRGB(c2)) {
        Wypelnij(canvas, rect, left, y1, right, y2 + 1, c1);
        return;
    }
    const Kanaly a = Rozloz(c1);
    const Kanaly b = Rozloz(c2);
    const int n = y2 - y1;
    TColor current = c1;
    int bandStart = y1;
    for (int i = 1; i <= n; ++i) {
        const TColor colour = Zloz((a.R + (b.R - a.R) * i / n) & 0xFF, (a.G + (b.G - a.G) * i / n) & 0xFF,
                                   (a.B + (b.B - a.B) * i / n) & 0xFF);
        // Rows are painted only when the colour changes. Example: y1 0, y2 4 and red 0 to 2 give
        // red 0, 0, 1, 1, 2 on rows 0..4, after the closing fill repaints row 4.
        if (colour != current) {
            Wypelnij(canvas, rect, left, bandStart, right, i == n ? y1 + i + 1 : y1 + i, current);
            bandStart = y1 + i;
            current = colour;
        }
    }
    if (bandStart <= y2)
        Wypelnij(canvas, rect, left, bandStart, right, y2 + 1, current);
}

void RysujSzklo(QPainter& canvas, const QRect& rect, TColor c1, TColor c2)
{
    const int left = rect.left(), top = rect.top();
    const int right = left + rect.width(), bottom = top + rect.height();
    Wypelnij(canvas, rect, left, top, right, bottom, SkalujKolor(c1, 60));
    // The upper band covers about ten twenty-eighths of the height: height 29 gives 28 * 10 / 28 +
    // 1 = 11, so rows top..top + 11.
    const int m = (bottom - top - 1) * 10 / 28 + top + 1;
    WypelnijPasGradientu(canvas, rect, top, m, RozjasnijKolor(c1, 77), RozjasnijKolor(c1, 42));
    WypelnijPasGradientu(canvas, rect, m + 1, bottom - 1, c1, c2);
    // Drawn last, so it paints over the final row of the lower band.
    Wypelnij(canvas, rect, left, bottom - 1, right, bottom, SkalujKolor(c2, 60));
}
