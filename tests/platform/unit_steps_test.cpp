#include "platform/rtl/exceptions.h"
#include "platform/rtl/unit_steps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Dziennik;

void StartA() { Dziennik += "+A"; }
void StopA() { Dziennik += "-A"; }
void StartB() { Dziennik += "+B"; }
void StopB() { Dziennik += "-B"; }
void StartP() { Dziennik += "+P"; }
void StopP() { Dziennik += "-P"; }
void StartC() { Dziennik += "+C"; }
[[noreturn]] void StartZly()
{
    Dziennik += "+X";
    throw Exception(QStringLiteral("start failed"));
}

constinit const TUnitStep Nizsza[] = {
    {"A", &StartA, &StopA},
    {"P", &StartP, &StopP, true},
};
constinit const TUnitStep Wyzsza[] = {
    {"B", &StartB, &StopB},
    {"C", &StartC, nullptr},
};
constinit const TUnitStep ZZlym[] = {
    {"X", &StartZly, &StopB},
};

class UnitSteps : public ::testing::Test {
protected:
    void SetUp() override { Dziennik.clear(); }
    void TearDown() override { StopUnits(); }
};

} // namespace

TEST_F(UnitSteps, StartLowestLayerFirstAndStopInReverse)
{
    StartUnits({Nizsza, Wyzsza}, true);
    EXPECT_EQ(Dziennik, "+A+P+B+C");
    StopUnits();
    EXPECT_EQ(Dziennik, "+A+P+B+C-B-P-A");
    StopUnits();  // nothing left to stop
    EXPECT_EQ(Dziennik, "+A+P+B+C-B-P-A");
}

TEST_F(UnitSteps, TestProgramsLeaveOutTheProgramOnlySteps)
{
    StartUnits({Nizsza, Wyzsza}, false);
    StopUnits();
    EXPECT_EQ(Dziennik, "+A+B+C-B-A");
}

TEST_F(UnitSteps, AFailedStartStopsWhatHadStartedAndPassesTheErrorOn)
{
    EXPECT_THROW(StartUnits({Nizsza, ZZlym, Wyzsza}, false), Exception);
    EXPECT_EQ(Dziennik, "+A+X-A");
    StopUnits();
    EXPECT_EQ(Dziennik, "+A+X-A");
}

TEST_F(UnitSteps, TheRunningGuardStopsWhenItGoes)
{
    {
        TUnitsRunning moduly({Nizsza}, false);
        EXPECT_EQ(Dziennik, "+A");
    }
    EXPECT_EQ(Dziennik, "+A-A");
}
