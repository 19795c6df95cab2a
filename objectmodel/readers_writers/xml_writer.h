#pragma once
// TZapisywaczXML: the writer context of the XML form. The text writer plus the
// declaration and stylesheet instruction, the identifiers of the objects that pointers
// refer to, the namespaces and their prefixes, the field selection, the conversion of
// text to the document's encoding with escaping, and the string-list items of each
// dialect. The elements themselves are written by the objects (records, lists).
// The steps that walk records and lists (construction, which makes the namespace list,
// the identifiers, namespaces and field names, the namespace forms) are in
// forms/xml_writer_records.cpp.
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/readers_writers/xml_text.h"
#include "platform/rtl/object.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

class TListaPrzestrzNazwXML;
class TObiekt;
class TObiektBazowy;
class TPole;
class TStringList;
enum TFormDefaultXML : uint8_t;

class TZapisywaczXML : public TZapisywaczTekstu {
    TAVRIX_CLASS(TZapisywaczXML, TZapisywaczTekstu)
public:
    // Over a stream, with the process's default dialect and encoding.
    explicit TZapisywaczXML(TStream* p_Stream);
    // Without a stream: the caller sets Strumien before writing. 0 (tzxDomyslny,
    // tkxDomyslny) gives the process defaults; p_ZChwilowymi writes also the fields
    // that are not written by default.
    TZapisywaczXML(TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania, bool p_BezPolPomijanych,
                   bool p_ZChwilowymi, const QString& p_SzablonXSL);
    ~TZapisywaczXML() override;

    TListaPrzestrzNazwXML* FPrzestrzNazw = nullptr;  // owned
    bool FPrzestrzZapisana = false;        // the root element's start tag is done
    QString SzablonXSL;
    TTypZapisuXML TypZapisuXML = DomyslnyTypZapisuXML;
    TTypKodowaniaXML KodowanieXML = DomyslneKodowanieXML;
    QByteArray PozIdObiektu;               // written by the next element's start tag
    bool Znormalizowany = false;
    bool BezPomijanych = false;
    bool ZapisujPustyCzas = false;
    // Nesting of objects walked while identifiers and namespaces are collected (the
    // readers' limit: a tree deeper than this could not be read back).
    int32_t MaksZaglebienie = 256;

    void InicjujZapisXML(TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania);
    // The declaration with "%s" for the encoding's name.
    virtual QByteArray DajNaglowekXML() const;

    // The declaration and, for a non-empty reference, the stylesheet instruction.
    void ZapiszNaglowekPliku(const QString& p_SzablonXSL);
    // Identifiers and namespaces of the tree under p_Korzen, then the prefixes.
    void PrzygotujIDObiektow(TObiektBazowy* p_Korzen);
    // The namespace declarations of the root start tag; p_Obiekt (may be nil) may write
    // a declaration itself through a field.
    void ZapiszPrzestrzenNazw(TObiekt* p_Obiekt);
    // Whether field p_NrPola of p_Obiekt is written; sets ZapisPole.
    bool CzyZapisacPoleObiektu(int16_t p_NrPola, TObiekt* p_Obiekt);
    // The text in the document's encoding; what the code page lacks becomes '?'.
    QByteArray Przekoduj(const QString& p_Tekst) const;
    // The identifier of an object of this document; False when it has none.
    bool DajIDObiektu(const TObiektBazowy* p_Obiekt, QByteArray& p_ID) const;
    // The same as a number (the count of identified objects when it was met); 0 for none.
    // Identifiers are kept as numbers and written as decimal text where they appear.
    int32_t NrIDObiektu(const TObiektBazowy* p_Obiekt) const
    {
        const auto it = FIndeksID.constFind(p_Obiekt);
        return it == FIndeksID.constEnd() || it.value() < 0 ? 0 : it.value();
    }
    // The number in decimal, as bytes.
    void ZapiszLiczbe(int64_t p_Liczba);
    // The prefix the document declares for the class's namespace (empty for none); kept
    // per class once the namespaces are settled.
    const QByteArray& PrefiksKlasy(const void* p_Klasa);

