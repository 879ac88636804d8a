#pragma once
// A point filter whose record is a list of 32-bit fields, each held to its
// range when read, and the end marker.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "filters/framework/FilterDot.h"

namespace QV {

template <class Self>
class FilterDotRecord : public Pinsel::FilterDot {
public:
    struct Field {
        int32_t Self::*member;
        int32_t low, high;
    };

    // Reads the class's fields from a record body.
    static Self* read(ARCBase& body)
    {
        std::unique_ptr<Self> f(new Self());
        for (const Field& d : Self::fields())
            f.get()->*d.member = std::clamp(readI32(body), d.low, d.high);
        readEndMarker(body);
        return f.release();
    }

    void writeFields(ARCBase& ar) override
    {
        for (const Field& d : Self::fields())
            writeI32(ar, static_cast<const Self*>(this)->*d.member);
        writeEndMarker(ar);
    }
};

} // namespace QV
