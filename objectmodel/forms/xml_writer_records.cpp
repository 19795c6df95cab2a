// TZapisywaczXML: the writer's steps that know records and lists. The writer owns a
// list of namespaces (forms/xml_namespaces.h, an owning list of records), so it is made,
// reset and freed here; before the root element it walks the tree for the identifiers
// of pointer targets and the namespaces of the classes written; and it keeps each record
// class's XML names of fields. Its text steps are in readers_writers/xml_writer.cpp,
// below the fields, records and lists that these steps walk.
#include "objectmodel/readers_writers/xml_writer.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/forms/xml_namespaces.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/lists/pointer_list.h"
#include "objectmodel/records/record.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

constexpr TFormDefaultXML FormaXMLDomyslna = fdxUnqualified;

TKlasaTObiekt JakoKlasaRekordu(TClass p_Klasa)
{
    if (p_Klasa && p_Klasa->InheritsFrom(TObiekt::Class()))
        return static_cast<TKlasaTObiekt>(p_Klasa);
    return nullptr;
}

bool PrefiksyRowne(const QByteArray& a, const QByteArray& b)
{
    return PorownajAnsiText(a, b) == 0;
}

// The class descriptors answer in one step where dynamic_cast compares type names; the
// collection walk asks this for every field of the tree.
template <class T, class Z>
T* Jako(Z* p_Obiekt)
{
    return p_Obiekt && p_Obiekt->ClassType()->InheritsFrom(T::Class()) ? static_cast<T*>(p_Obiekt) : nullptr;
}

}  // namespace

TFormDefaultXML RozwinFormeXML(TFormDefaultXML p_Forma)
{
    return p_Forma == fdxDefault ? FormaXMLDomyslna : p_Forma;
}

// --- writer ---------------------------------------------------------------------------

TZapisywaczXML::TZapisywaczXML(TStream* p_Stream) : TZapisywaczTekstu(p_Stream)
{
    InicjujZapisXML(tzxDomyslny, tkxDomyslny);
}

TZapisywaczXML::TZapisywaczXML(TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania, bool p_BezPolPomijanych,
                               bool p_ZChwilowymi, const QString& p_SzablonXSL)
    : TZapisywaczTekstu(nullptr)
{
    InicjujZapisXML(p_TypZapisu, p_TypKodowania);
    BezPomijanych = p_BezPolPomijanych;
    SzablonXSL = p_SzablonXSL;
    ZapisWszystkichPol = p_ZChwilowymi;
}

struct TZapisywaczXML::TPoleKlasy {
    bool Znane = false;
    QString Alias;
    QByteArray AliasWin1250;
    int8_t Wartosci = -1;  // field named "_Value_": -1 not asked yet
    int8_t Prosty = -1;    // the field's class is neither a pointer nor an object
    TKlasaPola Typ = nullptr;  // the declared field class, once Prosty is known
};

TZapisywaczXML::~TZapisywaczXML()
{
    FreeAndNil(FPrzestrzNazw);
}

void TZapisywaczXML::InicjujZapisXML(TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania)
{
    TypZapisuXML = p_TypZapisu == tzxDomyslny ? DomyslnyTypZapisuXML : p_TypZapisu;
    KodowanieXML = p_TypKodowania == tkxDomyslny ? DomyslneKodowanieXML : p_TypKodowania;
    FIndeksID.clear();
    if (FPrzestrzNazw)
        FPrzestrzNazw->ZerujDane();
    else
        FPrzestrzNazw = NewObject<TListaPrzestrzNazwXML>();
}

bool TZapisywaczXML::CzyZapisacPoleObiektu(int16_t p_NrPola, TObiekt* p_Obiekt)
{
    ZapisPole = p_NrPola;
    if (CzyZapisacPole)
        return CzyZapisacPole(p_Obiekt, p_NrPola);
    return p_Obiekt->PoleMaWartosc(p_NrPola) && (ZapisWszystkichPol || p_Obiekt->PoleZapisywane(p_NrPola)) &&
           (!BezPomijanych || !p_Obiekt->Klasa()->PominPoleWXML(p_NrPola, this));
}

