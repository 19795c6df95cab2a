// Speed of the record forms: 100 000 records of a class with a dozen mixed fields
// (texts with Polish letters, integers, a Boolean, a floating number, dates, a nested
// address and, when the string-list field class is linked in, a list of lines) written
// and read in the binary and text forms, one stream and one context for all of them,
// as a list of records would do it.
//
// The anchor is QDataStream over the same values in the same run: once from and into
// plain structures (pure serialisation) and once from and into the records through
// their accessors (the same object work as the forms, with Qt's encoding).
// Each measurement is the best of three runs.
#include "bench/bench_records.h"
#include "objectmodel/forms/parser.h"
#include "objectmodel/core/record.h"
#include "objectmodel/forms/text_form.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Records per run; the first argument may change it (e.g. a smaller run under a profiler),
// the second restricts the run to one part: binary, text or qds.
int kRekordy = 100000;
constexpr double kMB = 1e6;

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

double NajlepszyCzas(const std::function<void()>& przygotuj, const std::function<void()>& wykonaj)
{
    double najlepszy = 1e30;
    for (int i = 0; i < 3; ++i) {
        przygotuj();
        const auto start = std::chrono::steady_clock::now();
        wykonaj();
        const std::chrono::duration<double> trwalo = std::chrono::steady_clock::now() - start;
        najlepszy = std::min(najlepszy, trwalo.count());
    }
    return najlepszy;
}

void Raport(const char* co, qsizetype bajty, double sekundy)
{
    std::printf("%-52s %10.0f records/s %8.1f MB/s  (%.3f s, %.1f MB)\n", co, kRekordy / sekundy,
                double(bajty) / kMB / sekundy, sekundy, double(bajty) / kMB);
}

// ---- the binary form: one writer and one reader for all records ----

QByteArray ZapiszBinarnie(const std::vector<TBenchRekord*>& rekordy)
{
    TMemoryStream strumien;
    TZapisywaczDanych zapisywacz;
    for (TBenchRekord* r : rekordy)
        r->DajObiektyDoZapisu(&zapisywacz);
    zapisywacz.SortujListe();
    for (TBenchRekord* r : rekordy)
        r->ZapiszWStrumieniu(&strumien, &zapisywacz);
    return strumien.TakeBytes();
}

void WczytajBinarnie(const QByteArray& bajty, std::vector<TBenchRekord*>& rekordy)
{
    TMemoryStream strumien;
    strumien.SetBytes(bajty);
    TOdczytywaczDanych odczytywacz;
    for (TBenchRekord* r : rekordy)
        r->WczytajZeStrumienia(&strumien, &odczytywacz);
    odczytywacz.KorygujReferencje();
}

// ---- the text form: "object TBenchRekord" blocks one after another ----

QByteArray ZapiszTekstowo(const std::vector<TBenchRekord*>& rekordy)
{
    TMemoryStream strumien;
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
    return strumien.TakeBytes();
}

