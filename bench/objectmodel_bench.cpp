// Speed of the record forms against QDataStream doing the same work in the same run:
// 100 000 records of a class with a dozen mixed fields (texts with Polish letters,
// integers, a Boolean, a floating number, dates, a nested address and, when the
// string-list field class is linked in, a list of lines) written and read in the binary
// and text forms, one stream and one context for all of them, as a list of records
// would do it; the same through a file stream beside a memory stream; the fingerprint of
// every record; and the checksum stream over 64 MiB against zlib's crc32.
//
// The peer of a record form is QDataStream from and into the same records through
// their accessors, value by value (the same object work, Qt's encoding; no structure
// and no string list is built per record); QDataStream over plain structures is printed
// beside it as the neutral anchor. The file figures are ours through a TFileStream on a
// file in the temporary folder (opened, written or read, closed inside the clock)
// beside ours through a memory stream. Reads go into records made before the clock
// starts, the heap of the previous round put in order first, for all sides alike.
// Every figure is the median of alternating rounds (the order flips every round, after
// one round to warm up); the two formats differ in size, so the unit is records per
// second. Each figure prints what it includes and its goal.
//
// objectmodel_bench [records [rounds [case]]]: a case name (binary-write, binary-read,
// text-write, text-read, binary-file-write, binary-file-read, text-file-write,
// text-file-read, fingerprint, crc) runs only our side of it, for a profiler; with
// ":peer" after it, only the peer.
#include "bench/bench_records.h"
#include "bench/bench_timing.h"
#include "objectmodel/records/record.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/objectmodel_units.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QDataStream>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <vector>
#include <zlib.h>

