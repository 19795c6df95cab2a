// Speed of the class kernel on the paths the object model takes all the time.
//
// Each figure is the median of alternating rounds (bench_timing.h), both sides on the same
// input in the same run:
//   JestKlasaONazwie   n look-ups by mixed-case name among 10, 100 and 1000 registered
//                      classes (own kernel: its lock, case folding and search included) /
//                      QHash whose key hashes and compares the query in place with ASCII
//                      letters folded (no text made per look-up, no lock)
//   OpisKlasy          the same class again (last-hit shortcut), two classes alternating
//                      and 100 classes round-robin (bisection) / the record's lock-free
//                      field table (OpisPol) for the same classes
//   field creation     a 12-field record made, its 12 field objects created, freed,
//                      10^6 times with no kernel / with the kernel wired, on one thread
//                      and split over 8 threads at once (no kernel lock on this path)
#include "bench/bench_timing.h"
#include "objectmodel/records/record.h"
#include "objectmodel/kernel/class_descriptions.h"
#include "objectmodel/kernel/class_kernel.h"
#include "platform/rtl/ascii_text.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#define TREKORD12_POLA(P) \
    P(0, Kod, String)        \
    P(1, Nazwa, String)      \
    P(2, Opis, WideString)   \
    P(3, Symbol, RawByteString) \
    P(4, Aktywny, Boolean)   \
    P(5, Ilosc, Integer)     \
    P(6, Numer, Smallint)    \
    P(7, Licznik, Cardinal)  \
    P(8, Duzy, Int64)        \
    P(9, Cena, Double)       \
    P(10, Data, Date)        \
    P(11, Chwila, DateTime)
class TRekordDwunastuPol : public TObiekt {
    TAVRIX_CLASS(TRekordDwunastuPol, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TREKORD12_POLA)
};
TAVRIX_DEFINE_RECORD(TRekordDwunastuPol, "Bench", TREKORD12_POLA)

namespace {

volatile uintptr_t Ujscie = 0;   // keeps results alive

// A name read in place, hashed and compared with ASCII letters folded: the peer makes no
// text per look-up.
struct TNazwaBezRozm {
    QStringView Tekst;
};

bool operator==(const TNazwaBezRozm& a, const TNazwaBezRozm& b)
{
    if (a.Tekst.size() != b.Tekst.size())
        return false;
    for (qsizetype i = 0; i < a.Tekst.size(); ++i)
        if (UpCaseAscii(a.Tekst[i].unicode()) != UpCaseAscii(b.Tekst[i].unicode()))
            return false;
    return true;
}

size_t qHash(const TNazwaBezRozm& k, size_t seed)
{
    size_t h = seed ^ 1469598103934665603ull;
    for (const QChar c : k.Tekst)
        h = (h ^ UpCaseAscii(c.unicode())) * 1099511628211ull;
    return h;
}

// Classes made at run time, each with its own descriptor (names kept for the process).
struct TKlasyTestowe {
    std::deque<std::string> Nazwy;
    std::vector<std::unique_ptr<TObiekt::MetaClass>> Klasy;

