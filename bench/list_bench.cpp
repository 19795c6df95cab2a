// Speed of the object lists at growing sizes, so that the growth of each cost shows.
//
// Each figure is the median of alternating rounds (list and reference in turn, the
// order flipping every round, after one round to warm up), in milliseconds for the
// whole batch of n operations; the reference runs on the same pointers with the same
// comparisons:
//   append             n DodajObiekt at the end        / std::vector::push_back
//   insert at front    n DodajObiekt at 0              / std::vector::insert(begin)
//   sort 1 field       PosortujWgPol (Ilosc)           / std::sort, same field comparison
//   sort 3 fields      PosortujWgPol (Kod,Ilosc,Cena)  / std::sort, same field comparison
//   quicksort fn       PosortujWgFun, same comparison  / std::sort, same function
//                      (the list's sorts are unstable quicksorts, so the reference is the
//                      unstable std::sort; std::stable_sort's time is printed beside it)
//   binary search      n WyszukajWgPol (values form)   / std::lower_bound with PorownajCechy
//   remove half        UsunObiektyWgFun (pointer list) / std::erase_if; and one UsunObiekt per item
//   pointer set        n DolaczObiektGdyBrak, random   / std::vector insert at lower_bound
//   UsunDuplikaty      all items distinct: quadratic by definition (no reference)
//   binary / text      write and read of an owning list of 10^5 records
// Goals, printed beside each row as list / reference by time and judged from 10^5 items
// on: append, insert at front, binary search and the pointer set <= 2 x the vector; sorts
// <= 2 x std::sort with the same comparison; removal by predicate, duplicate removal and
// the forms have no reference (their growth with n is the figure to watch).
#include "bench/bench_timing.h"
#include "objectmodel/core/comparison.h"
#include "objectmodel/records/record.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/lists/pointer_list.h"
#include "platform/rtl/streams.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#define TBENCHPOZYCJA_POLA(P) \
    P(0, Kod, String)         \
    P(1, Ilosc, Integer)      \
    P(2, Cena, Double)
class TBenchPozycja : public TObiekt {
    TAVRIX_CLASS(TBenchPozycja, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TBENCHPOZYCJA_POLA)
};

TAVRIX_DEFINE_RECORD(TBenchPozycja, "Bench", TBENCHPOZYCJA_POLA)

class TBenchLista : public TListaObiektow {
    TAVRIX_LISTA(TBenchLista, TListaObiektow)
};

TAVRIX_DEFINE_LISTA(TBenchLista, "Bench", TBenchPozycja)

namespace {

// Each side's median in milliseconds; the sides run in turn, the order flipping every
// round, each after its preparation.
std::vector<double> Porownaj(int p_Rundy, const std::function<void()>& p_Przygotuj,
                             const std::vector<std::function<void()>>& p_Strony)
{
    std::vector<bench::Side> strony;
    for (const auto& s : p_Strony)
        strony.push_back({"side", p_Przygotuj, s});
    std::vector<double> m = bench::Alternate(strony, p_Rundy);
    for (double& t : m)
        t *= 1000;
    return m;
}

std::vector<double> Porownaj(int p_Rundy, const std::function<void()>& p_Przygotuj, const std::function<void()>& p_Lista,
                             const std::function<void()>& p_Wzor)
{
    return Porownaj(p_Rundy, p_Przygotuj,
                    p_Wzor ? std::vector<std::function<void()>>{p_Lista, p_Wzor} : std::vector<std::function<void()>>{p_Lista});
}

// One row: the list's and the reference's time, what the reference is, and the ratio
// with its goal (p_Cel 0: none).
void Wiersz(const char* p_Co, int p_N, const std::vector<double>& p_Czasy, const char* p_Wzor, double p_Cel = 0)
{
    if (p_Czasy.size() < 2) {
        std::printf("%-24s %8d %12.3f %12s  %s\n", p_Co, p_N, p_Czasy[0], "-", p_Wzor);
        return;
    }
    std::printf("%-24s %8d %12.3f %12.3f  %s", p_Co, p_N, p_Czasy[0], p_Czasy[1], p_Wzor);
    // Below 10^5 items a batch takes microseconds: the ratio is shown, the goal is judged
    // where the costs have grown out of the noise.
    const double r = p_Czasy[0] / p_Czasy[1];
    if (p_Cel > 0 && p_N >= 100000)
        std::printf("; list / ref %.2f x (goal <= %.1f) %s", r, p_Cel, r <= p_Cel ? "met" : "MISSED");
    else if (p_Cel > 0)
        std::printf("; list / ref %.2f x", r);
    std::printf("\n");
}

std::vector<std::unique_ptr<TBenchPozycja, TObjectFree>> Rekordy(int n, std::mt19937& los)
{
    std::vector<std::unique_ptr<TBenchPozycja, TObjectFree>> wynik;
    for (int i = 0; i < n; ++i) {
        auto* p = NewObject<TBenchPozycja>();
        p->SetKod(QStringLiteral("K%1").arg(los() % 50));
        p->SetIlosc(int32_t(los() % 1000));
        p->SetCena(double(los() % 10000) / 100.0);
        wynik.emplace_back(p);
    }
    return wynik;
}

int Rundy(int n)
{
    return n >= 100000 ? 3 : 5;
}

}  // namespace

