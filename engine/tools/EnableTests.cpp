// Whether the selection, float and edit commands can run.
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Base.h"
#include "engine/geometry/path/Basis.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/SelectionOps.h"

namespace QV {

namespace {

// Every document holds a path set from the start, so with a path tool the
// tests ask whether the set holds a path, not whether there is a set.
bool pathSetHoldsPath(const Pinsel::Drafter* d)
{
    // A missing drafter or basis counts as holding no path, so callers pass drafter without
    // testing it.
    if (!d || !d->basis)
        return false;
    for (FStroke::Base* e = d->basis->firstElement(); e; e = d->basis->elementAfter(e))
        if (e->isUnit())
            return true;
    return false;
}

// Asks the drafter's hasPath, a different question from whether the set contains a unit; copy and
// duplicate use this one.
bool pathSelected(const Pinsel::Drafter* d) { return d && d->basis && d->hasPath(); }

bool editableTarget(const FBitmap* t) { return t && t->hasPixels() && t->editable; }

} // namespace

// When this is true, many of the tests below answer from the drafter and ignore the pixel
// selection.
bool Pinsel::pathToolCurrent() const { return tool && tool->pathObject(); }

bool Pinsel::hasRoot() const { return root() != nullptr; }

// A float counts as a selection here, even when no selection channel does.
bool Pinsel::hasSelection() const
{
    FBitmapRoot* r = root();
    return r && (r->activeNodes.count() > 0 || selectionExists(r));
}

bool Pinsel::canTransform() const
{
    FBitmapRoot* r = root();
    if (!r)
        return false;
    // With a float present the target need not be editable; without one, a selection and an
    // editable target with pixels are both required.
    if (r->activeNodes.count() > 0)
        return true;
    return selectionExists(r) && editableTarget(target);
}

bool Pinsel::hasSelectionOrPath() const
{
    if (pathToolCurrent())
        return pathSetHoldsPath(drafter);
    return hasSelection();
}

bool Pinsel::canSelectAll() const
{
    if (pathToolCurrent())
        return pathSetHoldsPath(drafter);
    return root() != nullptr;
}

bool Pinsel::canFloatSelection() const
{
    FBitmapRoot* r = root();
    return r && target && selectionExists(r) && editableTarget(target);
}

// Unlike canFloatSelection, this accepts a target that is locked or has no pixels.
bool Pinsel::canFloatSelectionAllLayers() const
{
    FBitmapRoot* r = root();
    return r && target && selectionExists(r);
}

bool Pinsel::hasFloat() const
{
    FBitmapRoot* r = root();
    return r && r->activeNodes.count() > 0;
}

bool Pinsel::canClearCore() const
{
    if (pathToolCurrent())
        return pathSetHoldsPath(drafter);
    FBitmapRoot* r = root();
    if (!r)
        return false;
    // Floats are tested before the target, so a hidden or locked target does not block clearing
    // while one exists.
    if (r->activeNodes.count() > 0)
        return true;
    return target && target->visible && selectionExists(r) && editableTarget(target);
}

namespace {

// What clear would take, with at most one float: copying out works.
bool canCopyOut(const Pinsel& e)
{
    // Two or more floats refuse, exactly one passes through canClearCore, and none falls back to
    // the selection in the target.
    FBitmapRoot* r = e.root();
    if (r && r->activeNodes.count() >= 2)
        return false;
    return e.canClearCore();
}

} // namespace

bool Pinsel::canClear() const { return canClearCore(); }

bool Pinsel::canCut() const
{
    if (pathToolCurrent())
        return pathSetHoldsPath(drafter);
    return canCopyOut(*this);
}

bool Pinsel::canCopy() const
{
    if (pathToolCurrent())
        return pathSelected(drafter);
    return canCopyOut(*this);
}

bool Pinsel::canDuplicate() const
{
    if (pathToolCurrent())
        return pathSelected(drafter);
    FBitmapRoot* r = root();
    return target && r && target->visible && selectionExists(r) && editableTarget(target);
}

bool Pinsel::canPaste(bool intoTarget) const
{
    // With a path tool only copied paths count; images on either clipboard are not considered.
    if (pathToolCurrent())
        return drafter && drafter->basis && drafter->clipboard.count() > 0;
    if (intoTarget && !(target && target->visible && editableTarget(target)))
        return false;
    // The engine's own clipboards are asked first, and the system's image only when both are
    // empty. The intoTarget test above has already ruled out a hidden or locked target.
    if (clipboard.count() > 0 || (drafter && drafter->clipboard.count() > 0))
        return true;
    return QVGlobal::hasClipboardImage();
}

} // namespace QV
