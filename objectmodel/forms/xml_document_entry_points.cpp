// TObiektBazowy: whole XML documents, written to and read from a file, a stream or
// bytes, and the whole-element forms of ZapiszXMLowo / WczytajXMLowo.
//
// What an element holds is written and read by the object's WykonajZapisXML /
// WykonajOdczytXML (records and lists); the root element of a document by its
// WykonajZapisKorzeniaXML / WykonajOdczytKorzeniaXML, which an owning list answers with
// its items (list_xml_write.cpp, list_xml_read.cpp). This file frames it: the
// declaration, the identifiers and namespaces, the root element's name and type test,
// the fix-up of identifiers, and the file's name (and position) in the message of a
// failure.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/records/record.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/forms/entry_point_files.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/xml_reader.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "platform/os/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <memory>

namespace {

// The system's text from the file stream's own opening message.
QString TekstBleduOtwarcia(const EFOpenError& e)
{
    const qsizetype koniecNazwy = e.Message().lastIndexOf(QStringLiteral("\". "));
    return koniecNazwy < 0 ? e.Message() : e.Message().mid(koniecNazwy + 3);
}

// The class name without its first letter and without the '_' that follow it.
QByteArray NazwaElementuKlasy(const TObiektBazowy* p_Obiekt)
{
    QByteArray nazwa = NazwaKlasyObiektu(p_Obiekt).mid(1);
    while (nazwa.startsWith('_'))
        nazwa.remove(0, 1);
    return nazwa;
}

// The writer over the caller's stream, with the text writer's buffer in front of a file.
void UstawStrumienZapisu(TZapisywaczXML& p_Zapisywacz, TStream* p_Strumien)
{
    p_Zapisywacz.Strumien = p_Strumien;
    if (dynamic_cast<TFileStream*>(p_Strumien)) {
        p_Zapisywacz.BuforZapisu = new TBuforZapisu(p_Strumien, RozmiarBuforaZapisuTekstu);
        p_Zapisywacz.Strumien = p_Zapisywacz.BuforZapisu;
    }
}

}  // namespace

// ---- files opened here ----

std::unique_ptr<TFileStream> OtworzPlikDoOdczytu(const QString& p_NazwaPliku)
{
    try {
        return std::make_unique<TFileStream>(p_NazwaPliku, fmOpenRead | fmShareDenyWrite);
    } catch (const EFOpenError& e) {
        throw EFCreateError(Format(QStringLiteral("Błąd otwarcia pliku %s:\r%s"),
                                   {QFileInfo(p_NazwaPliku).absoluteFilePath(), TekstBleduOtwarcia(e)}));
    }
}

void ZapiszPlikWCalosci(const QString& p_NazwaPliku, const QByteArray& p_Bajty, const QString& p_NazwaWBledzie)
{
    TFileStep krok = TFileStep::Create;
    if (OsSaveFile(p_NazwaPliku, p_Bajty, true, &krok))
        return;
    const QString tekst = OsErrorText(OsLastError());
    if (krok == TFileStep::Create)
        throw EFCreateError(Format(QStringLiteral("Błąd utworzenia pliku %s:\r%s"), {p_NazwaWBledzie, tekst}));
    throw EWriteError(Format(QStringLiteral("Błąd zapisu pliku %s:\r%s"), {p_NazwaPliku, tekst}));
}

// ---- whole elements ----

void TObiektBazowy::ZapiszXMLowo(TStream* Strumien, TZapisywaczXML* Zapisywacz)
{
    if (Zapisywacz) {
        WykonajZapisXML(Zapisywacz, NazwaKlasyObiektu(this));
        return;
    }
    TZapisywaczXML zapisywacz(Strumien);
    WykonajZapisDokumentuXML(&zapisywacz);
    zapisywacz.Flush();
}

void TObiektBazowy::WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz)
{
    if (Odczytywacz) {
        WykonajOdczytXML(Odczytywacz, NazwaElementuKlasy(this));
        return;
    }
    TOdczytywaczXML odczytywacz(Strumien, tzxDomyslny, tkxDomyslny);
    TBlokadaObiektu blokada(this);
    ZerujDane();
    TQVParser* parser = odczytywacz.Parser;
    parser->CheckToken(toSymbol);
    const QByteArray nazwa = parser->TokenString();
    const QString nazwaTekst = Win1250NaString(nazwa);
    if (!MoznaCzytacDaneTypu(QLatin1Char('T') + nazwaTekst))
        throw EQVObcyTypError(nazwaTekst, ClassName());
    try {
        parser->NextToken();
        WykonajOdczytXML(&odczytywacz, nazwa);
        odczytywacz.KorygujReferencje();
    } catch (...) {
        odczytywacz.ZerujReferencje();
        throw;
    }
}

// ---- whole documents ----

void TObiektBazowy::WykonajZapisDokumentuXML(TZapisywaczXML* Zapisywacz)
{
    TBlokadaObiektu blokada(this);
    Zapisywacz->ZapiszNaglowekPliku(Zapisywacz->SzablonXSL);
    Zapisywacz->PrzygotujIDObiektow(this);
    QByteArray nazwa;
    if (auto* rekord = dynamic_cast<TObiekt*>(this))
        nazwa = Zapisywacz->Przekoduj(Klasa()->AliasXMLPolaNr(-1, rekord));
    if (nazwa.isEmpty())
        nazwa = NazwaElementuKlasy(this);
    WykonajZapisKorzeniaXML(Zapisywacz, nazwa);
}

