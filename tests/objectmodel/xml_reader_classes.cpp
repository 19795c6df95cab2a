/*
 * Fills a test record from its own element by driving the reader's tokenizer. Attribute pairs are
 * consumed until a token other than a name appears: ID registers this object under its value, Wsk
 * is queued as a pointer resolved later, and other values are stored decoded.
 */
#include "tests/objectmodel/xml_reader_classes.h"

#include "objectmodel/forms/parser.h"
#include "objectmodel/forms/xml_reader.h"

TAVRIX_DEFINE_CLASS(TTestXMLDokument, "Testy")

void TTestXMLDokument::WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    Nazwa = p_NazwaObiektu;
    TQVParser* parser = Odczytywacz->Parser;
    while (parser->Token() == toSymbol) {
        const QByteArray atrybut = parser->TokenString();
        parser->NextToken();
        parser->CheckToken('=');
        parser->NextToken();
        if (atrybut == "ID")
            Odczytywacz->UstawObiektIDRef(Odczytywacz->WczytajTekstAnsi(), this);
        else if (atrybut == "Wsk")
            Odczytywacz->WczytajRef(&Wsk);
        else
            Atrybuty.insert(atrybut, Odczytywacz->WczytajTekst());
    }
    // After the attributes, a '/' means "/>", so there is no content and Tresc is left as it was.
    if (parser->Token() == '/') {
        parser->NextToken();
        parser->CheckToken('>');
        parser->NextToken();
        return;
    }
    parser->CheckToken('>');
    parser->NextToken();
    Tresc = Odczytywacz->WczytajTrescPodpola(p_NazwaObiektu, false);
}
