/*
 * Covers a layer with lit pyramids, cubes or spheres, one row of cells for each band. margins
 * fixes the band size and resets the band counter, the random sequence and the light colour, so it
 * has to run before the first band. processBuffer then lays out the cells on one thread and draws
 * them on several. The bands must come in order, because the counter places the light and each
 * scattered band continues the random sequence.
 */
#include "filters/engines/blocks/Filter3DGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/tiles/Rect.h"
#include "filters/framework/FilterRandom.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

namespace Geometry3D {

// Adds ambient, diffuse and highlight light for one surface point. The highlight is the 24th power
// of the dot product of the reflected light and v, so the vectors should have unit length.
void shade(const Geometry3DCell& cell, const Vector3& n, const Vector3& v, uint16_t (&out)[3])
{
    const Vector3& l = cell.light;
    const float ln = l.dot(n);
    const float diffuse = std::max(0.0f, ln);
    const Vector3 r(l.x - 2.0f * ln * n.x, l.y - 2.0f * ln * n.y, l.z - 2.0f * ln * n.z);
    const float s = r.dot(v);
    float highlight = 0.0f;
    // The power is even, so a negative s would otherwise light the side facing away.
    if (s >= 0.001f) {
        highlight = 1.0f;
        for (int i = 0; i < 24; ++i) {
            highlight *= s;
            if (highlight < 1e-8f)
                break;
        }
    }
    for (int k = 0; k < 3; ++k) {
        const float m = cell.material[k], lc = cell.lightColour[k];
        float value = (lc * diffuse + 0.3f) * m + (1.0f + m) * lc * highlight / 3.0f;
        // The sum can pass 1: white under full white light already reaches 1.3 without a
        // highlight, too much for 16 bits.
        value = std::min(value, 1.0f);
        out[k] = uint16_t(value * 65535.0f);
    }
}

} // namespace Geometry3D

Filter3DGeometry::Filter3DGeometry() : FilterCommonBuff(0, 0) {}

void Filter3DGeometry::setSize(int v) { size_ = std::clamp(v, kSizeMin, kSizeMax); }
void Filter3DGeometry::setRatio(int v) { ratio_ = std::clamp(v, kTenthsMin, kTenthsMax); }
void Filter3DGeometry::setDensity(int v) { density_ = std::clamp(v, kTenthsMin, kTenthsMax); }

// Pixels beyond the layer are black with zero opacity, which processBuffer reads as having no
// colour to pick up.
bool Filter3DGeometry::outsideValue(PixelValues& values, uint16_t& maskValue)
{
    values.clear();
    values.append(3, 0);
    maskValue = 0;
    return true;
}

void Filter3DGeometry::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    // These extents are the same ones processBuffer uses as its drawing limits, so the two have to
    // change together.
    top = size_;
    bottom = 2 * size_;
    left = right = size_;
    lines = size_;
    merge = 1;
    band_ = 0;
    random_ = FilterRandom();
    lc_[0] = float(lightColour.r) / 65535.0f;
    lc_[1] = float(lightColour.g) / 65535.0f;
    lc_[2] = float(lightColour.b) / 65535.0f;
}

bool Filter3DGeometry::processBuffer(Pinsel*, const Rect& rect, int stride, int count, const Point&, uint16_t*,
                                     int channels, uint16_t* const* source, uint16_t* sourceMask,
                                     uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    if (channels != 3)
        return true;
    const int size = size_;
    Geometry3DCell base;
    base.size = size;
    base.band = band_;
    // The rectangle stands for the whole area here, while band_ tells which strip of it is being
    // drawn.
    base.w = std::abs(rect.right - rect.left) + 1;
    base.h = std::abs(rect.bottom - rect.top) + 1;
    base.f = int(1.5 * std::max(base.w, base.h));
    base.cx = base.w / 2;
    base.cy = base.h / 2;
    std::copy(lc_, lc_ + 3, base.lightColour);

    // The buffer around the band: nothing is read or written beyond it.
    Geometry3DTarget target;
    target.stride = stride;
    target.colour = destination;
    target.coverage = destinationMask;
    target.minX = -size;
    target.maxX = count - 1 + size;
    target.minY = -size;
    target.maxY = size - 1 + 2 * size;

    int g = shape == Pyramid ? size / 2 : size;
    if (scatter)
        g /= 3;
    // Density 1 spaces the cells 2 * g apart and density 5 exactly g. The lower bound of 1 keeps
    // the loop over x moving.
    const int step = std::max(1, int(float(g) / (0.5f + 0.125f * float(density_ - 1))));

    // The layout draws the same numbers whatever the picture: it is made
    // once and every worker draws its own rows of every cell.
    std::vector<Geometry3DCell> cells;
    cells.reserve(size_t(base.w / step + 1));
    // Starting from the band's own parity shifts the alternation by one between neighbouring
    // bands.
    int parity = band_ & 1;
    const float m = float(std::max(base.w, base.h));
    for (int x = 0; x < base.w; x += step) {
        Geometry3DCell c = base;
        c.t = size;
        c.x = x;
        c.y = 0;
        if (scatter) {
            // With size 20 a cell moves by -16 to 15 pixels each way.
            const int j = 4 * size / 5;
            c.x = random_.rand() % (2 * j) + x - j;
            c.y = random_.rand() % (2 * j) - j;
            // With size 20 and ratio 4 the divisor is 13, so c.t lies between 8 and 20. The three
            // draws must keep their order to repeat a picture.
            c.t = std::max(1, size - random_.rand() % (size - ratio_ * size / 10 + 1));
        }
        // Points from the cell to the light. Rows grow downwards while lightVector.y grows
        // upwards, hence the reversed difference.
        c.light = Vector3(m * lightVector.x + 0.5f * float(base.w) - float(c.x),
                          float(size * band_ + c.y) - (0.5f * float(base.h) - m * lightVector.y), m * lightVector.z);
        c.light.normalize();
        uint16_t rgb[3] = {0, 0, 0};
        if (colourChoice == 0) {
            const int sx = c.x + size / 2, sy = c.y + size / 2;
            // Scattering can push the sample point out of the buffer. Such a cell stays black, as
            // does one over a transparent pixel.
            if (sx >= target.minX && sx <= target.maxX && sy >= target.minY && sy <= target.maxY) {
                const ptrdiff_t p = ptrdiff_t(sy) * stride + sx;
                if (sourceMask[p])
                    rgb[0] = source[0][p], rgb[1] = source[1][p], rgb[2] = source[2][p];
            }
        } else {
            rgb[0] = cellColour.r, rgb[1] = cellColour.g, rgb[2] = cellColour.b;
        }
        for (int k = 0; k < 3; ++k)
            c.material[k] = float(rgb[k]) / 65535.0f;
        c.parity = parity++;
        cells.push_back(c);
    }

    if (shape == Pyramid || shape == Cube || shape == Sphere) {
        const int rows = target.maxY - target.minY + 1;
        ParallelRows::run(rows, 4, [&](int a, int b) {
            Geometry3DTarget part = target;
            part.minY = target.minY + a;
            part.maxY = target.minY + b;
            // Every worker goes through all cells in list order, as one cell can span the rows of
            // several workers.
            for (const Geometry3DCell& c : cells) {
                if (shape == Sphere)
                    Geometry3D::drawSphere(c, part);
                else if (shape == Cube)
                    Geometry3D::drawCube(c, part);
                else
                    Geometry3D::drawPyramid(c, part);
            }
        });
    }
    // The counter moves on even when the shape matches none of the three and nothing was drawn.
    ++band_;
    return true;
}

} // namespace QV
