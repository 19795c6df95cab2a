#include "tests/objectmodel/xml_writer_classes.h"

#include "objectmodel/fields/int_list_field.h"

#include <algorithm>

#define TAVRIX_XML_TEST_META_DEF(Klasa)                                                               \
    TUstawieniaXmlTestu Klasa::Ustawienia;                                                            \
    QString Klasa::MetaClass::PrzestrzenNazwXML() const { return Ustawienia.Przestrzen; }            \
    QString Klasa::MetaClass::PrefPrzestrzNazwXML() const { return Ustawienia.Prefiks; }             \
    TFormDefaultXML Klasa::MetaClass::ElemFormDefaultXML() const { return Ustawienia.Elem; }         \
    TFormDefaultXML Klasa::MetaClass::AttrFormDefaultXML() const { return Ustawienia.Attr; }         \
    bool Klasa::MetaClass::JestAtrybutem(int16_t p_NrPola) const                                      \
    {                                                                                                 \
        const auto& a = Ustawienia.Atrybuty;                                                          \
        return std::find(a.begin(), a.end(), p_NrPola) != a.end();                                    \
    }                                                                                                 \
    PTabKolPol Klasa::MetaClass::DajKolejnoscPolXML(int16_t& p_OstElem) const                        \
    {                                                                                                 \
        if (Ustawienia.Kolejnosc.empty())                                                             \
            return nullptr;                                                                           \
        p_OstElem = int16_t(Ustawienia.Kolejnosc.size() - 1);                                         \
        return &Ustawienia.Kolejnosc;                                                                 \
    }                                                                                                 \
    QString Klasa::MetaClass::MaskaZapisuPolaNr(int16_t NrPola) const                                 \
    {                                                                                                 \
        return NrPola == Ustawienia.PoleMaski ? Ustawienia.Maska : QString();                         \
    }                                                                                                 \
    QString Klasa::MetaClass::AliasXMLPolaNr(int16_t NrPola, TObiekt* Obiekt) const                   \
    {                                                                                                 \
        if (NrPola == 1 && !Ustawienia.AliasPola1.isEmpty())                                          \
            return Ustawienia.AliasPola1;                                                             \
        return TObiekt::MetaClass::AliasXMLPolaNr(NrPola, Obiekt);                                    \
    }

TAVRIX_XML_TEST_META_DEF(TTestXmlWnuk)
TAVRIX_XML_TEST_META_DEF(TTestXmlDziecko)
TAVRIX_XML_TEST_META_DEF(TTestXmlKorzen)

TAVRIX_DEFINE_CLASS(TTestXmlWnuk, "Testy",
    {0, "Tekst", fkString},
    {1, "Dalej", fkObject, &ClassOf<TTestXmlWnuk>})

TAVRIX_DEFINE_CLASS(TTestXmlDziecko, "Testy",
    {0, "Opis", fkString},
    {1, "Wsk", fkWskObiektu, &ClassOf<TObiekt>},
    {2, "Wnuk", fkObject, &ClassOf<TTestXmlWnuk>})

TAVRIX_DEFINE_CLASS(TTestXmlWartosc, "Testy",
    {0, "Jezyk", fkString},
    {1, "_Value_", fkString})

TAVRIX_DEFINE_CLASS(TTestXmlKorzen, "Testy",
    {0, "Nazwa", fkString},
    {1, "Kod", fkInteger},
    {2, "Dziecko", fkObject, &ClassOf<TTestXmlDziecko>},
    {3, "Wsk", fkWskObiektu, &ClassOf<TObiekt>},
    {4, "Flaga", fkBoolean},
    {5, "Linie", fkStrList},
    {6, "Liczby", fkObject, &ClassOf<TPoleIntList>},
    {7, "Chwila", fkDateTime},
    {8, "Wartosc", fkObject, &ClassOf<TTestXmlWartosc>})

TAVRIX_DEFINE_CLASS(TTestXmlListaWnukow, "Testy")

TAVRIX_DEFINE_CLASS(TTestXmlZListami, "Testy",
    {0, "Poz", fkObject, &ClassOf<TTestXmlListaWnukow>},
    {1, "Ref", fkObject, &ClassOf<TListaWskObiektow>},
    {2, "Wsk", fkWskObiektu, &ClassOf<TObiekt>})
