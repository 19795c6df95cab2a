#pragma once
// Windows code pages without Windows: our own 256-entry tables for the single-byte
// pages the library names, UTF-8 (65001) and UTF-7 (65000). Windows-1250 round-trips
// all 256 bytes: its five unassigned bytes map to U+0081, U+0083, U+0088, U+0090,
// U+0098 and back, as Windows does (iconv refuses them).
#include <QByteArray>
#include <QString>
#include <cstdint>

constexpr uint32_t CP_WINDOWS1250 = 1250;
constexpr uint32_t CP_WINDOWS1251 = 1251;
constexpr uint32_t CP_WINDOWS1252 = 1252;
constexpr uint32_t CP_OEM852 = 852;
constexpr uint32_t CP_ISO8859_1 = 28591;
constexpr uint32_t CP_ISO8859_2 = 28592;
constexpr uint32_t CP_UTF16LE = 1200;  // bytes <-> text only (file byte-order marks)
constexpr uint32_t CP_UTF16BE = 1201;
constexpr uint32_t CP_UTF7 = 65000;
constexpr uint32_t CP_UTF8 = 65001;

// Whether the code page has a table (or is UTF-7/UTF-8/UTF-16).
bool IsCodePageSupported(uint32_t codePage);

// Whether the code page is one of the single-byte tables (one character per byte).
bool IsSingleByteCodePage(uint32_t codePage);

// Bytes in a code page to UTF-16. Single-byte pages give one character per byte;
// an unsupported page gives an empty text.
QString CodePageToUnicode(const QByteArray& bytes, uint32_t codePage);

// UTF-16 to a code page. Characters without a form in the page become `replacement`
// (for single-byte pages) and set replacementUsed; UTF-7/UTF-8 take no replacement.
// Single-byte pages first compose a base letter with the combining marks after it
// when the page has the precomposed letter, and drop combining marks it cannot
// place (the system's composite check with nonspacing marks discarded).
// An unsupported page gives empty bytes.
QByteArray UnicodeToCodePage(const QString& text, uint32_t codePage, char replacement,
                             bool* replacementUsed = nullptr);

// The process's default 8-bit code page (the original's DefaultSystemCodePage).
// 1250 unless set otherwise.
uint32_t DefaultAnsiCodePage();
void SetDefaultAnsiCodePage(uint32_t codePage);

// The code page stamp an 8-bit string carries is kept beside it where it matters;
// QByteArray has none of its own.
