/*
 * Wraps the object model's XML engine for the viewer. TDokumentXML creates a DOM document from an
 * engine looked up by class name, loads it from a file or from bytes, saves it, and reads or
 * changes attributes; the free functions read dates through a letter mask. The transform loads the
 * stylesheet and the message into two documents and compiles the stylesheet with the message as
 * its input. It then hands the output on as bytes, as text, or straight into a file through
 * TStronaDoPliku, which puts the escaped message text in place of the first ***TRESCXML***
 * placeholder. Each public transform runs inside RaisingOutOfMemory, and boxes are raised through
 * RaportXML only when CzyWyswietlacInfo asks for them.
 */
#include "viewer/xml_document.h"

#include "foundation/environment.h"
#include "foundation/text_conversion.h"
#include "foundation/text_files.h"
#include "foundation/text_utilities.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/readers_writers/xml_text.h"
#include "platform/os/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/streams.h"
#include "viewer/transform_reports.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

constexpr int32_t REGDB_E_CLASSNOTREG = static_cast<int32_t>(0x80040154u);
const char* const AdresParseraXML = "https://gitlab.gnome.org/GNOME/libxml2";

// Builds the multi-line load-error text. Co and Przyczyna may themselves be %s placeholders that
// Format fills later, which is how Wczytaj uses it.
QString OpisBleduWczytania(const QString& Co, const QString& Przyczyna)
{
    return QStringLiteral("Podczas wczytywania pliku") + QStringLiteral(": \r") + Co + QStringLiteral("\r") +
           QStringLiteral("wystąpił następujący błąd") + QStringLiteral(":\r") + Przyczyna;
}

// Tries the class name with the .4.0 suffix first and falls back to .3.0; returns null when
// neither engine can be created.
std::shared_ptr<TXmlEngine> KlasaSilnika(const QString& Nazwa)
{
    std::shared_ptr<TXmlEngine> silnik = CreateXmlEngine(Nazwa + QStringLiteral(".4.0"));
    if (!silnik)
        silnik = CreateXmlEngine(Nazwa + QStringLiteral(".3.0"));
    return silnik;
}

} // namespace

QString TekstKontaktuPomocy()
{
    return QStringLiteral("\rJeśli błąd się powtarza, prosimy o kontakt z pomocą techniczną.");
}

// Asks whether to open the parser's download page, only when CzyWyswietlacInfo is set, and then
// raises whatever the answer was; callers rely on it never returning.
[[noreturn]] void ObsluzBrakParseraXML(bool CzyWyswietlacInfo)
{
    if (CzyWyswietlacInfo &&
        RaportXML(rxPytanie, QStringLiteral("Do wczytania pliku XML program potrzebuje parsera plików XML, "
                                            "którego nie znaleziono w systemie.\r"
                                            "Czy przejść do strony, z której można go pobrać?\r"
                                            "(Wymaga połączenia z Internetem.)")))
        OpenUrl(QString::fromLatin1(AdresParseraXML));
    PodniesWyjatek(QStringLiteral("Błąd tworzenia template - brak parsera plików XML - MS XML DOM"));
}

// CzyFreeThreaded picks the document class. Without an engine the constructor ends in
// ObsluzBrakParseraXML's exception and does not complete.
TDokumentXML::TDokumentXML(bool CzyWyswietlacInfo, bool CzyFreeThreaded)
{
    const QString nazwa =
        CzyFreeThreaded ? QStringLiteral("Msxml2.FreeThreadedDOMDocument") : QStringLiteral("Msxml2.DOMDocument");
    std::shared_ptr<TXmlEngine> silnik = KlasaSilnika(nazwa);
    if (!silnik)
        ObsluzBrakParseraXML(CzyWyswietlacInfo);
    FDokXML = silnik->CreateDocument();
}

TDokumentXML::~TDokumentXML() = default;

int32_t TDokumentXML::QueryInterface(const TGUID& iid, void** obj)
{
    return QueryInterfaceOf<TDokumentXML, IDokumentXML>(this, iid, obj);
}

// Every member reaches the document through Dok, so a document that was never created raises
// EOleException here instead of being dereferenced as null.
TXMLDOMDocument& TDokumentXML::Dok() const
{
    if (!FDokXML)
        throw EOleException(QStringLiteral("Brak dokumentu XML"), XML_E_FAIL, QStringLiteral("libxml2"));
    return *FDokXML;
}

