// TObiekt: reading the record's XML element.
//
// The caller has consumed "<" and the element's name. Attributes go to fields (or name
// the object's identifier, or an item position); child elements go to fields by their
// XML name, nested objects read their own elements; text content goes to "_Value_".
// Names the class does not know are skipped with all they hold. A parser error inside
// a child names the path of elements it happened in.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/record.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/xml_reader.h"
#include "objectmodel/lists/owning_lists.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"

#include <QScopeGuard>

#include <map>

namespace {

const QString NazwaWartosci = QStringLiteral("_Value_");
const QString TekstSciezki = QStringLiteral("podczas odczytu pola \"%s\"");

void SprawdzKoniec(TQVParser* p_Parser)
{
    if (p_Parser->Token() == toEOF)
        p_Parser->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
}

// The current token must be c; then the next token.
void Wymagaj(TQVParser* p_Parser, char c)
{
    SprawdzKoniec(p_Parser);
    p_Parser->CheckToken(c);
    p_Parser->NextToken();
}

[[noreturn]] void BlednyToken(TQVParser* p_Parser)
{
    p_Parser->ErrorFmt(QStringLiteral("Błędny token = %s"), {QByteArray(1, p_Parser->Token())});
}

// After the start tag's attributes: True for an empty element ("/>"); else the '>' is
// taken and the element's content follows.
bool KoniecZnacznikaStartowego(TQVParser* p_Parser)
{
    SprawdzKoniec(p_Parser);
    if (p_Parser->Token() == '/') {
        p_Parser->NextToken();
        Wymagaj(p_Parser, '>');
        return true;
    }
    if (p_Parser->Token() != '>')
        BlednyToken(p_Parser);
    p_Parser->NextToken();
    return false;
}

// "/", the element's name and ">".
void WczytajZnacznikKonca(TQVParser* p_Parser, const QByteArray& p_Nazwa)
{
    Wymagaj(p_Parser, '/');
    SprawdzKoniec(p_Parser);
    if (p_Parser->Token() != toSymbol || p_Parser->TokenString() != p_Nazwa)
        p_Parser->ErrorFmt(QStringLiteral("Spodziewany symbol %s"), {p_Nazwa});
    p_Parser->NextToken();
    Wymagaj(p_Parser, '>');
}

// The "_Value_" field of a class: by name, else by previous name; -1 when none.
int16_t NrPolaWartosci(TKlasaTObiekt p_Klasa)
{
    const int16_t nr = p_Klasa->NrPolaONazwie(NazwaWartosci);
    return nr >= 0 ? nr : p_Klasa->NrPolaOPoprzNazwie(NazwaWartosci);
}

[[noreturn]] void BlednaTresc(const QString& p_Wartosc, TPole* p_Pole)
{
    const QString tekst = p_Wartosc.size() > 255 ? p_Wartosc.left(255) + QStringLiteral("(...)") : p_Wartosc;
    PodniesWyjatekFmt(QStringLiteral("Błędna treść \"%s\", spodziewany typ %s"), {tekst, p_Pole->ClassName()});
}

// The text of a string field. A wide field's text view is its legacy 8-bit form, which
// would garble the decoded lines: its value is taken and set as it is.
QString TekstPola(TPole* p_Pole)
{
    if (auto* wide = dynamic_cast<TPoleWideString*>(p_Pole))
        return wide->Wartosc;
    return p_Pole->PobierzJakoString();
}

void UstawTekstPola(TPole* p_Pole, const QString& p_Tekst)
{
    if (auto* wide = dynamic_cast<TPoleWideString*>(p_Pole))
        wide->Wartosc = p_Tekst;
    else
        p_Pole->UstawJakoString(p_Tekst);
}

// The parser error of a child element gets the element's name into its path.
void DopiszDoSciezki(EQVParserError& e, const QString& p_Nazwa)
{
    const QString przed = TekstSciezki.left(TekstSciezki.indexOf(QLatin1String("%s")));
    QString tekst = e.Message();
    const qsizetype gdzie = tekst.indexOf(przed);
    if (gdzie >= 0)
        tekst.insert(gdzie + przed.size(), p_Nazwa + QLatin1Char('.'));
    else
        tekst = Format(TekstSciezki, {p_Nazwa}) + QLatin1Char(' ') + tekst;
    e.SetMessage(tekst);
}

// Lines gathered from the string elements of one field within one element read. The
// field's text is made once at the end instead of refilling the list from it for each
// element; the text is the same.
struct TLinieTekstu {
    TStringList Linie;
    QString Tekst;        // Linie's text while only whole lines were appended
    bool Dopisywane = true;
};

}  // namespace

