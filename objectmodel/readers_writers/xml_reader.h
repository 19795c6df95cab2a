#pragma once
// TOdczytywaczXML: the object model's own pull reader of XML, over the tokenizer in its
// XML mode. It builds no tree: the object readers take the prologue, attribute values,
// element text, the raw content of sub-elements, CDATA and string-list items from it
// one by one and hand them straight to their fields.
//
// Identifiers and references. An object that carries an identifier attribute is entered
// into the reader's table (UstawObiektIDRef); a pointer field or a pointer-list item
// that names an identifier is noted as waiting (WczytajRef, DopiszIDRef). Nothing is
// put into a field until KorygujReferencje, after the whole document: a waiting field
// holds only its entry in the reader's own table, never an identifier or a number in
// its pointer. An identifier no object carries leaves a field nil and drops a list item.
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/readers_writers/xml_text.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

class TStringList;
class TObiektBazowy;

// String-list items above the list's count plus this many are refused: a position read
// from a document never makes a list grow without bound.
constexpr int32_t MaksPrzyrostListyXML = 65536;

class TOdczytywaczXML : public TOdczytywaczTekstu {
    TAVRIX_CLASS(TOdczytywaczXML, TOdczytywaczTekstu)
public:
    // The process defaults (tzxStandard, tkxUTF8), no handler. The tokenizer reads its
    // first token in its ordinary mode; XML mode applies from the next token on.
    explicit TOdczytywaczXML(TStream* p_Stream);
    // tzxDomyslny becomes tzxStandard; tkxDomyslny stays (the declaration settles it).
    TOdczytywaczXML(TStream* p_Stream, TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania,
                    TBlednyUTF8Event p_OnBlednyUTF8 = TBlednyUTF8Event());
    ~TOdczytywaczXML() override;

    TPole* OstPole = nullptr;              // the pointer list registered last
    int32_t FPozListy = 0;                 // item position read from an item attribute
    TTypZapisuXML TypZapisuXML = DomyslnyTypZapisuXML;
    TTypKodowaniaXML KodowanieXML = DomyslneKodowanieXML;
    TBlednyUTF8Event OnBlednyUTF8;

    // ---- document --------------------------------------------------------------
    // The prologue (declaration, comments, DOCTYPE, processing instructions); then the
    // current token is the root element's name. UTF-16 input raises "Wykryto format
    // UTF16 (nie jest wspierany)".
    void WczytajNaglowekXML();
    // After "<!": a comment or a DOCTYPE (external identifier and internal subset).
    void PominKomentarzLubDOCTYPE();
    // After "<?" and the target: the text up to the first "?>" / skipped (the target
    // must be a name). The next token is read.
    QByteArray WczytajInstrPrzetwarzania();
    void PominInstrPrzetwarzania();

    // ---- values ------------------------------------------------------------------
    // An attribute value as raw bytes ('...' or "..."; line breaks inside removed), not
    // unescaped. The current token is then the one after it.
    QByteArray WczytajTekstAnsi() override;
    void PominTekstAnsi();
    // The value decoded by KodowanieXML and unescaped.
    QString WczytajTekst() override;
    // The element text up to the next '<' (read as the next token).
    QString WczytajWiersz(bool p_Dekoduj);
    // The whole content of an element as XML text, nested elements included (entities
    // decoded, not escaped again). With p_NazPola the parser stands after the start tag;
    // with an empty name (nested) on the element's name. The current token is then the
    // one after the end tag.
    QString WczytajTrescPodpola(const QByteArray& p_NazPola, bool p_Dekoduj);
    // After "<!" on "[": the text of a CDATA section, decoded, not unescaped.
    QString WczytajCDATA();
    // Bytes to text by KodowanieXML; bad UTF-8 goes to OnBlednyUTF8, else raises
    // "błędna wartość UTF-8: "%s"".
    QString Przekoduj(const QByteArray& p_Bajty);
    // WideString content: Przekoduj when the field read was textual before and the bytes
    // hold no multi-byte UTF-8; else UTF-8 (Windows-1250 when that fails); unescaped.
    QString DekodujTrescXML(const QByteArray& p_Bajty);

