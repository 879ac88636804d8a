/*
 * Adds one of eight signed levels to each sample of a three-plane buffer, one band of 32 rows per
 * call. margins works out the levels from the density, so it has to run before processBuffer;
 * until then they are zero. processBuffer turns the row position into a band number, and band
 * seeds a fresh generator with it, so the pattern depends on a band's place and not on the order
 * in which bands run.
 */
#include "filters/engines/noise/FilterNoise.h"

#include "filters/framework/FilterRandom.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

FilterNoise::FilterNoise(int d, int type)
    : density(d < 1 ? 1 : d > 100 ? 100 : d), colourType(type >= 0 && type <= 7 ? type : 0)
{
}

void FilterNoise::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    top = left = right = 0;
    bottom = bandRows;
    lines = bandRows;
    kind = 1;
    // For density 50 this gives l1 51200, l2 44800, l3 25600 and l4 19200. The halves are integer
    // divisions, so density 1 gives 1024, 768, 512 and 256.
    const int d = density;
    l1 = d * 1024;
    l2 = (d / 2 + d * 3) * 256;
    l3 = d * 512;
    l4 = (d + d / 2) * 256;
    calls = 0;
}

void FilterNoise::levels(int32_t out[8]) const
{
    const int32_t t[8] = {-l1, -l2, -l3, -l4, l4, l3, l2, l1};
    for (int i = 0; i < 8; ++i)
        out[i] = t[i];
}

bool FilterNoise::raises(int type, int c)
{
    static const bool table[6][3] = {
        {true, false, false},   // red
        {true, true, false},    // yellow
        {false, true, false},   // green
        {false, true, true},    // cyan
        {false, false, true},   // blue
        {true, false, true},    // magenta
    };
    return type >= 2 && type <= 7 && c >= 0 && c < 3 && table[type - 2][c];
}

void FilterNoise::band(int bandNumber, int strideArg, int count, uint16_t* const* destination) const
{
    int32_t level[8];
    levels(level);
    const bool perChannel = colourType == PerChannel;
    const bool tinted = colourType >= Red;
    bool up[3];
    for (int c = 0; c < 3; ++c)
        up[c] = raises(colourType, c);
    const ptrdiff_t st = strideArg;
    const uint64_t drawsPerRow = static_cast<uint64_t>(count) * (perChannel ? 3 : 1);
    // Every row of the call draws, also rows below the rectangle. A chunk
    // of rows (first..last, inclusive) jumps to its place in the band's one
    // sequence.
    ParallelRows::run(bandRows, 4, [&](int first, int last) {
        FilterRandom random;
        random.srand(static_cast<uint32_t>(bandNumber));
        // A chunk starting at row 8 of a PerChannel band 200 pixels wide skips 13 + 600 * 8 = 4813
        // draws, so its output equals that of a single pass from row 0.
        random.discard(13 + drawsPerRow * static_cast<uint64_t>(first));
        for (int y = first; y <= last; ++y)
            for (int x = 0; x < count; ++x) {
                int r = 0;
                for (int c = 0; c < 3; ++c) {
                    if (c == 0 || perChannel)
                        r = random.rand() % 8;
                    int32_t off = level[r];
                    // Draws 4 to 7 move just the raised channels and 0 to 3 just the others: under
                    // Red a draw of 5 adds l3 to red and leaves green and blue as they are.
                    if (tinted)
                        off = up[c] ? (r >= 4 ? level[r] : 0) : (r <= 3 ? level[r] : 0);
                    uint16_t& v = destination[c][y * st + x];
                    const int32_t n = static_cast<int32_t>(v) + off;
                    v = static_cast<uint16_t>(n < 0 ? 0 : n > 65535 ? 65535 : n);
                }
            }
    });
}

bool FilterNoise::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position, uint16_t*,
                                int channels, uint16_t* const*, uint16_t*, uint16_t* const* destination, uint16_t*,
                                const uint8_t*)
{
    if (channels != 3)
        return true;
    // The band's number from its place, which is the call counter of a
    // run in order, so bands may run anywhere.
    const int bandNumber = (position.y - rect.top) / bandRows;
    band(bandNumber, strideArg, count, destination);
    ++calls;
    return true;
}

} // namespace QV
