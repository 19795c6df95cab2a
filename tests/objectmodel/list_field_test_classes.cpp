#include "tests/objectmodel/list_field_test_classes.h"

#include "objectmodel/fields/text_fields.h"

TAVRIX_DEFINE_CLASS(TTestNotatki, "Testy",
    {0, "Linie", fkStrList},
    {1, "LinieWide", fkWideStrList},
    {2, "Numery", fkObject, &ClassOf<TPoleIntList>},
    {3, "Tytul", fkString})

TKlasaPola TTestNotatki::MetaClass::PoprzTypPolaNr(int16_t NrPola) const
{
    return NrPola == pLinieWide ? TPoleString::Class() : nullptr;
}
