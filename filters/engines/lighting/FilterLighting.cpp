/*
 * Shades rows of 16-bit colour in place from a list of lights and an ambient light. processBuffer
 * turns the call's position into a row of the rectangle and hands it to shadeRow, which sums the
 * intensity of each light per pixel. The edge table is built by the constructor and again by
 * margins, and is passed to the lights on every call. setLights has to come before the rows, as
 * without it the light list is empty.
 */
#include "filters/engines/lighting/FilterLighting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/tiles/Memory.h"

namespace QV {

// The table comes from memAlloc, so it must go back through memFree and not through delete.
void FilterLighting::TableFree::operator()(float* p) const { memFree(p); }

FilterLighting::FilterLighting()
{
    table_.reset(static_cast<float*>(memAlloc(sizeof(float) * kTableSize)));
    buildEdgeTable(table_.get());
}

FilterLighting::~FilterLighting() = default;

// Needs room for 100 floats. k cancels out, which leaves exp(-0.00045 * i * i): entry 99 is 1,
// entry 50 (i = 49) about 0.34 and entry 2 (i = 97) about 0.015. The loop stops there, and the
// last two entries are set to 0.
void FilterLighting::buildEdgeTable(float* t)
{
    const double k = std::sqrt(6.2831854) * 33.333333;
    const double g0 = std::exp(-0.0) / k;
    for (int i = 0; i <= 97; ++i) {
        const double g = std::exp(-0.00045 * i * i) / k;
        // The small addend lifts the peak to 1.00001, which the clamp brings back to 1.
        t[99 - i] = static_cast<float>(std::clamp(g / g0 + 0.00001, 0.0, 1.0));
    }
    t[0] = t[1] = 0.0f;
}

void FilterLighting::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    top = bottom = left = right = 0;
    lines = 1;
    kind = 1;
    buildEdgeTable(table_.get());
}

void FilterLighting::setLights(const std::vector<LightSource>& lights, const LightSource& ambient, float divisor)
{
    lights_ = lights;
    ambient_ = ambient;
    divisor_ = divisor;
}

void FilterLighting::shadeRow(int y, int W, int H, uint16_t* red, uint16_t* green, uint16_t* blue) const
{
    if (y < 0 || y >= H || W <= 0)
        return;
    uint16_t* planes[3] = {red, green, blue};
    const float* table = table_.get();
    // Coordinates are relative to the centre with y pointing up, the system the light positions
    // use.
    const float fy = static_cast<float>(H / 2 - y);
    for (int x = 0; x < W; ++x) {
        const float fx = static_cast<float>(x - W / 2);
        float S = 0.0f, T[3] = {0.0f, 0.0f, 0.0f};
        for (const LightSource& l : lights_) {
            const float I = l.intensity(fx, fy, table);
            S += I;
            for (int c = 0; c < 3; ++c)
                T[c] += I * l.fraction[c];
        }
        for (int c = 0; c < 3; ++c) {
            const float Tc = ambient_.fraction[c] * ambient_.strength + T[c];
            // The first term is light added whatever the pixel holds, the second the pixel scaled
            // by the light. With divisor 30, one light of I = 3 and fraction 1 and no ambient
            // light, a black pixel gets 3 / 30 * 3 = 0.3.
            float out = Tc / divisor_ * S + (static_cast<float>(planes[c][x]) * LightSource::kFraction) * Tc;
            // Lights from outside may carry a negative strength.
            out = std::clamp(out, 0.0f, 1.0f);
            planes[c][x] = static_cast<uint16_t>(out * 65535.0f);
        }
    }
}

bool FilterLighting::processBuffer(Pinsel*, const Rect& rect, int, int, const Point& position, uint16_t*,
                                   int channels, uint16_t* const*, uint16_t*, uint16_t* const* destination, uint16_t*,
                                   const uint8_t*)
{
    // Other channel counts pass through untouched and still count as success.
    if (channels != 3)
        return true;
    // The rectangle is inclusive: 0 to 99 is 100 wide. The source goes unused, so destination must
    // already hold the pixels, starting at the rectangle's left edge.
    const int W = std::abs(rect.right - rect.left) + 1, H = std::abs(rect.bottom - rect.top) + 1;
    shadeRow(position.y - rect.top, W, H, destination[0], destination[1], destination[2]);
    return true;
}

} // namespace QV
