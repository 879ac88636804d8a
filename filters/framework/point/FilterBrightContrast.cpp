#include "filters/framework/point/FilterBrightContrast.h"

#include <memory>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "filters/framework/point/PointRules.h"

namespace QV {

Pinsel::FilterBrightContrast* Pinsel::FilterBrightContrast::read(ARCBase& body)
{
    std::unique_ptr<FilterBrightContrast> f(new FilterBrightContrast());
    f->brightness = readI32(body);
    f->contrast = readI32(body);
    f->brightness = f->brightness < -256 ? -256 : f->brightness > 256 ? 256 : f->brightness;
    f->contrast = f->contrast < -256 ? -256 : f->contrast > 256 ? 256 : f->contrast;
    readEndMarker(body);
    return f.release();
}

void Pinsel::FilterBrightContrast::writeFields(ARCBase& ar)
{
    writeI32(ar, brightness);
    writeI32(ar, contrast);
    writeEndMarker(ar);
}

const char* Pinsel::FilterBrightContrast::displayName() const
{
    return "明るさ&コントラスト";
}

int Pinsel::FilterBrightContrast::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                  uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    forCoveredSamples(channelCount, channels, mask, coverage, n, [this](int64_t s) {
        const int64_t inner = (static_cast<int64_t>(contrast) + 256) * (s - 0x8000) / 256 + 0x8000;
        return (static_cast<int64_t>(brightness) + 256) * inner / 256;
    });
    return 2;
}

} // namespace QV
