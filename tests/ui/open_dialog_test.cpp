// The open dialog and the save-format lists: the filter forms, the 1-based filter
// index, the platform dialog driven without a modal loop, and the format negotiation
// with a message centre.
#include "objectmodel/core/value_text.h"
#include "objectmodel/kernel/class_kernel.h"
#include "ui/open_dialog.h"
#include "ui/save_formats.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using FormatList = TObjectPtr<TListaFormatowZapisu>;

// Formats builds a fresh list for each call and fills it from pipe-separated text of description
// and mask pairs, so no case sees formats left over from another.
FormatList Formats(const QString& filter)
{
    FormatList list(NewObject<TListaFormatowZapisu>());
    list->DodajTypyPlikow(filter);
    return list;
}

// Masks reads the masks back in list order, so an ordering can be checked with one QStringList
// comparison.
QStringList Masks(TListaFormatowZapisu* list)
{
    QStringList masks;
    for (int32_t i = 0; i < list->IleObiektow(); ++i)
        masks.append(list->GetFormatyZapisu(i)->MaskaPliku());
    return masks;
}

// --- the format list ----------------------------------------------------------------------------

TEST(SaveFormats, FilterTextGivesFormatsAndBack)
{
    // Two description and mask pairs. The assertions below show that a format's identifier
    // defaults to its description.
    const QString filter = QStringLiteral("Pliki XML|*.xml|Wszystkie pliki|*.*");
    FormatList list = Formats(filter);
    ASSERT_EQ(list->IleObiektow(), 2);
    TFormatZapisu* xml = list->GetFormatyZapisu(0);
    EXPECT_EQ(xml->OpisFormatu(), QStringLiteral("Pliki XML"));
    EXPECT_EQ(xml->IDFormatu(), QStringLiteral("Pliki XML"));
    EXPECT_EQ(xml->MaskaPliku(), QStringLiteral("*.xml"));
    // OpisTekstowy must give back exactly the text that was parsed, so a well-formed filter makes
    // the round trip unchanged.
    EXPECT_EQ(list->OpisTekstowy(), filter);
    // The all-files format is already last here, so Uporzadkuj must leave the order as it is.
    list->Uporzadkuj();
    EXPECT_EQ(Masks(list.get()), QStringList({"*.xml", "*.*"}));

    // A last description without masks is ignored; an empty text gives nothing.
    EXPECT_EQ(Formats(QStringLiteral("A|*.a|B"))->IleObiektow(), 1);
    // A null QString gives an empty list whose text form is also empty, so callers need no special
    // case for a missing filter.
    EXPECT_EQ(Formats(QString())->IleObiektow(), 0);
    EXPECT_EQ(Formats(QString())->OpisTekstowy(), QString());
    // The field names the forms write.
    EXPECT_EQ(TFormatZapisu::Class()->NazwaPolaNr(TFormatZapisu::pMaskaPliku), QStringLiteral("MaskaPliku"));
}

// Each filter is sorted by Uporzadkuj. A format whose mask is exactly "*.*" goes behind the
// others. A mixed mask such as "*.*;*.a" counts as an ordinary format and keeps its place.
TEST(SaveFormats, AllFilesMovesToTheEnd)
{
    struct Case {
        const char* Filter;
        QStringList Expected;
    } cases[] = {
        {"Wszystkie|*.*|XML|*.xml", {"*.xml", "*.*"}},
        {"XML|*.xml|Wszystkie|*.*", {"*.xml", "*.*"}},
        // Only the last one before the end moves.
        {"A|*.*|B|*.*|C|*.c", {"*.*", "*.c", "*.*"}},
        {"A|*.*;*.a|C|*.c", {"*.*;*.a", "*.c"}},
    };
    for (const Case& c : cases) {
        FormatList list = Formats(QString::fromUtf8(c.Filter));
        list->Uporzadkuj();
        EXPECT_EQ(Masks(list.get()), c.Expected) << c.Filter;
    }
}

TEST(SaveFormats, ContainsMask)
{
    // The second format's masks are separated by "; ", so its second mask keeps the leading space.
    FormatList list = Formats(QStringLiteral("X|*.xml;*.txt|S|*.xml; *.txt"));
    TFormatZapisu* plain = list->GetFormatyZapisu(0);
    TFormatZapisu* spaced = list->GetFormatyZapisu(1);
    // Matching ignores case, so "*.XML" finds the stored "*.xml".
    EXPECT_TRUE(plain->ZawieraMaske(QStringLiteral("*.XML")));
    EXPECT_TRUE(plain->ZawieraMaske(QStringLiteral("*.txt")));
    EXPECT_FALSE(plain->ZawieraMaske(QStringLiteral("*.x")));
    // Spaces do not separate masks.
    EXPECT_FALSE(spaced->ZawieraMaske(QStringLiteral("*.txt")));
    EXPECT_TRUE(spaced->ZawieraMaske(QStringLiteral(" *.txt")));
}

