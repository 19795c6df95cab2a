// Speed of the object model's own XML reader against libxml2's pull reader (xmlReader),
// both in this process, both on the same bytes in memory: a UTF-8 document holding a
// list of 100 000 records as the XML form writes them (simple fields as attributes,
// a nested address element, a text element, entities and Polish letters here and
// there), about 30 MB.
//
// Each side walks the whole document the way a record reader does: every element name,
// every attribute name and value, and every text, each turned into a QString with its
// entities decoded; both check that every end tag names its element (libxml2 checks the
// document's well-formedness, our walk the end tags as the record reader does). Neither
// builds a tree. Rounds alternate which side goes first; the figure of each side is the
// median of its rounds. Goal: ours >= 0.5 x libxml2.
#include "bench/bench_timing.h"
#include "bench/bench_xml_documents.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/xml_reader.h"
#include "platform/rtl/streams.h"

#include <libxml/xmlreader.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int kRekordy = 100000;
constexpr int kRundy = 7;
constexpr double kMB = 1e6;

QByteArray Dokument()
{
    static const char* const nazwiska[] = {"Kowalski", "Wiśniewska", "Wójcik", "Kamiński", "Lewandowska",
                                           "Zieliński", "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska"};
    static const char* const miasta[] = {"Łódź", "Kraków", "Gdańsk", "Poznań", "Wrocław", "Białystok"};
    QByteArray d;
    d.reserve(kRekordy * 330);
    d += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ListaOsob>\r\n";
    for (int i = 0; i < kRekordy; ++i) {
        d += " <Item ID=\"o" + QByteArray::number(i) + "\" Nazwisko=\"" + nazwiska[i % 10] + "\" Imie=\"Józef " +
             QByteArray::number(i) + "\" Symbol=\"SYM-" + QByteArray::number(i % 997) + "\" Aktywny=\"" +
             (i & 1 ? "T" : "N") + "\" Wiek=\"" + QByteArray::number(18 + i % 80) + "\" Licznik=\"" +
             QByteArray::number(uint32_t(i) * 2654435761u) + "\" Kwota=\"" + QByteArray::number(i * 0.25 + 0.5) +
             "\" Urodzony=\"1990-05-" + QByteArray::number(10 + i % 18) + "\" Chwila=\"2024-03-01T12:" +
             QByteArray::number(10 + i % 50) + ":00\"";
        if (i % 3 == 0)
            d += " Uwagi=\"Zażółć &amp; gęślą &quot;jaźń&quot; nr " + QByteArray::number(i) + "\"";
        d += ">\r\n  <Adres Ulica=\"ul. Żeromskiego " + QByteArray::number(i % 200) + "\" Miasto=\"" + miasta[i % 6] +
             "\" Kod=\"" + QByteArray::number(10 + i % 89) + "-" + QByteArray::number(100 + i % 900) + "\"/>\r\n";
        d += "  <Opis>Linia &lt;" + QByteArray::number(i) + "&gt; – opis pozycji</Opis>\r\n </Item>\r\n";
    }
    d += "</ListaOsob>\r\n";
    return d;
}

// What both walks produce, so that neither can be optimised away.
struct TLicznik {
    int64_t Elementy = 0;
    int64_t Atrybuty = 0;
    int64_t Znaki = 0;
    void Dodaj(const QString& s) { Znaki += s.size(); }
};

// ---- ours -------------------------------------------------------------------------------

void ElementNasz(TOdczytywaczXML& r, TLicznik& l);

// After '>': texts and child elements up to the end tag, which must name the element.
void TrescNasza(TOdczytywaczXML& r, TLicznik& l, const QByteArray& p_Nazwa)
{
    TQVParser* p = r.Parser;
    for (;;) {
        if (p->Token() != '<')
            l.Dodaj(r.WczytajWiersz(false));
        p->CheckToken('<');
        p->NextToken();
        if (p->Token() == '/') {
            p->NextToken();
            if (p->Token() != toSymbol || p->TokenString() != p_Nazwa)
                p->ErrorFmt(QStringLiteral("Spodziewany symbol %s"), {p_Nazwa});
            p->NextToken();
            p->CheckToken('>');
            p->NextToken();
            return;
        }
        ElementNasz(r, l);
    }
}

// On the element's name.
void ElementNasz(TOdczytywaczXML& r, TLicznik& l)
{
    TQVParser* p = r.Parser;
    ++l.Elementy;
    const QByteArray nazwa = p->TokenString();
    l.Dodaj(r.Przekoduj(nazwa));
    p->NextToken();
    while (p->Token() == toSymbol) {
        ++l.Atrybuty;
        l.Dodaj(r.Przekoduj(p->TokenString()));
        p->NextToken();
        p->CheckToken('=');
        p->NextToken();
        l.Dodaj(r.WczytajTekst());
    }
    if (p->Token() == '/') {
        p->NextToken();
        p->CheckToken('>');
        p->NextToken();
        return;
    }
    p->CheckToken('>');
    p->NextToken();
    TrescNasza(r, l, nazwa);
}

TLicznik CzytajNaszym(const QByteArray& p_Dokument)
{
    TLicznik l;
    TMemoryStream strumien;
    strumien.SetBytes(p_Dokument);
    TOdczytywaczXML r(&strumien);
    r.WczytajNaglowekXML();
    ElementNasz(r, l);
    return l;
}

// ---- libxml2 -----------------------------------------------------------------------------

