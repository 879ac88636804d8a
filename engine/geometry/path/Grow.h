#pragma once
// Appending that doubles the storage when it is full, so that lists of a
// whole path set (the active list, the guide lists) grow in linear time.
#include "engine/tiles/Array.h"

namespace QV::FStroke {

template <class T>
int addGrowing(Array<T>& list, const T& value)
{
    if (list.count() == list.capacity() && list.count() > 64)
        list.reserve(list.count());
    return list.add(value);
}

} // namespace QV::FStroke
