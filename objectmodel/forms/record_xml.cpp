// TObiekt: the record in the XML form.
//
// Stand-ins until the XML forms are written: as the object base, or EAbstractError.
#include "objectmodel/core/record.h"

void TObiekt::WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    TObiektBazowy::WykonajOdczytXML(Odczytywacz, p_NazwaObiektu);
}

void TObiekt::WczytajIdPozycjiXML(TOdczytywaczXML*)
{
    throw EAbstractError(QStringLiteral("%1.WczytajIdPozycjiXML: XML form not available").arg(ClassName()));
}
