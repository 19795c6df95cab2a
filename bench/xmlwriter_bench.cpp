// Speed of the XML writer beside libxml2's xmlTextWriter writing the same elements and
// attributes into memory in the same run:
// - 100 000 records of the object-model benchmark's class as one document, in
//   tzxStandard (simple fields as attributes) and tzxWierszowy (simple fields as child
//   elements), in UTF-8 and Windows-1250;
// - 100 000 nodes that point at one another (every node carries an ID, every pointer is
//   written as its target's ID), in tzxStandard, UTF-8.
//
// Both sides grow their output buffer from empty and free it inside the timed run. Our
// figure includes numbering the pointer targets, turning the field values into text
// (numbers, dates), the conversion to the document's encoding and the escaping;
// libxml2 gets every value as ready-made UTF-8 text (IDs included) and only escapes,
// converts and writes it, so the comparison leans its way. Medians of alternating
// rounds (bench_timing.h). Goal: ours >= 1.0 x libxml2 by time.
#include "bench/bench_timing.h"
#include "bench/bench_xml_documents.h"
#include "platform/rtl/datetime_text.h"

#include <libxml/encoding.h>
#include <libxml/xmlwriter.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kRundy = 5;
constexpr double kMB = 1e6;

// One element's values as UTF-8 texts, in field order: (name, text); the address and
// the lines apart.
struct TTekstyRekordu {
    std::vector<std::pair<const char*, QByteArray>> Pola;
    std::vector<std::pair<const char*, QByteArray>> Adres;
    std::vector<QByteArray> Linie;
};

std::vector<TTekstyRekordu> TekstyRekordow(TBenchListaRekordow* p_Lista)
{
    std::vector<TTekstyRekordu> wynik;
    wynik.reserve(size_t(p_Lista->IleObiektow()));
    static const char* const nazwy[] = {"Nazwisko", "Imie", "Symbol", "Aktywny", "Wiek", "Numer", "Licznik",
                                        "Duzy", "Kwota", "Urodzony", "Chwila", "Adres", "Uwagi"};
    for (int32_t i = 0; i < p_Lista->IleObiektow(); ++i) {
        auto* r = static_cast<TBenchRekord*>(p_Lista->Obiekty(i));
        TTekstyRekordu t;
        for (int16_t n = 0; n <= 12; ++n) {
            if (n == 11 || !r->PoleMaWartosc(n))
                continue;
            QString tekst = r->GetTekstowo(n);
            if (n == 3)
                tekst = r->Aktywny() ? QStringLiteral("T") : QStringLiteral("N");
            else if (n == 8)
                tekst = QString::number(r->Kwota(), 'g', 15);
            else if (n == 9)
                tekst = FormatDateTime(QStringLiteral("yyyy-mm-dd"), r->Urodzony());
            else if (n == 10)
                tekst = FormatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss"), r->Chwila());
            t.Pola.emplace_back(nazwy[n], tekst.toUtf8());
        }
        t.Adres = {{"Ulica", r->Adres()->Ulica().toUtf8()},
                   {"Miasto", r->Adres()->Miasto().toUtf8()},
                   {"Kod", r->Adres()->Kod().toUtf8()}};
        if (r->IstniejacePole(TBenchRekord::pLinie)) {
            const TStringList* linie = r->GetPoleStrings(TBenchRekord::pLinie);
            for (int32_t k = 0; k < linie->Count(); ++k)
                t.Linie.push_back(linie->Strings(k).toUtf8());
        }
        wynik.push_back(std::move(t));
    }
    return wynik;
}

// The writer numbers the targets in the order the walk meets the pointers: the peer's
// ID texts are the ones our writer gives, taken outside the clock.
std::vector<TTekstyRekordu> TekstyWezlow(TBenchWezly* p_Korzen)
{
    TMemoryStream pusty;
    TZapisywaczXML w(tzxStandard, tkxUTF8, false, false, QString());
    w.Strumien = &pusty;
    w.PrzygotujIDObiektow(p_Korzen);
    std::vector<TTekstyRekordu> wynik;
    TBenchListaWezlow* lista = p_Korzen->Wezel();
    for (int32_t i = 0; i < lista->IleObiektow(); ++i) {
        auto* wezel = static_cast<TBenchWezel*>(lista->Obiekty(i));
        QByteArray id, cel;
        w.DajIDObiektu(wezel, id);
        w.DajIDObiektu(wezel->Wsk(), cel);
        TTekstyRekordu t;
        t.Pola = {{"ID", id}, {"Nazwa", wezel->Nazwa().toUtf8()}, {"Numer", QByteArray::number(wezel->Numer())},
                  {"Wsk", cel}};
        wynik.push_back(std::move(t));
    }
    return wynik;
}

const xmlChar* X(const char* s)
{
    return reinterpret_cast<const xmlChar*>(s);
}

