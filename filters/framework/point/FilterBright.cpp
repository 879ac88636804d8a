#include "filters/framework/point/FilterBright.h"

#include <memory>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "filters/framework/point/PointRules.h"

namespace QV {

Pinsel::FilterBright* Pinsel::FilterBright::read(ARCBase& body)
{
    std::unique_ptr<FilterBright> f(new FilterBright());
    f->factor = readI32(body);
    f->factor = f->factor < 0 ? 0 : f->factor > 4096 ? 4096 : f->factor;
    readEndMarker(body);
    return f.release();
}

void Pinsel::FilterBright::writeFields(ARCBase& ar)
{
    writeI32(ar, factor);
    writeEndMarker(ar);
}

const char* Pinsel::FilterBright::displayName() const
{
    return "明るさ";
}

int Pinsel::FilterBright::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                  uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    forCoveredSamples(channelCount, channels, mask, coverage, n,
                      [this](int64_t s) { return s * factor / 256; });
    return 2;
}

} // namespace QV
