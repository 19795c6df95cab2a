// Speed of the XML writer beside libxml2's xmlTextWriter doing the same work in the same
// run, both into memory:
// - 100 000 records of the object-model benchmark's class under one root record, in
//   tzxStandard (simple fields as attributes) and tzxWierszowy (simple fields as child
//   elements), in UTF-8 and Windows-1250;
// - 100 000 nodes that point at one another (every node carries an ID, every pointer is
//   written as its target's ID), in tzxStandard, UTF-8.
//
// Ours: the document entry point (ZapiszWStringuXML): declaration, numbering the pointer
// targets, the walk over the fields, their values to text, the encoding, the escaping
// and the output. The peer walks the same records through their accessors inside the
// clock: it turns every value into text (texts to UTF-8, numbers with std::to_chars,
// dates and times from the day count, the time left out at midnight as ours does),
// numbers the pointer targets in the order the walk meets them (one hash per document)
// and hands it all to xmlTextWriter, which escapes, converts and writes it. Both grow
// their output from empty and free it inside the timed run. Before the rounds both
// documents are parsed back with libxml2 and compared element by element (names,
// attributes, texts; whitespace between elements aside): they must be the same document.
// Medians of alternating rounds (bench_timing.h). Goal: ours >= 1.0 x the peer by time.
//
// xmlwriter_bench [n [case [ours|peer]]]: with a case number (0-4) only that case runs;
// with ours or peer only that side, for a profiler.
#include "bench/bench_timing.h"
#include "bench/civil_dates.h"
#include "bench/bench_xml_documents.h"
#include "platform/rtl/datetime.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kRundy = 5;
constexpr double kMB = 1e6;

const xmlChar* X(const char* s)
{
    return reinterpret_cast<const xmlChar*>(s);
}

// ---- the peer ----------------------------------------------------------------------------

// A value's text in a small buffer of its own.
struct TTekst {
    char Bajty[40];
    int Dlugosc = 0;
    void Koniec(const char* p) { Dlugosc = int(p - Bajty); }
    const xmlChar* Z()
    {
        Bajty[Dlugosc] = 0;
        return X(Bajty);
    }
};

template <class T>
TTekst Liczba(T p_Wartosc)
{
    TTekst t;
    t.Koniec(std::to_chars(t.Bajty, t.Bajty + sizeof t.Bajty - 1, p_Wartosc).ptr);
    return t;
}

TTekst Ulamek(double p_Wartosc)
{
    TTekst t;
    t.Koniec(std::to_chars(t.Bajty, t.Bajty + sizeof t.Bajty - 1, p_Wartosc, std::chars_format::general, 15).ptr);
    return t;
}

char* Cyfry(char* p, int p_Wartosc, int p_Ile)
{
    for (int i = p_Ile - 1; i >= 0; --i, p_Wartosc /= 10)
        p[i] = char('0' + p_Wartosc % 10);
    return p + p_Ile;
}

// yyyy-mm-dd from the day count (days since 1899-12-30), and "T" hh:nn:ss unless the
// time is midnight.
TTekst DataICzas(double p_Wartosc, bool p_ZCzasem)
{
    const double dni = std::floor(p_Wartosc);
    const auto [y, m, d] = bench::CivilDateOfDay(int64_t(dni));
    TTekst t;
    char* p = Cyfry(t.Bajty, y, 4);
    *p++ = '-';
    p = Cyfry(p, m, 2);
    *p++ = '-';
    p = Cyfry(p, d, 2);
    const int64_t ms = std::llround((p_Wartosc - dni) * 86400000.0);
    if (p_ZCzasem && ms != 0) {
        const int64_t s = ms / 1000;
        *p++ = 'T';
        p = Cyfry(p, int(s / 3600), 2);
        *p++ = ':';
        p = Cyfry(p, int(s / 60 % 60), 2);
        *p++ = ':';
        p = Cyfry(p, int(s % 60), 2);
    }
    t.Koniec(p);
    return t;
}

// Writes fields as attributes or, in the line dialect, as child elements.
struct TPeer {
    xmlTextWriterPtr W;
    bool Elementy;

