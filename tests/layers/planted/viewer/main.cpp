// The program entry stands above the window.
#include "viewer/window/main_window.h"
