#pragma once
// A test record with value-list fields, for the tests of the string-list and integer-list
// fields inside records.
//
//   TTestNotatki   0 Linie (string list), 1 LinieWide (wide-string list; previously a
//                  string field), 2 Numery (integer list), 3 Tytul (string)
#include "objectmodel/fields/int_list_field.h"
#include "objectmodel/core/record.h"
#include "objectmodel/fields/string_list_fields.h"

#define TTESTNOTATKI_POLA(P)            \
    P(0, Linie, StrList)                \
    P(1, LinieWide, WideStrList)        \
    P(2, Numery, Object, TPoleIntList)  \
    P(3, Tytul, String)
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
