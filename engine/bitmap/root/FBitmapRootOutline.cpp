// The moving outline with which views show selections and floats: the
// striped pattern, its animation, the shading of a displayed tile, and the
// per-tile queries over the active nodes.
#include <cstring>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/bitmap/root/ShownNode.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"

namespace QV {

namespace {

constexpr int kPatternRows = 128;
constexpr int kPatternBytes = kPatternRows * 64;
constexpr int kPhases = 64;

// One stripe step: 0, 21, ..., 233 over twelve places, then four of 0.
uint8_t stripe(int a) { return a < 12 ? static_cast<uint8_t>(a * 255 / 12) : 0; }

uint8_t shade(uint8_t p, uint8_t d)
{
    if (d < 128) {
        const int v = p + 2 * d;
        return static_cast<uint8_t>(v > 255 ? 255 : v);
    }
    const int v = p - 2 * d + 254;
    return static_cast<uint8_t>(v < 0 ? 0 : v);
}

// Shades one channel tile with 4096 pattern bytes where the coverage bit is
// set (leftmost pixel in the high bit).
void shadeChannel(PixBlk8& tile, const uint8_t* pattern, const PixBlk1& coverage)
{
    uint8_t* t = tile.writableDataExpanded();
    tile.changed = 1;
    for (int k = 0; k < PixBlk1::kBytes; ++k) {
        const uint8_t bits = coverage.data ? coverage.data[k] : (coverage.value ? 0xFF : 0);
        if (!bits)
            continue;
        for (int b = 0; b < 8; ++b)
            if (bits & (0x80 >> b))
                t[k * 8 + b] = shade(t[k * 8 + b], pattern[k * 8 + b]);
    }
}

bool coverageEmpty(const PixBlk1& c) { return !c.data && c.value == 0; }

// The outline of an active node that is shown, made when missing, and
// where the node lies in the document; null for none.
FBitmap* shownOutline(FBitmap* n, Point& at)
{
    if (!shownNodeAt(n, at))
        return nullptr;
    n->ensureOutline(true, 1);
    return n->outline;
}

} // namespace

void FBitmapRoot::buildOutlinePattern()
{
    if (!outlinePattern)
        outlinePattern = static_cast<uint8_t*>(memAlloc(kPatternBytes));
    for (int r = 0; r < kPatternRows; ++r)
        for (int x = 0; x < 64; ++x)
            outlinePattern[r * 64 + x] = stripe((x + r) % 16);
}

void FBitmapRoot::tickOutline()
{
    outlinePhaseX = (outlinePhaseX + 1) % kPhases;
    outlinePhaseY = (outlinePhaseY + 1) % kPhases;
    broadcastReset();
}

void FBitmapRoot::forgetSelectionDisplay() { broadcastForgetSelection(); }

void FBitmapRoot::shadeOutline(PixBlk8& red, PixBlk8& green, PixBlk8& blue, const PixBlk1& coverage)
{
    if (coverageEmpty(coverage) || !outlinePattern)
        return;
    const uint8_t* window = outlinePattern + outlinePhaseX * 64;
    shadeChannel(red, window, coverage);
    shadeChannel(green, window, coverage);
    shadeChannel(blue, window, coverage);
}

void FBitmapRoot::shadeOutlineReverse(PixBlk8& red, PixBlk8& green, PixBlk8& blue, const PixBlk1& coverage)
{
    if (coverageEmpty(coverage) || !outlinePattern)
        return;
    const uint8_t* window = outlinePattern + (kPhases - outlinePhaseY) * 64;
    shadeChannel(red, window, coverage);
    shadeChannel(green, window, coverage);
    shadeChannel(blue, window, coverage);
}

bool FBitmapRoot::activeOutlineTouches(const Point& origin)
{
    const int across = origin.x % 64 != 0 ? 2 : 1;
    const int down = origin.y % 64 != 0 ? 2 : 1;
    for (int k = 0; k < activeNodes.count(); ++k) {
        Point at;
        FBitmap* o = shownOutline(activeNodes[k], at);
        if (!o)
            continue;
        for (int j = 0; j < down; ++j)
            for (int i = 0; i < across; ++i) {
                const Point q(origin.x + 64 * i - at.x, origin.y + 64 * j - at.y);
                if (o->blockInBounds(q) && o->classifyBlock(q) != 1)
                    return true;
            }
    }
    return false;
}

void FBitmapRoot::activeOutlineBlock(PixBlk1& out, const Point& origin)
{
    out = PixBlk1(0);
    PixBlk16 b(0);
    for (int k = 0; k < activeNodes.count(); ++k) {
        Point at;
        FBitmap* o = shownOutline(activeNodes[k], at);
        if (!o)
            continue;
        b.fillValue(0);
        if (!o->getBlockInBounds(b, origin - at))
            continue;
        out.orWith(PixBlk1(b, 0x8000));
    }
}

void FBitmapRoot::activeCoverageBlock(PixBlk16& out, const Point& origin)
{
    out.fillValue(0);
    PixBlk16 c(0);
    for (int k = 0; k < activeNodes.count(); ++k) {
        FBitmap* n = activeNodes[k];
        Point at;
        if (!shownNodeAt(n, at))
            continue;
        n->coverageBlock(c, origin - at, -1);
        out.uniteCoverage(c);
    }
}

} // namespace QV
