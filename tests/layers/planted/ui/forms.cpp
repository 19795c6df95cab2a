// Planted: the toolkit reaches up into the hint window.
#include "ui/forms.h"
#include "hints/hint_window.h"
// Planted: the same reached by a relative path, and an allowed header spelt relative.
#include "../hints/hint_window.h"
#include "forms.h"
