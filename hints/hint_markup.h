#pragma once
// The hint markup and its layout. A hint's text is plain text with CR line breaks,
// font tags in square brackets ("[fsBold,clRed]", "[]" back to the base style) and
// links in braces ("{visible text|target}"); "[[" and "{{" are literal brackets. The
// layout cuts the text into runs of one style each within a width, wrapping at spaces
// and after commas and splitting words too long for a line, with one baseline per line;
// the painter draws the runs (shadow, outline, link colours).
//
// Widths and heights come from the fonts in use (Qt's metrics of the face the system
// gives for the name), so they are pixels of this machine, never constants.
#include "platform/gui/colors.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <QHash>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// The platform's font styles and the two extra effects of the markup.
using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;
using TFontStyleEx = uint8_t;
constexpr TFontStyleEx fsOutline = 1, fsShadow = 2;

// Sizes a tag may ask for, in points: anything beyond is brought back to the nearest end.
constexpr int32_t NajwiekszyRozmiarZnacznika = 144;
// Styles one text may use, the base style included; a tag that asks for a new one
// beyond these gets the base style. Every new style may be a new font to find and
// measure, and no notice needs more.
constexpr size_t NajwiecejStylow = 256;

// One style of the table; entry 0 is the base style, whose values stand in for the
// "take the base's" marks of the others (no colour, empty face, size 0).
struct TDaneStylu {
    TColor Kolor = clNone;
    TFontStyles Styl = 0;
    TFontStyleEx StylEx = 0;
    QString Kroj;
    int32_t Rozm = 0;   // points
    bool operator==(const TDaneStylu&) const = default;
};
using TListaStylow = std::vector<TDaneStylu>;

// One laid-out run: its text and rectangle, its font's ascent, its link (from 1; 0 not
// a link) and its style.
struct TElemDispListy {
    QString Tekst;
    int32_t XPocz = 0, YPocz = 0, XKon = 0, YKon = 0;
    int16_t AscTekstu = 0;
    int16_t NrLinku = 0;
    int16_t NrStylu = 0;
};

// A colour item of a tag: a colour name (clWhite, clBtnFace, ...; letter case ignored)
// or a number (decimal or $hex). Nothing when it does not convert.
std::optional<TColor> KolorZNazwy(const QString& p_Tekst);
// The colour's name when it has one, else "$" and eight hex digits.
QString NazwaKoloru(TColor p_Kolor);
// The font as a notice draws and measures with it: the text's characters side by side,
// as the original's canvas put them (no kerning, no shaping of simple scripts), so a
// text is as wide as its characters together.
QFont CzcionkaPodpowiedzi(QFont p_Czcionka);
// Points to pixels at 96 dots per inch, rounded as the original's MulDiv does.
int32_t PunktyNaPiksele(int32_t p_Punkty);
int32_t PikseleNaPunkty(int32_t p_Piksele);
// Whether the text begins with the prefix, letter case ignored for A-Z only.
bool ZaczynaSieOdLiterAscii(QStringView p_Tekst, QStringView p_Prefiks);
// The text without the characters below 33 at its end.
QString BezKoncowychBialych(const QString& p_Tekst);
// A text made safe for the markup: "[" becomes "[[" and "{" becomes "{{".
QString ZnakiMarkupuDoslownie(const QString& p_Tekst);

// The layout of one hint text and the canvas font it measures with.
class TUkladPodpowiedzi {
public:
    // The window's font (face and pixel size) and its colour: the base style.
    void UstawCzcionkeOkna(const QFont& p_Czcionka, TColor p_Kolor);
    const QFont& CzcionkaOkna() const { return FCzcionkaOkna; }

    // Lays the text out within MaxSzer. MaZnaczniki: whether the runs are to be used
    // for painting (the text has markup, or a plain word is too long for the line).
    // Rozmiar: (0, 0, widest run's right edge, last run's bottom edge), all zero
    // without runs.
    void UlozTekstPodpowiedzi(const QString& Podpowiedz, int32_t MaxSzer, bool& MaZnaczniki, QRect& Rozmiar);
    // The style table's index for a tag's text (added when new); the style becomes the
    // canvas font.
    int16_t ParsujZnacznikCzcionki(const QString& Znacznik);
    // Puts a style on the canvas font; with LiczMetryki also WysLinii and AscLinii.
    void UstawCzcionke(TColor Kolor, TFontStyles Styl, bool LiczMetryki, int32_t Rozm, const QString& Kroj,
                       TFontStyleEx StylEx);
    // The canvas width of the text, one pixel more per character with fsOutline.
    int32_t SzerokoscTekstu(QStringView p_Tekst) const;
    // Characters the last layout handed to the font's own measure (text that the advances
    // cannot measure), each time it did: a long word's work on the GUI thread.
    int64_t ZnakiMierzoneCzcionka() const { return FZnakiCzcionki; }

    // The font and colour of a style of the table (the base's values filled in).
    QFont CzcionkaStylu(int16_t p_NrStylu) const;
    TColor KolorStylu(int16_t p_NrStylu) const;
    // Moves every run (after the window's sizing puts them beside the icon).
    void PrzesunElementy(int32_t dx, int32_t dy);
    // Frees the runs, links and targets (the text is then painted as plain text).
    void ZwolnijListy();

