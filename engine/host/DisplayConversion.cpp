// From composed 16-bit tiles to what the screen shows: 8-bit conversion
// (plain, or fine with an ordered dither of the low byte), display tone
// tables, the 5-bit dither of high-colour screens and the checkerboard
// that shows through transparent areas.
#include <algorithm>
#include <cmath>

#include "engine/host/CacheViewBase.h"
#include "engine/tiles/Arith16.h"

namespace QV {

namespace {

// Both tables are indexed by an 8-bit level; narrow holds the high byte of the wide entry at the
// same index, so the two must be filled together.
struct ToneTables {
    uint16_t wide[256] = {};
    uint8_t narrow[256] = {};
};

// One pair of tables serves the whole process. The readers in this file call ensureToneTables
// before they touch it.
ToneTables& tones()
{
    static ToneTables t;
    return t;
}

// kBayer ranks run from 0 to 15 and are multiplied by 16 to match a low byte. kDitherThresholds
// runs from 0 to 7, each value twice, and is compared with a position in a run of eight or nine
// levels.
constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr uint8_t kDitherThresholds[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {1, 5, 0, 4}, {7, 3, 6, 2}};

// At gamma 0 the curve in buildToneTables has x equal to y and so maps levels to themselves, which
// is why values this near to 0 skip the tables.
bool neutral() { return std::fabs(FBitmap::CacheViewBase::displayGamma()) < FBitmap::CacheViewBase::kNeutralGamma; }

// A private, expanded 8-bit tile to rewrite in place.
uint8_t* rewritable(PixBlk8& t)
{
    uint8_t* d = t.writableDataExpanded();
    t.changed = 1;
    return d;
}

// Spreads the low byte over a 4 x 4 pattern so that the average survives. A flat 0x8050 has high
// byte 128 and low byte 80, which exceeds the thresholds 0, 16, 32, 48 and 64: five pixels in
// sixteen become 129 and the rest stay 128.
void convertFine(const PixBlk16& in, PixBlk8& out)
{
    PixBlk16 source(in);
    uint16_t scratch[4096];
    const uint16_t* s = source.samples(scratch);
    out.freeData();
    out.allocData();
    uint8_t* d = out.data();
    for (int r = 0; r < 64; ++r) {
        uint16_t threshold[64];
        for (int c = 0; c < 64; ++c)
            threshold[c] = static_cast<uint16_t>(16 * kBayer[r & 3][c & 3]);
        const uint16_t* row = s + r * 64;
        uint8_t* o = d + r * 64;
        for (int c = 0; c < 64; ++c) {
            const uint32_t hi = row[c] >> 8, lo = row[c] & 0xFFu;
            // The test against 255 stops the increment from wrapping white round to 0.
            o[c] = static_cast<uint8_t>(hi + ((lo > threshold[c]) & (hi != 255u)));
        }
    }
    out.fill = 0;
    out.changed = 1;
}

// Rounds each sample to one of two neighbouring 5-bit levels by its position in the tile. Value
// 100 has level 12 and run 2, so pixels with threshold 0 or 1 become 13 << 3 | 7 = 111 and the
// others 12 << 3 | 7 = 103.
void ditherChannel(PixBlk8& t)
{
    const uint16_t* levels = FBitmap::CacheViewBase::ditherLevels();
    uint8_t* d = rewritable(t);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            const uint16_t e = levels[d[r * 64 + c]];
            const int level = e >> 10, run = (e >> 5) & 31, low = e & 31;
            d[r * 64 + c] = static_cast<uint8_t>(((level + (run > kDitherThresholds[r & 3][c & 3] ? 1 : 0)) << 3) | low);
        }
}

} // namespace

// Walks a cubic Bezier curve from (0, 0) to (1, 1) whose two inner control points both lie at (a,
// b); x picks the table entry and y is its value. With gamma 0.25, a point near t = 0.5 has x
// about 0.3125 and y about 0.6875, so entry 79 receives roughly 45055.
void buildToneTables(float gamma)
{
    ToneTables& t = tones();
    const long double a = 0.5L - static_cast<long double>(gamma), b = 0.5L + static_cast<long double>(gamma);
    for (int i = 0; i < 1024; ++i) {
        const float tf = static_cast<float>(i) * 0.0009775171f;
        const long double u = 1.0L - tf, tl = tf;
        const long double c = 3.0L * tl * u * u + 3.0L * tl * tl * u;
        const long double x = tl * tl * tl + a * c, y = tl * tl * tl + b * c;
        const long double index = std::trunc(255.0L * x);
        const long double value = std::trunc(65535.0L * y);
        // A large gamma can push the curve outside 0 to 1, and the clamp keeps the index within
        // the table. Where several points fall on one entry, the last one stays.
        const int at = static_cast<int>(std::clamp(index, 0.0L, 255.0L));
        const uint16_t v = static_cast<uint16_t>(std::clamp(value, 0.0L, 65535.0L));
        t.wide[at] = v;
        t.narrow[at] = static_cast<uint8_t>(v >> 8);
    }
}

