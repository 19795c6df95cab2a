// The hint markup and its layout, measured with the font in use (the expectations come
// from its metrics, never from constant pixels).
#include "hints/hint_controller.h"
#include "hints/hint_markup.h"

#include <QElapsedTimer>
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

TEST_F(HintMarkup, LongWordsSplitLineByLine)
{
    // Where a long word starts, how it is styled and which script it is in: each line
    // holds as much of it as fits, and the lines together hold the whole word.
    auto powtorz = [](const QString& kawalek, int razy) { return kawalek.repeated(razy); };
    const QString latin = QString(300, QLatin1Char('w'));
    const QString cjk = QString(120, QChar(0x4E2D));
    struct Przypadek {
        const char* Opis;
        QString Przed, Slowo, Po;
        QFont Czcionka;   // what the word's runs are measured in
        int Kontur;       // pixels per character of the outline
    };
    QFont pogrubiona = FCzcionka;
    pogrubiona.setBold(true);
    const Przypadek przypadki[] = {
        {"a line of its own", QStringLiteral("[]"), latin, QString(), FCzcionka, 0},
        {"after a short word", QStringLiteral("[]Ab "), latin, QStringLiteral("\rcd"), FCzcionka, 0},
        {"bold, in a link", QStringLiteral("{[fsBold]"), latin, QStringLiteral("|https://ex.example/} x"), pogrubiona, 0},
        {"outlined", QStringLiteral("[fsOutline]"), latin, QString(), FCzcionka, 1},
        {"CJK", QStringLiteral("[]"), cjk, QString(), FCzcionka, 0},
        {"one character the font measures at its end", QStringLiteral("[]"), latin + QChar(0x4E2D), QString(),
         FCzcionka, 0},
        {"CJK after a short word, bold, in a link", QStringLiteral("{[fsBold]Ab "), cjk, QStringLiteral("}"),
         pogrubiona, 0},
        {"CJK outlined", QStringLiteral("[fsOutline]"), cjk, QString(), FCzcionka, 1},
        {"Latin and CJK mixed", QStringLiteral("[]"), powtorz(QStringLiteral("ab\u4E2D\u6587"), 60), QString(),
         FCzcionka, 0},
        {"Japanese with punctuation", QStringLiteral("[]"),
         powtorz(QStringLiteral("\u30C6\u30B9\u30C8\u3001\u4E2D\u6587\u3002\u30FC"), 30), QString(), FCzcionka, 0},
        {"CJK with digits", QStringLiteral("[]"), powtorz(QStringLiteral("\u4E2D12"), 60), QString(), FCzcionka, 0},
        {"Arabic", QStringLiteral("[]"), powtorz(QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), 40), QString(),
         FCzcionka, 0},
        {"Hebrew", QStringLiteral("[]"), powtorz(QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), 50), QString(),
         FCzcionka, 0},
        {"Arabic outlined", QStringLiteral("[fsOutline]"),
         powtorz(QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), 40), QString(), FCzcionka, 1},
        {"characters outside the 16-bit range", QStringLiteral("[]"), powtorz(QStringLiteral("a\U0001F600"), 80),
         QString(), FCzcionka, 0},
    };
    const int w = 150;
    for (const Przypadek& p : przypadki) {
        Uloz(p.Przed + p.Slowo + p.Po, w);
        QString zlozone;
        int linii = 0;
        for (const auto& e : U.DispLista) {
            // The word's runs follow each other and hold it in order; the others are the
            // words around it.
            if (zlozone.size() == p.Slowo.size() || !QStringView(p.Slowo).mid(zlozone.size()).startsWith(e->Tekst))
                continue;
            EXPECT_EQ(e->XPocz, 0) << p.Opis;
            const int szer = Szer(e->Tekst, p.Czcionka) + p.Kontur * int(e->Tekst.size());
            EXPECT_EQ(e->XKon, szer) << p.Opis;
            EXPECT_LE(szer, w) << p.Opis;
            zlozone += e->Tekst;
            EXPECT_FALSE(e->Tekst.back().isHighSurrogate()) << p.Opis;   // no character is cut in two
            if (zlozone.size() < p.Slowo.size()) {   // one more character would not have fitted
                const qsizetype znak = p.Slowo.at(zlozone.size()).isHighSurrogate() ? 2 : 1;
                const QString dalej = e->Tekst + p.Slowo.mid(zlozone.size(), znak);
                EXPECT_GT(Szer(dalej, p.Czcionka) + p.Kontur * int(dalej.size()), w) << p.Opis;
            }
            ++linii;
        }
        EXPECT_EQ(zlozone, p.Slowo) << p.Opis;
        EXPECT_GE(linii, 3) << p.Opis;
    }
}

