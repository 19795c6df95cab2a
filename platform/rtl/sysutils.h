#pragma once
// The text conversions of the run-time library in one include.
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/extended.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