namespace {

int kRekordy = 100000;
constexpr qsizetype kMiB = 1024 * 1024;

TDane Odczytaj(TBenchRekord& r)
{
    TDane d;
    d.Nazwisko = r.Nazwisko();
    d.Imie = r.Imie();
    d.Symbol = r.Symbol();
    d.Aktywny = r.Aktywny();
    d.Wiek = r.Wiek();
    d.Numer = r.Numer();
    d.Licznik = r.Licznik();
    d.Duzy = r.Duzy();
    d.Kwota = r.Kwota();
    d.Urodzony = r.Urodzony();
    d.Chwila = r.Chwila();
    d.Ulica = r.Adres()->Ulica();
    d.Miasto = r.Adres()->Miasto();
    d.Kod = r.Adres()->Kod();
    d.Uwagi = r.Uwagi();
    if (SaListy() && r.IstniejacePole(TBenchRekord::pLinie)) {
        const TStringList* linie = r.GetPoleStrings(TBenchRekord::pLinie);
        for (int32_t i = 0; i < linie->Count(); ++i)
            d.Linie.append(linie->Strings(i));
    }
    return d;
}

bool operator==(const TDane& a, const TDane& b)
{
    return a.Nazwisko == b.Nazwisko && a.Imie == b.Imie && a.Symbol == b.Symbol && a.Aktywny == b.Aktywny &&
           a.Wiek == b.Wiek && a.Numer == b.Numer && a.Licznik == b.Licznik && a.Duzy == b.Duzy &&
           a.Kwota == b.Kwota && a.Urodzony == b.Urodzony && a.Chwila == b.Chwila && a.Ulica == b.Ulica &&
           a.Miasto == b.Miasto && a.Kod == b.Kod && a.Uwagi == b.Uwagi && a.Linie == b.Linie;
}

QDataStream& operator<<(QDataStream& s, const TDane& d)
{
    return s << d.Nazwisko << d.Imie << d.Symbol << d.Aktywny << d.Wiek << d.Numer << d.Licznik << d.Duzy << d.Kwota
             << d.Urodzony << d.Chwila << d.Ulica << d.Miasto << d.Kod << d.Uwagi << d.Linie;
}

QDataStream& operator>>(QDataStream& s, TDane& d)
{
    return s >> d.Nazwisko >> d.Imie >> d.Symbol >> d.Aktywny >> d.Wiek >> d.Numer >> d.Licznik >> d.Duzy >>
           d.Kwota >> d.Urodzony >> d.Chwila >> d.Ulica >> d.Miasto >> d.Kod >> d.Uwagi >> d.Linie;
}

// The records to write and the records read, freed with their objects.
struct TRekordy {
    std::vector<TBenchRekord*> Lista;
    ~TRekordy() { Zwolnij(); }
    void Zwolnij()
    {
        for (TBenchRekord* r : Lista)
            FreeObject(r);
        Lista.clear();
    }
    void Nowe()
    {
        Zwolnij();
        Lista.reserve(kRekordy);
        for (int i = 0; i < kRekordy; ++i)
            Lista.push_back(NewObject<TBenchRekord>());
    }
};

// ---- the binary form: one writer and one reader for all records ----

void ZapiszBinarnie(const std::vector<TBenchRekord*>& rekordy, TStream& strumien)
{
    TZapisywaczDanych zapisywacz;
    for (TBenchRekord* r : rekordy)
        r->DajObiektyDoZapisu(&zapisywacz);
    zapisywacz.SortujListe();
    for (TBenchRekord* r : rekordy)
        r->ZapiszWStrumieniu(&strumien, &zapisywacz);
}

QByteArray ZapiszBinarnie(const std::vector<TBenchRekord*>& rekordy)
{
    TMemoryStream strumien;
    ZapiszBinarnie(rekordy, strumien);
    return strumien.TakeBytes();
}

void WczytajBinarnie(TStream& strumien, std::vector<TBenchRekord*>& rekordy)
{
    TOdczytywaczDanych odczytywacz;
    for (TBenchRekord* r : rekordy)
        r->WczytajZeStrumienia(&strumien, &odczytywacz);
    odczytywacz.KorygujReferencje();
}

void WczytajBinarnie(const QByteArray& bajty, std::vector<TBenchRekord*>& rekordy)
{
    TMemoryStream strumien;
    strumien.SetBytes(bajty);
    WczytajBinarnie(strumien, rekordy);
}

// ---- the text form: "object TBenchRekord" blocks one after another ----

void ZapiszTekstowo(const std::vector<TBenchRekord*>& rekordy, TStream& strumien)
{
    TZapisywaczTekstu zapisywacz(&strumien);
    for (TBenchRekord* r : rekordy)
        r->DajObiektyDoZapisu(&zapisywacz);
    zapisywacz.SortujListe();
    for (TBenchRekord* r : rekordy) {
        zapisywacz.NowaLinia();
        zapisywacz.ZapiszTxt(QByteArrayLiteral("object TBenchRekord"));
        r->ZapiszTekstowo(zapisywacz.Strumien, &zapisywacz);
        zapisywacz.NowaLinia();
        zapisywacz.ZapiszTxt(QByteArrayLiteral("end"));
    }
    zapisywacz.Flush();
}

QByteArray ZapiszTekstowo(const std::vector<TBenchRekord*>& rekordy)
{
    TMemoryStream strumien;
    ZapiszTekstowo(rekordy, strumien);
    return strumien.TakeBytes();
}

void WczytajTekstowo(TStream& strumien, std::vector<TBenchRekord*>& rekordy)
{
    TOdczytywaczTekstu odczytywacz(&strumien);
    TQVParser* parser = odczytywacz.Parser;
    for (TBenchRekord* r : rekordy) {
        parser->CheckTokenSymbol(QByteArrayLiteral("object"));
        parser->NextToken();
        parser->CheckToken(toSymbol);
        parser->NextToken();
        r->WczytajTekstowo(&strumien, &odczytywacz);
        parser->CheckTokenSymbol(QByteArrayLiteral("end"));
        parser->NextToken();
    }
    odczytywacz.KorygujReferencje();
}

void WczytajTekstowo(const QByteArray& bajty, std::vector<TBenchRekord*>& rekordy)
{
    TMemoryStream strumien;
    strumien.SetBytes(bajty);
    WczytajTekstowo(strumien, rekordy);
}

// ---- the same through a file stream ----

QString PlikTymczasowy(const char* p_Nazwa)
{
    return QDir::temp().filePath(QStringLiteral("tavrix_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(
        QString::fromLatin1(p_Nazwa)));
}

QByteArray ZawartoscPliku(const QString& p_Plik)
{
    TMemoryStream m;
    m.LoadFromFile(p_Plik);
    return m.TakeBytes();
}

bool TakieSame(const std::vector<TBenchRekord*>& rekordy, const std::vector<TDane>& dane)
{
    for (size_t i = 0; i < dane.size(); ++i)
        if (!(Odczytaj(*rekordy[i]) == dane[i])) {
            std::printf("  record %zu differs\n", i);
            return false;
        }
    return true;
}

// ---- QDataStream, the peer and the anchor ----

// One record's values straight from the accessors, in the order and layout of TDane
// (the string list as its count and its lines, as QDataStream writes a QStringList).
void QdsZapiszRekord(QDataStream& s, TBenchRekord& r)
{
    TBenchAdres* adres = r.Adres();
    s << r.Nazwisko() << r.Imie() << r.Symbol() << r.Aktywny() << qint32(r.Wiek()) << qint16(r.Numer())
      << quint32(r.Licznik()) << qint64(r.Duzy()) << r.Kwota() << double(r.Urodzony()) << double(r.Chwila())
      << adres->Ulica() << adres->Miasto() << adres->Kod() << r.Uwagi();
    const TStringList* linie = SaListy() && r.IstniejacePole(TBenchRekord::pLinie) ? r.GetPoleStrings(TBenchRekord::pLinie)
                                                                                  : nullptr;
    s << quint32(linie ? linie->Count() : 0);
    for (int32_t i = 0; linie && i < linie->Count(); ++i)
        s << linie->Strings(i);
}

// The values read one by one into reused variables and set through the accessors.
struct TQdsWartosci {
    QString Tekst;
    QByteArray Bajty;
};

void QdsWczytajRekord(QDataStream& s, TBenchRekord& r, TQdsWartosci& w)
{
    bool b = false;
    qint32 i32 = 0;
    qint16 i16 = 0;
    quint32 u32 = 0;
    qint64 i64 = 0;
    double d = 0;
    s >> w.Tekst;
    r.SetNazwisko(w.Tekst);
    s >> w.Tekst;
    r.SetImie(w.Tekst);
    s >> w.Bajty;
    r.SetSymbol(w.Bajty);
    s >> b;
    r.SetAktywny(b ? 1 : 0);
    s >> i32;
    r.SetWiek(i32);
    s >> i16;
    r.SetNumer(i16);
    s >> u32;
    r.SetLicznik(u32);
    s >> i64;
    r.SetDuzy(i64);
    s >> d;
    r.SetKwota(d);
    s >> d;
    r.SetUrodzony(d);
    s >> d;
    r.SetChwila(d);
    TBenchAdres* adres = r.Adres();
    s >> w.Tekst;
    adres->SetUlica(w.Tekst);
    s >> w.Tekst;
    adres->SetMiasto(w.Tekst);
    s >> w.Tekst;
    adres->SetKod(w.Tekst);
    s >> w.Tekst;
    r.SetUwagi(w.Tekst);
    quint32 ile = 0;
    s >> ile;
    if (ile == 0)
        return;
    TStringList* linie = r.GetPoleStrings(TBenchRekord::pLinie);
    for (quint32 k = 0; k < ile; ++k) {
        s >> w.Tekst;
        linie->Add(w.Tekst);
    }
    r.UstawMaWartoscPola(TBenchRekord::pLinie, true);
}

QByteArray QdsZapiszRekordy(const std::vector<TBenchRekord*>& rekordy)
{
    QByteArray bajty;
    QDataStream s(&bajty, QIODevice::WriteOnly);
    for (TBenchRekord* r : rekordy)
        QdsZapiszRekord(s, *r);
    return bajty;
}

void QdsWczytajRekordy(const QByteArray& bajty, std::vector<TBenchRekord*>& rekordy)
{
    QDataStream s(bajty);
    TQdsWartosci w;
    for (TBenchRekord* r : rekordy)
        QdsWczytajRekord(s, *r, w);
}

QByteArray QdsZapiszStruktury(const std::vector<TDane>& dane)
{
    QByteArray bajty;
    QDataStream s(&bajty, QIODevice::WriteOnly);
    for (const TDane& d : dane)
        s << d;
    return bajty;
}

void QdsWczytajStruktury(const QByteArray& bajty, std::vector<TDane>& dane)
{
    QDataStream s(bajty);
    for (TDane& d : dane)
        s >> d;
}

// The fingerprint of every record: ours through the checksum stream, the peer the
// record's values through QDataStream into one reused buffer and zlib's crc32 of it.
uint32_t NaszeWyrozniki(const std::vector<TBenchRekord*>& rekordy)
{
    uint32_t suma = 0;
    for (TBenchRekord* r : rekordy)
        suma ^= uint32_t(r->DajWyroznikObiektu());
    return suma;
}

uint32_t QdsWyrozniki(const std::vector<TBenchRekord*>& rekordy)
{
    uint32_t suma = 0;
    QByteArray bufor;
    for (TBenchRekord* r : rekordy) {
        bufor.resize(0);
        {
            QDataStream s(&bufor, QIODevice::WriteOnly);
            QdsZapiszRekord(s, *r);
        }
        suma ^= uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bufor.constData()), uInt(bufor.size())));
    }
    return suma;
}

