#pragma once
// Kaleidoscope: one wedge of the area mirrored into 2^n sectors around its
// centre, optionally folding the corners back across the inscribed rhombus.
// Pass 0 copies the area into a buffer, pass 1 maps every pixel from it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "filters/framework/FilterCommonBuff.h"

namespace QV {

class FilterKaleidoscope : public FilterCommonBuff {
public:
    FilterKaleidoscope() : FilterCommonBuff(0, 0) {}
    ~FilterKaleidoscope() override;

    int passCount() override { return 2; }
    // The centre is the whole area's, not the mask bounds'.
    bool usesMask() const override { return false; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    const char* displayName() const override { return "万華鏡"; }
    const char* className() const override { return "FilterKaleidoscope"; }

    // Rows handed over per call; the mapping runs them on every worker.
    static constexpr int kLines = 32;

    int32_t divisions = 4;
    int32_t rotation = 45;
    int32_t reflection = 0;
    float sectorAngle = 22.5f;

    // The source point of output pixel (px, py) of a W x H area.
    static void mapPixel(float px, float py, float cx, float cy, int divisions, int rotation, int reflection,
                         float sectorAngle, float& sx, float& sy);

private:
    struct BufferFree {
        void operator()(uint16_t* p) const;
    };
    void setUp(const Rect& rect, int channels);
    // Samples the buffer at (sx, sy) into out (channels, then the mask).
    void sample(float sx, float sy, uint16_t* out) const;

    int rowCounter_ = 0;
    int W_ = 0, H_ = 0, channels_ = 0;
    float cx_ = 1.0f, cy_ = 1.0f;
    size_t rowLength_ = 0;
    int pass_ = -1;
    std::unique_ptr<uint16_t, BufferFree> buffer_;
};

class FilterKaleidoscopeWithData : public FilterKaleidoscope {
public:
    // Rotation in whole degrees 0..359; divisions held to 1..10.
    FilterKaleidoscopeWithData(int32_t divisions, int32_t rotation, int32_t reflection);
    const char* className() const override { return "FilterKaleidoscopeWithData"; }
};

} // namespace QV