// The list holds XML (*.xml), TXT (*.txt;*.xml) and ALL (*.*), and indexes are 1-based. Extension
// "xml" ends on TXT at index 2, the last format holding it. Identifier "ALL" gives 3 even though
// "txt" would give 2. "csv" is a miss, so "*.*" does not count as holding an extension; a miss
// returns false with -1.
TEST(SaveFormats, FilterIndexRules)
{
    FormatList list = Formats(QStringLiteral("XML|*.xml|Tekst|*.txt;*.xml|Wszystkie|*.*"));
    // The identifiers are set apart from the descriptions so that the cases can tell an identifier
    // match from an extension match.
    list->GetFormatyZapisu(0)->SetIDFormatu(QStringLiteral("XML"));
    list->GetFormatyZapisu(1)->SetIDFormatu(QStringLiteral("TXT"));
    list->GetFormatyZapisu(2)->SetIDFormatu(QStringLiteral("ALL"));
    struct Case {
        const char* Name;
        const char* Ext;
        const char* Id;
        bool Found;
        int32_t Index;
    } cases[] = {
        {"extension, the last format holding it", "xml", "", true, 2},
        {"extension with its dot", ".xml", "", true, 2},
        {"extension as a mask", "*.xml", "", true, 2},
        {"extension in any case", "TXT", "", true, 2},
        {"extension nobody has", "csv", "", false, -1},
        {"identifier first", "xml", "XML", true, 1},
        {"identifier wins over the extension", "txt", "ALL", true, 3},
        {"identifier is case-sensitive: the extension decides", "xml", "xml", true, 2},
        {"unknown identifier and no extension", "", "PDF", false, -1},
        {"nothing asked", "", "", false, -1},
    };
    for (const Case& c : cases) {
        // The index starts at -1, which equals the expected value for every miss. Those cases pass
        // whether the method writes -1 or leaves the index alone.
        int32_t index = -1;
        EXPECT_EQ(list->WyznaczFilterIndex(index, QString::fromUtf8(c.Ext), QString::fromUtf8(c.Id)), c.Found)
            << c.Name;
        EXPECT_EQ(index, c.Index) << c.Name;
    }
}

// --- filter forms -------------------------------------------------------------------------------

