// The header bar: its painting against the bands' formulas, the caption cut, the tiled
// background text, and the hook on its window (drag, crosshair, F1, drops, the
// secondary-window answer, modal close, plug-in loading).
#include "platform/os/process_info.h"
#include "platform/os/window_messages.h"
#include "tests/ui/ui_test_support.h"
#include "ui/application.h"
#include "ui/forms.h"
#include "ui/clipboard.h"
#include "ui/gradients.h"
#include "ui/gui_functions.h"
#include "ui/header_bar.h"
#include "ui/qv_bit_btn.h"
#include "ui/qv_edit.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QImage>
#include <QInputDialog>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// --- the caption cut ----------------------------------------------------------------------------

struct CutCase {
    const char* Name;
    QString Caption;
    int X0;
    int Width;
    int DotsWidth;  // width of " ..."
    QString Shown;
    // The return value is X0 plus the uncut caption's width plus 15, whether or not the caption
    // was cut. For the ten-letter caption that is 10 + 100 + 15 = 125.
    int Right;
};

// An uncut caption is kept when X0 + width + 15 ≤ Width, so 10 + 30 + 15 = 55 fits a width of
// exactly 55. Otherwise the longest prefix with X0 + prefix + dots ≤ Width is kept, and it has at
// most length − 1 units. With width 100 and dots 40, "abcde" gives 100, while "abcdef" would give
// 110. With dots 4, "abc ..." would fit, but "ab ..." is the limit. An empty caption is never cut.
TEST(HeaderCaptionCut, Table)
{
    // A four-byte UTF-8 sequence, which QString holds as two UTF-16 units. The width lambda
    // therefore charges it 20 pixels.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const CutCase cases[] = {
        {"fits", "abc", 10, 100, 40, "abc", 55},
        {"right edge exactly at the width", "abc", 10, 55, 40, "abc", 55},
        {"cut to what fits with the dots", "abcdefghij", 10, 100, 40, "abcde ...", 125},
        {"nothing fits but the dots", "abcdefghij", 10, 20, 40, " ...", 125},
        {"empty caption", "", 10, 5, 40, "", 25},
        {"at most length - 1 characters", "abc", 0, 40, 4, "ab ...", 45},
        {"a surrogate pair is not split", "a" + smile + "bcdefgh", 0, 60, 40, "a ...", 115},
        {"a whole pair is kept", "a" + smile + "bcdefgh", 0, 70, 40, "a" + smile + " ...", 115},
    };
    // Every UTF-16 unit is 10 pixels wide, the dots as the case says.
    for (const CutCase& c : cases) {
        const int dots = c.DotsWidth;
        auto width = [dots](const QString& t) {
            return t == QLatin1String(" ...") ? dots : int(t.size()) * 10;
        };
        // With width 60, "a" plus the first unit of the pair would reach 20 + 40 = 60 and fit. The
        // pair is kept whole instead, so only "a ..." remains. A width of 70 lets "a" and the
        // whole pair fit, since 30 + 40 = 70.
        QString s = c.Caption;
        // DopasujNapis cuts the caption in place through the reference.
        EXPECT_EQ(DopasujNapis(s, c.X0, c.Width, width), c.Right) << c.Name;
        EXPECT_EQ(s, c.Shown) << c.Name;
    }
}

// --- the tiled background text ------------------------------------------------------------------

struct TileCase {
    const char* Name;
    int X0, W, H, Width, Height;
    QList<QPoint> Expected;
};

TEST(HeaderBackgroundText, Positions)
{
    // In the first case the columns step by W = 50 and stop before Width 100 (−42, 8, 58). The
    // rows step by H = 10 from y −2, and the second row, 10 lower, starts 10 further right at −32.
    const TileCase cases[] = {
        {"rows shift right by their y", 10, 50, 10, 100, 20,
         {{-42, -2}, {8, -2}, {58, -2}, {-32, 8}, {18, 8}, {68, 8}}},
        {"no text width", 10, 0, 10, 100, 20, {}},
        // Each would loop forever if the step were taken.
        {"row step zero", 10, 50, 0, 100, 20, {}},
        {"row step negative", 10, 50, -3, 100, 20, {}},
        {"height too small for a row", 10, 50, 10, 100, 0, {}},
    };
    for (const TileCase& c : cases)
        EXPECT_EQ(PozycjeNapisuTla(c.X0, c.W, c.H, c.Width, c.Height), c.Expected) << c.Name;
}

