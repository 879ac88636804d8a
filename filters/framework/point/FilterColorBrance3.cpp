#include "filters/framework/point/FilterColorBrance3.h"

#include <cstdlib>
#include <memory>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "filters/framework/point/PointRules.h"
#include "engine/tiles/Err.h"

namespace QV {


Pinsel::FilterColorBrance3* Pinsel::FilterColorBrance3::read(ARCBase& body)
{
    std::unique_ptr<FilterColorBrance3> f(new FilterColorBrance3());
    f->range = readI32(body);
    const int32_t count = readI32(body);
    f->growBy = readI32(body);
    if (count < 0 || count > 16 || f->growBy < 1 || f->growBy > 1024)
        throwError(ErrStream);
    for (int i = 0; i < count; ++i)
        f->amounts.push_back(readI32(body));
    readEndMarker(body);
    return f.release();
}

void Pinsel::FilterColorBrance3::writeFields(ARCBase& ar)
{
    writeI32(ar, range);
    writeI32(ar, static_cast<int32_t>(amounts.size()));
    writeI32(ar, growBy);
    for (int32_t a : amounts)
        writeI32(ar, a);
    writeEndMarker(ar);
}

int64_t Pinsel::FilterColorBrance3::targetOf(int r, int32_t a, int64_t s)
{
    switch (r) {
    case 0:
        if (a >= 0)
            return 2 * s;
        return s < 0x8000 ? s / 2 : (4 * s - 0x20000) / 3 + 0x4000;
    case 1:
        if (a >= 0)
            return s < 0x4000 ? 5 * s / 2 : (s - 0x4000) / 2 + 0xA000;
        return s < 0xC000 ? s / 2 : 5 * (s - 0xC000) / 2 + 0x6000;
    case 2:
        if (a >= 0)
            return s < 0x8000 ? 3 * s / 2 : (s - 0x8000) / 2 + 0xC000;
        return 2 * s - 0x10000;
    default:
        return s;
    }
}

uint16_t Pinsel::FilterColorBrance3::balanced(int r, int32_t a, uint16_t sample)
{
    const int64_t s = sample;
    const int64_t h = targetOf(r, a, s);
    const int64_t v = s + (h - s) * (a < 0 ? -static_cast<int64_t>(a) : static_cast<int64_t>(a)) / 256;
    return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
}

int Pinsel::FilterColorBrance3::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                              uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    const int used = channelCount < static_cast<int>(amounts.size()) ? channelCount : static_cast<int>(amounts.size());
    if (used <= 0)
        return 2;
    std::vector<int32_t> key(amounts.begin(), amounts.begin() + used);
    key.push_back(range);
    const auto lut = samples_.get(key, used, [this](int c, uint16_t s) { return balanced(range, amounts[c], s); });
    const uint16_t* to = lut->data();
    for (int i = 0; i < n; ++i) {
        if (!pairCovered(coverage, mask, i, n))
            continue;
        for (int c = 0; c < used; ++c)
            channels[c][i] = to[(static_cast<size_t>(c) << 16) + channels[c][i]];
    }
    return 2;
}

} // namespace QV