bool TDokumentXML::Wczytaj(const QString& NazwaPliku, bool CzyWyswietlacInfo)
{
    // A name that is not a regular file gets the short "Brak pliku" report and is never handed to
    // the parser.
    if (!QFileInfo(NazwaPliku).isFile()) {
        if (CzyWyswietlacInfo)
            RaportXML(rxInformacja, Format(QStringLiteral("Brak pliku %s"), {NazwaPliku}));
        return false;
    }
    Dok().validateOnParse = false;
    Dok().load(NazwaPliku);
    // Success is read from parseError, not from load's return: ErrorCode 0 means the document
    // parsed.
    const bool wynik = Dok().parseError().ErrorCode == 0;
    if (!wynik && CzyWyswietlacInfo)
        RaportXML(rxInformacja, Format(OpisBleduWczytania(QStringLiteral("%s"), QStringLiteral("%s")),
                                       {NazwaPliku, Dok().parseError().Reason}));
    // The name is stored even when the parse failed, so a later Zapisz() with no name writes to
    // the file last tried.
    FNazwaPliku = NazwaPliku;
    return wynik;
}

bool TDokumentXML::WczytajZeStringu(const QByteArray& p_Tresc, bool p_CzyWyswietlacInfo)
{
    Dok().validateOnParse = false;
    // Empty input is refused before any parse, with an rxWlasny report.
    if (p_Tresc.isEmpty()) {
        if (p_CzyWyswietlacInfo)
            RaportXML(rxWlasny, QStringLiteral("Brak zawartości pliku XML do wczytania."));
        return false;
    }
    // After a failed parse, invalid character references are stripped from a copy. The copy is
    // parsed once more only if the clean-up changed something; otherwise the first parse error
    // stands.
    if (!Dok().loadXML(p_Tresc)) {
        QByteArray oczyszczona = p_Tresc;
        bool zmieniona = false;
        try {
            zmieniona = RemoveInvalidXmlCharRefs(oczyszczona);
        } catch (const Exception&) {
            // A reference the clean-up cannot read: the first parse error stands.
            zmieniona = false;
        }
        if (zmieniona)
            Dok().loadXML(oczyszczona);
    }
    const bool wynik = Dok().parseError().ErrorCode == 0;
    if (!wynik && p_CzyWyswietlacInfo) {
        // The report shows at most the first 500 bytes, decoded from Windows-1250. For example,
        // 1200 bytes of input show 500 of them followed by "...".
        QString wycinek = PolskiAnsiToUnicode(p_Tresc.left(500));
        if (p_Tresc.size() > 500)
            wycinek += QStringLiteral("...");
        RaportXML(rxWlasny, OpisBleduWczytania(wycinek, Dok().parseError().Reason));
    }
    return wynik;
}

bool TDokumentXML::WczytajZeStringu(const QString& p_Tresc, bool p_CzyWyswietlacInfo)
{
    // The text is turned into Windows-1250 bytes and then parsed exactly as the byte overload
    // parses.
    return WczytajZeStringu(PolskiAnsi(p_Tresc), p_CzyWyswietlacInfo);
}

void TDokumentXML::Zapisz(TStream& p_Strumien, bool p_WpiszBOM, bool p_WpiszDeklaracjeXML, const QString& p_StronaKodowa)
{
    // Both writer classes must be creatable before anything is saved; the first one that is
    // missing raises EOleSysError naming it.
    for (const char* klasa : {"MXXMLWriter", "SAXXMLReader"})
        if (!CreateXmlEngine(QString::fromLatin1(klasa)))
            throw EOleSysError(QStringLiteral("Klasa %1 nie jest zarejestrowana").arg(QString::fromLatin1(klasa)),
                               REGDB_E_CLASSNOTREG);
    const QByteArray bajty = Dok().saveIndented(p_WpiszBOM, p_WpiszDeklaracjeXML, p_StronaKodowa);
    // Written in pieces of at most 1 << 30 bytes so that each count fits WriteBuffer's int32_t;
    // 2.5 GiB of output goes as two full pieces and a half one.
    for (qsizetype od = 0; od < bajty.size();) {
        const int32_t ile = static_cast<int32_t>(std::min<qsizetype>(bajty.size() - od, 1 << 30));
        p_Strumien.WriteBuffer(bajty.constData() + od, ile);
        od += ile;
    }
}

