#include "tests/objectmodel/record_forms_classes.h"

#include "objectmodel/forms/text_form.h"

TAVRIX_DEFINE_RECORD(TTestWezel, "Testy", TTESTWEZEL_POLA)

TAVRIX_DEFINE_RECORD(TTestWartosc, "Testy", TTESTWARTOSC_POLA)

TAVRIX_DEFINE_RECORD(TTestZWartoscia, "Testy", TTESTZWARTOSCIA_POLA)

TAVRIX_DEFINE_CLASS(TTestPoleTunel, "Testy")

std::vector<bool> TTestPoleTunel::Tunele;

void TTestPoleTunel::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    Tunele.push_back(Odczytywacz->OdczTunel);
    TPoleString::WczytajTekstowo(Strumien, Odczytywacz);
    if (Wartosc == QLatin1String("STOP"))
        Odczytywacz->PrzerwijOdczyt = true;
}

TAVRIX_DEFINE_RECORD(TTestTunel, "Testy", TTESTTUNEL_POLA)

TKlasaPola TTestTunel::MetaClass::TypPolaNr(int16_t p_NrPola) const
{
    return TObiekt::MetaClass::TypPolaNr(p_NrPola) ? TTestPoleTunel::Class() : nullptr;
}

QString TTestTunel::MetaClass::PoprzNazwaPolaNr(int16_t NrPola) const
{
    return NrPola == 0 ? QStringLiteral("Stara") : QString();
}

int16_t TTestTunel::MetaClass::NrPolaOPoprzNazwie(const QString& NazwaPola) const
{
    return NazwaPola.compare(QLatin1String("Stara"), Qt::CaseInsensitive) == 0 ? int16_t(0) : int16_t(-1);
}