// ---- timing ----

// One comparison: our side, the peer, optionally the anchor, each with its preparation
// (outside the clock) and the check of its result (outside the clock, before the rounds).
struct TPorownanie {
    const char* Nazwa;
    const char* Jednostka;  // "records/s" or "MiB/s"
    double Ilosc;           // records or MiB per run
    double Cel;             // goal of ours / peer; 0: none set
    const char* Zawiera;    // what every figure includes
    std::function<void()> PrzygotujNasze, Nasze, SprawdzNasze;
    std::function<void()> PrzygotujRywala, Rywal, SprawdzRywala;
    const char* NazwaKotwicy = nullptr;
    std::function<void()> PrzygotujKotwice, Kotwica;
};

// Makes what a preparation freed ready for reuse before the clock starts: a request
// of the large kind merges the small free blocks and files up to 10 000 of them in
// the allocator's size bins, so it is repeated. The heap is kept, not handed back to
// the system (main sets that), so a run does not pay page faults for it either.
void UporzadkujSterte()
{
    for (int i = 0; i < 1000; ++i)
        free(malloc(64 * 1024));
}

// A side of a comparison: its preparation, then the heap put in order, off the clock.
bench::Side Strona(const char* p_Nazwa, const std::function<void()>& p_Przygotuj, const std::function<void()>& p_Wykonaj)
{
    return {p_Nazwa,
            [p_Przygotuj] {
                if (p_Przygotuj)
                    p_Przygotuj();
                UporzadkujSterte();
            },
            p_Wykonaj};
}

