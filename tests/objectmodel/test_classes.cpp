/*
 * Registers the short-form test records and overrides their metaclass answers. TTestAdres limits
 * field 2 to 6 characters. TTestPracownik limits Stanowisko to 10, maps the old name "Funkcja" to
 * it and keeps Pensja from being written. TTestLiczonaBlokada logs lock depth and field hooks, the
 * destructor of TTestZliczaneZwolnienia counts instances, and TTestNotatka reports a string list
 * as the old type of field 2.
 */
#include "tests/objectmodel/test_classes.h"

#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/fields/text_fields.h"

TAVRIX_DEFINE_RECORD(TTestAdres, "Testy", TTESTADRES_POLA)

int16_t TTestAdres::MetaClass::RozmPolaNr(int16_t NrPola) const
{
    // Only field 2 (Kod) is capped; every other number falls through to the base size.
    return NrPola == 2 ? 6 : TObiekt::MetaClass::RozmPolaNr(NrPola);
}

TAVRIX_DEFINE_RECORD(TTestOsoba, "Testy", TTESTOSOBA_POLA)

TAVRIX_DEFINE_RECORD(TTestPracownik, "Testy", TTESTPRACOWNIK_POLA)

int16_t TTestPracownik::MetaClass::RozmPolaNr(int16_t NrPola) const
{
    // Fields 0 to 18 belong to TTestOsoba, so its metaclass answers for them.
    return NrPola == pStanowisko ? 10 : TTestOsoba::MetaClass::RozmPolaNr(NrPola);
}

QString TTestPracownik::MetaClass::PoprzNazwaPolaNr(int16_t NrPola) const
{
    return NrPola == pStanowisko ? QStringLiteral("Funkcja") : QString();
}

TKlasaPola TTestPracownik::MetaClass::PoprzTypPolaNr(int16_t NrPola) const
{
    return NrPola == pStanowisko ? TPoleString::Class() : nullptr;
}

int16_t TTestPracownik::MetaClass::NrPolaOPoprzNazwie(const QString& NazwaPola) const
{
    // The match ignores case, so "FUNKCJA" gives 19 and any other name gives -1.
    return NazwaPola.compare(QLatin1String("Funkcja"), Qt::CaseInsensitive) == 0 ? int16_t(pStanowisko) : int16_t(-1);
}

bool TTestPracownik::MetaClass::PoleZapisywane(int16_t p_NrPola) const
{
    // Every field except Pensja is reported as written.
    return p_NrPola != pPensja;
}

TAVRIX_DEFINE_RECORD(TTestKlient, "Testy", TTESTKLIENT_POLA)

TAVRIX_DEFINE_RECORD(TTestLiczonaBlokada, "Testy", TTESTLICZONABLOKADA_POLA)

void TTestLiczonaBlokada::ZablokujObiekt()
{
    // The depth goes back down in OdblokujObiekt, but LiczbaBlokad only grows: two nested locks
    // followed by two unlocks leave 0 and 2.
    ++Zablokowany;
    ++LiczbaBlokad;
}

void TTestLiczonaBlokada::OdblokujObiekt()
{
    --Zablokowany;
}

void TTestLiczonaBlokada::PoUtworzeniuPola(int16_t n)
{
    Zdarzenia.push_back(QStringLiteral("U%1:%2").arg(n).arg(Zablokowany));
}

void TTestLiczonaBlokada::PoZmianiePola(int16_t n)
{
    // Records whether the field already held a value when the hook ran, as T or N.
    Zdarzenia.push_back(
        QStringLiteral("Z%1:%2:%3").arg(n).arg(Zablokowany).arg(PoleMaWartosc(n) ? QLatin1Char('T') : QLatin1Char('N')));
}

TAVRIX_DEFINE_RECORD(TTestZliczaneZwolnienia, "Testy", TTESTZLICZANEZWOLNIENIA_POLA)

int TTestZliczaneZwolnienia::Zwolnione = 0;

TTestZliczaneZwolnienia::~TTestZliczaneZwolnienia()
{
    // One counter shared by all instances, so a test reads frees as a change in its value.
    ++Zwolnione;
}

TAVRIX_DEFINE_RECORD(TTestNotatka, "Testy", TTESTNOTATKA_POLA)

TKlasaPola TTestNotatka::MetaClass::PoprzTypPolaNr(int16_t NrPola) const
{
    return NrPola == 2 ? TPoleStrList::Class() : nullptr;
}
