/*
 * Registers the shared test records and lists and gives them behaviour. Metaclass overrides supply
 * field sizes and earlier names and types, and counters and the global logs ZwolnionePozycje and
 * ZwolnioneWezly record locks, hooks and frees. TTestPoleTunel notes the reader's OdczTunel on
 * each text read and asks the reader to stop at "STOP". The XML writing classes share a macro
 * whose metaclass methods read each class's static Ustawienia. A setting therefore stays in force
 * across tests until Przywroc resets it.
 */
#include "tests/objectmodel/test_records.h"

#include "objectmodel/readers_writers/text_form.h"

#include <algorithm>

// ---- People and addresses; records that count what is done to them ----

TAVRIX_DEFINE_RECORD(TTestAdres, "Testy", TTESTADRES_POLA)

int16_t TTestAdres::MetaClass::RozmPolaNr(int16_t NrPola) const
{
    // Only field 2 (Kod) is limited to 6 characters; other numbers keep the base size.
    return NrPola == 2 ? 6 : TObiekt::MetaClass::RozmPolaNr(NrPola);
}

TAVRIX_DEFINE_RECORD(TTestOsoba, "Testy", TTESTOSOBA_POLA)

TAVRIX_DEFINE_RECORD(TTestPracownik, "Testy", TTESTPRACOWNIK_POLA)

int16_t TTestPracownik::MetaClass::RozmPolaNr(int16_t NrPola) const
{
    // Stanowisko is capped at 10, and fields 0 to 18 are answered by TTestOsoba.
    return NrPola == pStanowisko ? 10 : TTestOsoba::MetaClass::RozmPolaNr(NrPola);
}

QString TTestPracownik::MetaClass::PoprzNazwaPolaNr(int16_t NrPola) const
{
    return NrPola == pStanowisko ? QStringLiteral("Funkcja") : QString();
}

TKlasaPola TTestPracownik::MetaClass::PoprzTypPolaNr(int16_t NrPola) const
{
    return NrPola == pStanowisko ? TPoleString::Class() : nullptr;
}

int16_t TTestPracownik::MetaClass::NrPolaOPoprzNazwie(const QString& NazwaPola) const
{
    // The match ignores case: "funkcja" maps to 19, and every other name gives -1, meaning no old
    // name.
    return NazwaPola.compare(QLatin1String("Funkcja"), Qt::CaseInsensitive) == 0 ? int16_t(pStanowisko) : int16_t(-1);
}

bool TTestPracownik::MetaClass::PoleZapisywane(int16_t p_NrPola) const
{
    // Pensja is the only field reported as not written.
    return p_NrPola != pPensja;
}

TAVRIX_DEFINE_RECORD(TTestKlient, "Testy", TTESTKLIENT_POLA)

TAVRIX_DEFINE_RECORD(TTestLiczonaBlokada, "Testy", TTESTLICZONABLOKADA_POLA)

void TTestLiczonaBlokada::ZablokujObiekt()
{
    ++Zablokowany;
    // LiczbaBlokad never decreases, so it still counts the calls after the depth has returned to
    // 0.
    ++LiczbaBlokad;
}

void TTestLiczonaBlokada::OdblokujObiekt()
{
    --Zablokowany;
}

void TTestLiczonaBlokada::PoUtworzeniuPola(int16_t n)
{
    // Creating field 1 under one lock adds "U1:1".
    Zdarzenia.push_back(QStringLiteral("U%1:%2").arg(n).arg(Zablokowany));
}

void TTestLiczonaBlokada::PoZmianiePola(int16_t n)
{
    Zdarzenia.push_back(
        QStringLiteral("Z%1:%2:%3").arg(n).arg(Zablokowany).arg(PoleMaWartosc(n) ? QLatin1Char('T') : QLatin1Char('N')));
}

TAVRIX_DEFINE_RECORD(TTestZliczaneZwolnienia, "Testy", TTESTZLICZANEZWOLNIENIA_POLA)

int TTestZliczaneZwolnienia::Zwolnione = 0;

TTestZliczaneZwolnienia::~TTestZliczaneZwolnienia()
{
    // The static counter is shared by every instance and is never reset here.
    ++Zwolnione;
}

// ---- Contracts ----

TAVRIX_DEFINE_RECORD(TTestUmowa, "Testy", TTESTUMOWA_POLA)

TAVRIX_DEFINE_RECORD(TTestAneks, "Testy", TTESTANEKS_POLA)

