// TObiektBazowy: the object's own steps of the binary and text forms (the 8-bit view,
// the fingerprint, the descriptions, the whole streams and the steps inside a running
// one). They talk to the reader and writer contexts, which stand above core/, so they
// are here; the XML pair is in forms/xml_document_entry_points.cpp.
#include "objectmodel/core/object_base.h"

#include "foundation/byte_string_streams.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/core/value_text.h"

// Returns an empty array when PoleMaWartosc(-1) is false. Otherwise it writes the text form with
// no indentation but with line ends, and holds the object's lock for the whole call.
QByteArray TObiektBazowy::PobierzJakoAnsi()
{
    TBlokadaObiektu blokada(this);
    QByteArray wynik;
    if (PoleMaWartosc(-1)) {
        TQVRawByteStringMaker strumien;
        {
            TZapisywaczTekstu zapisywacz(&strumien);
            zapisywacz.PominAkapity = true;
            zapisywacz.PominKonceLinii = false;
            zapisywacz.ZapiszObiekt(this, QByteArray());
            // The inner block ends the writer after Flush has passed on what it held, before the
            // stream hands over its bytes.
            zapisywacz.Flush();
        }
        strumien.DajWynik(wynik);
    }
    return wynik;
}

// Writes the whole binary form, limited to the fields the predicate accepts, into a CRC stream and
// returns the CRC as a signed 32-bit value.
int32_t TObiektBazowy::DajWyroznikObiektu(const TFunCzyZapisac& p_CzyZapisacPole)
{
    TQVCRCStream strumien;
    TZapisywaczDanych zapisywacz;
    zapisywacz.CzyZapisacPole = p_CzyZapisacPole;
    WykonajZapisCalosci(&strumien, &zapisywacz);
    return static_cast<int32_t>(strumien.DataCRC());
}

// ---- descriptions ----

QByteArray TObiektBazowy::JakoQVAnsiStringZChwilowymi(bool p_DaneDlaD2007)
{
    TQVRawByteStringMaker strumien;
    {
        TZapisywaczTekstu zapisywacz(&strumien);
        zapisywacz.PominAkapity = true;
        zapisywacz.PominKonceLinii = false;
        // Unlike PobierzJakoAnsi, every field is written, and DaneDlaD2007 is passed on to the
        // writer.
        zapisywacz.ZapisWszystkichPol = true;
        zapisywacz.DaneDlaD2007 = p_DaneDlaD2007;
        zapisywacz.ZapiszObiekt(this, QByteArray());
        zapisywacz.Flush();
    }
    QByteArray wynik;
    strumien.DajWynik(wynik);
    return wynik;
}

QString TObiektBazowy::DrzewoObiektu(uint8_t p_RozmiarAkap)
{
    TMemoryStream strumien;
    {
        TZapisywaczTekstu zapisywacz(&strumien);
        zapisywacz.ZapisWszystkichPol = true;
        zapisywacz.PominAkapity = false;
        zapisywacz.PominKonceLinii = false;
        // An indentation of 0 becomes 2.
        zapisywacz.RozmAkapitu = p_RozmiarAkap ? p_RozmiarAkap : 2;
        zapisywacz.ZapiszObiekt(this, QByteArray());
        zapisywacz.Flush();
    }
    // The memory stream's bytes are decoded as UTF-8.
    return QString::fromUtf8(strumien.Bytes());
}

// ---- persistence ----

void TObiektBazowy::DajObiektyDoZapisu(TZapisywaczDanych* p_Zapisywacz)
{
    p_Zapisywacz->DodajObiekt(this);
}

// With a writer, only this object's own steps run inside the stream already under way. Without
// one, a whole stream is written with a writer of its own.
void TObiektBazowy::ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz)
{
    if (Zapisywacz) {
        WykonajZapis(Strumien, Zapisywacz);
        return;
    }
    TZapisywaczDanych zapisywacz;
    WykonajZapisCalosci(Strumien, &zapisywacz);
    // A file stream holds the last bytes back: a failure to write them shows here.
    Strumien->Flush();
}

