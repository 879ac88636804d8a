#pragma once
// Brush descriptions: the stamp brushes and line widths of the brush page's
// two lists, and image stamps that carry their own 16-bit plane.
#include <cstdint>
#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/ARCBase.h"

class CBrushStat {
public:
    enum Kind : int32_t { KindPen = 0, KindLine = 1, KindBitmap = 2 };
    // Limits of the values a description may carry; read values outside
    // them are pulled in, non-finite ones make the record damaged.
    static constexpr float kMaxDiameter = 500.0f;
    static constexpr int32_t kMaxStampSide = 2048;

    CBrushStat(int32_t kind, float diameter, float density, float aspect, float angle, int32_t selected);
    virtual ~CBrushStat();
    CBrushStat(const CBrushStat&) = delete;
    CBrushStat& operator=(const CBrushStat&) = delete;

    // Six four-byte fields; 1, or 0 when the stream fails.
    virtual int Save(QV::ARCBase& archive);
    // 1, or 0 on a short or damaged record; the kind read replaces the
    // constructed one.
    virtual int Load(QV::ARCBase& archive);

    // Pulls finite values into their ranges (the diameter up to
    // maxDiameter); false when any of the four is not finite.
    static bool limitValues(float& diameter, float& density, float& aspect, float& angle, float maxDiameter);
    // An angle folded into 0 to 360 (both ends kept).
    static float foldAngle(float angle);

    int32_t kind;
    float diameter;
    float density;
    float aspect;
    float angle;
    int32_t selected;
};

class CBrushStatPen : public CBrushStat {
public:
    using CBrushStat::CBrushStat;
};

class CBrushStatLine : public CBrushStat {
public:
    using CBrushStat::CBrushStat;
    CBrushStatLine(float diameter, int32_t selected) : CBrushStat(KindLine, diameter, 100, 100, 0, selected) {}
};

class CBrushStatBitmap : public CBrushStat {
public:
    using CBrushStat::CBrushStat;
    ~CBrushStatBitmap() override;

    int Save(QV::ARCBase& archive) override;
    // Takes only a square 16-bit plane of 1 to kMaxStampSide pixels a side.
    int Load(QV::ARCBase& archive) override;

    std::unique_ptr<QV::FBitmap16Bit> stamp;
};
