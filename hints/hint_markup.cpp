#include "hints/hint_markup.h"

#include "platform/rtl/ascii_text.h"
#include "platform/rtl/number_text.h"
#include "ui/gradients.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

struct TNazwaKoloru {
    TColor Kolor;
    const char* Nazwa;
};

// The colour names a tag may use; the first name of a colour is the one it is written as.
constexpr std::array<TNazwaKoloru, 52> NazwyKolorow = {{
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"}, {0xF0FBFF, "clCream"}, {0xA4A0A0, "clMedGray"},
    {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
    {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"}, {clNone, "clNone"}, {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
}};

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    const int64_t iloczyn = int64_t(a) * b;
    const int64_t wynik = (std::llabs(iloczyn) * 2 + c) / (2 * int64_t(c));
    return int32_t(iloczyn < 0 ? -wynik : wynik);
}

void UsunSpacjeKoncowe(QString& p_Tekst)
{
    qsizetype n = p_Tekst.size();
    while (n > 0 && p_Tekst.at(n - 1) == u' ')
        --n;
    p_Tekst.truncate(n);
}

} // namespace

bool ZaczynaSieOdLiterAscii(QStringView p_Tekst, QStringView p_Prefiks)
{
    return p_Tekst.size() >= p_Prefiks.size() && SameText(p_Tekst.left(p_Prefiks.size()), p_Prefiks);
}

QString BezKoncowychBialych(const QString& p_Tekst)
{
    qsizetype n = p_Tekst.size();
    while (n > 0 && p_Tekst.at(n - 1).unicode() < 33)
        --n;
    return p_Tekst.left(n);
}

std::optional<TColor> KolorZNazwy(const QString& p_Tekst)
{
    for (const TNazwaKoloru& k : NazwyKolorow)
        if (SameText(QLatin1String(k.Nazwa), p_Tekst))
            return k.Kolor;
    int32_t liczba = 0;
    if (TryStrToInt(p_Tekst, liczba))
        return liczba;
    return std::nullopt;
}

QString NazwaKoloru(TColor p_Kolor)
{
    for (const TNazwaKoloru& k : NazwyKolorow)
        if (k.Kolor == p_Kolor)
            return QLatin1String(k.Nazwa);
    return QStringLiteral("$%1").arg(uint32_t(p_Kolor), 8, 16, QLatin1Char('0')).toUpper();
}

int32_t PunktyNaPiksele(int32_t p_Punkty) { return MulDiv(p_Punkty, 96, 72); }
int32_t PikseleNaPunkty(int32_t p_Piksele) { return MulDiv(p_Piksele, 72, 96); }

QString ZnakiMarkupuDoslownie(const QString& p_Tekst)
{
    QString wynik;
    wynik.reserve(p_Tekst.size());
    for (QChar c : p_Tekst) {
        wynik += c;
        if (c == u'[' || c == u'{')
            wynik += c;
    }
    return wynik;
}

QFont CzcionkaPodpowiedzi(QFont p_Czcionka)
{
    p_Czcionka.setKerning(false);
    p_Czcionka.setStyleStrategy(QFont::PreferNoShaping);
    return p_Czcionka;
}

// ====================================== the canvas ======================================

