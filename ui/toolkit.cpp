/*
 * Init and finalize calls are counted. Only the first InitToolkit sets up cursors, the clipboard,
 * GUI helpers, transparency and a screen-event multicaster. Only the matching last FinalizeToolkit
 * tears them down, in reverse order.
 */
#include "ui/toolkit.h"

#include "platform/os/capabilities.h"
#include "ui/clipboard.h"
#include "ui/cursors.h"
#include "ui/gui_functions.h"
#include "ui/screen_events.h"
#include "ui/transparency.h"

#include <QCoreApplication>

namespace {
int InitCount = 0;
TQVScreenMultiCaster* MultiCaster = nullptr;
} // namespace

void InitToolkit()
{
    if (InitCount++ > 0)
        return;
    ZaladujKursory();
    FormatHTML = QStringLiteral("text/html");
    UstawSchowek(std::make_unique<TQVClipBoard>());
    InicjujFunkcjeGUI();
    WarstwyDostepne = PlatformCapabilities().LayeredWindows;
    // This multicaster becomes the global one; deleting it clears the global pointer.
    MultiCaster = new TQVScreenMultiCaster;
}

void FinalizeToolkit()
{
    // A finalize with no init outstanding does nothing.
    if (InitCount == 0 || --InitCount > 0)
        return;
    delete MultiCaster;
    MultiCaster = nullptr;
    WarstwyDostepne = false;
    ZakonczFunkcjeGUI();
    UstawSchowek(nullptr);
    FormatHTML.clear();
    ZwolnijKursory();
}

bool ToolkitInitialized() { return InitCount > 0; }