// Indented UTF-8 with no BOM and no declaration, collected in memory and written to the file in
// one call.
void TDokumentXML::Zapisz1(const QString& NazwaPliku)
{
    TMemoryStream strumien;
    Zapisz(strumien, false, false, QStringLiteral("UTF-8"));
    SaveWholeFile(NazwaPliku, strumien.Bytes());
}

void TDokumentXML::Zapisz(const QString& NazwaPliku)
{
    Dok().save(NazwaPliku);
}

// Saves under the name Wczytaj last stored.
void TDokumentXML::Zapisz()
{
    Dok().save(FNazwaPliku);
}

QString TDokumentXML::ZapiszWStringu()
{
    return Dok().xml();
}

IXMLDOMNode TDokumentXML::DodajWezel(const QString& Nazwa)
{
    return Dok().documentNode().appendNewElement(Nazwa);
}

IXMLDOMNode TDokumentXML::DodajWezel(const IXMLDOMNode& Rodzic, const QString& Nazwa)
{
    return DodajWezelPrzed(Rodzic, Nazwa, IXMLDOMNode());
}

// A null parent raises through PodniesWyjatek. DodajWezel(Rodzic, Nazwa) comes here with an empty
// node as WstawPrzed.
IXMLDOMNode TDokumentXML::DodajWezelPrzed(const IXMLDOMNode& Rodzic, const QString& Nazwa, const IXMLDOMNode& WstawPrzed)
{
    if (!Rodzic)
        PodniesWyjatek(QStringLiteral("Nie podano węzła nadrzędnego dla węzła %1").arg(Nazwa));
    IXMLDOMNode rodzic = Rodzic;
    return rodzic.appendNewElement(Nazwa, WstawPrzed);
}

void TDokumentXML::UstawAtrybut(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu, const QString& Wartosc)
{
    // A null node is ignored without any report.
    if (!Wezel)
        return;
    IXMLDOMNode wezel = Wezel;
    wezel.setAttribute(NazwaAtrybutu, Wartosc);
}

QString TDokumentXML::OdczytajAtrybutJakoString(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu)
{
    QString wartosc;
    // A null node gives empty text.
    if (Wezel)
        Wezel.getAttribute(NazwaAtrybutu, wartosc);
    return wartosc;
}

double TDokumentXML::OdczytajAtrybutJakoFloat(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu)
{
    QString tekst = OdczytajAtrybutJakoString(Wezel, NazwaAtrybutu);
    if (!tekst.isEmpty()) {
        // Both ',' and '.' become the settings' own separator, so "3,5" and "3.5" are read alike;
        // an empty text goes to StrToFloat unchanged.
        const QChar separator = FormatSettings().DecimalSeparator;
        tekst = tekst.trimmed();
        tekst.replace(u',', separator).replace(u'.', separator);
    }
    return StrToFloat(tekst);
}

// Both work on their own copy of the format settings with '.' as the decimal point:
// switching the process-wide separator would show in every other thread meanwhile.
void TDokumentXML::UstawWartoscAtrJesliMniejsza(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu,
                                               const QString& Wartosc)
{
    // An empty new value changes nothing, and an empty stored value is simply replaced. Otherwise
    // the two are compared as numbers: "2.5" replaces a stored "10", but "10" does not replace
    // "2.5".
    if (Wartosc.isEmpty())
        return;
    TFormatSettings fs = FormatSettings();
    fs.DecimalSeparator = u'.';
    const QString zapisana = OdczytajAtrybutJakoString(Wezel, NazwaAtrybutu);
    if (zapisana.isEmpty() || StrToFloat(Wartosc, fs) < StrToFloat(zapisana, fs))
        UstawAtrybut(Wezel, NazwaAtrybutu, Wartosc);
}

