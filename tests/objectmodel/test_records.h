#pragma once
// The persistent test records and lists that the object-model tests share, each shape
// declared once. Class and field names appear in the bytes the form tests expect, so
// they stay as they are; a test that needs a shape of its own declares it beside its
// cases.
//
// People and addresses; records that count what is done to them
//   TTestAdres        0 Ulica, 1 Miasto, 2 Kod (strings; Kod at most 6 characters)
//   TTestOsoba        0 Nazwisko (string), 1 Imie (WideString), 2 Symbol (8-bit),
//                     3 Aktywny (Boolean), 4 Wiek (Integer), 5 Stopien (Byte),
//                     6 Numer (SmallInt), 7 Flagi (Word), 8 Licznik (Cardinal),
//                     9 Duzy (Int64), 10 Kwota (Double), 11 Urodzony (Date),
//                     12 Godzina (Time), 13 Chwila (DateTime), 14 Adres (TTestAdres),
//                     15 Szef (reference to TTestOsoba), 16 Znajomy (pointer),
//                     17 Nr_Dok (string), 18 Uwagi (string)
//   TTestPracownik    TTestOsoba + 19 Stanowisko (string, at most 10 characters;
//                     previously Funkcja, a string), 20 Pensja (Double, not written
//                     by default)
//   TTestKlient       TTestOsoba + 19 Rabat (Double)
//   TTestLiczonaBlokada  0 Nazwa (string), 1 Ilosc (Integer); counts its lock calls and
//                     its field hooks
//   TTestZliczaneZwolnienia  0 Opis (string); counts how many instances were freed
// Contracts: records holding records, lists and references
//   TTestUmowa        0 Numer (Integer), 1 Opis (string), 2 Strona (TTestOsoba),
//                     3 Pracownik (TTestPracownik), 4 Klient (TTestKlient), 5 Notatki
//                     (string list), 6 Kwota (Double), 7 Numery (integer list),
//                     8 Zalacznik (TTestZliczaneZwolnienia), 9 Opiekun (reference to
//                     TTestOsoba)
//   TTestAneks        TTestUmowa + 10 Uwagi (string), 11 Priorytet (Integer)
//   TTestKorekta      TTestUmowa + 10 Termin (Date)
// Value-list fields in a record
//   TTestNotatki      0 Linie (string list), 1 LinieWide (wide-string list; previously a
//                     string field), 2 Numery (integer list), 3 Tytul (string), 4 Tresc
//                     (string; previously a string list)
// Positions and orders: owning and pointer lists
//   TTestPozycja      0 Kod (string), 1 Nazwa (string), 2 Ilosc (Integer), 3 Cena (Double);
//                     notes its Kod in ZwolnionePozycje when it is freed
//   TTestInnaPozycja  TTestPozycja + 4 Opis (string)
//   TTestListaPozycji, TTestListaInnych   owning lists of these two
//   TTestZamowienie   0 Numer (string), 1 Pozycje (TTestListaPozycji), 2 Wybrane
//                     (TListaWskObiektow)
//   TTestGalaz        0 Nazwa (string), 1 Dzieci (TTestListaGalezi, of TTestGalaz)
// The binary and text record forms
//   TTestWezel        0 Nazwa (string), 1 Dziecko (TTestWezel): a chain of any depth
//   TTestWartosc      0 _Value_ (string): an object that takes a simple value
//   TTestZWartoscia   0 Pole (TTestWartosc), 1 Adres (TTestAdres), 2 Opis (string),
//                     3 Linie (string list)
//   TTestTunel        0 Nowa (previously Stara), 1 Druga: both of the class TTestPoleTunel,
//                     which notes the reader's OdczTunel and stops the record at "STOP"
// Reading records and lists in XML
//   TTestXMLWezel     0 Nazwa (string), 1 Wsk (pointer to TTestXMLWezel), 2 Dzieci
//                     (TTestXMLListaWezlow); notes its Nazwa in ZwolnioneWezly when freed
//   TTestXMLListaWezlow, TTestXMLListaWartosci   owning lists of TTestXMLWezel and of
//                     TTestWartosc (items with "_Value_")
//   TTestXMLKorzen    0 Wezly (TTestXMLListaWezlow), 1 Wartosci (TTestXMLListaWartosci),
//                     2 Wybrane (TListaWskObiektow), 3 Wsk (pointer), 4 Tekst (string),
//                     5 TekstW (WideString), 6 Data (Date), 7 Liczby (TPoleIntList)
// Writing records in XML: namespace answers, attribute marks, masks and field order are
// set per test through the static Ustawienia of each class (Przywroc() puts the defaults
// back)
//   TTestXmlKorzen    0 Nazwa (string), 1 Kod (Integer), 2 Dziecko (TTestXmlDziecko),
//                     3 Wsk (pointer), 4 Flaga (Boolean), 5 Linie (string list),
//                     6 Liczby (integer list), 7 Chwila (DateTime), 8 Wartosc
//                     (TTestXmlWartosc)
//   TTestXmlDziecko   0 Opis (string), 1 Wsk (pointer), 2 Wnuk (TTestXmlWnuk)
//   TTestXmlWnuk      0 Tekst (string), 1 Dalej (TTestXmlWnuk): a chain of any depth
//   TTestXmlWartosc   0 Jezyk (string), 1 _Value_ (string)
//   TTestXmlListaWnukow  owning list of TTestXmlWnuk
//   TTestXmlZListami  0 Poz (TTestXmlListaWnukow), 1 Ref (pointer list), 2 Wsk (pointer)
// TTestXMLKorzen and TTestXmlKorzen differ only in letter case: both stay, since the
// documents of their tests name them.
#include "objectmodel/records/record.h"
#include "objectmodel/fields/int_list_field.h"
#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/lists/pointer_list.h"
#include "platform/rtl/exceptions.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// ---- People and addresses; records that count what is done to them ----

