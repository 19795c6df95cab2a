/*
 * Keeps the writer's namespaces sorted by name so that look-ups can bisect. DodajPrzestrzen finds
 * a class's namespace or inserts it where Szukaj points, then may turn on Qualified and set the
 * prefix. DajPrzestrzen and DajPrefiksPrzestrzNazw read items back by name. Both the search and
 * the linear fallback compare with PorownajWgWin1250BezRozm, so order and equality agree.
 */
#include "objectmodel/forms/xml_namespaces.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/readers_writers/xml_writer.h"

#include <algorithm>

TAVRIX_DEFINE_RECORD(TPrzestrzNazwXML, "TypyPolBazowe", TPRZESTRZNAZWXML_POLA)
TAVRIX_DEFINE_CLASS(TEnumListaPrzestrzNazwXML, "TypyPolBazowe")
TAVRIX_DEFINE_LISTA(TListaPrzestrzNazwXML, "TypyPolBazowe", TPrzestrzNazwXML)

bool TListaPrzestrzNazwXML::Szukaj(const QString& p_Przestrzen, int32_t& p_Gdzie) const
{
    int32_t l = 0;
    int32_t h = IleObiektow() - 1;
    while (l <= h) {
        // l + (h - l) / 2 cannot overflow. Example with names a, c, e and query d: m=1 gives c<d
        // so l=2; m=2 gives e>d so h=1; the loop stops with p_Gdzie=2, the slot before e.
        const int32_t m = l + (h - l) / 2;
        const int c = PorownajWgWin1250BezRozm(GetPrzestrzNazwXML(m)->Przestrzen(), p_Przestrzen);
        if (c == 0) {
            p_Gdzie = m;
            return true;
        }
        if (c < 0)
            l = m + 1;
        else
            h = m - 1;
    }
    p_Gdzie = l;
    return false;
}

TPrzestrzNazwXML* TListaPrzestrzNazwXML::DajPrzestrzen(const QString& p_Przestrzen) const
{
    if (p_Przestrzen.isEmpty())
        return nullptr;
    int32_t gdzie = 0;
    if (Szukaj(p_Przestrzen, gdzie))
        return GetPrzestrzNazwXML(gdzie);
    // The root's namespace is appended out of order when no field of the tree needed it.
    for (int32_t i = 0; i < IleObiektow(); ++i)
        if (PorownajWgWin1250BezRozm(GetPrzestrzNazwXML(i)->Przestrzen(), p_Przestrzen) == 0)
            return GetPrzestrzNazwXML(i);
    return nullptr;
}

QByteArray TListaPrzestrzNazwXML::DajPrefiksPrzestrzNazw(const QString& p_Przestrzen) const
{
    TPrzestrzNazwXML* elem = DajPrzestrzen(p_Przestrzen);
    return elem ? elem->Prefiks() : QByteArray();
}

TPrzestrzNazwXML* TListaPrzestrzNazwXML::DodajPrzestrzNazwXML(TPrzestrzNazwXML* NowyElem, int32_t Gdzie)
{
    // std::clamp keeps the position within 0..count: a negative Gdzie prepends and one past the
    // end appends.
    return static_cast<TPrzestrzNazwXML*>(DodajObiekt(NowyElem, std::clamp(Gdzie, 0, IleObiektow())));
}

void TListaPrzestrzNazwXML::DodajPrzestrzen(TClass p_Klasa, bool p_ZapisAttr, bool p_ZapisElem)
{
    if (!p_Klasa || !p_Klasa->InheritsFrom(TObiekt::Class()))
        return;
    const auto* klasa = static_cast<TKlasaTObiekt>(p_Klasa);
    const QString ns = klasa->PrzestrzenNazwXML();
    if (ns.isEmpty())
        return;
    int32_t gdzie = 0;
    TPrzestrzNazwXML* elem = Szukaj(ns, gdzie) ? GetPrzestrzNazwXML(gdzie) : nullptr;
    if (!elem) {
        // Inserting at the slot Szukaj reported keeps the list sorted for later bisections.
        elem = DodajPrzestrzNazwXML(nullptr, gdzie);
        elem->SetPrzestrzen(ns);
    }
    // Qualified only ever turns on here: once a class writes the namespace qualified, later
    // unqualified classes leave it set.
    if (!elem->Qualified()) {
        const bool kwalifikowane =
            (p_ZapisElem && RozwinFormeXML(klasa->ElemFormDefaultXML()) == fdxQualified) ||
            (p_ZapisAttr && RozwinFormeXML(klasa->AttrFormDefaultXML()) == fdxQualified);
        if (kwalifikowane)
            elem->SetQualified(1);
    }
    const QString prefiks = klasa->PrefPrzestrzNazwXML();
    if (!prefiks.isEmpty())
        elem->SetPrefiks(StringNaWin1250(prefiks));
}

std::unique_ptr<TEnumListaPrzestrzNazwXML> TListaPrzestrzNazwXML::GetEnumerator()
{
    return std::make_unique<TEnumListaPrzestrzNazwXML>(this);
}
