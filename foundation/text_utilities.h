#pragma once
// Text utilities: string-array searches, choices by condition, string-list helper
// functions, substring replacement, prefix tests, delimited fields, whitespace
// collapsing, removal of forbidden XML character references, file-name validity and
// version text.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class TStrings;
class TStringList;
class TObject;
using TWideStrings = TStrings;

// --- arrays and choices ------------------------------------------------------------------
// An array is given by its first element and its high index (below 0: empty).

// s equals an element (ignoreCase: without regard to ASCII letter case).
bool IsTextInArray(const QString& s, const QString* array, int16_t high, bool ignoreCase);
// Index of the last equal element, searched from high down; -1 when absent.
int32_t LastIndexOfText(const QString& s, const QString* array, int16_t high, bool ignoreCase);
bool CardinalInArray(uint32_t value, const uint32_t* array, int16_t high);

QString IfThenStr(bool condition, const QString& a, const QString& b);
QByteArray IfThenAnsi(bool condition, const QByteArray& a, const QByteArray& b);
int32_t IfThenInt(bool condition, int32_t a, int32_t b);

// Whether the calling thread is the main thread recorded by the run-time library
// (platform/rtl/main_thread.h).
bool IsMainThread();

// substring occurs in text (case-sensitive).
bool IsSubstringOf(const QString& substring, const QString& text);

// Clears the list and makes it sorted, duplicates ignored, with the case sensitivity.
void PrepareSortedList(TStringList& list, bool caseSensitive);

// --- string-list helpers (TParameters wraps them one to one) -------------------------------

// Inserts at Index through the list's item insertion, so the position holds even
// in a sorted list. Index must lie in 0..Count (else EListError).
void DoInsert(TStringList& list, int32_t Index, const QString& S);
void DoInsertObject(TStringList& list, int32_t Index, const QString& S, TObject* AObject);
// Frees every item's object (FreeObject), then clears the list.
void ClearWithObjects(TStrings& list);
// RemoveAllStrings, then every item of p_Strings added with its object.
void AssignStrings(TStrings& list, const TStrings& p_Strings);
// Deletes trailing empty (p_Trimmed: blank) lines; whether the count changed.
bool RemoveLastEmptyStrings(TStrings& list, bool p_Trimmed);
// Deletes every empty (p_Trimmed: blank) line; whether the count changed.
bool RemoveEmptyStrings(TStrings& list, bool p_Trimmed);
// Deletes every line equal to p_String (case-sensitive); whether one was deleted.
bool DeleteString(TStrings& list, const QString& p_String);
QString LastLine(const TStrings& list);
QString ExtractLastLine(TStrings& list);
void DeleteLastLine(TStrings& list);
// Trims every line that begins or ends with a blank (a sorted list is sorted again).
void TrimAllStrings(TStrings& list);
// Deletes lines from the end until the list is empty; objects are not freed.
void RemoveAllStrings(TStrings& list);
// Within one update: clears the list and adds every item of p_WideStrings with its object.
TStrings& AddWideStrings(TStrings& list, const TWideStrings& p_WideStrings);
void ForEach(const TStrings& list, const std::function<void(const QString&)>& p_Action);
void ForEach(const TStrings& list, const std::function<void(const QString&, int32_t)>& p_Action);
// Calls p_Predicate for the lines in order until it answers false; true when it never did.
bool DoWhile(const TStrings& list, const std::function<bool(const QString&)>& p_Predicate);
// In-place quicksort with the locale comparison (case-sensitive or not).
void SortStrings(TStrings& list, bool p_CaseSensitive);
// Search by halving in a list sorted by SortStrings: found; p_Index = the first equal
// line or the insertion point.
bool FindString(const TStrings& list, const QString& p_S, int32_t& p_Index, bool p_CaseSensitive);
// Length of the list's text: line lengths plus Count x the line break's length.
int32_t TextLength(const TStrings& list);

// --- other text functions --------------------------------------------------------------------

// The line with the 1-based number; empty when out of range.
QString LineByNumber(const TStrings& list, int32_t number);

// Every occurrence of old replaced by new, left to right, replacements not rescanned.
void ReplaceAll(const QString& text, const QString& oldText, const QString& newText, QString& result);
void ReplaceChar(const QString& text, QChar oldChar, QChar newChar, QString& result);

// Whether text begins with prefix (see the source for the folding choices).
bool StartsTextEx(const QString& text, const QString& prefix, bool ignoreCase, bool fastFolding,
                  bool skipLeadingBlanks);

// Fields first..last (1-based; last -1 = first) of 8-bit bytes split at delimiter
// outside double quotes, decoded from Windows-1250; cutBracketPart drops a final
// "[...]" part.
void GetDelimitedField(const QByteArray& bytes, int32_t first, int32_t last, QString& text, char delimiter,
                       bool cutBracketPart);

// Turns a text into one line: LF removed; runs of TAB, CR and space (crOnly: of CR)
// become one space, dropped at both ends.
void CollapseWhitespace(const QString& text, bool crOnly, QString& result);

// Drops numeric character references to code points 0-8, 11, 12, 14-31 from UTF-8
// text; whether anything was dropped. A malformed reference raises Exception
// "błędna treść XML"; a value above 65535 raises ERangeError.
bool RemoveInvalidXmlCharRefs(QByteArray& utf8Text);

// False for a name holding \ / : * ? " < > | or equal to a DOS device name.
bool IsValidFileName(const QString& name);

// 103 -> "1.03", 1210 -> "12.10".
QString VersionToText(int32_t number);
