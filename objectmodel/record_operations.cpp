// TObiekt: initialisation, clearing, features, comparison and descriptions.
//
// Stand-ins until the record operations are written: each virtual step answers as the
// object base does, or raises EAbstractError when the base has no answer.
#include "objectmodel/record.h"

namespace {

[[noreturn]] void Brak(const TObiekt* p_Obiekt, const char* p_Operacja)
{
    throw EAbstractError(QStringLiteral("%1.%2: not available yet").arg(p_Obiekt->ClassName(), QLatin1String(p_Operacja)));
}

} // namespace

TObiekt* TObiekt::WpiszDane(const TVarRecArray& p_KtorePola, const TVarRecArray&)
{
    if (!p_KtorePola.empty())
        Brak(this, "WpiszDane");
    return this;
}

void TObiekt::ZerujDanePol(const TVarRecArray& p_KtorePola)
{
    TObiektBazowy::ZerujDanePol(p_KtorePola);
}

void TObiekt::ZerujDaneOprocz(const TVarRecArray& p_PominPola)
{
    TObiektBazowy::ZerujDaneOprocz(p_PominPola);
}

void TObiekt::ZerujPole(const QString& p_Sciezka)
{
    TObiektBazowy::ZerujPole(p_Sciezka);
}

void TObiekt::PrzytnijPolaWgRozm(bool p_Trymuj)
{
    TObiektBazowy::PrzytnijPolaWgRozm(p_Trymuj);
}

void TObiekt::TrymujPolaTekstowe(bool p_PodobiektyTez)
{
    TObiektBazowy::TrymujPolaTekstowe(p_PodobiektyTez);
}

void TObiekt::UsunZnakiSterujZPol(bool p_PodobiektyTez)
{
    TObiektBazowy::UsunZnakiSterujZPol(p_PodobiektyTez);
}

bool TObiekt::PoleNrMaCeche(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter)
{
    return TObiektBazowy::PoleNrMaCeche(p_NrPola, p_Cecha, p_RozmLiter);
}

bool TObiekt::PoleMaCeche(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter)
{
    return TObiektBazowy::PoleMaCeche(p_Sciezka, p_Cecha, p_RozmLiter);
}

int16_t TObiekt::PorownajPoleNrZCecha(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                      uint32_t p_LocaleID)
{
    return TObiektBazowy::PorownajPoleNrZCecha(p_NrPola, p_Cecha, p_RozmLiter, p_LocaleID);
}

int16_t TObiekt::PorownajPoleONazwieZCecha(const QString& p_Sciezka, const TVarRec& p_Cecha,
                                           TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    return TObiektBazowy::PorownajPoleONazwieZCecha(p_Sciezka, p_Cecha, p_RozmLiter, p_LocaleID);
}

bool TObiekt::MaCechy(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                      TRozmiarLiter p_RozmLiter)
{
    return TObiektBazowy::MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter);
}

int16_t TObiekt::PorownajCechy(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                               TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    return TObiektBazowy::PorownajCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, p_LocaleID);
}

int16_t TObiekt::WykonajPorownanie(TPole*, TPorownywaczDanych*)
{
    Brak(this, "WykonajPorownanie");
}

int16_t TObiekt::WykonajPorownWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola,
                                    TPorownywaczDanych* p_Porownywacz)
{
    return TObiektBazowy::WykonajPorownWgPol(p_Obiekt, p_JakiePola, p_Porownywacz);
}

int16_t TObiekt::WykonajPorownOproczPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_PominPola,
                                        TPorownywaczDanych* p_Porownywacz)
{
    return TObiektBazowy::WykonajPorownOproczPol(p_Obiekt, p_PominPola, p_Porownywacz);
}

QString TObiekt::OpisTekstowy()
{
    return TObiektBazowy::OpisTekstowy();
}

QString TObiekt::OpisTekstowyPol(const std::vector<int16_t>&)
{
    Brak(this, "OpisTekstowyPol");
}

QString TObiekt::OpisTekstowyOprocz(const std::vector<int16_t>&)
{
    Brak(this, "OpisTekstowyOprocz");
}

bool TObiekt::OdwiedzObiekt(const TFunWykonaj& p_FunWykonaj, const TObiektBazowy::MetaClass* p_DlaKlasy,
                            bool& p_Juz, TOdwiedzoneObiekty* p_Odwiedzone)
{
    return TObiektBazowy::OdwiedzObiekt(p_FunWykonaj, p_DlaKlasy, p_Juz, p_Odwiedzone);
}