    // Converted to the document's encoding, escaped (control characters dropped in
    // tzxCelina, tzxOSOZ and tzxECS) and written; an empty text writes nothing.
    void ZapiszTekst(const QByteArray& p_Tekst) override;
    void ZapiszTekst(const QString& p_Tekst) override;
    // The target's path relative to the first identified object.
    void ZapiszRef(TPole* p_Pole) override;
    // The lines as elements of the dialect, separated by new lines.
    void ZapiszListeString(TStringList* p_Lista, const QByteArray& p_NazwaListy);
    void ZapiszListeWideString(TStringList* p_Lista, const QByteArray& p_NazwaListy);

    // Raises QVException when the writer was created without a stream and none was set.
    void SprawdzStrumien() const;

    // Bytes as they are (markup the caller built).
    void ZapiszTxt(const char* p_Tekst, qsizetype p_Ile) { ZapiszBufor(p_Tekst, int32_t(p_Ile)); }
    using TZapisywaczTekstu::ZapiszTxt;
    // p_Nazwa with prefix p_Prefiks as NazwaKwalifikowana forms it, written in pieces.
    void ZapiszNazwe(const QByteArray& p_Nazwa, const QByteArray& p_Prefiks);
    // The XML name of field p_NrPola of p_Obiekt (its class's AliasXMLPolaNr) in
    // Windows-1250; the conversion is kept per class and field while the alias stays the same.
    // The text lives in the writer until the next call for another field or class: copy it
    // to keep it across writing anything else.
    const QByteArray& AliasPola(TObiekt* p_Obiekt, int16_t p_NrPola);
    // Whether field p_NrPola of the class is named "_Value_" (the element's own text).
    bool PoleWartosci(TObiekt* p_Obiekt, int16_t p_NrPola);

private:
    // Whether anything of p_Obiekt is written; collects identifiers and namespaces.
    bool Zbierz(TObiektBazowy* p_Obiekt, int32_t p_Poziom);
    // p_Obiekt gets an identifier when its element is written in the document.
    bool DodajIdentyfikator(TObiektBazowy* p_Obiekt);
    // p_Obiekt is the root or lies under it along fields written as child elements.
    bool ElementWDokumencie(TObiektBazowy* p_Obiekt);
    // Object field p_NrPola of p_Obiekt is written as a child element.
    bool PoleZapisywaneJakoElement(TObiekt* p_Obiekt, int16_t p_NrPola);
    void UstalPrefiksy(TObiektBazowy* p_Korzen);
    void ZapiszZakodowane(const QByteArray& p_Bajty);

    struct TPoleKlasy;
    std::vector<TPoleKlasy>& PolaKlasy(TObiekt* p_Obiekt);
    // Field p_NrPola holds a value of its declared class that is neither a pointer nor an object.
    bool PoleProste(TObiekt* p_Obiekt, int16_t p_NrPola);

    TObiektBazowy* FKorzen = nullptr;
    // Object -> its identifier (its position in ZapObiekty + 1), or -1 for a target whose
    // element the document does not hold: one look-up answers either.
    QHash<const TObiektBazowy*, int32_t> FIndeksID;
    // The last object whose element was found in the document: its children's check stops there.
    TObiektBazowy* FOstWDokumencie = nullptr;
    QHash<const void*, QByteArray> FPrefiksyKlas;
    // Text being escaped (reused, never shrunk).
    QByteArray FRoboczy;
    // Per record class: its fields' XML names and which one is "_Value_".
    QHash<const void*, std::vector<TPoleKlasy>> FPolaKlas;
    const void* FOstKlasa = nullptr;
    QByteArray FAliasBezPola;  // AliasPola of a number below 0
    std::vector<TPoleKlasy>* FOstPola = nullptr;
    const void* FPoprzKlasa = nullptr;
    std::vector<TPoleKlasy>* FPoprzPola = nullptr;
};

// fdxDefault becomes the process default form (unqualified); other values stay.
TFormDefaultXML RozwinFormeXML(TFormDefaultXML p_Forma);
