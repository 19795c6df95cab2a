#pragma once
// Class tests by name, for code that must treat classes of the same name as the same
// class (a class name sent by another window, for instance).
#include <QString>

#include "platform/rtl/object.h"

// True when the class or one of its ancestors bears the name, compared without regard
// to letter case; false for no class.
bool InheritsFromName(TClass cls, const QString& name);