// The width of a text from its characters' advances is the font's own measure of it, for
// every script and mix of scripts (what the advances cannot measure the font measures).
TEST_F(HintMarkup, TextIsAsWideAsTheFontMeasuresIt)
{
    const QStringList alfabety = {
        QStringLiteral("abcdefwxyzABCMW\u00F3\u0142\u0119\u0105\u015B\u017C\u00A0"),   // Latin
        QStringLiteral("0123456789.,;:-()[]!?'\"/"),                                   // digits, punctuation
        QStringLiteral("\u03B1\u03B2\u03B3\u03A9\u0434\u0436\u042F\u0561"),             // Greek, Cyrillic, Armenian
        QStringLiteral("\u4E00\u4E2D\u6587\u5B57\u9F8D\u3400\uF900\u3005"),             // Han
        QStringLiteral("\u3042\u3044\u3046\u30A2\u30AB\u30C3\u30E3\uFF76\u3105"),      // kana, Bopomofo
        QStringLiteral("\uD55C\uAD6D\uC5B4\uAC00\u3131\u314F"),                        // Hangul
        QStringLiteral("\u3001\u3002\u30FC\u300C\u300D\uFF01\uFF08\u2014\u201E\u201D\u2192\u20AC"),   // common
        QStringLiteral("\u0645\u0631\u062D\u0628\u0627\u060C"),                        // Arabic
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD"),                                     // Hebrew
        QStringLiteral("\u0301\u0308\u3099\u064E\u1100\u1161"),                        // marks, conjoining jamo
        QStringLiteral("\uFF21\uFF41\uFB01\u1E9E"),                                     // fullwidth Latin, ligature
    };
    QFont pogrubiona = FCzcionka;
    pogrubiona.setBold(true);
    QFont duza = FCzcionka;
    duza.setPixelSize(PunktyNaPiksele(14));
    const std::pair<QString, QFont> style[] = {
        {QString(), FCzcionka}, {QStringLiteral("fsBold"), pogrubiona}, {QStringLiteral("Size=14"), duza}};
    // Characters of no script of their own beside letters of scripts whose font may be
    // another than the Latin letters' (here Armenian, and Korean with a CJK font), and
    // characters the font does not print.
    const QStringList mieszane = {
        QStringLiteral("\u05611"), QStringLiteral("1\u0561"), QStringLiteral("\u0561 \u0561,"),
        QStringLiteral("\uD55C1"), QStringLiteral("\u4E2D1"), QStringLiteral("ab\u4E2D\u6587 12"),
        QStringLiteral("\u30C6\u30B9\u30C8\u3001\u4E2D\u6587\u3002\u30FC"), QStringLiteral("\u201ETavrix\u201D"),
        QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430,"), QStringLiteral("\u03B1\u03B2\u03B3!"),
        QStringLiteral("a\u00ADb\u00A0c"), QStringLiteral("a\u0085b"), QStringLiteral("\u0434\u0301"),
    };
    for (const QString& t : mieszane)
        EXPECT_EQ(U.SzerokoscTekstu(t), Szer(t)) << qPrintable(t);
    uint32_t ziarno = 7;
    auto los = [&](uint32_t n) {
        ziarno = ziarno * 1103515245u + 12345u;
        return (ziarno >> 8) % n;
    };
    Uloz(QStringLiteral("[]"), 300);
    for (const auto& [znacznik, czcionka] : style) {
        U.ParsujZnacznikCzcionki(znacznik);
        for (int i = 0; i < 600; ++i) {
            // Mostly one or two alphabets, now and then any of them.
            const qsizetype a = los(uint32_t(alfabety.size())), b = los(uint32_t(alfabety.size()));
            QString t;
            const uint32_t dl = 1 + los(40);
            for (uint32_t k = 0; k < dl; ++k) {
                const QString& z = alfabety[k % 7 == 6 ? los(uint32_t(alfabety.size())) : (los(2) ? a : b)];
                t += z.at(los(uint32_t(z.size())));
            }
            EXPECT_EQ(U.SzerokoscTekstu(t), Szer(t, czcionka)) << qPrintable(znacznik) << " " << qPrintable(t);
        }
    }
}

