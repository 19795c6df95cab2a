// Window placement: the geometry tables, the working window, the window-state memory of
// the run and the limited maximise, with real forms on the offscreen screen.
#include "platform/os/capabilities.h"
#include "platform/rtl/string_list.h"
#include "ui/forms.h"
#include "ui/placement.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// R is left, top, right, bottom, and B is left, top, width, height. In the first case the width is
// 400 and the form 200, so left = 100 + (400 - 200) / 2 = 200. B's own left and top are added as
// an offset, and halves truncate toward zero.
TEST(PlacementGeometry, CentringKeepsTheOffsetAndTruncatesTowardZero)
{
    struct Przypadek {
        TProstokat R;
        TGranice B, wynik;
    };
    const Przypadek przypadki[] = {
        {{100, 50, 500, 450}, {0, 0, 200, 100}, {200, 200, 200, 100}},
        {{100, 50, 500, 450}, {10, -20, 200, 100}, {210, 180, 200, 100}},
        {{0, 0, 100, 100}, {0, 0, 201, 203}, {-50, -51, 201, 203}},   // -101/2 is -50, not -51
        {{-300, -200, 0, 0}, {0, 0, 100, 50}, {-200, -125, 100, 50}},
    };
    for (const Przypadek& p : przypadki) {
        TGranice B = p.B;
        WysrodkujGranice(p.R, B);
        EXPECT_EQ(B, p.wynik) << p.B.Left << "," << p.B.Top << " " << p.B.Width << "x" << p.B.Height;
    }
}

// DopasujOdcinek fits position and length into start..start+size. A segment too long becomes the
// whole range, one before the start moves to it, and one past the end is pushed back. For example,
// -100 + 300 ends at 200, beyond 0, so the position becomes -300.
TEST(PlacementGeometry, SegmentsAreClampedIntoTheirRange)
{
    struct Przypadek {
        int32_t start, size, position, length, nowaPozycja, nowaDlugosc;
    };
    const Przypadek przypadki[] = {
        {0, 100, 10, 200, 0, 100},    // longer than the range: the whole range
        {0, 100, -5, 50, 0, 50},      // before the start
        {0, 100, 80, 50, 50, 50},     // past the end
        {0, 100, 20, 50, 20, 50},     // inside: unchanged
        {0, 100, 30, 100, 0, 100},    // exactly as long
        {40, 60, 0, 10, 40, 10},
        {-1920, 1920, -100, 300, -300, 300},
    };
    for (const Przypadek& p : przypadki) {
        int32_t pozycja = p.position, dlugosc = p.length;
        DopasujOdcinek(p.start, p.size, pozycja, dlugosc);
        EXPECT_EQ(pozycja, p.nowaPozycja) << p.start << " " << p.size << " " << p.position << " " << p.length;
        EXPECT_EQ(dlugosc, p.nowaDlugosc) << p.start << " " << p.size << " " << p.position << " " << p.length;
    }
}

// Two monitors side by side: a taskbar at the bottom of the first, a panel at the top
// of the second, which is lower.
const TMonitory DwaMonitory = {
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
    {{1920, 0, 3200, 1024}, {1920, 24, 3200, 1024}},
};

// The monitor holding most of the bounds wins. 1800..2000 lies 120 on the first and 80 on the
// second, so it is pushed to 1720. With no overlap, the closest work area is used: 3200 - 100 =
// 3100 and 1024 - 100 = 924. A size too large is cut to the work area, 1024 - 24 = 1000.
TEST(PlacementGeometry, BoundsAreClampedIntoTheNearestMonitorsWorkArea)
{
    struct Przypadek {
        const char* opis;
        TGranice B, wynik;
    };
    const Przypadek przypadki[] = {
        {"off the right edge", {3100, 500, 400, 300}, {2800, 500, 400, 300}},
        {"taller than the work area", {2000, 100, 300, 2000}, {2000, 24, 300, 1000}},
        {"mostly on the first", {1800, 100, 200, 100}, {1720, 100, 200, 100}},
        {"mostly on the second", {1850, 100, 200, 100}, {1920, 100, 200, 100}},
        {"under the panel", {2500, 0, 200, 100}, {2500, 24, 200, 100}},
        {"on the taskbar", {100, 1000, 200, 100}, {100, 940, 200, 100}},
        {"nowhere: the closest", {5000, 5000, 100, 100}, {3100, 924, 100, 100}},
        {"left of everything", {-900, 300, 100, 100}, {0, 300, 100, 100}},
        {"wider than both", {-10, 10, 5000, 100}, {0, 10, 1920, 100}},
    };
    for (const Przypadek& p : przypadki) {
        TGranice B = p.B;
        DopasujDoMonitora(B, DwaMonitory);
        EXPECT_EQ(B, p.wynik) << p.opis;
        // Each result must lie wholly inside a single monitor's work area.
        EXPECT_TRUE(MiesciSieNaMonitorze(GraniceNaProstokat(B), DwaMonitory)) << p.opis;
    }
}

