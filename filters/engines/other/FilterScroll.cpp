#include "filters/engines/other/FilterScroll.h"

#include <algorithm>
#include <vector>

namespace QV {

uint16_t FilterScroll::blend(uint16_t fill, uint16_t moved, uint16_t m)
{
    const uint32_t a = (65535u - m) + (m < 32768 ? 1u : 0u);
    const uint32_t b = m + (m >= 32768 ? 1u : 0u);
    return static_cast<uint16_t>((static_cast<uint64_t>(a) * fill) / 65536 + (static_cast<uint64_t>(b) * moved) / 65536);
}

void FilterScroll::processWhole(Pinsel*, const Rect&, const Rect& v)
{
    const int sx = std::clamp(dx, -MaxShift, MaxShift), sy = std::clamp(dy, -MaxShift, MaxShift);
    if ((sx == 0 && sy == 0) || !v.isSet())
        return;
    const int channels = channelCount;
    if (channels != 1 && channels != 3)
        return;
    const int mode = background;
    if (mode < None || mode > BackgroundColour)
        return;
    const int W = v.right - v.left + 1, H = v.bottom - v.top + 1;
    const uint16_t* fill = mode == BackgroundColour ? backColour : drawing;
    const bool painted = mode == DrawingColour || mode == BackgroundColour;
    const int shiftX = mode == Wrap ? sx % W : sx;

    // Per run: the source row, then the moved row, per plane.
    std::vector<uint16_t> in(static_cast<size_t>(W) * (channels + 2)), out(static_cast<size_t>(W) * (channels + 2));
    std::vector<uint16_t*> inRows(static_cast<size_t>(channels)), outRows(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c) {
        inRows[c] = in.data() + static_cast<size_t>(c) * W;
        outRows[c] = out.data() + static_cast<size_t>(c) * W;
    }
    uint16_t* inMask = in.data() + static_cast<size_t>(channels) * W;
    uint16_t* inCov = inMask + W;
    uint16_t* outMask = out.data() + static_cast<size_t>(channels) * W;
    uint16_t* outCov = outMask + W;

    for (int i = 0; i < H; ++i) {
        const Point at(v.left, v.top + i);
        int from = i - sy;
        if (mode == Wrap)
            from = ((from % H) + H) % H;
        const bool moved = mode == Wrap || (from >= 0 && from < H && shiftX > -W && shiftX < W);
        if (!moved) {
            if (painted) {
                for (int c = 0; c < channels; ++c)
                    std::fill(outRows[c], outRows[c] + W, fill[c]);
                std::fill(outMask, outMask + W, fill[3]);
                writeFinishedRow(at, W, outRows.data(), outMask);
            } else {
                // Transparent: the channels stay as they were.
                getRow(at, W, outRows.data(), sourcePlanes.data());
                std::fill(outMask, outMask + W, static_cast<uint16_t>(0));
                writeFinishedRow(at, W, outRows.data(), outMask);
            }
            continue;
        }
        const Point src(v.left, v.top + from);
        getRow(src, W, inRows.data(), sourcePlanes.data());
        getPlaneRow(src, W, inMask, sourceMaskPlane);
        getPlaneRow(src, W, inCov, coveragePlane);
        for (int x = 0; x < W; ++x) {
            int u = x - shiftX;
            if (mode == Wrap)
                u = ((u % W) + W) % W;
            if (u >= 0 && u < W) {
                for (int c = 0; c < channels; ++c)
                    outRows[c][x] = inRows[c][u];
                outMask[x] = inMask[u];
                outCov[x] = inCov[u];
            } else {
                for (int c = 0; c < channels; ++c)
                    outRows[c][x] = painted ? fill[c] : 0;
                outMask[x] = painted ? fill[3] : 0;
                outCov[x] = 65535;
            }
        }
        // The moved coverage decides how much of the moved pixel arrives.
        for (int x = 0; x < W; ++x) {
            const uint16_t m = outCov[x];
            if (!painted) {
                outMask[x] = static_cast<uint16_t>(outMask[x] & m);
                continue;
            }
            for (int c = 0; c < channels; ++c)
                outRows[c][x] = m == 0 ? fill[c] : blend(fill[c], outRows[c][x], m);
            outMask[x] = m == 0 ? fill[3] : blend(fill[3], outMask[x], m);
        }
        writeFinishedRow(at, W, outRows.data(), outMask);
    }
}

} // namespace QV
