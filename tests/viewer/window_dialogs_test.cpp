// The standard dialogs as the main window opens them: they speak Polish, the file
// dialog opens at a size that shows its columns, and nothing of them stays on screen.
#include "window_fixture.h"

#include "ui/open_dialog.h"
#include "ui/qt_translations.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QScreen>
#include <QTabWidget>
#include <QTreeView>

using namespace windowtest;

namespace {

// A picture of the widget for a look by hand: TAVRIX_SHOT_DIR=/tmp build/tests/test_viewer ...
void Shot(QWidget* w, const char* name)
{
    if (const QByteArray dir = qgetenv("TAVRIX_SHOT_DIR"); !dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QString::fromLatin1(name));
}

QString Text(QWidget* dialog, const char* name)
{
    QObject* child = dialog->findChild<QObject*>(QString::fromLatin1(name));
    if (auto* label = qobject_cast<QLabel*>(child))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(child))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(child))
        return group->title();
    return QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
}

TEST_F(WindowTest, TheFileDialogSpeaksPolishAndShowsItsColumns)
{
    ASSERT_TRUE(TlumaczeniaQtWczytane()) << "qt6-translations-l10n is not installed (scripts/install-deps.sh)";
    TOknoECS& w = Open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString examples = testsupport::SourceFile(QStringLiteral("examples"));
    w.QVOpenDialog1->InitialDir = examples;
    QSize size;
    QStringList texts;
    int nameColumn = 0, nameNeeded = 0, viewWidth = 0, columnsWidth = 0;
    bool read = false;
    FolderReads reads;
    auto watch = WhenShown<QFileDialog>([&](QFileDialog* d) {
        read = reads.WaitFor(examples);
        size = d->size();
        texts << Text(d, "lookInLabel") << Text(d, "fileNameLabel") << Text(d, "fileTypeLabel");
        if (auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            // The header lays its last column out anew after the columns are fitted to
            // the folder's names (a step of the event loop later): they are seen settled.
            WaitFor([&] {
                nameColumn = view->header()->sectionSize(0);
                nameNeeded = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(0);
                viewWidth = view->viewport()->width();
                columnsWidth = view->header()->length();
                return columnsWidth <= viewWidth && nameColumn >= nameNeeded;
            }, 10000);
        }
        Shot(d, "file-dialog.png");
        d->reject();
    });
    w.butWybierz->click();
    ASSERT_FALSE(watch->isActive());
    EXPECT_TRUE(read);
    EXPECT_EQ(texts, QStringList({QStringLiteral("Szukaj w:"), QStringLiteral("Nazwa &pliku:"),
                                  QStringLiteral("Pliki rodzaju:")}));
    // Wide and high, as far as the screen allows.
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_GE(size.width(), qMin(880, screen.width() * 9 / 10));
    EXPECT_GE(size.height(), qMin(540, screen.height() * 9 / 10));
    // Every column within the view, and the names whole.
    EXPECT_LE(columnsWidth, viewWidth);
    EXPECT_GE(nameColumn, nameNeeded);
}

TEST_F(WindowTest, ThePrintDialogSpeaksPolish)
{
    ASSERT_TRUE(TlumaczeniaQtWczytane()) << "qt6-translations-l10n is not installed (scripts/install-deps.sh)";
    TOknoECS& w = Open({Sample("examples/IE529.xml"), QStringLiteral("-p")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    QStringList texts, tabs;
    auto watch = WhenShown<QPrintDialog>([&](QPrintDialog* d) {
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->text().contains(QStringLiteral(">>")))
                b->click();
        QTest::qWait(100);
        texts << Text(d, "printerGroup") << Text(d, "properties") << Text(d, "printAll") << Text(d, "printRange")
              << Text(d, "reverse") << Text(d, "collate") << Text(d, "colorMode") << Text(d, "duplex")
              << Text(d, "noDuplex") << Text(d, "pagesRadioButton");
        Shot(d, "print-dialog.png");
        if (auto* t = d->findChild<QTabWidget*>(QStringLiteral("tabs"))) {
            for (int i = 0; i < t->count(); ++i)
                tabs << t->tabText(i);
            t->setCurrentIndex(t->count() - 1);
            Shot(d, "print-dialog-options.png");
        }
        d->reject();
    });
    w.butDrukuj->click();
    ASSERT_FALSE(watch->isActive());
    EXPECT_EQ(texts, QStringList({QStringLiteral("Drukarka"), QStringLiteral("&Właściwości"),
                                  QStringLiteral("Drukuj wszystko"), QStringLiteral("Strony od"),
                                  QStringLiteral("Odwróć"), QStringLiteral("Parami"), QStringLiteral("Tryb koloru"),
                                  QStringLiteral("Druk dwustronny"), QStringLiteral("Wyłączony"),
                                  QStringLiteral("Strony")}));
    EXPECT_EQ(tabs, QStringList({QStringLiteral("Kopie"), QStringLiteral("Opcje")}));
}


// The visible popup windows (a completer's suggestions, a menu).
QList<QWidget*> VisiblePopups()
{
    QList<QWidget*> popups;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() == Qt::Popup)
            popups << top;
    return popups;
}

// The user types the file's name in the dialog (the suggestions come up) and confirms
// it with Enter: the message is shown and no suggestion list stays over the page.
TEST_F(WindowTest, ANameTypedInTheFileDialogLeavesNoSuggestionsBehind)
{
    TOknoECS& w = Open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString examples = testsupport::SourceFile(QStringLiteral("examples"));
    w.QVOpenDialog1->InitialDir = examples;
    bool suggested = false;
    FolderReads reads;
    auto watch = WhenShown<QFileDialog>([&](QFileDialog* d) {
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        ASSERT_TRUE(reads.WaitFor(examples));
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("IE5"));
        suggested = WaitFor([] { return !VisiblePopups().isEmpty(); }, 3000);
        QTest::keyClicks(name, QStringLiteral("29.xml"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    w.butWybierz->click();
    ASSERT_FALSE(watch->isActive());
    EXPECT_TRUE(suggested);
    ASSERT_TRUE(WaitForPage(QStringLiteral("IE529")));
    QTest::qWait(1000);
    EXPECT_EQ(VisiblePopups().size(), 0);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].Text.toStdString();
}

} // namespace
