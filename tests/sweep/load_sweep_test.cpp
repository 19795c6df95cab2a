// A failed allocation anywhere in a message's load ends in the same page or in "Za mało
// pamięci"; the next load makes the same page; no file is left beside it and nothing
// leaks. With 50 failures in a row the load still ends in no other error and no other
// page; a crash inside libxml2 or libxslt, or a block they allocated and dropped on their
// way out, is then counted and printed, not failed. A few hundred points of each load are
// swept here (load_sweep.h); `make sweep` runs every one (full_sweep.cpp).
//
// TAVRIX_SWEEP_N=<n> runs that N alone and prints all the child told (with
// --gtest_filter to pick the message and K); TAVRIX_SWEEP_OFFSET=<m> moves every point of
// the sample m calls further; TAVRIX_SWEEP_JOBS=<j> runs j children at a time (4). Under
// AddressSanitizer, ASAN_OPTIONS=fast_unwind_on_malloc=0 gives a leak's whole stack
// through the libraries (slowly).
#include "tests/sweep/load_sweep.h"

#include "tests/support/test_paths.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

using loadsweep::ChildRun;
using loadsweep::Outcome;

struct SweepCase {
    const char* Sample;
    const char* Root;
    uint64_t FailRun;  // K
    // Where in its stride the first point lies, as a share of the stride: the cases of
    // one message sample other calls.
    double Phase;
};

const SweepCase Cases[] = {
    {"examples/IE529.xml", "IE529", 1, 0.37},
    {"examples/IE529.xml", "IE529", 50, 0.71},
    {"examples/IE599.xml", "IE599", 1, 0.53},
    {"examples/IE599.xml", "IE599", 50, 0.19},
};

// The case's name in gtest's messages, instead of its bytes.
void PrintTo(const SweepCase& c, std::ostream* out)
{
    *out << c.Sample << ", K=" << c.FailRun;
}

// Children per case: a few hundred points, spread over the load.
constexpr uint64_t SampledPoints = 300;

std::optional<uint64_t> FromEnvironment(const char* name)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return std::nullopt;
    return std::strtoull(text, nullptr, 10);
}

// What is wrong with one child's run; empty when nothing is.
QStringList Problems(const ChildRun& run, uint64_t failRun)
{
    QStringList problems;
    const QString outcome = QString::fromUtf8(loadsweep::OutcomeName(run.Result));
    const QString told = run.Text.isEmpty() ? outcome : outcome + QStringLiteral(": ") + run.Text;
    const bool expected = run.Result == Outcome::SamePage || run.Result == Outcome::OutOfMemory ||
                          (failRun > 1 && run.Result == Outcome::Crash && run.Crash.InXmlLibraries);
    if (!expected)
        problems << told;
    if (!run.NextLoadFails.isEmpty())
        problems << QStringLiteral("next load fails: ") + run.NextLoadFails;
    if (!run.NextLoadDiffers.isEmpty())
        problems << QStringLiteral("next load differs: ") + run.NextLoadDiffers;
    for (const QString& file : run.FilesLeft)
        problems << QStringLiteral("file left beside the page: ") + file;
    // With the C library refusing again, blocks the libraries dropped on their own way out
    // are theirs, as their crashes are: counted and printed.
    if (!run.Leak.isEmpty() && !(failRun > 1 && run.LeaksInXmlLibraries))
        problems << QStringLiteral("leak: ") + run.Leak;
    return problems;
}

std::string ProgramAndFilter()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return "TAVRIX_SWEEP_N=<N> " + QCoreApplication::applicationFilePath().toStdString() + " --gtest_filter=" +
           test->test_suite_name() + "." + test->name();
}

class AllocationSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(AllocationSweep, EveryFailedAllocationEndsInThePageOrOutOfMemory)
{
    const SweepCase& c = GetParam();
    loadsweep::LoadSweep sweep(testsupport::SourceFile(QString::fromLatin1(c.Sample)), QString::fromLatin1(c.Root));
    ASSERT_TRUE(sweep.Prepare()) << sweep.Error().toStdString();
    const uint64_t calls = sweep.LoadCalls();
    ASSERT_GT(calls, 0u);

    std::vector<ChildRun> runs;
    if (const std::optional<uint64_t> one = FromEnvironment("TAVRIX_SWEEP_N")) {
        const ChildRun run = sweep.RunOne(*one, c.FailRun);
        ASSERT_TRUE(sweep.Error().isEmpty()) << sweep.Error().toStdString();
        std::cout << "K=" << c.FailRun << ", " << calls << " allocation calls in the load\n"
                  << loadsweep::Describe(run).toStdString() << std::endl;
        runs.push_back(run);
    } else {
        loadsweep::Plan plan;
        plan.FailRun = c.FailRun;
        plan.Stride = std::max<uint64_t>(1, calls / SampledPoints);
        plan.First = 1 + (uint64_t(double(plan.Stride) * c.Phase) + FromEnvironment("TAVRIX_SWEEP_OFFSET").value_or(0)) %
                             plan.Stride;
        // Four at a time, as tests/CMakeLists.txt tells CTest.
        plan.Parallel = int(FromEnvironment("TAVRIX_SWEEP_JOBS").value_or(4));
        runs = sweep.Run(plan);
        ASSERT_TRUE(sweep.Error().isEmpty()) << sweep.Error().toStdString();
        ASSERT_FALSE(runs.empty());
    }

    // Children with the same problem are named together, with the whole text of the first.
    loadsweep::Groups failures;
    bool inLibraries = false;
    for (const ChildRun& run : runs) {
        for (const QString& problem : Problems(run, c.FailRun))
            loadsweep::Add(failures, loadsweep::Shape(problem), run.N, problem);
        inLibraries = inLibraries || (c.FailRun > 1 && ((run.Result == Outcome::Crash && run.Crash.InXmlLibraries) ||
                                                        (!run.Leak.isEmpty() && run.LeaksInXmlLibraries)));
    }
    const QString title =
        QStringLiteral("%1, K=%2, %3 allocation calls in the load").arg(QLatin1String(c.Sample)).arg(c.FailRun).arg(calls);
    for (auto it = failures.begin(); it != failures.end(); ++it)
        ADD_FAILURE() << title.toStdString() << ": " << it.key().toStdString() << "\n  at "
                      << loadsweep::SomeNs(it->Ns).toStdString() << "\n  N=" << it->Ns.front() << ": "
                      << it->Example.left(1500).toStdString();
    // The libraries' own crashes and leaks are counted and printed, by site, as any failure is.
    if (!failures.isEmpty() || inLibraries)
        std::cout << loadsweep::Table(title, runs).toStdString();
    if (!failures.isEmpty())
        std::cout << "One N alone: " << ProgramAndFilter() << std::endl;
}

std::string CaseName(const ::testing::TestParamInfo<SweepCase>& info)
{
    return std::string(info.param.Root) + "_K" + std::to_string(info.param.FailRun);
}

INSTANTIATE_TEST_SUITE_P(Messages, AllocationSweep, ::testing::ValuesIn(Cases), CaseName);

} // namespace
