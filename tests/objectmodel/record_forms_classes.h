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
