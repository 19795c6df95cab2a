/*
 * Expands the record definitions of TTestUmowa, TTestAneks and TTestKorekta from their field-list
 * macros, each under the "Testy" group.
 */
#include "tests/objectmodel/copy_test_classes.h"

TAVRIX_DEFINE_RECORD(TTestUmowa, "Testy", TTESTUMOWA_POLA)

TAVRIX_DEFINE_RECORD(TTestAneks, "Testy", TTESTANEKS_POLA)

TAVRIX_DEFINE_RECORD(TTestKorekta, "Testy", TTESTKOREKTA_POLA)