TEST(OpenDialogFilter, QtFormAndIndex)
{
    // FiltryQt writes each pair in Qt's "description (masks)" form. Semicolons become single
    // spaces, and a space after a semicolon is dropped. A trailing description without masks is
    // left out.
    EXPECT_EQ(FiltryQt(QStringLiteral("Pliki XML z systemu ECS|*.xml")),
              QStringList({"Pliki XML z systemu ECS (*.xml)"}));
    EXPECT_EQ(FiltryQt(QStringLiteral("Tekst|*.txt;*.log|Wszystkie|*.*")),
              QStringList({"Tekst (*.txt *.log)", "Wszystkie (*.*)"}));
    EXPECT_EQ(FiltryQt(QStringLiteral("Tekst|*.txt; *.log|Bez masek")), QStringList({"Tekst (*.txt *.log)"}));
    EXPECT_EQ(FiltryQt(QString()), QStringList());

    // PozycjaFiltra turns the 1-based FilterIndex into a 0-based position among Count filters. For
    // example, {3, 3} gives 2. Any index outside 1..Count gives 0, as does any index when Count is
    // 0.
    struct Case {
        int32_t Index, Count, Position;
    } cases[] = {{1, 3, 0}, {3, 3, 2}, {2, 3, 1}, {0, 3, 0}, {4, 3, 0}, {-1, 3, 0}, {1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PozycjaFiltra(c.Index, c.Count), c.Position) << c.Index << " of " << c.Count;

    // IleDefFormatow counts the dialog's own formats. An entry whose mask is "*.*" is not counted,
    // and neither is a trailing description without a mask. "*.*|A" counts as 1 because there
    // "*.*" is the description and "A" the mask.
    struct Pairs {
        const char* Filter;
        int32_t Count;
    } pairs[] = {
        {"A|*.a|B|*.b", 2}, {"A|*.a|Wszystkie|*.*", 1}, {"*.*|A", 1}, {"A|*.a|B", 1}, {"", 0},
    };
    for (const Pairs& p : pairs) {
        TQVOpenDialog dialog;
        dialog.Filter = QString::fromUtf8(p.Filter);
        EXPECT_EQ(dialog.IleDefFormatow(), p.Count) << p.Filter;
    }
}

// --- the platform dialog ------------------------------------------------------------------------

class OpenDialogTest : public ::testing::Test {
protected:
    // Creates four empty files with different extensions in the temporary directory, so the dialog
    // tests select files that really exist.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        for (const char* name : {"a.xml", "b.txt", "c.csv", "d.edi"}) {
            QFile file(Dir.filePath(QString::fromUtf8(name)));
            // Opening for writing creates the empty file. QFile closes it when it goes out of
            // scope at the end of each loop pass.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString Path(const char* name) const { return Dir.filePath(QString::fromUtf8(name)); }
    // QTemporaryDir deletes the folder and its files when the fixture is destroyed after each
    // test.
    QTemporaryDir Dir;
};

TEST_F(OpenDialogTest, PropertiesReachTheDialogAndTheChoiceComesBack)
{
    TQVOpenDialog dialog;
    dialog.Filter = QStringLiteral("Pliki XML|*.xml|Tekst|*.txt;*.log|Wszystkie|*.*");
    dialog.FilterIndex = 2;
    dialog.DefaultExt = QStringLiteral(".xml");
    dialog.InitialDir = Dir.path();
    dialog.Title = QStringLiteral("Otwórz");
    // PrzygotujDialog builds the platform dialog from the properties without showing it. The test
    // can then read its settings and act as the user on the same object.
    QFileDialog* platform = dialog.PrzygotujDialog();
    EXPECT_EQ(platform->nameFilters(), QStringList({"Pliki XML (*.xml)", "Tekst (*.txt *.log)", "Wszystkie (*.*)"}));
    // FilterIndex 2 selects the second entry of the converted list.
    EXPECT_EQ(platform->selectedNameFilter(), QStringLiteral("Tekst (*.txt *.log)"));
    // The leading dot of DefaultExt is not part of Qt's default suffix.
    EXPECT_EQ(platform->defaultSuffix(), QStringLiteral("xml"));
    EXPECT_EQ(platform->windowTitle(), QStringLiteral("Otwórz"));
    EXPECT_EQ(platform->fileMode(), QFileDialog::ExistingFile);

    platform->selectNameFilter(QStringLiteral("Wszystkie (*.*)"));
    platform->selectFile(Path("b.txt"));
    // QFileDialog declares accept as protected. Calling it through QDialog reaches the public
    // slot, and virtual dispatch still runs the file dialog's own accept.
    static_cast<QDialog*>(platform)->accept();
    // After an accept, PrzejmijWynik copies back the file name, the file list and the 1-based
    // index of the chosen filter. Here that index is 3, for "Wszystkie".
    EXPECT_TRUE(dialog.PrzejmijWynik());
    EXPECT_EQ(dialog.FileName, Path("b.txt"));
    EXPECT_EQ(dialog.Files, QStringList({Path("b.txt")}));
    EXPECT_EQ(dialog.FilterIndex, 3);

    // Cancelled: nothing changes; an index out of range shows the first filter.
    dialog.FilterIndex = 7;
    // The dialog is built again. FilterIndex 7 is out of range for three filters, so PozycjaFiltra
    // gives position 0.
    platform = dialog.PrzygotujDialog();
    EXPECT_EQ(platform->selectedNameFilter(), QStringLiteral("Pliki XML (*.xml)"));
    platform->reject();
    // After a reject, PrzejmijWynik returns false and keeps FileName and FilterIndex as they were,
    // including the out-of-range 7.
    EXPECT_FALSE(dialog.PrzejmijWynik());
    EXPECT_EQ(dialog.FileName, Path("b.txt"));
    EXPECT_EQ(dialog.FilterIndex, 7);
}

// Stands for the user: looks at the dialog, picks a filter and a file, confirms.
class ScriptedDialog : public TQVOpenDialog {
public:
    // User plays the user's part on the dialog. When it is empty, the dialog is rejected.
    std::function<void(QFileDialog*)> User;
    QStringList SeenFilters;
    QString SeenSelected;

protected:
    // Overriding PokazDialog lets Execute run without a modal loop. It records what the dialog
    // offered before the user acts, then returns the result code that accept or reject left
    // behind.
    int PokazDialog(QFileDialog* p_Dialog) override
    {
        SeenFilters = p_Dialog->nameFilters();
        SeenSelected = p_Dialog->selectedNameFilter();
        if (User)
            User(p_Dialog);
        else
            p_Dialog->reject();
        // result() is QDialog::Accepted after accept and QDialog::Rejected after reject.
        return p_Dialog->result();
    }
};

// Without IDTypuDanych, Execute shows only what Filter gives. Filter and FilterIndex stay
// unchanged, and the format list stays empty.
TEST_F(OpenDialogTest, WithoutADataTypeExecuteIsThePlainDialog)
{
    ScriptedDialog dialog;
    dialog.Filter = QStringLiteral("Pliki XML z systemu ECS|*.xml");
    dialog.FilterIndex = 1;
    // No User is set, so the scripted dialog rejects and Execute returns false.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.SeenFilters, QStringList({"Pliki XML z systemu ECS (*.xml)"}));
    EXPECT_EQ(dialog.Filter, QStringLiteral("Pliki XML z systemu ECS|*.xml"));
    EXPECT_EQ(dialog.FilterIndex, 1);
    EXPECT_EQ(dialog.ListaFormatow()->IleObiektow(), 0);
}

// A message centre whose one module offers CSV and, as a format object, EDI.
class TestCentre : public TInterfacedObject, public ICentrumWiad {
public:
    int32_t QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaceOf<TestCentre, ICentrumWiad>(this, iid, obj);
    }
    // Every message is logged in Sent as name=data. Only the request for the Faktury file types is
    // answered. Before WyslijWiadomosc returns, the receiver gets a filter text for CSV and a
    // serialised format object for EDI that carries its own identifier.
    int32_t WyslijWiadomosc(const QString& p_Nazwa, const QString& p_Dane, IOdbiorcaWiad* p_Odbiorca) override
    {
        Sent.append(p_Nazwa + QLatin1Char('=') + p_Dane);
        if (p_Nazwa == QLatin1String("ImportDanych.Faktury.DajTypyPlikow")) {
            p_Odbiorca->OdbierzWiadomosc(QStringLiteral("ImportDanych.Faktury.TypyPlikow"), "CSV|*.csv", this);
            TObjectPtr<TFormatZapisu> edi(NewObject<TFormatZapisu>());
            edi->SetOpisFormatu(QStringLiteral("EDI"));
            edi->SetMaskaPliku(QStringLiteral("*.edi"));
            edi->SetIDFormatu(QStringLiteral("edi-v2"));
            p_Odbiorca->OdbierzWiadomosc(QStringLiteral("ImportDanych.Faktury.FormatZapisu"),
                                         edi->JakoQVAnsiString(), this);
        }
        return 1;
    }
    QStringList Sent;
};

