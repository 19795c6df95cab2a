#include "platform/rtl/unit_steps.h"

#include <vector>

namespace {

// The steps started so far, in start order. Start-up and shut-down run on the main
// thread before and after everything else, so no lock.
std::vector<const TUnitStep*>& Started()
{
    static std::vector<const TUnitStep*> started;
    return started;
}

} // namespace

void StartUnits(const TUnitLayers& p_Layers, bool p_Program)
{
    try {
        for (TUnitSteps layer : p_Layers) {
            for (const TUnitStep& step : layer) {
                if (step.ProgramOnly && !p_Program)
                    continue;
                if (step.Start)
                    step.Start();
                Started().push_back(&step);
            }
        }
    } catch (...) {
        StopUnits();
        throw;
    }
}

void StopUnits()
{
    std::vector<const TUnitStep*>& started = Started();
    while (!started.empty()) {
        const TUnitStep* step = started.back();
        started.pop_back();
        if (step->Stop)
            step->Stop();
    }
}
