/*
 * Hands mouse and key events of one view to the tool engine. Every handler first builds a loan
 * that puts the view's grid steps, snap flag and first path overlay into the engine and its
 * drafter, then makes the engine call while the loan lives. The mouse handlers also test the point
 * against the view's feedback shapes and pass on the tag of the handle they hit, or -1. The loan's
 * destructor resets the engine when the handler returns or an exception leaves it.
 */
#include <algorithm>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/View.h"
#include "engine/host/CacheViewBase.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Pinsel.h"

namespace QV {

namespace {

// Lends a view's grid, snap flag and first path overlay to the tool engine
// and its drafter for one event, and puts the neutral values back however
// the event ends, so no overlay of a view that may go next stays lent.
class ViewSettingsLoan {
public:
    ViewSettingsLoan(FBitmap::CacheViewBase& view, Pinsel* engine) : engine_(engine)
    {
        if (!engine_)
            return;
        FStroke::Drafter* drafter = engine_->drafter;
        // Without path overlays activeView is left as it stands, because element 0 would not
        // exist.
        if (drafter && view.pathOverlays().count() > 0)
            drafter->activeView = view.pathOverlays()[0];
        engine_->gridX = view.gridStepX;
        engine_->gridY = view.gridStepY;
        engine_->gridSnap = view.snapToGrid;
        if (drafter) {
            drafter->gridX = view.gridStepX;
            drafter->gridY = view.gridStepY;
            drafter->gridSnap = view.snapToGrid;
        }
    }
    // A copy would reset the engine when it died, while the first loan was still in use.
    ViewSettingsLoan(const ViewSettingsLoan&) = delete;
    ViewSettingsLoan& operator=(const ViewSettingsLoan&) = delete;
    ~ViewSettingsLoan()
    {
        if (!engine_)
            return;
        // These are fixed neutral values, not the ones found on entry, so loans on one engine must
        // not overlap: the inner one's end would also undo the outer one.
        engine_->gridX = engine_->gridY = 1.0f;
        engine_->gridSnap = 0;
        // The drafter is fetched again here, so the one the engine holds after the event is the
        // one reset.
        if (FStroke::Drafter* drafter = engine_->drafter) {
            drafter->gridX = drafter->gridY = 1.0f;
            drafter->gridSnap = 0;
            drafter->activeView = nullptr;
        }
    }

private:
    Pinsel* engine_;
};

// Only handle shapes place a rectangle by their first four values.
bool viewHandleRect(const GStroke& shape, float& left, float& top, float& right, float& bottom)
{
    // The type code decides which static cast is valid. A line's end points serve as opposite
    // corners and may come in either order; handleAt sorts them.
    switch (shape.typeCode()) {
    case GStroke::TypeLine: {
        const auto& line = static_cast<const GStrokeLine&>(shape);
        left = line.start.x;
        top = line.start.y;
        right = line.end.x;
        bottom = line.end.y;
        return true;
    }
    case GStroke::TypeRect:
    case GStroke::TypeOval: {
        const FRect& r = static_cast<const GStrokeFramed&>(shape).rect;
        left = r.left;
        top = r.top;
        right = r.right;
        bottom = r.bottom;
        return true;
    }
    default: return false;
    }
}

} // namespace

// Shape coordinates are offsets from the anchor in screen units, so dividing by the zoom keeps a
// handle the same size on screen. At zoom 4, a handle from -4 to 4 anchored at x = 100 covers 99
// to 101, both edges included. Where handles overlap, the earliest group and shape wins.
int FBitmap::CacheViewBase::handleAt(const TmpPoint<float>& point)
{
    const float zoom = static_cast<float>(zoomFactor());
    const int groups = shapeGroupCount();
    for (int g = 0; g < groups; ++g) {
        Array<OverlayItem*>* group = shapeGroup(g);
        if (!group)
            continue;
        for (int i = 0; i < group->count(); ++i) {
            const auto* shape = dynamic_cast<const GStroke*>((*group)[i]);
            // Items that are not strokes cast to null. Negative tags are passed over because -1
            // means that nothing was hit.
            if (!shape || shape->tag < 0 || !shape->anchored)
                continue;
            float l, t, r, b;
            if (!viewHandleRect(*shape, l, t, r, b))
                continue;
            l = l / zoom + shape->anchor.x;
            r = r / zoom + shape->anchor.x;
            t = t / zoom + shape->anchor.y;
            b = b / zoom + shape->anchor.y;
            if (l > r)
                std::swap(l, r);
            if (t > b)
                std::swap(t, b);
            if (l <= point.x && point.x <= r && t <= point.y && point.y <= b)
                return shape->tag;
        }
    }
    return -1;
}

void FBitmap::CacheViewBase::mouseDown(Pinsel* engine, void* context, const TmpPoint<float>& point,
                                       uint16_t pressure, bool eraser)
{
    ViewSettingsLoan loan(*this, engine);
    const int handle = handleAt(point);
    engine->mouseDown(context, point, pressure, eraser, handle);
}

void FBitmap::CacheViewBase::mouseUp(Pinsel* engine, void* context, const TmpPoint<float>& point,
                                     uint16_t pressure, bool eraser)
{
    ViewSettingsLoan loan(*this, engine);
    const int handle = handleAt(point);
    engine->mouseUp(context, point, pressure, eraser, handle);
}

void FBitmap::CacheViewBase::mouseMove(Pinsel* engine, void* context, const TmpPoint<float>& point,
                                       uint16_t pressure, bool eraser)
{
    ViewSettingsLoan loan(*this, engine);
    const int handle = handleAt(point);
    engine->mouseMove(context, point, pressure, eraser, handle);
}

void FBitmap::CacheViewBase::keyDown(Pinsel* engine, void* context, int key, int flags)
{
    ViewSettingsLoan loan(*this, engine);
    engine->keyDown(context, key, flags);
}

void FBitmap::CacheViewBase::keyUp(Pinsel* engine, void* context, int key, int flags)
{
    ViewSettingsLoan loan(*this, engine);
    engine->keyUp(context, key, flags);
}

} // namespace QV