// Runs a side once and checks what it made.
void Sprawdz(const bench::Side& p_Strona, const std::function<void()>& p_Sprawdz)
{
    if (!p_Sprawdz)
        return;
    bench::TimeOnce(p_Strona);
    p_Sprawdz();
}

// Medians of alternating rounds of ours, the peer and the anchor, and the figures.
void Zmierz(const TPorownanie& p, int p_Rundy)
{
    const std::vector<bench::Side> strony{Strona("ours", p.PrzygotujNasze, p.Nasze),
                                          Strona("peer", p.PrzygotujRywala, p.Rywal)};
    Sprawdz(strony[0], p.SprawdzNasze);
    Sprawdz(strony[1], p.SprawdzRywala);
    // Ours and the peer alone in their rounds: a third side between them would leave
    // each a different heap to start from.
    std::vector<double> m = bench::Alternate(strony, p_Rundy);
    if (p.Kotwica)
        m.push_back(bench::Alternate({Strona(p.NazwaKotwicy, p.PrzygotujKotwice, p.Kotwica)}, p_Rundy)[0]);
    const double nasze = p.Ilosc / m[0];
    const double rywal = p.Ilosc / m[1];
    std::printf("%-28s %12.0f %12.0f %s\n", p.Nazwa, nasze, rywal, p.Jednostka);
    // The file figures set ours through a file beside ours through memory.
    const char* stosunek = std::strstr(p.Nazwa, "via file") ? "through a file / through memory" : "ours / peer";
    if (p.Cel > 0)
        bench::PrintRatio(stosunek, nasze / rywal, p.Cel);
    else
        std::printf("  %-52s %6.2f x   (no goal set)\n", stosunek, nasze / rywal);
    std::printf("    %s\n", p.Zawiera);
    if (p.Kotwica)
        std::printf("    anchor, %s: %.0f %s (ours / anchor %.2f)\n", p.NazwaKotwicy, p.Ilosc / m[2], p.Jednostka,
                    nasze / (p.Ilosc / m[2]));
}

