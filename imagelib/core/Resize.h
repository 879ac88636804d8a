#pragma once
// Resampling to the receiver's size (identity when sizes agree) and the
// counting pass of a save.
#include <cstdint>
#include <vector>

#include "imagelib/core/Pixio.h"

// Four recently read source rows.
class TARVLIB_API LineCache {
public:
    LineCache(Progress& progress, iPIXIO* io, int32_t width, int32_t height);
    ~LineCache();
    // Polls the caller, clamps y to the picture, reads the row when missing.
    const RGB32_t* getLine(int32_t y, int& flags);
    int64_t reads() const { return reads_; }

private:
    struct Slot {
        int32_t row = INT32_MIN;
        int flags = 0;
        RGB32_t* pixels = nullptr;
    };
    Progress& progress_;
    iPIXIO* io_;
    int32_t width_;
    int32_t height_;
    Slot slots_[4];
    int64_t reads_ = 0;
};

// One axis sample: source index and 1/512 position toward index + 1.
struct AxisEntry {
    int32_t index;
    int32_t frac;
};

// Builds n+1 entries for q output samples from s source samples; returns
// the oversampling factor (1 or 2).
TARVLIB_API int buildAxis(int32_t q, int32_t s, std::vector<AxisEntry>& table);

// Weighted sums of the sample pairs of one output pixel, with the rule that
// fully transparent samples take their partner's colour.
struct ResizeSums {
    int64_t b = 0, g = 0, r = 0, a = 0;
    int64_t counted = 0;
    void add(RGB32_t A, RGB32_t B, int frac, bool alpha);
    // The pixel of pairs samples; empty when no sample had colour.
    RGB32_t result(int64_t pairs, bool alpha, RGB32_t empty) const;
};

class TARVLIB_API QViFltResize : public iFLT {
public:
    QViFltResize(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress);
    ~QViFltResize() override;
    int setOutputRect(const Rect& r);
    // Produces the whole output row y; the buffer holds the output width.
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    using iFLT::getPix;
    int run(PixPort& target, int mode) override;

private:
    void build();
    bool identity() const;
    void boxRowsOpaque(int32_t first, int64_t rows, int32_t frac);

    LineCache lines_;
    std::vector<ResizeSums> sums_;   // per source column
    std::vector<uint16_t> shortSums_;  // per source byte, opaque box rows
    std::vector<uint32_t> byteSums_;   // the same when 255 × rows passes 16 bits
    std::vector<int32_t> edge_;        // per source byte: row after − first row
    std::vector<RGB32_t> midRow_;
    std::vector<AxisEntry> xTable_;
    std::vector<AxisEntry> yTable_;
    int xFactor_ = 1;
    int yFactor_ = 1;
};

// Scan result: total, opaque, transparent, partly transparent.
struct ScanResult {
    int64_t total = 0;
    int64_t opaque = 0;
    int64_t transparent = 0;
    int64_t partial = 0;
};

class TARVLIB_API QViFltScan : public iFLT {
public:
    enum : uint32_t { kBottomUp = 1u << 0, kFlip = 1u << 14 };
    QViFltScan(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress);
    ~QViFltScan() override;
    int setup(ScanResult* result, uint32_t scanFlags);
    int run(PixPort& target, int mode) override;

private:
    ScanResult* result_ = nullptr;
    uint32_t scanFlags_ = 0;
};
