// TObiekt: writing the record as one XML element.
//
// The element carries the object's identifier (when a pointer of the document refers
// to it) and, by dialect, its simple fields as attributes (every dialect but
// tzxWierszowy) or child elements; nested objects are child elements in every dialect,
// and a field named "_Value_" is the element's own text, after any children.
#include "objectmodel/records/record.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/thread_safe_records.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/forms/xml_namespaces.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "platform/rtl/format_settings.h"

#include <QVarLengthArray>
#include <algorithm>

namespace {

bool Kwalifikowana(TFormDefaultXML p_Forma)
{
    return RozwinFormeXML(p_Forma) == fdxQualified;
}

// The class that declared field p_NrPola of p_Rodzic's class: the highest ancestor
// below the record bases that still answers the same field class.
TKlasaTObiekt KlasaDeklarujacaPole(TObiekt* p_Rodzic, int16_t p_NrPola)
{
    TKlasaTObiekt klasa = p_Rodzic->Klasa();
    const TKlasaPola typ = klasa->TypPolaNr(p_NrPola);
    for (;;) {
        const TClass rodzic = klasa->ClassParent();
        if (!rodzic || !rodzic->InheritsFrom(TObiekt::Class()) || rodzic == TObiekt::Class() ||
            rodzic == TObiektTS::Class() || rodzic == TObiektITS::Class())
            break;
        const auto* klasaRodzica = static_cast<TKlasaTObiekt>(rodzic);
        if (klasaRodzica->TypPolaNr(p_NrPola) != typ)
            break;
        klasa = klasaRodzica;
    }
    return klasa;
}

// Field object p_Pole holds a nested object (a record, a list), written as a child element.
bool JestObiektem(const TPole* p_Pole)
{
    return p_Pole && p_Pole->ClassType()->InheritsFrom(TObiektBazowy::Class());
}

// The identifier of a pointer field's target: -1 for no pointer field, 0 for a pointer
// with no target in the document (nothing is written then).
int32_t IDCeluWskaznika(TPole* p_Pole, const TZapisywaczXML* p_Zapisywacz)
{
    // The class descriptor answers in one step (dynamic_cast compares type names).
    if (!p_Pole || !p_Pole->ClassType()->InheritsFrom(TPoleWskObiektu::Class()))
        return -1;
    const TObiektBazowy* cel = static_cast<TPoleWskObiektu*>(p_Pole)->CelReferencji();
    return cel ? p_Zapisywacz->NrIDObiektu(cel) : 0;
}

// The order of an element's fields: the class's table (numbers beyond the last field the
// object holds are left out), else by number.
class TKolejnoscPol {
public:
    TKolejnoscPol(TObiekt* p_Obiekt, TKlasaTObiekt p_Klasa) : FOstatnie(p_Obiekt->OstUzywanePole())
    {
        FIle = int32_t(FOstatnie) + 1;
        int16_t ostElem = -1;
        if (const PTabKolPol tab = p_Klasa->DajKolejnoscPolXML(ostElem)) {
            FTabela = tab;
            FIle = std::min<int32_t>(int32_t(ostElem) + 1, int32_t(tab->size()));
        }
    }
    int32_t Ile() const { return FIle; }
    // The field at place i; -1 for a place to skip.
    int16_t Nr(int32_t i) const
    {
        if (!FTabela)
            return int16_t(i);
        const int16_t n = (*FTabela)[size_t(i)];
        return n >= 0 && n <= FOstatnie ? n : int16_t(-1);
    }

private:
    int16_t FOstatnie;
    int32_t FIle = 0;
    PTabKolPol FTabela = nullptr;
};

// Whether each field of the element is written and as what, asked of the writer once for
// both passes.
class TRodzajePol {
public:
    enum : uint8_t { kNieznane, kPomijane, kProste, kObiektowe };

