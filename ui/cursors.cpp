/*
 * Builds, at start-up, a table of seven custom cursors from PNG pictures in the Qt resource file,
 * each with its own hot spot. Any entry whose picture does not load gets a stock Qt shape instead.
 * KursorEkranu maps the 1-based cr constants onto the table.
 */
#include "ui/cursors.h"

#include <QCursor>
#include <QPixmap>
#include <array>
#include <optional>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this wrapper at file level.
static void InitCursorResources() { Q_INIT_RESOURCE(cursors); }

namespace {

struct TOpisKursora {
    const char* Plik;
    int HotX, HotY;
    Qt::CursorShape Zastepczy;
};

// Row i serves index i+1, so the rows must stay in the order crRaczka to crUsun.
constexpr std::array<TOpisKursora, 7> Opisy = {{
    {"raczka", 16, 16, Qt::OpenHandCursor},
    {"chwyt", 16, 16, Qt::ClosedHandCursor},
    {"lupka", 12, 12, Qt::CrossCursor},
    {"palec", 10, 1, Qt::PointingHandCursor},
    {"zakres", 15, 15, Qt::CrossCursor},
    {"zakaz", 15, 15, Qt::ForbiddenCursor},
    {"usun", 1, 1, Qt::ForbiddenCursor},
}};

std::array<std::optional<QCursor>, 7>& Tabela()
{
    static std::array<std::optional<QCursor>, 7> table;
    return table;
}

} // namespace

void ZaladujKursory()
{
    InitCursorResources();
    for (size_t i = 0; i < Opisy.size(); ++i) {
        const TOpisKursora& opis = Opisy[i];
        const QPixmap picture(QStringLiteral(":/tavrix/cursors/%1.png").arg(QLatin1String(opis.Plik)));
        if (picture.isNull())
            Tabela()[i] = QCursor(opis.Zastepczy);
        else
            Tabela()[i] = QCursor(picture, opis.HotX, opis.HotY);
    }
}

void InicjujKursory()
{
    ZaladujKursory();
}

void ZakonczKursory()
{
    for (auto& cursor : Tabela())
        cursor.reset();
}

QCursor KursorEkranu(int16_t index)
{
    // crPalec (4) reads slot 3, while 0 or 8 gives the arrow. A slot left empty, before loading or
    // after ZakonczKursory, gives the row's stock shape.
    if (index >= 1 && index <= int16_t(Opisy.size())) {
        const auto& cursor = Tabela()[size_t(index - 1)];
        return cursor ? *cursor : QCursor(Opisy[size_t(index - 1)].Zastepczy);
    }
    return QCursor(Qt::ArrowCursor);
}
