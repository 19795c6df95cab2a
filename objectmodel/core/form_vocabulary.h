#pragma once
// What fields, objects and lists know of their persistent forms: the names of the forms'
// contexts, the XML dialects and encodings, the XML reader's handler of undecodable
// UTF-8, the binary writer's field filter and the receiver of the references a reader
// fixes up. The contexts themselves live in readers_writers/ and the forms of records
// and lists in forms/; this header lets core/ name them without including them.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TPole;
class TObiektBazowy;

// Contexts of the persistent forms; each pair derives from the one before: binary
// (readers_writers/binary_form.h), text (readers_writers/text_form.h), XML
// (readers_writers/xml_writer.h, readers_writers/xml_reader.h).
class TZapisywaczDanych;
class TOdczytywaczDanych;
class TZapisywaczTekstu;
class TOdczytywaczTekstu;
class TZapisywaczXML;
class TOdczytywaczXML;

// Dialects of the XML form; tzxDomyslny stands for the process default.
enum TTypZapisuXML : uint8_t {
    tzxDomyslny,
    tzxWierszowy,
    tzxStandard,
    tzxCelina,
    tzxOSOZ,
    tzxECS,
};

// Encodings of a document; tkxDomyslny: left to the declaration (read) or Windows-1250.
enum TTypKodowaniaXML : uint8_t {
    tkxDomyslny,
    tkxWin1250,
    tkxUTF8,
    tkxISO88592,
    tkxWin1251,
    tkxISO88591,
};

constexpr TTypZapisuXML DomyslnyTypZapisuXML = tzxStandard;
constexpr TTypKodowaniaXML DomyslneKodowanieXML = tkxUTF8;

// Encodings of a CSV file (the lists' ZapiszWPlikuCSV / WczytajZPlikuCSV).
enum TTypKodowaniaCSV : uint8_t {
    tkcDomyslny,   // writing: DomyslneKodowanieCSV; reading: Windows-1250
    tkcWin1250,
    tkcUTF8,       // the writer starts with the byte-order mark EF BB BF
    tkcISO88592,   // through the Windows-1250 / ISO-8859-2 byte tables
};

// What tkcDomyslny writes.
constexpr TTypKodowaniaCSV DomyslneKodowanieCSV = tkcWin1250;

// The reader's handler of UTF-8 text that does not decode: set p_Obsluzony (and p_Tekst)
// to take it over.
using TBlednyUTF8Event =
    std::function<void(TOdczytywaczXML* p_Odczytywacz, const QByteArray& p_Bajty, bool& p_Obsluzony, QString& p_Tekst)>;

// Field filter of the binary writer: whether field p_NrPola of p_Obiekt is written.
using TFunCzyZapisac = std::function<bool(TObiektBazowy* p_Obiekt, int16_t p_NrPola)>;

// A field that refers to other objects of the same stream (pointer field, pointer list).
// It holds no target while the stream is read: the reader keeps the numbers read for it
// and hands over the objects at fix-up. The pointer field and list classes implement it:
//   reading (binary): TPole::WczytajZeStrumienia (OdczytywanoPole notes the field), then
//     Odczytywacz->ZapamietajRef(this, WczytajIndeks(Strumien)) (a list: DopiszRef per item);
//   reading (text): the reader's WczytajRef(this);
//   writing: Zapisywacz->PodlegaZapisowi(CelReferencji(), gdzie) / the text writer's ZapiszRef(this).
class TOdbiorcaReferencji {
public:
    virtual ~TOdbiorcaReferencji() = default;
    // A list takes any number of targets (its nil items dropped); a field takes one.
    virtual bool JestListaReferencji() const = 0;
    // Fix-up: a field gets p_Cele[0] (may be nil), a list the targets in order.
    virtual void UstawCeleReferencji(const std::vector<TObiektBazowy*>& p_Cele) = 0;
    // A failed read: a field gets nil, a list is emptied (storage released).
    virtual void ZerujCeleReferencji() = 0;
    // The target of a pointer field (nil for none and for lists): what the writers write.
    virtual TObiektBazowy* CelReferencji() const = 0;
};
