#pragma once
// Persistent test records shared by the record tests, declared in the short form.
//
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
//   TTestNotatka      0 Linie (string list), 1 LinieW (wide-string list), 2 Tresc
//                     (string; previously a string list)
#include "objectmodel/core/record.h"

#include <QString>
#include <vector>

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

#define TTESTNOTATKA_POLA(P)   \
    P(0, Linie, StrList)       \
    P(1, LinieW, WideStrList)  \
    P(2, Tresc, String)
class TTestNotatka : public TObiekt {
public:
    struct MetaClass : TObiekt::MetaClass {
        using TObiekt::MetaClass::MetaClass;
        TKlasaPola PoprzTypPolaNr(int16_t NrPola) const override;
    };

    TAVRIX_CLASS(TTestNotatka, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTNOTATKA_POLA)
};