TAVRIX_DEFINE_RECORD(TTestKorekta, "Testy", TTESTKOREKTA_POLA)

// ---- Value-list fields in a record ----

TAVRIX_DEFINE_RECORD(TTestNotatki, "Testy", TTESTNOTATKI_POLA)

TKlasaPola TTestNotatki::MetaClass::PoprzTypPolaNr(int16_t NrPola) const
{
    // Each field reports the type it had before: LinieWide was a string field and Tresc a string
    // list. Any other number gets nullptr, meaning no earlier type.
    if (NrPola == pLinieWide)
        return TPoleString::Class();
    if (NrPola == pTresc)
        return TPoleStrList::Class();
    return nullptr;
}

// ---- Positions and orders ----

TAVRIX_DEFINE_RECORD(TTestPozycja, "Testy", TTESTPOZYCJA_POLA)

TAVRIX_DEFINE_RECORD(TTestInnaPozycja, "Testy", TTESTINNAPOZYCJA_POLA)
TAVRIX_DEFINE_LISTA(TTestListaPozycji, "Testy", TTestPozycja)
TAVRIX_DEFINE_LISTA(TTestListaInnych, "Testy", TTestInnaPozycja)


TAVRIX_DEFINE_RECORD(TTestZamowienie, "Testy", TTESTZAMOWIENIE_POLA)

TAVRIX_DEFINE_RECORD(TTestGalaz, "Testy", TTESTGALAZ_POLA)
TAVRIX_DEFINE_LISTA(TTestListaGalezi, "Testy", TTestGalaz)

std::vector<QString> ZwolnionePozycje;

void TTestPozycja::BeforeDestruction()
{
    // Kod is logged before the base teardown, while the field can still be read, so the log lists
    // frees in the order they happened.
    ZwolnionePozycje.push_back(GetPoleString(pKod));
    TObiekt::BeforeDestruction();
}

TTestPozycja* NowaPozycja(const QString& p_Kod, int32_t p_Ilosc)
{
    auto* p = NewObject<TTestPozycja>();
    p->SetKod(p_Kod);
    // With the default of 0, SetIlosc is never called, so Ilosc stays as NewObject created it.
    if (p_Ilosc)
        p->SetIlosc(p_Ilosc);
    return p;
}

// ---- The binary and text record forms ----

TAVRIX_DEFINE_RECORD(TTestWezel, "Testy", TTESTWEZEL_POLA)

TAVRIX_DEFINE_RECORD(TTestWartosc, "Testy", TTESTWARTOSC_POLA)

TAVRIX_DEFINE_RECORD(TTestZWartoscia, "Testy", TTESTZWARTOSCIA_POLA)

TAVRIX_DEFINE_CLASS(TTestPoleTunel, "Testy")

std::vector<bool> TTestPoleTunel::Tunele;

void TTestPoleTunel::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    // The tunnel flag is taken before the value is read, one entry per call.
    Tunele.push_back(Odczytywacz->OdczTunel);
    TPoleString::WczytajTekstowo(Strumien, Odczytywacz);
    // The check runs after the base read has filled Wartosc, so the field that holds "STOP" is
    // read in full before the reader is asked to stop.
    if (Wartosc == QLatin1String("STOP"))
        Odczytywacz->PrzerwijOdczyt = true;
}

TAVRIX_DEFINE_RECORD(TTestTunel, "Testy", TTESTTUNEL_POLA)

TKlasaPola TTestTunel::MetaClass::TypPolaNr(int16_t p_NrPola) const
{
    // Every field that has a base type (0 Nowa and 1 Druga) is swapped for TTestPoleTunel; numbers
    // with no base type stay nullptr.
    return TObiekt::MetaClass::TypPolaNr(p_NrPola) ? TTestPoleTunel::Class() : nullptr;
}

QString TTestTunel::MetaClass::PoprzNazwaPolaNr(int16_t NrPola) const
{
    return NrPola == 0 ? QStringLiteral("Stara") : QString();
}

int16_t TTestTunel::MetaClass::NrPolaOPoprzNazwie(const QString& NazwaPola) const
{
    // The match ignores case, so "STARA" finds field 0 and any other name gives -1.
    return NazwaPola.compare(QLatin1String("Stara"), Qt::CaseInsensitive) == 0 ? int16_t(0) : int16_t(-1);
}

