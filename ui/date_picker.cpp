/*
 * Builds the date picker window in code. The constructor runs its steps in order: header bar,
 * arrow buttons, labels, a QCalendarWidget without its own navigation bar and the three buttons
 * below it, and then it fixes the window's size around the calendar. The chosen date lives only in
 * the calendar. The arrows and the month menu change it, its selectionChanged signal refreshes the
 * labels and the caption, and OK, Enter or a double click check it against MinData and MaxData
 * before closing with mrOk. InicjujKalendarz must fill the static month names before a window's
 * FormCreate runs.
 */
#include "ui/date_picker.h"

#include "foundation/translated_texts.h"
#include "platform/rtl/datetime_text.h"
#include "ui/cursors.h"
#include "ui/header_bar.h"
#include "ui/message_boxes.h"
#include "ui/qv_bit_btn.h"
#include "ui/unicode_ctrls.h"

#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <memory>

TAVRIX_DEFINE_CLASS(TOknoKalendarza, "Kalendarz")

std::array<QString, 12> TOknoKalendarza::NazwyMiesiecy;

namespace {

// The designed client area is 213 x 182 with the calendar at (2, 38) in 209 x 105; the
// platform's calendar needs more room, so the window grows around it.
constexpr int SzerKalendarza = 209;
constexpr int WysKalendarza = 105;
constexpr int GoraKalendarza = 38;
constexpr int WysPrzycisku = 19;
const QColor KolorFormy(0, 0, 0x80);  // navy

// The arrow glyphs: one triangle for a month, two for a year.
QIcon Strzalka(bool p_WPrawo, bool p_Podwojna)
{
    // The pixmap is 7 x 9 for one triangle and 12 x 9 for two. Each triangle is 6.5 wide and the
    // second starts 5 further on, so the pair overlaps by 1.5.
    const int ile = p_Podwojna ? 2 : 1;
    QPixmap obraz(5 * ile + 2, 9);
    obraz.fill(Qt::transparent);
    QPainter p(&obraz);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(KolorFormy);
    for (int k = 0; k < ile; ++k) {
        const qreal x = 5 * k;
        QPolygonF trojkat;
        if (p_WPrawo)
            trojkat << QPointF(x, 0) << QPointF(x + 6.5, 4.5) << QPointF(x, 9);
        else
            trojkat << QPointF(x + 6.5, 0) << QPointF(x, 4.5) << QPointF(x + 6.5, 9);
        p.drawPolygon(trojkat);
    }
    return QIcon(obraz);
}

QDate NaQDate(TDateTime p_Data)
{
    uint16_t rok = 0, miesiac = 0, dzien = 0;
    DecodeDate(p_Data, rok, miesiac, dzien);
    return QDate(rok, miesiac, dzien);
}

TDateTime ZQDate(const QDate& p_Data)
{
    // An invalid QDate or a year of 0 or below answers 0, the same value the limits use for
    // "none".
    TDateTime wynik = 0;
    if (p_Data.isValid() && p_Data.year() > 0)
        TryEncodeDate(uint16_t(p_Data.year()), uint16_t(p_Data.month()), uint16_t(p_Data.day()), wynik);
    return wynik;
}

QString TekstDaty(TDateTime p_Data)
{
    // A fixed pattern, independent of the process's short date format, is used in the caption and
    // in the limit notices.
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), p_Data);
}

TQVBitBtn* Przycisk(QWidget* p_Forma, const char* p_Nazwa, const QString& p_Tekst)
{
    auto* przycisk = new TQVBitBtn(p_Tekst, p_Forma);
    przycisk->setObjectName(QLatin1String(p_Nazwa));
    return przycisk;
}

TQVBitBtn* PrzyciskStrzalki(QWidget* p_Forma, const char* p_Nazwa, bool p_WPrawo, bool p_Podwojna)
{
    TQVBitBtn* przycisk = Przycisk(p_Forma, p_Nazwa, QString());
    przycisk->setIcon(Strzalka(p_WPrawo, p_Podwojna));
    // The arrows are reached by Tab only after the calendar and the buttons below it.
    przycisk->setFocusPolicy(Qt::TabFocus);
    return przycisk;
}

