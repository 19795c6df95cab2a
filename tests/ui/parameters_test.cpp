/*
 * Exercises TParameters, a list of name=value lines. Typed setters store text: booleans as true or
 * false, and doubles with the current decimal separator. Typed getters parse the text back and
 * fall back to the caller's default when a name is missing or its value unreadable, while
 * Odczytano reports whether an integer could be read. The ordinary list helpers act directly on
 * those lines.
 */
#include "platform/rtl/format_settings.h"
#include "ui/parameters.h"

#include <gtest/gtest.h>

namespace {

TEST(Parameters, TypedValues)
{
    TParameters p;
    p.SetInteger(QStringLiteral("Liczba"), -42);
    p.SetBoolean(QStringLiteral("Tak"), true);
    p.SetBoolean(QStringLiteral("Nie"), false);
    p.SetDouble(QStringLiteral("Ulamek"), 2.5);
    EXPECT_EQ(p.Values(QStringLiteral("Liczba")), QStringLiteral("-42"));
    EXPECT_EQ(p.Values(QStringLiteral("Tak")), QStringLiteral("true"));
    EXPECT_EQ(p.Values(QStringLiteral("Nie")), QStringLiteral("false"));
    // The separator is taken from FormatSettings, so the expectation holds whatever the locale.
    EXPECT_EQ(p.Values(QStringLiteral("Ulamek")), QStringLiteral("2") + FormatSettings().DecimalSeparator +
                                                      QStringLiteral("5"));
    EXPECT_EQ(p.GetInteger(QStringLiteral("Liczba"), 7), -42);
    EXPECT_DOUBLE_EQ(p.GetDouble(QStringLiteral("Ulamek"), 0), 2.5);
    // Setting an existing name replaces its value, so the count stays at four.
    p.SetInteger(QStringLiteral("Liczba"), 5);
    EXPECT_EQ(p.Count(), 4);
}

TEST(Parameters, ReadsFallBackToTheDefault)
{
    TParameters p;
    // "TRUE" is a boolean in any case. "1" is not a boolean, so the default wins. "$10" reads as
    // hexadecimal 16 and " 3" accepts the leading space. "12a" and "1.5e3x" fail on their trailing
    // characters, so the default is returned.
    p.SetText(QStringLiteral("a=TRUE\nb=1\nc=False\nd=12a\ne=$10\nf= 3\ng=1.5e3x\n"));
    struct BoolCase {
        const char* Name;
        bool Default, Expected;
    };
    const BoolCase bools[] = {{"a", false, true}, {"b", false, false}, {"b", true, true},
                              {"c", true, false}, {"missing", true, true}};
    for (const BoolCase& c : bools)
        EXPECT_EQ(p.GetBoolean(QString::fromLatin1(c.Name), c.Default), c.Expected) << c.Name;

    struct IntCase {
        const char* Name;
        int32_t Expected;
        bool Read;
    };
    const IntCase ints[] = {{"b", 1, true}, {"d", -1, false}, {"e", 16, true}, {"f", 3, true},
                            {"missing", -1, false}};
    for (const IntCase& c : ints) {
        EXPECT_EQ(p.GetInteger(QString::fromLatin1(c.Name), -1), c.Expected) << c.Name;
        int32_t value = -1;
        EXPECT_EQ(p.Odczytano(QString::fromLatin1(c.Name), value), c.Read) << c.Name;
        if (c.Read) {
            EXPECT_EQ(value, c.Expected) << c.Name;
        }
    }
    EXPECT_DOUBLE_EQ(p.GetDouble(QStringLiteral("g"), -2), -2);
    EXPECT_DOUBLE_EQ(p.GetDouble(QStringLiteral("missing"), -2), -2);
}

TEST(Parameters, ListHelpersWorkOnTheListItself)
{
    TParameters p;
    p.SetText(QStringLiteral(" b \n\na\n\n"));
    // Returns true here after the two empty lines are removed. Trimming and sorting then leave "a"
    // before "b".
    EXPECT_TRUE(p.RemoveEmptyStrings(false));
    p.TrimAllStrings();
    p.SortStrings(true);
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p[0], QStringLiteral("a"));
    EXPECT_EQ(p[1], QStringLiteral("b"));
    int32_t index = -1;
    EXPECT_TRUE(p.FindString(QStringLiteral("b"), index, true));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(p.ExtractLastLine(), QStringLiteral("b"));
    EXPECT_EQ(p.LastLine(), QStringLiteral("a"));
    // Only "a" is left after extracting "b", so the length is its one character plus one line
    // break.
    EXPECT_EQ(p.TextLength(), 1 + p.LineBreak().size());
}

} // namespace
