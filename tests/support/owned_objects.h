#pragma once
// Library objects owned by a test: freed through FreeObject when the test ends.
#include "platform/rtl/object.h"

#include <utility>

template <class T>
using Wlasny = TObjectPtr<T>;

template <class T, class... Args>
Wlasny<T> Nowy(Args&&... args)
{
    return Wlasny<T>(NewObject<T>(std::forward<Args>(args)...));
}