int main()
{
    std::mt19937 los(2024);
    long trafienia = 0;
    std::printf("%-24s %8s %12s %12s  %s\n", "operation", "n", "list ms", "ref ms",
                "reference (medians of alternating rounds, ms for all n operations)");
    for (int n : {1000, 10000, 100000, 1000000}) {
        auto rekordy = Rekordy(n, los);
        std::vector<TObiektBazowy*> wsk;
        for (auto& r : rekordy)
            wsk.push_back(r.get());

        std::unique_ptr<TListaBazowa, TObjectFree> lista(NewObject<TListaBazowa>());
        std::vector<TObiektBazowy*> wektor;
        auto wyczysc = [&] {
            lista->ZerujDane();
            wektor = std::vector<TObiektBazowy*>();
        };
        Wiersz("append", n,
               Porownaj(Rundy(n), wyczysc, [&] { for (TObiektBazowy* o : wsk) lista->DodajObiekt(o); },
                        [&] { for (TObiektBazowy* o : wsk) wektor.push_back(o); }),
               "vector push_back", 2.0);
        if (n <= 100000)
            Wiersz("insert at front", n,
                   Porownaj(n >= 100000 ? 1 : 3, wyczysc, [&] { for (TObiektBazowy* o : wsk) lista->DodajObiekt(o, 0); },
                            [&] { for (TObiektBazowy* o : wsk) wektor.insert(wektor.begin(), o); }),
                   "vector insert(begin)", 2.0);

        // 10^6 only for the linear, cheap operations.
        const bool duzo = n > 100000;

        // Sorting: the same shuffled order before each round.
        std::vector<TObiektBazowy*> potasowane = wsk;
        auto tasuj = [&] {
            std::shuffle(potasowane.begin(), potasowane.end(), std::mt19937(7));
            lista->ZerujDane();
            for (TObiektBazowy* o : potasowane)
                lista->DodajObiekt(o);
            wektor = potasowane;
        };
        for (int ilePol : {1, 3}) {
            if (duzo)
                break;
            const TVarRecArray pola = ilePol == 1 ? TVarRecArray{1} : TVarRecArray{0, 1, 2};
            TPorownywaczDanych kontekst(nullptr, nullptr, rpWszystkiePola, rlRozmLiterWazny, 4096, tprRefJakoWskazn);
            auto porownaj = [&](TObiektBazowy* a, TObiektBazowy* b) {
                auto* ra = static_cast<TObiekt*>(a);
                auto* rb = static_cast<TObiekt*>(b);
                for (const TVarRec& p : pola) {
                    kontekst.ZerujListy();
                    const int16_t n1 = int16_t(p.VInteger());
                    const int r = ra->IstniejacePole(n1)->Porownaj(rb->IstniejacePole(n1), &kontekst);
                    if (r)
                        return r;
                }
                return 0;
            };
            auto mniejszy = [&](TObiektBazowy* a, TObiektBazowy* b) { return porownaj(a, b) < 0; };
            const auto sortuj = [&] { std::sort(wektor.begin(), wektor.end(), mniejszy); };
            const auto sortujStabilnie = [&] { std::stable_sort(wektor.begin(), wektor.end(), mniejszy); };
            char stabilny[80];
            std::vector<double> t = Porownaj(Rundy(n), tasuj, {[&] { lista->PosortujWgPol(pola); }, sortuj, sortujStabilnie});
            std::snprintf(stabilny, sizeof stabilny, "std::sort, same comparison (std::stable_sort %.3f)", t[2]);
            Wiersz(ilePol == 1 ? "sort 1 field" : "sort 3 fields", n, t, stabilny, 2.0);
            t = Porownaj(Rundy(n), tasuj,
                         {[&] { lista->PosortujWgFun([&](TObiektBazowy* a, TObiektBazowy* b) { return int16_t(porownaj(a, b)); }); },
                          sortuj, sortujStabilnie});
            std::snprintf(stabilny, sizeof stabilny, "std::sort, same function (std::stable_sort %.3f)", t[2]);
            Wiersz(ilePol == 1 ? "quicksort fn 1 field" : "quicksort fn 3 fields", n, t, stabilny, 2.0);
        }

        if (!duzo) {
            // Binary search of every item's value in the list sorted by Ilosc.
            tasuj();
            lista->PosortujWgPol({1});
            wektor.clear();
            for (TObiektBazowy* o : *lista)
                wektor.push_back(o);
            std::vector<int32_t> szukane;
            for (auto& r : rekordy)
                szukane.push_back(r->Ilosc());
            const TVarRecArray poleIlosc{1};
            Wiersz("binary search", n,
                   Porownaj(Rundy(n), [] {},
                            [&] {
                                for (int32_t v : szukane) {
                                    int32_t gdzie = 0;
                                    trafienia += lista->WyszukajWgPol(poleIlosc, {v}, gdzie, rlRozmLiterWazny);
                                }
                            },
                            [&] {
                                for (int32_t v : szukane) {
                                    const TVarRecArray wartosci{v};
                                    auto it = std::lower_bound(wektor.begin(), wektor.end(), v, [&](TObiektBazowy* o, int32_t) {
                                        return o->PorownajCechy(poleIlosc, wartosci, rlRozmLiterWazny, 4096) > 0;
                                    });
                                    trafienia += it != wektor.end();
                                }
                            }),
                   "lower_bound with PorownajCechy", 2.0);
        }

        // Removing every second item from a pointer list (nothing is freed).
        std::unique_ptr<TListaWskObiektow, TObjectFree> wskazniki(NewObject<TListaWskObiektow>());
        auto napelnij = [&] {
            wskazniki->ZerujDane();
            for (TObiektBazowy* o : wsk)
                wskazniki->DodajObiekt(o);
            wektor = wsk;
        };
        Wiersz("remove half (marking)", n,
               Porownaj(Rundy(n), napelnij, [&] { wskazniki->UsunObiektyWgFun([](int32_t i) { return i % 2 == 0; }); },
                        [&] {
                            size_t i = 0;
                            std::erase_if(wektor, [&](TObiektBazowy*) { return i++ % 2 == 0; });
                        }),
               "std::erase_if");
        if (n <= 100000)
            Wiersz("remove half (per item)", n,
                   Porownaj(n >= 100000 ? 1 : 3, napelnij,
                            [&] {
                                for (int32_t i = wskazniki->IleObiektow() - 1; i >= 0; --i)
                                    if (i % 2 == 0)
                                        wskazniki->UsunObiekt(i, false, true);
                            },
                            nullptr),
                   "one UsunObiekt per item, as before");

        // The pointer set filled in random address order.
        std::vector<TObiektBazowy*> losowe = wsk;
        std::shuffle(losowe.begin(), losowe.end(), std::mt19937(11));
        if (n <= 100000)
            Wiersz("pointer set insert", n,
                   Porownaj(Rundy(n), [&] { wskazniki->ZerujDane(); wektor.clear(); },
                            [&] { for (TObiektBazowy* o : losowe) wskazniki->DolaczObiektGdyBrak(o); },
                            [&] {
                                const std::less<TObiektBazowy*> mniejszy;
                                for (TObiektBazowy* o : losowe) {
                                    auto it = std::lower_bound(wektor.begin(), wektor.end(), o, mniejszy);
                                    if (it == wektor.end() || *it != o)
                                        wektor.insert(it, o);
                                }
                            }),
                   "vector insert at lower_bound", 2.0);
        lista->ZerujDane();
        if (trafienia < 0)
            std::printf("?\n");
    }

    // Duplicate removal over distinct items: n(n-1)/2 comparisons.
    for (int n : {250, 500, 1000, 2000}) {
        auto rekordy = Rekordy(n, los);
        std::unique_ptr<TListaWskObiektow, TObjectFree> lista(NewObject<TListaWskObiektow>());
        for (int i = 0; i < n; ++i)
            rekordy[size_t(i)]->SetIlosc(i);
        Wiersz("UsunDuplikaty (distinct)", n,
               Porownaj(3, [&] { lista->ZerujDane(); for (auto& r : rekordy) lista->DodajObiekt(r.get()); },
                        [&] { lista->UsunDuplikaty({1}, rlRozmLiterWazny); }, nullptr),
               "quadratic by definition");
    }

    // The forms of an owning list of 100 000 records.
    {
        const int n = 100000;
        std::unique_ptr<TBenchLista, TObjectFree> lista(NewObject<TBenchLista>());
        for (auto& r : Rekordy(n, los))
            lista->DopiszObiekt(r.get());
        for (bool tekst : {false, true}) {
            QByteArray bajty;
            auto zapis = [&] {
                TMemoryStream s;
                if (tekst)
                    lista->ZapiszTekstowo(&s, nullptr);
                else
                    lista->ZapiszWStrumieniu(&s, nullptr);
                bajty = s.Bytes();
            };
            Wiersz(tekst ? "text write" : "binary write", n, Porownaj(3, [] {}, zapis, nullptr), "whole list to memory");
            std::unique_ptr<TBenchLista, TObjectFree> odczyt(NewObject<TBenchLista>());
            auto czytaj = [&] {
                TMemoryStream s;
                s.SetBytes(bajty);
                if (tekst)
                    odczyt->WczytajTekstowo(&s, nullptr);
                else
                    odczyt->WczytajZeStrumienia(&s, nullptr);
            };
            Wiersz(tekst ? "text read" : "binary read", n, Porownaj(3, [] {}, czytaj, nullptr),
                   "from memory, old items freed");
        }
    }
    return 0;
}