void TDokumentXML::ZwiekszWartoscAtrFloat(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu, const QString& Wartosc)
{
    if (Wartosc.isEmpty())
        return;
    TFormatSettings fs = FormatSettings();
    fs.DecimalSeparator = u'.';
    const QString zapisana = OdczytajAtrybutJakoString(Wezel, NazwaAtrybutu);
    // The sum is written back with '.' as separator: a stored "1.5" plus "2.25" becomes "3.75".
    if (zapisana.isEmpty())
        UstawAtrybut(Wezel, NazwaAtrybutu, Wartosc);
    else
        UstawAtrybut(Wezel, NazwaAtrybutu, FloatToStr(StrToFloat(Wartosc, fs) + StrToFloat(zapisana, fs), fs));
}

TDateTime TDokumentXML::OdczytajAtrybutJakoData(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu)
{
    // With the default mask, only the positions of y, m and d matter; the dots are not checked.
    return TekstNaDateWgFormatu(OdczytajAtrybutJakoString(Wezel, NazwaAtrybutu), QStringLiteral("yyyy.mm.dd"));
}

TDateTime TDokumentXML::OdczytajAtrybutJakoData(const IXMLDOMNode& Wezel, const QString& NazwaAtrybutu,
                                                const QString& FormatDaty)
{
    return TekstNaDateWgFormatu(OdczytajAtrybutJakoString(Wezel, NazwaAtrybutu), FormatDaty);
}

// Takes the characters of Tekst at the positions from the first to the last occurrence of Litera
// in the mask and reads them as a number. With mask yyyy.mm.dd and letter m, characters 6 and 7
// (1-based) are read. A letter missing from the mask gives 0; Val's error code is ignored, so an
// unreadable part gives whatever Val left in wartosc.
int32_t DajCzescDaty(const QString& Tekst, const QString& FormatDaty, QChar Litera)
{
    const qsizetype pierwsza = FormatDaty.indexOf(Litera);
    if (pierwsza < 0)
        return 0;
    const qsizetype ostatnia = FormatDaty.lastIndexOf(Litera);
    int32_t wartosc = 0;
    int kod = 0;
    Val(Tekst.mid(pierwsza, ostatnia - pierwsza + 1), wartosc, kod);
    return wartosc;
}

TDateTime TekstNaDateWgFormatu(const QString& Tekst, const QString& FormatDaty)
{
    int32_t czesci[6];
    // The letters stand, in order, for year, month, day, hour, minute (n) and second; a time
    // letter missing from the mask gives 0 for that part.
    const char litery[] = "ymdhns";
    for (int i = 0; i < 6; ++i) {
        czesci[i] = DajCzescDaty(Tekst, FormatDaty, QLatin1Char(litery[i]));
        // Values outside 0..65535 would wrap in the uint16_t casts below, so they give 0 instead.
        if (czesci[i] < 0 || czesci[i] > 65535)
            return 0;
    }
    TDateTime data = 0, czas = 0;
    // An impossible date or time (month 13, day 0, minute 60) also gives 0, so 0 is the result of
    // every failure, including a mask with no date letters.
    if (!TryEncodeDate(uint16_t(czesci[0]), uint16_t(czesci[1]), uint16_t(czesci[2]), data) ||
        !TryEncodeTime(uint16_t(czesci[3]), uint16_t(czesci[4]), uint16_t(czesci[5]), 0, czas))
        return 0;
    return data + czas;
}

// --- the transform -------------------------------------------------------------------

void UtworzSzablonXSLT(bool CzyWyswietlacInfo, IXSLTemplate& Szablon)
{
    // Same engine lookup as the documents use; a missing engine ends in ObsluzBrakParseraXML's
    // exception.
    std::shared_ptr<TXmlEngine> silnik = KlasaSilnika(QStringLiteral("Msxml2.XSLTemplate"));
    if (!silnik)
        ObsluzBrakParseraXML(CzyWyswietlacInfo);
    Szablon = silnik->CreateTemplate();
}

