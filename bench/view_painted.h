#pragma once
// Whether a view shows its page yet, for the viewer bench and its in-process probe.
#include <QImage>
#include <QWidget>

// Some pixel of the view's grab is neither white nor the first pixel's colour.
inline bool Painted(QWidget* view)
{
    const QImage image = view->grab().toImage();
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb p = image.pixel(x, y);
            if (p != first && p != qRgb(255, 255, 255))
                return true;
        }
    return false;
}
