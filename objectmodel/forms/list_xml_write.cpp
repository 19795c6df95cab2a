// The lists written in the XML form. A list field has no element of its own: each item
// is one element named like the field. A list written as a whole document has a root
// element around "Item" elements.
#include "objectmodel/readers_writers/xml_writer.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/lists/pointer_list.h"

void TListaObiektow::WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    QByteArray atrybut = AtrybutPozycjiXML(Zapisywacz->TypZapisuXML);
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
    const QByteArray atrybut = AtrybutPozycjiXML(Zapisywacz->TypZapisuXML);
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

void TListaObiektow::WykonajZapisKorzeniaXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaKorzenia)
{
    Zapisywacz->ZapiszTxt("<" + p_NazwaKorzenia);
    Zapisywacz->ZapiszPrzestrzenNazw(nullptr);
    Zapisywacz->ZapiszTxt(QByteArrayLiteral(">"));
    Zapisywacz->ZwiekszAkapit();
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        if (TObiektBazowy* obiekt = GetObiekty(i)) {
            Zapisywacz->NowaLinia();
            obiekt->WykonajZapisXML(Zapisywacz, QByteArrayLiteral("Item"));
        }
    }
    Zapisywacz->ZmniejszAkapit();
    Zapisywacz->NowaLinia();
    Zapisywacz->ZapiszTxt("</" + p_NazwaKorzenia + ">");
}
