// The file container (ZapiszWPliku / WczytajZPliku) beside its phases done on their own:
// the binary form of a tree of records (about 20 MB), zlib's compress2 / uncompress at
// level 9 on the same bytes, and our Blowfish on the same bytes. All in memory: the
// container writes to and reads from a memory stream, so both sides do the same work.
// Goal: the container takes at most 1.1 x the sum of its phases, for the options 0,
// 0x80 (compressed), 0x40 (encrypted) and 0xC0 (both), writing and reading.
//
//   container_bench [records]      (default 120000)
#include "bench/bench_records.h"
#include "bench/bench_timing.h"
#include "foundation/cipher.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/objectmodel_units.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/unit_steps.h"

#include <zlib.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using TLista = std::unique_ptr<TBenchListaRekordow, TObjectFree>;

// The owner frees the list through TObjectFree. Reassigning a TLista, as the read prepares do,
// frees the old list outside the clock.
TLista NowaLista()
{
    return TLista(NewObject<TBenchListaRekordow>());
}

// The container and the standalone Blowfish phase use the same key, so both encrypt with equal
// work.
const QByteArray kKlucz = "klucz kontenera";
const QString kId = QStringLiteral("BENCH");

// The output is sized by compressBound, so compress2 has room for any input. It is then cut to the
// length actually written; any failure aborts.
QByteArray Compress2(const QByteArray& dane)
{
    uLongf rozmiar = compressBound(uLong(dane.size()));
    QByteArray wynik(qsizetype(rozmiar), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(wynik.data()), &rozmiar, reinterpret_cast<const Bytef*>(dane.constData()),
                  uLong(dane.size()), 9) != Z_OK)
        std::abort();
    wynik.truncate(qsizetype(rozmiar));
    return wynik;
}

// cel must already be exactly as long as the uncompressed data, here forma.size(). The timed call
// allocates nothing, and a length mismatch aborts.
void Uncompress(const QByteArray& zlib, QByteArray& cel)
{
    uLongf rozmiar = uLongf(cel.size());
    if (uncompress(reinterpret_cast<Bytef*>(cel.data()), &rozmiar, reinterpret_cast<const Bytef*>(zlib.constData()),
                   uLong(zlib.size())) != Z_OK ||
        rozmiar != uLongf(cel.size()))
        std::abort();
}

