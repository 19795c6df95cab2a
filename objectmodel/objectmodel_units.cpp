#include "objectmodel/objectmodel_units.h"

#include "objectmodel/core/param_object.h"
#include "objectmodel/core/record.h"
#include "objectmodel/fields/string_list_fields.h"

namespace {

constinit const TUnitStep Kroki[] = {
    {"string-list fields", &InicjujModulPolListTekstow, &ZakonczModulPolListTekstow},
    {"records", &InicjujModulRekordu, &ZakonczModulRekordu},
    {"parameter objects", &InicjujModulParametrow, &ZakonczModulParametrow},
};

} // namespace

TUnitSteps ObjectModelUnits()
{
    return Kroki;
}
