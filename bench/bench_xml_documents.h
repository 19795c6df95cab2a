#pragma once
// The documents of the XML speed programs, built with the object-model benchmark's
// record class: a list of records under a root record, and a list of nodes that point
// at one another (each node is some pointer's target, so every one carries an ID).
// Both are written by our XML writer; the reader bench reads them back. One program
// includes it.
#include "bench/bench_records.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "objectmodel/lists/owning_lists.h"
#include "platform/rtl/streams.h"

#include <QByteArray>

// The root of the records' document: <BenchRekordy><Rekord .../>...</BenchRekordy>.
#define TBENCHREKORDY_POLA(P) P(0, Rekord, Object, TBenchListaRekordow)
class TBenchRekordy : public TObiekt {
    TAVRIX_CLASS(TBenchRekordy, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TBENCHREKORDY_POLA)
};

TAVRIX_DEFINE_RECORD(TBenchRekordy, "Bench", TBENCHREKORDY_POLA)

#define TBENCHWEZEL_POLA(P)            \
    P(0, Nazwa, String)                \
    P(1, Numer, Integer)               \
    P(2, Wsk, WskObiektu, TBenchWezel)
class TBenchWezel : public TObiekt {
    TAVRIX_CLASS(TBenchWezel, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TBENCHWEZEL_POLA)
};

TAVRIX_DEFINE_RECORD(TBenchWezel, "Bench", TBENCHWEZEL_POLA)

class TBenchListaWezlow : public TListaObiektow {
    TAVRIX_LISTA(TBenchListaWezlow, TListaObiektow)
};

TAVRIX_DEFINE_LISTA(TBenchListaWezlow, "Bench", TBenchWezel)

// The root of the nodes' document: <BenchWezly><Wezel ID=".." .. Wsk=".."/>...</BenchWezly>.
#define TBENCHWEZLY_POLA(P) P(0, Wezel, Object, TBenchListaWezlow)
class TBenchWezly : public TObiekt {
    TAVRIX_CLASS(TBenchWezly, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TBENCHWEZLY_POLA)
};

TAVRIX_DEFINE_RECORD(TBenchWezly, "Bench", TBENCHWEZLY_POLA)

namespace {

TBenchRekordy* Rekordy(int p_Ile)
{
    auto* korzen = NewObject<TBenchRekordy>();
    for (const TDane& d : Wartosci(p_Ile))
        Wpisz(*static_cast<TBenchRekord*>(korzen->Rekord()->DodajObiekt(nullptr)), d);
    return korzen;
}

// Node i points at node (7 i + 3) mod n: every node is a target.
TBenchWezly* Wezly(int p_Ile)
{
    auto* korzen = NewObject<TBenchWezly>();
    TBenchListaWezlow* lista = korzen->Wezel();
    for (int i = 0; i < p_Ile; ++i) {
        auto* w = static_cast<TBenchWezel*>(lista->DodajObiekt(nullptr));
        w->SetNazwa(QStringLiteral("Węzeł ") + QString::number(i));
        w->SetNumer(i);
    }
    for (int i = 0; i < p_Ile; ++i)
        static_cast<TBenchWezel*>(lista->Obiekty(i))
            ->SetWsk(lista->Obiekty(int32_t((7LL * i + 3) % p_Ile)));
    return korzen;
}

// The whole document as our writer gives it (the document entry point): declaration,
// identifiers, the root element named after the class without its "T".
QByteArray ZapiszNaszym(TObiekt* p_Korzen, TTypZapisuXML p_Typ, TTypKodowaniaXML p_Kodowanie)
{
    return p_Korzen->ZapiszWStringuXML(p_Typ, p_Kodowanie, false, false, QString());
}

}  // namespace