// --- painting -----------------------------------------------------------------------------------

// Restores the unit's switches after each test.
class HeaderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        StylSzkla = 2;
        BezWyszarzania = false;
        ObslugaCelownika = nullptr;
        SkokDoPomocy = nullptr;
        LadowaniePluginow = nullptr;
        DostawcaKolorowKodu = nullptr;
        // The header answers the secondary-window message with 0 for the main form, so a main form
        // left set would change later tests.
        Application()->SetMainForm(nullptr);
    }
};

// Renders the band the header should show, glass or gradient, over the whole rectangle in RGB32.
// This lets a grab be compared with it pixel by pixel.
QImage Reference(QSize size, bool glass, TColor c, TColor e)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    if (glass)
        RysujSzklo(p, QRect(QPoint(0, 0), size), c, e);
    else
        RysujGradient(p, QRect(QPoint(0, 0), size), c, e, false);
    return image;
}

struct PaintCase {
    const char* Name;
    int Style;
    bool NoGreying;  // -v
    TTloNaglowka Background;
    bool KeepColours;  // NieWyszarzaj
    TColor Color, EndColor;
    bool Active;
    bool ExpectGlass;
    // The colours the band must be drawn with after the header has substituted and greyed them.
    TColor ExpectC, ExpectE;
};

// In glass, the default pair 0x800000 and 0xD08410 is drawn as 0x601000 and 0xFF8000, while other
// colours pass through unchanged. An inactive window has its colours mixed at 50 with 0xEEEEEE,
// unless NieWyszarzaj or BezWyszarzania keeps them. Style 0 uses glass only while active. Under
// -v, style 1 drops glass unless ttSzklo is chosen explicitly.
TEST_F(HeaderTest, BandsFollowTheStateOfTheWindow)
{
    auto grey = [](TColor c) { return MieszajKolory(c, 0xEEEEEE, 50); };
    const TColor C = 0x800000, E = 0xD08410;
    const PaintCase cases[] = {
        {"glass by default, default colours swapped", 2, false, ttDomyslne, false, C, E, true, true, 0x601000, 0xFF8000},
        {"glass inactive is greyed", 2, false, ttDomyslne, false, C, E, false, true, grey(0x601000), grey(0xFF8000)},
        {"other colours stay in glass", 2, false, ttDomyslne, false, 0x204060, 0x80A0C0, true, true, 0x204060, 0x80A0C0},
        {"gradient chosen", 2, false, ttGradient, false, C, E, true, false, C, E},
        {"gradient inactive is greyed", 2, false, ttGradient, false, C, E, false, false, grey(C), grey(E)},
        {"NieWyszarzaj keeps colours", 2, false, ttGradient, true, C, E, false, false, C, E},
        {"-v: inactive keeps colours and no glass", 1, true, ttDomyslne, false, C, E, false, false, C, E},
        {"-v: an explicit glass still glass", 1, true, ttSzklo, false, C, E, false, true, 0x601000, 0xFF8000},
        {"style 0 active is glass", 0, false, ttDomyslne, false, C, E, true, true, 0x601000, 0xFF8000},
        {"style 0 inactive is greyed gradient", 0, false, ttDomyslne, false, C, E, false, false, grey(C), grey(E)},
    };
    auto window = uitest::ActiveWindow(400, 100);
    auto other = uitest::ActiveWindow(100, 100);
    auto* header = new TQVGradientBazowy(window.get());
    header->setGeometry(0, 0, 400, 38);
    header->SetCaption(QStringLiteral("T"));
    header->show();
    for (const PaintCase& c : cases) {
        StylSzkla = c.Style;
        BezWyszarzania = c.NoGreying;
        header->SetTloNaglowka(c.Background);
        header->SetNieWyszarzaj(c.KeepColours);
        header->SetColor(c.Color);
        header->SetEndColor(c.EndColor);
        // Activating the other window makes the header's window inactive. The ASSERT stops the
        // case if the platform refused the switch, so pixels aren't judged under the wrong state.
        QApplication::setActiveWindow(c.Active ? window.get() : other.get());
        ASSERT_EQ(header->isActiveWindow(), c.Active) << c.Name;
        const QImage shown = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = Reference(shown.size(), c.ExpectGlass, c.ExpectC, c.ExpectE);
        // Right of the caption, every row is the band's.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 80; x < shown.width(); ++x)
                ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y)) << c.Name << " at " << x << "," << y;
    }
}

