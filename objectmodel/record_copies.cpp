// TObiekt: copying, moving and plugging of fields.
//
// Stand-in until the record copies are written: it raises EAbstractError.
#include "objectmodel/record.h"

void TObiekt::WykonajKopiowanie(TPole*, TKopierDanych*)
{
    throw EAbstractError(QStringLiteral("%1.WykonajKopiowanie: not available yet").arg(ClassName()));
}
