/*
 * Receives coverage from the scan conversion through two callbacks and writes the colour into the
 * node and the coverage into its mask. Partial coverage is blended pixel by pixel, since the
 * result depends on what each pixel held, while full coverage is filled as whole runs. Both
 * bitmaps are clipped and checked for being editable separately. A tile or rectangle is touched
 * before it is written and invalidated afterwards when notify is set.
 */
#include "engine/geometry/raster/PolygonFill.h"

#include "engine/tiles/QVGlobal.h"
#include "engine/geometry/raster/ScanConvert.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/Rect.h"

namespace QV {

namespace {

// Serves as the callback context of one fill. It holds references to the node and the colour, so
// it must not outlive the call; old and mixed are buffers reused between pixels.
struct PolygonFillTarget {
    FBitmap& node;
    FBitmap* mask;
    const ChannelValues& values;
    bool notify;
    ChannelValues old;
    ChannelValues mixed;
    ChannelValues full;

    PolygonFillTarget(FBitmap& n, const ChannelValues& v, bool nt) : node(n), mask(n.mask), values(v), notify(nt)
    {
        full.add(0xFFFF);
    }

    bool nodeWritable(const Point& p) const { return node.editable && node.contains(p); }
    bool maskWritable(const Point& p) const { return mask && mask->editable && mask->contains(p); }

    void writePixel(FBitmap& target, const Point& p, const ChannelValues& v)
    {
        target.touchTile(p);
        target.setValuesAt(p, v, notify);
        if (notify)
            target.invalidateTile(p, true);
    }

    void pixel(int x, int y, int coverage)
    {
        if (coverage <= 0)
            return;
        const Point p(x, y);
        const bool toNode = nodeWritable(p), toMask = maskWritable(p);
        if (!toNode && !toMask)
            return;
        // Full coverage replaces whatever was there, so neither the old colour nor the old mask
        // value is read.
        if (coverage >= 0xFFFF) {
            if (toNode)
                writePixel(node, p, values);
            if (toMask)
                writePixel(*mask, p, full);
            return;
        }
        const uint32_t c = static_cast<uint32_t>(coverage);
        uint32_t weight = c;
        uint16_t united = 0;
        // The mask affects the colour even when it is not editable; outside its area it counts as
        // 0.
        if (mask) {
            const uint32_t m = mask->contains(p) ? mask->valueAt(p) : 0;
            // The union is 1 - (1 - m)(1 - c) in 16-bit steps. With m and c both 32768 it comes to
            // 49152, and the new colour gets a weight of about two thirds.
            united = static_cast<uint16_t>(0xFFFFu - (((0xFFFFu - m) * sc(0xFFFFu - c)) >> 16));
            weight = ratio16(static_cast<uint16_t>(c), united);
        }
        if (toNode) {
            node.valuesAt(p, old);
            mixed.clear();
            for (int i = 0; i < values.count(); ++i) {
                // Channels the node does not supply count as 0, so the pixel written has as many
                // channels as the fill colour.
                const uint32_t o = i < old.count() ? *old.at(i) : 0;
                mixed.add(lerp16(o, *values.at(i), weight));
            }
            writePixel(node, p, mixed);
        }
        if (toMask) {
            ChannelValues u;
            u.add(united);
            writePixel(*mask, p, u);
        }
    }

    // Clips the run to the target; false when nothing of it lies there.
    static bool clipRun(const FBitmap& target, int& x0, int& x1, int y)
    {
        if (target.boundless)
            return true;
        if (y < 0 || y >= target.height)
            return false;
        // x1 is exclusive. On a target 100 wide, a run from -5 to 120 becomes 0 to 100.
        x0 = x0 < 0 ? 0 : x0;
        x1 = x1 > target.width ? target.width : x1;
        return x0 < x1;
    }

    void fullRun(FBitmap& target, int x0, int x1, int y, const ChannelValues& v)
    {
        if (!clipRun(target, x0, x1, y))
            return;
        Rect r;
        // The rectangle takes inclusive corners, hence x1 - 1, whereas fillRun takes a length.
        r.set(x0, y, x1 - 1, y, false);
        target.touchRect(r);
        target.fillRun(Point(x0, y), x1 - x0, v, notify);
        if (notify)
            target.invalidateRect(r, true);
    }

    void run(int x0, int x1, int y, int coverage)
    {
        if (coverage <= 0)
            return;
        if (coverage < 0xFFFF) {
            for (int x = x0; x < x1; ++x)
                pixel(x, y, coverage);
            return;
        }
        // fullRun gets the bounds by value, so clipping to the node does not shorten the run for a
        // mask of another size.
        if (node.editable)
            fullRun(node, x0, x1, y, values);
        if (mask && mask->editable)
            fullRun(*mask, x0, x1, y, full);
    }

    static void onPixel(void* ctx, int x, int y, int coverage)
    {
        static_cast<PolygonFillTarget*>(ctx)->pixel(x, y, coverage);
    }
    static void onRun(void* ctx, int x0, int x1, int y, int coverage)
    {
        static_cast<PolygonFillTarget*>(ctx)->run(x0, x1, y, coverage);
    }
};

} // namespace

void fillPolygon(FBitmap& node, const TmpPolygon<float>& polygon, const ChannelValues& values, int32_t scanOptionA,
                 bool notify, bool scanOptionB)
{
    // The target lives on the stack and is handed over as the context pointer that onPixel and
    // onRun cast back.
    PolygonFillTarget target(node, values, notify);
    scanPolygon(polygon, &PolygonFillTarget::onPixel, &PolygonFillTarget::onRun, &target, scanOptionA, scanOptionB);
}

void fillPolyPolygon(FBitmap& node, const TmpPolyPolygon<float>& polygons, const ChannelValues& values,
                     int32_t scanOptionA, bool notify, bool scanOptionB)
{
    if (polygons.count() == 0)
        return;
    PolygonFillTarget target(node, values, notify);
    scanPolyPolygon(polygons, &PolygonFillTarget::onPixel, &PolygonFillTarget::onRun, &target, scanOptionA,
                    scanOptionB);
}

} // namespace QV
