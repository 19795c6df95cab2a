#pragma once
// Records for the tests of the binary and text record forms (besides test_classes.h).
//
//   TTestWezel     0 Nazwa (string), 1 Dziecko (TTestWezel): a chain of any depth
//   TTestWartosc   0 _Value_ (string): an object that takes a simple value
//   TTestZWartoscia  0 Pole (TTestWartosc), 1 Adres (TTestAdres), 2 Opis (string),
//                  3 Linie (string list)
//   TTestTunel     0 Nowa (previously Stara), 1 Druga: both of the class TTestPoleTunel,
//                  which notes the reader's OdczTunel and stops the record at "STOP"
#include "objectmodel/core/record.h"
#include "objectmodel/fields/text_fields.h"
#include "tests/objectmodel/test_classes.h"

#include <vector>

class TTestWezel : public TObiekt {
    TAVRIX_CLASS(TTestWezel, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Nazwa, 0)
    TAVRIX_POLE_OBIEKT(TTestWezel, Dziecko, 1)
};

class TTestWartosc : public TObiekt {
    TAVRIX_CLASS(TTestWartosc, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Wartosc, 0)
};

class TTestZWartoscia : public TObiekt {
    TAVRIX_CLASS(TTestZWartoscia, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE_OBIEKT(TTestWartosc, Pole, 0)
    TAVRIX_POLE_OBIEKT(TTestAdres, Adres, 1)
    TAVRIX_POLE(String, Opis, 2)
    TAVRIX_POLE_RO(Strings, Linie, 3)
};

class TTestPoleTunel : public TPoleString {
    TAVRIX_CLASS(TTestPoleTunel, TPoleString)
public:
    using TPoleString::TPoleString;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;

    // OdczTunel at each read, in order.
    static std::vector<bool> Tunele;
};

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
    TAVRIX_POLE(String, Nowa, 0)
    TAVRIX_POLE(String, Druga, 1)
};