    TRodzajePol(TObiekt* p_Obiekt, TZapisywaczXML* p_Zapisywacz, int16_t p_Ostatnie)
        : FObiekt(p_Obiekt), FZapisywacz(p_Zapisywacz), FRodzaj(qsizetype(p_Ostatnie) + 1, kNieznane)
    {
    }
    // p_Pole: the field object when this call took it out, for use before anything else
    // is written.
    uint8_t Rodzaj(int16_t n, TPole** p_Pole = nullptr)
    {
        uint8_t& r = FRodzaj[n];
        if (r != kNieznane)
            return r;
        if (!FZapisywacz->CzyZapisacPoleObiektu(n, FObiekt)) {
            r = kPomijane;
            return r;
        }
        // A field accepted without a value is written with the empty value of a new field object.
        TPole* pole = FObiekt->IstniejacePole(n);
        if (!pole)
            pole = FObiekt->GetPola(n);
        r = JestObiektem(pole) ? kObiektowe : kProste;
        if (p_Pole)
            *p_Pole = pole;
        return r;
    }

private:
    TObiekt* FObiekt;
    TZapisywaczXML* FZapisywacz;
    QVarLengthArray<uint8_t, 64> FRodzaj;
};

// A field's XML name held apart from the writer's own text (which the next name asked
// replaces), without a counted copy for every field.
class TKopiaNazwy {
public:
    explicit TKopiaNazwy(const QByteArray& p_Nazwa) { FBajty.append(p_Nazwa.constData(), p_Nazwa.size()); }
    QByteArray Tekst() const { return QByteArray::fromRawData(FBajty.constData(), FBajty.size()); }

private:
    QVarLengthArray<char, 64> FBajty;
};

}  // namespace

// The steps of one element, in the order WykonajZapisXML takes them: the start tag (its
// name with prefix, the namespace declarations on the root, a list's position, the
// identifier), the attribute pass, the child pass and the end.
class TZapisElementuXML {
public:
    TZapisElementuXML(TObiekt* p_Obiekt, TZapisywaczXML* p_Zapisywacz, const QByteArray& p_Nazwa)
        : FObiekt(p_Obiekt), Z(p_Zapisywacz), FNazwa(p_Nazwa), FKlasa(p_Obiekt->Klasa()),
          FRodzicZapisu(p_Zapisywacz->ZapisObiekt), FWierszowy(p_Zapisywacz->TypZapisuXML == tzxWierszowy),
          FKolejnosc(p_Obiekt, FKlasa), FRodzaje(p_Obiekt, p_Zapisywacz, p_Obiekt->OstUzywanePole())
    {
        Z->ZapisObiekt = FObiekt;
    }
    ~TZapisElementuXML() { Z->ZapisObiekt = FRodzicZapisu; }

    void ZapiszZnacznikPoczatkowy();
    // Answers whether the element has content (children or its own text).
    bool ZapiszAtrybuty();
    void ZapiszDzieci();
    void Zamknij(bool p_Zawartosc);

private:
    void UstalPrefiksy();
    void ZapiszIdentyfikator();
    // A place of the field order that both passes skip: no field there.
    bool BrakPola(int16_t n) const { return n < 0 || (!FObiekt->IstniejacePole(n) && !FObiekt->TypPolaNr(n)); }
    // Field object n; made when missing (a field written without a value shows the empty one).
    TPole* Pole(int16_t n) const
    {
        TPole* pole = FObiekt->IstniejacePole(n);
        return pole ? pole : FObiekt->GetPola(n);
    }
    void ZapiszWartosc(TPole* p_Pole, int32_t p_IDCelu);
    void OtworzDziecko();

    TObiekt* FObiekt;
    TZapisywaczXML* Z;
    const QByteArray& FNazwa;
    TKlasaTObiekt FKlasa;
    TObiektBazowy* FRodzicZapisu;
    bool FWierszowy;
    TKolejnoscPol FKolejnosc;
    TRodzajePol FRodzaje;
    // Prefixes of the element (E), its attributes (A) and its child elements (C).
    QByteArray FPrefE, FPrefA, FPrefC;
    int16_t FPoleWartosci = -1;
    bool FDziecko = false;
};

void TZapisElementuXML::ZapiszZnacznikPoczatkowy()
{
    Z->ZapiszTxt("<", 1);
    UstalPrefiksy();
    if (!Z->PozIdObiektu.isEmpty()) {
        Z->ZapiszTxt(Z->PozIdObiektu);
        Z->PozIdObiektu.clear();
    }
    ZapiszIdentyfikator();
}

