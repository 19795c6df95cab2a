/*
 * Registers the XML-reading test records and lists, makes each node record its Nazwa in the global
 * ZwolnioneWezly as it is freed so tests can check which nodes died and in what order, and fixes
 * the item class each list creates.
 */
#include "tests/objectmodel/record_xml_read_classes.h"

#include "tests/objectmodel/record_forms_classes.h"

TAVRIX_DEFINE_RECORD(TTestXMLWezel, "Testy", TTESTXMLWEZEL_POLA)
TAVRIX_DEFINE_CLASS(TTestXMLListaWezlow, "Testy")
TAVRIX_DEFINE_CLASS(TTestXMLListaWartosci, "Testy")
TAVRIX_DEFINE_RECORD(TTestXMLKorzen, "Testy", TTESTXMLKORZENODCZYTU_POLA)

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
