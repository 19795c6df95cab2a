#include "tests/objectmodel/test_stand_ins.h"

#include "objectmodel/core/comparison.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/xml_reader.h"

// ---- Forms ----

TAVRIX_DEFINE_CLASS(TFormObiekt, "FormTests")
TAVRIX_DEFINE_CLASS(TFormPoleWsk, "FormTests")
TAVRIX_DEFINE_CLASS(TFormListaWsk, "FormTests")
TAVRIX_DEFINE_CLASS(TFormPoleProste, "FormTests")

// ---- Value fields ----

TAVRIX_DEFINE_CLASS(TWezelTestowy, "Testy")

QString TWezelTestowy::MetaClass::NazwaPolaNr(int16_t NrPola) const
{
    // The numbers match NrTegoPola: 0 is Nazwa, 1 is Ref and 2 is Dziecko; any other number is
    // passed to the base metaclass.
    switch (NrPola) {
    case 0:
        return QStringLiteral("Nazwa");
    case 1:
        return QStringLiteral("Ref");
    case 2:
        return QStringLiteral("Dziecko");
    default:
        return TObiektBazowy::MetaClass::NazwaPolaNr(NrPola);
    }
}

TWezelTestowy::~TWezelTestowy()
{
    FreeAndNil(Dziecko);
}

TWezelTestowy* TWezelTestowy::DodajDziecko(const QString& p_Nazwa)
{
    // Any earlier child is freed first, so a second call leaves only the newest child; the
    // returned node stays owned by this one.
    FreeAndNil(Dziecko);
    Dziecko = NewObject<TWezelTestowy>(this);
    Dziecko->Nazwa.Wartosc = p_Nazwa;
    return Dziecko;
}

void TWezelTestowy::ZerujDane()
{
    Nazwa.ZerujDane();
    Ref.ZerujDane();
    FreeAndNil(Dziecko);
}

int16_t TWezelTestowy::WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    // A field of another kind compares as greater (1) without being looked at.
    auto* inny = dynamic_cast<TWezelTestowy*>(p_Pole);
    if (!inny)
        return 1;
    int16_t wynik = Nazwa.Porownaj(&inny->Nazwa, p_Porownywacz);
    if (wynik == 0)
        wynik = Ref.Porownaj(&inny->Ref, p_Porownywacz);
    // The child takes part only when at least one side has one; a missing child sorts first, so a
    // node with a child against one without gives 1, and the reverse gives -1.
    if (wynik == 0 && (Dziecko || inny->Dziecko)) {
        if (!Dziecko || !inny->Dziecko)
            return Dziecko ? 1 : -1;
        wynik = Dziecko->Porownaj(inny->Dziecko, p_Porownywacz);
    }
    return wynik;
}

void TWezelTestowy::WykonajKopiowanie(TPole* p_Pole, TKopierDanych* p_Kopier)
{
    auto* zrodlo = dynamic_cast<TWezelTestowy*>(p_Pole);
    if (!zrodlo)
        return;
    Nazwa.KopiujDane(&zrodlo->Nazwa, p_Kopier);
    Ref.KopiujDane(&zrodlo->Ref, p_Kopier);
    // The old child is freed even when the source has none, so copying from a childless node
    // clears the child.
    FreeAndNil(Dziecko);
    if (zrodlo->Dziecko) {
        Dziecko = NewObject<TWezelTestowy>(this);
        Dziecko->KopiujDane(zrodlo->Dziecko, p_Kopier);
    }
}

int16_t TWezelTestowy::NrTegoPola(TPole* p_Pole)
{
    if (p_Pole == &Nazwa)
        return 0;
    if (p_Pole == &Ref)
        return 1;
    // The null check keeps a null argument from matching while Dziecko is null.
    if (p_Pole && p_Pole == Dziecko)
        return 2;
    return -1;
}

TWezelTestowy* NowyWezel(const QString& p_Nazwa)
{
    auto* wezel = NewObject<TWezelTestowy>();
    wezel->Nazwa.Wartosc = p_Nazwa;
    return wezel;
}

// ---- The XML reader ----

TAVRIX_DEFINE_CLASS(TTestXMLDokument, "Testy")

void TTestXMLDokument::WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    Nazwa = p_NazwaObiektu;
    TQVParser* parser = Odczytywacz->Parser;
    // Attributes are read while the parser stands on a symbol: name, '=', value. ID registers this
    // object under its text for later references, Wsk is read as a reference into the pointer
    // field, and every other attribute is stored decoded.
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
    // "/>" ends an empty element, so Tresc is left as it was.
    if (parser->Token() == '/') {
        parser->NextToken();
        parser->CheckToken('>');
        parser->NextToken();
        return;
    }
    parser->CheckToken('>');
    parser->NextToken();
    // After '>' the content up to the closing tag named p_NazwaObiektu is read as text.
    Tresc = Odczytywacz->WczytajTrescPodpola(p_NazwaObiektu, false);
}