QByteArray LosoweBajty(qsizetype rozmiar)
{
    QByteArray bajty(rozmiar, Qt::Uninitialized);
    uint64_t x = 88172645463325252ull;
    for (qsizetype i = 0; i < rozmiar; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        bajty[i] = char(x);
    }
    return bajty;
}

} // namespace

int main(int argc, char** argv)
{
    TUnitsRunning units(UnitsThroughObjectModel(), false);
    if (argc > 1 && std::atoi(argv[1]) > 0)
        kRekordy = std::atoi(argv[1]);
    const int rundy = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 7;
    const QByteArray tylko = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    // Large blocks from the heap, and the heap never trimmed: neither side pays the
    // system for memory the other freed.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);

    const std::vector<TDane> dane = Wartosci(kRekordy);
    TRekordy zrodlo;  // the records written
    TRekordy cel;     // the records read
    zrodlo.Nowe();
    for (int i = 0; i < kRekordy; ++i)
        Wpisz(*zrodlo.Lista[size_t(i)], dane[size_t(i)]);
    auto noweCele = [&] {
        cel.Zwolnij();
        UporzadkujSterte();
        cel.Nowe();
    };
    auto sprawdzCele = [&](const char* co) {
        return [&, co] {
            if (!TakieSame(cel.Lista, dane))
                std::printf("  !! %s: values read differ\n", co);
        };
    };

    const QByteArray binarne = ZapiszBinarnie(zrodlo.Lista);
    const QByteArray tekst = ZapiszTekstowo(zrodlo.Lista);
    const QByteArray qdsRekordy = QdsZapiszRekordy(zrodlo.Lista);
    const QByteArray qdsStruktury = QdsZapiszStruktury(dane);
    const qsizetype rozmiarCRC = 64 * kMiB;
    const QByteArray losowe = LosoweBajty(rozmiarCRC);
    QByteArray wynik;
    std::vector<TDane> wczytane;
    // Every write starts with no earlier output held.
    auto oproznijWynik = [&] { wynik = QByteArray(); };
    uint32_t crcNasz = 0, crcZlib = 0;

    std::vector<TPorownanie> porownania;
    const double n = kRekordy;
    porownania.push_back({"binary form: write", "records/s", n, 1.0,
                          "collect the objects, write every record to a memory stream / QDataStream, value by value "
                          "from the accessors, to a QByteArray",
                          oproznijWynik, [&] { wynik = ZapiszBinarnie(zrodlo.Lista); },
                          [&] { if (wynik != binarne) std::printf("  !! binary form: bytes differ between runs\n"); },
                          oproznijWynik, [&] { wynik = QdsZapiszRekordy(zrodlo.Lista); },
                          [&] {
                              if (wynik != qdsStruktury)
                                  std::printf("  !! QDataStream: the records' bytes differ from the structures'\n");
                          },
                          "QDataStream from plain structures", oproznijWynik,
                          [&] { wynik = QdsZapiszStruktury(dane); }});
    porownania.push_back({"binary form: read", "records/s", n, 1.3,
                          "read every record into records made beforehand / QDataStream value by value into reused "
                          "variables, each set through its accessor",
                          noweCele, [&] { WczytajBinarnie(binarne, cel.Lista); }, sprawdzCele("binary form"),
                          noweCele, [&] { QdsWczytajRekordy(qdsRekordy, cel.Lista); },
                          sprawdzCele("QDataStream"), "QDataStream into plain structures",
                          [&] { wczytane.assign(size_t(kRekordy), TDane()); },
                          [&] { QdsWczytajStruktury(qdsStruktury, wczytane); }});
    porownania.push_back({"text form: write", "records/s", n, 0,
                          "collect the objects, write \"object\" blocks to a memory stream / as binary write",
                          oproznijWynik, [&] { wynik = ZapiszTekstowo(zrodlo.Lista); }, nullptr, oproznijWynik,
                          [&] { wynik = QdsZapiszRekordy(zrodlo.Lista); }, nullptr, nullptr, nullptr, nullptr});
    porownania.push_back({"text form: read", "records/s", n, 0,
                          "parse every block into records made beforehand / as binary read", noweCele,
                          [&] { WczytajTekstowo(tekst, cel.Lista); }, sprawdzCele("text form"), noweCele,
                          [&] { QdsWczytajRekordy(qdsRekordy, cel.Lista); }, nullptr, nullptr, nullptr, nullptr});
    // Through a file stream beside a memory stream: the same calls, the stream apart.
    const QString plikZapisu = PlikTymczasowy("zapis");
    const QString plikBinarny = PlikTymczasowy("binarny");
    const QString plikTekstowy = PlikTymczasowy("tekstowy");
    SaveBytesToFile(plikBinarny, binarne);
    SaveBytesToFile(plikTekstowy, tekst);
    auto sprawdzPlik = [&](const char* co, const QByteArray& oczekiwane) {
        return [&, co] {
            if (ZawartoscPliku(plikZapisu) != oczekiwane)
                std::printf("  !! %s: the file holds other bytes than memory\n", co);
        };
    };
    porownania.push_back({"binary form via file: write", "records/s", n, 0.8,
                          "as binary write, into a TFileStream on a new file (created, written, closed inside the "
                          "clock) / into a memory stream",
                          nullptr, [&] { TFileStream f(plikZapisu, fmCreate); ZapiszBinarnie(zrodlo.Lista, f); },
                          sprawdzPlik("binary form via file", binarne), oproznijWynik,
                          [&] { wynik = ZapiszBinarnie(zrodlo.Lista); }, nullptr, nullptr, nullptr, nullptr});
    porownania.push_back({"binary form via file: read", "records/s", n, 0.8,
                          "as binary read, from a TFileStream (opened and closed inside the clock) / from a memory "
                          "stream",
                          noweCele,
                          [&] {
                              TFileStream f(plikBinarny, fmOpenRead | fmShareDenyWrite);
                              WczytajBinarnie(f, cel.Lista);
                          },
                          sprawdzCele("binary form via file"), noweCele, [&] { WczytajBinarnie(binarne, cel.Lista); },
                          nullptr, nullptr, nullptr, nullptr});
    porownania.push_back({"text form via file: write", "records/s", n, 0.8,
                          "as text write, into a TFileStream on a new file / into a memory stream", nullptr,
                          [&] { TFileStream f(plikZapisu, fmCreate); ZapiszTekstowo(zrodlo.Lista, f); },
                          sprawdzPlik("text form via file", tekst), oproznijWynik,
                          [&] { wynik = ZapiszTekstowo(zrodlo.Lista); }, nullptr, nullptr, nullptr, nullptr});
    porownania.push_back({"text form via file: read", "records/s", n, 0.8,
                          "as text read, from a TFileStream / from a memory stream", noweCele,
                          [&] {
                              TFileStream f(plikTekstowy, fmOpenRead | fmShareDenyWrite);
                              WczytajTekstowo(f, cel.Lista);
                          },
                          sprawdzCele("text form via file"), noweCele, [&] { WczytajTekstowo(tekst, cel.Lista); },
                          nullptr, nullptr, nullptr, nullptr});
    const auto usunPliki = qScopeGuard([&] {
        for (const QString& plik : {plikZapisu, plikBinarny, plikTekstowy})
            QFile::remove(plik);
    });
    porownania.push_back({"fingerprint of each record", "records/s", n, 0,
                          "the whole record through the checksum stream / QDataStream via the accessors into a "
                          "reused buffer, then zlib crc32",
                          nullptr, [&] { crcNasz = NaszeWyrozniki(zrodlo.Lista); }, nullptr, nullptr,
                          [&] { crcZlib = QdsWyrozniki(zrodlo.Lista); }, nullptr, nullptr, nullptr, nullptr});
    // Four passes over the buffer: a run long enough to stand out of the machine's noise.
    porownania.push_back({"CRC-32 of 64 MiB, 4 passes", "MiB/s", double(4 * rozmiarCRC / kMiB), 0.9,
                          "one Write to the checksum stream / one zlib crc32 call per pass, same buffer",
                          [&] { crcNasz = 0; },
                          [&] {
                              TQVCRCStream s;
                              for (int i = 0; i < 4; ++i) {
                                  s.Reset();
                                  s.Write(losowe.constData(), int32_t(losowe.size()));
                              }
                              crcNasz = s.DataCRC();
                          },
                          [&] {
                              if (~crcNasz != uint32_t(crc32(0, reinterpret_cast<const Bytef*>(losowe.constData()),
                                                             uInt(losowe.size()))))
                                  std::printf("  !! CRC-32 differs from zlib\n");
                          },
                          nullptr,
                          [&] {
                              for (int i = 0; i < 4; ++i)
                                  crcZlib = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(losowe.constData()),
                                                           uInt(losowe.size())));
                          },
                          nullptr, nullptr, nullptr, nullptr});

    if (!tylko.isEmpty()) {
        for (TPorownanie& p : porownania) {
            QByteArray nazwa = QByteArray(p.Nazwa)
                                   .replace("binary form via file: ", "binary-file-")
                                   .replace("text form via file: ", "text-file-")
                                   .replace("binary form: ", "binary-")
                                   .replace("text form: ", "text-");
            if (nazwa.startsWith("fingerprint"))
                nazwa = "fingerprint";
            if (nazwa.startsWith("CRC"))
                nazwa = "crc";
            const bool rywal = tylko == nazwa + ":peer";
            if (nazwa != tylko && !rywal)
                continue;
            const bench::Side strona = rywal ? Strona("peer", p.PrzygotujRywala, p.Rywal)
                                             : Strona("ours", p.PrzygotujNasze, p.Nasze);
            const double t = bench::Alternate({strona}, rundy)[0];
            std::printf("%s%s: %.0f %s (median of %d)\n", p.Nazwa, rywal ? ", peer" : "", p.Ilosc / t, p.Jednostka,
                        rundy);
            return 0;
        }
        std::printf("no case %s\n", tylko.constData());
        return 2;
    }

    std::printf("%d records of %d fields%s; binary %.1f MB, text %.1f MB, QDataStream %.1f MB; "
                "medians of %d alternating rounds (the order flips every round) after one to warm up\n",
                kRekordy, SaListy() ? 14 : 13, SaListy() ? " (with a string list)" : " (no string-list field class)",
                binarne.size() / 1e6, tekst.size() / 1e6, qdsRekordy.size() / 1e6, rundy);
    std::printf("%-28s %12s %12s\n", "", "ours", "peer");
    for (const TPorownanie& p : porownania)
        Zmierz(p, rundy);
    return 0;
}