void TZapisElementuXML::UstalPrefiksy()
{
    if (!Z->FPrzestrzZapisana) {
        // The root: its name, then the namespace declarations.
        FPrefE = Z->PrefiksKlasy(FKlasa);
        Z->ZapiszNazwe(FNazwa, FPrefE);
        Z->ZapiszPrzestrzenNazw(FObiekt);
        if (Kwalifikowana(FKlasa->AttrFormDefaultXML()))
            FPrefA = FPrefE;
        if (FWierszowy && Kwalifikowana(FKlasa->ElemFormDefaultXML()))
            FPrefC = FPrefE;
        return;
    }
    // With no namespaces in the document every prefix is empty: the class is not asked.
    if (!Z->FPrzestrzNazw->ListaPusta()) {
        if (auto* rodzic = dynamic_cast<TObiekt*>(FRodzicZapisu)) {
            const TKlasaTObiekt deklarujaca = KlasaDeklarujacaPole(rodzic, Z->ZapisPole);
            if (Kwalifikowana(deklarujaca->ElemFormDefaultXML()))
                FPrefE = Z->PrefiksKlasy(deklarujaca);
        }
        const QByteArray& wlasny = Z->PrefiksKlasy(FKlasa);
        if (Kwalifikowana(FKlasa->AttrFormDefaultXML())) {
            FPrefA = wlasny;
            if (FWierszowy && Kwalifikowana(FKlasa->ElemFormDefaultXML()))
                FPrefC = FPrefA;
        } else if (FWierszowy && Kwalifikowana(FKlasa->ElemFormDefaultXML())) {
            FPrefC = wlasny;
        }
    }
    Z->ZapiszNazwe(FNazwa, FPrefE);
}

void TZapisElementuXML::ZapiszIdentyfikator()
{
    const int32_t id = Z->NrIDObiektu(FObiekt);
    if (id == 0)
        return;
    Z->ZapiszTxt(" ", 1);
    if (!FPrefA.isEmpty()) {
        Z->ZapiszTxt(FPrefA);
        Z->ZapiszTxt(":", 1);
    }
    Z->ZapiszTxt("ID=\"", 4);
    Z->ZapiszLiczbe(id);
    Z->ZapiszTxt("\"", 1);
}

void TZapisElementuXML::ZapiszWartosc(TPole* p_Pole, int32_t p_IDCelu)
{
    if (p_IDCelu > 0)
        Z->ZapiszLiczbe(p_IDCelu);
    else
        FObiekt->ZapiszWartoscPolaXML(p_Pole, Z);
}

bool TZapisElementuXML::ZapiszAtrybuty()
{
    bool zawartosc = FWierszowy;
    for (int32_t i = 0; i < FKolejnosc.Ile(); ++i) {
        const int16_t n = FKolejnosc.Nr(i);
        if (BrakPola(n))
            continue;
        if (Z->PoleWartosci(FObiekt, n)) {
            if (FRodzaje.Rodzaj(n) != TRodzajePol::kPomijane) {
                FPoleWartosci = n;
                zawartosc = true;
            }
            continue;
        }
        if (FWierszowy && !FKlasa->JestAtrybutem(n))
            continue;
        TPole* pole = nullptr;
        const uint8_t r = FRodzaje.Rodzaj(n, &pole);
        if (r == TRodzajePol::kPomijane)
            continue;
        if (r == TRodzajePol::kObiektowe) {
            zawartosc = true;
            continue;
        }
        if (!pole)
            pole = Pole(n);
        Z->ZapisPole = n;
        const int32_t idCelu = IDCeluWskaznika(pole, Z);
        if (idCelu == 0)
            continue;
        Z->ZapiszTxt(" ", 1);
        Z->ZapiszNazwe(Z->AliasPola(FObiekt, n), FPrefA);
        Z->ZapiszTxt("=\"", 2);
        ZapiszWartosc(pole, idCelu);
        Z->ZapiszTxt("\"", 1);
    }
    return zawartosc;
}

