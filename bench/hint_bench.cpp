// Speed of the notice window, each figure beside a peer doing the same work in the same
// run (medians of alternating rounds, the order flipping every round):
//  - the markup layout beside QTextLayout laying out the same text without its markup,
//    in the same font and width: the start-up notice at 300 pixels, a 4 KB text with
//    100 font tags and 20 links, and a 2 KB word that has to be split over the lines;
//  - PokazPodpowiedz until the window has painted, beside the same window built by hand
//    from stock widgets (icon, word-wrapped text, button, check box and labels, mask),
//    shown and painted;
//  - a worker thread's request until the window is exposed on the main thread, beside a
//    worker that posts the making of that hand-built window to the main thread;
//  - 10 000 show/hide pairs queued by workers (the shows first, then the hides) through
//    the cancelling pass, beside the pass as a forward search with removals.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
//   hint_bench [ROUNDS]   (default 21)
#include "bench/bench_timing.h"

#include "hints/hint_controller.h"
#include "hints/hint_markup.h"
#include "hints/hint_window.h"
#include "hints/hints_units.h"
#include "ui/transparency.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QBitmap>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

const QString StartowaPodpowiedz = QStringLiteral(
    "[Size=10,fsBold]Tavrix – podgląd komunikatów ECS[]\r"
    "Program pokazuje i drukuje komunikaty [fsBold]IE529[] (zwolnienie do wywozu) i [fsBold]IE599[] "
    "(potwierdzenie wywozu) zapisane jako pliki XML.\r"
    "Wskaż plik w polu nazwy, przyciskiem wyboru albo podaj go w wierszu poleceń.\r"
    "Opis systemu ECS: {strona Służby Celnej|https://ex.example/ecs}");

// The text without its markup, as the peer lays it out: tags gone, links' visible text.
QString BezZnacznikow(const QString& p_Tekst)
{
    QString wynik;
    bool wZnaczniku = false, wCelu = false;
    for (QChar c : p_Tekst) {
        if (wZnaczniku) {
            wZnaczniku = c != u']';
        } else if (wCelu) {
            wCelu = c != u'}';
        } else if (c == u'[') {
            wZnaczniku = true;
        } else if (c == u'|') {
            wCelu = true;
        } else if (c != u'{' && c != u'}') {
            wynik += c == u'\r' ? QChar(QChar::LineSeparator) : c;
        }
    }
    return wynik;
}

// About 4 KB of words with 100 font tags and 20 links.
QString DlugiTekst()
{
    const QStringList slowa = {QStringLiteral("zgłoszenie"), QStringLiteral("wywozowe"), QStringLiteral("towar,"),
                               QStringLiteral("urząd"), QStringLiteral("celny"), QStringLiteral("potwierdzenie"),
                               QStringLiteral("nadawca"), QStringLiteral("odbiorca"), QStringLiteral("kod")};
    QString t;
    int znaczniki = 0, linki = 0;
    for (int i = 0; t.size() < 4096; ++i) {
        if (i % 5 == 0 && znaczniki < 100) {
            t += (znaczniki % 2 == 0) ? QStringLiteral("[fsBold,clNavy]") : QStringLiteral("[]");
            ++znaczniki;
        }
        if (i % 30 == 7 && linki < 20) {
            t += QStringLiteral("{odnośnik %1|https://ex.example/%1} ").arg(++linki);
            continue;
        }
        t += slowa[i % slowa.size()] + (i % 40 == 39 ? QStringLiteral("\r") : QStringLiteral(" "));
    }
    return t;
}

// The notice's font; the peer lays out with the same one.
QFont CzcionkaOkna()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    return CzcionkaPodpowiedzi(f);
}

