// TObiekt: writing the record as one XML element.
//
// The element carries the object's identifier (when a pointer of the document refers
// to it) and, by dialect, its simple fields as attributes (every dialect but
// tzxWierszowy) or child elements; nested objects are child elements in every dialect,
// and a field named "_Value_" is the element's own text, after any children.
#include "objectmodel/core/record.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/thread_safe_records.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/forms/xml_writer.h"
#include "platform/rtl/format_settings.h"

#include <QScopeGuard>
#include <algorithm>
#include <vector>

namespace {

const QString NazwaPolaWartosci = QStringLiteral("_Value_");

// N with prefix P: N itself for an empty P; P:N; a prefix of N's own is replaced.
QByteArray NazwaKwalifikowana(const QByteArray& p_Nazwa, const QByteArray& p_Prefiks)
{
    if (p_Prefiks.isEmpty())
        return p_Nazwa;
    const qsizetype dwukropek = p_Nazwa.indexOf(':');
    if (dwukropek < 0)
        return p_Prefiks + ':' + p_Nazwa;
    return p_Prefiks + p_Nazwa.mid(dwukropek);
}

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

// The pointer field's target identifier; False when it has no target in the document.
bool IDCeluWskaznika(TPole* p_Pole, TZapisywaczXML* p_Zapisywacz, bool& p_JestWskaznikiem, QByteArray& p_ID)
{
    auto* wsk = dynamic_cast<TPoleWskObiektu*>(p_Pole);
    p_JestWskaznikiem = wsk != nullptr;
    return wsk && wsk->CelReferencji() && p_Zapisywacz->DajIDObiektu(wsk->CelReferencji(), p_ID);
}

}  // namespace

