/*
 * Maps samples through a curve of 256 levels. setCurve clamps the points, notes whether they form
 * the identity and has buildTable resample them to 257 entries; map interpolates between those
 * entries. processPixels expands map into a full table of 65,536 entries. Code that changes the
 * curve must go through setCurve, or table and identity_ go stale.
 */
#include "filters/framework/point/FilterToneCurve.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "filters/framework/point/PointRules.h"
#include "engine/tiles/Err.h"

namespace QV {

namespace {

int32_t clampLevel(int32_t v) { return v < 0 ? 0 : v > 65535 ? 65535 : v; }

} // namespace


Pinsel::FilterToneCurve::FilterToneCurve() { setCurve(nullptr, -1); }

void Pinsel::FilterToneCurve::setCurve(const int32_t* points, int ch)
{
    channel = ch;
    identity_ = true;
    for (int i = 0; i < 256; ++i) {
        // Steps of 257 take level 255 to exactly 65535.
        curve[i] = points ? clampLevel(points[i]) : i * 257;
        identity_ = identity_ && curve[i] == i * 257;
    }
    // Lets the last step of buildTable read one entry past level 255; its weight there is 0.
    curve[256] = curve[255];
    buildTable();
}

void Pinsel::FilterToneCurve::buildTable()
{
    for (int i = 0; i <= 256; ++i) {
        // Entry 128 falls at 127.5, halfway between levels 127 and 128, and entry 256 at exactly
        // 255.
        const double x = static_cast<double>(i) * 255.0 / 256.0;
        const int j = static_cast<int>(std::floor(x));
        const double t = x - j;
        const double v = curve[j] * (1.0 - t) + curve[j + 1 > 256 ? 256 : j + 1] * t;
        int32_t e = static_cast<int32_t>(v);
        // Truncation could miss the ends of the range, so values within one step of them snap to 0
        // or 0xFFFF.
        if (v > 65534.0)
            e = 0xFFFF;
        else if (v < 1.0)
            e = 0;
        table[i] = e;
    }
}

uint16_t Pinsel::FilterToneCurve::map(uint16_t s) const
{
    // The table is sampled at steps of 255/256 of a level and each segment
    // is interpolated over 255 parts of 256 samples with two truncations,
    // which takes the identity one or two levels down.
    if (identity_)
        return s;
    // hi + 1 reaches 256 at most, the table's last entry. Between entries 1000 and 2000, lo = 51
    // gives 800 + 400 = 1200.
    const int hi = s >> 8, lo = s & 255;
    const int64_t v = static_cast<int64_t>(table[hi]) * (255 - lo) / 255 + static_cast<int64_t>(lo) * table[hi + 1] / 255;
    return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
}

Pinsel::FilterToneCurve* Pinsel::FilterToneCurve::read(ARCBase& body)
{
    std::unique_ptr<FilterToneCurve> f(new FilterToneCurve());
    const int32_t ch = readI32(body);
    if (ch < -1 || ch > 2)
        throwError(ErrStream);
    // Read into a local array so that setCurve clamps the levels and rebuilds the derived state.
    int32_t points[256];
    for (int32_t& p : points)
        p = readI32(body);
    readEndMarker(body);
    f->setCurve(points, ch);
    return f.release();
}

void Pinsel::FilterToneCurve::writeFields(ARCBase& ar)
{
    writeI32(ar, channel);
    // Only 256 levels are stored; the last entry is a copy that setCurve makes again.
    for (int i = 0; i < 256; ++i)
        writeI32(ar, curve[i]);
    writeEndMarker(ar);
}

int Pinsel::FilterToneCurve::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                                           uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    const int n = byteCount / 2;
    // A channel at or beyond the target's count changes nothing.
    if (channel >= channelCount)
        return 2;
    const int first = channel < 0 ? 0 : channel;
    const int last = channel < 0 ? channelCount - 1 : channel;
    if (identity_)
        return 2;
    // The table serves as the key, so a new curve rebuilds the samples. Holding lut keeps them
    // alive if another thread publishes a new set meanwhile.
    const auto lut = samples_.get(std::vector<int32_t>(table, table + 257), 1,
                                  [this](int, uint16_t s) { return map(s); });
    const uint16_t* to = lut->data();
    for (int i = 0; i < n; ++i) {
        // A pixel with no coverage of its own is still mapped when its pair partner supplies it.
        if (!pairCovered(coverage, mask, i, n))
            continue;
        for (int c = first; c <= last; ++c)
            channels[c][i] = to[channels[c][i]];
    }
    return 2;
}

} // namespace QV
