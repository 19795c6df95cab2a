/*
 * Runs a QFileDialog for picking one existing file. The pipe-separated Filter, Title, InitialDir
 * and FileName go in; Files, FileName and the 1-based FilterIndex come back. PrzygotujDialog
 * builds a fresh dialog, PokazDialog runs it, PrzejmijWynik reads it back and WykonajDialog
 * deletes it straight away. With a data type ID and a message centre, Execute first gathers file
 * types and formats for that type, with OdbierzWiadomosc taking the replies, shows their combined
 * filter, and restores the caller's Filter afterwards even when the dialog throws.
 */
#include "ui/open_dialog.h"

#include "objectmodel/core/value_text.h"
#include "objectmodel/kernel/class_kernel.h"
#include "platform/rtl/string_list.h"
#include "ui/save_formats.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

namespace {

// From the last "." after the last "/", the dot included; empty without one.
QString RozszerzeniePliku(const QString& p_Nazwa)
{
    // For "dir.v2/file" the last dot (3) lies before the last slash (6), so the result is empty;
    // for "a/b.txt" it is ".txt"; with neither character, -1 > -1 fails and it is empty.
    const qsizetype kropka = p_Nazwa.lastIndexOf(QLatin1Char('.'));
    return kropka > p_Nazwa.lastIndexOf(QLatin1Char('/')) ? p_Nazwa.mid(kropka) : QString();
}

// Qt opens its file dialog at the smallest size its English texts need, with columns
// sized for English sample texts: beside a main window the Polish labels, types, dates
// and the side bar's places came out cut. The dialog opens at a size of its own, within
// the screen, and its columns widen to what they hold.
constexpr int SzerDialoguPlikow = 900;
constexpr int WysDialoguPlikow = 560;

QSize RozmiarDialoguPlikow(const QFileDialog* p_Dialog, const QWidget* p_Wlasciciel)
{
    const QScreen* ekran = p_Wlasciciel && p_Wlasciciel->screen() ? p_Wlasciciel->screen() : p_Dialog->screen();
    QSize rozmiar(SzerDialoguPlikow, WysDialoguPlikow);
    if (ekran) {
        const QRect dostepne = ekran->availableGeometry();
        // On an 800x600 available area the 900x560 size becomes 720x540; on a larger screen it
        // stays 900x560.
        rozmiar = rozmiar.boundedTo(QSize(dostepne.width() * 9 / 10, dostepne.height() * 9 / 10));
    }
    // The dialog's minimum size hint wins over the screen cap.
    return rozmiar.expandedTo(p_Dialog->minimumSizeHint());
}

// Only widens: a column the user made wider stays so.
void PoszerzKolumnyDialogu(QFileDialog* p_Dialog)
{
    // When a child with these object names is missing, its step is skipped.
    if (auto* podzial = p_Dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
        const auto* miejsca = p_Dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
        QList<int> czesci = podzial->sizes();
        if (miejsca && czesci.size() == 2) {
            // For a side bar whose column hint is 150 with a 1-pixel frame, the need is 156.
            const int potrzeba = miejsca->sizeHintForColumn(0) + 2 * miejsca->frameWidth() + 4;
            // Width moves from the right part only if the right part still keeps more than the
            // need: sizes {120, 780} with a need of 156 become {156, 744}.
            if (czesci[0] < potrzeba && czesci[1] > potrzeba) {
                czesci[1] -= potrzeba - czesci[0];
                czesci[0] = potrzeba;
                podzial->setSizes(czesci);
            }
        }
    }
    auto* widok = p_Dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!widok)
        return;
    const QAbstractItemView* lista = widok;
    QHeaderView* naglowek = widok->header();
    int inne = 0;
    // Column 0 (names) is left for last; each other visible column grows to the larger of its
    // content and header hints, and their widths are summed.
    for (int k = 1; k < naglowek->count(); ++k) {
        if (naglowek->isSectionHidden(k))
            continue;
        const int potrzeba = qMax(lista->sizeHintForColumn(k), naglowek->sectionSizeHint(k));
        if (naglowek->sectionSize(k) < potrzeba)
            naglowek->resizeSection(k, potrzeba);
        inne += naglowek->sectionSize(k);
    }
    // The names take what the other columns leave, as far as they need it.
    const int nazwy = qMin(qMax(lista->sizeHintForColumn(0), naglowek->sectionSizeHint(0)),
                           widok->viewport()->width() - inne);
    // With a 700-pixel viewport, 400 for the other columns and a name hint of 350, the names get
    // 300; if the others already fill the viewport, the name column is left as it is.
    if (naglowek->sectionSize(0) < nazwy)
        naglowek->resizeSection(0, nazwy);
}

IntfPtr<ICentrumWiad> CentrumWiad()
{
    IntfPtr<ICentrumWiad> centrum;
    // Callers test the result for null before use.
    DajJadroKlas()->DajInterfejs(centrum);
    return centrum;
}

} // namespace

