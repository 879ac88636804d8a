/*
 * Drives freehand pen strokes: it starts, feeds and ends a stroke, shows the pen outline while
 * hovering, and stores the tool's settings. A press begins the compose and then the form, and the
 * members composeInUse_, formInUse_, captured_ and strokeStartedCalled_ record how far it got.
 * Moves are passed to strokeMove while busy and to hover otherwise. The release, a failed start
 * and an Err during the stroke all go through endStroke, which closes just what those members say
 * is open.
 */
#include "engine/tools/gestures/UIPen.h"

#include <cmath>
#include <cstring>

#include "engine/geometry/GStroke.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/FirstFailure.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/Compose.h"
#include "engine/tools/SelectionOps.h"
#include "engine/tools/gestures/FeedbackRows.h"

namespace QV {

namespace {

// Lowest byte first whatever the machine's own order: 100 is written as 100, 0, 0, 0.
void uiPenPut32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t uiPenGet32(const uint8_t* p)
{
    // Each byte is widened to unsigned before shifting, since a high top byte shifted as a signed
    // int would not fit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint8_t uiPenFlag(uint8_t v) { return v ? 1 : 0; }

} // namespace

Pinsel::UIPen::UIPen() { initParam(); }

Pinsel::UIPen::~UIPen() = default;

void Pinsel::UIPen::initParam()
{
    // Clears the whole block, reserved bytes included, before the defaults are set.
    block = Param{};
    block.lineMode = 0;
    block.showOutline = 1;
    block.spacedStamps = 1;
    block.smudge = 0;
    block.clone = 0;
    block.smoothing = 1;
    block.repeatAtRest = 0;
    block.spacing = 0.0f;
    block.repeatInterval = 100;
}

// Hands out the live block, not a copy. Values written through it are not checked until
// paramChanged runs.
void* Pinsel::UIPen::getParam(int* size)
{
    if (size)
        *size = kParamSize;
    return &block;
}

// Brings the settings into range after a load or an outside change: a lineMode of 5 becomes 0, a
// flag of 7 becomes 1, a NaN or infinite spacing becomes 0 and an interval of -20 becomes 0.
void Pinsel::UIPen::paramChanged()
{
    if (block.lineMode < 0 || block.lineMode > 2)
        block.lineMode = 0;
    block.showOutline = uiPenFlag(block.showOutline);
    block.spacedStamps = uiPenFlag(block.spacedStamps);
    block.smudge = uiPenFlag(block.smudge);
    block.clone = uiPenFlag(block.clone);
    block.smoothing = uiPenFlag(block.smoothing);
    block.repeatAtRest = uiPenFlag(block.repeatAtRest);
    if (!std::isfinite(block.spacing))
        block.spacing = 0.0f;
    if (block.repeatInterval < 0)
        block.repeatInterval = 0;
}

// Reads a fixed layout that saveParam must match: lineMode in bytes 0 to 3, six flags in 4 to 9,
// two reserved bytes, the spacing's bits from 12 and the interval from 16.
void Pinsel::UIPen::loadParam(ARCBase& archive)
{
    uint8_t b[kParamSize];
    // A short read throws before the block is touched, so the old settings stay.
    if (archive.read(b, kParamSize) != kParamSize)
        throwError(ErrStream);
    block.lineMode = static_cast<int32_t>(uiPenGet32(b));
    block.showOutline = b[4];
    block.spacedStamps = b[5];
    block.smudge = b[6];
    block.clone = b[7];
    block.smoothing = b[8];
    block.repeatAtRest = b[9];
    block.reserved[0] = b[10];
    block.reserved[1] = b[11];
    const uint32_t bits = uiPenGet32(b + 12);
    // Copies the bit pattern; a cast would convert the number instead.
    std::memcpy(&block.spacing, &bits, 4);
    block.repeatInterval = static_cast<int32_t>(uiPenGet32(b + 16));
    paramChanged();
}

void Pinsel::UIPen::saveParam(ARCBase& archive)
{
    uint8_t b[kParamSize];
    uiPenPut32(b, static_cast<uint32_t>(block.lineMode));
    b[4] = block.showOutline;
    b[5] = block.spacedStamps;
    b[6] = block.smudge;
    b[7] = block.clone;
    b[8] = block.smoothing;
    b[9] = block.repeatAtRest;
    // The reserved bytes are written back as they were loaded.
    b[10] = block.reserved[0];
    b[11] = block.reserved[1];
    uint32_t bits;
    std::memcpy(&bits, &block.spacing, 4);
    uiPenPut32(b + 12, bits);
    uiPenPut32(b + 16, static_cast<uint32_t>(block.repeatInterval));
    if (archive.write(b, kParamSize) != kParamSize)
        throwError(ErrStream);
}

bool Pinsel::UIPen::acceptsForm(FormBase* form) { return dynamic_cast<FormBasePen*>(form) != nullptr; }

// Closes whatever part of a stroke is open, and may be called when only some of it was begun.
void Pinsel::UIPen::endStroke(void* context, Pinsel* engine)
{
    // Every step runs even when one fails; the first failure goes on.
    FirstFailure failures;
    Compose* compose = composeInUse_;
    FormBase* form = formInUse_;
    // Taken out of the members first, so a second call ends nothing twice. That happens when this
    // method throws inside a try of mouseDown, whose handler calls it again.
    composeInUse_ = nullptr;
    formInUse_ = nullptr;
    failures.step([&] { letGo(context, engine, captured_); });
    if (compose)
        failures.step([&] {
            // The destructor drops penStrokeEnds even when endApply throws, so the flag is set
            // only during that call.
            struct StrokeEnds {
                Pinsel* engine;
                ~StrokeEnds() { engine->penStrokeEnds = 0; }
            } ends{engine};
            engine->penStrokeEnds = 1;
            compose->endApply(context, engine);
        });
    if (form)
        failures.step([&] { form->endApply(context, engine); });
    if (strokeStartedCalled_) {
        strokeStartedCalled_ = 0;
        failures.step([&] { engine->strokeFinished(context, engine, compose); });
    }
    busy = 0;
    strokeMask.reset();
    // Comes last, after busy and the mask are reset, so the tool can take a new press even when a
    // step failed.
    failures.rethrow();
}

void Pinsel::UIPen::mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure,
                              bool eraserFlag, int)
{
    if (!engine || busy)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    if (engine->display) {
        engine->display->clearOverlays(0, true);
        outlineShown = 0;
    }
    hasPrevious = 0;
    // The current mode may use up the press itself, in which case no stroke begins.
    if (!modeStartsStroke(engine))
        return;
    Compose* compose = engine->strokeCompose;
    FormBase* form = engine->strokeForm;
    // The compose begins last in this test, so a return here leaves nothing open.
    if (!compose || !engine->target || !compose->beginApply(context, engine))
        return;
    composeInUse_ = compose;
    try {
        auto* pen = dynamic_cast<FormBasePen*>(form);
        // If the form refuses, formInUse_ is not set yet, so endStroke ends only the compose.
        if (!pen || !form->beginApply(context, engine)) {
            endStroke(context, engine);
            return;
        }
        formInUse_ = form;
        lastPoint = p;
        eraser = eraserFlag ? 1 : 0;
        lastPressure = pressure;
        // The old mask is freed before the new one is allocated, so two masks the size of the
        // target never exist together.
        strokeMask.reset();
        strokeMask.reset(newCoverageMask(engine->target->width, engine->target->height));
        engine->captureMouse(context, engine);
        captured_ = 1;
        // Set before the call, so strokeFinished still follows if strokeStarted throws.
        strokeStartedCalled_ = 1;
        engine->strokeStarted(context, engine, compose);
        busy = 1;
        stampCount = 0;
        // The origin is fixed by the first clone stroke and kept for later ones while originSet
        // stays on.
        if (block.clone && !originSet) {
            origin = p;
            originSet = 1;
        }

        FRect where;
        FBitmap* stampNode = nullptr;
        pen->stampBitmap(where, context, engine, p, stampNode, stampPressure, pressure, 0);
        lastStampTime = QVGlobal::clock();
        Dirty dirty;
        const bool moving = block.smudge || block.clone;
        if (stampNode) {
            // The stamp's place relative to the pointer cut to whole pixels: an offset of (95,45)
            // at point (100.7,50.2) gives (-5,-5).
            stampOffset = Point(stampNode->offset.x - static_cast<int>(p.x), stampNode->offset.y - static_cast<int>(p.y));
            if (moving)
                modeFirstStamp(context, engine, p, stampNode);
            else
                accumulate(stampNode, dirty);
        }
        // Ordinary strokes gather the stamp in the coverage mask and then apply the touched
        // pixels; smudge and clone have handled their first stamp themselves.
        if (!moving)
            applyWithUndo(context, engine, dirty.pixels);
        ++stampCount;
    } catch (const Err&) {
        endStroke(context, engine);
        throw;
    }
}

void Pinsel::UIPen::mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure,
                              bool eraserFlag, int)
{
    if (!engine)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    if (!busy) {
        if (block.clone && engine->display)
            engine->display->clearOverlays(0, true);
        // hover can clear the overlays, so the cross hair is drawn after it.
        hover(context, engine, p, pressure);
        if (block.clone)
            showCrossHair(engine, p);
        return;
    }
    try {
        if ((block.showOutline || block.clone) && engine->display)
            engine->display->clearOverlays(0, true);
        // Uses the form the stroke began with, not the engine's current one, which may have
        // changed.
        auto* pen = dynamic_cast<FormBasePen*>(formInUse_);
        if (!pen)
            return;
        strokeMove(context, engine, p, pressure, eraserFlag, pen);
        if (block.clone)
            showCrossHair(engine, p);
    } catch (const Err&) {
        endStroke(context, engine);
        throw;
    }
}

