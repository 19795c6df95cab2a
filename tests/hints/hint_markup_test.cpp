// The hint markup and its layout, measured with the font in use (the expectations come
// from its metrics, never from constant pixels).
#include "hints/hint_controller.h"
#include "hints/hint_markup.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

class HintMarkup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The font as a notice measures with it.
        FCzcionka = QFont(QStringLiteral("Arial"));
        FCzcionka.setPixelSize(11);
        FCzcionka = CzcionkaPodpowiedzi(FCzcionka);
        U.UstawCzcionkeOkna(FCzcionka, clWindowText);
    }

    int Szer(const QString& t, const QFont& f) const { return QFontMetrics(f).horizontalAdvance(t); }
    int Szer(const QString& t) const { return Szer(t, FCzcionka); }

    QRect Uloz(const QString& t, int w)
    {
        QRect r;
        U.UlozTekstPodpowiedzi(t, w, Znaczniki, r);
        return r;
    }

    QStringList Teksty() const
    {
        QStringList wynik;
        for (const auto& e : U.DispLista)
            wynik << e->Tekst;
        return wynik;
    }

    QFont FCzcionka;
    TUkladPodpowiedzi U;
    bool Znaczniki = false;
};

TEST_F(HintMarkup, PlainTextThatFitsIsPaintedPlain)
{
    const QRect r = Uloz(QStringLiteral("Krótki tekst \r\n "), 300);
    EXPECT_FALSE(Znaczniki);
    EXPECT_EQ(U.Tresc, QStringLiteral("Krótki tekst"));
    ASSERT_EQ(Teksty(), QStringList{QStringLiteral("Krótki tekst")});
    EXPECT_EQ(r, QRect(0, 0, Szer(QStringLiteral("Krótki tekst")), U.DispLista[0]->YKon));
    EXPECT_EQ(U.DispLista[0]->YKon - U.DispLista[0]->YPocz, QFontMetrics(FCzcionka).height());
}

TEST_F(HintMarkup, AWordTooLongForTheLineIsSplitWhereItStopsFitting)
{
    const QString slowo = QString(3, QLatin1Char('k')) + QString(200, QLatin1Char('m'));
    const int w = 150;
    Uloz(QStringLiteral("Ab ") + slowo, w);
    EXPECT_TRUE(Znaczniki);   // painted through the runs
    ASSERT_GE(U.DispLista.size(), 3u);
    EXPECT_EQ(U.DispLista[0]->Tekst, QStringLiteral("Ab"));   // the word starts a line of its own
    QString zlozone;
    int yPoprz = U.DispLista[0]->YPocz;
    for (size_t i = 1; i < U.DispLista.size(); ++i) {
        const TElemDispListy& e = *U.DispLista[i];
        EXPECT_GT(e.YPocz, yPoprz);
        yPoprz = e.YPocz;
        EXPECT_LE(Szer(e.Tekst), w);
        if (i + 1 < U.DispLista.size()) {   // one more character would not have fitted
            const QString dalej = slowo.mid(zlozone.size(), e.Tekst.size() + 1);
            EXPECT_GT(Szer(dalej), w) << i;
        }
        zlozone += e.Tekst;
    }
    EXPECT_EQ(zlozone, slowo);

    // Not one character fits: the word stands whole on its line.
    Uloz(QStringLiteral("[]abc"), 1);
    EXPECT_EQ(Teksty(), QStringList{QStringLiteral("abc")});
}

TEST_F(HintMarkup, LinesBreakAtSpacesAfterCommasAndAtLineBreaks)
{
    // In the markup path the spaces at a run's end go.
    Uloz(QStringLiteral("[]alfa beta"), Szer(QStringLiteral("alfa ")) + 1);
    EXPECT_EQ(Teksty(), (QStringList{QStringLiteral("alfa"), QStringLiteral("beta")}));
    Uloz(QStringLiteral("[]alfa,beta"), Szer(QStringLiteral("alfa,b")));
    EXPECT_EQ(Teksty(), (QStringList{QStringLiteral("alfa,"), QStringLiteral("beta")}));
    Uloz(QStringLiteral("a\rb\n\tc"), 300);
    ASSERT_EQ(Teksty(), (QStringList{QStringLiteral("a"), QStringLiteral("bc")}));
    EXPECT_EQ(U.DispLista[1]->YPocz, U.DispLista[0]->YKon);
}

