#pragma once
// Colour arithmetic and the toolkit's painted bands: the plain gradient and the glass
// look of the header bar. Each colour function starts from the colour's RGB value,
// so system colours work too. Rectangles are Qt rectangles; painting never leaves them.
#include "platform/gui/colors.h"

#include <cstdint>

class QPainter;
class QRect;

// Each channel + amount, clamped to 0..255 (a negative amount darkens).
TColor RozjasnijKolor(TColor color, int16_t amount);
// Each channel x percent div 100, capped at 255.
TColor SkalujKolor(TColor color, uint16_t percent);
// Each channel of c2 moved toward c1 by (c1 - c2) x percent div 100: 0 gives c2, 100 c1.
TColor MieszajKolory(TColor c1, TColor c2, uint8_t percent);

// Bands from `from` to `to`, top to bottom when vertical, else left to right.
void RysujGradient(QPainter& canvas, const QRect& rect, TColor from, TColor to, bool vertical);
// The glass look: a light upper part, a lower part from c1 to c2 and a darker bottom row.
void RysujSzklo(QPainter& canvas, const QRect& rect, TColor c1, TColor c2);
// Rows y1..y2 (inclusive) across the rectangle's width, from c1 to c2.
void WypelnijPasGradientu(QPainter& canvas, const QRect& rect, int32_t y1, int32_t y2, TColor c1, TColor c2);
