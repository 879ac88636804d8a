/*
 * Repaints the area in bands as many rows high as the size, using colour ramps whose end points
 * are sampled from the source planes. A call to margins has to come before the first band, because
 * it restarts the count from which processBuffer works out where each band lies. Every worker then
 * walks the same shapes in the same order and keeps only the points on its own rows. Band holds
 * the planes together with the clamping and clipping, so the drawing methods can let their shapes
 * run past the sides.
 */
#include "filters/engines/artistic/FilterLineGradation.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "filters/framework/ParallelRows.h"

namespace QV {

FilterLineGradationWithData::FilterLineGradationWithData(int32_t t, int32_t s)
{
    type = t;
    size = std::clamp<int32_t>(s, 4, 400);
    // Horizontal takes the same path through drawLines as Vertical; this orientation is what sets
    // the two apart.
    orientation = t == Horizontal ? 3 : 0;
}

void FilterLineGradation::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    const int s = std::clamp<int32_t>(size, 4, 400);
    top = left = 0;
    // The extra rows below let read reach row s, the first row of the next band, where the
    // straight ramps end.
    bottom = right = s;
    lines = s;
    kind = 1;
    // A count left over from an earlier render would misplace every band and with it the clamping
    // in read.
    bandCounter_ = 0;
}

FilterLineGradation::dataOfColor FilterLineGradation::lerp(const dataOfColor& a, const dataOfColor& b, float t)
{
    const double u = 1.0 - static_cast<double>(t), v = static_cast<double>(t);
    // The weights add up to 1, so the mix stays within 0..65535. At t = 0.5, 100 and 201 give 150;
    // at t = 1 the result is exactly b.
    auto mix = [&](uint16_t p, uint16_t q) { return static_cast<uint16_t>(u * p + v * q); };
    dataOfColor c;
    c.red = mix(a.red, b.red);
    c.green = mix(a.green, b.green);
    c.blue = mix(a.blue, b.blue);
    c.coverage = mix(a.coverage, b.coverage);
    return c;
}

FilterLineGradation::dataOfColor FilterLineGradation::Band::read(int x, int y) const
{
    x = std::clamp(x, 0, W - 1);
    // Clamps in rows of the whole area, then goes back to band rows. With first = 60 and H = 80,
    // row 30 of the band would be 90; it becomes 79, which is band row 19.
    const int row = std::clamp(first + y, 0, H - 1) - first;
    const ptrdiff_t at = static_cast<ptrdiff_t>(row) * stride + x;
    dataOfColor c;
    c.red = source[0][at];
    c.green = source[1][at];
    c.blue = source[2][at];
    // Without an opacity plane every sample counts as fully opaque.
    c.coverage = sourceMask ? sourceMask[at] : 0xFFFF;
    return c;
}

void FilterLineGradation::Band::write(int x, int y, const dataOfColor& c) const
{
    if (x < 0 || x >= W || !ownsRow(y))
        return;
    const ptrdiff_t at = static_cast<ptrdiff_t>(y) * stride + x;
    destination[0][at] = c.red;
    destination[1][at] = c.green;
    destination[2][at] = c.blue;
    if (destinationMask)
        destinationMask[at] = c.coverage;
}

void FilterLineGradation::drawLines(const Band& b, int s) const
{
    // Each ramp puts one pixel on each row: a worker walks only its rows.
    const int from = std::max(b.rowLo, 0) + 1, to = std::min(b.rowHi, s - 1) + 1;
    auto ramp = [&](int ax, int bx, int step, int x0) {
        const dataOfColor A = b.read(ax, 0), B = b.read(bx, s);
        for (int i = from; i <= to; ++i)
            b.write(x0 + step * (i - 1), i - 1, lerp(A, B, static_cast<float>(i) / static_cast<float>(s)));
    };
    if (type == Vertical || type == Horizontal) {
        for (int x = 0; x < b.W; ++x)
            ramp(x, x, 0, x);
    } else if (type == Diagonal45) {
        // Ramps starting left of the area fill its lower left: on row s - 1, column 0 belongs to
        // the ramp with x0 = 1 - s.
        for (int x0 = -s; x0 <= b.W - 1; ++x0)
            ramp(x0, x0 + s, 1, x0);
    } else {
        // Mirrored case: on row s - 1, column W - 1 belongs to the ramp with x0 = W + s - 2.
        for (int x0 = 0; x0 <= b.W + s - 1; ++x0)
            ramp(x0, x0 - s, -1, x0);
    }
}

