// Speed of the XML writer: 100 000 records of the object-model benchmark's class written
// as one document, in tzxStandard (simple fields as attributes) and tzxWierszowy (simple
// fields as child elements), in UTF-8 and Windows-1250.
//
// The anchor is libxml2's xmlTextWriter writing the same elements and attributes into
// memory in the same run. Both sides grow their output buffer from empty. Our figure
// includes turning the field values into text (numbers, dates), the conversion to the
// document's encoding and the escaping; libxml2 gets every value as ready-made UTF-8
// text and only escapes, converts and writes it, so the comparison leans its way.
// The rounds alternate between the two sides; each figure is the median of its rounds.
// Goal: ours >= 1.0 x libxml2.
#include "bench/bench_records.h"
#include "objectmodel/forms/xml_writer.h"
#include "objectmodel/lists/owning_lists.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/streams.h"

#include <libxml/encoding.h>
#include <libxml/xmlwriter.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

class TBenchListaRekordow : public TListaObiektow {
public:
    struct MetaClass : TListaObiektow::MetaClass {
        using TListaObiektow::MetaClass::MetaClass;
        TKlasaObiektu KlasaObiektowListy() const override { return TBenchRekord::Class(); }
    };
    TAVRIX_CLASS(TBenchListaRekordow, TListaObiektow)
public:
    using TListaObiektow::TListaObiektow;
};

TAVRIX_DEFINE_CLASS(TBenchListaRekordow, "Bench")

namespace {

constexpr int kRundy = 5;
constexpr double kMB = 1e6;

// One record's values as UTF-8 texts, in field order: (name, text); the address and
// the lines apart.
struct TTekstyRekordu {
    std::vector<std::pair<const char*, QByteArray>> Pola;
    std::vector<std::pair<const char*, QByteArray>> Adres;
    std::vector<QByteArray> Linie;
};

std::vector<TTekstyRekordu> Teksty(TBenchListaRekordow* p_Lista)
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

QByteArray NaszZapis(TBenchListaRekordow* p_Lista, TTypZapisuXML p_Typ, TTypKodowaniaXML p_Kodowanie)
{
    TMemoryStream strumien;
    TZapisywaczXML w(p_Typ, p_Kodowanie, false, false, QString());
    w.Strumien = &strumien;
    w.ZapiszNaglowekPliku(QString());
    w.PrzygotujIDObiektow(p_Lista);
    w.ZapiszTxt(QByteArrayLiteral("<Rekordy>"));
    w.NowaLinia();
    p_Lista->WykonajZapisXML(&w, QByteArrayLiteral("Rekord"));
    w.NowaLinia();
    w.ZapiszTxt(QByteArrayLiteral("</Rekordy>"));
    return strumien.Bytes();
}

const xmlChar* X(const char* s)
{
    return reinterpret_cast<const xmlChar*>(s);
}

QByteArray ZapisLibxml2(const std::vector<TTekstyRekordu>& p_Teksty, bool p_Elementy, const char* p_Kodowanie)
{
    xmlBufferPtr bufor = xmlBufferCreate();
    xmlTextWriterPtr w = xmlNewTextWriterMemory(bufor, 0);
    xmlTextWriterStartDocument(w, "1.0", p_Kodowanie, nullptr);
    xmlTextWriterStartElement(w, X("Rekordy"));
    auto pole = [&](const char* nazwa, const QByteArray& tekst) {
        if (p_Elementy)
            xmlTextWriterWriteElement(w, X(nazwa), X(tekst.constData()));
        else
            xmlTextWriterWriteAttribute(w, X(nazwa), X(tekst.constData()));
    };
    for (const TTekstyRekordu& t : p_Teksty) {
        xmlTextWriterStartElement(w, X("Rekord"));
        for (const auto& [nazwa, tekst] : t.Pola)
            pole(nazwa, tekst);
        xmlTextWriterStartElement(w, X("Adres"));
        for (const auto& [nazwa, tekst] : t.Adres)
            pole(nazwa, tekst);
        xmlTextWriterEndElement(w);
        for (const QByteArray& linia : t.Linie)
            xmlTextWriterWriteElement(w, X("Linie"), X(linia.constData()));
        xmlTextWriterEndElement(w);
    }
    xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
    QByteArray wynik(reinterpret_cast<const char*>(xmlBufferContent(bufor)), xmlBufferLength(bufor));
    xmlBufferFree(bufor);
    return wynik;
}

template <class F>
double Sekundy(F&& f, qsizetype& p_Rozmiar)
{
    const auto t0 = std::chrono::steady_clock::now();
    p_Rozmiar = f().size();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int rekordy = argc > 1 ? std::atoi(argv[1]) : 100000;
    TBenchListaRekordow* lista = NewObject<TBenchListaRekordow>();
    const std::vector<TDane> dane = Wartosci(rekordy);
    for (const TDane& d : dane)
        Wpisz(*static_cast<TBenchRekord*>(lista->DodajObiekt(nullptr)), d);
    const std::vector<TTekstyRekordu> teksty = Teksty(lista);
    std::printf("%d records; ours: fields to text, encoding, escaping, output; libxml2: ready UTF-8 texts to "
                "escaping, encoding, output; medians of %d alternating rounds; goal ours >= 1.0 x libxml2\n",
                rekordy, kRundy);

    const struct {
        TTypZapisuXML Typ;
        const char* Dialekt;
        TTypKodowaniaXML Kodowanie;
    } przypadki[] = {
        {tzxStandard, "tzxStandard", tkxUTF8},
        {tzxStandard, "tzxStandard", tkxWin1250},
        {tzxWierszowy, "tzxWierszowy", tkxUTF8},
        {tzxWierszowy, "tzxWierszowy", tkxWin1250},
    };
    for (const auto& p : przypadki) {
        const QByteArray nazwaKodowania = NazwaKodowaniaXML(p.Kodowanie);
        const bool libxml2Umie = xmlFindCharEncodingHandler(nazwaKodowania.constData()) != nullptr;
        std::vector<double> nasze, ich;
        qsizetype naszRozmiar = 0, ichRozmiar = 0;
        for (int r = 0; r < kRundy; ++r) {
            nasze.push_back(Sekundy([&] { return NaszZapis(lista, p.Typ, p.Kodowanie); }, naszRozmiar));
            if (libxml2Umie)
                ich.push_back(Sekundy(
                    [&] { return ZapisLibxml2(teksty, p.Typ == tzxWierszowy, nazwaKodowania.constData()); },
                    ichRozmiar));
        }
        const double naszeMBs = double(naszRozmiar) / kMB / Mediana(nasze);
        if (!libxml2Umie) {
            std::printf("%-13s %-13s ours %7.1f MB/s (%.1f MB); libxml2 has no %s encoder\n", p.Dialekt,
                        nazwaKodowania.constData(), naszeMBs, double(naszRozmiar) / kMB, nazwaKodowania.constData());
            continue;
        }
        const double ichMBs = double(ichRozmiar) / kMB / Mediana(ich);
        std::printf("%-13s %-13s ours %7.1f MB/s (%.1f MB)  libxml2 %7.1f MB/s (%.1f MB)  ratio %.2f x by time\n",
                    p.Dialekt, nazwaKodowania.constData(), naszeMBs, double(naszRozmiar) / kMB, ichMBs,
                    double(ichRozmiar) / kMB, Mediana(ich) / Mediana(nasze));
    }
    lista->Free();
    return 0;
}
