/*
 * Reads one mosaic pattern out of a pattern file and scales it to a wanted size. load gathers the
 * bytes and hands them to parse, which checks the table, the entry and the planes before copying
 * them. ScaledMozPattern::scale then derives the box, the pitch and the sampling steps from a
 * pattern whose sides are at least 1.
 */
#include "filters/engines/blocks/MozPatternFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace QV {

namespace {

uint32_t u32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Signed and widened, so that a negative size is caught by the range checks and later products
// cannot overflow.
int64_t i32At(const uint8_t* p) { return int64_t(int32_t(u32At(p))); }

} // namespace

int64_t MozPatternFile::patternCount(const uint8_t* data, size_t size)
{
    if (!data || size < 4)
        return -1;
    const uint64_t n = u32At(data);
    // Dividing the size instead of multiplying the count leaves no overflow: 12 bytes have room
    // for two entries.
    if (n > (uint64_t(size) - 4) / 4)
        return -1;
    return int64_t(n);
}

MozPatternFile::Status MozPatternFile::parse(const uint8_t* data, size_t size, int index, bool withShade, MozPattern& out)
{
    out = MozPattern::fallback();
    const int64_t n = patternCount(data, size);
    if (n < 0)
        return Status::Damaged;
    if (index < 0 || index >= n)
        return Status::NoSuchPattern;
    const uint64_t tableEnd = 4 + 4 * uint64_t(n);
    // Offsets count from the end of the table; with two patterns that is byte 12. The sums are 64
    // bits wide, so a huge offset cannot wrap past the size check.
    const uint64_t entry = tableEnd + u32At(data + 4 + 4 * uint64_t(index));
    if (entry + 4 > size)
        return Status::Damaged;
    const uint64_t length = u32At(data + entry);
    const uint64_t body = entry + 4;
    if (length < 16 || body + length > size)
        return Status::Damaged;
    const uint8_t* b = data + body;
    const int64_t w = i32At(b), h = i32At(b + 4), px = i32At(b + 8), py = i32At(b + 12);
    if (w < 1 || h < 1 || w > MozPattern::kMaxSide || h > MozPattern::kMaxSide)
        return Status::Damaged;
    // 1024 by 64 is still accepted, 1024 by 63 is not.
    if (std::max(w, h) > MozPattern::kMaxAspect * std::min(w, h))
        return Status::Damaged;
    // A pitch beyond the box would leave gaps and reach past the margins.
    if (px < 1 || py < 1 || px > w || py > h)
        return Status::Damaged;
    const uint64_t area = uint64_t(w) * uint64_t(h);
    if (length < 16 + area * (withShade ? 2 : 1))
        return Status::Damaged;
    const uint8_t* regions = b + 16;
    for (uint64_t i = 0; i < area; ++i)
        if (regions[i] >= MozPattern::kRegionLimit)
            return Status::Damaged;
    // Filled aside and moved out last, so a refusal above leaves the fallback in out.
    MozPattern p;
    p.width = int32_t(w);
    p.height = int32_t(h);
    p.pitchX = int32_t(px);
    p.pitchY = int32_t(py);
    p.regions.assign(regions, regions + area);
    if (withShade)
        p.shades.assign(reinterpret_cast<const int8_t*>(regions + area), reinterpret_cast<const int8_t*>(regions + 2 * area));
    else
        p.shades.assign(size_t(area), 0);
    out = std::move(p);
    return Status::Ok;
}

MozPatternFile::Status MozPatternFile::load(const std::string& path, int index, bool withShade, MozPattern& out)
{
    out = MozPattern::fallback();
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f)
        return Status::Missing;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, f.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            break;
        // Ours are a few hundred kilobytes; a huge file is not a pattern file.
        if (bytes.size() > (size_t(64) << 20))
            return Status::Damaged;
    }
    // A short read ends the loop at the end of the file and on an error alike; only ferror tells
    // them apart. An empty file goes on to parse and comes back Damaged.
    if (std::ferror(f.get()))
        return Status::Missing;
    return parse(bytes.data(), bytes.size(), index, withShade, out);
}

void ScaledMozPattern::scale(const MozPattern& source, int b)
{
    pattern = source;
    const int64_t w = source.width, h = source.height;
    // The shorter side becomes b: 64 by 32 with b 16 gives a box of 32 by 16.
    if (h < w) {
        boxHeight = b;
        boxWidth = int32_t(w * b / h);
    } else {
        boxWidth = b;
        boxHeight = int32_t(h * b / w);
    }
    // A side of 0 would break the divisions below.
    boxWidth = std::max(boxWidth, 1);
    boxHeight = std::max(boxHeight, 1);
    stepX = float(w) / float(boxWidth);
    stepY = float(h) / float(boxHeight);
    reduce = std::max(boxWidth, boxHeight) < std::max(w, h);
    if (reduce) {
        const float fx = float(boxWidth) / float(w), fy = float(boxHeight) / float(h);
        pitchX = int32_t(float(source.pitchX) * fx);
        pitchY = int32_t(float(source.pitchY) * fy);
    } else {
        pitchX = int32_t(float(source.pitchX) / stepX);
        pitchY = int32_t(float(source.pitchY) / stepY);
    }
    // The step in 16.16 fixed point: 64 columns over a box of 32 give 131072, two source columns a
    // pixel.
    fixedX = uint32_t(w * 65536 / boxWidth);
    fixedY = uint32_t(h * 65536 / boxHeight);
    // A pitch that scales to 0 would never advance the cells.
    pitchX = std::clamp(pitchX, 1, boxWidth);
    pitchY = std::clamp(pitchY, 1, boxHeight);
}

} // namespace QV