namespace {

// What the advances know of a character. With the notice's font (no shaping, no kerning)
// the font engine measures a text as its characters' advances together, each from the
// font it picks for the character's run; the run's font depends on its script, and a
// character of no script of its own (digits, punctuation) joins the run beside it. So
// the advances sum exactly a text whose characters measure in any run as alone; scripts
// that the engine shapes or reorders whatever the font asks (Arabic, Hebrew, Indic, ...),
// and marks, are left to the font.
enum : uint8_t {
    // The low bits: which of PismaLiter an independent letter is of (0: Latin).
    ZnakPismo = 0x0F,
    // A letter of a script written left to right without joining (Latin, Greek, Cyrillic,
    // Armenian, Chinese, Japanese kana, Korean syllables): a run of its own script.
    ZnakNiezalezny = 0x10,
    // Below U+0590, printed, and of no script but Latin (Latin letters, digits, punctuation,
    // marks): a text of these is one run of the Latin letters' font, as its advances were
    // taken.
    ZnakZLacina = 0x20,
    // Of no script of its own, neither mark nor control, and not right to left: joins the
    // run beside it, which may be of another font (asked of the font: PismaObokZnaku).
    ZnakWspolny = 0x40,
};

// The scripts other than Latin whose letters are independent, each with a letter that a
// character of no script is measured beside. Latin letters' runs take the font of such
// characters standing alone.
constexpr std::array<std::pair<QChar::Script, char16_t>, 8> PismaLiter = {{
    {QChar::Script_Greek, u'\u03B1'},
    {QChar::Script_Cyrillic, u'\u0434'},
    {QChar::Script_Armenian, u'\u0561'},
    {QChar::Script_Han, u'\u4E2D'},
    {QChar::Script_Hiragana, u'\u3042'},
    {QChar::Script_Katakana, u'\u30A2'},
    {QChar::Script_Bopomofo, u'\u3105'},
    {QChar::Script_Hangul, u'\uD55C'},
}};

uint8_t KlasaZnaku(char16_t p_Znak)
{
    static const std::array<uint8_t, 0x10000> klasy = [] {
        std::array<uint8_t, 0x10000> k{};
        for (char32_t c = 0; c < 0x10000; ++c) {
            const QChar z{char16_t(c)};
            const QChar::Script pismo = z.script();
            uint8_t klasa = 0;
            // (Characters the font does not print, such as the soft hyphen, take no room.)
            if (c < 0x0590 && z.isPrint() &&
                (pismo == QChar::Script_Inherited || pismo == QChar::Script_Common || pismo == QChar::Script_Latin))
                klasa |= ZnakZLacina;
            const bool widoczny = z.isPrint() && !z.isMark();
            // Conjoining jamo make syllables together.
            const bool jamo = (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
            if (pismo == QChar::Script_Latin && widoczny)
                klasa |= ZnakNiezalezny;
            for (size_t i = 0; i < PismaLiter.size(); ++i)
                if (pismo == PismaLiter[i].first && widoczny && !jamo)
                    klasa |= ZnakNiezalezny | uint8_t(i + 1);
            if (pismo == QChar::Script_Common && widoczny && c != QChar::ObjectReplacementCharacter &&
                z.category() != QChar::Separator_Line && z.category() != QChar::Separator_Paragraph) {
                switch (z.direction()) {
                case QChar::DirL:
                case QChar::DirEN:
                case QChar::DirES:
                case QChar::DirET:
                case QChar::DirCS:
                case QChar::DirWS:
                case QChar::DirON:
                    klasa |= ZnakWspolny;
                    break;
                default:
                    break;
                }
            }
            k[c] = klasa;
        }
        return k;
    }();
    return klasy[p_Znak];
}

// A text all of whose characters go with the Latin letters.
bool ZLacina(QChar p_Znak) { return KlasaZnaku(p_Znak.unicode()) & ZnakZLacina; }

} // namespace

// Whether the advances sum a text of independent letters and characters of no script
// that measure beside those letters as alone, character by character. What holds for a
// text holds for every part of it.
struct TUkladPodpowiedzi::TLiteryObok {
    const TUkladPodpowiedzi& U;
    uint8_t Pisma = 0;     // the scripts of the letters met (by PismaLiter; Latin needs none)
    uint8_t Obok = 0xFF;   // the scripts every other character met measures beside as alone
    bool Dodaj(QChar p_Znak)
    {
        const uint8_t klasa = KlasaZnaku(p_Znak.unicode());
        if (klasa & ZnakNiezalezny) {
            if (klasa & ZnakPismo)
                Pisma |= uint8_t(1u << ((klasa & ZnakPismo) - 1));
        } else if (klasa & ZnakWspolny) {
            Obok &= U.PismaObokZnaku(p_Znak);
        } else {
            return false;
        }
        return (Pisma & ~Obok) == 0;
    }
};

struct TUkladPodpowiedzi::TMiara {
    explicit TMiara(const QFont& p_Czcionka) : MetrykiF(p_Czcionka) {}
    QFontMetricsF MetrykiF;
    // By character, in pages of 256 made on first use: the advance in 1/64 pixel, and for
    // a character of no script the scripts beside whose letters it measures as alone
    // (PismaObokZnaku); -1 not measured yet.
    struct TStrona {
        std::array<int32_t, 256> Zaliczki;
        std::array<int16_t, 256> Obok;
    };
    std::array<std::unique_ptr<TStrona>, 256> Strony;
    TStrona& Strona(char16_t p_Znak)
    {
        std::unique_ptr<TStrona>& strona = Strony[p_Znak >> 8];
        if (!strona) {
            strona = std::make_unique<TStrona>();
            strona->Zaliczki.fill(-1);
            strona->Obok.fill(-1);
        }
        return *strona;
    }
};

void TUkladPodpowiedzi::UstawCzcionkeOkna(const QFont& p_Czcionka, TColor p_Kolor)
{
    FCzcionkaOkna = CzcionkaPodpowiedzi(p_Czcionka);
    FKolorOkna = p_Kolor;
    UstawCzcionkePlotna(p_Czcionka);
}

void TUkladPodpowiedzi::UstawCzcionkePlotna(const QFont& p_Czcionka)
{
    FCzcionka = CzcionkaPodpowiedzi(p_Czcionka);
    FMetryki.emplace(FCzcionka);
    // The advances of a font stay known for later layouts on this thread, as the font
    // engine keeps its glyphs; a bounded number of fonts (tags may ask for many).
    thread_local QHash<QString, std::shared_ptr<TMiara>> znane;
    const QString klucz = FCzcionka.key();
    std::shared_ptr<TMiara>& miara = FMiary[klucz];
    if (!miara) {
        std::shared_ptr<TMiara>& znana = znane[klucz];
        if (!znana) {
            if (znane.size() > 64) {
                znane.clear();
                miara = std::make_shared<TMiara>(FCzcionka);
                znane.insert(klucz, miara);
            } else {
                znana = std::make_shared<TMiara>(FCzcionka);
                miara = znana;
            }
        } else {
            miara = znana;
        }
    }
    FMiara = miara.get();
}

inline int32_t TUkladPodpowiedzi::Zaliczka(QChar p_Znak) const
{
    const char16_t c = p_Znak.unicode();
    if (const TMiara::TStrona* strona = FMiara->Strony[c >> 8].get()) {
        const int32_t zaliczka = strona->Zaliczki[c & 0xFF];
        if (zaliczka >= 0)
            return zaliczka;
    }
    return ZmierzZaliczke(p_Znak);
}

inline int32_t TUkladPodpowiedzi::Krok(QChar p_Znak) const
{
    return Zaliczka(p_Znak) + (FKontur ? 64 : 0);
}

int32_t TUkladPodpowiedzi::ZmierzZaliczke(QChar p_Znak) const
{
    const char16_t c = p_Znak.unicode();
    int32_t& zaliczka = FMiara->Strona(c).Zaliczki[c & 0xFF];
    // From U+0590 up a character is measured as a text of its own, so that it comes from
    // the font the engine takes it from in a text (for CJK letters not always the font it
    // takes for the character alone).
    const qreal szer = c < 0x0590 ? FMiara->MetrykiF.horizontalAdvance(p_Znak)
                                  : FMiara->MetrykiF.horizontalAdvance(QString(p_Znak));
    zaliczka = std::max(0, qRound(szer * 64));
    return zaliczka;
}

int32_t TUkladPodpowiedzi::SzerokoscZeSumy(int64_t p_Suma)
{
    return int32_t(std::min<int64_t>((p_Suma + 32) >> 6, INT32_MAX));
}

uint8_t TUkladPodpowiedzi::PismaObokZnaku(QChar p_Znak) const
{
    const char16_t c = p_Znak.unicode();
    int16_t& obok = FMiara->Strona(c).Obok[c & 0xFF];
    if (obok < 0) {
        // Beside a letter of each script: the two as wide as each alone.
        const int64_t sam = Zaliczka(p_Znak);
        uint8_t pisma = 0;
        for (size_t i = 0; i < PismaLiter.size(); ++i) {
            const QChar litera(PismaLiter[i].second);
            const qreal razem = FMiara->MetrykiF.horizontalAdvance(QString(litera) + p_Znak);
            if (qRound64(razem * 64) == Zaliczka(litera) + sam)
                pisma |= uint8_t(1u << i);
        }
        obok = pisma;
    }
    return uint8_t(obok);
}

std::optional<int64_t> TUkladPodpowiedzi::SzerokoscZZaliczek(QStringView p_Tekst) const
{
    if (!FMiara)
        return std::nullopt;
    int64_t suma = 0;
    if (std::all_of(p_Tekst.begin(), p_Tekst.end(), ZLacina)) {
        for (QChar c : p_Tekst)
            suma += Zaliczka(c);
        return suma;
    }
    TLiteryObok litery{*this};
    for (QChar c : p_Tekst) {
        if (!litery.Dodaj(c))
            return std::nullopt;
        suma += Zaliczka(c);
    }
    return suma;
}

int32_t TUkladPodpowiedzi::SzerokoscTekstu(QStringView p_Tekst) const
{
    // The sum of the advances, rounded as the font's own measure rounds its sum.
    if (const std::optional<int64_t> zaliczki = SzerokoscZZaliczek(p_Tekst))
        return SzerokoscZeSumy(*zaliczki + (FKontur ? 64 * int64_t(p_Tekst.size()) : 0));
    FZnakiCzcionki += p_Tekst.size();
    const int32_t szer = FMetryki ? FMetryki->horizontalAdvance(p_Tekst.toString()) : 0;
    return FKontur ? szer + int32_t(p_Tekst.size()) : szer;
}

QFont TUkladPodpowiedzi::CzcionkaZDanych(const TDaneStylu& p_Styl) const
{
    const TDaneStylu* baza = ListaStylow.empty() ? nullptr : &ListaStylow.front();
    QFont czcionka(FCzcionkaOkna);
    const QString kroj = p_Styl.Kroj.isEmpty() && baza ? baza->Kroj : p_Styl.Kroj;
    if (!kroj.isEmpty())
        czcionka.setFamily(kroj);
    const int32_t rozm = p_Styl.Rozm == 0 && baza ? baza->Rozm : p_Styl.Rozm;
    if (rozm != 0)
        czcionka.setPixelSize(std::max(1, PunktyNaPiksele(std::abs(rozm))));
    czcionka.setBold(p_Styl.Styl & fsBold);
    czcionka.setItalic(p_Styl.Styl & fsItalic);
    czcionka.setUnderline(p_Styl.Styl & fsUnderline);
    czcionka.setStrikeOut(p_Styl.Styl & fsStrikeOut);
    czcionka.setLetterSpacing(QFont::AbsoluteSpacing, (p_Styl.StylEx & fsOutline) ? 1 : 0);
    return CzcionkaPodpowiedzi(czcionka);
}

void TUkladPodpowiedzi::UstawCzcionke(TColor Kolor, TFontStyles Styl, bool LiczMetryki, int32_t Rozm,
                                      const QString& Kroj, TFontStyleEx StylEx)
{
    TDaneStylu styl{Kolor, Styl, StylEx, Kroj, Rozm};
    QFont czcionka = CzcionkaZDanych(styl);
    // Measured without the spacing, which the outline's extra pixel per character stands for.
    czcionka.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    if (czcionka != FCzcionka)
        UstawCzcionkePlotna(czcionka);
    FKontur = StylEx & fsOutline;
    if (LiczMetryki) {
        int32_t wys = FMetryki->height();
        if (StylEx & fsOutline)
            wys += (StylEx & fsShadow) ? 2 : 1;
        WysLinii = int16_t(std::min(wys, int32_t(INT16_MAX)));
        AscLinii = int16_t(std::min(FMetryki->ascent(), int32_t(INT16_MAX)));
    }
}

QFont TUkladPodpowiedzi::CzcionkaStylu(int16_t p_NrStylu) const
{
    if (p_NrStylu < 0 || size_t(p_NrStylu) >= ListaStylow.size())
        return FCzcionkaOkna;
    return CzcionkaZDanych(ListaStylow[size_t(p_NrStylu)]);
}

TColor TUkladPodpowiedzi::KolorStylu(int16_t p_NrStylu) const
{
    if (p_NrStylu < 0 || size_t(p_NrStylu) >= ListaStylow.size())
        return FKolorOkna;
    const TColor kolor = ListaStylow[size_t(p_NrStylu)].Kolor;
    return kolor == clNone && !ListaStylow.empty() ? ListaStylow.front().Kolor : kolor;
}

// ====================================== tags ======================================

int16_t TUkladPodpowiedzi::ParsujZnacznikCzcionki(const QString& Znacznik)
{
    // A tag met before in this text stands for the style it stood for then (unless the
    // table was emptied meanwhile).
    auto znany = FStylZnacznika.constFind(Znacznik);
    if (znany != FStylZnacznika.cend() && size_t(*znany) >= ListaStylow.size()) {
        FStylZnacznika.clear();
        FPlotnaStylow.clear();
        znany = FStylZnacznika.cend();
    }
    if (znany == FStylZnacznika.cend())
        znany = FStylZnacznika.insert(Znacznik, StylZnacznika(Znacznik));
    UstawStylTabeli(*znany);
    return *znany;
}

void TUkladPodpowiedzi::UstawStylTabeli(int16_t p_NrStylu)
{
    const size_t nr = size_t(p_NrStylu);
    if (nr < FPlotnaStylow.size() && FPlotnaStylow[nr].Miara) {
        const TPlotnoStylu& p = FPlotnaStylow[nr];
        FCzcionka = p.Czcionka;
        FMetryki = p.Metryki;
        FMiara = p.Miara;
        FKontur = p.Kontur;
        WysLinii = p.WysLinii;
        AscLinii = p.AscLinii;
        return;
    }
    const TDaneStylu& styl = ListaStylow[nr];
    UstawCzcionke(styl.Kolor, styl.Styl, true, styl.Rozm, styl.Kroj, styl.StylEx);
    if (FPlotnaStylow.size() <= nr)
        FPlotnaStylow.resize(nr + 1);
    FPlotnaStylow[nr] = {FCzcionka, FMetryki, FMiara, FKontur, WysLinii, AscLinii};
}

int16_t TUkladPodpowiedzi::StylZnacznika(const QString& Znacznik)
{
    qsizetype pocz = 0, kon = Znacznik.size();
    while (pocz < kon && Znacznik.at(pocz).unicode() < 33)
        ++pocz;
    while (kon > pocz && Znacznik.at(kon - 1).unicode() < 33)
        --kon;
    if (pocz == kon && !ListaStylow.empty())
        return 0;
    TDaneStylu styl;
    bool maKolor = false;
    // Items are not trimmed: a space after a comma spoils the item.
    for (const QString& element : Znacznik.mid(pocz, kon - pocz).split(QLatin1Char(','))) {
        if (SameText(QLatin1String("fsBold"), element))
            styl.Styl |= fsBold;
        else if (SameText(QLatin1String("fsItalic"), element))
            styl.Styl |= fsItalic;
        else if (SameText(QLatin1String("fsUnderline"), element))
            styl.Styl |= fsUnderline;
        else if (SameText(QLatin1String("fsStrikeOut"), element))
            styl.Styl |= fsStrikeOut;
        else if (SameText(QLatin1String("fsOutline"), element))
            styl.StylEx |= fsOutline;
        else if (SameText(QLatin1String("fsShadow"), element))
            styl.StylEx |= fsShadow;
        else if (ZaczynaSieOdLiterAscii(element, u"Name="))
            styl.Kroj = element.mid(5);
        else if (ZaczynaSieOdLiterAscii(element, u"Size=")) {
            int32_t rozm = 0;
            if (TryStrToInt(element.mid(5), rozm))
                styl.Rozm = rozm == 0 ? 0 : std::clamp(rozm, -NajwiekszyRozmiarZnacznika, NajwiekszyRozmiarZnacznika);
        } else if (element.contains(QLatin1Char('='))) {
            // another setting: not ours
        } else if (!maKolor) {
            if (const std::optional<TColor> kolor = KolorZNazwy(element)) {
                styl.Kolor = *kolor;
                maKolor = true;
            }
        }
    }
    auto it = std::find(ListaStylow.begin(), ListaStylow.end(), styl);
    const int16_t nr = int16_t(it - ListaStylow.begin());
    if (it == ListaStylow.end()) {
        if (ListaStylow.size() >= NajwiecejStylow)
            return 0;   // a table that full: the base style
        ListaStylow.push_back(styl);
    }
    return nr;
}

// ====================================== layout ======================================

// A plain text longer than this is painted through the runs: the system's word-wrapped
// measure of it (and every paint of it) would cost more than the whole layout, and no
// window shows that much text whole anyway.
constexpr qsizetype NajdluzszyTekstZwykly = 64 * 1024;

// The state of one layout pass: X where the open run starts, XKonca where it ends.
struct TUkladPodpowiedzi::TStan {
    int32_t X = 0, XKonca = 0, Y = 0;
    int32_t WysLiniiBiez = 0, AscLiniiBiez = 0;   // of the current line
    int32_t W = 0;
    int16_t Styl = 0;
    int16_t Link = 0;
    QString Przebieg;   // the open run's text
    bool Znaczniki = false;
};

// Reads the text character by character. Ordinary characters gather into a word, which
// is placed before anything that ends it; a word is either all spaces or has none.
struct TUkladPodpowiedzi::TCzytnik {
    TCzytnik(TUkladPodpowiedzi& p_Uklad, TStan& p_Stan, const QString& p_Tekst) : U(p_Uklad), S(p_Stan), T(p_Tekst) {}