// Reads one element whose name the caller has consumed.
class TOdczytElementuXML {
public:
    TOdczytElementuXML(TObiekt* p_Obiekt, TOdczytywaczXML* p_Odczytywacz)
        : FObiekt(p_Obiekt), R(p_Odczytywacz), P(p_Odczytywacz->Parser)
    {
    }

    void Wykonaj(const QByteArray& p_Nazwa)
    {
        try {
            WczytajElement(p_Nazwa);
        } catch (...) {
            ZapiszTeksty();
            throw;
        }
        ZapiszTeksty();
    }

private:
    TObiekt* FObiekt;
    TOdczytywaczXML* R;
    TQVParser* P;
    std::map<int16_t, TLinieTekstu> FTeksty;

    void WczytajElement(const QByteArray& p_Nazwa);
    void WczytajAtrybut();
    void WczytajPodelement(const QByteArray& p_Nazwa);
    void WczytajTresc(const QByteArray& p_Nazwa);
    void WczytajElementTekstu(int16_t p_Nr, const QByteArray& p_Nazwa);
    void WczytajElementProsty(int16_t p_Nr, const QByteArray& p_Nazwa);
    void PominElement(const QByteArray& p_Nazwa);
    // After "<": a comment, CDATA or instruction skipped, this element's end tag read,
    // or a child element's name as the current token.
    enum TZnacznik { zPominiety, zKoniec, zElement };
    TZnacznik WczytajZnacznik(const QByteArray& p_Nazwa);
    void ZapiszTeksty();
};

void TOdczytElementuXML::WczytajElement(const QByteArray& p_Nazwa)
{
    while (P->Token() == toSymbol)
        WczytajAtrybut();
    if (KoniecZnacznikaStartowego(P))
        return;
    for (;;) {
        SprawdzKoniec(P);
        if (P->Token() != '<') {
            WczytajTresc(p_Nazwa);
            return;
        }
        const TZnacznik znacznik = WczytajZnacznik(p_Nazwa);
        if (znacznik == zKoniec)
            return;
        if (znacznik == zElement) {
            P->CheckToken(toSymbol);
            const QByteArray nazwa = P->TokenString();
            const QString nazwaTekst = R->Przekoduj(nazwa);
            P->NextToken();
            try {
                WczytajPodelement(nazwa);
            } catch (EQVParserError& e) {
                DopiszDoSciezki(e, nazwaTekst);
                throw;
            }
            if (R->PrzerwijOdczyt)
                return;
        }
    }
}

void TOdczytElementuXML::WczytajAtrybut()
{
    const QByteArray nazwa = P->TokenString();
    bool tunel = false;
    int16_t nr = -1;
    if (!FObiekt->ZnajdzPoleXML(R->Przekoduj(nazwa), tunel, true, nr)) {
        if (nazwa.compare("ID", Qt::CaseInsensitive) == 0) {
            P->NextToken();
            Wymagaj(P, '=');
            R->UstawObiektIDRef(R->WczytajTekstAnsi(), FObiekt);
        } else {
            FObiekt->WczytajIdPozycjiXML(R);
        }
        return;
    }
    R->OdczTunel = tunel;
    P->NextToken();
    Wymagaj(P, '=');
    if (P->Token() == toString && P->TokenStringLength() == 0) {
        FObiekt->UstawMaWartoscPola(nr, false);
        P->NextToken();
        return;
    }
    R->OdczPole = nr;
    TPole* pole = FObiekt->IstniejacePole(nr);
    auto* obiekt = dynamic_cast<TObiektBazowy*>(pole);
    if (!obiekt) {
        pole->WczytajXMLowo(R->Strumien, R);
        FObiekt->UstawMaWartoscPola(nr, true);
        return;
    }
    if (dynamic_cast<IPoleListyTekstow*>(obiekt)) {
        obiekt->WykonajOdczytXML(R, nazwa);
        return;
    }
    // An object field given as a simple value: its "_Value_" field takes it.
    TObiekt* cel = nullptr;
    if (auto* rekord = dynamic_cast<TObiekt*>(obiekt)) {
        if (NrPolaWartosci(rekord->Klasa()) >= 0)
            cel = rekord;
    } else if (auto* lista = dynamic_cast<TListaObiektow*>(obiekt)) {
        const TKlasaObiektu klasa = lista->TypObiektowListy();
        if (klasa && klasa->InheritsFrom(TObiekt::Class()) &&
            NrPolaWartosci(static_cast<TKlasaTObiekt>(klasa)) >= 0)
            cel = static_cast<TObiekt*>(lista->DodajObiekt(nullptr, MaxInt));
    }
    if (!cel)
        BlednaTresc(R->WczytajTekst(), obiekt);
    const int16_t nrWartosci = NrPolaWartosci(cel->Klasa());
    cel->ZapewnijPoleNr(nrWartosci, true);
    const auto przywroc = qScopeGuard(
        [this, obiekt = R->OdczObiekt, pole = R->OdczPole] { R->OdczObiekt = obiekt, R->OdczPole = pole; });
    R->OdczObiekt = cel;
    R->OdczPole = nrWartosci;
    cel->IstniejacePole(nrWartosci)->WczytajXMLowo(R->Strumien, R);
    cel->UstawMaWartoscPola(nrWartosci, true);
}

