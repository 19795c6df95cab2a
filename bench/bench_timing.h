// Timing shared by the speed programs: one clock, one median, alternating rounds and
// the ratio line with its goal, so every program measures and reports alike.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Wall seconds of one call.
inline double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One side of a comparison: `prepare` runs outside the clock before every timed `run`.
struct Side {
    const char* name = "";
    std::function<void()> prepare;
    std::function<void()> run;
};

inline double TimeOnce(const Side& s)
{
    if (s.prepare)
        s.prepare();
    return Seconds(s.run);
}

// Median figure of each side, for sides that measure themselves (a child process that
// reports its own time): one warm-up round, then `rounds` rounds in which the order
// flips every round (a b, b a, ...), so drift hits both sides alike.
inline std::vector<double> AlternateFigures(const std::vector<std::function<double()>>& sides, int rounds)
{
    std::vector<std::vector<double>> figures(sides.size());
    for (int round = -1; round < rounds; ++round) {
        for (size_t k = 0; k < sides.size(); ++k) {
            const size_t i = round % 2 == 0 ? k : sides.size() - 1 - k;
            const double f = sides[i]();
            if (round >= 0)
                figures[i].push_back(f);
        }
    }
    std::vector<double> medians;
    for (const auto& f : figures)
        medians.push_back(Median(f));
    return medians;
}

// Median seconds per run of each side, in rounds as AlternateFigures runs them.
inline std::vector<double> Alternate(const std::vector<Side>& sides, int rounds)
{
    std::vector<std::function<double()>> timed;
    for (const Side& s : sides)
        timed.push_back([&s] { return TimeOnce(s); });
    return AlternateFigures(timed, rounds);
}

// "what: ratio x (goal >= g) met/MISSED". For speeds pass higher-is-better figures
// with atLeast = true; for times lower-is-better with atLeast = false.
inline bool PrintRatio(const char* what, double ratio, double goal, bool atLeast = true)
{
    const bool met = atLeast ? ratio >= goal : ratio <= goal;
    std::printf("  %-52s %6.2f x   (goal %s %.2f)  %s\n", what, ratio, atLeast ? ">=" : "<=", goal,
                met ? "met" : "MISSED");
    return met;
}

}  // namespace bench