namespace {

// The stylesheet compiled with the message as its input; nil when either is missing.
IXSLProcessor ProcesorXSLT(const IXMLDOMDocument2& DokXML, const IXMLDOMDocument2& DokXSL, bool CzyWyswietlacInfo)
{
    IXSLTemplate szablon;
    UtworzSzablonXSLT(CzyWyswietlacInfo, szablon);
    // A null DOM for either document gives nil here instead of an exception.
    if (!szablon || !DokXML || !DokXSL)
        return nullptr;
    // The stylesheet must be in the template before the processor is made from it; the input is
    // then given to that processor.
    szablon->putStylesheet(DokXSL);
    IXSLProcessor procesor = szablon->createProcessor();
    procesor->putInput(DokXML);
    return procesor;
}

void ZglosBladTransformacji(bool CzyWyswietlacInfo)
{
    if (CzyWyswietlacInfo)
        RaportXML(rxInformacja, QStringLiteral("Błąd transformacji XSL") + TekstKontaktuPomocy());
}

// The page as the processor's bytes; False after the transform's box for an empty page.
bool WynikProcesora(const IXSLProcessor& procesor, QByteArray& Wynik, bool CzyWyswietlacInfo)
{
    // A transform that ran but produced no bytes counts as a failure and gets the same box.
    if (procesor->transform() && !procesor->output().isEmpty()) {
        Wynik = procesor->output();
        return true;
    }
    ZglosBladTransformacji(CzyWyswietlacInfo);
    return false;
}

} // namespace

bool PrzeksztalcXSLT(const IXMLDOMDocument2& DokXML, const IXMLDOMDocument2& DokXSL, QByteArray& Wynik,
                     bool CzyWyswietlacInfo)
{
    // Cleared first so that a failure leaves Wynik empty.
    Wynik.clear();
    return RaisingOutOfMemory([&] {
        const IXSLProcessor procesor = ProcesorXSLT(DokXML, DokXSL, CzyWyswietlacInfo);
        return procesor && WynikProcesora(procesor, Wynik, CzyWyswietlacInfo);
    });
}

// Only the first placeholder is replaced, with the message escaped as XML text. An empty message
// leaves the placeholder in the page.
void WstawTrescXML(QString& HTML, const QString& TrescXML)
{
    static const QString znacznik = QStringLiteral("***TRESCXML***");
    if (TrescXML.isEmpty())
        return;
    const qsizetype gdzie = HTML.indexOf(znacznik);
    if (gdzie >= 0)
        HTML.replace(gdzie, znacznik.size(), KodujTekstXMLWide(TrescXML, false, false));
}

namespace {

// Byte form of the placeholder, 14 bytes long, for pages kept as bytes.
const QByteArray ZnacznikTresciXML = QByteArrayLiteral("***TRESCXML***");

// The message's text as the page's bytes take it in place of the placeholder: Windows-1250
// gives each byte one character of its own and takes it back, so the placeholder is found
// among the bytes where the text form finds it, and the message goes in as the bytes that
// form's text would be written as. Empty when the message's file has no text.
QByteArray TrescXMLDoStrony(const QString& NazwaPlikuXML)
{
    QString trescXML;
    WczytajTekstZPliku(trescXML, NazwaPlikuXML);
    return trescXML.isEmpty() ? QByteArray() : PolskiAnsi(KodujTekstXMLWide(trescXML, false, false));
}

// Hands the page on to its file as the transform makes it, with the message's text put in
// place of the first placeholder on the way. The last bytes of each piece wait for the
// next one, which may hold the rest of a placeholder.
class TStronaDoPliku {
public:
    TStronaDoPliku(TOsFile& Plik, const QString& NazwaPlikuXML) : FPlik(Plik), FNazwaPlikuXML(NazwaPlikuXML) {}

