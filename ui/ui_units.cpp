#include "ui/ui_units.h"

#include "objectmodel/kernel/class_kernel.h"
#include "objectmodel/kernel/notice_handoff.h"
#include "ui/clipboard.h"
#include "ui/cursors.h"
#include "ui/date_picker.h"
#include "ui/edit_glyphs.h"
#include "ui/forms.h"
#include "ui/gui_functions.h"
#include "ui/header_bar.h"
#include "ui/message_boxes.h"
#include "ui/qt_translations.h"
#include "ui/screen_events.h"
#include "ui/transparency.h"

#include <QApplication>

namespace {

bool JestGUI()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The kernel's shut-down warning as a box while a GUI exists; without one it is logged.
bool OstrzezenieJadraWOknie(const QString&, const QString& p_Tekst)
{
    if (!JestGUI())
        return false;
    Komunikat(p_Tekst, mtCustom);
    return true;
}

void PokazKomunikat(const QString& p_Tekst)
{
    if (JestGUI())
        Komunikat(p_Tekst, mtCustom);
}

void InicjujKomunikatyJadra()
{
    FunOstrzezenieJadra = &OstrzezenieJadraWOknie;
    FunPokazKomunikat = &PokazKomunikat;
}

// The kernel's notices are shown by the toolkit's boxes. The hooks stay after the
// toolkit stops: the kernel's own shut-down (a lower layer, stopped later, while the
// application still exists) warns in a box, and once the application is gone they log.
constinit const TUnitStep Kroki[] = {
    {"Qt translations", &InicjujTlumaczeniaQt, &ZakonczTlumaczeniaQt},
    {"message boxes", &InicjujKomunikaty, nullptr},
    {"cursors", &InicjujKursory, &ZakonczKursory},
    {"clipboard", &InicjujSchowek, &ZakonczSchowek},
    {"GUI functions", &InicjujFunkcjeGUI, &ZakonczFunkcjeGUI},
    {"transparency", &InicjujPrzezroczystosc, &ZakonczPrzezroczystosc},
    {"screen events", &InicjujZdarzeniaEkranu, &ZakonczZdarzeniaEkranu},
    {"header bar", &InicjujNaglowek, &ZakonczNaglowek},
    {"forms", &InicjujFormatki, &ZakonczFormatki},
    {"date picker", &InicjujKalendarz, &ZakonczKalendarz},
    {"edit glyphs", &InicjujObrazkiEdycji, &ZakonczObrazkiEdycji},
    {"kernel notices", &InicjujKomunikatyJadra, nullptr},
};

} // namespace

TUnitSteps UiUnits()
{
    return Kroki;
}
