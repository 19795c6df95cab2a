#pragma once
// The header bar: the painted strip along the top of the toolkit's windows.
//
// TQVGradientBazowy paints a left-to-right gradient or the glass look with the caption
// in a large italic font, greys out while its window is inactive and can tile a faint
// background text. TQVNaglowek adds three colour rectangles, a logo, the company block
// and a vertical header code, and hooks its parent window (an event filter): the strip
// drags the window, dropped files reach OnDropFiles, F1 asks for help by the focused
// control's component path, a Ctrl+Shift press in the top-left corner turns the mouse
// into a crosshair that reports the component path of any control, and the window
// answers "CzyOknoPodpowiedzi".
#include "platform/gui/colors.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

class QFont;
class QFontMetrics;
class QPainter;
class QPixmap;
class TQVNaglowek;

enum TTloNaglowka : uint8_t { ttDomyslne, ttGradient, ttSzklo };

// A set of these bits.
using TOpcjeNaglowkaSAD = uint8_t;
constexpr TOpcjeNaglowkaSAD Prostokaty = 1, LogoFirmy = 2, DaneFirmy = 4;

// --- the unit's process-wide state --------------------------------------------------------------
// 2: glass whatever the activation, 1: never glass, 0: glass while active (ttDomyslne).
extern int32_t StylSzkla;
// The -v switch: headers keep their colours while their window is inactive.
extern bool BezWyszarzania;
// Hooks, nil unless a host sets them: the header code, the code column's colours
// (background, text), the crosshair's release and the application's help jump (F1).
extern std::function<void(TQVNaglowek* p_Naglowek, QString& p_Kod)> DostawcaKoduNaglowka;
extern std::function<void(TQVNaglowek* p_Naglowek, TColor& p_Tlo, TColor& p_Tekst)> DostawcaKolorowKodu;
extern std::function<void(QWidget* p_Form, int32_t X, int32_t Y)> ObslugaCelownika;
extern std::function<void(const QString& p_Temat)> SkokDoPomocy;

// The substitute caption font used where "Impact" is missing (created on first use).
const QFont& FontZastepczy();
// "LogoFirmyBiale" / "LogoFirmyCzarne".
const QPixmap& LogoNaglowka(bool p_Biale);

// Loads the logos and reads the -v switch; the shut-down frees them and the font.
// The maker's support address, as the header bar's company block shows it.
QString AdresPomocyFirmy();

void InicjujNaglowek();
void ZakonczNaglowek();

// The caption as it fits: r := X0 + width(S) + 15 is returned (from the whole caption);
// when r > p_Szerokosc, S keeps its first k characters followed by " ...", k the largest
// count (0 .. length - 1) whose X0 + width + width(" ...") still fits. A surrogate pair
// is never split.
int32_t DopasujNapis(QString& S, int32_t X0, int32_t p_Szerokosc,
                     const std::function<int32_t(const QString&)>& p_SzerTekstu);
// Top-left corners of the tiled background text: rows from y = -2 while y < Height - 2,
// step h; in each row from x = X0 - w + y while x < Width, step w. Empty when w or h is
// not positive.
QList<QPoint> PozycjeNapisuTla(int32_t X0, int32_t w, int32_t h, int32_t p_Szerokosc, int32_t p_Wysokosc);
// The component path of the control at the form's point, with " fsNormal" /
// " fsStayOnTop" when that control is the form itself.
QString OpisKontrolki(QWidget* p_Form, int32_t X, int32_t Y);

class TQVGradientBazowy : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(bool NieWyszarzaj READ NieWyszarzaj WRITE SetNieWyszarzaj)
public:
    explicit TQVGradientBazowy(QWidget* parent = nullptr);
    ~TQVGradientBazowy() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& p_Caption);
    TColor Color() const { return FColor; }
    void SetColor(TColor p_Color);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor p_Color);
    // The caption's colour (the font colour of the original), white by default.
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor p_Color);
    bool NieWyszarzaj() const { return FNieWyszarzaj; }
    void SetNieWyszarzaj(bool p_Wartosc);
    TTloNaglowka TloNaglowka() const { return FTloNaglowka; }
    void SetTloNaglowka(TTloNaglowka p_Tlo);
    // The substitute font is in use ("Impact" is missing).
    bool UzywaFontuZastepczego() const { return FFontZastepczy; }

    int32_t SzerNapisu() const;
    virtual bool CzyRysowacSzklo(bool p_OknoAktywne) const;
    virtual int32_t WysokoscDomyslna() const;
    virtual bool CzyGradientPionowy() const { return false; }
    // -v, or the window is the active one.
    bool CzyOknoAktywne() const;
    bool CzyWyszarzac() const;
    // Halfway to $EEEEEE while greying is on, else the colour itself.
    TColor Wyszarz(TColor p_Kolor) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void Paint(QPainter& p_Canvas);
    // Background, background text and caption; C and E come back as used (glass
    // defaults, greying). The result is the caption's right edge + 15.
    int32_t RysujTloINapis(QPainter& p_Canvas, bool p_Aktywne, bool p_Szklo, int32_t X0,
                           const QString& p_NapisTla, TColor& C, TColor& E);
    // A caption change repaints only the caption's area when CzyTylkoObszarNapisu.
    virtual bool CzyTylkoObszarNapisu() const { return true; }
    // Height := WysokoscDomyslna (the original did it at the next paint).
    void UstalWysokosc();

