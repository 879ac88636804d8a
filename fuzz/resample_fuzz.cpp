// Drives the resampler with arbitrary sizes, scales and flags: every target
// tile of a small synthetic source, its marks and overlays, and an image
// buffer of arbitrary sides. Nothing may read or write out of bounds.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/MaskBuffer.h"
#include "engine/host/MarkSource.h"
#include "engine/host/ResampleImageBuffer.h"
#include "engine/host/Resampler.h"
#include "engine/tiles/Err.h"

namespace {

// Builds a resampler from the input's sizes, scales and flags, then asks it for each tile of its
// grid and for a ring of tiles around it. Pixels, masks and marks are computed from tile
// positions, so the run needs no picture data and depends only on the input. The flags word is
// used throughout: low bits set options, and the bits from 8 up seed the marks. The image buffer
// part runs afterwards, whatever the tile part did.
class Node : public QV::FBitmap {
public:
    Node(int w, int h) : FBitmap(w, h, 0) {}
    int type() const override { return TypeRGB; }
    FBitmap* createEmpty(int, int, uint8_t) override { return nullptr; }
};

class Marks : public QV::MarkSource {
public:
    explicit Marks(uint32_t s) : seed(s) {}
    uint32_t seed;
    // Leaves about one tile in four without marks, so both answers occur. With seed 0, the tile at
    // (64, 64) sums to 2 and has marks; the one at (128, 128) sums to 4, masked to 0, and has
    // none.
    bool hasMarks(const QV::Point& p) override { return ((p.x / 64 + p.y / 64 + seed) & 3) != 0; }
    void marks(QV::PixBlk1& out, const QV::Point& p) override
    {
        out = QV::PixBlk1(0);
        out.setPixel((p.x + seed) & 63, 7, 0xFFFF);
    }
    void marks16(QV::PixBlk16& out, const QV::Point& p) override
    {
        out = QV::PixBlk16(0);
        out.writableDataExpanded()[(p.y + seed) & 4095] = 9;
    }
};

struct Reader {
    const uint8_t* d;
    size_t n, at = 0;
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | (at < n ? d[at++] : 0);
        return v;
    }
    double scale()
    {
        const uint32_t v = u32();
        // The low three bits choose the kind of scale and the other 29 give its value, so ordinary
        // ratios come up as often as broken ones.
        switch (v & 7) {
        case 0: return std::ldexp(static_cast<double>(v >> 3), -20);   // 0 up to 512
        case 1: return 1.0 / (1 + (v >> 3) % 20);
        case 2: return 1 + (v >> 3) % 17;
        case 3: return -1.0 * (v >> 3);
        case 4: return NAN;
        default: {
            double d;
            // The first word becomes the high half. Its low bits are 5, 6 or 7 here, so the
            // mantissa is never zero: NaN can result, but not infinity.
            const uint64_t bits = static_cast<uint64_t>(v) << 32 | u32();
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    const int w = static_cast<int>(in.u32() % 300), h = static_cast<int>(in.u32() % 300);
    const double sx = in.scale(), sy = in.scale();
    const uint32_t flags = in.u32();
    Node node(w, h);
    try {
        QV::Resampler r(&node, sx, sy, flags & 1, flags & 2, flags & 4);
        // Limits the work per input; larger grids are only constructed. The product is taken in 64
        // bits because extreme scales can give huge tile counts.
        if (!r.isEmpty() && int64_t(r.tileCols()) * r.tileRows() <= 48 && r.windowTilesX() * r.windowTilesY() <= 64) {
            Marks marks(flags >> 8);
            auto fetch = [&](QV::PixBlkRGB& c, QV::PixBlk16& m, const QV::Point& o) {
                c.setFill(static_cast<uint16_t>(o.x * 7 + o.y));
                m = QV::PixBlk16(static_cast<uint16_t>(((o.x + o.y) / 64) & 1 ? 0xFFFF : 0));
                if ((o.x / 64 + flags) & 2)
                    m.writableDataExpanded()[(o.y + 5) & 4095] = 77;
            };
            QV::PixBlkRGB colour;
            QV::PixBlk16 mask;
            QV::PixBlk1 bits;
            for (int ty = -1; ty <= r.tileRows(); ++ty)
                for (int tx = -1; tx <= r.tileCols(); ++tx) {
                    const QV::Point o(tx * 64, ty * 64);
                    r.resampleTileFrom(o, colour, mask, fetch);
                    r.resampleMaskBitsFrom(o, bits, marks, QV::Point(3, -2));
                    // The callback captures mask by reference, so the overlay is drawn from the
                    // same block that receives the result.
                    r.resampleOverlayMaskFrom(o, mask, [&](QV::PixBlk16& out, const QV::Point&) { out = mask; },
                                              QV::Point());
                }
        }
    } catch (const QV::Err& e) {
        // Running out of memory is an accepted outcome for extreme scales; another engine error is
        // a failure.
        if (e.code() != QV::ErrNoMemory)
            std::abort();
    }
    // An image buffer of arbitrary small sides.
    const int m = static_cast<int>(in.u32() % 40), k = static_cast<int>(in.u32() % 40);
    // Gives target sides from -2 to 77, so negative and zero sizes are tried too.
    const int a = static_cast<int>(in.u32() % 80) - 2, b = static_cast<int>(in.u32() % 80) - 2;
    QV::ImageBuffer src;
    src.width = m;
    src.height = k;
    src.red = QV::MaskBuffer(m, k, 100);
    src.red.expand();
    src.green = QV::MaskBuffer(m, k, 200);
    src.blue = QV::MaskBuffer(m, k, 300);
    QV::MaskBuffer mask(m, k, static_cast<uint16_t>(flags));
    if (flags & 16)
        mask.expand();
    QV::ImageBuffer dst;
    QV::MaskBuffer dstMask(0, 0, 0);
    QV::resampleImageBuffer(dst, dstMask, src, mask, a, b, flags & 32);
    return 0;
}
