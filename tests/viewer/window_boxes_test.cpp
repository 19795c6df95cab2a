// The main window's boxes as the user reads them: why a message did not load, in Polish
// (the XML engine's own parse messages keep their words), a full disk named under the
// window's own box, and a box wide enough for its caption.
#include "window_fixture.h"

#include "platform/os/process_info.h"
#include "tests/support/file_faults.h"
#include "tests/support/process_memory.h"
#include "tests/support/sanitizers.h"
#include "tests/viewer/long_lists.h"
#include "tests/viewer/xml_memory_budget.h"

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
    // Where the disk fills: the window's stylesheet file or its page file.
    using TPlikOkna = QString TOknoECS::*;
    const QString przyczyna = Nieprzygotowano + QStringLiteral("\rPrzyczyna: brak miejsca na dysku");
    const struct {
        const char* Name;
        QByteArray Xml;
        qint64 GrownTo;          // 0: as written; else a hole up to this size follows
        TPlikOkna FullWhile;     // nullptr: the disk has room
        const char* Reason;      // the load box's reason; nullptr: no load box
        QString Last;            // the window's own box
    } cases[] = {
        {"an entity declaration", "<?xml version=\"1.0\"?>\n<!DOCTYPE IE529 [<!ENTITY e \"x\">]>\n" + Otwarcie + "/>", 0,
         nullptr, "Deklaracje encji są niedozwolone (encja „e”) (wiersz 2, kolumna 32)", Nieprzygotowano},
        {"a parameter entity", "<!DOCTYPE IE529 [<!ENTITY % p \"x\">]>" + Otwarcie + "/>", 0, nullptr,
         "Deklaracje encji są niedozwolone (encja „%p”) (wiersz 1, kolumna 34)", Nieprzygotowano},
        {"an attribute default", "<!DOCTYPE IE529 [<!ATTLIST IE529 a CDATA \"x\">]>" + Otwarcie + "/>", 0, nullptr,
         "Domyślne wartości atrybutów są niedozwolone (atrybut „a” elementu „IE529”) (wiersz 1, kolumna 45)",
         Nieprzygotowano},
        {"an element of too many attributes", Crowded(10001), 0, nullptr,
         "Element ma więcej niż 10000 atrybutów (wiersz 2, kolumna 1)", Nieprzygotowano},
        {"an encoding in which attributes could hide", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + Otwarcie + "/>", 0,
         nullptr,
         "Kodowanie „UTF-7” nie jest obsługiwane (obsługiwane są: UTF-8, UTF-16, US-ASCII, ISO-8859-n, latin-n i "
         "windows-125n) (wiersz 1, kolumna 1)",
         Nieprzygotowano},
        // The root element is all the type test reads.
        {"a file over 2 GB", Otwarcie + ">", (qint64(1) << 31) + 16, nullptr, "Plik jest za duży (ponad 2 GB)",
         Nieprzygotowano},
        {"a broken element: the engine's words, our position", Otwarcie + ">\n<a></b>\n", 0, nullptr,
         "Opening and ending tag mismatch: a line 2 and b (wiersz 2, kolumna 8)", Nieprzygotowano},
        {"a full disk while the stylesheet is written", Otwarcie + "/>", 0, &TOknoECS::NazwaPlikuSzabl, nullptr,
         przyczyna},
        {"a full disk while the page is written", Otwarcie + "/>", 0, &TOknoECS::NazwaPlikuHTML, nullptr, przyczyna},
    };
    TOknoECS& w = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes().clear();
        const QString file = Write(QStringLiteral("komunikat.xml"), c.Xml);
        if (c.GrownTo) {
            QFile grown(file);
            ASSERT_TRUE(grown.open(QIODevice::ReadWrite));
            ASSERT_TRUE(grown.resize(c.GrownTo));
        }
        {
            // The first bytes go, then the disk is full.
            const QString target = c.FullWhile ? w.*c.FullWhile : QString();
            testsupport::FileFaultScope disk([target](TFileStep step, const QString& name, int64_t) -> TFileFault {
                const bool full = step == TFileStep::Write && !target.isEmpty() && name.startsWith(target);
                return full ? TFileFault {ENOSPC, 10} : TFileFault {};
            });
            Enter(file);
        }
        std::vector<Box> expected;
        if (c.Reason)
            expected.push_back({LoadBox(file, QString::fromUtf8(c.Reason)), mtInformation, mbOK});
        expected.push_back({c.Last, mtError, mbOK});
        ASSERT_EQ(Boxes().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(Boxes()[i].Text.toStdString(), expected[i].Text.toStdString());
            EXPECT_EQ(Boxes()[i].Type, expected[i].Type);
        }
        EXPECT_FALSE(w.butDrukuj->isEnabled());
    }
}

// A message too large for the memory left (100 000 consignors and as many consignees,
// some 600 MB to transform, with 300 MB left to the XML engine on the window's thread):
// the usual box says so in Polish, what the load took goes back to the system, and the
// next message loads. The budget is the load's alone: a data limit of the process would
// fall on the browser's threads in it too.
TEST_F(WindowTest, AMessageTooLargeForTheMemoryLeftEndsInTheBoxAndGivesItsMemoryBack)
{
#ifdef TAVRIX_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer holds freed blocks in its quarantine, where the return of free memory does not "
                    "reach: the memory cannot go back";
#endif
    const QString large = Sandbox->Path(QStringLiteral("duzy.xml"));
    {
        ecstest::DocPtr doc = ecstest::ReadXml(Sample("examples/IE529.xml"));
        ASSERT_TRUE(doc && ecstest::AddParties(doc.get(), 100000));
        ASSERT_TRUE(ecstest::SaveMessage(doc.get(), large));
    }
    // Shown first: what the browser takes to show the window is held before the load.
    Open();
    Show();
    ReleaseFreeMemory();
    const long long resident = testsupport::OwnStatusKb("VmRSS");
    {
        const ecstest::TXmlMemoryBudget budget(300);
        Enter(large);
        EXPECT_TRUE(budget.Refused());
    }
    const long long afterwards = testsupport::OwnStatusKb("VmRSS");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Text, QStringLiteral("Za mało pamięci"));
    EXPECT_EQ(Boxes()[0].Type, mtError);
    EXPECT_LT(afterwards - resident, 48 * 1024) << "before the load: " << resident << " kB";
    EXPECT_FALSE(Window->butDrukuj->isEnabled());

    Boxes().clear();
    Enter(Sample("examples/IE529.xml"));
    EXPECT_TRUE(WaitForPage(QStringLiteral("IE529")));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Window->butDrukuj->isEnabled());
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
    // each at least as wide as the bar is high, and as much again for the bar's two ends.
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int bar = qMax(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), title.height());
    EXPECT_GE(width, title.horizontalAdvance(caption) + 5 * bar) << "title bar " << bar << " px high";
}

} // namespace windowboxes
