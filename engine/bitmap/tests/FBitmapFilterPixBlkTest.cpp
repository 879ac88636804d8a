/*
 * Tests an adjustment layer whose filter rewrites the colours below it when the group is composed.
 * The layer writes its filter as a record, and a reader installed with setLayerFilterReader turns
 * that record back into an object. Loading a document and copying a layer both depend on this
 * reader, which is shared state outside the nodes, so each test that installs one clears it at its
 * end.
 */
#include "engine/bitmap/FBitmapFilterPixBlk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {
namespace {

// A stand-in for the filter code: inverts the colours below the layer. Its
// record names its class.
class InvertFilter : public LayerFilter {
public:
    void write(ARCBase& ar) override
    {
        // The record is a length and then that many bytes without a terminator; readInvert must
        // read the same layout.
        writeI32(ar, 6);
        ar.write("Invert", 6);
    }
    void apply(FBitmap*, PixBlkList& list, PixBlk16&, const Point&, const Point&) override
    {
        for (int i = 0; i < list.length(); ++i)
            list.at(i).invert();
    }
};

// Returns a new filter for the caller to own, or null when the length or the name differs. memcmp
// is used because name has no terminator.
LayerFilter* readInvert(ARCBase& ar)
{
    char name[6];
    if (readI32(ar) != 6)
        return nullptr;
    ar.read(name, 6);
    return std::memcmp(name, "Invert", 6) == 0 ? new InvertFilter() : nullptr;
}

// Child 0 is the plain RGB base and child 1 the filter layer; the tests index them by that order.
std::unique_ptr<FBitmapGroup> adjusted()
{
    auto g = std::make_unique<FBitmapGroup>(64, 64, 1);
    FBitmapRGB* base = FBitmapRGB::create(64, 64, false, false, 16);
    base->fill(ChannelValues(Color16{0x1000, 0x2000, 0x3000, 0}), false);
    g->addChild(base, false);
    FBitmapFilterPixBlk* layer = new FBitmapFilterPixBlk(64, 64, 1);
    layer->appendChannelSlot();
    layer->setFilter(new InvertFilter(), true);
    g->addChild(layer, false);
    return g;
}

TEST(FBitmapFilterPixBlkTest, FilterActsOnWhatLiesBelow)
{
    auto g = adjusted();
    PixBlkList list;
    PixBlk16 cov;
    g->composeTile(list, cov, Point(0, 0));
    ASSERT_EQ(list.length(), 3);
    // 0xFFFF - 0x1000 = 0xEFFF, and in the same way 0x3000 gives 0xCFFF.
    EXPECT_EQ(list.at(0).fill, 0xEFFF);
    EXPECT_EQ(list.at(2).fill, 0xCFFF);
    // The cached composite agrees.
    g->composeTile(list, cov, Point(0, 0));
    EXPECT_EQ(list.at(1).fill, 0xDFFF);
}

TEST(FBitmapFilterPixBlkTest, DocumentRoundTripThroughTheFilterReader)
{
    auto g = adjusted();
    for (int format : {0, 1}) {
        BuffArc out;
        g->writeDocument(out, nullptr, nullptr, -1, 0x10000, format);
        // Without a reader the filter cannot be rebuilt and loading throws. The second attempt
        // takes a fresh MemArc so that it starts at the beginning of the data.
        setLayerFilterReader(nullptr);
        {
            MemArc in(out.data, out.size);
            EXPECT_THROW(FBitmap::readDocument(in, false, nullptr, nullptr, nullptr, 0x10000, 1), Err);
        }
        setLayerFilterReader(readInvert);
        MemArc in(out.data, out.size);
        std::unique_ptr<FBitmap> back(FBitmap::readDocument(in, false, nullptr, nullptr, nullptr, 0x10000, 1));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ((*back)[1]->type(), FBitmap::TypeFilterPixBlk);
        EXPECT_NE(static_cast<FBitmapFilterPixBlk*>((*back)[1])->filter, nullptr);
        PixBlkList list;
        PixBlk16 cov;
        back->composeTile(list, cov, Point(0, 0));
        // At 8 bits 0x1000 keeps its high byte 0x10, which widens to 0x1010 and inverts to 0xEFEF.
        EXPECT_EQ(list.at(0).fill, format ? 0xEFFF : 0xEFEF);   // the legacy form holds 8 bits
    }
    setLayerFilterReader(nullptr);
}

TEST(FBitmapFilterPixBlkTest, CopyCarriesTheFilter)
{
    auto g = adjusted();
    FBitmap* layer = (*g)[1];
    FBitmapMLT::setChannel(layer, 0, FBitmap::createNBit(64, 64, 1, 8, nullptr), false);
    layer->setOpacity(0x7000);
    EXPECT_EQ(copyFilterLayer((*g)[0], -1, -1, -1), nullptr);   // not an adjustment layer
    setLayerFilterReader(nullptr);
    EXPECT_EQ(copyFilterLayer(layer, -1, -1, -1), nullptr);     // the filter cannot be read
    setLayerFilterReader(readInvert);
    // -1 keeps the layer's own size and depth, so the channel stays 8-bit. The filter is copied by
    // way of its record, so the copy has an object of its own.
    std::unique_ptr<FBitmap> copy(copyFilterLayer(layer, -1, -1, -1));
    ASSERT_NE(copy, nullptr);
    auto* c = static_cast<FBitmapFilterPixBlk*>(copy.get());
    EXPECT_NE(c->filter, nullptr);
    EXPECT_NE(c->filter, static_cast<FBitmapFilterPixBlk*>(layer)->filter);
    EXPECT_EQ(c->opacity, 0x7000);
    ASSERT_NE(c->channel(0), nullptr);
    EXPECT_EQ(c->channel(0)->type(), FBitmap::Type8Bit);
    // At another size and depth the channel goes through the merge.
    layer->channel(0)->setValueAt(Point(3, 4), 0x4242, false);
    std::unique_ptr<FBitmap> other(copyFilterLayer(layer, 32, 40, 16));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->channel(0), nullptr);
    EXPECT_EQ(other->channel(0)->type(), FBitmap::Type16Bit);
    EXPECT_EQ(other->channel(0)->width, 32);
    EXPECT_EQ(other->channel(0)->valueAt(Point(3, 4)), 0x4242);
    EXPECT_EQ(other->channel(0)->valueAt(Point(31, 39)), 0);
    std::unique_ptr<FBitmap> tree(copyTree(g.get(), -1, -1, -1));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ((*tree)[1]->type(), FBitmap::TypeFilterPixBlk);
    setLayerFilterReader(nullptr);
}

TEST(FBitmapFilterPixBlkTest, LayerWithoutFilterWritesZero)
{
    FBitmapFilterPixBlk layer(4, 4, 1);
    BuffArc ar;
    // With no filter set, a zero word stands between the two markers.
    layer.writeData(ar, nullptr);
    ASSERT_EQ(ar.size, 12);
    EXPECT_EQ(loadLE32(ar.data), 99999999u);
    EXPECT_EQ(loadLE32(ar.data + 4), 0u);
    EXPECT_EQ(loadLE32(ar.data + 8), 99999999u);
}

} // namespace
} // namespace QV
