/*
 * Builds the standard document trees and copies existing trees at another size or depth. A copy
 * starts in copyTree, and copyNode picks the work by node type, recursing through folders, masks
 * and saved selections. Pixels are taken over as they are when size and depth stay the same, and
 * are otherwise merged into an empty node. Inside, failures travel as exceptions while FBitmapPtr
 * holds what is half built; the public functions turn engine and allocation errors into null. A
 * root with paths can be copied only after setRootPathCopier has installed a copier.
 */
#include "engine/bitmap/DocumentTrees.h"

#include "engine/bitmap/BlendKernels.h"

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/FBitmapTexture.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/Err.h"

namespace QV {

FBitmapGroup* newFBitmapGroup(int width, int height)
{
    try {
        return new FBitmapGroup(width, height, 1);
    } catch (const Err&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

// The default layer names, CP932 on every build.
const char* const kLayerNames[6] = {
    "\x94\x77\x8C\x69",         // 背景
    "\x8E\xCA\x90\x5E",         // 写真
    "\xCC\xDA\xB0\xD1",         // ﾌﾚｰﾑ
    "\xCD\xDF\xDD",             // ﾍﾟﾝ
    "\x95\xB6\x8E\x9A\x31",     // 文字1
    "\x95\xB6\x8E\x9A\x32",     // 文字2
};

FBitmapGroup* namedGroup(int w, int h, const char* name)
{
    // Held until the name is set, so a throw from setName does not leak the group.
    FBitmapPtr g(new FBitmapGroup(w, h, 1));
    g.get()->setName(name);
    return static_cast<FBitmapGroup*>(g.release());
}

// Builds into a root that is deleted when anything fails.
template <class Fill>
FBitmapRoot* buildTree(int width, int height, Fill fill)
{
    FBitmapRoot* root = nullptr;
    // Every exception ends in null here, including those thrown by fill; deleting the root takes
    // the children already added with it.
    try {
        root = new FBitmapRoot(width, height, 1);
        root->initRoot();
        // A child is the root's once added; until then it is held here.
        FBitmapPtr dataHolder(namedGroup(width, height, "Data"));
        auto* data = static_cast<FBitmapGroup*>(dataHolder.get());
        root->addChild(data, true);
        dataHolder.release();
        FBitmapPtr systemHolder(namedGroup(width, height, "System"));
        FBitmap* system = systemHolder.get();
        system->setVisibleAll(false);
        root->addChild(system, true);
        systemHolder.release();
        FBitmapPtr select(namedGroup(width, height, "Select"));
        system->addChild(select.get(), true);
        select.release();
        fill(*data);
    } catch (...) {
        delete root;
        return nullptr;
    }
    return root;
}

// 8 or 16 by a colour node's channel 0, -1 when it is neither.
int depthOfChannel0(const FBitmap* node)
{
    const FBitmap* c = node->channel(0);
    if (!c)
        return -1;
    return c->type() == FBitmap::Type8Bit ? 8 : c->type() == FBitmap::Type16Bit ? 16 : -1;
}

} // namespace

FBitmapRoot* newDocumentRootTree(int width, int height)
{
    return buildTree(width, height, [](FBitmapGroup&) {});
}

FBitmapRoot* newDocumentTree(int width, int height, bool withMask, int depth)
{
    return buildTree(width, height, [&](FBitmapGroup& data) {
        FBitmapPtr layer(FBitmapRGB::create(width, height, withMask, false, depth));
        // The throw makes buildTree delete the half-built root, where a plain return would hand
        // out a tree without its layer.
        if (!layer.get())
            throw Err(ErrNoMemory);
        layer.get()->setName("");
        data.addChild(layer.get(), true);
        layer.release();
    });
}

FBitmapRoot* newLayeredDocumentTree(int width, int height)
{
    return buildTree(width, height, [&](FBitmapGroup& data) {
        for (int i = 0; i < 6; ++i) {
            // All six layers get a mask, but only the first two get the secondary plane.
            FBitmapPtr layer(FBitmapRGB::create(width, height, true, i < 2, 8));
            if (!layer.get())
                throw Err(ErrNoMemory);
            layer.get()->setName(kLayerNames[i]);
            data.addChild(layer.get(), true);
            layer.release();
        }
    });
}

namespace {

// Shared by all copies and null until setRootPathCopier is called.
RootPathCopier pathCopier = nullptr;

// Declared ahead because copyNode and its helpers call each other.
FBitmap* copyNode(FBitmap* src, int w, int h, int depth);
FBitmap* copyAdjustment(FBitmap* src, int w, int h, int depth);

// A node's pixels carried into a node of another size or depth: normal
// mode, the source's coverage into the target's mask.
void mergeInto(FBitmap* target, FBitmap* source)
{
    const Array<FBitmap*> noMasks;
    target->mergeFrom(BlendNormal, source, noMasks, true, true, false, nullptr);
}

int planeDepth(const FBitmap* n)
{
    return n->type() == FBitmap::Type1Bit ? 1 : n->type() == FBitmap::Type16Bit ? 16 : 8;
}

// A plane at the size and depth: the source's tiles when nothing changes,
// else the merge.
FBitmap* copyPlane(FBitmap* src, int w, int h, int depth)
{
    // A 1-bit plane stays 1-bit whatever depth is asked for; any other plane takes the depth, or
    // keeps its own when depth is negative. Asked for 16, an 8-bit plane becomes 16-bit and a
    // 1-bit plane does not change.
    const int d = depth < 0 || src->type() == FBitmap::Type1Bit ? planeDepth(src) : depth;
    FBitmapPtr p(FBitmap::createNBit(w, h, 1, d, src));
    if (!p.get())
        throw Err(ErrNoMemory);
    if (w == src->width && h == src->height && d == planeDepth(src)) {
        p->copyContent(src);
        // copyNodeAttributes leaves the offset out, so it is set here.
        p->setOffset(src->offset);
    } else {
        mergeInto(p.get(), src);
    }
    copyNodeAttributes(p.get(), src);
    return p.release();
}

// Restores what the copy of a colour layer changes on its source, on every
// exit.
struct SourceGuard {
    FBitmap* src;
    int mode;
    uint16_t opacity;
    // The defaults stand for channels the source does not have; the destructor skips those as
    // well.
    uint8_t listed[3] = {1, 1, 1};
    uint8_t secondaryListed = 1;
    explicit SourceGuard(FBitmap* s) : src(s), mode(s->blendMode), opacity(s->opacity)
    {
        for (int i = 0; i < 3; ++i)
            if (FBitmap* c = s->channel(i))
                listed[i] = c->listed;
        if (s->secondary)
            secondaryListed = s->secondary->listed;
    }
    SourceGuard(const SourceGuard&) = delete;
    SourceGuard& operator=(const SourceGuard&) = delete;
    // Goes through the setters rather than the fields, just as the changes were made. It runs on a
    // throw from the merge too, so a failed copy leaves the source as it was.
    ~SourceGuard()
    {
        for (int i = 0; i < 3; ++i)
            if (FBitmap* c = src->channel(i))
                c->setVisibleAll(listed[i] != 0);
        if (src->secondary)
            src->secondary->setVisibleAll(secondaryListed != 0);
        src->setOpacity(opacity);
        src->setBlendMode(mode);
    }
};

FBitmap* copyRGB(FBitmap* src, int w, int h, int depth)
{
    const int d = depth < 0 ? channelDepthOf(src) : depth;
    // With size and depth unchanged nothing is resampled. The mask and the secondary plane are
    // copied at their own size and depth, which need not be the layer's.
    if (w == src->width && h == src->height && d == channelDepthOf(src)) {
        FBitmapPtr n(src->createEmpty(w, h, 1));
        n->copyContent(src);
        n->setOffset(src->offset);
        if (src->mask)
            n->setMask(copyNode(src->mask, src->mask->width, src->mask->height, -1), false);
        if (src->secondary)
            n->setSecondary(copyNode(src->secondary, src->secondary->width, src->secondary->height, -1), false);
        for (int i = 0; i < 3; ++i)
            copyNodeAttributes(n->channel(i), src->channel(i));
        copyNodeAttributes(n.get(), src);
        return n.release();
    }
    FBitmapPtr n(FBitmapRGB::create(w, h, src->mask != nullptr, src->secondary != nullptr, d));
    if (!n.get())
        throw Err(ErrNoMemory);
    // Without a mask the copy cannot record coverage, so it starts white and whatever the merge
    // does not cover stays white.
    if (!src->mask)
        n->fill(ChannelValues(Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
    {
        // The inner block ends the guard before the attributes are copied below; otherwise the
        // copy would take the temporary mode, opacity and listed flags instead of the source's
        // own.
        SourceGuard guard(src);
        // The secondary plane is kept out of the colour merge, as it is merged by itself further
        // down.
        if (src->secondary)
            src->secondary->setVisibleAll(false);
        src->setBlendMode(1);
        // Full opacity carries the samples over unscaled. The source's opacity is set on the copy
        // at the end; merged in as well, it would count twice, and a layer at half opacity would
        // show at about a quarter.
        src->setOpacity(0xFFFF);
        // Channels that are switched off are turned on for the merge, so that their samples reach
        // the copy too; their listed flags follow afterwards.
        for (int i = 0; i < 3; ++i)
            if (FBitmap* c = src->channel(i))
                c->setVisibleAll(true);
        mergeInto(n.get(), src);
    }
    for (int i = 0; i < 3; ++i)
        copyNodeAttributes(n->channel(i), src->channel(i));
    if (src->secondary && n->secondary) {
        mergeInto(n->secondary, src->secondary);
        copyNodeAttributes(n->secondary, src->secondary);
    }
    copyNodeAttributes(n.get(), src);
    return n.release();
}

void copyChildren(FBitmap* src, FBitmap* dst, int w, int h, int depth)
{
    for (int i = 0; i < src->count(); ++i) {
        FBitmap* c = (*src)[i];
        // Empty slots are dropped, so a child's index in the copy can be lower than in the source.
        if (!c)
            continue;
        FBitmapPtr copy(copyNode(c, w, h, depth));
        dst->reserve(1);
        // addChild can throw when the child is already in the list. The folder then deletes it, so
        // the holder must let go or the child would be deleted twice.
        try {
            dst->addChild(copy.get(), true);
        } catch (...) {
            if (dst->count() > 0 && (*dst)[dst->count() - 1] == copy.get())
                copy.release();   // the folder has it
            throw;
        }
        copy.release();
    }
}

FBitmap* copyNode(FBitmap* src, int w, int h, int depth)
{
    switch (src->type()) {
    case FBitmap::TypeRoot: {
        FBitmapRoot* from = static_cast<FBitmapRoot*>(src);
        FBitmapPtr holder(new FBitmapRoot(w, h, 1));
        FBitmapRoot* r = static_cast<FBitmapRoot*>(holder.get());
        r->initRoot();
        r->selectionIndex = from->selectionIndex;
        r->selectionMode = from->selectionMode;
        copyChildren(src, r, w, h, depth);
        for (int i = 0; i < from->channelCount(); ++i) {
            // A slot is appended even when the source's is empty, so the later ones keep their
            // place in the order.
            const int slot = r->appendChannelSlot();
            if (FBitmap* s = from->channel(i)) {
                FBitmapPtr copy(copyNode(s, w, h, depth));
                try {
                    r->setChannelSlot(slot, copy.get());
                } catch (...) {
                    if (r->channel(slot) == copy.get())
                        copy.release();   // the slot has it
                    throw;
                }
                copy.release();
            }
        }
        // Fails the whole copy rather than losing the paths silently.
        if (from->paths.count() > 0 && !pathCopier)
            throw Err(ErrMissing);
        for (int i = 0; i < from->paths.count(); ++i) {
            RootPath* p = pathCopier(from->paths[i]);
            if (!p)
                throw Err(ErrNoMemory);
            // Until the list has taken the path, this function is the one that must release it.
            try {
                r->paths.add(p);
            } catch (...) {
                p->release();
                throw;
            }
            // The active path is found by its position, so the copy points at its own path and not
            // at the source's.
            if (from->paths[i] == from->activePath)
                r->activePath = p;
        }
        copyNodeAttributes(r, src);
        return holder.release();
    }
    case FBitmap::TypeGroup: {
        FBitmapPtr g(new FBitmapGroup(w, h, 1));
        copyChildren(src, g.get(), w, h, depth);
        // A folder's mask and secondary plane are brought to the new size and depth along with its
        // children.
        if (src->mask)
            g->setMask(copyNode(src->mask, w, h, depth), false);
        if (src->secondary)
            g->setSecondary(copyNode(src->secondary, w, h, depth), false);
        copyNodeAttributes(g.get(), src);
        g->setOffset(src->offset);
        return g.release();
    }
    case FBitmap::TypeRGB: return copyRGB(src, w, h, depth);
    case FBitmap::Type1Bit:
    case FBitmap::Type8Bit:
    case FBitmap::Type16Bit: return copyPlane(src, w, h, depth);
    case FBitmap::TypeMLT: {
        FBitmapPtr m(new FBitmapMLT(w, h, 1));
        for (int i = 0; i < src->channelCount(); ++i) {
            // Added for an empty channel as well, so that channel i of the copy answers to channel
            // i of the source.
            static_cast<FBitmapMLT*>(m.get())->addChannel(true);
            if (FBitmap* c = src->channel(i))
                FBitmapMLT::setChannel(m.get(), i, copyPlane(c, w, h, depth), true);
        }
        copyNodeAttributes(m.get(), src);
        return m.release();
    }
    case FBitmap::TypeSimpleColor: {
        FBitmapPtr n(src->createEmpty(w, h, 1));
        n->boundless = src->boundless;
        copyNodeAttributes(n.get(), src);
        return n.release();
    }
    case FBitmap::TypeTexture: {
        FBitmapPtr n(src->createEmpty(w, h, 1));
        // The pattern keeps its own size, since w and h are for the node alone; only its depth can
        // change.
        if (FBitmap* p = src->channel(0))
            FBitmapMLT::setChannel(n.get(), 0, copyPlane(p, p->width, p->height, depth), true);
        n->setOffset(src->offset);
        copyNodeAttributes(n.get(), src);
        return n.release();
    }
    case FBitmap::TypeGrad: {
        FBitmapPtr n(src->createEmpty(w, h, 1));
        FBitmapGrad* g = static_cast<FBitmapGrad*>(n.get());
        const FBitmapGrad* from = static_cast<const FBitmapGrad*>(src);
        // The ramp keeps its own size and depth whatever is asked for the node.
        if (from->ramp)
            g->setChannelSlot(0, copyPlane(from->ramp, from->ramp->width, from->ramp->height, -1));
        g->shape = from->shape;
        g->rampMode = from->rampMode;
        copyNodeAttributes(g, src);
        return n.release();
    }
    case FBitmap::TypeFilterPixBlk: {
        // copyAdjustment carries only the opacity of the layer itself; the name, listed flags and
        // blend mode are added here.
        FBitmapPtr n(copyAdjustment(src, w, h, depth));
        copyNodeAttributes(n.get(), src);
        return n.release();
    }
    // One node of an unknown type fails the copy of the whole tree, which copyTree reports as
    // null.
    default: throw Err(ErrMissing);
    }
}

FBitmap* copyAdjustment(FBitmap* src, int w, int h, int depth)
{
    FBitmap* c0 = src->channel(0);
    // With no depth given, the result is 8-bit only if channel 0 is 8-bit; a missing channel gives
    // 16.
    const int d = depth >= 0 ? depth : c0 && c0->type() == FBitmap::Type8Bit ? 8 : 16;
    // The filter travels through its own record.
    BuffArc mem;
    src->writeDocument(mem, nullptr, nullptr, -1, 0x10000, 1);
    MemArc in(mem.data, mem.size);
    FBitmapPtr back(FBitmap::readDocument(in, false, nullptr, nullptr, nullptr, 0x10000, 1));
    if (!back.get() || back->type() != FBitmap::TypeFilterPixBlk)
        throw Err(ErrStream);
    FBitmapFilterPixBlk* read = static_cast<FBitmapFilterPixBlk*>(back.get());
    LayerFilter* filter = read->filter;
    // The filter is taken off the node that was read back, which is deleted on return, and then
    // handed to the new layer.
    read->setFilter(nullptr, false);
    FBitmapPtr holder(new FBitmapFilterPixBlk(w, h, 1));
    FBitmapFilterPixBlk* layer = static_cast<FBitmapFilterPixBlk*>(holder.get());
    layer->addChannel(true);
    layer->setFilter(filter, true);
    FBitmapPtr plane(FBitmap::createNBit(w, h, 1, d, nullptr));
    if (!plane.get())
        throw Err(ErrNoMemory);
    ChannelValues white;
    white.add(0xFFFF);
    // Starts at full value, so a source without a channel 0 gives a layer that applies everywhere.
    plane->fill(white, true);
    if (c0) {
        if (w == c0->width && h == c0->height && d == planeDepth(c0))
            plane->copyContent(c0);
        else
            mergeInto(plane.get(), c0);
        plane->setName(c0->name.text() ? c0->name.text() : "");
    }
    FBitmapMLT::setChannel(layer, 0, plane.release(), true);
    layer->setOpacity(src->opacity);
    return holder.release();
}

// A copy at the size asked for (a negative side: the node's own), or null
// when the engine or the allocator refuses it.
template <class Copy>
FBitmap* copyOrNull(FBitmap* node, int width, int height, Copy copy)
{
    // Only engine errors and failed allocations become null; any other exception goes on to the
    // caller.
    try {
        // Each side is chosen separately: -1 and 200 for a 640 x 480 node give 640 x 200. Zero is
        // passed on as it is.
        return copy(width < 0 ? node->width : width, height < 0 ? node->height : height);
    } catch (const Err&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

FBitmap* copyFilterLayer(FBitmap* node, int width, int height, int depth)
{
    if (!node || node->type() != FBitmap::TypeFilterPixBlk)
        return nullptr;
    return copyOrNull(node, width, height, [&](int w, int h) { return copyAdjustment(node, w, h, depth); });
}

void setRootPathCopier(RootPathCopier c) { pathCopier = c; }

FBitmap* copyTree(FBitmap* node, int width, int height, int depth)
{
    if (!node)
        return nullptr;
    return copyOrNull(node, width, height, [&](int w, int h) { return copyNode(node, w, h, depth); });
}

FBitmap* copyTreeSameDepth(FBitmap* node, int width, int height) { return copyTree(node, width, height, -1); }

int channelDepthOf(const FBitmap* node)
{
    return node && node->type() == FBitmap::TypeRGB && depthOfChannel0(node) == 16 ? 16 : 8;
}

int maxChannelDepth(const FBitmap* node)
{
    if (!node)
        return -1;
    switch (node->type()) {
    case FBitmap::TypeRGB:
    case FBitmap::TypeFilterPixBlk: return depthOfChannel0(node);
    case FBitmap::TypeRoot:
    case FBitmap::TypeGroup:
        for (int i = 0; i < node->count(); ++i) {
            // A child without colour gives -1 and the walk goes on to the next one. The first
            // depth found wins, even when a later layer is deeper.
            const int d = maxChannelDepth((*node)[i]);
            if (d == 8 || d == 16)
                return d;
        }
        return -1;
    default: return -1;
    }
}

int resetMaskAtDepth(FBitmap* node, uint16_t value)
{
    if (!node)
        return 0;
    // Only a 16-bit RGB node gets a 16-bit mask here; a folder's is 8-bit even if its layers are
    // 16-bit.
    node->resetMask(value, channelDepthOf(node));
    return 1;
}

int resetSecondaryAtDepth(FBitmap* node, uint16_t value)
{
    if (!node)
        return 0;
    node->resetSecondary(value, channelDepthOf(node));
    return 1;
}

// Offset, boundless flag, mask and secondary plane are not included; a caller that needs them sets
// them itself. Null on either side does nothing, so callers can pass channels without checking
// them.
void copyNodeAttributes(FBitmap* target, const FBitmap* source)
{
    if (!target || !source)
        return;
    target->setName(source->name.text() ? source->name.text() : "");
    target->setVisibleAll(source->listed != 0);
    target->setOpacity(source->opacity);
    target->setBlendMode(source->blendMode);
}

} // namespace QV
