#pragma once
// What the XML writer and reader share: the dialects and encodings of a document,
// escaping and unescaping of text, and the Windows-1250 / ISO-8859-2 byte tables.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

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

// The reader's handler of UTF-8 text that does not decode: set p_Obsluzony (and p_Tekst)
// to take it over.
using TBlednyUTF8Event =
    std::function<void(TOdczytywaczXML* p_Odczytywacz, const QByteArray& p_Bajty, bool& p_Obsluzony, QString& p_Tekst)>;

constexpr TTypZapisuXML DomyslnyTypZapisuXML = tzxStandard;
constexpr TTypKodowaniaXML DomyslneKodowanieXML = tkxUTF8;

// The name in the declaration: "windows-1250", "utf-8", "ISO-8859-2", "windows-1251",
// "ISO-8859-1".
QByteArray NazwaKodowaniaXML(TTypKodowaniaXML p_Kodowanie);
// The value whose name matches (ASCII case ignored) among values 1..5; tkxDomyslny
// for a name that matches none.
TTypKodowaniaXML KodowanieXMLONazwie(const QByteArray& p_Nazwa);

// Byte by byte between Windows-1250 and ISO-8859-2: only the six Polish letters that
// the two pages place differently move; every other byte stays.
QByteArray Win1250NaISO88592(const QByteArray& p_Tekst);
QByteArray ISO88592NaWin1250(const QByteArray& p_Tekst);

// Escapes & < > " ' and the characters below 32: TAB and LF always as character
// references, the others (CR included) as references or, with p_UsunSterujace,
// dropped. p_Znormalizowany keeps > and ' and writes references in hexadecimal
// ("&#xA;" instead of "&#10;"). A text that needs nothing comes back as the same
// (shared) string. The 8-bit form passes bytes from 0x80 up unchanged.
QByteArray KodujTekstXML(const QByteArray& p_Tekst, bool p_Znormalizowany, bool p_UsunSterujace);
QString KodujTekstXMLWide(const QString& p_Tekst, bool p_Znormalizowany, bool p_UsunSterujace);
// KodujTekstXML of p_Ile bytes appended to p_Wynik (the writer reuses one buffer).
void DopiszTekstXML(const char* p_Tekst, qsizetype p_Ile, bool p_Znormalizowany, bool p_UsunSterujace,
                    QByteArray& p_Wynik);
// The text as UTF-8 (a lone surrogate as '?', as QString::toUtf8 gives it), escaped as
// KodujTekstXML escapes those bytes, appended to p_Wynik in one pass.
void DopiszTekstXMLUtf8(QStringView p_Tekst, bool p_Znormalizowany, bool p_UsunSterujace, QByteArray& p_Wynik);

// The five named entities (case-sensitive) and numeric references "&#65;" / "&#x41;";
// a code above U+FFFF becomes a surrogate pair. A numeric reference with anything but
// its digits before ';', without digits, beyond U+10FFFF or without ';' raises
// QVException "Nieprawidłowa stała tekstowa". Any other '&' is copied with the text up
// to its ';'. A text without '&' comes back as the same string.
QString DekodujTekstXML(const QString& p_Tekst);