TQVLabel* Etykieta(QWidget* p_Forma, const char* p_Nazwa)
{
    auto* etykieta = new TQVLabel(p_Forma);
    etykieta->setObjectName(QLatin1String(p_Nazwa));
    QFont font = etykieta->font();
    font.setBold(true);
    etykieta->setFont(font);
    QPalette paleta = etykieta->palette();
    paleta.setColor(QPalette::WindowText, Qt::white);
    etykieta->setPalette(paleta);
    return etykieta;
}

} // namespace

TOknoKalendarza::TOknoKalendarza(QWidget* p_Owner) : TQVForm(p_Owner)
{
    // The order matters: RozmiescSkladniki reads the header's height and places widgets that the
    // two steps before it create, and the tab order and event hooks need those widgets to exist.
    UstawWygladFormy();
    UtworzNaglowek();
    UtworzSkladniki();
    RozmiescSkladniki();
    UstawKolejnoscTab();
    PodlaczEtykieteMiesiaca();
    PodlaczZdarzenia();
}

void TOknoKalendarza::UstawWygladFormy()
{
    setObjectName(QStringLiteral("OknoKalendarza"));
    setWindowTitle(QStringLiteral("Kalendarz"));
    // A dialog frame with a caption and no border icons.
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, KolorFormy);
    setPalette(paleta);
    setAutoFillBackground(true);
}

void TOknoKalendarza::UtworzNaglowek()
{
    Naglowek = new TQVNaglowek(this);
    Naglowek->SetCaption(QStringLiteral(" "));
    Naglowek->OnHitTest = [this](const QPoint& Punkt, bool& Pomin) { NaglowekHitTest(Punkt, Pomin); };
    // The picker's header never shows a code.
    Naglowek->OnKodNaglowka = [](TQVNaglowek*, QString& p_Kod) { p_Kod.clear(); };
}

void TOknoKalendarza::UtworzSkladniki()
{
    sbtPoprzRok = PrzyciskStrzalki(this, "sbtPoprzRok", false, true);
    sbtPoprzedni = PrzyciskStrzalki(this, "sbtPoprzedni", false, false);
    labMiesiac = Etykieta(this, "labMiesiac");
    labRok = Etykieta(this, "labRok");
    sbtNastepny = PrzyciskStrzalki(this, "sbtNastepny", true, false);
    sbtNastRok = PrzyciskStrzalki(this, "sbtNastRok", true, true);

    calKalendarz = new QCalendarWidget(this);
    calKalendarz->setObjectName(QStringLiteral("calKalendarz"));
    // An empty palette gives the calendar the default colours instead of inheriting the form's
    // navy Window colour, since a palette set on a parent propagates to its children.
    calKalendarz->setPalette(QPalette());
    calKalendarz->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    calKalendarz->setFirstDayOfWeek(Qt::Monday);
    // The window's own arrows and labels stand for the calendar's navigation bar.
    calKalendarz->setNavigationBarVisible(false);
    calKalendarz->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calKalendarz->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);

    butUstawDzisiaj = Przycisk(this, "butUstawDzisiaj", QStringLiteral("ustaw &dzisiejszą datę"));
    butOk = Przycisk(this, "butOk", QStringLiteral("&Ok"));
    butAnuluj = Przycisk(this, "butAnuluj", QStringLiteral("Anuluj"));
    butAnuluj->setProperty("Cancel", true);
    pmMiesiace = new TQVPopupMenu(this);
    pmMiesiace->setObjectName(QStringLiteral("pmMiesiace"));
}

