// Reading the lists in the XML form. A list field has no element of its own: the record
// reader calls the list once for each element of the field's name, with the parser
// after the element's name. A list read as a whole document takes the "Item" elements
// inside the root element.
#include "objectmodel/records/record.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/xml_reader.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/lists/pointer_list.h"

#include <QScopeGuard>
#include <QSet>
#include <vector>

namespace {

// Checks for end of file first so that a truncated document gets that message rather than a
// wrong-token error. Then it requires c and moves past it.
void WymagajZnaku(TQVParser* p_Parser, char c)
{
    if (p_Parser->Token() == toEOF)
        p_Parser->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
    p_Parser->CheckToken(c);
    p_Parser->NextToken();
}

// A position from the document, before any list grows to it: within the reader's range,
// and never negative.
void SprawdzPozycje(TOdczytywaczXML* p_Odczytywacz, int64_t p_Pozycja, int32_t p_Liczba)
{
    p_Odczytywacz->SprawdzPozycjeListy(p_Pozycja, p_Liczba);
    // The reader's check is given the list's current count. A negative position that gets through
    // it is refused here.
    if (p_Pozycja < 0)
        p_Odczytywacz->Parser->ErrorFmt(QStringLiteral("przekroczono dopuszczalną pozycję na liście (%d)"), {p_Pozycja});
}

// p_Obiekt and every field and object it owns.
QSet<const TPole*> PolaObiektu(TObiektBazowy* p_Obiekt)
{
    QSet<const TPole*> pola;
    // Walks the tree with its own stack instead of recursion, so deep nesting does not grow the
    // call stack.
    std::vector<TObiektBazowy*> doObejrzenia{p_Obiekt};
    while (!doObejrzenia.empty()) {
        TObiektBazowy* obiekt = doObejrzenia.back();
        doObejrzenia.pop_back();
        pola.insert(obiekt);
        if (auto* rekord = dynamic_cast<TObiekt*>(obiekt)) {
            for (TPole* pole : rekord->TablicaPol()) {
                auto* podobiekt = dynamic_cast<TObiektBazowy*>(pole);
                // Only a field object whose parent is this record is descended into. A field
                // object owned elsewhere is recorded as a pointer only, and its contents are left
                // out.
                if (podobiekt && podobiekt->Rodzic() == rekord)
                    doObejrzenia.push_back(podobiekt);
                else if (pole)
                    pola.insert(pole);
            }
        } else if (auto* lista = dynamic_cast<TListaZObiektami*>(obiekt)) {
            // Null slots are skipped. Objects that are neither records nor owning lists add only
            // themselves.
            for (int32_t i = 0; i < lista->IleObiektow(); ++i)
                if (TObiektBazowy* element = lista->Obiekty(i))
                    doObejrzenia.push_back(element);
        }
    }
    return pola;
}

}  // namespace

void TListaObiektow::WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    TQVParser* parser = Odczytywacz->Parser;
    // Bounds the nesting for the whole element, including the item read inside it.
    TOdczytywaczDanych::TZaglebienie zaglebienie(Odczytywacz);
    const QByteArray atrybut = AtrybutPozycjiXML(Odczytywacz->TypZapisuXML);
    // With no position attribute in this dialect, every element becomes a new item at the end.
    if (atrybut.isEmpty()) {
        DodajObiekt(nullptr, MaxInt)->WykonajOdczytXML(Odczytywacz, p_NazwaObiektu);
        return;
    }
    const TKlasaObiektu klasa = TypObiektowListy();
    // If the item class has a field of that name, the attribute is the item's own and is not taken
    // as a position here.
    const bool atrybutJestPolem = klasa && klasa->NrPolaONazwie(QString::fromLatin1(atrybut)) >= 0;
    // The position leads the element. For example, with one item and n = 3, two empty items are
    // appended, and the element is read into the item at index 2, merging with any item already
    // there.
    if (!atrybutJestPolem && parser->Token() == toSymbol && parser->TokenString() == atrybut) {
        parser->NextToken();
        WymagajZnaku(parser, '=');
        parser->CheckToken(toInteger);
        const int64_t n = parser->TokenInt();
        SprawdzPozycje(Odczytywacz, n, IleObiektow());
        parser->NextToken();
        TObiektBazowy* element;
        if (n > 0) {
            while (IleObiektow() < n)
                DodajObiekt(nullptr, MaxInt);
            element = Obiekty(int32_t(n - 1));
        } else if (IleObiektow() == 0) {
            element = DodajObiekt(nullptr, MaxInt);
        } else {
            parser->Error(QStringLiteral("Zero w polu \"PozId\""));
        }
        element->WykonajOdczytXML(Odczytywacz, p_NazwaObiektu);
        return;
    }
    // The position may stand anywhere among the item's attributes: the item's reader
    // notes it.
    const auto przywroc =
        qScopeGuard([Odczytywacz, stara = Odczytywacz->FPozListy] { Odczytywacz->FPozListy = stara; });
    // The outer value is saved by the guard, so a nested list read inside the item cannot disturb
    // this list's position.
    Odczytywacz->FPozListy = 0;
    // The position is only known once the item's attributes have been read, so the item is first
    // appended at the end.
    TObiektBazowy* element = DodajObiekt(nullptr, MaxInt);
    element->WykonajOdczytXML(Odczytywacz, p_NazwaObiektu);
    const int32_t p = Odczytywacz->FPozListy;
    SprawdzPozycje(Odczytywacz, p, IleObiektow());
    // No position, or the position of the new last item, leaves the item where it is.
    if (p <= 0 || p == IleObiektow())
        return;
    // For example, 5 items before and 6 now with p = 2: index 1 is removed, and the new item, now
    // at index 4, moves to index 1.
    if (IleObiektow() >= p) {
        // The item it replaces may hold identifiers and pending references: they leave
        // the reader's tables now, and the item is freed only after the fix-up.
        TObiektBazowy* zastapiony = UsunObiekt(p - 1, false, true);
        Odczytywacz->ZwolnijPoKorekcie(zastapiony, PolaObiektu(zastapiony));
        PrzeniesObiekt(IleObiektow() - 1, p - 1);
    } else {
        // For example, count 2 and p = 4: empty items are inserted at indexes 1 and 2, which
        // pushes the new item to index 3, that is p − 1.
        while (IleObiektow() < p)
            DodajObiekt(nullptr, IleObiektow() - 1);
    }
}

