#include "ui/edit_glyphs.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QString>

#include <array>

namespace {

// Drawn in logical pixels on a 16 x 16 grid. A one-pixel line runs through pixel
// centres (x.5) and fills (rectangles) start on whole pixels, so both grids get whole
// device pixels; only the round and slanted edges are antialiased.
const QColor KolorKonturu(0x3c, 0x3c, 0x3c);
const QColor KolorPapieru(0xff, 0xff, 0xff);
const QColor KolorCzerwony(0xc6, 0x28, 0x28);

QPen PioroKonturu(qreal p_Grubosc = 1)
{
    QPen pioro(KolorKonturu, p_Grubosc);
    pioro.setJoinStyle(Qt::MiterJoin);
    return pioro;
}

// A calendar sheet: red top band, two rings, a grid of days with one marked.
void RysujDate(QPainter& p)
{
    p.setPen(PioroKonturu());
    p.setBrush(KolorPapieru);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3), KolorCzerwony);
    p.fillRect(QRectF(4, 1, 1, 3), KolorKonturu);
    p.fillRect(QRectF(11, 1, 1, 3), KolorKonturu);
    for (int wiersz = 0; wiersz < 2; ++wiersz)
        for (int kolumna = 0; kolumna < 3; ++kolumna)
            p.fillRect(QRectF(3 + 4 * kolumna, 7 + 4 * wiersz, 2, 2),
                       wiersz == 1 && kolumna == 1 ? KolorCzerwony : KolorKonturu);
}

// A clock face with its hands at three o'clock.
void RysujCzas(QPainter& p)
{
    p.setPen(PioroKonturu(1.25));
    p.setBrush(KolorPapieru);
    p.drawEllipse(QPointF(8, 8), 6.4, 6.4);
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(7, 3, 2, 1), KolorKonturu);   // 12
    p.fillRect(QRectF(12, 7, 1, 2), KolorKonturu);  // 3
    p.fillRect(QRectF(7, 12, 2, 1), KolorKonturu);  // 6
    p.fillRect(QRectF(3, 7, 1, 2), KolorKonturu);   // 9
    p.fillRect(QRectF(7, 4, 2, 5), KolorKonturu);   // minute hand
    p.fillRect(QRectF(7, 7, 4, 2), KolorKonturu);   // hour hand
    p.fillRect(QRectF(7, 7, 2, 2), KolorCzerwony);
}

// A folder: the back with its tab, the front flap over it.
void RysujKatalog(QPainter& p)
{
    p.setPen(PioroKonturu());
    p.setBrush(QColor(0xd9, 0xa4, 0x22));
    QPolygonF tyl;
    tyl << QPointF(1.5, 3.5) << QPointF(6.5, 3.5) << QPointF(7.5, 4.5) << QPointF(14.5, 4.5)
        << QPointF(14.5, 13.5) << QPointF(1.5, 13.5);
    p.drawPolygon(tyl);
    p.setBrush(QColor(0xf6, 0xcd, 0x4f));
    p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

// A closed book standing face on: cover with spine and title label, pages below.
void RysujKsiazke(QPainter& p)
{
    p.setPen(PioroKonturu());
    p.setBrush(KolorPapieru);
    p.drawRect(QRectF(3.5, 11.5, 10, 3));
    p.setBrush(QColor(0x2f, 0x5d, 0xa6));
    p.drawRect(QRectF(2.5, 1.5, 11, 11));
    p.fillRect(QRectF(3, 2, 2, 10), QColor(0x1d, 0x3d, 0x72));
    p.fillRect(QRectF(7, 4, 5, 2), KolorPapieru);
}

// A magnifying glass: a lens with a glint and a handle to the lower right.
void RysujLupke(QPainter& p)
{
    QPen raczka(KolorKonturu, 2.5);
    raczka.setCapStyle(Qt::RoundCap);
    p.setPen(raczka);
    p.drawLine(QPointF(10.2, 10.2), QPointF(14, 14));
    p.setPen(PioroKonturu(1.5));
    p.setBrush(QColor(0xd6, 0xe8, 0xf8));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    QPen blysk(KolorPapieru, 1.25);
    blysk.setCapStyle(Qt::RoundCap);
    p.setPen(blysk);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(4, 4, 5, 5), 100 * 16, 70 * 16);
}

// An eraser lying slanted: the worn white end to the lower left, the red body, and the
// line it rubs on.
void RysujGumke(QPainter& p)
{
    p.fillRect(QRectF(1, 14, 8, 1), KolorKonturu);
    p.save();
    p.translate(8.5, 7.5);
    p.rotate(-45);
    const QRectF bryla(-6.5, -2.75, 13, 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0x6a, 0x7a));
    p.drawRect(bryla);
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    p.drawRect(QRectF(bryla.left(), bryla.top(), 4.5, bryla.height()));
    p.setPen(PioroKonturu());
    p.setBrush(Qt::NoBrush);
    p.drawRect(bryla);
    p.drawLine(QPointF(bryla.left() + 4.5, bryla.top()), QPointF(bryla.left() + 4.5, bryla.bottom()));
    p.restore();
}

struct TOpisObrazkaEdycji {
    const char* Nazwa;
    void (*Rysuj)(QPainter&);
};

constexpr std::array<TOpisObrazkaEdycji, 6> OpisyObrazkowEdycji = {{
    {"DATA", &RysujDate},
    {"CZAS", &RysujCzas},
    {"KATALOG", &RysujKatalog},
    {"KSIAZKA", &RysujKsiazke},
    {"LUPKA", &RysujLupke},
    {"GUMKA", &RysujGumke},
}};

std::array<QIcon, 6>& ObrazkiEdycji()
{
    static std::array<QIcon, 6> obrazki;
    return obrazki;
}

QPixmap NarysujObrazekEdycji(void (*p_Rysuj)(QPainter&), int p_Gestosc)
{
    QPixmap obraz(RozmiarObrazkaEdycji * p_Gestosc, RozmiarObrazkaEdycji * p_Gestosc);
    obraz.setDevicePixelRatio(p_Gestosc);
    obraz.fill(Qt::transparent);
    QPainter p(&obraz);
    p.setRenderHint(QPainter::Antialiasing);
    p_Rysuj(p);
    return obraz;
}

} // namespace

QIcon ObrazekEdycji(const QString& p_Nazwa)
{
    for (size_t i = 0; i < OpisyObrazkowEdycji.size(); ++i)
        if (p_Nazwa == QLatin1String(OpisyObrazkowEdycji[i].Nazwa))
            return ObrazkiEdycji()[i];
    return QIcon();
}

void InicjujObrazkiEdycji()
{
    for (size_t i = 0; i < OpisyObrazkowEdycji.size(); ++i) {
        QIcon obrazek;
        for (const int gestosc : {1, 2})
            obrazek.addPixmap(NarysujObrazekEdycji(OpisyObrazkowEdycji[i].Rysuj, gestosc));
        ObrazkiEdycji()[i] = obrazek;
    }
}

void ZakonczObrazkiEdycji()
{
    for (QIcon& obrazek : ObrazkiEdycji())
        obrazek = QIcon();
}
