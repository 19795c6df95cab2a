#include "tests/objectmodel/test_classes.h"

#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/fields/text_fields.h"

TAVRIX_DEFINE_CLASS(TTestAdres, "Testy",
    {0, "Ulica", fkString},
    {1, "Miasto", fkString},
    {2, "Kod", fkString})

int16_t TTestAdres::MetaClass::RozmPolaNr(int16_t NrPola) const
{
    return NrPola == 2 ? 6 : TObiekt::MetaClass::RozmPolaNr(NrPola);
}

TAVRIX_DEFINE_CLASS(TTestOsoba, "Testy",
    {0, "Nazwisko", fkString},
    {1, "Imie", fkWideString},
    {2, "Symbol", fkRawByteString},
    {3, "Aktywny", fkBoolean},
    {4, "Wiek", fkInteger},
    {5, "Stopien", fkByte},
    {6, "Numer", fkSmallint},
    {7, "Flagi", fkWord},
    {8, "Licznik", fkCardinal},
    {9, "Duzy", fkInt64},
    {10, "Kwota", fkDouble},
    {11, "Urodzony", fkDate},
    {12, "Godzina", fkTime},
    {13, "Chwila", fkDateTime},
    {14, "Adres", fkObject, &ClassOf<TTestAdres>},
    {15, "Szef", fkRefObiektu, &ClassOf<TTestOsoba>},
    {16, "Znajomy", fkWskObiektu, &ClassOf<TTestOsoba>},
    {17, "Nr_Dok", fkString},
    {18, "Uwagi", fkString})

TAVRIX_DEFINE_CLASS(TTestPracownik, "Testy",
    {19, "Stanowisko", fkString},
    {20, "Pensja", fkDouble})

int16_t TTestPracownik::MetaClass::RozmPolaNr(int16_t NrPola) const
{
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
    return NazwaPola.compare(QLatin1String("Funkcja"), Qt::CaseInsensitive) == 0 ? int16_t(pStanowisko) : int16_t(-1);
}

bool TTestPracownik::MetaClass::PoleZapisywane(int16_t p_NrPola) const
{
    return p_NrPola != pPensja;
}

TAVRIX_DEFINE_CLASS(TTestKlient, "Testy",
    {19, "Rabat", fkDouble})

TAVRIX_DEFINE_CLASS(TTestLiczonaBlokada, "Testy",
    {0, "Nazwa", fkString},
    {1, "Ilosc", fkInteger})

void TTestLiczonaBlokada::ZablokujObiekt()
{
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
    Zdarzenia.push_back(
        QStringLiteral("Z%1:%2:%3").arg(n).arg(Zablokowany).arg(PoleMaWartosc(n) ? QLatin1Char('T') : QLatin1Char('N')));
}

TAVRIX_DEFINE_CLASS(TTestZliczaneZwolnienia, "Testy",
    {0, "Opis", fkString})

int TTestZliczaneZwolnienia::Zwolnione = 0;

TTestZliczaneZwolnienia::~TTestZliczaneZwolnienia()
{
    ++Zwolnione;
}

TAVRIX_DEFINE_CLASS(TTestNotatka, "Testy",
    {0, "Linie", fkStrList},
    {1, "LinieW", fkWideStrList},
    {2, "Tresc", fkString})

TKlasaPola TTestNotatka::MetaClass::PoprzTypPolaNr(int16_t NrPola) const
{
    return NrPola == 2 ? TPoleStrList::Class() : nullptr;
}
