#pragma once
// A 16-bit plane of one value: the plainest node the tests build on.
#include <cstdint>
#include <memory>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/ChannelValues.h"

namespace QV::testkit {

inline std::unique_ptr<FBitmap> filledPlane(int w, int h, uint16_t v)
{
    std::unique_ptr<FBitmap> p(FBitmap::createNBit(w, h, 1, 16, nullptr));
    ChannelValues cv;
    cv.add(v);
    p->fill(cv, false);
    return p;
}

} // namespace QV::testkit