#define TTESTADRES_POLA(P) \
    P(0, Ulica, String)   \
    P(1, Miasto, String)  \
    P(2, Kod, String)
class TTestAdres : public TObiekt {
public:
    struct MetaClass : TObiekt::MetaClass {
        using TObiekt::MetaClass::MetaClass;
        int16_t RozmPolaNr(int16_t NrPola) const override;
    };

    TAVRIX_CLASS(TTestAdres, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTADRES_POLA)
};

#define TTESTOSOBA_POLA(P)                  \
    P(0, Nazwisko, String)                  \
    P(1, Imie, WideString)                  \
    P(2, Symbol, RawByteString)             \
    P(3, Aktywny, Boolean)                  \
    P(4, Wiek, Integer)                     \
    P(5, Stopien, Byte)                     \
    P(6, Numer, Smallint)                   \
    P(7, Flagi, Word)                       \
    P(8, Licznik, Cardinal)                 \
    P(9, Duzy, Int64)                       \
    P(10, Kwota, Double)                    \
    P(11, Urodzony, Date)                   \
    P(12, Godzina, Time)                    \
    P(13, Chwila, DateTime)                 \
    P(14, Adres, Object, TTestAdres)        \
    P(15, Szef, RefObiektu, TTestOsoba)     \
    P(16, Znajomy, WskObiektu, TTestOsoba)  \
    P(17, Nr_Dok, String)                   \
    P(18, Uwagi, String)
class TTestOsoba : public TObiekt {
    TAVRIX_CLASS(TTestOsoba, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTOSOBA_POLA)
};

#define TTESTPRACOWNIK_POLA(P) \
    P(19, Stanowisko, String)  \
    P(20, Pensja, Double)
class TTestPracownik : public TTestOsoba {
public:
    struct MetaClass : TTestOsoba::MetaClass {
        using TTestOsoba::MetaClass::MetaClass;
        int16_t RozmPolaNr(int16_t NrPola) const override;
        QString PoprzNazwaPolaNr(int16_t NrPola) const override;
        TKlasaPola PoprzTypPolaNr(int16_t NrPola) const override;
        int16_t NrPolaOPoprzNazwie(const QString& NazwaPola) const override;
        bool PoleZapisywane(int16_t p_NrPola) const override;
    };

    TAVRIX_CLASS(TTestPracownik, TTestOsoba)
public:
    using TTestOsoba::TTestOsoba;
    TAVRIX_POLA(TTESTPRACOWNIK_POLA)
};

#define TTESTKLIENT_POLA(P) \
    P(19, Rabat, Double)
class TTestKlient : public TTestOsoba {
    TAVRIX_CLASS(TTestKlient, TTestOsoba)
public:
    using TTestOsoba::TTestOsoba;
    TAVRIX_POLA(TTESTKLIENT_POLA)
};

#define TTESTLICZONABLOKADA_POLA(P) \
    P(0, Nazwa, String)   \
    P(1, Ilosc, Integer)