// --- identifiers and namespaces -------------------------------------------------------

const QByteArray& TZapisywaczXML::PrefiksKlasy(const void* p_Klasa)
{
    const auto it = FPrefiksyKlas.constFind(p_Klasa);
    if (it != FPrefiksyKlas.constEnd())
        return it.value();
    const auto* klasa = static_cast<TKlasaTObiekt>(p_Klasa);
    return FPrefiksyKlas.insert(p_Klasa, FPrzestrzNazw->DajPrefiksPrzestrzNazw(klasa->PrzestrzenNazwXML())).value();
}

bool TZapisywaczXML::PoleZapisywaneJakoElement(TObiekt* p_Obiekt, int16_t p_NrPola)
{
    if (p_NrPola < 0 || p_NrPola > p_Obiekt->OstUzywanePole())
        return false;
    const TKlasaTObiekt klasa = p_Obiekt->Klasa();
    // Only the fields of the class's order are written.
    int16_t ostElem = -1;
    if (const PTabKolPol tab = klasa->DajKolejnoscPolXML(ostElem)) {
        const size_t ile = size_t(std::min<int32_t>(int32_t(ostElem) + 1, int32_t(tab->size())));
        if (std::find(tab->begin(), tab->begin() + ptrdiff_t(ile), p_NrPola) == tab->begin() + ptrdiff_t(ile))
            return false;
    }
    // "_Value_" is the element's text, and an object field marked as an attribute is
    // written neither as an attribute nor as a child.
    if (PoleWartosci(p_Obiekt, p_NrPola) || klasa->JestAtrybutem(p_NrPola))
        return false;
    return CzyZapisacPoleObiektu(p_NrPola, p_Obiekt);
}

bool TZapisywaczXML::ElementWDokumencie(TObiektBazowy* p_Obiekt)
{
    const auto przywroc = qScopeGuard([this, obiekt = ZapisObiekt, pole = ZapisPole] {
        ZapisObiekt = obiekt;
        ZapisPole = pole;
    });
    // Up to the root, each step along a field written as a child element. Targets are
    // mostly siblings: the walk stops at the parent the last walk found in the document.
    TObiektBazowy* o = p_Obiekt;
    TObiektBazowy* pierwszyRodzic = nullptr;
    while (o && o != FKorzen) {
        TObiektBazowy* rodzic = o->Rodzic();
        if (auto* rekord = Jako<TObiekt>(rodzic)) {
            ZapisObiekt = rekord;
            if (!PoleZapisywaneJakoElement(rekord, rekord->NrTegoPola(o)))
                return false;
        }
        if (!pierwszyRodzic)
            pierwszyRodzic = rodzic;
        if (rodzic && rodzic == FOstWDokumencie)
            return true;
        o = rodzic;
    }
    if (!o)
        return false;
    if (pierwszyRodzic)
        FOstWDokumencie = pierwszyRodzic;
    return true;
}

bool TZapisywaczXML::DodajIdentyfikator(TObiektBazowy* p_Obiekt)
{
    if (!p_Obiekt || !FKorzen)
        return false;
    // One look-up: a new entry starts at 0 and is settled here.
    int32_t& wpis = FIndeksID[p_Obiekt];
    if (wpis != 0)
        return wpis > 0;
    // A target whose element is not written gets no identifier: its pointers are left
    // out instead of naming an identifier that no element carries.
    if (!ElementWDokumencie(p_Obiekt)) {
        wpis = -1;
        return false;
    }
    ZapObiekty.push_back(p_Obiekt);
    wpis = int32_t(ZapObiekty.size());
    return true;
}

