// The date picker under the offscreen platform: keys on the calendar's view, the month
// menu by its actions, the limits' notice, the caption, and Ctrl+D in the edit control.
#include "ui/date_picker.h"

#include "platform/rtl/datetime.h"
#include "ui/message_boxes.h"
#include "ui/qv_bit_btn.h"
#include "ui/qv_edit.h"
#include "ui/unicode_ctrls.h"
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The notices the picker asks for, answered at once.
QStringList Komunikaty;
// Installed as the box hook in SetUp. It checks that each notice the picker raises is
// informational with only an OK button, appends its text to Komunikaty, and answers OK at once so
// the picker goes on without a real box. The fourth argument is ignored.
int32_t ZapiszKomunikat(const QString& p_Tekst, TMsgDlgType p_Typ, TMsgDlgButtons p_Przyciski, int32_t)
{
    EXPECT_EQ(p_Typ, mtInformation);
    EXPECT_EQ(p_Przyciski, mbOK);
    Komunikaty << p_Tekst;
    return mrOk;
}

// Every test starts with an empty notice list, the box hook pointing at ZapiszKomunikat, and a
// clock fixed at 2026-03-31 10:15. This makes "today" in the picker the same on every run.
// TearDown clears both hooks.
class DatePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Komunikaty is file-global, so without this one test's notices would show up in the next
        // test's comparisons.
        Komunikaty.clear();
        PodmianaKomunikatu = &ZapiszKomunikat;
        // Later expectations rely on this instant: 2026-03-31 is where an empty text starts, where
        // the today button jumps, and where Ctrl+D opens.
        SetNowSource([] { return QDateTime(QDate(2026, 3, 31), QTime(10, 15)); });
    }
    void TearDown() override
    {
        // Cleared so that code outside this fixture no longer routes its boxes into
        // ZapiszKomunikat.
        PodmianaKomunikatu = nullptr;
        SetNowSource({});
    }
};

// Runs ask() and, once the picker is up, act(picker); a picker still up after five
// seconds is cancelled so that a failing case cannot hang.
template <class R>
R ZOknem(const std::function<void(TOknoKalendarza*)>& act, const std::function<R()>& ask)
{
    // The clock starts before ask() blocks in the picker's modal loop, so the five-second limit
    // covers the whole run of the picker.
    QElapsedTimer zegar;
    zegar.start();
    // The polling timer keeps firing every 5 ms. This flag makes act run only on the first tick
    // that sees the picker; later ticks only watch the clock.
    bool zrobione = false;
    // The timer fires from inside the modal loop that ask() enters. It is a local object, so it
    // stops when this function returns.
    QTimer sprawdz;
    sprawdz.setInterval(5);
    QObject::connect(&sprawdz, &QTimer::timeout, [&] {
        // Ticks before the picker appears, or while some other modal widget is active, find no
        // visible picker and do nothing.
        auto* okno = qobject_cast<TOknoKalendarza*>(QApplication::activeModalWidget());
        if (!okno || !okno->isVisible())
            return;
        if (!zrobione) {
            zrobione = true;
            act(okno);
        } else if (zegar.elapsed() > 5000) {
            ADD_FAILURE() << "the picker did not close";
            okno->SetModalResult(mrCancel);
        }
    });
    // The timer must be started before ask(), because ask() does not return until the picker
    // closes.
    sprawdz.start();
    return ask();
}

QWidget* Widok(TOknoKalendarza* p_Okno)
{
    // Keys go to the first QTableView inside the calendar, the grid that shows the days, rather
    // than to the calendar widget itself.
    return p_Okno->calKalendarz->findChild<QTableView*>();
}

void Klawisz(TOknoKalendarza* p_Okno, Qt::Key p_Klawisz, Qt::KeyboardModifiers p_Modyfikatory = Qt::NoModifier,
             int p_Ile = 1)
{
    // With p_Ile = 10 and Key_Right, the selection moves ten days on, for example from 2024-01-05
    // to 2024-01-15.
    for (int i = 0; i < p_Ile; ++i)
        QTest::keyClick(Widok(p_Okno), p_Klawisz, p_Modyfikatory);
}

QString Wybrana(TOknoKalendarza* p_Okno)
{
    // The ISO form yyyy-MM-dd lets the tests compare dates as plain strings, independent of the
    // short date format used for text.
    return p_Okno->calKalendarz->selectedDate().toString(Qt::ISODate);
}

}  // namespace