TEST_F(HeaderTest, DefaultsAndHeights)
{
    TQVNaglowek header;
    EXPECT_EQ(header.Caption(), QStringLiteral("Nagłówek"));
    EXPECT_EQ(header.Color(), 0x800000);
    EXPECT_EQ(header.EndColor(), 0xD08410);
    EXPECT_EQ(header.Color1(), 0x40FF00);
    EXPECT_EQ(header.Color2(), 6406657);
    EXPECT_EQ(header.Color3(), 6652416);
    EXPECT_EQ(header.DaneColor(), clWhite);
    EXPECT_TRUE(header.BialeLogo());
    // Linux has no "Impact": the substitute font and its fixed height.
    if (!QFontDatabase::families().contains(QStringLiteral("Impact"))) {
        EXPECT_TRUE(header.UzywaFontuZastepczego());
        EXPECT_EQ(header.height(), 38);
    }
    // A background text turns the glass off.
    EXPECT_TRUE(header.CzyRysowacSzklo(true));
    header.SetNapisTla(QStringLiteral("KOPIA"));
    // Only the background text changed between the two calls.
    EXPECT_FALSE(header.CzyRysowacSzklo(true));
}

TEST_F(HeaderTest, SwitchVKeepsColoursAndDropsTheGlass)
{
    // Each argument is set as the command line, and InicjujNaglowek reads it again. "-v" and "/V"
    // both set BezWyszarzania and StylSzkla 1, while "-x" leaves false and 2.
    for (const char* arg : {"-v", "/V", "-x"}) {
        SetCommandLineArguments(QStringList({QStringLiteral("/opt/tavrix/tavrix"), QString::fromUtf8(arg)}));
        InicjujNaglowek();
        // arg[1] is the letter after the prefix, so only "-x" gives false.
        const bool on = arg[1] != 'x';
        EXPECT_EQ(BezWyszarzania, on) << arg;
        EXPECT_EQ(StylSzkla, on ? 1 : 2) << arg;
    }
    SetCommandLineArguments(std::nullopt);
    InicjujNaglowek();
    // Without an override, both logo variants must still load.
    EXPECT_FALSE(LogoNaglowka(true).isNull());
    EXPECT_FALSE(LogoNaglowka(false).isNull());
}

// The grab is converted to RGB32 so its pixels compare directly with Rgb values.
QImage Shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

QRgb Rgb(TColor c) { return TColorToQColor(c).rgb(); }

TEST_F(HeaderTest, RectanglesLogoAndCompanyNeedRoomRightOfTheCaption)
{
    auto window = uitest::ActiveWindow(500, 100);
    auto* header = new TQVNaglowek(window.get());
    header->SetTloNaglowka(ttGradient);
    header->SetCaption(QStringLiteral("Ab"));
    window->resize(500, 100);
    header->SetOpcje(Prostokaty | LogoFirmy);
    // The rectangles start 15 pixels right of the caption's end and sit 18 pixels apart. Sampling
    // at +7 hits the fill of Color1, Color2 and Color3 in turn.
    const int r = 10 + header->SzerNapisu() + 15;
    QImage shown = Shot(header);
    EXPECT_EQ(shown.pixel(r + 7, 20), Rgb(header->Color1()));
    EXPECT_EQ(shown.pixel(r + 18 + 7, 20), Rgb(header->Color2()));
    EXPECT_EQ(shown.pixel(r + 36 + 7, 20), Rgb(header->Color3()));
    // The logo sits at the right edge, white by default, black on request.
    const int logoX = 500 - (LogoNaglowka(true).width() + 6);
    EXPECT_EQ(shown.pixel(logoX + 5, 2 + 26), qRgb(255, 255, 255));
    header->SetBialeLogo(false);
    EXPECT_EQ(Shot(header).pixel(logoX + 5, 2 + 26), qRgb(0, 0, 0));

    // Inactive: the rectangles are greyed.
    auto other = uitest::ActiveWindow(100, 100);
    EXPECT_EQ(Shot(header).pixel(r + 7, 20), Rgb(header->Wyszarz(header->Color1())));

    // Glass: a lighter top part, and a line in the band's colour down the right edge
    // and along the bottom (the bar is 38 high: rows 7..13 light, bottom row 30).
    QApplication::setActiveWindow(window.get());
    header->SetTloNaglowka(ttSzklo);
    shown = Shot(header);
    const TColor c = 0x601000;  // the glass stand-in for the default colour
    EXPECT_EQ(shown.pixel(r + 7, 13), Rgb(RozjasnijKolor(header->Color1(), 32)));
    EXPECT_EQ(shown.pixel(r + 7, 14), Rgb(header->Color1()));
    EXPECT_EQ(shown.pixel(r + 7, 29), Rgb(header->Color1()));
    EXPECT_EQ(shown.pixel(r + 7, 30), Rgb(c));
    EXPECT_EQ(shown.pixel(r + 14, 20), Rgb(c));
    // Row 31 in a rectangle's columns matches row 31 in the gap at r + 16, so nothing of the
    // rectangle is drawn below its bottom line.
    EXPECT_EQ(shown.pixel(r + 7, 31), Shot(header).pixel(r + 16, 31));
    header->SetTloNaglowka(ttGradient);

    // A caption too long for the bar: cut, and nothing else is drawn.
    header->SetCaption(QString(200, QLatin1Char('W')));
    const QImage withAll = Shot(header);
    // Dropping every option changes no pixel, so the long caption had already suppressed the rest.
    // The fixed height keeps both grabs the same size for the comparison.
    header->SetOpcje(0);
    header->setFixedHeight(38);
    EXPECT_EQ(Shot(header), withAll);
}

