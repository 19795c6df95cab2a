#include "foundation/class_names.h"

bool InheritsFromName(TClass cls, const QString& name)
{
    for (TClass c = cls; c; c = c->ClassParent())
        if (c->ClassNameIs(name))
            return true;
    return false;
}
