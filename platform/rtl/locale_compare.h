#pragma once
// Locale-aware text comparison: the system comparison of the user's default locale
// (Delphi's AnsiCompareStr / AnsiCompareText), over ICU collation. Results are
// negative, 0 or positive.
#include <QByteArray>
#include <QString>
#include <cstdint>

// Case-sensitive comparison in the user's default locale.
int32_t AnsiCompareStr(const QString& s1, const QString& s2);
// Comparison without regard to letter case in the user's default locale.
int32_t AnsiCompareText(const QString& s1, const QString& s2);
bool AnsiSameText(const QString& s1, const QString& s2);

// The same for 8-bit strings: the bytes are decoded in the process's default 8-bit
// code page first.
int32_t AnsiCompareStr(const QByteArray& s1, const QByteArray& s2);
int32_t AnsiCompareText(const QByteArray& s1, const QByteArray& s2);

// The locale the comparisons use, as an ICU locale name ("pl_PL", "en_US"). Empty
// (the start value) follows the process environment (LANG / LC_ALL). Tests set it.
void SetUserDefaultLocaleName(const QString& icuLocaleName);
QString UserDefaultLocaleName();