TEST_F(HeaderTest, HeaderCodeColumn)
{
    auto window = uitest::ActiveWindow(400, 100);
    auto* header = new TQVNaglowek(window.get());
    header->SetTloNaglowka(ttGradient);
    // OnKodNaglowka supplies the code text, and with a code SzerNapisuZKodem is SzerNapisu plus
    // 12.
    header->OnKodNaglowka = [](TQVNaglowek*, QString& kod) { kod = QStringLiteral("K-7"); };
    EXPECT_EQ(header->DajKodNaglowka(), QStringLiteral("K-7"));
    EXPECT_EQ(header->SzerNapisuZKodem(), header->SzerNapisu() + 12);
    const QImage shown = Shot(header);
    QFont font(QFontDatabase::families().contains(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma")
                                                                            : QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    // The line's x is the 8-point font's line height plus 1. Every row of that column carries
    // Color mixed with white at 20.
    const int lineX = QFontMetrics(font).height() + 1;
    const QRgb text = Rgb(MieszajKolory(header->Color(), clWhite, 20));
    for (int y = 0; y < shown.height(); ++y)
        ASSERT_EQ(shown.pixel(lineX, y), text) << y;
    // The code's characters are drawn in the column left of the line.
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < lineX; ++x)
            inked += shown.pixel(x, y) != shown.pixel(lineX + 2, y);
    EXPECT_GT(inked, 10);

    // A provider may colour the column.
    DostawcaKolorowKodu = [](TQVNaglowek*, TColor& tlo, TColor& tekst) {
        tlo = clRed;
        tekst = clYellow;
    };
    const QImage coloured = Shot(header);
    // The provider's first colour fills the column and the second colours the line. Pixels right
    // of the line are unchanged. DostawcaKolorowKodu is global and is cleared in TearDown.
    EXPECT_EQ(coloured.pixel(1, 0), Rgb(clRed));
    EXPECT_EQ(coloured.pixel(lineX, 0), Rgb(clYellow));
    EXPECT_EQ(coloured.pixel(lineX + 2, 0), shown.pixel(lineX + 2, 0));
}

TEST_F(HeaderTest, BackgroundTextIsTiledInTheEndColour)
{
    auto window = uitest::ActiveWindow(400, 100);
    auto* header = new TQVNaglowek(window.get());
    header->SetCaption(QStringLiteral("A"));
    const QImage plain = Shot(header);
    header->SetNapisTla(QStringLiteral("KOPIA"));
    const QImage tiled = Shot(header);
    // No glass with a background text: the gradient, with the text over it.
    const QImage gradient = Reference(tiled.size(), false, header->Color(), header->EndColor());
    int text = 0, differs = 0;
    for (int y = 0; y < tiled.height(); ++y)
        for (int x = 80; x < tiled.width(); ++x) {
            // text counts pixels in EndColor where the plain gradient has some other colour, which
            // is evidence of the tiled text. differs counts every changed pixel.
            text += tiled.pixel(x, y) == Rgb(header->EndColor()) && gradient.pixel(x, y) != Rgb(header->EndColor());
            differs += tiled.pixel(x, y) != gradient.pixel(x, y);
        }
    EXPECT_GT(text, 50);
    EXPECT_GT(differs, 400);
    EXPECT_NE(plain, tiled);
}

// --- the hook on the window ---------------------------------------------------------------------

TEST_F(HeaderTest, AnswersTheSecondaryWindowQuestion)
{
    // The header answers the registered message on its window with WartoscOknaPodpowiedzi. It
    // answers 0 when that window is the main form, is application-modal, has lost the hook, or no
    // longer holds the header.
    ASSERT_NE(KomunikatCzyOknoPodpowiedzi, 0u);
    auto window = uitest::ActiveWindow();
    auto* header = new TQVNaglowek(window.get());
    EXPECT_TRUE(header->Przypiety());
    EXPECT_EQ(SendMessage(window.get(), KomunikatCzyOknoPodpowiedzi), WartoscOknaPodpowiedzi);

    Application()->SetMainForm(window.get());
    EXPECT_EQ(SendMessage(window.get(), KomunikatCzyOknoPodpowiedzi), 0) << "main form";
    Application()->SetMainForm(nullptr);

    window->setWindowModality(Qt::ApplicationModal);
    EXPECT_EQ(SendMessage(window.get(), KomunikatCzyOknoPodpowiedzi), 0) << "modal";
    window->setWindowModality(Qt::NonModal);

    // A toolkit form unhooks and hooks its header by name.
    ASSERT_TRUE(QMetaObject::invokeMethod(header, "OdepnijWndProc"));
    EXPECT_EQ(SendMessage(window.get(), KomunikatCzyOknoPodpowiedzi), 0) << "unhooked";
    ASSERT_TRUE(QMetaObject::invokeMethod(header, "PrzypnijWndProc"));
    EXPECT_EQ(SendMessage(window.get(), KomunikatCzyOknoPodpowiedzi), WartoscOknaPodpowiedzi);

    // Moved to another window, the hook follows.
    QWidget second;
    // Reparenting moves the hook with the header: the old window now answers 0 and the new one
    // gives the value.
    header->setParent(&second);
    EXPECT_EQ(SendMessage(window.get(), KomunikatCzyOknoPodpowiedzi), 0);
    EXPECT_EQ(SendMessage(&second, KomunikatCzyOknoPodpowiedzi), WartoscOknaPodpowiedzi);
}

TEST_F(HeaderTest, OnAToolkitFormTheFormHooksItsHeader)
{
    auto* form = new TQVForm;
    auto* header = new TQVNaglowek(form);
    // On a TQVForm the header doesn't hook itself. AfterConstruction does it and also records the
    // header as the form's Naglowek.
    EXPECT_FALSE(header->Przypiety()) << "left for the form";
    form->AfterConstruction();
    EXPECT_TRUE(header->Przypiety());
    EXPECT_EQ(form->Naglowek(), header);
    form->show();
    EXPECT_EQ(SendMessage(form, KomunikatCzyOknoPodpowiedzi), WartoscOknaPodpowiedzi);
    Application()->SetMainForm(form);
    EXPECT_EQ(SendMessage(form, KomunikatCzyOknoPodpowiedzi), 0) << "main form";
    // The main form is cleared before the delete, so the application holds no pointer to a deleted
    // form.
    Application()->SetMainForm(nullptr);
    delete form;
}

TEST_F(HeaderTest, DraggingByTheStrip)
{
    auto window = uitest::ActiveWindow(400, 200);
    window->move(100, 100);
    auto* header = new TQVNaglowek(window.get());
    // Without a layout the header keeps to the top edge at the window's width.
    EXPECT_EQ(header->geometry(), QRect(0, 0, 400, 38));
    window->resize(450, 200);
    EXPECT_EQ(header->geometry(), QRect(0, 0, 450, 38));
    window->resize(400, 200);
    auto* speed = new QToolButton(window.get());
    speed->setGeometry(300, 5, 24, 24);
    speed->show();
    QSignalSpy clicks(speed, &QToolButton::clicked);

    // The window system cannot move an offscreen window: the header moves it itself.
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QTest::mouseMove(header, QPoint(130, 35));
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(130, 35));
    // The mouse moved by (30,15) from (100,20) to (130,35), and the window moved from (100,100) by
    // the same amount to (130,115).
    EXPECT_EQ(window->pos(), QPoint(130, 115));

    // A speed button lying over the header stays clickable.
    bool pomin = false;
    // DefaultHitTest sets pomin for a point covered by a visible child lying over the header, here
    // the tool button at 300..324. The bare strip at (250,10) is left false.
    header->DefaultHitTest(QPoint(310, 10), pomin);
    EXPECT_TRUE(pomin);
    pomin = false;
    header->DefaultHitTest(QPoint(250, 10), pomin);
    EXPECT_FALSE(pomin);
    QTest::mouseClick(speed, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // Clicking the tool button fires it once and leaves the window where it was.
    EXPECT_EQ(window->pos(), QPoint(130, 115));

    // OnHitTest may keep a point from dragging; an unhooked header never drags.
    header->OnHitTest = [](const QPoint& p, bool& skip) { skip = p.x() > 50; };
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QTest::mouseMove(header, QPoint(140, 20));
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(140, 20));
    // The press at x 100 is over 50, so OnHitTest marks it to skip and the drag doesn't happen.
    EXPECT_EQ(window->pos(), QPoint(130, 115));
    header->OnHitTest = nullptr;
    header->OdepnijWndProc();
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QTest::mouseMove(header, QPoint(140, 20));
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(140, 20));
    // Once unhooked, the same drag with no OnHitTest still leaves the window unmoved.
    EXPECT_EQ(window->pos(), QPoint(130, 115));
}

