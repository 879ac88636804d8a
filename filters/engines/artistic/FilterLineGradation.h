#pragma once
// Line gradation: every band of the picture repainted with straight ramps
// between colours sampled at fixed points, along lines or outlines.
#include <cstdint>

#include "filters/engines/common/ColorWRGB.h"
#include "filters/framework/FilterCommonBuff.h"

namespace QV {

class FilterLineGradation : public FilterCommonBuff {
public:
    enum Type : int32_t { Vertical = 0, Horizontal, Diagonal45, Diagonal135, Triangles, Squares, Spirals };

    // A sampled or interpolated value with its coverage.
    struct dataOfColor : ColorWRGB {
        uint16_t coverage = 0;
    };

    FilterLineGradation() : FilterCommonBuff(0, 0) {}

    int capabilities() const override { return 4; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    const char* displayName() const override { return "ライングラデーション"; }
    const char* className() const override { return "FilterLineGradation"; }

    // (1 - t) A + t B per component, truncated.
    static dataOfColor lerp(const dataOfColor& a, const dataOfColor& b, float t);

    int32_t type = Vertical;
    int32_t size = 30;   // 4..400

    // One band's planes; writes outside columns 0..W - 1 or outside the
    // rows a worker owns are dropped.
    struct Band {
        int W = 0, H = 0, first = 0, stride = 0;
        int rowLo = 0, rowHi = -1;
        uint16_t* const* source = nullptr;
        const uint16_t* sourceMask = nullptr;
        uint16_t* const* destination = nullptr;
        uint16_t* destinationMask = nullptr;
        dataOfColor read(int x, int y) const;
        void write(int x, int y, const dataOfColor& c) const;
        bool ownsRow(int y) const { return y >= rowLo && y <= rowHi; }
    };

private:
    void drawLines(const Band& b, int s) const;
    void drawTriangles(const Band& b, int s) const;
    void drawSquares(const Band& b, int s) const;
    void drawSpirals(const Band& b, int s) const;

    int32_t bandCounter_ = 0;
};

class FilterLineGradationWithData : public FilterLineGradation {
public:
    // A type outside 0..6 draws nothing; the size is held to 4..400; type 1
    // asks the driver for the transposed picture.
    FilterLineGradationWithData(int32_t type, int32_t size);
    const char* className() const override { return "FilterLineGradationWithData"; }
};

} // namespace QV
