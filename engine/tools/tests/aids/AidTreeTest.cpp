// The tree Aids: index rules, one record each, undo giving back the very
// node, and nothing done for indexes out of range.
#include <cstdio>

#include "../ToolFixtures.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/tools/aids/AidTree.h"

namespace QV::tooltest {
namespace {

class AidTreeTest : public EngineTest {
protected:
    // The "Data" group with layers L0 ... L(n-1) (L0 the fixture's layer).
    void makeLayers(int n)
    {
        layer->setName("L0");
        for (int i = 1; i < n; ++i) {
            FBitmap* l = FBitmapRGB::create(10, 10, false, false, 8);
            char name[16];
            std::snprintf(name, sizeof name, "L%d", i);
            l->setName(name);
            data->addChild(l, true);
        }
    }
    std::string order(FBitmap* parent)
    {
        std::string s;
        for (int i = 0; i < parent->children().count(); ++i) {
            s.append(parent->children()[i]->name.text());
            s.push_back(',');
        }
        return s;
    }
};

struct MoveCase {
    int from;
    int to;
    const char* after;   // null: nothing changes and no record
};

TEST_F(AidTreeTest, MoveWithinOneParentCountsTheDestinationBeforeTheMove)
{
    const MoveCase cases[] = {
        {0, 2, "L1,L0,L2,L3,"},   // later: lands before the old index 2
        {0, 4, "L1,L2,L3,L0,"},   // at the end
        {0, -1, "L1,L2,L3,L0,"},  // -1 appends
        {3, 0, "L3,L0,L1,L2,"},   // earlier
        {2, 2, nullptr},          // its own place
        {2, 3, nullptr},          // right after itself is its own place too
        {3, -1, nullptr},         // the last one appended
        {0, 5, nullptr},          // past the end
        {0, -2, nullptr},
        {4, 0, nullptr},          // no such child
        {-1, 0, nullptr},
    };
    for (const MoveCase& c : cases) {
        makeDocument(8, true);
        makeLayers(4);
        const std::string before = order(data);
        engine->startAid(new Pinsel::AidTreeMoveSingle(nullptr, data, c.from, c.to, data));
        EXPECT_EQ(engine->activeAid(), nullptr);
        if (!c.after) {
            EXPECT_EQ(order(data), before) << c.from << "->" << c.to;
            EXPECT_TRUE(engine->pushed.empty()) << c.from << "->" << c.to;
            continue;
        }
        EXPECT_EQ(order(data), c.after) << c.from << "->" << c.to;
        ASSERT_EQ(engine->pushed.size(), 1u);
        engine->pushed[0]->apply(true);
        EXPECT_EQ(order(data), before) << c.from << "->" << c.to;
        engine->pushed[0]->apply(true);
        EXPECT_EQ(order(data), c.after) << c.from << "->" << c.to;
    }
}

TEST_F(AidTreeTest, MoveIntoAnotherParentChecksItsCountAndNeverIntoItself)
{
    makeLayers(3);
    FBitmap* group = new FBitmapGroup(root->width, root->height, 1);
    group->setName("G");
    data->addChild(group, true);   // L0,L1,L2,G
    engine->startAid(new Pinsel::AidTreeMoveSingle(nullptr, data, 1, 1, group));
    EXPECT_EQ(order(data), "L0,L1,L2,G,");   // group has 0 children: index 1 is past the end
    EXPECT_TRUE(engine->pushed.empty());
    engine->startAid(new Pinsel::AidTreeMoveSingle(nullptr, data, 3, -1, group));
    EXPECT_EQ(order(data), "L0,L1,L2,G,");   // into itself
    engine->startAid(new Pinsel::AidTreeMoveSingle(nullptr, data, 1, 0, group));
    EXPECT_EQ(order(data), "L0,L2,G,");
    EXPECT_EQ(order(group), "L1,");
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(order(data), "L0,L1,L2,G,");
    EXPECT_EQ(order(group), "");
}

TEST_F(AidTreeTest, AddInsertAndDeleteAreOneRecordEachAndUndoBringsBackTheVeryNode)
{
    makeLayers(2);
    FBitmap* added = FBitmapRGB::create(5, 5, false, false, 8);
    added->setName("A");
    engine->startAid(new Pinsel::AidTreeAdd(nullptr, data, added));
    EXPECT_EQ(order(data), "L0,L1,A,");
    FBitmap* ins = FBitmapRGB::create(5, 5, false, false, 8);
    ins->setName("I");
    engine->startAid(new Pinsel::AidTreeIns(nullptr, data, ins, 1));
    EXPECT_EQ(order(data), "L0,I,L1,A,");
    FBitmap* gone = data->children()[2];
    engine->startAid(new Pinsel::AidTreeDel(nullptr, data, 2));
    EXPECT_EQ(order(data), "L0,I,A,");
    ASSERT_EQ(engine->pushed.size(), 3u);
    engine->pushed[2]->apply(true);
    EXPECT_EQ(data->children()[2], gone);
    engine->pushed[1]->apply(true);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(order(data), "L0,L1,");
    engine->pushed[0]->apply(true);
    EXPECT_EQ(order(data), "L0,L1,A,");
}

TEST_F(AidTreeTest, IndexesOutOfRangeChangeNothingAndLeaveNoRecord)
{
    makeLayers(2);
    engine->startAid(new Pinsel::AidTreeDel(nullptr, data, 2));
    engine->startAid(new Pinsel::AidTreeDel(nullptr, data, -1));
    // The refused child belongs to the Aid and goes with it.
    engine->startAid(new Pinsel::AidTreeIns(nullptr, data, FBitmapRGB::create(5, 5, false, false, 8), 3));
    EXPECT_EQ(order(data), "L0,L1,");
    EXPECT_TRUE(engine->pushed.empty());
}

TEST_F(AidTreeTest, DisplayNames)
{
    EXPECT_STREQ(Pinsel::AidTreeAdd(nullptr, nullptr, nullptr).displayName(), "Tree追加");
    EXPECT_STREQ(Pinsel::AidTreeIns(nullptr, nullptr, nullptr, 0).displayName(), "Tree挿入");
    EXPECT_STREQ(Pinsel::AidTreeDel(nullptr, nullptr, 0).displayName(), "Tree削除");
    EXPECT_STREQ(Pinsel::AidTreeMoveSingle(nullptr, nullptr, 0, 0, nullptr).displayName(), "Tree移動");
    EXPECT_EQ(Pinsel::Aid().displayName(), nullptr);
}

} // namespace
} // namespace QV::tooltest
