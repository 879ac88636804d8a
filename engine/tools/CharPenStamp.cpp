// One stamp of the image hose: which copy, how large, how opaque and
// where, composited into the target.
#include <cmath>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tools/CmdCharPen.h"
#include "engine/tools/ComposeBitmap.h"

namespace QV {

namespace {

// Rounds down where plain division rounds towards zero, so negative coordinates fall in the right
// tile: -1 and -64 give -1, -65 gives -2.
int charPenFloorDiv(int v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

// Truncation of a float that may lie beyond int.
int charPenTrunc(float v)
{
    // The negated test also catches NaN. Converting such values to int would be undefined.
    if (!(v > -1e9f && v < 1e9f))
        return 0;
    return static_cast<int>(v);
}

} // namespace

int Pinsel::CmdCharPen::limitedBlendMode() const
{
    return sanitizeBlendMode(blendMode);
}

// Gives 0 at the start of the run and about 1 at its end. Points outside the area give values
// below 0 or above 1; placeStamp limits what it derives from them. For an area from 0 to 99 and x
// = 25, LeftToRight gives 0.25 and RightToLeft 0.74. Constant gives 0, which selects the minimum
// scale and opacity.
float Pinsel::CmdCharPen::progression(const TmpPoint<float>& p) const
{
    const int left = area.left, top = area.top, right = area.right, bottom = area.bottom;
    const float W = static_cast<float>(std::abs(right - left) + 1);
    const float H = static_cast<float>(std::abs(bottom - top) + 1);
    switch (limitedMode()) {
    case StampCount: {
        const int span = limitedCountSpan();
        // The count stops at the span, so later stamps stay at 1. Stamp 250 of a span of 1000
        // gives 0.25.
        const int n = stampCount < span ? stampCount : span;
        return static_cast<float>(n) / static_cast<float>(span);
    }
    case TopToBottom: return (p.y - static_cast<float>(top)) / H;
    case BottomToTop: return (static_cast<float>(bottom) - p.y) / H;
    case LeftToRight: return (p.x - static_cast<float>(left)) / W;
    case RightToLeft: return (static_cast<float>(right) - p.x) / W;
    case RectangularDistance:
    case RadialDistance: {
        const int hw = static_cast<int>(W) / 2, hh = static_cast<int>(H) / 2;
        float cx = 0, cy = 0;
        if (area.isSet()) {
            cx = static_cast<float>((left < right ? left : right) + hw);
            cy = static_cast<float>((top < bottom ? top : bottom) + hh);
        }
        if (limitedMode() == RectangularDistance) {
            // An area one pixel wide or high has no centre distance.
            if (hw == 0 || hh == 0)
                return 0;
            // The larger of the two relative offsets counts, so equal values form rectangles
            // around the centre. With a half width of 50, a point 25 pixels to the side and level
            // with the centre gives 0.5.
            const float fx = std::fabs(p.x - cx) / static_cast<float>(hw);
            const float fy = std::fabs(p.y - cy) / static_cast<float>(hh);
            return fx > fy ? fx : fy;
        }
        // The distance is measured against that from the centre to the top left corner, both cut
        // to whole pixels. In an area from 0 to 99 the corner is 70 away, so an offset of (30, 40)
        // gives 50 / 70.
        const float dx = static_cast<float>(charPenTrunc(p.x - cx)), dy = static_cast<float>(charPenTrunc(p.y - cy));
        const float D1 = static_cast<float>(charPenTrunc(std::sqrt(dx * dx + dy * dy)));
        const float lx = static_cast<float>(left) - cx, ty = static_cast<float>(top) - cy;
        const float D2 = static_cast<float>(charPenTrunc(std::sqrt(lx * lx + ty * ty)));
        return D2 == 0 ? 0 : D1 / D2;
    }
    default: return 0;
    }
}

// Needs the copies from preparePictures. The random numbers are drawn and the stamp is counted
// even when there is no copy or target; the spacing then keeps its last value.
void Pinsel::CmdCharPen::placeStamp(Pinsel* engine, const TmpPoint<float>& p)
{
    FBitmap* t = engine ? engine->target : nullptr;
    const int n = pictures.count();
    CrtRand& rng = random();
    // 1. The picture, not the previous one when there is a choice.
    int r = rng.next();
    // The product is taken in 64 bits so it cannot overflow. With three pictures, r = 16000 gives
    // 1; r = 32767 gives 3, one past the end, which is brought back below.
    int b = static_cast<int>(static_cast<int64_t>(n) * r / 32767);
    if (n >= 2 && hasPrevious) {
        while (b == lastPicture) {
            r = rng.next();
            b = static_cast<int>(static_cast<int64_t>(n) * r / 32767);
        }
    }
    hasPrevious = 1;
    lastPicture = b;

    // 2. The progression; 3. the size.
    const float f = progression(p);
    const float lo = limitedMinScale(), hi = limitedMaxScale();
    // Interpolates between the limited settings, not the prepared range, which may have been
    // widened.
    const float target = lo + (hi - lo) * f;
    const int r2 = rng.next();
    // A jitter of 0.3 gives factors from 0.85 to 1.15.
    const float j = 1 + limitedSizeJitter() * (static_cast<float>(r2) / 32767.0f - 0.5f);
    const float range = preparedMax - preparedMin;
    int u = 0;
    if (range > 0) {
        // Maps the wanted size to a copy. With 8 copies over 0.5 to 1.5, a size of 1.0 gives 8 *
        // 0.5 = 4. The limits are applied before the cast, and a range that is not positive uses
        // copy 0.
        const float v = static_cast<float>(variantCount) * (target * j - preparedMin) / range;
        u = v > 0 ? (v < static_cast<float>(variantCount) ? static_cast<int>(v) : variantCount - 1) : 0;
    }
    if (u > variantCount - 1)
        u = variantCount - 1;
    const int picture = b < n ? b : n - 1;
    // Each picture has variantCount copies in a row: picture 2, copy 3 of 8 is entry 19. The
    // checks below cover an empty set, where picture is -1, and a list that is too short.
    const int64_t index = static_cast<int64_t>(picture) * variantCount + u;
    FBitmap* copy = n > 0 && picture >= 0 && index < prepared.count() ? prepared[static_cast<int>(index)] : nullptr;

    // 4. The opacity.
    float o = (static_cast<float>(maxOpacity) - static_cast<float>(minOpacity)) * f + static_cast<float>(minOpacity);
    // The minimum may exceed the maximum, and f may lie outside 0 to 1, so the result is held to
    // 16 bits. From 0x8000 to 0xFFFF, f = 0.5 gives 49151.
    const int whole = charPenTrunc(o);
    const uint16_t opacity = static_cast<uint16_t>(whole < 0 ? 0 : (whole > 0xFFFE ? 0xFFFF : whole));

    // 5. The position.
    const int r3 = rng.next(), r4 = rng.next();
    if (copy && t) {
        const int w = copy->width, h = copy->height;
        int x = charPenTrunc(p.x - static_cast<float>(w / 2));
        int y = charPenTrunc(p.y - static_cast<float>(h / 2));
        // A random direction and a distance of up to the scatter times the longer side: 0.5 and
        // 100 pixels move the stamp by up to 50.
        const float a = static_cast<float>(r3) * 3.1415f * 2 / 32767.0f;
        const float d = static_cast<float>(r4) * limitedScatter() * static_cast<float>(w > h ? w : h) / 32767.0f;
        x += charPenTrunc(std::cos(a) * d);
        y -= charPenTrunc(std::sin(a) * d);
        // The prepared copy itself is moved, so its offset is only good for this stamp.
        copy->setOffset(Point(x, y));

        // 6. The masks; 7. the composite, limited to the copy's tiles.
        Array<FBitmap*> masks;
        if (!t->isRootListed())
            if (FBitmapRoot* root = engine->root())
                for (int i = 0; i < root->channelCount(); ++i)
                    if (FBitmap* c = root->channel(i))
                        masks.add(c);
        // Turns 0xFFFF into 0x10000, so that a full scale leaves the opacity unchanged after the
        // shift by 16. The largest product still fits in 32 bits.
        const uint32_t scale = static_cast<uint32_t>(opacityScale) + (opacityScale >> 15);
        *opacityNode->values.at(0) = static_cast<uint16_t>((static_cast<uint32_t>(opacity) * scale) >> 16);
        masks.add(opacityNode);
        Rect tiles;
        // The last pixel is included: x = -10 with a width of 100 ends at 89 and covers tiles -1
        // to 1.
        tiles.set(charPenFloorDiv(x), charPenFloorDiv(y), charPenFloorDiv(x + w - 1), charPenFloorDiv(y + h - 1), false);
        t->mergeFrom(limitedBlendMode(), copy, masks, true, true, false, &tiles);
        const float side = static_cast<float>(w > h ? w : h);
        // mouseMove waits for the pointer to travel farther than this, so larger copies are spaced
        // wider.
        nextDistance = side * limitedSpacingFactor();
    }
    ++stampCount;
}

} // namespace QV