// Without a reader, a whole stream is read, not in ANSI mode. With one, the object is registered
// as the field being read, and the TZaglebienie object stays alive for the whole of WykonajOdczyt.
void TObiektBazowy::WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    if (!Odczytywacz) {
        WykonajOdczytCalosci(Strumien, false);
        return;
    }
    Odczytywacz->OdczytywanoPole(this);
    TOdczytywaczDanych::TZaglebienie zaglebienie(Odczytywacz);
    WykonajOdczyt(Strumien, Odczytywacz);
}

void TObiektBazowy::ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz)
{
    if (Zapisywacz) {
        WykonajZapisTekstowy(Zapisywacz);
        return;
    }
    TZapisywaczTekstu zapisywacz(Strumien);
    WykonajZapisCalosciTekstowy(&zapisywacz);
    zapisywacz.Flush();
}

void TObiektBazowy::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    if (!Odczytywacz) {
        WykonajOdczytCalosciTekstowy(Strumien);
        return;
    }
    Odczytywacz->OdczytywanoPole(this);
    TOdczytywaczDanych::TZaglebienie zaglebienie(Odczytywacz);
    WykonajOdczytTekstowy(Odczytywacz);
}

void TObiektBazowy::WykonajZapisXML(TZapisywaczXML*, const QByteArray&)
{
    // The base class has no XML form: both XML steps throw EAbstractError naming the class.
    throw EAbstractError(QStringLiteral("Abstract Error (%1.WykonajZapisXML)").arg(ClassName()));
}

void TObiektBazowy::WykonajOdczytXML(TOdczytywaczXML*, const QByteArray&)
{
    throw EAbstractError(QStringLiteral("Abstract Error (%1.WykonajOdczytXML)").arg(ClassName()));
}

void TObiektBazowy::WykonajZapisCalosci(TStream* Strumien, TZapisywaczDanych* Zapisywacz)
{
    TBlokadaObiektu blokada(this);
    // The list of objects must be complete before it is sorted, and it must be sorted before
    // anything is written.
    DajObiektyDoZapisu(Zapisywacz);
    Zapisywacz->SortujListe();
    WykonajZapis(Strumien, Zapisywacz);
}

void TObiektBazowy::WykonajOdczytCalosci(TStream* Strumien, bool p_ANSI)
{
    TOdczytywaczDanych odczytywacz;
    odczytywacz.FOdczytANSI = p_ANSI;
    TBlokadaObiektu blokada(this);
    // The object's data is cleared before any byte is read.
    ZerujDane();
    odczytywacz.OdczytywanoPole(this);
    try {
        WykonajOdczyt(Strumien, &odczytywacz);
        // References are corrected only after the whole stream has been read.
        odczytywacz.KorygujReferencje();
    } catch (...) {
        // No pointer keeps a number from the stream.
        odczytywacz.ZerujReferencje();
        throw;
    }
}

void TObiektBazowy::WykonajZapisCalosciTekstowy(TZapisywaczTekstu* Zapisywacz)
{
    TBlokadaObiektu blokada(this);
    Zapisywacz->ZapiszObiekt(this, QByteArray());
}

// The text must hold "object", a type name that MoznaCzytacDaneTypu accepts, the body, then "end".
// A type it does not accept throws EQVObcyTypError with the name read and this class's name.
void TObiektBazowy::WykonajOdczytCalosciTekstowy(TStream* Strumien)
{
    TOdczytywaczTekstu odczytywacz(Strumien);
    TBlokadaObiektu blokada(this);
    ZerujDane();
    odczytywacz.OdczytywanoPole(this);
    try {
        TQVParser* parser = odczytywacz.Parser;
        parser->CheckTokenSymbol(QByteArrayLiteral("object"));
        parser->NextToken();
        parser->CheckToken(toSymbol);
        const QString nazwa = Win1250NaString(parser->TokenString());
        if (!MoznaCzytacDaneTypu(nazwa))
            throw EQVObcyTypError(nazwa, ClassName());
        parser->NextToken();
        WykonajOdczytTekstowy(&odczytywacz);
        parser->CheckTokenSymbol(QByteArrayLiteral("end"));
        parser->NextToken();
        // References are corrected only after "end"; on any failure they are cleared and the
        // exception goes on.
        odczytywacz.KorygujReferencje();
    } catch (...) {
        odczytywacz.ZerujReferencje();
        throw;
    }
}
