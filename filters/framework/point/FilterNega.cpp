/*
 * Replaces each sample by 0xFFFF minus itself, so a second pass restores the first input; mask and
 * coverage are not consulted.
 */
#include "filters/framework/point/FilterNega.h"

#include <memory>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"

namespace QV {

// Consumes nothing from the body, not even an end marker. This matches writeFields, which writes
// nothing, so the two must change together.
Pinsel::FilterNega* Pinsel::FilterNega::read(ARCBase&)
{
    std::unique_ptr<FilterNega> f(new FilterNega());
    return f.release();
}

void Pinsel::FilterNega::writeFields(ARCBase& ar)
{
    (void)ar;
}

const char* Pinsel::FilterNega::displayName() const
{
    return "ネガ";
}

int Pinsel::FilterNega::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                  uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    (void)mask;
    (void)coverage;
    for (int c = 0; c < channelCount; ++c)
        for (int i = 0; i < n; ++i)
            channels[c][i] = static_cast<uint16_t>(0xFFFF - channels[c][i]);
    return 2;
}

} // namespace QV
