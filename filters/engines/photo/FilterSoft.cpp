/*
 * Brightens pixels with the mean of a square window that slides along the row. Each column's sums
 * are computed once, added to the totals as the column enters on the right and subtracted as it
 * leaves on the left. Samples that are uncovered or have a zero source mask count neither in the
 * sums nor in the divisor. The neighbourhood is read from the source and only destination channels
 * are written.
 */
#include "filters/engines/photo/FilterSoft.h"

#include <vector>

namespace QV {

FilterSoft::FilterSoft(int r) : radius(r < 0 ? 0 : r > maxRadius ? maxRadius : r) {}

void FilterSoft::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    // The window reaches radius samples past the row on every side, and processBuffer reads there
    // without bounds checks.
    top = bottom = left = right = radius;
    lines = 1;
    kind = 2;
}

// F must not be zero; the caller tests it. The truncated reciprocal can land one below the exact
// quotient: for n = 5 and a total of 25000 it yields 999, not 1000.
uint32_t FilterSoft::mean(uint32_t total, uint32_t F, int n)
{
    const uint32_t area = static_cast<uint32_t>(n) * static_cast<uint32_t>(n);
    if (F == area) {
        // The full window divides through a reciprocal made in double.
        const uint64_t reciprocal = static_cast<uint64_t>(4294967296.0 / static_cast<double>(area));
        return static_cast<uint32_t>((static_cast<uint64_t>(total) * reciprocal) >> 32);
    }
    return total / F;
}

bool FilterSoft::processBuffer(Pinsel*, const Rect&, int strideArg, int count, const Point&, uint16_t* coverage,
                               int channels, uint16_t* const* source, uint16_t* sourceMask,
                               uint16_t* const* destination, uint16_t*, const uint8_t* columnFlags)
{
    if (channels != 3)
        return true;
    const int r = radius, n = 2 * r + 1;
    const ptrdiff_t st = strideArg;
    // Column sums of the three channels and the counting samples, for the
    // columns from r left of the row to r right of its end.
    const int columns = count + 2 * r;
    std::vector<uint32_t> sums(static_cast<size_t>(columns) * 4, 0);
    auto sumColumn = [&](int col) {
        // Column col stands for sample col - r, so column 0 lies r to the left of the row.
        const ptrdiff_t x = col - r;
        uint32_t* s = &sums[static_cast<size_t>(col) * 4];
        s[0] = s[1] = s[2] = s[3] = 0;
        for (int dy = -r; dy <= r; ++dy) {
            const ptrdiff_t at = x + dy * st;
            if (coverage[at] == 0 || sourceMask[at] == 0)
                continue;
            s[0] += source[0][at];
            s[1] += source[1][at];
            s[2] += source[2][at];
            ++s[3];
        }
    };
    uint32_t total[4] = {0, 0, 0, 0};
    int summed = 0;   // columns summed so far
    auto addColumn = [&](int col) {
        sumColumn(col);
        const uint32_t* s = &sums[static_cast<size_t>(col) * 4];
        for (int i = 0; i < 4; ++i)
            total[i] += s[i];
    };
    // One column short of a full window; the loop adds the last one. With r = 2, columns 0..3 are
    // ready and x = 0 adds column 4, covering samples -2..2.
    for (; summed < 2 * r; ++summed)
        addColumn(summed);
    for (int x = 0; x < count; ++x) {
        if (columnFlags && columnFlags[x] == 0) {
            int run = x;
            while (run < count && columnFlags[run] == 0)
                ++run;
            // At the restart exactly n unflagged pixels remain, which fails this test, so the skip
            // cannot repeat on the same run.
            if (run - x > n) {
                // Skip the unflagged run and refill the window before its end.
                const int restart = run - n;
                total[0] = total[1] = total[2] = total[3] = 0;
                summed = restart;
                for (; summed < restart + 2 * r; ++summed)
                    addColumn(summed);
                // The loop's increment brings x to restart. With r = 2 and a run from 0 to 20,
                // restart is 15, columns 15..18 are refilled and x = 15 adds column 19.
                x = restart - 1;
                continue;
            }
        }
        addColumn(summed++);
        if (coverage[x] != 0 && (!columnFlags || columnFlags[x] != 0) && total[3] > 0) {
            const uint32_t m0 = mean(total[0], total[3], n), m1 = mean(total[1], total[3], n),
                           m2 = mean(total[2], total[3], n);
            const uint16_t d0 = destination[0][x], d1 = destination[1][x], d2 = destination[2][x];
            // Compares weighted brightness, so all three channels change together or not at all; a
            // tie keeps the destination.
            if (30u * d0 + 59u * d1 + 11u * d2 < 30u * m0 + 59u * m1 + 11u * m2) {
                destination[0][x] = static_cast<uint16_t>(m0);
                destination[1][x] = static_cast<uint16_t>(m1);
                destination[2][x] = static_cast<uint16_t>(m2);
            }
        }
        // Column x is sample x - r, which the window of the next pixel no longer contains.
        const uint32_t* s = &sums[static_cast<size_t>(x) * 4];
        for (int i = 0; i < 4; ++i)
            total[i] -= s[i];
    }
    return true;
}

} // namespace QV
