/*
 * Keeps a gradient's ramp and geometry. The shape setters turn two points into stored values and
 * mark the ramp dirty, so that what derives from it is rebuilt later. setRamp clears the shape, so
 * geometry has to be set after it, whereas setChannelSlot leaves the shape alone.
 */
#include "engine/bitmap/FBitmapGrad.h"

#include <cmath>

#include "engine/bitmap/FBitmapTexture.h"
#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

FBitmapGrad::FBitmapGrad(int w, int h, uint8_t flag) : FBitmap(w, h, flag) {}

FBitmapGrad::~FBitmapGrad()
{
    destroyChildren();
    deleteOwned(ramp);
}

void FBitmapGrad::setChannelSlot(int index, FBitmap* node)
{
    if (index != 0 || node == ramp)
        return;
    if (ramp) {
        // The old ramp is detached but not deleted, so it no longer belongs to this node; setRamp
        // deletes it instead.
        detachTree(ramp);
        ramp->isChannel = 0;
    }
    ramp = node;
    hasRamp = node ? 1 : 0;
    composeDirty = 1;
    // The shape and strip flags stay: a reader sets them before the ramp.
    rampDirty = node ? 1 : 0;
    if (node) {
        attachTree(node);
        node->isChannel = 1;
    }
    invalidateAll(true);
}

void FBitmapGrad::setRamp(FBitmap* node)
{
    if (node != ramp) {
        if (ramp && ramp->isChannel) {
            detachTree(ramp);
            ramp->isChannel = 0;
        }
        deleteOwned(ramp);
        ramp = node;
        composeDirty = 1;
    }
    // Derived rows and strip are dropped even when the same ramp is passed again.
    freeRows();
    freeStrip();
    hasRamp = ramp ? 1 : 0;
    rampDirty = ramp ? 1 : 0;
    shape = ShapeNone;
    rampMode = 0;
    placed = 0;
    smooth = 1;
}

void FBitmapGrad::setLinear(const PointF& start, const PointF& end)
{
    shape = ShapeLinear;
    rampDirty = 1;
    dx = end.x - start.x;
    dy = end.y - start.y;
    lengthSquared = dx * dx + dy * dy;
    // Subtracting this from (dx * x + dy * y) / lengthSquared gives 0 at start and 1 at end. From
    // (10, 0) to (110, 0) it is 0.1, so x = 60 gives 0.6 - 0.1 = 0.5.
    startProjection = (dx * start.x + dy * start.y) / lengthSquared;
    // Both differences and the root lose their fractions, so a horizontal run of 10.9 has length
    // 10.
    const float a = std::trunc(start.x - end.x), b = std::trunc(start.y - end.y);
    length = std::trunc(std::sqrt(a * a + b * b));
}

void FBitmapGrad::placeCentre(int32_t centredShape, const PointF& c)
{
    shape = centredShape;
    rampDirty = 1;
    centreX = c.x;
    centreY = c.y;
}

void FBitmapGrad::setCircle(const PointF& c, const PointF& p)
{
    placeCentre(ShapeCircle, c);
    const float ex = p.x - c.x, ey = p.y - c.y;
    length = std::sqrt(ex * ex + ey * ey);
}

void FBitmapGrad::setEllipse(const PointF& c, const PointF& corner)
{
    placeCentre(ShapeEllipse, c);
    rx = std::fabs(corner.x - c.x);
    ry = std::fabs(corner.y - c.y);
    length = rx > ry ? rx : ry;
}

void FBitmapGrad::setSquare(const PointF& c, const PointF& p)
{
    const float ax = std::fabs(p.x - c.x), ay = std::fabs(p.y - c.y);
    // The larger distance is half the side: a point 3 across and 7 down from the centre gives 7.
    setSquareHalf(c, ax > ay ? ax : ay);
}

void FBitmapGrad::setSquareHalf(const PointF& c, float half)
{
    placeCentre(ShapeSquare, c);
    length = half;
}

void FBitmapGrad::setRectangle(const PointF& c, const PointF& corner)
{
    placeCentre(ShapeRectangle, c);
    rx = std::fabs(corner.x - c.x);
    ry = std::fabs(corner.y - c.y);
}

void FBitmapGrad::setAngular(const PointF& c, const PointF& p)
{
    placeCentre(ShapeAngular, c);
    // The angle is in radians from -pi to pi, and 0 when p lies directly to the right of the
    // centre.
    startAngle = std::atan2(p.y - c.y, p.x - c.x);
}

void FBitmapGrad::setGeometry(const PointF& first, const PointF& second)
{
    switch (shape) {
    case ShapeLinear: setLinear(first, second); break;
    case ShapeCircle: setCircle(first, second); break;
    case ShapeEllipse: setEllipse(first, second); break;
    case ShapeSquare: setSquare(first, second); break;
    case ShapeRectangle: setRectangle(first, second); break;
    case ShapeAngular: setAngular(first, second); break;
    default: break;
    }
}

void FBitmapGrad::writeData(ARCBase& ar, Progress*)
{
    // Only shape and mode are written here, not the points or the values derived from them.
    writeI32(ar, shape);
    writeI32(ar, rampMode);
    writeEndMarker(ar);
}

void FBitmapGrad::prepareCompose() { FBitmapTexture::takeChannelsOf(*this, ramp); }

FBitmap* FBitmapGrad::createEmpty(int w, int h, uint8_t flag)
{
    FBitmapGrad* g = new FBitmapGrad(w, h, flag);
    g->setRamp(nullptr);
    return g;
}

} // namespace QV
