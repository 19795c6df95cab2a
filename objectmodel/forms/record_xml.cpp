// TObiekt: the record in the XML form.
//
// Stand-ins until the XML forms are written: as the object base, or EAbstractError.
#include "objectmodel/core/record.h"

void TObiekt::WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    TObiektBazowy::WykonajZapisXML(Zapisywacz, p_NazwaObiektu);
}

void TObiekt::ZapiszWartoscPolaXML(TPole*, TZapisywaczXML*)
{
    throw EAbstractError(QStringLiteral("%1.ZapiszWartoscPolaXML: XML form not available").arg(ClassName()));
}
