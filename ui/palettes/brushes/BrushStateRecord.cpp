/*
 * Packs the page's four brushes and folder into a fixed byte record and unpacks them again, with
 * offsets 0, 16, 32 and 48 for the brushes and 64 for the folder. Writing stores the values as
 * they are. Reading sends them through limitBrushValues, so damaged numbers are corrected on the
 * way in.
 */
#include "ui/palettes/brushes/BrushStateRecord.h"

#include <cmath>
#include <cstring>

#include "engine/tiles/ARCBase.h"
#include "ui/palettes/brushes/BrushStat.h"

namespace brushes {
namespace {

void putValues(uint8_t* p, const BrushValues& v)
{
    const float f[4] = {v.diameter, v.density, v.aspect, v.angle};
    for (int i = 0; i < 4; ++i) {
        // The float's bits are copied into an integer so that the byte order is fixed by storeLE32
        // and not by the machine.
        uint32_t bits;
        std::memcpy(&bits, &f[i], 4);
        QV::storeLE32(p + 4 * i, bits);
    }
}

BrushValues getValues(const uint8_t* p)
{
    float f[4];
    for (int i = 0; i < 4; ++i) {
        const uint32_t bits = QV::loadLE32(p + 4 * i);
        std::memcpy(&f[i], &bits, 4);
    }
    return {f[0], f[1], f[2], f[3]};
}

float pick(float v, float fallback)
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

BrushValues limitBrushValues(const BrushValues& v, const BrushValues& fallback)
{
    BrushValues r{pick(v.diameter, fallback.diameter), pick(v.density, fallback.density),
                  pick(v.aspect, fallback.aspect), pick(v.angle, fallback.angle)};
    // Non-finite values are replaced first, since a NaN fails ordinary range comparisons.
    CBrushStat::limitValues(r.diameter, r.density, r.aspect, r.angle, CBrushStat::kMaxDiameter);
    return r;
}

void BrushStateRecord::write(uint8_t out[kSize]) const
{
    static_assert(4 * 16 + kFolderSize == kSize, "four brushes and a folder");
    putValues(out, brushTool);
    putValues(out + 16, airbrush);
    putValues(out + 32, smudge);
    putValues(out + 48, line);
    std::memset(out + 64, 0, kFolderSize);
    // A folder of 260 bytes or more is written as empty, not cut short; 259 bytes still leave a
    // terminating zero.
    const size_t n = folder.size() < static_cast<size_t>(kFolderSize) ? folder.size() : 0;
    std::memcpy(out + 64, folder.data(), n);
}

bool BrushStateRecord::read(const uint8_t* data, int32_t size)
{
    if (!data || size != kSize)
        return false;
    brushTool = limitBrushValues(getValues(data), BrushState::kInitialTool);
    airbrush = limitBrushValues(getValues(data + 16), BrushState::kInitialTool);
    smudge = limitBrushValues(getValues(data + 32), BrushState::kInitialTool);
    line = limitBrushValues(getValues(data + 48), BrushState::kInitialLine);
    const auto* text = reinterpret_cast<const char*>(data + 64);
    // The search stops at the field's end, so an unterminated folder is never read past the
    // record.
    const void* end = std::memchr(text, 0, kFolderSize);
    folder = end ? std::string(text, static_cast<const char*>(end)) : std::string();
    return true;
}

} // namespace brushes
