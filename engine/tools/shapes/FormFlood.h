#pragma once
// Flood shapes: coverage from the target's own pixels, from a clicked seed
// or along a collected path, optionally clipped to that path (the colour
// lasso).
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Rect.h"
#include "engine/tools/shapes/FormBaseSingle.h"
#include "engine/tools/shapes/FormPolygon.h"

namespace QV {

class FBitmap16Bit;

class Pinsel::FormFlood : public Pinsel::FormBaseSingle, public Pinsel::FormPolygon {
public:
    static constexpr int kMaxTolerance = 65535;
    static constexpr int kMaxAntialias = 4;
    static constexpr int kMaxSoftness = 65535;

    FormFlood(int tolerance, int antialias, uint8_t clipToPath, uint8_t wholeImage, int softness);
    ~FormFlood() override;

    FBitmap* makeMaskAt(void* context, Pinsel* engine, const TmpPoint<float>& point) override;
    void makeMask(void* context, Pinsel* engine, FBitmap*& mask) override;

    // The settings as the fills take them.
    int limitedTolerance() const;
    int limitedAntialias() const;
    int limitedSoftness() const;

    uint8_t clipToPath;
    uint8_t wholeImage;
    int tolerance;
    int softness;
    int antialias;
    Array<void*> extra;
    int extraValue = 0;

protected:
    // A new mask of the target's size from one seed, or null.
    virtual FBitmap16Bit* floodAt(Pinsel* engine, const TmpPoint<float>& p, const Rect* clip,
                          const ChannelValues* reference, const uint16_t* referenceAlpha);

private:
    // The target of the call in progress.
    FBitmap* target_ = nullptr;
};

class Pinsel::FormFloodLassoClip : public Pinsel::FormFlood {
public:
    FormFloodLassoClip(int tolerance, int antialias, uint8_t clipToPath, uint8_t wholeImage, int softness)
        : FormFlood(tolerance, antialias, clipToPath, wholeImage, softness)
    {
    }
    ~FormFloodLassoClip() override;
};

} // namespace QV
