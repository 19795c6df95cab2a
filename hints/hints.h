#pragma once
// Umbrella header of the hint (notice) window.
#include "hints/hint_controller.h"
#include "hints/hint_links.h"
#include "hints/hint_markup.h"
#include "hints/hint_records.h"
#include "hints/hint_window.h"