void TOdczytElementuXML::WczytajPodelement(const QByteArray& p_Nazwa)
{
    bool tunel = false;
    int16_t nr = -1;
    if (!FObiekt->ZnajdzPoleXML(R->Przekoduj(p_Nazwa), tunel, true, nr)) {
        PominElement(p_Nazwa);
        return;
    }
    R->OdczTunel = tunel;
    R->OdczPole = nr;
    TPole* pole = FObiekt->IstniejacePole(nr);
    if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole)) {
        TOdczytywaczDanych::TZaglebienie zaglebienie(R);
        obiekt->WykonajOdczytXML(R, p_Nazwa);
        return;
    }
    const TClass klasa = pole->ClassType();
    // An 8-bit text is written as element text like the other texts, so it is read like
    // them: as a simple value it could not be read back unless it began with a digit.
    if (klasa->InheritsFrom(TPoleString::Class()) || klasa->InheritsFrom(TPoleWideString::Class()) ||
        klasa->InheritsFrom(TPoleRawByteString::Class()))
        WczytajElementTekstu(nr, p_Nazwa);
    else
        WczytajElementProsty(nr, p_Nazwa);
}

void TOdczytElementuXML::WczytajTresc(const QByteArray& p_Nazwa)
{
    const int16_t nr = FObiekt->Klasa()->NrPolaONazwie(NazwaWartosci);
    if (nr < 0) {
        R->WczytajTrescPodpola(p_Nazwa, false);
        return;
    }
    FObiekt->ZapewnijPoleNr(nr, true);
    R->OdczPole = nr;
    R->OdczTunel = false;
    if (FObiekt->IstniejacePole(nr)->ClassType()->InheritsFrom(TPoleWideString::Class())) {
        const auto przywroc = qScopeGuard([this, kodowanie = R->KodowanieXML] { R->KodowanieXML = kodowanie; });
        R->KodowanieXML = tkxWin1250;
        FObiekt->SetTekstowo(nr, R->WczytajTrescPodpola(p_Nazwa, true));
        return;
    }
    FObiekt->SetTekstowo(nr, R->WczytajTrescPodpola(p_Nazwa, false));
}

void TOdczytElementuXML::WczytajElementTekstu(int16_t p_Nr, const QByteArray& p_Nazwa)
{
    // The list dialects carry the line's position and text as attributes, read with it.
    const TTypZapisuXML dialekt = R->TypZapisuXML;
    if (dialekt == tzxWierszowy || dialekt == tzxStandard)
        while (P->Token() == toSymbol)
            FObiekt->WczytajIdPozycjiXML(R);
    auto it = FTeksty.find(p_Nr);
    if (it == FTeksty.end()) {
        it = FTeksty.try_emplace(p_Nr).first;
        it->second.Linie.SetText(TekstPola(FObiekt->IstniejacePole(p_Nr)));
        it->second.Tekst = it->second.Linie.Text();
    }
    TLinieTekstu& linie = it->second;
    const int32_t przed = linie.Linie.Count();
    if (FObiekt->IstniejacePole(p_Nr)->ClassType()->InheritsFrom(TPoleWideString::Class())) {
        const bool byloTekstowe = FunPoleByloTekstowe && FunPoleByloTekstowe(FObiekt, p_Nr, R->OdczTunel);
        R->WczytajListeWideString(&linie.Linie, p_Nazwa, byloTekstowe);
    } else {
        R->WczytajListeString(&linie.Linie, p_Nazwa);
    }
    if (linie.Dopisywane && linie.Linie.Count() == przed + 1)
        linie.Tekst += linie.Linie.Strings(przed) + linie.Linie.LineBreak();
    else
        linie.Dopisywane = false;
}