void TOknoKalendarza::RozmiescSkladniki()
{
    // The calendar in at least its designed size, the rest placed around it.
    const QSize potrzebny = calKalendarz->minimumSizeHint();
    // With a size hint of 240 x 150 and a header no taller than 38, w = 240, h = 150, szer = 244
    // and the height is 38 + 150 + 38 + 1 = 227.
    const int w = std::max(SzerKalendarza, potrzebny.width());
    const int h = std::max(WysKalendarza, potrzebny.height());
    const int szer = w + 4;
    const int gora = std::max(GoraKalendarza, Naglowek->height());
    setFixedSize(szer, gora + h + 2 * WysPrzycisku + 1);
    Naglowek->setGeometry(0, 0, szer, Naglowek->height());
    sbtPoprzRok->setGeometry(5, 7, 24, 25);
    sbtPoprzedni->setGeometry(29, 7, 19, 25);
    // On the right, the month arrow runs from szer-49 to szer-30 and the year arrow from szer-30
    // to szer-6, mirroring the left pair at 5 to 29 and 29 to 48.
    sbtNastepny->setGeometry(szer - 49, 7, 19, 25);
    sbtNastRok->setGeometry(szer - 30, 7, 24, 25);
    labMiesiac->move(57, 13);
    labRok->move(szer - 86, 13);
    calKalendarz->setGeometry(2, gora, w, h);
    butUstawDzisiaj->setGeometry(2, gora + h, w + 1, WysPrzycisku);
    // With w = 240, polowa = 120: OK spans 2 to 122 and Cancel 122 to 243, together as wide as the
    // today button (w + 1).
    const int polowa = (w + 1) / 2;
    butOk->setGeometry(2, gora + h + WysPrzycisku, polowa, WysPrzycisku);
    butAnuluj->setGeometry(2 + polowa, gora + h + WysPrzycisku, w + 1 - polowa, WysPrzycisku);
    // These widgets share the top strip with the header bar that spans the whole width, so they
    // are raised to stay clickable above it.
    for (QWidget* nadNaglowkiem : std::initializer_list<QWidget*>{labMiesiac, labRok, sbtPoprzRok, sbtPoprzedni,
                                                                   sbtNastepny, sbtNastRok})
        nadNaglowkiem->raise();
}

void TOknoKalendarza::UstawKolejnoscTab()
{
    // Calendar, today, OK, cancel, then the four arrows.
    setTabOrder(calKalendarz, butUstawDzisiaj);
    setTabOrder(butUstawDzisiaj, butOk);
    setTabOrder(butOk, butAnuluj);
    setTabOrder(butAnuluj, sbtPoprzRok);
    setTabOrder(sbtPoprzRok, sbtPoprzedni);
    setTabOrder(sbtPoprzedni, sbtNastepny);
    setTabOrder(sbtNastepny, sbtNastRok);
}

void TOknoKalendarza::PodlaczEtykieteMiesiaca()
{
    // The month's name opens the menu of months, by click and by context menu; the
    // calendar's keys go through the same filter.
    labMiesiac->setCursor(KursorEkranu(crPalec));
    labMiesiac->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(labMiesiac, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p_Pozycja) { pmMiesiace->popup(labMiesiac->mapToGlobal(p_Pozycja)); });
    labMiesiac->installEventFilter(this);
    calKalendarz->installEventFilter(this);
    // Key presses go to the widget with focus, which inside QCalendarWidget can be its internal
    // table view rather than the calendar itself, so both are filtered.
    if (auto* widok = calKalendarz->findChild<QTableView*>())
        widok->installEventFilter(this);
}

void TOknoKalendarza::PodlaczZdarzenia()
{
    // QDate::addMonths keeps the day where it can and otherwise clamps it to the month's last day,
    // so 29 February 2024 moved by 12 becomes 28 February 2025.
    sbtPoprzRok->OnClick = [this](QObject*) { PrzesunMiesiace(-12); };
    sbtNastRok->OnClick = [this](QObject*) { PrzesunMiesiace(12); };
    sbtPoprzedni->OnClick = [this](QObject*) { PrzesunMiesiace(-1); };
    sbtNastepny->OnClick = [this](QObject*) { PrzesunMiesiace(1); };
    butUstawDzisiaj->OnClick = [this](QObject*) { UstawDate(Date()); };
    butOk->OnClick = [this](QObject*) { calKalendarzDblClick(); };
    butAnuluj->OnClick = [this](QObject*) { SetModalResult(mrCancel); };
    connect(calKalendarz, &QCalendarWidget::selectionChanged, this, [this] { OdswiezNapisy(); });
    // Double click and Enter on a day.
    connect(calKalendarz, &QCalendarWidget::activated, this, [this] { calKalendarzDblClick(); });

    // FormCreate builds the month menu from NazwyMiesiecy, so names not yet filled by
    // InicjujKalendarz give entries with empty text.
    OnCreate = [this](QObject*) { FormCreate(); };
    OnShow = [this](QObject*) { FormShow(); };
}