int UlozQt(const QString& p_Tekst, const QFont& p_Czcionka, int p_Szer, QTextOption::WrapMode p_Zawijanie)
{
    QTextLayout uklad(p_Tekst, p_Czcionka);
    QTextOption opcje;
    opcje.setWrapMode(p_Zawijanie);
    uklad.setTextOption(opcje);
    uklad.beginLayout();
    int y = 0, linie = 0;
    for (QTextLine linia = uklad.createLine(); linia.isValid(); linia = uklad.createLine()) {
        linia.setLineWidth(p_Szer);
        linia.setPosition(QPointF(0, y));
        y += int(linia.height());
        ++linie;
    }
    uklad.endLayout();
    return linie;
}

int UlozNasze(const QString& p_Tekst, const QFont& p_Czcionka, int p_Szer)
{
    TUkladPodpowiedzi uklad;
    uklad.UstawCzcionkeOkna(p_Czcionka, clWindowText);
    bool znaczniki = false;
    QRect r;
    uklad.UlozTekstPodpowiedzi(p_Tekst, p_Szer, znaczniki, r);
    return int(uklad.DispLista.size());
}

std::atomic<int> Wynik{0};

void Uklad(const char* p_Co, const QString& p_Tekst, QTextOption::WrapMode p_Zawijanie, int p_Rundy)
{
    const QFont czcionka = CzcionkaOkna();
    const QString zwykly = BezZnacznikow(p_Tekst);
    constexpr int Powtorzen = 50;
    const std::vector<double> t = bench::Alternate(
        {{"ours", nullptr, [&] { for (int i = 0; i < Powtorzen; ++i) Wynik += UlozNasze(p_Tekst, czcionka, 300); }},
         {"QTextLayout", nullptr,
          [&] { for (int i = 0; i < Powtorzen; ++i) Wynik += UlozQt(zwykly, czcionka, 300, p_Zawijanie); }}},
        p_Rundy);
    std::printf("  %-44s ours %7.3f ms, QTextLayout %7.3f ms  (one layout, %lld characters)\n", p_Co,
                t[0] * 1e3 / Powtorzen, t[1] * 1e3 / Powtorzen, static_cast<long long>(p_Tekst.size()));
    bench::PrintRatio(p_Co, t[0] / t[1], 2.0, false);
}

// The peer of a notice: the same window built by hand from stock widgets (a frameless
// tool window with the same icon, the text in a word-wrapped label, an OK button, a check
// box with its two labels and the rounded mask), sized to fit the text.
QWidget* ZwykleOkno(const QString& p_Tekst)
{
    auto* okno = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    okno->setObjectName(QStringLiteral("ZwykleOkno"));
    okno->setAttribute(Qt::WA_ShowWithoutActivating);
    okno->setFont(CzcionkaOkna());
    auto* ikona = new QLabel(okno);
    ikona->setPixmap(okno->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    ikona->setGeometry(12, 12, 32, 32);
    auto* etykieta = new QLabel(BezZnacznikow(p_Tekst), okno);
    etykieta->setWordWrap(true);
    etykieta->setFixedWidth(300 - 24 - 8 - 44);
    etykieta->move(56, 12);
    etykieta->adjustSize();
    auto* ok = new QPushButton(QStringLiteral("&Ok"), okno);
    auto* pole = new QCheckBox(okno);
    auto* linia1 = new QLabel(QStringLiteral("Nie pokazuj więcej "), okno);
    auto* linia2 = new QLabel(QStringLiteral("tego komunikatu"), okno);
    const int wys = etykieta->height() + 12 + 20 + 24;
    okno->setGeometry(400, 300, 300, wys);
    ok->setGeometry(300 - 12 - 60, wys - 12 - 20, 60, 20);
    pole->setGeometry(12, wys - 12 - 20, 17, 13);
    linia1->move(30, wys - 12 - 19);
    linia2->move(30, wys - 12 - 9);
    QBitmap maska(okno->size());
    maska.fill(Qt::color0);
    {
        QPainter p(&maska);
        p.setBrush(Qt::color1);
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(okno->size())), 9.5, 9.5);
    }
    okno->setMask(maska);
    return okno;
}

