#pragma once
#include "platform/rtl/engine.h"
