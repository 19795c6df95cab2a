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
#include <QVarLengthArray>
#include <algorithm>
#include <vector>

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

// The pointer field's target identifier; False when it has no target in the document.
bool IDCeluWskaznika(TPole* p_Pole, TZapisywaczXML* p_Zapisywacz, bool& p_JestWskaznikiem, QByteArray& p_ID)
{
    // The class descriptor answers in one step (dynamic_cast compares type names).
    auto* wsk = p_Pole && p_Pole->ClassType()->InheritsFrom(TPoleWskObiektu::Class())
                    ? static_cast<TPoleWskObiektu*>(p_Pole)
                    : nullptr;
    p_JestWskaznikiem = wsk != nullptr;
    return wsk && wsk->CelReferencji() && p_Zapisywacz->DajIDObiektu(wsk->CelReferencji(), p_ID);
}

}  // namespace

void TObiekt::WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    Zapisywacz->SprawdzStrumien();
    // The outermost element gathers its many small pieces and writes them in few writes.
    if (!Zapisywacz->ZacznijZbieranie()) {
        ZapiszElementXML(Zapisywacz, p_NazwaObiektu);
        return;
    }
    try {
        ZapiszElementXML(Zapisywacz, p_NazwaObiektu);
    } catch (...) {
        Zapisywacz->PorzucZebrane();
        throw;
    }
    Zapisywacz->ZapiszZebrane();
}

