// The tool engine's histogram entry: the target, or the first enabled
// listed child of a group, through the document's selection.
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/tone/Histogram.h"
#include "engine/tools/Compose.h"
#include "engine/tools/Pinsel.h"

namespace QV {

bool Pinsel::histogram(int32_t* bins, int& tables, int& pixelCount, bool perChannel, bool showProgress)
{
    if (!target || !bins)
        return false;
    FBitmap::Progress* progress = showProgress ? this : nullptr;
    if (target->count() > 0) {
        for (int i = 0; i < target->count(); ++i) {
            FBitmap* child = (*target)[i];
            if (child && child->editable && child->isRootListed())
                return QV::histogram(*child, bins, tables, pixelCount, perChannel, nullptr, progress);
        }
        return false;
    }
    Array<FBitmap*> selection;
    appendSelectionChannels(this, selection);
    return QV::histogram(*target, bins, tables, pixelCount, perChannel, &selection, progress);
}

} // namespace QV
