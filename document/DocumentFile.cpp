/*
 * Reads native documents into the tree form the editor works on, and writes a DocImage in that
 * form or in two flatter 640 x 480 layouts. Reading takes the tree and its fixed-size record from
 * the archive, sorts the tree by shape in detectDocKind and rebuilds the shapes that differ. New
 * nodes stay in a unique_ptr until a parent has taken them, so an Err thrown halfway frees them.
 * The reader turns such an Err into a result of 0, while the writers let it pass to their caller.
 */
#include "document/DocumentFile.h"

#include <cstring>
#include <memory>

#include "document/DocImage.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/geometry/UnlistedChildren.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

namespace {

constexpr int kDocFileNormalBlend = 1;

bool docFileIsGroupOf(QV::FBitmap* node, int children)
{
    return node && node->type() == QV::FBitmap::TypeGroup && node->count() == children;
}

bool docFileIsRgb(QV::FBitmap* node) { return node && node->type() == QV::FBitmap::TypeRGB; }

bool docFileNamed(QV::FBitmap* node, const char* name)
{
    // The text may be null, and a node without a name matches nothing.
    const char* text = node->name.text();
    return text && std::strcmp(text, name) == 0;
}

// The six colour layers of the design layout, in their order; false when
// the tree does not hold that layout.
bool designLayers(QV::FBitmap* top, QV::FBitmap* out[6])
{
    // The layout is a root of three groups with 1, 1 and 3 children, the last child of the third
    // being a group of two. All six leaves must be RGB. out is filled as the leaves pass, so after
    // a false it may be partly written.
    if (!top || top->type() != QV::FBitmap::TypeRoot || top->count() != 3)
        return false;
    QV::FBitmap* a = (*top)[0];
    QV::FBitmap* b = (*top)[1];
    QV::FBitmap* c = (*top)[2];
    if (!docFileIsGroupOf(a, 1) || !docFileIsGroupOf(b, 1) || !docFileIsGroupOf(c, 3))
        return false;
    QV::FBitmap* inner = (*c)[2];
    if (!docFileIsGroupOf(inner, 2))
        return false;
    QV::FBitmap* six[6] = {(*a)[0], (*b)[0], (*c)[0], (*c)[1], (*inner)[0], (*inner)[1]};
    for (int i = 0; i < 6; ++i) {
        if (!docFileIsRgb(six[i]))
            return false;
        out[i] = six[i];
    }
    return true;
}

void docFileComposite(QV::FBitmap* target, QV::FBitmap* source)
{
    // The empty array means that no masks limit the blend.
    const QV::Array<QV::FBitmap*> noMasks;
    target->mergeFrom(kDocFileNormalBlend, source, noMasks, true, false, false, nullptr);
}

QV::FBitmapRoot* convertOtherRoot(QV::FBitmap* top)
{
    std::unique_ptr<QV::FBitmapRoot> tree(QV::newDocumentRootTree(top->width, top->height));
    if (!tree)
        QV::throwError(QV::ErrNoMemory);
    QV::FBitmap* data = (*tree)[0];
    // Moves the layers instead of copying them. Taking child 0 each time keeps their order and
    // ends the loop when top is empty; the caller then frees the bare root.
    while (top->count() > 0) {
        QV::FBitmap* child = (*top)[0];
        top->removeChildAt(0, false);
        // Between the removal and addChild the child has no parent, so held owns it in case
        // addChild throws. A null entry is simply dropped.
        QV::FBitmapPtr held(child);
        if (child) {
            data->addChild(child, false);
            held.release();
        }
    }
    return tree.release();
}

QV::FBitmapRoot* convertDesignLayout(QV::FBitmap* top)
{
    QV::FBitmap* six[6];
    // The answer is not checked: the caller gets here only after detectDocKind has found this
    // layout, and six would otherwise hold unset pointers.
    designLayers(top, six);
    std::unique_ptr<QV::FBitmapRoot> tree(QV::newLayeredDocumentTree(640, 480));
    if (!tree)
        QV::throwError(QV::ErrNoMemory);
    QV::FBitmap* data = (*tree)[0];
    for (int i = 0; i < 6 && i < data->count(); ++i) {
        QV::FBitmap* layer = (*data)[i];
        docFileComposite(layer, six[i]);
        QV::FBitmap* second = six[i]->secondary;
        // Only the first two layers carry their secondary bitmap over, and only where both sides
        // have one.
        if (i < 2 && second && layer->secondary) {
            second->setVisibleAll(false);
            // Gives the secondary its layer's offset, so both land at the same place in the new
            // tree.
            second->setOffset(six[i]->offset);
            docFileComposite(layer->secondary, second);
        }
    }
    return tree.release();
}

QV::FBitmapRoot* convertLoneNode(QV::FBitmap* node)
{
    std::unique_ptr<QV::FBitmapRoot> tree(QV::newDocumentRootTree(node->width, node->height));
    if (!tree)
        QV::throwError(QV::ErrNoMemory);
    // One 16-bit channel is enough to make the whole new layer 16-bit, so no precision is lost.
    const int depth = QV::maxChannelDepth(node) == 16 ? 16 : 8;
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(node->width, node->height, true, false, depth));
    if (!layer)
        QV::throwError(QV::ErrNoMemory);
    docFileComposite(layer.get(), node);
    // A layer saved alone comes back under the name it was saved with.
    layer->setName(node->name.text());
    (*tree)[0]->addChild(layer.get(), false);
    layer.release();
    return tree.release();
}

} // namespace