class TTestLiczonaBlokada : public TObiekt {
    TAVRIX_CLASS(TTestLiczonaBlokada, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTLICZONABLOKADA_POLA)

    void ZablokujObiekt() override;
    void OdblokujObiekt() override;
    void PoUtworzeniuPola(int16_t n) override;
    void PoZmianiePola(int16_t n) override;

    int Zablokowany = 0;        // current depth
    int LiczbaBlokad = 0;       // lock calls so far
    // "U<n>" for each creation hook, "Z<n>" for each change hook, with the lock depth
    // and whether field n had a value at that moment: "Z1:1:T".
    std::vector<QString> Zdarzenia;
};

#define TTESTZLICZANEZWOLNIENIA_POLA(P) \
    P(0, Opis, String)
class TTestZliczaneZwolnienia : public TObiekt {
    TAVRIX_CLASS(TTestZliczaneZwolnienia, TObiekt)
public:
    using TObiekt::TObiekt;
    ~TTestZliczaneZwolnienia() override;
    TAVRIX_POLA(TTESTZLICZANEZWOLNIENIA_POLA)

    static int Zwolnione;
};

// ---- Contracts: records holding records, lists and references ----

#define TTESTUMOWA_POLA(P)                            \
    P(0, Numer, Integer)                              \
    P(1, Opis, String)                                \
    P(2, Strona, Object, TTestOsoba)                  \
    P(3, Pracownik, Object, TTestPracownik)           \
    P(4, Klient, Object, TTestKlient)                 \
    P(5, Notatki, StrList)                            \
    P(6, Kwota, Double)                               \
    P(7, Numery, Object, TPoleIntList)                \
    P(8, Zalacznik, Object, TTestZliczaneZwolnienia)  \
    P(9, Opiekun, RefObiektu, TTestOsoba)
class TTestUmowa : public TObiekt {
    TAVRIX_CLASS(TTestUmowa, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTUMOWA_POLA)
};

#define TTESTANEKS_POLA(P)     \
    P(10, Uwagi, String)       \
    P(11, Priorytet, Integer)
class TTestAneks : public TTestUmowa {
    TAVRIX_CLASS(TTestAneks, TTestUmowa)
public:
    using TTestUmowa::TTestUmowa;
    TAVRIX_POLA(TTESTANEKS_POLA)
};

#define TTESTKOREKTA_POLA(P) \
    P(10, Termin, Date)
class TTestKorekta : public TTestUmowa {
    TAVRIX_CLASS(TTestKorekta, TTestUmowa)
public:
    using TTestUmowa::TTestUmowa;
    TAVRIX_POLA(TTESTKOREKTA_POLA)
};

// ---- Value-list fields in a record ----

#define TTESTNOTATKI_POLA(P)            \
    P(0, Linie, StrList)                \
    P(1, LinieWide, WideStrList)        \
    P(2, Numery, Object, TPoleIntList)  \
    P(3, Tytul, String)                 \
    P(4, Tresc, String)
class TTestNotatki : public TObiekt {
public:
    struct MetaClass : TObiekt::MetaClass {
        using TObiekt::MetaClass::MetaClass;
        TKlasaPola PoprzTypPolaNr(int16_t NrPola) const override;
    };

    TAVRIX_CLASS(TTestNotatki, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTNOTATKI_POLA)
};

// ---- Positions and orders: owning and pointer lists ----

#define TTESTPOZYCJA_POLA(P) \
    P(0, Kod, String)        \
    P(1, Nazwa, String)      \
    P(2, Ilosc, Integer)     \
    P(3, Cena, Double)
class TTestPozycja : public TObiekt {
    TAVRIX_CLASS(TTestPozycja, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTPOZYCJA_POLA)
    void BeforeDestruction() override;
};

#define TTESTINNAPOZYCJA_POLA(P) \
    P(4, Opis, String)
class TTestInnaPozycja : public TTestPozycja {
    TAVRIX_CLASS(TTestInnaPozycja, TTestPozycja)
public:
    using TTestPozycja::TTestPozycja;
    TAVRIX_POLA(TTESTINNAPOZYCJA_POLA)
};

class TTestListaPozycji : public TListaObiektow {
    TAVRIX_LISTA(TTestListaPozycji, TListaObiektow)
};

class TTestListaInnych : public TListaObiektow {
    TAVRIX_LISTA(TTestListaInnych, TListaObiektow)
};