bool TZapisywaczXML::Zbierz(TObiektBazowy* p_Obiekt, int32_t p_Poziom)
{
    if (auto* obiekt = Jako<TObiekt>(p_Obiekt)) {
        if (p_Poziom > MaksZaglebienie)
            PodniesWyjatekFmt(QStringLiteral("przekroczono dopuszczalne zagnieżdżenie obiektów (%d)"),
                              {MaksZaglebienie});
        const auto przywroc = qScopeGuard([this, stary = ZapisObiekt] { ZapisObiekt = stary; });
        ZapisObiekt = obiekt;
        bool attr = false;
        bool elem = false;
        const bool wierszowy = TypZapisuXML == tzxWierszowy;
        // Without a namespace the class adds nothing to the list: of its simple fields
        // only whether one is written counts, and the first one answers that.
        const bool bezPrzestrzeni = obiekt->Klasa()->PrzestrzenNazwXML().isEmpty();
        for (int16_t n = 0; n <= obiekt->OstUzywanePole(); ++n) {
            if (!obiekt->IstniejacePole(n) && !obiekt->TypPolaNr(n))
                continue;
            if (bezPrzestrzeni && (attr || elem) && PoleProste(obiekt, n))
                continue;
            if (!CzyZapisacPoleObiektu(n, obiekt))
                continue;
            TPole* pole = obiekt->GetPola(n);
            bool liczy = true;
            if (auto* wsk = Jako<TPoleWskObiektu>(pole)) {
                liczy = DodajIdentyfikator(wsk->CelReferencji());
            } else if (auto* podobiekt = Jako<TObiektBazowy>(pole)) {
                if (Zbierz(podobiekt, p_Poziom + 1))
                    elem = true;
                liczy = false;
            }
            if (liczy) {
                if (wierszowy && !obiekt->Klasa()->JestAtrybutem(n))
                    elem = true;
                else
                    attr = true;
            }
        }
        if (attr || elem)
            FPrzestrzNazw->DodajPrzestrzen(obiekt->ClassType(), attr, elem);
        return attr || elem;
    }
    if (auto* lista = Jako<TListaZObiektami>(p_Obiekt)) {
        if (p_Poziom > MaksZaglebienie)
            PodniesWyjatekFmt(QStringLiteral("przekroczono dopuszczalne zagnieżdżenie obiektów (%d)"),
                              {MaksZaglebienie});
        bool cos = false;
        for (int32_t i = 0; i < lista->IleObiektow(); ++i)
            if (Zbierz(lista->Obiekty(i), p_Poziom + 1))
                cos = true;
        return cos;
    }
    if (auto* lista = Jako<TListaWskObiektow>(p_Obiekt)) {
        bool cos = false;
        for (int32_t i = 0; i < lista->IleObiektow(); ++i)
            if (DodajIdentyfikator(lista->Obiekty(i)))
                cos = true;
        return cos;
    }
    return false;
}

void TZapisywaczXML::PrzygotujIDObiektow(TObiektBazowy* p_Korzen)
{
    FPrzestrzNazw->ZerujDane();
    ZapObiekty.clear();
    Posortowane.clear();
    OstObiekt = nullptr;
    OstGdzie = -1;
    FIndeksID.clear();
    FOstWDokumencie = nullptr;
    FPrefiksyKlas.clear();
    FKorzen = p_Korzen;
    Zbierz(p_Korzen, 0);
    UstalPrefiksy(p_Korzen);
}

