#pragma once
// Text conversion between program text (UTF-16) and 8-bit byte strings in
// Windows-1250 or another code page; fast comparison, blank tests, trimming and
// the text around a separator.
#include <QByteArray>
#include <QString>
#include <cstdint>

class TStrings;

// --- code pages -------------------------------------------------------------------

// Bytes in codePage to text; gives the number of characters converted. Bytes that
// are not valid in the page become U+FFFD; an unknown page gives an empty text and 0.
int32_t BytesToUnicodeCP(const QByteArray& bytes, uint32_t codePage, QString& text);

// Text to codePage. For single-byte pages characters without a form there become
// `replacement` and set replacementUsed; UTF-7 (65000) and UTF-8 (65001) take no
// replacement and leave replacementUsed false. An empty text, or one that converts
// to nothing, gives empty bytes.
void UnicodeToAnsiCP(const QString& text, uint32_t codePage, char replacement, QByteArray& bytes,
                     bool& replacementUsed);

// Bytes in codePage re-encoded as UTF-8.
void BytesToUTF8CP(const QByteArray& bytes, uint32_t codePage, QByteArray& utf8);

// Windows-1250 bytes to text, one character per byte.
void PolskiAnsiToUnicode(const QByteArray& bytes, QString& text);
QString PolskiAnsiToUnicode(const QByteArray& bytes);

// Text to Windows-1250; characters without a Windows-1250 form become '?' (unless the
// process's default 8-bit code page places all of them). Raises Exception
// "PolskiAnsi: błąd konwersji tekstu (dl=0):\r<text>" when the text converts to nothing.
void PolskiAnsi(const QString& text, QByteArray& bytes);
QByteArray PolskiAnsi(const QString& text);

// --- comparison, blanks, trimming -------------------------------------------------------

// A blank is any character below 33.
inline bool IsBlankChar(QChar c) { return c.unicode() < 33; }

// Compares up to n characters without regard to case (a-z folded by table, characters
// above 127 upper-cased singly); the difference of the first unequal folded pair, or
// 0. The end of a text counts as the character 0.
int32_t StrLICompFast(const QString& a, const QString& b, int32_t n);
int32_t StrLICompFast(const QChar* a, qsizetype lengthA, const QChar* b, qsizetype lengthB, int32_t n);

// Whether every character from position first to last (1-based, last cut to the
// length, first below 2 = the start) is blank; an empty range is blank.
bool IsBlankRange(const QString& text, int32_t first, int32_t last);
bool IsBlank(const QString& text, int32_t first = 1, int32_t last = 2147483647);

// Drops leading blanks, keeps at most maxLength characters (0 = no limit), drops
// trailing blanks.
void TrimBlanksMax(const QString& text, int32_t maxLength, QString& result);
int32_t TrimmedLength(const QString& text);
// Delphi's Trim: characters up to the space (control characters included) dropped at
// both ends; the same text when there are none.
QString TrimSpaces(const QString& text);
QByteArray TrimSpaces(const QByteArray& text);

// The items trimmed (TrimBlanksMax), empty ones skipped, joined with separator.
void JoinTrimmedStrings(const TStrings& list, const QString& separator, QString& result);
void JoinStrings(const TStrings& list, const QString& separator, QString& result);

// The text without characters below 32 other than TAB, LF and CR.
void RemoveControlChars(const QString& text, QString& result);
// The text without any occurrence of ch.
void RemoveChar(const QString& text, QChar ch, QString& result);

// --- separators -------------------------------------------------------------------------

// The text before the first separator (empty when there is none).
void TextBeforeSeparator(const QString& text, QChar separator, bool trim, QString& result);
// The text after the first separator (the whole text when there is none).
void TextAfterSeparator(const QString& text, QChar separator, bool trim, QString& result);
void AnsiTextAfterSeparator(const QByteArray& text, char separator, bool trim, QByteArray& result);
