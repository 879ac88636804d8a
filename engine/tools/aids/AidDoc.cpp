// The document Aids. Sizes from outside are checked before anything
// changes: nothing larger than a document may hold is made.
#include "engine/tools/aids/AidDoc.h"

#include <cmath>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/geometry/transform/DocumentGeometry.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselUndoLevel.h"

namespace QV {

namespace {

// The finite test turns away NaN and infinity, which a scale computed from outside values can
// produce.
bool sideUsable(double side) { return std::isfinite(side) && side >= 1.0 && side <= kMaxSide; }

} // namespace

void Pinsel::AidDoc::begin(Pinsel* engine)
{
    // Built before the root is looked up, so that the early return finishes the Aid too.
    FinishOnExit finish{this};
    FBitmapRoot* r = engine->root();
    if (!r)
        return;
    PinselUndoLevel level(engine, context);
    // Asked for before run: if this throws, the document has not been touched yet.
    engine->reserveUndo(1);
    engine->addUndo(run(engine, r));
}

FBitmap::UndoAry* Pinsel::AidDocRot90::run(Pinsel* engine, FBitmap* root)
{
    // The count is not taken modulo 4: 0, 4 and negative turns change nothing.
    if (turns < 1 || turns > 3)
        return nullptr;
    return docRot90(root, turns, true, true, true, engine);
}

FBitmap::UndoAry* Pinsel::AidDocRev::run(Pinsel* engine, FBitmap* root)
{
    if (!horizontal && !vertical)
        return nullptr;
    // The vertical flag is passed first, the reverse of the constructor's order.
    return docRev(root, vertical != 0, horizontal != 0, true, true, true, engine);
}

FBitmap::UndoAry* Pinsel::AidDocScale::run(Pinsel* engine, FBitmap* root)
{
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0.0f || sy <= 0.0f)
        return nullptr;
    // The resulting sides are tested after truncation: a width of 100 at 0.005 gives 0 and is
    // refused, although the factor itself is positive.
    if (!sideUsable(std::trunc(static_cast<double>(root->width) * sx)) ||
        !sideUsable(std::trunc(static_cast<double>(root->height) * sy)))
        return nullptr;
    return docScale(root, sx, sy, true, true, true, engine, 0);
}

FBitmap::UndoAry* Pinsel::AidDocSize::run(Pinsel* engine, FBitmap* root)
{
    if (!sideUsable(newWidth) || !sideUsable(newHeight))
        return nullptr;
    Point shift(offsetX, offsetY);
    // Growing 100 to 151 shifts the old canvas by 25, and shrinking 151 to 100 shifts it by -25.
    if (!busy)
        shift = Point((newWidth - root->width) / 2, (newHeight - root->height) / 2);
    return docSize(root, newWidth, newHeight, &shift, true, true, true, engine);
}

} // namespace QV