TLicznik CzytajLibxml2(const QByteArray& p_Dokument)
{
    TLicznik l;
    xmlTextReaderPtr r = xmlReaderForMemory(p_Dokument.constData(), int(p_Dokument.size()), nullptr, nullptr,
                                            XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!r)
        std::abort();
    auto tekst = [](const xmlChar* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); };
    while (xmlTextReaderRead(r) == 1) {
        switch (xmlTextReaderNodeType(r)) {
        case XML_READER_TYPE_ELEMENT:
            ++l.Elementy;
            l.Dodaj(tekst(xmlTextReaderConstName(r)));
            while (xmlTextReaderMoveToNextAttribute(r) == 1) {
                ++l.Atrybuty;
                l.Dodaj(tekst(xmlTextReaderConstName(r)));
                l.Dodaj(tekst(xmlTextReaderConstValue(r)));
            }
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
            l.Dodaj(tekst(xmlTextReaderConstValue(r)));
            break;
        default:
            break;
        }
    }
    xmlFreeTextReader(r);
    return l;
}

// ---- reading the XML writer's output back --------------------------------------------
//
// The writer bench's documents (100 000 records; 100 000 nodes with IDs and pointers),
// written by our writer in tzxStandard, UTF-8. Like for like: our reader's walk beside
// libxml2's pull walk on the same bytes (goal as above). Besides, our reader reading the
// records into objects (fields set, IDs resolved): that includes building the tree,
// which the walks do not, so it is shown beside libxml2's walk without a goal.

template <class TKorzen>
void CzytajZapisane(const char* p_Opis, TObiekt* p_Zrodlo)
{
    const QByteArray dokument = ZapiszNaszym(p_Zrodlo, tzxStandard, tkxUTF8);
    const double mb = double(dokument.size()) / kMB;
    TLicznik n, x;
    bool wrocil = false;
    const std::vector<double> t = bench::Alternate(
        {{"ours walk", nullptr, [&] { n = CzytajNaszym(dokument); }},
         {"libxml2 walk", nullptr, [&] { x = CzytajLibxml2(dokument); }},
         {"ours into records", nullptr,
          [&] {
              TMemoryStream strumien;
              strumien.SetBytes(dokument);
              TKorzen* korzen = NewObject<TKorzen>();
              korzen->WczytajZPlikuXML(QString(), tzxStandard, &strumien, tkxUTF8);
              // The tree read writes back to the same bytes: checked in the uncounted warm-up round.
              if (!wrocil)
                  wrocil = ZapiszNaszym(korzen, tzxStandard, tkxUTF8) == dokument;
              korzen->Free();
          }}},
        kRundy);
    if (!wrocil)
        std::printf("WARNING: the %s read back do not write the same document\n", p_Opis);
    std::printf("Written back (%s, %.1f MB, %lld elements, %lld attributes):\n", p_Opis, mb,
                static_cast<long long>(n.Elementy), static_cast<long long>(n.Atrybuty));
    std::printf("  ours walk %7.1f MB/s   libxml2 walk %7.1f MB/s   ours into records (tree built, IDs resolved) "
                "%7.1f MB/s\n",
                mb / t[0], mb / t[1], mb / t[2]);
    bench::PrintRatio("ours walk / libxml2 walk", t[1] / t[0], 0.5);
    std::printf("  %-52s %6.2f x   (no goal: builds the tree)\n", "ours into records / libxml2 walk", t[1] / t[2]);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        kRekordy = std::max(1, std::atoi(argv[1]));
    xmlInitParser();
    const QByteArray dokument = Dokument();
    const double mb = double(dokument.size()) / kMB;
    TLicznik n, x;
    // One round to warm up, then the order flips every round.
    const std::vector<double> m = bench::Alternate(
        {{"ours", nullptr, [&] { n = CzytajNaszym(dokument); }}, {"libxml2", nullptr, [&] { x = CzytajLibxml2(dokument); }}},
        kRundy);
    if (n.Elementy != x.Elementy || n.Atrybuty != x.Atrybuty)
        std::printf("WARNING: the walks disagree: ours %lld elements %lld attributes, libxml2 %lld / %lld\n",
                    static_cast<long long>(n.Elementy), static_cast<long long>(n.Atrybuty),
                    static_cast<long long>(x.Elementy), static_cast<long long>(x.Atrybuty));
    const double ours = mb / m[0];
    const double theirs = mb / m[1];
    std::printf("XML reader: %d records, %.1f MB UTF-8 in memory, %lld elements, %lld attributes, medians of %d "
                "alternating rounds\n",
                kRekordy, mb, static_cast<long long>(n.Elementy), static_cast<long long>(n.Atrybuty), kRundy);
    std::printf("  ours    (TOdczytywaczXML: tokens, names, values and texts to QString, entities decoded, end tags "
                "checked)  %7.1f MB/s\n",
                ours);
    std::printf("  libxml2 (xmlReaderForMemory + xmlTextReaderRead, the same strings to QString, well-formedness "
                "checked)  %7.1f MB/s\n",
                theirs);
    bench::PrintRatio("ratio ours / libxml2", ours / theirs, 0.5);
    TBenchRekordy* rekordy = Rekordy(kRekordy);
    CzytajZapisane<TBenchRekordy>("records", rekordy);
    rekordy->Free();
    TBenchWezly* wezly = Wezly(kRekordy);
    CzytajZapisane<TBenchWezly>("nodes with IDs and pointers", wezly);
    wezly->Free();
    xmlCleanupParser();
    return 0;
}