    // Until the placeholder is found, bytes collect in FZalegle, and all but the last 13 (its
    // length minus one) are written, because those could begin a placeholder that the next piece
    // completes. For example, 100 pending bytes without the placeholder write 87 and keep 13.
    bool Pisz(const char* Bajty, qsizetype Ile)
    {
        if (FZnacznikZalatwiony)
            return Oddaj(Bajty, Ile);
        FZalegle.append(Bajty, Ile);
        // Once the placeholder is found, it is replaced (or left as it is when the message has no
        // text) and everything pending is written; later pieces go straight to the file.
        if (const qsizetype gdzie = FZalegle.indexOf(ZnacznikTresciXML); gdzie >= 0) {
            FZnacznikZalatwiony = true;
            const QByteArray tresc = TrescXMLDoStrony(FNazwaPlikuXML);
            if (!tresc.isEmpty())
                FZalegle.replace(gdzie, ZnacznikTresciXML.size(), tresc);
            return Zakoncz();
        }
        const qsizetype gotowe = FZalegle.size() - (ZnacznikTresciXML.size() - 1);
        // With 13 or fewer bytes pending, nothing can be written yet.
        if (gotowe <= 0)
            return true;
        const bool oddane = Oddaj(FZalegle.constData(), gotowe);
        FZalegle.remove(0, gotowe);
        return oddane;
    }
    // What still waits goes to the file.
    bool Zakoncz()
    {
        // With nothing pending this succeeds without a write.
        const bool oddane = FZalegle.isEmpty() || Oddaj(FZalegle.constData(), FZalegle.size());
        FZalegle.clear();
        return oddane;
    }
    bool BladZapisu() const { return FBladZapisu; }
    // The system's error number of the write that failed.
    int KodBleduZapisu() const { return FKodBleduZapisu; }
    // Empty means no byte reached the file and none waits, that is, the transform produced
    // nothing.
    bool Pusta() const { return FOddano == 0 && FZalegle.isEmpty(); }

private:
    bool Oddaj(const char* Bajty, qsizetype Ile)
    {
        // After the first failed write every later one is refused, so the first error number is
        // the one kept.
        if (FBladZapisu)
            return false;
        if (!FPlik.WriteAll(Bajty, Ile)) {
            FBladZapisu = true;
            FKodBleduZapisu = OsLastError();
            return false;
        }
        // FOddano counts the bytes that reached the file; Pusta depends on it.
        FOddano += Ile;
        return true;
    }

    // Both references must outlive the object; PlikHTML keeps it inside the save callback, which
    // outlives neither.
    TOsFile& FPlik;
    const QString& FNazwaPlikuXML;
    QByteArray FZalegle;
    qsizetype FOddano = 0;
    bool FZnacznikZalatwiony = false;
    bool FBladZapisu = false;
    int FKodBleduZapisu = 0;
};

// Both documents loaded and the stylesheet compiled with the message as its input: the road
// every form of the page shares. Nil after a document's box when one does not load. The
// stylesheet's own document goes here; the processor keeps the message's.
IXSLProcessor ProcesorPlikow(const QString& NazwaPlikuXML, const QString& NazwaPlikuXSL, bool CzyWyswietlacInfo)
{
    // Both documents are created free-threaded. The stylesheet loads first, so a bad stylesheet is
    // reported before the message is read.
    IntfPtr<TDokumentXML> szablon(new TDokumentXML(CzyWyswietlacInfo, true));
    IntfPtr<TDokumentXML> dane(new TDokumentXML(CzyWyswietlacInfo, true));
    if (!szablon->Wczytaj(NazwaPlikuXSL, CzyWyswietlacInfo) || !dane->Wczytaj(NazwaPlikuXML, CzyWyswietlacInfo))
        return nullptr;
    return ProcesorXSLT(dane->GetDokXML(), szablon->GetDokXML(), CzyWyswietlacInfo);
}

// The page as the transform's bytes. The documents go before the page is handed on.
bool PrzeksztalcPliki(const QString& NazwaPlikuXML, const QString& NazwaPlikuXSL, QByteArray& Bajty,
                      bool CzyWyswietlacInfo)
{
    const IXSLProcessor procesor = ProcesorPlikow(NazwaPlikuXML, NazwaPlikuXSL, CzyWyswietlacInfo);
    return procesor && WynikProcesora(procesor, Bajty, CzyWyswietlacInfo);
}

// The page written into its file as the transform makes it (PrzeksztalcPlikXMLDoPlikuHTML).
bool PlikHTML(const QString& NazwaPlikuXML, const QString& NazwaPlikuXSL, const QString& NazwaPlikuHTML,
              bool CzyWyswietlacInfo, QString* PowodBleduZapisu)
{
    const IXSLProcessor procesor = ProcesorPlikow(NazwaPlikuXML, NazwaPlikuXSL, CzyWyswietlacInfo);
    if (!procesor)
        return false;
    // The transform runs inside the save, which must not be left by an exception: the
    // engine's is carried out and raised again once the file is as it was.
    std::exception_ptr bladSilnika;
    bool pusta = false;
    int bladZapisu = 0;
    // When the callback returns False the save does not complete. It returns False for a failed
    // transform, a failed write or an empty page.
    const bool zapisano = OsSaveFileWith(
        NazwaPlikuHTML,
        [&](TOsFile& plik) {
            TStronaDoPliku strona(plik, NazwaPlikuXML);
            // The processor writes through strona while transform runs. The writer is cleared
            // afterwards so that the processor keeps no hold on the local object.
            procesor->putOutputWriter([&strona](const char* bajty, qsizetype ile) { return strona.Pisz(bajty, ile); });
            bool przeksztalcono = false;
            try {
                przeksztalcono = procesor->transform();
            } catch (...) {
                // An exception that follows a failed write is dropped; that failure is reported
                // through the write's error number instead.
                if (!strona.BladZapisu())
                    bladSilnika = std::current_exception();
            }
            procesor->putOutputWriter(nullptr);
            // Zakoncz writes the bytes still held back, and its failure counts as a write failure
            // like any other.
            if (!przeksztalcono || !strona.Zakoncz()) {
                bladZapisu = strona.KodBleduZapisu();
                return false;
            }
            pusta = strona.Pusta();
            return !pusta;
        },
        true, nullptr, 0666, false);
    // Raised only after OsSaveFileWith has returned.
    if (bladSilnika)
        std::rethrow_exception(bladSilnika);
    // An empty page gets the transform's box and no write reason. Other failures fill
    // PowodBleduZapisu only when a non-zero system error is known.
    if (pusta)
        ZglosBladTransformacji(CzyWyswietlacInfo);
    else if (!zapisano && PowodBleduZapisu) {
        // The write that failed, else the step of the save after it (the rename).
        const int blad = bladZapisu != 0 ? bladZapisu : OsLastError();
        if (blad != 0)
            *PowodBleduZapisu = OsErrorText(blad);
    }
    return zapisano;
}

} // namespace

