/*
 * Sends the engine's reports to the toolkit's boxes while the window's units run. Start-up
 * installs RaportWOknie as the hook, and shut-down clears it again, so any later report goes back
 * to the error log.
 */
#include "viewer/window/window_units.h"

#include "ui/message_boxes.h"
#include "viewer/transform_reports.h"

namespace {

// The engine's reports become the toolkit's boxes.
bool RaportWOknie(TRodzajRaportuXML p_Rodzaj, const QString& p_Tekst)
{
    // Only a question returns the user's choice (Yes gives True); the other kinds always return
    // True.
    switch (p_Rodzaj) {
    case rxPytanie:
        return KomunikatPrzyciski(p_Tekst, mtInformation, mbYes | mbNo) == mrYes;
    case rxWlasny:
        Komunikat(p_Tekst, mtCustom);
        return true;
    case rxInformacja:
        break;
    }
    Komunikat(p_Tekst, mtInformation);
    return true;
}

void InicjujRaportyXML()
{
    UstawRaportXML(&RaportWOknie);
}

void ZakonczRaportyXML()
{
    UstawRaportXML(nullptr);
}

constinit const TUnitStep Kroki[] = {
    {"transform reports", &InicjujRaportyXML, &ZakonczRaportyXML},
};

} // namespace

TUnitSteps WindowUnits()
{
    return Kroki;
}
