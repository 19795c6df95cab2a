/*
 * Registers the test record and gives one of its fields a string field type.
 */
#include "tests/objectmodel/list_field_test_classes.h"

#include "objectmodel/fields/text_fields.h"

TAVRIX_DEFINE_RECORD(TTestNotatki, "Testy", TTESTNOTATKI_POLA)

TKlasaPola TTestNotatki::MetaClass::PoprzTypPolaNr(int16_t NrPola) const
{
    // Any other field number yields nullptr.
    return NrPola == pLinieWide ? TPoleString::Class() : nullptr;
}
