/*
 * Converts points, rectangles and extents between image and client space. Each conversion splits
 * the zoom into two whole numbers, mag() and red(), and works in integers, so a fractional zoom is
 * cut to a whole ratio first. Position conversions apply the scroll offset, counted in zoomed
 * pixels; size conversions leave it out.
 */
#include "app/shell/ViewMapping.h"

#include <algorithm>
#include <cmath>

int ViewMapping::mag() const
{
    return zoom > 1 ? int(std::trunc(zoom)) : 1;
}

int ViewMapping::red() const
{
    // The small addend keeps a quotient just under a whole number, such as 2.999999, from being
    // cut to 2.
    return zoom < 1 ? int(std::trunc(1 / zoom + 0.00001)) : 1;
}

bool ViewMapping::stepZoom(bool in, double& out) const
{
    // Zooming in from 1:3 gives 1:2, then 1:1, then 2:1. At 16:1 or 1:16 the step fails and `out`
    // is left untouched.
    int m = mag(), r = red();
    if (in) {
        if (r == 1) {
            if (m > 15)
                return false;
            out = m + 1;
        } else {
            out = 1.0 / (r - 1);
        }
    } else {
        if (m == 1) {
            if (r > 15)
                return false;
            out = 1.0 / (r + 1);
        } else {
            out = m - 1;
        }
    }
    return true;
}

QV::Point ViewMapping::imageToClient(const QV::Point& p) const
{
    int m = mag(), r = red();
    return QV::Point(p.x * m / r - scrollX, p.y * m / r - scrollY);
}

QV::Point ViewMapping::clientToImage(const QV::Point& p) const
{
    int m = mag(), r = red();
    int x = p.x + scrollX, y = p.y + scrollY;
    if (m > 1)
        return QV::Point(x / m, y / m);
    return QV::Point(x * r, y * r);
}

QV::Rect ViewMapping::imageRectToClient(const QV::Rect& r, bool upward) const
{
    // The near edges divide plainly, only the far ones get `up`: at 1:3 a right edge of 10 gives
    // 10 / 3 = 3, or (10 + 2) / 3 = 4 with `upward`, so a partly covered client pixel is included.
    const int m = mag(), d = red(), up = upward ? d - 1 : 0;
    QV::Rect out;
    out.set(r.left * m / d - scrollX, r.top * m / d - scrollY, (r.right * m + up) / d - scrollX,
            (r.bottom * m + up) / d - scrollY, false);
    return out;
}

QV::Rect ViewMapping::clientRectToImage(const QV::Rect& r, bool upward) const
{
    const int m = mag(), d = red(), up = upward ? m - 1 : 0;
    QV::Rect out;
    out.set((r.left + scrollX) * d / m, (r.top + scrollY) * d / m, ((r.right + scrollX) * d + up) / m,
            ((r.bottom + scrollY) * d + up) / m, false);
    return out;
}

QV::Point ViewMapping::imageToViewSize(const QV::Point& s) const
{
    int m = mag(), r = red();
    if (m > 1)
        return QV::Point(s.x * m, s.y * m);
    // Adding 0.99 before the cut rounds up: at 1:3 an extent of 10 gives 4, while 9 stays 3.
    return QV::Point(int(std::trunc(double(s.x) / r + 0.99)), int(std::trunc(double(s.y) / r + 0.99)));
}

QV::Point ViewMapping::viewToImageSize(const QV::Point& s) const
{
    int m = mag(), r = red();
    if (m > 1)
        return QV::Point((s.x + m - 1) / m, (s.y + m - 1) / m);
    return QV::Point(s.x * r, s.y * r);
}

double ViewMapping::fitZoom(int clientW, int clientH, int width, int height)
{
    // A zero extent counts as one pixel: no division by zero.
    width = std::max(width, 1);
    height = std::max(height, 1);
    double g = std::min(double(clientW) / width, double(float(double(clientH) / height)));
    if (g <= 0 || g == 1)
        return 1.0;
    if (g > 1)
        return std::min(std::trunc(g), 16.0);
    // A ratio of 0.4 gives trunc(1 + 2.5) = 3, so the zoom is 1:3; the cap keeps it at 1:16 or
    // larger.
    return 1.0 / std::min(std::trunc(1 + 1 / g), 16.0);
}
