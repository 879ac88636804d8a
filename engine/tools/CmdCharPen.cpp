/*
 * Runs a stroke from press to release and keeps the settings behind it. A press needs the pictures
 * gathered by setSource and copies that are up to date; it then opens an undo group, captures the
 * pointer, fixes the area the progression refers to and places the first stamp. Moves add stamps
 * by the distance the last one asked for. The release and engine errors both end in endStroke,
 * which uses captured_ and groupOpen_ to tell what is still to be closed. Settings are stored as
 * given and limited when read.
 */
#include "engine/tools/CmdCharPen.h"

#include <cmath>
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/FirstFailure.h"
#include "engine/tiles/QVGlobal.h"

namespace QV {

const char* const Pinsel::CmdCharPen::kPrepareTitle = "パターンの作成";
const char* const Pinsel::CmdCharPen::kNoPictures = "ｲﾒｰｼﾞﾎｰｽのｲﾒｰｼﾞがありません。";

Pinsel::CmdCharPen::CmdCharPen() : Cmd(nullptr), pictures(0, 16), prepared(0, 16)
{
    opacityNode = new FBitmapSimpleColor(static_cast<uint16_t>(0xFFFF));
}

Pinsel::CmdCharPen::~CmdCharPen()
{
    delete opacityNode;
    deletePrepared();
}

CrtRand& Pinsel::CmdCharPen::random()
{
    // All commands on a thread share this sequence, and a new stroke continues it rather than
    // starting again.
    thread_local CrtRand generator(1);
    return generator;
}

void Pinsel::CmdCharPen::deletePrepared()
{
    for (int i = 0; i < prepared.count(); ++i)
        delete prepared[i];
    prepared.clear();
}

void Pinsel::CmdCharPen::setSource(FBitmap* node)
{
    // The pictures are gathered only here, so later changes to the tree do not add any. A null
    // source leaves the set empty, and presses then report that there are no pictures.
    source = node;
    collectPictures();
    // Forces a rebuild even when the scale range is the same as before.
    dirty = 1;
    deletePrepared();
}

namespace {

// An equal value (-0 against 0 too) leaves the field's bits as they are.
template <class T>
void setIfDifferent(T& field, T v)
{
    if (v != field)
        field = v;
}

} // namespace

void Pinsel::CmdCharPen::setMinScale(float v) { setIfDifferent(minScale, v); }
void Pinsel::CmdCharPen::setMaxScale(float v) { setIfDifferent(maxScale, v); }
void Pinsel::CmdCharPen::setCountSpan(int v) { setIfDifferent(countSpan, v); }
void Pinsel::CmdCharPen::setMode(int v) { setIfDifferent(mode, v); }

namespace {

float charPenHold(float v, float lo, float hi)
{
    // Written as a negation so that NaN gives the lower limit.
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

} // namespace

float Pinsel::CmdCharPen::limitedMinScale() const { return charPenHold(minScale, kMinScale, kMaxScale); }
float Pinsel::CmdCharPen::limitedMaxScale() const { return charPenHold(maxScale, kMinScale, kMaxScale); }
int Pinsel::CmdCharPen::limitedCountSpan() const
{
    // At least 1, since the progression divides by it.
    return countSpan < 1 ? 1 : (countSpan > kMaxCountSpan ? kMaxCountSpan : countSpan);
}
float Pinsel::CmdCharPen::limitedSpacingFactor() const { return charPenHold(spacingFactor, 0.0f, 1.0f); }
float Pinsel::CmdCharPen::limitedSizeJitter() const { return charPenHold(sizeJitter, 0.0f, 0.9f); }
float Pinsel::CmdCharPen::limitedScatter() const { return charPenHold(scatter, 0.0f, 0.9f); }
int Pinsel::CmdCharPen::limitedMode() const { return mode >= 0 && mode <= 7 ? mode : Constant; }

// Each flag is cleared before the step it guards, so no step can run twice. Errors are raised only
// at the end, after the recorder is detached and the group is closed.
void Pinsel::CmdCharPen::endStroke(void* context, Pinsel* engine)
{
    FirstFailure failures;
    stroking = 0;
    if (captured_) {
        captured_ = 0;
        failures.step([&] { engine->releaseMouse(context, engine); });
    }
    // The engine and the target let go of the undo unit before its group is closed, so nothing
    // more is recorded into it.
    engine->currentUndo = nullptr;
    if (strokeTarget_)
        strokeTarget_->undoRecorder = nullptr;
    strokeTarget_ = nullptr;
    if (groupOpen_) {
        groupOpen_ = 0;
        failures.step([&] { engine->closeStrokeUndoLevel(); });
    }
    failures.rethrow();
}

void Pinsel::CmdCharPen::abandonStroke(void* context, Pinsel* engine)
{
    try {
        endStroke(context, engine);
    } catch (const Err&) {
    }
    engine->clearOverlay(0);
    engine->clearOverlay(1);
}

void Pinsel::CmdCharPen::mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool, int)
{
    // A second press during a stroke is ignored, so one undo group is open at a time.
    if (!engine || !engine->target || stroking)
        return;
    // Without pictures nothing would be sprayed; the press says why.
    if (!source || pictures.count() == 0) {
        QVGlobal::error(kNoPictures);
        return;
    }
    TmpPoint<float> p = engine->snappedInTarget(point);
    // A press that had to rebuild the copies paints nothing; the next one starts the stroke.
    if (preparePictures(engine, false))
        return;
    FBitmap* t = engine->target;
    try {
        // Made before the group opens, so a failure here leaves no group to close.
        std::unique_ptr<FBitmap::Undo> made(new FBitmap::Undo(t, t->mask != nullptr));
        engine->beginUndoGroup(context);
        groupOpen_ = 1;
        // The list owns the unit from here, or has deleted it.
        FBitmap::Undo* unit = made.release();
        engine->addUndo(unit);
        // The unit is used only while the engine still has a pending list; otherwise the pointer
        // may already be dead.
        if (engine->pending) {
            t->undoRecorder = unit;
            engine->currentUndo = unit;
            strokeTarget_ = t;
        }
        pressPoint = lastStampPoint = p;
        stroking = 1;
        engine->captureMouse(context, engine);
        // Set only after the capture succeeded, so endStroke releases nothing it does not hold.
        captured_ = 1;
        // Without a selection that has content, the progression runs over the whole target.
        area.set(0, 0, t->width - 1, t->height - 1, false);
        if (FBitmapRoot* root = engine->root()) {
            const int index = root->selectionIndex;
            if (index >= 0 && index < root->channelCount())
                if (FBitmap* c = root->channel(index)) {
                    Rect content;
                    c->getContentRect(content, 0);
                    if (content.isSet()) {
                        Point at, cAt;
                        t->absoluteOffset(at, false);
                        c->absoluteOffset(cAt, false);
                        // Moves the content from the channel's coordinates into the target's: with
                        // the channel at x = 30 and the target at 10, a left edge of 5 becomes 25.
                        content.left += cAt.x - at.x;
                        content.right += cAt.x - at.x;
                        content.top += cAt.y - at.y;
                        content.bottom += cAt.y - at.y;
                        area = content;
                    }
                }
        }
        stampCount = 0;
        // The count is 0 here, so a run by stamp count begins at its minimum values. The stamp
        // also sets the distance the first move is compared with.
        placeStamp(engine, p);
    } catch (const Err&) {
        abandonStroke(context, engine);
        throw;
    }
}

void Pinsel::CmdCharPen::mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool, int)
{
    if (!engine)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    try {
        if (stroking) {
            const float dx = p.x - lastStampPoint.x, dy = p.y - lastStampPoint.y;
            // The straight distance from the last stamp counts, not the path travelled. One move
            // places at most one stamp, however far it goes.
            if (std::sqrt(dx * dx + dy * dy) > nextDistance) {
                placeStamp(engine, p);
                lastStampPoint = p;
            }
        }
        // Runs without a stroke too, so the pointer display follows a plain move.
        engine->updatePointerInfo(p);
    } catch (const Err&) {
        if (stroking)
            abandonStroke(context, engine);
        throw;
    }
}

void Pinsel::CmdCharPen::mouseUp(void* context, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    // Covers the release after a press that only rebuilt the copies or was refused.
    if (!engine || !stroking)
        return;
    endStroke(context, engine);
}

} // namespace QV
