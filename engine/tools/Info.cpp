// The engine's status list and the values it shows for the pointer.
#include "engine/tools/Info.h"

#include <cmath>
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/root/ShownNode.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

// Leaves the list holding infoSlots empty entries, which addInfo later fills; a negative infoSlots
// leaves it empty.
int Pinsel::clearInfo()
{
    for (int i = 0; i < infos.count(); ++i)
        delete infos[i];
    infos.clear();
    for (int i = 0; i < infoSlots; ++i) {
        auto* e = new InfoEmpty();
        // Until add succeeds the list does not own the entry, so a throw has to free it here.
        try {
            infos.add(e);
        } catch (...) {
            delete e;
            throw;
        }
    }
    return infos.count();
}

// Takes ownership of info in every case: it is stored, or freed by held when the list is full or
// add throws.
void Pinsel::addInfo(Info* info)
{
    if (!info)
        return;
    std::unique_ptr<Info> held(info);
    const int k = info->kind();
    for (int i = 0; i < infos.count(); ++i) {
        // The first match wins. Empty entries accept any kind, so a value may land in an empty
        // slot ahead of an older entry of its own kind.
        if (infos[i]->isReplacedBy(k)) {
            delete infos[i];
            infos[i] = held.release();
            return;
        }
    }
    // Only a negative infoSlots lets the list grow; with zero or more its length stays as
    // clearInfo made it.
    if (infoSlots >= 0)
        return;   // the list is full: the value is dropped
    infos.add(info);
    held.release();
}

void Pinsel::showPointInfo(const TmpPoint<float>& point, int kind)
{
    // Shown in the display's points, as the view reads the pointer.
    const TmpPoint<float> shift = targetInDisplay();
    const TmpPoint<float> p(point.x + shift.x, point.y + shift.y);
    if (kind == PinselInfo::KindPoint)
        addInfo(new InfoPoint(p));
    else if (kind == PinselInfo::KindPoint1)
        addInfo(new InfoPoint1(p));
    else if (kind == PinselInfo::KindPoint2)
        addInfo(new InfoPoint2(p));
}

// Rounds down for negatives too, where plain division would round toward zero: -1 and -64 give -1,
// -65 gives -2.
static int pinselFloorDiv64(int v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

void Pinsel::showPixelInfo(const TmpPoint<float>& point)
{
    if (!display)
        return;
    Point t, d;
    if (target)
        target->absoluteOffset(t, false);
    display->absoluteOffset(d, false);
    // A point beyond int has no pixel to show.
    if (!(std::fabs(point.x) < 1e9f && std::fabs(point.y) < 1e9f))
        return;
    const Point p(static_cast<int>(point.x + static_cast<float>(t.x - d.x)),
                  static_cast<int>(point.y + static_cast<float>(t.y - d.y)));
    // The origin is the corner of the 64 by 64 tile holding the pixel. For p = (70, 130) it is
    // (64, 128), so ix is 6, iy is 2 and the index is 134.
    const Point origin(pinselFloorDiv64(p.x) * 64, pinselFloorDiv64(p.y) * 64);
    // Points left of or above the node have no in-tile position.
    const int ix = p.x < 0 ? -1 : p.x - origin.x, iy = p.y < 0 ? -1 : p.y - origin.y;
    PixBlkList blocks;
    PixBlk16 coverage(0);
    display->composeTile(blocks, coverage, origin);
    const bool inside = ix >= 0 && iy >= 0;
    const int at = iy * 64 + ix;
    // A tile without a block is uniform, so its fill value stands for every pixel.
    auto sample = [at](const PixBlk16& b) -> uint16_t { return b.hasBlock() ? b.data()[at] : b.fill; };
    // inside is tested first because a negative ix or iy would index before the block's start.
    const bool covered = inside && sample(coverage) != 0;
    // A plane reports 0 where nothing covers the pixel, while a colour display adds no value
    // there.
    if (display->isPlane()) {
        uint16_t v = 0;
        if (covered && blocks.length() >= 1)
            v = sample(blocks.at(0));
        addInfo(new InfoGray(v));
        return;
    }
    if (!covered)
        return;
    if (blocks.length() == 3)
        addInfo(new InfoRGB(sample(blocks.at(0)), sample(blocks.at(1)), sample(blocks.at(2))));
    else if (blocks.length() == 4)
        addInfo(new InfoCMYK(sample(blocks.at(0)), sample(blocks.at(1)), sample(blocks.at(2)), sample(blocks.at(3))));
}

void Pinsel::updatePointerInfo(const TmpPoint<float>& point)
{
    // Clearing first removes the values of the previous pointer position and makes the slots
    // available again.
    clearInfo();
    showPixelInfo(point);
    showPointInfo(point, PinselInfo::KindPoint);
    FBitmapRoot* r = root();
    if (!r)
        return;
    Rect bounds;
    bool visibleChannel = false;
    for (int i = 0; i < r->channelCount(); ++i)
        if (FBitmap* c = r->channel(i); c && c->visible)
            visibleChannel = true;
    // With a visible channel the size comes from channel 0 alone, and if that one is hidden no
    // size is shown. Floats are measured only when no channel is visible.
    if (visibleChannel) {
        FBitmap* c0 = r->channelCount() > 0 ? r->channel(0) : nullptr;
        if (c0 && c0->visible) {
            c0->getContentRect(bounds, 0);
            if (bounds.isSet()) {
                // The content rectangle is moved by the channel's offset once it is known to be
                // set.
                bounds.left += c0->offset.x;
                bounds.right += c0->offset.x;
                bounds.top += c0->offset.y;
                bounds.bottom += c0->offset.y;
            }
        }
    } else {
        for (int i = 0; i < r->activeNodes.count(); ++i) {
            FBitmap* f = r->activeNodes[i];
            Point at;
            if (!shownNodeAt(f, at))
                continue;
            Rect fr;
            // Edges are inclusive: a float 10 wide at x = 5 spans 5 to 14, and the + 1 below gives
            // 10 back.
            fr.set(at.x, at.y, at.x + f->width - 1, at.y + f->height - 1, false);
            bounds.unite(fr);
        }
    }
    if (!bounds.isSet())
        return;
    const int w = (bounds.right > bounds.left ? bounds.right - bounds.left : bounds.left - bounds.right) + 1;
    const int h = (bounds.bottom > bounds.top ? bounds.bottom - bounds.top : bounds.top - bounds.bottom) + 1;
    addInfo(new InfoSize(w, h));
}

} // namespace QV
