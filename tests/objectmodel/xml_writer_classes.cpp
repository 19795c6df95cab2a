/*
 * Gives three of the test record classes metaclass answers about XML: namespace, prefix, element
 * and attribute form, attribute marks, field order, a mask for one field and an alias for field 1.
 * Each answer is read from the class's static Ustawienia, so a test changes what the writer
 * produces by assigning that struct before writing. The file also instantiates the library's
 * record and list definition macros for each test class and its field table.
 */
#include "tests/objectmodel/xml_writer_classes.h"

#include <algorithm>

// Every method reads only the static Ustawienia, so a change applies at once to all instances.
// JestAtrybutem searches Atrybuty linearly. DajKolejnoscPolXML returns nullptr for an empty order
// and leaves p_OstElem untouched; otherwise it points at the static vector and sets p_OstElem to
// its last index, so {4, 0, 40} gives 2. MaskaZapisuPolaNr returns the mask only for the field
// number in PoleMaski. AliasXMLPolaNr replaces only field 1, when AliasPola1 is set, and defers to
// the base for every other case.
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

// Only these three classes get the configurable metaclass; TTestXmlWartosc and TTestXmlZListami
// keep the base answers.
TAVRIX_XML_TEST_META_DEF(TTestXmlWnuk)
TAVRIX_XML_TEST_META_DEF(TTestXmlDziecko)
TAVRIX_XML_TEST_META_DEF(TTestXmlKorzen)

TAVRIX_DEFINE_RECORD(TTestXmlWnuk, "Testy", TTESTXMLWNUK_POLA)
TAVRIX_DEFINE_RECORD(TTestXmlDziecko, "Testy", TTESTXMLDZIECKO_POLA)
TAVRIX_DEFINE_RECORD(TTestXmlWartosc, "Testy", TTESTXMLWARTOSC_POLA)
TAVRIX_DEFINE_RECORD(TTestXmlKorzen, "Testy", TTESTXMLKORZEN_POLA)
TAVRIX_DEFINE_LISTA(TTestXmlListaWnukow, "Testy", TTestXmlWnuk)
TAVRIX_DEFINE_RECORD(TTestXmlZListami, "Testy", TTESTXMLZLISTAMI_POLA)