TEST_F(HintMarkup, LiteralBracketsAndUnclosedTags)
{
    Uloz(QStringLiteral("[[a]] {{b} c|d ["), 300);
    EXPECT_TRUE(Znaczniki);
    EXPECT_EQ(Teksty(), QStringList{QStringLiteral("[a]] {b} c|d [")});
    EXPECT_TRUE(U.TresciLinkow.isEmpty());

    // An unclosed "[" takes the rest of the text as its tag.
    Uloz(QStringLiteral("a[fsBold,Size=12 b"), 300);
    EXPECT_EQ(Teksty(), QStringList{QStringLiteral("a")});
    ASSERT_EQ(U.ListaStylow.size(), 2u);
    EXPECT_EQ(U.ListaStylow[1].Styl, fsBold);
    EXPECT_EQ(U.ListaStylow[1].Rozm, 0);   // "12 b" is no number
}

TEST_F(HintMarkup, FontTagsMakeStyles)
{
    Uloz(QStringLiteral("[fsBold,clRed]A[]B[clRed,clBlue]C[fsItalic, clRed]D[Name=DejaVu Serif,Size=x,Foo=1]E"),
         300);
    ASSERT_EQ(U.DispLista.size(), 5u);
    const TDaneStylu& a = U.ListaStylow[size_t(U.DispLista[0]->NrStylu)];
    EXPECT_EQ(a.Styl, fsBold);
    EXPECT_EQ(a.Kolor, clRed);
    EXPECT_EQ(U.DispLista[1]->NrStylu, 0);
    EXPECT_EQ(U.ListaStylow[size_t(U.DispLista[2]->NrStylu)].Kolor, clRed);   // the first colour
    const TDaneStylu& d = U.ListaStylow[size_t(U.DispLista[3]->NrStylu)];
    EXPECT_EQ(d.Styl, fsItalic);
    EXPECT_EQ(d.Kolor, clNone);   // " clRed": the space spoils the item
    const TDaneStylu& e = U.ListaStylow[size_t(U.DispLista[4]->NrStylu)];
    EXPECT_EQ(e.Kroj, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(e.Rozm, 0);
    // The base style: the window font's colour, face and size in points.
    EXPECT_EQ(U.ListaStylow[0], (TDaneStylu{clWindowText, 0, 0, QStringLiteral("Arial"), 8}));
    EXPECT_EQ(U.KolorStylu(U.DispLista[3]->NrStylu), clWindowText);

    // Tags that differ only in the shadow are two styles; equal tags share one.
    Uloz(QStringLiteral("[fsOutline]a[fsOutline,fsShadow]b[fsOutline]c[$FF00,Size=100000]d"), 300);
    ASSERT_EQ(U.DispLista.size(), 4u);
    EXPECT_NE(U.DispLista[0]->NrStylu, U.DispLista[1]->NrStylu);
    EXPECT_EQ(U.DispLista[0]->NrStylu, U.DispLista[2]->NrStylu);
    EXPECT_EQ(U.ListaStylow.size(), 4u);
    const TDaneStylu& duzy = U.ListaStylow[size_t(U.DispLista[3]->NrStylu)];
    EXPECT_EQ(duzy.Kolor, 0xFF00);
    EXPECT_EQ(duzy.Rozm, NajwiekszyRozmiarZnacznika);
    // The outline adds a pixel per character.
    EXPECT_EQ(U.DispLista[0]->XKon - U.DispLista[0]->XPocz, Szer(QStringLiteral("a")) + 1);
}

TEST_F(HintMarkup, LinksKeepTheirTargets)
{
    Uloz(QStringLiteral("x {a} y {[fsBold]b c|http://ex.example/?a=1|2} z {d"), 300);
    ASSERT_EQ(U.TresciLinkow, (QStringList{QString(), QStringLiteral("http://ex.example/?a=1|2")}));
    ASSERT_EQ(U.ListaLinkow.size(), 3u);
    EXPECT_EQ(U.ListaLinkow[0]->Tekst, QStringLiteral("a"));
    EXPECT_EQ(U.ListaLinkow[0]->NrLinku, 1);
    EXPECT_EQ(U.ListaLinkow[1]->Tekst, QStringLiteral("b c"));
    EXPECT_EQ(U.ListaLinkow[1]->NrLinku, 2);
    EXPECT_EQ(U.ListaLinkow[2]->NrLinku, 3);   // an unclosed link runs to the end
    for (const auto& e : U.DispLista)
        if (e->Tekst.contains(QLatin1Char('z')) || e->Tekst.contains(QLatin1Char('x'))) {
            EXPECT_EQ(e->NrLinku, 0);
        }
}

TEST_F(HintMarkup, RunsOfOneLineShareTheBaseline)
{
    const QRect r = Uloz(QStringLiteral("[Size=16]Duży[]mały\rdalej"), 300);
    ASSERT_EQ(U.DispLista.size(), 3u);
    const TElemDispListy& duzy = *U.DispLista[0];
    const TElemDispListy& maly = *U.DispLista[1];
    QFont f16 = FCzcionka;
    f16.setPixelSize(PunktyNaPiksele(16));
    EXPECT_EQ(duzy.YPocz, 0);
    EXPECT_EQ(duzy.AscTekstu, QFontMetrics(f16).ascent());
    EXPECT_EQ(maly.YPocz + maly.AscTekstu, duzy.YPocz + duzy.AscTekstu);
    EXPECT_EQ(maly.XPocz, duzy.XKon);
    // The next line starts below the tall run, and the size covers every run.
    EXPECT_EQ(U.DispLista[2]->YPocz, QFontMetrics(f16).height());
    EXPECT_EQ(r.width(), std::max(maly.XKon, U.DispLista[2]->XKon));
    EXPECT_EQ(r.height(), U.DispLista[2]->YKon);

    // The title: a big outlined, shadowed word, then a thin line before the text.
    QString tytul;
    FormatujTytulPodpowiedzi(QStringLiteral("uwaga!\rTreść \r"), tytul);
    EXPECT_EQ(tytul, QStringLiteral("[Size=16,fsBold,clWhite,fsOutline,fsItalic,fsShadow]Uwaga![][Size=4]\r[]Treść"));
    Uloz(tytul, 300);
    ASSERT_EQ(Teksty(), (QStringList{QStringLiteral("Uwaga!"), QStringLiteral("Treść")}));
    QFont f4 = FCzcionka;
    f4.setPixelSize(PunktyNaPiksele(4));
    const int wysTytulu = U.DispLista[0]->YKon - U.DispLista[0]->YPocz;
    EXPECT_EQ(wysTytulu, QFontMetrics([&] { QFont t = f16; t.setBold(true); t.setItalic(true); return t; }()).height() + 2);
    EXPECT_EQ(U.DispLista[1]->YPocz, wysTytulu);
}

TEST(HintMarkupText, ColourNamesAndEscaping)
{
    EXPECT_EQ(KolorZNazwy(QStringLiteral("clwhite")), clWhite);
    EXPECT_EQ(KolorZNazwy(QStringLiteral("$0000D8")), 0xD8);
    EXPECT_EQ(KolorZNazwy(QStringLiteral("255")), 255);
    EXPECT_EQ(KolorZNazwy(QStringLiteral("clNieMa")), std::nullopt);
    EXPECT_EQ(NazwaKoloru(clBtnFace), QStringLiteral("clBtnFace"));
    EXPECT_EQ(NazwaKoloru(0xC5FEFD), QStringLiteral("$00C5FEFD"));
    EXPECT_EQ(ZnakiMarkupuDoslownie(QStringLiteral("[a]{b|c}")), QStringLiteral("[[a]{{b|c}"));
    EXPECT_EQ(PunktyNaPiksele(8), 11);
    EXPECT_EQ(PikseleNaPunkty(11), 8);
}

} // namespace
