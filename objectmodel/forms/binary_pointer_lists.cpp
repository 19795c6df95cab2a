// TZapisywaczDanych: a record's pointer lists among the objects of a binary write. A
// list is an object of the write like any other, but one whose targets are none of
// them is left out; these steps ask the lists for their items, so they stand above
// lists/.
#include "objectmodel/readers_writers/binary_form.h"

#include "objectmodel/lists/list_base.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

void TZapisywaczDanych::DodajListeWskaznikow(TListaBazowa* p_Lista)
{
    FListyWskaznikow.push_back(ZapObiekty.size());
    DodajObiekt(p_Lista);
}

// A pointer list whose targets are none of the objects written would be written as an
// empty list, and an empty list is not written: read back, it is missing and every
// object after it would take another number. So such a list is left out at once, and
// it takes no number. Leaving one out may leave a list without targets that named only
// it: a list stays while one of its targets stays (one that names itself stays).
bool TZapisywaczDanych::PominListyBezCelow()
{
    if (FListyWskaznikow.empty())
        return false;
    std::vector<size_t> pozycjeList;
    pozycjeList.swap(FListyWskaznikow);

    const std::less<const TObiektBazowy*> mniejszy;
    // The positions of an object in Posortowane: [first, second).
    auto zakres = [&](const TObiektBazowy* p_Obiekt) {
        const auto od = std::lower_bound(
            Posortowane.begin(), Posortowane.end(), p_Obiekt,
            [&](int32_t poz, const TObiektBazowy* o) { return mniejszy(ZapObiekty[size_t(poz)], o); });
        const auto doKonca = std::upper_bound(
            od, Posortowane.end(), p_Obiekt,
            [&](const TObiektBazowy* o, int32_t poz) { return mniejszy(o, ZapObiekty[size_t(poz)]); });
        return std::make_pair(size_t(od - Posortowane.begin()), size_t(doKonca - Posortowane.begin()));
    };
    std::vector<bool> naLiscie(ZapObiekty.size(), false);
    for (size_t poz : pozycjeList)
        naLiscie[poz] = true;

    // The lists that may be left out, each once, by the start of its positions in
    // Posortowane: not one also written in another way.
    struct TLista {
        size_t Od = 0;
        size_t Do = 0;
        int64_t Cele = 0;
        bool Pominieta = false;
    };
    std::vector<TLista> listy;
    for (size_t poz : pozycjeList) {
        const auto [od, doKonca] = zakres(ZapObiekty[poz]);
        bool tylkoLista = true;
        for (size_t i = od; i < doKonca && tylkoLista; ++i)
            tylkoLista = naLiscie[size_t(Posortowane[i])];
        if (tylkoLista)
            listy.push_back(TLista{od, doKonca});
    }
    std::sort(listy.begin(), listy.end(), [](const TLista& a, const TLista& b) { return a.Od < b.Od; });
    const auto teSame = [](const TLista& a, const TLista& b) { return a.Od == b.Od; };
    listy.erase(std::unique(listy.begin(), listy.end(), teSame), listy.end());
    auto nrListy = [&](size_t p_Od) -> int64_t {
        const auto it = std::lower_bound(listy.begin(), listy.end(), p_Od,
                                         [](const TLista& l, size_t od) { return l.Od < od; });
        return it != listy.end() && it->Od == p_Od ? int64_t(it - listy.begin()) : -1;
    };

    // Targets counted per list; (target list, list naming it) for the targets that may
    // yet be left out. A list with a target that stays for certain is done at once.
    std::vector<std::pair<size_t, size_t>> zaleznosci;
    std::vector<size_t> doPominiecia;
    for (size_t k = 0; k < listy.size(); ++k) {
        auto* lista = static_cast<TListaBazowa*>(ZapObiekty[size_t(Posortowane[listy[k].Od])]);
        const size_t pierwszaZaleznosc = zaleznosci.size();
        bool pewna = false;
        for (int32_t i = 0; i < lista->IleObiektow() && !pewna; ++i) {
            const TObiektBazowy* cel = lista->GetObiekty(i);
            if (!cel)
                continue;
            const auto [od, doKonca] = zakres(cel);
            if (od == doKonca)
                continue;
            const int64_t nr = nrListy(od);
            if (nr < 0) {
                pewna = true;
            } else {
                ++listy[k].Cele;
                zaleznosci.emplace_back(size_t(nr), k);
            }
        }
        if (pewna) {
            zaleznosci.resize(pierwszaZaleznosc);
            listy[k].Cele = -1;
        } else if (listy[k].Cele == 0) {
            doPominiecia.push_back(k);
        }
    }
    if (doPominiecia.empty())
        return false;
    std::sort(zaleznosci.begin(), zaleznosci.end());
    while (!doPominiecia.empty()) {
        const size_t j = doPominiecia.back();
        doPominiecia.pop_back();
        listy[j].Pominieta = true;
        auto it = std::lower_bound(zaleznosci.begin(), zaleznosci.end(), std::make_pair(j, size_t(0)));
        for (; it != zaleznosci.end() && it->first == j; ++it) {
            TLista& wskazujaca = listy[it->second];
            if (wskazujaca.Cele > 0 && --wskazujaca.Cele == 0)
                doPominiecia.push_back(it->second);
        }
    }

    std::vector<bool> pominiety(ZapObiekty.size(), false);
    for (const TLista& l : listy)
        if (l.Pominieta)
            for (size_t i = l.Od; i < l.Do; ++i)
                pominiety[size_t(Posortowane[i])] = true;
    size_t zostaje = 0;
    for (size_t i = 0; i < ZapObiekty.size(); ++i)
        if (!pominiety[i])
            ZapObiekty[zostaje++] = ZapObiekty[i];
    ZapObiekty.resize(zostaje);
    return true;
}