void TZapisywaczXML::UstalPrefiksy(TObiektBazowy* p_Korzen)
{
    TKlasaTObiekt klasaKorzenia = nullptr;
    if (auto* obiekt = dynamic_cast<TObiekt*>(p_Korzen))
        klasaKorzenia = obiekt->Klasa();
    else if (auto* lista = dynamic_cast<TListaObiektow*>(p_Korzen))
        klasaKorzenia = JakoKlasaRekordu(lista->TypObiektowListy());
    const QString r = klasaKorzenia ? klasaKorzenia->PrzestrzenNazwXML() : QString();
    TListaPrzestrzNazwXML& lista = *FPrzestrzNazw;
    if (lista.IleObiektow() == 0 && r.isEmpty())
        return;

    bool kwalifikowane = false;
    bool niekwalifikowane = false;
    TPrzestrzNazwXML* korzen = nullptr;
    for (TPrzestrzNazwXML* elem : lista) {
        (elem->Qualified() ? kwalifikowane : niekwalifikowane) = true;
        if (!korzen && elem->Przestrzen() == r)
            korzen = elem;
    }
    if (!r.isEmpty() && !korzen) {
        korzen = lista.DodajPrzestrzNazwXML(nullptr, lista.IleObiektow());
        korzen->SetPrzestrzen(r);
        korzen->SetPrefiks(StringNaWin1250(klasaKorzenia->PrefPrzestrzNazwXML()));
    }
    for (int32_t i = lista.IleObiektow() - 1; i >= 0; --i)
        if (lista.GetPrzestrzNazwXML(i) != korzen && !lista.GetPrzestrzNazwXML(i)->Qualified())
            lista.UsunObiekt(i);
    if (korzen) {
        const bool traciRole = (kwalifikowane && niekwalifikowane) ||
                               RozwinFormeXML(klasaKorzenia->ElemFormDefaultXML()) == fdxUnqualified;
        if (traciRole)
            korzen = nullptr;
        else
            korzen->SetPrefiks(QByteArray());
    }
    // A prefix that a class names for a second namespace would be declared twice on the
    // root element: the later namespace takes a generated one.
    for (int32_t i = 0; i < lista.IleObiektow(); ++i) {
        TPrzestrzNazwXML* elem = lista.GetPrzestrzNazwXML(i);
        const QByteArray prefiks = elem->Prefiks();
        if (elem == korzen || prefiks.isEmpty())
            continue;
        for (int32_t j = 0; j < i; ++j)
            if (lista.GetPrzestrzNazwXML(j) != korzen && lista.GetPrzestrzNazwXML(j)->Prefiks() == prefiks) {
                elem->SetPrefiks(QByteArray());
                break;
            }
    }
    // Generated prefixes skip the prefixes of earlier items (ASCII case ignored) and,
    // so that none is declared twice, those that later items name exactly.
    const QByteArray podstawa = QByteArrayLiteral("qv");
    int32_t k = 0;
    for (int32_t i = 0; i < lista.IleObiektow(); ++i) {
        TPrzestrzNazwXML* elem = lista.GetPrzestrzNazwXML(i);
        if (elem == korzen || !elem->Prefiks().isEmpty())
            continue;
        QByteArray kandydat;
        bool zajety = true;
        while (zajety) {
            ++k;
            kandydat = podstawa + QByteArray::number(k);
            zajety = false;
            for (int32_t j = 0; j < lista.IleObiektow() && !zajety; ++j) {
                const QByteArray inny = lista.GetPrzestrzNazwXML(j)->Prefiks();
                zajety = j < i ? PrefiksyRowne(inny, kandydat) : inny == kandydat;
            }
        }
        elem->SetPrefiks(kandydat);
    }
}

void TZapisywaczXML::ZapiszPrzestrzenNazw(TObiekt* p_Obiekt)
{
    FPrzestrzZapisana = true;
    if (FPrzestrzNazw->ListaPusta())
        return;
    // In the order of the prefixes (ASCII case ignored, Windows-1250 order).
    std::vector<TPrzestrzNazwXML*> kolejnosc;
    for (TPrzestrzNazwXML* elem : *FPrzestrzNazw)
        kolejnosc.push_back(elem);
    std::stable_sort(kolejnosc.begin(), kolejnosc.end(), [](TPrzestrzNazwXML* a, TPrzestrzNazwXML* b) {
        return PorownajWgWin1250BezRozm(Win1250NaString(a->Prefiks()), Win1250NaString(b->Prefiks())) < 0;
    });
    for (TPrzestrzNazwXML* elem : kolejnosc) {
        const QByteArray prefiks = elem->Prefiks();
        const QString nazwa =
            prefiks.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + Win1250NaString(prefiks);
        if (p_Obiekt) {
            int16_t n = p_Obiekt->Klasa()->NrPolaOAliasieXML(nazwa, p_Obiekt);
            if (n < 0 && prefiks.isEmpty())
                n = p_Obiekt->NrPolaONazwie(nazwa);
            if (n >= 0 && CzyZapisacPoleObiektu(n, p_Obiekt))
                continue;
        }
        ZapiszTxt(QByteArrayLiteral(" "));
        ZapiszTekst(nazwa);
        ZapiszTxt(QByteArrayLiteral("=\""));
        ZapiszTekst(elem->Przestrzen());
        ZapiszTxt(QByteArrayLiteral("\""));
    }
}