    void Pole(const char* p_Nazwa, const xmlChar* p_Tekst) const
    {
        if (Elementy)
            xmlTextWriterWriteElement(W, X(p_Nazwa), p_Tekst);
        else
            xmlTextWriterWriteAttribute(W, X(p_Nazwa), p_Tekst);
    }
    void Pole(const char* p_Nazwa, const QString& p_Tekst) const
    {
        Pole(p_Nazwa, X(p_Tekst.toUtf8().constData()));
    }
    void Pole(const char* p_Nazwa, TTekst p_Tekst) const { Pole(p_Nazwa, p_Tekst.Z()); }
};

void RekordPeer(const TPeer& p, TBenchRekord* r)
{
    using R = TBenchRekord;
    xmlTextWriterStartElement(p.W, X("Rekord"));
    if (r->PoleMaWartosc(R::pNazwisko))
        p.Pole("Nazwisko", r->Nazwisko());
    if (r->PoleMaWartosc(R::pImie))
        p.Pole("Imie", r->Imie());
    if (r->PoleMaWartosc(R::pSymbol))
        p.Pole("Symbol", Win1250NaString(r->Symbol()));
    if (r->PoleMaWartosc(R::pAktywny))
        p.Pole("Aktywny", X(r->Aktywny() ? "T" : "N"));
    if (r->PoleMaWartosc(R::pWiek))
        p.Pole("Wiek", Liczba(r->Wiek()));
    if (r->PoleMaWartosc(R::pNumer))
        p.Pole("Numer", Liczba(r->Numer()));
    if (r->PoleMaWartosc(R::pLicznik))
        p.Pole("Licznik", Liczba(r->Licznik()));
    if (r->PoleMaWartosc(R::pDuzy))
        p.Pole("Duzy", Liczba(r->Duzy()));
    if (r->PoleMaWartosc(R::pKwota))
        p.Pole("Kwota", Ulamek(r->Kwota()));
    if (r->PoleMaWartosc(R::pUrodzony))
        p.Pole("Urodzony", DataICzas(r->Urodzony(), false));
    if (r->PoleMaWartosc(R::pChwila))
        p.Pole("Chwila", DataICzas(r->Chwila(), true));
    auto uwagi = [&] {
        if (r->PoleMaWartosc(R::pUwagi))
            p.Pole("Uwagi", r->Uwagi());
    };
    // An attribute comes before every child; as an element it follows the address.
    if (!p.Elementy)
        uwagi();
    TBenchAdres* adres = r->Adres();
    xmlTextWriterStartElement(p.W, X("Adres"));
    p.Pole("Ulica", adres->Ulica());
    p.Pole("Miasto", adres->Miasto());
    p.Pole("Kod", adres->Kod());
    xmlTextWriterEndElement(p.W);
    if (p.Elementy)
        uwagi();
    if (r->PoleMaWartosc(R::pLinie)) {
        const TStringList* linie = r->GetPoleStrings(R::pLinie);
        for (int32_t k = 0; k < linie->Count(); ++k)
            xmlTextWriterWriteElement(p.W, X("Linie"), X(linie->Strings(k).toUtf8().constData()));
    }
    xmlTextWriterEndElement(p.W);
}