// "Text|*.txt; *.log|All|*.*" gives "Text (*.txt *.log)" and "All (*.*)"; a trailing description
// without masks is dropped by the i + 1 bound, and empty masks are skipped.
QStringList FiltryQt(const QString& p_Filter)
{
    QStringList filtry;
    const QStringList czesci = p_Filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < czesci.size(); i += 2) {
        QStringList maski = czesci[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& m : maski)
            m = m.trimmed();
        filtry.append(czesci[i] + QStringLiteral(" (") + maski.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filtry;
}

int32_t PozycjaFiltra(int32_t p_FilterIndex, int32_t p_Ile)
{
    // FilterIndex is 1-based; out of range falls back to the first filter: 2 of 2 gives 1, 3 of 2
    // gives 0.
    return p_FilterIndex >= 1 && p_FilterIndex <= p_Ile ? p_FilterIndex - 1 : 0;
}

TQVOpenDialog::TQVOpenDialog(QObject* parent) : QObject(parent) {}

TQVOpenDialog::~TQVOpenDialog() { delete FDialog; }

int32_t TQVOpenDialog::QueryInterface(const TGUID& iid, void** obj)
{
    return QueryInterfaceOf<TQVOpenDialog, IOdbiorcaWiad>(this, iid, obj);
}

TListaFormatowZapisu* TQVOpenDialog::ListaFormatow()
{
    // Created on first use and kept for the life of the object.
    if (!FListaFormatow)
        FListaFormatow.reset(NewObject<TListaFormatowZapisu>());
    return FListaFormatow.get();
}

int32_t TQVOpenDialog::IleDefFormatow() const
{
    TStringList linie;
    LinieFiltra(Filter, linie);
    // Counts description and mask pairs, less one if any line from index 1 is "*.*": {"Text",
    // "*.txt", "All", "*.*"} gives 1.
    int32_t ile = linie.Count() / 2;
    for (int32_t i = 1; i < linie.Count(); ++i)
        if (linie[i] == QLatin1String("*.*")) {
            --ile;
            break;
        }
    return ile;
}

QFileDialog* TQVOpenDialog::PrzygotujDialog(QWidget* p_Wlasciciel)
{
    // Every call starts from a new dialog; without an owner, the active window becomes its parent.
    delete FDialog;
    FDialog = new QFileDialog(p_Wlasciciel ? p_Wlasciciel : QApplication::activeWindow());
    FDialog->setAcceptMode(QFileDialog::AcceptOpen);
    FDialog->setFileMode(QFileDialog::ExistingFile);
    if (!Title.isEmpty())
        FDialog->setWindowTitle(Title);
    if (!InitialDir.isEmpty())
        FDialog->setDirectory(InitialDir);
    FDialog->setDefaultSuffix(DefaultExt);
    const QStringList filtry = FiltryQt(Filter);
    if (!filtry.isEmpty()) {
        FDialog->setNameFilters(filtry);
        FDialog->selectNameFilter(filtry.at(PozycjaFiltra(FilterIndex, int32_t(filtry.size()))));
    }
    if (!FileName.isEmpty())
        FDialog->selectFile(FileName);
    // The size is worked out only after the filters and file are set, so the minimum size hint
    // reflects them.
    FDialog->resize(RozmiarDialoguPlikow(FDialog, p_Wlasciciel));
    // Once shown (the view has its width) and whenever a folder has been read.
    QPointer<QFileDialog> dialog = FDialog;
    // Passing FDialog as the context drops these pending calls once the dialog is deleted; the
    // zero timer runs inside exec, after the dialog is shown.
    QTimer::singleShot(0, FDialog, [dialog] { PoszerzKolumnyDialogu(dialog); });
    if (auto* model = FDialog->findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, FDialog,
                         [dialog] { PoszerzKolumnyDialogu(dialog); }, Qt::QueuedConnection);
    return FDialog;
}

bool TQVOpenDialog::PrzejmijWynik()
{
    // A cancelled or unrun dialog leaves Files, FileName and FilterIndex as they were.
    if (!FDialog || FDialog->result() != QDialog::Accepted)
        return false;
    Files = FDialog->selectedFiles();
    FileName = Files.value(0);
    // Converted back to 1-based; a filter missing from the list leaves FilterIndex unchanged.
    const qsizetype wybrany = FDialog->nameFilters().indexOf(FDialog->selectedNameFilter());
    if (wybrany >= 0)
        FilterIndex = int32_t(wybrany) + 1;
    return true;
}

int TQVOpenDialog::PokazDialog(QFileDialog* p_Dialog) { return p_Dialog->exec(); }

bool TQVOpenDialog::WykonajDialog(QWidget* p_Wlasciciel)
{
    // The exec result is not used; PrzejmijWynik reads result() from the dialog itself.
    PokazDialog(PrzygotujDialog(p_Wlasciciel));
    const bool wynik = PrzejmijWynik();
    // The dialog goes at once, and with it the name box's list of suggestions: a name
    // typed and confirmed with Enter left that list over the window below until the
    // next click.
    delete FDialog;
    return wynik;
}

bool TQVOpenDialog::Execute(QWidget* p_Wlasciciel)
{
    IntfPtr<ICentrumWiad> centrum;
    if (!IDTypuDanych.isEmpty())
        centrum = CentrumWiad();
    if (!centrum)
        return WykonajDialog(p_Wlasciciel);

    TListaFormatowZapisu* lista = ListaFormatow();
    // The list is rebuilt for each call from the caller's Filter plus whatever OdbierzWiadomosc
    // adds during the message, then ordered.
    lista->ZerujDane();
    lista->DodajTypyPlikow(Filter);
    centrum->WyslijWiadomosc(QStringLiteral("ImportDanych.%1.DajTypyPlikow").arg(IDTypuDanych), QString(), this);
    lista->Uporzadkuj();
    const QString staryFiltr = Filter;
    // Filter is replaced only while the dialog runs and restored on both exits, so the caller's
    // own text survives.
    Filter = lista->OpisTekstowy();
    int32_t indeks = 0;
    // FilterIndex changes only when the list finds an entry for DefaultExt and DefIDFormatu.
    if (lista->WyznaczFilterIndex(indeks, DefaultExt, DefIDFormatu))
        FilterIndex = indeks;
    bool wynik = false;
    try {
        wynik = WykonajDialog(p_Wlasciciel);
        if (wynik && FilterIndex >= 1 && FilterIndex <= lista->IleObiektow()) {
            TFormatZapisu* wybrany = lista->GetFormatyZapisu(FilterIndex - 1);
            DefIDFormatu = wybrany->IDFormatu();
            const QString rozszerzenie = Files.isEmpty() ? QString() : RozszerzeniePliku(Files.first());
            if (!rozszerzenie.isEmpty()) {
                const QString maska = QLatin1Char('*') + rozszerzenie;
                // If the file's extension is not among the chosen format's masks, FilterIndex
                // moves to a format that has it; picking a "*.csv" format but "a.txt" selects the
                // "*.txt" format, and with none found it stays.
                if (!wybrany->ZawieraMaske(maska) && lista->WyznaczFilterIndex(indeks, maska, QString()))
                    FilterIndex = indeks;
            }
        }
    } catch (...) {
        Filter = staryFiltr;
        throw;
    }
    Filter = staryFiltr;
    return wynik;
}

void TQVOpenDialog::DefImportDanych(const QString& NazwaPliku)
{
    // For "a.csv" the message is "ImportDanych.<ID>.ImportujDane.csv" with the file name as data;
    // a name without an extension gives "ImportujDane".
    if (IntfPtr<ICentrumWiad> centrum = CentrumWiad())
        centrum->WyslijWiadomosc(
            QStringLiteral("ImportDanych.%1.ImportujDane%2").arg(IDTypuDanych, RozszerzeniePliku(NazwaPliku)),
            NazwaPliku, this);
}

int32_t TQVOpenDialog::OdbierzWiadomosc(const QString& p_Nazwa, const QByteArray& p_Dane, IInterface*)
{
    if (IDTypuDanych.isEmpty())
        return 0;
    // Names are "ImportDanych.<ID>.<operation>", compared without case, and an operation
    // containing dots is joined back. The result is 0 when the message is not handled, 1 when
    // handled and 2 when handling failed.
    const QStringList czesci = p_Nazwa.split(QLatin1Char('.'));
    if (czesci.size() < 3 || czesci[0].compare(QLatin1String("ImportDanych"), Qt::CaseInsensitive) != 0 ||
        czesci[1].compare(IDTypuDanych, Qt::CaseInsensitive) != 0)
        return 0;
    const QString operacja = czesci.mid(2).join(QLatin1Char('.'));
    if (operacja.compare(QLatin1String("TypyPlikow"), Qt::CaseInsensitive) == 0) {
        ListaFormatow()->DodajTypyPlikow(Win1250NaString(p_Dane));
        return 1;
    }
    if (operacja.compare(QLatin1String("FormatZapisu"), Qt::CaseInsensitive) == 0) {
        // The format stays held by TObjectPtr until release passes it to the list, so a failed
        // parse adds nothing.
        TObjectPtr<TFormatZapisu> format(NewObject<TFormatZapisu>());
        try {
            format->SetJakoQVAnsiString(p_Dane);
        } catch (...) {
            return 2;
        }
        ListaFormatow()->DodajFormat(format.release());
        return 1;
    }
    if (operacja.compare(QLatin1String("Dane"), Qt::CaseInsensitive) == 0) {
        // Without a handler the data message counts as not handled.
        if (!OnDaneGotowe)
            return 0;
        try {
            OnDaneGotowe(this, Win1250NaString(p_Dane));
        } catch (...) {
            return 2;
        }
        return 1;
    }
    return 0;
}
