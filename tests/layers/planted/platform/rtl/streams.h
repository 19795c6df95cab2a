// Planted: a run-time library header reaches up into the system's services.
#pragma once
#include "platform/os/files.h"
