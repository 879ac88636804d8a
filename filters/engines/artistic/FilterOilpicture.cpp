#include "filters/engines/artistic/FilterOilpicture.h"

#include <cstddef>

#include "engine/bitmap/Cache.h"

namespace QV {

namespace {

struct Offset {
    int8_t dx, dy;
};

// Per dab shape: the lit side's points, then the dark side's, in drawing order.
struct DabShape {
    int8_t count;
    Offset lit[5];
    Offset dark[5];
};

constexpr DabShape kShapes[4] = {
    {3, {{0, -1}, {-1, -1}, {-1, 0}}, {{0, 1}, {1, 1}, {1, 0}}},
    {5, {{0, -2}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}}, {{0, 2}, {0, 1}, {1, 1}, {1, 0}, {1, -1}}},
    {3, {{-1, 0}, {0, -1}, {1, -1}}, {{-1, 1}, {0, 1}, {1, 0}}},
    {3, {{-1, -1}, {0, -1}, {1, 0}}, {{-1, 0}, {0, 1}, {1, 1}}},
};

} // namespace

int32_t FilterOilpictureWithData::strokeSizeFor(int touch)
{
    const int a = touch <= 1 ? 1 : touch;
    return a < 10 ? a + 2 : 12;
}

FilterOilpictureWithData::FilterOilpictureWithData(int touch) { strokeSize = strokeSizeFor(touch); }

bool FilterOilpicture::processBuffer(Pinsel* engine, const Rect& rect, int strideArg, int, const Point&, uint16_t*,
                                     int channels, uint16_t* const* source, uint16_t* sourceMask,
                                     uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    if (channels != 3)
        return true;
    const int W = rect.right - rect.left + 1, H = rect.bottom - rect.top + 1;
    if (W <= 0 || H <= 0)
        return true;
    const int S = strokeSize < 3 ? 3 : strokeSize > 12 ? 12 : strokeSize;
    const int64_t N = static_cast<int64_t>(W) * H / 9;
    FilterRandom random;
    beginProgress(engine, static_cast<int>(N / 16));
    auto put = [&](int x, int y, const uint16_t* c, uint16_t m) {
        if (x < 0 || y < 0 || x >= W || y >= H)
            return;
        const size_t at = static_cast<size_t>(y) * strideArg + x;
        destination[0][at] = c[0];
        destination[1][at] = c[1];
        destination[2][at] = c[2];
        if (destinationMask)
            destinationMask[at] = m;
    };
    for (int64_t i = 1; i < N; ++i) {
        const int y = random.rand() % H;
        const int x = random.rand() % W;
        const size_t from = static_cast<size_t>(y) * strideArg + x;
        const uint16_t m = sourceMask ? sourceMask[from] : 0xFFFF;
        if (m != 0) {
            const uint16_t lit[3] = {source[0][from], source[1][from], source[2][from]};
            const uint16_t dark[3] = {darker(lit[0]), darker(lit[1]), darker(lit[2])};
            for (int k = 0; k < S; ++k) {
                const int ty = y + random.rand() % S - S / 2;
                const int tx = x + random.rand() % S - S / 2;
                put(tx, ty, lit, m);
                const DabShape& shape = kShapes[random.rand() & 3];
                for (int p = 0; p < shape.count; ++p)
                    put(tx + shape.lit[p].dx, ty + shape.lit[p].dy, lit, m);
                for (int p = 0; p < shape.count; ++p)
                    put(tx + shape.dark[p].dx, ty + shape.dark[p].dy, dark, m);
            }
        }
        if (i % 16 == 0)
            stepProgress(engine, 1);
    }
    markChanged(rect);
    endProgress(engine);
    return true;
}

} // namespace QV
