#pragma once
// Records and lists for the tests of reading records and lists in XML.
//
//   TTestXMLWezel    0 Nazwa (string), 1 Wsk (pointer to TTestXMLWezel), 2 Dzieci
//                    (TTestXMLListaWezlow); notes its Nazwa in ZwolnioneWezly when freed
//   TTestXMLListaWezlow   owning list of TTestXMLWezel
//   TTestXMLListaWartosci owning list of TTestWartosc (items with "_Value_")
//   TTestXMLKorzen   0 Wezly (TTestXMLListaWezlow), 1 Wartosci (TTestXMLListaWartosci),
//                    2 Wybrane (TListaWskObiektow), 3 Wsk (pointer), 4 Tekst (string),
//                    5 TekstW (WideString), 6 Data (Date), 7 Liczby (TPoleIntList)
#include "objectmodel/core/record.h"
#include "objectmodel/fields/int_list_field.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/lists/pointer_list.h"

#include <QString>
#include <vector>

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
public:
    struct MetaClass : TListaObiektow::MetaClass {
        using TListaObiektow::MetaClass::MetaClass;
        TKlasaObiektu KlasaObiektowListy() const override;
    };
    TAVRIX_CLASS(TTestXMLListaWezlow, TListaObiektow)
public:
    using TListaObiektow::TListaObiektow;
};

class TTestXMLListaWartosci : public TListaObiektow {
public:
    struct MetaClass : TListaObiektow::MetaClass {
        using TListaObiektow::MetaClass::MetaClass;
        TKlasaObiektu KlasaObiektowListy() const override;
    };
    TAVRIX_CLASS(TTestXMLListaWartosci, TListaObiektow)
public:
    using TListaObiektow::TListaObiektow;
};

// Named apart from the list of TTestXmlKorzen (xml_writer_classes.h): the class names
// differ only in letter case.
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
