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

} // namespace

bool MakePrintPdf(const QString& in, const QString& out, const TPrintPdf& print, QString& error)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(in).constData());
        QPDFPageDocumentHelper document(pdf);
        std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
        const int count = static_cast<int>(pages.size());
        const std::vector<int> order = PrintedPages(count, print.Selection);
        if (order.empty()) {
            error = QStringLiteral("None of the chosen pages is in the document, which has %1 pages.").arg(count);
            return false;
        }
        QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
        for (int i = 0; i < count; ++i) {
            QPDFPageObjectHelper& page = pages[static_cast<size_t>(i)];
            const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
            const QByteArray text = print.NumberMask.arg(i + 1).arg(count).toLatin1();
            const double x = box.llx + (box.urx - box.llx - TextWidth(text)) / 2;
            const double y = box.lly + qMax(4.0, print.BottomMarginPt / 2 - FontSize / 3);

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

            // The page's own drawing is kept in a saved graphics state, so the number is
            // drawn in the page's plain coordinates whatever the page left behind.
            page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
            page.addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\nq BT 0 g " + std::string(FontName) + " " +
                                                                       Number(FontSize) + " Tf " + Number(x) + " " +
                                                                       Number(y) + " Td " + Literal(text) +
                                                                       " Tj ET Q\n"),
                                 false);
        }

        // The chosen pages in their order; a page that goes out more than once (copies)
        // is added again as a copy that shares its content.
        bool whole = order.size() == pages.size();
        for (size_t i = 0; whole && i < order.size(); ++i)
            whole = order[i] == static_cast<int>(i) + 1;
        if (!whole) {
            for (QPDFPageObjectHelper& page : pages)
                document.removePage(page);
            for (const int number : order)
                document.addPage(pages[static_cast<size_t>(number - 1)], false);
        }

        if (!print.Title.isEmpty()) {
            QPDFObjectHandle trailer = pdf.getTrailer();
            QPDFObjectHandle info = trailer.getKey("/Info");
            if (!info.isDictionary()) {
                info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
                trailer.replaceKey("/Info", info);
            }
            info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(print.Title.toStdString()));
        }

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        std::unique_ptr<Buffer> buffer(writer.getBuffer());
        const QByteArray bytes(reinterpret_cast<const char*>(buffer->getBuffer()),
                               static_cast<qsizetype>(buffer->getSize()));
        TFileStep failed = TFileStep::Create;
        if (!OsSaveFile(out, bytes, false, &failed)) {
            error = OsErrorText(OsLastError());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
        return false;
    }
}
