// Runs of a node clipped to its extent: every channel's row, the mask's
// row and single samples, each write told to the undo recorder first.
#include <algorithm>

#include "engine/bitmap/FBitmap.h"

namespace QV {

namespace {

// The part [x, x + n) of the run that lies on the node; skip is where it
// starts in the caller's row. False when nothing of it does.
bool runPartOnNode(const FBitmap& node, const Point& p, int length, int& x, int& n, int& skip)
{
    if (length <= 0)
        return false;
    if (node.boundless) {
        x = p.x;
        n = length;
        skip = 0;
        return true;
    }
    if (p.y < 0 || p.y >= node.height)
        return false;
    // The end is computed in 64 bits because p.x + length may exceed an int. With p.x = -5, length
    // 20 and width 10 the part is x = 0, n = 10, skip = 5.
    const int64_t a = std::max<int64_t>(p.x, 0);
    const int64_t b = std::min<int64_t>(static_cast<int64_t>(p.x) + length, node.width);
    if (a >= b)
        return false;
    x = static_cast<int>(a);
    n = static_cast<int>(b - a);
    skip = static_cast<int>(a - p.x);
    return true;
}

Rect runRect(int x, int y, int n)
{
    Rect r;
    // The rectangle's edges are inclusive, so a run of one sample has equal left and right edges.
    r.set(x, y, x + n - 1, y, false);
    return r;
}

} // namespace

bool FBitmap::runIntersects(const Point& p, int length) const
{
    int x, n, skip;
    return runPartOnNode(*this, p, length, x, n, skip);
}

// Entries of the caller's rows that fall outside the node, and the row of a null channel, stay as
// they were, so the caller presets them if it reads them all.
void FBitmap::getRunClipped(const Point& p, int length, uint16_t* const* rows)
{
    int x, n, skip;
    if (!rows || !runPartOnNode(*this, p, length, x, n, skip))
        return;
    const int channels = channelCount();
    // A node without channels holds the samples itself and uses only rows[0]; otherwise rows needs
    // one entry per channel.
    if (channels == 0) {
        readRun(Point(x, p.y), n, rows[0] + skip);
        return;
    }
    for (int i = 0; i < channels; ++i)
        if (FBitmap* c = channel(i))
            c->readRun(Point(x, p.y), n, rows[i] + skip);
}

void FBitmap::putRunClipped(const Point& p, int length, const uint16_t* const* rows, bool notifyIt)
{
    int x, n, skip;
    if (!rows || !editable || !runPartOnNode(*this, p, length, x, n, skip))
        return;
    const Rect r = runRect(x, p.y, n);
    // Recording must precede the write, while the old samples are still there. The node records
    // the run once for itself, and each channel written does the same below.
    touchRect(r);
    const int channels = channelCount();
    if (channels == 0) {
        writeRun(Point(x, p.y), n, rows[0] + skip, notifyIt);
    } else {
        for (int i = 0; i < channels; ++i) {
            FBitmap* c = channel(i);
            // A locked channel is passed over alone; the others still take their rows.
            if (!c || !c->editable)
                continue;
            c->touchRect(r);
            c->writeRun(Point(x, p.y), n, rows[i] + skip, notifyIt);
            if (notifyIt)
                c->invalidateRect(r, true);
        }
    }
    if (notifyIt)
        invalidateRect(r, true);
}

void FBitmap::readMaskRun(const Point& p, int length, uint16_t* out)
{
    if (!out || length <= 0)
        return;
    // The whole row gets this node's default first, so out is completely set even with no mask or
    // one that covers just part of the run.
    std::fill(out, out + length, defaultValue());
    int x, n, skip;
    if (mask && runPartOnNode(*mask, p, length, x, n, skip))
        mask->readRun(Point(x, p.y), n, out + skip);
}

// The run is clipped to the mask's extent, not the node's, and the mask's own editable flag
// decides. p is used in the mask's coordinates as it stands; its offset is not applied.
void FBitmap::writeMaskRun(const Point& p, int length, const uint16_t* values, bool notifyIt)
{
    int x, n, skip;
    if (!values || !mask || !mask->editable || !runPartOnNode(*mask, p, length, x, n, skip))
        return;
    const Rect r = runRect(x, p.y, n);
    mask->touchRect(r);
    mask->writeRun(Point(x, p.y), n, values + skip, notifyIt);
    if (notifyIt)
        mask->invalidateRect(r, true);
}

void FBitmap::putPixel(const Point& p, uint16_t value, bool notifyIt)
{
    if (!editable || !contains(p))
        return;
    const Rect r = runRect(p.x, p.y, 1);
    touchRect(r);
    setValueAt(p, value, notifyIt);
    if (notifyIt)
        invalidateRect(r, true);
}

} // namespace QV
