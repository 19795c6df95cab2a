// The full allocation sweep (`make sweep`): every N of each sample message's load, with
// one failed call and with 50 in a row, in parallel children (load_sweep.h). Prints per
// message and K the counts per outcome and of the other problems, the distinct texts of
// "another error" and the crashes grouped by library and function.
//
//   full_sweep [--jobs J] [--message IE529|IE599] [--k K] [--n N] [--stride S]
//
// --n runs that N alone and prints everything its child told.
#include "tests/support/own_home.h"
#include "tests/support/test_paths.h"
#include "tests/sweep/load_sweep.h"
#include "viewer/viewer_units.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace {

// Defaults when a flag is not given: four children at a time, both messages, K of 1 and then 50,
// the whole range of N, and every N (stride 1).
struct Options {
    int Jobs = 4;
    QString Message;  // empty: both
    // The command line never gives 0 here, because value rejects it, so 0 means the two runs K=1
    // and K=50.
    uint64_t FailRun = 0;  // K; 0: 1 and 50
    // 0 runs the full sweep; any other value runs only that N, once per K, and prints its
    // Describe.
    uint64_t OneN = 0;
    uint64_t Stride = 1;
};

// Answers false, and main prints the usage, on an unknown flag, a flag with nothing after it, or a
// number that is 0 or has characters after its digits, such as "--k 5x".
bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        // Consumes the next argument by moving i past it, so the loop never reads a value as a
        // flag. Because of &&, it runs only for the flag whose name matched.
        const auto value = [&](uint64_t& into) {
            if (i + 1 >= argc)
                return false;
            char* end = nullptr;
            into = std::strtoull(argv[++i], &end, 10);
            return end && *end == '\0' && into > 0;
        };
        uint64_t number = 0;
        if (std::strcmp(argv[i], "--jobs") == 0 && value(number))
            options.Jobs = int(number);
        else if (std::strcmp(argv[i], "--k") == 0 && value(number))
            options.FailRun = number;
        else if (std::strcmp(argv[i], "--n") == 0 && value(number))
            options.OneN = number;
        else if (std::strcmp(argv[i], "--stride") == 0 && value(number))
            options.Stride = number;
        else if (std::strcmp(argv[i], "--message") == 0 && i + 1 < argc)
            options.Message = QString::fromLocal8Bit(argv[++i]);
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::cerr << "usage: " << argv[0] << " [--jobs J] [--message IE529|IE599] [--k K] [--n N] [--stride S]\n";
        return 2;
    }
    const testsupport::OwnHome home(argv[0]);
    // Ends with status 1, before any load, when the home cannot be made.
    if (!home.Made())
        return 1;
    QCoreApplication app(argc, argv);
    TUnitsRunning units(UnitsThroughViewerEngine(), false);

    const char* const messages[] = {"IE529", "IE599"};
    const std::vector<uint64_t> failRuns =
        options.FailRun ? std::vector<uint64_t>{options.FailRun} : std::vector<uint64_t>{1, 50};
    bool complete = true;
    // A --message naming neither root skips both, so nothing runs and the program still ends with
    // 0.
    for (const char* root : messages) {
        if (!options.Message.isEmpty() && options.Message != QLatin1String(root))
            continue;
        const QString sample = testsupport::SourceFile(QStringLiteral("examples/%1.xml").arg(QLatin1String(root)));
        for (const uint64_t k : failRuns) {
            // A new sweep for each K, so Prepare redoes the reference load, and with it the call
            // count and the timeout, for each K.
            loadsweep::LoadSweep sweep(sample, QLatin1String(root));
            // A failed Prepare ends the program at once with 1; a failed Run below only marks the
            // result incomplete.
            if (!sweep.Prepare()) {
                std::cerr << sweep.Error().toStdString() << std::endl;
                return 1;
            }
            // With --n, errors are printed but leave the exit status unchanged.
            if (options.OneN) {
                std::cout << loadsweep::Describe(sweep.RunOne(options.OneN, k)).toStdString() << std::endl;
                if (!sweep.Error().isEmpty())
                    std::cerr << sweep.Error().toStdString() << std::endl;
                continue;
            }
            loadsweep::Plan plan;
            plan.FailRun = k;
            plan.Stride = options.Stride;
            plan.Parallel = options.Jobs;
            // The number of children Run starts, the ceiling of calls over stride: 1000 calls at
            // stride 3 give N=1, 4, ..., 1000, which is 334 children.
            const uint64_t total = (sweep.LoadCalls() + plan.Stride - 1) / plan.Stride;
            std::cerr << root << ", K=" << k << ": " << sweep.LoadCalls() << " allocation calls in the load, " << total
                      << " children, " << plan.Parallel << " at a time" << std::endl;
            uint64_t finished = 0;
            const auto start = std::chrono::steady_clock::now();
            const std::vector<loadsweep::ChildRun> runs = sweep.Run(plan, [&](const loadsweep::ChildRun&) {
                if (++finished % 1000 == 0)
                    std::cerr << "  " << finished << " of " << total << std::endl;
            });
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The table is still printed for the children that did finish.
            if (!sweep.Error().isEmpty()) {
                std::cerr << sweep.Error().toStdString() << std::endl;
                complete = false;
            }
            std::cout << loadsweep::Table(QStringLiteral("%1, K=%2, N=1..%3 step %4 (%5 s)")
                                              .arg(QLatin1String(root))
                                              .arg(k)
                                              .arg(sweep.LoadCalls())
                                              .arg(plan.Stride)
                                              .arg(seconds, 0, 'f', 0),
                                          runs)
                             .toStdString()
                      << std::endl;
        }
    }
    return complete ? 0 : 1;
}