void TObiektBazowy::WykonajZapisKorzeniaXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaKorzenia)
{
    WykonajZapisXML(Zapisywacz, p_NazwaKorzenia);
}

void TObiektBazowy::WykonajOdczytDokumentuXML(TOdczytywaczXML* Odczytywacz)
{
    TBlokadaObiektu blokada(this);
    ZerujDane();
    Odczytywacz->WczytajNaglowekXML();
    if (Odczytywacz->KodowanieXML == tkxDomyslny)
        Odczytywacz->KodowanieXML = tkxUTF8;
    TQVParser* parser = Odczytywacz->Parser;
    parser->CheckToken(toSymbol);
    // The root's name as written, namespace prefix included.
    const QByteArray nazwa = parser->TokenString();
    const QString nazwaTekst = Win1250NaString(nazwa);
    if (!MoznaCzytacKorzenXML(nazwaTekst))
        throw EQVObcyTypError(nazwaTekst, ClassName());
    try {
        parser->NextToken();
        WykonajOdczytKorzeniaXML(Odczytywacz, nazwa);
        Odczytywacz->KorygujReferencje();
    } catch (...) {
        Odczytywacz->ZerujReferencje();
        throw;
    }
}

void TObiektBazowy::WykonajOdczytKorzeniaXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaKorzenia)
{
    WykonajOdczytXML(Odczytywacz, p_NazwaKorzenia);
}

void TObiektBazowy::WczytajZPlikuXML(const QString& p_NazwaPliku, TTypZapisuXML p_TypZapisu, TStream* p_Strumien,
                                     TTypKodowaniaXML p_TypKodowania, const TBlednyUTF8Event& p_OnBlednyUTF8)
{
    std::unique_ptr<TFileStream> plik;
    TStream* strumien = p_Strumien;
    if (!strumien) {
        plik = OtworzPlikDoOdczytu(p_NazwaPliku);
        strumien = plik.get();
    }
    // The reader lives until the message is made: the position shows how far it read.
    std::unique_ptr<TOdczytywaczXML> odczytywacz;
    try {
        odczytywacz = std::make_unique<TOdczytywaczXML>(strumien, p_TypZapisu, p_TypKodowania, p_OnBlednyUTF8);
        WykonajOdczytDokumentuXML(odczytywacz.get());
    } catch (Exception& e) {
        // Only a file can tell its size without being read again.
        if (dynamic_cast<TFileStream*>(strumien)) {
            const int64_t pozycja = strumien->Position();
            const int64_t rozmiar = strumien->Size();
            const QString procent =
                rozmiar > 0 ? Format(QStringLiteral("%.1f"), {100.0 * double(pozycja) / double(rozmiar)}) +
                                  QStringLiteral(" %")
                            : QString();
            e.SetMessage(Format(QStringLiteral("Błąd odczytu pliku %s:\r%s"), {p_NazwaPliku, e.Message()}) +
                         Format(QStringLiteral(" at %d / %d (%s)"), {pozycja, rozmiar, procent}));
        }
        throw;
    }
}

void TObiektBazowy::WczytajZeStringuXML(const QByteArray& p_Zawartosc, TTypZapisuXML p_TypZapisu,
                                        TTypKodowaniaXML p_TypKodowania)
{
    TMemoryStream strumien;
    strumien.SetBytes(p_Zawartosc);
    WczytajZPlikuXML(QString(), p_TypZapisu, &strumien, p_TypKodowania);
}

void TObiektBazowy::ZapiszWPlikuXML(const QString& p_NazwaPliku, const QString& p_SzablonXSL,
                                    TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania, TStream* p_Strumien,
                                    bool p_BezPolPomijanych, bool p_ZChwilowymi)
{
    TZapisywaczXML zapisywacz(p_TypZapisu, p_TypKodowania, p_BezPolPomijanych, p_ZChwilowymi, p_SzablonXSL);
    // A file named here is written whole beside the target and then takes its place.
    TMemoryStream pamiec;
    try {
        UstawStrumienZapisu(zapisywacz, p_Strumien ? p_Strumien : &pamiec);
        WykonajZapisDokumentuXML(&zapisywacz);
        zapisywacz.Flush();
    } catch (Exception& e) {
        e.SetMessage(Format(QStringLiteral("Błąd zapisu pliku %s:\r%s"), {p_NazwaPliku, e.Message()}));
        throw;
    }
    if (!p_Strumien)
        ZapiszPlikWCalosci(p_NazwaPliku, pamiec.TakeBytes(), p_NazwaPliku);
}

QByteArray TObiektBazowy::ZapiszWStringuXML(TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania,
                                            bool p_BezPolPomijanych, bool p_ZChwilowymi, const QString& p_SzablonXSL)
{
    TZapisywaczXML zapisywacz(p_TypZapisu, p_TypKodowania, p_BezPolPomijanych, p_ZChwilowymi, p_SzablonXSL);
    return ZapiszWStringuXML(&zapisywacz);
}

QByteArray TObiektBazowy::ZapiszWStringuXML(TZapisywaczXML* p_Zapisywacz)
{
    TMemoryStream strumien;
    // The memory stream goes with this call: the writer must not keep pointing at it.
    const auto odlacz = qScopeGuard([p_Zapisywacz] { p_Zapisywacz->Strumien = nullptr; });
    p_Zapisywacz->Strumien = &strumien;
    WykonajZapisDokumentuXML(p_Zapisywacz);
    return strumien.TakeBytes();
}