class NegotiationTest : public OpenDialogTest {
protected:
    void SetUp() override
    {
        OpenDialogTest::SetUp();
        // Registering the centre with the class kernel lets the dialog's negotiation in these
        // tests reach it. TearDown unregisters it so that later tests find no centre.
        Centre = IntfPtr<TestCentre>(new TestCentre);
        DajJadroKlas()->RejestrujInterfejs(static_cast<ICentrumWiad*>(Centre.get()));
    }
    void TearDown() override { DajJadroKlas()->WyrejestrujInterfejs(static_cast<ICentrumWiad*>(Centre.get())); }
    IntfPtr<TestCentre> Centre;
};

// Filter "Wszystkie|*.*" plus the module's CSV and EDI is shown as CSV, EDI, Wszystkie. The user
// picks the EDI filter but a .csv file.
TEST_F(NegotiationTest, ModulesFormatsAreOfferedAndTheChoiceRemembered)
{
    ScriptedDialog dialog;
    dialog.IDTypuDanych = QStringLiteral("Faktury");
    dialog.Filter = QStringLiteral("Wszystkie|*.*");
    dialog.DefaultExt = QStringLiteral("csv");
    // The user picks EDI but a .csv file.
    dialog.User = [this](QFileDialog* d) {
        d->selectNameFilter(QStringLiteral("EDI (*.edi)"));
        d->selectFile(Path("c.csv"));
        static_cast<QDialog*>(d)->accept();
    };
    ASSERT_TRUE(dialog.Execute());
    // The module's formats come before the dialog's own, and the all-files entry ends the list.
    EXPECT_EQ(dialog.SeenFilters, QStringList({"CSV (*.csv)", "EDI (*.edi)", "Wszystkie (*.*)"}));
    // DefaultExt "csv" decides the first selection, because nothing is remembered yet.
    EXPECT_EQ(dialog.SeenSelected, QStringLiteral("CSV (*.csv)"));
    // The remembered identifier belongs to the chosen filter, not to the format matching the
    // file's extension.
    EXPECT_EQ(dialog.DefIDFormatu, QStringLiteral("edi-v2"));
    // The index follows the file's extension; the dialog's own filter comes back.
    EXPECT_EQ(dialog.FilterIndex, 1);
    EXPECT_EQ(dialog.Filter, QStringLiteral("Wszystkie|*.*"));
    EXPECT_EQ(dialog.FileName, Path("c.csv"));

    // The next time the remembered format is preselected; the list is rebuilt.
    dialog.User = nullptr;
    // With User null, the dialog rejects. The preselection now follows DefIDFormatu "edi-v2"
    // rather than DefaultExt. The list holds three formats, not six, so it is rebuilt on each
    // Execute rather than appended to.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.SeenSelected, QStringLiteral("EDI (*.edi)"));
    EXPECT_EQ(dialog.ListaFormatow()->IleObiektow(), 3);

    dialog.DefImportDanych(Path("c.csv"));
    // DefImportDanych sends an import request whose name carries the data type and the file's
    // extension, with the full path as its data.
    EXPECT_EQ(Centre->Sent.last(), QStringLiteral("ImportDanych.Faktury.ImportujDane.csv=") + Path("c.csv"));
}

