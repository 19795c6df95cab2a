// TObiekt: the record in the binary and text forms.
//
// Stand-ins until the record forms are written: they raise EAbstractError.
#include "objectmodel/record.h"

namespace {

[[noreturn]] void Brak(const TObiekt* p_Obiekt, const char* p_Operacja)
{
    throw EAbstractError(QStringLiteral("%1.%2: not available yet").arg(p_Obiekt->ClassName(), QLatin1String(p_Operacja)));
}

} // namespace

void TObiekt::DajObiektyDoZapisu(TZapisywaczDanych* p_Zapisywacz)
{
    TObiektBazowy::DajObiektyDoZapisu(p_Zapisywacz);
}

void TObiekt::WykonajZapis(TStream*, TZapisywaczDanych*)
{
    Brak(this, "WykonajZapis");
}

void TObiekt::WykonajOdczyt(TStream*, TOdczytywaczDanych*)
{
    Brak(this, "WykonajOdczyt");
}

void TObiekt::WykonajZapisTekstowy(TZapisywaczTekstu*)
{
    Brak(this, "WykonajZapisTekstowy");
}

void TObiekt::WykonajOdczytTekstowy(TOdczytywaczTekstu*)
{
    Brak(this, "WykonajOdczytTekstowy");
}

void TObiekt::PominWartoscPola(const QString&, TOdczytywaczTekstu*)
{
    Brak(this, "PominWartoscPola");
}