private:
    QString FCaption;
    TColor FColor = 0x800000;
    TColor FEndColor = 0xD08410;
    TColor FFontColor = clWhite;
    bool FFontZastepczy = false;
    TTloNaglowka FTloNaglowka = ttDomyslne;
    int32_t FOldSzer = 0;
    bool FNieWyszarzaj = false;
    bool FUstawiaWysokosc = false;

    friend class TQVNaglowek;
};

class TQVNaglowek : public TQVGradientBazowy {
    Q_OBJECT
    Q_PROPERTY(QString NapisTla READ NapisTla WRITE SetNapisTla)
    Q_PROPERTY(bool BialeLogo READ BialeLogo WRITE SetBialeLogo)
public:
    explicit TQVNaglowek(QWidget* parent = nullptr);
    ~TQVNaglowek() override;

    TColor Color1() const { return FColor1; }
    void SetColor1(TColor p_Color);
    TColor Color2() const { return FColor2; }
    void SetColor2(TColor p_Color);
    TColor Color3() const { return FColor3; }
    void SetColor3(TColor p_Color);
    TColor DaneColor() const { return FDaneColor; }
    void SetDaneColor(TColor p_Color);
    bool BialeLogo() const { return FBialeLogo; }
    void SetBialeLogo(bool p_Biale);
    TOpcjeNaglowkaSAD Opcje() const { return FOpcje; }
    void SetOpcje(TOpcjeNaglowkaSAD p_Opcje);
    QString NapisTla() const { return FNapisTla; }
    void SetNapisTla(const QString& p_Napis);
    bool BezPluginow() const { return FBezPluginow; }
    void SetBezPluginow(bool p_Bez) { FBezPluginow = p_Bez; }

    // (point in the header, var Pomin): Pomin keeps the point from dragging the window.
    std::function<void(const QPoint& Punkt, bool& Pomin)> OnHitTest;
    std::function<void(TQVNaglowek* p_Naglowek, QString& p_Kod)> OnKodNaglowka;
    std::function<void(QObject* Sender)> AfterPlugLoad;
    // Fired at most once, when a modal parent form closes.
    std::function<void(QObject* Sender)> OnWindowClose;
    // Kept for the forms that assign it; the header itself never fires it.
    std::function<void(bool& OnCanClose)> OnAutoClose;
    // The parent window accepts dropped files exactly while a handler is assigned.
    void SetOnDropFiles(std::function<void(const QStringList& Files)> p_Handler);
    bool MaOnDropFiles() const { return bool(FOnDropFiles); }
    // Where the last drop happened, in the parent's coordinates.
    QPoint MouseDropPos() const { return FMouseDropPos; }
    bool Celownik() const { return FCelownik; }

    // The window-procedure hook: an event filter on the parent. A toolkit form calls
    // these for its own header; any other parent is hooked by the header itself.
    Q_INVOKABLE void PrzypnijWndProc();
    Q_INVOKABLE void OdepnijWndProc();
    bool Przypiety() const { return !FHakNa.isNull(); }

    QString DajKodNaglowka();
    int32_t SzerNapisuZKodem();
    // A QToolButton (or a class named "TSpeedButton") under the point keeps the point
    // from dragging.
    void DefaultHitTest(const QPoint& Punkt, bool& Pomin);
    bool CzyRysowacSzklo(bool p_OknoAktywne) const override;
    int32_t WysokoscDomyslna() const override;

protected:
    void Paint(QPainter& p_Canvas) override;
    bool CzyTylkoObszarNapisu() const override { return FOpcje == 0; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RysujKod(QPainter& p_Canvas, const QString& p_Kod);
    void ZaladujPluginy(QWidget* p_Form);
    void UstawPrzyjmowaniePlikow();
    bool FiltrOkna(QWidget* p_Okno, QEvent* event);
    QWidget* Forma() const;

    TColor FColor1 = 0x40FF00;
    TColor FColor2 = 6406657;
    TColor FColor3 = 6652416;
    TColor FDaneColor = clWhite;
    bool FBialeLogo = true;
    TOpcjeNaglowkaSAD FOpcje = 0;
    QString FNapisTla;
    std::function<void(const QStringList& Files)> FOnDropFiles;
    QPoint FMouseDropPos;
    bool FPluginyOk = false;
    bool FCelownik = false;
    QString FOldCaption;
    bool FBezPluginow = false;
    QPointer<QWidget> FHakNa;
    QPointer<QWidget> FPrzyjmujacy;
    // A manual move when the window system will not move the window itself.
    bool FPrzesuwa = false;
    QPoint FPrzesuwOd;
    QPoint FOknoOd;
};