#define TTESTZAMOWIENIE_POLA(P)               \
    P(0, Numer, String)                       \
    P(1, Pozycje, Object, TTestListaPozycji)  \
    P(2, Wybrane, Object, TListaWskObiektow)
class TTestZamowienie : public TObiekt {
    TAVRIX_CLASS(TTestZamowienie, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTZAMOWIENIE_POLA)
};

class TTestListaGalezi;

#define TTESTGALAZ_POLA(P) \
    P(0, Nazwa, String)     \
    P(1, Dzieci, Object, TTestListaGalezi)
class TTestGalaz : public TObiekt {
    TAVRIX_CLASS(TTestGalaz, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTGALAZ_POLA)
};

class TTestListaGalezi : public TListaObiektow {
    TAVRIX_LISTA(TTestListaGalezi, TListaObiektow)
};

// ---- The binary and text record forms ----

#define TTESTWEZEL_POLA(P)             \
    P(0, Nazwa, String)                \
    P(1, Dziecko, Object, TTestWezel)
class TTestWezel : public TObiekt {
    TAVRIX_CLASS(TTestWezel, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTWEZEL_POLA)
};

#define TTESTWARTOSC_POLA(P) \
    P(0, _Value_, String)
class TTestWartosc : public TObiekt {
    TAVRIX_CLASS(TTestWartosc, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTWARTOSC_POLA)
};

#define TTESTZWARTOSCIA_POLA(P)       \
    P(0, Pole, Object, TTestWartosc)  \
    P(1, Adres, Object, TTestAdres)   \
    P(2, Opis, String)                \
    P(3, Linie, StrList)
class TTestZWartoscia : public TObiekt {
    TAVRIX_CLASS(TTestZWartoscia, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTZWARTOSCIA_POLA)
};

class TTestPoleTunel : public TPoleString {
    TAVRIX_CLASS(TTestPoleTunel, TPoleString)
public:
    using TPoleString::TPoleString;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;

    // OdczTunel at each read, in order.
    static std::vector<bool> Tunele;
};

#define TTESTTUNEL_POLA(P) \
    P(0, Nowa, String)   \
    P(1, Druga, String)
class TTestTunel : public TObiekt {
public:
    struct MetaClass : TObiekt::MetaClass {
        using TObiekt::MetaClass::MetaClass;
        TKlasaPola TypPolaNr(int16_t p_NrPola) const override;
        QString PoprzNazwaPolaNr(int16_t NrPola) const override;
        int16_t NrPolaOPoprzNazwie(const QString& NazwaPola) const override;
    };

    TAVRIX_CLASS(TTestTunel, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTTUNEL_POLA)
};

// ---- Reading records and lists in XML ----

class TTestXMLListaWezlow;

#define TTESTXMLWEZEL_POLA(P)          \
    P(0, Nazwa, String)                \
    P(1, Wsk, WskObiektu, TTestXMLWezel) \
    P(2, Dzieci, Object, TTestXMLListaWezlow)
class TTestXMLWezel : public TObiekt {
    TAVRIX_CLASS(TTestXMLWezel, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTXMLWEZEL_POLA)
    void BeforeDestruction() override;
};

extern std::vector<QString> ZwolnioneWezly;

class TTestXMLListaWezlow : public TListaObiektow {
    TAVRIX_LISTA(TTestXMLListaWezlow, TListaObiektow)
};

class TTestXMLListaWartosci : public TListaObiektow {
    TAVRIX_LISTA(TTestXMLListaWartosci, TListaObiektow)
};

// Its field list is named apart from that of TTestXmlKorzen: the class names differ
// only in letter case.
#define TTESTXMLKORZENODCZYTU_POLA(P)         \
    P(0, Wezly, Object, TTestXMLListaWezlow)    \
    P(1, Wartosci, Object, TTestXMLListaWartosci) \
    P(2, Wybrane, Object, TListaWskObiektow)    \
    P(3, Wsk, WskObiektu, TTestXMLWezel)        \
    P(4, Tekst, String)                         \
    P(5, TekstW, WideString)                    \
    P(6, Data, Date)                            \
    P(7, Liczby, Object, TPoleIntList)
class TTestXMLKorzen : public TObiekt {
    TAVRIX_CLASS(TTestXMLKorzen, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTXMLKORZENODCZYTU_POLA)
};

// ---- Writing records in XML ----

