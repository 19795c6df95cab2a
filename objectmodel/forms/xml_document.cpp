// TObiektBazowy: reading a whole XML document, from a file, a stream or bytes.
//
// What the element itself holds is read by the object's WykonajOdczytXML (records and
// lists); this file frames it: the prologue, the root element's type test, the fix-up
// of identifiers, and the file's name and position in the message of a failure.
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/forms/parser.h"
#include "objectmodel/forms/xml_reader.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"

#include <QFileInfo>
#include <memory>

namespace {

// The system's text from the file stream's own opening message.
QString TekstBleduOtwarcia(const EFOpenError& e)
{
    const qsizetype koniecNazwy = e.Message().lastIndexOf(QStringLiteral("\". "));
    return koniecNazwy < 0 ? e.Message() : e.Message().mid(koniecNazwy + 3);
}

}  // namespace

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
        WykonajOdczytXML(Odczytywacz, nazwa);
        Odczytywacz->KorygujReferencje();
    } catch (...) {
        Odczytywacz->ZerujReferencje();
        throw;
    }
}

void TObiektBazowy::WczytajZPlikuXML(const QString& p_NazwaPliku, TTypZapisuXML p_TypZapisu, TStream* p_Strumien,
                                     TTypKodowaniaXML p_TypKodowania, const TBlednyUTF8Event& p_OnBlednyUTF8)
{
    std::unique_ptr<TFileStream> plik;
    TStream* strumien = p_Strumien;
    if (!strumien) {
        try {
            plik = std::make_unique<TFileStream>(p_NazwaPliku, fmOpenRead | fmShareDenyWrite);
        } catch (const EFOpenError& e) {
            throw EFCreateError(Format(QStringLiteral("Błąd otwarcia pliku %s:\r%s"),
                                       {QFileInfo(p_NazwaPliku).absoluteFilePath(), TekstBleduOtwarcia(e)}));
        }
        strumien = plik.get();
    }
    // The reader lives until the message is made: the position shows how far it read.
    std::unique_ptr<TOdczytywaczXML> odczytywacz;
    try {
        odczytywacz = std::make_unique<TOdczytywaczXML>(strumien, p_TypZapisu, p_TypKodowania, p_OnBlednyUTF8);
        WykonajOdczytDokumentuXML(odczytywacz.get());
    } catch (Exception& e) {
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