void TObiekt::WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    Zapisywacz->SprawdzStrumien();
    TObiektBazowy* const rodzicZapisu = Zapisywacz->ZapisObiekt;
    const auto przywroc = qScopeGuard([Zapisywacz, rodzicZapisu] { Zapisywacz->ZapisObiekt = rodzicZapisu; });
    Zapisywacz->ZapisObiekt = this;
    const TKlasaTObiekt klasa = Klasa();
    const bool wierszowy = Zapisywacz->TypZapisuXML == tzxWierszowy;
    Zapisywacz->ZapiszTxt(QByteArrayLiteral("<"));

    // Prefixes of the element (E), its attributes (A) and its child elements (C).
    QByteArray prefE;
    QByteArray prefA;
    QByteArray prefC;
    const TListaPrzestrzNazwXML& przestrzenie = Zapisywacz->FPrzestrzNazw;
    if (!Zapisywacz->FPrzestrzZapisana) {
        prefE = przestrzenie.DajPrefiksPrzestrzNazw(klasa->PrzestrzenNazwXML());
        Zapisywacz->ZapiszTxt(NazwaKwalifikowana(p_NazwaObiektu, prefE));
        Zapisywacz->ZapiszPrzestrzenNazw(this);
        if (Kwalifikowana(klasa->AttrFormDefaultXML()))
            prefA = prefE;
        if (wierszowy && Kwalifikowana(klasa->ElemFormDefaultXML()))
            prefC = prefE;
    } else {
        if (auto* rodzic = dynamic_cast<TObiekt*>(rodzicZapisu)) {
            const TKlasaTObiekt deklarujaca = KlasaDeklarujacaPole(rodzic, Zapisywacz->ZapisPole);
            if (Kwalifikowana(deklarujaca->ElemFormDefaultXML()))
                prefE = przestrzenie.DajPrefiksPrzestrzNazw(deklarujaca->PrzestrzenNazwXML());
        }
        const QByteArray wlasny = przestrzenie.DajPrefiksPrzestrzNazw(klasa->PrzestrzenNazwXML());
        if (Kwalifikowana(klasa->AttrFormDefaultXML())) {
            prefA = wlasny;
            if (wierszowy && Kwalifikowana(klasa->ElemFormDefaultXML()))
                prefC = prefA;
        } else if (wierszowy && Kwalifikowana(klasa->ElemFormDefaultXML())) {
            prefC = wlasny;
        }
        Zapisywacz->ZapiszTxt(NazwaKwalifikowana(p_NazwaObiektu, prefE));
    }

    Zapisywacz->ZapiszTxt(Zapisywacz->PozIdObiektu);
    Zapisywacz->PozIdObiektu.clear();

    QByteArray id;
    if (Zapisywacz->DajIDObiektu(this, id)) {
        Zapisywacz->ZapiszTxt(prefA.isEmpty() ? QByteArrayLiteral(" ID=\"") : " " + prefA + ":ID=\"");
        Zapisywacz->ZapiszTxt(id);
        Zapisywacz->ZapiszTxt(QByteArrayLiteral("\""));
    }

    // The order of the fields.
    const int16_t ostatnie = OstUzywanePole();
    std::vector<int16_t> kolejnosc;
    int16_t ostElem = -1;
    if (const PTabKolPol tab = klasa->DajKolejnoscPolXML(ostElem)) {
        const int32_t ile = std::min<int32_t>(int32_t(ostElem) + 1, int32_t(tab->size()));
        for (int32_t i = 0; i < ile; ++i)
            if ((*tab)[size_t(i)] >= 0 && (*tab)[size_t(i)] <= ostatnie)
                kolejnosc.push_back((*tab)[size_t(i)]);
    } else {
        for (int16_t n = 0; n <= ostatnie; ++n)
            kolejnosc.push_back(n);
    }

    // Attribute pass.
    bool zawartosc = wierszowy;
    int16_t poleWartosci = -1;
    for (const int16_t n : kolejnosc) {
        if (!IstniejacePole(n) && !TypPolaNr(n))
            continue;
        if (NazwaPolaNr(n) == NazwaPolaWartosci) {
            if (Zapisywacz->CzyZapisacPoleObiektu(n, this)) {
                poleWartosci = n;
                zawartosc = true;
            }
            continue;
        }
        if (wierszowy && !klasa->JestAtrybutem(n))
            continue;
        if (!Zapisywacz->CzyZapisacPoleObiektu(n, this))
            continue;
        TPole* pole = GetPola(n);
        if (JestPolemObiektowym(pole)) {
            zawartosc = true;
            continue;
        }
        const QByteArray alias = NazwaKwalifikowana(StringNaWin1250(klasa->AliasXMLPolaNr(n, this)), prefA);
        bool wskaznik = false;
        if (IDCeluWskaznika(pole, Zapisywacz, wskaznik, id)) {
            Zapisywacz->ZapiszTxt(" " + alias + "=\"" + id + "\"");
        } else if (!wskaznik) {
            Zapisywacz->ZapiszTxt(" " + alias + "=\"");
            ZapiszWartoscPolaXML(pole, Zapisywacz);
            Zapisywacz->ZapiszTxt(QByteArrayLiteral("\""));
        }
    }
    if (!zawartosc) {
        Zapisywacz->ZapiszTxt(QByteArrayLiteral("/>"));
        return;
    }

    // Child pass.
    bool dziecko = false;
    auto otworz = [&] {
        if (!dziecko)
            Zapisywacz->ZapiszTxt(QByteArrayLiteral(">"));
        dziecko = true;
        Zapisywacz->NowaLinia();
    };
    Zapisywacz->ZwiekszAkapit();
    for (const int16_t n : kolejnosc) {
        if (n == poleWartosci || (!IstniejacePole(n) && !TypPolaNr(n)))
            continue;
        if (klasa->JestAtrybutem(n) || !Zapisywacz->CzyZapisacPoleObiektu(n, this))
            continue;
        TPole* pole = GetPola(n);
        const bool obiektowe = JestPolemObiektowym(pole);
        if (!obiektowe && !wierszowy)
            continue;  // written as an attribute
        const QByteArray alias = StringNaWin1250(klasa->AliasXMLPolaNr(n, this));
        if (obiektowe) {
            otworz();
            static_cast<TObiektBazowy*>(pole)->WykonajZapisXML(Zapisywacz, alias);
            continue;
        }
        const QByteArray nazwa = NazwaKwalifikowana(alias, prefC);
        bool wskaznik = false;
        if (IDCeluWskaznika(pole, Zapisywacz, wskaznik, id)) {
            otworz();
            Zapisywacz->ZapiszTxt("<" + nazwa + ">" + id + "</" + nazwa + ">");
        } else if (!wskaznik) {
            otworz();
            Zapisywacz->ZapiszTxt("<" + nazwa + ">");
            ZapiszWartoscPolaXML(pole, Zapisywacz);
            Zapisywacz->ZapiszTxt("</" + nazwa + ">");
        }
    }
    Zapisywacz->ZmniejszAkapit();

    if (dziecko) {
        Zapisywacz->NowaLinia();
    } else if (poleWartosci < 0) {
        Zapisywacz->ZapiszTxt(QByteArrayLiteral("/>"));
        return;
    } else {
        Zapisywacz->ZapiszTxt(QByteArrayLiteral(">"));
    }
    if (poleWartosci >= 0) {
        Zapisywacz->ZapisPole = poleWartosci;
        ZapiszWartoscPolaXML(GetPola(poleWartosci), Zapisywacz);
    }
    Zapisywacz->ZapiszTxt("</" + NazwaKwalifikowana(p_NazwaObiektu, prefE) + ">");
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
