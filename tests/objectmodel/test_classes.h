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

class TTestAdres : public TObiekt {
public:
    struct MetaClass : TObiekt::MetaClass {
        using TObiekt::MetaClass::MetaClass;
        int16_t RozmPolaNr(int16_t NrPola) const override;
    };

    TAVRIX_CLASS(TTestAdres, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Ulica, 0)
    TAVRIX_POLE(String, Miasto, 1)
    TAVRIX_POLE(String, Kod, 2)
};

class TTestOsoba : public TObiekt {
    TAVRIX_CLASS(TTestOsoba, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Nazwisko, 0)
    TAVRIX_POLE(WideString, Imie, 1)
    TAVRIX_POLE(RawByteString, Symbol, 2)
    TAVRIX_POLE(Boolean, Aktywny, 3)
    TAVRIX_POLE(Integer, Wiek, 4)
    TAVRIX_POLE(Byte, Stopien, 5)
    TAVRIX_POLE(Smallint, Numer, 6)
    TAVRIX_POLE(Word, Flagi, 7)
    TAVRIX_POLE(Cardinal, Licznik, 8)
    TAVRIX_POLE(Int64, Duzy, 9)
    TAVRIX_POLE(Double, Kwota, 10)
    TAVRIX_POLE(Date, Urodzony, 11)
    TAVRIX_POLE(Time, Godzina, 12)
    TAVRIX_POLE(DateTime, Chwila, 13)
    TAVRIX_POLE_OBIEKT(TTestAdres, Adres, 14)
    TAVRIX_POLE(RefObiektu, Szef, 15)
    TAVRIX_POLE(WskObiektu, Znajomy, 16)
    TAVRIX_POLE(String, Nr_Dok, 17)
    TAVRIX_POLE(String, Uwagi, 18)

    enum : int16_t {
        pNazwisko, pImie, pSymbol, pAktywny, pWiek, pStopien, pNumer, pFlagi, pLicznik, pDuzy,
        pKwota, pUrodzony, pGodzina, pChwila, pAdres, pSzef, pZnajomy, pNr_Dok, pUwagi,
    };
};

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
    TAVRIX_POLE(String, Stanowisko, 19)
    TAVRIX_POLE(Double, Pensja, 20)

    enum : int16_t { pStanowisko = 19, pPensja = 20 };
};

class TTestKlient : public TTestOsoba {
    TAVRIX_CLASS(TTestKlient, TTestOsoba)
public:
    using TTestOsoba::TTestOsoba;
    TAVRIX_POLE(Double, Rabat, 19)
};

class TTestLiczonaBlokada : public TObiekt {
    TAVRIX_CLASS(TTestLiczonaBlokada, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Nazwa, 0)
    TAVRIX_POLE(Integer, Ilosc, 1)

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

class TTestZliczaneZwolnienia : public TObiekt {
    TAVRIX_CLASS(TTestZliczaneZwolnienia, TObiekt)
public:
    using TObiekt::TObiekt;
    ~TTestZliczaneZwolnienia() override;
    TAVRIX_POLE(String, Opis, 0)

    static int Zwolnione;
};

class TTestNotatka : public TObiekt {
public:
    struct MetaClass : TObiekt::MetaClass {
        using TObiekt::MetaClass::MetaClass;
        TKlasaPola PoprzTypPolaNr(int16_t NrPola) const override;
    };

    TAVRIX_CLASS(TTestNotatka, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE_RO(Strings, Linie, 0)
    TAVRIX_POLE_RO(WideStrings, LinieW, 1)
    TAVRIX_POLE(String, Tresc, 2)
};
