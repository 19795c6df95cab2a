/*
 * Registers the test records and lists with the class system and links each typed list to its item
 * class through KlasaObiektowListy; TListaBazowa has no such link, and the path tests show it
 * never creates missing items. TTestPozycja writes its Kod into ZwolnionePozycje as it is
 * destroyed, and NowaPozycja builds an item with no parent.
 */
#include "tests/objectmodel/list_test_classes.h"

TAVRIX_DEFINE_RECORD(TTestPozycja, "Testy", TTESTPOZYCJA_POLA)

TAVRIX_DEFINE_RECORD(TTestInnaPozycja, "Testy", TTESTINNAPOZYCJA_POLA)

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

TAVRIX_DEFINE_RECORD(TTestZamowienie, "Testy", TTESTZAMOWIENIE_POLA)

TAVRIX_DEFINE_RECORD(TTestGalaz, "Testy", TTESTGALAZ_POLA)
TAVRIX_DEFINE_CLASS(TTestListaGalezi, "Testy")

TKlasaObiektu TTestListaGalezi::MetaClass::KlasaObiektowListy() const
{
    return TTestGalaz::Class();
}

std::vector<QString> ZwolnionePozycje;

void TTestPozycja::BeforeDestruction()
{
    // The Kod is read before the base BeforeDestruction runs, while the field is still there to
    // read.
    ZwolnionePozycje.push_back(GetPoleString(pKod));
    TObiekt::BeforeDestruction();
}

TTestPozycja* NowaPozycja(const QString& p_Kod, int32_t p_Ilosc)
{
    auto* p = NewObject<TTestPozycja>();
    p->SetKod(p_Kod);
    // An Ilosc of 0 is never written, so the field stays absent; the sort tests rely on the
    // difference between an absent Ilosc and a set one.
    if (p_Ilosc)
        p->SetIlosc(p_Ilosc);
    return p;
}
