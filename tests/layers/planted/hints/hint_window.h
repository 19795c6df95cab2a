#pragma once
#include "ui/forms.h"
