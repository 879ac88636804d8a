// The image hose's pictures: collecting them from the source and preparing
// their scaled copies.
#include <cmath>
#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/host/ImageBuffer.h"
#include "engine/tiles/Err.h"
#include "engine/host/ResampleImageBuffer.h"
#include "engine/tools/CmdCharPen.h"

namespace QV {

namespace {

// Applied to the siblings of the first picture, which are not searched further: a visible group
// without pixels of its own beside it adds nothing.
bool charPenPicture(const FBitmap* n) { return n && n->visible && n->hasPixels(); }

// Depth first; an invisible node ends the search of its branch.
FBitmap* charPenFirstPicture(FBitmap* n, int depth)
{
    // The depth limit bounds the recursion, so a very deep tree cannot exhaust the stack; levels
    // past 256 count as empty.
    if (!n || !n->visible || depth > 256)
        return nullptr;
    // A node is tested before its children, so a group that has pixels itself is the answer and
    // its children are not looked at.
    if (n->hasPixels())
        return n;
    for (int i = 0; i < n->count(); ++i)
        if (FBitmap* found = charPenFirstPicture((*n)[i], depth + 1))
            return found;
    return nullptr;
}

// The largest side the copies are made up to.
constexpr float kCharPenMaxSide = 65535.0f;

} // namespace

// The set is the first picture and its visible siblings with pixels, in child order. When the
// source itself has pixels it is that first picture, so the set then comes from the source's
// parent and reaches beyond the source.
void Pinsel::CmdCharPen::collectPictures()
{
    pictures.clear();
    FBitmap* first = charPenFirstPicture(source, 0);
    if (!first)
        return;
    FBitmap* parent = first->parent;
    if (!parent) {
        pictures.add(first);
        return;
    }
    for (int i = 0; i < parent->count(); ++i)
        if (charPenPicture((*parent)[i]))
            pictures.add((*parent)[i]);
}

// Widens a narrow range evenly around its middle to a width of 1, then raises each end to at least
// 0.1. With both ends at 1.0 the result is 0.5 to 1.5; with both at 0.2 it is -0.3 to 0.7, which
// the floor turns into 0.1 to 0.7. A minimum above the maximum keeps that order.
void Pinsel::CmdCharPen::scaleRange(float& lo, float& hi) const
{
    lo = limitedMinScale();
    hi = limitedMode() != Constant ? limitedMaxScale() : lo;
    const float width = std::fabs(lo - hi);
    if (width < 1) {
        const float grow = (1 - width) / 2;
        if (lo <= hi) {
            lo -= grow;
            hi += grow;
        } else {
            hi -= grow;
            lo += grow;
        }
    }
    if (lo <= 0.1f)
        lo = 0.1f;
    if (hi <= 0.1f)
        hi = 0.1f;
}

// The caller owns the result. Pictures with three channels are resampled together with their mask
// through plain buffers; any other channel count goes to scaledCopy.
FBitmap* Pinsel::CmdCharPen::scaledPicture(FBitmap* picture, int w, int h)
{
    if (picture->channelCount() != 3)
        return scaledCopy(picture, w, h, true, ScaleAverage, nullptr);
    const int pw = picture->width, ph = picture->height;
    ImageBuffer from;
    from.width = pw;
    from.height = ph;
    MaskBuffer* planes[3] = {&from.red, &from.green, &from.blue};
    for (int i = 0; i < 3; ++i) {
        *planes[i] = MaskBuffer(pw, ph, 0);
        if (FBitmap* c = picture->channel(i))
            c->readRect(Point(0, 0), Point(0, 0), pw, ph, *planes[i]);
    }
    // Without a mask every pixel counts in full. With one the buffer starts at 0 instead, so
    // whatever the read leaves untouched does not count as covered.
    MaskBuffer fromMask(pw, ph, 0xFFFF);
    if (picture->mask) {
        fromMask = MaskBuffer(pw, ph, 0);
        // The read starts at the picture's origin in the mask's own coordinates: a mask offset of
        // (10, 5) gives (-10, -5).
        picture->mask->readRect(Point(0, 0) - picture->mask->offset, Point(0, 0), pw, ph, fromMask);
    }
    ImageBuffer to;
    MaskBuffer toMask(0, 0, 0);
    resampleImageBuffer(to, toMask, from, fromMask, w, h, true);
    std::unique_ptr<FBitmap> copy(FBitmapRGB::create(w, h, true, false, 8));
    if (!copy)
        throwError(ErrNoMemory);
    const MaskBuffer* out[3] = {&to.red, &to.green, &to.blue};
    for (int i = 0; i < 3; ++i)
        if (FBitmap* c = copy->channel(i))
            c->writeRect(Point(0, 0), Point(0, 0), w, h, *out[i], false);
    if (copy->mask)
        copy->mask->writeRect(Point(0, 0), Point(0, 0), w, h, toMask, false);
    return copy.release();
}

// A true result without queryOnly tells mouseDown that this press was spent on the rebuild. The
// query changes nothing.
bool Pinsel::CmdCharPen::preparePictures(Pinsel* engine, bool queryOnly)
{
    if (!source)
        return false;
    float lo, hi;
    scaleRange(lo, hi);
    // The scale and mode setters do not set dirty; their changes are noticed here, when the range
    // they lead to differs from the one the copies were made for.
    const bool stale = dirty || preparedMin != lo || preparedMax != hi;
    if (queryOnly || !stale)
        return queryOnly && stale;
    deletePrepared();
    const int n = pictures.count();
    if (engine) {
        engine->open(n * variantCount, kPrepareTitle);
        engine->beginWait();
    }
    auto close = [&] {
        if (engine) {
            engine->close();
            engine->endWait();
        }
    };
    try {
        preparedMin = lo;
        preparedMax = hi;
        for (int k = 0; k < n; ++k) {
            FBitmap* picture = pictures[k];
            if (!picture || !picture->visible)
                continue;
            for (int i = 0; i < variantCount; ++i) {
                // The copies are spread evenly with both ends included: 8 copies over 0.5 to 1.5
                // lie 1/7 apart, the first at 0.5 and the last at 1.5. Fewer than three are made
                // at the original size.
                const float s = variantCount < 3 ? 1.0f
                                                 : preparedMin + (preparedMax - preparedMin) * static_cast<float>(i) /
                                                                     static_cast<float>(variantCount - 1);
                float fw = s * static_cast<float>(picture->width), fh = s * static_cast<float>(picture->height);
                // Keeps a side from truncating to 0: 4 pixels at scale 0.1 give 0.4, which becomes
                // 1.
                fw = fw < 1 ? 1 : (fw > kCharPenMaxSide ? kCharPenMaxSide : fw);
                fh = fh < 1 ? 1 : (fh > kCharPenMaxSide ? kCharPenMaxSide : fh);
                std::unique_ptr<FBitmap> copy(scaledPicture(picture, static_cast<int>(fw), static_cast<int>(fh)));
                if (copy) {
                    // The copy is released only after the list has taken it, so a failing add
                    // still frees it.
                    prepared.add(copy.get());
                    copy.release();
                }
                if (engine) {
                    engine->advance(1);
                    engine->tickWait();
                }
            }
        }
    } catch (...) {
        // What was made stays; dirty stays set, so the next press prepares
        // again.
        dirty = 1;
        close();
        throw;
    }
    close();
    // The next stamp may use any picture, the last one included.
    hasPrevious = 0;
    dirty = 0;
    return true;
}

} // namespace QV
