/*
 * Checks the colour helpers and the painted bands. Each painting test fills an image with the
 * Outside colour, paints into a rectangle inside it, and compares every pixel with a colour the
 * test works out itself. The helpers below (Rgb, Step, GradientAt) redo the band arithmetic
 * independently. This catches a wrong step, a band in the wrong place, or paint outside the
 * rectangle. The arithmetic table and the palette test need no image.
 */
#include "platform/gui/colors.h"
#include "ui/gradients.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// Result is computed when the table is built; the loop only compares it with Expected, and Name
// labels the failure.
struct ColourCase {
    const char* Name;
    TColor Result;
    TColor Expected;
};

TEST(ColourArithmetic, Table)
{
    // The clamp row works per channel: 0x00 + 20 = 0x14, 0xF0 + 20 clamps to 0xFF, 0x10 + 20 =
    // 0x24. The mix rows fit second + (first − second)·p/100 truncated toward zero, for example 3
    // + (0 − 3)·50/100 = 3 − 1 = 2.
    const ColourCase cases[] = {
        {"white lightened by 32 stays white", RozjasnijKolor(clWhite, 32), clWhite},
        {"white darkened by 300 is black", RozjasnijKolor(clWhite, -300), clBlack},
        {"channels move separately", RozjasnijKolor(0x102030, 16), 0x203040},
        {"clamp per channel", RozjasnijKolor(0x00F010, 20), 0x14FF24},
        {"grey scaled by 250 is white", SkalujKolor(0x808080, 250), clWhite},
        {"scale truncates", SkalujKolor(0x0A0A0A, 60), 0x060606},
        {"scale by 0", SkalujKolor(0x123456, 0), clBlack},
        {"black over white at 0 is white", MieszajKolory(clBlack, clWhite, 0), clWhite},
        {"black over white at 100 is black", MieszajKolory(clBlack, clWhite, 100), clBlack},
        {"midpoint", MieszajKolory(clBlack, clWhite, 50), 0x808080},
        {"truncation toward zero", MieszajKolory(0x000000, 0x000003, 50), 0x000002},
        {"toward a lighter colour", MieszajKolory(0x0000FF, 0x000000, 33), 0x000054},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(c.Result, c.Expected) << c.Name;
}

TEST(ColourArithmetic, SystemColoursComeFromThePalette)
{
    // The palette is saved and restored so the changed Base and Midlight colours don't reach other
    // tests.
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Base, QColor(0x11, 0x22, 0x33));
    palette.setColor(QPalette::Active, QPalette::Midlight, QColor(0xE0, 0xE1, 0xE2));
    QApplication::setPalette(palette);
    // QColor(0x11, 0x22, 0x33) reads back as 0x332211: red sits in the lowest byte of the value.
    EXPECT_EQ(ColorToRGB(clWindow), 0x332211u);
    EXPECT_EQ(ColorToRGB(cl3DLight), 0xE2E1E0u);
    // Arithmetic on a system colour starts from its RGB value.
    EXPECT_EQ(RozjasnijKolor(clWindow, 1), 0x342312);
    QApplication::setPalette(saved);
    // A value with 0x7F in its top byte comes back as just its low 24 bits.
    EXPECT_EQ(ColorToRGB(0x7F123456), 0x123456u);
    EXPECT_EQ(TColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(QColorToTColor(QColor(1, 2, 3)), 0x030201);
}

// --- painted bands ---------------------------------------------------------------------------

constexpr QRgb Outside = 0xFF123456;

// Any pixel still Outside after painting was never painted, so this shows both gaps and overruns.
QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Outside);
    return image;
}

