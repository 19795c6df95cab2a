// Planted: the viewer's engine reaches up into its window.
#include "viewer/message_types.h"
#include "viewer/window/main_window.h"
