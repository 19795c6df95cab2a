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

class TTestXMLWezel : public TObiekt {
    TAVRIX_CLASS(TTestXMLWezel, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Nazwa, 0)
    TAVRIX_POLE(WskObiektu, Wsk, 1)
    TAVRIX_POLE_OBIEKT(TTestXMLListaWezlow, Dzieci, 2)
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

class TTestXMLKorzen : public TObiekt {
    TAVRIX_CLASS(TTestXMLKorzen, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE_OBIEKT(TTestXMLListaWezlow, Wezly, 0)
    TAVRIX_POLE_OBIEKT(TTestXMLListaWartosci, Wartosci, 1)
    TAVRIX_POLE_OBIEKT(TListaWskObiektow, Wybrane, 2)
    TAVRIX_POLE(WskObiektu, Wsk, 3)
    TAVRIX_POLE(String, Tekst, 4)
    TAVRIX_POLE(WideString, TekstW, 5)
    TAVRIX_POLE(Date, Data, 6)
    TAVRIX_POLE_OBIEKT(TPoleIntList, Liczby, 7)
};
