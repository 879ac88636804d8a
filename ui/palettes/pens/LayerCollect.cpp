/*
 * Copies layers out of a document for the preview, sizes them for the pane and prepares what a
 * drop hands on. collectLayers gathers clones under a fresh root, so the source tree keeps its own
 * layers. For a drop, copyForDrop duplicates one layer, and documentFromCopy can then consume that
 * duplicate to make a new document.
 */
#include "ui/palettes/pens/LayerCollect.h"

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/Point.h"

namespace pens {
namespace {

void collectInto(QV::FBitmap* node, QV::FBitmapRoot& into)
{
    // Returning before the type switch is what skips the children of an unlisted group as well.
    if (!node || !node->listed)
        return;
    switch (node->type()) {
    case QV::FBitmap::TypeRoot:
    case QV::FBitmap::TypeGroup:
        for (int i = 0; i < node->count(); ++i)
            collectInto((*node)[i], into);
        break;
    case QV::FBitmap::TypeRGB:
    case QV::FBitmap::Type8Bit:
    case QV::FBitmap::Type16Bit: {
        std::unique_ptr<QV::FBitmap> copy(node->clone(true));
        if (copy) {
            // The root takes over the copy, and release follows the call so that the layer has an
            // owner throughout.
            into.addChild(copy.get(), false);
            copy.release();
        }
        break;
    }
    default: break;
    }
}

} // namespace

std::unique_ptr<QV::FBitmapRoot> collectLayers(QV::FBitmap* tree)
{
    if (!tree)
        return nullptr;
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentRoot(tree->width, tree->height));
    if (!root)
        return nullptr;
    collectInto(tree, *root);
    if (root->count() == 0)
        return nullptr;
    return root;
}

void fitInPane(int paneW, int paneH, int w, int h, int& outW, int& outH)
{
    outW = w;
    outH = h;
    if (w > 0 && paneW < w) {
        outW = paneW;
        // The product is formed in 64 bits to avoid overflow. For a 200 x 400 image in an 88 x 87
        // pane the width gives 88 x 176; that is still too tall, so the next step gives 43 x 87.
        outH = static_cast<int>(static_cast<long long>(h) * paneW / w);
        if (outH > paneH && outH > 0) {
            outW = static_cast<int>(static_cast<long long>(paneW) * paneH / outH);
            outH = paneH;
        }
    } else if (h > 0 && paneH < h) {
        outW = static_cast<int>(static_cast<long long>(w) * paneH / h);
        outH = paneH;
    }
    // Truncation can reach 0: a 1000 x 1 image in an 88-wide pane gets height 0 and is raised to
    // 1.
    if (outW < 1)
        outW = 1;
    if (outH < 1)
        outH = 1;
}

std::unique_ptr<QV::FBitmap> copyForDrop(QV::FBitmap* layer)
{
    if (!layer)
        return nullptr;
    std::unique_ptr<QV::FBitmap> copy(layer->createEmpty(layer->width, layer->height, layer->creationFlag));
    if (!copy)
        return nullptr;
    // The mask has to exist on the copy before its pixels can be copied further down.
    if (layer->mask) {
        copy->setMask(layer->mask->createEmpty(layer->mask->width, layer->mask->height, layer->mask->creationFlag),
                      false);
    }
    copy->setAttributes(layer->attributes);
    copy->copyContent(layer);
    if (layer->mask && copy->mask)
        copy->mask->copyContent(layer->mask);
    copy->setOffset(layer->offset);
    return copy;
}

std::unique_ptr<QV::FBitmapRoot> documentFromCopy(std::unique_ptr<QV::FBitmap> copy)
{
    if (!copy || copy->width < 1 || copy->height < 1)
        return nullptr;
    const int depth = QV::maxChannelDepth(copy.get()) == 16 ? 16 : 8;
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentRootTree(copy->width, copy->height));
    // The child count is checked because the new layer goes under the root's first child.
    if (!root || root->count() == 0)
        return nullptr;
    std::unique_ptr<QV::FBitmapRGB> layer(QV::FBitmapRGB::create(copy->width, copy->height, false, false, depth));
    // The copy's place in its old document is dropped, so that it merges at the origin of a
    // document of exactly its own size.
    copy->setOffset(QV::Point(0, 0));
    QV::Array<QV::FBitmap*> none;
    layer->mergeFrom(1, copy.get(), none, false, false, false, nullptr);
    copy.reset();
    layer->setName("新規ﾚｲﾔ");
    (*root)[0]->addChild(layer.get(), false);
    layer.release();
    return root;
}

} // namespace pens
