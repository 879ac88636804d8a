// Reads arbitrary bytes as shapes for the scan conversion: a polygon, a
// set of contours, or a thick polyline whose outline contours are then
// filled one by one. Coordinates are the input's floats, NaN, infinities
// and huge values included. The callbacks check the call stream: rows in
// order, each row's columns left to right across the shape's box, and
// coverage within 0..65535. The same shapes are filled into a small node
// with a mask.
//
// Layout: byte 0 mode (0 polygon, 1 contours, 2 thick line), byte 1 the
// number of contours (1..8) or the line's closed flag, byte 2 the winding
// flag, byte 3 unused; then little-endian floats: for a thick line first
// the right and left widths, then x, y pairs.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/bitmap/FBitmap.h"
#include "engine/geometry/raster/PolygonFill.h"
#include "engine/geometry/raster/ScanConvert.h"
#include "engine/geometry/raster/StrokeOutline.h"

namespace {

using namespace QV;

// Shapes whose box holds more pixels than this are not scanned: the work
// follows the box, and a fuzzer must not wait on a legitimately huge one.
constexpr double kMaxBoxPixels = 4.0e6;
constexpr float kCoordLimit = 16777216.0f;

struct StreamCheck {
    int minX, maxX, minY, maxY;
    bool any = false;
    int row = 0, nextX = 0;

    void take(int x0, int x1, int y, int coverage)
    {
        if (coverage < 0 || coverage > 65535 || x1 <= x0 || x0 < minX || x1 - 1 > maxX)
            std::abort();
        if (!any) {
            any = true;
            row = y;
            nextX = minX;
            if (y < minY)
                std::abort();
        } else if (nextX == maxX + 1) {
            if (y != row + 1)
                std::abort();
            row = y;
            nextX = minX;
        }
        if (y != row || x0 != nextX || y > maxY)
            std::abort();
        nextX = x1;
    }
    static void onPixel(void* ctx, int x, int y, int c) { static_cast<StreamCheck*>(ctx)->take(x, x + 1, y, c); }
    static void onRun(void* ctx, int x0, int x1, int y, int c) { static_cast<StreamCheck*>(ctx)->take(x0, x1, y, c); }
};

// The box of the points; false when any point is non-finite or beyond the
// coordinate limit (the scan conversion reports nothing for those).
bool boxOf(const TmpPolyPolygon<float>& pp, float& minX, float& minY, float& maxX, float& maxY)
{
    minX = minY = 1e30f;
    maxX = maxY = -1e30f;
    for (int c = 0; c < pp.count(); ++c)
        for (int i = 0; i < pp[c].count(); ++i) {
            const TmpPoint<float>& p = pp[c][i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kCoordLimit ||
                std::fabs(p.y) > kCoordLimit)
                return false;
            minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
            minY = std::fmin(minY, p.y), maxY = std::fmax(maxY, p.y);
        }
    return true;
}

void scanChecked(const TmpPolyPolygon<float>& pp, bool asPolygon, bool winding, FBitmap& node)
{
    float minX, minY, maxX, maxY;
    const bool valid = boxOf(pp, minX, minY, maxX, maxY);
    if (valid && (static_cast<double>(maxX) - minX + 2) * (static_cast<double>(maxY) - minY + 2) > kMaxBoxPixels)
        return;
    StreamCheck check{valid ? static_cast<int>(std::floor(minX)) : 0, valid ? static_cast<int>(std::floor(maxX)) : -1,
                      valid ? static_cast<int>(std::floor(minY)) : 0, valid ? static_cast<int>(std::floor(maxY)) : -1};
    if (asPolygon)
        scanPolygon(pp[0], &StreamCheck::onPixel, &StreamCheck::onRun, &check, 0xFFFF, winding);
    else
        scanPolyPolygon(pp, &StreamCheck::onPixel, &StreamCheck::onRun, &check, 0xFFFF, winding);
    if (!valid && check.any)
        std::abort();

    ChannelValues colour;
    colour.add(0x9000);
    if (asPolygon)
        fillPolygon(node, pp[0], colour, 0xFFFF, false, winding);
    else
        fillPolyPolygon(node, pp, colour, 0xFFFF, false, winding);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int mode = data[0] % 3;
    const int flag = data[1];
    const bool winding = (data[2] & 1) != 0;
    const size_t floats = (size - 4) / 4;
    auto floatAt = [&](size_t i) {
        float f;
        std::memcpy(&f, data + 4 + 4 * i, 4);
        return f;
    };
    std::unique_ptr<FBitmap> node(FBitmap::createNBit(96, 80, 1, 16, nullptr));
    node->resetMask(0, 16);

    size_t first = mode == 2 ? 2 : 0;
    if (floats < first)
        return 0;
    const size_t points = (floats - first) / 2;
    TmpPolygon<float> all;
    for (size_t i = 0; i < points; ++i)
        all.add(TmpPoint<float>(floatAt(first + 2 * i), floatAt(first + 2 * i + 1)));

    if (mode == 0) {
        TmpPolyPolygon<float> pp;
        pp.add(all);
        scanChecked(pp, true, winding, *node);
    } else if (mode == 1) {
        const int contours = 1 + flag % 8;
        TmpPolyPolygon<float> pp;
        for (int c = 0; c < contours; ++c) {
            TmpPolygon<float> part;
            for (size_t i = points * c / contours; i < points * (c + 1) / contours; ++i)
                part.add(all[static_cast<int>(i)]);
            pp.add(part);
        }
        scanChecked(pp, false, winding, *node);
    } else {
        all.extra = flag & 1;
        TmpPolyPolygon<float> outline;
        outlineStroke(outline, all, floatAt(0), floatAt(1), 0, 0);
        for (int c = 0; c < outline.count(); ++c) {
            if (outline[c].count() < 4 || outline[c].count() > 8 || (outline[c].extra & 0xFF) != kOutlineClosedByte)
                std::abort();
            TmpPolyPolygon<float> one;
            one.add(outline[c]);
            scanChecked(one, true, false, *node);
        }
    }
    return 0;
}