void FilterLineGradation::drawSquares(const Band& b, int s) const
{
    // Each square is a nest of outlines, every one a pixel further in and two shorter: size 10
    // gives sides of 10, 8, 6, 4 and 2, size 5 gives 5, 3 and 1.
    for (int a = 0; a < b.W; a += s)
        for (int r = 0, q = s;; ++r, q -= 2) {
            const int x0 = a + r, y0 = r, x1 = a + r + q - 1, y1 = r + q - 1;
            const dataOfColor tl = b.read(x0, y0), tr = b.read(x1, y0), br = b.read(x1, y1), bl = b.read(x0, y1);
            // The four sides advance together, clockwise. A side reaches its end corner at i = q,
            // after the next side has started there at i = 1, so the corner keeps its sampled
            // colour.
            for (int i = 1; i <= q; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(q);
                const int k = i - 1;
                // Testing the row here as well as in write spares the lerp for points another
                // worker draws.
                if (b.ownsRow(y0))
                    b.write(x0 + k, y0, lerp(tl, tr, t));
                if (b.ownsRow(y0 + k))
                    b.write(x1, y0 + k, lerp(tr, br, t));
                if (b.ownsRow(y1))
                    b.write(x1 - k, y1, lerp(br, bl, t));
                if (b.ownsRow(y1 - k))
                    b.write(x0, y1 - k, lerp(bl, tl, t));
            }
            if (q < 3)
                break;
        }
}

void FilterLineGradation::drawSpirals(const Band& b, int s) const
{
    struct Start {
        int x, y, dx, dy;
    };
    for (int a = 0; a < b.W; a += s) {
        // Four arms wind clockwise from the corners. The first leg is s - 1 long, as the next
        // corner belongs to the next arm.
        const Start starts[4] = {{a, 0, 1, 0}, {a + s - 1, 0, 0, 1}, {a + s - 1, s - 1, -1, 0}, {a, s - 1, 0, -1}};
        for (const Start& st : starts) {
            int x = st.x, y = st.y, dx = st.dx, dy = st.dy;
            int n = s - 1;
            dataOfColor c0 = b.read(x, y);
            while (n > 0) {
                const dataOfColor c1 = b.read(x + (n - 1) * dx, y + (n - 1) * dy);
                for (int i = 1; i <= n; ++i) {
                    // A one-pixel leg begins and ends on the same point, so it takes an even mix
                    // of the previous leg's end colour and its own.
                    if (b.ownsRow(y))
                        b.write(x, y,
                                lerp(c0, c1, n == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(n)));
                    x += dx;
                    y += dy;
                }
                c0 = c1;
                // Back onto the leg's last pixel, then one step inwards.
                const int tx = -dy, ty = dx;
                x += tx - dx;
                y += ty - dy;
                dx = tx;
                dy = ty;
                // A leg of 2 is followed by 1, not 0, so that an odd size still gets its centre
                // pixel: size 5 runs 4, 2, 1 and size 6 runs 5, 3, 1.
                n = n == 2 ? 1 : n - 2;
            }
        }
    }
}

bool FilterLineGradation::processBuffer(Pinsel*, const Rect& rect, int strideArg, int, const Point&, uint16_t*,
                                        int channels, uint16_t* const* source, uint16_t* sourceMask,
                                        uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    const int s = std::clamp<int32_t>(size, 4, 400);
    Band band;
    band.W = std::abs(rect.right - rect.left) + 1;
    band.H = std::abs(rect.bottom - rect.top) + 1;
    band.first = s * bandCounter_;
    band.stride = strideArg;
    band.source = source;
    band.sourceMask = sourceMask;
    band.destination = destination;
    band.destinationMask = destinationMask;
    // Counted before the checks below, so a band that draws nothing still moves the count on.
    ++bandCounter_;
    if (channels != 3 || type < Vertical || type > Spirals)
        return true;
    // Every worker walks every ramp and outline in order, writing its rows.
    ParallelRows::run(s, 8, [&](int lo, int hi) {
        // Each worker needs its own copy, since the row limits differ.
        Band mine = band;
        mine.rowLo = lo;
        mine.rowHi = hi;
        switch (type) {
        case Triangles:
            drawTriangles(mine, s);
            break;
        case Squares:
            drawSquares(mine, s);
            break;
        case Spirals:
            drawSpirals(mine, s);
            break;
        default:
            drawLines(mine, s);
        }
    });
    return true;
}

} // namespace QV