// The pointer leads into the shared table, so a later buildToneTables changes the values behind
// it.
const uint16_t* FBitmap::CacheViewBase::toneTable16()
{
    ensureToneTables();
    return tones().wide;
}

const uint8_t* FBitmap::CacheViewBase::toneTable8()
{
    ensureToneTables();
    return tones().narrow;
}

// Packs three fields for each 8-bit value: the 5-bit level from bit 10, the position within that
// level's run from bit 5, and the low bits of the result. Built once, on the first call.
const uint16_t* FBitmap::CacheViewBase::ditherLevels()
{
    struct Levels {
        uint16_t e[256];
        Levels()
        {
            e[0] = 0;
            int runStart = 1, lastLevel = -1;
            for (int v = 1; v < 255; ++v) {
                const int level = (31 * v + 254) / 255 - 1;   // ceil(31 v / 255) - 1
                if (level != lastLevel) {
                    runStart = v;
                    lastLevel = level;
                }
                e[v] = static_cast<uint16_t>(level << 10 | (v - runStart + 1) << 5 | 7);
            }
            // Run 0 exceeds no threshold, so white stays at level 31; one step more would not fit
            // in five bits. Entry 0 keeps black exact in the same way.
            e[255] = static_cast<uint16_t>(31 << 10 | 7);
        }
    };
    static const Levels levels;
    return levels.e;
}

// Maps the three low bytes separately, so the order of the channels does not matter; the top byte
// is dropped on both paths.
uint32_t FBitmap::CacheViewBase::toDisplayColor(uint32_t colour)
{
    ensureToneTables();
    if (neutral())
        return colour & 0xFFFFFF;
    const uint16_t* t = tones().wide;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= static_cast<uint32_t>(t[(colour >> shift) & 0xFF] >> 8) << shift;
    return out;
}

void FBitmap::CacheViewBase::convertTilePlain(const PixBlkRGB& in, PixBlk8& red, PixBlk8& green, PixBlk8& blue)
{
    red.fromPixBlk16(in.red);
    green.fromPixBlk16(in.green);
    blue.fromPixBlk16(in.blue);
}

void FBitmap::CacheViewBase::convertTileFine(const PixBlkRGB& in, PixBlk8& red, PixBlk8& green, PixBlk8& blue)
{
    convertFine(in.red, red);
    convertFine(in.green, green);
    convertFine(in.blue, blue);
}

void FBitmap::CacheViewBase::applyDisplayTone(PixBlk8& red, PixBlk8& green, PixBlk8& blue)
{
    ensureToneTables();
    if (neutral())
        return;
    PixBlk8* channels[3] = {&red, &green, &blue};
    // Three uniform tiles need just a new fill each. If one of them has samples, all three are
    // expanded and mapped sample by sample.
    if (red.isUniform() && green.isUniform() && blue.isUniform()) {
        for (PixBlk8* t : channels)
            t->fill = widen8(tones().wide[t->fill >> 8] >> 8);
        return;
    }
    const uint8_t* table = tones().narrow;
    for (PixBlk8* t : channels) {
        uint8_t* d = rewritable(*t);
        for (int i = 0; i < 4096; ++i)
            d[i] = table[d[i]];
    }
}

void FBitmap::CacheViewBase::ditherTile(PixBlk8& red, PixBlk8& green, PixBlk8& blue)
{
    ditherChannel(red);
    ditherChannel(green);
    ditherChannel(blue);
}

const PixBlkRGB& FBitmap::CacheViewBase::checkerboardTile()
{
    struct Board {
        PixBlkRGB rgb;
        Board()
        {
            uint16_t s[4096];
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool whiteCell = ((x / 8 + y / 8) & 1) != 0;
                    // Odd rows are white everywhere, so the darker cells are striped: pixel (0, 0)
                    // is 0xCC00 and (0, 1) is 0xFFFF. The pattern repeats every 16 pixels, which
                    // divides 64, so adjoining tiles join without a seam.
                    s[y * 64 + x] = whiteCell || (y & 1) ? 0xFFFF : 0xCC00;
                }
            for (PixBlk16* t : {&rgb.red, &rgb.green, &rgb.blue}) {
                uint16_t* d = t->writableDataExpanded();
                std::copy(s, s + 4096, d);
            }
        }
    };
    static const Board board;
    return board.rgb;
}

} // namespace QV
