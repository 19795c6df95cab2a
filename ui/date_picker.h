#pragma once
// The date picker: a small modal window with a month calendar (Monday first), the month
// and year in its header bar, arrows for the previous and next month and year, a menu
// of months on the month's name, "today", OK and Cancel. Optional limits refuse a date
// outside them with a notice and keep the window open. Reached through WybierzDate (a
// date value) and WybierzDateTekst (a date written as text); the edit control opens it
// with Ctrl+D.
#include "platform/rtl/datetime.h"
#include "ui/forms.h"

#include <QString>
#include <array>

class QCalendarWidget;
class QDate;
class TQVBitBtn;
class TQVLabel;
class TQVNaglowek;
class TQVPopupMenu;

class TOknoKalendarza : public TQVForm {
    Q_OBJECT
    TAVRIX_CLASS(TOknoKalendarza, TQVForm)
public:
    explicit TOknoKalendarza(QWidget* p_Owner = nullptr);
    ~TOknoKalendarza() override;

    // The start date, the caption (empty: the caption shows the chosen date) and the
    // limits (0: none; the time of day is cut off).
    void UstawDane(TDateTime p_Data, const QString& p_Tytul, TDateTime p_MinData, TDateTime p_MaxData);
    // The calendar's date (midnight).
    TDateTime Data() const;
    void UstawDate(TDateTime p_Data);

    // The twelve month names in the nominative, January first (filled at start-up).
    static std::array<QString, 12> NazwyMiesiecy;

    TDateTime MinData = 0;
    TDateTime MaxData = 0;
    bool BezTytulu = false;

    // The form's components, under their names.
    TQVNaglowek* Naglowek;
    TQVBitBtn* sbtPoprzRok;
    TQVBitBtn* sbtPoprzedni;
    TQVLabel* labMiesiac;
    TQVLabel* labRok;
    TQVBitBtn* sbtNastepny;
    TQVBitBtn* sbtNastRok;
    QCalendarWidget* calKalendarz;
    TQVBitBtn* butUstawDzisiaj;
    TQVBitBtn* butOk;
    TQVBitBtn* butAnuluj;
    TQVPopupMenu* pmMiesiace;

    // Month m (1..12) from the menu: the day is first cut to the month's length.
    void WybierzMiesiac(int32_t p_Miesiac);
    // The menu of months under the month's name.
    void labMiesiacClick();
    // Double click, Enter and OK: the date is refused with a notice when it lies outside
    // the limits, otherwise the window closes with OK.
    void calKalendarzDblClick();

protected:
    bool eventFilter(QObject* p_Obiekt, QEvent* p_Event) override;

private:
    // The constructor's steps, in their order.
    void UstawWygladFormy();
    void UtworzNaglowek();
    void UtworzSkladniki();
    void RozmiescSkladniki();
    void UstawKolejnoscTab();
    void PodlaczEtykieteMiesiaca();
    void PodlaczZdarzenia();

    void FormCreate();
    void FormShow();
    void OdswiezNapisy();
    void PrzesunMiesiace(int32_t p_Ile);
    // Enter, Esc and Alt+Left / Alt+Right in the calendar; true when the key was taken.
    bool calKalendarzKeyDown(uint16_t p_Key, TShiftState p_Shift);
    void NaglowekHitTest(const QPoint& Punkt, bool& Pomin);
    QDate DataKalendarza() const;
};

// Shows the picker on p_Data; on OK p_Data := the chosen date and the answer is true.
bool WybierzDate(TDateTime& p_Data, const QString& p_Tytul = QString(), TDateTime p_MinData = 0,
                 TDateTime p_MaxData = 0);
// The same on a date written as text (in the process's date format; today when it does
// not read as a date); on OK p_Tekst := the chosen date in the short date format.
bool WybierzDateTekst(QString& p_Tekst, const QString& p_Tytul = QString(), TDateTime p_MinData = 0,
                      TDateTime p_MaxData = 0);

// The unit's start-up: the month names.
void InicjujKalendarz();
void ZakonczKalendarz();
