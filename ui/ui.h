#pragma once
// Umbrella header of the UI toolkit.
#include "ui/message_boxes.h"
