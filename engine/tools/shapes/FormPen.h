#pragma once
// The brush shape: soft dabs of 16-bit coverage with sub-pixel placement,
// the straight line of dabs of the line tool and the brush outline.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/MaskBuffer.h"
#include "engine/tools/shapes/FormBaseDrag.h"
#include "engine/tools/shapes/FormBasePen.h"

namespace QV {

class Pinsel::FormPen : public Pinsel::FormBaseDrag, public Pinsel::FormBasePen {
public:
    // The settings record as tools and macros store it.
    struct Param {
        float radius;
        int32_t spacing;   // percent of the diameter
        uint16_t reserved;
        uint16_t opacity;
    };
    static_assert(sizeof(Param) == 12, "pen record is 12 bytes");
    static constexpr int kParamSize = 12;
    // Largest radius of a stamp the pen builds itself.
    static constexpr float kMaxRadius = 1024.0f;
    static constexpr int32_t kMaxSpacing = 10000;

    FormPen(float radius, int spacing);
    ~FormPen() override;

    // A new cone stamp for the radius, with its buffers and sub-stamps; a
    // failure leaves the pen as it was.
    void setBrushSize(float radius);
    // Rebuilds the buffer and, when asked, the sub-stamps from the stamp.
    void prepareBrush(bool withSubStamps);
    FBitmap* stampForPosition(const TmpPoint<float>& p);
    // The sub-stamp number for a position (0 without sub-stamps).
    int subStampIndex(const TmpPoint<float>& p) const;

    // --- brush shape ---
    FRect stampToBuffer(FRect& out, void* context, Pinsel* engine, const TmpPoint<float>& point,
                        MaskBuffer& buffer, Point& offset, uint16_t& stampPressure, uint32_t pressure,
                        int index, const Rect* within = nullptr) override;
    FRect stampBitmap(FRect& out, void* context, Pinsel* engine, const TmpPoint<float>& point, FBitmap*& stamp,
                      uint16_t& stampPressure, uint32_t pressure, int index) override;
    float spacing() override;
    void addCursorFeedback(void* context, const TmpPoint<float>& point, uint32_t pressure, int word,
                           Array<GStroke*>& list) override;
    bool getRadius(float& out) override
    {
        out = radius;
        return true;
    }

    // --- drag shape: the line tool ---
    void renderBetween(void* context, const TmpPoint<float>& p0, const TmpPoint<float>& p1,
                       TmpPolyPolygon<float>& out) override;
    void render(void* context, const FRect& r, TmpPolyPolygon<float>& out) override;
    FRect makeMask(FRect& bounds, void* context, Pinsel* engine, const TmpPoint<float>& p0,
                   const TmpPoint<float>& p1, FBitmap*& mask) override;
    bool constrainsToSquare() override { return true; }
    bool constrainsToAxes() override { return true; }

    // --- tool object ---
    void* getParam(int* size) override;
    void paramChanged() override;
    void loadParam(ARCBase& archive) override;
    void saveParam(ARCBase& archive) override;
    bool isComplete(Pinsel*) override { return !pressureOpacity && subStampCount < 2; }

    // The two stamp operations' dither counters start afresh.
    static void resetDitherForTest();
    // The radius a stamp the pen builds itself is made for.
    static float limitRadius(float r);

    uint8_t pressureOpacity = 0;
    float radius = 0.0f;
    int32_t spacingPercent = 0;
    uint16_t reserved = 0xFFFF;
    uint16_t opacity = 0xFFFF;
    std::unique_ptr<FBitmap16Bit> stamp;
    std::unique_ptr<MaskBuffer> stampBuffer;
    std::vector<std::unique_ptr<FBitmap16Bit>> subStamps;
    std::vector<std::unique_ptr<MaskBuffer>> subStampBuffers;
    int subStampCount = 0;

protected:
    // Takes a new stamp and its radius, building its buffers and sub-stamps
    // aside first; nothing changes when that fails.
    void installStamp(std::unique_ptr<FBitmap16Bit> fresh, float r, bool withSubStamps);

private:
    Param record_ = {};
};

} // namespace QV