double Ms(double s)
{
    return s * 1000.0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int kRekordy = argc > 1 ? std::atoi(argv[1]) : 120000;
    TUnitsRunning jednostki(UnitsThroughObjectModel(), false);
    // Large blocks from the heap, and the heap never trimmed: neither side pays the
    // system for memory the other freed.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);

    TLista zrodlo = NowaLista();
    const std::vector<TDane> dane = Wartosci(kRekordy);
    for (const TDane& d : dane)
        Wpisz(*static_cast<TBenchRekord*>(zrodlo->DodajObiekt(nullptr, MaxInt)), d);

    TMemoryStream formaStrumien;
    zrodlo->ZapiszWStrumieniu(&formaStrumien, nullptr);
    // Each phase and the container work from these bytes. Compression happens once here, outside
    // any timing.
    const QByteArray forma = formaStrumien.Bytes();
    const QByteArray skompresowana = Compress2(forma);
    // Builds the decryption phase's input from a copy, before any timing.
    auto zaszyfruj = [](const QByteArray& b) {
        TMemoryStream s;
        s.SetBytes(b);
        EncryptStreamWithKey(s, kKlucz);
        return s.Bytes();
    };
    std::printf("container_bench: %d records, binary form %.1f MB, zlib level 9 %.1f MB\n", kRekordy,
                forma.size() / 1e6, skompresowana.size() / 1e6);
    std::printf("phases: binary form alone (memory stream), zlib compress2/uncompress level 9 on the same bytes,\n"
                "our Blowfish on the same bytes; container: ZapiszWPliku/WczytajZPliku on a memory stream.\n"
                "Medians of 5 alternating rounds after a warm-up.\n\n");

    bool wszystkie = true;
    for (const int16_t opcje : {int16_t(0), int16_t(0x80), int16_t(0x40), int16_t(0xC0)}) {
        // When both bits are set, encryption works on the compressed bytes, as doSzyfru shows.
        const bool kompresja = opcje & 0x80;
        const bool szyfr = opcje & 0x40;
        const QByteArray doSzyfru = kompresja ? skompresowana : forma;
        const QByteArray zaszyfrowane = szyfr ? zaszyfruj(doSzyfru) : QByteArray();

        // --- writing ---
        QByteArray wynik;
        TMemoryStream wyjscie;
        std::vector<bench::Side> zapis;
        // The container side must come last: the report treats back() as the container and the
        // earlier sides as its phases.
        zapis.push_back({"form", [&] { wyjscie.Clear(); },
                         [&] { zrodlo->ZapiszWStrumieniu(&wyjscie, nullptr); }});
        if (kompresja)
            zapis.push_back({"compress2", [&] { wynik.clear(); }, [&] { wynik = Compress2(forma); }});
        if (szyfr)
            zapis.push_back({"blowfish", [&] { wyjscie.Clear(); wyjscie.SetBytes(doSzyfru); },
                             [&] { EncryptStreamWithKey(wyjscie, kKlucz); }});
        zapis.push_back({"container", [&] { wyjscie.Clear(); },
                         [&] { zrodlo->ZapiszWPliku(QString(), kId, opcje, QString(), kKlucz, &wyjscie); }});
        const std::vector<double> tz = bench::Alternate(zapis, 5);

        // --- reading ---
        TMemoryStream kontener;
        // The container's own bytes, made once as the input of the container read.
        zrodlo->ZapiszWPliku(QString(), kId, opcje, QString(), kKlucz, &kontener);
        const QByteArray bajtyKontenera = kontener.Bytes();
        TLista cel = NowaLista();
        TMemoryStream wejscie;
        QByteArray rozpakowane(forma.size(), Qt::Uninitialized);
        std::vector<bench::Side> odczyt;
        // Each round reads into a freshly created empty list from position 0.
        odczyt.push_back({"form", [&] { cel = NowaLista(); wejscie.SetBytes(forma); wejscie.SetPosition(0); },
                          [&] { cel->WczytajZeStrumienia(&wejscie, nullptr); }});
        if (kompresja)
            odczyt.push_back({"uncompress", nullptr, [&] { Uncompress(skompresowana, rozpakowane); }});
        if (szyfr)
            odczyt.push_back({"blowfish", [&] { wejscie.Clear(); wejscie.SetBytes(zaszyfrowane); },
                              [&] { DecryptStreamWithKey(wejscie, kKlucz); }});
        odczyt.push_back({"container",
                          [&] { cel = NowaLista(); wejscie.SetBytes(bajtyKontenera); wejscie.SetPosition(0); },
                          [&] { cel->WczytajZPliku(QString(), kId, opcje, kKlucz, &wejscie); }});
        const std::vector<double> to = bench::Alternate(odczyt, 5);
        // With 5 rounds the last round runs the sides in the given order, so cel here holds the
        // container's read.
        if (cel->IleObiektow() != kRekordy)
            std::abort();

        for (int kierunek = 0; kierunek < 2; ++kierunek) {
            const auto& strony = kierunek == 0 ? zapis : odczyt;
            const auto& czasy = kierunek == 0 ? tz : to;
            double suma = 0;
            std::printf("options 0x%02X %s:", unsigned(opcje), kierunek == 0 ? "write" : "read ");
            // i + 1 < size leaves out the container, so suma covers only the phases.
            for (size_t i = 0; i + 1 < strony.size(); ++i) {
                std::printf("  %s %.0f ms", strony[i].name, Ms(czasy[i]));
                suma += czasy[i];
            }
            std::printf("  = %.0f ms;  container %.0f ms\n", Ms(suma), Ms(czasy.back()));
            char opis[80];
            std::snprintf(opis, sizeof opis, "0x%02X %s: container / sum of phases", unsigned(opcje),
                          kierunek == 0 ? "write" : "read");
            // Example: phases 100 + 50 ms and container 160 ms give 160 / 150 = 1.07, which meets
            // the goal of 1.1.
            wszystkie &= bench::PrintRatio(opis, czasy.back() / suma, 1.1, false);
        }
    }
    // Returns 0 only if all eight ratios (four options, writing and reading) are met.
    return wszystkie ? 0 : 1;
}
