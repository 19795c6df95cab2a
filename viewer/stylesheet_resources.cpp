/*
 * Unpacks one built-in stylesheet: the resource is opened as a stream, inflated, and read by
 * CzytajTrescSzablonu, which takes the 4-byte length and then the text and checks that the two
 * agree. The bytes are then decoded into Tresc.
 */
#include "viewer/stylesheet_resources.h"

#include "foundation/text_conversion.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/streams.h"

#include <cstdint>

namespace {

// Size of each read; a read that returns fewer bytes ends the loop.
constexpr int32_t RozmiarBloku = 1024;

} // namespace

QByteArray CzytajTrescSzablonu(TStream& Strumien)
{
    char Bufor[RozmiarBloku];
    const int32_t Pole = Strumien.Read(Bufor, 4);
    // The length is little-endian: the bytes 10 00 00 00 give 16. A field shorter than 4 bytes
    // gives 0 and fails the check below.
    const uint32_t Dlugosc = Pole == 4 ? uint32_t(uint8_t(Bufor[0])) | uint32_t(uint8_t(Bufor[1])) << 8 |
                                             uint32_t(uint8_t(Bufor[2])) << 16 | uint32_t(uint8_t(Bufor[3])) << 24
                                       : 0;

    QByteArray Tekst;
    int32_t Przeczytano;
    do {
        Przeczytano = Strumien.Read(Bufor, RozmiarBloku);
        // A full block may be followed by a read of 0 bytes, which appends nothing.
        if (Przeczytano > 0)
            Tekst.append(Bufor, Przeczytano);
    } while (Przeczytano == RozmiarBloku);

    // A stylesheet cut short or run on would be transformed as if whole: the length
    // the build wrote must match what came out.
    if (Pole != 4 || uint64_t(Tekst.size()) != Dlugosc)
        throw EDecompressionError(Format(QStringLiteral("Uszkodzony szablon: długość %d, rozpakowano %d bajtów"),
                                         {int64_t(Dlugosc), int64_t(Tekst.size())}));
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