TEST(PlacementGeometry, RectanglesInsideAndOnAMonitor)
{
    // Right and bottom are left plus width and top plus height: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(GraniceNaProstokat({10, 20, 30, 40}), (TProstokat{10, 20, 40, 60}));
    const TProstokat obszar{0, 0, 100, 100};
    EXPECT_TRUE(ProstokatWewnatrz(obszar, obszar));
    EXPECT_TRUE(ProstokatWewnatrz({10, 10, 90, 90}, obszar));
    EXPECT_FALSE(ProstokatWewnatrz({-1, 10, 90, 90}, obszar));
    EXPECT_FALSE(ProstokatWewnatrz({10, 10, 101, 90}, obszar));
    EXPECT_FALSE(ProstokatWewnatrz({10, 10, 90, 101}, obszar));
    // A rectangle across the seam lies within the two monitors together, yet fits neither one
    // alone.
    EXPECT_FALSE(MiesciSieNaMonitorze({1900, 100, 1950, 200}, DwaMonitory));   // across the seam
    EXPECT_FALSE(MiesciSieNaMonitorze({100, 1000, 200, 1060}, DwaMonitory));   // onto the taskbar
    // With no monitors, the nearest is -1 and the work area is the rectangle itself.
    EXPECT_EQ(MonitorNajblizszy({0, 0, 10, 10}, {}), -1);
    EXPECT_EQ(ObszarRoboczyDla({5, 6, 7, 8}, {}), (TProstokat{5, 6, 7, 8}));
}

// --- forms on the offscreen screen ------------------------------------------------------------

class FormPlacement : public ::testing::Test {
protected:
    // StanyOkien keeps window states for the whole run, so it is cleared on both sides of each
    // test. DomyslnieLimitedMax is saved, forced to true and restored in TearDown.
    void SetUp() override
    {
        StanyOkien->Clear();
        FDomyslnie = DomyslnieLimitedMax;
        DomyslnieLimitedMax = true;
        const QRect s = QGuiApplication::primaryScreen()->availableGeometry();
        // Right and bottom are left plus width and top plus height, the same form
        // GraniceNaProstokat uses.
        Obszar = {s.left(), s.top(), s.left() + s.width(), s.top() + s.height()};
    }
    void TearDown() override
    {
        DomyslnieLimitedMax = FDomyslnie;
        StanyOkien->Clear();
    }