// OdbierzWiadomosc returns 0 for a message it ignores, 1 for one it handled and 2 for one whose
// handling failed.
TEST_F(NegotiationTest, AnswersToMessages)
{
    TQVOpenDialog dialog;
    QString data;
    auto send = [&](const char* name, const QByteArray& bytes) {
        // The sender is null because these messages come from no centre.
        return dialog.OdbierzWiadomosc(QString::fromUtf8(name), bytes, nullptr);
    };
    EXPECT_EQ(send("ImportDanych.Faktury.TypyPlikow", "A|*.a"), 0) << "no data type set";
    dialog.IDTypuDanych = QStringLiteral("Faktury");
    EXPECT_EQ(send("ImportDanych.Paragony.TypyPlikow", "A|*.a"), 0) << "another data type";
    EXPECT_EQ(send("EksportDanych.Faktury.TypyPlikow", "A|*.a"), 0) << "another service";
    EXPECT_EQ(send("ImportDanych.Faktury.Cokolwiek", "A|*.a"), 0) << "unknown operation";
    EXPECT_EQ(dialog.ListaFormatow()->IleObiektow(), 0);
    // Service, data type and operation are matched without regard to case. The data arrive as
    // Windows-1250 bytes and the Polish description comes out decoded.
    EXPECT_EQ(send("importdanych.FAKTURY.typyplikow", StringNaWin1250(QStringLiteral("Źródła|*.zr"))), 1);
    ASSERT_EQ(dialog.ListaFormatow()->IleObiektow(), 1);
    EXPECT_EQ(dialog.ListaFormatow()->GetFormatyZapisu(0)->OpisFormatu(), QStringLiteral("Źródła"));

    // Data that do not parse as a format give 2 and add nothing to the list.
    EXPECT_EQ(send("ImportDanych.Faktury.FormatZapisu", "{ this is no format"), 2);
    EXPECT_EQ(dialog.ListaFormatow()->IleObiektow(), 1);

    // Dane without an OnDaneGotowe handler are ignored.
    EXPECT_EQ(send("ImportDanych.Faktury.Dane", "x"), 0) << "no handler";
    dialog.OnDaneGotowe = [&](QObject* sender, const QString& text) {
        EXPECT_EQ(sender, &dialog);
        data = text;
    };
    // The decoded text goes to the handler, with the dialog as sender.
    EXPECT_EQ(send("ImportDanych.Faktury.Dane", StringNaWin1250(QStringLiteral("Zażółć"))), 1);
    EXPECT_EQ(data, QStringLiteral("Zażółć"));
    // An exception thrown by the handler is caught inside OdbierzWiadomosc and reported as 2, not
    // passed on.
    dialog.OnDaneGotowe = [](QObject*, const QString&) { throw std::runtime_error("handler failed"); };
    EXPECT_EQ(send("ImportDanych.Faktury.Dane", "x"), 2);
}

} // namespace
