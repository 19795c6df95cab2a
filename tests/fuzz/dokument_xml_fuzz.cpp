// Fuzz target: loading a message into TDokumentXML from bytes, with its reports on (a hook
// answers them), then what the viewer and the library do with a loaded document: the
// transform, the text form, the indented copy and the attribute helpers. Loading never
// raises; the later steps raise only the engine's EOleException or a conversion error.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UstawRaportXML(&Odpowiedz);
    IntfPtr<TDokumentXML> dok(new TDokumentXML(true, true));
    const QByteArray tresc(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!dok->WczytajZeStringu(tresc, true))
        return 0;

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
