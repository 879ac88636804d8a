#include "engine/bitmap/DocumentTrees.h"

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapGroup.h"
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

// 8 or 16 by a colour node's channel 0, -1 when it is neither.
int depthOfChannel0(const FBitmap* node)
{
    const FBitmap* c = node->channel(0);
    if (!c)
        return -1;
    return c->type() == FBitmap::Type8Bit ? 8 : c->type() == FBitmap::Type16Bit ? 16 : -1;
}

} // namespace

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
