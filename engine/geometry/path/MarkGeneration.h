#pragma once
// Membership of path elements in one generation of marks (see
// Base::markBits): a new generation empties every set at once.
#include <cstdint>

#include "engine/geometry/path/Base.h"
#include "engine/geometry/path/Grow.h"
#include "engine/tiles/Array.h"

namespace QV::FStroke {

struct MarkGeneration {
    uint32_t generation;

    bool has(const Base* e, uint32_t bit) const { return e->markGeneration == generation && (e->markBits & bit); }
    void put(Base* e, uint32_t bit) const
    {
        if (e->markGeneration != generation) {
            e->markGeneration = generation;
            e->markBits = 0;
        }
        e->markBits |= bit;
    }
    // Adds e unless it is null or has the bit; true when it was added.
    template <class T>
    bool addOnce(Array<T*>& list, T* e, uint32_t bit) const
    {
        if (!e || has(e, bit))
            return false;
        addGrowing(list, e);
        put(e, bit);
        return true;
    }
};

} // namespace QV::FStroke