void TZapisElementuXML::OtworzDziecko()
{
    if (!FDziecko)
        Z->ZapiszTxt(">", 1);
    FDziecko = true;
    Z->NowaLinia();
}

void TZapisElementuXML::ZapiszDzieci()
{
    Z->ZwiekszAkapit();
    for (int32_t i = 0; i < FKolejnosc.Ile(); ++i) {
        const int16_t n = FKolejnosc.Nr(i);
        if (BrakPola(n) || n == FPoleWartosci || FKlasa->JestAtrybutem(n))
            continue;
        TPole* pole = nullptr;
        const uint8_t r = FRodzaje.Rodzaj(n, &pole);
        if (r == TRodzajePol::kPomijane || (r == TRodzajePol::kProste && !FWierszowy))
            continue;  // not written, or written as an attribute
        if (!pole)
            pole = Pole(n);
        Z->ZapisPole = n;
        if (r == TRodzajePol::kObiektowe) {
            OtworzDziecko();
            // The nested elements ask the writer for their own names.
            const TKopiaNazwy nazwa(Z->AliasPola(FObiekt, n));
            static_cast<TObiektBazowy*>(pole)->WykonajZapisXML(Z, nazwa.Tekst());
            continue;
        }
        const int32_t idCelu = IDCeluWskaznika(pole, Z);
        if (idCelu == 0)
            continue;
        const TKopiaNazwy nazwa(Z->AliasPola(FObiekt, n));
        OtworzDziecko();
        Z->ZapiszTxt("<", 1);
        Z->ZapiszNazwe(nazwa.Tekst(), FPrefC);
        Z->ZapiszTxt(">", 1);
        ZapiszWartosc(pole, idCelu);
        Z->ZapiszTxt("</", 2);
        Z->ZapiszNazwe(nazwa.Tekst(), FPrefC);
        Z->ZapiszTxt(">", 1);
    }
    Z->ZmniejszAkapit();
}

void TZapisElementuXML::Zamknij(bool p_Zawartosc)
{
    if (!p_Zawartosc || (!FDziecko && FPoleWartosci < 0)) {
        Z->ZapiszTxt("/>", 2);
        return;
    }
    if (FDziecko)
        Z->NowaLinia();
    else
        Z->ZapiszTxt(">", 1);
    if (FPoleWartosci >= 0) {
        Z->ZapisPole = FPoleWartosci;
        FObiekt->ZapiszWartoscPolaXML(Pole(FPoleWartosci), Z);
    }
    Z->ZapiszTxt("</", 2);
    Z->ZapiszNazwe(FNazwa, FPrefE);
    Z->ZapiszTxt(">", 1);
}

void TObiekt::WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    Zapisywacz->SprawdzStrumien();
    ZapiszElementXML(Zapisywacz, p_NazwaObiektu);
}

void TObiekt::ZapiszElementXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    TZapisElementuXML element(this, Zapisywacz, p_NazwaObiektu);
    element.ZapiszZnacznikPoczatkowy();
    const bool zawartosc = element.ZapiszAtrybuty();
    if (zawartosc)
        element.ZapiszDzieci();
    element.Zamknij(zawartosc);
}

void TObiekt::ZapiszWartoscPolaXML(TPole* p_Pole, TZapisywaczXML* p_Zapisywacz)
{
    const QString maska = Klasa()->MaskaZapisuPolaNr(p_Zapisywacz->ZapisPole);
    if (maska.isEmpty()) {
        p_Pole->ZapiszXMLowo(p_Zapisywacz->Strumien, p_Zapisywacz);
        return;
    }
    const QString tekst = p_Pole->WartWgMaski(maska, &KernelFormatSettings());
    if (maska.startsWith(QLatin1Char('#')) && tekst.size() > maska.size())
        PodniesWyjatekFmt(QStringLiteral("błąd zapisu wg maski: \"%s\" <> \"%s\" w %s"),
                          {tekst, maska, DajSciezkeDoSiebie()});
    p_Zapisywacz->ZapiszTekst(tekst);
}
