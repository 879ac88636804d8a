#pragma once
// The summed form of a kernel symmetric about both axes (see FilterMatrix2):
// the vertical sums of each column of weights, then the sums across the
// row divided exactly. One table per vector form; every form gives the
// same samples, with the same integer steps.
#include <cstdint>

namespace QV {

struct QuarterLoops {
    // The farthest reach of the weights either way.
    static constexpr int kReach = 32;
    // Columns summed per call: the sums of a block stay in the first-level
    // cache.
    static constexpr int kBlock = 512;

    // A weight of column a at |dy| = b as a 16-bit pair: (w, w) for the rows
    // -b and b, (w, 0) for b = 0; the pair in each of four lanes.
    struct Tap {
        int b;
        uint32_t pairs[4];
    };

    // The tables of one kernel.
    struct Plan {
        const Tap* taps;
        const int* starts;     // per column a, the first of its taps, and the end
        const uint32_t* backs; // per column a: 32768 times its weights, added back
        const int* columns;    // the columns a > 0 with weights
        int columnCount;
        const int* summed;     // 0 and those
        int summedCount;
        const int* rows;       // the rows b with weights
        int rowCount;
        int reachX;
        uint64_t magic;        // the exact division by the total
        int shift;
    };

    // Outputs 0 .. m - 1 (m at most kBlock) of a row, whose sample 0 is at
    // base + reachX. sums holds reachX + 1 rows of kBlock + 2 * reachX.
    void (*block)(const Plan& plan, const uint16_t* base, long stride, int m, uint32_t* sums, uint16_t* out);
};

// The stored value of a window's sum s: the quotient with bit 0 set to
// bit 15.
inline uint16_t quarterStored(uint32_t s, uint64_t magic, int shift)
{
    const uint32_t q = static_cast<uint32_t>((static_cast<uint64_t>(s) * magic) >> shift);
    return static_cast<uint16_t>((q & 0xFFFE) | (q >> 15));
}

// The table of the form in use.
const QuarterLoops& quarterLoops();

namespace simd_baseline {
extern const QuarterLoops quarterLoopsTable;
}
namespace simd_avx2 {
extern const QuarterLoops quarterLoopsTable;
}

} // namespace QV
