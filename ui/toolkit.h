#pragma once
// Start-up and shut-down of the UI toolkit, run explicitly once the QApplication
// exists (InitToolkit) and before it goes (FinalizeToolkit): cursors, the clipboard,
// the registered messages and helper state, transparency and the screen-event
// multicaster. Counted: only the first init and the last finalize do the work.
void InitToolkit();
void FinalizeToolkit();
bool ToolkitInitialized();