TEST_F(DatePicker, LimitsRefuseWithTheNoticeAndKeepTheWindowOpen)
{
    bool otwarte = false;
    // WybierzDate reads the start date from data and writes the picked date back into it only when
    // the choice is accepted.
    TDateTime data = EncodeDate(2024, 1, 5);
    const bool wynik = ZOknem<bool>(
        [&](TOknoKalendarza* okno) {
            // Return on the start date 2024-01-05, which lies before the lower limit, must be
            // refused.
            Klawisz(okno, Qt::Key_Return);
            // Captured right after the refusal: the picker must still be visible and must have no
            // modal result yet.
            otwarte = okno->isVisible() && okno->ModalResult() == 0;
            // Ten days on, inside the limits.
            Klawisz(okno, Qt::Key_Right, Qt::NoModifier, 10);
            EXPECT_EQ(Wybrana(okno), QStringLiteral("2024-01-15"));
            Klawisz(okno, Qt::Key_Return);
        },
        [&] { return WybierzDate(data, QString(), EncodeDate(2024, 1, 10) + 0.75, EncodeDate(2024, 1, 20)); });
    EXPECT_TRUE(otwarte);
    // Only the first Return raised a notice. The title and the message are joined by a carriage
    // return.
    EXPECT_EQ(Komunikaty, QStringList{QStringLiteral("Uwaga!\rData nie może być wcześniejsza niż 2024-01-10")});
    EXPECT_TRUE(wynik);
    // The accepted date equals the whole-day EncodeDate value, so the picker adds no time part.
    EXPECT_EQ(data, EncodeDate(2024, 1, 15));

    // The other two forms of the notice, through the OK button.
    struct Przypadek {
        // Start date, lower limit and upper limit for one case, followed by the exact notice
        // expected from the OK button.
        TDateTime data, od, do_;
        const char* komunikat;
    } przypadki[] = {
        {EncodeDate(2024, 1, 25), EncodeDate(2024, 1, 10), EncodeDate(2024, 1, 20),
         "Uwaga!\rData nie może być późniejsza niż 2024-01-20"},
        {EncodeDate(2024, 1, 15), EncodeDate(2024, 1, 20), EncodeDate(2024, 1, 10),
         "Uwaga!\rData nie może być wcześniejsza niż 2024-01-20 oraz późniejsza niż 2024-01-10"},
    };
    // Each case runs its own picker. The notice list is cleared first because ZapiszKomunikat only
    // appends to it.
    for (const Przypadek& p : przypadki) {
        Komunikaty.clear();
        TDateTime d = p.data;
        const bool ok = ZOknem<bool>(
            [&](TOknoKalendarza* okno) {
                // The first case starts after the upper limit. The second case has its lower limit
                // after its upper limit, so no date can pass and the notice names both bounds.
                okno->butOk->click();
                EXPECT_TRUE(okno->isVisible());
                okno->butAnuluj->click();
            },
            [&] { return WybierzDate(d, QString(), p.od, p.do_); });
        // Cancel returns false and leaves d as it was passed in.
        EXPECT_FALSE(ok);
        EXPECT_EQ(d, p.data);
        EXPECT_EQ(Komunikaty, QStringList{QString::fromUtf8(p.komunikat)});
    }
}

TEST_F(DatePicker, EmptyTextOpensOnTodayWithTheDateInTheCaption)
{
    // An empty text is not a date, so the picker opens on the fixed today, 2026-03-31.
    QString tekst;
    QStringList tytuly;
    const bool wynik = ZOknem<bool>(
        [&](TOknoKalendarza* okno) {
            // Records the caption and the month and year labels joined by a space. This is done
            // once before and once after a single step right, which crosses from March 31 into
            // April.
            tytuly << okno->windowTitle() << okno->labMiesiac->text() + QLatin1Char(' ') + okno->labRok->text();
            Klawisz(okno, Qt::Key_Right);
            tytuly << okno->windowTitle() << okno->labMiesiac->text() + QLatin1Char(' ') + okno->labRok->text();
            Klawisz(okno, Qt::Key_Return);
        },
        [&] { return WybierzDateTekst(tekst); });
    // The caption follows the selection, and the month label shows the Polish month name for the
    // new month.
    EXPECT_EQ(tytuly, (QStringList{QStringLiteral("Wybrana data: 2026-03-31"), QStringLiteral("marzec 2026"),
                                   QStringLiteral("Wybrana data: 2026-04-01"), QStringLiteral("kwiecień 2026")}));
    EXPECT_TRUE(wynik);
    // The process's short date format.
    EXPECT_EQ(tekst, QStringLiteral("01.04.2026"));

    // A text that reads as a date starts there; a given caption stays.
    tekst = QStringLiteral("14.12.2025");
    QString tytul;
    // The result is not checked here; the test checks only the caption and the text written back.
    ZOknem<bool>(
        [&](TOknoKalendarza* okno) {
            tytul = okno->windowTitle();
            EXPECT_EQ(Wybrana(okno), QStringLiteral("2025-12-14"));
            // From 2025-12-14, the today button jumps to the fixed clock's date.
            okno->butUstawDzisiaj->click();
            EXPECT_EQ(Wybrana(okno), QStringLiteral("2026-03-31"));
            // Shift+Return accepts as well, so tekst receives 31.03.2026.
            Klawisz(okno, Qt::Key_Return, Qt::ShiftModifier);
        },
        [&] { return WybierzDateTekst(tekst, QStringLiteral("Termin")); });
    EXPECT_EQ(tytul, QStringLiteral("Termin"));
    EXPECT_EQ(tekst, QStringLiteral("31.03.2026"));
}

