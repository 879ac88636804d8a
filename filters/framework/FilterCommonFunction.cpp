/*
 * Gives whole-image engines bounds-checked access to 16-bit planes that share one layout, by
 * pixel, by plane sample or by row. A point is tested against the valid rectangle, or a run is
 * clipped to it, and pixelIndex then turns it into one offset that serves every plane. Writes go
 * to the destination planes first and then mark the changed area in the update cache, shifted to
 * the cache's origin. putRow leaves both the clipping and the marking to its caller.
 */
#include "filters/framework/FilterCommonFunction.h"

#include <algorithm>
#include <cstring>

namespace QV {

bool FilterCommonFunction::inside(const Point& p) const
{
    return valid.isSet() && p.x >= valid.left && p.x <= valid.right && p.y >= valid.top && p.y <= valid.bottom;
}

// Makes no bounds check, so the point must have passed inside or clipRun first. With left 10, top
// 20, stride 100 and baseOffset 0, the point (12, 21) gives 100 + 2 = 102.
int FilterCommonFunction::pixelIndex(const Point& p) const
{
    return baseOffset + (p.y - valid.top) * stride + p.x - valid.left;
}

void FilterCommonFunction::getPixel(const Point& p, PixelValues& out, uint16_t* const* planes) const
{
    out.clear();
    const bool in = inside(p);
    const int at = in ? pixelIndex(p) : 0;
    for (int c = 0; c < channelCount; ++c)
        out.add(in ? planes[c][at] : 0);
}

int FilterCommonFunction::putPixel(const Point& p, const PixelValues& values)
{
    if (!inside(p))
        return 0;
    const int at = pixelIndex(p);
    // Stops at the shorter of the two counts, so channels beyond the given values keep their old
    // samples.
    for (int c = 0; c < channelCount && c < values.count(); ++c)
        destinationPlanes[c][at] = *values.at(c);
    return notifyChanged(p, 1);
}

uint16_t FilterCommonFunction::getPlaneValue(const Point& p, const uint16_t* plane) const
{
    return inside(p) ? plane[pixelIndex(p)] : 0;
}

int FilterCommonFunction::putPlaneValue(const Point& p, uint16_t value)
{
    if (!inside(p))
        return 0;
    destinationMaskPlane[pixelIndex(p)] = value;
    return notifyChanged(p, 1);
}

int FilterCommonFunction::notifyChanged(const Point& p, int n)
{
    // Without a cache the answer is 0, even though putPixel or putPlaneValue has already stored
    // the sample.
    if (!updateCache || n <= 0)
        return 0;
    Rect r;
    r.set(p.x - cacheOriginX, p.y - cacheOriginY, p.x - cacheOriginX + n - 1, p.y - cacheOriginY, false);
    updateCache->markPixelRect(r, true);
    return 1;
}

bool FilterCommonFunction::clipRun(Point& p, int& count, int& skip) const
{
    skip = 0;
    if (!valid.isSet() || p.y < valid.top || p.y > valid.bottom)
        return false;
    const int64_t end = static_cast<int64_t>(p.x) + count - 1;
    if (end < valid.left || p.x > valid.right)
        return false;
    if (end > valid.right)
        count = valid.right - p.x + 1;
    // The right end is cut first and the left overhang comes off what remains: with valid columns
    // 10 to 19, a run of 20 from column 7 becomes 13, then 10 from column 10 with skip 3.
    if (p.x < valid.left) {
        const int over = valid.left - p.x;
        count -= over;
        p.x = valid.left;
        skip = over;
    }
    return count > 0;
}

void FilterCommonFunction::getPlaneRow(const Point& p, int count, uint16_t* buffer, const uint16_t* plane) const
{
    Point q = p;
    int n = count, skip = 0;
    if (!clipRun(q, n, skip))
        return;
    std::fill(buffer, buffer + count, static_cast<uint16_t>(65535));
    // The shift by skip keeps sample i of the buffer standing for column p.x + i.
    std::memcpy(buffer + skip, plane + pixelIndex(q), static_cast<size_t>(n) * sizeof(uint16_t));
}

void FilterCommonFunction::getRow(const Point& p, int count, uint16_t* const* rows, uint16_t* const* planes) const
{
    Point q = p;
    int n = count, skip = 0;
    if (!clipRun(q, n, skip))
        return;
    const int at = pixelIndex(q);
    for (int c = 0; c < channelCount; ++c)
        std::memcpy(rows[c] + skip, planes[c] + at, static_cast<size_t>(n) * sizeof(uint16_t));
}

void FilterCommonFunction::notifyRect(const Rect& r, int n)
{
    if (!updateCache || !r.isSet())
        return;
    Rect m;
    m.assign(r, true);
    m.set(m.left - cacheOriginX, m.top - cacheOriginY, m.right - cacheOriginX, m.bottom - cacheOriginY, false);
    updateCache->markPixelRect(m, n != 0);
}

void FilterCommonFunction::putRow(const Point& p, int count, const uint16_t* const* rows, const uint16_t* maskRow)
{
    const int at = pixelIndex(p);
    for (int c = 0; c < channelCount; ++c)
        std::memcpy(destinationPlanes[c] + at, rows[c], static_cast<size_t>(count) * sizeof(uint16_t));
    std::memcpy(destinationMaskPlane + at, maskRow, static_cast<size_t>(count) * sizeof(uint16_t));
}

void FilterCommonFunction::writeFinishedRow(const Point& p, int count, uint16_t* const* rows, const uint16_t* maskRow)
{
    Point q = p;
    int n = count, skip = 0;
    if (!clipRun(q, n, skip))
        return;
    const int at = pixelIndex(q);
    Rect row;
    row.set(q.x, q.y, q.x + n - 1, q.y, false);
    for (int c = 0; c < channelCount; ++c)
        std::memcpy(destinationPlanes[c] + at, rows[c] + skip, static_cast<size_t>(n) * sizeof(uint16_t));
    notifyRect(row, 1);
    if (maskRow) {
        std::memcpy(destinationMaskPlane + at, maskRow + skip, static_cast<size_t>(n) * sizeof(uint16_t));
        notifyRect(row, 1);
    }
}

} // namespace QV