void Pinsel::UIPen::hover(void* context, Pinsel* engine, const TmpPoint<float>& p, uint16_t pressure)
{
    engine->clearInfo();
    engine->showPixelInfo(p);
    engine->showPointInfo(p, 4);
    FBitmap* display = engine->display;
    if (!display)
        return;
    if (!block.showOutline) {
        // Clears only an outline drawn earlier, so overlays aren't cleared on each move when the
        // option is off.
        if (outlineShown) {
            display->clearOverlays(0, true);
            outlineShown = 0;
        }
        return;
    }
    auto* pen = dynamic_cast<FormBasePen*>(engine->strokeForm);
    // One outline at a time: the previous one goes first.
    display->clearOverlays(0, true);
    outlineShown = 0;
    if (!pen || !engine->target)
        return;
    Point t, d;
    engine->target->absoluteOffset(t, false);
    display->absoluteOffset(d, false);
    // Moves the point from the target's coordinates to the display's. With the target at (50,20)
    // and the display at (30,0), point (10,10) becomes (30,30).
    const TmpPoint<float> at(p.x + static_cast<float>(t.x - d.x), p.y + static_cast<float>(t.y - d.y));
    FeedbackList shapes;
    pen->addCursorFeedback(context, at, pressure, 0, shapes.items);
    shapes.addToRow(display, 0);
    outlineShown = 1;
}

void Pinsel::UIPen::mouseUp(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool, int)
{
    if (!engine)
        return;
    if (!busy) {
        // A Ctrl release with no stroke running picks the clone source.
        if (block.clone && (engine->modifiers & CtrlHeld)) {
            TmpPoint<float> p = engine->snappedInTarget(point);
            chooseCloneSource(engine, p);
        }
        return;
    }
    endStroke(context, engine);
}

void Pinsel::UIPen::idle(void* context, Pinsel* engine)
{
    if (!engine)
        return;
    if (engine->display)
        engine->display->clearOverlays(0, true);
    outlineShown = 0;
    UI::idle(context, engine);
}

// Repeats the last point as a move, with its pressure and eraser setting, so a resting pen goes on
// working. Without a stroke or with the option off, it does nothing.
void Pinsel::UIPen::timer(void* context, Pinsel* engine)
{
    if (busy && block.repeatAtRest)
        mouseMove(context, engine, lastPoint, lastPressure, eraser != 0, -1);
}

} // namespace QV
