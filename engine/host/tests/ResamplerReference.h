#pragma once
// A plain scalar model of the resampler, written from its rules one target
// pixel at a time, and a synthetic source served tile by tile. The bodies
// live in ResamplerReference.cpp, built optimised: they run per pixel.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/Point.h"

namespace QV::testing {

enum class MaskKind { Zero, Full, Partial, Data, Islands };

uint32_t mixBits(uint32_t v);
int floorDiv64(int v);

// Pixels defined everywhere; whole tiles are uniform where the kind says.
struct SyntheticSource {
    MaskKind kind = MaskKind::Data;
    uint32_t seed = 1;

    bool maskTileUniform(int tx, int ty, uint16_t& v) const;
    bool colourTileUniform(int tx, int ty) const;
    uint16_t alpha(int x, int y) const;
    uint16_t colour(int p, int x, int y) const;
    uint16_t sample(int p, int x, int y) const;
    void tile(PixBlkRGB& colourOut, PixBlk16& maskOut, const Point& o) const;
};

struct RefPixel {
    uint32_t s[4] = {0, 0, 0, 0};
};

// The rules of the resampler for one axis.
struct RefAxis {
    int64_t source = 0, target = 0;
    double scale = 1;
    bool smooth = false;

    static int64_t targetSize(double v);
    RefAxis(int64_t src, double s, bool sm) : source(src), target(targetSize(static_cast<double>(src) * s)), scale(s), smooth(sm) {}

    std::pair<int, int> map(int64_t i) const;
    bool reduces() const { return scale <= 1; }
};

uint64_t refWeight(uint32_t a, uint32_t w);

// Two pixels mixed with weights 16 - k and k, colours by alpha.
RefPixel refKernel(const RefPixel& p0, const RefPixel& p1, int k);

// A box of pixels with first weight 16 - p0, inner 16, last p1.
RefPixel refBox(const std::vector<RefPixel>& px, int p0, int p1);

// The expected target tile at (ox, oy), pixels inside the target only.
class TileReference {
public:
    TileReference(const SyntheticSource& src, int w, int h, double sx, double sy, bool smooth, bool averageReduce,
                  bool averageIntegerReduce);

    int64_t targetWidth() const { return x_.target; }
    int64_t targetHeight() const { return y_.target; }
    int mode() const;
    void tile(int ox, int oy, std::vector<RefPixel>& out) const;

private:
    RefPixel raw(int x, int y) const;
    bool windowTransparent(int ox, int oy) const;
    RefPixel column(int sx, int Y) const;
    RefPixel pixel(int X, int Y) const;
    void reduceTile(int n, int ox, int oy, std::vector<RefPixel>& out) const;

    const SyntheticSource& src_;
    RefAxis x_, y_;
    bool smooth_, averageReduce_, averageIntegerReduce_;
    double sx_, sy_;
};

} // namespace QV::testing
