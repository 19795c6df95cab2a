// Fuzz target: loading a message into TDokumentXML from bytes, with its reports on (a hook
// answers them), then what the viewer and the library do with a loaded document: the
// transform, the text form, the indented copy and the attribute helpers. Loading never
// raises; the later steps raise only the engine's EOleException or a conversion error.
// Beside it the viewer's type test reads the prologue of the same bytes with the object
// model's reader: it raises only parser errors, never reads past a zero byte, and on a
// document the engine takes as well-formed (ASCII, so both read the same names) it
// reaches the root element's name as the engine has it.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/xml_reader.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "viewer/transform_reports.h"
#include "viewer/xml_document.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool Odpowiedz(TRodzajRaportuXML, const QString&)
{
    return false;
}

const char* const Szablon =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:output method='html' encoding='UTF-8'/>"
    "<xsl:template match='/'><p><xsl:value-of select='string(.)'/></p>"
    "<xsl:for-each select='//@*'><i><xsl:value-of select='name()'/>=<xsl:value-of select='.'/></i></xsl:for-each>"
    "<xsl:copy-of select='node()'/></xsl:template></xsl:stylesheet>";

IXMLDOMDocument2 DokumentSzablonu()
{
    static IXMLDOMDocument2 szablon = [] {
        auto dok = std::make_shared<TXMLDOMDocument>();
        if (!dok->loadXML(QByteArray(Szablon))) {
            std::fprintf(stderr, "the fuzz stylesheet does not load\n");
            std::abort();
        }
        return dok;
    }();
    return szablon;
}

[[noreturn]] void Blad(const char* p_Co, const QByteArray& p_Tresc, const QByteArray& p_Szczegoly)
{
    std::fprintf(stderr, "%s\n  input: %s\n  %s\n", p_Co, p_Tresc.toHex().constData(), p_Szczegoly.constData());
    std::abort();
}

// Bytes 1..127 after an optional UTF-8 byte-order mark.
bool SamoASCII(const QByteArray& p_Tresc)
{
    const QByteArray reszta = p_Tresc.startsWith("\xEF\xBB\xBF") ? p_Tresc.mid(3) : p_Tresc;
    for (const char c : reszta)
        if (c <= 0)
            return false;
    return true;
}

// The type test's first step on the bytes: the root element's name after the prologue,
// or the parser error's message in p_Blad.
QByteArray KorzenWgCzytnika(const QByteArray& p_Tresc, QString& p_Blad)
{
    TMemoryStream strumien;
    strumien.SetBytes(p_Tresc);
    try {
        TOdczytywaczXML czytnik(&strumien, tzxDomyslny, tkxDomyslny);
        czytnik.WczytajNaglowekXML();
        if (czytnik.Parser->Token() != toSymbol) {
            p_Blad = QStringLiteral("no name after the prologue");
            return QByteArray();
        }
        // Nothing after a zero byte is read.
        const qsizetype zero = p_Tresc.indexOf('\0');
        if (zero >= 0 && czytnik.Parser->SourcePos() > zero)
            Blad("the reader went past a zero byte", p_Tresc, QByteArray::number(czytnik.Parser->SourcePos()));
        return czytnik.Parser->TokenString();
    } catch (const EQVParserError& e) {
        p_Blad = e.Message();
    }
    return QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UstawRaportXML(&Odpowiedz);
    IntfPtr<TDokumentXML> dok(new TDokumentXML(true, true));
    const QByteArray tresc(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString bladCzytnika;
    const QByteArray korzenCzytnika = KorzenWgCzytnika(tresc, bladCzytnika);
    if (!dok->WczytajZeStringu(tresc, true))
        return 0;
    if (SamoASCII(tresc)) {
        const QByteArray wgSilnika = dok->GetDokXML()->documentElement().nodeName().toLatin1();
        if (korzenCzytnika != wgSilnika)
            Blad("the type test and the engine disagree on the root of a well-formed document", tresc,
                 "reader: " + korzenCzytnika + " " + bladCzytnika.toUtf8() + "; engine: " + wgSilnika);
    }

    try {
        QByteArray strona;
        PrzeksztalcXSLT(dok->GetDokXML(), DokumentSzablonu(), strona, true);
    } catch (const EOleException&) {
    }
    (void)dok->ZapiszWStringu();
    for (const char* kodowanie : {"UTF-8", "windows-1250"}) {
        TMemoryStream strumien;
        try {
            dok->Zapisz(strumien, true, true, QString::fromLatin1(kodowanie));
        } catch (const EOleException&) {
        }
    }

    IXMLDOMNode korzen = dok->GetDokXML()->documentElement();
    for (const char* nazwa : {"Nr", "Data", "Wartosc", "xmlns"}) {
        const QString atrybut = QString::fromLatin1(nazwa);
        (void)dok->OdczytajAtrybutJakoString(korzen, atrybut);
        (void)dok->OdczytajAtrybutJakoData(korzen, atrybut);
        try {
            (void)dok->OdczytajAtrybutJakoFloat(korzen, atrybut);
            dok->ZwiekszWartoscAtrFloat(korzen, atrybut, QStringLiteral("1.5"));
        } catch (const EConvertError&) {
        }
    }
    try {
        dok->DodajWezel(korzen, QStringLiteral("Dodany"));
    } catch (const EOleException&) {
    }
    return 0;
}
