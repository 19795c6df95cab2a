// The main window's boxes as the user reads them: why a message did not load, in Polish
// (the XML engine's own parse messages keep their words), a full disk named under the
// window's own box, and a box wide enough for its caption.
#include "window_fixture.h"

#include "tests/support/file_faults.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

#include <cerrno>

using namespace windowtest;

// Named, for the unity build puts this file together with the other window tests.
namespace windowboxes {

const QString Nieprzygotowano = QStringLiteral("Nie udało się przygotowanie pliku XML do wyświetlania");
const QByteArray Otwarcie = "<IE529 xmlns=\"http://www.mf.gov.pl/xsd/ECS/IE529_v1-0.xsd\"";

// The load box of the XML document wrapper for the file and the reason.
QString LoadBox(const QString& file, const QString& reason)
{
    return QStringLiteral("Podczas wczytywania pliku: \r") + file + QStringLiteral("\rwystąpił następujący błąd:\r") +
           reason;
}

QByteArray Crowded(int attributes)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n" + Otwarcie;
    for (int i = 0; i < attributes; ++i)
        xml += " A" + QByteArray::number(i) + "=\"1\"";
    return xml + "/>";
}

TEST_F(WindowTest, EachReasonAMessageDoesNotLoadIsShownInPolish)
{
    const struct {
        const char* Name;
        QByteArray Xml;
        const char* Reason;   // the load box's reason; nullptr: no load box
        // A disk that fills while this file is written (the window's stylesheet or page).
        QString TOknoECS::*FullTarget;
        const char* Last;     // the text of the window's own box
    } cases[] = {
        {"an entity declaration", "<?xml version=\"1.0\"?>\n<!DOCTYPE IE529 [<!ENTITY e \"x\">]>\n" + Otwarcie + "/>",
         "Deklaracje encji są niedozwolone (encja „e”) (wiersz 2, kolumna 32)", nullptr, nullptr},
        {"a parameter entity", "<!DOCTYPE IE529 [<!ENTITY % p \"x\">]>" + Otwarcie + "/>",
         "Deklaracje encji są niedozwolone (encja „%p”) (wiersz 1, kolumna 34)", nullptr, nullptr},
        {"an attribute default", "<!DOCTYPE IE529 [<!ATTLIST IE529 a CDATA \"x\">]>" + Otwarcie + "/>",
         "Domyślne wartości atrybutów są niedozwolone (atrybut „a” elementu „IE529”) (wiersz 1, kolumna 45)", nullptr,
         nullptr},
        {"an element of too many attributes", Crowded(10001),
         "Element ma więcej niż 10000 atrybutów (wiersz 2, kolumna 1)", nullptr, nullptr},
        {"an encoding in which attributes could hide",
         "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + Otwarcie + "/>",
         "Kodowanie „UTF-7” nie jest obsługiwane (obsługiwane są: UTF-8, UTF-16, US-ASCII, ISO-8859-n, latin-n i "
         "windows-125n) (wiersz 1, kolumna 1)",
         nullptr, nullptr},
        {"a broken element: the engine's words, our position", Otwarcie + ">\n<a></b>\n",
         "Opening and ending tag mismatch: a line 2 and b (wiersz 2, kolumna 8)", nullptr, nullptr},
        {"a full disk while the stylesheet is written", Otwarcie + "/>", nullptr, &TOknoECS::NazwaPlikuSzabl,
         "Nie udało się przygotowanie pliku XML do wyświetlania\rPrzyczyna: brak miejsca na dysku"},
        {"a full disk while the page is written", Otwarcie + "/>", nullptr, &TOknoECS::NazwaPlikuHTML,
         "Nie udało się przygotowanie pliku XML do wyświetlania\rPrzyczyna: brak miejsca na dysku"},
    };
    TOknoECS& w = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes().clear();
        const QString file = Write(QStringLiteral("komunikat.xml"), c.Xml);
        {
            // The first bytes go, then the disk is full.
            const QString target = c.FullTarget ? w.*c.FullTarget : QString();
            testsupport::FileFaultScope disk([target](TFileStep step, const QString& name, int64_t) -> TFileFault {
                return step == TFileStep::Write && !target.isEmpty() && name.startsWith(target) ? TFileFault {ENOSPC, 10}
                                                                                       : TFileFault {};
            });
            Enter(file);
        }
        std::vector<Box> expected;
        if (c.Reason)
            expected.push_back({LoadBox(file, QString::fromUtf8(c.Reason)), mtInformation, mbOK});
        expected.push_back({c.Last ? QString::fromUtf8(c.Last) : Nieprzygotowano, mtError, mbOK});
        ASSERT_EQ(Boxes().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(Boxes()[i].Text.toStdString(), expected[i].Text.toStdString());
            EXPECT_EQ(Boxes()[i].Type, expected[i].Type);
        }
        EXPECT_FALSE(w.butDrukuj->isEnabled());
    }
}

TEST_F(WindowTest, AMessageOverTwoGigabytesIsRefusedInPolish)
{
    // Its root element is all the type test reads; the rest stays a hole in the file.
    const QString file = Write(QStringLiteral("ogromny.xml"), Otwarcie + ">");
    {
        QFile grown(file);
        ASSERT_TRUE(grown.open(QIODevice::ReadWrite));
        ASSERT_TRUE(grown.resize((qint64(1) << 31) + 16));
    }
    Open();
    Enter(file);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].Text, LoadBox(file, QStringLiteral("Plik jest za duży (ponad 2 GB)")));
    EXPECT_EQ(Boxes()[1].Text, Nieprzygotowano);
}

TEST_F(WindowTest, ABoxIsAsWideAsItsCaption)
{
    // Enter on an empty name box: "Brak pliku " in a box that was 124 pixels wide, its
    // caption cut down to "..." by the title bar's buttons.
    PodmianaKomunikatu = nullptr;
    Open();
    QString caption;
    int width = 0;
    const auto watch = WhenShown<QDialog>([&](QDialog* box) {
        caption = box->windowTitle();
        width = box->frameGeometry().width();
        box->close();
    });
    Enter(QString());
    ASSERT_EQ(caption, QStringLiteral("Błąd"));
    // The caption in the title bar's font, beside the bar's icon and its three buttons,
    // each at least as wide as the bar is high.
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int bar = qMax(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), title.height());
    EXPECT_GE(width, title.horizontalAdvance(caption) + 4 * bar) << "bar " << bar;
}

} // namespace windowboxes