// The same elements through xmlTextWriter; gives the document's size.
qsizetype ZapisLibxml2(const char* p_Korzen, const char* p_Element, const std::vector<TTekstyRekordu>& p_Teksty,
                       bool p_Elementy, const char* p_Kodowanie)
{
    xmlBufferPtr bufor = xmlBufferCreate();
    xmlTextWriterPtr w = xmlNewTextWriterMemory(bufor, 0);
    xmlTextWriterStartDocument(w, "1.0", p_Kodowanie, nullptr);
    xmlTextWriterStartElement(w, X(p_Korzen));
    auto pole = [&](const char* nazwa, const QByteArray& tekst) {
        if (p_Elementy)
            xmlTextWriterWriteElement(w, X(nazwa), X(tekst.constData()));
        else
            xmlTextWriterWriteAttribute(w, X(nazwa), X(tekst.constData()));
    };
    for (const TTekstyRekordu& t : p_Teksty) {
        xmlTextWriterStartElement(w, X(p_Element));
        for (const auto& [nazwa, tekst] : t.Pola)
            pole(nazwa, tekst);
        if (!t.Adres.empty()) {
            xmlTextWriterStartElement(w, X("Adres"));
            for (const auto& [nazwa, tekst] : t.Adres)
                pole(nazwa, tekst);
            xmlTextWriterEndElement(w);
        }
        for (const QByteArray& linia : t.Linie)
            xmlTextWriterWriteElement(w, X("Linie"), X(linia.constData()));
        xmlTextWriterEndElement(w);
    }
    xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
    const qsizetype rozmiar = xmlBufferLength(bufor);
    xmlBufferFree(bufor);
    return rozmiar;
}

struct TPrzypadek {
    const char* Opis;
    TObiekt* Korzen;
    TTypZapisuXML Typ;
    TTypKodowaniaXML Kodowanie;
    const char* KorzenLibxml2;
    const char* ElementLibxml2;
    const std::vector<TTekstyRekordu>* Teksty;
};

void Porownaj(const TPrzypadek& p)
{
    const QByteArray nazwaKodowania = NazwaKodowaniaXML(p.Kodowanie);
    qsizetype naszRozmiar = 0;
    qsizetype ichRozmiar = 0;
    std::vector<bench::Side> strony = {
        {"ours", nullptr, [&] { naszRozmiar = ZapiszNaszym(p.Korzen, p.Typ, p.Kodowanie).size(); }},
        {"libxml2", nullptr, [&] {
             ichRozmiar = ZapisLibxml2(p.KorzenLibxml2, p.ElementLibxml2, *p.Teksty, p.Typ == tzxWierszowy,
                                       nazwaKodowania.constData());
         }}};
    if (!xmlFindCharEncodingHandler(nazwaKodowania.constData())) {
        strony.pop_back();
        const double t = bench::Alternate(strony, kRundy)[0];
        std::printf("%-40s ours %7.1f MB/s (%.1f MB); libxml2 has no %s encoder\n", p.Opis,
                    double(naszRozmiar) / kMB / t, double(naszRozmiar) / kMB, nazwaKodowania.constData());
        return;
    }
    const std::vector<double> t = bench::Alternate(strony, kRundy);
    std::printf("%-40s ours %7.1f MB/s (%.1f MB)  libxml2 %7.1f MB/s (%.1f MB)\n", p.Opis,
                double(naszRozmiar) / kMB / t[0], double(naszRozmiar) / kMB, double(ichRozmiar) / kMB / t[1],
                double(ichRozmiar) / kMB);
    bench::PrintRatio("ours / xmlTextWriter by time", t[1] / t[0], 1.0);
}

}  // namespace

int main(int argc, char** argv)
{
    const int ile = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    TBenchRekordy* rekordy = Rekordy(ile);
    TBenchWezly* wezly = Wezly(ile);
    const std::vector<TTekstyRekordu> tekstyRekordow = TekstyRekordow(rekordy->Rekord());
    const std::vector<TTekstyRekordu> tekstyWezlow = TekstyWezlow(wezly);
    std::printf("%d records / nodes; ours: pointer targets numbered, fields to text, encoding, escaping, output; "
                "libxml2: ready UTF-8 texts to escaping, encoding, output; medians of %d alternating rounds\n",
                ile, kRundy);

    const TPrzypadek przypadki[] = {
        {"records tzxStandard utf-8", rekordy, tzxStandard, tkxUTF8, "BenchRekordy", "Rekord", &tekstyRekordow},
        {"records tzxStandard windows-1250", rekordy, tzxStandard, tkxWin1250, "BenchRekordy", "Rekord",
         &tekstyRekordow},
        {"records tzxWierszowy utf-8", rekordy, tzxWierszowy, tkxUTF8, "BenchRekordy", "Rekord", &tekstyRekordow},
        {"records tzxWierszowy windows-1250", rekordy, tzxWierszowy, tkxWin1250, "BenchRekordy", "Rekord",
         &tekstyRekordow},
        {"nodes with IDs and pointers tzxStandard utf-8", wezly, tzxStandard, tkxUTF8, "BenchWezly", "Wezel",
         &tekstyWezlow},
    };
    for (const TPrzypadek& p : przypadki)
        Porownaj(p);
    rekordy->Free();
    wezly->Free();
    return 0;
}
