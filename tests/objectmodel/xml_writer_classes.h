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

class TTestXmlWnuk : public TObiekt {
public:
    TAVRIX_XML_TEST_META
    TAVRIX_CLASS(TTestXmlWnuk, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Tekst, 0)
    TAVRIX_POLE_OBIEKT(TTestXmlWnuk, Dalej, 1)
};

class TTestXmlDziecko : public TObiekt {
public:
    TAVRIX_XML_TEST_META
    TAVRIX_CLASS(TTestXmlDziecko, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Opis, 0)
    TAVRIX_POLE(WskObiektu, Wsk, 1)
    TAVRIX_POLE_OBIEKT(TTestXmlWnuk, Wnuk, 2)
};

class TTestXmlWartosc : public TObiekt {
    TAVRIX_CLASS(TTestXmlWartosc, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Jezyk, 0)
    TAVRIX_POLE(String, Tekst, 1)
};

class TTestXmlKorzen : public TObiekt {
public:
    TAVRIX_XML_TEST_META
    TAVRIX_CLASS(TTestXmlKorzen, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Nazwa, 0)
    TAVRIX_POLE(Integer, Kod, 1)
    TAVRIX_POLE_OBIEKT(TTestXmlDziecko, Dziecko, 2)
    TAVRIX_POLE(WskObiektu, Wsk, 3)
    TAVRIX_POLE(Boolean, Flaga, 4)
    TAVRIX_POLE_RO(Strings, Linie, 5)
    TAVRIX_POLE(DateTime, Chwila, 7)
    TAVRIX_POLE_OBIEKT(TTestXmlWartosc, Wartosc, 8)
};

class TTestXmlListaWnukow : public TListaObiektow {
public:
    struct MetaClass : TListaObiektow::MetaClass {
        using TListaObiektow::MetaClass::MetaClass;
        TKlasaObiektu KlasaObiektowListy() const override { return TTestXmlWnuk::Class(); }
    };
    TAVRIX_CLASS(TTestXmlListaWnukow, TListaObiektow)
public:
    using TListaObiektow::TListaObiektow;
};

class TTestXmlZListami : public TObiekt {
    TAVRIX_CLASS(TTestXmlZListami, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE_OBIEKT(TTestXmlListaWnukow, Poz, 0)
    TAVRIX_POLE_OBIEKT(TListaWskObiektow, Ref, 1)
    TAVRIX_POLE(WskObiektu, Wsk, 2)
};
