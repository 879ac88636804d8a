// The pixel stages on arbitrary pictures: resampling to any size, copy with
// every orientation and flattening, counting, palette building and both
// dither methods, with runs checked against the sizes agreed.
#include <cstdint>
#include <cstring>
#include <vector>

#include "imagelib/core/Dither.h"
#include "imagelib/core/Resize.h"

namespace {

// Turns the input into a small picture and a target size, then runs it through chained stages,
// each built on the port it reads from. The resizer feeds the counting, palette and dither stages,
// and the dither feeds an index copy; a colour copy straight from the resizer comes last. Counts
// go into the palette request and the palette into the dither, which fixes the order of the runs.
// Source and Sink trap on runs that leave the agreed size, while a library error just ends the
// input.
struct Bytes {
    const uint8_t* p;
    size_t n;
    // A spent input goes on as zeros, so even an empty one gives a complete 1 x 1 picture and
    // target.
    uint8_t next() { return n ? (--n, *p++) : 0; }
};

struct Source : iPIXIO {
    PixInfo_t info;
    std::vector<RGB32_t> px;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override
    {
        if (count < 1)
            return count;
        // Compares x with width - count because x + count could overflow for a huge x.
        if (x < 0 || y < 0 || y >= info.height || count > info.width || x > info.width - count)
            __builtin_trap();
        std::memcpy(buf, &px[size_t(y) * size_t(info.width) + size_t(x)], size_t(count) * 4);
        flags = 0;
        return count;
    }
};

struct Sink : iPIXIO {
    PixInfo_t info;
    void check(int x, int y, int count) const
    {
        if (x < 0 || y < 0 || y >= info.height || count > info.width || x > info.width - count)
            __builtin_trap();
    }
    int putPix(int x, int y, int count, const RGB32_t*, int) override
    {
        if (count >= 1)
            check(x, y, count);
        return count;
    }
    int putPix(int x, int y, int, int count, const uint8_t* buf, int) override
    {
        if (count >= 1) {
            check(x, y, count);
            for (int i = 0; i < count; ++i)
                if (palCount && buf[i] >= palCount)
                    __builtin_trap();
        }
        return count;
    }
    // Limit for the indices in 8-bit runs, each of which must be below it; 0 turns that test off.
    int palCount = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tarv::setMaxBlock(64 << 20);
    Bytes in{data, size};
    Source src;
    src.info.width = 1 + in.next() % 48;
    src.info.height = 1 + in.next() % 48;
    src.info.format = kPixTrue;
    src.info.pixBit = 32;
    src.info.sampleBits = 8;
    src.info.samples = 4;
    uint8_t mode = in.next();
    src.info.hasAlpha = mode & 1;
    src.px.resize(size_t(src.info.width) * size_t(src.info.height));
    for (RGB32_t& p : src.px) {
        uint8_t a = in.next();
        // Pushes alpha towards its ends so that clear and opaque pixels are common: 40 becomes 0,
        // 200 becomes 255 and 100 stays. The braces make the three colour reads happen left to
        // right.
        p = RGB32_t{in.next(), in.next(), in.next(), uint8_t(a < 64 ? 0 : a > 192 ? 255 : a)};
    }
    PixInfo_t target = src.info;
    target.width = 1 + in.next() % 160;
    target.height = 1 + in.next() % 160;
    PixCaps_t caps;
    if (mode & 2)
        caps.flags |= PixCaps_t::kFlatten;
    Progress prog;
    PixPort sport{src.info, &src};
    try {
        // Count, then build a palette and dither, then copy.
        QViFltResize resize(caps, target, sport, prog);
        // Describes what the resizer hands on: the source's format at the target's size.
        PixInfo_t mid = src.info;
        mid.width = target.width;
        mid.height = target.height;
        PixPort mport{mid, &resize};
        ScanResult counts;
        QViFltScan scan(caps, target, mport, prog);
        scan.setup(&counts, (mode & 4) ? QViFltScan::kBottomUp | QViFltScan::kFlip : 0);
        scan.run(mport, kModeRGB32);
        // The three classes must cover the picture without overlap, so their counts add up to the
        // total.
        if (counts.opaque + counts.transparent + counts.partial != counts.total)
            __builtin_trap();

        PalInfo_t pal;
        pal.requested = 1 + in.next();
        pal.grey = (mode & 8) ? 1 : 0;
        pal.transparentCount = (mode & 16) ? counts.transparent : 0;
        QViFltQuantize quant(caps, target, mport, prog);
        // Mode bits 5 and 6 give a first argument of 1 to 4; bit 7 drops out in the modulo and
        // picks the dither method below.
        quant.setup(1 + (mode >> 5) % 4, 0xFF00FF00u, &pal);
        quant.run(mport, kModeRGB32);
        if (pal.count < 1 || pal.count > 256)
            __builtin_trap();

        QViFltDither dither(caps, target, mport, prog);
        dither.setup((mode & 128) ? PalInfo_t::kDiffuse : PalInfo_t::kNearest, &pal, 0xFFFFFFFFu);
        PixInfo_t di = dither.dstInfo();
        PixPort dport{di, &dither};
        Sink sink;
        sink.info = target;
        sink.palCount = pal.count;
        PixPort tport{target, &sink};
        QViFltCopy copy(caps, target, dport, prog);
        uint32_t bg = 0x80808080u;
        copy.setup(uint32_t(in.next()) << 14 | (in.next() & 3), &bg);
        copy.run(tport, kModeIndex8);

        // Reads from the resizer again, not the dither. Its runs should be colour ones, which the
        // sink checks for position only, so the palette limit still set there does not matter.
        QViFltCopy plain(caps, target, mport, prog);
        plain.setup(uint32_t(in.next() & 3) | QViFltCopy::kFlipTarget, &bg);
        plain.run(tport, kModeRGB32);
    } catch (const iXERR&) {
    }
    return 0;
}