// The document of a root record holding a list of records or of nodes; its bytes.
QByteArray ZapisPeera(TObiekt* p_Korzen, bool p_Elementy, const char* p_Kodowanie)
{
    xmlBufferPtr bufor = xmlBufferCreate();
    xmlTextWriterPtr w = xmlNewTextWriterMemory(bufor, 0);
    const TPeer p{w, p_Elementy};
    xmlTextWriterStartDocument(w, "1.0", p_Kodowanie, nullptr);
    if (auto* rekordy = dynamic_cast<TBenchRekordy*>(p_Korzen)) {
        xmlTextWriterStartElement(w, X("BenchRekordy"));
        TBenchListaRekordow* lista = rekordy->Rekord();
        for (int32_t i = 0; i < lista->IleObiektow(); ++i)
            RekordPeer(p, static_cast<TBenchRekord*>(lista->Obiekty(i)));
    } else {
        xmlTextWriterStartElement(w, X("BenchWezly"));
        TBenchListaWezlow* lista = static_cast<TBenchWezly*>(p_Korzen)->Wezel();
        // The targets numbered in the order the walk meets the pointers.
        std::unordered_map<const TObiektBazowy*, int32_t> id;
        for (int32_t i = 0; i < lista->IleObiektow(); ++i)
            if (TObiektBazowy* cel = static_cast<TBenchWezel*>(lista->Obiekty(i))->Wsk())
                id.try_emplace(cel, int32_t(id.size()) + 1);
        for (int32_t i = 0; i < lista->IleObiektow(); ++i) {
            auto* wezel = static_cast<TBenchWezel*>(lista->Obiekty(i));
            xmlTextWriterStartElement(w, X("Wezel"));
            if (const auto it = id.find(wezel); it != id.end())
                p.Pole("ID", Liczba(it->second));
            if (wezel->PoleMaWartosc(TBenchWezel::pNazwa))
                p.Pole("Nazwa", wezel->Nazwa());
            if (wezel->PoleMaWartosc(TBenchWezel::pNumer))
                p.Pole("Numer", Liczba(wezel->Numer()));
            if (const auto it = id.find(wezel->Wsk()); it != id.end())
                p.Pole("Wsk", Liczba(it->second));
            xmlTextWriterEndElement(w);
        }
    }
    xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
    QByteArray wynik(reinterpret_cast<const char*>(xmlBufferContent(bufor)), xmlBufferLength(bufor));
    xmlBufferFree(bufor);
    return wynik;
}

// ---- the same document -------------------------------------------------------------------

