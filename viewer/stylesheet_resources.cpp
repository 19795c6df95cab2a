#include "viewer/stylesheet_resources.h"

#include "foundation/text_conversion.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/streams.h"

#include <cstdint>

namespace {

constexpr int32_t RozmiarBloku = 1024;

} // namespace

QByteArray CzytajTrescSzablonu(TStream& Strumien)
{
    char Bufor[RozmiarBloku];
    Strumien.Read(Bufor, 4);   // the length field: skipped, never checked

    QByteArray Tekst;
    int32_t Przeczytano;
    do {
        Przeczytano = Strumien.Read(Bufor, RozmiarBloku);
        if (Przeczytano > 0)
            Tekst.append(Bufor, Przeczytano);
    } while (Przeczytano == RozmiarBloku);
    return Tekst;
}

bool RozpakujPlikZRes(const QString& Nazwa, QString& Tresc)
{
    TResourceStream Zasob(Nazwa, RT_RCDATA);
    QByteArray Tekst;
    {
        TDecompressionStream Rozpakowanie(Zasob);
        Tekst = CzytajTrescSzablonu(Rozpakowanie);
    }
    Tresc = PolskiAnsiToUnicode(Tekst);
    return true;
}
