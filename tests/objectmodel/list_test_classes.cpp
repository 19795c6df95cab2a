#include "tests/objectmodel/list_test_classes.h"

TAVRIX_DEFINE_CLASS(TTestPozycja, "Testy",
    {0, "Kod", fkString},
    {1, "Nazwa", fkString},
    {2, "Ilosc", fkInteger},
    {3, "Cena", fkDouble})

TAVRIX_DEFINE_CLASS(TTestInnaPozycja, "Testy",
    {4, "Opis", fkString})

TAVRIX_DEFINE_CLASS(TTestListaPozycji, "Testy")
TAVRIX_DEFINE_CLASS(TTestListaInnych, "Testy")

TKlasaObiektu TTestListaPozycji::MetaClass::KlasaObiektowListy() const
{
    return TTestPozycja::Class();
}

TKlasaObiektu TTestListaInnych::MetaClass::KlasaObiektowListy() const
{
    return TTestInnaPozycja::Class();
}

TAVRIX_DEFINE_CLASS(TTestZamowienie, "Testy",
    {0, "Numer", fkString},
    {1, "Pozycje", fkObject, &ClassOf<TTestListaPozycji>},
    {2, "Wybrane", fkObject, &ClassOf<TListaWskObiektow>})

TAVRIX_DEFINE_CLASS(TTestGalaz, "Testy",
    {0, "Nazwa", fkString},
    {1, "Dzieci", fkObject, &ClassOf<TTestListaGalezi>})
TAVRIX_DEFINE_CLASS(TTestListaGalezi, "Testy")

TKlasaObiektu TTestListaGalezi::MetaClass::KlasaObiektowListy() const
{
    return TTestGalaz::Class();
}

std::vector<QString> ZwolnionePozycje;

void TTestPozycja::BeforeDestruction()
{
    ZwolnionePozycje.push_back(GetPoleString(pKod));
    TObiekt::BeforeDestruction();
}

TTestPozycja* NowaPozycja(const QString& p_Kod, int32_t p_Ilosc)
{
    auto* p = NewObject<TTestPozycja>();
    p->SetKod(p_Kod);
    if (p_Ilosc)
        p->SetIlosc(p_Ilosc);
    return p;
}