TEST_F(DatePicker, MonthMenuCutsTheDayFirstAndArrowsMoveMonthsAndYears)
{
    // March 31 is chosen so that a month with fewer days must cut the day.
    TDateTime data = EncodeDate(2023, 3, 31);
    QStringList menu;
    QStringList daty;
    const bool wynik = ZOknem<bool>(
        [&](TOknoKalendarza* okno) {
            // The menu holds twelve actions, checked below in calendar order.
            for (QAction* a : okno->pmMiesiace->actions())
                menu << a->text();
            // Action 1 is February. Since 2023-02 has 28 days, 31 is cut to 28 before the month
            // changes, giving 2023-02-28.
            okno->pmMiesiace->actions().at(1)->trigger();
            daty << Wybrana(okno) << okno->labMiesiac->text();
            // The next-year button gives 2024-02-28. The day stays 28 even though 2024 has a
            // February 29.
            okno->sbtNastRok->click();
            daty << Wybrana(okno) << okno->labRok->text();
            okno->sbtPoprzedni->click();
            daty << Wybrana(okno);
            // After the previous-month button gave 2024-01-28, Alt+Right steps one month on to
            // 2024-02-28. Two Alt+Left presses then reach 2023-12-28.
            Klawisz(okno, Qt::Key_Right, Qt::AltModifier);
            daty << Wybrana(okno);
            Klawisz(okno, Qt::Key_Left, Qt::AltModifier, 2);
            daty << Wybrana(okno);
            // OK accepts 2023-12-28, which is written back into data.
            okno->butOk->click();
        },
        [&] { return WybierzDate(data); });
    EXPECT_EQ(menu, (QStringList{"styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec", "lipiec", "sierpień",
                                 "wrzesień", "październik", "listopad", "grudzień"}));
    EXPECT_EQ(daty, (QStringList{"2023-02-28", "luty", "2024-02-28", "2024", "2024-01-28", "2024-02-28",
                                 "2023-12-28"}));
    EXPECT_TRUE(wynik);
    EXPECT_EQ(data, EncodeDate(2023, 12, 28));
}

TEST_F(DatePicker, EscCancels)
{
    TDateTime data = EncodeDate(2024, 6, 1);
    const bool wynik = ZOknem<bool>(
        [&](TOknoKalendarza* okno) {
            // The selection moves to 2024-06-02 but is not accepted. Esc then cancels, so the
            // result is false and data is unchanged.
            Klawisz(okno, Qt::Key_Right);
            Klawisz(okno, Qt::Key_Escape);
        },
        [&] { return WybierzDate(data); });
    EXPECT_FALSE(wynik);
    EXPECT_EQ(data, EncodeDate(2024, 6, 1));
}

TEST_F(DatePicker, CtrlDInTheEditPutsTheDateInPlaceOfTheSelection)
{
    // The edit is parented to this window, so it is destroyed with it at the end of the test.
    auto forma = uitest::ActiveWindow();
    auto* edit = new TQVEdit(forma.get());
    edit->show();
    edit->setFocus();
    edit->setText(QStringLiteral("od XX do"));
    // Selects the two characters "XX", starting at position 3.
    edit->setSelection(3, 2);
    int otwarcia = 0;
    // Ctrl+D opens the picker from inside the key click, so the click blocks until act closes the
    // picker. The 0 returned only satisfies ZOknem's result type.
    ZOknem<int>(
        [&](TOknoKalendarza* okno) {
            ++otwarcia;
            EXPECT_EQ(Wybrana(okno), QStringLiteral("2026-03-31"));
            Klawisz(okno, Qt::Key_Right);
            Klawisz(okno, Qt::Key_Return);
        },
        [&] {
            QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
            return 0;
        });
    // Exactly one picker was opened. The accepted 2026-04-01 replaced only the selection, in the
    // dd.MM.yyyy form.
    EXPECT_EQ(otwarcia, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("od 01.04.2026 do"));
    // The global PomijajZnak must not be left set after the key has been handled.
    EXPECT_FALSE(PomijajZnak);

    // Read-only: nothing opens and nothing is typed.
    edit->setReadOnly(true);
    // If a picker did open, act would count it and cancel it so the test cannot hang. The count
    // staying at 1 shows that none opened.
    ZOknem<int>(
        [&](TOknoKalendarza* okno) {
            ++otwarcia;
            okno->SetModalResult(mrCancel);
        },
        [&] {
            QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
            return 0;
        });
    EXPECT_EQ(otwarcia, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("od 01.04.2026 do"));
}
