#include "engine/bitmap/DocumentTrees.h"

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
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
    FBitmapGroup* g = new FBitmapGroup(w, h, 1);
    g->setName(name);
    return g;
}

// Builds into a root that is deleted when anything fails.
template <class Fill>
FBitmapRoot* buildTree(int width, int height, Fill fill)
{
    FBitmapRoot* root = nullptr;
    try {
        root = new FBitmapRoot(width, height, 1);
        root->initRoot();
        FBitmapGroup* data = namedGroup(width, height, "Data");
        root->addChild(data, true);
        FBitmapGroup* system = namedGroup(width, height, "System");
        system->setVisibleAll(false);
        root->addChild(system, true);
        system->addChild(namedGroup(width, height, "Select"), true);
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
        FBitmapRGB* layer = FBitmapRGB::create(width, height, withMask, false, depth);
        if (!layer)
            throw Err(ErrNoMemory);
        layer->setName("");
        data.addChild(layer, true);
    });
}

FBitmapRoot* newLayeredDocumentTree(int width, int height)
{
    return buildTree(width, height, [&](FBitmapGroup& data) {
        for (int i = 0; i < 6; ++i) {
            FBitmapRGB* layer = FBitmapRGB::create(width, height, true, i < 2, 8);
            if (!layer)
                throw Err(ErrNoMemory);
            layer->setName(kLayerNames[i]);
            data.addChild(layer, true);
        }
    });
}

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
