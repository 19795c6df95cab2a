#pragma once
// Records for the tests of the XML writer and the record's XML element. Their
// namespace answers, attribute marks, masks and field order are set per test through
// the static Ustawienia of each class (Przywroc() puts the defaults back).
//
//   TTestXmlKorzen   0 Nazwa (string), 1 Kod (Integer), 2 Dziecko (TTestXmlDziecko),
//                    3 Wsk (pointer), 4 Flaga (Boolean), 5 Linie (string list),
//                    6 Liczby (integer list), 7 Chwila (DateTime), 8 Wartosc
//                    (TTestXmlWartosc)
//   TTestXmlDziecko  0 Opis (string), 1 Wsk (pointer), 2 Wnuk (TTestXmlWnuk)
//   TTestXmlWnuk     0 Tekst (string), 1 Dalej (TTestXmlWnuk): a chain of any depth
//   TTestXmlWartosc  0 Jezyk (string), 1 _Value_ (string)
//   TTestXmlListaWnukow  owning list of TTestXmlWnuk
//   TTestXmlZListami 0 Poz (TTestXmlListaWnukow), 1 Ref (pointer list), 2 Wsk (pointer)
#include "objectmodel/core/record.h"
#include "objectmodel/fields/int_list_field.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/lists/pointer_list.h"

#include <QString>
#include <vector>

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
