#pragma once
// TDokumentXML: a thin wrapper over a DOM document of the XML engine, and the XSLT
// transform of a message file into the HTML page.
#include "platform/rtl/datetime.h"
#include "platform/rtl/interfaces.h"
#include "platform/xml/xml_engine.h"

#include <QByteArray>
#include <QString>

class TStream;

class IDokumentXML : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{C5D0E4ED-EE03-42B7-96DE-95AEE8B2FCDB}")
    virtual bool Wczytaj(const QString& NazwaPliku, bool CzyWyswietlacInfo) = 0;
    virtual void Zapisz(TStream& p_Strumien, bool p_WpiszBOM, bool p_WpiszDeklaracjeXML, const QString& p_StronaKodowa) = 0;
    virtual void Zapisz1(const QString& NazwaPliku) = 0;
    virtual void Zapisz(const QString& NazwaPliku) = 0;
    virtual void Zapisz() = 0;
    virtual IXMLDOMNode DodajWezel(const QString& Nazwa) = 0;
    virtual IXMLDOMNode DodajWezel(const IXMLDOMNode& Rodzic, const QString& Nazwa) = 0;
    virtual IXMLDOMNode DodajWezelPrzed(const IXMLDOMNode& Rodzic, const QString& Nazwa, const IXMLDOMNode& WstawPrzed) = 0;
    virtual void UstawAtrybut(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu, const QString& Wartosc) = 0;
    virtual void ZwiekszWartoscAtrFloat(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu, const QString& Wartosc) = 0;
    virtual QString OdczytajAtrybutJakoString(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu) = 0;
    virtual TDateTime OdczytajAtrybutJakoData(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu) = 0;
    virtual TDateTime OdczytajAtrybutJakoData(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu, const QString& FormatDaty) = 0;
    virtual double OdczytajAtrybutJakoFloat(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu) = 0;
    virtual bool WczytajZeStringu(const QByteArray& p_Tresc, bool p_CzyWyswietlacInfo) = 0;
    virtual IXMLDOMDocument2 GetDokXML() = 0;
    virtual void SetDokXML(const IXMLDOMDocument2& Value) = 0;
};

class TDokumentXML : public TInterfacedObject, public IDokumentXML {
public:
    // Takes the document class of version 4.0, else 3.0; without either the
    // constructor ends in ObsluzBrakParseraXML.
    explicit TDokumentXML(bool CzyWyswietlacInfo, bool CzyFreeThreaded = false);

    int32_t QueryInterface(const TGUID& iid, void** obj) override;

    bool Wczytaj(const QString& NazwaPliku, bool CzyWyswietlacInfo) override;
    void Zapisz(TStream& p_Strumien, bool p_WpiszBOM, bool p_WpiszDeklaracjeXML, const QString& p_StronaKodowa) override;
    void Zapisz1(const QString& NazwaPliku) override;
    void Zapisz(const QString& NazwaPliku) override;
    void Zapisz() override;
    IXMLDOMNode DodajWezel(const QString& Nazwa) override;
    IXMLDOMNode DodajWezel(const IXMLDOMNode& Rodzic, const QString& Nazwa) override;
    IXMLDOMNode DodajWezelPrzed(const IXMLDOMNode& Rodzic, const QString& Nazwa, const IXMLDOMNode& WstawPrzed) override;
    void UstawAtrybut(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu, const QString& Wartosc) override;
    void ZwiekszWartoscAtrFloat(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu, const QString& Wartosc) override;
    QString OdczytajAtrybutJakoString(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu) override;
    TDateTime OdczytajAtrybutJakoData(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu) override;
    TDateTime OdczytajAtrybutJakoData(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu, const QString& FormatDaty) override;
    double OdczytajAtrybutJakoFloat(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu) override;
    bool WczytajZeStringu(const QByteArray& p_Tresc, bool p_CzyWyswietlacInfo) override;
    IXMLDOMDocument2 GetDokXML() override { return FDokXML; }
    void SetDokXML(const IXMLDOMDocument2& Value) override { FDokXML = Value; }

    void UstawWartoscAtrJesliMniejsza(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu, const QString& Wartosc);
    // The text in Windows-1250, then as the bytes above.
    bool WczytajZeStringu(const QString& p_Tresc, bool p_CzyWyswietlacInfo);
    QString ZapiszWStringu();

    const QString& NazwaPliku() const { return FNazwaPliku; }

protected:
    ~TDokumentXML() override;

private:
    TXMLDOMDocument& Dok() const;

    IXMLDOMDocument2 FDokXML;
    QString FNazwaPliku;   // the last file given to Wczytaj that existed
};

// True and the page text when the data file went through the stylesheet file; False
// after its own box (when CzyWyswietlacInfo) for a missing file or a parse error. A
// stylesheet the engine cannot compile raises EOleException.
bool PrzeksztalcPlikXMLDoHTML(const QString& NazwaPlikuXML, const QString& NazwaPlikuXSL, QString& HTML,
                              bool CzyWyswietlacInfo, const QString& TrescXML);
// The same page as the transform's bytes, for a caller that writes them to a file: the
// text form's decoding from Windows-1250 and encoding back give these very bytes. The
// message's own text (Windows-1250) is read from its file only when the page has the
// placeholder for it.
bool PrzeksztalcPlikXMLDoBajtowHTML(const QString& NazwaPlikuXML, const QString& NazwaPlikuXSL, QByteArray& HTML,
                                    bool CzyWyswietlacInfo);
// The same page written straight into its file as the transform makes it, so that a page
// of megabytes is never whole in memory: the file is replaced only by a complete page
// (a whole-file save, not flushed to the disk: the page is a scratch file). False, the
// file untouched, when a document does not load, the transform gives nothing or the
// file cannot be written; a stylesheet the engine cannot compile or that fails on the
// message raises EOleException, the file untouched too. The first two end in their boxes;
// for a file that cannot be written PowodBleduZapisu (when given) says why, as the user
// reads it ("brak miejsca na dysku"), and is left empty otherwise.
bool PrzeksztalcPlikXMLDoPlikuHTML(const QString& NazwaPlikuXML, const QString& NazwaPlikuXSL,
                                   const QString& NazwaPlikuHTML, bool CzyWyswietlacInfo,
                                   QString* PowodBleduZapisu = nullptr);
bool PrzeksztalcXSLT(const IXMLDOMDocument2& DokXML, const IXMLDOMDocument2& DokXSL, QByteArray& Wynik,
                     bool CzyWyswietlacInfo);
void UtworzSzablonXSLT(bool CzyWyswietlacInfo, IXSLTemplate& Szablon);
// Puts the escaped XML text in place of the first "***TRESCXML***" of the page.
void WstawTrescXML(QString& HTML, const QString& TrescXML);
// Offers the engine's download page, then raises QVException.
[[noreturn]] void ObsluzBrakParseraXML(bool CzyWyswietlacInfo);

// Date parts read from the positions of their letters in the format (y m d h n s).
TDateTime TekstNaDateWgFormatu(const QString& Tekst, const QString& FormatDaty);
int32_t DajCzescDaty(const QString& Tekst, const QString& FormatDaty, QChar Litera);

// The contact line that ends the viewer's boxes about its own failures.
QString TekstKontaktuPomocy();
