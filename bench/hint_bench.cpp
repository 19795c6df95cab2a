// Speed of the notice window. Comparisons set each figure beside a peer doing the same
// work in the same run, in process (medians of alternating rounds, the order flipping
// every round); goals without a peer are times:
//  - the markup layout beside a textbook greedy word-wrapper written for the same job
//    (below): the same text in the same font and width, measured the same way (the sum
//    of each character's advance, cached per font), read by the same markup, into the
//    same runs: a 4 KB text without markup, a 2 KB word split over the lines, the
//    start-up notice and a 4 KB text with 100 tags and 20 links;
//  - hostile texts of 1 MB (one word, an unclosed link, a run of spaces, a new style or
//    font per letter, one word of CJK, of Arabic, of Latin and CJK, ...): the time of one
//    layout against the goal of 1 s;
//  - PokazPodpowiedz until the window has painted, beside the same window built by hand
//    from stock widgets, shown and painted; each side's window is deleted outside the
//    clock, before the next round;
//  - a worker thread's request until the window is exposed on the main thread, beside a
//    worker that posts the making of that hand-built window to the main thread;
//  - 10 000 show/hide pairs queued by workers (the shows first, then the hides) through
//    the cancelling pass, beside the same pass written with a hash index of the hides.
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
#include <QBitmap>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <thread>
#include <unordered_map>

