// Speed of the CSV form of lists beside a plain Qt CSV writer and reader, and the peak
// memory of the reader.
//
// 100 000 records of 10 fields (texts with separators, quotation marks, line breaks and
// Polish letters, integers, a 64-bit number, a floating number, two dates), in
// Windows-1250 and in UTF-8 with its mark, separator ';', no header.
//   write: ZapiszWPlikuCSV of the typed list into an empty memory stream (every value
//          turned into its text, the integers, floating numbers and dates straight into
//          the row's bytes, quoted, encoded, rows built in one buffer that the stream
//          takes at the end)
//          / the same texts (taken from the records before the clock) quoted the same
//          way into one QByteArray, encoded by QStringEncoder, written to a memory
//          stream at once. Both give the same bytes (checked).
//   read:  WczytajZPlikuCSV from a memory stream into an empty typed list (every value
//          converted into its typed field: a new item and a field object per value,
//          texts decoded, numbers and dates read straight from the bytes)
//          / one pass over the same bytes into rows of QByteArray fields (same quoting
//          rules, no decoding, no conversion).
//   fields: the typed fields' general text path for the same values, without any CSV:
//          GetTekstowo of every value (write), new items and SetTekstowo of every text
//          (read). None of it is in "Qt"; ours takes the numbers and dates past the
//          texts, so it can come in below this figure.
// Goal: ours at least 0.8x the plain Qt code both ways, although ours also converts
// every value between text and its typed field.
//
// Peak memory of the reader (the process's resident peak, reset before each read):
// growth at the peak, what the list keeps afterwards (its items), and the reader's own
// transient memory (peak less what stays), for the 100 000 records, for a file of bare
// line breaks (one empty item each, by the format's rule) and for one huge unterminated
// quoted field. Goal: the reader's own memory at most 2x its input.
#include "bench/bench_timing.h"
#include "objectmodel/records/record.h"
#include "objectmodel/forms/list_csv.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/objectmodel_units.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/unit_steps.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#define TBENCHCSV_POLA(P)    \
    P(0, Kod, String)        \
    P(1, Nazwa, String)      \
    P(2, Opis, String)       \
    P(3, Miasto, String)     \
    P(4, Ilosc, Integer)     \
    P(5, Cena, Double)       \
    P(6, Numer, Int64)       \
    P(7, Wystawiono, Date)   \
    P(8, Termin, Date)       \
    P(9, Uwagi, String)
class TBenchCsvRekord : public TObiekt {
    TAVRIX_CLASS(TBenchCsvRekord, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TBENCHCSV_POLA)
};
TAVRIX_DEFINE_RECORD(TBenchCsvRekord, "Bench", TBENCHCSV_POLA)

class TBenchCsvLista : public TListaObiektow {
    TAVRIX_LISTA(TBenchCsvLista, TListaObiektow)
};
TAVRIX_DEFINE_LISTA(TBenchCsvLista, "Bench", TBenchCsvRekord)

