#pragma once
// A 64x64 tile of 16-bit samples: uniform, or a block of the 16-bit store.
#include "engine/tiles/PixBlkOf.h"
#include "engine/tiles/Rect.h"

#include <cstdint>

namespace QV {

class PixBlk8;
class PixBlk1;
class PixBlkRGB;
class MaskBuffer;

class PixBlk16 : public PixBlkOf<uint16_t, 16, PixBlk16> {
public:
    explicit PixBlk16(uint16_t value = 0) : PixBlkOf(value) {}

    // -- storage (copy-on-write) --
    void expand();
    const uint16_t* samples(uint16_t* buffer) const;
    static const uint16_t* zeroTile();
    static const uint16_t* fullTile();
    static PixBlk16 duplicate(const PixBlk16& other);
    static const PixBlk16& zeroBlock();

    bool compactRect(int columns, int rows);
    void setLuma(const PixBlk16& r, const PixBlk16& g, const PixBlk16& b);
    void mulMask(const PixBlk16& mask);

    // -- conversions and copies --
    void fromQuarters(const uint16_t* const quarters[4], const uint16_t values[4]);
    void fromPixBlk8(const PixBlk8& src);
    void fromPixBlk1(const PixBlk1& src);
    static void copyShifted(const PixBlk16& source, PixBlk16& destination, int dx, int dy);
    using PixBlkOf::copyFromMaskBuffer;
    using PixBlkOf::copyToMaskBuffer;
    void copyToMaskBuffer(int tx, int ty, int bx, int by, int w, int h, MaskBuffer& buffer) const;
    void copyFromMaskBuffer(int bx, int by, int tx, int ty, int w, int h, const MaskBuffer& buffer);

    // -- arithmetic with a value --
    void scale(uint16_t v);
    void uniteCoverageValue(uint16_t v);
    void divideValue(uint16_t v);
    void binarize(uint16_t level);

    // -- arithmetic with another tile --
    void multiply(const PixBlk16& other);
    void uniteCoverage(const PixBlk16& other);
    void divide(const PixBlk16& other);

    // -- interpolation and coverage --
    void interpolateMasked(const uint16_t* target, uint16_t targetValue, const PixBlk16& mask);
    void interpolateMasked(const PixBlk16& target, const PixBlk16& mask);
    void combineCoverage(const PixBlk16& b, const PixBlk16& l, const PixBlk16& x,
                         const PixBlk16& cb, const PixBlk16& cl);
    void accumulateCoverage(const PixBlk16& cl, PixBlk16& f);
    void blendFrom(const uint16_t* source, uint16_t sourceValue, const PixBlk16& mask);

    // -- resampling and geometry --
    void downsample(int step, const PixBlk16* const* sources, const PixBlk16* const* weights,
                    bool pointSampling);
    void flipHorizontal();
    void flipVertical();
    void rotate(int quarterTurns);
    void setRectMask(int ox, int oy, bool set, int left, int top, int right, int bottom);
    void setRectMask(const Point& origin, const Rect& r)
    {
        setRectMask(origin.x, origin.y, r.isSet(), r.left, r.top, r.right, r.bottom);
    }
    int histogram(uint32_t counters[256], const PixBlk16* mask) const;

    // -- small operations --
    void fillValue(uint16_t v);
    void invert();
    void applyOpacity(uint16_t opacity);
    void add(const PixBlk16& other, bool wrap);
    void limit(uint16_t v);
    void maxWith(const PixBlk16& other);
    void copyThroughMask(const PixBlk16& source, const PixBlk16& mask);
    void lumaOf(const PixBlkRGB& rgb);

private:
    // For an operation that writes every sample: the block to write (this
    // tile's own when it holds it alone, else a fresh one taken without
    // copying or filling) and, when source is given, the old samples there
    // (scratch holds them for a uniform tile). The changed flag is what
    // writableDataExpanded would leave.
    uint16_t* rewrite(const uint16_t** source, uint16_t* scratch);
    void becomeUniform(uint16_t v);
    void becomeCopyOf(const uint16_t* src, uint16_t value);
    void makeWritable();
};

} // namespace QV
