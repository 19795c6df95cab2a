/*
 * Runs the round-trip oracle shared by the record fuzz targets. The first input byte picks the
 * root class and whether the rest arrives through a one-way stream or a memory stream. The rest is
 * read into that root through the caller's TForma, then written, read into a second root and
 * written again. NowyKorzen, StrumienBezRozmiaru and NowyStrumien turn the selector into the root
 * and the stream, Wczytaj and Zapisz wrap the form's two callbacks, and Blad prints both byte sets
 * in hex before aborting.
 */
#include "tests/fuzz/fuzz_records.h"

#include "objectmodel/objectmodel_units.h"
#include "platform/rtl/exceptions.h"
#include "tests/objectmodel/test_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fuzz {

TObiekt* NowyKorzen(uint8_t b)
{
    // Only the low two bits count, so 0x01, 0x05 and 0xFD all give TTestPracownik; bit 2 is read
    // separately for the stream kind.
    switch (b & 3) {
    case 0:
        return NewObject<TTestOsoba>();
    case 1:
        return NewObject<TTestPracownik>();
    case 2:
        return NewObject<TTestWezel>();
    default:
        return NewObject<TTestZWartoscia>();
    }
}

bool StrumienBezRozmiaru(uint8_t b)
{
    return (b & 4) != 0;
}

int32_t TStrumienJednokierunkowy::Read(void* buffer, int32_t count)
{
    // Clamps the copy to what remains: with 10 bytes, FPoz 8 and count 5 it copies 2, and once
    // FPoz reaches the end it copies and returns 0.
    const int64_t ile = std::max<int64_t>(0, std::min<int64_t>(count, FBajty.size() - FPoz));
    std::memcpy(buffer, FBajty.constData() + FPoz, size_t(ile));
    FPoz += ile;
    return int32_t(ile);
}

int64_t TStrumienJednokierunkowy::Seek(int64_t offset, TSeekOrigin origin)
{
    // Only the position may be asked; nothing moves.
    if (origin == TSeekOrigin::soCurrent && offset == 0)
        return FPoz;
    // Every other offset or origin answers -1, so the stream reports neither its length nor any
    // new position.
    return -1;
}

std::unique_ptr<TStream> NowyStrumien(const QByteArray& p_Bajty, bool p_BezRozmiaru)
{
    if (p_BezRozmiaru)
        return std::make_unique<TStrumienJednokierunkowy>(p_Bajty);
    auto pamiec = std::make_unique<TMemoryStream>();
    pamiec->SetBytes(p_Bajty);
    return pamiec;
}

void Blad(const char* p_Co, const QByteArray& p_A, const QByteArray& p_B)
{
    std::fprintf(stderr, "fuzz oracle: %s\n", p_Co);
    if (!p_A.isEmpty() || !p_B.isEmpty())
        std::fprintf(stderr, "first:  %s\nsecond: %s\n", p_A.toHex(' ').constData(), p_B.toHex(' ').constData());
    std::abort();
}

namespace {

// Reads the whole stream into the object; False when the reader raised.
bool Wczytaj(const TForma& p_Forma, TObiekt& o, const QByteArray& p_Bajty, bool p_BezRozmiaru)
{
    std::unique_ptr<TStream> strumien = NowyStrumien(p_Bajty, p_BezRozmiaru);
    try {
        p_Forma.Wczytaj(o, strumien.get());
        return true;
    } catch (const EAbstractError& e) {
        Blad(e.what());
    } catch (const Exception&) {
        return false;
    }
}

QByteArray Zapisz(const TForma& p_Forma, TObiekt& o)
{
    TMemoryStream strumien;
    p_Forma.Zapisz(o, &strumien);
    return strumien.Bytes();
}

}  // namespace

int SprawdzForme(const uint8_t* p_Dane, size_t p_Rozmiar, const TForma& p_Forma)
{
    // Started once for the whole run; a fuzzer process ends without shutting down.
    static const bool uruchomione = (StartUnits(UnitsThroughObjectModel(), false), true);
    (void)uruchomione;
    // An empty input has no selector byte, so there is nothing to pick a root with.
    if (p_Rozmiar < 1)
        return 0;
    const uint8_t wybor = p_Dane[0];
    const QByteArray bajty(reinterpret_cast<const char*>(p_Dane + 1), qsizetype(p_Rozmiar - 1));

    TKorzen obiekt(NowyKorzen(wybor));
    if (!Wczytaj(p_Forma, *obiekt, bajty, StrumienBezRozmiaru(wybor))) {
        // What a failed read leaves behind must still be a sound object.
        Zapisz(p_Forma, *obiekt);
        return 0;
    }
    const QByteArray pierwszy = Zapisz(p_Forma, *obiekt);
    TKorzen drugi(NowyKorzen(wybor));
    // The read-back always uses a memory stream, so this step checks the form's own round trip
    // whatever stream kind the first read used.
    if (!Wczytaj(p_Forma, *drugi, pierwszy, false))
        Blad("what was written does not read back", pierwszy);
    const QByteArray ponowny = Zapisz(p_Forma, *drugi);
    if (ponowny != pierwszy)
        Blad("writing what was read back gives other bytes", pierwszy, ponowny);
    return 0;
}

}  // namespace fuzz
