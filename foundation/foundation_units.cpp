#include "foundation/foundation_units.h"

#include "foundation/data_module_registry.h"
#include "foundation/environment.h"

namespace {

// The data-module registry takes over the run-time library's notifications before the
// environment settles the data folder and opens the error log. Both have tests that
// start and stop them around their own seams.
constinit const TUnitStep Kroki[] = {
    {"data modules", &InicjujRejestrModulowDanych, &ZakonczRejestrModulowDanych, true},
    {"environment", &InicjujSrodowisko, &ZakonczSrodowisko, true},
};

} // namespace

TUnitSteps FoundationUnits()
{
    return Kroki;
}