void TListaWskObiektow::WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray&)
{
    TQVParser* parser = Odczytywacz->Parser;
    // The identifiers already collected for this list during this read, not the list's own items.
    const int32_t liczba = int32_t(Odczytywacz->NumeryRef(this).size());
    const QByteArray atrybut = AtrybutPozycjiXML(Odczytywacz->TypZapisuXML);
    // By default the identifier goes to the next entry.
    int64_t n = int64_t(liczba) + 1;
    if (!atrybut.isEmpty()) {
        if (parser->Token() == toEOF)
            parser->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
        parser->CheckTokenSymbol(atrybut);
        parser->NextToken();
        WymagajZnaku(parser, '=');
        parser->CheckToken(toInteger);
        n = parser->TokenInt();
        SprawdzPozycje(Odczytywacz, n, liczba);
        // Entry n - 1 receives the identifier: position 0 names no entry.
        if (n == 0)
            parser->ErrorFmt(QStringLiteral("przekroczono dopuszczalną pozycję na liście (%d)"), {n});
        parser->NextToken();
    }
    Odczytywacz->RejestrujListeRef(this);
    // Missing entries before position n are filled with empty references.
    while (int64_t(Odczytywacz->NumeryRef(this).size()) < n - 1)
        Odczytywacz->DopiszPustyRef(this);
    if (parser->Token() == toEOF)
        parser->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
    parser->CheckTokenSymbol(QByteArrayLiteral("Ref"));
    parser->NextToken();
    WymagajZnaku(parser, '=');
    const QByteArray id = Odczytywacz->WczytajTekstAnsi();
    // When entry n − 1 already exists, its number is replaced in every pending fix-up record of
    // this field. The stored number is one above what DodajIDRef returns.
    if (int64_t(Odczytywacz->NumeryRef(this).size()) < n) {
        Odczytywacz->DopiszIDRef(this, id);
    } else {
        const int64_t numer = int64_t(Odczytywacz->DodajIDRef(id)) + 1;
        for (TOdczytywaczDanych::TRefDoKorekty& wpis : Odczytywacz->OdczRef)
            if (wpis.Pole == this)
                wpis.Numery[size_t(n - 1)] = numer;
    }
    // The reference element must be empty and close with "/>".
    WymagajZnaku(parser, '/');
    WymagajZnaku(parser, '>');
}

void TListaObiektow::WykonajOdczytKorzeniaXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaKorzenia)
{
    TQVParser* parser = Odczytywacz->Parser;
    TOdczytywaczDanych::TZaglebienie zaglebienie(Odczytywacz);
    // An empty root element "<Root/>" leaves the list as it is.
    if (parser->Token() == '/') {
        parser->NextToken();
        Odczytywacz->Wymagaj('>');
        return;
    }
    Odczytywacz->Wymagaj('>');
    for (;;) {
        Odczytywacz->Wymagaj('<');
        if (parser->Token() == '!') {
            parser->NextToken();
            Odczytywacz->PominKomentarzLubDOCTYPE();
            continue;
        }
        // The end tag must name the root. Its '>' is checked but not consumed.
        if (parser->Token() == '/') {
            parser->NextToken();
            parser->CheckTokenSymbol(p_NazwaKorzenia);
            parser->NextToken();
            parser->CheckToken('>');
            break;
        }
        Odczytywacz->SprawdzKoniec();
        // Every child element must be named "Item", and each one appends a new item.
        parser->CheckTokenSymbol(QByteArrayLiteral("Item"));
        parser->NextToken();
        DodajObiekt(nullptr, MaxInt)->WykonajOdczytXML(Odczytywacz, QByteArrayLiteral("Item"));
    }
}
