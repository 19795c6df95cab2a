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