// A window with a header and a named edit below it.
struct CrosshairForm {
    std::unique_ptr<QWidget> Window = uitest::ActiveWindow(400, 200);
    TQVNaglowek* Header = new TQVNaglowek(Window.get());
    TQVEdit* Edit = new TQVEdit(Window.get());
    CrosshairForm()
    {
        Window->setObjectName(QStringLiteral("Okno"));
        Window->setWindowTitle(QStringLiteral("Tytuł"));
        Edit->setObjectName(QStringLiteral("edNazwa"));
        Edit->setGeometry(20, 100, 200, 24);
        Edit->show();
    }
    void PressInCorner()
    {
        // A Ctrl+Shift press at (3,3) is in the corner, so it starts crosshair mode instead of a
        // drag.
        QTest::mousePress(Header, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(3, 3));
    }
};

TEST_F(HeaderTest, CrosshairReportsTheControlUnderTheMouse)
{
    CrosshairForm f;
    // Mouse events go to the header, so the window point (30,110) over the edit is converted into
    // header coordinates.
    const QPoint overEdit = f.Header->mapFrom(f.Window.get(), QPoint(30, 110));
    QWidget* handled = nullptr;
    QPoint at;
    ObslugaCelownika = [&](QWidget* form, int32_t x, int32_t y) {
        handled = form;
        at = QPoint(x, y);
    };
    f.PressInCorner();
    EXPECT_TRUE(f.Header->Celownik());
    QTest::mouseMove(f.Header, overEdit);
    // While the crosshair is on, the title shows the component path under the mouse. Over no named
    // control it shows the window's name and its state.
    EXPECT_EQ(f.Window->windowTitle(), QStringLiteral("Okno.edNazwa"));
    QTest::mouseMove(f.Header, f.Header->mapFrom(f.Window.get(), QPoint(300, 150)));
    EXPECT_EQ(f.Window->windowTitle(), QStringLiteral("Okno fsNormal"));
    QTest::mouseRelease(f.Header, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, overEdit);
    EXPECT_FALSE(f.Header->Celownik());
    EXPECT_EQ(f.Window->windowTitle(), QStringLiteral("Tytuł"));
    EXPECT_EQ(handled, f.Window.get());
    // On release the title is restored and crosshair mode ends. ObslugaCelownika receives the
    // window and the release point in window coordinates, not header coordinates. The background
    // setting is left untouched.
    EXPECT_EQ(at, QPoint(30, 110));
    EXPECT_EQ(f.Header->TloNaglowka(), ttDomyslne);
}

