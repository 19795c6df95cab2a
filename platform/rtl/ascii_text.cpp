#include "platform/rtl/ascii_text.h"

#include <algorithm>

bool SameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (UpCaseAscii(a[i].unicode()) != UpCaseAscii(b[i].unicode()))
            return false;
    return true;
}

bool SameText(QLatin1String a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (UpCaseAscii(char16_t(uint8_t(a[i].toLatin1()))) != UpCaseAscii(b[i].unicode()))
            return false;
    return true;
}

int CompareText(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = UpCaseAscii(a[i].unicode());
        const int y = UpCaseAscii(b[i].unicode());
        if (x != y)
            return x - y;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