// Texts of 1 MB that once took minutes on the GUI thread (each line of a long word
// measured and copied the rest of it; each space of a run looked at the run again; each
// tag searched every style before it): each is laid out within a generous limit, and
// whole.
TEST_F(HintMarkup, AMegabyteOfHostileMarkupIsLaidOutInSeconds)
{
    constexpr qsizetype MB = 1024 * 1024;
    auto powtorz = [](const QString& kawalek) {
        QString t;
        t.reserve(MB + kawalek.size());
        while (t.size() < MB)
            t += kawalek;
        return t;
    };
    QString style, kroje;
    for (int i = 0; style.size() < MB; ++i)
        style += QStringLiteral("[$%1]x").arg(i, 6, 16, QLatin1Char('0'));
    for (int i = 0; kroje.size() < MB; ++i)
        kroje += QStringLiteral("[Name=Kroj%1,Size=%2]x").arg(i).arg(i % 100);
    struct Przypadek {
        const char* Opis;
        QString Tekst;
        qsizetype Znakow;   // of the runs together
    };
    const Przypadek przypadki[] = {
        {"one word", QString(MB, QLatin1Char('w')), MB},
        {"one word with markup", QStringLiteral("[]") + QString(MB, QLatin1Char('w')), MB},
        {"an unclosed link", QStringLiteral("{") + QString(MB, QLatin1Char('w')), MB},
        {"spaces between two letters", QStringLiteral("[]a") + QString(MB, QLatin1Char(' ')) + QStringLiteral("b"), 2},
        {"literal brackets", powtorz(QStringLiteral("[[{{")), MB / 2},
        {"a new style per letter", style, -1},
        {"a new font per letter", kroje, -1},
    };
    for (const Przypadek& p : przypadki) {
        QElapsedTimer zegar;
        zegar.start();
        Uloz(p.Tekst, 268);
        const double sekundy = double(zegar.nsecsElapsed()) / 1e9;
        EXPECT_LT(sekundy, 15.0) << p.Opis;
        qsizetype znakow = 0;
        for (const auto& e : U.DispLista)
            znakow += e->Tekst.size();
        if (p.Znakow >= 0) {
            EXPECT_EQ(znakow, p.Znakow) << p.Opis;
        }
        EXPECT_LE(U.ListaStylow.size(), NajwiecejStylow) << p.Opis;
    }
}

// A megabyte in scripts from U+0590 up once took 6 to 10 s on the GUI thread: each line of
// a long word handed the font several times its length. Now the font measures each
// character about twice at most (CJK with its digits and punctuation not at all: its
// widths are its advances together), and each text is laid out within a generous limit
// of its 1 s goal, and whole.
TEST_F(HintMarkup, AMegabyteInScriptsTheFontMeasuresIsLaidOutInSeconds)
{
    constexpr qsizetype MB = 1024 * 1024;
    auto powtorz = [](const QString& kawalek) { return kawalek.repeated(int(MB / kawalek.size())); };
    QString cjkRozne;
    for (qsizetype i = 0; cjkRozne.size() < MB; ++i)
        cjkRozne += QChar(char16_t(0x4E00 + (i * 7919) % 0x5000));
    const QString kawalekZeZnacznikami = QStringLiteral("[fsBold]\u4E2D\u6587\u5B57[]\u4E2D\u6587");
    const QString cjkZeZnacznikami = powtorz(kawalekZeZnacznikami);
    struct Przypadek {
        const char* Opis;
        QString Tekst;
        qsizetype Znakow;   // of the runs together
    };
    const Przypadek przypadki[] = {
        {"one CJK word", QString(MB, QChar(0x4E2D)), MB},
        {"CJK of many characters", cjkRozne, MB},
        {"CJK in an unclosed link", QStringLiteral("{") + QString(MB, QChar(0x4E2D)), MB},
        {"CJK with tags", cjkZeZnacznikami, cjkZeZnacznikami.size() / kawalekZeZnacznikami.size() * 5},
        {"Latin and CJK mixed", powtorz(QStringLiteral("ab\u4E2D\u6587")), MB},
        {"one Arabic word", powtorz(QStringLiteral("\u0645\u0631\u062D\u0628\u0627\u0628\u0643")), MB / 7 * 7},
        {"Japanese with punctuation", powtorz(QStringLiteral("\u30C6\u30B9\u30C8\u3001\u4E2D\u6587\u3002\u30FC")), MB},
        {"characters outside the 16-bit range", powtorz(QStringLiteral("\U0001F600")), MB},
    };
    for (const Przypadek& p : przypadki) {
        QElapsedTimer zegar;
        zegar.start();
        Uloz(p.Tekst, 268);
        const double sekundy = double(zegar.nsecsElapsed()) / 1e9;
        EXPECT_LT(sekundy, 15.0) << p.Opis;
        EXPECT_LE(U.ZnakiMierzoneCzcionka(), 4 * p.Tekst.size()) << p.Opis;
        qsizetype znakow = 0;
        for (const auto& e : U.DispLista)
            znakow += e->Tekst.size();
        EXPECT_EQ(znakow, p.Znakow) << p.Opis;
    }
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