void UsunOkna()
{
    for (TOknoPodpowiedzi* o : TOknoPodpowiedzi::OknaPodpowiedzi())
        delete o;
    while (UzyciaKontroleraPodpowiedzi() > 0)
        UzyjKontroleraPodpowiedzi(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Seconds from the worker's call to the first expose of the window made for it (by the
// widget's object name) on the main thread.
class TCzujnikOdsloniecia : public QObject {
public:
    QString Nazwa;
    QElapsedTimer Zegar;
    double Sekundy = -1;
    QEventLoop* Petla = nullptr;

protected:
    bool eventFilter(QObject* p_Obiekt, QEvent* p_Event) override
    {
        if (p_Event->type() == QEvent::Expose && Sekundy < 0) {
            auto* okno = qobject_cast<QWindow*>(p_Obiekt);
            QWidget* widget = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (okno && w->windowHandle() == okno)
                    widget = w;
            if (widget && widget->objectName() == Nazwa && okno->isExposed()) {
                Sekundy = double(Zegar.nsecsElapsed()) / 1e9;
                if (Petla)
                    Petla->quit();
            }
        }
        return false;
    }
};

double OdWatkuDoOdsloniecia(const QString& p_Nazwa, const std::function<void()>& p_Zadanie)
{
    TCzujnikOdsloniecia czujnik;
    czujnik.Nazwa = p_Nazwa;
    qApp->installEventFilter(&czujnik);
    QEventLoop petla;
    czujnik.Petla = &petla;
    QTimer::singleShot(10000, &petla, &QEventLoop::quit);
    czujnik.Zegar.start();
    std::thread watek(p_Zadanie);
    petla.exec();
    watek.join();
    qApp->removeEventFilter(&czujnik);
    return czujnik.Sekundy;
}

// The cancelling pass as a search forward from each show, removing both records.
void ZnoszeniePrzeszukiwaniem(std::vector<TObjectPtr<TDanePodpowiedzi>>& p_Partia)
{
    for (size_t i = 0; i + 1 < p_Partia.size();) {
        TDanePodpowiedzi* d = p_Partia[i].get();
        size_t j = i + 1;
        if (!d->Ukryj()) {
            const QString kod = d->KodGUIDPodp(), tekst = d->Podpowiedz();
            for (; j < p_Partia.size(); ++j) {
                TDanePodpowiedzi* u = p_Partia[j].get();
                if (u->Ukryj() && u->KodGUIDPodp() == kod && (u->Podpowiedz().isEmpty() || u->Podpowiedz() == tekst))
                    break;
            }
        }
        if (!d->Ukryj() && j < p_Partia.size()) {
            p_Partia.erase(p_Partia.begin() + ptrdiff_t(j));
            p_Partia.erase(p_Partia.begin() + ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

std::vector<TObjectPtr<TDanePodpowiedzi>> ParyPokazUkryj(int p_Ile)
{
    std::vector<TObjectPtr<TDanePodpowiedzi>> partia;
    for (int i = 0; i < 2 * p_Ile; ++i) {
        TObjectPtr<TDanePodpowiedzi> d(NewObject<TDanePodpowiedzi>());
        const QString kod = QStringLiteral("{kod-%1}").arg(i % p_Ile);
        if (i < p_Ile)
            d->WpiszDane(QStringLiteral("Powiadomienie"), -1, kod, -2, -2, 5, -1, nullptr);
        else
            d->WpiszUkrywana(QString(), kod);
        partia.push_back(std::move(d));
    }
    return partia;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TUnitsRunning units(UnitsThroughHints(), false);
    WarstwyDostepne = false;   // no fades: the figures are the work, not an animation
    const int rundy = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::printf("Notice window, %d rounds (medians); platform %s, font %s\n\n", rundy,
                qPrintable(QGuiApplication::platformName()), qPrintable(QFontInfo(CzcionkaOkna()).family()));

    std::printf("Layout (ratio ours / QTextLayout of the same text without markup):\n");
    Uklad("start-up notice at 300 px", StartowaPodpowiedz, QTextOption::WordWrap, rundy);
    Uklad("4 KB, 100 tags, 20 links at 300 px", DlugiTekst(), QTextOption::WordWrap, rundy);
    Uklad("2 KB unbreakable word at 300 px", QStringLiteral("[]") + QString(2048, QLatin1Char('w')),
          QTextOption::WrapAtWordBoundaryOrAnywhere, rundy);

    std::printf("\nA notice on the screen (ratio ours / the same window built from stock widgets):\n");
    QWidget glowne;
    glowne.resize(640, 480);
    glowne.show();
    QApplication::setActiveWindow(&glowne);
    const std::vector<double> pokaz = bench::Alternate(
        {{"ours", &UsunOkna,
          [] { PokazPodpowiedz(StartowaPodpowiedz, 300, QString(), -2, -2, 20, 0x30000000, nullptr); }},
         {"by hand", &UsunOkna,
          [] {
              QWidget* okno = ZwykleOkno(StartowaPodpowiedz);
              okno->setAttribute(Qt::WA_DeleteOnClose);
              okno->show();
              okno->repaint();
              okno->close();
          }}},
        rundy);
    UsunOkna();
    std::printf("  %-44s ours %7.3f ms, by hand %7.3f ms  (made, sized, shown, painted)\n",
                "PokazPodpowiedz until painted", pokaz[0] * 1e3, pokaz[1] * 1e3);
    bench::PrintRatio("PokazPodpowiedz until painted", pokaz[0] / pokaz[1], 2.0, false);
    bench::PrintRatio("PokazPodpowiedz until painted, ms", pokaz[0] * 1e3, 50.0, false);

    const std::vector<double> watek = bench::AlternateFigures(
        {[] {
             const double s = OdWatkuDoOdsloniecia(QStringLiteral("OknoPodpowiedzi"),
                 [] { PokazPodpowiedz(StartowaPodpowiedz, 300, QString(), -2, -2, 20, 0x30000000, nullptr); });
             UsunOkna();
             return s;
         },
         [] {
             QWidget* zrobione = nullptr;
             const double s = OdWatkuDoOdsloniecia(QStringLiteral("ZwykleOkno"), [&] {
                 QMetaObject::invokeMethod(
                     qApp,
                     [&] {
                         zrobione = ZwykleOkno(StartowaPodpowiedz);
                         zrobione->show();
                     },
                     Qt::QueuedConnection);
             });
             delete zrobione;
             return s;
         }},
        rundy);
    std::printf("  %-44s ours %7.3f ms, by hand %7.3f ms  (worker's call to the first expose)\n",
                "worker request until exposed", watek[0] * 1e3, watek[1] * 1e3);
    bench::PrintRatio("worker request until exposed", watek[0] / watek[1], 2.0, false);
    bench::PrintRatio("worker request until exposed, ms", watek[0] * 1e3, 50.0, false);

    std::printf("\nQueue (10 000 show/hide pairs, the shows first):\n");
    std::vector<TObjectPtr<TDanePodpowiedzi>> a, b;
    const std::vector<double> kolejka = bench::Alternate(
        {{"ours", [&] { a = ParyPokazUkryj(10000); }, [&] { UsunZnoszaceSie(a); }},
         {"search", [&] { b = ParyPokazUkryj(10000); }, [&] { ZnoszeniePrzeszukiwaniem(b); }}},
        std::min(rundy, 5));
    if (!a.empty() || !b.empty())
        std::printf("  (records left: %zu and %zu, expected none)\n", a.size(), b.size());
    std::printf("  %-44s ours %7.3f ms, search %7.3f ms  (the pass over 20 000 records)\n",
                "cancelling pass", kolejka[0] * 1e3, kolejka[1] * 1e3);
    bench::PrintRatio("cancelling pass, ours / search", kolejka[0] / kolejka[1], 1.0, false);
    bench::PrintRatio("cancelling pass, ms", kolejka[0] * 1e3, 50.0, false);
    return 0;
}