namespace {

constexpr int IleRekordow = 100000;
constexpr int IlePol = 10;
constexpr char Separator = ';';
// Rounds of each comparison (after one to warm up); the machine may be shared, and the
// median of more rounds moves less with the load.
constexpr int Rundy = 9;

using Lista = std::unique_ptr<TBenchCsvLista, TObjectFree>;

Lista NoweRekordy()
{
    static const char* const miasta[] = {"Łódź", "Kraków", "Gdańsk", "Poznań", "Wrocław", "Białystok"};
    Lista lista(NewObject<TBenchCsvLista>());
    lista->SetPojemnoscListy(IleRekordow);
    for (int i = 0; i < IleRekordow; ++i) {
        auto* r = static_cast<TBenchCsvRekord*>(lista->DodajObiekt(nullptr));
        r->SetKod(QStringLiteral("K-%1").arg(i, 6, 10, QLatin1Char('0')));
        r->SetNazwa(QString::fromUtf8("Towar nr %1; partia \"%2\"").arg(i).arg(i % 97));
        r->SetOpis(i % 4 == 0 ? QString::fromUtf8("pierwsza linia\r\ndruga linia, ") + QString::number(i)
                              : QString::fromUtf8("opis krótki ") + QString::number(i % 1000));
        r->SetMiasto(QString::fromUtf8(miasta[i % 6]));
        r->SetIlosc(i % 5000 - 100);
        r->SetCena(i * 0.25 + 0.01);
        r->SetNumer(int64_t(i) * 1000003LL - 50000000000LL);
        r->SetWystawiono(40000 + i % 9000);
        r->SetTermin(45000 + i % 365);
        if (i % 3 == 0)
            r->SetUwagi(QString::fromUtf8("Zażółć gęślą jaźń, uwaga nr ") + QString::number(i));
    }
    return lista;
}

// ---- the plain Qt peer ----

QByteArray KodujQt(const QString& p_Tekst, QStringEncoder& p_Koder)
{
    return p_Koder.encode(p_Tekst);
}

// The same quoting, on the text, then encoded: one QByteArray for the whole file.
QByteArray ZapiszQt(const std::vector<QStringList>& p_Wiersze, const char* p_Kodowanie, bool p_Znacznik)
{
    QStringEncoder koder(p_Kodowanie);
    QByteArray wynik;
    if (p_Znacznik)
        wynik.append("\xEF\xBB\xBF");
    QString wiersz;
    for (const QStringList& pola : p_Wiersze) {
        wiersz.clear();
        for (qsizetype k = 0; k < pola.size(); ++k) {
            if (k > 0)
                wiersz += QLatin1Char(Separator);
            const QString& p = pola[k];
            bool cytuj = false;
            for (const QChar c : p)
                if (c == QLatin1Char(Separator) || c == u'\r' || c == u'\n' || c == u'"') {
                    cytuj = true;
                    break;
                }
            if (!cytuj) {
                wiersz += p;
                continue;
            }
            wiersz += u'"';
            for (qsizetype i = 0; i < p.size(); ++i) {
                const QChar c = p[i];
                if (c == u'"') {
                    wiersz += QStringLiteral("\"\"");
                } else if (c == u'\r') {
                    wiersz += QStringLiteral("\r\n");
                    if (i + 1 < p.size() && p[i + 1] == u'\n')
                        ++i;
                } else {
                    wiersz += c;
                }
            }
            wiersz += u'"';
        }
        wiersz += QStringLiteral("\r\n");
        wynik += KodujQt(wiersz, koder);
    }
    return wynik;
}

// One pass over the bytes into rows of fields, by the same rules as the reader.
QList<QList<QByteArray>> CzytajQt(const QByteArray& p_Bajty)
{
    QList<QList<QByteArray>> wiersze;
    qsizetype i = p_Bajty.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype n = p_Bajty.size();
    const char* d = p_Bajty.constData();
    QList<QByteArray> wiersz;
    QByteArray pole;
    while (i < n) {
        wiersz.clear();
        for (;;) {
            pole.clear();
            bool cytat = false;
            bool koniecWiersza = false;
            while (i < n) {
                const char c = d[i];
                if (cytat) {
                    if (c == '"') {
                        if (i + 1 < n && d[i + 1] == '"') {
                            pole += '"';
                            i += 2;
                            continue;
                        }
                        cytat = false;
                    } else {
                        pole += c;
                    }
                    ++i;
                    continue;
                }
                if (c == Separator) {
                    ++i;
                    break;
                }
                if (c == '\r' || c == '\n') {
                    ++i;
                    if (c == '\r' && i < n && d[i] == '\n')
                        ++i;
                    koniecWiersza = true;
                    break;
                }
                if (c == '"')
                    cytat = true;
                else
                    pole += c;
                ++i;
            }
            wiersz.append(pole);
            if (koniecWiersza || i >= n)
                break;
        }
        wiersze.append(wiersz);
    }
    return wiersze;
}

// ---- memory ----

// The resident size and its peak since the last reset, in bytes.
int64_t PoleStatusu(const char* p_Nazwa)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linia : status.readAll().split('\n'))
        if (linia.startsWith(p_Nazwa))
            return linia.mid(qsizetype(strlen(p_Nazwa))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

void ZerujSzczyt()
{
    QFile plik(QStringLiteral("/proc/self/clear_refs"));
    if (plik.open(QIODevice::WriteOnly))
        plik.write("5");
}

// In a process of its own, so that memory freed earlier cannot hide the growth: the
// input from a file, then one read from a memory stream over it.
int PamiecCzytaniaWProcesie(const char* p_Co, const QString& p_Plik, TTypKodowaniaCSV p_Kodowanie)
{
    QFile plik(p_Plik);
    if (!plik.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bajty = plik.readAll();
    plik.close();
    Lista lista(NewObject<TBenchCsvLista>());
    TMemoryStream strumien;
    strumien.SetBytes(bajty);
    ZerujSzczyt();
    const int64_t przed = PoleStatusu("VmRSS:");
    lista->WczytajZPlikuCSV(QString(), {}, {}, Separator, false, p_Kodowanie, &strumien);
    const int64_t szczyt = PoleStatusu("VmHWM:") - przed;
    const int64_t zostaje = PoleStatusu("VmRSS:") - przed;
    const double mb = 1024.0 * 1024.0;
    const double wejscie = double(bajty.size());
    std::printf("  %-26s input %6.1f MB, %7d items: peak +%6.1f MB (%5.1fx input), kept by the list %6.1f MB "
                "(%3.0f B/item)\n",
                p_Co, wejscie / mb, lista->IleObiektow(), double(szczyt) / mb, double(szczyt) / wejscie,
                double(zostaje) / mb, lista->IleObiektow() ? double(zostaje) / lista->IleObiektow() : 0.0);
    bench::PrintRatio("    reader's own memory (peak - kept) / input", double(szczyt - zostaje) / wejscie, 2.0,
                      false);
    return 0;
}

void PamiecCzytania(const char* p_Program, const char* p_Co, const QByteArray& p_Bajty, TTypKodowaniaCSV p_Kodowanie)
{
    QTemporaryDir katalog;
    const QString nazwa = katalog.filePath(QStringLiteral("wejscie.csv"));
    QFile plik(nazwa);
    if (!plik.open(QIODevice::WriteOnly) || plik.write(p_Bajty) != p_Bajty.size())
        return;
    plik.close();
    std::fflush(stdout);
    QProcess::execute(QString::fromLocal8Bit(p_Program),
                      {QStringLiteral("--pamiec"), QString::fromUtf8(p_Co), nazwa, QString::number(int(p_Kodowanie))});
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplikacja(argc, argv);
    TUnitsRunning jednostki(UnitsThroughObjectModel(), false);
    if (argc == 5 && std::strcmp(argv[1], "--pamiec") == 0)
        return PamiecCzytaniaWProcesie(argv[2], QString::fromLocal8Bit(argv[3]), TTypKodowaniaCSV(std::atoi(argv[4])));
    Lista rekordy = NoweRekordy();
    // For a profiler: only our side of one way in one encoding, round after round.
    //   csv_bench --profil zapis|odczyt utf8|win1250 [rounds]
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--profil") == 0) {
        const TTypKodowaniaCSV kodowanie = std::strcmp(argv[3], "utf8") == 0 ? tkcUTF8 : tkcWin1250;
        const int rundy = argc == 5 ? std::atoi(argv[4]) : 20;
        TMemoryStream strumien;
        rekordy->ZapiszWPlikuCSV(QString(), {}, {}, Separator, false, kodowanie, &strumien, true);
        strumien.SetBytes(strumien.Bytes());
        const bool zapis = std::strcmp(argv[2], "zapis") == 0;
        Lista wczytane(NewObject<TBenchCsvLista>());
        for (int r = 0; r < rundy; ++r) {
            if (zapis) {
                strumien.Clear();
                rekordy->ZapiszWPlikuCSV(QString(), {}, {}, Separator, false, kodowanie, &strumien, true);
            } else {
                wczytane->ZerujDane();
                strumien.SetPosition(0);
                wczytane->WczytajZPlikuCSV(QString(), {}, {}, Separator, false, kodowanie, &strumien);
            }
        }
        return 0;
    }
    // The peer's input: the same texts, as the fields give them.
    std::vector<QStringList> teksty(IleRekordow);
    for (int i = 0; i < IleRekordow; ++i)
        for (int16_t n = 0; n < IlePol; ++n)
            teksty[size_t(i)] << rekordy->Obiekty(i)->GetTekstowo(n);

    std::printf("CSV form: %d records x %d fields, medians of alternating rounds\n", IleRekordow, IlePol);
    std::printf("  %-12s %-6s %12s %12s %12s\n", "encoding", "way", "ours ms", "Qt ms", "fields ms");
    // What the fields alone cost, the same values without any CSV: their value-to-text
    // conversion (write) and the new items with their text-to-value conversion (read).
    qsizetype dlugosc = 0;
    auto samePolaZapis = [&] {
        for (int i = 0; i < IleRekordow; ++i)
            for (int16_t n = 0; n < IlePol; ++n)
                dlugosc += rekordy->Obiekty(i)->GetTekstowo(n).size();
    };
    Lista samePola(NewObject<TBenchCsvLista>());
    auto samePolaOdczyt = [&] {
        samePola->SetPojemnoscListy(IleRekordow);
        for (int i = 0; i < IleRekordow; ++i) {
            auto* r = static_cast<TObiekt*>(samePola->DodajObiekt(nullptr));
            for (int16_t n = IlePol - 1; n >= 0; --n)
                if (!teksty[size_t(i)][n].isEmpty())
                    r->SetTekstowo(n, teksty[size_t(i)][n]);
        }
    };
    struct Kodowanie {
        const char* nazwa;
        TTypKodowaniaCSV nasze;
        const char* qt;
    } kodowania[] = {{"Windows-1250", tkcWin1250, "windows-1250"}, {"UTF-8", tkcUTF8, "UTF-8"}};
    bool wszystkie = true;
    QByteArray utf8;
    for (const Kodowanie& k : kodowania) {
        if (!QStringEncoder(k.qt).isValid()) {
            std::printf("  %-12s Qt has no encoder for %s: skipped\n", k.nazwa, k.qt);
            continue;
        }
        // Writing.
        TMemoryStream nasz, qt;
        const std::vector<double> zapis = bench::Alternate(
            {{"ours", [&] { nasz.Clear(); },
              [&] { rekordy->ZapiszWPlikuCSV(QString(), {}, {}, Separator, false, k.nasze, &nasz, true); }},
             {"Qt", [&] { qt.Clear(); },
              [&] {
                  const QByteArray b = ZapiszQt(teksty, k.qt, k.nasze == tkcUTF8);
                  qt.WriteBuffer(b.constData(), int32_t(b.size()));
              }},
             {"fields", nullptr, samePolaZapis}},
            Rundy);
        const QByteArray bajty = nasz.Bytes();
        if (bajty != qt.Bytes()) {
            std::printf("  %-12s the two writers gave different bytes (%lld / %lld)\n", k.nazwa,
                        static_cast<long long>(bajty.size()), static_cast<long long>(qt.Bytes().size()));
            wszystkie = false;
        }
        std::printf("  %-12s %-6s %12.1f %12.1f %12.1f   (%.1f MB)\n", k.nazwa, "write", zapis[0] * 1000,
                    zapis[1] * 1000, zapis[2] * 1000, double(bajty.size()) / (1024.0 * 1024.0));
        wszystkie &= bench::PrintRatio("    write speed, ours / Qt", zapis[1] / zapis[0], 0.8);

        // Reading.
        Lista wczytane(NewObject<TBenchCsvLista>());
        QList<QList<QByteArray>> wiersze;
        TMemoryStream zrodlo;
        zrodlo.SetBytes(bajty);
        const std::vector<double> odczyt = bench::Alternate(
            {{"ours",
              [&] {
                  wczytane->ZerujDane();
                  zrodlo.SetPosition(0);
              },
              [&] { wczytane->WczytajZPlikuCSV(QString(), {}, {}, Separator, false, k.nasze, &zrodlo); }},
             {"Qt", [&] { wiersze = {}; }, [&] { wiersze = CzytajQt(bajty); }},
             {"fields", [&] { samePola->ZerujDane(); }, samePolaOdczyt}},
            Rundy);
        std::printf("  %-12s %-6s %12.1f %12.1f %12.1f\n", k.nazwa, "read", odczyt[0] * 1000, odczyt[1] * 1000,
                    odczyt[2] * 1000);
        wszystkie &= bench::PrintRatio("    read speed, ours / Qt", odczyt[1] / odczyt[0], 0.8);
        if (wczytane->IleObiektow() != IleRekordow || wiersze.size() != IleRekordow)
            std::printf("  %-12s read %d items / %lld rows, expected %d\n", k.nazwa, wczytane->IleObiektow(),
                        static_cast<long long>(wiersze.size()), IleRekordow);
        if (k.nasze == tkcUTF8)
            utf8 = bajty;
    }

    std::printf("Reader memory (resident peak growth; the items are what the list keeps):\n");
    PamiecCzytania(argv[0], "100 000 records, UTF-8", utf8, tkcUTF8);
    PamiecCzytania(argv[0], "bare line breaks (LF)", QByteArray(4 * 1024 * 1024, '\n'), tkcWin1250);
    PamiecCzytania(argv[0], "bare line breaks (CR LF)", QByteArray(2 * 1024 * 1024, '\r').replace("\r", "\r\n"),
                   tkcWin1250);
    PamiecCzytania(argv[0], "one unterminated quote", "K;\"" + QByteArray(32 * 1024 * 1024, 'x'), tkcWin1250);
    return wszystkie ? 0 : 1;
}
