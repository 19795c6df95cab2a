#pragma once
// Values computed by the run-time routines while static_init_values.cpp is statically
// initialised, before main and before anything says the library is ready.
#include <QString>

struct TWartosciZInicjatora {
    double Data;          // EncodeDate(2024, 2, 29)
    QString DataTekst;    // FormatDateTime("yyyy-mm-dd hh:nn", EncodeDate(...) + EncodeTime(...))
    QString Liczba;       // FloatToStr(1234.5)
    QString Calkowita;    // IntToStr(-42)
    QString Wzorzec;      // FormatFloat("0.00", 2.5)
    QString ZKodu1250;    // CodePageToUnicode("\xB9\x9C", 1250)
};

extern const TWartosciZInicjatora WartosciZInicjatora;
