// Fuzz target: the hint markup's parser and layout, and the painting of the runs. The
// first two bytes give the width (-50 to 2000), the third the font (face, pixel size,
// colour) and whether the rest is UTF-16 (lone surrogates included) or UTF-8; the rest
// is the text. The layout must end, keep its runs and links in step and its styles
// within their number, and paint them; the short form and the title of the same text
// must end too.
#include "hints/hint_controller.h"
#include "hints/hint_markup.h"
#include "hints/hint_records.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Przerwij(const char* p_Co)
{
    std::fprintf(stderr, "hint_markup: %s\n", p_Co);
    std::abort();
}

} // namespace

// fontconfig caches its configuration and the font sets it has matched for the whole
// process (as tests/sanitize/lsan.supp says for the sanitized suite); a face named by a
// tag is matched anew. Every leak of our own code is still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts need a GUI application; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int32_t szerokosc = int32_t((uint32_t(data[0]) << 8 | data[1]) % 2051) - 50;
    static const std::array<const char*, 4> Kroje = {"Arial", "DejaVu Serif", "Courier New", "NieMaTakiejCzcionki"};
    QFont czcionka(QString::fromLatin1(Kroje[data[2] & 3]));
    czcionka.setPixelSize(1 + ((data[2] >> 2) & 31));
    const TColor kolor = (data[2] & 0x80) ? clWhite : clWindowText;
    QString tekst;
    if (data[2] & 0x40)
        tekst = QString(reinterpret_cast<const QChar*>(data + 3), qsizetype((size - 3) / 2));
    else
        tekst = QString::fromUtf8(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));

    TUkladPodpowiedzi uklad;
    uklad.UstawCzcionkeOkna(czcionka, kolor);
    bool znaczniki = false;
    QRect rozmiar;
    uklad.UlozTekstPodpowiedzi(tekst, szerokosc, znaczniki, rozmiar);

    int32_t prawa = 0;
    size_t linki = 0;
    for (const auto& e : uklad.DispLista) {
        if (e->Tekst.isEmpty() || e->XKon < e->XPocz || e->YKon < e->YPocz)
            Przerwij("a run without text or with a negative size");
        if (e->NrStylu < 0 || size_t(e->NrStylu) >= uklad.ListaStylow.size())
            Przerwij("a run's style is not in the table");
        if (e->NrLinku < 0)
            Przerwij("a negative link number");
        linki += e->NrLinku ? 1 : 0;
        prawa = std::max(prawa, e->XKon);
    }
    if (linki != uklad.ListaLinkow.size())
        Przerwij("the link runs and the link list differ");
    if (uklad.ListaStylow.size() > NajwiecejStylow)
        Przerwij("more styles than a text may use");
    if (!uklad.DispLista.empty() && (rozmiar.width() != prawa || rozmiar.height() != uklad.DispLista.back()->YKon))
        Przerwij("the size does not cover the runs");

    // Painting: a small canvas, the runs where they fall.
    QImage obraz(64, 64, QImage::Format_RGB32);
    obraz.fill(Qt::white);
    {
        QPainter plotno(&obraz);
        TKoloryRysowania kolory;
        kolory.Tlo = 0xC5FEFD;
        size_t n = 0;
        for (const auto& e : uklad.DispLista)
            if (e->YPocz < 64 && e->XPocz < 64 && n++ < 64)
                RysujElement(plotno, uklad, *e, kolory, e->NrLinku == 1);
    }

    QString tytul;
    FormatujTytulPodpowiedzi(tekst, tytul);
    TObjectPtr<TDanePodpowiedzi> dane(NewObject<TDanePodpowiedzi>());
    dane->SetPodpowiedz(tekst);
    if (dane->DajSkrotTresci().size() > 80)
        Przerwij("a short form longer than 80 characters");
    return 0;
}
