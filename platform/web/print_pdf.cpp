#include "platform/web/print_pdf.h"

#include "platform/os/files.h"

#include <QFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double FontSize = 9;
const char* const FontName = "/TavrixNrStrony";

// Advance widths of Helvetica (units of 1/1000 of the size) for the printable ASCII
// characters 32..126; other characters count as a lower-case letter.
constexpr short HelveticaWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};

double TextWidth(const QByteArray& text)
{
    double units = 0;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        units += u >= 32 && u <= 126 ? HelveticaWidths[u - 32] : 556;
    }
    return units * FontSize / 1000;
}

// A PDF string literal: backslash, parentheses escaped.
std::string Literal(const QByteArray& text)
{
    std::string s = "(";
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            s += '\\';
        s += c;
    }
    return s + ")";
}

std::string Number(double v)
{
    return QByteArray::number(v, 'f', 2).toStdString();
}

// The page count as the object of "liczy": "1 stronę", "3 strony", "22 strony", "12 stron".
QString PageCountText(int count)
{
    const int units = count % 10, tens = count % 100;
    QString noun = QStringLiteral("stron");
    if (count == 1)
        noun = QStringLiteral("stronę");
    else if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        noun = QStringLiteral("strony");
    return QString::number(count) + QLatin1Char(' ') + noun;
}

// Why no page goes out: the chosen pages lie beyond the document's end, or the chosen
// odd or even pages leave none of them.
QString NoPageReason(int count, const TPrintSelection& selection)
{
    if (!selection.Ranges.isEmpty() && selection.Ranges.firstPage() > count)
        return QStringLiteral("Żadnej z wybranych stron nie ma w dokumencie, który liczy %1.")
            .arg(PageCountText(count));
    return selection.Set == TPrintSelection::EvenPages
               ? QStringLiteral("Wśród wybranych stron nie ma żadnej strony parzystej.")
               : QStringLiteral("Wśród wybranych stron nie ma żadnej strony nieparzystej.");
}

// One printout of MakePrintPdf, in the steps the function takes.
class TPrintout {
public:
    explicit TPrintout(const TPrintPdf& print) : FPrint(print) {}

    // 1. The engine's PDF of the whole document.
    void Read(const QString& in);
    // 2. The document's page numbers in the order they go out; false with the reason
    //    when none of them does.
    bool ChoosePages(QString& error);
    // 3. Every page gets its number in the whole document in its bottom margin.
    void NumberPages();
    // 4. Only the chosen pages stay, in their order.
    void KeepChosenPages();
    // 5. The document bears its title.
    void SetTitle();
    // 6. The result as a whole new file.
    bool Write(const QString& out, QString& error);

private:
    void NumberPage(QPDFPageObjectHelper& page, int number, const QPDFObjectHandle& font);

    const TPrintPdf& FPrint;
    QPDF FPdf;
    std::unique_ptr<QPDFPageDocumentHelper> FDocument;
    std::vector<QPDFPageObjectHelper> FPages;
    std::vector<int> FOrder;
};

void TPrintout::Read(const QString& in)
{
    FPdf.processFile(QFile::encodeName(in).constData());
    FDocument = std::make_unique<QPDFPageDocumentHelper>(FPdf);
    FPages = FDocument->getAllPages();
}

bool TPrintout::ChoosePages(QString& error)
{
    const int count = static_cast<int>(FPages.size());
    FOrder = PrintedPages(count, FPrint.Selection);
    if (FOrder.empty())
        error = NoPageReason(count, FPrint.Selection);
    return !FOrder.empty();
}

void TPrintout::NumberPages()
{
    const QPDFObjectHandle font = FPdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    for (size_t i = 0; i < FPages.size(); ++i)
        NumberPage(FPages[i], static_cast<int>(i) + 1, font);
}

void TPrintout::NumberPage(QPDFPageObjectHelper& page, int number, const QPDFObjectHandle& font)
{
    const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
    const QByteArray text = FPrint.NumberMask.arg(number).arg(static_cast<int>(FPages.size())).toLatin1();
    const double x = box.llx + (box.urx - box.llx - TextWidth(text)) / 2;
    const double y = box.lly + qMax(4.0, FPrint.BottomMarginPt / 2 - FontSize / 3);

    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (!fonts.isDictionary()) {
        fonts = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
    }
    fonts.replaceKey(FontName, font);

    // The page's own drawing is kept in a saved graphics state, so the number is drawn
    // in the page's plain coordinates whatever the page left behind.
    page.addPageContents(QPDFObjectHandle::newStream(&FPdf, "q\n"), true);
    page.addPageContents(QPDFObjectHandle::newStream(&FPdf, "\nQ\nq BT 0 g " + std::string(FontName) + " " +
                                                                Number(FontSize) + " Tf " + Number(x) + " " +
                                                                Number(y) + " Td " + Literal(text) + " Tj ET Q\n"),
                         false);
}

void TPrintout::KeepChosenPages()
{
    bool whole = FOrder.size() == FPages.size();
    for (size_t i = 0; whole && i < FOrder.size(); ++i)
        whole = FOrder[i] == static_cast<int>(i) + 1;
    if (whole)
        return;
    // A page that goes out more than once (copies) is added again as a copy that shares
    // its content.
    for (QPDFPageObjectHelper& page : FPages)
        FDocument->removePage(page);
    for (const int number : FOrder)
        FDocument->addPage(FPages[static_cast<size_t>(number - 1)], false);
}

void TPrintout::SetTitle()
{
    if (FPrint.Title.isEmpty())
        return;
    QPDFObjectHandle trailer = FPdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        info = FPdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(FPrint.Title.toStdString()));
}

bool TPrintout::Write(const QString& out, QString& error)
{
    QPDFWriter writer(FPdf);
    writer.setOutputMemory();
    writer.write();
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    const QByteArray bytes(reinterpret_cast<const char*>(buffer->getBuffer()),
                           static_cast<qsizetype>(buffer->getSize()));
    if (!OsSaveFile(out, bytes)) {
        error = OsErrorText(OsLastError());
        return false;
    }
    return true;
}

} // namespace

bool MakePrintPdf(const QString& in, const QString& out, const TPrintPdf& print, QString& error)
{
    try {
        TPrintout printout(print);
        printout.Read(in);
        if (!printout.ChoosePages(error))
            return false;
        printout.NumberPages();
        printout.KeepChosenPages();
        printout.SetTitle();
        return printout.Write(out, error);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
        return false;
    }
}