// Answers 0 for the editor's own form, 1 for another root, 2 for the design layout and 3 for a
// lone node or null. The own form is a root with exactly two groups, named Data and System in that
// order; the design layout has three children, so the two cannot be confused.
int detectDocKind(QV::FBitmap* top)
{
    if (!top || top->type() != QV::FBitmap::TypeRoot)
        return 3;
    QV::FBitmap* six[6];
    if (designLayers(top, six))
        return 2;
    if (top->count() == 2) {
        QV::FBitmap* data = (*top)[0];
        QV::FBitmap* system = (*top)[1];
        if (data && system && data->type() == QV::FBitmap::TypeGroup &&
            system->type() == QV::FBitmap::TypeGroup && docFileNamed(data, "Data") && docFileNamed(system, "System"))
            return 0;
    }
    return 1;
}

// Answers 1 with a tree the caller owns, or 0 with out null. error stays 0 when the reader merely
// returned no tree, and losses is written only on success. record may already have been
// overwritten when a later step fails.
int readNativeDocument(QV::ARCBase& archive, QV::FBitmap*& out, DocumentRecord& record, int& variant,
                       bool previewOnly, QV::FBitmap::Progress* progress, DocumentReadLosses* losses, int* error)
{
    out = nullptr;
    if (error)
        *error = 0;
    DocumentReadLosses lost;
    std::unique_ptr<QV::FBitmap> tree;
    uint8_t bytes[DocumentRecord::kBytes] = {};
    // Goes in as the room in bytes and comes back as the length read; any other length than a full
    // record counts as no record.
    int32_t length = DocumentRecord::kBytes;
    try {
        // These two calls discard what earlier reads left behind, so the pair after the read
        // reports this document alone.
        QV::takeMappedBlendModes();
        QV::FStroke::takeSkippedPathFrames();
        tree.reset(QV::FBitmap::readDocument(archive, previewOnly, progress, bytes, &length, DocumentRecord::kTag,
                                             1));
        lost.mappedBlendModes = QV::takeMappedBlendModes();
        lost.skippedPathFrames = QV::FStroke::takeSkippedPathFrames();
        if (!tree)
            return 0;
        bool haveRecord = length == DocumentRecord::kBytes;
        if (haveRecord) {
            record = DocumentRecord::load(bytes);
            haveRecord = record.sanitize();
        }
        // A preview keeps the tree as it was read: stray children are not merged and other layouts
        // are not converted, so out need not have the Data and System groups.
        if (previewOnly) {
            if (!haveRecord)
                defaultDocumentHeader(record);
            out = tree.release();
            variant = record.bits != 0 ? 1 : 0;
            if (losses)
                *losses = lost;
            return 1;
        }
        lost.hiddenStrayChildren = QV::FBitmap::mergeUnlistedChildren(tree.get());
        // Without a usable record the size comes from the tree itself, taken before the conversion
        // replaces it.
        if (!haveRecord) {
            defaultDocumentHeader(record);
            record.width = record.page.width = tree->width;
            record.height = record.page.height = tree->height;
        }
        switch (detectDocKind(tree.get())) {
        case 0:
            variant = record.bits != 0 ? 1 : 0;
            break;
        case 1:
            variant = 2;
            // The conversion finishes before reset frees the old tree, so it can still read or
            // empty it. If it throws, the old tree is still owned and is freed on the way out.
            tree.reset(convertOtherRoot(tree.get()));
            break;
        case 2:
            variant = 3;
            tree.reset(convertDesignLayout(tree.get()));
            break;
        default:
            variant = 2;
            tree.reset(convertLoneNode(tree.get()));
            break;
        }
    } catch (const QV::Err& e) {
        if (error)
            *error = e.code();
        return 0;
    }
    out = tree.release();
    if (losses)
        *losses = lost;
    return 1;
}

