#include "viewer/viewer_units.h"

// Generated at build time from viewer/stylesheets/*.xsl.
void InicjujZasobySzablonow();

namespace {

// The packed stylesheets are resources of the executable: there before any window.
constinit const TUnitStep Kroki[] = {
    {"stylesheet resources", &InicjujZasobySzablonow, nullptr},
};

} // namespace

TUnitSteps ViewerUnits()
{
    return Kroki;
}
