// The lists written in the XML form. A list field has no element of its own: each item
// is one element named like the field.
#include "objectmodel/forms/xml_writer.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/lists/pointer_list.h"

namespace {

// "PozId" in tzxCelina, "ItemId" in tzxOSOZ, nothing in the other dialects.
QByteArray AtrybutPozycji(TTypZapisuXML p_Typ)
{
    switch (p_Typ) {
    case tzxCelina: return QByteArrayLiteral("PozId");
    case tzxOSOZ: return QByteArrayLiteral("ItemId");
    default: return QByteArray();
    }
}

}  // namespace

void TListaObiektow::WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    QByteArray atrybut = AtrybutPozycji(Zapisywacz->TypZapisuXML);
    // An item class with a field of that name writes the position itself.
    if (!atrybut.isEmpty()) {
        const TClass klasa = TypObiektowListy();
        if (klasa && klasa->InheritsFrom(TObiekt::Class()) &&
            static_cast<TKlasaTObiekt>(klasa)->NrPolaONazwie(QString::fromLatin1(atrybut)) >= 0)
            atrybut.clear();
    }
    bool pierwszy = true;
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        TObiektBazowy* obiekt = GetObiekty(i);
        if (!obiekt)
            continue;
        if (!pierwszy)
            Zapisywacz->NowaLinia();
        pierwszy = false;
        if (!atrybut.isEmpty())
            Zapisywacz->PozIdObiektu = " " + atrybut + "=\"" + QByteArray::number(i + 1) + "\"";
        obiekt->WykonajZapisXML(Zapisywacz, p_NazwaObiektu);
    }
    Zapisywacz->PozIdObiektu.clear();
}

void TListaWskObiektow::WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    const QByteArray atrybut = AtrybutPozycji(Zapisywacz->TypZapisuXML);
    int32_t zapisane = 0;
    QByteArray id;
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        if (!Zapisywacz->DajIDObiektu(GetObiekty(i), id))
            continue;
        if (zapisane > 0)
            Zapisywacz->NowaLinia();
        ++zapisane;
        QByteArray element = "<" + p_NazwaObiektu;
        if (!atrybut.isEmpty())
            element += " " + atrybut + "=\"" + QByteArray::number(zapisane) + "\"";
        element += " Ref=\"" + id + "\"/>";
        Zapisywacz->ZapiszTxt(element);
    }
}