bool PrzeksztalcPlikXMLDoHTML(const QString& NazwaPlikuXML, const QString& NazwaPlikuXSL, QString& HTML,
                              bool CzyWyswietlacInfo, const QString& TrescXML)
{
    HTML.clear();
    return RaisingOutOfMemory([&] {
        QByteArray bajty;
        if (!PrzeksztalcPliki(NazwaPlikuXML, NazwaPlikuXSL, bajty, CzyWyswietlacInfo))
            return false;
        // The bytes are decoded from Windows-1250 before the placeholder is replaced in text form.
        QString strona = PolskiAnsiToUnicode(bajty);
        WstawTrescXML(strona, TrescXML);
        HTML = std::move(strona);
        return true;
    });
}

bool PrzeksztalcPlikXMLDoBajtowHTML(const QString& NazwaPlikuXML, const QString& NazwaPlikuXSL, QByteArray& HTML,
                                    bool CzyWyswietlacInfo)
{
    HTML.clear();
    return RaisingOutOfMemory([&] {
        QByteArray strona;
        if (!PrzeksztalcPliki(NazwaPlikuXML, NazwaPlikuXSL, strona, CzyWyswietlacInfo))
            return false;
        // Same placeholder rule as WstawTrescXML, applied to the bytes, with the message read from
        // its own file.
        if (const qsizetype gdzie = strona.indexOf(ZnacznikTresciXML); gdzie >= 0)
            if (const QByteArray tresc = TrescXMLDoStrony(NazwaPlikuXML); !tresc.isEmpty())
                strona.replace(gdzie, ZnacznikTresciXML.size(), tresc);
        HTML = std::move(strona);
        return true;
    });
}

bool PrzeksztalcPlikXMLDoPlikuHTML(const QString& NazwaPlikuXML, const QString& NazwaPlikuXSL,
                                   const QString& NazwaPlikuHTML, bool CzyWyswietlacInfo, QString* PowodBleduZapisu)
{
    // Cleared up front so that no reason from an earlier call remains.
    if (PowodBleduZapisu)
        PowodBleduZapisu->clear();
    return RaisingOutOfMemory(
        [&] { return PlikHTML(NazwaPlikuXML, NazwaPlikuXSL, NazwaPlikuHTML, CzyWyswietlacInfo, PowodBleduZapisu); });
}

