// The run-time routines called from another translation unit's static initialiser give
// what they give once main runs: their own constants must not wait for their library's
// initialisers (a date from 1899-12-30 read as day 0 of year 1 gave the year 8638).
#include "tests/platform/static_init_values.h"

#include "platform/os/codepages.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/number_text.h"
#include "tests/support/test_texts.h"

#include <gtest/gtest.h>

TEST(StaticInitialisers, DateNumberAndCodePageRoutinesAlreadyWork)
{
    const TWartosciZInicjatora& w = WartosciZInicjatora;
    EXPECT_EQ(w.Data, 45351.0);
    EXPECT_EQ(w.Data, EncodeDate(2024, 2, 29));
    EXPECT_EQ(w.DataTekst, QStringLiteral("2024-02-29 13:45"));
    EXPECT_EQ(w.Liczba, FloatToStr(1234.5));
    EXPECT_EQ(w.Calkowita, QStringLiteral("-42"));
    EXPECT_EQ(w.Wzorzec, FormatFloat(QStringLiteral("0.00"), 2.5));
    EXPECT_EQ(w.ZKodu1250, QString::fromUtf8("ąś"));
}
