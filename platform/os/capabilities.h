#pragma once
// What the user interface may count on from the system. The original decided these
// from the Windows version; on Linux the reported version is the kernel's, so the
// answers come from here instead, and tests set them through the seam.
struct TPlatformCapabilities {
    // Window opacity can be set (the layered-window branch).
    bool LayeredWindows = true;
    // The newer window-management branch (the "Vista or later" decisions).
    bool VistaOrLater = true;
    // Themed drawing of controls (the "visual styles enabled" decision).
    bool VisualStyles = true;
};

const TPlatformCapabilities& PlatformCapabilities();
// Seam: replace the answers; ResetPlatformCapabilities restores the defaults.
void SetPlatformCapabilities(const TPlatformCapabilities& capabilities);
void ResetPlatformCapabilities();