void TOdczytElementuXML::ZapiszTeksty()
{
    for (auto& [nr, linie] : FTeksty) {
        QString tekst;
        if (linie.Linie.Count() == 1)
            tekst = linie.Linie.Strings(0);
        else
            tekst = linie.Dopisywane ? linie.Tekst : linie.Linie.Text();
        UstawTekstPola(FObiekt->IstniejacePole(nr), tekst);
        FObiekt->UstawMaWartoscPola(nr, !tekst.isEmpty());
    }
    FTeksty.clear();
}

void TOdczytElementuXML::WczytajElementProsty(int16_t p_Nr, const QByteArray& p_Nazwa)
{
    while (P->Token() == toSymbol)
        FObiekt->WczytajIdPozycjiXML(R);
    SprawdzKoniec(P);
    if (P->Token() == '/') {
        P->NextToken();
        Wymagaj(P, '>');
        return;
    }
    Wymagaj(P, '>');
    SprawdzKoniec(P);
    if (P->Token() == '<') {
        FObiekt->UstawMaWartoscPola(p_Nr, false);
    } else {
        FObiekt->IstniejacePole(p_Nr)->WczytajXMLowo(R->Strumien, R);
        FObiekt->UstawMaWartoscPola(p_Nr, true);
    }
    Wymagaj(P, '<');
    WczytajZnacznikKonca(P, p_Nazwa);
}

void TOdczytElementuXML::PominElement(const QByteArray& p_Nazwa)
{
    // A skipped element nests like one that is read.
    TOdczytywaczDanych::TZaglebienie zaglebienie(R);
    while (P->Token() == toSymbol)
        FObiekt->WczytajIdPozycjiXML(R);
    if (KoniecZnacznikaStartowego(P))
        return;
    for (;;) {
        SprawdzKoniec(P);
        if (P->Token() != '<') {
            P->SkipTextUpTo('<');
            P->NextToken();
            continue;
        }
        const TZnacznik znacznik = WczytajZnacznik(p_Nazwa);
        if (znacznik == zKoniec)
            return;
        if (znacznik == zElement) {
            if (P->Token() != toSymbol)
                BlednyToken(P);
            const QByteArray nazwa = P->TokenString();
            P->NextToken();
            PominElement(nazwa);
        }
    }
}

TOdczytElementuXML::TZnacznik TOdczytElementuXML::WczytajZnacznik(const QByteArray& p_Nazwa)
{
    P->NextToken();
    SprawdzKoniec(P);
    switch (P->Token()) {
    case '!':
        P->NextToken();
        if (P->Token() == '[')
            R->WczytajCDATA();
        else
            R->PominKomentarzLubDOCTYPE();
        return zPominiety;
    case '?':
        P->NextToken();
        R->PominInstrPrzetwarzania();
        return zPominiety;
    case '/':
        P->NextToken();
        SprawdzKoniec(P);
        if (P->Token() != toSymbol || P->TokenString() != p_Nazwa)
            P->ErrorFmt(QStringLiteral("Spodziewany symbol %s"), {p_Nazwa});
        P->NextToken();
        Wymagaj(P, '>');
        return zKoniec;
    default:
        return zElement;
    }
}

void TObiekt::WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    const auto przywroc =
        qScopeGuard([Odczytywacz, obiekt = Odczytywacz->OdczObiekt] { Odczytywacz->OdczObiekt = obiekt; });
    Odczytywacz->OdczObiekt = this;
    TOdczytElementuXML(this, Odczytywacz).Wykonaj(p_NazwaObiektu);
}

void TObiekt::WczytajIdPozycjiXML(TOdczytywaczXML* p_Odczytywacz)
{
    TQVParser* parser = p_Odczytywacz->Parser;
    const QByteArray nazwa = parser->TokenString();
    const bool pozycja = (p_Odczytywacz->TypZapisuXML == tzxCelina && nazwa == "PozId") ||
                         (p_Odczytywacz->TypZapisuXML == tzxOSOZ && nazwa == "ItemId");
    parser->NextToken();
    Wymagaj(parser, '=');
    if (!pozycja) {
        p_Odczytywacz->PominTekstAnsi();
        return;
    }
    int64_t wartosc = 0;
    if (!TekstCalkowityParsera(p_Odczytywacz->WczytajTekstAnsi(), 32, wartosc))
        parser->Error(QStringLiteral("Spodziewana liczba całkowita"));
    p_Odczytywacz->FPozListy = int32_t(wartosc);
}