// --- names of fields -------------------------------------------------------------------

std::vector<TZapisywaczXML::TPoleKlasy>& TZapisywaczXML::PolaKlasy(TObiekt* p_Obiekt)
{
    const void* klasa = p_Obiekt->Klasa();
    if (klasa == FOstKlasa)
        return *FOstPola;
    // Two classes kept: a record and its nested object's class take turns.
    if (klasa == FPoprzKlasa) {
        std::swap(FOstKlasa, FPoprzKlasa);
        std::swap(FOstPola, FPoprzPola);
        return *FOstPola;
    }
    const qsizetype ile = FPolaKlas.size();
    std::vector<TPoleKlasy>* pola = &FPolaKlas[klasa];
    // A new entry may move the other classes' vectors: those are looked up again.
    const bool staly = FPolaKlas.size() == ile;
    FPoprzKlasa = staly ? FOstKlasa : nullptr;
    FPoprzPola = staly ? FOstPola : nullptr;
    FOstKlasa = klasa;
    FOstPola = pola;
    return *FOstPola;
}

const QByteArray& TZapisywaczXML::AliasPola(TObiekt* p_Obiekt, int16_t p_NrPola)
{
    const QString alias = p_Obiekt->Klasa()->AliasXMLPolaNr(p_NrPola, p_Obiekt);
    if (p_NrPola < 0) {
        FAliasBezPola = StringNaWin1250(alias);
        return FAliasBezPola;
    }
    std::vector<TPoleKlasy>& pola = PolaKlasy(p_Obiekt);
    if (size_t(p_NrPola) >= pola.size())
        pola.resize(size_t(p_NrPola) + 1);
    TPoleKlasy& pole = pola[size_t(p_NrPola)];
    // Mostly the class hands out the same shared text: equal without comparing.
    const bool ten = pole.Znane && alias.constData() == pole.Alias.constData() && alias.size() == pole.Alias.size();
    if (!ten && (!pole.Znane || pole.Alias != alias)) {
        pole.AliasWin1250 = StringNaWin1250(alias);
        pole.Alias = alias;
        pole.Znane = true;
    }
    return pole.AliasWin1250;
}

bool TZapisywaczXML::PoleWartosci(TObiekt* p_Obiekt, int16_t p_NrPola)
{
    std::vector<TPoleKlasy>& pola = PolaKlasy(p_Obiekt);
    if (p_NrPola < 0)
        return false;
    if (size_t(p_NrPola) >= pola.size())
        pola.resize(size_t(p_NrPola) + 1);
    TPoleKlasy& pole = pola[size_t(p_NrPola)];
    if (pole.Wartosci < 0)
        pole.Wartosci = p_Obiekt->NazwaPolaNr(p_NrPola) == QLatin1StringView("_Value_") ? 1 : 0;
    return pole.Wartosci > 0;
}

bool TZapisywaczXML::PoleProste(TObiekt* p_Obiekt, int16_t p_NrPola)
{
    std::vector<TPoleKlasy>& pola = PolaKlasy(p_Obiekt);
    if (size_t(p_NrPola) >= pola.size())
        pola.resize(size_t(p_NrPola) + 1);
    TPoleKlasy& opis = pola[size_t(p_NrPola)];
    // The declared class is the class's answer: asked once.
    if (opis.Prosty < 0) {
        opis.Typ = p_Obiekt->TypPolaNr(p_NrPola);
        opis.Prosty = opis.Typ && !opis.Typ->InheritsFrom(TPoleWskObiektu::Class()) &&
                      !opis.Typ->InheritsFrom(TObiektBazowy::Class());
    }
    // A field object of another class than declared may be anything.
    const TPole* pole = p_Obiekt->IstniejacePole(p_NrPola);
    return opis.Prosty > 0 && (!pole || pole->ClassType() == opis.Typ);
}