TEST_F(HeaderTest, CrosshairOffersThePathForTheClipboard)
{
    CrosshairForm f;
    const QPoint overEdit = f.Header->mapFrom(f.Window.get(), QPoint(30, 110));
    QString title, offered;
    // The answer is scheduled before the release, because with no ObslugaCelownika the release
    // opens the input box modally.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        offered = box->textValue();
        box->setTextValue(offered + QStringLiteral("!"));
        box->accept();
    });
    f.PressInCorner();
    QTest::mouseMove(f.Header, overEdit);
    QTest::mouseRelease(f.Header, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, overEdit);
    EXPECT_EQ(title, QStringLiteral("Kod komponentu :"));
    EXPECT_EQ(offered, QStringLiteral("Okno.edNazwa"));
    // The accepted text goes to the clipboard, including the user's edit.
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Okno.edNazwa!"));
}

TEST_F(HeaderTest, CrosshairReleasedInTheCornerTogglesTheGlass)
{
    CrosshairForm f;
    // Releasing in the corner without moving toggles the background. From ttDomyslne it goes to
    // ttSzklo, then alternates with ttGradient.
    for (TTloNaglowka expected : {ttSzklo, ttGradient, ttSzklo}) {
        f.PressInCorner();
        QTest::mouseRelease(f.Header, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(5, 5));
        EXPECT_EQ(f.Header->TloNaglowka(), expected);
    }
    EXPECT_EQ(f.Window->windowTitle(), QStringLiteral("Tytuł"));
    // Ctrl+Shift away from the corner drags instead.
    QTest::mousePress(f.Header, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(50, 20));
    // A press at (50,20) is outside the corner, so Ctrl+Shift doesn't start the crosshair there.
    EXPECT_FALSE(f.Header->Celownik());
    QTest::mouseRelease(f.Header, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(50, 20));
}