TOknoKalendarza::~TOknoKalendarza() = default;

void TOknoKalendarza::FormCreate()
{
    for (int32_t m = 1; m <= 12; ++m) {
        QAction* pozycja = pmMiesiace->addAction(NazwyMiesiecy[size_t(m - 1)]);
        pozycja->setData(m);
        // m is captured by value, so each action keeps its own month number.
        connect(pozycja, &QAction::triggered, this, [this, m] { WybierzMiesiac(m); });
    }
}

void TOknoKalendarza::FormShow()
{
    OdswiezNapisy();
    calKalendarz->setFocus();
}

void TOknoKalendarza::UstawDane(TDateTime p_Data, const QString& p_Tytul, TDateTime p_MinData, TDateTime p_MaxData)
{
    // UstawDate fires selectionChanged before BezTytulu is set here. FormShow runs OdswiezNapisy
    // again, so the caption shown still follows the final BezTytulu.
    UstawDate(p_Data);
    MinData = std::trunc(p_MinData);
    MaxData = std::trunc(p_MaxData);
    BezTytulu = p_Tytul.isEmpty();
    if (!BezTytulu)
        setWindowTitle(p_Tytul);
}

QDate TOknoKalendarza::DataKalendarza() const
{
    return calKalendarz->selectedDate();
}

TDateTime TOknoKalendarza::Data() const
{
    return ZQDate(DataKalendarza());
}

void TOknoKalendarza::UstawDate(TDateTime p_Data)
{
    calKalendarz->setSelectedDate(NaQDate(p_Data));
}

void TOknoKalendarza::OdswiezNapisy()
{
    const QDate data = DataKalendarza();
    // An invalid QDate reports month 0, which the clamp turns into January rather than an index of
    // -1.
    labMiesiac->setText(NazwyMiesiecy[size_t(std::clamp(data.month(), 1, 12) - 1)]);
    labMiesiac->adjustSize();
    labRok->setText(QString::number(data.year()));
    labRok->adjustSize();
    if (BezTytulu)
        setWindowTitle(QStringLiteral("Wybrana data: ") + TekstDaty(Data()));
}

void TOknoKalendarza::WybierzMiesiac(int32_t p_Miesiac)
{
    const QDate data = DataKalendarza();
    // The day first, so that 31 March becomes 28 February and not 3 March.
    const int dni = QDate(data.year(), p_Miesiac, 1).daysInMonth();
    // On 31 January 2024, choosing 4 gives 30 days in April, so the date becomes 30 April 2024.
    calKalendarz->setSelectedDate(QDate(data.year(), p_Miesiac, std::min(data.day(), dni)));
}

void TOknoKalendarza::PrzesunMiesiace(int32_t p_Ile)
{
    calKalendarz->setSelectedDate(DataKalendarza().addMonths(p_Ile));
}

void TOknoKalendarza::labMiesiacClick()
{
    pmMiesiace->popup(labMiesiac->mapToGlobal(QPoint(0, labMiesiac->height() + 2)));
}