    // ---- string lists, one item per call (after "<" and the item's name) ---------
    void WczytajListeString(TStringList* p_Lista, const QByteArray& p_NazwaListy);
    void WczytajListeWideString(TStringList* p_Lista, const QByteArray& p_NazwaListy, bool p_ByloTekstowe);

    // A 1-based item position read from the document, checked before a list of
    // p_Liczba items grows to it: outside the 32-bit range "Spodziewana liczba
    // całkowita", above p_Liczba + MaksPrzyrostListyXML "przekroczono dopuszczalną
    // pozycję na liście (%d)", both parser errors at the current token. Positions below
    // 1 are left to the list's own index check.
    void SprawdzPozycjeListy(int64_t p_Pozycja, int32_t p_Liczba);

    // ---- identifiers and references ---------------------------------------------
    // The identifier's entry (added when new); 0-based position in the table.
    int32_t DodajIDRef(const QByteArray& p_ID);
    // p_Obiekt carries the identifier (the first object that carries it keeps it).
    void UstawObiektIDRef(const QByteArray& p_ID, TObiektBazowy* p_Obiekt);
    // The object carrying the identifier; nil when none (yet).
    TObiektBazowy* DajObiektWgRef(const QByteArray& p_Ref) const;
    // A pointer field: the current token's text is the identifier; the next token is
    // read; the field waits for KorygujReferencje.
    void WczytajRef(TPole* Pole) override;
    // A pointer list waits for KorygujReferencje (noted once).
    void RejestrujListeRef(TPole* Pole);
    // The next item of a pointer list: the object of p_ID / no object (dropped).
    void DopiszIDRef(TPole* p_Lista, const QByteArray& p_ID);
    void DopiszPustyRef(TPole* p_Lista);
    // After the document: every waiting field and list gets the objects of its
    // identifiers; unknown identifiers give nil fields and dropped items.
    void KorygujReferencje() override;
    // Nothing: the XML form numbers no objects.
    void OdczytywanoPole(TPole* Pole) override;

    // p_Obiekt leaves the tree being read (a list replaced it by another item): the
    // identifiers carried by anything in p_Pola (p_Obiekt and every field and object
    // inside it) lose their object, the pending references of those fields are dropped,
    // and p_Obiekt is freed after KorygujReferencje, or with the reader.
    void ZwolnijPoKorekcie(TObiektBazowy* p_Obiekt, const QSet<const TPole*>& p_Pola);

    // Number of identifiers in the table.
    int32_t LiczbaIDRef() const { return int32_t(FIdentyfikatory.size()); }

    // The current token must be c; then the next token.
    void Wymagaj(char c);
    // The end of input where more must come.
    void SprawdzKoniec();

protected:
    // The declaration's attributes up to "?>".
    void WczytajTypKodowaniaTekstu();
    // After "<!" on "DOCTYPE": up to its '>' (read as the current token's successor).
    void PominDOCTYPE();
    // Character by character, nothing kept: the internal subset after its '[' up to its
    // ']'; a quoted literal after blanks; the rest of a comment after "<!--" up to
    // "-->"; the rest of an instruction up to "?>".
    void PominPodzbiorDTD();
    void PominLiteralDTD();
    void PominDoKoncaKomentarza();
    void PominDoKoncaInstrukcji();
    // One item; p_Wide: the content and values of a WideString list.
    void WczytajElementListy(TStringList* p_Lista, const QByteArray& p_NazwaListy, bool p_Wide);
    // An item of a list in tzxCelina / tzxOSOZ / tzxECS: the position and "Txt".
    void WczytajPozycjeListy(TStringList* p_Lista, bool p_Wide);

private:
    struct TIdentyfikator {
        QByteArray ID;
        TObiektBazowy* Obiekt = nullptr;
    };
    std::vector<TIdentyfikator> FIdentyfikatory;
    QHash<QByteArray, int32_t> FIndeksID;
    std::vector<TObiektBazowy*> FDoZwolnienia;

    void ZwolnijOdlozone();
};