TEST_F(HeaderTest, F1AsksForHelpByTheFocusedControl)
{
    CrosshairForm f;
    QString topic;
    f.Edit->setFocus();
    QTest::keyClick(f.Edit, Qt::Key_F1);  // no hook: nothing happens
    SkokDoPomocy = [&](const QString& t) { topic = t; };
    QTest::keyClick(f.Edit, Qt::Key_F1);
    // F1 in the focused edit passes that control's component path to SkokDoPomocy.
    EXPECT_EQ(topic, QStringLiteral("Okno.edNazwa"));
}

// Qt delivers a drop only during a drag the window system started: the test hands the
// event to the hook directly.
struct DropHeader : TQVNaglowek {
    using TQVNaglowek::TQVNaglowek;
    using TQVNaglowek::eventFilter;
};

TEST_F(HeaderTest, DroppedFilesReachTheHandlerWhole)
{
    auto window = uitest::ActiveWindow();
    auto* header = new DropHeader(window.get());
    EXPECT_FALSE(window->acceptDrops());
    QStringList got;
    header->SetOnDropFiles([&](const QStringList& files) { got = files; });
    // Setting OnDropFiles turns on drop acceptance for the header's window.
    EXPECT_TRUE(window->acceptDrops());

    // A name longer than the old 260-character buffer arrives whole.
    const QString longName = QStringLiteral("/tmp/") + QString(300, QLatin1Char('n')) + QStringLiteral(".xml");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(longName), QUrl::fromLocalFile(QStringLiteral("/tmp/b.xml")),
                  QUrl(QStringLiteral("https://example.invalid/c.xml"))});
    QDropEvent drop(QPointF(40, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The filter returns true for a handled drop. Only local-file URLs are passed on, in order,
    // and the drop point is kept in MouseDropPos.
    EXPECT_TRUE(header->eventFilter(window.get(), &drop));
    EXPECT_EQ(got, QStringList({longName, QStringLiteral("/tmp/b.xml")}));
    EXPECT_EQ(header->MouseDropPos(), QPoint(40, 60));

    // The acceptance follows the header to another window.
    QWidget second;
    header->setParent(&second);
    EXPECT_FALSE(window->acceptDrops());
    // Drop acceptance follows the header's window and is turned off again when the handler is
    // removed.
    EXPECT_TRUE(second.acceptDrops());
    header->SetOnDropFiles(nullptr);
    EXPECT_FALSE(second.acceptDrops());
    header->setParent(window.get());
}

// Deactivating an application-modal window whose ModalResult property is nonzero stops the
// window's timers. It also calls OnWindowClose, with the header as sender. A non-modal window, or
// ModalResult 0, is left alone.
TEST_F(HeaderTest, ClosingAModalFormStopsItsTimersAndFiresOnce)
{
    auto window = uitest::ActiveWindow();
    auto* header = new TQVNaglowek(window.get());
    auto* timer = new QTimer(window.get());
    timer->start(100000);
    int fired = 0;
    header->OnWindowClose = [&](QObject* sender) {
        EXPECT_EQ(sender, header);
        ++fired;
    };
    QEvent deactivate(QEvent::WindowDeactivate);
    // Not modal: nothing.
    window->setProperty("ModalResult", 1);
    QCoreApplication::sendEvent(window.get(), &deactivate);
    EXPECT_TRUE(timer->isActive());
    // Modal but not closing: nothing.
    window->setWindowModality(Qt::ApplicationModal);
    window->setProperty("ModalResult", 0);
    QCoreApplication::sendEvent(window.get(), &deactivate);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(fired, 0);
    window->setProperty("ModalResult", 2);
    QCoreApplication::sendEvent(window.get(), &deactivate);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(fired, 1);
    QCoreApplication::sendEvent(window.get(), &deactivate);
    // A second deactivation after closing doesn't call the handler again.
    EXPECT_EQ(fired, 1);
}

TEST_F(HeaderTest, PlugInsLoadAtTheFirstActivationOnly)
{
    for (bool without : {false, true}) {
        QWidget window;
        auto* header = new TQVNaglowek(&window);
        header->SetBezPluginow(without);
        int loads = 0, after = 0;
        LadowaniePluginow = [&](QWidget* form) {
            EXPECT_EQ(form, &window);
            ++loads;
        };
        header->AfterPlugLoad = [&](QObject*) { ++after; };
        QEvent activate(QEvent::WindowActivate);
        // Only the first activation calls LadowaniePluginow with the window and runs
        // AfterPlugLoad. With SetBezPluginow(true) neither one runs.
        QCoreApplication::sendEvent(&window, &activate);
        QCoreApplication::sendEvent(&window, &activate);
        EXPECT_EQ(loads, without ? 0 : 1);
        EXPECT_EQ(after, without ? 0 : 1);
    }
}

// --- the demo form ------------------------------------------------------------------------------

TEST_F(HeaderTest, DemoFormLooksWhole)
{
    // A full form is built: header on top, two labelled edits, then OK and Cancel buttons at the
    // bottom right.
    std::unique_ptr<TQVForm> window(Utworz<TQVForm>());
    window->setWindowTitle(QStringLiteral("Tavrix"));
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new TQVNaglowek(window.get());
    header->SetCaption(QStringLiteral("Komunikaty ECS"));
    header->SetOpcje(Prostokaty | LogoFirmy | DaneFirmy);
    layout->addWidget(header);
    auto* form = new QFormLayout;
    form->setContentsMargins(12, 12, 12, 0);
    form->addRow(QStringLiteral("Numer MRN:"), new TQVEdit(window.get()));
    form->addRow(QStringLiteral("Nadawca:"), new TQVEdit(window.get()));
    layout->addLayout(form);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 12);
    buttons->addStretch();
    buttons->addWidget(new TQVBitBtn(QStringLiteral("OK"), window.get()));
    buttons->addWidget(new TQVBitBtn(QStringLiteral("Anuluj"), window.get()));
    layout->addLayout(buttons);
    window->setObjectName(QStringLiteral("fDemoNaglowka"));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Placed (and maybe sized) by the toolkit when shown; the picture has a fixed size.
    window->resize(640, 220);
    // Lets the resize and the layout settle before the grab.
    QApplication::processEvents();

    const QImage shot = window->grab().toImage();
    // A look at it by hand: TAVRIX_SHOT_DIR=/tmp build/tests/test_ui --gtest_filter='*Demo*'
    if (const QByteArray dir = qgetenv("TAVRIX_SHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/header_demo.png"));
    EXPECT_EQ(shot.size(), QSize(640, 220));
    // Inside the layout the header keeps its 38 rows and the full 640 width.
    EXPECT_EQ(header->geometry(), QRect(0, 0, 640, 38));
    // The strip is painted edge to edge and the caption, rectangles, logo and company
    // lines leave many colours in it.
    QSet<QRgb> colours;
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 640; ++x)
            colours.insert(shot.pixel(x, y));
    // More than 50 distinct colours in the strip means the caption, rectangles, logo and company
    // lines were all drawn over the band.
    EXPECT_GT(colours.size(), 50);
    // A pixel just below the strip differs from one inside it, so the band stops at the header's
    // edge.
    EXPECT_NE(shot.pixel(5, 50), shot.pixel(5, 5));
}

} // namespace
