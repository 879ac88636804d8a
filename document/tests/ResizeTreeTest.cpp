// A tree of no document re-framed on a temporary engine: the content moves
// by the rectangle's corner and nothing is left on any ring.
#include "document/TvkPinsel.h"
#include "document/dialogs/DocGeometry.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"

#include <gtest/gtest.h>

#include <memory>

namespace resize_tree_test {

using QV::FBitmap;

// Reads back only the first channel, the one the tests below set apart from alpha. The buffer
// starts at zero, so a read that writes nothing returns 0, which matches none of the corner
// values.
uint16_t red(FBitmap* layer, int x, int y)
{
    uint16_t v[64] = {};   // room for every channel of any node
    layer->getPixel(QV::Point(x, y), v);
    return v[0];
}

struct Corner {
    int x, y;
    uint16_t value;
};

TEST(ResizeTreeWithTempEngine, CentresSmallerAndLargerTrees)
{
    struct Case {
        int docW, docH, treeW, treeH;
    };
    for (const Case& c : {Case{9, 7, 4, 3}, Case{4, 3, 9, 7}, Case{6, 6, 6, 6}}) {
        std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(c.treeW, c.treeH, false, 8));
        // Each corner gets its own value, so a swapped or mirrored corner shows up as well as a
        // shifted one. Both bytes of each value are equal, as in 0x1010, which is what lets 8 bits
        // hold it exactly.
        FBitmap* layer = (*(*root)[0])[0];
        // Values an 8-bit layer holds exactly.
        const Corner corners[] = {{0, 0, 0x1010},
                                  {c.treeW - 1, 0, 0x2020},
                                  {0, c.treeH - 1, 0x3030},
                                  {c.treeW - 1, c.treeH - 1, 0x4040}};
        for (const Corner& k : corners)
            layer->setValuesAt(QV::Point(k.x, k.y), QV::ChannelValues(QV::Color16{k.value, 0, 0, 0xFFFF}), false);
        const docgeometry::Box b = docgeometry::layerLoadFrame(c.docW, c.docH, c.treeW, c.treeH);
        QV::Rect r;
        r.set(b.left, b.top, b.right, b.bottom, false);
        ASSERT_EQ(resizeTreeWithTempEngine(root.get(), r), 1);
        ASSERT_EQ(root->width, c.docW);
        ASSERT_EQ(root->height, c.docH);
        // Fetched again through the root, because the resize may have replaced the layer that the
        // old pointer refers to.
        layer = (*(*root)[0])[0];
        ASSERT_EQ(layer->width, c.docW);
        for (const Corner& k : corners) {
            // The frame's corner becomes the new origin, so a negative left moves the content
            // right. Corners cut off by a smaller document are skipped: a frame 4 wide cannot hold
            // both x 0 and x 8.
            const int x = k.x - b.left, y = k.y - b.top;
            if (x >= 0 && y >= 0 && x < c.docW && y < c.docH) {
                EXPECT_EQ(red(layer, x, y), k.value) << c.treeW << " in " << c.docW << " at " << x << "," << y;
            }
        }
    }
}

TEST(ResizeTreeWithTempEngine, RefusesWhatIsNoRootOrNoSize)
{
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(4, 3, false, 8));
    QV::Rect none;
    none.set(0, 0, 0, 3, false);
    // A width of 0 is refused, and the root keeps its old size.
    EXPECT_EQ(resizeTreeWithTempEngine(root.get(), none), 0);
    EXPECT_EQ(root->width, 4);
    QV::Rect r;
    r.set(0, 0, 5, 5, false);
    // A child node of a valid tree is refused like a null pointer, with the same result of 0.
    EXPECT_EQ(resizeTreeWithTempEngine((*root)[0], r), 0);
    EXPECT_EQ(resizeTreeWithTempEngine(nullptr, r), 0);
}

} // namespace resize_tree_test
