// Notices on a work area that does not start at (0,0): two screens of the offscreen
// platform, the second at (1920, 200). Notices stack there exactly as on the first, and
// only the notices on the same work area count.
#include "hints/hint_controller.h"
#include "hints/hint_window.h"
#include "hints/hints_units.h"
#include "tests/support/own_home.h"
#include "ui/transparency.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

QScreen* Ekran(int i) { return QGuiApplication::screens().value(i); }

class TwoScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        WarstwyDostepne = false;
    }
    void TearDown() override
    {
        for (TOknoPodpowiedzi* o : TOknoPodpowiedzi::OknaPodpowiedzi())
            delete o;
        while (UzyciaKontroleraPodpowiedzi() > 0)
            UzyjKontroleraPodpowiedzi(false);
    }

    // The active window, on the screen.
    std::unique_ptr<QWidget> Aktywne(QScreen* ekran)
    {
        auto w = std::make_unique<QWidget>();
        w->setScreen(ekran);
        w->setGeometry(QRect(ekran->geometry().topLeft() + QPoint(100, 100), QSize(400, 300)));
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }

    // Two notices; their rectangles in the frame of the work area they are on.
    std::vector<QRect> DwiePodpowiedzi(const QString& prefiks)
    {
        std::vector<QRect> wynik;
        for (int i = 0; i < 2; ++i) {
            PokazPodpowiedz(QStringLiteral("Powiadomienie na ekranie"), -1, prefiks + QString::number(i), -2, -2, 20,
                            -1, nullptr);
            TOknoPodpowiedzi* o = TOknoPodpowiedzi::OknaPodpowiedzi().back();
            const QRect obszar = o->screen()->availableGeometry();
            EXPECT_TRUE(obszar.contains(o->geometry())) << prefiks.toStdString() << i;
            wynik.push_back(o->geometry().translated(-obszar.topLeft()));
        }
        return wynik;
    }
};

TEST_F(TwoScreens, NoticesStackOnTheSecondScreenAsOnTheFirst)
{
    auto naA = Aktywne(Ekran(0));
    const std::vector<QRect> a = DwiePodpowiedzi(QStringLiteral("A"));
    EXPECT_EQ(a[1].bottom() + 1, a[0].top());
    for (TOknoPodpowiedzi* o : TOknoPodpowiedzi::OknaPodpowiedzi())
        delete o;

    auto naB = Aktywne(Ekran(1));
    const std::vector<QRect> b = DwiePodpowiedzi(QStringLiteral("B"));
    EXPECT_EQ(b, a);
    for (TOknoPodpowiedzi* o : TOknoPodpowiedzi::OknaPodpowiedzi())
        EXPECT_EQ(o->screen(), Ekran(1));
}

TEST_F(TwoScreens, OnlyTheNoticesOfTheSameWorkAreaCount)
{
    auto naA = Aktywne(Ekran(0));
    const std::vector<QRect> a = DwiePodpowiedzi(QStringLiteral("A"));
    auto naB = Aktywne(Ekran(1));
    // The notices of the first screen do not push the first one of the second up.
    const std::vector<QRect> b = DwiePodpowiedzi(QStringLiteral("B"));
    EXPECT_EQ(b, a);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const testsupport::OwnHome home(argv[0]);
    if (!home.Made())
        return 1;
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("screens.json"));
    {
        QFile f(plik);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(R"({"screens": [
            {"name": "A", "x": 0, "y": 0, "width": 1920, "height": 1080},
            {"name": "B", "x": 1920, "y": 200, "width": 1920, "height": 1080}]})");
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + plik).toLocal8Bit());
    QApplication app(argc, argv);
    TUnitsRunning units(UnitsThroughHints(), false);
    return RUN_ALL_TESTS();
}
