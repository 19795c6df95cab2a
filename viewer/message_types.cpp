#include "viewer/message_types.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/record.h"
#include "platform/os/files.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

#include <QFileInfo>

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

QString OdczytajTypDokumentu(const QString& NazwaPliku)
{
    // Opening a FIFO blocks until a writer comes and a device may never end, so neither
    // reaches the reader. A missing file is left to the reader's own message.
    const TOsFileInfo Info = OsFileInfo(NazwaPliku, true);
    if (Info.Exists && !Info.IsFile)
        throw EFCreateError(Format(QStringLiteral("Błąd otwarcia pliku %s:\r%s"),
                                   {QFileInfo(NazwaPliku).absoluteFilePath(),
                                    QStringLiteral("To nie jest zwykły plik")}));

    QString Wynik;
    TObjectPtr<TObiekt> Obiekt(NewObject<TObiekt>());
    try {
        Obiekt->WczytajZPlikuXML(NazwaPliku, tzxDomyslny, nullptr, tkxDomyslny);
    } catch (const EQVObcyTypError& e) {
        Wynik = e.OdczytanyTyp(false);
    }
    return Wynik;
}
