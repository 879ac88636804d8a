#pragma once
// Rectangle and array helpers the block lists and compositing share.
#include "engine/tiles/Array.h"
#include "engine/tiles/Rect.h"

namespace QV {

// Both set and, with the corners ordered, overlapping or touching.
bool intersects(const Rect& a, const Rect& b);

// Index of the first element equal to value; -1 when absent.
template <class T>
int find(const Array<T>& array, const T& value)
{
    if (!array.data())
        return -1;
    for (int i = 0; i < array.count(); ++i)
        if (array[i] == value)
            return i;
    return -1;
}

} // namespace QV
