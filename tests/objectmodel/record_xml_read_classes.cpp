#include "tests/objectmodel/record_xml_read_classes.h"

#include "tests/objectmodel/record_forms_classes.h"

TAVRIX_DEFINE_CLASS(TTestXMLWezel, "Testy",
    {0, "Nazwa", fkString},
    {1, "Wsk", fkWskObiektu, &ClassOf<TTestXMLWezel>},
    {2, "Dzieci", fkObject, &ClassOf<TTestXMLListaWezlow>})
TAVRIX_DEFINE_CLASS(TTestXMLListaWezlow, "Testy")
TAVRIX_DEFINE_CLASS(TTestXMLListaWartosci, "Testy")
TAVRIX_DEFINE_CLASS(TTestXMLKorzen, "Testy",
    {0, "Wezly", fkObject, &ClassOf<TTestXMLListaWezlow>},
    {1, "Wartosci", fkObject, &ClassOf<TTestXMLListaWartosci>},
    {2, "Wybrane", fkObject, &ClassOf<TListaWskObiektow>},
    {3, "Wsk", fkWskObiektu, &ClassOf<TTestXMLWezel>},
    {4, "Tekst", fkString},
    {5, "TekstW", fkWideString},
    {6, "Data", fkDate},
    {7, "Liczby", fkObject, &ClassOf<TPoleIntList>})

std::vector<QString> ZwolnioneWezly;

void TTestXMLWezel::BeforeDestruction()
{
    ZwolnioneWezly.push_back(GetPoleString(0));
    TObiekt::BeforeDestruction();
}

TKlasaObiektu TTestXMLListaWezlow::MetaClass::KlasaObiektowListy() const
{
    return TTestXMLWezel::Class();
}

TKlasaObiektu TTestXMLListaWartosci::MetaClass::KlasaObiektowListy() const
{
    return TTestWartosc::Class();
}
