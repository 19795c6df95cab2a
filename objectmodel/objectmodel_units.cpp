#include "objectmodel/objectmodel_units.h"

#include "objectmodel/records/param_object.h"
#include "objectmodel/records/record.h"
#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/kernel/class_kernel.h"
#include "objectmodel/kernel/service_access.h"
#include "objectmodel/monitor/platform_monitor.h"

namespace {

// Shut-down releases a host's default provider, then frees the class kernel (warning
// about interfaces still registered in it) once everything above has stopped.
void ZakonczDostepDoUslug()
{
    UstawDomyslnyDostep(nullptr);
}

constinit const TUnitStep Kroki[] = {
    {"class kernel", nullptr, &ZakonczJadroKlas},
    {"service access", nullptr, &ZakonczDostepDoUslug},
    {"string-list fields", &InicjujModulPolListTekstow, &ZakonczModulPolListTekstow},
    {"records", &InicjujModulRekordu, &ZakonczModulRekordu},
    {"parameter objects", &InicjujModulParametrow, &ZakonczModulParametrow},
    // Its exit file is the program entry's explicit ZapiszPlikMonitora; the stop row
    // only frees it, before the rest of the object model goes.
    {"platform monitor", &InicjujMonitorPlatformy, &ZakonczMonitorPlatformy},
};

} // namespace

TUnitSteps ObjectModelUnits()
{
    return Kroki;
}
