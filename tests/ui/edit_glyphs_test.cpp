// The edit buttons' six glyphs: made by the toolkit's start-up, reached by name, sharp at
// 1x and 2x, gone after the stop.
#include "ui/edit_glyphs.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <gtest/gtest.h>

#include <iterator>

namespace {

const char* const GlyphNames[] = {"DATA", "CZAS", "KATALOG", "KSIAZKA", "LUPKA", "GUMKA"};

int OpaquePixels(const QImage& p_Image)
{
    int count = 0;
    for (int y = 0; y < p_Image.height(); ++y)
        for (int x = 0; x < p_Image.width(); ++x)
            if (qAlpha(p_Image.pixel(x, y)) > 0)
                ++count;
    return count;
}

TEST(EditGlyphs, EachNameGivesADrawnImageAfterStartUpAndNoneAfterStop)
{
    // The test program started the toolkit's units as the program does.
    QImage seen[std::size(GlyphNames)];
    for (size_t i = 0; i < std::size(GlyphNames); ++i) {
        SCOPED_TRACE(GlyphNames[i]);
        const QIcon glyph = ObrazekEdycji(QLatin1String(GlyphNames[i]));
        ASSERT_FALSE(glyph.isNull());
        for (const int ratio : {1, 2}) {
            SCOPED_TRACE(ratio);
            const QPixmap pixmap = glyph.pixmap(QSize(RozmiarObrazkaEdycji, RozmiarObrazkaEdycji), ratio);
            // Drawn for that density, not scaled from the other one.
            EXPECT_EQ(pixmap.size(), QSize(RozmiarObrazkaEdycji, RozmiarObrazkaEdycji) * ratio);
            EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
            const QImage image = pixmap.toImage();
            const int opaque = OpaquePixels(image);
            // Something is drawn, and not a filled square.
            EXPECT_GT(opaque, image.width() * image.height() / 5);
            EXPECT_LT(opaque, image.width() * image.height());
            if (ratio == 1)
                seen[i] = image;
        }
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(seen[i], seen[j]) << "same as " << GlyphNames[j];
    }
    for (const char* other : {"", "data", "Data", "LOGO", "RACZKA"})
        EXPECT_TRUE(ObrazekEdycji(QLatin1String(other)).isNull()) << other;

    ZakonczObrazkiEdycji();
    for (const char* name : GlyphNames)
        EXPECT_TRUE(ObrazekEdycji(QLatin1String(name)).isNull()) << name;

    InicjujObrazkiEdycji();
    for (const char* name : GlyphNames)
        EXPECT_FALSE(ObrazekEdycji(QLatin1String(name)).isNull()) << name;
}

} // namespace
