// Whether the selection and float commands can run.
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Basis.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/SelectionOps.h"

namespace QV {

bool Pinsel::hasRoot() const { return root() != nullptr; }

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
    if (r->activeNodes.count() > 0)
        return true;
    return selectionExists(r) && target && target->editable;
}

bool Pinsel::hasSelectionOrPath() const
{
    if (tool && tool->pathObject()) {
        FBitmapRoot* r = root();
        return r && r->paths.count() > 0;
    }
    return hasSelection();
}

} // namespace QV
