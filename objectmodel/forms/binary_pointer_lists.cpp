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

namespace {

// The pointer lists of one write that are left out, in the steps of
// TZapisywaczDanych::PominListyBezCelow: the objects of the write by identity
// (Posortowane) give each list its positions and its targets.
class TListyBezCelow {
public:
    TListyBezCelow(std::vector<TObiektBazowy*>& p_Obiekty, const std::vector<int32_t>& p_Posortowane,
                   const std::vector<size_t>& p_PozycjeList)
        : FObiekty(p_Obiekty), FPosortowane(p_Posortowane), FPozycjeList(p_PozycjeList)
    {
    }

    // 1. The lists that may be left out, each once: not one also written in another way.
    void ZbierzListy();
    // 2. Each list's targets among the objects of the write; answers whether a list has
    //    none (it is left out at once).
    bool PoliczCele();
    // 3. Leaving a list out may leave a list without targets that named only it.
    void PomijajBezCelow();
    // 4. The positions of the lists left out leave the objects of the write.
    void UsunPominiete();

private:
    struct TLista {
        size_t Od = 0;
        size_t Do = 0;
        int64_t Cele = 0;
        bool Pominieta = false;
    };

    // The positions of an object in Posortowane: [first, second).
    std::pair<size_t, size_t> Zakres(const TObiektBazowy* p_Obiekt) const
    {
        const std::less<const TObiektBazowy*> mniejszy;
        const auto od = std::lower_bound(
            FPosortowane.begin(), FPosortowane.end(), p_Obiekt,
            [&](int32_t poz, const TObiektBazowy* o) { return mniejszy(FObiekty[size_t(poz)], o); });
        const auto doKonca = std::upper_bound(
            od, FPosortowane.end(), p_Obiekt,
            [&](const TObiektBazowy* o, int32_t poz) { return mniejszy(o, FObiekty[size_t(poz)]); });
        return std::make_pair(size_t(od - FPosortowane.begin()), size_t(doKonca - FPosortowane.begin()));
    }
    // The number of the list whose positions start at p_Od; -1 when none does.
    int64_t NrListy(size_t p_Od) const
    {
        const auto it = std::lower_bound(FListy.begin(), FListy.end(), p_Od,
                                         [](const TLista& l, size_t od) { return l.Od < od; });
        return it != FListy.end() && it->Od == p_Od ? int64_t(it - FListy.begin()) : -1;
    }

    std::vector<TObiektBazowy*>& FObiekty;
    const std::vector<int32_t>& FPosortowane;
    const std::vector<size_t>& FPozycjeList;
    // By the start of their positions in Posortowane.
    std::vector<TLista> FListy;
    // (target list, list naming it) for the targets that may yet be left out.
    std::vector<std::pair<size_t, size_t>> FZaleznosci;
    std::vector<size_t> FDoPominiecia;
};

void TListyBezCelow::ZbierzListy()
{
    std::vector<bool> naLiscie(FObiekty.size(), false);
    for (size_t poz : FPozycjeList)
        naLiscie[poz] = true;
    for (size_t poz : FPozycjeList) {
        const auto [od, doKonca] = Zakres(FObiekty[poz]);
        bool tylkoLista = true;
        for (size_t i = od; i < doKonca && tylkoLista; ++i)
            tylkoLista = naLiscie[size_t(FPosortowane[i])];
        if (tylkoLista)
            FListy.push_back(TLista{od, doKonca});
    }
    std::sort(FListy.begin(), FListy.end(), [](const TLista& a, const TLista& b) { return a.Od < b.Od; });
    const auto teSame = [](const TLista& a, const TLista& b) { return a.Od == b.Od; };
    FListy.erase(std::unique(FListy.begin(), FListy.end(), teSame), FListy.end());
}

bool TListyBezCelow::PoliczCele()
{
    // A list with a target that stays for certain is done at once.
    for (size_t k = 0; k < FListy.size(); ++k) {
        auto* lista = static_cast<TListaBazowa*>(FObiekty[size_t(FPosortowane[FListy[k].Od])]);
        const size_t pierwszaZaleznosc = FZaleznosci.size();
        bool pewna = false;
        for (int32_t i = 0; i < lista->IleObiektow() && !pewna; ++i) {
            const TObiektBazowy* cel = lista->GetObiekty(i);
            if (!cel)
                continue;
            const auto [od, doKonca] = Zakres(cel);
            if (od == doKonca)
                continue;
            const int64_t nr = NrListy(od);
            if (nr < 0) {
                pewna = true;
            } else {
                ++FListy[k].Cele;
                FZaleznosci.emplace_back(size_t(nr), k);
            }
        }
        if (pewna) {
            FZaleznosci.resize(pierwszaZaleznosc);
            FListy[k].Cele = -1;
        } else if (FListy[k].Cele == 0) {
            FDoPominiecia.push_back(k);
        }
    }
    return !FDoPominiecia.empty();
}

void TListyBezCelow::PomijajBezCelow()
{
    std::sort(FZaleznosci.begin(), FZaleznosci.end());
    while (!FDoPominiecia.empty()) {
        const size_t j = FDoPominiecia.back();
        FDoPominiecia.pop_back();
        FListy[j].Pominieta = true;
        auto it = std::lower_bound(FZaleznosci.begin(), FZaleznosci.end(), std::make_pair(j, size_t(0)));
        for (; it != FZaleznosci.end() && it->first == j; ++it) {
            TLista& wskazujaca = FListy[it->second];
            if (wskazujaca.Cele > 0 && --wskazujaca.Cele == 0)
                FDoPominiecia.push_back(it->second);
        }
    }
}

void TListyBezCelow::UsunPominiete()
{
    std::vector<bool> pominiety(FObiekty.size(), false);
    for (const TLista& l : FListy)
        if (l.Pominieta)
            for (size_t i = l.Od; i < l.Do; ++i)
                pominiety[size_t(FPosortowane[i])] = true;
    size_t zostaje = 0;
    for (size_t i = 0; i < FObiekty.size(); ++i)
        if (!pominiety[i])
            FObiekty[zostaje++] = FObiekty[i];
    FObiekty.resize(zostaje);
}

} // namespace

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
    TListyBezCelow listy(ZapObiekty, Posortowane, pozycjeList);
    listy.ZbierzListy();
    if (!listy.PoliczCele())
        return false;
    listy.PomijajBezCelow();
    listy.UsunPominiete();
    return true;
}
