#pragma once
// Delphi's SameText / CompareText: letter case folded for A-Z only, every other character
// compared by its code unit. For names (classes, fields, properties, data modules,
// devices, switches), never for text a user reads: that is AnsiSameText's job.
#include <QLatin1String>
#include <QStringView>

constexpr char16_t UpCaseAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

bool SameText(QStringView a, QStringView b);
bool SameText(QLatin1String a, QStringView b);
// Below, equal to or above zero as a sorts before, with or after b.
int CompareText(QStringView a, QStringView b);