QRgb Rgb(TColor color)
{
    const uint32_t rgb = ColorToRGB(color);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The colour of step i of a band from a to b in n steps, per channel.
QRgb Step(TColor from, TColor to, int i, int n)
{
    const uint32_t a = ColorToRGB(from), b = ColorToRGB(to);
    // The uint8_t values promote to int, so y − x may be negative and the division truncates
    // toward zero. For example, x = 0, y = 255, i = 1, n = 255 gives 1.
    auto ch = [&](uint8_t x, uint8_t y) { return (x + (y - x) * i / n) & 0xFF; };
    return qRgb(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

// RysujGradient: band i of n covers origin + e(i-1)/n .. origin + e*i/n - 1 with e one
// more than the rectangle's extent; the rectangle keeps the last one inside.
QRgb GradientAt(TColor from, TColor to, int offset, int extent)
{
    const uint32_t a = ColorToRGB(from), b = ColorToRGB(to);
    // There is one band per unit of the largest channel difference. For extent 40, black to
    // 0x0000FF: n = 255 and e = 41. Bands 1–6 cover nothing (41·6/255 = 0), so offset 0 takes band
    // 7, and the changing channel is 255·7/255 = 7.
    const int n = std::max({std::abs(GetRValue(b) - GetRValue(a)), std::abs(GetGValue(b) - GetGValue(a)),
                            std::abs(GetBValue(b) - GetBValue(a))});
    const int e = extent + 1;
    for (int i = 1; i <= n; ++i)
        if (offset >= e * (i - 1) / n && offset < e * i / n)
            return Step(from, to, i, n);
    // This is reached only when no band covers the offset, as with equal colours where n is 0.
    return Rgb(from);
}

struct GradientCase {
    TColor From, To;
    bool Vertical;
    int Extent;
};

TEST(Bands, GradientRowsFollowTheBandFormula)
{
    const GradientCase cases[] = {
        {0x000000, 0x0000FF, true, 40},   // more steps than rows
        {0x000000, 0x000004, true, 40},   // few wide bands
        {0x00FF00, 0x100000, false, 30},  // falling and rising channels
        {0x202020, 0x212223, true, 7},
        {clWhite, clBlack, false, 300},
    };
    for (const GradientCase& c : cases) {
        // The canvas is 4 pixels longer along the band and the rectangle starts at 2, leaving
        // Outside pixels on both ends.
        QImage image = Canvas(c.Vertical ? 12 : c.Extent + 4, c.Vertical ? c.Extent + 4 : 12);
        const QRect rect = c.Vertical ? QRect(2, 2, 8, c.Extent) : QRect(2, 2, c.Extent, 8);
        {
            // The painter's scope ends before any pixel is read, because QPainter finishes
            // painting in its destructor.
            QPainter p(&image);
            RysujGradient(p, rect, c.From, c.To, c.Vertical);
        }
        for (int k = 0; k < c.Extent; ++k) {
            const QPoint at = c.Vertical ? QPoint(5, 2 + k) : QPoint(2 + k, 5);
            ASSERT_EQ(image.pixel(at), GradientAt(c.From, c.To, k, c.Extent)) << "offset " << k;
        }
        // Nothing outside the rectangle, the row (column) after it included.
        const QPoint after = c.Vertical ? QPoint(5, 2 + c.Extent) : QPoint(2 + c.Extent, 5);
        // Since e is one more than the extent, the last band would reach one pixel past the
        // rectangle; this checks the rectangle clips it.
        EXPECT_EQ(image.pixel(after), Outside);
        EXPECT_EQ(image.pixel(0, 0), Outside);
        EXPECT_EQ(image.pixel(1, 5), Outside);
    }
}

TEST(Bands, GradientOfEqualColoursIsOneFill)
{
    QImage image = Canvas(20, 20);
    {
        QPainter p(&image);
        // Equal colours give n = 0, so the whole rectangle takes the single colour and nothing
        // past its edge.
        RysujGradient(p, QRect(3, 3, 10, 10), clTeal, clTeal, true);
    }
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            ASSERT_EQ(image.pixel(x, y), Rgb(clTeal));
    EXPECT_EQ(image.pixel(13, 13), Outside);
}

TEST(Bands, StripRowsTakeTheirStepColour)
{
    struct Case {
        int Y1, Y2;
        TColor C1, C2;
    };
    const Case cases[] = {{0, 9, 0x000000, 0x0000FF}, {2, 20, 0x400000, 0x000003}, {5, 5, clRed, clBlue},
                          {0, 3, 0xFFFFFF, 0x000000}};
    for (const Case& c : cases) {
        QImage image = Canvas(6, 24);
        {
            QPainter p(&image);
            WypelnijPasGradientu(p, QRect(1, 0, 4, 24), c.Y1, c.Y2, c.C1, c.C2);
        }
        // Rows Y1..Y2 are inclusive. Row y takes step y − Y1 of n = Y2 − Y1, so the last row is
        // exactly C2 (step 9 of 9 in the first case). A single row (n = 0) takes C1.
        const int n = c.Y2 - c.Y1;
        for (int y = c.Y1; y <= c.Y2; ++y)
            ASSERT_EQ(image.pixel(2, y), n == 0 ? Rgb(c.C1) : Step(c.C1, c.C2, y - c.Y1, n)) << "row " << y;
        if (c.Y2 + 1 < 24) {
            EXPECT_EQ(image.pixel(2, c.Y2 + 1), Outside);
        }
        // Column 0 lies left of the strip's rectangle, which starts at x = 1.
        EXPECT_EQ(image.pixel(0, c.Y1), Outside);
    }
}

TEST(Bands, StripWithRowsReversedPaintsNothing)
{
    QImage image = Canvas(6, 10);
    {
        QPainter p(&image);
        // Y1 below Y2 paints nothing, both for equal colours and for different ones.
        WypelnijPasGradientu(p, QRect(0, 0, 6, 10), 7, 3, clRed, clRed);
        WypelnijPasGradientu(p, QRect(0, 0, 6, 10), 7, 3, clRed, clBlue);
    }
    for (int y = 0; y < 10; ++y)
        ASSERT_EQ(image.pixel(2, y), Outside);
}

TEST(Bands, GlassHasItsThreeParts)
{
    const TColor c1 = 0x804020, c2 = 0x200810;
    const QRect rect(0, 4, 10, 30); // top 4, bottom 34 (exclusive)
    QImage image = Canvas(10, 40);
    {
        QPainter p(&image);
        RysujSzklo(p, rect, c1, c2);
    }
    const int top = 4, bottom = 34;
    // m = 29·10/28 + 5 = 10 + 5 = 15. Rows 4..15 run from c1 lightened by 77 to c1 lightened by
    // 42. Rows 16..32 run from c1 to c2. Row 33 alone is c2 scaled to 60.
    const int m = (bottom - top - 1) * 10 / 28 + top + 1;
    ASSERT_EQ(m, 15);
    const TColor upperFrom = RozjasnijKolor(c1, 77), upperTo = RozjasnijKolor(c1, 42);
    for (int y = top; y <= m; ++y)
        ASSERT_EQ(image.pixel(3, y), Step(upperFrom, upperTo, y - top, m - top)) << "row " << y;
    for (int y = m + 1; y < bottom - 1; ++y)
        ASSERT_EQ(image.pixel(3, y), Step(c1, c2, y - (m + 1), bottom - 1 - (m + 1))) << "row " << y;
    EXPECT_EQ(image.pixel(3, bottom - 1), Rgb(SkalujKolor(c2, 60)));
    EXPECT_EQ(image.pixel(3, bottom), Outside);
    EXPECT_EQ(image.pixel(3, top - 1), Outside);
}

} // namespace
