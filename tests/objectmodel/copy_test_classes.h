#pragma once
// Records for the tests of the record copies, moves and plugging (besides
// test_classes.h).
//
//   TTestUmowa     0 Numer (Integer), 1 Opis (string), 2 Strona (TTestOsoba),
//                  3 Pracownik (TTestPracownik), 4 Klient (TTestKlient), 5 Notatki
//                  (string list), 6 Kwota (Double), 7 Numery (integer list),
//                  8 Zalacznik (TTestZliczaneZwolnienia), 9 Opiekun (reference to
//                  TTestOsoba)
//   TTestAneks     TTestUmowa + 10 Uwagi (string), 11 Priorytet (Integer)
//   TTestKorekta   TTestUmowa + 10 Termin (Date)
#include "objectmodel/fields/int_list_field.h"
#include "objectmodel/core/record.h"
#include "objectmodel/fields/string_list_fields.h"
#include "tests/objectmodel/test_classes.h"

class TTestUmowa : public TObiekt {
    TAVRIX_CLASS(TTestUmowa, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(Integer, Numer, 0)
    TAVRIX_POLE(String, Opis, 1)
    TAVRIX_POLE_OBIEKT(TTestOsoba, Strona, 2)
    TAVRIX_POLE_OBIEKT(TTestPracownik, Pracownik, 3)
    TAVRIX_POLE_OBIEKT(TTestKlient, Klient, 4)
    TAVRIX_POLE_RO(Strings, Notatki, 5)
    TAVRIX_POLE(Double, Kwota, 6)
    TAVRIX_POLE_OBIEKT(TPoleIntList, Numery, 7)
    TAVRIX_POLE_OBIEKT(TTestZliczaneZwolnienia, Zalacznik, 8)
    TAVRIX_POLE(RefObiektu, Opiekun, 9)

    enum : int16_t { pNumer, pOpis, pStrona, pPracownik, pKlient, pNotatki, pKwota, pNumery, pZalacznik, pOpiekun };
};

class TTestAneks : public TTestUmowa {
    TAVRIX_CLASS(TTestAneks, TTestUmowa)
public:
    using TTestUmowa::TTestUmowa;
    TAVRIX_POLE(String, Uwagi, 10)
    TAVRIX_POLE(Integer, Priorytet, 11)

    enum : int16_t { pUwagi = 10, pPriorytet = 11 };
};

class TTestKorekta : public TTestUmowa {
    TAVRIX_CLASS(TTestKorekta, TTestUmowa)
public:
    using TTestUmowa::TTestUmowa;
    TAVRIX_POLE(Date, Termin, 10)
};
