#include "viewer/viewer_units.h"

// Generated at build time from viewer/stylesheets/*.xsl.
void RegisterStylesheetResources();

namespace {

// The packed stylesheets are resources of the executable: there before any window.
constinit const TUnitStep Kroki[] = {
    {"stylesheet resources", &RegisterStylesheetResources, nullptr},
};

} // namespace

TUnitSteps ViewerUnits()
{
    return Kroki;
}
