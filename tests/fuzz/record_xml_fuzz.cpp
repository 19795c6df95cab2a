// Fuzz target: the XML reader, through a record class with every field kind. The first
// byte picks the dialect (bits 0-2), the encoding (bits 3-5) and the stream kind (bit
// 6); the rest is the document.
//
// The document is read twice: by the document entry point into the record (the root's
// type test; the record's own XML element is another form's and may refuse), and by a
// walk that drives every primitive of the reader the way the record and list readers
// do: attributes into fields (pointers as identifiers), string fields from string-list
// items of the dialect, nested records, unknown elements as sub-element content, CDATA,
// comments and processing instructions, then the fix-up of references. Any library
// exception may end a read; an abstract-method error in the walk, a crash or a hang is
// a fault. Every value read must come back unchanged through escaping and unescaping.
#include "objectmodel/records/record.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/xml_reader.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"
#include "tests/fuzz/fuzz_records.h"
#include "tests/objectmodel/test_records.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace {

void SprawdzKodowanie(const QString& p_Tekst)
{
    for (bool znormalizowany : {false, true}) {
        const QString zakodowany = KodujTekstXMLWide(p_Tekst, znormalizowany, false);
        if (DekodujTekstXML(zakodowany) != p_Tekst)
            fuzz::Blad("escaping does not round-trip", p_Tekst.toUtf8(), zakodowany.toUtf8());
    }
}

void Element(TOdczytywaczXML& r, TObiekt* p_Obiekt, const QByteArray& p_Nazwa);

// The current token follows '<' inside p_Obiekt's element.
void Podelement(TOdczytywaczXML& r, TObiekt* p_Obiekt)
{
    TQVParser* p = r.Parser;
    if (p->Token() == '!') {
        p->NextToken();
        if (p->Token() == '[')
            SprawdzKodowanie(r.WczytajCDATA());
        else
            r.PominKomentarzLubDOCTYPE();
        return;
    }
    if (p->Token() == '?') {
        p->NextToken();
        r.WczytajInstrPrzetwarzania();
        return;
    }
    p->CheckToken(toSymbol);
    const QByteArray nazwa = p->TokenString();
    bool poprzednia = false;
    int16_t nr = -1;
    TPole* pole = nullptr;
    if (p_Obiekt && p_Obiekt->ZnajdzPoleXML(r.Przekoduj(nazwa), poprzednia, true, nr))
        pole = p_Obiekt->GetPola(nr);
    if (TObiekt* zagniezdzony = dynamic_cast<TObiekt*>(pole)) {
        TOdczytywaczDanych::TZaglebienie z(&r);
        p->NextToken();
        Element(r, zagniezdzony, nazwa);
        return;
    }
    if (pole && !dynamic_cast<TOdbiorcaReferencji*>(pole)) {
        // A text field from the dialect's string-list items.
        r.OdczObiekt = p_Obiekt;
        r.OdczPole = nr;
        r.OdczTunel = poprzednia;
        p->NextToken();
        TStringList linie;
        if (nr == TTestOsoba::pImie)
            r.WczytajListeWideString(&linie, nazwa, false);
        else
            r.WczytajListeString(&linie, nazwa);
        for (int32_t i = 0; i < linie.Count(); ++i)
            SprawdzKodowanie(linie.Strings(i));
        try {
            pole->UstawJakoString(linie.Count() == 1 ? linie.Strings(0) : linie.Text());
        } catch (const EAbstractError&) {
            throw;
        } catch (const Exception&) {
            // a value the field does not take
        }
        return;
    }
    // Anything else: its whole content as text.
    SprawdzKodowanie(r.WczytajTrescPodpola(QByteArray(), true));
}

// The current token follows the element's name.
void Element(TOdczytywaczXML& r, TObiekt* p_Obiekt, const QByteArray& p_Nazwa)
{
    TQVParser* p = r.Parser;
    while (p->Token() == toSymbol) {
        const QByteArray atrybut = p->TokenString();
        p->NextToken();
        p->CheckToken('=');
        p->NextToken();
        bool poprzednia = false;
        int16_t nr = -1;
        if (atrybut.compare("ID", Qt::CaseInsensitive) == 0) {
            r.UstawObiektIDRef(r.WczytajTekstAnsi(), p_Obiekt);
        } else if (p_Obiekt->ZnajdzPoleXML(r.Przekoduj(atrybut), poprzednia, true, nr)) {
            TPole* pole = p_Obiekt->GetPola(nr);
            if (dynamic_cast<TOdbiorcaReferencji*>(pole)) {
                r.WczytajRef(pole);
            } else {
                const QString wartosc = r.WczytajTekst();
                SprawdzKodowanie(wartosc);
                try {
                    pole->UstawJakoString(wartosc);
                } catch (const EAbstractError&) {
                    throw;
                } catch (const Exception&) {
                }
            }
        } else {
            SprawdzKodowanie(r.WczytajTekst());
        }
    }
    if (p->Token() == '/') {
        p->NextToken();
        p->CheckToken('>');
        p->NextToken();
        return;
    }
    p->CheckToken('>');
    p->NextToken();
    for (;;) {
        if (p->Token() == toEOF)
            p->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
        if (p->Token() != '<')
            SprawdzKodowanie(r.WczytajWiersz(false));
        p->CheckToken('<');
        p->NextToken();
        if (p->Token() == '/') {
            p->NextToken();
            p->CheckTokenSymbol(p_Nazwa);
            p->NextToken();
            p->CheckToken('>');
            p->NextToken();
            return;
        }
        Podelement(r, p_Obiekt);
    }
}

std::unique_ptr<TStream> Strumien(const QByteArray& p_Bajty, bool p_BezRozmiaru)
{
    if (p_BezRozmiaru)
        return std::make_unique<fuzz::TStrumienJednokierunkowy>(p_Bajty);
    auto pamiec = std::make_unique<TMemoryStream>();
    pamiec->SetBytes(p_Bajty);
    return pamiec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t wybor = data[0];
    const TTypZapisuXML dialekt = TTypZapisuXML(1 + (wybor & 7) % 5);
    const TTypKodowaniaXML kodowanie = TTypKodowaniaXML(((wybor >> 3) & 7) % 6);
    const bool bezRozmiaru = (wybor & 0x40) != 0;
    const QByteArray dokument(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    {
        auto strumien = Strumien(dokument, bezRozmiaru);
        TTestOsoba* osoba = NewObject<TTestOsoba>();
        try {
            osoba->WczytajZPlikuXML(QString(), dialekt, strumien.get(), kodowanie);
        } catch (const Exception&) {
            // a foreign root, a broken prologue, or the record's element form refusing
        }
        FreeObject(osoba);
    }

    auto strumien = Strumien(dokument, bezRozmiaru);
    fuzz::TKorzen korzen(NewObject<TTestOsoba>());
    std::unique_ptr<TOdczytywaczXML> r;
    try {
        r = std::make_unique<TOdczytywaczXML>(strumien.get(), dialekt, kodowanie);
        r->MaksZaglebienie = 64;
        r->WczytajNaglowekXML();
        r->Parser->CheckToken(toSymbol);
        const QByteArray nazwa = r->Parser->TokenString();
        r->Parser->NextToken();
        Element(*r, korzen.get(), nazwa);
        r->KorygujReferencje();
    } catch (const EAbstractError& e) {
        fuzz::Blad(e.what());
    } catch (const Exception&) {
        if (r)
            r->ZerujReferencje();
    }
    return 0;
}