QByteArray Tekst(xmlNodePtr p_Wezel)
{
    xmlChar* t = xmlNodeGetContent(p_Wezel);
    QByteArray wynik(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return wynik;
}

// The first difference of two element trees; empty when they are the same.
QByteArray Roznica(xmlNodePtr a, xmlNodePtr b)
{
    auto nastepny = [](xmlNodePtr n) {
        while (n && (n->type == XML_COMMENT_NODE || (n->type == XML_TEXT_NODE && xmlIsBlankNode(n))))
            n = n->next;
        return n;
    };
    a = nastepny(a);
    b = nastepny(b);
    for (; a && b; a = nastepny(a->next), b = nastepny(b->next)) {
        if (a->type != b->type)
            return "node kinds differ";
        if (a->type != XML_ELEMENT_NODE) {
            if (Tekst(a) != Tekst(b))
                return "texts differ: " + Tekst(a) + " / " + Tekst(b);
            continue;
        }
        const QByteArray nazwa(reinterpret_cast<const char*>(a->name));
        if (!xmlStrEqual(a->name, b->name))
            return "element names differ: " + nazwa + " / " + reinterpret_cast<const char*>(b->name);
        xmlAttrPtr x = a->properties;
        xmlAttrPtr y = b->properties;
        for (; x && y; x = x->next, y = y->next) {
            const QByteArray tx = Tekst(reinterpret_cast<xmlNodePtr>(x));
            const QByteArray ty = Tekst(reinterpret_cast<xmlNodePtr>(y));
            if (!xmlStrEqual(x->name, y->name) || tx != ty)
                return "attributes of " + nazwa + " differ: " + reinterpret_cast<const char*>(x->name) + "=" + tx +
                       " / " + reinterpret_cast<const char*>(y->name) + "=" + ty;
        }
        if (x || y)
            return "attribute counts of " + nazwa + " differ";
        const QByteArray wewnatrz = Roznica(a->children, b->children);
        if (!wewnatrz.isEmpty())
            return wewnatrz;
    }
    return a || b ? "element counts differ" : QByteArray();
}

QByteArray RoznicaDokumentow(const QByteArray& a, const QByteArray& b)
{
    xmlDocPtr da = xmlReadMemory(a.constData(), int(a.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlDocPtr db = xmlReadMemory(b.constData(), int(b.size()), nullptr, nullptr, XML_PARSE_NONET);
    QByteArray wynik;
    if (!da || !db)
        wynik = da ? "the peer's document does not parse" : "our document does not parse";
    else
        wynik = Roznica(xmlDocGetRootElement(da), xmlDocGetRootElement(db));
    xmlFreeDoc(da);
    xmlFreeDoc(db);
    return wynik;
}

// ---- the cases ---------------------------------------------------------------------------

struct TPrzypadek {
    const char* Opis;
    TObiekt* Korzen;
    TTypZapisuXML Typ;
    TTypKodowaniaXML Kodowanie;
};

QByteArray Nasz(const TPrzypadek& p)
{
    return ZapiszNaszym(p.Korzen, p.Typ, p.Kodowanie);
}

QByteArray Peera(const TPrzypadek& p)
{
    return ZapisPeera(p.Korzen, p.Typ == tzxWierszowy, NazwaKodowaniaXML(p.Kodowanie).constData());
}

void Porownaj(const TPrzypadek& p)
{
    if (!xmlFindCharEncodingHandler(NazwaKodowaniaXML(p.Kodowanie).constData())) {
        std::printf("%-46s libxml2 has no %s encoder: not compared\n", p.Opis, NazwaKodowaniaXML(p.Kodowanie).constData());
        return;
    }
    const QByteArray nasz = Nasz(p);
    const QByteArray peera = Peera(p);
    const QByteArray roznica = RoznicaDokumentow(nasz, peera);
    qsizetype naszRozmiar = 0;
    qsizetype ichRozmiar = 0;
    const std::vector<double> t = bench::Alternate({{"ours", nullptr, [&] { naszRozmiar = Nasz(p).size(); }},
                                                    {"peer", nullptr, [&] { ichRozmiar = Peera(p).size(); }}},
                                                   kRundy);
    std::printf("%-46s ours %6.1f MB/s (%.1f MB)  peer %6.1f MB/s (%.1f MB)  %s\n", p.Opis,
                double(naszRozmiar) / kMB / t[0], double(naszRozmiar) / kMB, double(ichRozmiar) / kMB / t[1],
                double(ichRozmiar) / kMB, roznica.isEmpty() ? "same document" : "DOCUMENTS DIFFER:");
    if (!roznica.isEmpty())
        std::printf("    %s\n", roznica.constData());
    bench::PrintRatio("ours / peer by time", t[1] / t[0], 1.0);
}

}  // namespace

int main(int argc, char** argv)
{
    const int ile = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int tylko = argc > 2 ? std::atoi(argv[2]) : -1;
    const QByteArray strona = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    xmlInitParser();
    TBenchRekordy* rekordy = Rekordy(ile);
    TBenchWezly* wezly = Wezly(ile);
    const TPrzypadek przypadki[] = {
        {"records tzxStandard utf-8", rekordy, tzxStandard, tkxUTF8},
        {"records tzxStandard windows-1250", rekordy, tzxStandard, tkxWin1250},
        {"records tzxWierszowy utf-8", rekordy, tzxWierszowy, tkxUTF8},
        {"records tzxWierszowy windows-1250", rekordy, tzxWierszowy, tkxWin1250},
        {"nodes with IDs and pointers tzxStandard utf-8", wezly, tzxStandard, tkxUTF8},
    };
    if (tylko >= 0 && tylko < int(std::size(przypadki)) && !strona.isEmpty()) {
        const TPrzypadek& p = przypadki[tylko];
        // Enough rounds for a profile to see the writing rather than the making of the records.
        const int rundy = 4 * kRundy;
        const double t = bench::Alternate({{"side", nullptr, [&] { strona == "peer" ? Peera(p) : Nasz(p); }}}, rundy)[0];
        std::printf("%s, %s: %.3f s (median of %d)\n", p.Opis, strona.constData(), t, rundy);
    } else {
        std::printf("%d records / nodes, into memory. Ours: the document entry point (pointer targets numbered, "
                    "fields walked and turned into text, encoding, escaping, output). Peer: xmlTextWriter fed by a "
                    "walk over the same records inside the clock (values to text, targets numbered). Both documents "
                    "parsed back and compared. Medians of %d alternating rounds; goal ours >= 1.0 x peer by time.\n",
                    ile, kRundy);
        for (int i = 0; i < int(std::size(przypadki)); ++i)
            if (tylko < 0 || tylko == i)
                Porownaj(przypadki[i]);
    }
    rekordy->Free();
    wezly->Free();
    xmlCleanupParser();
    return 0;
}
