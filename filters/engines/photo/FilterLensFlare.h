#pragma once
// Backlight: a lens flare drawn over the whole image (glow, halo, ghost
// chain, rays and an orange ring), every part laid on with the light
// compositing, which builds up the alpha.
#include <cstdint>
#include <vector>

#include "filters/engines/photo/LensFlareTables.h"
#include "filters/engines/photo/LightTarget.h"
#include "filters/framework/FilterBuffAll.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterLensFlare : public Pinsel::FilterBuffAll {
public:
    enum Shape : int32_t { Disc = 0, Pentagon = 1, Hexagon = 2 };

    // Positions in per cent of the width and height, size in per cent of
    // the larger side; out-of-range values are held to their lists.
    FilterLensFlare(int32_t scheme = 1, int32_t intensity = 100, int32_t shape = Disc, float lightX = 20.0f,
                    float lightY = 20.0f, float targetX = 80.0f, float targetY = 80.0f, float size = 30.0f);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    const char* displayName() const override { return "逆光"; }
    const char* className() const override { return "FilterLensFlare"; }

    // The glow's falloff for an intensity (257 entries).
    static std::vector<uint16_t> profileFor(int32_t intensity);
    // The ghosts' and rays' strength factor, 41..100.
    static int32_t elementStrength(int32_t intensity) { return (50 - (100 - intensity) / 2) * 6 / 5 + 40; }

    int32_t scheme;
    int32_t intensity;
    int32_t shape;
    float lightX, lightY, targetX, targetY;
    float size;

    // The drawing surface of one run, in rectangle coordinates.
    struct Canvas : LightTarget {
        void light(int x, int y, const LensFlareTables::Rgb& colour, float strength) const;
    };

private:
    void drawGlow(Pinsel* engine, const Canvas& canvas, int lx, int ly, int R);
    void drawHalo(Pinsel* engine, const Canvas& canvas, int lx, int ly, int R);
    void drawOrangeRing(const Canvas& canvas, int lx, int ly, int R);
    void drawGhost(const Canvas& canvas, const LensFlareTables::Ghost& g, int sx, int sy, int ex, int ey, bool polygon);
    void drawPolygon(const Canvas& canvas, int cx, int cy, int r, const LensFlareTables::Rgb& colour);
    void drawRays(const Canvas& canvas, int lx, int ly);

    std::vector<uint16_t> profile_;
    FilterRandom random_;
    int32_t k_ = 100;
};

class FilterLensFlareWithData : public FilterLensFlare {
public:
    using FilterLensFlare::FilterLensFlare;
    const char* className() const override { return "FilterLensFlareWithData"; }
};

} // namespace QV