    TClass Dodaj(const std::string& p_Nazwa)
    {
        Nazwy.push_back(p_Nazwa);
        Klasy.push_back(std::make_unique<TObiekt::MetaClass>(Nazwy.back().c_str(), "Bench", TObiekt::Class(),
                                                             nullptr, std::vector<TPublishedProp>{
                                                                 {0, "Pole", fkString}}));
        return Klasy.back().get();
    }
};

// Mixed case in the registered names and other mixed case in the queries.
std::string NazwaKlasy(int i)
{
    std::string n = "TKlasaBench" + std::to_string(i) + "Rekord";
    for (size_t k = 0; k < n.size(); k += 3)
        n[k] = char(n[k] >= 'a' && n[k] <= 'z' ? n[k] - 32 : n[k]);
    return n;
}

QString Zapytanie(const std::string& p_Nazwa)
{
    QString q = QString::fromLatin1(p_Nazwa.c_str());
    for (qsizetype k = 1; k < q.size(); k += 2)
        q[k] = q[k].isUpper() ? q[k].toLower() : q[k].toUpper();
    return q;
}

void Wyszukiwanie(TKlasyTestowe& p_Klasy)
{
    std::printf("JestKlasaONazwie beside QHash (same names; the QHash key folds ASCII letters in place, no text "
                "made per look-up; the kernel takes its lock, folds and searches)\n");
    for (int n : {10, 100, 1000}) {
        TObjectPtr<TJadroKlas> jadro(NewObject<TJadroKlas>());
        QHash<TNazwaBezRozm, TClass> hash;
        std::deque<QString> nazwy;   // the keys' texts
        std::vector<QString> zapytania;
        for (int i = 0; i < n; ++i) {
            TClass k = p_Klasy.Dodaj(NazwaKlasy(i) + "_" + std::to_string(n));
            jadro->RejestrujKlase(k);
            nazwy.push_back(k->ClassName());
            hash.insert(TNazwaBezRozm{nazwy.back()}, k);
            zapytania.push_back(Zapytanie(p_Klasy.Nazwy.back()));
        }
        const int razy = 200000;
        const auto t = bench::Alternate(
            {{"kernel", nullptr,
              [&] {
                  TClass k = nullptr;
                  for (int i = 0; i < razy; ++i)
                      jadro->JestKlasaONazwie(zapytania[size_t(i % n)], k);
                  Ujscie = Ujscie + uintptr_t(k);
              }},
             {"QHash", nullptr,
              [&] {
                  TClass k = nullptr;
                  for (int i = 0; i < razy; ++i)
                      k = hash.value(TNazwaBezRozm{zapytania[size_t(i % n)]});
                  Ujscie = Ujscie + uintptr_t(k);
              }}},
            7);
        std::printf("  %4d classes: kernel %6.1f ns, QHash %6.1f ns per look-up\n", n, t[0] / razy * 1e9,
                    t[1] / razy * 1e9);
        char co[80];
        std::snprintf(co, sizeof co, "kernel / QHash, %d classes", n);
        std::printf("  %-52s %6.2f x   (no goal set: a figure to watch)\n", co, t[0] / t[1]);
    }
}

void Opisy(TKlasyTestowe& p_Klasy)
{
    std::printf("OpisKlasy beside the record's own field table (OpisPol)\n");
    std::vector<TClass> klasy;
    for (int i = 0; i < 100; ++i)
        klasy.push_back(p_Klasy.Dodaj("TOpisBench" + std::to_string(i)));
    TJadroKlas* jadro = DajJadroKlas();
    for (TClass k : klasy)
        jadro->OpisKlasy(k);   // built once, outside the clock
    const int razy = 200000;
    struct {
        const char* Nazwa;
        int Ile;
    } const przypadki[] = {{"same class", 1}, {"two alternating", 2}, {"100 round-robin", 100}};
    for (const auto& p : przypadki) {
        const auto t = bench::Alternate(
            {{"OpisKlasy", nullptr,
              [&] {
                  for (int i = 0; i < razy; ++i)
                      Ujscie = Ujscie + uintptr_t(jadro->OpisKlasy(klasy[size_t(i % p.Ile)]));
              }},
             {"OpisPol", nullptr,
              [&] {
                  for (int i = 0; i < razy; ++i)
                      Ujscie = Ujscie + uintptr_t(&static_cast<TKlasaTObiekt>(klasy[size_t(i % p.Ile)])->OpisPol());
              }}},
            7);
        std::printf("  %-16s OpisKlasy %6.1f ns, OpisPol %5.1f ns per call\n", p.Nazwa, t[0] / razy * 1e9,
                    t[1] / razy * 1e9);
        char co[80];
        std::snprintf(co, sizeof co, "OpisKlasy / OpisPol, %s", p.Nazwa);
        std::printf("  %-52s %6.2f x   (no goal set: a figure to watch)\n", co, t[0] / t[1]);
    }
}

void UtworzPola(int p_Ile)
{
    for (int i = 0; i < p_Ile; ++i) {
        TObjectPtr<TRekordDwunastuPol> r(NewObject<TRekordDwunastuPol>());
        for (int16_t n = 0; n < 12; ++n)
            r->ZapewnijPoleNr(n, true);
        Ujscie = Ujscie + uintptr_t(r->IstniejacePole(11));
    }
}

void UtworzPolaWWatkach(int p_Ile, int p_Watki)
{
    std::vector<std::thread> watki;
    for (int w = 0; w < p_Watki; ++w)
        watki.emplace_back([=] { UtworzPola(p_Ile / p_Watki); });
    for (auto& w : watki)
        w.join();
}

void TworzeniePol()
{
    std::printf("Field creation of a 12-field record, 10^6 records, before / after the kernel is wired\n");
    const int ile = 1000000;
    for (int watki : {1, 8}) {
        const auto t = bench::Alternate({{"before", [] { ZakonczJadroKlas(); }, [&] { UtworzPolaWWatkach(ile, watki); }},
                                         {"after", [] { DajJadroKlas(); }, [&] { UtworzPolaWWatkach(ile, watki); }}},
                                        11);
        std::printf("  %d thread(s): before %.3f s, after %.3f s\n", watki, t[0], t[1]);
        char co[80];
        std::snprintf(co, sizeof co, "after / before, %d thread(s)", watki);
        bench::PrintRatio(co, t[1] / t[0], 1.05, false);
    }
}

}  // namespace

int main()
{
    TKlasyTestowe klasy;
    Wyszukiwanie(klasy);
    Opisy(klasy);
    TworzeniePol();
    ZakonczJadroKlas();
    return 0;
}
