// The status list: replacement rules, pixel values and the pointer update.
#include "ToolFixtures.h"
#include "engine/tools/Info.h"

namespace QV::tooltest {
namespace {

// Checks how the engine fills its status list. addInfo places a value by its kind, showPointInfo
// and showPixelInfo make values from a position, and updatePointerInfo refreshes the list for a
// pointer position. The list starts with four entries of kind -1, which stand for free places. The
// tests read it back as kind numbers or as typed entries, and call clearInfo where leftovers from
// an earlier step would blur the result.
class InfoTest : public EngineTest {
protected:
    std::vector<int> kinds()
    {
        std::vector<int> v;
        for (int i = 0; i < engine->infos.count(); ++i)
            v.push_back(engine->infos[i]->kind());
        return v;
    }
    // Gives null when the entry is of another type, so a test can check the type before it reads
    // the value.
    template <class T>
    T* entry(int i)
    {
        return dynamic_cast<T*>(engine->infos[i]);
    }
};

TEST_F(InfoTest, ValuesTakeTheirPlacesAndReplaceTheirKind)
{
    EXPECT_EQ(kinds(), (std::vector<int>{-1, -1, -1, -1}));
    engine->addInfo(new Pinsel::InfoRGB(1, 2, 3));
    engine->showPointInfo(pt(4, 5), PinselInfo::KindPoint);
    engine->addInfo(new Pinsel::InfoGray(9));   // a colour kind: takes the RGB entry
    EXPECT_EQ(kinds(), (std::vector<int>{3, 4, -1, -1}));
    engine->addInfo(new Pinsel::InfoSize(3, 4));
    engine->addInfo(new Pinsel::InfoDegree(1.5f));
    engine->addInfo(new Pinsel::InfoR(2.0f));   // a fifth kind is dropped
    // Grey took over entry 0 from RGB, the point kept entry 1, and size and degree filled the two
    // free places, which left none for the radius.
    EXPECT_EQ(kinds(), (std::vector<int>{3, 4, 8, 12}));
    engine->showPointInfo(pt(7, 8), PinselInfo::KindPoint);
    // The list is full, yet the new point gets in, because it replaces the entry of its own kind
    // in place.
    EXPECT_EQ(entry<Pinsel::InfoPoint>(1)->point, pt(7, 8));
    engine->showPointInfo(pt(7, 8), 99);   // no such point kind
    EXPECT_EQ(engine->infos.count(), 4);
}

TEST_F(InfoTest, ANegativeSlotCountGrowsWithoutLimit)
{
    engine->infoSlots = -1;
    // Needed after the change of infoSlots: the list still holds its four empty entries, and with
    // a negative count clearing leaves none at all.
    engine->clearInfo();
    EXPECT_EQ(engine->infos.count(), 0);
    for (int k = 0; k < 6; ++k)
        engine->addInfo(new Pinsel::InfoDist(pt(static_cast<float>(k), 0)));
    EXPECT_EQ(engine->infos.count(), 1);   // one kind replaces itself
    engine->addInfo(new Pinsel::InfoR(1));
    engine->addInfo(new Pinsel::InfoMove(pt(0, 0)));
    // The distance entry stays, and the two new kinds are appended: 1 + 2 = 3.
    EXPECT_EQ(engine->infos.count(), 3);
}

TEST_F(InfoTest, LabelsAndKinds)
{
    const struct {
        PinselInfo* info;
        int kind;
        const char* label;
    } cases[] = {
        {new Pinsel::InfoEmpty(), -1, nullptr},
        {new Pinsel::InfoCMYK(1, 2, 3, 4), 2, "CMYK色"},
        {new Pinsel::InfoPoint1(pt(0, 0)), 5, "始点"},
        {new Pinsel::InfoPoint2(pt(0, 0)), 6, "終点"},
        {new Pinsel::InfoDist(pt(0, 0)), 7, "距離"},
        {new Pinsel::InfoSizeSrc(pt(0, 0)), 9, "元ｻｲｽﾞ"},
        {new Pinsel::InfoSizeDst(pt(0, 0)), 10, "現ｻｲｽﾞ"},
        {new Pinsel::InfoRate(pt(0, 0)), 11, "倍率"},
        {new Pinsel::InfoMove(pt(0, 0)), 13, "移動量"},
        {new Pinsel::InfoR(0), 15, "半径"},
    };
    for (const auto& c : cases) {
        // The table holds bare pointers; each is owned from here on and freed at the end of its
        // pass.
        std::unique_ptr<PinselInfo> held(c.info);
        EXPECT_EQ(c.info->kind(), c.kind);
        EXPECT_EQ(c.info->show, 1);
        if (c.label)
            EXPECT_STREQ(c.info->label(), c.label);
        else
            EXPECT_EQ(c.info->label(), nullptr);
    }
}

TEST_F(InfoTest, PixelValuesOverLayersPlanesAndTransparentPixels)
{
    layer->fill(ChannelValues(Color16{0x1111, 0x2222, 0x3333, 0xFFFF}), false);
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    // Makes one transparent pixel in a layer that is otherwise opaque, for the pointer update
    // further down.
    layer->mask->setValueAt(Point(70, 70), 0, false);
    engine->display = layer;
    engine->clearInfo();
    engine->showPixelInfo(pt(66, 3));
    auto* rgb = entry<Pinsel::InfoRGB>(0);
    ASSERT_NE(rgb, nullptr);
    // Compared with what the channel holds rather than with 0x1111, so the check does not depend
    // on how the layer stores the filled colour.
    EXPECT_EQ(rgb->red, layer->channel(0)->valueAt(Point(66, 3)));
    EXPECT_EQ(rgb->blue, layer->channel(2)->valueAt(Point(66, 3)));
    EXPECT_EQ(rgb->alpha, 0xFFFF);

    engine->clearInfo();
    engine->updatePointerInfo(pt(70, 70));   // transparent: the point only
    EXPECT_EQ(kinds(), (std::vector<int>{4, -1, -1, -1}));

    engine->clearInfo();
    engine->showPixelInfo(pt(-3, 5));   // left of the node
    EXPECT_EQ(kinds(), (std::vector<int>{-1, -1, -1, -1}));

    // A plane shows a grey value, 0 where it is not covered.
    std::unique_ptr<FBitmap> plane(new FBitmap16Bit(50, 50, 1));
    plane->setValueAt(Point(3, 4), 0x4321, false);
    engine->display = plane.get();
    engine->target = plane.get();
    engine->clearInfo();
    engine->showPixelInfo(pt(3, 4));
    ASSERT_NE(entry<Pinsel::InfoGray>(0), nullptr);
    EXPECT_EQ(entry<Pinsel::InfoGray>(0)->value, 0x4321);
    engine->target = layer;
}

TEST_F(InfoTest, PointsOverAFloatAreInLayerCoordinates)
{
    FBitmap* f = addFloat(30, 40, 20, 20);
    // Sets up by hand the state of an engine working inside a float: the float is the target and
    // the layer is kept aside.
    engine->savedTarget = layer;
    engine->target = f;
    engine->clearInfo();
    engine->showPointInfo(pt(2, 3), PinselInfo::KindPoint);
    // The float lies at (30, 40), so its own point (2, 3) is reported as (30 + 2, 40 + 3).
    EXPECT_EQ(entry<Pinsel::InfoPoint>(0)->point, pt(32, 43));
    engine->leaveFloat();
}

TEST_F(InfoTest, PointerUpdateReportsTheSizeOfTheSelectionOrTheFloats)
{
    engine->updatePointerInfo(pt(1, 1));
    const std::vector<int> none = kinds();
    // With neither a selection nor a float there is nothing to measure, so no entry of kind 8
    // appears.
    EXPECT_EQ(std::count(none.begin(), none.end(), 8), 0);

    addFloat(10, 20, 30, 5);
    addFloat(100, 100, 10, 10);
    engine->updatePointerInfo(pt(1, 1));
    auto ks = kinds();
    // Looked up by kind, so the test does not depend on which place the size entry took.
    auto it = std::find(ks.begin(), ks.end(), 8);
    ASSERT_NE(it, ks.end());
    auto* size = entry<Pinsel::InfoSize>(static_cast<int>(it - ks.begin()));
    // The size is that of the box around both floats: x runs from 10 to 110 and y from 20 to 110,
    // which gives 100 by 90.
    EXPECT_EQ(size->width, 100);
    EXPECT_EQ(size->height, 90);

    selectRect(5, 6, 14, 26);
    engine->updatePointerInfo(pt(1, 1));
    ks = kinds();
    it = std::find(ks.begin(), ks.end(), 8);
    ASSERT_NE(it, ks.end());
    size = entry<Pinsel::InfoSize>(static_cast<int>(it - ks.begin()));
    // A selection takes precedence over the floats. Its corners are inclusive: 14 - 5 + 1 = 10
    // wide and 26 - 6 + 1 = 21 high.
    EXPECT_EQ(size->width, 10);
    EXPECT_EQ(size->height, 21);
}

TEST_F(InfoTest, AMoveWithoutAToolRefreshesTheStatus)
{
    // A leftover radius entry, there to show that the move clears old values before it adds the
    // point.
    engine->addInfo(new Pinsel::InfoR(1));
    engine->mouseMove(nullptr, pt(3.5f, 4.5f), 0xFFFF, false, -1);
    auto ks = kinds();
    EXPECT_NE(std::find(ks.begin(), ks.end(), 4), ks.end());
    // Kind 15 is the radius; it has to be gone although the list had free places left.
    EXPECT_EQ(std::find(ks.begin(), ks.end(), 15), ks.end());
}

} // namespace
} // namespace QV::tooltest