    std::vector<std::unique_ptr<TElemDispListy>> DispLista;
    std::vector<TElemDispListy*> ListaLinkow;   // not owned
    TListaStylow ListaStylow;
    QStringList TresciLinkow;
    int16_t WysLinii = 0;
    int16_t AscLinii = 0;
    QString FOrygTresc;
    int32_t FMaxSzerOkna = 0;
    QString Tresc;

private:
    struct TStan;
    // Reads the text by the markup's grammar and places what it reads.
    struct TCzytnik;
    // The advances of one font's characters, measured once per layout.
    struct TMiara;

    // The steps of the layout.
    bool ElementyDoMalowania(int32_t MaxSzer);
    void UstawStylBazowy();
    QRect RozmiarElementow() const;

    // Places a word (no spaces in it) or a word of spaces on the current line; a word too
    // long for a line is split over as many lines as it takes.
    void DodajSlowo(TStan& s, QStringView p_Slowo);
    void DodajSpacje(TStan& s, QStringView p_Spacje);
    // p_Szer: the run's width when it is known already.
    void DodajElement(TStan& s, int32_t p_Szer = -1);
    void NowaLinia(TStan& s, int32_t p_SzerPrzebiegu = -1);
    // The longest prefix of a word no wider than a limit, and its width: the whole word
    // when it fits, Dl 0 when not one character does.
    struct TPrefiks {
        qsizetype Dl = 0;
        int32_t Szer = 0;
    };
    // What the last line of a word being split held: where the next line's search starts.
    struct TPoprzedniaLinia;
    // p_Zaliczki: the word is measured from the advances; otherwise by the font, a prefix
    // about a line long at a time.
    TPrefiks PodzielSlowo(QStringView p_Slowo, int32_t p_Limit, bool p_Zaliczki, TPoprzedniaLinia& p_Poprzednia) const;
    TPrefiks PrefiksZZaliczek(QStringView p_Slowo, int32_t p_Limit) const;
    TPrefiks PrefiksCzcionki(QStringView p_Slowo, int32_t p_Limit, TPoprzedniaLinia& p_Poprzednia) const;
    // Where the part of the word that the advances cannot measure ends (0 when there is
    // none): every part of the word from there on is measured from the advances.
    qsizetype KoniecPomiaruCzcionki(QStringView p_Slowo) const;
    // The text's width in 1/64 pixel without the outline's pixels, from the advances;
    // nothing for a text whose characters' widths may depend on each other.
    std::optional<int64_t> SzerokoscZZaliczek(QStringView p_Tekst) const;
    struct TLiteryObok;
    // The scripts (bits in the order of the layout's list of independent scripts) beside
    // whose letters a character of no script of its own measures as alone; asked of the
    // font once.
    uint8_t PismaObokZnaku(QChar p_Znak) const;
    // One character's advance in 1/64 pixel, measured on first use: exact for the
    // characters the advances measure, an estimate for the others.
    int32_t Zaliczka(QChar p_Znak) const;
    int32_t ZmierzZaliczke(QChar p_Znak) const;
    // What one character adds to a width in 1/64 pixel: its advance, and the outline's
    // pixel when there is one.
    int32_t Krok(QChar p_Znak) const;
    // The width of steps that sum up to p_Suma, rounded as the font's own measure rounds
    // its sum.
    static int32_t SzerokoscZeSumy(int64_t p_Suma);
    // The smallest sum of steps that is wider than p_Limit.
    static int64_t SumaPonad(int32_t p_Limit) { return (int64_t(p_Limit) + 1) * 64 - 32; }
    QFont CzcionkaZDanych(const TDaneStylu& p_Styl) const;
    void UstawCzcionkePlotna(const QFont& p_Czcionka);
    // The style table's index for a tag's text: read by its items, added when new.
    int16_t StylZnacznika(const QString& Znacznik);
    // Puts a style of the table on the canvas (as UstawCzcionke with LiczMetryki), from
    // what it was the first time.
    void UstawStylTabeli(int16_t p_NrStylu);

    QFont FCzcionkaOkna;
    TColor FKolorOkna = clWindowText;
    // The canvas: its font, metrics and the outline's extra pixel per character.
    QFont FCzcionka;
    std::optional<QFontMetrics> FMetryki;
    bool FKontur = false;
    QHash<QString, std::shared_ptr<TMiara>> FMiary;
    TMiara* FMiara = nullptr;
    // For the text being laid out: the style of each tag's text met, and the canvas of
    // each style of the table once it has been put on it.
    struct TPlotnoStylu {
        QFont Czcionka;
        std::optional<QFontMetrics> Metryki;
        TMiara* Miara = nullptr;
        bool Kontur = false;
        int16_t WysLinii = 0, AscLinii = 0;
    };
    QHash<QString, int16_t> FStylZnacznika;
    std::vector<TPlotnoStylu> FPlotnaStylow;
    mutable int64_t FZnakiCzcionki = 0;
};

// The colours a run is painted with, by the window's type.
struct TKoloryRysowania {
    TColor Tlo = 0;                  // the window's colour
    TColor LinkPodMysza = clBlue;
    TColor Link = clGreen;
};

// Paints one run: the shadow 2 pixels right and down in the window colour darkened by
// 48, the black outline at the four diagonal offsets, then the run (a link underlined
// on its own background, in the colour for under or away from the mouse).
void RysujElement(QPainter& p_Plotno, const TUkladPodpowiedzi& p_Uklad, const TElemDispListy& p_Element,
                  const TKoloryRysowania& p_Kolory, bool p_PodMysza);
