// Planted: the toolkit reaches up into the hint window.
#include "ui/forms.h"
#include "hints/hint_window.h"
