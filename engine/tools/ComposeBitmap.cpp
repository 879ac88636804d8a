/*
 * Merges a source node, its own or a provider's, into the target through a list of coverage masks.
 * beginApply opens the undo unit, apply merges, and endApply closes the unit. All of them depend
 * on lineIsMissing: while a gradient has no line yet, a preview goes to the target's work bitmap
 * instead, and endApply discards its undo unit. The settings travel separately as a fixed-size
 * record.
 */
#include "engine/tools/ComposeBitmap.h"

#include <cstring>
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/root/OffsetScope.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Aid.h"

namespace QV {

int32_t sanitizeBlendMode(int32_t mode)
{
    // For example, 9 and 1024 pass unchanged, while -1, 10 and 1033 become 1.
    if ((mode >= 0 && mode <= 9) || (mode >= 1024 && mode <= 1032))
        return mode;
    return 1;
}

Pinsel::ComposeBitmap::ComposeBitmap() { initPaint(1); }

void Pinsel::ComposeBitmap::initPaint(int mode)
{
    // The pointers are dropped without being deleted, as this class does not own them. The base
    // class's strength, extra coverage and layer-mask flag keep their values.
    provider = nullptr;
    source = nullptr;
    secondCoverage = nullptr;
    blendMode = mode;
    alphaFlag = 1;
    gradientCheck = 1;
    optionByte = 0;
    lineGiven = 0;
    blurRadius = 0;
}

void* Pinsel::ComposeBitmap::getParam(int* size)
{
    // The stored record: three pointer words (always 0 outside the
    // process), the mode, four flag bytes and the radius, little-endian.
    std::memset(record_, 0, sizeof record_);
    // Writes byte by byte, so the record does not depend on the machine's byte order: mode 1025
    // (0x0401) is stored at 12 as 01 04 00 00.
    auto put32 = [this](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            record_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(12, static_cast<uint32_t>(blendMode));
    record_[16] = alphaFlag;
    record_[17] = gradientCheck;
    record_[18] = optionByte;
    record_[19] = lineGiven;
    put32(20, static_cast<uint32_t>(blurRadius));
    if (size)
        *size = kParamSize;
    // The buffer belongs to this object and is overwritten by the next call, including the one in
    // saveParam.
    return record_;
}

void Pinsel::ComposeBitmap::saveParam(ARCBase& archive)
{
    int size = 0;
    const void* block = getParam(&size);
    if (archive.write(block, size) != size)
        throwError(ErrStream);
}

void Pinsel::ComposeBitmap::loadParam(ARCBase& archive)
{
    uint8_t b[kParamSize];
    // The whole block is read before a field changes, so a short stream leaves the settings as
    // they were.
    if (archive.read(b, kParamSize) != kParamSize)
        throwError(ErrStream);
    auto get32 = [&b](int at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
        return static_cast<int32_t>(v);
    };
    // The pointer fields of a stored block mean nothing here: the compose
    // keeps its own provider, source and second coverage.
    blendMode = sanitizeBlendMode(get32(12));
    alphaFlag = b[16] ? 1 : 0;
    gradientCheck = b[17] ? 1 : 0;
    optionByte = b[18] ? 1 : 0;
    lineGiven = b[19] ? 1 : 0;
    int32_t r = get32(20);
    // Limits how far apply can enlarge a mask: -5 becomes 0 and 5000 becomes 1024.
    blurRadius = r < 0 ? 0 : (r > kMaxBlurRadius ? kMaxBlurRadius : r);
    paramChanged();
}

void Pinsel::ComposeBitmap::clearInput(Pinsel* engine)
{
    lineGiven = 0;
    if (provider)
        provider->clearInput(engine);
}

void Pinsel::ComposeBitmap::setInput(Pinsel* engine, FBitmap* node)
{
    // Set even when the provider needs no input; without a provider this flag alone ends the
    // preview state.
    lineGiven = 1;
    if (provider && !provider->isComplete(engine))
        provider->setInput(engine, node);
}

bool Pinsel::ComposeBitmap::extraQuery(Pinsel* engine) { return provider ? provider->extraQuery(engine) : false; }

bool Pinsel::ComposeBitmap::isComplete(Pinsel* engine)
{
    if (provider)
        return provider->isComplete(engine);
    if (!gradientCheck)
        return true;
    // A gradient stays incomplete here even after setInput; lineIsMissing combines this answer
    // with lineGiven.
    if ((source && source->type() == FBitmap::TypeGrad) ||
        (secondCoverage && secondCoverage->type() == FBitmap::TypeGrad))
        return false;
    return true;
}

FBitmap* Pinsel::ComposeBitmap::target(Pinsel* engine)
{
    FBitmap* t = engine ? engine->target : nullptr;
    if (!t || !lineIsMissing(engine))
        return t;
    return t->workBitmap;
}

bool Pinsel::ComposeBitmap::beginApply(void* context, Pinsel* engine)
{
    const bool providerReady = provider && provider->beginApply(context, engine);
    if (!providerReady && !source)
        return false;
    // The work bitmap must exist before beginUnit, because the undo unit is made for
    // destination(), which resolves to this bitmap while the line is missing.
    if (lineIsMissing(engine) && engine->target) {
        if (FBitmapRoot* r = engine->root())
            r->dropWorkBitmaps();
        engine->target->resetWorkBitmap(0, 8);
    }
    return beginUnit(context, engine, true);
}

void Pinsel::ComposeBitmap::apply(void* context, Pinsel* engine, FBitmap* mask, const Rect* tileRect)
{
    // A stroke-wide compose, when set, decides which node is painted, so this compose can run as
    // part of another's stroke.
    Compose* self = engine->strokeCompose ? engine->strokeCompose : this;
    FBitmap* dest = self->target(engine);
    if (!dest)
        return;
    Array<FBitmap*> list;
    FBitmapRoot* r = engine->root();
    const bool destFloat = dest->isRootListed();
    if (r && !destFloat)
        appendSelectionChannels(engine, list);
    // Transparency is painted along only on a node that is not a float and whose mask is editable.
    const bool alpha = alphaFlag && !destFloat && dest->mask && dest->mask->editable;

    std::unique_ptr<FBitmap> blurred;
    if (mask && blurRadius >= 1 && Pinsel::focusMask()) {
        const int rad = blurRadius;
        // The copy grows by the radius on every side to give the blur room: a 100 by 50 mask with
        // radius 3 becomes 106 by 56, placed 3 pixels further left and up.
        blurred.reset(mask->cloneAs(mask->width + 2 * rad, mask->height + 2 * rad, mask->creationFlag,
                                    mask->mask != nullptr));
        blurred->setOffset(Point(mask->offset.x - rad, mask->offset.y - rad));
        {
            // In the copy's frame the old mask starts at (rad, rad); its offset is changed only
            // for this merge.
            OffsetScope moved(mask, Point(rad, rad));
            Array<FBitmap*> none;
            blurred->mergeFrom(1, mask, none, false, false, false, nullptr);
        }
        if (!Pinsel::focusMask()(engine, context, blurred.get(), rad))
            return;
        list.add(blurred.get());
    } else {
        list.add(mask);
    }
    if (provider)
        provider->prepare(0);
    FBitmap* out = layerMask ? dest->secondary : dest;
    if (!out)
        return;
    FBitmap* src;
    int mode;
    if (!lineIsMissing(engine)) {
        src = provider ? provider->source() : source;
        mode = blendMode;
        if (extraCoverage)
            list.add(extraCoverage);
        if (secondCoverage)
            list.add(secondCoverage);
    } else {
        // The preview leaves out the chosen source, blend mode and additional coverages. A float's
        // own mask still limits it.
        src = Pinsel::sharedFlatNode();
        mode = 1;
        if (destFloat && dest->mask)
            list.add(dest->mask);
    }
    if (!src)
        return;
    out->mergeFrom(mode, src, list, alpha, true, false, tileRect);
}

void Pinsel::ComposeBitmap::endApply(void* context, Pinsel* engine)
{
    if (provider)
        provider->endApply(context, engine);
    if (!lineIsMissing(engine)) {
        Compose::endApply(context, engine);
        return;
    }
    // Only the gradient preview was drawn: nothing to undo yet.
    if (engine->pendingDepth > 0 && --engine->pendingDepth == 0) {
        // At depth 1 the preview's group is the outermost, so the whole pending list goes. At
        // depth 2 the count drops to 1 and only the preview's unit is taken out below.
        delete engine->pending;
        engine->pending = nullptr;
    } else if (FBitmap::UndoAry* list = engine->pending) {
        // Inside an outer group (the border command's) the preview's unit
        // would outlive the preview in that group's record.
        for (int i = list->count() - 1; i >= 0; --i)
            if ((*list)[i] == engine->currentUndo) {
                FBitmap::UndoBase* unit = (*list)[i];
                list->remove(i, 1);
                // Detached before the delete, so that the destination never points to a freed
                // unit.
                setUndoRecorder(engine, nullptr);
                delete unit;
                break;
            }
    }
    engine->currentUndo = nullptr;
    setUndoRecorder(engine, nullptr);
    // Both the factory and the aid it returns may be null; then no aid is installed.
    if (Pinsel::GradAidFactory make = Pinsel::gradAidFactory()) {
        if (Aid* aid = make(context, this, this == engine->paintCompose))
            engine->installAid(aid);
    }
}

} // namespace QV