namespace {

const QString StartowaPodpowiedz = QStringLiteral(
    "[Size=10,fsBold]Tavrix – podgląd komunikatów ECS[]\r"
    "Program pokazuje i drukuje komunikaty [fsBold]IE529[] (zwolnienie do wywozu) i [fsBold]IE599[] "
    "(potwierdzenie wywozu) zapisane jako pliki XML.\r"
    "Wskaż plik w polu nazwy, przyciskiem wyboru albo podaj go w wierszu poleceń.\r"
    "Opis systemu ECS: {strona Służby Celnej|https://ex.example/ecs}");

constexpr int SzerokoscUkladu = 300;

// The text without its markup, as the peer lays it out: tags gone, links' visible text,
// literal brackets single.
QString BezZnacznikow(const QString& p_Tekst)
{
    QString wynik;
    bool wZnaczniku = false, wCelu = false;
    for (qsizetype i = 0; i < p_Tekst.size(); ++i) {
        const QChar c = p_Tekst.at(i);
        if (wZnaczniku) {
            wZnaczniku = c != u']';
        } else if (wCelu) {
            wCelu = c != u'}';
        } else if ((c == u'[' || c == u'{') && i + 1 < p_Tekst.size() && p_Tekst.at(i + 1) == c) {
            wynik += c;
            ++i;
        } else if (c == u'[') {
            wZnaczniku = true;
        } else if (c == u'|') {
            wCelu = true;
        } else if (c != u'{' && c != u'}') {
            wynik += c;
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

// The peer: the textbook greedy word-wrapper, written for the same job. Words end at
// spaces and after commas, a carriage return ends the line, a word too long for a line
// is cut where it stops fitting; widths are sums of each character's advance (1/64
// pixel, cached per font for every layout). Tags switch the font (the items that shape
// it: styles, face, size; each tag's text read once per layout), links number their
// runs and keep their targets, a line's runs share one baseline. A text without markup
// is laid out the same way after the system's word-wrapped measure has told whether it
// has a word too long for the line. The runs are the same records as ours.
class TProstyUklad {
public:
    explicit TProstyUklad(const QFont& p_Czcionka) : FOkno(p_Czcionka) {}

    void Uloz(const QString& p_Tekst, int32_t p_Szer)
    {
        FSzer = p_Szer;
        const bool znaczniki = p_Tekst.contains(u'[') || p_Tekst.contains(u'{');
        if (!znaczniki) {
            QString linie = p_Tekst;
            linie.replace(u'\r', u'\n');
            FZwykly = QFontMetrics(FOkno).boundingRect(QRect(0, 0, p_Szer, 0x3FFFFFFF), Qt::TextWordWrap, linie)
                          .width() <= p_Szer;
        }
        UstawStyl(Styl(QString()));
        FWysLinii = FStyl->Wys;
        FAscLinii = FStyl->Asc;
        const qsizetype n = p_Tekst.size();
        for (qsizetype i = 0; i < n;) {
            const QChar c = p_Tekst.at(i);
            qsizetype k = i + 1;
            if ((c == u'[' || c == u'{') && k < n && p_Tekst.at(k) == c) {
                Slowo(QStringView(p_Tekst).mid(i, 1));
                i += 2;
                continue;
            }
            if (c == u'\r') {
                NowaLinia();
            } else if (c == u'[') {
                ZamknijRun();
                k = p_Tekst.indexOf(u']', k);
                k = k < 0 ? n : k + 1;
                UstawStyl(Styl(p_Tekst.mid(i + 1, k - i - 2)));
            } else if (c == u'{') {
                ZamknijRun();
                FLink = ++FLinkow;
            } else if (c == u'|' && FLink) {
                ZamknijRun();
                k = p_Tekst.indexOf(u'}', k);
                k = k < 0 ? n : k;
                while (Cele.size() < FLink)
                    Cele.append(QString());
                Cele[FLink - 1] = p_Tekst.mid(i + 1, k - i - 1);
            } else if (c == u'}' && FLink) {
                ZamknijRun();
                FLink = 0;
            } else if (c == u' ') {
                while (k < n && p_Tekst.at(k) == u' ')
                    ++k;
                Spacje(QStringView(p_Tekst).mid(i, k - i));
            } else if (c.unicode() >= 32) {
                while (c != u',' && k < n && !QStringView(u" ,\r[{|}").contains(p_Tekst.at(k)) &&
                       p_Tekst.at(k).unicode() >= 32)
                    ++k;
                if (k < n && p_Tekst.at(k) == u',')
                    ++k;
                Slowo(QStringView(p_Tekst).mid(i, k - i));
            }
            i = k;
        }
        ZamknijRun();
    }

    std::vector<std::unique_ptr<TElemDispListy>> Linie;
    QStringList Cele;

private:
    struct TCzcionka {
        explicit TCzcionka(const QFont& p_Czcionka)
            : Metryki(p_Czcionka), Tablica(0x10000, -1), Wys(QFontMetrics(p_Czcionka).height()),
              Asc(QFontMetrics(p_Czcionka).ascent())
        {
        }
        QFontMetricsF Metryki;
        std::vector<int32_t> Tablica;
        int32_t Wys, Asc;
    };
    struct TStyl {
        TCzcionka* Czcionka;
        int32_t Wys, Asc;
        int32_t Kontur;   // 1/64 pixel per character
    };

    // The style of a tag's text: the items that shape the font; read once per layout.
    int16_t Styl(const QString& p_Znacznik)
    {
        const auto znany = FPoZnaczniku.find(p_Znacznik);
        if (znany != FPoZnaczniku.end())
            return znany->second;
        QFont czcionka = FOkno;
        bool kontur = false, cien = false;
        for (const QString& element : p_Znacznik.split(u',')) {
            if (element.compare(QLatin1String("fsBold"), Qt::CaseInsensitive) == 0)
                czcionka.setBold(true);
            else if (element.compare(QLatin1String("fsItalic"), Qt::CaseInsensitive) == 0)
                czcionka.setItalic(true);
            else if (element.compare(QLatin1String("fsOutline"), Qt::CaseInsensitive) == 0)
                kontur = true;
            else if (element.compare(QLatin1String("fsShadow"), Qt::CaseInsensitive) == 0)
                cien = true;
            else if (element.startsWith(QLatin1String("Name="), Qt::CaseInsensitive))
                czcionka.setFamily(element.mid(5));
            else if (element.startsWith(QLatin1String("Size="), Qt::CaseInsensitive) && element.mid(5).toInt() > 0)
                czcionka.setPixelSize((element.mid(5).toInt() * 96 + 36) / 72);
        }
        static std::unordered_map<std::string, std::unique_ptr<TCzcionka>> znane;
        std::unique_ptr<TCzcionka>& c = znane[czcionka.key().toStdString()];
        if (!c)
            c = std::make_unique<TCzcionka>(czcionka);
        FStyle.push_back({c.get(), c->Wys + (kontur ? (cien ? 2 : 1) : 0), c->Asc, kontur ? 64 : 0});
        const int16_t nr = int16_t(FStyle.size() - 1);
        FPoZnaczniku.emplace(p_Znacznik, nr);
        return nr;
    }
    void UstawStyl(int16_t p_Nr)
    {
        FNrStylu = p_Nr;
        FStyl = &FStyle[size_t(p_Nr)];
    }

    int32_t Krok(QChar c)
    {
        int32_t& z = FStyl->Czcionka->Tablica[c.unicode()];
        if (z < 0)
            z = qRound(FStyl->Czcionka->Metryki.horizontalAdvance(c) * 64);
        return z + FStyl->Kontur;
    }
    int32_t Szerokosc(QStringView p_Tekst)
    {
        int64_t suma = 0;
        for (QChar c : p_Tekst)
            suma += Krok(c);
        return int32_t((suma + 32) >> 6);
    }

    void Spacje(QStringView p_Spacje)
    {
        const int32_t w = Szerokosc(p_Spacje);
        if (FXKonca + w > FSzer) {
            NowaLinia();
            return;
        }
        if (FRun.isEmpty())
            FX += w;
        else
            FRun += p_Spacje;
        FXKonca += w;
    }

    void Slowo(QStringView p_Slowo)
    {
        while (!p_Slowo.isEmpty()) {
            // Measured up to where it no longer fits.
            int64_t suma = 0;
            qsizetype miesci = 0;
            for (; miesci < p_Slowo.size(); ++miesci) {
                suma += Krok(p_Slowo.at(miesci));
                if (((suma + 32) >> 6) > FSzer)
                    break;
            }
            if (miesci == p_Slowo.size()) {
                const int32_t w = int32_t((suma + 32) >> 6);
                if (FXKonca + w > FSzer) {
                    NowaLinia();
                    continue;
                }
                FRun += p_Slowo;
                FXKonca += w;
                return;
            }
            if (!FRun.isEmpty())
                NowaLinia();
            const qsizetype wziete = miesci == 0 ? p_Slowo.size() : miesci;
            FRun = p_Slowo.left(wziete).toString();
            FXKonca = FX + Szerokosc(FRun);
            NowaLinia();
            p_Slowo = p_Slowo.mid(wziete);
        }
    }

    void ZamknijRun()
    {
        if (!FZwykly)
            while (FRun.endsWith(u' '))
                FRun.chop(1);
        if (!FRun.isEmpty()) {
            auto e = std::make_unique<TElemDispListy>();
            e->Tekst = FRun;
            e->XPocz = FX;
            e->YPocz = FY;
            e->XKon = FX + Szerokosc(FRun);
            e->YKon = FY + FStyl->Wys;
            e->AscTekstu = int16_t(FStyl->Asc);
            e->NrLinku = FLink;
            e->NrStylu = FNrStylu;
            Linie.push_back(std::move(e));
            FRun.clear();
        }
        FX = FXKonca;
        FWysLinii = std::max(FWysLinii, FStyl->Wys);
        FAscLinii = std::max(FAscLinii, FStyl->Asc);
    }

    void NowaLinia()
    {
        ZamknijRun();
        for (auto it = Linie.rbegin(); it != Linie.rend() && (*it)->YPocz == FY; ++it) {
            const int32_t w = FAscLinii - (*it)->AscTekstu;
            (*it)->YPocz += w;
            (*it)->YKon += w;
        }
        FY += FWysLinii;
        FX = FXKonca = 0;
        FWysLinii = FStyl->Wys;
        FAscLinii = FStyl->Asc;
    }

    QFont FOkno;
    std::vector<TStyl> FStyle;
    std::unordered_map<QString, int16_t> FPoZnaczniku;
    TStyl* FStyl = nullptr;
    int16_t FNrStylu = 0;
    int16_t FLink = 0, FLinkow = 0;
    bool FZwykly = false;
    int32_t FSzer = 0;
    int32_t FX = 0, FXKonca = 0, FY = 0, FWysLinii = 0, FAscLinii = 0;
    QString FRun;
};

size_t UlozNasze(const QString& p_Tekst, const QFont& p_Czcionka, int p_Szer)
{
    TUkladPodpowiedzi uklad;
    uklad.UstawCzcionkeOkna(p_Czcionka, clWindowText);
    bool znaczniki = false;
    QRect r;
    uklad.UlozTekstPodpowiedzi(p_Tekst, p_Szer, znaczniki, r);
    return uklad.DispLista.size();
}

size_t UlozProsto(const QString& p_Tekst, const QFont& p_Czcionka, int p_Szer)
{
    TProstyUklad uklad(p_Czcionka);
    uklad.Uloz(p_Tekst, p_Szer);
    return uklad.Linie.size();
}

std::atomic<size_t> Wynik{0};

void Uklad(const char* p_Co, const QString& p_Tekst, int p_Rundy)
{
    const QFont czcionka = CzcionkaOkna();
    const int powtorzen = std::max<int>(1, int(200000 / std::max<qsizetype>(p_Tekst.size(), 1)));
    const std::vector<double> t = bench::Alternate(
        {{"ours", nullptr,
          [&] {
              for (int i = 0; i < powtorzen; ++i)
                  Wynik += UlozNasze(p_Tekst, czcionka, SzerokoscUkladu);
          }},
         {"peer", nullptr,
          [&] {
              for (int i = 0; i < powtorzen; ++i)
                  Wynik += UlozProsto(p_Tekst, czcionka, SzerokoscUkladu);
          }}},
        p_Rundy);
    std::printf("  %-40s ours %8.4f ms, peer %8.4f ms  (one layout of %lld characters: %zu and %zu runs)\n", p_Co,
                t[0] * 1e3 / powtorzen, t[1] * 1e3 / powtorzen, static_cast<long long>(p_Tekst.size()),
                UlozNasze(p_Tekst, czcionka, SzerokoscUkladu), UlozProsto(p_Tekst, czcionka, SzerokoscUkladu));
    bench::PrintRatio(p_Co, t[0] / t[1], 2.0, false);
}

// Hostile texts of 1 MB.
QString Powtorz(const QString& p_Kawalek)
{
    constexpr qsizetype MB = 1024 * 1024;
    QString t;
    t.reserve(MB + p_Kawalek.size());
    while (t.size() < MB)
        t += p_Kawalek;
    return t;
}

void WrogiTekst(const char* p_Co, const QString& p_Tekst, int p_Rundy)
{
    const QFont czcionka = CzcionkaOkna();
    const std::vector<double> t =
        bench::Alternate({{"ours", nullptr, [&] { Wynik += UlozNasze(p_Tekst, czcionka, SzerokoscUkladu); }}}, p_Rundy);
    char co[96];
    std::snprintf(co, sizeof co, "%s, s", p_Co);
    bench::PrintRatio(co, t[0], 1.0, false);
}

void WrogieTeksty(int p_Rundy)
{
    constexpr qsizetype MB = 1024 * 1024;
    QString style, kroje;
    for (int i = 0; style.size() < MB; ++i)
        style += QStringLiteral("[$%1]x").arg(i, 6, 16, QLatin1Char('0'));
    for (int i = 0; kroje.size() < MB; ++i)
        kroje += QStringLiteral("[Name=Kroj%1,Size=%2]x").arg(i).arg(i % 100);
    WrogiTekst("one plain word", QString(MB, QLatin1Char('w')), p_Rundy);
    WrogiTekst("one word in a tag's style", QStringLiteral("[fsBold]") + QString(MB, QLatin1Char('w')), p_Rundy);
    WrogiTekst("an unclosed link", QStringLiteral("{") + QString(MB, QLatin1Char('w')), p_Rundy);
    WrogiTekst("an unclosed link's target", QStringLiteral("{a|") + QString(MB, QLatin1Char('w')), p_Rundy);
    WrogiTekst("spaces between two letters", QStringLiteral("[]a") + QString(MB, QLatin1Char(' ')) + u'b', p_Rundy);
    WrogiTekst("literal brackets", Powtorz(QStringLiteral("[[{{")), p_Rundy);
    WrogiTekst("commas", QString(MB, QLatin1Char(',')), p_Rundy);
    WrogiTekst("line breaks", QStringLiteral("a") + QString(MB, QLatin1Char('\r')) + u'b', p_Rundy);
    WrogiTekst("short words", Powtorz(QStringLiteral("ab ")), p_Rundy);
    WrogiTekst("links", Powtorz(QStringLiteral("{a|b}")), p_Rundy);
    WrogiTekst("a new style per letter", style, p_Rundy);
    WrogiTekst("a new font per letter", kroje, p_Rundy);
    // Scripts from U+0590 up: CJK letters are measured from their advances, other scripts
    // (and CJK with punctuation, which joins the runs beside it) by the font engine, a
    // prefix about a line long at a time.
    QString cjkRozne;
    for (qsizetype i = 0; cjkRozne.size() < MB; ++i)
        cjkRozne += QChar(char16_t(0x4E00 + (i * 7919) % 0x5000));
    WrogiTekst("one CJK word", QString(MB, QChar(0x4E2D)), p_Rundy);
    WrogiTekst("CJK of 20 000 characters", cjkRozne, p_Rundy);
    WrogiTekst("CJK in an unclosed link", u'{' + QString(MB, QChar(0x4E2D)), p_Rundy);
    WrogiTekst("CJK with tags", Powtorz(QStringLiteral("[fsBold]\u4E2D\u6587\u5B57[]\u4E2D\u6587")), p_Rundy);
    WrogiTekst("Latin and CJK mixed", Powtorz(QStringLiteral("ab\u4E2D\u6587")), p_Rundy);
    WrogiTekst("one Arabic word", Powtorz(QStringLiteral("\u0645\u0631\u062D\u0628\u0627")), p_Rundy);
    WrogiTekst("one Hebrew word", Powtorz(QStringLiteral("\u05E9\u05DC\u05D5\u05DD")), p_Rundy);
    WrogiTekst("Japanese with punctuation",
               Powtorz(QStringLiteral("\u30C6\u30B9\u30C8\u3001\u4E2D\u6587\u3002\u30FC")), p_Rundy);
    WrogiTekst("characters outside the 16-bit range", Powtorz(QStringLiteral("\U0001F600")), p_Rundy);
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

// The peer of the cancelling pass, written with a hash index: the hides of each
// identifier in order; each show takes the first later hide of its identifier that no
// show took before (with an empty or the same text); what was taken goes in one pass.
void ZnoszenieZIndeksem(std::vector<TObjectPtr<TDanePodpowiedzi>>& p_Partia)
{
    const size_t n = p_Partia.size();
    std::unordered_map<QString, std::deque<size_t>> ukrycia;
    for (size_t i = 0; i < n; ++i)
        if (p_Partia[i]->Ukryj())
            ukrycia[p_Partia[i]->KodGUIDPodp()].push_back(i);
    std::vector<char> usuniety(n, 0);
    for (size_t i = 0; i < n; ++i) {
        TDanePodpowiedzi* d = p_Partia[i].get();
        if (d->Ukryj())
            continue;
        const auto it = ukrycia.find(d->KodGUIDPodp());
        if (it == ukrycia.end())
            continue;
        std::deque<size_t>& pozycje = it->second;
        while (!pozycje.empty() && pozycje.front() < i)
            pozycje.pop_front();
        const QString tekst = d->Podpowiedz();
        for (auto j = pozycje.begin(); j != pozycje.end(); ++j) {
            const QString ukrywany = p_Partia[*j]->Podpowiedz();
            if (ukrywany.isEmpty() || ukrywany == tekst) {
                usuniety[i] = usuniety[*j] = 1;
                pozycje.erase(j);
                break;
            }
        }
    }
    size_t zostaje = 0;
    for (size_t i = 0; i < n; ++i)
        if (!usuniety[i])
            p_Partia[zostaje++] = std::move(p_Partia[i]);
    p_Partia.resize(zostaje);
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

    std::printf("Layout at %d px (ratio ours / the greedy word-wrapper on the same text):\n",
                SzerokoscUkladu);
    Uklad("4 KB plain text", BezZnacznikow(DlugiTekst()), rundy);
    Uklad("2 KB word", QStringLiteral("[]") + QString(2048, QLatin1Char('w')), rundy);
    Uklad("start-up notice", StartowaPodpowiedz, rundy);
    Uklad("4 KB, 100 tags, 20 links", DlugiTekst(), rundy);

    std::printf("\nHostile texts of 1 MB, one layout at %d px each (parse, measure, runs):\n", SzerokoscUkladu);
    WrogieTeksty(std::min(rundy, 3));

    std::printf("\nA notice on the screen (ratio ours / the same window built from stock widgets):\n");
    QWidget glowne;
    glowne.resize(640, 480);
    glowne.show();
    QApplication::setActiveWindow(&glowne);
    QPointer<QWidget> recznie;
    auto usunReczne = [&] {
        delete recznie;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const std::vector<double> pokaz = bench::Alternate(
        {{"ours", &UsunOkna,
          [] { PokazPodpowiedz(StartowaPodpowiedz, 300, QString(), -2, -2, 20, 0x30000000, nullptr); }},
         {"by hand", usunReczne,
          [&] {
              recznie = ZwykleOkno(StartowaPodpowiedz);
              recznie->show();
              recznie->repaint();
          }}},
        rundy);
    UsunOkna();
    usunReczne();
    std::printf("  %-44s ours %7.3f ms, by hand %7.3f ms  (made, sized, shown, painted; deleted outside the clock)\n",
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
    std::printf("  %-44s ours %7.3f ms, by hand %7.3f ms  (worker's call to the first expose; deleted after)\n",
                "worker request until exposed", watek[0] * 1e3, watek[1] * 1e3);
    bench::PrintRatio("worker request until exposed", watek[0] / watek[1], 2.0, false);
    bench::PrintRatio("worker request until exposed, ms", watek[0] * 1e3, 50.0, false);

    std::printf("\nQueue (10 000 show/hide pairs, the shows first):\n");
    std::vector<TObjectPtr<TDanePodpowiedzi>> a, b;
    const std::vector<double> kolejka = bench::Alternate(
        {{"ours", [&] { a = ParyPokazUkryj(10000); }, [&] { UsunZnoszaceSie(a); }},
         {"hash index", [&] { b = ParyPokazUkryj(10000); }, [&] { ZnoszenieZIndeksem(b); }}},
        std::min(rundy, 5));
    if (!a.empty() || !b.empty())
        std::printf("  (records left: %zu and %zu, expected none)\n", a.size(), b.size());
    std::printf("  %-44s ours %7.3f ms, hash index %7.3f ms  (the pass over 20 000 records, made outside the clock)\n",
                "cancelling pass", kolejka[0] * 1e3, kolejka[1] * 1e3);
    bench::PrintRatio("cancelling pass, ours / hash index", kolejka[0] / kolejka[1], 1.0, false);
    bench::PrintRatio("cancelling pass, ms", kolejka[0] * 1e3, 50.0, false);
    return 0;
}