void TObiekt::ZapiszElementXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    TObiektBazowy* const rodzicZapisu = Zapisywacz->ZapisObiekt;
    const auto przywroc = qScopeGuard([Zapisywacz, rodzicZapisu] { Zapisywacz->ZapisObiekt = rodzicZapisu; });
    Zapisywacz->ZapisObiekt = this;
    const TKlasaTObiekt klasa = Klasa();
    const bool wierszowy = Zapisywacz->TypZapisuXML == tzxWierszowy;
    Zapisywacz->ZapiszTxt("<", 1);

    // Prefixes of the element (E), its attributes (A) and its child elements (C).
    QByteArray prefE;
    QByteArray prefA;
    QByteArray prefC;
    const TListaPrzestrzNazwXML& przestrzenie = Zapisywacz->FPrzestrzNazw;
    // With no namespaces in the document every prefix is empty: the class is not asked.
    const bool sPrzestrzeniami = przestrzenie.IleObiektow() > 0;
    if (!Zapisywacz->FPrzestrzZapisana) {
        prefE = przestrzenie.DajPrefiksPrzestrzNazw(klasa->PrzestrzenNazwXML());
        Zapisywacz->ZapiszNazwe(p_NazwaObiektu, prefE);
        Zapisywacz->ZapiszPrzestrzenNazw(this);
        if (Kwalifikowana(klasa->AttrFormDefaultXML()))
            prefA = prefE;
        if (wierszowy && Kwalifikowana(klasa->ElemFormDefaultXML()))
            prefC = prefE;
    } else {
        if (sPrzestrzeniami) {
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
        }
        Zapisywacz->ZapiszNazwe(p_NazwaObiektu, prefE);
    }

    if (!Zapisywacz->PozIdObiektu.isEmpty()) {
        Zapisywacz->ZapiszTxt(Zapisywacz->PozIdObiektu);
        Zapisywacz->PozIdObiektu.clear();
    }

    QByteArray id;
    if (Zapisywacz->DajIDObiektu(this, id)) {
        Zapisywacz->ZapiszTxt(" ", 1);
        if (!prefA.isEmpty()) {
            Zapisywacz->ZapiszTxt(prefA);
            Zapisywacz->ZapiszTxt(":", 1);
        }
        Zapisywacz->ZapiszTxt("ID=\"", 4);
        Zapisywacz->ZapiszTxt(id);
        Zapisywacz->ZapiszTxt("\"", 1);
    }

    // The order of the fields: the class's table, else by number.
    const int16_t ostatnie = OstUzywanePole();
    const std::vector<int16_t>* tabela = nullptr;
    int32_t ilePol = int32_t(ostatnie) + 1;
    int16_t ostElem = -1;
    if (const PTabKolPol tab = klasa->DajKolejnoscPolXML(ostElem)) {
        tabela = &*tab;
        ilePol = std::min<int32_t>(int32_t(ostElem) + 1, int32_t(tab->size()));
    }
    auto nrPola = [&](int32_t i) -> int16_t {
        if (!tabela)
            return int16_t(i);
        const int16_t n = (*tabela)[size_t(i)];
        return n >= 0 && n <= ostatnie ? n : int16_t(-1);
    };

    // Whether each field is written, asked once for both passes.
    enum : uint8_t { kNieznane, kPomijane, kProste, kObiektowe };
    QVarLengthArray<uint8_t, 64> rodzaj(qsizetype(ostatnie) + 1, kNieznane);
    // p_Pole: the field object when this call took it, for use before anything else is written.
    auto rodzajPola = [&](int16_t n, TPole** p_Pole = nullptr) -> uint8_t {
        uint8_t& r = rodzaj[n];
        if (r == kNieznane) {
            if (!Zapisywacz->CzyZapisacPoleObiektu(n, this)) {
                r = kPomijane;
            } else {
                TPole* pole = GetPola(n);
                r = JestPolemObiektowym(pole) ? kObiektowe : kProste;
                if (p_Pole)
                    *p_Pole = pole;
            }
        }
        return r;
    };

    // Attribute pass.
    bool zawartosc = wierszowy;
    int16_t poleWartosci = -1;
    for (int32_t i = 0; i < ilePol; ++i) {
        const int16_t n = nrPola(i);
        if (n < 0 || (!IstniejacePole(n) && !TypPolaNr(n)))
            continue;
        if (Zapisywacz->PoleWartosci(this, n)) {
            if (rodzajPola(n) != kPomijane) {
                poleWartosci = n;
                zawartosc = true;
            }
            continue;
        }
        if (wierszowy && !klasa->JestAtrybutem(n))
            continue;
        TPole* pole = nullptr;
        const uint8_t r = rodzajPola(n, &pole);
        if (r == kPomijane)
            continue;
        if (r == kObiektowe) {
            zawartosc = true;
            continue;
        }
        if (!pole)
            pole = GetPola(n);
        Zapisywacz->ZapisPole = n;
        bool wskaznik = false;
        const bool jestID = IDCeluWskaznika(pole, Zapisywacz, wskaznik, id);
        if (wskaznik && !jestID)
            continue;
        Zapisywacz->ZapiszTxt(" ", 1);
        Zapisywacz->ZapiszNazwe(Zapisywacz->AliasPola(this, n), prefA);
        Zapisywacz->ZapiszTxt("=\"", 2);
        if (jestID)
            Zapisywacz->ZapiszTxt(id);
        else
            ZapiszWartoscPolaXML(pole, Zapisywacz);
        Zapisywacz->ZapiszTxt("\"", 1);
    }
    if (!zawartosc) {
        Zapisywacz->ZapiszTxt("/>", 2);
        return;
    }

    // Child pass.
    bool dziecko = false;
    auto otworz = [&] {
        if (!dziecko)
            Zapisywacz->ZapiszTxt(">", 1);
        dziecko = true;
        Zapisywacz->NowaLinia();
    };
    Zapisywacz->ZwiekszAkapit();
    for (int32_t i = 0; i < ilePol; ++i) {
        const int16_t n = nrPola(i);
        if (n < 0 || n == poleWartosci || (!IstniejacePole(n) && !TypPolaNr(n)))
            continue;
        if (klasa->JestAtrybutem(n))
            continue;
        TPole* pole = nullptr;
        const uint8_t r = rodzajPola(n, &pole);
        if (r == kPomijane || (r == kProste && !wierszowy))
            continue;  // not written, or written as an attribute
        if (!pole)
            pole = GetPola(n);
        Zapisywacz->ZapisPole = n;
        if (r == kObiektowe) {
            otworz();
            // A copy: the nested elements ask the writer for their own names.
            const QByteArray nazwa = Zapisywacz->AliasPola(this, n);
            static_cast<TObiektBazowy*>(pole)->WykonajZapisXML(Zapisywacz, nazwa);
            continue;
        }
        bool wskaznik = false;
        const bool jestID = IDCeluWskaznika(pole, Zapisywacz, wskaznik, id);
        if (wskaznik && !jestID)
            continue;
        // The name's bytes, held without sharing the writer's text (no counted copy per field).
        const QByteArray& nazwaPola = Zapisywacz->AliasPola(this, n);
        QVarLengthArray<char, 64> bajtyNazwy;
        bajtyNazwy.append(nazwaPola.constData(), nazwaPola.size());
        const QByteArray alias = QByteArray::fromRawData(bajtyNazwy.constData(), bajtyNazwy.size());
        otworz();
        Zapisywacz->ZapiszTxt("<", 1);
        Zapisywacz->ZapiszNazwe(alias, prefC);
        Zapisywacz->ZapiszTxt(">", 1);
        if (jestID)
            Zapisywacz->ZapiszTxt(id);
        else
            ZapiszWartoscPolaXML(pole, Zapisywacz);
        Zapisywacz->ZapiszTxt("</", 2);
        Zapisywacz->ZapiszNazwe(alias, prefC);
        Zapisywacz->ZapiszTxt(">", 1);
    }
    Zapisywacz->ZmniejszAkapit();

    if (dziecko) {
        Zapisywacz->NowaLinia();
    } else if (poleWartosci < 0) {
        Zapisywacz->ZapiszTxt("/>", 2);
        return;
    } else {
        Zapisywacz->ZapiszTxt(">", 1);
    }
    if (poleWartosci >= 0) {
        Zapisywacz->ZapisPole = poleWartosci;
        ZapiszWartoscPolaXML(GetPola(poleWartosci), Zapisywacz);
    }
    Zapisywacz->ZapiszTxt("</", 2);
    Zapisywacz->ZapiszNazwe(p_NazwaObiektu, prefE);
    Zapisywacz->ZapiszTxt(">", 1);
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
