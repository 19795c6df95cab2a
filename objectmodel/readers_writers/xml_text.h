#pragma once
// What the XML writer and reader share: the names of a document's encodings, escaping
// and unescaping of text, and the Windows-1250 / ISO-8859-2 byte tables. The dialects and
// encodings themselves are named in core/form_vocabulary.h.
#include "objectmodel/core/form_vocabulary.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The name in the declaration: "windows-1250", "utf-8", "ISO-8859-2", "windows-1251",
// "ISO-8859-1".
QByteArray NazwaKodowaniaXML(TTypKodowaniaXML p_Kodowanie);
// The value whose name matches (ASCII case ignored) among values 1..5; tkxDomyslny
// for a name that matches none.
TTypKodowaniaXML KodowanieXMLONazwie(const QByteArray& p_Nazwa);

// The attribute that numbers a list's items in a dialect: "PozId" in tzxCelina, "ItemId"
// in tzxOSOZ; empty in the others.
QByteArray AtrybutPozycjiXML(TTypZapisuXML p_Dialekt);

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
