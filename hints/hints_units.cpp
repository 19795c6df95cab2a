#include "hints/hints_units.h"

#include "hints/hint_controller.h"

namespace {

// The switch -p, the two lists of hints not to show again, the collected hints and the
// request queue's state.
constinit const TUnitStep Kroki[] = {
    {"hint window", &InicjujPodpowiedzi, &ZakonczPodpowiedzi},
};

} // namespace

TUnitSteps HintsUnits()
{
    return Kroki;
}