void fillDocumentHeader(const DocImage& image, DocumentRecord& out)
{
    out = DocumentRecord();
    QV::FBitmap* group = image.layerGroup();
    // The layer group's size wins over the page's, which serves only when no group is bound.
    out.width = group ? group->width : image.page.width;
    out.height = group ? group->height : image.page.height;
    out.dpi = image.page.dpi;
    out.page = image.page;
    out.bits = image.depth == 2 ? 16 : 8;
}

void writeDocumentVariant(QV::ARCBase& archive, DocImage& image, int formatFlag, QV::FBitmap::Progress* progress)
{
    if (!image.root)
        QV::throwError(QV::ErrStream);
    DocumentRecord record;
    fillDocumentHeader(image, record);
    // Bits of 0 mark this form: readNativeDocument reports such a file as variant 0 and one with 8
    // or 16 bits as variant 1.
    if (formatFlag == 0)
        record.bits = 0;
    uint8_t bytes[DocumentRecord::kBytes];
    record.store(bytes);
    image.root->writeDocument(archive, progress, bytes, DocumentRecord::kBytes, DocumentRecord::kTag, formatFlag);
}

void writeFrameVariant(QV::ARCBase& archive, DocImage& image)
{
    // Flattens the layer group into one 8-bit layer under a bare root and stores no record.
    // detectDocKind answers 1 for that shape.
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentRoot(640, 480));
    if (!root)
        QV::throwError(QV::ErrNoMemory);
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(640, 480, true, true, 8));
    if (!layer)
        QV::throwError(QV::ErrNoMemory);
    if (image.layerGroup())
        docFileComposite(layer.get(), image.layerGroup());
    root->addChild(layer.get(), false);
    layer.release();
    root->writeDocument(archive, nullptr, nullptr, -1, DocumentRecord::kTag, 0);
}

void writeDesignVariant(QV::ARCBase& archive, DocImage& image)
{
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentRoot(640, 480));
    if (!root)
        QV::throwError(QV::ErrNoMemory);
    // Borrowed pointers in the order the layers are made, which must be the order designLayers
    // reads them in. The tree owns the layers.
    QV::FBitmap* six[6] = {};
    int made = 0;
    auto addLayer = [&](QV::FBitmap* group, bool fill) {
        std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(640, 480, true, fill, 8));
        if (!layer)
            QV::throwError(QV::ErrNoMemory);
        six[made++] = layer.get();
        group->addChild(layer.get(), false);
        layer.release();
    };
    auto addGroup = [&](QV::FBitmap* parent) {
        std::unique_ptr<QV::FBitmap> group(QV::newFBitmapGroup(640, 480));
        if (!group)
            QV::throwError(QV::ErrNoMemory);
        // Taken before release so the group can still be returned once its parent owns it.
        QV::FBitmap* g = group.get();
        parent->addChild(group.get(), false);
        group.release();
        return g;
    };
    QV::FBitmap* first = addGroup(root.get());
    QV::FBitmap* second = addGroup(root.get());
    QV::FBitmap* third = addGroup(root.get());
    addLayer(first, true);
    addLayer(second, true);
    // The two layers go in before the inner group because designLayers expects that group at index
    // 2.
    addLayer(third, false);
    addLayer(third, false);
    QV::FBitmap* inner = addGroup(third);
    addLayer(inner, false);
    addLayer(inner, false);
    QV::FBitmap* group = image.layerGroup();
    // Layer i of the document goes into slot i. Layers past the sixth are left out, missing ones
    // leave their slot as created, and without a layer group the bare layout is written.
    for (int i = 0; group && i < 6 && i < group->count(); ++i) {
        if ((*group)[i])
            docFileComposite(six[i], (*group)[i]);
    }
    root->writeDocument(archive, nullptr, nullptr, -1, DocumentRecord::kTag, 0);
}
