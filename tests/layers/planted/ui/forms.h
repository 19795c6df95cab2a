#pragma once
#include "objectmodel/objectmodel.h"
#include <QtWidgets/QWidget>