struct TUstawieniaXmlTestu {
    QString Przestrzen;
    QString Prefiks;
    TFormDefaultXML Elem = fdxDefault;
    TFormDefaultXML Attr = fdxDefault;
    std::vector<int16_t> Atrybuty;     // JestAtrybutem
    std::vector<int16_t> Kolejnosc;    // DajKolejnoscPolXML; empty: nil
    int16_t PoleMaski = -1;
    QString Maska;
    QString AliasPola1;                // AliasXMLPolaNr(1) when set
};

#define TAVRIX_XML_TEST_META                                                            \
    struct MetaClass : TObiekt::MetaClass {                                             \
        using TObiekt::MetaClass::MetaClass;                                            \
        QString PrzestrzenNazwXML() const override;                                     \
        QString PrefPrzestrzNazwXML() const override;                                   \
        TFormDefaultXML ElemFormDefaultXML() const override;                            \
        TFormDefaultXML AttrFormDefaultXML() const override;                            \
        bool JestAtrybutem(int16_t p_NrPola) const override;                            \
        PTabKolPol DajKolejnoscPolXML(int16_t& p_OstElem) const override;               \
        QString MaskaZapisuPolaNr(int16_t NrPola) const override;                       \
        QString AliasXMLPolaNr(int16_t NrPola, TObiekt* Obiekt) const override;         \
    };                                                                                  \
    static TUstawieniaXmlTestu Ustawienia;                                              \
    static void Przywroc() { Ustawienia = TUstawieniaXmlTestu(); }

#define TTESTXMLWNUK_POLA(P) \
    P(0, Tekst, String)      \
    P(1, Dalej, Object, TTestXmlWnuk)
class TTestXmlWnuk : public TObiekt {
public:
    TAVRIX_XML_TEST_META
    TAVRIX_CLASS(TTestXmlWnuk, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTXMLWNUK_POLA)
};

#define TTESTXMLDZIECKO_POLA(P)     \
    P(0, Opis, String)              \
    P(1, Wsk, WskObiektu, TObiekt)  \
    P(2, Wnuk, Object, TTestXmlWnuk)
class TTestXmlDziecko : public TObiekt {
public:
    TAVRIX_XML_TEST_META
    TAVRIX_CLASS(TTestXmlDziecko, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTXMLDZIECKO_POLA)
};

#define TTESTXMLWARTOSC_POLA(P) \
    P(0, Jezyk, String)         \
    P(1, _Value_, String)
class TTestXmlWartosc : public TObiekt {
    TAVRIX_CLASS(TTestXmlWartosc, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTXMLWARTOSC_POLA)
};

#define TTESTXMLKORZEN_POLA(P)           \
    P(0, Nazwa, String)                  \
    P(1, Kod, Integer)                   \
    P(2, Dziecko, Object, TTestXmlDziecko) \
    P(3, Wsk, WskObiektu, TObiekt)       \
    P(4, Flaga, Boolean)                 \
    P(5, Linie, StrList)                 \
    P(6, Liczby, Object, TPoleIntList)   \
    P(7, Chwila, DateTime)               \
    P(8, Wartosc, Object, TTestXmlWartosc)
class TTestXmlKorzen : public TObiekt {
public:
    TAVRIX_XML_TEST_META
    TAVRIX_CLASS(TTestXmlKorzen, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTXMLKORZEN_POLA)
};

class TTestXmlListaWnukow : public TListaObiektow {
    TAVRIX_LISTA(TTestXmlListaWnukow, TListaObiektow)
};

#define TTESTXMLZLISTAMI_POLA(P)              \
    P(0, Poz, Object, TTestXmlListaWnukow)    \
    P(1, Ref, Object, TListaWskObiektow)      \
    P(2, Wsk, WskObiektu, TObiekt)
class TTestXmlZListami : public TObiekt {
    TAVRIX_CLASS(TTestXmlZListami, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTXMLZLISTAMI_POLA)
};

// ---- Helpers ----

// The Kod of every TTestPozycja freed, in order.
extern std::vector<QString> ZwolnionePozycje;

template <class T>
using WlasnyObiekt = std::unique_ptr<T, TObjectFree>;

// A new position with Kod and Ilosc (no parent).
TTestPozycja* NowaPozycja(const QString& p_Kod, int32_t p_Ilosc = 0);

// The message of the exception of class E that f raises; "(none)" when it raises none.
template <class E>
QString KomunikatBledu(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("(none)");
}
