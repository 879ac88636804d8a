#pragma once
// Row kernels of the scaled copy: a table saying where each destination
// sample starts in the source and how much of that sample (in 256ths) it
// takes; area averaging when reducing, linear interpolation when enlarging,
// with colours optionally weighted by a mask that is scaled along.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QV {

struct ScaleEntry {
    int32_t index = 0;
    int32_t weight = 0;   // 0..256
};

class ScaleTable {
public:
    // destination + 1 entries, the last the sentinel {source - 1, 0}.
    void build(int destination, int source);
    void allocate(int n) { entries.assign(static_cast<std::size_t>(n), ScaleEntry{}); }
    const ScaleEntry& operator[](int i) const { return entries[static_cast<std::size_t>(i)]; }
    int size() const { return static_cast<int>(entries.size()); }

    std::vector<ScaleEntry> entries;
};

// Rows of one position: one row per channel and, when mask is set, the
// mask row. weighted: the mask weights the colours.
struct ScaleRowSet {
    uint16_t* const* channels = nullptr;
    int count = 0;
    uint16_t* mask = nullptr;
    bool weighted = false;
};

// One destination sample from samples [a, b] of the source rows, with the
// given first and last weights (256 between); a = b gives the sample.
void averageSpan(const ScaleRowSet& in, int a, int b, int firstWeight, int lastWeight, const ScaleRowSet& out,
                 int x);

// s1 + (s0 - s1) * w / 256, truncating toward zero.
inline uint16_t interpolatePair(uint32_t s0, uint32_t s1, int w)
{
    return static_cast<uint16_t>(static_cast<int32_t>(s1) +
                                 (static_cast<int32_t>(s0) - static_cast<int32_t>(s1)) * w / 256);
}

// One source row of sourceLength samples into destinationLength samples.
void scaleRow(const ScaleTable& table, const ScaleRowSet& in, int sourceLength, const ScaleRowSet& out,
              int destinationLength);

// Column sums of weighted rows, so that a reduction by any factor keeps
// one row of sums per column instead of every source row. 64-bit sums:
// reductions finer than 1/256 pass 32 bits.
class ScaleRowAccumulator {
public:
    void reset(int width, int channels, bool mask, bool weighted);
    void add(const ScaleRowSet& row, int weight);
    void finish(const ScaleRowSet& out) const;

private:
    int width_ = 0, channels_ = 0;
    bool mask_ = false, weighted_ = false;
    std::vector<uint64_t> total_, maskSum_, sums_, weights_;
};

// Reductions by a whole factor (every weight 256) give the same samples as
// scaleRow and ScaleRowAccumulator, in 32-bit sums: the factor of a source
// length that is that many times the destination's, or 0 where the whole
// form does not apply (no whole factor, or one past kScaleWholeMaxFactor).
constexpr int kScaleWholeMaxFactor = 127;
int scaleWholeFactor(int destinationLength, int sourceLength);

// scaleRow for a whole factor from scaleWholeFactor.
void scaleRowWhole(const ScaleRowSet& in, int factor, const ScaleRowSet& out, int destinationLength);

// ScaleRowAccumulator for rows that all weigh 256, at most
// kScaleWholeMaxFactor of them.
class ScaleWholeAccumulator {
public:
    void reset(int width, int channels, bool mask, bool weighted);
    void add(const ScaleRowSet& row);
    void finish(const ScaleRowSet& out) const;

private:
    int width_ = 0, channels_ = 0;
    uint32_t rows_ = 0;
    bool mask_ = false, weighted_ = false;
    std::vector<uint32_t> maskSum_, sums_, weights_;
};

// Column by column over rowCount rows: the first row weighs firstWeight,
// the last lastWeight, those between 256 (one row: that row).
void averageRows(const ScaleRowSet* rows, int rowCount, int firstWeight, int lastWeight, int width,
                 const ScaleRowSet& out);

// Column by column between two rows with the weight of the first.
void interpolateRows(const ScaleRowSet& first, const ScaleRowSet& second, int weight, int width,
                     const ScaleRowSet& out);

} // namespace QV
