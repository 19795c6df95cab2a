#include "tests/objectmodel/copy_test_classes.h"

TAVRIX_DEFINE_CLASS(TTestUmowa, "Testy",
    {0, "Numer", fkInteger},
    {1, "Opis", fkString},
    {2, "Strona", fkObject, &ClassOf<TTestOsoba>},
    {3, "Pracownik", fkObject, &ClassOf<TTestPracownik>},
    {4, "Klient", fkObject, &ClassOf<TTestKlient>},
    {5, "Notatki", fkStrList},
    {6, "Kwota", fkDouble},
    {7, "Numery", fkObject, &ClassOf<TPoleIntList>},
    {8, "Zalacznik", fkObject, &ClassOf<TTestZliczaneZwolnienia>},
    {9, "Opiekun", fkRefObiektu, &ClassOf<TTestOsoba>})

TAVRIX_DEFINE_CLASS(TTestAneks, "Testy",
    {10, "Uwagi", fkString},
    {11, "Priorytet", fkInteger})

TAVRIX_DEFINE_CLASS(TTestKorekta, "Testy",
    {10, "Termin", fkDate})
