#include "platform/rtl/locale_compare.h"

#include "platform/os/codepages.h"
#include "platform/os/locale_compare.h"

// The run-time library's locale comparisons are the system comparison in the user's
// default locale.

int32_t AnsiCompareStr(const QString& s1, const QString& s2)
{
    return CompareStringLocaleChecked(LOCALE_USER_DEFAULT, 0, s1, s2);
}

int32_t AnsiCompareText(const QString& s1, const QString& s2)
{
    return CompareStringLocaleChecked(LOCALE_USER_DEFAULT, NORM_IGNORECASE, s1, s2);
}

bool AnsiSameText(const QString& s1, const QString& s2)
{
    return AnsiCompareText(s1, s2) == 0;
}

int32_t AnsiCompareStr(const QByteArray& s1, const QByteArray& s2)
{
    const uint32_t cp = DefaultAnsiCodePage();
    return AnsiCompareStr(CodePageToUnicode(s1, cp), CodePageToUnicode(s2, cp));
}

int32_t AnsiCompareText(const QByteArray& s1, const QByteArray& s2)
{
    const uint32_t cp = DefaultAnsiCodePage();
    return AnsiCompareText(CodePageToUnicode(s1, cp), CodePageToUnicode(s2, cp));
}
