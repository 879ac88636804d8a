#pragma once
// Two-tone conversion: a threshold, error diffusion or an ordered-dither
// pattern. Every output sample is 0 or 0xFFFF.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterCommonBuff.h"

namespace QV {

class FilterNichi : public FilterCommonBuff {
public:
    enum Method : int32_t {
        Threshold = 0,
        ErrorDiffusion = 1,
        FirstPattern = 2,
        LastPattern = 7,
    };
    static constexpr int RowsPerCall = 32;

    FilterNichi();

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // The channels alone.
    unsigned planesTouched() const override { return 0; }
    // Only the diffusion carries its error from row to row; calls of other
    // lengths than the frame's would overlap or leave rows to the frame.
    bool rowsIndependent() const override { return method != ErrorDiffusion && rowsPerCall == RowsPerCall; }
    // Such a call writes each of its rows (a copy of the source where the
    // method leaves the image alone).
    bool writesEveryDestination() const override { return rowsIndependent(); }
    const char* className() const override { return "FilterNichi"; }

    // The 8-bit luminance of methods 1 to 7.
    static int luminance8(uint16_t c0, uint16_t c1, uint16_t c2)
    {
        return ((c0 >> 8) * 77 + (c1 >> 8) * 150 + (c2 >> 8) * 29) >> 8;
    }
    // The pattern entry of an ordered-dither method at an image position.
    static int patternAt(int method, int x, int y);
    // The darkness an ordered-dither pattern is compared with.
    static int darkness(int l8) { return l8 >= 255 ? 0 : 16 - l8 / 16; }

    int32_t method = ErrorDiffusion;
    int32_t threshold = 128 * 257;   // 16-bit
    int32_t rowsPerCall = RowsPerCall;

private:
    void diffuseRow(int count, const uint16_t* c0, const uint16_t* c1, const uint16_t* c2, uint16_t* const* out,
                    int channels, long at);

    // Error rows of one run: the row above and the one being produced.
    std::vector<int16_t> above_;
    std::vector<int16_t> current_;
};

class FilterNichiWithData : public FilterNichi {
public:
    FilterNichiWithData() = default;
    const char* displayName() const override { return "２値化"; }
    const char* className() const override { return "FilterNichiWithData"; }
};

} // namespace QV
