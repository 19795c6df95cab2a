#pragma once
#include "viewer/message_types.h"