void TOknoKalendarza::calKalendarzDblClick()
{
    const TDateTime d = Data();
    QString tekst;
    // With MinData 2024-01-10 and a chosen 2024-01-05, the notice reads "wcześniejsza niż
    // 2024-01-10". Both parts, joined by " oraz ", appear only when MinData lies after MaxData. A
    // limit of 0 is never checked.
    if (MinData != 0 && d < MinData)
        tekst = QStringLiteral("wcześniejsza niż ") + TekstDaty(MinData);
    if (MaxData != 0 && d > MaxData) {
        if (!tekst.isEmpty())
            tekst += QStringLiteral(" oraz ");
        tekst += QStringLiteral("późniejsza niż ") + TekstDaty(MaxData);
    }
    if (!tekst.isEmpty()) {
        Komunikat(QStringLiteral("Uwaga!\rData nie może być ") + tekst, mtInformation);
        return;
    }
    SetModalResult(mrOk);
}

bool TOknoKalendarza::calKalendarzKeyDown(uint16_t p_Key, TShiftState p_Shift)
{
    // Esc cancels at once, without the limit check.
    if (p_Key == VK_ESCAPE) {
        SetModalResult(mrCancel);
        return true;
    }
    // Alt+Left and Alt+Right move by a month. The calendar's plain arrow keys are left to it,
    // because false is answered.
    if ((p_Shift & ssAlt) && (p_Key == VK_LEFT || p_Key == VK_RIGHT)) {
        PrzesunMiesiace(p_Key == VK_LEFT ? -1 : 1);
        return true;
    }
    return false;
}

void TOknoKalendarza::NaglowekHitTest(const QPoint& Punkt, bool& Pomin)
{
    // The month's name stays clickable; the rest of the header drags the window.
    Pomin = labMiesiac->geometry().contains(Naglowek->mapTo(this, Punkt));
}

bool TOknoKalendarza::eventFilter(QObject* p_Obiekt, QEvent* p_Event)
{
    if (p_Obiekt == labMiesiac) {
        // The click counts only when the left button is released inside the label, so pressing and
        // then dragging off it opens nothing.
        if (p_Event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(p_Event)->button() == Qt::LeftButton &&
            labMiesiac->rect().contains(static_cast<QMouseEvent*>(p_Event)->position().toPoint())) {
            labMiesiacClick();
            return true;
        }
    } else if (p_Event->type() == QEvent::KeyPress) {
        const auto* klawisz = static_cast<QKeyEvent*>(p_Event);
        if (calKalendarzKeyDown(VirtualKeyOf(*klawisz), ShiftStateOf(*klawisz)))
            return true;
    }
    // Every other event, including unhandled keys, goes on to TQVForm's filter.
    return TQVForm::eventFilter(p_Obiekt, p_Event);
}

// ---- the two ways in ----

bool WybierzDate(TDateTime& p_Data, const QString& p_Tytul, TDateTime p_MinData, TDateTime p_MaxData)
{
    // The unique_ptr deletes the window on every way out, including the false answer.
    std::unique_ptr<TOknoKalendarza> okno(Utworz<TOknoKalendarza>());
    okno->UstawDane(p_Data, p_Tytul, p_MinData, p_MaxData);
    if (okno->ShowModal() != mrOk)
        return false;
    // p_Data is changed only on mrOk, so a cancelled pick leaves the caller's value as it was.
    p_Data = okno->Data();
    return true;
}

bool WybierzDateTekst(QString& p_Tekst, const QString& p_Tytul, TDateTime p_MinData, TDateTime p_MaxData)
{
    TDateTime data = 0;
    // Text that does not read as a date starts the picker on today.
    if (!TryStrToDate(p_Tekst, data))
        data = Date();
    if (!WybierzDate(data, p_Tytul, p_MinData, p_MaxData))
        return false;
    p_Tekst = DateToStr(data);
    return true;
}

// ---- the unit ----

void InicjujKalendarz()
{
    for (size_t m = 0; m < 12; ++m)
        TOknoKalendarza::NazwyMiesiecy[m] = QString::fromUtf8(::NazwyMiesiecy[pmMianownik][m]);
}

void ZakonczKalendarz()
{
    // This empties all twelve names, so a menu built after shut-down would have entries with empty
    // text.
    TOknoKalendarza::NazwyMiesiecy = {};
}
