#pragma once
// The text form: nested blocks "object <class>" ... "end", one field per line, strings
// quoted with #codes for what cannot stand in quotes. The writer and reader contexts
// derive from the binary ones and are the bases of the XML contexts.
#include "objectmodel/readers_writers/binary_form.h"
#include "platform/rtl/format.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>

class TQVParser;
class TPole;
class TObiektBazowy;

// Line budget of a quoted string before it is continued with " +" on a new line.
constexpr int32_t BudzetLiniiTekstu = 4096;
// Buffer the text writer puts in front of a file stream.
constexpr int32_t RozmiarBuforaZapisuTekstu = 65536;

// What a record knows of a field's previous definition, asked by the text and XML
// readers of the text fields: the field class of field p_NrPola's previous definition
// (nil when none), and whether the field was textual before (a string or string-list
// field). The record class installs both when it is built; until then no field has a
// history.
using TFunPoprzTypPolaNr = TClass (*)(TObiektBazowy* p_Obiekt, int16_t p_NrPola);
using TFunPoleByloTekstowe = bool (*)(TObiektBazowy* p_Obiekt, int16_t p_NrPola, bool p_PominNazwe);
extern TFunPoprzTypPolaNr FunPoprzTypPolaNr;
extern TFunPoleByloTekstowe FunPoleByloTekstowe;

class TZapisywaczTekstu : public TZapisywaczDanych {
    TAVRIX_CLASS(TZapisywaczTekstu, TZapisywaczDanych)
public:
    // A file stream gets a 64 KB TBuforZapisu in front of it.
    explicit TZapisywaczTekstu(TStream* AStream);
    // Frees the buffer, which flushes. Call Flush to see a write failure.
    ~TZapisywaczTekstu() override;

    int16_t Akapit = 0;               // current indentation in characters
    QByteArray AkapitStr;             // cached run of indentation characters
    TStream* Strumien = nullptr;      // where the text goes (the buffer when there is one)
    TBuforZapisu* BuforZapisu = nullptr;
    bool PominAkapity = true;
    char ZnakAkapitu = ' ';
    uint8_t RozmAkapitu = 1;
    bool PominKonceLinii = false;
    TObiektBazowy* ZapisObiekt = nullptr;  // object whose record is being written
    int16_t ZapisPole = 0;                 // field number being written

    void ZwiekszAkapit();
    void ZmniejszAkapit();
    void ZapiszAkapit();
    // CR LF and the indentation (nothing when PominKonceLinii).
    void NowaLinia();
    void ZapiszTxt(const QByteArray& p_Tekst);
    // The mask formatted (8-bit texts are Windows-1250), written as Windows-1250 bytes.
    void ZapiszTxt(const QByteArray& p_Maska, std::initializer_list<FormatArg> p_Args);
    void ZapiszLinie(const QByteArray& p_Tekst);
    void ZapiszLinie(const QByteArray& p_Maska, std::initializer_list<FormatArg> p_Args);
    // Straight into the stream's write window when it has one (memory and file streams,
    // the write buffer): the forms' many small pieces are copied once.
    void ZapiszBufor(const void* p_Bajty, int32_t p_Ile)
    {
        if (p_Ile > 0)
            Strumien->WriteBuffer(p_Bajty, p_Ile);
    }
    // Buffered text to the stream (EWriteError on a short write).
    void Flush();

    // 8-bit text quoted with apostrophes.
    virtual void ZapiszTekst(const QByteArray& p_Tekst);
    // Text as UTF-8 quoted with double quotes.
    virtual void ZapiszTekst(const QString& p_Tekst);
    // "object <class>" (or p_NazwaPola unchanged when given), the record, a new line and
    // "end". Collects and sorts the objects of the write first.
    virtual void ZapiszObiekt(TObiektBazowy* p_Obiekt, const QByteArray& p_NazwaPola);
    // The decimal number of the field's target when it is among the objects of the
    // write; nothing otherwise. p_Pole is a pointer field (a TOdbiorcaReferencji).
    virtual void ZapiszRef(TPole* p_Pole);

protected:
    // The quoting rule shared by both ZapiszTekst: q is the quote character.
    void ZapiszCytowane(const QByteArray& p_Bajty, char q);

};

class TOdczytywaczTekstu : public TOdczytywaczDanych {
    TAVRIX_CLASS(TOdczytywaczTekstu, TOdczytywaczDanych)
public:
    // Creates the tokenizer, which reads the first token.
    explicit TOdczytywaczTekstu(TStream* AStream);
    ~TOdczytywaczTekstu() override;

    TQVParser* Parser = nullptr;           // owned
    TStream* Strumien = nullptr;
    TObiektBazowy* OdczObiekt = nullptr;   // object being read
    int16_t OdczPole = 0;                  // field number being read
    bool OdczTunel = false;                // that field was found by its previous name
    bool PrzerwijOdczyt = false;           // stop reading the current object
    bool PoleProste = false;               // a simple field is being read

    // A string, joined with the strings that follow after '+'; bytes unchanged. The
    // current token is then the first one after it.
    virtual QByteArray WczytajTekstAnsi();
    // WczytajTekstAnsi decoded from Windows-1250.
    virtual QString WczytajTekst();
    // An integer token: the number of the field's target, noted for fix-up.
    virtual void WczytajRef(TPole* Pole);
    // The bytes as UTF-8; bytes that are not UTF-8 as Windows-1250.
    QString DekodujTrescUTF8(const QByteArray& p_Bajty) const;

protected:
    // The nesting failure as a parser error at the current token.
    [[noreturn]] void BladZaglebienia() override;
};
