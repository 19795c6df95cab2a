#pragma once
// The program's start-up order: what Delphi's unit initialization and finalization
// sections did, as one explicit table instead of static initialisers (whose order
// between libraries C++ leaves open).
//
// Each layer lists its units in its own file (foundation/foundation_units.cpp, ...) as
// a constant table of steps, lowest unit first; the program entry and every test
// program's main run the layers' tables, lowest layer first, and stop them in reverse.
// A unit that needs something at start-up adds a row to its layer's table; it never
// registers itself from a static initialiser. Constant data stays constexpr/constinit,
// so run-time routines work even from another library's static initialiser.
#include <span>
#include <vector>

struct TUnitStep {
    const char* Name;
    void (*Start)();  // nullptr: nothing to do at start-up
    void (*Stop)();   // nullptr: nothing to do at shut-down
    // Works on the user's folders (data folder, log): the program entry starts it;
    // test programs leave it to the fixtures that point those folders at a sandbox.
    bool ProgramOnly = false;
};
using TUnitSteps = std::span<const TUnitStep>;
// The tables of the layers a program links, lowest layer first (UnitsThroughFoundation(),
// UnitsThroughObjectModel(), ... in each layer's units header).
using TUnitLayers = std::vector<TUnitSteps>;

// Runs the starts of the layers' steps in order. When a start raises, the steps already
// started are stopped in reverse and the exception passes on. p_Program false leaves out
// the ProgramOnly steps.
void StartUnits(const TUnitLayers& p_Layers, bool p_Program);
// Stops what StartUnits started, last first; a second call does nothing.
void StopUnits();

// Started for its lifetime. Declare it after the Qt application object, so that the
// finalisations that still need the application (message boxes) run before it goes.
class TUnitsRunning {
public:
    TUnitsRunning(const TUnitLayers& p_Layers, bool p_Program) { StartUnits(p_Layers, p_Program); }
    ~TUnitsRunning() { StopUnits(); }
    TUnitsRunning(const TUnitsRunning&) = delete;
    TUnitsRunning& operator=(const TUnitsRunning&) = delete;
};