    TUkladPodpowiedzi& U;
    TStan& S;
    const QString& T;
    qsizetype I = 0;   // the character being read
    QString Slowo;
    bool SlowoSpacji = false;
    int16_t LicznikLinkow = 0;

    void Czytaj();
    // "[[" and "{{", or either bracket as the last character: the bracket itself.
    bool Doslowny(QChar c) const
    {
        return (c == u'[' || c == u'{') && (I + 1 == T.size() || T.at(I + 1) == c);
    }
    void ZamknijSlowo()
    {
        if (SlowoSpacji)
            U.DodajSpacje(S, Slowo);
        else
            U.DodajSlowo(S, Slowo);
        Slowo.truncate(0);
        SlowoSpacji = false;
    }
    void ZamknijPrzebieg()
    {
        ZamknijSlowo();
        U.DodajElement(S);
    }
    // A character that is only itself wherever it stands.
    static bool Zwykly(QChar c)
    {
        switch (c.unicode()) {
        case u' ':
        case u',':
        case u'[':
        case u'{':
        case u'|':
        case u'}':
            return false;
        default:
            return c.unicode() >= 32;
        }
    }
    // An ordinary character (or a literal bracket): it ends a word of spaces.
    void ZwyklyZnak(QChar c)
    {
        if (SlowoSpacji)
            ZamknijSlowo();
        Slowo += c;
    }
    void Spacja()
    {
        if (!Slowo.isEmpty() && !SlowoSpacji)
            ZamknijSlowo();
        Slowo += u' ';
        SlowoSpacji = true;
    }
    // The comma stays with its word, and the line may break after it.
    void Przecinek()
    {
        ZwyklyZnak(u',');
        ZamknijSlowo();
    }
    // "[" up to the next "]", or to the end: the new style.
    void Znacznik()
    {
        ZamknijPrzebieg();
        qsizetype koniec = T.indexOf(u']', I + 1);
        if (koniec < 0)
            koniec = T.size();
        S.Styl = U.ParsujZnacznikCzcionki(T.mid(I + 1, koniec - I - 1));
        I = koniec;
    }
    void PoczatekLinku()
    {
        ZamknijPrzebieg();
        if (LicznikLinkow < INT16_MAX)
            ++LicznikLinkow;
        S.Link = LicznikLinkow;
    }
    // "|" up to the next "}", or to the end, without escapes: the open link's target.
    void CelLinku()
    {
        ZamknijPrzebieg();
        qsizetype koniec = T.indexOf(u'}', I + 1);
        if (koniec < 0)
            koniec = T.size();
        UzupelnijCele();
        U.TresciLinkow[S.Link - 1] = T.mid(I + 1, koniec - I - 1);
        I = koniec - 1;   // the "}" closes the link
    }
    void KoniecLinku()
    {
        ZamknijPrzebieg();
        UzupelnijCele();
        S.Link = 0;
    }
    // Target n is item n - 1; links without one have an empty item.
    void UzupelnijCele()
    {
        while (U.TresciLinkow.size() < S.Link)
            U.TresciLinkow.append(QString());
    }
};

void TUkladPodpowiedzi::TCzytnik::Czytaj()
{
    const qsizetype n = T.size();
    for (I = 0; I < n; ++I) {
        const QChar c = T.at(I);
        if (Doslowny(c)) {
            I += I + 1 < n ? 1 : 0;
            ZwyklyZnak(c);
            continue;
        }
        switch (c.unicode()) {
        case u'\r':
            ZamknijSlowo();
            U.NowaLinia(S);
            continue;
        case u' ':
            Spacja();
            continue;
        case u',':
            Przecinek();
            continue;
        case u'[':
            Znacznik();
            continue;
        case u'{':
            PoczatekLinku();
            continue;
        case u'|':
            if (S.Link == 0)
                break;
            CelLinku();
            continue;
        case u'}':
            if (S.Link == 0)
                break;
            KoniecLinku();
            continue;
        default:
            if (c.unicode() < 32)
                continue;   // line feeds and other control characters
            // Ordinary characters up to the next one that may mean more go in at once.
            if (SlowoSpacji)
                ZamknijSlowo();
            qsizetype k = I + 1;
            while (k < n && Zwykly(T.at(k)))
                ++k;
            Slowo.append(T.constData() + I, k - I);
            I = k - 1;
            continue;
        }
        ZwyklyZnak(c);
    }
    ZamknijPrzebieg();
}

void TUkladPodpowiedzi::UlozTekstPodpowiedzi(const QString& Podpowiedz, int32_t MaxSzer, bool& MaZnaczniki,
                                             QRect& Rozmiar)
{
    // 1. The text without its trailing blanks, and the width.
    FOrygTresc = Podpowiedz;
    FMaxSzerOkna = MaxSzer;
    FZnakiCzcionki = 0;
    Tresc = BezKoncowychBialych(Podpowiedz);
    // 2. Whether the runs are painted, or the text as word-wrapped plain text.
    MaZnaczniki = ElementyDoMalowania(MaxSzer);
    // 3. The style table, with the window's font as its base.
    UstawStylBazowy();
    // 4. No runs yet; the pass starts at the top left in the base style.
    ZwolnijListy();
    TStan s;
    s.W = MaxSzer;
    s.WysLiniiBiez = WysLinii;
    s.AscLiniiBiez = AscLinii;
    s.Znaczniki = MaZnaczniki;
    // 5. The text by the grammar, placed word by word.
    TCzytnik(*this, s, Tresc).Czytaj();
    // 6. The size the runs take.
    Rozmiar = RozmiarElementow();
}

bool TUkladPodpowiedzi::ElementyDoMalowania(int32_t MaxSzer)
{
    UstawCzcionkePlotna(FCzcionkaOkna);
    FKontur = false;
    if (Tresc.contains(QLatin1Char('{')) || Tresc.contains(QLatin1Char('[')))
        return true;
    if (Tresc.size() > NajdluzszyTekstZwykly)
        return true;
    // Plain text goes through the runs only when a word of it is too long for the line.
    QString linie = Tresc;
    linie.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FZnakiCzcionki += linie.size();
    const QRect zmierzony =
        FMetryki->boundingRect(QRect(0, 0, std::max(MaxSzer, 0), 0x3FFFFFFF), Qt::TextWordWrap, linie);
    return zmierzony.width() > MaxSzer;
}

void TUkladPodpowiedzi::UstawStylBazowy()
{
    ListaStylow.clear();
    FStylZnacznika.clear();
    FPlotnaStylow.clear();
    ParsujZnacznikCzcionki(QStringLiteral("%1,Name=%2,Size=%3")
                               .arg(NazwaKoloru(FKolorOkna), FCzcionkaOkna.family(),
                                    QString::number(PikseleNaPunkty(FCzcionkaOkna.pixelSize()))));
}

QRect TUkladPodpowiedzi::RozmiarElementow() const
{
    if (DispLista.empty())
        return QRect(0, 0, 0, 0);
    int32_t prawa = 0;
    for (const auto& e : DispLista)
        prawa = std::max(prawa, e->XKon);
    // (0, 0, right, bottom) with right and bottom just outside, as a window rectangle.
    return QRect(0, 0, prawa, DispLista.back()->YKon);
}

void TUkladPodpowiedzi::DodajSpacje(TStan& s, QStringView p_Spacje)
{
    if (p_Spacje.isEmpty())
        return;
    const int32_t w = SzerokoscTekstu(p_Spacje);
    if (s.XKonca + w > s.W) {
        // The line is full: the spaces end it and go.
        NowaLinia(s);
        return;
    }
    // Spaces at the start of a run only move it on.
    if (s.Przebieg.isEmpty())
        s.X += w;
    else
        s.Przebieg += p_Spacje;
    s.XKonca += w;
}

// A word the font measures is looked at a prefix about a line long at a time, starting
// where the last line of the word ended.
struct TUkladPodpowiedzi::TPoprzedniaLinia {
    qsizetype Dl = 0;       // characters (UTF-16 units); 0 before the first line
    int64_t Zaliczki = 0;   // their steps summed, 1/64 pixel
    int32_t Szer = 0;       // the font's measure of them
};

// A word the font measures this long at most is measured whole first, as any short word.
constexpr qsizetype KrotkieSlowo = 64;

void TUkladPodpowiedzi::DodajSlowo(TStan& s, QStringView p_Slowo)
{
    // The word is never copied or measured whole while it is split: each line measures
    // and takes only what it holds, so a long word costs in proportion to its length.
    const qsizetype koniecCzcionki = KoniecPomiaruCzcionki(p_Slowo);
    TPoprzedniaLinia poprzednia;
    qsizetype pocz = 0;
    while (pocz < p_Slowo.size()) {
        const QStringView reszta = p_Slowo.mid(pocz);
        const TPrefiks prefiks = PodzielSlowo(reszta, s.W, pocz >= koniecCzcionki, poprzednia);
        if (prefiks.Dl == reszta.size()) {
            // The rest fits a line: this one, or one of its own.
            if (prefiks.Szer > s.W - s.XKonca)
                NowaLinia(s);
            s.Przebieg += reszta;
            s.XKonca += prefiks.Szer;
            return;
        }
        if (!s.Przebieg.isEmpty())
            NowaLinia(s);
        // Not one character fits: the whole rest stands on a line of its own.
        const qsizetype wziete = prefiks.Dl == 0 ? reszta.size() : prefiks.Dl;
        s.Przebieg = reszta.left(wziete).toString();
        UsunSpacjeKoncowe(s.Przebieg);
        const int32_t szer =
            prefiks.Dl != 0 && s.Przebieg.size() == wziete ? prefiks.Szer : SzerokoscTekstu(s.Przebieg);
        s.XKonca = s.X + szer;
        NowaLinia(s, szer);
        pocz += wziete;
    }
}

qsizetype TUkladPodpowiedzi::KoniecPomiaruCzcionki(QStringView p_Slowo) const
{
    if (!FMiara)
        return p_Slowo.size();
    // The longest end of the word that the advances measure (each shorter end is one too):
    // with the Latin letters, or of independent letters and what stands beside them.
    qsizetype zLacina = p_Slowo.size();
    while (zLacina > 0 && ZLacina(p_Slowo.at(zLacina - 1)))
        --zLacina;
    if (zLacina == 0)
        return 0;
    TLiteryObok litery{*this};
    qsizetype obok = p_Slowo.size();
    while (obok > 0 && litery.Dodaj(p_Slowo.at(obok - 1)))
        --obok;
    return std::min(zLacina, obok);
}

TUkladPodpowiedzi::TPrefiks TUkladPodpowiedzi::PodzielSlowo(QStringView p_Slowo, int32_t p_Limit, bool p_Zaliczki,
                                                             TPoprzedniaLinia& p_Poprzednia) const
{
    return p_Zaliczki ? PrefiksZZaliczek(p_Slowo, p_Limit) : PrefiksCzcionki(p_Slowo, p_Limit, p_Poprzednia);
}

TUkladPodpowiedzi::TPrefiks TUkladPodpowiedzi::PrefiksZZaliczek(QStringView p_Slowo, int32_t p_Limit) const
{
    // Every prefix is wider than the one before: the first that no longer fits ends it.
    const int64_t ponad = SumaPonad(p_Limit);
    int64_t suma = 0;
    qsizetype dl = 0;
    for (; dl < p_Slowo.size(); ++dl) {
        const int64_t dalej = suma + Krok(p_Slowo.at(dl));
        if (dalej >= ponad)
            break;
        suma = dalej;
    }
    return {dl, SzerokoscZeSumy(suma)};
}

TUkladPodpowiedzi::TPrefiks TUkladPodpowiedzi::PrefiksCzcionki(QStringView p_Slowo, int32_t p_Limit,
                                                                TPoprzedniaLinia& p_Poprzednia) const
{
    const qsizetype n = p_Slowo.size();
    // The search keeps lengths that fit (dobra) below lengths that do not (zla); a length
    // past the end stands for "not known yet".
    TPrefiks dobra;
    qsizetype zla = n + 1;
    if (n <= KrotkieSlowo) {
        const int32_t szer = SzerokoscTekstu(p_Slowo);
        if (szer <= p_Limit)
            return {n, szer};
        zla = n;
    }
    auto miesci = [&](qsizetype dl) {
        const int32_t szer = SzerokoscTekstu(p_Slowo.left(dl));
        if (szer <= p_Limit)
            dobra = {dl, szer};
        else
            zla = dl;
        return szer <= p_Limit;
    };
    // A length strictly between the two, near p_Dl, that cuts no character in two; -1 when
    // there is none.
    auto pomiedzy = [&](qsizetype p_Dl) -> qsizetype {
        if (zla - dobra.Dl < 2)
            return -1;
        const qsizetype dl = std::clamp(p_Dl, dobra.Dl + 1, zla - 1);
        if (dl == n || !p_Slowo.at(dl - 1).isHighSurrogate() || !p_Slowo.at(dl).isLowSurrogate())
            return dl;
        if (dl + 1 < zla)
            return dl + 1;
        return dl - 1 > dobra.Dl ? dl - 1 : -1;
    };

    // Where to look first: as many characters as the line held before (the steps scaled
    // as the font measured that line), no more than twice as many.
    const qsizetype pulap = std::max(KrotkieSlowo, 2 * p_Poprzednia.Dl);
    qsizetype zgadniete = p_Poprzednia.Dl;
    if (p_Poprzednia.Dl == 0 || p_Poprzednia.Zaliczki > 0) {
        const double skala = p_Poprzednia.Dl == 0 ? 1.0 : p_Poprzednia.Szer * 64.0 / double(p_Poprzednia.Zaliczki);
        const double ponad = double(SumaPonad(p_Limit));
        const qsizetype koniec = std::min(n, pulap);
        int64_t suma = 0;
        zgadniete = 0;
        while (zgadniete < koniec) {
            suma += Krok(p_Slowo.at(zgadniete));
            if (double(suma) * skala >= ponad)
                break;
            ++zgadniete;
        }
    }
    qsizetype dl = pomiedzy(std::min(zgadniete, pulap));
    if (dl > 0) {
        // Steps that double from the first guess find a length that fits below one that
        // does not; halving closes in on the longest that fits.
        const bool pierwszaMiesci = miesci(dl);
        for (qsizetype krok = 1;; krok *= 2) {
            dl = pomiedzy(pierwszaMiesci ? dobra.Dl + krok : zla - krok);
            if (dl < 0 || miesci(dl) != pierwszaMiesci)
                break;
        }
        while ((dl = pomiedzy(dobra.Dl + (zla - dobra.Dl) / 2)) >= 0)
            miesci(dl);
    }
    if (dobra.Dl > 0) {
        int64_t zaliczki = 0;
        for (QChar c : p_Slowo.left(dobra.Dl))
            zaliczki += Krok(c);
        p_Poprzednia = {dobra.Dl, zaliczki, dobra.Szer};
    }
    return dobra;
}

void TUkladPodpowiedzi::DodajElement(TStan& s, int32_t p_Szer)
{
    if (s.Przebieg.isEmpty())
        return;
    if (s.Znaczniki) {
        const qsizetype dl = s.Przebieg.size();
        UsunSpacjeKoncowe(s.Przebieg);
        if (s.Przebieg.size() != dl)
            p_Szer = -1;
    }
    if (!s.Przebieg.isEmpty()) {
        auto e = std::make_unique<TElemDispListy>();
        e->Tekst = s.Przebieg;
        e->XPocz = s.X;
        e->YPocz = s.Y;
        e->YKon = s.Y + WysLinii;
        e->XKon = s.X + (p_Szer >= 0 ? p_Szer : SzerokoscTekstu(s.Przebieg));
        e->AscTekstu = AscLinii;
        e->NrStylu = s.Styl;
        e->NrLinku = s.Link;
        if (s.Link)
            ListaLinkow.push_back(e.get());
        DispLista.push_back(std::move(e));
    }
    s.Przebieg.clear();
    s.X = s.XKonca;
    if (WysLinii > s.WysLiniiBiez) {
        s.WysLiniiBiez = WysLinii;
        s.AscLiniiBiez = AscLinii;
    }
}

void TUkladPodpowiedzi::NowaLinia(TStan& s, int32_t p_SzerPrzebiegu)
{
    DodajElement(s, p_SzerPrzebiegu);
    const int32_t yLinii = s.Y;
    s.Y += s.WysLiniiBiez;
    // The runs of the line share one baseline: the smaller ones move down.
    for (auto it = DispLista.rbegin(); it != DispLista.rend() && (*it)->YPocz == yLinii; ++it) {
        TElemDispListy& e = **it;
        const int32_t roznica = s.AscLiniiBiez - e.AscTekstu;
        if (roznica != 0) {
            e.YPocz += roznica;
            e.YKon += roznica;
        }
    }
    s.X = s.XKonca = 0;
    s.WysLiniiBiez = WysLinii;
    s.AscLiniiBiez = AscLinii;
}

void TUkladPodpowiedzi::PrzesunElementy(int32_t dx, int32_t dy)
{
    for (const auto& e : DispLista) {
        e->XPocz += dx;
        e->XKon += dx;
        e->YPocz += dy;
        e->YKon += dy;
    }
}

void TUkladPodpowiedzi::ZwolnijListy()
{
    ListaLinkow.clear();
    DispLista.clear();
    TresciLinkow.clear();
}

// ====================================== painting ======================================

void RysujElement(QPainter& p_Plotno, const TUkladPodpowiedzi& p_Uklad, const TElemDispListy& p_Element,
                  const TKoloryRysowania& p_Kolory, bool p_PodMysza)
{
    const int16_t nr = p_Element.NrStylu;
    const TDaneStylu styl = nr >= 0 && size_t(nr) < p_Uklad.ListaStylow.size() ? p_Uklad.ListaStylow[size_t(nr)]
                                                                                 : TDaneStylu();
    QFont czcionka = p_Uklad.CzcionkaStylu(nr);
    if (p_Element.NrLinku)
        czcionka.setUnderline(true);
    p_Plotno.setFont(czcionka);
    const int32_t x = p_Element.XPocz;
    const int32_t y = p_Element.YPocz + QFontMetrics(czcionka).ascent();
    auto napisz = [&](int32_t px, int32_t py, TColor kolor) {
        p_Plotno.setPen(TColorToQColor(kolor));
        p_Plotno.drawText(px, py, p_Element.Tekst);
    };
    auto kontur = [&](int32_t px, int32_t py, TColor kolor) {
        for (const auto& [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
            napisz(px + dx, py + dy, kolor);
    };
    if (styl.StylEx & fsShadow) {
        const TColor cien = RozjasnijKolor(p_Kolory.Tlo, -48);
        if (styl.StylEx & fsOutline)
            kontur(x + 2, y + 2, cien);
        else
            napisz(x + 2, y + 2, cien);
    }
    if (styl.StylEx & fsOutline)
        kontur(x, y, clBlack);
    if (p_Element.NrLinku) {
        p_Plotno.fillRect(QRect(p_Element.XPocz, p_Element.YPocz, p_Element.XKon - p_Element.XPocz,
                                p_Element.YKon - p_Element.YPocz),
                          TColorToQColor(p_Kolory.Tlo));
        napisz(x, y, p_PodMysza ? p_Kolory.LinkPodMysza : p_Kolory.Link);
    } else {
        napisz(x, y, p_Uklad.KolorStylu(nr));
    }
}
