#include "viewer/message_types.h"

const TTypKomunikatuECS TypyKomunikatowECS[LiczbaTypowKomunikatowECS] = {
    {"IE529", "Szablon529"},
    {"IE599", "Szablon599"},
};

QString NazwaZasobuSzablonu(const QString& NazwaKorzenia)
{
    // Looked up from the last row up.
    for (int i = LiczbaTypowKomunikatowECS - 1; i >= 0; --i) {
        if (NazwaKorzenia == QLatin1String(TypyKomunikatowECS[i].NazwaKorzenia))
            return QString::fromLatin1(TypyKomunikatowECS[i].NazwaZasobu);
    }
    return QString();
}