// ---- Reading records and lists in XML ----

TAVRIX_DEFINE_RECORD(TTestXMLWezel, "Testy", TTESTXMLWEZEL_POLA)
TAVRIX_DEFINE_LISTA(TTestXMLListaWezlow, "Testy", TTestXMLWezel)
TAVRIX_DEFINE_LISTA(TTestXMLListaWartosci, "Testy", TTestWartosc)
TAVRIX_DEFINE_RECORD(TTestXMLKorzen, "Testy", TTESTXMLKORZENODCZYTU_POLA)

std::vector<QString> ZwolnioneWezly;

void TTestXMLWezel::BeforeDestruction()
{
    // Field 0 is Nazwa; it is read before the base teardown runs.
    ZwolnioneWezly.push_back(GetPoleString(0));
    TObiekt::BeforeDestruction();
}

// ---- Writing records in XML ----

#define TAVRIX_XML_TEST_META_DEF(Klasa)                                                               \
    TUstawieniaXmlTestu Klasa::Ustawienia;                                                            \
    QString Klasa::MetaClass::PrzestrzenNazwXML() const { return Ustawienia.Przestrzen; }            \
    QString Klasa::MetaClass::PrefPrzestrzNazwXML() const { return Ustawienia.Prefiks; }             \
    TFormDefaultXML Klasa::MetaClass::ElemFormDefaultXML() const { return Ustawienia.Elem; }         \
    TFormDefaultXML Klasa::MetaClass::AttrFormDefaultXML() const { return Ustawienia.Attr; }         \
    bool Klasa::MetaClass::JestAtrybutem(int16_t p_NrPola) const                                      \
    {                                                                                                 \
        const auto& a = Ustawienia.Atrybuty;                                                          \
        return std::find(a.begin(), a.end(), p_NrPola) != a.end();                                    \
    }                                                                                                 \
    PTabKolPol Klasa::MetaClass::DajKolejnoscPolXML(int16_t& p_OstElem) const                        \
    {                                                                                                 \
        if (Ustawienia.Kolejnosc.empty())                                                             \
            return nullptr;                                                                           \
        p_OstElem = int16_t(Ustawienia.Kolejnosc.size() - 1);                                         \
        return &Ustawienia.Kolejnosc;                                                                 \
    }                                                                                                 \
    QString Klasa::MetaClass::MaskaZapisuPolaNr(int16_t NrPola) const                                 \
    {                                                                                                 \
        return NrPola == Ustawienia.PoleMaski ? Ustawienia.Maska : QString();                         \
    }                                                                                                 \
    QString Klasa::MetaClass::AliasXMLPolaNr(int16_t NrPola, TObiekt* Obiekt) const                   \
    {                                                                                                 \
        if (NrPola == 1 && !Ustawienia.AliasPola1.isEmpty())                                          \
            return Ustawienia.AliasPola1;                                                             \
        return TObiekt::MetaClass::AliasXMLPolaNr(NrPola, Obiekt);                                    \
    }

// Each use creates a separate static Ustawienia, so settings on one class leave the others alone.
// DajKolejnoscPolXML returns nullptr while Kolejnosc is empty. Otherwise it sets p_OstElem to the
// last index: {2, 0, 1} gives 2. The default PoleMaski of -1 matches no field, so no mask is
// returned. Field 1 gets AliasPola1 only when it is non-empty, and otherwise the base alias.
TAVRIX_XML_TEST_META_DEF(TTestXmlWnuk)
TAVRIX_XML_TEST_META_DEF(TTestXmlDziecko)
TAVRIX_XML_TEST_META_DEF(TTestXmlKorzen)

TAVRIX_DEFINE_RECORD(TTestXmlWnuk, "Testy", TTESTXMLWNUK_POLA)
TAVRIX_DEFINE_RECORD(TTestXmlDziecko, "Testy", TTESTXMLDZIECKO_POLA)
TAVRIX_DEFINE_RECORD(TTestXmlWartosc, "Testy", TTESTXMLWARTOSC_POLA)
TAVRIX_DEFINE_RECORD(TTestXmlKorzen, "Testy", TTESTXMLKORZEN_POLA)
TAVRIX_DEFINE_LISTA(TTestXmlListaWnukow, "Testy", TTestXmlWnuk)
TAVRIX_DEFINE_RECORD(TTestXmlZListami, "Testy", TTESTXMLZLISTAMI_POLA)