    // The object name is the key under which StanyOkien stores the form's state. Two forms with
    // one name share a stored state.
    static std::unique_ptr<TQVForm> Forma(const char* nazwa, int w, int h)
    {
        std::unique_ptr<TQVForm> f(Utworz<TQVForm>());
        f->setObjectName(QString::fromLatin1(nazwa));
        f->winId();   // the platform window: the frame is known from here on
        UstawGraniceFormatki(f.get(), {0, 0, w, h});
        return f;
    }
    // Shown, placed and made the active window.
    static void Pokaz(TQVForm* f, int x, int y)
    {
        f->show();
        f->move(x, y);
        QApplication::setActiveWindow(f);
        // Waits until the window is really active, because the working window is the last
        // activated form that qualifies.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }

    TProstokat Obszar;

private:
    bool FDomyslnie = false;
};

// The form is centred as (area - size) / 2 on each axis from the area's top left.
TEST_F(FormPlacement, WithoutAWorkingWindowTheFormIsCentredOnThePrimaryWorkArea)
{
    auto f = Forma("fSama", 200, 100);
    f->show();
    EXPECT_EQ(f->OknoRobocze(), nullptr);
    EXPECT_EQ(GraniceOkna(f.get()),
              (TGranice{Obszar.Left + (Obszar.Width() - 200) / 2, Obszar.Top + (Obszar.Height() - 100) / 2, 200, 100}));
}

// The working window is at 100, 100 and 400x300, so the dialog is centred at 200, 200. When closed
// at 250, 180 with size 220x110, its centred place would be 190, 195, which gives the stored
// offset 60, -15. After the working window moves to 150, 120, the centre becomes 240, 215 and the
// offset gives 300, 200.
TEST_F(FormPlacement, TheOffsetFromTheWorkingWindowIsRememberedForTheRun)
{
    auto w = Forma("fRobocze", 400, 300);
    Pokaz(w.get(), 100, 100);
    auto f = Forma("fDialog", 200, 100);
    f->show();
    EXPECT_EQ(f->OknoRobocze(), w.get());
    EXPECT_EQ(GraniceOkna(f.get()), (TGranice{200, 200, 200, 100}));

    UstawGraniceFormatki(f.get(), {250, 180, 220, 110});
    f->close();
    EXPECT_EQ(StanyOkien->Values(QStringLiteral("fDialog")),
              QStringLiteral("State=0|OffsetX=60|OffsetY=-15|Width=220|Height=110|Fit=true|Limited=true"));

    w->move(150, 120);   // the working window moved: the form follows it
    UstawGraniceFormatki(f.get(), {0, 0, 50, 50});   // the stored size comes back
    f->show();
    EXPECT_EQ(GraniceOkna(f.get()), (TGranice{300, 200, 220, 110}));

    // A dialog that cannot be resized keeps its size and is placed only.
    f->close();
    // A fixed 100x60 dialog centres at 300, 240 on the moved working window. The stored offset
    // then gives 360, 225 while the size stays 100x60.
    f->SetBorderStyle(bsDialog);
    UstawGraniceFormatki(f.get(), {0, 0, 100, 60});
    f->show();
    EXPECT_EQ(GraniceOkna(f.get()), (TGranice{300 + 60, 200 + 25, 100, 60}));
}

TEST_F(FormPlacement, AStoredOffsetOffTheMonitorIsClampedIntoIt)
{
    auto w = Forma("fRobocze", 300, 200);
    Pokaz(w.get(), Obszar.Right - 300, Obszar.Bottom - 200);
    auto f = Forma("fDaleko", 200, 100);
    f->SetPosition(poDesigned);
    // The stored entry lacks Fit and Limited yet is still applied. The offset pushes the form past
    // the edge, so it is clamped to the work area's right and top, and the height of 5000 is cut
    // to the area's height.
    StanyOkien->SetValues(QStringLiteral("fDaleko"), QStringLiteral("State=0|OffsetX=900|OffsetY=900|Width=200|Height=5000"));
    f->show();
    const TGranice g = GraniceOkna(f.get());
    EXPECT_EQ(g.Left, Obszar.Right - 200);
    EXPECT_EQ(g.Top, Obszar.Top);
    EXPECT_EQ(g.Height, Obszar.Height());
}

TEST_F(FormPlacement, ANormalFormCoveringItsWorkingWindowComesBackMaximised)
{
    auto w = Forma("fRobocze", 400, 300);
    Pokaz(w.get(), 50, 60);
    auto f = Forma("fPelna", 100, 100);
    f->show();
    // Bounds exactly covering the working window are stored as "State=2" with nothing else.
    UstawGraniceFormatki(f.get(), {50, 60, 400, 300});
    f->close();
    EXPECT_EQ(StanyOkien->Values(QStringLiteral("fPelna")), QStringLiteral("State=2"));

    f->show();
    // The form reports wsMaximized, but Qt keeps it a normal window sized to the working window.
    EXPECT_EQ(f->WindowState(), wsMaximized);
    EXPECT_TRUE(f->CzyLimitedMaxAktywny());
    EXPECT_FALSE(f->windowState() & Qt::WindowMaximized);   // limited: a normal window
    EXPECT_EQ(GraniceOkna(f.get()), (TGranice{50, 60, 400, 300}));

    // A form of that name without the maximise icon comes back normal.
    f->close();
    auto bezIkony = Forma("fPelna", 100, 100);
    // Without biMaximize the stored maximised state is not restored.
    bezIkony->SetBorderIcons(biSystemMenu);
    bezIkony->show();
    EXPECT_EQ(bezIkony->WindowState(), wsNormal);
}

TEST_F(FormPlacement, MaximiseIsLimitedOnlyWhereItCanBe)
{
    auto w = Forma("fRobocze", 400, 300);
    Pokaz(w.get(), 50, 60);
    struct Przypadek {
        const char* opis;
        bool domyslnie;
        int w, h;
        bool ograniczone;
    };
    const Przypadek przypadki[] = {
        {"newer branch", true, 200, 100, true},
        {"older branch: Limited ignored", false, 200, 100, false},
        {"working window smaller than the form", true, 500, 100, false},
    };
    for (const Przypadek& p : przypadki) {
        DomyslnieLimitedMax = p.domyslnie;
        auto f = Forma("fMaks", p.w, p.h);
        StanyOkien->Clear();
        f->show();
        // Each case checks maximise and restore, and the Limited flag that closing stores.
        f->SetWindowState(wsMaximized);
        EXPECT_EQ(f->WindowState(), wsMaximized) << p.opis;
        EXPECT_EQ(f->CzyLimitedMaxAktywny(), p.ograniczone) << p.opis;
        // Only a limited maximise leaves Qt's maximised flag unset.
        EXPECT_EQ(bool(f->windowState() & Qt::WindowMaximized), !p.ograniczone) << p.opis;
        f->SetWindowState(wsNormal);
        EXPECT_EQ(f->WindowState(), wsNormal) << p.opis;
        EXPECT_EQ(f->LimitedMax(), p.domyslnie) << p.opis;
        if (p.ograniczone) {
            EXPECT_EQ(GraniceOkna(f.get()).Width, p.w) << p.opis;
        }
        f->close();
        // The stored Limited value follows DomyslnieLimitedMax in each case.
        EXPECT_TRUE(StanyOkien->Values(QStringLiteral("fMaks")).endsWith(
            p.domyslnie ? QStringLiteral("Limited=true") : QStringLiteral("Limited=false")))
            << p.opis;
    }
}

TEST_F(FormPlacement, AMaximiseTheWindowManagerStartsCountsAsTheButton)
{
    auto w = Forma("fRobocze", 400, 300);
    Pokaz(w.get(), 50, 60);
    auto f = Forma("fWM", 200, 100);
    f->show();
    EXPECT_TRUE(f->LimitedMax());
    // Setting the Qt state directly bypasses SetWindowState, so it counts as a full maximise and
    // switches LimitedMax off until the form is normal again.
    f->setWindowState(Qt::WindowMaximized);   // as the window manager's button does
    EXPECT_EQ(f->WindowState(), wsMaximized);
    EXPECT_FALSE(f->LimitedMax());
    EXPECT_FALSE(f->CzyLimitedMaxAktywny());
    f->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(f->WindowState(), wsNormal);
    EXPECT_TRUE(f->LimitedMax());   // re-armed once normal again

    // Closed while maximised, the form keeps its normal size for next time.
    f->setWindowState(Qt::WindowMaximized);
    // The form is closed while maximised, so the stored size must still be the normal 200x100.
    f->close();
    const QString stan = StanyOkien->Values(QStringLiteral("fWM"));
    EXPECT_TRUE(stan.startsWith(QStringLiteral("State=2|"))) << stan.toStdString();
    EXPECT_TRUE(stan.contains(QStringLiteral("|Width=200|Height=100|"))) << stan.toStdString();
    EXPECT_TRUE(stan.endsWith(QStringLiteral("|Limited=false"))) << stan.toStdString();
}

TEST_F(FormPlacement, DraggingALimitedFormMovesItsWorkingWindow)
{
    auto w = Forma("fRobocze", 400, 300);
    Pokaz(w.get(), 50, 60);
    auto f = Forma("fCiagniety", 200, 100);
    f->show();
    f->SetWindowState(wsMaximized);
    ASSERT_TRUE(f->CzyLimitedMaxAktywny());

    // A zero step does not start a drag.
    f->PrzeciagnijMaxMove(0, 0);   // a press without a move starts nothing
    EXPECT_FALSE(f->MaxMove());

    // A move right after the maximise is not taken as a drag. The 350 ms wait below lets that
    // period pass before the real drag.
    f->move(52, 60);   // the placement settling right after the maximise is no drag
    EXPECT_FALSE(f->MaxMove());
    EXPECT_EQ(GraniceOkna(w.get()), (TGranice{50, 60, 400, 300}));
    f->move(50, 60);
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    QTest::qWait(350);
    // The working window follows each step of the drag by the same amount.
    f->move(80, 70);   // the window manager drags it by (30, 10)
    EXPECT_TRUE(f->MaxMove());
    EXPECT_EQ(GraniceOkna(w.get()), (TGranice{80, 70, 400, 300}));
    f->move(85, 70);
    EXPECT_EQ(GraniceOkna(w.get()), (TGranice{85, 70, 400, 300}));
    // 600 ms without a move ends the drag. The form stays maximised over the working window's new
    // place.
    QTest::qWait(600);   // the drag pauses: it has ended
    EXPECT_FALSE(f->MaxMove());
    EXPECT_EQ(f->WindowState(), wsMaximized);
    EXPECT_EQ(GraniceOkna(f.get()), (TGranice{85, 70, 400, 300}));

    // The restore rectangle went along with the drag.
    f->SetWindowState(wsNormal);
    const TGranice g = GraniceOkna(f.get());
    EXPECT_EQ(g.Width, 200);
    EXPECT_EQ(g.Left, 150 + 35);
}

// Each form is the other's working window. One drag step must move the other form once and not
// bounce back. ZakonczPrzeciaganie then ends MaxMove on both forms.
TEST_F(FormPlacement, TwoFormsThatAreEachOthersWorkingWindowDoNotRelayForever)
{
    auto a = Forma("fA", 300, 200);
    Pokaz(a.get(), 10, 10);
    auto b = Forma("fB", 300, 200);
    Pokaz(b.get(), 200, 150);
    ASSERT_EQ(b->OknoRobocze(), a.get());
    a->hide();
    a->show();   // placed again, now over b
    ASSERT_EQ(a->OknoRobocze(), b.get());

    a->SetWindowState(wsMaximized);
    b->SetWindowState(wsMaximized);
    ASSERT_TRUE(a->CzyLimitedMaxAktywny());
    ASSERT_TRUE(b->CzyLimitedMaxAktywny());
    const TGranice przedB = GraniceOkna(b.get());

    a->PrzeciagnijMaxMove(10, 5);   // returns: the step goes to b and stops there
    EXPECT_TRUE(a->MaxMove());
    EXPECT_TRUE(b->MaxMove());
    EXPECT_EQ(GraniceOkna(b.get()), (TGranice{przedB.Left + 10, przedB.Top + 5, przedB.Width, przedB.Height}));
    a->ZakonczPrzeciaganie();
    EXPECT_FALSE(a->MaxMove());
    EXPECT_FALSE(b->MaxMove());
}

// InicjujFormatki sets DomyslnieLimitedMax from the platform capabilities. It runs again after
// ResetPlatformCapabilities so that later tests get the detected default back.
TEST(FormPlacementBranch, TheLimitedMaximiseFollowsTheCapabilityNotTheKernelVersion)
{
    TPlatformCapabilities starsze;
    starsze.VistaOrLater = false;
    SetPlatformCapabilities(starsze);
    InicjujFormatki();
    EXPECT_FALSE(DomyslnieLimitedMax);
    ResetPlatformCapabilities();
    InicjujFormatki();
    EXPECT_TRUE(DomyslnieLimitedMax);   // offscreen places windows, as X11 does
}

// A hint form of the base class, a plain widget and null never qualify as a working window. Asking
// on behalf of the only qualifying form returns null, so a form is never its own working window.
TEST_F(FormPlacement, HintPreviewsAreNoWorkingWindows)
{
    auto w = Forma("fRobocze", 400, 300);
    Pokaz(w.get(), 50, 60);
    EXPECT_TRUE(CzyOknoRobocze(w.get()));
    TQVFormBazowe podpowiedz;
    podpowiedz.show();
    QWidget obce;
    EXPECT_FALSE(CzyOknoRobocze(&podpowiedz));
    EXPECT_FALSE(CzyOknoRobocze(&obce));
    EXPECT_FALSE(CzyOknoRobocze(nullptr));
    QApplication::setActiveWindow(&podpowiedz);
    EXPECT_EQ(DajOknoRobocze(nullptr), w.get());   // the last activated one that qualifies
    EXPECT_EQ(DajOknoRobocze(w.get()), nullptr);
}

} // namespace