void WczytajTekstowo(const QByteArray& bajty, std::vector<TBenchRekord*>& rekordy)
{
    TMemoryStream strumien;
    strumien.SetBytes(bajty);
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

bool TakieSame(const std::vector<TBenchRekord*>& rekordy, const std::vector<TDane>& dane)
{
    for (size_t i = 0; i < dane.size(); ++i)
        if (!(Odczytaj(*rekordy[i]) == dane[i])) {
            const TDane a = Odczytaj(*rekordy[i]);
            const TDane& b = dane[i];
            std::printf("%zu: %d %d %d %d %d %d %d %d | %.17g %.17g | %.17g %.17g | %.17g %.17g\n", i, a.Nazwisko == b.Nazwisko, a.Imie == b.Imie, a.Symbol == b.Symbol, a.Wiek == b.Wiek, a.Duzy == b.Duzy, a.Ulica == b.Ulica, a.Kod == b.Kod, a.Uwagi == b.Uwagi, a.Kwota, b.Kwota, a.Urodzony, b.Urodzony, a.Chwila, b.Chwila);
            return false;
        }
    return true;
}

struct TStan {
    std::vector<TDane> Dane;
    TRekordy Zrodlo;  // the records written
    TRekordy Cel;     // the records read
};

void CzescBinarna(TStan& st)
{
    QByteArray binarne;
    double t = NajlepszyCzas([] {}, [&] { binarne = ZapiszBinarnie(st.Zrodlo.Lista); });
    Raport("binary form: write", binarne.size(), t);
    t = NajlepszyCzas([&] { st.Cel.Nowe(); }, [&] { WczytajBinarnie(binarne, st.Cel.Lista); });
    Raport("binary form: read", binarne.size(), t);
    if (!TakieSame(st.Cel.Lista, st.Dane))
        std::printf("  !! binary form: values read differ\n");
}

void CzescTekstowa(TStan& st)
{
    QByteArray tekst;
    double t = NajlepszyCzas([] {}, [&] { tekst = ZapiszTekstowo(st.Zrodlo.Lista); });
    Raport("text form: write", tekst.size(), t);
    t = NajlepszyCzas([&] { st.Cel.Nowe(); }, [&] { WczytajTekstowo(tekst, st.Cel.Lista); });
    Raport("text form: read", tekst.size(), t);
    if (!TakieSame(st.Cel.Lista, st.Dane))
        std::printf("  !! text form: values read differ\n");
}

void CzescQDataStream(TStan& st)
{
    // Over plain structures.
    QByteArray qds;
    std::vector<TDane> wczytane;
    double t = NajlepszyCzas([&] { qds.clear(); },
                             [&] {
                                 QDataStream s(&qds, QIODevice::WriteOnly);
                                 for (const TDane& d : st.Dane)
                                     s << d;
                             });
    Raport("QDataStream, plain structures: write", qds.size(), t);
    t = NajlepszyCzas([&] { wczytane.assign(size_t(kRekordy), TDane()); },
                      [&] {
                          QDataStream s(qds);
                          for (TDane& d : wczytane)
                              s >> d;
                      });
    Raport("QDataStream, plain structures: read", qds.size(), t);
    if (!(wczytane == st.Dane))
        std::printf("  !! QDataStream: values read differ\n");

    // From and into the records through their accessors.
    t = NajlepszyCzas([&] { qds.clear(); },
                      [&] {
                          QDataStream s(&qds, QIODevice::WriteOnly);
                          for (TBenchRekord* r : st.Zrodlo.Lista)
                              s << Odczytaj(*r);
                      });
    Raport("QDataStream, through the records: write", qds.size(), t);
    t = NajlepszyCzas([&] { st.Cel.Nowe(); },
                      [&] {
                          QDataStream s(qds);
                          TDane d;
                          for (TBenchRekord* r : st.Cel.Lista) {
                              s >> d;
                              Wpisz(*r, d);
                          }
                      });
    Raport("QDataStream, through the records: read", qds.size(), t);
    if (!TakieSame(st.Cel.Lista, st.Dane))
        std::printf("  !! QDataStream through the records: values read differ\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::atoi(argv[1]) > 0)
        kRekordy = std::atoi(argv[1]);
    const QByteArray czesc = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    std::printf("%d records of %d fields%s\n", kRekordy, SaListy() ? 14 : 13,
                SaListy() ? " (with a string list)" : " (string-list field class not linked: no list)");
    TStan st;
    st.Dane = Wartosci(kRekordy);
    st.Zrodlo.Nowe();
    for (int i = 0; i < kRekordy; ++i)
        Wpisz(*st.Zrodlo.Lista[size_t(i)], st.Dane[size_t(i)]);
    if (czesc.isEmpty() || czesc == "binary")
        CzescBinarna(st);
    if (czesc.isEmpty() || czesc == "text")
        CzescTekstowa(st);
    if (czesc.isEmpty() || czesc == "qds")
        CzescQDataStream(st);
    return 0;
}
