// TPole: the field's own steps of the binary, text and XML forms. They talk to the
// reader and writer contexts, which stand above core/, so they are here.
#include "objectmodel/core/field_base.h"

#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "platform/rtl/exceptions.h"

void TPole::WczytajZeStrumienia(TStream*, TOdczytywaczDanych* Odczytywacz)
{
    if (Odczytywacz)
        Odczytywacz->OdczytywanoPole(this);
}

void TPole::WczytajTekstowo(TStream*, TOdczytywaczTekstu* Odczytywacz)
{
    if (Odczytywacz)
        Odczytywacz->OdczytywanoPole(this);
}

void TPole::ZapiszXMLowo(TStream* Strumien, TZapisywaczXML* Zapisywacz)
{
    // The XML writer is a text writer: its ZapiszTekst converts and escapes. A field is
    // written only inside its object's element: without a writer there is nothing to
    // write it into.
    if (!Zapisywacz)
        throw EAbstractError(QStringLiteral("%1.ZapiszXMLowo: a field has no XML document of its own").arg(ClassName()));
    ZapiszTekstowo(Strumien, Zapisywacz);
}
